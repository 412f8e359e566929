// "Modulation Control": layout and menus, the settings boxes, Start with its run on the source,
// Abort, closing, and the ".mod" file handlers of the File menu.
#include "transient/ModulationWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/DataFolders.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/StringTable.h"
#include "station/Settings.h"

namespace {

// Help topic that the Help menu entry opens.
constexpr int kHelpTopic = 900;
const QString kFilter = QStringLiteral("Modulation Tests (*.mod)|*.mod|All Files (*.*)|*.*");
const QString kExtension = QStringLiteral(".mod");
// Appended to every file error box, on reads as well as writes.
const QString kFileErrorSuffix = QStringLiteral("\r\nError in module frmModulation - Save_To_IniFile");

// Only a DcMode of exactly 1 counts as DC; any other value is treated as AC.
bool DcMode()
{
    return gSteadyState.DcMode == 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

ModulationWindow::ModulationWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmModulation"));
    setWindowTitle(QStringLiteral("Modulation Control"));
    // The object is deleted once a close is accepted. Because of this, closeEvent ignores a close
    // during a run, so the window stays alive until Start unwinds.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    BuildMenus();
    // Must follow both builds: the menu captions are string-table ids until this call replaces
    // them.
    LoadResCaptions(this);

    // Both records get defaults before anything is shown. The boxes are filled later, after the
    // phase frame's enabled state is known.
    SetModulationDefaults(MODULATION_VOLTAGE);
    SetModulationDefaults(MODULATION_FREQUENCY);
    // The first tab became current before currentChanged was connected. The click is made here by
    // hand so that mTab is set and the frequency frame is hidden.
    tabModulation_Click(0);

    const bool dc = DcMode();
    lblAverageUnit[0]->setText(dc ? QStringLiteral("Vdc") : QStringLiteral("Vrms"));
    lblDepthUnit[0]->setText(dc ? QString::fromUtf8("\u00b1 Vdc") : QString::fromUtf8("\u00b1 Vrms"));
    // In DC mode the tab bar is disabled on the voltage tab, so Start can only run voltage
    // modulation.
    tabModulation->setEnabled(!dc);
    tabModulation->setTabText(1, dc ? QStringLiteral("[Freq n/a in DC mode]") : QStringLiteral("Frequency"));

    // Must precede ShowModulationSettings, which decides which phase boxes may be ticked from the
    // enabled state set here. On a single-phase source, A is ticked and the frame is locked.
    if (gSteadyState.ThreePhase == 1) {
        fraPhase->setEnabled(true);
        chkPhase[1]->setEnabled(!IsSplitPhase(gModelIndex));
    } else {
        fraPhase->setEnabled(false);
        chkPhase[0]->setChecked(true);
    }
    ShowModulationSettings(MODULATION_VOLTAGE);
    ShowModulationSettings(MODULATION_FREQUENCY);
    ShowOutputState(this);
    // The size is fixed only after the DC captions and tab texts are in, so the longest text fits.
    adjustSize();
    setFixedSize(sizeHint());
    CentreForm(this);
}

void ModulationWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *top = new QVBoxLayout(central);

    tabModulation = new QTabBar(central);
    tabModulation->setObjectName(QStringLiteral("tabModulation"));
    tabModulation->addTab(QStringLiteral("Voltage"));
    tabModulation->addTab(QStringLiteral("Frequency"));
    tabModulation->setTabToolTip(0, QStringLiteral("Set voltage modulation parameters"));
    tabModulation->setTabToolTip(1, QStringLiteral("Set frequency modulation parameters"));
    top->addWidget(tabModulation);

