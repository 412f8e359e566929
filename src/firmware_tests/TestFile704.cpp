// The ".704" test file of the MIL-STD-704 windows.
#include "firmware_tests/TestFile704.h"

#include <QCheckBox>
#include <QRadioButton>

#include "link/Helpers.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"

namespace {

const QString kGeneralSection = QStringLiteral("General Settings");
const QString kStandardKey = QStringLiteral("Test_Standard");
const std::array<QString, 4> kGroupSections = {
    QStringLiteral("Normal State test"), QStringLiteral("Transient State test"),
    QStringLiteral("Emergency State test"), QStringLiteral("Abnormal State test")};

bool Refuse(const QString &error)
{
    MsgBox(error, vbCritical);
    return false;
}

} // namespace

bool SaveTestFile704(const TestFile704Controls &c, const QString &path)
{
    int revision = 0;
    for (int i = 0; i < c.revisions.size(); ++i) {
        if (c.revisions[i]->isChecked())
            revision = i;
    }
    // Read once, changed in memory, written whole: other keys stay and a crash during the save
    // never leaves half a file.
    IniDocument file;
    QString error;
    if (!file.Load(path, error))
        return Refuse(error);
    file.Set(kGeneralSection, kStandardKey, QString::number(revision));
    for (std::size_t g = 0; g < kGroupSections.size(); ++g) {
        if (!WriteBoxStates(file, kGroupSections[g], c.groups[g], error))
            return Refuse(error);
    }
    if (!WriteUserData(file, c.user, error) || !WriteNominalSettings(file, error)
        || !SaveTestFileDocument(file, path, error))
        return Refuse(error);
    return true;
}

bool LoadTestFile704(const TestFile704Controls &c, const QString &path)
{
    // Everything is checked before any control changes: a damaged file is refused whole.
    IniDocument file;
    QString error;
    if (!file.Load(path, error))
        return Refuse(error);
    const QString stored = file.Value(kGeneralSection, kStandardKey, QStringLiteral("0"));
    int revision = 0;
    // A "nan" would read as 0, the first revision, and a box's "nan" as cleared: such a file was
    // written from broken values and is refused rather than applied.
    if (IsNonFiniteNumberText(stored) || !IndexFromText(stored, int(c.revisions.size()), revision))
        return Refuse(InvalidValueText(kGeneralSection, kStandardKey, stored, path));
    for (const QString &section : kGroupSections) {
        for (const QString &key : file.Keys(section)) {
            const QString state = file.Value(section, key, QStringLiteral("0"));
            if (IsNonFiniteNumberText(state))
                return Refuse(InvalidValueText(section, key, state, path));
        }
        if (!CheckBoxStates(file, section, error))
            return Refuse(error);
    }

    // As the user's click: the revision's rules run even when it is selected already.
    if (c.revisions[revision]->isChecked()) {
        if (c.revisionClick)
            c.revisionClick(revision);
    } else {
        c.revisions[revision]->setChecked(true);
    }

    for (std::size_t g = 0; g < kGroupSections.size(); ++g) {
        if (!ReadBoxStates(file, kGroupSections[g], c.groups[g], error))
            return Refuse(error);
    }
    ReadUserData(file, c.user);
    return true;
}
