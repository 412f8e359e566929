// "Harmonic Analysis": construction, load, activation, the selectors and buttons, the
// acquisition of a spectrum and its distortion, and the grids and graph that show it.
#include "measure/HarmonicAnalysisWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <functional>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Readings.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "measure/HarmonicDisplaySetupDialog.h"
#include "measure/PhaseButtons.h"
#include "platform/Clock.h"
#include "platform/FormActivation.h"
#include "platform/FormWindow.h"
#include "platform/GraphControl.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"

namespace {

constexpr int kHelpTopic = 270;
constexpr int kGridRows = 25;
// A screen refreshes about every 16 ms: a text painted over sooner is never seen.
constexpr int kStatusRefreshMs = 16;
constexpr int kBarPoints = 25;
constexpr int kModelWithoutPhaseData = 0;
// Smallest graph frame and graph: the width of the frame of 7692 twips, and height enough for the
// axes, their labels and the legend under the bars. Only they follow the window's size.
constexpr QSize kFrameMinimum(513, 272);
constexpr QSize kGraphMinimum(497, 230);
constexpr int kLinePaletteColour = 10;   // light green

const QString kZoomHint = QStringLiteral("Use left mouse button to zoom graph...");
const QString kUnzoomHint = QStringLiteral("Use 'Z' key or left double click to unzoom...");
const QString kReady = QStringLiteral("Ready...");

// Makes grid at least as wide as its row headings, its shown columns and its vertical scroll
// bar, so that the window's layout never hides a column behind the bar.
void KeepColumnsInView(SpreadGrid &grid)
{
    int width = 2 * grid.frameWidth() + grid.verticalHeader()->sizeHint().width()
        + grid.verticalScrollBar()->sizeHint().width();
    for (int col = 1; col <= grid.MaxCols(); ++col)
        if (!grid.ColHidden(col))
            width += grid.columnWidth(col - 1);
    grid.setMinimumWidth(width);
}

QString Letter(int phase)
{
    return QString(QChar(u'A' + phase));
}

QString QuantityName(int parameter)
{
    return parameter == 0 ? QStringLiteral("Voltage") : QStringLiteral("Current");
}

// A query of the run that polls notes (a reply that came but is of no use as well as one that
// did not come); once polls gave up nothing more is sent.
QString AskNoted(SourcePollWatch &polls, const QString &query, int timeoutSeconds,
                 const std::function<bool(const QString &)> &usable)
{
    if (polls.GaveUp())
        return QString();
    const QString reply = QuerySource(0, query, timeoutSeconds);
    const bool answered = usable(reply);
    polls.NoteReply(reply, answered && !SourceLinkGone());
    return answered ? reply : QString();
}

// A fresh uniform draw in [0, 1).
double Random()
{
    constexpr int kSteps = 1000000;
    return RandomBelow(kSteps) / double(kSteps);
}

} // namespace

bool HarmonicPhaseDataOffered(int modelIndex)
{
    return modelIndex != kModelWithoutPhaseData;
}

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

HarmonicAnalysisWindow::HarmonicAnalysisWindow(QWidget *owner) : QMainWindow(owner)
{
    SetUpFormWindow(this, QStringLiteral("frmHMeas"), QStringLiteral("Harmonic Analysis"));
    BuildControls();
    Form_Load();
    resize(532, 427);
    CentreForm(this);
    WatchFormActivation(this, [this] { Form_Activate(); });
}

HarmonicAnalysisWindow::~HarmonicAnalysisWindow() = default;

