// The main panel inside the main window: rebuilding it from the program's picture of the source
// (InitControls and its routines), and the value entry of frequency, amplitude, current limit
// and phase angle through the four boxes, the four sliders and the per-phase setters.
// While mPanelReady is clear (every rebuild) the handlers only update the panel; while it is set
// they also store the value in gSteadyState and send it to the source.
#include "shell/MainWindow.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/PanelLogic.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Masks of the numbers shown and sent.
const QString kVoltMask = QStringLiteral("##0.0");
const QString kCurrentMask = QStringLiteral("##0.00");
const QString kCurrentShownMask = QStringLiteral("###0.00");
const QString kAngleMask = QStringLiteral("##0.0");
const QString kAngleShownMask = QStringLiteral("###0.0");
const QString kFreqMask = QStringLiteral("###0.0");

QString Shown(float value, const QString &mask)
{
    return FormatLocaleNumber(value, mask);
}

// The value the source receives for value sent with mask; the records hold exactly this.
float AsSent(float value, const QString &mask)
{
    return FormatNumber(value, mask).toFloat();
}

// The amperes of a maximum-current reply; an answer that is no positive number that fits the
// field, or none, gives 0.
float ReplyAmps(const QString &reply)
{
    double amps = 0;
    return ReadReplyNumber(reply, ReplyBound::Maximum, amps) == ReplyRead::Usable ? float(amps) : 0;
}

bool Connected()
{
    return gInterfaceType != IF_SIMULATION;
}

bool MultiPhaseMode()
{
    return gSteadyState.ThreePhase != 0;
}

// Unit offset of a per-phase command: the phase's own unit on a source built of several.
int PhaseUnit(int phase)
{
    return IsMultiUnit(gModelIndex) ? phase : 0;
}

float RangeMaxVolts()
{
    return gSteadyState.VoltageRange != 0 ? gSourceLimits.HighRangeVolts
                                          : gSourceLimits.LowRangeVolts;
}

// The user's voltage limit of the present range.
float UserVoltLimit()
{
    return gSteadyState.VoltageRange != 0 ? gUserLimits[UL_VAC_HIGH] : gUserLimits[UL_VAC_LOW];
}

bool Selected(const QCheckBox *box)
{
    return box->isChecked() && box->isEnabled();
}

void ApplyRange(QSlider *slider, const SliderRange &range)
{
    slider->setRange(range.Min, range.Max);
    slider->setTickInterval(std::max(1, range.Tick));
    slider->setPageStep(std::max(1, range.Tick));
}

void MoveLeft(QWidget *w, int twips)
{
    w->move(TwipsToPixels(twips), w->y());
}

void SetWidth(QWidget *w, int twips)
{
    w->resize(TwipsToPixels(twips), w->height());
}

void SetTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

// Selects the button of a pair whose index is value; a value the pair cannot show selects none.
void SelectButton(const std::array<QRadioButton *, 2> &pair, int value)
{
    if (value == 0 || value == 1)
        pair[value]->setChecked(true);
}

