// Test-file pieces shared by the firmware test windows.
#include "firmware_tests/TestFileCommon.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/IniFile.h"

namespace {

const QString kSite = QStringLiteral("Test Site");
const QString kTestedBy = QStringLiteral("TestedBy");
const QString kEut = QStringLiteral("EUT");
const QString kComment = QStringLiteral("Comment");

bool Write(const QString &path, const QString &section, const QString &key, const QString &value,
           QString &error)
{
    if (WriteIniString(path, section, key, value))
        return true;
    error = FileWriteErrorText(path);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Test boxes
// ---------------------------------------------------------------------------------------------

std::optional<TestBoxState> BoxStateFromText(const QString &text)
{
    const qsizetype position = text.indexOf(QLatin1Char('1')) + 1;
    if (position > BoxGreyed)
        return std::nullopt;
    return static_cast<TestBoxState>(position);
}

TestBoxState BoxState(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return BoxTicked;
    case Qt::PartiallyChecked:
        return BoxGreyed;
    default:
        return BoxCleared;
    }
}

void SetBoxState(QCheckBox *box, TestBoxState state)
{
    box->setCheckState(state == BoxTicked   ? Qt::Checked
                       : state == BoxGreyed ? Qt::PartiallyChecked
                                            : Qt::Unchecked);
}

bool WriteBoxStates(const QString &path, const QString &section, const QList<QCheckBox *> &boxes,
                    QString &error)
{
    for (const QCheckBox *box : boxes) {
        if (!Write(path, section, box->text(), QString::number(BoxState(box)), error))
            return false;
    }
    return true;
}

bool ReadBoxStates(const QString &path, const QString &section, const QList<QCheckBox *> &boxes,
                   QString &error)
{
    for (QCheckBox *box : boxes) {
        const QString text = ReadIniString(path, section, box->text(), QStringLiteral("0"));
        const std::optional<TestBoxState> state = BoxStateFromText(text);
        if (!state) {
            error = InvalidValueText(section, box->text(), text);
            return false;
        }
        SetBoxState(box, *state);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// User data and nominal settings
// ---------------------------------------------------------------------------------------------

bool WriteUserData(const QString &path, const UserDataBoxes &boxes, QString &error)
{
    return Write(path, kUserDataSection, kSite, boxes.site->text(), error)
        && Write(path, kUserDataSection, kTestedBy, boxes.testedBy->text(), error)
        && Write(path, kUserDataSection, kEut, boxes.eut->text(), error)
        && Write(path, kUserDataSection, kComment, boxes.comment->text(), error);
}

void ReadUserData(const QString &path, const UserDataBoxes &boxes)
{
    const QList<QPair<QString, QLineEdit *>> keys = {
        {kSite, boxes.site}, {kTestedBy, boxes.testedBy}, {kEut, boxes.eut}, {kComment, boxes.comment}};
    for (const auto &[key, box] : keys) {
        const QString text = ReadIniString(path, kUserDataSection, key, QString());
        if (!text.isEmpty())
            box->setText(text);
    }
}

bool WriteNominalSettings(const QString &path, QString &error)
{
    const PhaseSettingsRec &a = gSteadyState.Phase[0];
    return Write(path, kNominalSection, QStringLiteral("AC_Voltage"), ShortestSingleText(a.Voltage), error)
        && Write(path, kNominalSection, QStringLiteral("DC_Voltage"), ShortestSingleText(a.DcVoltage), error)
        && Write(path, kNominalSection, QStringLiteral("Frequency"), ShortestSingleText(gSteadyState.Frequency),
                 error);
}

// ---------------------------------------------------------------------------------------------
// Stored numbers and messages
// ---------------------------------------------------------------------------------------------

bool IndexFromText(const QString &text, int count, int &index)
{
    // The default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(LeadingNumber(text));
    if (rounded < 0 || rounded >= count)
        return false;
    index = static_cast<int>(rounded);
    return true;
}

QString InvalidValueText(const QString &section, const QString &key, const QString &value)
{
    return QStringLiteral("Invalid property value \"%1\" of \"%2\" in section [%3].").arg(value, key, section);
}

QString FileWriteErrorText(const QString &path)
{
    return QStringLiteral("The file \"%1\" could not be written.").arg(path);
}