    // Both frames share one place; the tab shows one of them.
    auto *frames = new QGridLayout;
    // Entry 0 builds the voltage frame and entry 1 the frequency frame, in the same order as the
    // tabs and the record indexes.
    const char *captions[2] = {"Voltage Modulation:", "Frequency Modulation:"};
    const char *averages[2] = {"V Average:", "F Average:"};
    const char *depthUnits[2] = {"\u00b1 Vrms", "\u00b1 Hz"};
    const char *averageUnits[2] = {"Vrms", "Hz"};
    for (int i = 0; i < 2; ++i) {
        fraModMode[i] = new QGroupBox(QLatin1String(captions[i]), central);
        fraModMode[i]->setObjectName(QStringLiteral("fraModMode_%1").arg(i));
        auto *grid = new QGridLayout(fraModMode[i]);
        // Builds one caption, box and unit row. It returns the unit label so that the constructor
        // can change the voltage units to Vdc later.
        auto row = [&](int r, const QString &caption, QLineEdit *&box, const char *name, const QString &unit) {
            box = new QLineEdit(fraModMode[i]);
            box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            box->setMaximumWidth(80);
            // Routes Enter and focus-out on every box through eventFilter, which clamps rate and
            // run time and sets the changed flag.
            box->installEventFilter(this);
            auto *unitLabel = new QLabel(unit, fraModMode[i]);
            grid->addWidget(new QLabel(caption, fraModMode[i]), r, 0);
            grid->addWidget(box, r, 1);
            grid->addWidget(unitLabel, r, 2);
            return unitLabel;
        };
        lblAverageUnit[i] = row(0, QLatin1String(averages[i]), txtVnom[i], "txtVnom", QLatin1String(averageUnits[i]));
        lblDepthUnit[i] = row(1, QStringLiteral("Mod Depth:"), txtModDepth[i], "txtModDepth", QString::fromUtf8(depthUnits[i]));
        row(2, QStringLiteral("Rep Rate:"), txtModFreq[i], "txtModFreq", QStringLiteral("Hz"));
        row(3, QStringLiteral("Run time:"), txtRunTime[i], "txtRunTime", QStringLiteral("Secs."));
        // Both frames go into the same cell. tabModulation_Click keeps only one of them visible.
        frames->addWidget(fraModMode[i], 0, 0);
    }
    fraPhase = new QGroupBox(QStringLiteral("Ph&ase:"), central);
    fraPhase->setObjectName(QStringLiteral("fraPhase"));
    auto *phases = new QVBoxLayout(fraPhase);
    for (int i = 0; i < 3; ++i) {
        // Boxes A, B and C stand for bits 0, 1 and 2 of PhaseSelection.
        chkPhase[i] = new QCheckBox(QString(QChar(u'A' + i)), fraPhase);
        chkPhase[i]->setObjectName(QStringLiteral("chkPhase_%1").arg(i));
        chkPhase[i]->setToolTip(QStringLiteral("Select phase(s) to modulate"));
        phases->addWidget(chkPhase[i]);
    }
    frames->addWidget(fraPhase, 0, 1);
    top->addLayout(frames);

    auto *buttons = new QHBoxLayout;
    cmdStart = new QPushButton(QStringLiteral("&Start"), central);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setToolTip(QStringLiteral("Start modulation"));
    cmdAbort = new QPushButton(QStringLiteral("&Abort"), central);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort->setToolTip(QStringLiteral("Abort modulation in progress"));
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdAbort);
    buttons->addWidget(CreateOutputIndicator(central));
    top->addLayout(buttons);
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // An idle bar at zero; RunModulation sets the range to the run time and resets the value to 0
    // at the end.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    top->addWidget(ProgressBar1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Ready..."));
    setStatusBar(StatusBar1);

    // Connected after the tabs were added, so the current change caused by addTab is never
    // delivered.
    connect(tabModulation, &QTabBar::currentChanged, this, &ModulationWindow::tabModulation_Click);
    connect(cmdStart, &QPushButton::clicked, this, &ModulationWindow::cmdStart_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &ModulationWindow::cmdAbort_Click);
}

void ModulationWindow::BuildMenus()
{
    // Captions are string-table ids until LoadResCaptions puts the texts in.
    auto entry = [this](QMenu *menu, const char *name, const char *id, void (ModulationWindow::*click)()) {
        QAction *a = menu->addAction(QLatin1String(id));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, click);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("1000"));
    file->setObjectName(QStringLiteral("mnuFile"));
    entry(file, "mnuFNew", "1001", &ModulationWindow::mnuFNew_Click);
    entry(file, "mnuFOpen", "1002", &ModulationWindow::mnuFOpen_Click);
    entry(file, "mnuFSave", "1004", &ModulationWindow::mnuFSave_Click);
    entry(file, "mnuFAs", "1005", &ModulationWindow::mnuFAs_Click);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("1012"));
    exit->setObjectName(QStringLiteral("mnuFExit"));
    // Exit calls close(), so it goes through closeEvent just as the title-bar button does.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QAction *help = menuBar()->addAction(QStringLiteral("1090"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
}

