// The source's waveform registers as the waveform windows store and delete them: transfer name
// prompt, deletion, register list entries and the main window's waveform selectors.
#include "waveform/WaveRegisters.h"

#include <QComboBox>
#include <QRegularExpression>

#include <chrono>
#include <random>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Waveforms.h"
#include "platform/MsgBox.h"
#include "station/MainWindowServices.h"
#include "waveform/ArbWaveform.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr int kNameLength = 12;
constexpr int kDefaultNames = 20;      // default names run from prefix0 to prefix19
constexpr int kFirstRegister = 3;      // table entries 0..2 are the built-in shapes

bool IsDigitsName(const QString &name)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    return digits.match(name).hasMatch();
}

} // namespace

bool PromptWaveformName(const QString &prefix, QString &name)
{
    std::mt19937 generator(
        std::uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    const QString proposal = prefix + QString::number(int(kDefaultNames * r));
    const QString answer = InputBox(QStringLiteral("Waveform name:"), QStringLiteral("Transfer as..."), proposal);
    if (answer.isEmpty())
        return false;
    name = answer.left(kNameLength).toUpper();
    return IsValidWaveformName(name);
}

void RefillMainWaveLists()
{
    RefillMainWindowWaveLists();
}

bool DeleteSourceWaveform(const QString &name)
{
    if (name.isEmpty() || name == kEmptyRegisterText)
        return false;
    // The name travels inside a command: only a register name or a name of digits may.
    const bool digits = IsDigitsName(name);
    if (!digits && !IsRegisterName(name)) {
        MsgBox(QStringLiteral("Waveform name ") + name
                   + QStringLiteral(" holds characters that the AC source does not accept.") + CRLF
                   + QStringLiteral("Delete operation cancelled."),
               vbExclamation);
        return false;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to delete ") + name + CRLF + QStringLiteral("from AC Source memory?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return false;
    // A name of digits would read as a number.
    const QString command = QStringLiteral("TRAC:DEL ") + (digits ? QLatin1Char('\'') + name + QLatin1Char('\'') : name);
    const QString errors = gInterfaceType != IF_SIMULATION ? SendCommandChecked(0, command) : QString();
    if (!errors.isEmpty()) {
        MsgBox(QStringLiteral("Delete operation requested failed"), vbInformation);
        return false;
    }
    return true;
}

void NameSelectedRegister(QComboBox *list, const QString &name)
{
    const QString upper = name.toUpper();
    for (int k = 0; k < list->count(); ++k)
        if (list->itemText(k) == upper)
            return;
    const int k = list->currentIndex();
    if (k < 0 || k + kFirstRegister >= WAVEFORM_NAME_SLOTS)
        return;
    gWaveformNames[size_t(k + kFirstRegister)] = upper;
    list->setItemText(k, upper);
}

void EmptySelectedRegister(QComboBox *list)
{
    const int k = list->currentIndex();
    if (k < 0 || k + kFirstRegister >= WAVEFORM_NAME_SLOTS)
        return;
    gWaveformNames[size_t(k + kFirstRegister)].clear();
    list->setItemText(k, kEmptyRegisterText);
}
