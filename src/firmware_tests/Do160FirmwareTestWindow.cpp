// The DO-160 section 16 window: construction, Load and Activate, the DO-160 rules on its
// controls, the run, closing, and the File menu.
#include "firmware_tests/Do160FirmwareTestWindow.h"

#include <QCheckBox>
#include <QComboBox>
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

#include "firmware_tests/Do160TestFile.h"
#include "firmware_tests/Globals.h"
#include "firmware_tests/TestFileCommon.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/CommandButton.h"
#include "platform/MsgBox.h"
#include "platform/ResControls.h"
#include "platform/StringTable.h"
#include "report/WordReport.h"
#include "station/Globals.h"

namespace {

// Runs the DO-160 section 16 tests on top of FirmwareTestWindow: three tab frames of test check
// boxes plus an observations page, and a column of phase, standard and group options. The selected
// standard, group and phase decide which tests are offered, the interruption choices and, through
// gDo160Runner, each test's command suffix and duration. Steps() maps every box to its index in
// kDo160TestTable and is used both for the time estimate and for the run. Activation asks the
// source for its standard and group, and a run sends them before handing the steps to the runner.
// ReportView gathers the box states for the text and Word reports.
constexpr int kHelpTopic = 360;
constexpr int kQueryTimeoutSeconds = 2;
constexpr float kActivateSettleMs = 1000.0f;   // before the source is asked for its standard

// Runner settings: every test command starts with this prefix, and abort failures and the comments
// heading use these texts.
FirmwareRunnerSettings Do160RunnerSettings()
{
    FirmwareRunnerSettings s;
    s.commandPrefix = QStringLiteral("*OPC;:DO160");
    s.abortFailedText = QStringLiteral("COMMAND ERROR : Failed to ABORT DO160 Test for phase.");
    s.commentsHeading = QStringLiteral("User Comments");
    return s;
}

// File extension, the open and save filters and the Save As title for .160 test files.
TestFileMenuTexts Do160FileTexts()
{
    return {QStringLiteral(".160"), QStringLiteral("DO-160 Immunity Tests (*.160)|*.160|All Files (*.*)|*.*"),
            QStringLiteral("DO 160 Immunity Tests (*.160)|*.160|All Files (*.*)|*.*"),
            QStringLiteral("Save DO160 Test File As...")};
}

// Hiding alone would leave a test checked that is no longer offered; clearing it keeps the check
// state in line with what is shown.
void HideAndClear(QCheckBox *box)
{
    box->hide();
    box->setCheckState(Qt::Unchecked);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

Do160FirmwareTestWindow::Do160FirmwareTestWindow(QWidget *owner) : FirmwareTestWindow(owner, QStringLiteral("frmRTCA"), QStringLiteral("RTCA-DO160"))
{
    BuildControls(QStringLiteral("mnuFnew"),
                  {"txtTestedBy", "txtEUT", "txtTemp", "txtHumidity", "txtComment", "txtSite", "txtPressure"});
    lblFType->setStyleSheet(QStringLiteral("color: blue;"));
    // Besides the file texts and the load and save functions, the runner gets a function that
    // unchecks every test box, and one that runs after a file has been loaded.
    StartRunner(gDo160Runner, Do160RunnerSettings(),
                {Do160FileTexts(), [this](const QString &path) { return LoadTestFile(*this, path); },
                 [this](const QString &path) { return SaveTestFile(*this, path); },
                 [this] {
                     for (QCheckBox *b : chkNormal)
                         b->setCheckState(Qt::Unchecked);
                     for (QCheckBox *b : chkEmergency)
                         b->setCheckState(Qt::Unchecked);
                     for (QCheckBox *b : chkAbnormal)
                         b->setCheckState(Qt::Unchecked);
                 },
                 // The standard and group handlers ran before the file's boxes were read: the
                 // boxes the choice does not offer are hidden and cleared now.
                 [this] { UpdateTestAvailability(); }});
    // Handlers are connected before FormLoad, so changes made during loading already refresh the
    // estimate.
    ConnectHandlers();
    FormLoad();
}

Do160FirmwareTestWindow::~Do160FirmwareTestWindow() = default;

QWidget *Do160FirmwareTestWindow::BuildTests()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    tabSections = new QTabBar(area);
    tabSections->setObjectName(QStringLiteral("tabSections"));
    const QStringList tabs = {"Normal State", "Emergency", "Abnormal", "Observations"};
    const QStringList tips = {"Test selections for Normal State Tests", "Test selections for Emergency tests",
                              "Test selections for Abnormal tests", "User observations made during test"};
    for (int i = 0; i < tabs.size(); ++i) {
        tabSections->addTab(tabs[i]);
        tabSections->setTabToolTip(i, tips[i]);
    }
    layout->addWidget(tabSections);

    // The four frames share one place; the tab strip shows one of them.
    auto *stack = new QGridLayout;
    // All four frames go into cell (0, 0), so only the one left visible is seen.
    for (int i = 0; i < 4; ++i) {
        fraTestMode[i] = new QFrame(area);
        fraTestMode[i]->setObjectName(QStringLiteral("fraTestMode_%1").arg(i));
        fraTestMode[i]->setFrameShape(QFrame::StyledPanel);
        stack->addWidget(fraTestMode[i], 0, 0);
    }
    layout->addLayout(stack);
    SetTabFrames({fraTestMode.begin(), fraTestMode.end()});

    auto box = [](QFrame *frame, const QString &name, int index) {
        auto *b = new QCheckBox(frame);
        b->setObjectName(QStringLiteral("%1_%2").arg(name).arg(index));
        return b;
    };
    auto *normal = new QGridLayout(fraTestMode[0]);
    // Normal box i sits in grid row i, so the combo boxes below share a row with their test by
    // using the test index as the row.
    for (int i = 0; i < kDo160NormalTests; ++i) {
        chkNormal[i] = box(fraTestMode[0], QStringLiteral("chkNormal"), i);
        chkNormal[i]->setText(QString::fromUtf8(kDo160TestTable[i].caption));
        normal->addWidget(chkNormal[i], i, 0);
    }
    cmbFreq = new QComboBox(fraTestMode[0]);
    cmbFreq->setObjectName(QStringLiteral("cmbFreq"));
    cmbFreq->setEditable(true);
    normal->addWidget(cmbFreq, DO160_FREQ_MODULATION, 1);
    cmbVMod = new QComboBox(fraTestMode[0]);
    cmbVMod->setObjectName(QStringLiteral("cmbVMod"));
    cmbVMod->setEditable(true);
    normal->addWidget(cmbVMod, DO160_VOLT_MODULATION, 1);
    auto *interruption = new QHBoxLayout;
    cmbInt = new QComboBox(fraTestMode[0]);
    cmbInt->setObjectName(QStringLiteral("cmbInt"));
    txtRepeat = new QLineEdit(QStringLiteral("2"), fraTestMode[0]);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    txtRepeat->setAlignment(Qt::AlignCenter);
    txtRepeat->setMaximumWidth(32);
    lblTimes = new QLabel(QStringLiteral("X"), fraTestMode[0]);
    lblTimes->setObjectName(QStringLiteral("lblTimes"));
    interruption->addWidget(cmbInt);
    interruption->addWidget(lblTimes);
    interruption->addWidget(txtRepeat);
    normal->addLayout(interruption, DO160_POWER_INTERRUPTION, 1);
    // Frequency transients and variations start hidden; UpdateTestAvailability decides later
    // whether they are offered.
    chkNormal[DO160_FREQ_TRANSIENTS]->hide();
    chkNormal[DO160_FREQ_VARIATIONS]->hide();

    auto *emergency = new QVBoxLayout(fraTestMode[1]);
    for (int i = 0; i < kDo160EmergencyTests; ++i) {
        chkEmergency[i] = box(fraTestMode[1], QStringLiteral("chkEmergency"), i);
        chkEmergency[i]->setText(QString::fromUtf8(kDo160TestTable[kDo160EmergencyOffset + i].caption));
        emergency->addWidget(chkEmergency[i]);
    }
    emergency->addStretch();
    auto *abnormal = new QVBoxLayout(fraTestMode[2]);
    for (int i = 0; i < kDo160AbnormalTests; ++i) {
        chkAbnormal[i] = box(fraTestMode[2], QStringLiteral("chkAbnormal"), i);
        chkAbnormal[i]->setText(QString::fromUtf8(kDo160TestTable[kDo160AbnormalOffset + i].caption));
        abnormal->addWidget(chkAbnormal[i]);
    }
    abnormal->addStretch();
    // The abnormal box is found by subtracting kDo160AbnormalOffset from its table index;
    // emergency boxes use kDo160EmergencyOffset the same way.
    chkAbnormal[DO160_ABNORMAL_FREQ_TRANSIENT - kDo160AbnormalOffset]->hide();

    auto *observations = new QVBoxLayout(fraTestMode[3]);
    txtObservations = new QPlainTextEdit(QStringLiteral("Observations:"), fraTestMode[3]);
    txtObservations->setObjectName(QStringLiteral("txtObservations"));
    observations->addWidget(txtObservations);

    // The Normal State frame shows first, its tab selected.
    fraTestMode[1]->hide();
    fraTestMode[2]->hide();
    fraTestMode[3]->hide();

    auto *buttons = new QHBoxLayout;
    // Neither is the window's Enter button: Enter typed in a text box selects no tests.
    cmdSelect = CommandButton(QStringLiteral("Select All"), QStringLiteral("cmdSelect"), area);
    cmdUnselect = CommandButton(QStringLiteral("Unselect All"), QStringLiteral("cmdUnselect"), area);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdUnselect);
    layout->addLayout(buttons);
    return area;
}

