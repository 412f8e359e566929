// The ABD0100.1.8 test-table window: the directive's profile for the shared engine and its EUT
// measurement page (one or all test frequencies, power-factor, unbalance and harmonic verdicts
// within the analyser's bandwidth, one measurement file a test frequency).
#include "tables/abd/frmABD010018Tables.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "firmware_tests/EutPanel.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/SampleArrays.h"
#include "link/Waits.h"
#include "measure/Globals.h"
#include "measure/frmMeasGraphSetup.h"
#include "measure/frmSetup.h"
#include "platform/MsgBox.h"
#include "platform/GraphControl.h"
#include "report/WordReport.h"
#include "shell/Globals.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

const TableStandard &AbdTableStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmABD010018Tables");
        t.caption = QStringLiteral("Airbus ABD0100.1.8 Test Tables");
        t.formSlot = TF_ABD;
        t.helpTopic = 370;
        t.builtInLibraries = {QStringLiteral("ABD010018_RevD"), QStringLiteral("ABD010018_RevE")};
        t.fallbackLibrary = 1;
        t.libraryListFile = QStringLiteral("ABDUserTestLibraries.txt");
        t.structurePrefix = QStringLiteral("ABD_Structure_Tbl_");
        t.waveformListFile = QStringLiteral("ABD_WaveformList.txt");
        t.sequenceFilterName = QStringLiteral("ABD Test File");
        t.tableLabel = QStringLiteral("Table ");
        t.groups = {
            {QStringLiteral("Table A: 115V/400 Hz CF AC Power"), false, QLatin1Char('A')},
            {QStringLiteral("Table B: 26V/400 Hz CF AC Power"), false, QLatin1Char('B')},
            {QStringLiteral("Table C: 115V/360-800 Hz VF AC Power"), false, QLatin1Char('C')},
            {QStringLiteral("Table D: Conventional 28V DC Network Power"), true, QLatin1Char('D')},
            {QStringLiteral("Table E: NBPT 28V DC Network Power"), true, QLatin1Char('E')},
        };
        t.lockedGroups = {3, 4};
        t.dcGroup = 3;
        t.acGroup = 0;
        t.variableFrequencyGroup = 2;
        t.firstGroupSwitchHz = 400;
        return t;
    }();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

frmABD010018Tables::frmABD010018Tables(QWidget *parent) : TestTableWindow(AbdTableStandard(), parent)
{
    BuildMeasurementControls();
    mEut->InitialiseDisplays();
}

QString frmABD010018Tables::MeasFileName(int index)
{
    return QStringLiteral("MeasData_ABD01008_") + tables::TestFrequencyName(index) + QStringLiteral(".txt");
}

QString frmABD010018Tables::MeasFolder()
{
    return ReportFolder();
}

QString frmABD010018Tables::LimitsFilePath() const
{
    return LibraryFile(QStringLiteral("ABD010018_Distortion_Limits.ini"));
}

void frmABD010018Tables::BuildMeasurementControls()
{
    EutPanelHost h;
    h.limitsFile = LimitsFilePath();
    h.limitsSection = [](int code) { return QStringLiteral("TABLE_") + QChar(u'A' + code); };
    h.measFolder = [] { return MeasFolder(); };
    h.measFileName = [](int index) { return MeasFileName(index); };
    h.testFrequencyIndex = [this] { return cmbTestFrequency->currentIndex(); };
    h.updateAllPhases = [] { return gSteadyState.ThreePhase != 0; };
    h.status = [this](const QString &text) { ShowStatusNow(text); };
    // The acquisition leaves a single phase selected; the tables work with all of them.
    h.afterEvaluate = [] { SendCommand(0, QStringLiteral("inst:coup all")); };
    h.settingsRequested = [this](int tab) { cmdDispSettings_Click(tab); };
    h.tableRules = true;
    h.displayBlocks = [] { return WaveformDisplayBlocks(); };
    h.unbalanceFloorVa = 500;
    h.unbalanceLimit = [](float va) { return tables::VaUnbalanceLimit(va); };
    h.pfLeadLimit = [](float va) { return PfLeadLimit(va); };
    h.pfLagLimit = [](float va) { return PfLagLimit(va); };
    h.harmonicBand = [] { return HarmonicBandLimit(gSteadyState.Frequency, gSteadyState.ThreePhase != 0); };
    h.tabShown = [this](int tab) { txtObservations->setVisible(tab == 0); };
    h.acquisitionFailed = [](const QString &description) {
        MsgBox(description + QStringLiteral("\r\nError occured in module AcquireMeasData."), vbInformation);
    };
    h.acquired = [this](int index) {
        if (index >= 0 && index < kTestFrequencyCount)
            State().MeasAcquired[size_t(index)] = 1;
    };

    auto *buttons = new QHBoxLayout;
    cmdAutoAcquire = new QPushButton(QStringLiteral("Acquire data at all frequencies"), fraEutPanel);
    cmdAutoAcquire->setObjectName(QStringLiteral("cmdAutoAcquire"));
    cmdMeasAbort = new QPushButton(QStringLiteral("Abort Meas."), fraEutPanel);
    cmdMeasAbort->setObjectName(QStringLiteral("cmdMeasAbort"));
    cmdMeasAbort->setEnabled(false);
    buttons->addWidget(cmdAutoAcquire);
    buttons->addWidget(cmdMeasAbort);
    buttons->addStretch();
    auto *layout = static_cast<QVBoxLayout *>(fraEutPanel->layout());
    layout->addLayout(buttons);
    mEut = new EutPanel(h, fraEutPanel);
    layout->addWidget(mEut, 1);

    mEut->cmdUpdateMeas->setText(QStringLiteral("Update Meas."));
    mEut->cmdFileRead->setText(QStringLiteral("Read Meas. Data from File"));
    mEut->cmdFileRead->setToolTip(QStringLiteral("Load measurement data from file"));
    mEut->cmdVHarmonics->hide();
    mEut->lblCDistLimit->setText(QStringLiteral("Limits:                  Pass/Fail"));
    // The window's own handler: both acquisition buttons rest while one acquisition runs.
    disconnect(mEut->cmdUpdateMeas, &QPushButton::clicked, mEut, nullptr);
    connect(mEut->cmdUpdateMeas, &QPushButton::clicked, this, [this] { cmdUpdateMeas_Click(); });
    connect(cmdAutoAcquire, &QPushButton::clicked, this, [this] { cmdAutoAcquire_Click(); });
    connect(cmdMeasAbort, &QPushButton::clicked, this, [this] { State().MeasAbortRequested = true; });
}

