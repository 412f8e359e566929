// "Arbitrary Waveforms": the graph and mouse drawing, the view options, the register list, the
// editor and library buttons, waveform files, and closing with the catalogue reread.
#include "waveform/ArbitraryWaveformWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ScopeWaveform.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "measure/ScopeModelDialog.h"
#include "platform/CommandButton.h"
#include "platform/FormActivation.h"
#include "platform/FormWindow.h"
#include "platform/GraphControl.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/ProgressWindow.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "waveform/ArbWaveform.h"
#include "waveform/StandardWaveformLibraryDialog.h"
#include "waveform/UploadRun.h"
#include "waveform/WaveFile.h"
#include "waveform/WaveGraph.h"
#include "waveform/WaveRegisters.h"
#include "waveform/WaveformEditorDialog.h"

namespace {

constexpr int kHelpTopic = 210;
// Waited after the catalogue is reread and before the window closes, only when an interface is
// present.
constexpr int kCatalogSettleMs = 300;
constexpr float kUploadSettleSeconds = 0.5f;   // the source stores the points meanwhile

// Shown at start, after an unzoom, and after the editor or library returns; kUnzoomHint replaces
// it while the graph is zoomed.
const QString kDrawHint = QStringLiteral("Left mouse button zooms, right mouse button draws...");
const QString kUnzoomHint = QStringLiteral("Use 'Z' key to unzoom...");
// PlotWaveform appends WaveName, so an empty name leaves this prefix alone.
const QString kPreviewCaption = QStringLiteral("Preview Waveform: ");
// Pairs of description and pattern separated by bars; the first pair is the waveform data files.
const QString kWaveFilter = QStringLiteral("Waveform Data (*.abw)|*.ABW|CSV Files (*.csv)|*.CSV|All Files (*.*)|*.*");
// Added by WithDefaultExtension to chosen file names and appended to WaveName as the Save As
// suggestion.
const QString kWaveExtension = QStringLiteral(".abw");

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction, load and activation
// ---------------------------------------------------------------------------------------------

ArbitraryWaveformWindow::ArbitraryWaveformWindow(QWidget *owner) : QMainWindow(owner)
{
    SetUpFormWindow(this, QStringLiteral("frmArb"), QStringLiteral("Arbitrary Waveforms"));
    // Controls must exist before Form_Load, which sets up the graph Pego1 points to.
    BuildControls();
    Form_Load();
    resize(501, 324);
    CentreForm(this);
    // Form_Activate refills the register list and replots on each activation, the first one when
    // the window is shown.
    WatchFormActivation(this, [this] { Form_Activate(); }, FirstActivation::WhenShown);
}

ArbitraryWaveformWindow::~ArbitraryWaveformWindow() = default;

void ArbitraryWaveformWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *layout = new QGridLayout(central);

    fraPreview = new QGroupBox(kPreviewCaption, central);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    // The right button is left free for drawing; the left one zooms, as the hints say.
    Pego1 = AddFrameGraph(fraPreview, QSize(300, 220));
    Pego1->SetRightButtonFree(true);
    layout->addWidget(fraPreview, 0, 0);
    // BuildSideColumn creates cmdCancel among others, so it must run before the Escape shortcut
    // below connects to it.
    layout->addWidget(BuildSideColumn(), 0, 1);

    // Assigns the member pointer through the reference and returns the button, so creating and
    // laying it out is one expression.
    auto button = [this](QPushButton *&b, const char *name, const QString &caption) {
        return b = CommandButton(caption, QLatin1String(name), this);
    };
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(button(cmdLibrary, "cmdLibrary", QStringLiteral("&Function Library")));
    bottom->addWidget(button(cmdEdit, "cmdEdit", QStringLiteral("&Editor")));
    bottom->addWidget(button(cmdDSO, "cmdDSO", QStringLiteral("D&SO Upload")));
    bottom->addStretch();
    layout->addLayout(bottom, 1, 0, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);

    mStatus = AddStatusLine(this, kDrawHint);

    // Press, move and release together make up the right-button drawing.
    connect(Pego1, &QCustomPlot::mousePress, this, &ArbitraryWaveformWindow::Pego1_MouseDown);
    connect(Pego1, &QCustomPlot::mouseMove, this, &ArbitraryWaveformWindow::Pego1_MouseMove);
    connect(Pego1, &QCustomPlot::mouseRelease, this, &ArbitraryWaveformWindow::Pego1_MouseUp);
    connect(Pego1, &GraphControl::zoomed, this, [this] { SetStatus(kUnzoomHint); });
    connect(Pego1, &GraphControl::unzoomed, this, [this] { SetStatus(kDrawHint); });
    connect(cmdLibrary, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdLibrary_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdEdit_Click);
    connect(cmdDSO, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdDSO_Click);
    // The Escape key is the Cancel button's.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QPushButton::click);
}

