// "Harmonics Generation": the two harmonic grids, the preview graph and its views, table files,
// the register list with Transfer and Delete, and closing with the last table kept.
#include "waveform/HarmonicsGenerationWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "platform/CommandButton.h"
#include "platform/FormWindow.h"
#include "platform/GraphControl.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Globals.h"
#include "waveform/ArbWaveform.h"
#include "waveform/HarmonicTableFile.h"
#include "waveform/UploadRun.h"
#include "waveform/WaveFile.h"
#include "waveform/WaveGraph.h"
#include "waveform/WaveRegisters.h"

namespace {

// Topic number that the Help button passes to ShowHelpTopic.
constexpr int kHelpTopic = 200;
// Colour indexes for the two bar series of the Harm. view. SetupSpectrumGraph pairs the first with
// the odd series and the second with the even one.
constexpr int kOddColour = 9;           // light blue
constexpr int kEvenColour = 12;         // light red
constexpr int kPlottedPoints = kSynthPoints - 1;   // the last sample is never drawn
// Pause after the waveform catalogue query that CloseWindow sends when an interface is present.
constexpr int kCatalogSettleMs = 300;
// Wait after an upload reports Stored, before the source's error queue is read.
constexpr float kUploadSettleSeconds = 0.5f;
// Extra wait for models that IsFirstOrSecondFamily accepts. It comes on top of the upload wait, or
// after the no-interface message, and before the error queue is read.
constexpr float kOldFamilySettleSeconds = 4.0f;

// The zoomed and unzoomed signals of the graph swap these two hints in the status line.
const QString kZoomHint = QStringLiteral("Use left mouse button to zoom graph...");
const QString kUnzoomHint = QStringLiteral("Use 'Z' key or left double click to unzoom...");
const QString kLastSaveName = QStringLiteral("LASTSAVE");   // WaveName of a table from lastsave.$$$
const QString kPreviewCaption = QStringLiteral("Preview Waveform: ");
// Pairs of description and pattern, separated by bars. PrepareFileDialog sets this with
// FilterIndex 1.
const QString kTableFilter = QStringLiteral("Harmonic Table (*.hwv)|*.HWV|All Files (*.*)|*.*");
// WithDefaultExtension applies it to the names picked in the file dialog, and Save As appends it
// to WaveName for the offered name.
const QString kTableExtension = QStringLiteral(".hwv");

// True when w is the ancestor itself or any widget inside it, so a cell editor counts as part of
// its grid. A null w gives false; ancestor must not be null because it is dereferenced.
bool Within(const QWidget *w, const QWidget *ancestor)
{
    return w && (w == ancestor || ancestor->isAncestorOf(w));
}

// Compares absolute paths first, which also works for files not yet written. Canonical paths also
// resolve symbolic links. canonicalFilePath is empty for a missing file, so without the exists
// checks two missing files would compare equal.
bool SameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.absoluteFilePath() == fb.absoluteFilePath())
        return true;
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

HarmonicsGenerationWindow::HarmonicsGenerationWindow(QWidget *owner) : QMainWindow(owner)
{
    SetUpFormWindow(this, QStringLiteral("frmHarmgen"), QStringLiteral("Harmonics Generation"));
    // The controls must exist before Form_Load, which fills the grids, the graph and the register
    // list.
    BuildControls();
    resize(502, 404);
    // Centred after the resize, so the final size is what gets centred.
    CentreForm(this);
    Form_Load();
}

HarmonicsGenerationWindow::~HarmonicsGenerationWindow()
{
    // Focus moves while the children go; the grid's focus watch must not see it.
    disconnect(qApp, nullptr, this, nullptr);
}

