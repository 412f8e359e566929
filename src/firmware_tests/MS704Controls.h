// The controls of the MIL-STD-704 revision A to F window that its selection rules, test set-up,
// monitor log and test file work on, with their captions and indexes, the window's record of
// the chosen selections, and the click reactions of its options. The window owns one of these
// and places its frames in its tabs; the routines in MS704Rules.h, MS704Setup.h and
// MS704TestFile.h take it.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// ---------------------------------------------------------------------------------------------
// Captions and indexes
// ---------------------------------------------------------------------------------------------

enum MS704Revision { REV_704A = 0, REV_704B, REV_704C, REV_704D, REV_704E, REV_704F, MS704_REVISIONS };
enum MS704Group { GROUP_TAC = 0, GROUP_TVF, GROUP_SAC, GROUP_SVF, GROUP_SXF, MS704_GROUPS };
enum MS704TestFreq { FREQ_800 = 0, FREQ_600, FREQ_400, FREQ_360, FREQ_60, MS704_TEST_FREQS };
enum MS704Phase { PHASE_A = 0, PHASE_B, PHASE_C, PHASE_ALL, MS704_PHASES };

extern const std::array<QString, MS704_REVISIONS> kMS704RevisionCaptions;
extern const std::array<QString, MS704_GROUPS> kMS704GroupCaptions;
extern const std::array<QString, MS704_TEST_FREQS> kMS704TestFreqCaptions;
extern const std::array<float, MS704_TEST_FREQS> kMS704TestFrequencies;   // Hz
extern const std::array<QString, 8> kMS704NormalCaptions;
extern const std::array<QString, 7> kMS704TransientCaptions;
extern const std::array<QString, 1> kMS704TransferCaptions;
extern const std::array<QString, 9> kMS704AbnormalCaptions;
extern const std::array<QString, 4> kMS704EmergencyCaptions;
extern const std::array<QString, 4> kMS704PowerFailCaptions;

// Entries of the test-condition list: "A" to "Z", then "AA" to "RR".
constexpr int kTestConditionCount = 44;

// The letters of test-condition list index (0 .. 43): one letter for 0 to 25, the letter
// whose place in the alphabet is index - 25, doubled, for 26 to 43.
QString TestConditionLetters(int index);

// ---------------------------------------------------------------------------------------------
// Window state
// ---------------------------------------------------------------------------------------------

// The choices a run uses, copied from the controls by ReadTestSelections. An index keeps its
// value while no option of its array is selected.
struct MS704Selection {
    short PhaseIndex = PHASE_A;
    short RevisionIndex = REV_704F;
    short PowerGroupIndex = GROUP_TAC;
    short TestFreqIndex = FREQ_400;
    bool SingleStep = false;            // "Single:" rather than "Continuous"
    short TestConditionIndex = 0;       // list index of cmbTestCondition
    short AutoCycle = 0;                // tick state of chkVarFreqRepeat
};

// ---------------------------------------------------------------------------------------------
// The controls
// ---------------------------------------------------------------------------------------------

class MS704Controls : public QObject {
public:
    // Creates every control, named and captioned, in its start state, inside the frames below
    // (children of owner), and connects the click reactions. Nothing is sent.
    explicit MS704Controls(QWidget *owner);
    ~MS704Controls() override;

    // "Test Settings": revision, phase, power group, test frequency.
    QGroupBox *fraRevision = nullptr;
    std::array<QRadioButton *, MS704_REVISIONS> optStandard{};
    QGroupBox *fraPhase = nullptr;
    std::array<QRadioButton *, MS704_PHASES> optPhase{};
    QGroupBox *fraPowerGroup = nullptr;
    std::array<QRadioButton *, MS704_GROUPS> optPowerGroup{};
    QGroupBox *fraTestFreq = nullptr;                   // "Nom. Freq:", hidden at first
    std::array<QRadioButton *, MS704_TEST_FREQS> optTestFreq{};
    QCheckBox *chkVarFreqRepeat = nullptr;              // "TVF/SVF Auto Cycle"
    QLabel *lblFNom = nullptr;                          // nominal frequency, "400 Hz"

    // Execution: continuous, or one test condition.
    QGroupBox *fraExeMode = nullptr;
    std::array<QRadioButton *, 2> optExeMode{};
    QComboBox *cmbTestCondition = nullptr;

    // Test boxes, one frame per test group: fraTestMode_2 (Normal) to fraTestMode_7 (Power Failure).
    std::array<QFrame *, 6> fraTestGroups{};
    std::array<QCheckBox *, 8> chkNormal{};
    std::array<QCheckBox *, 7> chkTransients{};
    std::array<QCheckBox *, 1> chkTransfer{};
    std::array<QCheckBox *, 9> chkAbnormal{};
    std::array<QCheckBox *, 4> chkEmergency{};
    std::array<QCheckBox *, 4> chkPowerFail{};

    // Delay between interrupts, on the Transfer frame.
    QGroupBox *fra201Delay = nullptr;
    QLineEdit *txt201Delay = nullptr;

    // "Monitor:" read-outs; txtVOut[0] is txtVOut(1), phase A.
    QGroupBox *fraMonitor = nullptr;
    std::array<QLineEdit *, 3> txtVOut{};
    QLineEdit *txtFOut = nullptr;

    // "User Data:" of the report header.
    QGroupBox *fraUserData = nullptr;
    QLineEdit *txtSite = nullptr;
    QLineEdit *txtTestedBy = nullptr;
    QLineEdit *txtEUT = nullptr;
    QLineEdit *txtComment = nullptr;

    MS704Selection Selection;
    short LastInterruptDelay = 1;       // whole seconds last sent to the source or read from it

    // What the window adds to the reactions: refreshing the time estimate (after a revision,
    // phase, group, auto-cycle or test box click), and loading a power group's test durations
    // and distortion limits (after a power-group click). Either may stay empty.
    std::function<void()> RefreshEstimate;
    std::function<void(int group)> GroupChosen;

    // The click reactions. Selecting an option from code runs its reaction when the selection
    // changes, as the user's click does; a reaction asked for while one of the same array is
    // still running further up runs once that one has finished, so no cascade can recurse.
    void optStandard_Click(int index);
    void optPowerGroup_Click(int group);
    void optTestFreq_Click(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cascade {
        bool running = false;
        int pending = -1;
    };
    void RunReaction(Cascade &cascade, int index, const std::function<void(int)> &reaction,
                     const std::function<bool(int)> &stillSelected);
    void Estimate();
    void BuildSettings(QWidget *owner);
    void BuildTests(QWidget *owner);
    void BuildMonitorAndUserData(QWidget *owner);
    void ConnectReactions();

    Cascade mRevisionCascade;
    Cascade mGroupCascade;
};