QWidget *Do160FirmwareTestWindow::BuildRightColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    // FirmwarePhaseFrame fills optPhase with the phase buttons.
    fraPhase = FirmwarePhaseFrame(column, optPhase);
    fraStandard = FirmwareOptionFrame(column, QStringLiteral("fraStandard"), QStringLiteral("Standard:"),
                                      QStringLiteral("optStandard"), kDo160StandardCaptions, optStandard);
    // These placeholder captions (Group 1, Group 2, …) are replaced by GroupCaption for standards
    // that define their own.
    std::array<QString, kDo160Groups> groups;
    for (int i = 0; i < kDo160Groups; ++i)
        groups[size_t(i)] = QStringLiteral("Group %1").arg(i + 1);
    fraGroup = FirmwareOptionFrame(column, QStringLiteral("fraGroup"), QStringLiteral("&Group:"),
                                   QStringLiteral("optGroup"), groups, optGroup);
    // Defaults until Activate reads the source: the first phase, RTCA and the first group.
    optPhase[0]->setChecked(true);
    optStandard[STD_RTCA]->setChecked(true);
    optGroup[0]->setChecked(true);
    layout->addWidget(fraPhase);
    layout->addWidget(fraStandard);
    layout->addWidget(fraGroup);
    layout->addStretch();
    return column;
}