void HarmonicAnalysisWindow::BuildControls()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    auto *fields = new QWidget(Toolbar1);
    auto *fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(4, 0, 0, 0);
    auto selector = [&](int i, const QString &caption, const char *name) {
        auto *box = new QLineEdit(caption, fields);
        box->setObjectName(QStringLiteral("txtParam_%1").arg(i));
        box->setReadOnly(true);
        box->setFrame(false);
        box->setFocusPolicy(Qt::NoFocus);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(caption) + 8);
        auto *list = new QComboBox(fields);
        list->setObjectName(QLatin1String(name));
        list->setMinimumWidth(90);
        fieldRow->addWidget(box);
        fieldRow->addWidget(list);
        return list;
    };
    cmbParam = selector(0, QStringLiteral("Parameter:"), "cmbParam");
    cmbGraph = selector(1, QStringLiteral("Graph:"), "cmbGraph");
    cmbPrint = selector(2, QStringLiteral("Print Format:"), "cmbPrint");
    cmbGraph->setMinimumWidth(130);
    fieldRow->addStretch();
    auto *fieldsAction = new QWidgetAction(Toolbar1);
    fieldsAction->setDefaultWidget(fields);
    Toolbar1->addAction(fieldsAction);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *layout = new QGridLayout(central);
    auto gridColumn = [&](SpreadGrid *&grid, const char *name, const QString &caption) {
        auto *column = new QVBoxLayout;
        auto *label = new QLabel(caption, central);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name).mid(3));
        grid = new SpreadGrid(central);
        grid->setObjectName(QLatin1String(name));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setMinimumHeight(150);
        label->setBuddy(grid);
        column->addWidget(label);
        column->addWidget(grid, 1);
        return column;
    };
    layout->addLayout(gridColumn(grdOdd, "grdOdd", QStringLiteral("O&dd Harmonics:")), 0, 0);
    layout->addLayout(gridColumn(grdEven, "grdEven", QStringLiteral("E&ven Harmonics:")), 0, 1);
    layout->addWidget(BuildButtons(), 0, 2);

    fraPreview = new QGroupBox(QStringLiteral("Graph: "), central);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    fraPreview->setMinimumSize(kFrameMinimum);
    Pego1 = AddFrameGraph(fraPreview, kGraphMinimum);
    Pego1->SetFontFamily(QStringLiteral("Arial"));
    // The graph is painted with the rest of the window, not on its own the moment it is drawn:
    // Meas. shows a status text right after drawing it, which paints the window at once, and
    // every other drawing returns to the event loop.
    Pego1->setPlottingHint(QCP::phImmediateRefresh, false);
    layout->addWidget(fraPreview, 1, 0, 1, 3);
    layout->setRowStretch(1, 1);
    connect(Pego1, &GraphControl::zoomed, this, &HarmonicAnalysisWindow::Pego1_Zoomed);
    connect(Pego1, &GraphControl::unzoomed, this, &HarmonicAnalysisWindow::Pego1_Unzoomed);

    mStatus = AddStatusLine(this, kZoomHint);

    connect(cmbParam, &QComboBox::currentIndexChanged, this, [this] { cmbParam_Click(); });
    connect(cmbGraph, &QComboBox::currentIndexChanged, this, [this] { cmbGraph_Click(); });
}

