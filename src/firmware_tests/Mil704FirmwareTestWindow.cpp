// The MIL-STD-704 revision D to F window: construction, Load and Activate, the rules on its
// controls, the run, printing, closing, and the File menu.
#include "firmware_tests/Mil704FirmwareTestWindow.h"

#include <QAction>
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

#include "firmware_tests/Globals.h"
#include "firmware_tests/Mil704Report.h"
#include "firmware_tests/TestFile704.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/CommandButton.h"
#include "platform/ResControls.h"
#include "platform/StringTable.h"
#include "report/WordReport.h"
#include "station/Globals.h"

namespace {

// Help topic passed to the common handlers for this window.
constexpr int kHelpTopic = 358;
// Seconds each source query waits for a reply.
constexpr int kQueryTimeoutSeconds = 2;
constexpr float kActivateSettleMs = 1000.0f;   // before the source is asked for its revision
// Frame index of the Observations tab, which follows the four test group frames.
constexpr int kObservationsFrame = 4;

// Every command the runner sends starts with this prefix, and the abort failure and comments
// heading texts appear in its messages and report.
FirmwareRunnerSettings Mil704RunnerSettings()
{
    FirmwareRunnerSettings s;
    s.commandPrefix = QStringLiteral("*OPC;:MIL704");
    s.abortFailedText = QStringLiteral("COMMAND ERROR : Failed to ABORT MIL704 Test for phase.");
    s.commentsHeading = QStringLiteral("User comments");
    return s;
}

TestFileMenuTexts Mil704FileTexts()
{
    // The same filter serves the Open and Save As dialogs.
    const QString filter = QStringLiteral("MIL-STD 704 Immunity Tests (*.704)|*.704|All Files (*.*)|*.*");
    return {QStringLiteral(".704"), filter, filter, QStringLiteral("Save MIL-STD 704 Test File As...")};
}

// A test that is not offered is also unticked, so a hidden box never stays selected for a run.
void Offer(QCheckBox *box, bool offered)
{
    if (offered) {
        box->show();
    } else {
        box->hide();
        box->setCheckState(Qt::Unchecked);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

Mil704FirmwareTestWindow::Mil704FirmwareTestWindow(QWidget *owner)
    : FirmwareTestWindow(owner, QStringLiteral("frmMil704"), QStringLiteral("MIL-STD 704 (Rev D/E/F)"))
{
    BuildControls(QStringLiteral("mnuFNew"),
                  {"txtTestedBy", "txtEUT", "txtComment", "txtSite", "txtTemp", "txtHumidity", "txtPressure"});
    lblFType->setStyleSheet(QStringLiteral("color: yellow; background-color: black;"));
    // The runner gets the file menu texts, the .704 load and save through FileControls, and a New
    // reaction that unticks every box of the four groups.
    StartRunner(gMil704Runner, Mil704RunnerSettings(),
                {Mil704FileTexts(), [this](const QString &path) { return LoadTestFile704(FileControls(), path); },
                 [this](const QString &path) { return SaveTestFile704(FileControls(), path); },
                 [this] {
                     for (int g = 0; g < MIL704_GROUPS; ++g)
                         for (QCheckBox *b : GroupBoxes(g))
                             b->setCheckState(Qt::Unchecked);
                 },
                 {}});
    // Handlers are connected before FormLoad so its changes to the controls already reach them.
    ConnectHandlers();
    FormLoad();
}

Mil704FirmwareTestWindow::~Mil704FirmwareTestWindow() = default;

QWidget *Mil704FirmwareTestWindow::BuildTests()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    tabSections = new QTabBar(area);
    tabSections->setObjectName(QStringLiteral("tabSections"));
    const QStringList tips = {"Test selections for Steady State Tests", "Test selections for Transient State Tests",
                              "Test selections for Emergency tests", "Test selections for Abnormal tests",
                              "User observations during the test"};
    // Tab i of the first four is group i, which matches frame i; the five tips cover the four
    // group tabs and Observations.
    for (int i = 0; i < MIL704_GROUPS; ++i)
        tabSections->addTab(kMil704GroupCaptions[i]);
    tabSections->addTab(QStringLiteral("Observations"));
    for (int i = 0; i < tips.size(); ++i)
        tabSections->setTabToolTip(i, tips[i]);
    layout->addWidget(tabSections);

    // The five frames share one place; the tab strip shows one of them.
    auto *stack = new QGridLayout;
    // Each frame sits in the same grid cell, so only the frame the tab strip raises or shows is
    // visible.
    for (int i = 0; i < int(fraTestMode.size()); ++i) {
        fraTestMode[i] = new QFrame(area);
        fraTestMode[i]->setObjectName(QStringLiteral("fraTestMode_%1").arg(i));
        fraTestMode[i]->setFrameShape(QFrame::StyledPanel);
        fraTestMode[i]->setAutoFillBackground(true);
        stack->addWidget(fraTestMode[i], 0, 0);
    }
    layout->addLayout(stack);
    SetTabFrames({fraTestMode.begin(), fraTestMode.end()});

    const std::array<QString, MIL704_GROUPS> names = {"chkNormal", "chkTransient", "chkEmergency", "chkAbnormal"};
    const std::array<QCheckBox **, MIL704_GROUPS> arrays = {chkNormal.data(), chkTransient.data(),
                                                            chkEmergency.data(), chkAbnormal.data()};
    for (int g = 0; g < MIL704_GROUPS; ++g) {
        auto *boxes = new QVBoxLayout(fraTestMode[g]);
        for (int i = 0; i < kMil704GroupSizes[g]; ++i) {
            // The caption comes from the test table row of this box, so box i of group g always
            // stands for test Mil704TestIndex(g, i).
            auto *b = new QCheckBox(QString::fromUtf8(kMil704TestTable[Mil704TestIndex(g, i)].caption), fraTestMode[g]);
            b->setObjectName(QStringLiteral("%1_%2").arg(names[g]).arg(i));
            boxes->addWidget(b);
            // Stores the box in the window's member array for that group, which GroupBoxes, Steps
            // and the file code read later.
            arrays[g][i] = b;
        }
        boxes->addStretch();
    }

    auto *observations = new QVBoxLayout(fraTestMode[kObservationsFrame]);
    txtObservations = new QPlainTextEdit(QStringLiteral("Observations:\n"), fraTestMode[kObservationsFrame]);
    txtObservations->setObjectName(QStringLiteral("txtObservations"));
    observations->addWidget(txtObservations);

    // The steady-state frame shows first, its tab selected, over the observations frame.
    for (int i = 1; i < MIL704_GROUPS; ++i)
        fraTestMode[i]->hide();
    // Raised above the still-visible Observations frame, which is never hidden here.
    fraTestMode[MIL704_STEADY]->raise();

    auto *buttons = new QHBoxLayout;
    cmdSelect = CommandButton(QStringLiteral("Select All"), QStringLiteral("cmdSelect"), area);
    cmdUnselect = CommandButton(QStringLiteral("Unselect All"), QStringLiteral("cmdUnselect"), area);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdUnselect);
    layout->addLayout(buttons);
    return area;
}

QWidget *Mil704FirmwareTestWindow::BuildRightColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    // Defaults before Activate asks the source: phase 1, revision E and 400 Hz.
    fraPhase = FirmwarePhaseFrame(column, optPhase);
    fraRevision = FirmwareOptionFrame(column, QStringLiteral("fraRevision"), QStringLiteral("&Revision:"),
                                      QStringLiteral("optStandard"), kMil704RevisionCaptions, optStandard);
    fraTestFreq = FirmwareOptionFrame(column, QStringLiteral("fraTestFreq"), QStringLiteral("Nom. Freq:"),
                                      QStringLiteral("optTestFreq"), kMil704TestFreqCaptions, optTestFreq);
    optPhase[0]->setChecked(true);
    optStandard[MIL704_E]->setChecked(true);
    optTestFreq[MIL704_FREQ_400]->setChecked(true);
    // The frequency frame starts hidden because revision E is selected; optStandard_Click shows it
    // only for revision F.
    fraTestFreq->hide();
    layout->addWidget(fraPhase);
    layout->addWidget(fraRevision);
    layout->addWidget(fraTestFreq);
    layout->addStretch();
    return column;
}