void Do160FirmwareTestWindow::ConnectHandlers()
{
    OnOptionSelected(this, optStandard, [this] { optStandard_Click(); });
    OnOptionSelected(this, optGroup, [this] { optGroup_Click(); });
    // Changing the phase reruns the availability rules, because the abnormal unbalance test
    // depends on the phase.
    OnOptionSelected(this, optPhase, [this] { UpdateTestAvailability(); });
    // Every test box change refreshes the time estimate.
    auto estimateOnChange = [this](QCheckBox *b) {
        connect(b, &QCheckBox::stateChanged, this, [this] { RefreshEstimate(); });
    };
    for (QCheckBox *b : chkNormal)
        estimateOnChange(b);
    for (QCheckBox *b : chkEmergency)
        estimateOnChange(b);
    for (QCheckBox *b : chkAbnormal)
        estimateOnChange(b);
    connect(txtRepeat, &QLineEdit::textChanged, this, [this] { txtRepeat_Change(); });
    ConnectCommonHandlers(kHelpTopic);
}

// ---------------------------------------------------------------------------------------------
// Load and Activate
// ---------------------------------------------------------------------------------------------

void Do160FirmwareTestWindow::FormLoad()
{
    NamePhaseOptions(ListOf(optPhase));
    // The combo boxes are filled here, because BuildTestTable later appends their current texts to
    // the command suffixes.
    cmbFreq->addItems(kDo160FrequencyLevels);
    cmbFreq->setCurrentIndex(0);
    cmbVMod->addItems(kDo160ModulationDepths);
    cmbVMod->setCurrentIndex(0);
    // The interruption choices follow the default standard and group.
    FillInterruptChoices();
    UpdateTestAvailability();
    // No test file is current when the window opens.
    gDo160Runner.TestFileName.clear();
    LoadResCaptions(this);
    StartWordProcessor(this);
}