QWidget *HarmonicAnalysisWindow::BuildButtons()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    auto button = [&](QPushButton *&b, const char *name, const QString &caption, auto handler) {
        b = new QPushButton(caption, panel);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };

    fraPhase = BuildPhaseFrame(QStringLiteral("Phs&:"), panel, optPhs, [this](int i) { optPhs_Click(i); });

    fraTHD = new QGroupBox(QStringLiteral("THD (%):"), panel);
    fraTHD->setObjectName(QStringLiteral("fraTHD"));
    auto *thd = new QGridLayout(fraTHD);
    auto reading = [&](int row, const QString &caption, QLabel *&value, const char *name) {
        thd->addWidget(new QLabel(caption, fraTHD), row, 0);
        value = new QLabel(QStringLiteral("0.00"), fraTHD);
        value->setObjectName(QLatin1String(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        thd->addWidget(value, row, 1);
    };
    reading(0, QStringLiteral("Volt:"), lblVthd, "lblVthd");
    reading(1, QStringLiteral("Curr:"), lblCthd, "lblCthd");

    column->addWidget(button(cmdMeas, "cmdMeas", QStringLiteral("&Meas."), &HarmonicAnalysisWindow::cmdMeas_Click));
    column->addWidget(button(cmdLoad, "cmdLoad", QStringLiteral("&Load..."), &HarmonicAnalysisWindow::cmdLoad_Click));
    column->addWidget(button(cmdSaveAs, "cmdSaveAs", QStringLiteral("Save &As..."), &HarmonicAnalysisWindow::cmdSaveAs_Click));
    column->addWidget(button(cmdLog, "cmdLog", QStringLiteral("Lo&g"), &HarmonicAnalysisWindow::cmdLog_Click));
    column->addWidget(button(cmdSetup, "cmdSetup", QStringLiteral("&Setup"), &HarmonicAnalysisWindow::cmdSetup_Click));
    column->addWidget(button(cmdPrint, "cmdPrint", QStringLiteral("&Print.."), &HarmonicAnalysisWindow::cmdPrint_Click));
    column->addWidget(fraPhase);
    column->addWidget(fraTHD);
    column->addStretch();
    column->addWidget(button(cmdHelp, "cmdHelp", QStringLiteral("&Help"), [] { ShowHelpTopic(kHelpTopic); }));
    column->addWidget(button(cmdOk, "cmdOk", QStringLiteral("Cl&ose"), &HarmonicAnalysisWindow::cmdOk_Click));
    return panel;
}

void HarmonicAnalysisWindow::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CaptionPhaseButtons(optPhs, gModelIndex);
    {
        // Filling the lists is no choice of the user's: the first drawing comes below.
        const QSignalBlocker quietParam(cmbParam);
        const QSignalBlocker quietGraph(cmbGraph);
        cmbParam->addItems({QStringLiteral("Voltage"), QStringLiteral("Current")});
        cmbGraph->addItems({QStringLiteral("Bar Chart-Absolute"), QStringLiteral("Bar Chart-Relative")});
        if (HarmonicPhaseDataOffered(gModelIndex))
            cmbGraph->addItem(QStringLiteral("Time Domain"));
        cmbParam->setCurrentIndex(0);
        cmbGraph->setCurrentIndex(0);
    }
    cmbPrint->addItems({QStringLiteral("Table"), QStringLiteral("Graph")});
    cmbPrint->setCurrentIndex(0);
    if (gSteadyState.ThreePhase == 1) {
        fraPhase->setEnabled(true);
        if (IsSplitPhase(gModelIndex))
            optPhs[1]->setEnabled(false);
    } else {
        fraPhase->setEnabled(false);
    }
    SetupHarmonicDataGrids();
    if (gLogSettings[LOG_HARMONIC].FileName.isEmpty())
        cmdLog->setEnabled(false);
    FillHarmonicGrids(VoltageHarmonics);
    GraphData(VoltageHarmonics, 0, HG_ABSOLUTE);
    DataTitle = HarmonicDataTitle(0, 0);
    QApplication::restoreOverrideCursor();
}

void HarmonicAnalysisWindow::Form_Activate()
{
    for (int i = 0; i < 3; ++i)
        if (optPhs[i]->isChecked())
            SelectedPhase = i;
}

