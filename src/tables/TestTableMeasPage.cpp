// The test-table window's EUT measurement page: the panel on the standard's host, the update
// and "Acquire data at all frequencies" buttons with Abort Meas., and the acquisition of a run's
// end. Each standard's window builds the page with its own limits and verdicts.
#include "tables/TestTableWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "firmware_tests/EutPanel.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "measure/WaveformGraphSettingsDialog.h"
#include "measure/HarmonicDisplaySetupDialog.h"
#include "platform/MsgBox.h"
#include "report/WordReport.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

EutPanelHost TestTableWindow::MeasurementHost(const QString &failureLine)
{
    EutPanelHost h;
    h.limitsFile = LimitsFilePath();
    h.measFolder = [] { return ReportFolder(); };
    h.measFileName = [this](int index) { return MeasFileName(index); };
    h.testFrequencyIndex = [this] { return cmbTestFrequency->currentIndex(); };
    h.updateAllPhases = [] { return gSteadyState.ThreePhase != 0; };
    h.status = [this](const QString &text) { ShowStatusNow(text); };
    // The acquisition leaves a single phase selected; the tables work with all of them.
    h.afterEvaluate = [] { SendCommand(0, QStringLiteral("inst:coup all")); };
    h.settingsRequested = [this](int tab) { ShowMeasurementSettings(tab); };
    h.tableRules = true;
    h.displayBlocks = [] { return WaveformDisplayBlocks(); };
    h.harmonicBand = [] { return HarmonicBandLimit(gSteadyState.Frequency, gSteadyState.ThreePhase != 0); };
    h.tabShown = [this](int tab) { txtObservations->setVisible(tab == 0); };
    // failureLine is copied into the callback and printed under the panel's description of the
    // failure.
    h.acquisitionFailed = [failureLine](const QString &description) {
        MsgBox(description + QStringLiteral("\r\n") + failureLine, vbInformation);
    };
    h.acquired = [this](int index) {
        // An index must lie within both the standard's frequency count and MeasAcquired. Any other
        // index is ignored.
        if (index >= 0 && index < mStd.testFrequencies.count && index < int(mState.MeasAcquired.size()))
            mState.MeasAcquired[size_t(index)] = 1;
    };
    // The report takes a frequency's data from its last acquisition, which did not get them all.
    h.notAcquired = [this](int index) {
        // Clearing checks only MeasAcquired's size.
        if (index >= 0 && index < int(mState.MeasAcquired.size()))
            mState.MeasAcquired[size_t(index)] = 0;
    };
    return h;
}

void TestTableWindow::BuildMeasurementPage(const EutPanelHost &host, const std::function<void(QHBoxLayout *)> &addToRow)
{
    // The button row goes above the panel in the frame's vertical layout. The cast assumes the
    // frame already has that layout.
    auto *buttons = new QHBoxLayout;
    cmdAutoAcquire = new QPushButton(QStringLiteral("Acquire data at all frequencies"), fraEutPanel);
    cmdAutoAcquire->setObjectName(QStringLiteral("cmdAutoAcquire"));
    cmdMeasAbort = new QPushButton(QStringLiteral("Abort Meas."), fraEutPanel);
    cmdMeasAbort->setObjectName(QStringLiteral("cmdMeasAbort"));
    cmdMeasAbort->setEnabled(false);
    buttons->addWidget(cmdAutoAcquire);
    buttons->addWidget(cmdMeasAbort);
    buttons->addStretch();
    // Lets a standard add its own widgets to the row before it is placed.
    if (addToRow)
        addToRow(buttons);
    auto *layout = static_cast<QVBoxLayout *>(fraEutPanel->layout());
    layout->addLayout(buttons);
    mEut = new EutPanel(host, fraEutPanel);
    // Stretch 1 gives the panel the height left below the buttons.
    layout->addWidget(mEut, 1);

    mEut->cmdUpdateMeas->setText(QStringLiteral("Update Meas."));
    mEut->cmdFileRead->setText(QStringLiteral("Read Meas. Data from File"));
    mEut->cmdVHarmonics->hide();
    // The page's own handler: the acquisition buttons rest while one acquisition runs.
    disconnect(mEut->cmdUpdateMeas, &QPushButton::clicked, mEut, nullptr);
    connect(mEut->cmdUpdateMeas, &QPushButton::clicked, this, [this] { cmdUpdateMeas_Click(); });
    connect(cmdAutoAcquire, &QPushButton::clicked, this, [this] { cmdAutoAcquire_Click(); });
    // Abort only sets the flag. The sweep in cmdAutoAcquire_Click reads it between its one-second
    // waits.
    connect(cmdMeasAbort, &QPushButton::clicked, this, [this] { mState.MeasAbortRequested = true; });
}