void Do160FirmwareTestWindow::Form_Activate()
{
    // Runs on each activation, so the phase-dependent boxes follow the source's current phase
    // setup.
    const bool multiPhase = gSteadyState.ThreePhase == 1;
    OfferPhaseOptions(fraPhase, ListOf(optPhase));
    GroupCaption();

    // The captions of the first two Normal and Emergency tests are reset from the table.
    for (int i = 0; i < 2; ++i) {
        chkNormal[i]->setText(QString::fromUtf8(kDo160TestTable[i].caption));
        chkEmergency[i]->setText(QString::fromUtf8(kDo160TestTable[kDo160EmergencyOffset + i].caption));
    }
    QCheckBox *unbalance[] = {chkNormal[DO160_NORMAL_UNBALANCE],
                              chkEmergency[DO160_EMERGENCY_UNBALANCE - kDo160EmergencyOffset]};
    // The unbalance tests are offered only in three-phase setups; otherwise they are hidden and
    // unchecked.
    for (QCheckBox *b : unbalance) {
        if (multiPhase)
            b->show();
        else
            HideAndClear(b);
    }
    chkNormal[DO160_FREQ_MODULATION]->show();
    cmbFreq->show();
    chkNormal[DO160_WAVE_DISTORTION]->show();
    cmbVMod->show();
    chkNormal[DO160_VOLT_MODULATION]->setText(QString::fromUtf8(kDo160TestTable[DO160_VOLT_MODULATION].caption));
    ShowOutputState(this);
    // Suffixes and durations are rebuilt from the current combo box texts and selection.
    BuildTestTable();
    SetTestDurations();

    // With a real interface, the window waits one second and then reads the standard from the
    // source; the group is changed only when its reply can be parsed.
    if (gInterfaceType != IF_SIMULATION) {
        DelayMs(kActivateSettleMs);
        const QString standard = QuerySource(0, QStringLiteral("do160:stan?"), kQueryTimeoutSeconds);
        optStandard[Do160StandardFromReply(standard)]->setChecked(true);
        const QString group = QuerySource(0, QStringLiteral("do160:gro?"), kQueryTimeoutSeconds);
        if (const std::optional<int> g = Do160GroupFromReply(group))
            optGroup[*g]->setChecked(true);
    } else {
        optStandard[STD_RTCA]->setChecked(true);
        optGroup[0]->setChecked(true);
    }

    // Shows the nominal frequency with no decimals, for example 400 → "400 Hz".
    lblFNom->setText(FormatNumber(gSteadyState.Frequency, QStringLiteral("###")) + QStringLiteral(" Hz"));
    QCheckBox *surge = chkAbnormal[DO160_ABNORMAL_SURGE - kDo160AbnormalOffset];
    // The surge test can be chosen only when VoltageRange is not 0; in the low range it shows a
    // different caption.
    const bool highRange = gSteadyState.VoltageRange != 0;
    surge->setEnabled(highRange);
    surge->setText(highRange ? QString::fromUtf8(kDo160TestTable[DO160_ABNORMAL_SURGE].caption)
                             : kDo160LowRangeSurgeCaption);
}