QWidget *ArbitraryWaveformWindow::BuildSideColumn()
{
    auto *side = new QWidget(this);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto button = [side](QPushButton *&b, const char *name, const QString &caption) {
        return b = CommandButton(caption, QLatin1String(name), side);
    };

    auto *buttons = new QHBoxLayout;
    auto *views = new QGroupBox(QStringLiteral("View:"), side);
    views->setObjectName(QStringLiteral("fraView"));
    auto *viewColumn = new QVBoxLayout(views);
    const QString viewCaptions[2] = {QStringLiteral("V-t"), QStringLiteral("Hist.")};
    for (int i = 0; i < 2; ++i) {
        optView[size_t(i)] = new QRadioButton(viewCaptions[i], views);
        optView[size_t(i)]->setObjectName(QStringLiteral("optView_%1").arg(i));
        viewColumn->addWidget(optView[size_t(i)]);
        // toggled fires for the button turning off as well as the one turning on; only the one
        // turning on acts, so each switch runs optView_Click once.
        connect(optView[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optView_Click(i);
        });
    }
    chkGrid = new QCheckBox(QStringLiteral("&Grid"), views);
    chkGrid->setObjectName(QStringLiteral("chkGrid"));
    viewColumn->addWidget(chkGrid);
    connect(chkGrid, &QCheckBox::toggled, this, &ArbitraryWaveformWindow::chkGrid_Click);
    buttons->addWidget(views);

    auto *closing = new QVBoxLayout;
    closing->addWidget(button(cmdOk, "cmdOk", QStringLiteral("Cl&ose")));
    closing->addWidget(button(cmdCancel, "cmdCancel", QStringLiteral("&Cancel")));
    closing->addWidget(button(cmdHelp, "cmdHelp", QStringLiteral("&Help")));
    closing->addStretch();
    buttons->addLayout(closing);
    column->addLayout(buttons);

    auto *disk = new QGroupBox(QStringLiteral("Disk &Access:"), side);
    disk->setObjectName(QStringLiteral("fraDisk"));
    auto *diskRow = new QHBoxLayout(disk);
    diskRow->addWidget(button(cmdLoad, "cmdLoad", QStringLiteral("&Load...")));
    diskRow->addWidget(button(cmdSaveAs, "cmdSaveAs", QStringLiteral("Save &As...")));
    column->addWidget(disk);

    auto *download = new QGroupBox(QStringLiteral("Waveforms:"), side);
    download->setObjectName(QStringLiteral("fraDownload"));
    auto *downloadColumn = new QVBoxLayout(download);
    auto *downloadRow = new QHBoxLayout;
    downloadRow->addWidget(button(cmdTransfer, "cmdTransfer", QStringLiteral("&Transfer")));
    downloadRow->addWidget(button(cmdDelete, "cmdDelete", QStringLiteral("&Delete")));
    downloadColumn->addLayout(downloadRow);
    lblWaveform = new QLabel(QStringLiteral(" Waveform &Register:"), download);
    lblWaveform->setObjectName(QStringLiteral("lblWaveform"));
    cmbWaveform = new QComboBox(download);
    cmbWaveform->setObjectName(QStringLiteral("cmbWaveform"));
    lblWaveform->setBuddy(cmbWaveform);
    downloadColumn->addWidget(lblWaveform);
    downloadColumn->addWidget(cmbWaveform);
    column->addWidget(download);
    column->addStretch();

    // Close stores 1 and Cancel 0 in gDialogResult through CloseWindow.
    connect(cmdOk, &QPushButton::clicked, this, [this] { CloseWindow(1); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CloseWindow(0); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    connect(cmdLoad, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdLoad_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdSaveAs_Click);
    connect(cmdTransfer, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdTransfer_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &ArbitraryWaveformWindow::cmdDelete_Click);
    // Also fires with -1 when the list is cleared and with 0 when items go into the empty list, so
    // each activation sets WaveName to the first register's name, or to empty for a free one.
    connect(cmbWaveform, &QComboBox::currentIndexChanged, this, &ArbitraryWaveformWindow::cmbWaveform_Click);
    return side;
}

void ArbitraryWaveformWindow::Form_Load()
{
    // SetupWaveGraph below sizes the series to LastPoint, 1023 entries, so points 0..1022 are
    // plotted.
    LastPoint = kArbLastPoint;
    // PeakVolts is taken only here, when the window is built; every plot and drawing scales by it
    // afterwards.
    PeakVolts = ArbPeakVolts();
    SetupWaveGraph(1, LastPoint);
    // Sent once, when the window loads with gArbRestriction set.
    if (gArbRestriction)
        SendCommand(0, QStringLiteral("trac:lim off"));
}

void ArbitraryWaveformWindow::Form_Activate()
{
    cmbWaveform->clear();
    cmbWaveform->addItems(RegisterListEntries());
    if (cmbWaveform->count() > 0)
        cmbWaveform->setCurrentIndex(0);
    // Each activation puts the view back to V-t; when that button is already checked no toggled
    // signal fires and the graph keeps its current step mode.
    optView[0]->setChecked(true);
    // The scope upload is offered only for that scope model with an address above 0 that differs
    // from the source's.
    cmdDSO->setEnabled(gScopeModel == SCOPE_HP54600 && gScopeAddress > 0 && gScopeAddress != gSourceAddress);
    PlotWaveform();
}

// ---------------------------------------------------------------------------------------------
// Graph
// ---------------------------------------------------------------------------------------------

void ArbitraryWaveformWindow::SetupWaveGraph(int subsets, int points)
{
    SetupVoltsGraph(Pego1, subsets, PeakVolts, false);
    // Any drawing made on the previous series is dropped; PlotWaveform refills it from
    // gWaveBuffer.
    mVolts = QVector<double>(points, 0.0);
}

void ArbitraryWaveformWindow::PlotWaveform()
{
    for (int i = 0; i < mVolts.size(); ++i)
        mVolts[i] = double(gWaveBuffer[size_t(i)] * PeakVolts);
    QVector<double> x(mVolts.size());
    for (int i = 0; i < x.size(); ++i)
        x[i] = i;
    Pego1->SetSeriesData(0, x, mVolts);
    Pego1->Redraw();
    fraPreview->setTitle(kPreviewCaption + WaveName);
    ShowRmsTitle();
}

void ArbitraryWaveformWindow::ShowRmsTitle()
{
    // The RMS runs over points 0..LastPoint of gWaveBuffer, one more point than the graph shows;
    // the subtitle is kept.
    Pego1->SetTitles(RmsTitle(PeakVolts, LastPoint, gWaveBuffer), Pego1->SubTitle());
}

// ---------------------------------------------------------------------------------------------
// Mouse drawing
// ---------------------------------------------------------------------------------------------

void ArbitraryWaveformWindow::Pego1_MouseDown(QMouseEvent *event)
{
    // The Drawing guard keeps a second right press during a drag from moving the anchor.
    if (event->button() != Qt::RightButton || Drawing)
        return;
    Drawing = true;
    // GraphPosition turns the widget pixel into a point index and volts.
    const QPointF p = Pego1->GraphPosition(event->position().toPoint());
    int index = 0;
    // A press outside the waveform arms the drawing but keeps the last anchor.
    if (AcceptDrawPoint(p.x(), p.y(), PeakVolts, LastPoint, index)) {
        AnchorPoint = index;
        AnchorVolts = p.y();
    }
}

void ArbitraryWaveformWindow::Pego1_MouseMove(QMouseEvent *event)
{
    // Moves with any or no button count only between a right press and the next release.
    if (!Drawing)
        return;
    const QPointF p = Pego1->GraphPosition(event->position().toPoint());
    int index = 0;
    // Positions off the waveform are ignored, so the last drawn line stays until the mouse comes
    // back.
    if (!AcceptDrawPoint(p.x(), p.y(), PeakVolts, LastPoint, index))
        return;
    // Every move draws the whole line from the press point again, over the previous moves.
    DrawWaveLine(gWaveBuffer, mVolts, AnchorPoint, AnchorVolts, index, p.y(), PeakVolts);
    QVector<double> x(mVolts.size());
    for (int i = 0; i < x.size(); ++i)
        x[i] = i;
    Pego1->SetSeriesData(0, x, mVolts);
    Pego1->Redraw();
}

void ArbitraryWaveformWindow::Pego1_MouseUp(QMouseEvent *)
{
    // Any button's release ends the drag, not only the right one's.
    if (!Drawing)
        return;
    Drawing = false;
    // The RMS title is recomputed once per drag, here, rather than on every move.
    ShowRmsTitle();
    Pego1->Redraw();
}

// ---------------------------------------------------------------------------------------------
// View options and register list
// ---------------------------------------------------------------------------------------------

void ArbitraryWaveformWindow::optView_Click(int index)
{
    // "Hist." holds each point's value for the width of the point.
    Pego1->SetSeriesSteps(0, index == 1);
    Pego1->Redraw();
}

void ArbitraryWaveformWindow::chkGrid_Click()
{
    Pego1->SetGrid(chkGrid->isChecked() ? GraphControl::GridBoth : GraphControl::GridNone);
    Pego1->Redraw();
}

void ArbitraryWaveformWindow::cmbWaveform_Click(int index)
{
    if (index < 0)
        return;
    const QString entry = cmbWaveform->itemText(index);
    // The free-register text maps back to an empty name, so Transfer then asks for a name.
    WaveName = entry == kEmptyRegisterText ? QString() : entry;
}

// ---------------------------------------------------------------------------------------------
// Editor, library and closing
// ---------------------------------------------------------------------------------------------

void ArbitraryWaveformWindow::cmdEdit_Click()
{
    SetStatus(QStringLiteral("Loading waveform datapoints, please wait..."));
    {
        // The editor lives in this block, so it is destroyed before the status goes back to the
        // draw hint; its progress texts go to this window's status line.
        WaveformEditorDialog editor(this, [this](const QString &text) { SetStatus(text); });
        editor.exec();
    }
    SetStatus(kDrawHint);
    ReturnFromDialog();
}

void ArbitraryWaveformWindow::cmdLibrary_Click()
{
    SetStatus(QStringLiteral("Function library selected"));
    // One shared library dialog, shown modal.
    StandardWaveformLibraryDialog::Instance()->exec();
    SetStatus(kDrawHint);
    ReturnFromDialog();
}

void ArbitraryWaveformWindow::ReturnFromDialog()
{
    // Coming back from the editor or the library is an activation of this window, whether or
    // not the window system hands the focus back to it.
    Form_Activate();
}

void ArbitraryWaveformWindow::CloseWindow(int dialogResult)
{
    // While a transfer runs mTransfer may hold the request and this returns; mTransfer.End in
    // cmdTransfer_Click is handed both close and CloseWindow.
    if (mTransfer.HoldButtonClose(dialogResult))
        return;
    gDialogResult = dialogResult;
    // The source's catalogue is reread before the window closes, then the settle delay passes;
    // under simulation both are skipped.
    if (gInterfaceType != IF_SIMULATION) {
        QueryWaveformCatalog(gModelIndex);
        DelayMs(kCatalogSettleMs);
    }
    close();
}

void ArbitraryWaveformWindow::closeEvent(QCloseEvent *event)
{
    // The window's own close box goes through the same gate; an ignored event keeps the window
    // open.
    if (mTransfer.HoldCloseBox()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void ArbitraryWaveformWindow::SetStatus(const QString &text)
{
    mStatus->setText(text);
}

QString ArbitraryWaveformWindow::StatusText() const
{
    return mStatus->text();
}

// ---------------------------------------------------------------------------------------------
// Source registers and oscilloscope capture
// ---------------------------------------------------------------------------------------------

void ArbitraryWaveformWindow::cmdTransfer_Click()
{
    // While the upload runs the button reads Stop.
    if (mUpload) {
        // mUpload is set only while StoreInSource's upload runs, so a click arriving during it
        // stops the upload instead of starting a second one.
        mUpload->Stop();
        return;
    }
    if (mTransfer.Busy())
        return;
    if (WaveName.isEmpty()) {
        // With no name the user is asked, starting from "ARBW"; a cancelled prompt sends nothing.
        if (!PromptWaveformName(QStringLiteral("ARBW"), WaveName))
            return;
    } else if (!IsValidWaveformName(WaveName)) {
        // A name from a file or a refused answer never goes into a command.
        return;
    }
    mTransfer.Begin();
    // Transfer and Delete stay disabled while StoreInSource runs, and both come back whatever its
    // result.
    cmdTransfer->setEnabled(false);
    cmdDelete->setEnabled(false);
    if (StoreInSource()) {
        // Only a stored waveform names the selected register and refreshes the main window's
        // lists.
        NameSelectedRegister(cmbWaveform, WaveName);
        RefillMainWaveLists();
    }
    cmdTransfer->setEnabled(true);
    cmdDelete->setEnabled(true);
    mTransfer.End([this] { close(); }, [this](int result) { CloseWindow(result); });
}

// Stores the working waveform under WaveName; true when the register may be named after it.
bool ArbitraryWaveformWindow::StoreInSource()
{
    ReadErrorQueue();   // older errors are not this transfer's
    if (gInterfaceType != IF_SIMULATION) {
        repaint();
        UploadRun upload(cmdTransfer, [this](const QString &text) { SetStatus(text); });
        // mUpload points at the local upload and must be cleared before upload goes out of scope.
        mUpload = &upload;
        const UploadResult result = upload.Run(WaveName, LastPoint, gWaveBuffer, StatusText());
        mUpload = nullptr;
        // A refused name, a full memory, data that did not leave or a stop: reported, nothing
        // stored.
        if (result != UploadResult::Stored)
            return false;
        // Waited only after the source reports Stored.
        WaitSeconds(kUploadSettleSeconds);
    } else {
        // Under simulation nothing is sent, and the error queue read below still decides the
        // result.
        MsgBox(QStringLiteral("Waveform transfer cancelled.\r\nNo Interface to AC Source available!"), vbExclamation);
    }
    // Errors queued during this transfer make it a failure even after Stored.
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        MsgBox(QStringLiteral("Waveform download resulted in following error:\r\n") + errors, vbExclamation);
        return false;
    }
    return true;
}

void ArbitraryWaveformWindow::cmdDelete_Click()
{
    // Nothing happens while a transfer runs or when no register is selected.
    if (mTransfer.Busy() || cmbWaveform->currentIndex() < 0)
        return;
    // A refused or failed deletion leaves the list, WaveName and the main window's lists as they
    // were.
    if (!DeleteSourceWaveform(cmbWaveform->currentText()))
        return;
    EmptySelectedRegister(cmbWaveform);
    WaveName.clear();
    RefillMainWaveLists();
}

void ArbitraryWaveformWindow::cmdDSO_Click()
{
    SetStatus(QStringLiteral("Uploading Storage Scope waveform memory to PC..."));
    ProgressWindow *progress = ProgressForm();
    // Shown and repainted before the blocking read so the progress window is visible during it.
    progress->show();
    progress->repaint();
    {
        // The wait cursor ends with this block, before the progress window is hidden.
        WaitCursor cursor;
        ReadScopeWaveform();
        SetStatus(QStringLiteral("Storage Scope waveform memory transferred"));
        // PlotWaveform then shows gWaveBuffer with the RMS title.
        PlotWaveform();
    }
    HideProgress();
}

// ---------------------------------------------------------------------------------------------
// Waveform files
// ---------------------------------------------------------------------------------------------

void ArbitraryWaveformWindow::PrepareFileDialog(const QString &fileName, const QString &title)
{
    dlgFile.FileName = fileName;
    dlgFile.Filter = kWaveFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = title;
}

void ArbitraryWaveformWindow::cmdLoad_Click()
{
    PrepareFileDialog(QStringLiteral("*.abw"), QStringLiteral("Open Arbitrary Wave File..."));
    if (!dlgFile.ShowOpen(this))
        return;
    // A name typed without extension gets .abw; the plot is redrawn even when the read fails.
    LoadWaveFile(WithDefaultExtension(dlgFile.FileName, kWaveExtension));
    PlotWaveform();
}

void ArbitraryWaveformWindow::cmdSaveAs_Click()
{
    // The suggestion is the current name plus .abw, or just .abw when WaveName is empty.
    PrepareFileDialog(WaveName + kWaveExtension, QStringLiteral("Save Arbitrary Wave As ..."));
    if (!dlgFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgFile.FileName, kWaveExtension);
    // A refused overwrite ends the save without writing.
    if (!OverwriteAgreed(path))
        return;
    QString error;
    if (!SaveWaveFile(path, error))
        MsgBox(error, vbInformation);
}

bool ArbitraryWaveformWindow::SaveWaveFile(const QString &path, QString &error)
{
    // Writes 1024 points, 0..LastPoint, so gWaveBuffer must hold at least LastPoint + 1 points.
    if (!WriteWaveFile(path, std::span<const float>(gWaveBuffer).first(size_t(LastPoint) + 1), error))
        return false;
    QString name;
    if (!WaveNameFromPath(path, name, error))
        return false;
    // WaveName changes only when both the write and the name taken from the path succeed.
    WaveName = name;
    return true;
}

void ArbitraryWaveformWindow::LoadWaveFile(const QString &path)
{
    QString file = path;
    // A path with neither slash nor backslash is taken as a file in the program folder.
    if (!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')))
        file = QDir(ProgramFolder()).filePath(file);
    QString error;
    QString name;
    // On a read failure or a name that cannot be taken from the path the error is shown and
    // WaveName is kept.
    if (!ReadWaveFile(file, gWaveBuffer, error) || !WaveNameFromPath(file, name, error)) {
        MsgBox(error, vbInformation);
        return;
    }
    WaveName = name;
}