// ---------------------------------------------------------------------------------------------
// Records and boxes
// ---------------------------------------------------------------------------------------------

void ModulationWindow::SetModulationDefaults(int index)
{
    // Replaces the whole record; the boxes change only when ShowModulationSettings runs.
    mRecords[index] = ModulationDefaults(index);
}

void ModulationWindow::ShowModulationSettings(int index)
{
    const ModulationSettingsRec &r = mRecords[index];
    // Average and depth are shown with one decimal and the rate with two. The run time is shown as
    // a whole number.
    txtVnom[index]->setText(FormatLocaleNumber(r.Average, QStringLiteral("#0.0")));
    txtModDepth[index]->setText(FormatLocaleNumber(r.Depth, QStringLiteral("#0.0")));
    txtModFreq[index]->setText(FormatLocaleNumber(r.Rate, QStringLiteral("#0.00")));
    txtRunTime[index]->setText(QString::number(r.RunTime));
    if (index != MODULATION_VOLTAGE)
        return;
    // A file may name phases this source lacks; their boxes cannot be unticked, so they stay
    // clear: phase A alone on a single-phase source, never B on a split-phase one.
    for (int i = 0; i < 3; ++i) {
        // Example: a record with PhaseSelection 6 (B and C) on a single-phase source ticks no box
        // at all. On a split-phase three-phase source, B stays unticked whatever bit 1 says.
        const bool exists = fraPhase->isEnabled() ? chkPhase[i]->isEnabled() : i == 0;
        chkPhase[i]->setChecked(exists && (r.PhaseSelection & (1 << i)) != 0);
    }
}

void ModulationWindow::ReadModulationFields(int index)
{
    ModulationSettingsRec &r = mRecords[index];
    r.Average = ParseSingle(txtVnom[index]->text());
    // The average keeps its sign (DC levels can be negative). Depth and rate are stored as
    // magnitudes, so "-5" becomes 5.
    r.Depth = std::fabs(ParseSingle(txtModDepth[index]->text()));
    r.Rate = std::fabs(ParseSingle(txtModFreq[index]->text()));
    // Start does not correct the box: a number beyond what the box allows is held at its limit.
    const double whole = std::fabs(std::floor(ParseDouble(txtRunTime[index]->text())));
    r.RunTime = short(std::min(whole, double(kMaxModulationRunTime)));
    if (index == MODULATION_VOLTAGE) {
        // The mask is rebuilt from the boxes. For example, A and C ticked give 1 + 4 = 5, and all
        // three give 7.
        r.PhaseSelection = 0;
        for (int i = 0; i < 3; ++i)
            if (chkPhase[i]->isChecked())
                r.PhaseSelection = short(r.PhaseSelection + (1 << i));
    }
}

void ModulationWindow::ClampRepRate(int index)
{
    // Rewrites the box with the clamped text. This happens on Enter, when focus leaves the box,
    // and before each Start.
    txtModFreq[index]->setText(ClampRepRateText(txtModFreq[index]->text()));
}

void ModulationWindow::ClampRunTime(int index)
{
    txtRunTime[index]->setText(ClampRunTimeText(txtRunTime[index]->text()));
}

void ModulationWindow::tabModulation_Click(int tab)
{
    // cmdStart_Click reads mTab to choose which record to run.
    mTab = tab;
    for (int i = 0; i < 2; ++i)
        fraModMode[i]->setVisible(i == tab);
    fraPhase->setVisible(tab == MODULATION_VOLTAGE);
}

bool ModulationWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool enter = event->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
                           || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    // A menu or another window taking the focus is no leaving of the box.
    const bool left = event->type() == QEvent::FocusOut
                      && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
                      && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason;
    // Any watched box marks the settings changed on Enter or on leaving it, even if its text did
    // not change. Only the rate and run-time boxes are clamped.
    if (enter || left) {
        for (int i = 0; i < 2; ++i) {
            if (watched == txtModFreq[i])
                ClampRepRate(i);
            else if (watched == txtRunTime[i])
                ClampRunTime(i);
        }
        mChanged = true;
    }
    // The event is never consumed here; it always goes on to the box.
    return QMainWindow::eventFilter(watched, event);
}

void ModulationWindow::ShowStatus(const QString &text)
{
    StatusBar1->showMessage(text);
}

