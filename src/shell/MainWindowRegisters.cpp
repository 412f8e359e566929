// The main window's whole-state duties: the source's setup registers (save and recall), sending
// the whole programmed steady state (after a setup file has been loaded), and the refresh from
// the source each time the window becomes active.
#include "shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <optional>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/FormActivation.h"
#include "platform/InputHold.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"

namespace {

// Time the source needs to change its phase mode before it takes settings again, seconds.
constexpr float kPhaseModeSwitchSeconds = 12.0f;

// A read of the source is under way: its waits process events, and a refresh run inside it
// would get empty answers from the command layer and break the running read's flags.
bool SourceQueryUnderWay()
{
    return gQueryInProgress != 0 || gSteadyStateQueryBusy != 0 || gLimitsQueryBusy != 0
        || gCatalogQueryBusy != 0;
}

// How soon a refresh that had to wait for a running query looks again, ms.
constexpr int kActivateRetryMs = 50;

} // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps
// ---------------------------------------------------------------------------------------------

// The rebuild every whole-state change ends with: the panel is filled without echoing to the
// source.
void MainWindow::RebuildPanel()
{
    mPanelReady = false;
    if (!mInitBusy)
        InitControls();
    mPanelReady = true;
}

// Asks before a setup with a current limit of 0 is kept. registerWording: the setup-register
// wording of the single-phase question. True to go on.
bool MainWindow::ConfirmZeroCurrent(bool registerWording)
{
    const auto &ph = gSteadyState.Phase;
    QString prompt;
    if (gSteadyState.ThreePhase != 0) {
        if (ph[0].CurrentLimit == 0 || ph[1].CurrentLimit == 0 || ph[2].CurrentLimit == 0)
            prompt = QStringLiteral("One or more current limits set to zero.\r\n"
                                    "Are you sure you want to save this setup?");
    } else if (ph[0].CurrentLimit == 0) {
        prompt = registerWording ? QStringLiteral("Current limit set to zero. Are you\r\n"
                                                  "sure you want to save this setup?")
                                 : QStringLiteral("Current limit set to zero.\r\n"
                                                  "Are you sure you want to save this setup?");
    }
    if (prompt.isEmpty())
        return true;
    return MsgBox(prompt, vbYesNo + vbQuestion + vbDefaultButton2) == vbYes;
}

// ---------------------------------------------------------------------------------------------
// Setup registers
// ---------------------------------------------------------------------------------------------

void MainWindow::cmdSave_Click()
{
    if (!ConfirmZeroCurrent(true))
        return;
    const int reg = std::max(0, cmbNvm->currentIndex());
    SendCommand(0, QStringLiteral("*sav ") + QString::number(reg));
    DelayMs(100);
    CheckSourceErrors();
}

void MainWindow::cmdRecall_Click()
{
    // Disabled until the recall has finished, so it cannot be started twice.
    cmdRecall->setEnabled(false);
    const int reg = std::max(0, cmbNvm->currentIndex());
    SendCommand(0, QStringLiteral("*RCL ") + QString::number(reg));
    DelayMs(100);
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        MsgBox(errors + QStringLiteral(" Register may be empty."), vbInformation);
    } else {
        {
            WaitCursor hourglass;
            WaitSeconds(1);
        }
        if (gInterfaceType != IF_SIMULATION) {
            QuerySteadyState(gModelIndex);
            RebuildPanel();
        }
    }
    cmdRecall->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Sending the whole steady state
// ---------------------------------------------------------------------------------------------

