// The main window's output switches: relay, voltage range, phase mode, sense lines, overload
// mode and delay, regulation, front-panel lock, waveform and clipped-sine level per phase and
// the impedance network. Each handler runs for the user's change and for the program's own
// setting of the control; only the user's change (mPanelReady set) reaches the source.
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <exception>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SerialLink.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "platform/StringTable.h"
#include "station/Globals.h"
#include "station/PanelLogic.h"

namespace {

const QString kReady = QStringLiteral("Ready...");
const QString kSwitchingPhaseMode =
    QStringLiteral("Switching Phase Mode. Wait while AC source resets...");

// Longest and shortest overload delay the source takes, in seconds.
constexpr float kClDelayMin = 0.1f;
constexpr float kClDelayMax = 5.0f;

// The regulation command of an AlcMode: 1 on (trips), 2 regulates, 0 off.
QString AlcCommand(int alcMode)
{
    switch (alcMode) {
    case 1:
        return QStringLiteral("volt:alc on");
    case 2:
        return QStringLiteral("volt:alc reg");
    default:
        return QStringLiteral("volt:alc off");
    }
}

// The waveform word of a list position: the three built-in shapes, else the custom name.
QString WaveformWord(int index, const QString &itemText)
{
    switch (index) {
    case 0:
        return QStringLiteral("sin");
    case 1:
        return QStringLiteral("squ");
    case 2:
        return QStringLiteral("csin");
    default:
        return itemText;
    }
}

// The phases the source has in its present phase mode: A alone in single-phase mode, A and C
// on a split-phase unit, all three otherwise.
bool PhaseInPresentMode(int phase)
{
    if (phase == 0)
        return true;
    if (gSteadyState.ThreePhase == 0)
        return false;
    return !(phase == 1 && IsSplitPhase(gModelIndex));
}

float RangeMaxVolts()
{
    return gSteadyState.VoltageRange != 0 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
}

int TickSpacing(const QSlider *slider)
{
    return (slider->maximum() - slider->minimum()) / 10;
}

// Sends a command, reads the error queue and shows what the source reported.
void SendCheckedAndShow(const QString &command)
{
    const QString result = SendCommandChecked(0, command);
    if (!result.isEmpty())
        MsgBox(result, vbInformation);
}

// Runs a handler's steps under a trap: a run-time error met on the way (a reply too large for
// its field) is shown with its text and ends the handler; the program goes on.
template <typename Steps> void TrapRunTimeErrors(Steps steps)
{
    try {
        steps();
    } catch (const std::exception &e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbInformation);
    }
}

