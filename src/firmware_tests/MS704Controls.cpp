// Controls, captions and click reactions of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "firmware_tests/MS704Rules.h"
#include "firmware_tests/MS704Setup.h"
#include "link/Globals.h"

// ---------------------------------------------------------------------------------------------
// Captions and indexes
// ---------------------------------------------------------------------------------------------

const std::array<QString, MS704_REVISIONS> kMS704RevisionCaptions = {
    QStringLiteral("704A"), QStringLiteral("704B"), QStringLiteral("704C"),
    QStringLiteral("704D-1980"), QStringLiteral("704E-1991"), QStringLiteral("704F-2004")};

// Captions are read by index: optPowerGroup element g takes caption g, and that same g is passed
// to the group reactions.
const std::array<QString, MS704_GROUPS> kMS704GroupCaptions = {
    QStringLiteral("TAC - Three Phase AC, Fixed Frequency"),
    QStringLiteral("TVF - Three Phase AC, Variable Frequency"),
    QStringLiteral("SAC - Single Phase AC, Fixed Frequency"),
    QStringLiteral("SVF - Single Phase AC, Variable Frequency"),
    QStringLiteral("SXF - Single Phase AC, 60 Hz Frequency")};

const std::array<QString, MS704_TEST_FREQS> kMS704TestFreqCaptions = {
    QStringLiteral("800 Hz"), QStringLiteral("600 Hz"), QStringLiteral("400 Hz"),
    QStringLiteral("360 Hz"), QStringLiteral("60 Hz")};

// Parallel to kMS704TestFreqCaptions: index 3 is the "360 Hz" option and sets a frequency of 360.
const std::array<float, MS704_TEST_FREQS> kMS704TestFrequencies = {800, 600, 400, 360, 60};

const std::array<QString, 8> kMS704NormalCaptions = {
    QStringLiteral("Steady State Limits, Nominal Voltage (Method 102)"),
    QStringLiteral("Steady State Limits, High Voltage (Method 102)"),
    QStringLiteral("Steady State Limits, Low Voltage (Method 102)"),
    QStringLiteral("Steady State Limits, Unbalance (Method 102)"),
    QStringLiteral("Voltage Phase Difference (Method 103)"),
    QStringLiteral("Voltage Modulation (Method 104)"),
    QStringLiteral("Frequency Modulation (Method 105)"),
    QStringLiteral("Voltage, Total Distortion (Method 107)")};

const std::array<QString, 7> kMS704TransientCaptions = {
    QStringLiteral("Voltage Transient, Over (Method 109)"),
    QStringLiteral("Voltage Transient, Under (Method 109)"),
    QStringLiteral("Voltage Transient, Combination (Method 109)"),
    QStringLiteral("Voltage Transient, Repetitive (Method 109)"),
    QStringLiteral("Frequency Transient, Over (Method 110)"),
    QStringLiteral("Frequency Transient, Under (Method 110)"),
    QStringLiteral("Frequency Transient, Combination (Method 110)")};

const std::array<QString, 1> kMS704TransferCaptions = {QStringLiteral("Power Interrupt (Method 201)")};

const std::array<QString, 9> kMS704AbnormalCaptions = {
    QStringLiteral("Abnormal Limits, Nominal (Method 301)"),
    QStringLiteral("Abnormal Limits, Low (Method 301)"),
    QStringLiteral("Abnormal Limits, High (Method 301)"),
    QStringLiteral("Abnormal Voltage Transients Over (Method 302)"),
    QStringLiteral("Abnormal Voltage Transients Under (Method 302)"),
    QStringLiteral("Abnormal Voltage Transients Combination (Method 302)"),
    QStringLiteral("Abnormal Frequency Transients Over (Method 303)"),
    QStringLiteral("Abnormal Frequency Transients Under (Method 303)"),
    QStringLiteral("Abnormal Frequency Transients Combination (Method 303)")};