void MainWindow::ApplySteadyState()
{
    if (gInterfaceType == IF_SIMULATION)
        return;
    const SteadyStateRec &s = gSteadyState;
    auto send = [](const QString &command) { SendCommand(0, command); };

    // Phase mode first: the source resets its outputs when it switches.
    const bool sourceMulti = QuerySource(0, QStringLiteral("syst:conf:nout?"), 1).contains(QLatin1Char('3'));
    bool multi = sourceMulti;
    if (sourceMulti != (s.ThreePhase != 0)) {
        multi = s.ThreePhase != 0;
        send(multi ? QStringLiteral("syst:conf:nout 3") : QStringLiteral("syst:conf:nout 1"));
        WaitCursor hourglass;
        SetStatusPanelText(1, QStringLiteral("Switching Phase Mode. Wait while AC source resets..."));
        WaitSeconds(kPhaseModeSwitchSeconds);
        SetStatusPanelText(1, QStringLiteral("Ready..."));
    }

    send(QStringLiteral("freq ") + FormatNumber(s.Frequency, QStringLiteral("###0.0")));
    const float rangeVolts = s.VoltageRange != 0 ? gSourceLimits.HighRangeVolts : gSourceLimits.LowRangeVolts;
    send(QStringLiteral("volt:rang ") + FormatNumber(rangeVolts, QStringLiteral("##0.0")));
    if (s.AlcMode == 0)
        send(QStringLiteral("volt:alc off"));
    else if (s.AlcMode == 1)
        send(QStringLiteral("volt:alc on"));
    else if (s.AlcMode == 2 && gFirmwareRevision >= 0.98f)
        send(QStringLiteral("volt:alc reg"));
    send(s.CurrentProtection != 0 ? QStringLiteral("curr:prot:stat on") : QStringLiteral("curr:prot:stat off"));
    send(QStringLiteral("curr:prot:del ") + FormatNumber(s.ClDelay, QStringLiteral("##0.000")));
    if (!IsThirdFamily(gModelIndex))
        send(s.ExternalSense != 0 ? QStringLiteral("volt:sens ext") : QStringLiteral("volt:sens int"));
    if (s.RiMode == 1)
        send(QStringLiteral("outp:ri:mode latc"));
    else if (s.RiMode == 2)
        send(QStringLiteral("outp:ri:mode off"));
    else
        send(QStringLiteral("outp:ri:mode live"));
    send(s.RiLevelHigh != 0 ? QStringLiteral("outp:ri:lev high") : QStringLiteral("outp:ri:lev low"));
    send(QStringLiteral("inst:coup none"));

    // The later commands of a phase rely on the phase its first command selected.
    const int phases = multi ? 3 : 1;
    for (int i = 0; i < phases; ++i) {
        const PhaseSettingsRec &p = s.Phase[i];
        send(QStringLiteral("inst:nsel ") + QString::number(i + 1) + QStringLiteral(";:VOLT ")
             + FormatNumber(p.Voltage, QStringLiteral("##0.0")));
        send(QStringLiteral(";:CURR ") + FormatNumber(p.CurrentLimit, QStringLiteral("##0.0")));
        send(QStringLiteral(";:PHAS ") + FormatNumber(p.PhaseAngle, QStringLiteral("##0.0")));
        if (gOptions[OPT_ADV] == 1)
            send(QStringLiteral(";:func:csin ") + FormatNumber(p.ClipLevel, QStringLiteral("#0.0"))
                 + QStringLiteral(" thd"));
    }
    send(s.OutputOn != 0 ? QStringLiteral("outp 1") : QStringLiteral("outp 0"));
}

// ---------------------------------------------------------------------------------------------
// Activate refresh
// ---------------------------------------------------------------------------------------------

// The window counts as activated when it is first shown, and when it takes the focus back after
// another form of the program had it. Menus, combo-box lists and other pop-ups, message boxes,
// common dialogs and other applications are no activation. The refresh runs from the event
// loop, never inside a query that is under way: it waits for the query to end.
void MainWindow::InstallActivateRefresh()
{
    mActivateTimer = new QTimer(this);
    mActivateTimer->setSingleShot(true);
    connect(mActivateTimer, &QTimer::timeout, this, &MainWindow::RunRequestedActivate);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
        if (!now)
            return;
        if (now != windowHandle()) {
            if (IsProgramForm(WidgetOfWindow(now)))
                mFormActiveSinceActivate = true;
            return;
        }
        const bool activated = !mActivatedOnce || mFormActiveSinceActivate;
        mActivatedOnce = true;
        mFormActiveSinceActivate = false;
        if (!activated)
            return;
        // Returning while the limits or catalogue are being read (the interface step holds that
        // flag around its dialog) refreshes the display only, once the read has ended.
        mActivateDisplayOnly = gLimitsQueryBusy != 0 || gCatalogQueryBusy != 0;
        mActivateTimer->start(0);
    });
}

void MainWindow::RunRequestedActivate()
{
    if (mUnloaded)
        return;
    if (SourceQueryUnderWay() || mActivateBusy) {
        mActivateTimer->start(kActivateRetryMs);
        return;
    }
    const bool displayOnly = mActivateDisplayOnly;
    mActivateDisplayOnly = false;
    Form_Activate(displayOnly);
}

void MainWindow::EnableMenusForRefresh(bool enabled)
{
    if (Toolbar1)
        Toolbar1->setEnabled(enabled);
    for (const char *name : {"mnuApplications", "mnuMeasurements", "mnuSource"})
        if (auto *menu = findChild<QMenu *>(QString::fromLatin1(name)))
            menu->menuAction()->setEnabled(enabled);
}

void MainWindow::Form_Activate(bool displayOnly)
{
    if (mActivateBusy)
        return;
    mActivateBusy = true;
    if (gMeasStop) {
        // The read-back takes seconds on a slow link. A key or click meanwhile would run its
        // handler inside a query, whose commands the busy link drops and whose display the
        // read-back then overwrites: it is held, and handled once the panel shows the source.
        std::optional<UserInputHold> hold;
        if (!displayOnly && gInterfaceType != IF_SIMULATION && !gLimitsQueryBusy && !gCatalogQueryBusy) {
            hold.emplace();
            EnableMenusForRefresh(false);
            QueryLimits(gModelIndex);
            QuerySteadyState(gModelIndex);
            ShowOptionMenus();
            EnableMenusForRefresh(true);
        }
        mPanelReady = false;
        if (!mInitBusy) {
            if (!mShowingSteadyState)
                ShowSteadyState();
            if (!mShowingPhaseMode)
                ShowPhaseMode();
            FillWaveformLists();
        }
        mPanelReady = true;
    }
    if (fraWave) {
        fraWave->update();
        for (QComboBox *list : cmbWave)
            if (list)
                list->update();
    }
    mActivateBusy = false;
}