void HarmonicAnalysisWindow::closeEvent(QCloseEvent *event)
{
    if (Busy()) {
        // Meas. or the log runs in a handler of this window: end it first, close when it returns.
        mCloseRequested = true;
        Logging = false;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

int HarmonicAnalysisWindow::Parameter() const
{
    return cmbParam->currentIndex() == 1 ? 1 : 0;
}

int HarmonicAnalysisWindow::GraphKind() const
{
    return cmbGraph->currentIndex();
}

QString HarmonicAnalysisWindow::StatusText() const
{
    return mStatus->text();
}

void HarmonicAnalysisWindow::SetStatus(const QString &text)
{
    ShowStatusNow(mStatus, text);
    mStatusPainted.start();
    mProgressRun = false;
}

void HarmonicAnalysisWindow::SetProgressStatus(const QString &text)
{
    mStatus->setText(text);
    // The first of a run is painted at once, as is one a refresh after it; the others only mark
    // the label for the next event pass, which paints the latest.
    if (mProgressRun && mStatusPainted.isValid() && mStatusPainted.elapsed() < kStatusRefreshMs) {
        mStatus->update();
        return;
    }
    mStatus->repaint();
    mStatusPainted.start();
    mProgressRun = true;
}

void HarmonicAnalysisWindow::ShowThd(int which, float value, const QString &text, bool read)
{
    Thd[size_t(which)] = read ? value : 0;
    ThdRead[size_t(which)] = read;
    (which == 0 ? lblVthd : lblCthd)->setText(read ? text : QString());
}

// ---------------------------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------------------------

void HarmonicAnalysisWindow::optPhs_Click(int index)
{
    SelectedPhase = index;
}

void HarmonicAnalysisWindow::cmbParam_Click()
{
    const int parameter = Parameter();
    FillHarmonicGrids(TableOf(parameter));
    GraphData(TableOf(parameter), parameter, GraphKind());
    DataTitle = HarmonicDataTitle(parameter, SelectedPhase);
}

void HarmonicAnalysisWindow::cmbGraph_Click()
{
    GraphData(TableOf(Parameter()), Parameter(), GraphKind());
}

void HarmonicAnalysisWindow::cmdMeas_Click()
{
    cmdOk->setEnabled(false);
    cmdMeas->setEnabled(false);
    // A log started from a query's wait would run inside this acquisition.
    const bool logOffered = cmdLog->isEnabled();
    if (!Logging)
        cmdLog->setEnabled(false);
    mMeasuring = true;
    const int parameter = Parameter();
    const int kind = GraphKind();
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(errors, vbInformation);
    SourcePollWatch polls;
    const bool read = AcquireHarmonics(TableOf(parameter), parameter, SelectedPhase, polls);
    FillHarmonicGrids(TableOf(parameter));
    GraphData(TableOf(parameter), parameter, kind);
    QueryThd(SelectedPhase, polls);
    // A spectrum that never came is not passed off as this one. Replies that came but held no
    // spectrum are named as such; only a source that fell silent or went is given as the reason.
    if (!read)
        SetStatus((polls.GaveUp() ? polls.Reason(mMissingSpectrum) : NoReadingText(mMissingSpectrum))
                  + QStringLiteral(" The grids show the last spectrum read."));
    mMeasuring = false;
    cmdOk->setEnabled(!Logging);
    cmdMeas->setEnabled(true);
    if (!Logging)
        cmdLog->setEnabled(logOffered);
    if (mCloseRequested)
        close();
}

void HarmonicAnalysisWindow::cmdSetup_Click()
{
    {
        HarmonicDisplaySetupDialog dialog(this);
        dialog.exec();
    }
    if (gDialogResult == 1)
        GraphData(TableOf(Parameter()), Parameter(), GraphKind());
}

void HarmonicAnalysisWindow::cmdOk_Click()
{
    gDialogResult = 1;
    close();
}

void HarmonicAnalysisWindow::Pego1_Zoomed()
{
    SetStatus(kUnzoomHint);
    Pego1->Redraw();
}

void HarmonicAnalysisWindow::Pego1_Unzoomed()
{
    SetStatus(kZoomHint);
    Pego1->Redraw();
}

// ---------------------------------------------------------------------------------------------
// Acquisition
// ---------------------------------------------------------------------------------------------

bool HarmonicAnalysisWindow::AcquireHarmonics(HarmonicTable &table, int parameter, int phase, SourcePollWatch &polls)
{
    const QString letter = Letter(phase);
    const QString harmonics = (parameter == 0 ? QStringLiteral("the voltage harmonics of phase ")
                                              : QStringLiteral("the current harmonics of phase "))
                              + letter;
    mMissingSpectrum.clear();
    // A link that went under a run falls back to simulation: made-up values are no reading.
    if (gInterfaceType == IF_SIMULATION && (polls.Unanswered() > 0 || polls.GaveUp())) {
        polls.Note(false);
        mMissingSpectrum = harmonics;
        return false;
    }
    // What the last spectrum read was, should this one not come whole.
    const HarmonicTable lastTable = table;
    const QString lastDate = AcquisitionDate;
    const QString lastTitle = DataTitle;
    const float lastFrequency = DataFrequency;
    bool read = true;
    AcquisitionDate = AcquisitionDateText(CurrentDateTime());
    DataTitle = HarmonicDataTitle(parameter, phase);
    DataFrequency = gSteadyState.Frequency;
    QApplication::setOverrideCursor(Qt::WaitCursor);

    if (gInterfaceType != IF_SIMULATION) {
        const QString quantity = parameter == 0 ? QStringLiteral("volt") : QStringLiteral("curr");
        const Measured amplitudeKind = parameter == 0 ? Measured::Voltage : Measured::Current;
        SetStatus(QStringLiteral("Retrieving Phase ") + letter + QStringLiteral(" Harmonic Amplitude Data..."));
        const QString amplitudes = AskNoted(
            polls, QStringLiteral("inst:nsel %1;:meas:arr:").arg(phase + 1) + quantity + QStringLiteral(":harm?"), 4,
            [amplitudeKind](const QString &reply) { return IsPossibleSpectrum(reply, amplitudeKind); });
        const QString extracting = QStringLiteral("Extracting Phase ") + letter + QStringLiteral(" Harmonic number ");
        StoreHarmonicReply(amplitudes, table.Amplitude, [&](int n) {
            SetProgressStatus(extracting + QString::number(n) + QStringLiteral("..."));
        });
        // Until the queue is empty; a read that gave up on a source never answering 0, or one
        // that got no entry of the queue at all, is the last.
        while (!polls.GaveUp()) {
            const QString errors = ReadErrorQueue();
            if (errors.isEmpty())
                break;
            MsgBox(errors, vbOKOnly);
            if (ErrorQueueReadGaveUp(errors) || ErrorQueueUnread(errors))
                break;
        }
        SetStatus(QStringLiteral("Retrieving Phase ") + letter + QStringLiteral(" Harmonic Phase Data..."));
        const QString phases =
            AskNoted(polls, QStringLiteral("fetch:arr:") + quantity + QStringLiteral(":harm:phas?"), 4,
                     [](const QString &reply) { return IsPossibleSpectrum(reply, Measured::PhaseAngle); });
        StoreHarmonicReply(phases, table.Phase);
        // The amplitudes and phase angles are one measurement: half of it is not shown or filed
        // beside the other half of an earlier one.
        if (amplitudes.isEmpty())
            mMissingSpectrum = harmonics;
        else if (phases.isEmpty())
            mMissingSpectrum = QStringLiteral("the phase angles of ") + harmonics;
        read = mMissingSpectrum.isEmpty();
        if (!read) {
            table = lastTable;
            AcquisitionDate = lastDate;
            DataTitle = lastTitle;
            DataFrequency = lastFrequency;
        }
    } else {
        const PhaseSettingsRec &programmed = gSteadyState.Phase[size_t(phase)];
        const float volts = programmed.Voltage;
        table.Amplitude[0] = 0;
        table.Phase[0] = 0;
        table.Amplitude[1] = volts;
        table.Phase[1] = programmed.PhaseAngle;
        const QString retrieving = QStringLiteral("Retrieving Phase ") + letter + QStringLiteral(" Harmonic number ");
        for (int n = 2; n <= kHarmonicLast; ++n) {
            SetProgressStatus(retrieving + QString::number(n) + QStringLiteral("..."));
            const double k = n % 2 == 1 ? 10 : 1;
            table.Amplitude[size_t(n)] = float(Random() * (50 - n) * k * 0.001 * volts);
            table.Phase[size_t(n)] = float((Random() - 0.5) * 5);
        }
    }
    SetStatus(kReady);
    QApplication::restoreOverrideCursor();
    return read;
}

void HarmonicAnalysisWindow::QueryThd(int phase, SourcePollWatch &polls)
{
    SetStatus(QStringLiteral("Retrieving Total Harmonic Distortion values from AC source..."));
    std::array<float, 2> values{};
    std::array<bool, 2> read{true, true};
    if (gInterfaceType != IF_SIMULATION) {
        const QString queries[2] = {QStringLiteral("inst:nsel %1;:meas:volt:harm:thd?").arg(phase + 1),
                                    QStringLiteral("meas:curr:harm:thd?")};
        for (int i = 0; i < 2; ++i) {
            const std::optional<double> value = QueryRunReading(polls, 0, queries[i], Measured::Percent, 3);
            read[size_t(i)] = value.has_value();
            values[size_t(i)] = float(value.value_or(0));
        }
    } else if (polls.Unanswered() > 0 || polls.GaveUp()) {
        read = {false, false};      // the link went under the run: nothing was measured
    } else {
        values = {float(Random() * 100), float(Random() * 100)};
    }
    for (int i = 0; i < 2; ++i) {
        // The number kept is the one the label shows, as files and reports take it.
        const QString text = FormatLocaleNumber(values[size_t(i)], QStringLiteral("##0.00"));
        ShowThd(i, ParseSingle(text), text, read[size_t(i)]);
    }
    // A distortion that did not come is named, or the source that stopped answering or went
    // under it (Meas. tells a spectrum that did not come over this).
    const QString which = !read[0] && !read[1] ? QStringLiteral("the voltage and current distortion")
                          : !read[0]           ? QStringLiteral("the voltage distortion")
                          : !read[1]           ? QStringLiteral("the current distortion")
                                               : QString();
    const QString unread = which.isEmpty() ? QString() : which + QStringLiteral(" of phase ") + Letter(phase);
    if (which.isEmpty())
        SetStatus(kZoomHint);
    else
        SetStatus(polls.GaveUp() ? polls.Reason(unread) : NoReadingText(unread));
}

// ---------------------------------------------------------------------------------------------
// Grids
// ---------------------------------------------------------------------------------------------

void HarmonicAnalysisWindow::SetupHarmonicDataGrids()
{
    const QChar decimal = QChar(gDecimalChar ? gDecimalChar : '.');
    const CellFormat formats[3] = {CellFormat::Number(3, 0, 9999), CellFormat::Number(2, 0, 100),
                                   CellFormat::Number(2, -360, 360)};
    const QString headers[3] = {QStringLiteral("rms."), QStringLiteral("rel. (%)"), QStringLiteral("Phase")};
    // Each column is a character wider than the widest reading its format shows ("9999.000",
    // "100.00", "-360.00"), so a reading never widens it, and each table as wide as its
    // columns: after Meas. every column is still in view.
    const double widths[3] = {9, 7, 8};
    for (SpreadGrid *grid : {grdOdd, grdEven}) {
        grid->hide();
        grid->SetMaxRows(kGridRows);
        grid->SetMaxCols(3);
        grid->SetDecimalChar(decimal);
        for (int row = 1; row <= kGridRows; ++row)
            grid->SetText(0, row, grid == grdOdd ? (row == 1 ? QStringLiteral("Fund") : QString::number(2 * row - 1))
                                                 : QString::number(2 * row));
        for (int col = 1; col <= 3; ++col) {
            grid->SetText(col, 0, headers[col - 1]);
            grid->SetColFormat(col, formats[col - 1]);
            grid->SetColWidth(col, widths[col - 1]);
        }
        grid->SetColHidden(3, !HarmonicPhaseDataOffered(gModelIndex));
        KeepColumnsInView(*grid);
    }
    grdOdd->show();
    grdEven->show();
}

void HarmonicAnalysisWindow::FillHarmonicGrids(const HarmonicTable &table)
{
    const float fundamental = table.Amplitude[1];
    const bool relative = fundamental != 0;
    const float scale = fundamental / 100;
    const bool phases = HarmonicPhaseDataOffered(gModelIndex);
    for (int row = 1; row <= kGridRows; ++row) {
        for (SpreadGrid *grid : {grdOdd, grdEven}) {
            const size_t n = size_t(grid == grdOdd ? 2 * row - 1 : 2 * row);
            const float amplitude = table.Amplitude[n];
            grid->SetText(1, row, FormatLocaleNumber(amplitude, QStringLiteral("##0.000")));
            grid->SetText(2, row, relative ? FormatLocaleNumber(amplitude / scale, QStringLiteral("##0.00")) : QString());
            if (phases)
                grid->SetText(3, row, FormatLocaleNumber(table.Phase[n], QStringLiteral("##0.00")));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Graph
// ---------------------------------------------------------------------------------------------

void HarmonicAnalysisWindow::GraphData(const HarmonicTable &table, int parameter, int kind)
{
    const QString name = QuantityName(parameter);
    const QString where = QStringLiteral(" for Phase ") + Letter(SelectedPhase) + QStringLiteral(" @ ")
        + FormatLocaleNumber(DataFrequency, QStringLiteral("##0.00")) + QStringLiteral(" Hz");
    const HarmGraphSettingsRec &hg = gHarmGraphSettings;
    if (kind == HG_ABSOLUTE || kind == HG_RELATIVE) {
        const int i = kind == HG_ABSOLUTE ? 0 : 1;
        fraPreview->setTitle((kind == HG_ABSOLUTE ? QStringLiteral("Graph : Absolute ") : QStringLiteral("Graph : Relative "))
                             + name + QStringLiteral(" Harmonics") + where);
        // New values go into the bar graph as it stands when it is set up alike: set up anew, it
        // would lay out and measure its axes, labels and legend again for every spectrum.
        const BarGraphSetup setup{hg.Grid, hg.Color[size_t(2 * i)], hg.Color[size_t(2 * i + 1)], hg.YScale[size_t(i)],
                                  hg.YMaximum[size_t(i)]};
        if (!(mBarGraph == setup && !Pego1->IsZoomed() && Pego1->SeriesCount() == 2)) {
            SetGraphToBar(2, kBarPoints, setup.grid, setup.oddColour, setup.evenColour, setup.yScale, setup.yMaximum);
            mBarGraph = setup;
        }
        float divisor = 1;
        if (kind == HG_RELATIVE && table.Amplitude[1] != 0)
            divisor = table.Amplitude[1] / 100;
        std::array<float, kBarPoints> odd{};
        std::array<float, kBarPoints> even{};
        for (int p = 0; p < kBarPoints; ++p) {
            odd[size_t(p)] = table.Amplitude[size_t(2 * p + 1)] / divisor;
            even[size_t(p)] = table.Amplitude[size_t(2 * p + 2)] / divisor;
        }
        Pego1->SetSeriesData(0, odd);
        Pego1->SetSeriesData(1, even);
    } else if (kind == HG_TIME_DOMAIN) {
        fraPreview->setTitle(QStringLiteral("Graph : ") + name + QStringLiteral(" Time Domain Reconstruction") + where);
        mBarGraph.reset();
        SetGraphToLine(1, kPeriodPoints, hg.Grid);
        Pego1->SetSeriesData(0, RebuildPeriod(table));
    } else {
        return;
    }
    Pego1->Redraw();
}

void HarmonicAnalysisWindow::SetGraphToBar(int subsets, int points, int grid, int oddColour, int evenColour, int yScale,
                             int yMaximum)
{
    Pego1->ResetGraph();
    Pego1->SetTitles(QStringLiteral(" "), QString());
    Pego1->SetScreenColours(Qt::white, Qt::black);
    const int colours[2] = {oddColour, evenColour};
    const QString names[2] = {QStringLiteral("Odd Harmonics"), QStringLiteral("Even Harmonics")};
    QList<int> series;
    for (int s = 0; s < subsets && s < 2; ++s)
        series << Pego1->AddSeries(names[s], colours[s], Qt::SolidLine, GraphControl::LeftAxis,
                                   GraphControl::SeriesKind::Bars);
    Pego1->GroupBars(series);
    Pego1->ShowLegend(true);
    Pego1->SetXAxisLabel(QStringLiteral("Harmonics number"));
    Pego1->SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Amplitude"));
    Pego1->SetGrid(grid);
    QVector<double> positions;
    QStringList labels;
    for (int p = 0; p < points; ++p) {
        positions << p;
        labels << (p == 0 ? QStringLiteral("Fund") : QString::number(2 * p + 1));
    }
    Pego1->SetXTextLabels(positions, labels);
    Pego1->SetYRange(GraphControl::LeftAxis, yScale != 0, 0, yMaximum);
}

void HarmonicAnalysisWindow::SetGraphToLine(int subsets, int points, int grid)
{
    Pego1->ResetGraph();
    Pego1->SetTitles(QStringLiteral(" "), QString());
    Pego1->SetScreenColours(Qt::black, Qt::white);
    for (int s = 0; s < subsets; ++s)
        Pego1->AddSeries(QString(), kLinePaletteColour);
    // A label every 30 degrees: all 360 would run into each other.
    QVector<double> positions;
    QStringList labels;
    for (int k = 0; k < points; k += 30) {
        positions << k;
        labels << QString::number(k) + QChar(0x00B0);
    }
    Pego1->SetXTextLabels(positions, labels);
    Pego1->SetXRange(0, points - 1);
    Pego1->SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Amplitude"));
    Pego1->SetGrid(grid);
}