void TestTableWindow::ShowMeasurementSettings(int tab)
{
    // Tab 1 opens waveform settings and tab 2 harmonic display settings. After each, the graphs of
    // one or three phases are drawn again. Other tabs do nothing.
    const int phases = gSteadyState.ThreePhase != 0 ? 3 : 1;
    if (tab == 1) {
        WaveformGraphSettingsDialog dialog(this);
        dialog.exec();
        mEut->RedrawWaveforms(phases == 3);
    } else if (tab == 2) {
        HarmonicDisplaySetupDialog dialog(this);
        dialog.exec();
        for (int p = 0; p < phases; ++p)
            mEut->Display_Spectrum_Graph(*mEut->pegoSpectrum[size_t(p)], mEut->PhaseCurrentSpectrum[size_t(p)], p, 0);
    }
}

QString TestTableWindow::LimitsFilePath() const
{
    return LibraryFile(mStd.distortionLimitsFile);
}

QString TestTableWindow::MeasFileName(int index) const
{
    // Each test-frequency entry has its own file: the standard's prefix, the entry's name, then
    // ".txt".
    return mStd.measFilePrefix + tables::TestFrequencyName(index, mStd.testFrequencies) + QStringLiteral(".txt");
}

void TestTableWindow::LoadMeasurementLimits(int group)
{
    // The host's path is refreshed first because the library, and with it the limits file, may
    // have changed since the host was built.
    mEut->Host().limitsFile = LimitsFilePath();
    mEut->LoadDistortionLimits(group);
}

void TestTableWindow::ShowModeCaptions(const QString &acTotalCaption, const QString &powerLabel)
{
    // DC captions are used only when DcMode is exactly 1.
    const bool dc = gSteadyState.DcMode == 1;
    const struct {
        QString name;
        const char *ac, *dc;
    } labels[] = {
        {QStringLiteral("lblVoltRMS"), "Volt RMS (V):", "Volt DC (V):"},
        {QStringLiteral("lblCurrRMS"), "Curr RMS (A):", "Curr DC (A):"},
        {QStringLiteral("lblFreqMeas"), "Hz", "DC"},
        {powerLabel, "App. Power (VA):", "Power (W):"},
    };
    // Labels are found by object name, and a name the panel lacks is skipped. powerLabel lets each
    // standard name its own power label.
    for (const auto &l : labels)
        if (auto *label = mEut->findChild<QLabel *>(l.name))
            label->setText(QLatin1String(dc ? l.dc : l.ac));
    mEut->lblUnBal->setText(dc ? QStringLiteral("Total W         ") : acTotalCaption);
}

void TestTableWindow::ShowStatusNow(const QString &text)
{
    StatusBar1->showMessage(text);
    // repaint draws the message at once instead of waiting for the event loop, which is busy
    // during an acquisition.
    StatusBar1->repaint();
}

EutAcquireEnd TestTableWindow::AcquireMeasData(int threePhase)
{
    // Any nonzero value means three-phase.
    return mEut->AcquireMeasData(threePhase != 0);
}

int TestTableWindow::MeasSweepLastEntry(int group) const
{
    const auto &variable = mStd.variableFrequencyGroups;
    const bool choosable = variable.empty() ? group == mStd.variableFrequencyGroup
                                            : std::find(variable.begin(), variable.end(), group) != variable.end();
    // -1 tells the sweep to measure only the entry currently shown. In a variable-frequency group
    // it runs to the combo's last entry.
    return choosable ? cmbTestFrequency->count() - 1 : -1;
}

QPushButton *TestTableWindow::NewPeakResetButton(QWidget *parent, const std::function<QString()> &cleared)
{
    // cleared is called at each click, so the text written into the inrush boxes is read at that
    // moment.
    auto *button = new QPushButton(QStringLiteral("clr"), parent);
    button->setObjectName(QStringLiteral("cmdResetPeak"));
    button->setToolTip(QStringLiteral("Clear peak hold latch"));
    RestDuringAcquisition(button);
    connect(button, &QPushButton::clicked, this, [this, cleared] { ResetPeakCurrents(cleared()); });
    return button;
}

void TestTableWindow::ResetPeakCurrents(const QString &cleared)
{
    if (gSteadyState.ThreePhase != 0) {
        // Each phase is selected with inst:nsel before its peak latch is reset. Phases A, B and C
        // map to txtInrush 0, 1 and 2.
        SendCommand(0, QStringLiteral("inst:nsel 1;:meas:curr:ampl:res"));
        mEut->txtInrush[0]->setText(cleared);
        // A split-phase unit has no phase B to reset.
        if (!IsSplitPhase(gModelIndex)) {
            SendCommand(0, QStringLiteral("inst:nsel 2;:meas:curr:ampl:res"));
            mEut->txtInrush[1]->setText(cleared);
        }
        SendCommand(0, QStringLiteral("inst:nsel 3;:meas:curr:ampl:res"));
        mEut->txtInrush[2]->setText(cleared);
    } else {
        SendCommand(0, QStringLiteral("meas:curr:ampl:reset"));
        mEut->txtInrush[0]->setText(cleared);
    }
}

