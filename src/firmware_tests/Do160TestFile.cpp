// The ".160" test file of the DO-160 section 16 window.
#include "firmware_tests/Do160TestFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "firmware_tests/Do160Tests.h"
#include "firmware_tests/TestFileCommon.h"
#include "firmware_tests/frmRTCA.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"

namespace {

const QString kGeneral = QStringLiteral("General Settings");
const QString kStandardKey = QStringLiteral("Test_Standard");
const QString kGroupKey = QStringLiteral("Eurocae_Group");
const QString kNormal = QStringLiteral("Normal State test");
const QString kParameters = QStringLiteral("Normal State Parameters");
const QString kFrequencyKey = QStringLiteral("Frequency_Modulation");
const QString kModulationKey = QStringLiteral("Voltage_Modulation");
const QString kInterruptKey = QStringLiteral("Power_Interrupts");
const QString kRepeatKey = QStringLiteral("Power_Repeat");
const QString kEmergency = QStringLiteral("Emergency State test");
const QString kAbnormal = QStringLiteral("Abnormal State test");

template <std::size_t N> QList<QCheckBox *> Boxes(const std::array<QCheckBox *, N> &boxes)
{
    return QList<QCheckBox *>(boxes.begin(), boxes.end());
}

UserDataBoxes UserData(const frmRTCA &w)
{
    return {w.txtSite, w.txtTestedBy, w.txtEUT, w.txtComment};
}

bool Refuse(const QString &error)
{
    MsgBox(error, vbCritical);
    return false;
}

// Selects the option a stored number picks; its Click handler runs when the selection changes.
template <std::size_t N>
bool SelectStored(const QString &path, const QString &key, const std::array<QRadioButton *, N> &options)
{
    const QString stored = ReadIniString(path, kGeneral, key, QStringLiteral("0"));
    int index = 0;
    if (!IndexFromText(stored, int(N), index))
        return Refuse(InvalidValueText(kGeneral, key, stored));
    options[index]->setChecked(true);
    return true;
}

} // namespace

bool SaveTestFile(frmRTCA &w, const QString &path)
{
    QString error;
    const QList<QPair<QString, QString>> general = {{kStandardKey, QString::number(w.SelectedStandard())},
                                                    {kGroupKey, QString::number(w.SelectedGroup())}};
    for (const auto &[key, value] : general)
        if (!WriteIniString(path, kGeneral, key, value))
            return Refuse(FileWriteErrorText(path));
    if (!WriteBoxStates(path, kNormal, Boxes(w.chkNormal), error))
        return Refuse(error);
    const QList<QPair<QString, QString>> parameters = {{kFrequencyKey, w.cmbFreq->currentText()},
                                                       {kModulationKey, w.cmbVMod->currentText()},
                                                       {kInterruptKey, w.cmbInt->currentText()},
                                                       {kRepeatKey, w.txtRepeat->text()}};
    for (const auto &[key, value] : parameters)
        if (!WriteIniString(path, kParameters, key, value))
            return Refuse(FileWriteErrorText(path));
    if (!WriteBoxStates(path, kEmergency, Boxes(w.chkEmergency), error)
        || !WriteBoxStates(path, kAbnormal, Boxes(w.chkAbnormal), error)
        || !WriteUserData(path, UserData(w), error) || !WriteNominalSettings(path, error))
        return Refuse(error);
    return true;
}

bool LoadTestFile(frmRTCA &w, const QString &path)
{
    if (!SelectStored(path, kStandardKey, w.optStandard) || !SelectStored(path, kGroupKey, w.optGroup))
        return false;
    QString error;
    if (!ReadBoxStates(path, kNormal, Boxes(w.chkNormal), error))
        return Refuse(error);

    // A missing level or depth loads the window's own first choice: a depth outside the list
    // would be refused by the source.
    const QString level = ReadIniString(path, kParameters, kFrequencyKey, kDo160FrequencyLevels.first());
    if (!level.isEmpty())
        w.cmbFreq->setCurrentText(level);
    const QString depth = ReadIniString(path, kParameters, kModulationKey, kDo160ModulationDepths.first());
    if (!depth.isEmpty())
        w.cmbVMod->setCurrentText(depth);
    const QString interruption = ReadIniString(path, kParameters, kInterruptKey, QStringLiteral("1"));
    if (!interruption.isEmpty()) {
        const int choice = w.cmbInt->findText(interruption);
        if (choice < 0)
            return Refuse(InvalidValueText(kParameters, kInterruptKey, interruption));
        w.cmbInt->setCurrentIndex(choice);
    }
    const QString repeat = ReadIniString(path, kParameters, kRepeatKey, QStringLiteral("2"));
    if (!repeat.isEmpty())
        w.txtRepeat->setText(repeat);   // its Change handler keeps it within 1 to 9

    if (!ReadBoxStates(path, kEmergency, Boxes(w.chkEmergency), error)
        || !ReadBoxStates(path, kAbnormal, Boxes(w.chkAbnormal), error))
        return Refuse(error);
    ReadUserData(path, UserData(w));
    return true;
}
