// The MIL-STD-704 revision A to F window: construction, Load and Activate, the option and tab
// handlers, printing, the File menu and closing.
#include "firmware_tests/Ms704FirmwareTestWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "firmware_tests/EutPanel.h"
#include "firmware_tests/Globals.h"
#include "firmware_tests/MS704Report.h"
#include "firmware_tests/MS704Rules.h"
#include "firmware_tests/MS704TestFile.h"
#include "firmware_tests/TestFileCommon.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "platform/CommandButton.h"
#include "platform/MsgBox.h"
#include "platform/ResControls.h"
#include "platform/StringTable.h"
#include "report/WordReport.h"
#include "station/Globals.h"

namespace {

// The help topic goes to ConnectCommonHandlers; the timeout applies to each of the three queries
// in PresetFromSource.
constexpr int kHelpTopic = 359;
constexpr int kQueryTimeoutSeconds = 2;
// FormLoad disables and unticks transient box 3 when gFirmwareRevision is below this value.
constexpr float kRepetitiveTransientFirmware = 1.23f;   // first firmware with that test
constexpr int kRepetitiveTransientBox = 3;
// These are indices into fraTestMode, which follows kTabs: 0 is settings, 1 the measurement pages,
// 2 to 7 the test groups, and 8 the observations.
constexpr int kSettingsFrame = 0;
constexpr int kMeasFrame = 1;
constexpr int kObservationsFrame = 8;

struct TabRow {
    const char *caption;
    const char *tip;
};
// There are nine tabs, and each tab's index equals the index of the fraTestMode frame it shows.
constexpr TabRow kTabs[9] = {
    {"Test Settings", "Standard Revision and EUT group selections"},
    {"EUT Performance Test", "EUT Validation tests"},
    {"Normal (1)", "Test selections for Steady State Tests"},
    {"Norm Transients (1)", "Test selections for Normal Transients Tests"},
    {"Transfer (2)", "Test selections for Transfer Interrupts"},
    {"Abnormal (3)", "Test selections for Abnormal tests"},
    {"Emergency (4)", "Test selections for Emergency tests"},
    {"Power Failure (6)", "Test selections for Power Failure tests"},
    {"Observations", "User observations during the test"},
};

// A test counts as done when the poll reply contains IDLE; polling runs every second in simulation
// and every 0.8 s on a real link.
FirmwareRunnerSettings MS704RunnerSettings()
{
    FirmwareRunnerSettings s;
    s.commandPrefix = QStringLiteral("ms704");
    s.abortFailedText = QStringLiteral("COMMAND ERROR : Failed to ABORT MS704 Test.");
    s.commentsHeading = QStringLiteral("User comments");
    s.startQuery = QStringLiteral("*OPC?");
    s.pollQuery = QStringLiteral("ms704:stat?");
    s.doneReply = QStringLiteral("IDLE");
    s.doneWhenContains = true;
    s.busyStatusPrefix = QStringLiteral("Execution count down test ");
    s.simulatedExtraPass = true;
    // The link kind does not change while this modal window is open.
    s.pollSeconds = gInterfaceType == IF_SIMULATION ? 1.0f : 0.8f;
    return s;
}

TestFileMenuTexts MS704FileTexts()
{
    // One filter serves both the open dialog and the save dialog.
    const QString filter = QStringLiteral("MIL-STD 704 Immunity Tests (*.704)|*.704|All Files (*.*)|*.*");
    return {QStringLiteral(".704"), filter, filter, QStringLiteral("Save MIL-STD 704 Test File As...")};
}

// The option of the first reply letter found: "F" before "E" before ... "A"; 704F when none.
int RevisionFromReply(const QString &reply)
{
    // The first letter of FEDCBA found in the reply wins and maps to REV_704F minus its position,
    // e.g. "704E" holds no F but an E, so it gives REV_704F - 1.
    const QString letters = QStringLiteral("FEDCBA");
    for (int i = 0; i < letters.size(); ++i)
        if (reply.contains(letters[i], Qt::CaseInsensitive))
            return REV_704F - i;
    return REV_704F;
}

int TestFreqFromReply(const QString &reply)
{
    // The reply's leading number is rounded, and only 60, 360, 600 and 800 pick their own options,
    // e.g. 59.6 rounds to 60; 400 and any other value pick 400 Hz.
    switch (qRound(LeadingNumber(reply))) {
    case 60:
        return FREQ_60;
    case 360:
        return FREQ_360;
    case 600:
        return FREQ_600;
    case 800:
        return FREQ_800;
    default:
        return FREQ_400;
    }
}

// The group the reply names, looked for in this order; -1 when none.
int GroupFromReply(const QString &reply)
{
    // TAC is tried before SAC and so on, so a reply holding several names gets the first one in
    // this list; -1 leaves the group options as they are.
    const std::array<std::pair<const char *, int>, 5> order = {{{"TAC", GROUP_TAC},
                                                                {"SAC", GROUP_SAC},
                                                                {"TVF", GROUP_TVF},
                                                                {"SVF", GROUP_SVF},
                                                                {"SXF", GROUP_SXF}}};
    for (const auto &[name, group] : order)
        if (reply.contains(QLatin1String(name), Qt::CaseInsensitive))
            return group;
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

Ms704FirmwareTestWindow::Ms704FirmwareTestWindow(QWidget *owner)
    : FirmwareTestWindow(owner, QStringLiteral("frmMS704"), QStringLiteral("MIL-STD 704 (Rev A - F)"))
{
    c = new MS704Controls(this);
    BuildControls(QStringLiteral("mnuFNew"),
                  {"txtTestedBy", "txtEUT", "txtComment", "txtSite", "txtTemp", "txtHumidity", "txtPressure"});
    lblTestTime->setToolTip(QStringLiteral("Estimated test duration and time + date of completion."));
    lblTestTime->setMinimumHeight(lblTestTime->fontMetrics().lineSpacing() * 4 + 6);
    cmdPrint->setEnabled(false);
    lblFType->setText(QStringLiteral("Fprog:"));
    // The selection rules write the nominal frequency into the run column's label, and the test
    // file reads and writes the user data through the controls' pointers.
    delete c->lblFNom;
    c->lblFNom = lblFNom;
    delete c->fraUserData;
    c->fraUserData = fraUserData;
    // Only these four user-data fields are handed to c; temperature, humidity and pressure are
    // not.
    c->txtTestedBy = txtTestedBy;
    c->txtEUT = txtEUT;
    c->txtComment = txtComment;
    c->txtSite = txtSite;
    // The window's state outlives the window: the next opening starts from what this one left.
    c->Selection = gMS704Selection;
    c->LastInterruptDelay = gMS704InterruptDelay;

    FirmwareRunnerSettings settings = MS704RunnerSettings();
    // The runner calls back into the window: beforeTest sets the phase coupling from c, and
    // afterPoll returns whatever LogMonitorLine makes of c and mLog.
    settings.beforeTest = [this] { SetPhaseCoupling(*c); };
    settings.afterPoll = [this] { return LogMonitorLine(*c, mLog); };
    // The file entry holds the menu texts, the load and save calls on c, the clearing done for a
    // new file, and an empty last item.
    StartRunner(gMS704Runner, settings,
                {MS704FileTexts(), [this](const QString &path) { return LoadTestFile(*c, path); },
                 [this](const QString &path) { return SaveTestFile(*c, path); },
                 [this] {
                     // The test file keeps these four groups; the other two keep their ticks.
                     for (int g : {MS704_NORMAL, MS704_TRANSFER, MS704_EMERGENCY, MS704_ABNORMAL})
                         for (QCheckBox *b : GroupBoxes(g))
                             b->setChecked(false);
                 },
                 {}});
    // Handlers are connected before FormLoad, so c's RefreshEstimate and GroupChosen hooks are
    // already set when Load runs.
    ConnectHandlers();
    FormLoad();
}

Ms704FirmwareTestWindow::~Ms704FirmwareTestWindow()
{
    // Keeps the selection and interrupt delay for the next window, which the constructor reads
    // back.
    gMS704Selection = c->Selection;
    gMS704InterruptDelay = c->LastInterruptDelay;
}

QWidget *Ms704FirmwareTestWindow::BuildTests()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    tabSections = new QTabBar(area);
    tabSections->setObjectName(QStringLiteral("tabSections"));
    for (int i = 0; i < 9; ++i) {
        tabSections->addTab(QString::fromUtf8(kTabs[i].caption));
        tabSections->setTabToolTip(i, QString::fromUtf8(kTabs[i].tip));
    }
    layout->addWidget(tabSections);

    fraTestMode[kSettingsFrame] = BuildSettingsPage();
    fraTestMode[kMeasFrame] = new QFrame(area);
    BuildMeasurementPages(fraTestMode[kMeasFrame]);
    // Frames 2 onward are c's group frames in group order, so the group tabs line up with kTabs
    // from "Normal (1)".
    for (int g = 0; g < MS704_TEST_GROUPS; ++g)
        fraTestMode[size_t(g + 2)] = c->fraTestGroups[size_t(g)];
    auto *observations = new QFrame(area);
    auto *text = new QVBoxLayout(observations);
    txtObservations = new QPlainTextEdit(QStringLiteral("Observations:\n"), observations);
    txtObservations->setObjectName(QStringLiteral("txtObservations"));
    text->addWidget(txtObservations);
    fraTestMode[kObservationsFrame] = observations;
    // SetTabFrames receives all nine frames in tab order, before the loop below reparents and
    // stacks them.
    SetTabFrames({fraTestMode.begin(), fraTestMode.end()});

    // The nine frames share one place; the tab strip shows one of them.
    auto *stack = new QGridLayout;
    // Every frame is moved into the area, named fraTestMode_0 to fraTestMode_8, and put in cell
    // 0,0 of one grid, so the frames overlap.
    for (int i = 0; i < 9; ++i) {
        QWidget *frame = fraTestMode[size_t(i)];
        frame->setParent(area);
        frame->setObjectName(QStringLiteral("fraTestMode_%1").arg(i));
        if (auto *f = qobject_cast<QFrame *>(frame))
            f->setFrameShape(QFrame::StyledPanel);
        // Only group frames 2 to 7 that have a vertical layout get a stretch, which keeps their
        // boxes at the top.
        if (auto *boxes = qobject_cast<QVBoxLayout *>(frame->layout()); boxes && i >= 2 && i < 8)
            boxes->addStretch();
        stack->addWidget(frame, 0, 0);
    }
    layout->addLayout(stack, 1);

    auto *buttons = new QHBoxLayout;
    cmdSelect = CommandButton(QStringLiteral("Select All"), QStringLiteral("cmdSelect"), area);
    cmdUnselect = CommandButton(QStringLiteral("Unselect All"), QStringLiteral("cmdUnselect"), area);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdUnselect);
    buttons->addStretch();
    layout->addLayout(buttons);
    return area;
}