// Fills a list with its signals held, then selects index the way a user's choice would, so
// that the list's own handler sees one selection, never the passing states of the filling.
void FillList(QComboBox *list, const QStringList &items, int index)
{
    {
        const QSignalBlocker hold(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rebuilding the panel
// ---------------------------------------------------------------------------------------------

void MainWindow::InitControls()
{
    BuildPanelControls();
    if (!fraFreq)
        return;
    // Setting a control from code runs its handler as a user's change would: nothing may reach
    // the source while the panel is filled, whoever called.
    const bool wasReady = mPanelReady;
    mPanelReady = false;
    mInitBusy = true;
    // The handlers that run while the panel is filled read maximum voltages back: what they could
    // not use is told once, for the whole rebuild.
    ReadBackReport report;
    try {
        SetupSliders();
        ShowModelFeatures();
        ShowOptionMenus();
        FillRegisterList();
        FillClipLevels();
        FillWaveformLists();
        ShowPhaseMode();
        ShowProtectionAndRange();
        ShowCurrentLimitRange();
        ShowSteadyState();
        ArrangeOutputFrames();
        ShowPhaseControls(gSteadyState.ThreePhase);
        gModelName = GetModelName();
        setWindowTitle(gProgramTitle + QStringLiteral(" - ") + gModelName + QStringLiteral(" S/N: ") +
                       gSerialNumber + QStringLiteral(" [FW = ") +
                       FormatLocaleNumber(gFirmwareRevision, QStringLiteral("0.###")) +
                       QStringLiteral("]"));
        mInitBusy = false;
        const bool singlePhase = optPhase[0]->isChecked();
        for (int i = 1; i < 3; ++i) {
            for (QWidget *w : {static_cast<QWidget *>(chkPh[i]), static_cast<QWidget *>(lblAmp[i]),
                               static_cast<QWidget *>(lblCur[i]), static_cast<QWidget *>(lblPhs[i]),
                               static_cast<QWidget *>(optPhaseSelect[i])})
                w->setVisible(!singlePhase);
        }
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Trapped error ") + QString::fromLocal8Bit(e.what()) +
                   QStringLiteral("\r\nwhile initializing controls on main program window."),
               vbInformation);
    }
    mInitBusy = false;
    mPanelReady = wasReady;
}

void MainWindow::SetupSliders()
{
    mVoltScale = 10;
    mCurrentScale = 100;
    mPhaseScale = 10;
    mFreqScale = 10;

    const float firmware = gFirmwareRevision;
    const float minF = gSourceLimits.MinFrequency;
    const float maxF = gSourceLimits.MaxFrequency;
    ApplyRange(hscFreq, FrequencySliderRange(firmware, minF, maxF, mFreqScale));
    lblFMax->setText(FrequencyMaxLabel(maxF));
    lblFmin->setText(FrequencyMinLabel(firmware, minF));
    const float floor = FrequencyFloor(firmware, minF);
    if (gSteadyState.Frequency < floor)
        gSteadyState.Frequency = floor;
    else if (gSteadyState.Frequency > maxF)
        gSteadyState.Frequency = maxF;

    const SliderRange amp =
        AmplitudeSliderRange(RangeMaxVolts(), gSteadyState.DcMode, hscAmp->minimum(), mVoltScale);
    ApplyRange(hscAmp, amp);
    optRange[0]->setText(FormatLocaleNumber(gSourceLimits.LowRangeVolts, QStringLiteral("### V")));
    optRange[1]->setText(FormatLocaleNumber(gSourceLimits.HighRangeVolts, QStringLiteral("### V")));
    SelectButton(optRange, gSteadyState.VoltageRange);

    ApplyRange(hscPhase, SliderRange{-mPhaseScale * 360, mPhaseScale * 360, 7200 / 12});

    PhaseSettingsRec &a = gSteadyState.Phase[0];
    a.Voltage = std::clamp(a.Voltage, float(amp.Min) / mVoltScale, float(amp.Max) / mVoltScale);
    a.PhaseAngle = std::clamp(a.PhaseAngle, -360.0f, 360.0f);
}

QAction *MainWindow::PanelMenuEntry(const char *name) const
{
    const QString key = QString::fromLatin1(name);
    if (QAction *a = MenuEntry(key))
        return a;
    return findChild<QAction *>(key);
}

void MainWindow::ShowMenuEntry(const char *name, bool visible)
{
    if (QAction *a = PanelMenuEntry(name))
        a->setVisible(visible);
}

void MainWindow::ShowToolbarButton(int position, bool visible)
{
    if (QAction *a = ToolbarButton(position))
        a->setVisible(visible);
}

void MainWindow::ShowModelFeatures()
{
    const bool advanced = gOptions[OPT_ADV] == 1;
    ShowMenuEntry("mnuWave", advanced);
    ShowToolbarButton(13, advanced);
    ShowToolbarButton(14, advanced);
    fraWave->setVisible(advanced);
    ShowMenuEntry("mnuMAnal", advanced);
    ShowToolbarButton(17, advanced);
    ShowMenuEntry("mnuMWave", advanced);
    ShowToolbarButton(18, advanced);
    fraImpedance->setVisible(false);
    fraIvra->setVisible(gIvraOption != 0);
    SelectButton(optIvra, gSteadyState.IvraEngaged);
    ShowMenuEntry("mnuSDisplay", gFirmwareRevision > 1.2f);
    fraSense->setVisible(!IsThirdFamily(gModelIndex));
}

void MainWindow::ShowOptionMenus()
{
    auto flag = [](int slot) { return gOptions[slot] == 1; };
    ShowMenuEntry("mnuABar1", true);
    ShowMenuEntry("mnuARTCA", flag(OPT_DO160));
    ShowToolbarButton(20, flag(OPT_DO160));

    const bool mil = flag(OPT_MIL704) || flag(OPT_MS704);
    ShowMenuEntry("mnuAMil", mil);
    if (mil) {
        ShowMenuEntry("mnuAMilLegacy", flag(OPT_MIL704));
        ShowMenuEntry("mnuAMilAdvanced", flag(OPT_MS704));
    }
    ShowToolbarButton(22, flag(OPT_MIL704));
    ShowToolbarButton(21, flag(OPT_MS704));

    ShowMenuEntry("mnuABoeing", flag(OPT_B787));
    ShowToolbarButton(26, flag(OPT_B787));

    const bool abd = flag(OPT_ABD), amd = flag(OPT_AMD24), a350 = flag(OPT_A350);
    if (abd || amd || a350) {
        ShowMenuEntry("mnuAABD", true);
        ShowMenuEntry("mnuAABDTables", abd);
        ShowToolbarButton(23, abd);
        ShowMenuEntry("mnuAABDA350Tables", a350);
        ShowToolbarButton(24, a350);
        ShowMenuEntry("mnuAABDTransients", a350 || abd);
        ShowMenuEntry("mnuAABDBar1", (a350 || abd) && amd);
        ShowMenuEntry("mnuAAirbusAMDTables", amd);
        ShowToolbarButton(25, amd);
    } else {
        ShowMenuEntry("mnuAABD", false);
        ShowToolbarButton(23, false);
        ShowToolbarButton(24, false);
        ShowToolbarButton(25, false);
    }

    ShowMenuEntry("mnuAIEC411", flag(OPT_IEC411));
    ShowToolbarButton(28, flag(OPT_IEC411));
}

void MainWindow::FillRegisterList()
{
    if (!cmbNvm)
        return;
    const int remembered = std::max(0, cmbNvm->currentIndex());
    QStringList registers;
    for (int r = 0; r <= gMaxNvmRegister; ++r)
        registers << QString::number(r);
    FillList(cmbNvm, registers, std::min(remembered, gMaxNvmRegister));
}

void MainWindow::FillClipLevels()
{
    QStringList levels;
    for (int level = 0; level <= 43; ++level)
        levels << QString::number(level);
    // A level the list cannot show (above 43) leaves the list without a selection.
    for (int i = 0; i < 3; ++i)
        FillList(cmbClip[i], levels, gSteadyState.Phase[i].ClipLevel);
}

// The waveform lists' items: the non-empty names of entries 0 to gWaveformCount.
static QStringList WaveformListItems()
{
    QStringList names;
    const int last = std::min(gWaveformCount, WAVEFORM_NAME_SLOTS - 1);
    for (int k = 0; k <= last; ++k)
        if (!gWaveformNames[k].isEmpty())
            names << gWaveformNames[k];
    return names;
}

void MainWindow::FillWaveformLists()
{
    try {
        const QStringList names = WaveformListItems();
        bool anyClipped = false;
        for (int i = 0; i < 3; ++i) {
            PhaseSettingsRec &phase = gSteadyState.Phase[i];
            if (phase.Waveform > names.size() - 1 || phase.Waveform < 0)
                phase.Waveform = 0;
            FillList(cmbWave[i], names, phase.Waveform);
            if (phase.Waveform == 2) {
                cmbClip[i]->setCurrentIndex(phase.ClipLevel < cmbClip[i]->count() ? phase.ClipLevel
                                                                                  : -1);
                anyClipped = true;
            }
        }
        fraClip->setVisible(anyClipped);
    } catch (const std::exception &e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbCritical);
    }
}

void MainWindow::RefillMainWaveLists(bool live, bool lowerPastEnd)
{
    if (!fraWave || fraWave->isHidden())
        return;
    const QStringList names = WaveformListItems();
    // Quiet: the lists' handlers do their local work only. Live: each runs as for a user's
    // choice, so the source gets each phase's waveform again.
    mPanelReady = live;
    for (int i = 0; i < 3; ++i) {
        int &waveform = gSteadyState.Phase[i].Waveform;
        if ((!live || lowerPastEnd) && !names.isEmpty() && waveform > names.size() - 1)
            waveform = names.size() - 1;
        FillList(cmbWave[i], names, waveform);
    }
    mPanelReady = true;
}

void MainWindow::ShowPhaseMode()
{
    mShowingPhaseMode = true;
    fraPhase->setVisible(gOptions[OPT_NOUT] == 1);
    SelectButton(optPhase, MultiPhaseMode() ? 1 : 0);
    EnablePhaseSelectors();
    mShowingPhaseMode = false;
}

void MainWindow::EnablePhaseSelectors()
{
    const bool multi = MultiPhaseMode();
    for (int i = 1; i < 3; ++i) {
        chkPh[i]->setEnabled(multi);
        optPhaseSelect[i]->setEnabled(multi);
    }
    // A split-phase unit has phases A and C only.
    if (IsSplitPhase(gModelIndex)) {
        chkPh[1]->setEnabled(false);
        optPhaseSelect[1]->setEnabled(false);
    }
}

void MainWindow::ShowProtectionAndRange()
{
    optProt[0]->setVisible(true);
    optProt[1]->setEnabled(true);
    optProt[1]->move(optProt[1]->x(), TwipsToPixels(480));
    fraRange->setVisible(true);
}

float MainWindow::MaxCurrentAtVoltage()
{
    return ModelMaxCurrentAtVoltage(gModelIndex, gSourceLimits, gSteadyState.VoltageRange,
                                    gSteadyState.ThreePhase, IsSplitPhase(gModelIndex),
                                    gSteadyState.Phase[0].Voltage);
}

void MainWindow::ShowCurrentLimitRange()
{
    txtCLDelay->setText(Shown(gSteadyState.ClDelay, kCurrentMask));
    mMaxCurrent = MaxCurrentAtVoltage();
    if (Connected() && mPanelReady) {
        // The source knows its own curve better than the model table: take its answer when it
        // gives a usable one.
        QString reply;
        for (int attempt = 0; attempt < 4; ++attempt) {
            reply = QuerySource(0, CoupledMaxCurrentQuery(), 2);
            if (reply.trimmed().size() > 1)
                break;
        }
        const float answered = ReplyAmps(reply);
        if (answered > 1)
            mMaxCurrent = answered;
    }
    mMaxCurrent = FloorToCents(mMaxCurrent);
    {
        // Rescaling only: a position cut by the new maximum is not a new current limit to send.
        const QSignalBlocker hold(hscCur);
        ApplyRange(hscCur, SliderRange{hscCur->minimum(), WholeSteps(mMaxCurrent, mCurrentScale),
                                       (WholeSteps(mMaxCurrent, mCurrentScale) - hscCur->minimum()) / 10});
    }
    // A connected source keeps the limit it was sent when its maximum falls below it, and the
    // panel shows what the source holds: only the range shrinks. Without a source the record
    // is all there is, and it keeps to the range.
    if (!Connected() && gSteadyState.Phase[0].CurrentLimit > mMaxCurrent) {
        gSteadyState.Phase[0].CurrentLimit = mMaxCurrent;
        txtCurc->setText(Shown(mMaxCurrent, kCurrentMask));
        for (int i = 0; i < 3; ++i) {
            if (Selected(chkPh[i])) {
                lblCur[i]->setText(Shown(mMaxCurrent, kCurrentShownMask));
                gSteadyState.Phase[i].CurrentLimit = mMaxCurrent;
            }
        }
    }
}

void MainWindow::ShowSteadyState()
{
    mShowingSteadyState = true;
    // Showing is not setting: the sliders' handlers must not send what is only being shown
    // (a live panel would otherwise program phase A's read-back onto every selected phase).
    const bool wasReady = mPanelReady;
    mPanelReady = false;
    const SteadyStateRec &ss = gSteadyState;

    const bool firstFamily = IsFirstFamily(gModelIndex);
    for (int i = 0; i < 3; ++i)
        chkPh[i]->setText(QStringLiteral("Phs") +
                          (firstFamily ? QString::number(i + 1) : QString(QChar(u'A' + i))));

    hscFreq->setValue(RoundToStep(double(mFreqScale) * ss.Frequency));
    txtFreq->setText(Shown(ss.Frequency, kFreqMask));

    // On the auxiliary clock the frequency is not set here: only the box remains.
    const bool auxClock = gOptions[OPT_AUX] == 1 && ss.AuxSync != 0;
    hscFreq->setVisible(!auxClock);
    lblFmin->setVisible(!auxClock);
    lblFMax->setVisible(!auxClock);
    MoveLeft(lblFreq, auxClock ? 4560 : 120);

    switch (ss.AlcMode) {
    case 0:
        chkALC->setChecked(false);
        chkALTrip->setChecked(false);
        chkALTrip->setEnabled(false);
        break;
    case 1:
        chkALC->setChecked(true);
        chkALTrip->setChecked(true);
        chkALTrip->setEnabled(true);
        break;
    case 2:
        chkALC->setChecked(true);
        chkALTrip->setChecked(false);
        chkALTrip->setEnabled(true);
        break;
    default:
        break;
    }
    chkALTrip->setVisible(gFirmwareRevision >= 0.98f);

    SelectButton(optRange, ss.VoltageRange);

    const PhaseSettingsRec &a = ss.Phase[0];
    hscAmp->setValue(RoundToStep(double(mVoltScale) * a.Voltage));
    txtAmpc->setText(Shown(a.Voltage, kVoltMask));
    hscCur->setValue(RoundToStep(double(mCurrentScale) * a.CurrentLimit));
    txtCurc->setText(Shown(a.CurrentLimit, kCurrentMask));
    hscPhase->setValue(RoundToStep(double(mPhaseScale) * a.PhaseAngle));
    txtPhsc->setText(Shown(a.PhaseAngle, kAngleMask));

    for (int i = 0; i < 3; ++i) {
        lblAmp[i]->setText(Shown(ss.Phase[i].Voltage, kVoltMask));
        lblCur[i]->setText(Shown(ss.Phase[i].CurrentLimit, kCurrentMask));
        lblPhs[i]->setText(Shown(ss.Phase[i].PhaseAngle, kAngleMask));
    }

    SelectButton(optRelay, ss.OutputOn);
    SelectButton(optProt, ss.CurrentProtection);
    const bool sense = !IsThirdFamily(gModelIndex);
    fraSense->setVisible(sense);
    fraSense->setEnabled(sense);
    SelectButton(optSense, ss.ExternalSense);
    SetTextColour(optRelay[1], ss.OutputOn != 0 ? QColor(Qt::red) : QColor(Qt::black));

    chkImpedance->setChecked(a.ImpedanceOn == 1);
    txtResistive->setText(Shown(a.ImpedanceReal, QStringLiteral("#0")));

    mPanelReady = wasReady;
    mShowingSteadyState = false;
}

void MainWindow::ArrangeOutputFrames()
{
    fraFreq->setVisible(true);
    // With external synchronisation the frequency follows the sense input.
    fraFreq->setEnabled(gSteadyState.ExtSync == 0);
    fraOutput->resize(fraOutput->width(), TwipsToPixels(1850));
    fraWave->move(fraWave->x(), TwipsToPixels(4080));
    fraWave->setVisible(gOptions[OPT_ADV] == 1);
    hscPhase->setVisible(true);
}

void MainWindow::ShowPhaseControls(int phaseMode)
{
    const bool threeShown = phaseMode == 1;
    for (int i = 1; i < 3; ++i) {
        for (QWidget *w : {static_cast<QWidget *>(chkPh[i]), static_cast<QWidget *>(lblAmp[i]),
                           static_cast<QWidget *>(lblCur[i]), static_cast<QWidget *>(lblPhs[i]),
                           static_cast<QWidget *>(optPhaseSelect[i]),
                           static_cast<QWidget *>(cmbWave[i]), static_cast<QWidget *>(lblWave[i]),
                           static_cast<QWidget *>(cmbClip[i])})
            w->setVisible(threeShown);
    }

    const bool multi = phaseMode != 0;
    for (QWidget *w : {static_cast<QWidget *>(chkPh[0]), static_cast<QWidget *>(lblAmp[0]),
                       static_cast<QWidget *>(lblCur[0]), static_cast<QWidget *>(optPhaseSelect[0])})
        MoveLeft(w, multi ? 3720 : 5160);
    MoveLeft(lblPhs[0], multi ? 3870 : 5290);
    for (QWidget *w : {txtAmpc, txtCurc, txtPhsc})
        MoveLeft(w, multi ? 2880 : 4400);
    for (QWidget *w : {static_cast<QWidget *>(hscAmp), static_cast<QWidget *>(hscCur),
                       static_cast<QWidget *>(hscPhase)})
        SetWidth(w, multi ? 1815 : 3155);
    MoveLeft(shpPhaseBox, multi ? 2800 : 4200);
    SetWidth(shpPhaseBox, multi ? 3375 : 1875);
    if (multi) {
        for (QComboBox *list : cmbWave)
            SetWidth(list, 1575);
        MoveLeft(cmbClip[0], 120);
        MoveLeft(cmbClip[1], 750);
        MoveLeft(cmbClip[2], 1400);
    } else {
        SetWidth(cmbWave[0], 2200);
        MoveLeft(cmbClip[0], 600);
    }

    const auto clipped = [](int i) { return gSteadyState.Phase[i].Waveform == 2; };
    if (multi) {
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            cmbClip[i]->setVisible(clipped(i));
            any = any || clipped(i);
        }
        if (any)
            fraClip->setVisible(true);
    } else {
        cmbClip[1]->setVisible(false);
        cmbClip[2]->setVisible(false);
        fraClip->setVisible(clipped(0));
        cmbClip[0]->setVisible(clipped(0));
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The bottom bar and the simulation label follow the window through its layout. Toolbar1
    // is repainted once the size has settled for two seconds, without holding the window.
    if (mToolbarRepaint)
        mToolbarRepaint->start();
}

// ---------------------------------------------------------------------------------------------
// Value entry: the four boxes
// ---------------------------------------------------------------------------------------------

void MainWindow::RefuseEntry()
{
    if (gDisplayEntryErrors)
        MsgBox(QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made."),
               vbExclamation);
}

// The lowest frequency that keeps the programmed voltage within the source's volts per hertz.
float MainWindow::FrequencyFloorForPanelVoltage() const
{
    const auto &p = gSteadyState.Phase;
    float volts = p[0].Voltage;
    if (gSteadyState.ThreePhase != 0)
        volts = std::max({p[0].Voltage, p[1].Voltage, p[2].Voltage});
    return FrequencyFloorForVoltage(volts, float(hscAmp->maximum()) / mVoltScale);
}

void MainWindow::txtAmpc_Enter()
{
    const float upper = UserVoltLimit();
    const float lower = float(hscAmp->minimum()) / mVoltScale;
    float value = 0;
    if (!TryParseSingle(txtAmpc->text(), value) || value > upper || value < lower) {
        RefuseEntry();
        txtAmpc->setText(Shown(gSteadyState.Phase[0].Voltage, kVoltMask));
        return;
    }
    if (gSteadyState.Frequency < 45) {
        const float cap = AmplitudeCapAtFrequency(gSteadyState.Frequency,
                                                  float(hscAmp->maximum()) / mVoltScale);
        value = std::min(value, cap);
    }
    txtAmpc->setText(Shown(value, kVoltMask));
    {
        // The thumb follows the box; the box's own step below sends the value, once.
        const QSignalBlocker hold(hscAmp);
        hscAmp->setValue(RoundToStep(double(value) * mVoltScale));
    }
    SetPhaseVoltage(value);
}

void MainWindow::txtCurc_Enter()
{
    float value = 0;
    if (!TryParseSingle(txtCurc->text(), value) || value < 0 || value > gSourceLimits.MaxCurrent) {
        RefuseEntry();
        txtCurc->setText(Shown(gSteadyState.Phase[0].CurrentLimit, kCurrentMask));
        return;
    }
    txtCurc->setText(Shown(value, kCurrentShownMask));
    {
        const QSignalBlocker hold(hscCur);   // sent once, by the step below
        hscCur->setValue(RoundToStep(double(value) * mCurrentScale));
    }
    SetPhaseCurrentLimit(value);
}

void MainWindow::txtFreq_Enter()
{
    const float previous = gSteadyState.Frequency;
    const auto refuse = [this] {
        RefuseEntry();
        txtFreq->setText(Shown(gSteadyState.Frequency, kFreqMask));
    };
    float value = 0;
    if (!TryParseSingle(txtFreq->text(), value)) {
        refuse();
        return;
    }
    if (value < FrequencyFloor(gFirmwareRevision, gSourceLimits.MinFrequency) ||
        value > gSourceLimits.MaxFrequency) {
        refuse();
        return;
    }
    // Outside the user's own limits: quietly put back.
    if (value > gUserLimits[UL_FREQ_MAX] || value < gUserLimits[UL_FREQ_MIN]) {
        txtFreq->setText(Shown(gSteadyState.Frequency, kFreqMask));
        return;
    }
    if (value < 45)
        value = std::max(value, FrequencyFloorForPanelVoltage());
    txtFreq->setText(Shown(value, kFreqMask));
    hscFreq->setValue(RoundToStep(double(value) * mFreqScale));
    if (!mPanelReady)
        return;

    gSteadyState.Frequency = AsSent(value, kFreqMask);
    SendCommand(0, FrequencyCommand(FormatNumber(value, kFreqMask)));
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        MsgBox(errors, vbExclamation);
        gSteadyState.Frequency = previous;
        txtFreq->setText(Shown(previous, kFreqMask));
    }
    if (gFirmwareRevision < 1.4f && gSteadyState.Frequency > 2000)
        SendCommand(0, QStringLiteral("trig:sync:sour imm"));
}