// ---------------------------------------------------------------------------------------------
// DO-160 rules on the controls
// ---------------------------------------------------------------------------------------------

int Do160FirmwareTestWindow::SelectedStandard() const
{
    return LastCheckedOption(ListOf(optStandard));
}

int Do160FirmwareTestWindow::SelectedGroup() const
{
    return LastCheckedOption(ListOf(optGroup));
}

int Do160FirmwareTestWindow::SelectedPhase() const
{
    return LastCheckedOption(ListOf(optPhase));
}

// Rebuilds two parallel lists, one entry per test index: the command suffix and the duration in
// seconds. The editable combo boxes' texts are appended exactly as they appear.
void Do160FirmwareTestWindow::BuildTestTable()
{
    gDo160Runner.TestSuffixes.clear();
    gDo160Runner.TestDurations.clear();
    for (int i = 0; i < kDo160Tests; ++i) {
        QString suffix = QString::fromLatin1(kDo160TestTable[i].suffix);
        if (i == DO160_FREQ_MODULATION)
            suffix += cmbFreq->currentText();
        else if (i == DO160_VOLT_MODULATION)
            suffix += cmbVMod->currentText();
        else if (i == DO160_POWER_INTERRUPTION)
            suffix += cmbInt->currentText();
        gDo160Runner.TestSuffixes << suffix;
        gDo160Runner.TestDurations << kDo160TestTable[i].seconds;
    }
}

// Standards without groups keep the table's fixed durations; for the others, Do160Durations
// replaces them with the durations for the selected group. The suffixes are rebuilt first if they
// are not one per test, for example still empty.
void Do160FirmwareTestWindow::SetTestDurations()
{
    const int standard = SelectedStandard();
    if (!Do160HasGroups(standard)) {
        BuildTestTable();
        return;
    }
    if (gDo160Runner.TestSuffixes.size() != kDo160Tests)
        BuildTestTable();
    gDo160Runner.TestDurations = Do160Durations(standard, SelectedGroup());
}

// The choices depend on standard and group, and the selection resets to the first entry, so an
// earlier choice is lost.
void Do160FirmwareTestWindow::FillInterruptChoices()
{
    cmbInt->clear();
    cmbInt->addItems(Do160InterruptChoices(SelectedStandard(), SelectedGroup()));
    cmbInt->setCurrentIndex(0);
}

// The group frame is visible only for standards that supply group captions.
void Do160FirmwareTestWindow::GroupCaption()
{
    const std::optional<std::array<QString, kDo160Groups>> captions = Do160GroupCaptions(SelectedStandard());
    fraGroup->setVisible(captions.has_value());
    if (captions)
        for (int i = 0; i < kDo160Groups; ++i)
            optGroup[i]->setText((*captions)[i]);
}

// Without groups, all three frequency tests are hidden. The first group offers the Normal and
// Abnormal frequency transients; the other groups offer only Normal frequency variations.
void Do160FirmwareTestWindow::UpdateTestAvailability()
{
    const int standard = SelectedStandard();
    QCheckBox *transients = chkNormal[DO160_FREQ_TRANSIENTS];
    QCheckBox *variations = chkNormal[DO160_FREQ_VARIATIONS];
    QCheckBox *abnormalTransient = chkAbnormal[DO160_ABNORMAL_FREQ_TRANSIENT - kDo160AbnormalOffset];
    if (!Do160HasGroups(standard)) {
        HideAndClear(transients);
        HideAndClear(variations);
        HideAndClear(abnormalTransient);
    } else if (SelectedGroup() == 0) {
        transients->show();
        HideAndClear(variations);
        abnormalTransient->show();
    } else {
        HideAndClear(transients);
        variations->show();
        HideAndClear(abnormalTransient);
    }
    // Every standard: only RTCA2 on all phases has the three-phase unbalance test.
    QCheckBox *unbalance = chkAbnormal[DO160_ABNORMAL_UNBALANCE - kDo160AbnormalOffset];
    if (standard == STD_RTCA2 && SelectedPhase() == kDo160PhaseAll)
        unbalance->show();
    else
        HideAndClear(unbalance);
}