QWidget *Ms704FirmwareTestWindow::BuildSettingsPage()
{
    auto *page = new QFrame(this);
    auto *grid = new QGridLayout(page);
    // The revision spans rows 0 and 1 of column 0, the phase sits beside it, the power group spans
    // both columns of row 2, and the frequency options fill column 2; row 3 takes the spare
    // height.
    grid->addWidget(c->fraRevision, 0, 0, 2, 1);
    grid->addWidget(c->fraPhase, 0, 1);
    grid->addWidget(c->fraPowerGroup, 2, 0, 1, 2);
    grid->addWidget(c->fraTestFreq, 0, 2, 3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget *Ms704FirmwareTestWindow::BuildRightColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->addWidget(c->fraExeMode);
    layout->addWidget(c->fraMonitor);
    cmdSkip = CommandButton(QStringLiteral("Skip to Next"), QStringLiteral("cmdSkip"), column);
    layout->addWidget(cmdSkip);
    layout->addStretch();
    return column;
}

void Ms704FirmwareTestWindow::ConnectHandlers()
{
    c->RefreshEstimate = [this] { RefreshEstimate(); };
    c->GroupChosen = [this](int g) { GroupChosen(g); };
    // Skip to Next sends the ms704:skip command on each click.
    connect(cmdSkip, &QPushButton::clicked, this, [] { SendCommand(0, QStringLiteral("ms704:skip")); });
    // Closing also puts the measurement pages' acquisition settings back.
    ConnectCommonHandlers(kHelpTopic, [this] { MeasUnload(); });
}

// ---------------------------------------------------------------------------------------------
// Load and Activate
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::FormLoad()
{
    NamePhaseOptions(ListOf(c->optPhase));
    tabSections_Click();
    MeasLoad();
    LoadResCaptions(this);
    // Firmware older than kRepetitiveTransientFirmware has no repetitive transient test, so its
    // box is disabled and unticked.
    if (gFirmwareRevision < kRepetitiveTransientFirmware) {
        QCheckBox *repetitive = c->chkTransients[kRepetitiveTransientBox];
        repetitive->setEnabled(false);
        repetitive->setChecked(false);
    }
    LoadInterruptDelay(*c);
    StartWordProcessor(this);
}

void Ms704FirmwareTestWindow::Form_Activate()
{
    const bool multiPhase = gSteadyState.ThreePhase == 1;
    OfferPhaseOptions(c->fraPhase, ListOf(c->optPhase));
    MeasActivate(multiPhase);
    // With ThreePhase not 1, the TAC and TVF group options are disabled and deselected.
    if (!multiPhase) {
        for (int g : {GROUP_TAC, GROUP_TVF}) {
            c->optPowerGroup[size_t(g)]->setEnabled(false);
            DeselectOption(c->optPowerGroup[size_t(g)]);
        }
    }
    ShowOutputState(this);
    // The table and durations are set from the saved power group before the source is queried; the
    // revision and frequency options are then updated, the selections read, and the estimate
    // refreshed last.
    BuildTestTable();
    SetTestDurations(c->Selection.PowerGroupIndex);
    Meas->LoadDistortionLimits(c->Selection.PowerGroupIndex);
    if (gInterfaceType != IF_SIMULATION)
        PresetFromSource();
    UpdateRevisionOptions(*c);
    UpdateFrequencyOptions(*c);
    ReadTestSelections(*c);
    RefreshEstimate();
}

void Ms704FirmwareTestWindow::PresetFromSource()
{
    // Pending events run and a one-second wait passes before the first of the three queries, each
    // limited to kQueryTimeoutSeconds.
    QApplication::processEvents();
    WaitSeconds(1);
    const QString revision = QuerySource(0, QStringLiteral("ms704:rev?"), kQueryTimeoutSeconds);
    // The revision and frequency replies always check an option, falling back to 704F and 400 Hz;
    // the group option is checked only when a name was found.
    c->optStandard[size_t(RevisionFromReply(revision))]->setChecked(true);
    const QString frequency = QuerySource(0, QStringLiteral("ms704:freq?"), kQueryTimeoutSeconds);
    c->optTestFreq[size_t(TestFreqFromReply(frequency))]->setChecked(true);
    const QString group = QuerySource(0, QStringLiteral("ms704:gro?"), kQueryTimeoutSeconds);
    const int g = GroupFromReply(group);
    if (g >= 0)
        c->optPowerGroup[size_t(g)]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Option and tab handlers
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::GroupChosen(int group)
{
    // A new power group resets the test durations and the measurement pages' distortion limits, as
    // Activate does for the saved group.
    SetTestDurations(group);
    Meas->LoadDistortionLimits(group);
}


// ---------------------------------------------------------------------------------------------
// Printing and the status bar
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::PrintReportPage(const FirmwareReportRec &record)
{
    PrintTextReport(*this, record);
}

void Ms704FirmwareTestWindow::PrintReportDocument()
{
    Print_MS704_Word(*this);
}
void Ms704FirmwareTestWindow::ShowTextReportNotSupported()
{
    // The message adds a pointer to the Word setting of the Options menu.
    MsgBox(QStringLiteral("Sorry, text file output in MIL-STD 704\r\nMIL-STD 704 mode not supported. Select\r\n"
                          "MS Word setting in Options menu."),
           vbInformation);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void Ms704FirmwareTestWindow::mnuFExit_Click()
{
    // Sets the global dialog result to 1 before the common exit runs.
    gDialogResult = 1;
    FirmwareTestWindow::mnuFExit_Click();
}