void frmABD010018Tables::ShowStatusNow(const QString &text)
{
    StatusBar1->showMessage(text);
    StatusBar1->repaint();
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void frmABD010018Tables::ActivateMeasurements()
{
    if (!mEut)
        return;
    mEut->ShowPhaseDisplays(gSteadyState.ThreePhase != 0);
    mEut->Host().limitsFile = LimitsFilePath();
    mEut->LoadDistortionLimits(gSteadyState.DcMode == 1 ? 0 : gSteadyState.ThreePhase != 0 ? 6 : 5);
}

void frmABD010018Tables::AcquireMeasData(int threePhase)
{
    mEut->AcquireMeasData(threePhase != 0);
}

void frmABD010018Tables::cmdUpdateMeas_Click()
{
    QPointer<frmABD010018Tables> alive(this);
    mEut->cmdUpdateMeas->setEnabled(false);
    cmdAutoAcquire->setEnabled(false);
    AcquireMeasData(gSteadyState.ThreePhase);
    if (!alive)
        return;
    mEut->cmdUpdateMeas->setEnabled(true);
    cmdAutoAcquire->setEnabled(true);
}

void frmABD010018Tables::cmdAutoAcquire_Click()
{
    QPointer<frmABD010018Tables> alive(this);
    const bool link = gInterfaceType != IF_SIMULATION;
    cmdAutoAcquire->setEnabled(false);
    mEut->cmdUpdateMeas->setEnabled(false);
    cmdMeasAbort->setEnabled(true);
    State().MeasAbortRequested = false;
    const int remembered = cmbTestFrequency->currentIndex();

    if (SelectedPowerGroup() == Standard().variableFrequencyGroup) {
        const int last = cmbTestFrequency->count() - 1;
        for (int i = 1; i <= last; ++i) {
            ChooseTestFrequency(i);
            ShowStatusNow(QStringLiteral("Measuring EUT Performance Data at ") + tables::TestFrequencyName(i)
                          + QStringLiteral(", please wait..."));
            // The EUT settles at its new frequency; Abort is heard meanwhile.
            const int settle = link ? 2 : 5;
            for (int s = 0; s < settle; ++s) {
                WaitSeconds(1);
                QCoreApplication::processEvents();
                if (!alive)
                    return;
                if (State().MeasAbortRequested) {
                    i = last + 1;
                    break;
                }
            }
            AcquireMeasData(gSteadyState.ThreePhase);
            if (!alive)
                return;
        }
    } else {
        ShowStatusNow(QStringLiteral("Acquiring EUT Data at ") + tables::TestFrequencyName(remembered)
                      + QStringLiteral(", please wait..."));
        AcquireMeasData(gSteadyState.ThreePhase);
        if (!alive)
            return;
    }

    ChooseTestFrequency(remembered);
    ShowStatusNow(QStringLiteral("Data acquisition completed."));
    cmdMeasAbort->setEnabled(false);
    cmdAutoAcquire->setEnabled(true);
    mEut->cmdUpdateMeas->setEnabled(true);
    State().MeasAbortRequested = false;
}

void frmABD010018Tables::cmdDispSettings_Click(int tab)
{
    const int phases = gSteadyState.ThreePhase != 0 ? 3 : 1;
    if (tab == 1) {
        frmMeasGraphSetup dialog(this);
        dialog.exec();
        const int n = kSamplesPerBlock * WaveformDisplayBlocks();
        for (int p = 0; p < 3; ++p)
            mEut->SetupWaveformGraph(*mEut->pegoCurrent[size_t(p)], p, 2, n);
        for (int p = 0; p < phases; ++p) {
            GraphControl &graph = *mEut->pegoCurrent[size_t(p)];
            const std::vector<float> &data = mEut->PhaseWaveformData[size_t(p)];
            graph.SetSeriesData(0, std::span<const float>(data).first(size_t(n)));
            graph.SetSeriesData(1, std::span<const float>(data).subspan(size_t(n), size_t(n)));
            graph.Redraw();
        }
    } else if (tab == 2) {
        frmSetup dialog(this);
        dialog.exec();
        for (int p = 0; p < phases; ++p)
            mEut->Display_Spectrum_Graph(*mEut->pegoSpectrum[size_t(p)], mEut->PhaseCurrentSpectrum[size_t(p)], p, 0);
    }
}