// ---------------------------------------------------------------------------------------------
// Start, the run and Abort
// ---------------------------------------------------------------------------------------------

void ModulationWindow::cmdStart_Click()
{
    // Copied once: the run calls processEvents, and a tab click during it must not switch which
    // record is run or checked.
    const int tab = mTab;
    // Disabled so that processEvents inside the run cannot start a second run. Every return path
    // below enables it again.
    cmdStart->setEnabled(false);
    mAbort = false;
    // Only the rate is clamped in its box; the run time is clamped as it is read into the record.
    ClampRepRate(tab);
    ReadModulationFields(tab);

    QString message;
    const bool valid = tab == MODULATION_VOLTAGE ? CheckVoltageModulation(mRecords[tab], message)
                                          : CheckFrequencyModulation(mRecords[tab], message);
    if (!valid) {
        MsgBox(message, vbInformation);
        ShowStatus(QStringLiteral("Modulation aborted, data entry conflict."));
        cmdStart->setEnabled(true);
        return;
    }
    // Only the voltage record has phases; a mask of 0 ends Start before anything is sent.
    if (tab == MODULATION_VOLTAGE && mRecords[tab].PhaseSelection == 0) {
        MsgBox(QStringLiteral("No phase was selected. Nothing to do.\r\nPlease select at least one phase\r\n"
                              "to modulate. Run aborted."),
               vbInformation);
        ShowStatus(QStringLiteral("Modulation aborted, no phase selected."));
        cmdStart->setEnabled(true);
        return;
    }
    // Turns the output on first, then waits the relay hold-off before any list command.
    if (gSteadyState.OutputOn == 0) {
        SendCommand(0, QStringLiteral("outp 1"));
        gSteadyState.OutputOn = 1;
        ShowOutputState(this);
        DelayMs(float(gRelayHoldOffMs));
    }
    ShowStatus(QStringLiteral("Modulation started"));
    RunModulation(tab);
    cmdStart->setEnabled(true);
    // Set by closeEvent during the run. The second close goes through closeEvent again, now with
    // mRunning false.
    if (mCloseAfterRun)
        close();
}