// Puts the two grids side by side in row 0 and the preview frame below them across both columns.
// The side column spans both rows on the right, and the two grid columns share spare width
// equally.
void HarmonicsGenerationWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *layout = new QGridLayout(central);

    // Each grid has kHarmonicRows data rows and two data columns, with row 0 and column 0 kept for
    // headings. The label's buddy makes its mnemonic move the focus into the grid.
    auto makeGrid = [central](SpreadGrid *&grid, const char *name, const QString &caption, const char *labelName) {
        auto *box = new QVBoxLayout;
        auto *label = new QLabel(caption, central);
        label->setObjectName(QLatin1String(labelName));
        grid = new SpreadGrid(central);
        grid->setObjectName(QLatin1String(name));
        grid->SetMaxRows(kHarmonicRows);
        grid->SetMaxCols(2);
        // SetText takes the column first, then the row, so (1, 0) is the heading of the amplitude
        // column.
        grid->SetText(1, 0, QStringLiteral("Ampl (%)"));
        grid->SetText(2, 0, QStringLiteral("Phase"));
        // Wide enough for "-360.00" and the row headings ("Fund"); SetupHarmonicGrids makes the
        // grid as wide as its columns.
        grid->SetColWidth(0, 4);
        grid->SetColWidth(1, 8);
        grid->SetColWidth(2, 8);
        label->setBuddy(grid);
        box->addWidget(label);
        box->addWidget(grid);
        return box;
    };
    layout->addLayout(makeGrid(grdOdd, "grdOdd", QStringLiteral("O&dd Harmonics:"), "lblOdd"), 0, 0);
    layout->addLayout(makeGrid(grdEven, "grdEven", QStringLiteral("E&ven Harmonics:"), "lblEven"), 0, 1);

    fraPreview = new QGroupBox(kPreviewCaption, central);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    Pego1 = AddFrameGraph(fraPreview, QSize(300, 160));
    layout->addWidget(fraPreview, 1, 0, 1, 2);
    layout->addWidget(BuildSideColumn(), 0, 2, 2, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);

    // SetStatus and StatusText both go through this label, and UploadRun reports its progress
    // there too.
    mStatus = AddStatusLine(this, kZoomHint);
    statusBar()->setToolTip(QStringLiteral("Status"));

    connect(Pego1, &GraphControl::zoomed, this, [this] { SetStatus(kUnzoomHint); });
    connect(Pego1, &GraphControl::unzoomed, this, [this] { SetStatus(kZoomHint); });
    connect(grdOdd, &SpreadGrid::Change, this, &HarmonicsGenerationWindow::grdOdd_Change);
    connect(grdEven, &SpreadGrid::Change, this, &HarmonicsGenerationWindow::grdEven_Change);
    // The grid loses the focus when the focus leaves it and its cell editors.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only a move from inside grdOdd to a widget outside it counts. Moves between its cells or
        // into its editor are ignored, and so is a null new focus when the application loses
        // focus.
        if (Within(old, grdOdd) && now && !Within(now, grdOdd))
            grdOdd_LostFocus();
    });
    // The Escape key is the Cancel button's.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QPushButton::click);
}