QList<FirmwareTestStep> Do160FirmwareTestWindow::Steps() const
{
    // In the low range the firmware's surge tests would leave the relay open.
    const bool lowRangeAc = gSteadyState.DcMode == 0 && gSteadyState.VoltageRange == 0;
    // Low-range AC surge steps, Normal or Abnormal, get KeepOutputOn as their after-test command;
    // every other step gets none.
    auto after = [lowRangeAc](int index) {
        return lowRangeAc && (index == DO160_NORMAL_SURGE || index == DO160_ABNORMAL_SURGE)
            ? AfterTestCommand::KeepOutputOn
            : AfterTestCommand::Nothing;
    };
    // One step per box, in Normal, Emergency, Abnormal order, each carrying its kDo160TestTable
    // index; power interruption runs as many times as Do160RepeatCount reads from the repeat box.
    QList<FirmwareTestStep> steps;
    for (int i = 0; i < kDo160NormalTests; ++i)
        steps.append({.box = chkNormal[i],
                      .index = i,
                      .runs = i == DO160_POWER_INTERRUPTION ? Do160RepeatCount(txtRepeat->text()) : 1,
                      .after = after(i)});
    for (int i = 0; i < kDo160EmergencyTests; ++i)
        steps.append({.box = chkEmergency[i], .index = kDo160EmergencyOffset + i});
    for (int i = 0; i < kDo160AbnormalTests; ++i)
        steps.append({.box = chkAbnormal[i],
                      .index = kDo160AbnormalOffset + i,
                      .after = after(kDo160AbnormalOffset + i)});
    return steps;
}

QString Do160FirmwareTestWindow::EstimateTestTime() const
{
    // The estimate is based on the same steps a run would use, with the current time passed for
    // the finish-time text.
    return FirmwareEstimateText(mRunner->EstimateSeconds(Steps()), CurrentDateTime());
}

// State 1 checks the boxes and any other value unchecks them, but only visible, enabled boxes
// change, so hidden tests and a disabled surge test stay as they are. The Observations tab has no
// boxes.
void Do160FirmwareTestWindow::SelectTabTests(int state)
{
    auto set = [state](QCheckBox *b) {
        if (!b->isHidden() && b->isEnabled())
            b->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
    };
    switch (tabSections->currentIndex()) {
    case 0:
        for (QCheckBox *b : chkNormal)
            set(b);
        break;
    case 1:
        for (QCheckBox *b : chkEmergency)
            set(b);
        break;
    case 2:
        for (QCheckBox *b : chkAbnormal)
            set(b);
        break;
    default:
        break;   // Observations
    }
}

// ---------------------------------------------------------------------------------------------
// Option, tab and repeat handlers
// ---------------------------------------------------------------------------------------------

void Do160FirmwareTestWindow::optStandard_Click()
{
    FillInterruptChoices();
    GroupCaption();
    UpdateTestAvailability();
    SetTestDurations();
    RefreshEstimate();
}

// Same as a standard change, except that the group captions cannot change.
void Do160FirmwareTestWindow::optGroup_Click()
{
    FillInterruptChoices();
    UpdateTestAvailability();
    SetTestDurations();
    RefreshEstimate();
}


void Do160FirmwareTestWindow::txtRepeat_Change()
{
    // setText below emits textChanged again; the flag stops that nested call from running.
    if (mRepeatBusy)
        return;
    mRepeatBusy = true;
    const QString count = QString::number(Do160RepeatCount(txtRepeat->text()));
    // Writes back only when the text differs, so the box shows the count that will be used.
    if (txtRepeat->text() != count)
        txtRepeat->setText(count);
    mRepeatBusy = false;
    RefreshEstimate();
}

// ---------------------------------------------------------------------------------------------
// The run
// ---------------------------------------------------------------------------------------------