int MainWindow::AnglePhase() const
{
    for (int i = 0; i < 3; ++i)
        if (optPhaseSelect[i]->isChecked())
            return i;
    return -1;
}

void MainWindow::txtPhsc_Enter()
{
    const float lower = float(hscPhase->minimum()) / mPhaseScale;
    const float upper = float(hscPhase->maximum()) / mPhaseScale;
    float value = 0;
    if (!TryParseSingle(txtPhsc->text(), value) || value < lower || value > upper) {
        RefuseEntry();
        const int i = AnglePhase();
        txtPhsc->setText(Shown(gSteadyState.Phase[std::max(0, i)].PhaseAngle, kAngleMask));
        return;
    }
    txtPhsc->setText(Shown(value, kAngleShownMask));
    hscPhase->setValue(RoundToStep(double(value) * mPhaseScale));
    SetPhaseAngle(value);
}

// ---------------------------------------------------------------------------------------------
// Value entry: the sliders
// ---------------------------------------------------------------------------------------------

void MainWindow::AmplitudeSliderSteps(int position, bool scrolling)
{
    float value = float(position) / mVoltScale;
    bool moved = false;
    const float limit = UserVoltLimit();
    if (value > limit) {
        value = limit;
        moved = true;
    }
    if (gSteadyState.Frequency < 45) {
        const float cap = AmplitudeCapAtFrequency(gSteadyState.Frequency,
                                                  float(hscAmp->maximum()) / mVoltScale);
        if (value > cap) {
            value = cap;
            moved = true;
        }
    }
    txtAmpc->setText(Shown(value, kVoltMask));
    if (moved) {
        // The thumb goes back to the value this call sends; that move is not a change of its own.
        const QSignalBlocker hold(hscAmp);
        if (scrolling)
            hscAmp->setSliderPosition(RoundToStep(double(value) * mVoltScale));
        else
            hscAmp->setValue(RoundToStep(double(value) * mVoltScale));
    }
    if (mPanelReady)
        SetPhaseVoltage(value);
}