void ModulationWindow::RunModulation(int index)
{
    // Copied by value, so File New or Open chosen during the run's processEvents cannot change the
    // settings being run or restored.
    const ModulationSettingsRec r = mRecords[index];
    const bool dc = DcMode();
    mRunning = true;
    // A run time of 0 (only a file can give it) runs one second, as the box would show it.
    const int runTime = std::max<int>(r.RunTime, 1);
    ProgressBar1->setRange(0, runTime);
    ProgressBar1->setValue(0);

    QString averageCommand;   // the level the run puts back, once the list was started
    SendCommand(0, QStringLiteral("list:rep 0"));
    SendCommand(0, QStringLiteral("list:ttlt 0"));
    for (const QString &command : ModulationListSetup(index, r))
        SendCommand(0, command);
    // Any error from the list set-up ends the run before the trigger. averageCommand then stays
    // empty, so the end sends no level.
    const QString setupErrors = ReadErrorQueue();
    if (!setupErrors.isEmpty()) {
        ShowStatus(setupErrors.trimmed() + QStringLiteral(" - Run aborted"));
    } else {
        for (const QString &command : ModulationTriggerSetup(dc))
            SendCommand(0, command);
        // The run starts at the low level. For example, Average 120 and Depth 10 give 110 first
        // and 120 again at the end.
        SendCommand(0, ModulationLevelCommand(index, r, r.Average - r.Depth, dc));
        SendCommand(0, QStringLiteral(":init:seq1"));

        // Window events (Abort, closing) run once a second, between busy waits.
        int countdown = runTime;
        // Example: runTime 5 gives progress 1 to 5 over about five seconds. Abort is checked only
        // after each second's delay.
        do {
            QCoreApplication::processEvents();
            DelayMs(1000);
            --countdown;
            ProgressBar1->setValue(runTime - countdown);
        } while (countdown != 0 && !mAbort);

        // A link that went during the run is made again, so that the source is put back; the
        // run is said so, never shown as completed.
        SourcePollWatch link;
        // Under simulation the link is never checked.
        if (gInterfaceType != IF_SIMULATION && SourceLinkGone()) {
            link.Note(false);
            link.ReopenLostLink();
        }
        SendCommand(0, QStringLiteral("abort"));
        averageCommand = ModulationLevelCommand(index, r, r.Average, dc);
        SendCommand(0, averageCommand);
        StoreModulationAverage(index, r, dc);
        // An operator abort is reported first, then a lost link, and only then a completed run.
        if (mAbort)
            ShowStatus(QStringLiteral("Modulation aborted by operator"));
        else if (link.LinkLost())
            ShowStatus(link.Reason() + SourcePollWatch::AbortOutcome());
        else
            ShowStatus(QStringLiteral("Modulation run time completed"));
    }

    // Sent on both paths, including after a set-up error where the list never started.
    SendCommand(0, QStringLiteral("abort"));
    // The error queue is the run's one question to the source once the list has run: a source
    // that gives no error-queue reply to a few of them in a row has stopped answering, and the
    // run says so rather than that its time completed (the abort and the level went out all the
    // same: such a source may still listen).
    SourcePollWatch answers;
    // Under simulation the queue is read at once. Otherwise it is polled below until a reply comes
    // or the watch gives up.
    QString endErrors = gInterfaceType == IF_SIMULATION ? ReadErrorQueue() : QString();
    while (gInterfaceType != IF_SIMULATION && !answers.GaveUp()) {
        const QString reply = QuerySource(0, QStringLiteral("syst:err?"), 2);
        answers.Note(IsErrorQueueReply(reply));
        if (!IsErrorQueueReply(reply))
            continue;
        // A leading 0 means no error, and endErrors stays empty. Otherwise the first reply plus
        // the rest of the queue is kept, starting on a new line.
        if (LeadingNumber(reply) != 0)
            endErrors = QStringLiteral("\r\n") + reply + ReadErrorQueue();
        break;
    }
    // The end proper: the phases coupled again and the fixed modes, which must reach the source
    // (PutSourceBack), with the abort and the level again when the link went under the questions
    // above: they may not have reached the source either.
    const bool levelAgain = answers.LinkLost();
    auto sendEnd = [&] {
        if (levelAgain) {
            SendCommand(0, QStringLiteral("abort"));
            if (!averageCommand.isEmpty())
                SendCommand(0, averageCommand);
        }
        // The set-up and the restore leave one phase selected: coupled again, every modulated
        // phase leaves list mode, not only the last one addressed.
        if (index == MODULATION_VOLTAGE && r.PhaseSelection != 7)
            SendCommand(0, QStringLiteral("inst:coup all"));
        // Only the modulated quantity is returned to fixed mode.
        SendCommand(0, index == MODULATION_VOLTAGE ? QStringLiteral("volt:mode fix;:volt:slew:mode fix")
                                                : QStringLiteral("freq:mode fix;:freq:slew:mode fix"));
    };
    RunEndOutcome end;
    // A source that stops answering without a lost link gets the end sent once directly, and the
    // end counts as reached without any confirmation. Otherwise PutSourceBack runs sendEnd and
    // reports the outcome.
    if (answers.GaveUp() && !answers.LinkLost()) {
        // A source that stopped answering may still listen; it could not confirm the end either.
        sendEnd();
        end.reached = true;
    } else {
        end = PutSourceBack(sendEnd);
    }
    ProgressBar1->setValue(0);
    // Said once what the end sent has gone: whether the link carried it. The source's errors at
    // the end, those of the fixed modes with them, come in one box once the source is back in
    // fixed modes.
    const QString errors = answers.GaveUp() ? QString() : endErrors + end.errors;
    if (!end.reached)
        ShowStatus(end.Text());
    else if (answers.GaveUp())
        ShowStatus(answers.Reason() + SourcePollWatch::AbortOutcome());
    else if (ErrorQueueUnread(errors))
        ShowStatus(errors.trimmed());
    // An unreached end gets a warning box; otherwise collected errors, if any, get one critical
    // box.
    if (!end.reached)
        MsgBox(end.Text(), vbExclamation);
    else if (!errors.isEmpty())
        MsgBox(errors, vbCritical);
    // Cleared only after the boxes, so a close during them is still deferred to Start.
    mRunning = false;
}