void Mil704FirmwareTestWindow::ConnectHandlers()
{
    OnOptionSelected(this, optStandard, [this] { optStandard_Click(); });
    // A phase change alters the durations, so the estimate is recomputed too.
    OnOptionSelected(this, optPhase, [this] {
        SetTestDurations();
        RefreshEstimate();
    });
    // Ticking or unticking any box recomputes durations and the estimate.
    for (int g = 0; g < MIL704_GROUPS; ++g)
        for (QCheckBox *b : GroupBoxes(g))
            connect(b, &QCheckBox::stateChanged, this, [this] {
                SetTestDurations();
                RefreshEstimate();
            });
    ConnectCommonHandlers(kHelpTopic);
}

// ---------------------------------------------------------------------------------------------
// Load and Activate
// ---------------------------------------------------------------------------------------------

void Mil704FirmwareTestWindow::FormLoad()
{
    NamePhaseOptions(ListOf(optPhase));
    LoadResCaptions(this);
    StartWordProcessor(this);
}

void Mil704FirmwareTestWindow::Form_Activate()
{
    // The tests are offered before the table and durations are built, so both reflect the current
    // output mode and phase count.
    OfferPhaseOptions(fraPhase, ListOf(optPhase));
    OfferTests();
    ShowOutputState(this);
    BuildTestTable();
    SetTestDurations();

    if (gInterfaceType != IF_SIMULATION) {
        // Waits before querying so the source is ready to answer the revision and frequency
        // queries.
        DelayMs(kActivateSettleMs);
        const QString version = QuerySource(0, QStringLiteral("mil704:vers?"), kQueryTimeoutSeconds);
        // The reply is mapped to an option index by Mil704RevisionFromReply, and the frequency
        // reply is mapped the same way below.
        optStandard[Mil704RevisionFromReply(version)]->setChecked(true);
        const QString frequency = QuerySource(0, QStringLiteral("mil704:freq?"), kQueryTimeoutSeconds);
        optTestFreq[Mil704TestFreqFromReply(frequency)]->setChecked(true);
    }
    // A 60 Hz supply overrides the queried settings: D and E can't be chosen, and F at 60 Hz is
    // forced, also in simulation.
    if (Mil704SupplyNow().at60Hz) {
        optStandard[MIL704_D]->setEnabled(false);
        optStandard[MIL704_E]->setEnabled(false);
        optStandard[MIL704_F]->setChecked(true);
        optTestFreq[MIL704_FREQ_60]->setChecked(true);
    }
    // Shows the nominal frequency as a whole number of hertz.
    lblFNom->setText(FormatNumber(gSteadyState.Frequency, QStringLiteral("###")) + QStringLiteral(" Hz"));
    RefreshEstimate();
}