void MainWindow::hscAmp_Change()
{
    AmplitudeSliderSteps(hscAmp->value(), false);
}

// Only GPIB is quick enough to follow every step of a drag; the other links get the end value.
void MainWindow::hscAmp_Scroll()
{
    if (gInterfaceType == IF_GPIB)
        AmplitudeSliderSteps(hscAmp->sliderPosition(), true);
}

void MainWindow::CurrentSliderSteps(int position)
{
    const float value = float(position) / mCurrentScale;
    txtCurc->setText(Shown(value, kCurrentShownMask));
    if (mPanelReady)
        SetPhaseCurrentLimit(value);
}

void MainWindow::hscCur_Change()
{
    CurrentSliderSteps(hscCur->value());
}

void MainWindow::hscCur_Scroll()
{
    if (gInterfaceType == IF_GPIB)
        CurrentSliderSteps(hscCur->sliderPosition());
}

void MainWindow::hscPhase_Scroll()
{
    const float value = float(hscPhase->sliderPosition()) / mPhaseScale;
    txtPhsc->setText(Shown(value, kAngleShownMask));
    SetPhaseAngle(value);
}

// While dragging, the thumb stays inside the user's frequency limits; the box follows only when
// the thumb is let go.
void MainWindow::hscFreq_Scroll()
{
    const float value = float(hscFreq->sliderPosition()) / mFreqScale;
    if (value > gUserLimits[UL_FREQ_MAX])
        hscFreq->setSliderPosition(RoundToStep(double(mFreqScale) * gUserLimits[UL_FREQ_MAX]));
    else if (value < gUserLimits[UL_FREQ_MIN])
        hscFreq->setSliderPosition(RoundToStep(double(mFreqScale) * gUserLimits[UL_FREQ_MIN]));
}

