// The "User Data:" frame of the test windows.
#include "report/UserDataFrame.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/ResControls.h"
#include "platform/StringTable.h"

namespace {

// One row of the frame's table: the object names of box and label, the caption and its string id
// for TaggedLabel, the box's designed text and tooltip, and a pointer to the UserDataFrame field
// that receives the built box, so a single loop fills every field.
struct BoxRow {
    const char *box;
    const char *label;
    const char *caption;
    int captionId;          // string id of the label, 0 none
    const char *text;       // designed text of the box
    const char *toolTip;
    QLineEdit *UserDataFrame::*member;
};

// Designed texts are read with fromUtf8 because the temperature text holds a degree sign; the
// names, captions and tooltips are read as Latin-1.
const BoxRow kRows[] = {
    {"txtTestedBy", "lblTestedBy", "Tested by:", 1403, "Test department", "Enter user or department info",
     &UserDataFrame::txtTestedBy},
    {"txtEUT", "lblEUT", "EUT:", 1404, "", "Equipment Under Test model", &UserDataFrame::txtEUT},
    {"txtComment", "lblComment", "Comment:", 2001, "", "General information about test conditions",
     &UserDataFrame::txtComment},
    {"txtSite", "lblSite", "Test Site:", 0, "", "", &UserDataFrame::txtSite},
    {"txtTemp", "lblTemp", "Temp:", 0, "25 \u00B0C", "", &UserDataFrame::txtTemp},
    {"txtHumidity", "lblHumidity", "Hum:", 0, "95 %", "", &UserDataFrame::txtHumidity},
    {"txtPressure", "lblPressure", "Press:", 0, "", "", &UserDataFrame::txtPressure},
};

} // namespace

UserDataFrame BuildUserDataFrame(QWidget *parent, const QStringList &order)
{
    UserDataFrame f;
    f.fraUserData = new QGroupBox(QStringLiteral("User Data:"), parent);
    f.fraUserData->setObjectName(QStringLiteral("fraUserData"));
    f.fraUserData->setProperty(kResTagProperty, QStringLiteral("1400"));
    auto *grid = new QGridLayout(f.fraUserData);
    for (const BoxRow &row : kRows) {
        auto *box = new QLineEdit(QString::fromUtf8(row.text), f.fraUserData);
        box->setObjectName(QString::fromLatin1(row.box));
        box->setToolTip(QString::fromLatin1(row.toolTip));
        // The field is set before the order check, so a box left out of order still exists and can
        // be read or written; it is only hidden.
        f.*row.member = box;
        const int at = order.indexOf(QString::fromLatin1(row.box));
        if (at < 0) {
            box->hide();
            continue;
        }
        // Position at in order gives row at / 2 and column pair (at % 2) * 2: at = 3 puts the
        // label in row 1, column 2, and the box in column 3.
        grid->addWidget(TaggedLabel(QString::fromLatin1(row.label), QString::fromLatin1(row.caption), row.captionId,
                                    f.fraUserData),
                        at / 2, (at % 2) * 2);
        grid->addWidget(box, at / 2, (at % 2) * 2 + 1);
    }
    return f;
}