void SetCaptionRed(QAbstractButton *button, bool red)
{
    QPalette p = button->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
    p.setColor(QPalette::ButtonText, red ? QColor(Qt::red) : QColor(Qt::black));
    button->setPalette(p);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

void MainWindow::ConnectSwitchHandlers()
{
    if (mSwitchHandlersConnected)
        return;
    BuildPanelControls();
    if (!chkFront || !optRelay[0])
        return;
    mSwitchHandlersConnected = true;

    // Bottom bar, File menu, the command layer's front-panel tick and the Activate refresh.
    connect(chkFront, &QCheckBox::toggled, this, [this] { chkFront_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdRecall, &QPushButton::clicked, this, [this] { cmdRecall_Click(); });
    const std::pair<const char *, void (MainWindow::*)()> fileEntries[] = {
        {"mnuFNew", &MainWindow::mnuFNew_Click},   {"mnuFOpen", &MainWindow::mnuFOpen_Click},
        {"mnuFSave", &MainWindow::mnuFSave_Click}, {"mnuFAs", &MainWindow::mnuFAs_Click},
        {"mnuFPrintSet", &MainWindow::mnuFPrintSet_Click}};
    for (const auto &[name, handler] : fileEntries) {
        if (QAction *entry = MenuEntry(QString::fromLatin1(name)))
            connect(entry, &QAction::triggered, this, handler);
    }
    // The hook may outlive this window: a box already gone is left alone.
    SetFrontPanelTickHook([box = QPointer<QCheckBox>(chkFront)] {
        if (box && !box->isChecked())
            box->setChecked(true);
    });
    InstallActivateRefresh();

    // Option buttons report the button that becomes selected, as a click or a setting from code
    // does.
    auto options = [this](const auto &buttons, void (MainWindow::*handler)(int)) {
        for (int i = 0; i < int(buttons.size()); ++i)
            connect(buttons[i], &QRadioButton::toggled, this, [this, i, handler](bool on) {
                if (on)
                    (this->*handler)(i);
            });
    };
    options(optRelay, &MainWindow::optRelay_Click);
    options(optRange, &MainWindow::optRange_Click);
    options(optPhase, &MainWindow::optPhase_Click);
    options(optPhaseSelect, &MainWindow::optPhaseSelect_Click);
    options(optSense, &MainWindow::optSense_Click);
    options(optProt, &MainWindow::optProt_Click);
    options(optIvra, &MainWindow::optIvra_Click);
    for (int i = 0; i < 2; ++i)
        connect(spnCLDelay[i], &QToolButton::clicked, this, [this, i] { spnCLDelay_Click(i); });
    connect(txtCLDelay, &QLineEdit::returnPressed, this, &MainWindow::txtCLDelay_Enter);
    connect(chkALC, &QCheckBox::toggled, this, [this] { chkALC_Click(); });
    connect(chkALTrip, &QCheckBox::toggled, this, [this] { chkALTrip_Click(); });
    // A list reports each change of its selection; emptying it is no choice.
    for (int i = 0; i < 3; ++i) {
        connect(cmbWave[i], &QComboBox::currentIndexChanged, this, [this, i](int position) {
            if (position >= 0)
                cmbWave_Click(i);
        });
        connect(cmbClip[i], &QComboBox::currentIndexChanged, this, [this, i](int position) {
            if (position >= 0)
                cmbClip_Click(i);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Shared steps
// ---------------------------------------------------------------------------------------------

// Reads the source's error queue and shows what it held.
void MainWindow::CheckSourceErrors()
{
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(errors, vbInformation);
}

// A phase whose box is ticked and enabled: the phases the panel's rows address.
bool MainWindow::IsLiveCurrentPhase(int phase) const
{
    return chkPh[phase] && chkPh[phase]->isChecked() && chkPh[phase]->isEnabled();
}

// Amplitude slider and box to 0 and the read-outs of the addressed phases with it. Moving the
// slider programs 0 V on those phases while the panel is live.
void MainWindow::ZeroAmplitude()
{
    hscAmp->setValue(0);
    const QString zero = FormatLocaleNumber(0.0, QStringLiteral("##0.0"));
    txtAmpc->setText(zero);
    for (int i = 0; i < 3; ++i)
        if (IsLiveCurrentPhase(i))
            lblAmp[i]->setText(zero);
}

// The current slider's range for mMaxCurrent.
void MainWindow::RescaleCurrentSlider()
{
    hscCur->setMaximum(WholeSteps(mMaxCurrent, mCurrentScale));
    hscCur->setTickInterval(TickSpacing(hscCur));
}

// Puts a kept current-slider position back, cut to the slider's end, with its box and the
// read-outs of the addressed phases. Moving the slider programs that current while live.
void MainWindow::PlaceCurrentPosition(int position)
{
    position = std::min(position, hscCur->maximum());
    hscCur->setValue(position);
    const float amps = static_cast<float>(position) / mCurrentScale;
    txtCurc->setText(FormatLocaleNumber(amps, QStringLiteral("##0.00")));
    for (int i = 0; i < 3; ++i)
        if (IsLiveCurrentPhase(i))
            lblCur[i]->setText(FormatLocaleNumber(amps, QStringLiteral("###0.00")));
}

// ---------------------------------------------------------------------------------------------
// Output relay, voltage range and phase mode
// ---------------------------------------------------------------------------------------------

void MainWindow::optRelay_Click(int index)
{
    gSteadyState.OutputOn = index;
    SetCaptionRed(optRelay[1], index == 1);
    SetStatusPanelText(4, index == 1 ? QStringLiteral("Output ON") : QStringLiteral("Output OFF"));
    if (!mPanelReady)
        return;
    SendCommand(0, index == 1 ? QStringLiteral("outp 1") : QStringLiteral("outp 0"));
    DelayMs(static_cast<float>(gRelayHoldOffMs));
    CheckSourceErrors();
}

void MainWindow::optRange_Click(int index)
{
    TrapRunTimeErrors([&] {
        ShowCurrentLimitRange();
        gSteadyState.VoltageRange = index;

        // The current limit keeps its share of the power: half in the high range, twice in low.
        const int position = index == 1 ? RoundToStep(hscCur->value() / 2.0) : hscCur->value() * 2;

        const SourceLimitsRec &lim = gSourceLimits;
        const float ratio = lim.LowRangeVolts > 0 ? lim.HighRangeVolts / lim.LowRangeVolts : 1.0f;
        if (index == 1) {
            hscAmp->setMaximum(WholeSteps(lim.HighRangeVolts, mVoltScale));
            mMaxCurrent /= ratio;
        } else {
            hscAmp->setMaximum(WholeSteps(lim.LowRangeVolts, mVoltScale));
            mMaxCurrent *= ratio;
        }
        const bool negative = gSteadyState.DcMode != 0 && gSteadyState.DcMode != 2;
        hscAmp->setMinimum(negative ? -hscAmp->maximum() : 0);
        hscAmp->setTickInterval(TickSpacing(hscAmp));

        if (mPanelReady && !mLoadingSetup)
            ZeroAmplitude();

        RescaleCurrentSlider();

        if (mPanelReady && gInterfaceType != IF_SIMULATION) {
            SendCommand(0, QStringLiteral("volt:rang ") + FormatNumber(RangeMaxVolts(), QStringLiteral("##0.0")));
            DelayMs(static_cast<float>(gRelayHoldOffMs));
            CheckSourceErrors();
            PlaceCurrentPosition(position);
            QuerySteadyState(gModelIndex);
            ShowSteadyState();
        }
        QueryMaxVoltage(3);
    });
}

void MainWindow::optPhase_Click(int index)
{
    if (!optPhase[index]->isChecked())
        return;
    TrapRunTimeErrors([&] { SwitchPhaseMode(index == 1); });
}

void MainWindow::SwitchPhaseMode(bool multi)
{
    const bool split = IsSplitPhase(gModelIndex);
    // The current limit follows the phase count: a third (or half) of the single output.
    const int position = multi ? RoundToStep(hscCur->value() / 2.0) : hscCur->value() * 2;

    if (multi) {
        gSteadyState.ThreePhase = 1;
        if (split) {
            mMaxCurrent /= 2;
            chkPh[2]->setEnabled(true);
            cmbWave[2]->setEnabled(true);
            optPhaseSelect[2]->setEnabled(false);
        } else {
            mMaxCurrent /= 3;
            for (int i = 1; i < 3; ++i) {
                chkPh[i]->setEnabled(true);
                optPhaseSelect[i]->setEnabled(true);
                cmbWave[i]->setEnabled(true);
            }
        }
    } else {
        gSteadyState.ThreePhase = 0;
        chkPh[0]->setChecked(true);
        mMaxCurrent *= split ? 2 : 3;
        for (int i = 1; i < 3; ++i) {
            chkPh[i]->setEnabled(false);
            optPhaseSelect[i]->setEnabled(false);
            cmbWave[i]->setEnabled(false);
        }
    }
    if (mMaxCurrent > 0)
        RescaleCurrentSlider();

    if (mPanelReady) {
        ZeroAmplitude();
        for (int i = 0; i < 3; ++i)
            if (IsLiveCurrentPhase(i))
                gSteadyState.Phase[i].Voltage = 0;
        SendCommand(0, multi ? QStringLiteral("SYST:CONF:NOUT 3") : QStringLiteral("SYST:CONF:NOUT 1"));

        PlaceCurrentPosition(position);

        {
            WaitCursor hourglass;
            SetStatusPanelText(1, kSwitchingPhaseMode);
            DelayMs(100);
            SetStatusPanelText(1, kReady);
        }
        if (gInterfaceType != IF_SIMULATION) {
            mPanelReady = false;
            QuerySteadyState(gModelIndex);
            if (!mInitBusy)
                InitControls();
            mPanelReady = true;
        }
        CheckSourceErrors();
    }

    ShowPhaseControls(gSteadyState.ThreePhase);
    QueryMaxVoltage(gSteadyState.ThreePhase != 0 ? 3 : 0);
}

// The phase row edits the selected phase: its angle goes into the box and onto the slider.
void MainWindow::optPhaseSelect_Click(int index)
{
    txtPhsc->setText(lblPhs[index]->text());
    hscPhase->setValue(RoundToStep(mPhaseScale * ParseDouble(lblPhs[index]->text())));
}

// ---------------------------------------------------------------------------------------------
// Sense lines, overload mode and delay
// ---------------------------------------------------------------------------------------------

void MainWindow::optSense_Click(int index)
{
    // A second click delivered while the command is on its way is dropped.
    if (mSenseBusy)
        return;
    mSenseBusy = true;
    gSteadyState.ExternalSense = index;
    if (mPanelReady && !IsThirdFamily(gModelIndex))
        SendCheckedAndShow(index == 1 ? QStringLiteral("volt:sens ext") : QStringLiteral("volt:sens int"));
    mSenseBusy = false;
}

void MainWindow::optProt_Click(int index)
{
    gSteadyState.CurrentProtection = index;
    if (!mPanelReady)
        return;
    SendCheckedAndShow(index == 1 ? QStringLiteral("curr:prot:stat on") : QStringLiteral("curr:prot:stat off"));
}

void MainWindow::spnCLDelay_Click(int index)
{
    const float step = index == 0 ? 0.01f : -0.01f;
    SetClDelay(ParseSingle(txtCLDelay->text()) + step, QStringLiteral("##0.00"));
}

void MainWindow::txtCLDelay_Enter()
{
    SetClDelay(ParseSingle(txtCLDelay->text()), QStringLiteral("##0.000"));
}

// Out-of-range delays are brought to the nearest end, never refused.
void MainWindow::SetClDelay(float seconds, const QString &sendMask)
{
    seconds = std::clamp(seconds, kClDelayMin, kClDelayMax);
    txtCLDelay->setText(FormatLocaleNumber(seconds, QStringLiteral("##0.00")));
    gSteadyState.ClDelay = seconds;
    if (!mPanelReady)
        return;
    SendCheckedAndShow(QStringLiteral("curr:prot:del ") + FormatNumber(seconds, sendMask));
}

// ---------------------------------------------------------------------------------------------
// Regulation
// ---------------------------------------------------------------------------------------------

void MainWindow::chkALC_Click()
{
    if (chkALC->isChecked()) {
        chkALTrip->setEnabled(true);
        gSteadyState.AlcMode = chkALTrip->isChecked() ? 1 : 2;
    } else {
        gSteadyState.AlcMode = 0;
        chkALTrip->setEnabled(false);
    }
    if (!mPanelReady)
        return;
    SendToAllUnits(AlcCommand(gSteadyState.AlcMode));
    WaitSeconds(0.2f);
    const QString errors = ReadErrorQueue();
    if (errors.isEmpty()) {
        SetStatusPanelText(1, kReady);
    } else {
        QApplication::beep();
        SetStatusPanelText(1, errors.trimmed());
    }
}

void MainWindow::chkALTrip_Click()
{
    if (chkALTrip->isChecked())
        gSteadyState.AlcMode = 1;
    else
        gSteadyState.AlcMode = chkALC->isChecked() ? 2 : 0;
    if (mPanelReady)
        SendToAllUnits(AlcCommand(gSteadyState.AlcMode));
}

// ---------------------------------------------------------------------------------------------
// Front-panel lock
// ---------------------------------------------------------------------------------------------

void MainWindow::chkFront_Click()
{
    const bool locked = chkFront->isChecked();
    const bool rwlock = gFirmwareRevision >= 0.88f;
    switch (gInterfaceType) {
    case IF_SERIAL:
        if (locked) {
            WriteSerial(QStringLiteral("syst:rem"));
            if (rwlock)
                SendCommand(0, QStringLiteral("syst:rwl"));
        } else {
            WriteSerial(QStringLiteral("syst:loc"));
        }
        break;
    case IF_GPIB: {
        const QList<int> addresses = {gSourceAddress, NOADDR};
        if (locked) {
            EnableRemote(gGpibBoard, addresses);
            if (ibsta & ERR)
                return;
            Send(gGpibBoard, gSourceAddress, QStringLiteral("ABORT"), NLend);
            if (ibsta & ERR) {
                QString prompt = QStringLiteral("Error Locking Front Panel.");
                ShowGpibError(prompt);
            }
        } else {
            EnableLocal(gGpibBoard, addresses);
            if (ibsta & ERR) {
                QString prompt = QStringLiteral("Error finding all listeners.");
                ShowGpibError(prompt);
            }
        }
        break;
    }
    case IF_LAN:
        if (locked) {
            SendCommand(0, QStringLiteral("syst:rem"));
            if (rwlock)
                SendCommand(0, QStringLiteral("syst:rwl"));
        } else {
            SendCommand(0, QStringLiteral("syst:loc"));
        }
        break;
    default:
        MsgBox(QStringLiteral("No interface available to Lock or Unlock Front panel!"), vbInformation);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Waveforms and clipped sine
// ---------------------------------------------------------------------------------------------

void MainWindow::cmbWave_Click(int index)
{
    TrapRunTimeErrors([&] { SelectWaveform(index); });
}

void MainWindow::SelectWaveform(int index)
{
    const int waveform = cmbWave[index]->currentIndex();
    PhaseSettingsRec &phase = gSteadyState.Phase[index];
    phase.Waveform = waveform;
    if (waveform == 2 && phase.ClipLevel < cmbClip[index]->count())
        cmbClip[index]->setCurrentIndex(phase.ClipLevel);

    bool anyClipped = false;
    for (int j = 0; j < 3; ++j) {
        const bool clipped = gSteadyState.Phase[j].Waveform == 2;
        cmbClip[j]->setVisible(clipped);
        anyClipped = anyClipped || clipped;
    }
    fraClip->setVisible(anyClipped);

    if (mPanelReady && cmbWave[index]->isEnabled()) {
        const QString command = (index == 0 ? QStringLiteral("inst:coup none;:inst:nsel ") : QStringLiteral("inst:nsel "))
            + QString::number(index + 1) + QStringLiteral(";:func ")
            + WaveformWord(waveform, cmbWave[index]->itemText(waveform));

        // A square or custom shape at a high voltage could harm the load: drop the phase to
        // 0 V first when waveform protection is on.
        if (waveform > 0 && gWaveformProtection != 0) {
            const float volts = ParseSingle(lblAmp[index]->text());
            if (volts > RangeMaxVolts() / 2) {
                const bool wasTicked = chkPh[index]->isChecked();
                chkPh[index]->setChecked(true);
                hscAmp->setValue(0);
                txtAmpc->setText(FormatLocaleNumber(0.0, QStringLiteral("##0.0")));
                chkPh[index]->setChecked(wasTicked);
                phase.Voltage = 0;
                SetPhaseVoltage(0);
            }
        }

        if (gOptions[OPT_ADV] == 1) {
            SendCommand(0, command);
            DelayMs(500);
            const QString errors = ReadErrorQueue();
            if (!errors.isEmpty())
                MsgBox(errors, vbOKOnly);
        }
    }
    // Only a phase the source has in its present mode is asked for: the source refuses any
    // other, and its refusal would wait in the error queue to be blamed on the next action.
    if (cmbWave[index]->isEnabled() && PhaseInPresentMode(index))
        QueryMaxVoltage(index);
}

void MainWindow::cmbClip_Click(int index)
{
    const int oldLevel = gSteadyState.Phase[index].ClipLevel;
    const int level = cmbClip[index]->currentIndex();
    gSteadyState.Phase[index].ClipLevel = level;
    if (!mPanelReady)
        return;

    const QString command = QStringLiteral("inst:nsel ") + QString::number(index + 1)
        + QStringLiteral(";:func:csin ") + QString::number(level) + QStringLiteral(" thd");
    if (gSteadyState.OutputOn != 1) {
        SendCommandChecked(0, command);
        return;
    }

    const QString question = LoadResString(2520) + QStringLiteral("\r\n") + LoadResString(2521);
    if (MsgBox(question, vbYesNo + vbQuestion + vbDefaultButton2) == vbYes) {
        // The warning promises 0 V: every phase goes there before the shape changes.
        SendCommand(0, CoupledAmplitudeCommand(gSteadyState.DcMode, FormatNumber(0.0, QStringLiteral("##0.0"))));
        SendCommandChecked(0, command);
        for (PhaseSettingsRec &p : gSteadyState.Phase)
            p.Voltage = 0;
        ShowSteadyState();
    } else {
        gSteadyState.Phase[index].ClipLevel = oldLevel;
        mPanelReady = false;
        cmbClip[index]->setCurrentIndex(oldLevel);
        mPanelReady = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Impedance network
// ---------------------------------------------------------------------------------------------

void MainWindow::optIvra_Click(int index)
{
    gSteadyState.IvraEngaged = index;
    if (!mPanelReady)
        return;
    SendCheckedAndShow(index == 1 ? QStringLiteral("OUTP:IVRA ENG") : QStringLiteral("OUTP:IVRA BYP"));
    hscAmp->setValue(0);
}