void MainWindow::hscFreq_MouseUp()
{
    int position = hscFreq->value();
    float value = float(position) / mFreqScale;
    if (value > gUserLimits[UL_FREQ_MAX]) {
        value = gUserLimits[UL_FREQ_MAX];
        position = RoundToStep(double(mFreqScale) * value);
    } else if (value < gUserLimits[UL_FREQ_MIN]) {
        value = gUserLimits[UL_FREQ_MIN];
        position = RoundToStep(double(mFreqScale) * value);
    }
    if (value < 45) {
        const float floor = FrequencyFloorForPanelVoltage();
        if (value < floor) {
            value = floor;
            position = RoundToStep(double(mFreqScale) * value);
        }
    }
    hscFreq->setValue(position);
    txtFreq->setText(Shown(value, kFreqMask));
    if (!mPanelReady)
        return;
    gSteadyState.Frequency = AsSent(value, kFreqMask);
    SendCommand(0, FrequencyCommand(FormatNumber(value, kFreqMask)));
    if (gFirmwareRevision < 1.4f && gSteadyState.Frequency > 2000)
        SendCommand(0, QStringLiteral("trig:sync:sour imm"));
}

// ---------------------------------------------------------------------------------------------
// The per-phase setters
// ---------------------------------------------------------------------------------------------

