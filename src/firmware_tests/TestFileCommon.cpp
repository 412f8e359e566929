// Test-file pieces shared by the firmware test windows.
#include "firmware_tests/TestFileCommon.h"

#include <QCheckBox>
#include <QLineEdit>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"

namespace {

// Keys of the user data section; renaming one makes existing files read as if the key were
// missing.
const QString kSite = QStringLiteral("Test Site");
const QString kTestedBy = QStringLiteral("TestedBy");
const QString kEut = QStringLiteral("EUT");
const QString kComment = QStringLiteral("Comment");

// Callers chain these calls with &&, so the first refusal stops the chain and its message, naming
// key and section, is the one reported.
bool Write(IniDocument &file, const QString &section, const QString &key, const QString &value,
           QString &error)
{
    if (file.Set(section, key, value))
        return true;
    error = QStringLiteral("The value of \"%1\" in section [%2] cannot be stored in a test file.").arg(key, section);
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Test boxes
// ---------------------------------------------------------------------------------------------

std::optional<TestBoxState> BoxStateFromText(const QString &text)
{
    // The result is one more than the position of the first '1', or 0 when there is none: "0", ""
    // and "nan" give 0, "1" gives 1, "01" gives 2; a result above BoxGreyed is refused.
    const qsizetype position = text.indexOf(QLatin1Char('1')) + 1;
    if (position > BoxGreyed)
        return std::nullopt;
    return static_cast<TestBoxState>(position);
}

TestBoxState BoxState(const QCheckBox *box)
{
    // Qt's check states map onto the stored states; Qt::Unchecked and anything else read as
    // cleared.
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
    // Any state other than ticked or greyed clears the box.
    box->setCheckState(state == BoxTicked   ? Qt::Checked
                       : state == BoxGreyed ? Qt::PartiallyChecked
                                            : Qt::Unchecked);
}

bool WriteBoxStates(IniDocument &file, const QString &section, const QList<QCheckBox *> &boxes,
                    QString &error)
{
    for (const QCheckBox *box : boxes) {
        // The key is the box's caption, so a box whose caption changes no longer finds its stored
        // value.
        if (!Write(file, section, box->text(), QString::number(BoxState(box)), error))
            return false;
    }
    return true;
}

bool CheckBoxStates(const IniDocument &file, const QString &section, QString &error)
{
    // Checks every key in the section, including keys that match no box, without touching any
    // control, so a damaged file can be refused before anything changes.
    for (const QString &key : file.Keys(section)) {
        const QString text = file.Value(section, key, QStringLiteral("0"));
        if (!BoxStateFromText(text)) {
            error = InvalidValueText(section, key, text, file.Path());
            return false;
        }
    }
    return true;
}

bool ReadBoxStates(const IniDocument &file, const QString &section, const QList<QCheckBox *> &boxes,
                   QString &error)
{
    // All states are parsed first and set only afterwards, so one bad value leaves every box as it
    // was; a missing key reads as "0", which clears the box.
    QList<TestBoxState> states;
    for (const QCheckBox *box : boxes) {
        const QString text = file.Value(section, box->text(), QStringLiteral("0"));
        const std::optional<TestBoxState> state = BoxStateFromText(text);
        if (!state) {
            error = InvalidValueText(section, box->text(), text, file.Path());
            return false;
        }
        states << *state;
    }
    for (qsizetype i = 0; i < boxes.size(); ++i)
        SetBoxState(boxes[i], states[i]);
    return true;
}

// ---------------------------------------------------------------------------------------------
// User data and nominal settings
// ---------------------------------------------------------------------------------------------

bool WriteUserData(IniDocument &file, const UserDataBoxes &boxes, QString &error)
{
    return Write(file, kUserDataSection, kSite, boxes.site->text(), error)
        && Write(file, kUserDataSection, kTestedBy, boxes.testedBy->text(), error)
        && Write(file, kUserDataSection, kEut, boxes.eut->text(), error)
        && Write(file, kUserDataSection, kComment, boxes.comment->text(), error);
}

void ReadUserData(const IniDocument &file, const UserDataBoxes &boxes)
{
    const QList<QPair<QString, QLineEdit *>> keys = {
        {kSite, boxes.site}, {kTestedBy, boxes.testedBy}, {kEut, boxes.eut}, {kComment, boxes.comment}};
    for (const auto &[key, box] : keys) {
        const QString text = file.Value(kUserDataSection, key, QString());
        // An empty or missing value leaves the box's text unchanged instead of clearing it.
        if (!text.isEmpty())
            box->setText(text);
    }
}

bool WriteNominalSettings(IniDocument &file, QString &error)
{
    // Only phase A's voltages are stored, together with the one frequency.
    const PhaseSettingsRec &a = gSteadyState.Phase[0];
    return Write(file, kNominalSection, QStringLiteral("AC_Voltage"), ShortestSingleText(a.Voltage), error)
        && Write(file, kNominalSection, QStringLiteral("DC_Voltage"), ShortestSingleText(a.DcVoltage), error)
        && Write(file, kNominalSection, QStringLiteral("Frequency"), ShortestSingleText(gSteadyState.Frequency),
                 error);
}

bool SaveTestFileDocument(const IniDocument &file, const QString &path, QString &error)
{
    QString reason;
    if (file.Save(path, reason))
        return true;
    // The storage layer's reason follows the path message on a new line.
    error = FileWriteErrorText(path) + QStringLiteral("\r\n") + reason;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Stored numbers and messages
// ---------------------------------------------------------------------------------------------

bool IndexFromText(const QString &text, int count, int &index)
{
    // The default rounding mode rounds halves to even.
    const double rounded = std::nearbyint(LeadingNumber(text));
    // With the default rounding mode, "2.5" gives 2 and "3.5" gives 4; with count 4, "3.6" rounds
    // to 4 and is refused, while "-0.4" rounds to -0, which is not below 0 and gives index 0.
    if (rounded < 0 || rounded >= count)
        return false;
    index = static_cast<int>(rounded);
    return true;
}

QString InvalidValueText(const QString &section, const QString &key, const QString &value, const QString &path)
{
    const QString text = QStringLiteral("Invalid property value \"%1\" of \"%2\" in section [%3]").arg(value, key, section);
    // Without a path the message ends at the section; otherwise it ends with " of " and the path.
    return path.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(" of %1.").arg(path);
}

void FileRefusalNotice::Show(const QString &error)
{
    // Each distinct message appears once for the life of this notice object; the same text again
    // is silent.
    if (mShown.contains(error))
        return;
    mShown.insert(error);
    MsgBox(error, vbExclamation);
}

QString FileWriteErrorText(const QString &path)
{
    return QStringLiteral("The file \"%1\" could not be written.").arg(path);
}
