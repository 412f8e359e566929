// The ".704" test file of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704TestFile.h"

#include <QCheckBox>
#include <QRadioButton>

#include "firmware_tests/MS704Controls.h"
#include "firmware_tests/TestFileCommon.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"

namespace {

const QString kGeneralSection = QStringLiteral("General Settings");
const QString kStandardKey = QStringLiteral("Test_Standard");

template <std::size_t N> QList<QCheckBox *> Boxes(const std::array<QCheckBox *, N> &boxes)
{
    return QList<QCheckBox *>(boxes.begin(), boxes.end());
}

// The stored groups in the order of the file, each with its section.
QList<QPair<QString, QList<QCheckBox *>>> StoredGroups(const MS704Controls &c)
{
    return {{QStringLiteral("Normal State test"), Boxes(c.chkNormal)},
            {QStringLiteral("Transient State test"), Boxes(c.chkTransfer)},
            {QStringLiteral("Emergency State test"), Boxes(c.chkEmergency)},
            {QStringLiteral("Abnormal State test"), Boxes(c.chkAbnormal)}};
}

UserDataBoxes UserData(const MS704Controls &c)
{
    return {c.txtSite, c.txtTestedBy, c.txtEUT, c.txtComment};
}

bool Refuse(const QString &error)
{
    MsgBox(error, vbCritical);
    return false;
}

} // namespace

bool SaveTestFile(MS704Controls &c, const QString &path)
{
    int revision = 0;
    for (int i = 0; i < MS704_REVISIONS; ++i) {
        if (c.optStandard[i]->isChecked())
            revision = i;
    }
    QString error;
    if (!WriteIniString(path, kGeneralSection, kStandardKey, QString::number(revision)))
        return Refuse(FileWriteErrorText(path));
    for (const auto &[section, boxes] : StoredGroups(c)) {
        if (!WriteBoxStates(path, section, boxes, error))
            return Refuse(error);
    }
    if (!WriteUserData(path, UserData(c), error) || !WriteNominalSettings(path, error))
        return Refuse(error);
    return true;
}

bool LoadTestFile(MS704Controls &c, const QString &path)
{
    const QString stored = ReadIniString(path, kGeneralSection, kStandardKey, QStringLiteral("0"));
    int revision = 0;
    if (!IndexFromText(stored, MS704_REVISIONS, revision))
        return Refuse(InvalidValueText(kGeneralSection, kStandardKey, stored));

    // As the user's click: the revision's rules run even when it is selected already.
    if (c.optStandard[revision]->isChecked())
        c.optStandard_Click(revision);
    else
        c.optStandard[revision]->setChecked(true);

    QString error;
    for (const auto &[section, boxes] : StoredGroups(c)) {
        if (!ReadBoxStates(path, section, boxes, error))
            return Refuse(error);
    }
    ReadUserData(path, UserData(c));
    return true;
}