bool MainWindow::AllPhasesSelected()
{
    if (IsMultiUnit(gModelIndex))
        return false;
    int count = 0;
    for (QCheckBox *box : chkPh)
        if (Selected(box))
            ++count;
    return count == (IsSplitPhase(gModelIndex) ? 2 : 3);
}

void MainWindow::SetPhaseVoltage(float volts)
{
    if (AllPhasesSelected()) {
        for (QLabel *label : lblAmp)
            label->setText(Shown(volts, kVoltMask));
        if (mPanelReady) {
            // Phase A's maximum serves all phases of the coupled command. A maximum the source
            // has not told (0) limits nothing.
            float v = volts;
            if (gMaxVoltage[0] > 0 && v > gMaxVoltage[0])
                v = gMaxVoltage[0];
            v = AsSent(v, kVoltMask);
            for (int i = 0; i < 3; ++i) {
                lblAmp[i]->setText(Shown(v, kVoltMask));
                gSteadyState.Phase[i].Voltage = v;
            }
            SendCommand(0, CoupledAmplitudeCommand(gSteadyState.DcMode, FormatNumber(v, kVoltMask)));
        }
    } else {
        bool first = true;
        for (int i = 0; i < 3; ++i) {
            if (!Selected(chkPh[i]))
                continue;
            lblAmp[i]->setText(Shown(volts, kVoltMask));
            if (!mPanelReady)
                continue;
            float v = volts;
            if (gMaxVoltage[i] > 0 && v > gMaxVoltage[i])
                v = gMaxVoltage[i];
            v = AsSent(v, kVoltMask);
            lblAmp[i]->setText(Shown(v, kVoltMask));
            gSteadyState.Phase[i].Voltage = v;
            SendCommand(PhaseUnit(i), PhaseAmplitudeCommand(MultiPhaseMode(), first, i,
                                                            FormatNumber(v, kVoltMask)));
            first = false;
        }
    }
    ShowCurrentLimitRange();
}