void TestTableWindow::SetAcquisitionButtons(bool enabled)
{
    mEut->cmdUpdateMeas->setEnabled(enabled);
    cmdAutoAcquire->setEnabled(enabled);
    // The other controls registered in mAcquisitionRests follow the two acquisition buttons.
    for (QWidget *control : std::as_const(mAcquisitionRests))
        control->setEnabled(enabled);
}

void TestTableWindow::cmdUpdateMeas_Click()
{
    // The acquisition may close the window, and the buttons are re-enabled only if it still
    // exists.
    QPointer<TestTableWindow> alive(this);
    SetAcquisitionButtons(false);
    AcquireMeasData(gSteadyState.ThreePhase);
    if (alive)
        SetAcquisitionButtons(true);
}

void TestTableWindow::cmdAutoAcquire_Click()
{
    QPointer<TestTableWindow> alive(this);
    const MeasSweepStyle &sweep = mStd.measSweep;
    // The settling time per frequency differs between simulation and a real interface.
    const int settle = gInterfaceType != IF_SIMULATION ? sweep.settleSecondsLink : sweep.settleSecondsSimulation;
    SetAcquisitionButtons(false);
    cmdMeasAbort->setEnabled(true);
    mState.MeasAbortRequested = false;
    mSweepActive = true;
    // The entry shown before the sweep, which is chosen again at its end.
    const int remembered = cmbTestFrequency->currentIndex();
    // With reselect, SelectTestFrequency is called. Otherwise only the combo changes, and its
    // handler does the rest.
    const auto choose = [this, &sweep](int index) {
        if (sweep.reselect)
            SelectTestFrequency(index);
        else
            cmbTestFrequency->setCurrentIndex(index);   // the entry's handler programs a change
    };

    const int last = MeasSweepLastEntry(SelectedPowerGroup());
    // The loop measures while the source answers: once it has fallen silent the frequencies left
    // would each wait out every reading.
    bool allStored = true;
    bool sourceLost = false;
    const auto acquire = [&] {
        const EutAcquireEnd end = AcquireMeasData(gSteadyState.ThreePhase);
        allStored = allStored && end == EutAcquireEnd::Stored;
        sourceLost = end == EutAcquireEnd::SourceLost;
    };
    if (last >= 0) {
        // Entries 1 to last are measured in order. Entry 0 is never part of the sweep.
        for (int i = 1; i <= last; ++i) {
            choose(i);
            ShowStatusNow(QStringLiteral("Measuring EUT Performance Data at ")
                          + tables::TestFrequencyName(i, mStd.testFrequencies) + QStringLiteral(", please wait..."));
            // The EUT settles at its new frequency; Abort Meas. is heard meanwhile.
            bool stop = false;
            // One second per pass, processing events so that Abort Meas. and a close are seen. If
            // the window is gone, the loop returns at once without touching its controls.
            for (int s = 0; s < settle && !stop; ++s) {
                WaitSeconds(1);
                QCoreApplication::processEvents();
                if (!alive)
                    return;
                stop = mState.MeasAbortRequested;
            }
            // The frequency whose settling was cut short is still measured; none follows it.
            acquire();
            if (!alive)
                return;
            // After an abort or a silent source, the frequencies left are skipped.
            if (stop || sourceLost)
                break;
        }
    } else {
        // Groups without a sweep take one acquisition at the remembered entry.
        ShowStatusNow(QStringLiteral("Acquiring EUT Data at ") + tables::TestFrequencyName(remembered, mStd.testFrequencies)
                      + QStringLiteral(", please wait..."));
        acquire();
        if (!alive)
            return;
    }

    // Back to the entry chosen before.
    choose(remembered);
    // A lost source is reported ahead of incomplete readings, and those ahead of success.
    ShowStatusNow(sourceLost ? QStringLiteral("Data acquisition stopped: no readings came from the source.")
                  : allStored ? QStringLiteral("Data acquisition completed.")
                              : QStringLiteral("Data acquisition ended: not every reading came from the source."));
    cmdMeasAbort->setEnabled(false);
    SetAcquisitionButtons(true);
    mState.MeasAbortRequested = false;
    mSweepActive = false;
    // A set mCloseAfterSweep closes the window only now, after the buttons and flags have been
    // restored.
    if (mCloseAfterSweep) {
        mCloseAfterSweep = false;
        close();
    }
}