void ModulationWindow::SetFixedModes()
{
    // Frequency modes are left alone in DC mode. Coupling precedes the voltage mode command, as at
    // the end of a run.
    if (!DcMode())
        SendCommand(0, QStringLiteral("freq:mode fix;:freq:slew:mode fix"));
    SendCommand(0, QStringLiteral("inst:coup all"));
    SendCommand(0, QStringLiteral("volt:mode fix;:volt:slew:mode fix"));
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void ModulationWindow::closeEvent(QCloseEvent *event)
{
    // Set first so that a running countdown stops at its next check.
    mAbort = true;
    if (mRunning) {
        // The run looks at the flag within a second; Start closes the window once it has ended.
        mCloseAfterRun = true;
        event->ignore();
        return;
    }
    mCloseAfterRun = false;
    // Even an idle close sends abort and fixed modes to a real source, with 500 ms between them.
    if (gInterfaceType != IF_SIMULATION) {
        SendCommand(0, QStringLiteral("abort"));
        DelayMs(500);
        SetFixedModes();
    }
    // Asked after the source is restored. The close is accepted whatever is answered or however
    // the save turns out.
    AskToSaveChanges();
    event->accept();
}

void ModulationWindow::AskToSaveChanges()
{
    if (!mChanged)
        return;
    // Yes always opens Save As, even when a file name is already known.
    if (MsgBox(QStringLiteral("You made changes to the test parameters.\r\nWould you like to save these changes?"),
               vbYesNo | vbQuestion)
        == vbYes)
        mnuFAs_Click();
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

void ModulationWindow::Save_To_IniFile(const QString &fileName)
{
    // Both frames are read first, so the file holds what the boxes show rather than the last run's
    // records.
    ReadModulationFields(MODULATION_VOLTAGE);
    ReadModulationFields(MODULATION_FREQUENCY);
    QString error;
    if (!WriteModulationFile(fileName, mRecords, error)) {
        MsgBox(error + kFileErrorSuffix, vbCritical);
        return;
    }
    // Cleared only on a successful write.
    mChanged = false;
}

bool ModulationWindow::LoadModulationFile(const QString &fileName)
{
    QString error;
    if (!ReadModulationFile(fileName, mRecords, error)) {
        MsgBox(error + kFileErrorSuffix, vbCritical);
        return false;
    }
    return true;
}

void ModulationWindow::mnuFNew_Click()
{
    // No is the default button.
    if (MsgBox(QStringLiteral("This operation will erase all settings.\r\nAre you sure you want to continue ?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    mChanged = false;
    mFileName.clear();
    for (int i = 0; i < 2; ++i) {
        SetModulationDefaults(i);
        ShowModulationSettings(i);
    }
}

void ModulationWindow::mnuFOpen_Click()
{
    // The dialog keeps the last name chosen. On first use it starts in the user data folder with a
    // wildcard name.
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = UserDataFolder() + QStringLiteral("/*") + kExtension;
    dlgTestFile.Filter = kFilter;
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = QStringLiteral("Open Modulation Test File...");
    if (!dlgTestFile.ShowOpen(this))
        return;
    // The extension is added when missing. The boxes are refreshed and the name kept only after
    // the type check and the read both succeed.
    const QString path = WithDefaultExtension(dlgTestFile.FileName, kExtension);
    if (!CheckOpenedFileType(path, kExtension) || !LoadModulationFile(path))
        return;
    mChanged = false;
    mFileName = path;
    ShowModulationSettings(MODULATION_VOLTAGE);
    ShowModulationSettings(MODULATION_FREQUENCY);
}

void ModulationWindow::mnuFSave_Click()
{
    // A known name is saved without any dialog.
    if (!mFileName.isEmpty()) {
        Save_To_IniFile(mFileName);
        return;
    }
    // Only Save seeds the starting name; Save As reached from the close question uses whatever the
    // dialog holds.
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = UserDataFolder() + QStringLiteral("/*") + kExtension;
    mnuFAs_Click();
}

void ModulationWindow::mnuFAs_Click()
{
    dlgTestFile.Filter = kFilter;
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = QStringLiteral("Save Modulation Settings As...");
    if (!dlgTestFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgTestFile.FileName, kExtension);
    // When the file exists, overwriting it is asked with No as the default.
    if (QFileInfo::exists(path)
        && MsgBox(QStringLiteral("File specified already exists. Do you want to \r\noverwrite this file?"),
                  vbYesNo | vbQuestion | vbDefaultButton2)
               != vbYes)
        return;
    // Kept before the write, so it remains even if the write then fails.
    mFileName = path;
    Save_To_IniFile(path);
}