void MainWindow::SetPhaseCurrentLimit(float amps)
{
    if (AllPhasesSelected()) {
        for (QLabel *label : lblCur)
            label->setText(Shown(amps, kCurrentShownMask));
        if (!mPanelReady)
            return;
        float v = amps;
        const float max = Connected() ? ReplyAmps(QuerySource(0, CoupledMaxCurrentQuery(), 2)) : amps;
        if (max > 0 && max < v)
            v = max;
        v = AsSent(v, kCurrentMask);
        for (int i = 0; i < 3; ++i) {
            gSteadyState.Phase[i].CurrentLimit = v;
            lblCur[i]->setText(Shown(v, kCurrentShownMask));
        }
        SendCommand(0, CoupledCurrentCommand(FormatNumber(v, kCurrentMask)));
        return;
    }
    // Each phase is limited by its own maximum; a lower maximum of one phase is not carried
    // over to the phases after it.
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (!Selected(chkPh[i]))
            continue;
        lblCur[i]->setText(Shown(amps, kCurrentShownMask));
        if (!mPanelReady)
            continue;
        float v = amps;
        const float max =
            Connected() ? ReplyAmps(QuerySource(PhaseUnit(i),
                                                  PhaseMaxCurrentQuery(MultiPhaseMode(), first, i), 2))
                        : amps;
        first = false;
        if (max > 0 && max < v)
            v = max;
        v = AsSent(v, kCurrentMask);
        gSteadyState.Phase[i].CurrentLimit = v;
        lblCur[i]->setText(Shown(v, kCurrentShownMask));
        SendCommand(PhaseUnit(i), PhaseCurrentCommand(FormatNumber(v, kCurrentMask)));
    }
}

void MainWindow::SetPhaseAngle(float degrees)
{
    const int i = AnglePhase();
    if (i < 0 || !optPhaseSelect[i]->isEnabled())
        return;
    lblPhs[i]->setText(Shown(degrees, kAngleShownMask));
    if (!mPanelReady)
        return;
    PhaseSettingsRec &phase = gSteadyState.Phase[i];
    phase.PhaseAngle = AsSent(degrees, kAngleMask);
    // These units keep phase A as their reference at 0 degrees unless externally synchronised.
    const bool phaseAFixed =
        i == 0 && gSteadyState.ExtSync == 0 &&
        (IsSecondFamily(gModelIndex) || (IsFirstFamily(gModelIndex) && gFirmwareRevision < 0.88f));
    if (phaseAFixed) {
        phase.PhaseAngle = 0;
        lblPhs[0]->setText(Shown(0.0f, kAngleShownMask));
    }
    SendCommand(PhaseUnit(i), PhaseAngleCommand(MultiPhaseMode(), i,
                                                FormatNumber(phase.PhaseAngle, kAngleMask)));
}