// Which tests the output and phase mode offer; a box that is not offered is hidden and cleared.
void Mil704FirmwareTestWindow::OfferTests()
{
    const bool dc = gSteadyState.DcMode == 1;
    const bool multiPhase = gSteadyState.ThreePhase == 1;
    for (int g = 0; g < MIL704_GROUPS; ++g) {
        const QList<QCheckBox *> boxes = GroupBoxes(g);
        for (int i = 0; i < boxes.size(); ++i) {
            const int index = Mil704TestIndex(g, i);
            // The unbalance box is handled on its own below because in DC it stands for ripple
            // instead.
            if (index != MIL704_UNBALANCE)
                Offer(boxes[i], !dc || kMil704TestTable[index].offeredInDc);
        }
    }
    QCheckBox *unbalance = chkNormal[MIL704_UNBALANCE];
    if (dc) {
        unbalance->setText(kMil704RippleCaption);   // shown or not as it was
    } else {
        unbalance->setText(kMil704UnbalanceCaption);
        // In AC, unbalance is offered only on a three-phase output.
        Offer(unbalance, multiPhase);
    }
}

// ---------------------------------------------------------------------------------------------
// MIL-STD-704 rules on the controls
// ---------------------------------------------------------------------------------------------

int Mil704FirmwareTestWindow::SelectedRevision() const
{
    return LastCheckedOption(ListOf(optStandard));
}

int Mil704FirmwareTestWindow::SelectedPhase() const
{
    return LastCheckedOption(ListOf(optPhase));
}

int Mil704FirmwareTestWindow::SelectedTestFreq() const
{
    return LastCheckedOption(ListOf(optTestFreq));
}

// Groups are mapped as steady, transient, emergency, and any other value, including 3, to
// abnormal.
QList<QCheckBox *> Mil704FirmwareTestWindow::GroupBoxes(int group) const
{
    switch (group) {
    case MIL704_STEADY:
        return ListOf(chkNormal);
    case MIL704_TRANSIENT:
        return ListOf(chkTransient);
    case MIL704_EMERGENCY:
        return ListOf(chkEmergency);
    default:
        return ListOf(chkAbnormal);
    }
}

void Mil704FirmwareTestWindow::BuildTestTable()
{
    const Mil704Supply supply = Mil704SupplyNow();
    // Suffixes and base durations follow the supply as it is now, so this runs again at Activate
    // and before each run.
    gMil704Runner.TestSuffixes = Mil704Suffixes(supply);
    gMil704Runner.TestDurations = Mil704BaseDurations(supply);
}

void Mil704FirmwareTestWindow::SetTestDurations()
{
    // Rebuilds the table when it isn't built yet or has the wrong size, so the duration lookup
    // below always has 33 suffixes.
    if (gMil704Runner.TestSuffixes.size() != kMil704Tests)
        BuildTestTable();
    // Replaces the base durations with those for the chosen revision and phase.
    gMil704Runner.TestDurations = Mil704Durations(Mil704SupplyNow(), SelectedRevision(), SelectedPhase());
}