void Do160FirmwareTestWindow::EnableRunControls(bool enabled)
{
    // Only the three test frames are locked; the Observations page stays editable during a run.
    for (int i = 0; i < 3; ++i)
        fraTestMode[i]->setEnabled(enabled);
    for (QWidget *w : {static_cast<QWidget *>(cmdSelect), static_cast<QWidget *>(cmdUnselect),
                       static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(fraStandard),
                       static_cast<QWidget *>(fraPhase), static_cast<QWidget *>(fraGroup)})
        w->setEnabled(enabled);
    mnuFPrint->setEnabled(enabled);
}

void Do160FirmwareTestWindow::RunSelectedTests()
{
    // The suffixes and durations are refreshed so the run uses the combo boxes' current texts.
    BuildTestTable();
    SetTestDurations();
    EnableRunControls(false);

    const int standard = SelectedStandard();
    const int group = SelectedGroup();
    mRunner->FillReportHeader(gSteadyState.DcMode, Do160ReportTitle(standard), UserData());
    mRunner->BeginRun();
    RefreshEstimate();

    SendCommand(0, Do160StandardCommand(standard));
    const QString groupCommand = Do160GroupCommand(standard, group);
    // Standards without groups give an empty group command, and nothing is sent for them.
    if (!groupCommand.isEmpty())
        SendCommand(0, groupCommand);
    // The coupling abort command for the selected phase goes to every unit, taking into account
    // whether the model uses several units.
    SendToAllUnits(Do160AbortCouplingCommand(SelectedPhase(), IsMultiUnit(gModelIndex)));

    // The run blocks here until the runner has gone through every step; controls are re-enabled
    // afterwards.
    mRunner->FinishRun(mRunner->RunTests(Steps()));
    EnableRunControls(true);
}

// ---------------------------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------------------------

Do160ReportView Do160FirmwareTestWindow::ReportView()
{
    Do160ReportView view;
    view.standard = SelectedStandard();
    view.standardCaption = optStandard[view.standard]->text();
    view.phaseCaption = optPhase[SelectedPhase()]->text();
    view.group = SelectedGroup();
    view.dcMode = gSteadyState.DcMode;
    // Each frame is shown while its tab caption and boxes are read, then returned to its earlier
    // hidden state. Each box records its text, whether it is not hidden, and whether it is
    // checked.
    auto read = [this, &view](int section, auto &boxes) {
        QFrame *frame = fraTestMode[section];
        const bool hidden = frame->isHidden();
        frame->show();
        view.tabCaptions[section] = tabSections->tabText(section);
        for (QCheckBox *b : boxes)
            view.sections[section].append({b->text(), !b->isHidden(), b->isChecked()});
        frame->setHidden(hidden);
    };
    read(0, chkNormal);
    read(1, chkEmergency);
    read(2, chkAbnormal);
    view.frequencyLevel = cmbFreq->currentText();
    view.modulationDepth = cmbVMod->currentText();
    view.interruption = cmbInt->currentText();
    view.repeat = txtRepeat->text();
    view.observations = txtObservations->toPlainText();
    return view;
}

int Do160FirmwareTestWindow::PrintTextReport(const FirmwareReportRec &record)
{
    // Text output goes through ShowSimpleText; the returned value comes from PrintDo160Report.
    return PrintDo160Report(record, ReportView(), [this](const QString &text) { ShowSimpleText(text); });
}

void Do160FirmwareTestWindow::PrintReportPage(const FirmwareReportRec &record)
{
    // The result of the text report is ignored here.
    PrintTextReport(record);
}

void Do160FirmwareTestWindow::PrintReportDocument()
{
    Print_DO160_Word();
}

void Do160FirmwareTestWindow::ShowTextReportNotSupported()
{
    MsgBox(QStringLiteral("Sorry, text file output in RTCA/DO-160") + QStringLiteral("\r\n")
               + QStringLiteral("mode not supported."),
           vbInformation);
}

void Do160FirmwareTestWindow::Print_DO160_Word()
{
    // The Word document combines the runner's collected report with the current control view.
    WriteDo160Document(gDo160Runner.Report, ReportView());
}