const std::array<QString, 4> kMS704EmergencyCaptions = {
    QStringLiteral("Voltage and Frequency, Nominal (Method 401)"),
    QStringLiteral("Voltage and Frequency, Low (Method 401)"),
    QStringLiteral("Voltage and Frequency, High (Method 401)"),
    QStringLiteral("Voltage and Frequency, Unbalance (Method 401)")};

const std::array<QString, 4> kMS704PowerFailCaptions = {
    QStringLiteral("Three Phases (Method 601)"),
    QStringLiteral("Combination, One Phase (Method 602)"),
    QStringLiteral("Combination, Two Phases (Method 602)"),
    QStringLiteral("Phase Reversal (Method 603)")};

// The index is first clamped to 0 through kTestConditionCount - 1, so a negative index gives "A".
// Indexes 0 to 25 give one letter, and from 26 on the letter is doubled: 26 gives "AA" and 27
// "BB", as far as the count reaches.
QString TestConditionLetters(int index)
{
    const int i = qBound(0, index, kTestConditionCount - 1);
    if (i < 26)
        return QString(QChar(u'A' + i));
    return QString(2, QChar(u'A' + i - 26));
}

namespace {

const std::array<QString, MS704_PHASES> kPhaseCaptions = {
    QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("All")};

// A control array element is named after its array and index ("optPhase_2").
QString ElementName(const char *array, int index)
{
    return QString::fromLatin1(array) + QLatin1Char('_') + QString::number(index);
}

// Every frame gets an empty vertical layout here because AddOptions adds through frame->layout()
// and needs one to exist.
QGroupBox *Frame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(frame);
    return frame;
}

// All options share the frame as parent, so Qt's automatic exclusivity holds within one frame but
// not across frames.
template <std::size_t N>
void AddOptions(QGroupBox *frame, const char *array, const std::array<QString, N> &captions,
                std::array<QRadioButton *, N> &options)
{
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(captions[i], frame);
        options[i]->setObjectName(ElementName(array, int(i)));
        frame->layout()->addWidget(options[i]);
    }
}

// The frame must already have a layout; BuildTests gives each test group frame one before calling
// this.
template <std::size_t N>
void AddBoxes(QWidget *frame, const char *array, const std::array<QString, N> &captions,
              std::array<QCheckBox *, N> &boxes)
{
    for (std::size_t i = 0; i < N; ++i) {
        boxes[i] = new QCheckBox(captions[i], frame);
        boxes[i]->setObjectName(ElementName(array, int(i)));
        frame->layout()->addWidget(boxes[i]);
    }
}

