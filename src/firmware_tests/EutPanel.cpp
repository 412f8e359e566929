// The EUT measurement panel: its pages, the acquisition that fills them, the verdicts, the
// measurement file and the graphs and grids.
#include "firmware_tests/EutPanel.h"

#include <QApplication>
#include <QScopeGuard>
#include <optional>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "firmware_tests/EutAcquisition.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/TestFileCommon.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "link/SampleArrays.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "measure/TraceGraph.h"
#include "platform/CommandButton.h"
#include "platform/DataFile.h"
#include "platform/GraphControl.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/WordReport.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"

namespace {

// Applied only to graph displays in BuildPhasePage; the grids keep their own height.
constexpr int kGraphMinimumHeight = 250;   // pixels of a waveform or spectrum graph
// Each spectrum graph position holds one odd and one even bar, so 25 positions cover harmonics
// 1..50.
constexpr int kSpectrumPoints = 25;
// The plain grid's columns: frequency, current, percent, limit, verdict. GridColumns gives 7 when
// voltage spectra are shown.
constexpr int kGridColumns = 5;
// Converts grid pixel widths to twips for the column widths in SetupSpectrumGrid.
constexpr int kTwipsPerPixel = 15;

// Blocks of the present sample period and frequency (an unset period counts as 31.2 us).
int PresentBlocks()
{
    // Unlike AcquireMeasData, this only reads the period: an unset one is not stored back.
    return EutDisplayBlocks(gWaveAcquisition.Period != 0 ? gWaveAcquisition.Period : 31.2f, gSteadyState.Frequency);
}

QString PhaseName(int phase)
{
    return QStringLiteral("Phase ") + QChar(u'A' + phase);
}

QLineEdit *Box(QWidget *parent, const QString &name, const QString &text, bool locked = true)
{
    // Boxes are read-only unless locked is false; the limit boxes pass false so the operator can
    // type a limit.
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(locked);
    box->setAlignment(Qt::AlignRight);
    // Needed for the palette's Base colour set by SetBoxColour to be painted.
    box->setAutoFillBackground(true);
    return box;
}

void SetBoxColour(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

QColor ButtonFace()
{
    // The button face colour is the background for a passing or unjudged verdict box.
    return QApplication::palette().color(QPalette::Button);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

EutPanel::EutPanel(EutPanelHost host, QWidget *parent) : QWidget(parent), mHost(std::move(host))
{
    setObjectName(QStringLiteral("EutPanel"));
    // Each unset host hook gets a default here, so later code calls limitsSection, measFolder,
    // measFileName, testFrequencyIndex, updateAllPhases and unbalanceLimit without testing them;
    // the other hooks stay optional and are tested at each call.
    if (mHost.limitsFile.isEmpty())
        mHost.limitsFile = ProgramFolder() + QStringLiteral("/MS704_Distortion_Limits.ini");
    if (!mHost.limitsSection)
        mHost.limitsSection = [](int g) { return QStringLiteral("MS704_Group_") + QString::number(g); };
    if (!mHost.measFolder)
        mHost.measFolder = [] { return ReportFolder(); };
    if (!mHost.measFileName)
        mHost.measFileName = [](int i) { return QStringLiteral("MeasData_") + TestFrequencyName(i) + QStringLiteral(".txt"); };
    if (!mHost.testFrequencyIndex)
        mHost.testFrequencyIndex = [] { return 2; };
    if (!mHost.updateAllPhases)
        mHost.updateAllPhases = [] { return gSteadyState.ThreePhase != 0; };
    if (!mHost.unbalanceLimit)
        mHost.unbalanceLimit = [](float va) { return VaUnbalanceLimit(va); };
    // Clamped to 1..50; it sets the grid rows, the file's spectrum length (count + 1) and the
    // spectrum graph positions.
    mHost.harmonicCount = std::clamp(mHost.harmonicCount, 1, kEutHarmonics);
    if (mHost.thdDefault.isEmpty())
        mHost.thdDefault = QStringLiteral("12.0");

    auto *outer = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // No button of the panel is its window's Enter button: Enter typed in a box of a firmware
    // test window measures nothing.
    cmdUpdateMeas = CommandButton(QStringLiteral("Update"), QStringLiteral("cmdUpdateMeas"), this);
    cmdDispSettings = CommandButton(QStringLiteral("Settings"), QStringLiteral("cmdDispSettings"), this);
    // Disabled until ShowTab enables it on the Waveforms or Curr Graph tab.
    cmdDispSettings->setEnabled(false);
    buttons->addWidget(cmdUpdateMeas);
    buttons->addWidget(cmdDispSettings);
    buttons->addStretch();
    outer->addLayout(buttons);

    tabLoadMeas = new QTabBar(this);
    tabLoadMeas->setObjectName(QStringLiteral("tabLoadMeas"));
    for (const char *caption : {"Parameters", "Waveforms", "Curr Graph", "Curr Spectrum"})
        tabLoadMeas->addTab(QString::fromLatin1(caption));
    outer->addWidget(tabLoadMeas);
    // One page per tab, all in the same layout; ShowTab keeps only the selected one visible.
    for (int i = 0; i < 4; ++i) {
        fraMeas[size_t(i)] = new QWidget(this);
        fraMeas[size_t(i)]->setObjectName(QStringLiteral("fraMeas_%1").arg(i + 1));
        outer->addWidget(fraMeas[size_t(i)], 1);
    }

    // Built first because it creates cmdFileRead and cmdVHarmonics, which the connections at the
    // end need.
    BuildParametersPage(fraMeas[0]);
    // Reused for each phase page; BuildPhasePage copies it into its option lambdas, so refilling
    // it later does not disturb earlier pages.
    std::array<QWidget *, 3> displays{};
    for (int p = 0; p < 3; ++p) {
        pegoCurrent[size_t(p)] = new GraphControl(fraMeas[1]);
        pegoCurrent[size_t(p)]->setObjectName(QStringLiteral("pegoCurrent_%1").arg(p));
        displays[size_t(p)] = pegoCurrent[size_t(p)];
    }
    // BuildPhasePage creates fraDispWave through its reference argument, so the name can only be
    // set after the call.
    BuildPhasePage(fraMeas[1], fraDispWave, optPhsWave, "optPhsWave", displays);
    fraDispWave->setObjectName(QStringLiteral("fraDispWave"));
    for (int p = 0; p < 3; ++p) {
        pegoSpectrum[size_t(p)] = new GraphControl(fraMeas[2]);
        pegoSpectrum[size_t(p)]->setObjectName(QStringLiteral("pegoSpectrum_%1").arg(p));
        displays[size_t(p)] = pegoSpectrum[size_t(p)];
    }
    BuildPhasePage(fraMeas[2], fraDispSpectrum, optPhsSpectrum, "optPhsSpectrum", displays);
    fraDispSpectrum->setObjectName(QStringLiteral("fraDispSpectrum"));
    for (int p = 0; p < 3; ++p) {
        grdSpectrum[size_t(p)] = new SpreadGrid(fraMeas[3]);
        grdSpectrum[size_t(p)]->setObjectName(QStringLiteral("grdSpectrum_%1").arg(p));
        // Sized now so the grids exist with their columns and rows; SetupSpectrumGrid sizes them
        // again with widths and headers.
        grdSpectrum[size_t(p)]->SetMaxCols(GridColumns());
        grdSpectrum[size_t(p)]->SetMaxRows(mHost.harmonicCount);
        displays[size_t(p)] = grdSpectrum[size_t(p)];
    }
    BuildPhasePage(fraMeas[3], fraDispTable, optPhsTable, "optPhsTable", displays);
    fraDispTable->setObjectName(QStringLiteral("fraDispTable"));

    connect(tabLoadMeas, &QTabBar::currentChanged, this, &EutPanel::ShowTab);
    // Called directly so page visibility and the Settings button match tab 0 from the start.
    ShowTab(0);
    // Update measures all three phases when updateAllPhases says so (by default, a three-phase
    // steady state), else phase A only.
    connect(cmdUpdateMeas, &QPushButton::clicked, this, [this] { AcquireMeasData(mHost.updateAllPhases()); });
    // File Read loads the file of the present test frequency.
    connect(cmdFileRead, &QPushButton::clicked, this, [this] { LoadMeasData(mHost.testFrequencyIndex()); });
    connect(cmdDispSettings, &QPushButton::clicked, this, [this] {
        if (mHost.settingsRequested)
            mHost.settingsRequested(tabLoadMeas->currentIndex());
    });
    connect(cmdVHarmonics, &QPushButton::clicked, this, [this] {
        if (mHost.voltageHarmonicsRequested)
            mHost.voltageHarmonicsRequested();
    });
}

void EutPanel::BuildParametersPage(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    // Spans columns 1..3 above the three phase boxes.
    lblPhases = new QLabel(QStringLiteral("Phs A        Phs B        Phs C"), page);
    lblPhases->setObjectName(QStringLiteral("lblPhases"));
    lblPhases->setAlignment(Qt::AlignCenter);
    grid->addWidget(lblPhases, 0, 1, 1, 3);
    // Each row names the array its three boxes go into, so one loop builds every reading row.
    struct Row {
        const char *caption;
        const char *name;
        std::array<QLineEdit *, 3> *boxes;
        const char *initial;
    };
    // App. Power goes through a local three-box array because txtPowerLev has a fourth entry, the
    // unbalance box, and the row's pointer type needs exactly three.
    std::array<QLineEdit *, 3> power{};
    const Row rows[] = {
        {"Volt RMS (V):", "txtVoltRMS", &txtVoltRMS, "0.0"},
        {"Current RMS (A):", "txtCurrRMS", &txtCurrRMS, "0.0"},
        {"App. Power (VA):", "txtPowerLev", &power, "0.0"},
        {"Inrush Current (A):", "txtInrush", &txtInrush, "0.0"},
        {"Power Factor:", "txtPowerFactor", &txtPowerFactor, "0.00"},
        {"Current Distortion (%):", "txtCurrDistortion", &txtCurrDistortion, "0.00"},
        {"Voltage Distortion (%):", "txtVoltDistortion", &txtVoltDistortion, "0.00"},
    };
    int r = 1;
    for (const Row &row : rows) {
        // The seventh row, voltage distortion, exists only with tableRules; without it
        // txtVoltDistortion stays null, which is why later code checks those boxes.
        if (&row == &rows[6] && !mHost.tableRules)
            break;
        auto *label = new QLabel(QString::fromLatin1(row.caption), page);
        // Named as its boxes (lblVoltRMS for txtVoltRMS), so a window can caption it by mode.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(row.name).mid(3));
        grid->addWidget(label, r, 0);
        if (QLatin1String(row.name) == QLatin1String("txtCurrDistortion")) {
            // Kept so InitialiseDisplays can hide it without the advanced option.
            lblCurrDistortion = label;
            label->setObjectName(QStringLiteral("lblCurrDistortion"));
        }
        for (int p = 0; p < 3; ++p) {
            // Boxes are named by row and phase, for example "txtVoltRMS_0" for phase A.
            QLineEdit *box = Box(page, QStringLiteral("%1_%2").arg(QLatin1String(row.name)).arg(p),
                                 QString::fromLatin1(row.initial));
            (*row.boxes)[size_t(p)] = box;
            grid->addWidget(box, r, 1 + p);
        }
        ++r;
    }
    for (int p = 0; p < 3; ++p)
        txtPowerLev[size_t(p)] = power[size_t(p)];

    auto *lblFreqMeas = new QLabel(QStringLiteral("Freq."), page);
    lblFreqMeas->setObjectName(QStringLiteral("lblFreqMeas"));
    grid->addWidget(lblFreqMeas, 0, 4);
    txtFreqMeas = Box(page, QStringLiteral("txtFreqMeas"), QStringLiteral("0.0"));
    grid->addWidget(txtFreqMeas, 1, 4);
    lblUnBal = new QLabel(QStringLiteral("Total VA       Unbal."), page);
    lblUnBal->setObjectName(QStringLiteral("lblUnBal"));
    grid->addWidget(lblUnBal, 2, 4, 1, 2);
    txtVATotal = Box(page, QStringLiteral("txtVATotal"), QStringLiteral("0.0"));
    grid->addWidget(txtVATotal, 3, 4);
    // The fourth power box shows the VA unbalance percentage, not a phase's power.
    txtPowerLev[3] = Box(page, QStringLiteral("txtPowerLev_3"), QStringLiteral("0.0"));
    txtPowerLev[3]->setAlignment(Qt::AlignCenter);
    SetBoxColour(txtPowerLev[3], EutUnbalanceColour());
    grid->addWidget(txtPowerLev[3], 3, 5);
    lblCDistLimit = new QLabel(QStringLiteral("Limit (%)       P/F"), page);
    lblCDistLimit->setObjectName(QStringLiteral("lblCDistLimit"));
    grid->addWidget(lblCDistLimit, 5, 4, 1, 2);
    // Editable: EvaluateCurrentThd parses whatever text it holds at verdict time.
    txtCDistLimit = Box(page, QStringLiteral("txtCDistLimit"), QStringLiteral("0.0"), false);
    grid->addWidget(txtCDistLimit, 6, 4);
    // No verdict before a measurement.
    txtCDistResult = Box(page, QStringLiteral("txtCDistResult"), QString());
    txtCDistResult->setAlignment(Qt::AlignCenter);
    grid->addWidget(txtCDistResult, 6, 5);
    // The power factor row exists only when both limit hooks are set or power factor is not
    // judged; otherwise txtPFResult stays null and JudgePowerFactor returns at once.
    if ((mHost.pfLeadLimit && mHost.pfLagLimit) || mHost.pfNotJudged) {
        grid->addWidget(new QLabel(QStringLiteral("PF Lead       PF Lag       P/F"), page), 7, 4, 1, 3);
        txtPFLeadLimit = Box(page, QStringLiteral("txtPFLeadLimit"), QStringLiteral("1.00"), false);
        txtPFLagLimit = Box(page, QStringLiteral("txtPFLagLimit"), QStringLiteral("-1.00"), false);
        txtPFResult = Box(page, QStringLiteral("txtPFResult"), QString());
        txtPFResult->setAlignment(Qt::AlignCenter);
        grid->addWidget(txtPFLeadLimit, 8, 4);
        grid->addWidget(txtPFLagLimit, 8, 5);
        grid->addWidget(txtPFResult, 8, 6);
    }

    cmdFileRead = CommandButton(QStringLiteral("File Read"), QStringLiteral("cmdFileRead"), page);
    cmdVHarmonics = CommandButton(QStringLiteral("Display Volt Harm."), QStringLiteral("cmdVHarmonics"), page);
    cmdVHarmonics->setToolTip(QStringLiteral("Display voltage harmonics measurement screen"));
    grid->addWidget(cmdFileRead, 9, 1);
    grid->addWidget(cmdVHarmonics, 9, 2, 1, 2);
}

void EutPanel::BuildPhasePage(QWidget *page, QGroupBox *&selector, std::array<QRadioButton *, 3> &options,
                              const char *optionName, const std::array<QWidget *, 3> &displays)
{
    auto *layout = new QHBoxLayout(page);
    for (QWidget *d : displays) {
        // Room for the axes, their labels and the legend at any window's own size.
        if (qobject_cast<GraphControl *>(d))
            d->setMinimumHeight(kGraphMinimumHeight);
        layout->addWidget(d, 1);
    }
    selector = new QGroupBox(QStringLiteral("Phase:"), page);
    auto *column = new QVBoxLayout(selector);
    for (int p = 0; p < 3; ++p) {
        options[size_t(p)] = new QRadioButton(QString(QChar(u'A' + p)), selector);
        options[size_t(p)]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(optionName)).arg(p));
        column->addWidget(options[size_t(p)]);
        // The lambda holds its own copy of displays, so it stays valid after the caller's array
        // goes out of scope.
        connect(options[size_t(p)], &QRadioButton::toggled, this, [displays, p](bool on) {
            // toggled also fires for the button being switched off; only the one switched on
            // changes what is shown.
            if (!on)
                return;
            for (int k = 0; k < 3; ++k)
                displays[size_t(k)]->setVisible(k == p);
            // A graph made visible is redrawn so it paints at its new size.
            if (auto *graph = qobject_cast<GraphControl *>(displays[size_t(p)]))
                graph->Redraw();
        });
    }
    layout->addWidget(selector);
    // Phase A is the starting selection, and the other phases' displays start hidden.
    options[0]->setChecked(true);
    for (int k = 1; k < 3; ++k)
        displays[size_t(k)]->setVisible(false);
}

void EutPanel::ShowTab(int tab)
{
    // A DC output has no harmonics: the table windows leave those pages empty.
    const bool noHarmonics = TableDc();
    // With a DC output, pages 2 and 3 stay hidden even when their tab is chosen; the Waveforms
    // page still shows.
    for (int i = 0; i < 4; ++i)
        fraMeas[size_t(i)]->setVisible(i == tab && !(noHarmonics && i >= 2));
    // Settings applies only to the Waveforms and Curr Graph tabs.
    cmdDispSettings->setEnabled(tab == 1 || tab == 2);
    if (mHost.tabShown)
        mHost.tabShown(tab);
}

bool EutPanel::TableDc() const
{
    // DC counts only for panels with tableRules.
    return mHost.tableRules && gSteadyState.DcMode == 1;
}

int EutPanel::DisplayBlocks() const
{
    // A host's own block count wins over the present period and frequency.
    return mHost.displayBlocks ? mHost.displayBlocks() : PresentBlocks();
}

int EutPanel::GridColumns() const
{
    return mHost.voltageSpectra ? 7 : kGridColumns;
}

int EutPanel::SpectrumPoints() const
{
    // With all 50 harmonics this is 25; otherwise half the count rounded up, so 40 harmonics give
    // 20 positions and 7 give 4.
    return mHost.harmonicCount == kEutHarmonics ? kSpectrumPoints : (mHost.harmonicCount + 1) / 2;
}

EutFileShape EutPanel::FileShape() const
{
    EutFileShape shape;
    // Harmonic 0 up to harmonicCount, so 50 harmonics make 51 values a spectrum.
    shape.spectrumValues = mHost.harmonicCount + 1;
    shape.voltageSpectra = mHost.voltageSpectra;
    return shape;
}

void EutPanel::ShowSpectrum(int phase)
{
    const size_t p = size_t(phase);
    // A phase whose harmonics did not come shows an empty graph and grid instead of the last
    // values.
    if (!mSpectrumRead[p]) {
        ShowNoSpectrum(phase);
        return;
    }
    Display_Spectrum_Graph(*pegoSpectrum[p], PhaseCurrentSpectrum[p], phase, 0);
    if (mHost.voltageSpectra)
        Display_Spectrum_Grid(*grdSpectrum[p], PhaseCurrentSpectrum[p], PhaseVoltageSpectrum[p]);
    else
        Display_Spectrum_Grid(*grdSpectrum[p], PhaseCurrentSpectrum[p]);
}

void EutPanel::ShowNoSpectrum(int phase)
{
    const size_t p = size_t(phase);
    // The graph without bars, the grid without amplitudes or verdicts; its limits stay.
    GraphControl &graph = *pegoSpectrum[p];
    // The graph is first set up as normal for its axes and legend, then its bars are emptied.
    Display_Spectrum_Graph(graph, PhaseCurrentSpectrum[p], phase, 0);
    graph.SetSeriesData(0, std::span<const float>());
    graph.SetSeriesData(1, std::span<const float>());
    graph.Redraw();
    SpreadGrid &grid = *grdSpectrum[p];
    const int columns = GridColumns();
    // The current column shows kNoReadingShown, the percent and revised columns are cleared,
    // column 4 (the limit) is kept, and the last column's verdict goes blank on white.
    for (int n = 1; n <= grid.MaxRows(); ++n) {
        grid.SetText(2, n, kNoReadingShown);
        for (int c = 3; c < columns; ++c)
            if (c != 4)
                grid.SetText(c, n, QString());
        grid.SetText(columns, n, QStringLiteral(" "));
        grid.SetBackColor(columns, n, QColor(Qt::white));
    }
}

int EutPanel::ScalarTexts() const
{
    // Seven scalar texts a phase with tableRules, else six.
    return mHost.tableRules ? kEutMaxScalarTexts : kEutScalarTexts;
}

void EutPanel::Status(const QString &text) const
{
    if (mHost.status)
        mHost.status(text);
}

void EutPanel::InitialiseDisplays()
{
    // With the advanced option the graphs, grids and tabs are set up; without it only the
    // parameters page shows, with the distortion boxes hidden.
    if (gOptions[OPT_ADV] == 1) {
        // Each waveform record is kSamplesPerBlock samples for each displayed block.
        const int points = kSamplesPerBlock * DisplayBlocks();
        for (int p = 0; p < 3; ++p)
            SetupWaveformGraph(*pegoCurrent[size_t(p)], p, 2, points);
        ClearWaveformGraphs();
        for (int p = 0; p < 3; ++p)
            SetupSpectrumGraph(*pegoSpectrum[size_t(p)], p, 2, SpectrumPoints(), gHarmGraphSettings.Grid,
                               gHarmGraphSettings.Color[0], gHarmGraphSettings.Color[1],
                               gHarmGraphSettings.YScale[0] == 0, float(gHarmGraphSettings.YMaximum[0]));
        // Zeroes every spectrum and marks it read, so the graphs start with zero bars.
        RefreshSpectrumGraphs();
        for (SpreadGrid *g : grdSpectrum)
            SetupSpectrumGrid(*g);
        tabLoadMeas->show();
    } else {
        for (QWidget *w : QList<QWidget *>{lblCurrDistortion, lblCDistLimit, txtCDistLimit, txtCDistResult})
            w->hide();
        for (QLineEdit *box : txtCurrDistortion)
            box->hide();
        // Voltage distortion boxes exist only with tableRules.
        for (QLineEdit *box : txtVoltDistortion)
            if (box)
                box->hide();
        // Tab 0 is chosen before the bar is hidden, so the parameters page stays visible.
        tabLoadMeas->setCurrentIndex(0);
        tabLoadMeas->hide();
    }
}

void EutPanel::ShowPhaseDisplays(bool show)
{
    for (QGroupBox *f : {fraDispTable, fraDispWave, fraDispSpectrum})
        f->setVisible(show);
    // Hiding the selectors resets each to phase A, so no hidden selector is left on phase B or C.
    if (!show) {
        optPhsTable[0]->setChecked(true);
        optPhsWave[0]->setChecked(true);
        optPhsSpectrum[0]->setChecked(true);
    }
    // Phase A's displays are left alone; B's and C's show only when the selectors are shown and
    // theirs is chosen.
    for (int p = 1; p < 3; ++p) {
        grdSpectrum[size_t(p)]->setVisible(show && optPhsTable[size_t(p)]->isChecked());
        pegoCurrent[size_t(p)]->setVisible(show && optPhsWave[size_t(p)]->isChecked());
        pegoSpectrum[size_t(p)]->setVisible(show && optPhsSpectrum[size_t(p)]->isChecked());
    }
}

QString EutPanel::MeasFilePath(int index) const
{
    return mHost.measFolder() + QLatin1Char('/') + mHost.measFileName(index);
}

// ---------------------------------------------------------------------------------------------
// Acquisition
// ---------------------------------------------------------------------------------------------

void EutPanel::FailAcquisition(const QString &description)
{
    // A host hook, when set, takes the place of the error box.
    if (mHost.acquisitionFailed) {
        mHost.acquisitionFailed(description);
        return;
    }
    MsgBox(QStringLiteral("Error in AcquireMeasData\r\n") + description, vbCritical);
}

EutAcquireEnd EutPanel::AcquireMeasData(bool allPhases)
{
    // A second acquisition started from inside this one's waits would mix its records into ours.
    if (mAcquiring)
        return EutAcquireEnd::NotMade;
    mAcquiring = true;
    // The waits below can run events that delete the panel; each wait is followed by a check of
    // alive before any member is touched.
    QPointer<EutPanel> alive(this);
    // The flag is cleared only when the panel still exists, so the guard never writes into a
    // deleted panel.
    auto done = qScopeGuard([&] {
        if (alive)
            mAcquiring = false;
    });
    // Optional so the wait cursor can be dropped before any message box.
    std::optional<WaitCursor> hourglass(std::in_place);
    if (mHost.beforeAcquire)
        mHost.beforeAcquire();

    const int index = mHost.testFrequencyIndex();
    const QString folder = mHost.measFolder();
    const QString path = MeasFilePath(index);
    // The folder is checked before any instrument traffic, so nothing is measured when the file
    // could not be written.
    if (!QFileInfo(folder).isDir()) {
        hourglass.reset();
        FailAcquisition(QStringLiteral("Path not found: ") + folder);
        return EutAcquireEnd::NotMade;
    }
    // The reply tally and the missing list are per acquisition; the checks at the end read both.
    mReplies.Reset();
    mMissing.clear();

    const bool dc = TableDc();
    // In simulation or with a DC output, gSteadyState.Frequency is left as it is.
    if (gInterfaceType != IF_SIMULATION && !dc) {
        // The programmed frequency places the harmonics and sizes the record: only a frequency a
        // source can have is taken.
        const QString reply = QuerySource(0, QStringLiteral("freq?"), 2);
        mReplies.Note(!reply.isEmpty());
        // The frequency is replaced only when the reply parses as a frequency.
        if (const std::optional<double> f = ReadingFromReply(reply, Measured::Frequency))
            gSteadyState.Frequency = float(*f);
    }
    int blocks;
    if (mHost.displayBlocks) {
        blocks = mHost.displayBlocks();
    } else {
        // An unset period is stored as 31.2 us, so the graphs set up later use the same period as
        // the block count.
        if (gWaveAcquisition.Period == 0)
            gWaveAcquisition.Period = 31.2f;
        blocks = EutDisplayBlocks(gWaveAcquisition.Period, gSteadyState.Frequency);
    }
    // With N = n, each phase's waveform holds voltage in [0, N) and current in [N, 2N), within its
    // kEutWaveValues values.
    const int n = kSamplesPerBlock * blocks;
    const int phases = allPhases ? 3 : 1;
    const auto status = [this](const QString &t) { Status(t); };

    if (gOptions[OPT_ADV] == 1) {
        // Every phase's records come from the one acquisition armed for phase A.
        for (int p = 0; p < phases; ++p) {
            CaptureWaveform(VoltageSamples, blocks, p == 0, false, p, status, mHost.capture, &mReplies);
            if (!alive)
                return EutAcquireEnd::NotMade;
            CaptureWaveform(CurrentSamples, blocks, false, true, p, status, mHost.capture, &mReplies);
            if (!alive)
                return EutAcquireEnd::NotMade;
            std::vector<float> &data = PhaseWaveformData[size_t(p)];
            std::copy_n(VoltageSamples.begin(), n, data.begin());
            std::copy_n(CurrentSamples.begin(), n, data.begin() + n);
            ShowWaveform(p, n);
        }
        // A DC output has no harmonics: mSpectrumRead and the spectra keep what they had.
        for (int p = 0; p < phases && !dc; ++p) {
            bool read = Measure_Harm_Data(PhaseCurrentSpectrum[size_t(p)], p, mHost.tableRules, false,
                                          mHost.harmonicCount, &mReplies);
            if (!alive)
                return EutAcquireEnd::NotMade;
            if (!read)
                NoteMissing(p, QStringLiteral("the current harmonics"));
            if (mHost.voltageSpectra) {
                const bool voltages = Measure_Harm_Data(PhaseVoltageSpectrum[size_t(p)], p, mHost.tableRules, true,
                                                        mHost.harmonicCount, &mReplies);
                if (!alive)
                    return EutAcquireEnd::NotMade;
                if (!voltages)
                    NoteMissing(p, QStringLiteral("the voltage harmonics"));
                // A phase counts as read only when its current and, if shown, voltage harmonics
                // both came.
                read = read && voltages;
            }
            mSpectrumRead[size_t(p)] = read;
            ShowSpectrum(p);
        }
    }
    // Only phase A's scalars are read when a single phase is measured.
    if (allPhases) {
        MeasureAllScalars();
    } else {
        ApplyScalars(0, MeasureScalarData(0, ScalarRules(), &mReplies));
    }
    if (!alive)
        return EutAcquireEnd::NotMade;
    // Power factor is judged after the scalars because it reads their boxes, and before the THD
    // verdict and the file.
    JudgePowerFactor(allPhases);
    // A host hook can hold back the THD verdict, which then shows blank on the button face.
    if (!mHost.beforeThdVerdict || mHost.beforeThdVerdict(allPhases)) {
        EvaluateCurrentThd(allPhases);
    } else {
        SetBoxColour(txtCDistResult, ButtonFace());
        txtCDistResult->clear();
    }
    if (mHost.afterEvaluate)
        mHost.afterEvaluate();

    // Readings of a link that went down are the silent replies read as 0: not a measurement.
    if (gInterfaceType != IF_SIMULATION && SourceLinkGone()) {
        hourglass.reset();
        FailAcquisition(kLinkLostText + LinkStatusText() + QStringLiteral(")."));
        if (mHost.notAcquired)
            mHost.notAcquired(index);
        return EutAcquireEnd::SourceLost;
    }
    // A measurement file holds readings only: the report is made from it.
    if (!mMissing.isEmpty()) {
        hourglass.reset();
        const QString text = NoReadingText(MissingText());
        Status(text);
        const bool silent = mReplies.GaveUp();
        FailAcquisition(text + (silent ? QStringLiteral("\r\n") + mReplies.Reason() : QString())
                        + QStringLiteral("\r\nThe measurement file ") + mHost.measFileName(index)
                        + QStringLiteral(" was not written."));
        // FailAcquisition can run a host hook or a modal box, so the panel may be gone.
        if (alive && mHost.notAcquired)
            mHost.notAcquired(index);
        return silent ? EutAcquireEnd::SourceLost : EutAcquireEnd::Incomplete;
    }
    QString error;
    // The file is made from the boxes and arrays with the panel's shape and scalar count, the same
    // ones LoadMeasData reads it with.
    const bool written = WriteDataFile(path, EutFileText(CurrentMeasurement(), ScalarTexts(), FileShape()), error);
    hourglass.reset();
    if (!written) {
        FailAcquisition(error);
        return EutAcquireEnd::NotMade;
    }
    // acquired runs only when the file was written.
    if (mHost.acquired)
        mHost.acquired(index);
    return EutAcquireEnd::Stored;
}

void EutPanel::NoteMissing(int phase, const QString &what)
{
    // Phase -1 marks a reading of no phase, such as the frequency.
    mMissing.append({phase, what});
}

QString EutPanel::MissingText() const
{
    // "the frequency; the voltage and the power factor of phase A; the current harmonics of phase B"
    QList<QPair<int, QString>> missing = mMissing;
    // stable_sort groups by phase but keeps each phase's order, and the phaseless group (-1) comes
    // first. For example (0, the voltage), (-1, the frequency), (0, the power factor) give "the
    // frequency; the voltage and the power factor of phase A".
    std::stable_sort(missing.begin(), missing.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList groups;
    for (int i = 0; i < missing.size();) {
        const int phase = missing[i].first;
        QStringList names;
        for (; i < missing.size() && missing[i].first == phase; ++i)
            names << missing[i].second;
        // Three names give "a, b and c"; one name stands alone.
        QString group = names.size() > 1 ? names.mid(0, names.size() - 1).join(QStringLiteral(", "))
                                               + QStringLiteral(" and ") + names.last()
                                         : names.first();
        if (phase >= 0)
            group += QStringLiteral(" of phase ") + QChar(u'A' + phase);
        groups << group;
    }
    return groups.join(QStringLiteral("; "));
}

EutScalarRules EutPanel::ScalarRules() const
{
    EutScalarRules rules;
    rules.voltageThd = mHost.tableRules;
    rules.dcReadings = mHost.tableRules;
    rules.freshReadings = mHost.freshReadings;
    rules.simulatedPowerFactor = mHost.simulatedPowerFactor;
    rules.dcPower = mHost.dcPower;
    rules.simulatedPeakFromCurrent = mHost.simulatedPeakFromCurrent;
    return rules;
}

void EutPanel::JudgePowerFactor(bool allPhases)
{
    // Null when the power factor row was not built.
    if (!txtPFResult)
        return;
    // With DC or pfNotJudged, all three boxes show "n/a".
    if (TableDc() || mHost.pfNotJudged) {
        for (QLineEdit *box : {txtPFLeadLimit, txtPFLagLimit, txtPFResult})
            box->setText(QStringLiteral("n/a"));
        SetBoxColour(txtPFResult, ButtonFace());
        return;
    }
    // No reading, no verdict: neither Pass nor Fail.
    auto notJudged = [this] {
        txtPFResult->clear();
        SetBoxColour(txtPFResult, ButtonFace());
    };
    // The total is summed only when all phases were measured; limits of a total that did not come
    // would be limits of a made-up power.
    if (allPhases && txtVATotal->text() == kNoReadingShown) {
        txtPFLeadLimit->setText(kNoReadingShown);
        txtPFLagLimit->setText(kNoReadingShown);
        notJudged();
        return;
    }
    // With one phase there is no total, so the limit hooks get 0 VA.
    const float total = allPhases ? ParseSingle(txtVATotal->text()) : 0.0f;
    // Both hooks are set here: the row exists only with both or with pfNotJudged, and pfNotJudged
    // returned above.
    const float lead = mHost.pfLeadLimit(total);
    const float lag = mHost.pfLagLimit(total);
    txtPFLeadLimit->setText(FormatLocaleNumber(lead, QStringLiteral("0.00")));
    txtPFLagLimit->setText(FormatLocaleNumber(lag, QStringLiteral("0.00")));
    std::array<float, 3> pfs{};
    const int phases = allPhases ? 3 : 1;
    for (int p = 0; p < phases; ++p) {
        // Any measured phase without a power factor reading leaves the verdict blank.
        if (txtPowerFactor[size_t(p)]->text() == kNoReadingShown) {
            notJudged();
            return;
        }
        pfs[size_t(p)] = ParseSingle(txtPowerFactor[size_t(p)]->text());
    }
    const std::span<const float> measured = std::span<const float>(pfs).first(size_t(phases));
    bool pass = false;
    if (mHost.pfByCurrentAngle) {
        // Only phase A's fundamental current angle is read; a missing angle is noted, so the
        // acquisition ends as not complete.
        const std::optional<float> angle = FundamentalCurrentPhase(0, &mReplies);
        if (!angle) {
            NoteMissing(0, QStringLiteral("the phase angle of the fundamental current"));
            notJudged();
            return;
        }
        pass = PowerFactorPassesByCurrentAngle(JudgedPowerFactor(measured), *angle, lead, lag);
    } else {
        pass = PowerFactorPasses(measured, lead, lag);
    }
    txtPFResult->setText(pass ? QStringLiteral("Pass") : QStringLiteral("Fail"));
    // Pass keeps the button face colour; Fail turns red.
    SetBoxColour(txtPFResult, pass ? ButtonFace() : EutFailColour());
}

void EutPanel::ApplyScalars(int phase, const EutScalarTexts &texts)
{
    // An empty text leaves the box as it was; a missing reading is recorded separately.
    if (!texts.Frequency.isEmpty())
        txtFreqMeas->setText(texts.Frequency);
    if (texts.FrequencyMissing)
        NoteMissing(-1, QStringLiteral("the frequency"));
    // The order matches the file's scalar texts and EutReadingName's index k.
    QLineEdit *const boxes[7] = {txtVoltRMS[size_t(phase)],        txtCurrRMS[size_t(phase)],
                                 txtPowerLev[size_t(phase)],       txtInrush[size_t(phase)],
                                 txtPowerFactor[size_t(phase)],    txtCurrDistortion[size_t(phase)],
                                 txtVoltDistortion[size_t(phase)]};
    for (int k = 0; k < 7; ++k) {
        // boxes[6] is null without tableRules.
        if (boxes[k] && !texts.Values[size_t(k)].isEmpty())
            boxes[k]->setText(texts.Values[size_t(k)]);
        if (texts.Missing[size_t(k)])
            NoteMissing(phase, EutReadingName(k, TableDc()));
    }
}

void EutPanel::MeasureAllScalars()
{
    QPointer<EutPanel> alive(this);
    std::array<float, 3> va{};
    bool allVa = true;
    for (int p = 0; p < 3; ++p) {
        const EutScalarTexts texts = MeasureScalarData(p, ScalarRules(), &mReplies);
        if (!alive)
            return;
        ApplyScalars(p, texts);
        // The total needs every phase's power: one box showing kNoReadingShown makes allVa false.
        allVa = allVa && txtPowerLev[size_t(p)]->text() != kNoReadingShown;
        va[size_t(p)] = ParseSingle(txtPowerLev[size_t(p)]->text());
    }
    // A total or a spread of powers that did not all come is none.
    if (!allVa) {
        txtVATotal->setText(kNoReadingShown);
        SetBoxColour(txtPowerLev[3], EutUnbalanceColour());
        txtPowerLev[3]->setText(QStringLiteral("-- %"));
        return;
    }
    // For example 100 + 120 + 110 VA shows "330.0".
    txtVATotal->setText(FormatLocaleNumber(va[0] + va[1] + va[2], QStringLiteral("####0.0")));
    // Judged with the host's floor and curve, VaUnbalanceLimit by default.
    const UnbalanceVerdict unbalance = JudgeUnbalance(va, mHost.unbalanceFloorVa, mHost.unbalanceLimit);
    SetBoxColour(txtPowerLev[3], unbalance.fails ? EutFailColour() : EutUnbalanceColour());
    txtPowerLev[3]->setText(unbalance.judged
                                ? FormatLocaleNumber(unbalance.percent, QStringLiteral("#0.00")) + QStringLiteral(" %")
                                : QStringLiteral("-- %"));
}

void EutPanel::ShowWaveform(int phase, int points)
{
    GraphControl &graph = *pegoCurrent[size_t(phase)];
    // Graphs set up for another record length would show this one against the wrong time axis.
    if (graph.SeriesCount() != 2 || mGraphPoints != points) {
        for (int p = 0; p < 3; ++p)
            SetupWaveformGraph(*pegoCurrent[size_t(p)], p, 2, points);
    }
    const std::vector<float> &data = PhaseWaveformData[size_t(phase)];
    // Voltage is the first points samples, current the next points.
    graph.SetSeriesData(0, std::span<const float>(data).first(size_t(points)));
    graph.SetSeriesData(1, std::span<const float>(data).subspan(size_t(points), size_t(points)));
    graph.Redraw();
}

// ---------------------------------------------------------------------------------------------
// Verdicts and limits
// ---------------------------------------------------------------------------------------------

void EutPanel::EvaluateCurrentThd(bool allPhases)
{
    // Reset first, so a red Fail from an earlier measurement does not stay on a Pass or a blank.
    SetBoxColour(txtCDistResult, ButtonFace());
    std::array<float, 3> thds{};
    const int phases = allPhases ? 3 : 1;
    for (int p = 0; p < phases; ++p) {
        // A distortion that did not come is judged neither way.
        if (txtCurrDistortion[size_t(p)]->text() == kNoReadingShown) {
            txtCDistResult->clear();
            return;
        }
        thds[size_t(p)] = ParseSingle(txtCurrDistortion[size_t(p)]->text());
    }
    txtCDistResult->setText(QStringLiteral("Pass"));
    // A limit not above 0 leaves "Pass" standing.
    if (CurrentThdFails(ParseSingle(txtCDistLimit->text()), std::span<const float>(thds).first(size_t(phases)))) {
        txtCDistResult->setText(QStringLiteral("Fail"));
        SetBoxColour(txtCDistResult, EutFailColour());
    }
}

void EutPanel::LoadDistortionLimits(int group)
{
    // One section per power group, as the host names it.
    const QString section = mHost.limitsSection(group);
    QString error;
    const DistortionLimits limits =
        ReadDistortionLimits(mHost.limitsFile, section, mHost.thdSection ? mHost.thdSection(group) : section,
                             mHost.thdDefault, mHost.harmonicCount, &error);
    if (!error.isEmpty()) {
        // The limits shown stay as they were: a damaged file judges nothing.
        mLimitsRefusal.Show(error);
        return;
    }
    txtCDistLimit->setText(limits.Ithd);
    // Each grid's column 4 holds the limit text, which Display_Spectrum_Grid parses when it
    // judges.
    for (SpreadGrid *grid : grdSpectrum)
        for (int n = 1; n <= mHost.harmonicCount; ++n)
            grid->SetText(4, n, limits.Harmonic[size_t(n)]);
}

// ---------------------------------------------------------------------------------------------
// Measurement file
// ---------------------------------------------------------------------------------------------

EutMeasurement EutPanel::CurrentMeasurement() const
{
    EutMeasurement m;
    // The summary is taken from the boxes as shown, verdicts included.
    m.Summary = {txtFreqMeas->text(), txtVATotal->text(), txtPowerLev[3]->text(), txtCDistLimit->text(),
                 txtCDistResult->text()};
    for (int p = 0; p < 3; ++p) {
        const size_t i = size_t(p);
        m.Scalars[i] = {txtVoltRMS[i]->text(), txtCurrRMS[i]->text(), txtPowerLev[i]->text(),
                        txtInrush[i]->text(), txtPowerFactor[i]->text(), txtCurrDistortion[i]->text(),
                        txtVoltDistortion[i] ? txtVoltDistortion[i]->text() : QString()};
        m.Waveform[i] = PhaseWaveformData[i];
        m.Spectrum[i] = PhaseCurrentSpectrum[i];
        m.VoltageSpectrum[i] = PhaseVoltageSpectrum[i];
    }
    return m;
}

bool EutPanel::LoadMeasData(int index)
{
    const QString name = mHost.measFileName(index);
    const QString path = MeasFilePath(index);
    // The name must match exactly, letter case included.
    if (!QFileInfo(path).isFile()) {
        MsgBox(QStringLiteral("File ") + name + QStringLiteral(" not found.\r\n")
                   + QStringLiteral("Run test or acquire measurement data\r\n")
                   + QStringLiteral("before attempting to load file.\r\nOperation aborted."),
               vbCritical);
        return false;
    }
    QByteArray bytes;
    QString error;
    if (!ReadDataFile(path, bytes, error)) {
        MsgBox(QStringLiteral("File ") + name + QStringLiteral(" could not be read.\r\n") + error, vbCritical);
        return false;
    }
    const bool advanced = gOptions[OPT_ADV] == 1;
    // Starts from what the panel shows, so anything the file does not hold, or holds only in part,
    // keeps its present value.
    EutMeasurement m = CurrentMeasurement();
    bool inSpectra = false;
    const bool whole = ReadEutFile(bytes, m, advanced, error, ScalarTexts(), FileShape(), &inSpectra);

    // The boxes are filled even when the read stopped early: the panel shows what came.
    txtFreqMeas->setText(m.Summary[0]);
    txtVATotal->setText(m.Summary[1]);
    txtPowerLev[3]->setText(m.Summary[2]);
    txtCDistLimit->setText(m.Summary[3]);
    txtCDistResult->setText(m.Summary[4]);
    for (int p = 0; p < 3; ++p) {
        const size_t i = size_t(p);
        QLineEdit *const boxes[7] = {txtVoltRMS[i],     txtCurrRMS[i],        txtPowerLev[i],      txtInrush[i],
                                     txtPowerFactor[i], txtCurrDistortion[i], txtVoltDistortion[i]};
        // The power factor and the distortions come after the four readings of a DC output.
        const int texts = mHost.dcReadKeepsRatios && TableDc() ? 4 : ScalarTexts();
        for (int k = 0; k < texts; ++k)
            if (boxes[k])
                boxes[k]->setText(m.Scalars[i][size_t(k)]);
    }
    if (advanced) {
        // The record length comes from the present period and frequency, not from the file.
        const int n = kSamplesPerBlock * DisplayBlocks();
        for (int p = 0; p < 3; ++p) {
            PhaseWaveformData[size_t(p)] = m.Waveform[size_t(p)];
            PhaseCurrentSpectrum[size_t(p)] = m.Spectrum[size_t(p)];
            PhaseVoltageSpectrum[size_t(p)] = m.VoltageSpectrum[size_t(p)];
            // Every phase is marked read, so ShowSpectrum draws m's values, which for a spectrum
            // the file did not complete are partly the ones kept from before.
            mSpectrumRead[size_t(p)] = true;
            ShowWaveform(p, n);
            ShowSpectrum(p);
        }
    }
    // A partial read is reported but still returns true; false comes only when the file is absent
    // or unreadable.
    if (!whole && mHost.readFailed)
        mHost.readFailed(name, error, inSpectra);
    else if (!whole)
        MsgBox(QStringLiteral("File ") + name + QStringLiteral(" could not be read completely:\r\n") + error,
               vbExclamation);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Graphs and grids
// ---------------------------------------------------------------------------------------------

void EutPanel::SetupWaveformGraph(GraphControl &graph, int phase, int subsets, int points)
{
    const WaveGraphSettingsRec &w = gWaveGraphSettings;
    const TraceAxis volts{w.YScale[0] != 0, w.Color[0], w.YMaximum[0]};
    const TraceAxis amps{w.YScale[1] != 0, w.Color[1], w.YMaximum[1]};
    // The sample period and offset set the time axis.
    SetupTraceGraph(graph, subsets, points, w.Grid, volts, amps, gWaveAcquisition.Period, gWaveAcquisition.Offset);
    // A DC output's graphs are titled "Output 1" to "Output 3" instead of by phase.
    graph.SetTitles(TableDc() ? QStringLiteral("Output ") + QString::number(phase + 1) : PhaseName(phase), QString());
    // For a DC output with dcWaveScaleFromZero, each fixed axis runs from 0 to its maximum.
    if (mHost.dcWaveScaleFromZero && TableDc()) {
        if (volts.fixed)
            graph.SetYRange(GraphControl::LeftAxis, true, 0, volts.maximum);
        if (amps.fixed)
            graph.SetYRange(GraphControl::RightAxis, true, 0, amps.maximum);
    }
    graph.ShowRightAxis(subsets > 1);
    // Recorded so ShowWaveform can tell when the graphs need setting up again.
    mGraphPoints = points;
}

void EutPanel::RedrawWaveforms(bool allPhases)
{
    const int points = kSamplesPerBlock * (mHost.displayBlocks ? mHost.displayBlocks() : PresentBlocks());
    for (int p = 0; p < 3; ++p)
        SetupWaveformGraph(*pegoCurrent[size_t(p)], p, 2, points);
    // Only phase A is drawn when a single phase is measured.
    for (int p = 0; p < (allPhases ? 3 : 1); ++p)
        ShowWaveform(p, points);
}

void EutPanel::ClearWaveformGraphs()
{
    const int n = kSamplesPerBlock * DisplayBlocks();
    for (int p = 0; p < 3; ++p) {
        // Filled with zeros, keeping each record's size.
        std::fill(PhaseWaveformData[size_t(p)].begin(), PhaseWaveformData[size_t(p)].end(), 0.0f);
        SetupWaveformGraph(*pegoCurrent[size_t(p)], p, 2, n);
        ShowWaveform(p, n);
    }
}

void EutPanel::SetupSpectrumGraph(GraphControl &graph, int phase, int subsets, int points, int grid, int oddColour,
                                  int evenColour, bool automatic, float maximum)
{
    // Reset so the series added below are the graph's only ones.
    graph.ResetGraph();
    graph.SetFontFamily(QStringLiteral("Arial"));
    graph.SetTitles(PhaseName(phase), QString());
    graph.SetScreenColours(Qt::white, Qt::black);
    const QString names[2] = {QStringLiteral("Odd Harmonics"), QStringLiteral("Even Harmonics")};
    const int colours[2] = {oddColour, evenColour};
    QList<int> bars;
    // At most two series: odd and even harmonics.
    for (int s = 0; s < subsets && s < 2; ++s)
        bars << graph.AddSeries(names[s], colours[s], Qt::SolidLine, GraphControl::LeftAxis,
                                GraphControl::SeriesKind::Bars);
    graph.GroupBars(bars);
    graph.ShowLegend(true);
    graph.SetXAxisLabel(QStringLiteral("Harmonics number"));
    graph.SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Amplitude"));
    graph.SetGrid(grid);
    QVector<double> positions;
    QStringList labels;
    for (int i = 0; i < points; ++i) {
        positions << double(i);
        // Position i holds harmonics 2i+1 and 2i+2 and is labelled by the odd one, except position
        // 0, labelled "Fund": 0 gives "Fund", 1 gives "3", 2 gives "5".
        labels << (i == 0 ? QStringLiteral("Fund") : QString::number(2 * i + 1));
    }
    graph.SetXTextLabels(positions, labels);
    // Half a position's margin on each side keeps the end bars whole.
    graph.SetXRange(-0.5, points - 0.5);
    graph.SetYRange(GraphControl::LeftAxis, !automatic, 0, maximum);
}

void EutPanel::Display_Spectrum_Graph(GraphControl &graph, const HarmonicValues &spectrum, int phase, int mode)
{
    const HarmGraphSettingsRec &h = gHarmGraphSettings;
    // Mode 0 is amplitude and mode 1 percent of the fundamental; any other mode draws nothing.
    if (mode != 0 && mode != 1)
        return;
    const int k = mode;
    // Each mode has its own odd and even colours (2k and 2k+1) and its own Y scale.
    SetupSpectrumGraph(graph, phase, 2, SpectrumPoints(), h.Grid, h.Color[size_t(2 * k)], h.Color[size_t(2 * k + 1)],
                       h.YScale[size_t(k)] == 0, float(h.YMaximum[size_t(k)]));
    // In relative mode every bar is a percentage of the fundamental, unless there is none.
    const float scale = mode == 1 && spectrum[1] != 0 ? spectrum[1] / 100 : 1.0f;
    const int points = SpectrumPoints();
    std::vector<float> odd(static_cast<size_t>(points)), even(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
        // With 25 positions this reads harmonics 1 to 50.
        odd[size_t(i)] = spectrum[size_t(2 * i + 1)] / scale;
        even[size_t(i)] = spectrum[size_t(2 * i + 2)] / scale;
    }
    graph.SetSeriesData(0, odd);
    graph.SetSeriesData(1, even);
    graph.Redraw();
}

void EutPanel::RefreshSpectrumGraphs()
{
    for (int p = 0; p < 3; ++p) {
        // Every spectrum is zeroed and counts as read, so the graphs draw zero bars.
        PhaseCurrentSpectrum[size_t(p)].fill(0);
        mSpectrumRead[size_t(p)] = true;
        Display_Spectrum_Graph(*pegoSpectrum[size_t(p)], PhaseCurrentSpectrum[size_t(p)], p, 0);
    }
}

void EutPanel::SetupSpectrumGrid(SpreadGrid &grid)
{
    const int columns = GridColumns();
    grid.SetMaxCols(columns);
    grid.SetMaxRows(mHost.harmonicCount);
    // For example a 400-pixel grid is 6000 twips; above 5000 the divisor is 5 x 144 = 720, so each
    // of 5 columns is set to 8.33.
    const double twips = double(grid.width()) * kTwipsPerPixel;
    const double per = twips <= 5000 ? columns * 116 : columns * 144;
    for (int c = 1; c <= columns; ++c)
        grid.SetColWidth(c, twips / per);
    // Numbers in the grid use the program's decimal character.
    grid.SetDecimalChar(QChar(gDecimalChar));
    const char *const plain[] = {"Freq (Hz)", "Curr (A)", "% Fund", "Limit", "P/F"};
    // The seven headers of the revised-limit grid.
    const char *const revised[] = {"Freq (Hz)", "Curr (A)",        "% Fund [E]", "Limit [B]",
                                   "% VFund [C]", "Revised Lim [D]", "P/F [F]"};
    for (int c = 1; c <= columns; ++c)
        grid.SetText(c, 0, QString::fromLatin1(mHost.voltageSpectra ? revised[c - 1] : plain[c - 1]));
}

bool EutPanel::GridFrequencyRefused() const
{
    // No frequency, no harmonic to place nor band to judge them in.
    if (gSteadyState.Frequency > 0)
        return false;
    // A frequency of 0 or less shows the host's message and refuses the grid.
    MsgBox(mHost.gridFrequencyMessage, vbExclamation);
    return true;
}

void EutPanel::Display_Spectrum_Grid(SpreadGrid &grid, const HarmonicValues &currents, const HarmonicValues &voltages)
{
    // With gridNeedsFrequency a missing frequency refuses the grid; otherwise one below 16 Hz is
    // replaced by 400 Hz, and that stays in gSteadyState.Frequency for all later code.
    if (mHost.gridNeedsFrequency) {
        if (GridFrequencyRefused())
            return;
    } else if (gSteadyState.Frequency < 16) {
        // No fundamental to speak of: the harmonics are placed as at 400 Hz.
        gSteadyState.Frequency = 400;
    }
    const float f = gSteadyState.Frequency;
    // Rows stop at the grid's rows and at the harmonic count.
    const int rows = std::min(grid.MaxRows(), mHost.harmonicCount);
    // Harmonics above the band are marked "BWL" and not judged.
    const int band = mHost.harmonicBand ? mHost.harmonicBand() : kEutHarmonics;
    for (int n = 1; n <= rows; ++n) {
        // For example harmonic 3 at 400 Hz shows 1200.0.
        grid.SetText(1, n, FormatLocaleNumber(n * f, QStringLiteral("##0.0")));
        if (n > band) {
            grid.SetText(2, n, QStringLiteral("BWL"));
            // Columns 3, 5 and 6 are cleared; the limit in column 4 stays.
            for (int c : {3, 5, 6})
                grid.SetText(c, n, QString());
            grid.SetText(7, n, QStringLiteral(" "));
            grid.SetBackColor(7, n, QColor(Qt::white));
            continue;
        }
        grid.SetText(2, n, FormatLocaleNumber(currents[size_t(n)], QStringLiteral("#0.000")));
        const float u = HarmonicPercent(voltages, n);
        grid.SetText(5, n, FormatLocaleNumber(u, QStringLiteral("#0.00")));
        const float q = HarmonicPercent(currents, n);
        grid.SetText(3, n, FormatLocaleNumber(q, QStringLiteral("#0.00")));
        // The current may exceed its limit by a quarter more than the voltage's own distortion.
        const float revised = RevisedHarmonicLimit(ParseSingle(grid.Text(4, n)), u);
        grid.SetText(6, n, FormatLocaleNumber(revised, QStringLiteral("#0.00")));
        // For example a limit of 3.00 with 2% voltage gives 5.5%, so a current harmonic at 6%
        // fails.
        const HarmonicVerdict verdict = JudgeHarmonic(q, revised);
        grid.SetText(7, n, HarmonicVerdictText(verdict));
        grid.SetBackColor(7, n, verdict == HarmonicVerdict::Fail ? EutHarmonicFailColour() : QColor(Qt::white));
    }
}

void EutPanel::Display_Spectrum_Grid(SpreadGrid &grid, const HarmonicValues &spectrum)
{
    if (mHost.gridNeedsFrequency && GridFrequencyRefused())
        return;
    // Rows stop at the grid's rows and at 50, not at the harmonic count.
    const int rows = std::min(grid.MaxRows(), kEutHarmonics);
    const int band = mHost.harmonicBand ? mHost.harmonicBand() : kEutHarmonics;
    for (int n = 1; n <= rows; ++n) {
        grid.SetText(1, n, FormatLocaleNumber(n * gSteadyState.Frequency, QStringLiteral("##0.0")));
        if (n > band) {
            // Beyond the analyser's bandwidth nothing is judged; the limit stays for reference.
            grid.SetText(2, n, QStringLiteral("BWL"));
            grid.SetText(3, n, QString());
            grid.SetText(5, n, QStringLiteral(" "));
            grid.SetBackColor(5, n, QColor(Qt::white));
            continue;
        }
        grid.SetText(2, n, FormatLocaleNumber(spectrum[size_t(n)], QStringLiteral("#0.000")));
        const float percent = HarmonicPercent(spectrum, n);
        grid.SetText(3, n, FormatLocaleNumber(percent, QStringLiteral("#0.00")));
        // The limit comes from column 4; a limit of 0 gives no verdict, shown as a blank on white.
        const HarmonicVerdict verdict = JudgeHarmonic(percent, ParseSingle(grid.Text(4, n)));
        grid.SetText(5, n, HarmonicVerdictText(verdict));
        grid.SetBackColor(5, n, verdict == HarmonicVerdict::Fail ? EutHarmonicFailColour() : QColor(Qt::white));
    }
}