// Lays out View and the closing buttons in row 0, Disk Access in row 1 and Waveforms in row 2. Row
// 3 takes the spare height.
QWidget *HarmonicsGenerationWindow::BuildSideColumn()
{
    auto *side = new QWidget(this);
    auto *column = new QGridLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    // Stores the new button in the member passed by reference and returns it, so it can be created
    // and added in one expression.
    auto button = [side](QPushButton *&b, const char *name, const QString &caption) {
        return b = CommandButton(caption, QLatin1String(name), side);
    };

    auto *views = new QGroupBox(QStringLiteral("View:"), side);
    views->setObjectName(QStringLiteral("fraView"));
    auto *viewColumn = new QVBoxLayout(views);
    const QString viewCaptions[2] = {QStringLiteral("V-t"), QStringLiteral("Harm.")};
    for (int i = 0; i < 2; ++i) {
        optView[size_t(i)] = new QRadioButton(viewCaptions[i], views);
        optView[size_t(i)]->setObjectName(QStringLiteral("optView_%1").arg(i));
        viewColumn->addWidget(optView[size_t(i)]);
    }
    // Checked before the toggled connections further down, so building the window never calls
    // optView_Click. Form_Load reads this button to choose the first graph.
    optView[0]->setChecked(true);
    chkGrid = new QCheckBox(QStringLiteral("&Grid"), views);
    chkGrid->setObjectName(QStringLiteral("chkGrid"));
    viewColumn->addWidget(chkGrid);
    column->addWidget(views, 0, 0);

    auto *closing = new QVBoxLayout;
    closing->addWidget(button(cmdOk, "cmdOk", QStringLiteral("Cl&ose")));
    closing->addWidget(button(cmdCancel, "cmdCancel", QStringLiteral("&Cancel")));
    closing->addWidget(button(cmdHelp, "cmdHelp", QStringLiteral("&Help")));
    closing->addStretch();
    column->addLayout(closing, 0, 1);

    auto *disk = new QGroupBox(QStringLiteral("Disk &Access:"), side);
    disk->setObjectName(QStringLiteral("fraDisk"));
    QFont bold = disk->font();
    bold.setBold(true);
    // Child widgets inherit the group's font, so the two buttons below are set back to the
    // window's font. That keeps only the group title bold.
    disk->setFont(bold);
    auto *diskColumn = new QVBoxLayout(disk);
    diskColumn->addWidget(button(cmdLoad, "cmdLoad", QStringLiteral("&Load...")));
    diskColumn->addWidget(button(cmdSaveAs, "cmdSaveAs", QStringLiteral("Save &As...")));
    for (QPushButton *b : {cmdLoad, cmdSaveAs})
        b->setFont(font());
    column->addWidget(disk, 1, 0, 1, 2);

    auto *download = new QGroupBox(QStringLiteral("Waveforms:"), side);
    download->setObjectName(QStringLiteral("fraDownload"));
    auto *downloadColumn = new QVBoxLayout(download);
    chkAutoPreview = new QCheckBox(QStringLiteral("Auto preview"), download);
    chkAutoPreview->setObjectName(QStringLiteral("chkAutoPreview"));
    // Checked before its signal is connected, so no preview runs during building. Preview starts
    // disabled to match.
    chkAutoPreview->setChecked(true);
    downloadColumn->addWidget(chkAutoPreview);
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(button(cmdPreview, "cmdPreview", QStringLiteral("&Preview")));
    previewRow->addWidget(button(cmdTransfer, "cmdTransfer", QStringLiteral("&Transfer")));
    downloadColumn->addLayout(previewRow);
    cmdPreview->setEnabled(false);
    // Transfer stays off until UpdateSourceButtons runs, which first happens in the preview that
    // Form_Load starts.
    cmdTransfer->setEnabled(false);
    auto *lblWaveform = new QLabel(QStringLiteral("Waveform Register:"), download);
    lblWaveform->setObjectName(QStringLiteral("lblWaveform"));
    cmbWaveform = new QComboBox(download);
    cmbWaveform->setObjectName(QStringLiteral("cmbWaveform"));
    downloadColumn->addWidget(lblWaveform);
    downloadColumn->addWidget(cmbWaveform);
    auto *registerRow = new QHBoxLayout;
    registerRow->addWidget(button(cmdClear, "cmdClear", QStringLiteral("Clea&r")));
    registerRow->addWidget(button(cmdDelete, "cmdDelete", QStringLiteral("&Delete")));
    downloadColumn->addLayout(registerRow);
    column->addWidget(download, 2, 0, 1, 2);
    column->setRowStretch(3, 1);

    // Switching views toggles both radios: one turns off and one turns on. Only the one turning on
    // calls optView_Click, so the graph is rebuilt once per switch.
    for (int i = 0; i < 2; ++i)
        connect(optView[size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                optView_Click();
        });
    connect(chkGrid, &QCheckBox::toggled, this, &HarmonicsGenerationWindow::chkGrid_Click);
    connect(chkAutoPreview, &QCheckBox::toggled, this, &HarmonicsGenerationWindow::chkAutoPreview_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &HarmonicsGenerationWindow::cmdPreview_Click);
    connect(cmdTransfer, &QPushButton::clicked, this, &HarmonicsGenerationWindow::cmdTransfer_Click);
    connect(cmdClear, &QPushButton::clicked, this, &HarmonicsGenerationWindow::cmdClear_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &HarmonicsGenerationWindow::cmdDelete_Click);
    connect(cmbWaveform, &QComboBox::currentIndexChanged, this, &HarmonicsGenerationWindow::cmbWaveform_Click);
    connect(cmdLoad, &QPushButton::clicked, this, &HarmonicsGenerationWindow::cmdLoad_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &HarmonicsGenerationWindow::cmdSaveAs_Click);
    // Close passes 1, which saves the table to the last-save file. Cancel passes 0, which does
    // not.
    connect(cmdOk, &QPushButton::clicked, this, [this] { CloseWindow(1); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CloseWindow(0); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    return side;
}

// Odd harmonic h goes to row (h + 1) / 2, so 3 lands in row 2 under Fund in row 1, and 5 in row 3.
// Even harmonic h goes to row h / 2, so 2 is row 1 and 4 is row 2.
void HarmonicsGenerationWindow::SetupHarmonicGrids()
{
    grdOdd->SetText(0, 1, QStringLiteral("Fund"));
    for (int h = 3; h <= 2 * kHarmonicRows - 1; h += 2)
        grdOdd->SetText(0, (h + 1) / 2, QString::number(h));
    for (int h = 2; h <= 2 * kHarmonicRows; h += 2)
        grdEven->SetText(0, h / 2, QString::number(h));
    for (SpreadGrid *grid : {grdOdd, grdEven}) {
        // A gDecimalChar of zero or less falls back to a point.
        grid->SetDecimalChar(QChar(gDecimalChar > 0 ? gDecimalChar : '.'));
        // The last two arguments bound the cells: amplitude from 0 to 100 and phase from -360 to
        // 360.
        grid->SetColFormat(1, CellFormat::Number(2, 0, 100));
        grid->SetColFormat(2, CellFormat::Number(2, -360, 360));
        // The phase column in view beside the amplitude at the window's own size.
        grid->setMinimumWidth(grid->verticalHeader()->minimumWidth() + grid->columnWidth(0) + grid->columnWidth(1)
                              + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth());
    }
    PresetFundamental();
}

void HarmonicsGenerationWindow::PresetFundamental()
{
    // With gArbRestriction off, a new or cleared table starts with the fundamental at 100 %. With
    // it on, the cell is left as it is.
    if (!gArbRestriction)
        grdOdd->SetValue(1, 1, 100);
}

void HarmonicsGenerationWindow::Form_Load()
{
    WaitCursor hourglass;
    SetupHarmonicGrids();
    if (QFileInfo::exists(LastSaveFilePath())) {
        // A last table that cannot be read whole still opens the window, with the rows read.
        QString error;
        if (!LoadHarmonicTable(LastSaveFilePath(), error))
            MsgBox(kLastSaveFile + QStringLiteral(": ") + error, vbInformation);
    } else {
        // With no last table there is no name, so the preview caption shows none and Transfer asks
        // for one.
        WaveName.clear();
    }
    // Read before the graph setup and the first synthesis, because both scale by PeakVolts.
    PeakVolts = ArbPeakVolts();
    // kPlottedPoints is below kSynthPoints, so SetupVoltageTimeGraph leaves the x range to
    // SetupVoltsGraph.
    if (optView[0]->isChecked())
        SetupVoltageTimeGraph(1, kPlottedPoints, chkGrid->isChecked());
    else
        SetupSpectrumGraph(2, kHarmonicRows, chkGrid->isChecked());
    // Synthesises and plots the table just loaded, and enables Transfer through
    // UpdateSourceButtons.
    PreviewHarmonics();
    cmbWaveform->clear();
    cmbWaveform->addItems(RegisterListEntries());
    // Selecting index 0 goes through cmbWaveform_Click, which sets WaveName from that entry.
    if (cmbWaveform->count() > 0)
        cmbWaveform->setCurrentIndex(0);
    if (gArbRestriction)
        SendCommand(0, QStringLiteral("trac:lim off"));
}

// ---------------------------------------------------------------------------------------------
// Synthesis
// ---------------------------------------------------------------------------------------------

HarmonicCells HarmonicsGenerationWindow::Cells() const
{
    // Grid row r maps to array index r - 1, because row 0 holds the headings. The texts are kept
    // exactly as the cells show them.
    HarmonicCells cells;
    for (int r = 1; r <= kHarmonicRows; ++r) {
        cells.odd[size_t(r - 1)] = {grdOdd->Text(1, r), grdOdd->Text(2, r)};
        cells.even[size_t(r - 1)] = {grdEven->Text(1, r), grdEven->Text(2, r)};
    }
    return cells;
}

// Inverse of Cells: writes every row of both grids, including empty texts.
void HarmonicsGenerationWindow::PutCells(const HarmonicCells &cells)
{
    for (int r = 1; r <= kHarmonicRows; ++r) {
        const HarmonicRow &odd = cells.odd[size_t(r - 1)];
        const HarmonicRow &even = cells.even[size_t(r - 1)];
        grdOdd->SetText(1, r, odd.amplitude);
        grdOdd->SetText(2, r, odd.phase);
        grdEven->SetText(1, r, even.amplitude);
        grdEven->SetText(2, r, even.phase);
    }
}

void HarmonicsGenerationWindow::SynthesizeHarmonics()
{
    SetStatus(QStringLiteral("Processing table data..."));
    // The callback below processes events during the synthesis. Edits, clicks and close requests
    // can therefore arrive mid-run, and the busy count makes a close wait for the synthesis to
    // finish.
    EnterBusy();
    ::SynthesizeHarmonics(Cells(), PeakVolts, SynthWave, [] { QCoreApplication::processEvents(); });
    LeaveBusy();
    SetStatus(QStringLiteral("Processing of table data completed"));
}

void HarmonicsGenerationWindow::CheckFundamental()
{
    // The test works on the raw cell text. A low fundamental is raised to kFundamentalFloor rather
    // than rejected.
    if (!gArbRestriction && FundamentalBelowFloor(grdOdd->Text(1, 1)))
        grdOdd->SetValue(1, 1, double(kFundamentalFloor));
}

void HarmonicsGenerationWindow::PreviewHarmonics()
{
    // An edit handled during the event processing of a synthesis comes back in here. It only sets
    // the flag for another pass, so two syntheses are never nested.
    if (mPreviewing) {
        mPreviewAgain = true;
        return;
    }
    // mPreviewing keeps Transfer disabled while SynthWave is being rewritten.
    mPreviewing = true;
    UpdateSourceButtons();
    {
        WaitCursor hourglass;
        // An edit let through while the synthesis ran asks for one more pass, so the preview
        // always ends with the table as it is.
        do {
            mPreviewAgain = false;
            SynthesizeHarmonics();
        } while (mPreviewAgain);
        // Plots once, after the last pass. For example, an edit during pass 1 sets mPreviewAgain,
        // pass 2 runs, no edit follows, the loop ends and the plot shows the table as edited.
        PlotHarmonics();
    }
    mPreviewing = false;
    UpdateSourceButtons();
}

// ---------------------------------------------------------------------------------------------
// Graph
// ---------------------------------------------------------------------------------------------

void HarmonicsGenerationWindow::SetupVoltageTimeGraph(int series, int points, bool grid)
{
    SetupVoltsGraph(Pego1, series, PeakVolts, grid);
    // Widens the x axis only when more points than kSynthPoints are asked for. Otherwise the range
    // set by SetupVoltsGraph stays.
    if (points > kSynthPoints)
        Pego1->SetXRange(0, points);
    Pego1->Redraw();
}

void HarmonicsGenerationWindow::SetupSpectrumGraph(int series, int points, bool grid)
{
    Pego1->ResetGraph();
    Pego1->SetFontFamily(QStringLiteral("Arial"));
    Pego1->SetTitles(QStringLiteral(" "), QString());
    Pego1->SetScreenColours(Qt::white, Qt::black);
    const QString names[2] = {QStringLiteral("Odd Harmonics"), QStringLiteral("Even Harmonics")};
    const int colours[2] = {kOddColour, kEvenColour};
    QList<int> bars;
    // Adds at most two bar series whatever series says: index 0 is odd and index 1 is even,
    // matching the data slots that PlotHarmonics fills.
    for (int s = 0; s < series && s < 2; ++s)
        bars << Pego1->AddSeries(names[s], colours[s], Qt::SolidLine, GraphControl::LeftAxis,
                                 GraphControl::SeriesKind::Bars);
    // Grouping draws each odd bar and its even partner side by side at the same position.
    Pego1->GroupBars(bars);
    Pego1->ShowLegend(true);
    Pego1->SetXAxisLabel(QStringLiteral("Harmonics number"));
    Pego1->SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Relative Amplitude (%)"));
    Pego1->SetGrid(grid ? GraphControl::GridBoth : GraphControl::GridNone);
    QVector<double> positions;
    QStringList labels;
    // Position i carries the odd harmonic number 2i + 1, with Fund at 0. For example, position 1
    // reads "3" and position 2 reads "5".
    for (int i = 0; i < points; ++i) {
        positions << double(i);
        labels << (i == 0 ? QStringLiteral("Fund") : QString::number(2 * i + 1));
    }
    Pego1->SetXTextLabels(positions, labels);
    // Half a unit of margin at each end keeps the first and last bar groups from being cut off at
    // the edges.
    Pego1->SetXRange(-0.5, points - 0.5);
    Pego1->SetYRange(GraphControl::LeftAxis, true, 0, 100);
    Pego1->Redraw();
}

void HarmonicsGenerationWindow::PlotHarmonics()
{
    if (optView[0]->isChecked()) {
        // Plots the first kPlottedPoints samples of the last synthesis. Nothing is recomputed
        // here.
        Pego1->SetSeriesData(0, std::span<const float>(SynthWave).first(size_t(kPlottedPoints)));
        // Replaces the title with the RMS text of the wave and keeps the current subtitle.
        Pego1->SetTitles(RmsTitle(1.0f, kSynthPoints - 1, SynthWave), Pego1->SubTitle());
    } else {
        // Holds the odd amplitudes in the first kHarmonicRows entries and the even ones in the
        // next kHarmonicRows, split below into series 0 and 1.
        const QVector<double> values = SpectrumValues(Cells());
        QVector<double> x(kHarmonicRows);
        for (int i = 0; i < kHarmonicRows; ++i)
            x[i] = i;
        Pego1->SetSeriesData(0, x, values.mid(0, kHarmonicRows));
        Pego1->SetSeriesData(1, x, values.mid(kHarmonicRows, kHarmonicRows));
    }
    Pego1->Redraw();
    fraPreview->setTitle(kPreviewCaption + WaveName);
}

// Rebuilds the graph for the chosen view, then redraws from the last synthesis and the current
// cells without synthesising again.
void HarmonicsGenerationWindow::optView_Click()
{
    if (optView[0]->isChecked())
        SetupVoltageTimeGraph(1, kPlottedPoints, chkGrid->isChecked());
    else
        SetupSpectrumGraph(2, kHarmonicRows, chkGrid->isChecked());
    PlotHarmonics();
}

void HarmonicsGenerationWindow::chkGrid_Click()
{
    // Only the grid lines change. The series and ranges stay as they are.
    Pego1->SetGrid(chkGrid->isChecked() ? GraphControl::GridBoth : GraphControl::GridNone);
    Pego1->Redraw();
}

// ---------------------------------------------------------------------------------------------
// Grids, preview and register list
// ---------------------------------------------------------------------------------------------

void HarmonicsGenerationWindow::grdOdd_Change()
{
    // Runs before the preview so that a raised fundamental is the value synthesised.
    CheckFundamental();
    if (chkAutoPreview->isChecked())
        PreviewHarmonics();
}

void HarmonicsGenerationWindow::grdEven_Change()
{
    if (chkAutoPreview->isChecked())
        PreviewHarmonics();
}

void HarmonicsGenerationWindow::grdOdd_LostFocus()
{
    // Only the floor check runs here. The preview is left to the Change handler or the Preview
    // button.
    CheckFundamental();
}

void HarmonicsGenerationWindow::chkAutoPreview_Click()
{
    // Turning auto preview on previews at once, which catches up any edits made while it was off.
    // The Preview button is usable only while auto preview is off.
    if (chkAutoPreview->isChecked()) {
        cmdPreview->setEnabled(false);
        PreviewHarmonics();
    } else {
        cmdPreview->setEnabled(true);
    }
}

void HarmonicsGenerationWindow::cmdPreview_Click()
{
    // Disabled during the preview so that a click let through by the event processing cannot start
    // another one.
    cmdPreview->setEnabled(false);
    PreviewHarmonics();
    cmdPreview->setEnabled(!chkAutoPreview->isChecked());
}

void HarmonicsGenerationWindow::cmbWaveform_Click(int index)
{
    // Clearing the list reports index -1, which leaves WaveName alone.
    if (index < 0)
        return;
    const QString entry = cmbWaveform->itemText(index);
    // An empty register gives an empty WaveName, so the next Transfer asks for a name.
    WaveName = entry == kEmptyRegisterText ? QString() : entry;
}

void HarmonicsGenerationWindow::cmdClear_Click()
{
    // The default button is No, so pressing Enter keeps the table.
    if (MsgBox(QStringLiteral("This operation will erase all harmonic table \r\nentries. Are you sure you want to continue?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    // Clears columns 1 to 2 of rows 1 to kHarmonicRows, leaving the heading row and column in
    // place.
    grdOdd->ClearBlock(1, 1, 2, kHarmonicRows);
    grdEven->ClearBlock(1, 1, 2, kHarmonicRows);
    WaveName.clear();
    PresetFundamental();
    // Previews even with auto preview off, so the graph never shows the erased table.
    PreviewHarmonics();
}

// ---------------------------------------------------------------------------------------------
// Source registers
// ---------------------------------------------------------------------------------------------

void HarmonicsGenerationWindow::UpdateSourceButtons()
{
    // Transfer is blocked during a preview or a source exchange. Delete is blocked only during an
    // exchange.
    cmdTransfer->setEnabled(!mPreviewing && !mSourceBusy);
    cmdDelete->setEnabled(!mSourceBusy);
}

void HarmonicsGenerationWindow::cmdTransfer_Click()
{
    // While the upload runs the button reads Stop.
    if (mUpload) {
        // mUpload is set only while upload.Run is in progress, so this click reached here through
        // the events the upload lets through.
        mUpload->Stop();
        return;
    }
    // Keeps a transfer from starting while a deletion is talking to the source.
    if (mSourceBusy)
        return;
    CheckFundamental();
    // An empty name, or the name taken from the last-save file, goes through PromptWaveformName.
    // Cancelling that prompt sends nothing.
    if (WaveName.isEmpty() || WaveName == kLastSaveName) {
        if (!PromptWaveformName(QStringLiteral("HARM"), WaveName))
            return;
    } else if (!IsValidWaveformName(WaveName)) {
        // A name taken from a table file or the list goes into a command only when it is one.
        return;
    }
    // The register takes the name that was sent, whatever the list shows once the waits end.
    const QString name = WaveName;
    mSourceBusy = true;
    UpdateSourceButtons();
    // Counted as busy so that a close arriving during the upload waits for it to finish.
    EnterBusy();
    const bool stored = TransferSynthWave(name);
    mSourceBusy = false;
    UpdateSourceButtons();
    // Only a stored waveform renames the selected register entry and refills the main window's
    // waveform lists.
    if (stored) {
        NameSelectedRegister(cmbWaveform, name);
        RefillMainWaveLists();
    }
    LeaveBusy();
}

bool HarmonicsGenerationWindow::TransferSynthWave(const QString &name)
{
    // The result of this first read is discarded, so the read after the upload reports what
    // followed it.
    ReadErrorQueue();
    if (gInterfaceType != IF_SIMULATION) {
        // The run lives on the stack, and mUpload points to it only during Run. Clearing the
        // pointer before the run goes out of scope keeps Stop from reaching a destroyed object.
        UploadRun upload(cmdTransfer, [this](const QString &text) { SetStatus(text); });
        mUpload = &upload;
        // Sends kSynthPoints - 1 samples, leaving out the same last sample as the plot.
        const UploadResult result = upload.Run(name, kSynthPoints - 1, SynthWave, StatusText());
        mUpload = nullptr;
        // A refused name, a full memory, data that could not be sent or a stop has been shown;
        // the register stays as it was.
        if (result != UploadResult::Stored)
            return false;
        WaitSeconds(kUploadSettleSeconds);
    } else {
        // With no interface, the message is shown and the family wait and error check still
        // follow. The register list may then take the name.
        MsgBox(QStringLiteral("No Interface to AC Source available!\r\nWaveform transfer cancelled."), vbExclamation);
    }
    if (IsFirstOrSecondFamily(gModelIndex))
        WaitSeconds(kOldFamilySettleSeconds);
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        MsgBox(QStringLiteral("Waveform download resulted in following error:\r\n") + errors, vbExclamation);
        return false;
    }
    return true;
}

void HarmonicsGenerationWindow::cmdDelete_Click()
{
    const int index = cmbWaveform->currentIndex();
    // Nothing is deleted while another exchange runs, when the list is empty, or when the chosen
    // entry is already empty.
    if (mSourceBusy || index < 0 || cmbWaveform->itemText(index) == kEmptyRegisterText)
        return;
    mSourceBusy = true;
    UpdateSourceButtons();
    EnterBusy();
    const bool deleted = DeleteSourceWaveform(cmbWaveform->itemText(index));
    mSourceBusy = false;
    UpdateSourceButtons();
    if (deleted) {
        // The entry asked about is emptied, even when another was chosen while the source
        // answered; WaveName stays.
        const QSignalBlocker quiet(cmbWaveform);
        const int chosen = cmbWaveform->currentIndex();
        cmbWaveform->setCurrentIndex(index);
        EmptySelectedRegister(cmbWaveform);
        cmbWaveform->setCurrentIndex(chosen);
    }
    LeaveBusy();
}

// ---------------------------------------------------------------------------------------------
// Table files
// ---------------------------------------------------------------------------------------------

bool HarmonicsGenerationWindow::LoadHarmonicTable(const QString &path, QString &error)
{
    // Starts from the current cells, so rows the file does not reach keep what the grids held.
    HarmonicCells cells = Cells();
    const int rows = ReadHarmonicTable(path, cells, error);
    // Written back even on failure, which is why a partly read table still shows its rows.
    PutCells(cells);
    // The && means WaveName changes only when all kHarmonicRows rows were read. For example, a
    // file that stops early returns false with the error from ReadHarmonicTable and leaves the
    // name unchanged.
    return rows == kHarmonicRows && TakeWaveName(path, error);
}

bool HarmonicsGenerationWindow::SaveHarmonicTable(const QString &path, QString &error)
{
    // A failed write leaves WaveName unchanged. CloseWindow saves through here too, so the
    // last-save file also names the table.
    return WriteHarmonicTable(path, Cells(), error) && TakeWaveName(path, error);
}

bool HarmonicsGenerationWindow::TakeWaveName(const QString &path, QString &error)
{
    QString name;
    // On failure, WaveName keeps its previous value and error holds the reason.
    if (!WaveNameFromPath(path, name, error))
        return false;
    WaveName = name;
    return true;
}

bool HarmonicsGenerationWindow::SaveSynthesizedWave(const QString &path, QString &error)
{
    return WriteSynthesizedWave(path, SynthWave, PeakVolts, error);
}

void HarmonicsGenerationWindow::PrepareFileDialog(const QString &fileName, const QString &title)
{
    dlgFile.FileName = fileName;
    dlgFile.Filter = kTableFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = title;
}

void HarmonicsGenerationWindow::cmdLoad_Click()
{
    PrepareFileDialog(QStringLiteral("*.hwv"), QStringLiteral("Open Harmonic Table File..."));
    if (!dlgFile.ShowOpen(this))
        return;
    QString error;
    if (!LoadHarmonicTable(WithDefaultExtension(dlgFile.FileName, kTableExtension), error)) {
        MsgBox(error, vbInformation);
        // After a failure the grids may hold part of the file, but no preview runs and the floor
        // is not checked.
        return;
    }
    // The floor check comes before the preview so the loaded table is drawn as it will be
    // transferred.
    CheckFundamental();
    PreviewHarmonics();
}

void HarmonicsGenerationWindow::cmdSaveAs_Click()
{
    // Offers WaveName plus the extension. An empty WaveName offers the bare extension.
    PrepareFileDialog(WaveName + kTableExtension, QStringLiteral("Save Harmonic Table As ..."));
    if (!dlgFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgFile.FileName, kTableExtension);
    if (!OverwriteAgreed(path))
        return;
    QString error;
    if (!SaveHarmonicTable(path, error)) {
        MsgBox(error, vbInformation);
        return;
    }
    // Synthesised again because, with auto preview off, SynthWave may lag behind the grids.
    SynthesizeHarmonics();
    // The waveform file is named after the table's path.
    const QString wavePath = SynthWavePath(path);
    // A table saved under a waveform file's name is never replaced by its own waveform.
    if (SameFile(wavePath, path)) {
        MsgBox(QStringLiteral("The waveform file was not written: its name is that of the harmonic table just saved (")
                   + path + QStringLiteral(")."),
               vbExclamation);
        return;
    }
    // Each of the two files has its own overwrite question. Declining the second keeps the table
    // already written.
    if (!OverwriteAgreed(wavePath))
        return;
    if (!SaveSynthesizedWave(wavePath, error))
        MsgBox(error, vbInformation);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void HarmonicsGenerationWindow::EnterBusy()
{
    // A count rather than a flag, so a synthesis inside a transfer still holds the close back
    // until both have finished.
    ++mBusy;
}

void HarmonicsGenerationWindow::LeaveBusy()
{
    // Returns while other busy sections remain or when no close is pending.
    if (--mBusy > 0 || mPendingClose == -2)
        return;
    // A close asked for while input was let through runs now, once the handler has returned.
    const int pending = mPendingClose;
    // Reset before scheduling so that a later LeaveBusy cannot schedule the same close twice.
    mPendingClose = -2;
    // A zero timer runs the close from the event loop, after the handler that called LeaveBusy has
    // returned. For example, Close clicked during a transfer records 1; when the transfer ends,
    // this runs CloseWindow(1), which saves the last table.
    QTimer::singleShot(0, this, [this, pending] {
        if (pending == -1)
            close();
        else
            CloseWindow(pending);
    });
}

void HarmonicsGenerationWindow::CloseWindow(int dialogResult)
{
    if (mBusy > 0) {
        // Only the latest request is kept, so Cancel after Close makes the pending close a Cancel.
        mPendingClose = dialogResult;
        return;
    }
    gDialogResult = dialogResult;
    // Only Close keeps the table for the next opening; Cancel does not.
    if (dialogResult == 1) {
        QString error;
        if (!SaveHarmonicTable(LastSaveFilePath(), error))
            MsgBox(kLastSaveFile + QStringLiteral(": ") + error, vbInformation);
    }
    if (gInterfaceType != IF_SIMULATION) {
        // Asks the source for its waveform catalogue on the way out, then pauses.
        QueryWaveformCatalog(gModelIndex);
        DelayMs(kCatalogSettleMs);
    }
    // By now mBusy is 0, so closeEvent accepts this close.
    close();
}

void HarmonicsGenerationWindow::closeEvent(QCloseEvent *event)
{
    if (mBusy > 0) {
        // The close box is recorded only when nothing is pending, so a pending Close or Cancel is
        // not turned into a plain close.
        if (mPendingClose == -2)
            mPendingClose = -1;
        // Ignoring the event keeps the window open until LeaveBusy replays the close.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void HarmonicsGenerationWindow::SetStatus(const QString &text)
{
    mStatus->setText(text);
}

QString HarmonicsGenerationWindow::StatusText() const
{
    return mStatus->text();
}
