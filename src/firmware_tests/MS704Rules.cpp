// Selection rules of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704Rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "firmware_tests/MS704Controls.h"
#include "firmware_tests/TestFileCommon.h"
#include "link/Globals.h"
#include "link/Helpers.h"

namespace {

bool ThreePhaseSource()
{
    return gSteadyState.ThreePhase != 0;
}

// Index of the highest selected option of an array, -1 when none is.
template <std::size_t N> int SelectedIndex(const std::array<QRadioButton *, N> &options)
{
    // The scan runs from the top, so if several options were checked the highest wins: with
    // options 1 and 3 checked it returns 3.
    for (int i = int(N) - 1; i >= 0; --i) {
        if (options[i]->isChecked())
            return i;
    }
    return -1;
}

// Clearing as well as disabling keeps a test that cannot run from staying ticked, and so from
// being printed as chosen.
void DisableAndClear(QCheckBox *box)
{
    box->setEnabled(false);
    box->setCheckState(Qt::Unchecked);
}

} // namespace

// An option that is already unchecked returns at once, so nothing is toggled and no reaction is
// triggered for it.
void DeselectOption(QRadioButton *option)
{
    if (!option->isChecked())
        return;
    // Qt ignores an attempt to uncheck an auto-exclusive button, so exclusivity is lifted around
    // setChecked(false) and restored at once so the user's clicks stay exclusive.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

void UpdateRevisionOptions(MS704Controls &c)
{
    // This is an exact float comparison: only a nominal frequency of exactly 60 takes this branch,
    // while 59.9 takes the else branch.
    if (gSteadyState.Frequency == 60.0f) {
        for (int i = REV_704A; i <= REV_704E; ++i)
            c.optStandard[i]->setEnabled(false);
        c.optStandard[REV_704F]->setChecked(true);
        c.fraTestFreq->setVisible(true);
        // Only in simulation are the 60 Hz test frequency and SXF picked here; with a real source
        // those selections stay as they were.
        if (gInterfaceType == IF_SIMULATION) {
            c.optTestFreq[FREQ_60]->setChecked(true);
            c.optPowerGroup[GROUP_SXF]->setChecked(true);
        }
    } else {
        c.fraTestFreq->setVisible(c.optStandard[REV_704F]->isChecked());
    }
    c.lblFNom->setText(FormatNumber(gSteadyState.Frequency, QStringLiteral("###")) + QStringLiteral(" Hz"));
}

void UpdatePowerGroupOptions(MS704Controls &c)
{
    // All groups are re-enabled first, so a change from a single-phase to a three-phase source
    // brings TAC and TVF back. Their deselection can leave no group selected, which
    // UpdateFrequencyOptions then treats as TAC.
    if (c.optStandard[REV_704F]->isChecked()) {
        for (QRadioButton *group : c.optPowerGroup)
            group->setEnabled(true);
        if (!ThreePhaseSource()) {
            for (int g : {GROUP_TAC, GROUP_TVF}) {
                c.optPowerGroup[g]->setEnabled(false);
                DeselectOption(c.optPowerGroup[g]);
            }
        }
        return;
    }
    // Before revision F the selection is forced to TAC or SAC, so an earlier choice of TVF, SVF or
    // SXF is replaced.
    for (QRadioButton *group : c.optPowerGroup)
        group->setEnabled(false);
    c.optPowerGroup[GROUP_SAC]->setEnabled(true);
    if (ThreePhaseSource()) {
        c.optPowerGroup[GROUP_TAC]->setEnabled(true);
        c.optPowerGroup[GROUP_TAC]->setChecked(true);
    } else {
        c.optPowerGroup[GROUP_SAC]->setChecked(true);
    }
}

void UpdateFrequencyOptions(MS704Controls &c)
{
    const int selected = SelectedIndex(c.optPowerGroup);
    // No selected group, for example after TAC was deselected on a single-phase source, behaves as
    // TAC.
    const int group = selected < 0 ? int(GROUP_TAC) : selected;
    // Every frequency is disabled first and each case enables only its own, so options of the
    // previous group do not linger.
    for (QRadioButton *option : c.optTestFreq)
        option->setEnabled(false);
    switch (group) {
    case GROUP_TVF:
    case GROUP_SVF:
        c.optTestFreq[FREQ_400]->setChecked(true);
        for (int i : {FREQ_800, FREQ_600, FREQ_400, FREQ_360})
            c.optTestFreq[i]->setEnabled(true);
        // The nominal frequency written here is the one UpdateRevisionOptions reads. After SXF
        // sets it to 60, that rule leaves only revision F.
        gSteadyState.Frequency = 400;
        c.chkVarFreqRepeat->setEnabled(true);
        break;
    case GROUP_SXF:
        c.optTestFreq[FREQ_60]->setChecked(true);
        c.optTestFreq[FREQ_60]->setEnabled(true);
        gSteadyState.Frequency = 60;
        c.chkVarFreqRepeat->setEnabled(false);
        break;
    default:
        c.optTestFreq[FREQ_400]->setChecked(true);
        c.optTestFreq[FREQ_400]->setEnabled(true);
        gSteadyState.Frequency = 400;
        c.chkVarFreqRepeat->setEnabled(false);
        break;
    }
}

void UpdateTestAvailability(MS704Controls &c, int group)
{
    QCheckBox *const unbalance = c.chkNormal[3];
    QCheckBox *const phaseDifference = c.chkNormal[4];
    QCheckBox *const abnormalNominal = c.chkAbnormal[0];
    QCheckBox *const emergencyUnbalance = c.chkEmergency[3];
    const std::array<QCheckBox *, 3> powerFailPhases = {c.chkPowerFail[1], c.chkPowerFail[2], c.chkPowerFail[3]};

    // All seven boxes are re-enabled first, so a change of group undoes the previous group's
    // restrictions before the current ones apply.
    for (QCheckBox *box : {unbalance, phaseDifference, abnormalNominal, emergencyUnbalance})
        box->setEnabled(true);
    for (QCheckBox *box : powerFailPhases)
        box->setEnabled(true);

    // SAC, SVF and SXF lose six boxes here. SVF also loses abnormalNominal below, so it loses all
    // seven, while TVF loses only that one.
    const bool singlePhaseGroup = group == GROUP_SAC || group == GROUP_SVF || group == GROUP_SXF;
    if (singlePhaseGroup) {
        for (QCheckBox *box : {unbalance, phaseDifference, emergencyUnbalance})
            DisableAndClear(box);
        for (QCheckBox *box : powerFailPhases)
            DisableAndClear(box);
    }
    if (group == GROUP_TVF || group == GROUP_SVF)
        DisableAndClear(abnormalNominal);
}

void ReadTestSelections(MS704Controls &c)
{
    MS704Selection &s = c.Selection;
    // A negative index, meaning nothing is selected, leaves the stored field as it was, so a
    // deselected power group keeps the last group read.
    auto take = [](short &field, int index) {
        if (index >= 0)
            field = short(index);
    };
    take(s.PhaseIndex, SelectedIndex(c.optPhase));
    take(s.RevisionIndex, SelectedIndex(c.optStandard));
    take(s.PowerGroupIndex, SelectedIndex(c.optPowerGroup));
    take(s.TestFreqIndex, SelectedIndex(c.optTestFreq));
    // SingleStep is true whenever the first execution option ("Continuous") is unchecked,
    // including when neither option is checked.
    s.SingleStep = !c.optExeMode[0]->isChecked();
    s.TestConditionIndex = short(c.cmbTestCondition->currentIndex());
    s.AutoCycle = short(BoxState(c.chkVarFreqRepeat));
}
