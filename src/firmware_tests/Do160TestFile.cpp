// The ".160" test file of the DO-160 section 16 window.
#include "firmware_tests/Do160TestFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "firmware_tests/Do160Tests.h"
#include "firmware_tests/TestFileCommon.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"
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

UserDataBoxes UserData(const Do160FirmwareTestWindow &w)
{
    return {w.txtSite, w.txtTestedBy, w.txtEUT, w.txtComment};
}

bool Refuse(const QString &error)
{
    MsgBox(error, vbCritical);
    return false;
}

// The option index a stored number picks among count options; false, with the message, when
// there is no such option.
bool StoredIndex(const IniDocument &file, const QString &key, int count, int &index, QString &error)
{
    const QString stored = file.Value(kGeneral, key, QStringLiteral("0"));
    if (IndexFromText(stored, count, index))
        return true;
    error = InvalidValueText(kGeneral, key, stored, file.Path());
    return false;
}

// Selects an option; its Click handler runs when the selection changes.
template <std::size_t N> void Select(const std::array<QRadioButton *, N> &options, int index)
{
    options[std::size_t(index)]->setChecked(true);
}

} // namespace

bool SaveTestFile(Do160FirmwareTestWindow &w, const QString &path)
{
    // The file is read once, its keys changed in memory and written whole: keys of other
    // sections and other keys stay, and a crash during the save never leaves half a file.
    IniDocument file;
    QString error;
    if (!file.Load(path, error))
        return Refuse(error);
    const QList<QPair<QString, QString>> general = {{kStandardKey, QString::number(w.SelectedStandard())},
                                                    {kGroupKey, QString::number(w.SelectedGroup())}};
    for (const auto &[key, value] : general)
        file.Set(kGeneral, key, value);
    if (!WriteBoxStates(file, kNormal, Boxes(w.chkNormal), error))
        return Refuse(error);
    const QList<QPair<QString, QString>> parameters = {{kFrequencyKey, w.cmbFreq->currentText()},
                                                       {kModulationKey, w.cmbVMod->currentText()},
                                                       {kInterruptKey, w.cmbInt->currentText()},
                                                       {kRepeatKey, w.txtRepeat->text()}};
    for (const auto &[key, value] : parameters)
        if (!file.Set(kParameters, key, value))
            return Refuse(FileWriteErrorText(path));
    if (!WriteBoxStates(file, kEmergency, Boxes(w.chkEmergency), error)
        || !WriteBoxStates(file, kAbnormal, Boxes(w.chkAbnormal), error)
        || !WriteUserData(file, UserData(w), error) || !WriteNominalSettings(file, error)
        || !SaveTestFileDocument(file, path, error))
        return Refuse(error);
    return true;
}

bool LoadTestFile(Do160FirmwareTestWindow &w, const QString &path)
{
    // Everything is read and checked before any control changes: a damaged file is refused whole.
    IniDocument file;
    QString error;
    if (!file.Load(path, error))
        return Refuse(error);
    int standard = 0;
    int group = 0;
    if (!StoredIndex(file, kStandardKey, int(w.optStandard.size()), standard, error)
        || !StoredIndex(file, kGroupKey, int(w.optGroup.size()), group, error))
        return Refuse(error);
    for (const QString &section : {kNormal, kEmergency, kAbnormal})
        if (!CheckBoxStates(file, section, error))
            return Refuse(error);
    // The interruption choices are those of the stored standard and group.
    const QString interruption = file.Value(kParameters, kInterruptKey, QStringLiteral("1"));
    if (!interruption.isEmpty() && !Do160InterruptChoices(standard, group).contains(interruption))
        return Refuse(InvalidValueText(kParameters, kInterruptKey, interruption, path));

    Select(w.optStandard, standard);
    Select(w.optGroup, group);
    if (!ReadBoxStates(file, kNormal, Boxes(w.chkNormal), error))
        return Refuse(error);

    // A missing level or depth loads the window's own first choice: a depth outside the list
    // would be refused by the source.
    const QString level = file.Value(kParameters, kFrequencyKey, kDo160FrequencyLevels.first());
    if (!level.isEmpty())
        w.cmbFreq->setCurrentText(level);
    const QString depth = file.Value(kParameters, kModulationKey, kDo160ModulationDepths.first());
    if (!depth.isEmpty())
        w.cmbVMod->setCurrentText(depth);
    if (!interruption.isEmpty()) {
        const int choice = w.cmbInt->findText(interruption);
        if (choice < 0)
            return Refuse(InvalidValueText(kParameters, kInterruptKey, interruption, path));
        w.cmbInt->setCurrentIndex(choice);
    }
    const QString repeat = file.Value(kParameters, kRepeatKey, QStringLiteral("2"));
    if (!repeat.isEmpty())
        w.txtRepeat->setText(repeat);   // its Change handler keeps it within 1 to 9

    if (!ReadBoxStates(file, kEmergency, Boxes(w.chkEmergency), error)
        || !ReadBoxStates(file, kAbnormal, Boxes(w.chkAbnormal), error))
        return Refuse(error);
    ReadUserData(file, UserData(w));
    return true;
}