// Yields one step per box of every group, in group order and index order, whether the box is
// ticked, hidden or neither.
QList<FirmwareTestStep> Mil704FirmwareTestWindow::Steps() const
{
    const bool dc = gSteadyState.DcMode == 1;
    QList<FirmwareTestStep> steps;
    for (int g = 0; g < MIL704_GROUPS; ++g) {
        const QList<QCheckBox *> boxes = GroupBoxes(g);
        for (int i = 0; i < boxes.size(); ++i) {
            const int index = Mil704TestIndex(g, i);
            // In DC the unbalance slot is the ripple test, and it alone asks the runner to wait
            // first after its command.
            const bool ripple = dc && index == MIL704_UNBALANCE;
            steps.append({.box = boxes[i],
                          .index = index,
                          .after = ripple ? AfterTestCommand::WaitFirst : AfterTestCommand::Nothing});
        }
    }
    return steps;
}

QString Mil704FirmwareTestWindow::EstimateTestTime() const
{
    // Uses the same step list as the run, so the estimate follows exactly the boxes the run would
    // take.
    return FirmwareEstimateText(mRunner->EstimateSeconds(Steps()), CurrentDateTime());
}

void Mil704FirmwareTestWindow::SelectTabTests(int state)
{
    // A state of 1 ticks and any other value unticks, and only the visible boxes of the current
    // group tab are changed.
    const int tab = tabSections->currentIndex();
    if (tab < 0 || tab >= MIL704_GROUPS)
        return;   // Observations
    for (QCheckBox *b : GroupBoxes(tab))
        if (!b->isHidden())
            b->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
}

// ---------------------------------------------------------------------------------------------
// Option and tab handlers
// ---------------------------------------------------------------------------------------------

void Mil704FirmwareTestWindow::optStandard_Click()
{
    SetTestDurations();
    RefreshEstimate();
    // Only revision F offers a nominal frequency choice.
    fraTestFreq->setVisible(optStandard[MIL704_F]->isChecked());
}


// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void Mil704FirmwareTestWindow::EnableRunControls(bool enabled)
{
    // Only the four test frames are disabled, so Observations can still be edited during a run.
    for (int i = 0; i < MIL704_GROUPS; ++i)
        fraTestMode[i]->setEnabled(enabled);
    for (QWidget *w : {static_cast<QWidget *>(cmdSelect), static_cast<QWidget *>(cmdUnselect),
                       static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(fraRevision)})
        w->setEnabled(enabled);
    mnuFPrint->setEnabled(enabled);
    // After a run the phase frame stays greyed in single-phase mode, as Activate left it.
    fraPhase->setEnabled(enabled && gSteadyState.ThreePhase == 1);
}

void Mil704FirmwareTestWindow::RunSelectedTests()
{
    // Rebuilt so the suffixes and durations match the supply and selections at the moment of the
    // run.
    BuildTestTable();
    SetTestDurations();
    EnableRunControls(false);

    // The report header is filled and the run begun before the set-up commands, and the estimate
    // is refreshed once the run has started.
    mRunner->FillReportHeader(gSteadyState.DcMode, kMil704ReportTitle, UserData());
    mRunner->BeginRun();
    RefreshEstimate();

    const int revision = SelectedRevision();
    // Sends the abort and coupling set-up first, then the revision, then the test frequency for
    // that revision, all ahead of the first test.
    SendCommand(0, Mil704AbortCouplingCommand(SelectedPhase(), IsMultiUnit(gModelIndex)));
    SendCommand(0, Mil704VersionCommand(revision));
    SendCommand(0, Mil704FrequencyCommand(revision, SelectedTestFreq()));

    // The runner runs the steps and FinishRun gets their result; the controls come back afterwards
    // either way.
    mRunner->FinishRun(mRunner->RunTests(Steps()));
    EnableRunControls(true);
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

void Mil704FirmwareTestWindow::PrintReportPage(const FirmwareReportRec &record)
{
    PrintTextReport(*this, record);
}

void Mil704FirmwareTestWindow::ShowTextReportNotSupported()
{
    ::ShowTextReportNotSupported();
}

void Mil704FirmwareTestWindow::PrintReportDocument()
{
    Print_MIL704_Word(*this);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void Mil704FirmwareTestWindow::mnuFExit_Click()
{
    // Sets the dialog result to 1 before the common exit closes the window.
    gDialogResult = 1;
    FirmwareTestWindow::mnuFExit_Click();
}

// ---------------------------------------------------------------------------------------------
// File menu
// ---------------------------------------------------------------------------------------------

TestFile704Controls Mil704FirmwareTestWindow::FileControls()
{
    // Mirrors the MS704 version but ignores the revision passed in, since this optStandard_Click
    // reads the selected option itself.
    return {ListOf(optStandard),
            {ListOf(chkNormal), ListOf(chkTransient), ListOf(chkEmergency), ListOf(chkAbnormal)},
            {txtSite, txtTestedBy, txtEUT, txtComment},
            [this](int) { optStandard_Click(); }};
}