QLineEdit *Box(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

MS704Controls::MS704Controls(QWidget *owner) : QObject(owner)
{
    // The build steps check the defaults (704F, phase A, 400 Hz, Continuous) before
    // ConnectReactions runs. Those initial checks therefore trigger no click reaction and set no
    // steady-state frequency.
    BuildSettings(owner);
    BuildTests(owner);
    BuildMonitorAndUserData(owner);
    ConnectReactions();
}

MS704Controls::~MS704Controls() = default;

void MS704Controls::BuildSettings(QWidget *owner)
{
    fraRevision = Frame(owner, "fraRevision", QStringLiteral("Mil-Std 704 &Rev:"));
    AddOptions(fraRevision, "optStandard", kMS704RevisionCaptions, optStandard);
    optStandard[REV_704F]->setChecked(true);

    fraPhase = Frame(owner, "fraPhase", QStringLiteral("Select &Phase:"));
    AddOptions(fraPhase, "optPhase", kPhaseCaptions, optPhase);
    optPhase[PHASE_A]->setChecked(true);

    fraPowerGroup = Frame(owner, "fraPowerGroup", QStringLiteral("Power Group:"));
    // No power group is checked at start, so no group reaction runs until an option is checked.
    AddOptions(fraPowerGroup, "optPowerGroup", kMS704GroupCaptions, optPowerGroup);

    fraTestFreq = Frame(owner, "fraTestFreq", QStringLiteral("Nom. Freq:"));
    AddOptions(fraTestFreq, "optTestFreq", kMS704TestFreqCaptions, optTestFreq);
    optTestFreq[FREQ_400]->setChecked(true);
    chkVarFreqRepeat = new QCheckBox(QStringLiteral("TVF/SVF Auto Cycle"), fraTestFreq);
    chkVarFreqRepeat->setObjectName(QStringLiteral("chkVarFreqRepeat"));
    chkVarFreqRepeat->setToolTip(QStringLiteral("When set, cycles through 400, 360, 600 and 800 Hz tests for TVF and SVF Group"));
    fraTestFreq->layout()->addWidget(chkVarFreqRepeat);
    // The frequency frame, together with its auto-cycle box, starts hidden.
    fraTestFreq->setVisible(false);

    // lblFNom gets owner as parent but is added to no layout and given no text here.
    lblFNom = new QLabel(owner);
    lblFNom->setObjectName(QStringLiteral("lblFNom"));

    fraExeMode = Frame(owner, "fraExeMode", QStringLiteral("Execution:"));
    AddOptions(fraExeMode, "optExeMode", std::array<QString, 2>{QStringLiteral("Continuous"), QStringLiteral("Single:")},
               optExeMode);
    optExeMode[0]->setChecked(true);
    cmbTestCondition = new QComboBox(fraExeMode);
    cmbTestCondition->setObjectName(QStringLiteral("cmbTestCondition"));
    // Item i of the combo box is TestConditionLetters(i), so the current index maps straight back
    // to its condition letters.
    for (int i = 0; i < kTestConditionCount; ++i)
        cmbTestCondition->addItem(TestConditionLetters(i));
    cmbTestCondition->setCurrentIndex(0);
    fraExeMode->layout()->addWidget(cmbTestCondition);
}

void MS704Controls::BuildTests(QWidget *owner)
{
    // Frame names start at 2: element 0 is "fraTestMode_2" and element 5 is "fraTestMode_7". Each
    // frame gets its layout before AddBoxes needs it.
    for (std::size_t i = 0; i < fraTestGroups.size(); ++i) {
        fraTestGroups[i] = new QFrame(owner);
        fraTestGroups[i]->setObjectName(ElementName("fraTestMode", int(i) + 2));
        new QVBoxLayout(fraTestGroups[i]);
    }
    AddBoxes(fraTestGroups[0], "chkNormal", kMS704NormalCaptions, chkNormal);
    AddBoxes(fraTestGroups[1], "chkTransients", kMS704TransientCaptions, chkTransients);
    AddBoxes(fraTestGroups[2], "chkTransfer", kMS704TransferCaptions, chkTransfer);
    AddBoxes(fraTestGroups[3], "chkAbnormal", kMS704AbnormalCaptions, chkAbnormal);
    AddBoxes(fraTestGroups[4], "chkEmergency", kMS704EmergencyCaptions, chkEmergency);
    AddBoxes(fraTestGroups[5], "chkPowerFail", kMS704PowerFailCaptions, chkPowerFail);

    // The delay frame sits inside group 2, the frame holding the Power Interrupt box, and is laid
    // out below that box.
    fra201Delay = new QGroupBox(QStringLiteral("Delay between interrupts:"), fraTestGroups[2]);
    fra201Delay->setObjectName(QStringLiteral("fra201Delay"));
    auto *delayRow = new QHBoxLayout(fra201Delay);
    // The default "1" matches the lower bound in the hint beside it.
    txt201Delay = Box(fra201Delay, "txt201Delay", QStringLiteral("1"));
    txt201Delay->setAlignment(Qt::AlignCenter);
    delayRow->addWidget(txt201Delay);
    delayRow->addWidget(new QLabel(QStringLiteral("secs (1 to 30 secs)"), fra201Delay));
    fraTestGroups[2]->layout()->addWidget(fra201Delay);
}

void MS704Controls::BuildMonitorAndUserData(QWidget *owner)
{
    fraMonitor = new QGroupBox(QStringLiteral("Monitor:"), owner);
    fraMonitor->setObjectName(QStringLiteral("fraMonitor"));
    auto *monitor = new QGridLayout(fraMonitor);
    const QStringList labels = {QStringLiteral("A:"), QStringLiteral("B:"), QStringLiteral("C:")};
    for (int i = 0; i < 3; ++i) {
        // Monitor boxes are named from 1 ("txtVOut_1") while the array counts from 0. The name is
        // converted to a QString inside Box, while qPrintable's temporary still exists.
        txtVOut[i] = Box(fraMonitor, qPrintable(ElementName("txtVOut", i + 1)));
        monitor->addWidget(new QLabel(labels[i], fraMonitor), i, 0);
        monitor->addWidget(txtVOut[i], i, 1);
    }
    txtFOut = Box(fraMonitor, "txtFOut", QStringLiteral("400.0"));
    monitor->addWidget(new QLabel(QStringLiteral("F:"), fraMonitor), 3, 0);
    monitor->addWidget(txtFOut, 3, 1);
    // All four monitor boxes are display-only.
    for (QLineEdit *box : {txtVOut[0], txtVOut[1], txtVOut[2], txtFOut})
        box->setReadOnly(true);

    fraUserData = new QGroupBox(QStringLiteral("User Data:"), owner);
    fraUserData->setObjectName(QStringLiteral("fraUserData"));
    auto *user = new QGridLayout(fraUserData);
    txtTestedBy = Box(fraUserData, "txtTestedBy", QStringLiteral("Test department"));
    txtTestedBy->setToolTip(QStringLiteral("Enter user or department info"));
    txtEUT = Box(fraUserData, "txtEUT");
    txtEUT->setToolTip(QStringLiteral("Equipment Under Test model"));
    txtComment = Box(fraUserData, "txtComment");
    txtComment->setToolTip(QStringLiteral("General information about test conditions"));
    txtSite = Box(fraUserData, "txtSite");
    const QList<QPair<QString, QLineEdit *>> rows = {{QStringLiteral("Tested by:"), txtTestedBy},
                                                     {QStringLiteral("EUT:"), txtEUT},
                                                     {QStringLiteral("Comment:"), txtComment},
                                                     {QStringLiteral("Test Site:"), txtSite}};
    // Row i puts the label in column 0 and its box in column 1, in the order of rows.
    for (int i = 0; i < rows.size(); ++i) {
        user->addWidget(new QLabel(rows[i].first, fraUserData), i, 0);
        user->addWidget(rows[i].second, i, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Click reactions
// ---------------------------------------------------------------------------------------------

void MS704Controls::ConnectReactions()
{
    // Each lambda captures the option's index because toggled carries only the new state.
    // Filtering on true means only the newly checked option runs its reaction, not the one being
    // unchecked.
    for (int i = 0; i < MS704_REVISIONS; ++i)
        connect(optStandard[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optStandard_Click(i);
        });
    for (int g = 0; g < MS704_GROUPS; ++g)
        connect(optPowerGroup[g], &QRadioButton::toggled, this, [this, g](bool on) {
            if (on)
                optPowerGroup_Click(g);
        });
    for (int i = 0; i < MS704_TEST_FREQS; ++i)
        connect(optTestFreq[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTestFreq_Click(i);
        });
    // A phase change only refreshes the estimate and runs no rules.
    for (QRadioButton *phase : optPhase)
        connect(phase, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Estimate();
        });

    // Every test box and the auto-cycle box refresh the estimate on any state change, whether the
    // box is checked or unchecked.
    QList<QCheckBox *> boxes = {chkVarFreqRepeat};
    boxes << QList<QCheckBox *>(chkNormal.begin(), chkNormal.end())
          << QList<QCheckBox *>(chkTransients.begin(), chkTransients.end())
          << QList<QCheckBox *>(chkTransfer.begin(), chkTransfer.end())
          << QList<QCheckBox *>(chkAbnormal.begin(), chkAbnormal.end())
          << QList<QCheckBox *>(chkEmergency.begin(), chkEmergency.end())
          << QList<QCheckBox *>(chkPowerFail.begin(), chkPowerFail.end());
    for (QCheckBox *box : boxes)
        connect(box, &QCheckBox::stateChanged, this, [this] { Estimate(); });

    // The filter applies the delay rule on Enter and on focus loss.
    txt201Delay->installEventFilter(this);
}

// RefreshEstimate is an optional callback; when it is unset, nothing is refreshed.
void MS704Controls::Estimate()
{
    if (RefreshEstimate)
        RefreshEstimate();
}

// Guards a reaction against re-entry. If the reaction itself checks another option of the same
// set, that option's toggled signal calls back in while running is set, and the nested call only
// records its index in pending. The recorded index then runs on the next pass instead of
// recursively. For example, a revision reaction that checks option 3 leaves pending at 3, and the
// next pass runs reaction(3).
void MS704Controls::RunReaction(Cascade &cascade, int index, const std::function<void(int)> &reaction,
                                const std::function<bool(int)> &stillSelected)
{
    if (cascade.running) {
        cascade.pending = index;
        return;
    }
    cascade.running = true;
    int next = index;
    // Each pass may ask for one more; the rules settle within a pass or two, the bound only
    // keeps a fault in them from hanging the window.
    for (int pass = 0; pass < 4 && next >= 0; ++pass) {
        // Cleared before each pass so only a request made during that pass is picked up.
        cascade.pending = -1;
        reaction(next);
        next = cascade.pending;
        // A request for an option that has since been unchecked is dropped.
        if (next >= 0 && !stillSelected(next))
            next = -1;
    }
    // Both fields are reset so the next click starts a fresh cascade, even when the pass bound
    // ended the loop with a request still recorded.
    cascade.pending = -1;
    cascade.running = false;
}

// The revision reaction ignores its index and reads the state from the controls. Power groups and
// frequencies are updated before the test selections are read, and revision options are updated
// last.
void MS704Controls::optStandard_Click(int index)
{
    RunReaction(
        mRevisionCascade, index,
        [this](int) {
            Estimate();
            UpdatePowerGroupOptions(*this);
            UpdateFrequencyOptions(*this);
            ReadTestSelections(*this);
            UpdateRevisionOptions(*this);
        },
        [this](int i) { return optStandard[i]->isChecked(); });
}

// Frequency options are updated and selections read before GroupChosen is told. Test availability
// for group g is set next, and the estimate is refreshed last, after all the changes.
void MS704Controls::optPowerGroup_Click(int group)
{
    RunReaction(
        mGroupCascade, group,
        [this](int g) {
            UpdateFrequencyOptions(*this);
            ReadTestSelections(*this);
            // GroupChosen is optional and is called with the group index only when it is set.
            if (GroupChosen)
                GroupChosen(g);
            UpdateTestAvailability(*this, g);
            Estimate();
        },
        [this](int g) { return optPowerGroup[g]->isChecked(); });
}

void MS704Controls::optTestFreq_Click(int index)
{
    // The index is clamped only for the table lookup, and TestFreqIndex keeps it as given. Index 3
    // sets the frequency to 360.
    gSteadyState.Frequency = kMS704TestFrequencies[qBound(0, index, MS704_TEST_FREQS - 1)];
    Selection.TestFreqIndex = short(index);
}

// ---------------------------------------------------------------------------------------------
// Delay box: Enter (consumed) and focus loss apply the delay rule
// ---------------------------------------------------------------------------------------------

bool MS704Controls::eventFilter(QObject *watched, QEvent *event)
{
    // Only the delay box is filtered; every other object and event falls through to the base
    // class.
    if (watched == txt201Delay) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ApplyInterruptDelay(*this);
                // Returning true consumes the Enter key, so it goes no further than this filter.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box, not the window: another window or a pop-up taking the focus for a
            // while gives it back to the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ApplyInterruptDelay(*this);
        }
    }
    // Focus-out events are passed on after the rule is applied, so the box still receives them.
    return QObject::eventFilter(watched, event);
}
