// "Disk Waveform Library": construction and layout, the folder and drive lists, listing a page
// of thumbnails, and storing files in (or erasing) the source's waveform registers.
#include "waveform/DiskWaveformLibraryWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTabBar>

#include <algorithm>

#include "link/CommandLayer.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "platform/CommandButton.h"
#include "platform/DataFolders.h"
#include "platform/FormWindow.h"
#include "platform/GraphControl.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/PanelLogic.h"
#include "station/Settings.h"
#include "waveform/ArbWaveform.h"
#include "waveform/WaveFile.h"
#include "waveform/WaveGraph.h"

namespace {

constexpr int kHelpTopic = 235;
// Waited after erasing all registers and before the catalogue is reread.
constexpr float kEraseSettleSeconds = 0.1f;
constexpr int kTwipsPerPixel = 12;      // the inverse of TwipsToPixels
const QString kCaption = QStringLiteral("Disk Waveform Library");
const QString kHint = QStringLiteral("Left mouse button zooms in, right mouse button zooms back out...");
// Line breaks in the message boxes.
const QString CRLF = QStringLiteral("\r\n");

// Design positions, in twips.
constexpr int kDesignWidth = 9210;
constexpr int kDesignHeight = 7365;
constexpr int kGraphWidth = 2130;
constexpr int kGraphHeight = 1490;
// Slot n sits in column n % 3 and row n / 3: slot 7 is column 1, row 2, at left 2424 and top 3693.
constexpr int kGraphLefts[3] = {240, 2424, 4659};
constexpr int kGraphTops[4] = {505, 2099, 3693, 5287};

void Place(QWidget *w, int left, int top, int width, int height)
{
    // Every design number in this file is in twips and becomes pixels only here or in MoveLeft.
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void MoveLeft(QWidget *w, int left)
{
    // Only the left edge moves; the widget keeps its pixel top.
    w->move(TwipsToPixels(left), w->y());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

DiskWaveformLibraryWindow::DiskWaveformLibraryWindow(QWidget *owner) : QMainWindow(owner)
{
    SetUpFormWindow(this, QStringLiteral("frmWaveLibrary"), kCaption);
    BuildControls();
    // Sized and centred before Form_Load, which lists the first page of the library.
    resize(TwipsToPixels(kDesignWidth), TwipsToPixels(kDesignHeight));
    CentreForm(this);
    Form_Load();
}

DiskWaveformLibraryWindow::~DiskWaveformLibraryWindow() = default;

void DiskWaveformLibraryWindow::BuildControls()
{
    mArea = new QWidget(this);
    setCentralWidget(mArea);

    tbsWaveforms = new QTabBar(mArea);
    tbsWaveforms->setObjectName(QStringLiteral("tbsWaveforms"));
    tbsWaveforms->setExpanding(false);
    Place(tbsWaveforms, 120, 120, 6815, 385);

    for (int n = 0; n < kLibrarySlots; ++n) {
        auto *graph = new GraphControl(mArea);
        graph->setObjectName(QStringLiteral("Pego1_%1").arg(n));
        graph->EnableZoom(true);
        // Clicking a thumbnail gives it the focus, which the event filter turns into its name in
        // the caption.
        graph->setFocusPolicy(Qt::ClickFocus);
        graph->installEventFilter(this);
        Place(graph, kGraphLefts[n % 3], kGraphTops[n / 3], kGraphWidth, kGraphHeight);
        // Thumbnails stay hidden until ListWaveFiles puts a file in their slot.
        graph->hide();
        Pego1[size_t(n)] = graph;
    }

    auto button = [this](QPushButton *&b, const char *name, const QString &caption, const QString &tip) {
        b = CommandButton(caption, QLatin1String(name), mArea);
        b->setToolTip(tip);
        return b;
    };
    Place(button(cmdDownLoadGroup, "cmdDownLoadGroup", QStringLiteral("Transfer\n&Group"),
                 QStringLiteral("Transfer all displayed waveforms to AC source")),
          7080, 120, 855, 615);
    Place(button(cmdDownLoadAll, "cmdDownLoadAll", QStringLiteral("Xfr &All"),
                 QStringLiteral("Transfer all waveforms from disk to AC source")),
          7080, 1080, 855, 375);
    Place(button(cmdDeleteAll, "cmdDeleteAll", QStringLiteral("&Delete Source Waveforms"),
                 QStringLiteral("Deletes all waveforms from AC source memory")),
          7080, 4800, 2055, 375);
    Place(button(cmdOK, "cmdOK", QStringLiteral("Cl&ose"), QStringLiteral("Close window")), 8160, 120, 975, 375);
    Place(button(cmdCancel, "cmdCancel", QStringLiteral("&Cancel"), QStringLiteral("Close window")), 8160, 600, 975, 375);
    Place(button(cmdHelp, "cmdHelp", QStringLiteral("&Help"), QString()), 8160, 1080, 975, 375);

    lblDriveLetter = new QLabel(QStringLiteral("Drive:"), mArea);
    lblDriveLetter->setObjectName(QStringLiteral("lblDriveLetter"));
    Place(lblDriveLetter, 7080, 1680, 2000, 240);
    drvDriveLetter = new QComboBox(mArea);
    drvDriveLetter->setObjectName(QStringLiteral("drvDriveLetter"));
    Place(drvDriveLetter, 7080, 1920, 2000, 315);
    lblDirectory = new QLabel(QStringLiteral("Directory:"), mArea);
    lblDirectory->setObjectName(QStringLiteral("lblDirectory"));
    Place(lblDirectory, 7080, 2400, 2000, 240);
    drvDirectory = new QListWidget(mArea);
    drvDirectory->setObjectName(QStringLiteral("drvDirectory"));
    Place(drvDirectory, 7080, 2640, 2000, 2010);

    mStatus = AddStatusLine(this, kHint);
    statusBar()->setToolTip(QStringLiteral("Status"));

    connect(tbsWaveforms, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab already shown lists it again, as a click on a tab strip does.
        if (index == tbsWaveforms->currentIndex())
            tbsWaveforms_Click();
    });
    // Other tabs list through this signal; the -1 guard skips the index an emptied tab bar
    // reports.
    connect(tbsWaveforms, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            tbsWaveforms_Click();
    });
    // Activation is a double-click or Enter, so merely selecting a folder changes nothing.
    connect(drvDirectory, &QListWidget::itemActivated, this, &DiskWaveformLibraryWindow::drvDirectory_Activated);
    // activated comes only from the user's choice, so the list being filled does not trigger it.
    connect(drvDriveLetter, &QComboBox::activated, this, &DiskWaveformLibraryWindow::drvDriveLetter_Change);
    connect(cmdDownLoadGroup, &QPushButton::clicked, this, &DiskWaveformLibraryWindow::cmdDownLoadGroup_Click);
    connect(cmdDownLoadAll, &QPushButton::clicked, this, &DiskWaveformLibraryWindow::cmdDownLoadAll_Click);
    connect(cmdDeleteAll, &QPushButton::clicked, this, &DiskWaveformLibraryWindow::DeleteAllSourceWaveforms);
    connect(cmdOK, &QPushButton::clicked, this, [this] { CloseWindow(1); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CloseWindow(0); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    // The Escape key is the Cancel button's.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QPushButton::click);
}

void DiskWaveformLibraryWindow::Form_Load()
{
    LastPoint = kArbLastPoint;
    LastFile = kLibraryLastFile;
    PeakVolts = ArbPeakVolts();
    for (int n = 0; n < kLibrarySlots; ++n)
        SetupThumbnailGraph(Pego1[size_t(n)], QStringLiteral("Wave_%1").arg(n));
    {
        // Blocked so building the tabs lists nothing before a folder is chosen.
        const QSignalBlocker hold(tbsWaveforms);
        while (tbsWaveforms->count() > 0)
            tbsWaveforms->removeTab(0);
        for (int n = 1; n <= kLibraryPages; ++n) {
            tbsWaveforms->addTab(QStringLiteral("Group &%1").arg(n));
            tbsWaveforms->setTabData(n - 1, QStringLiteral("tbGroup%1").arg(n));
        }
        tbsWaveforms->setCurrentIndex(0);
    }
    FillDriveList();
    // A library folder that is gone falls back to the user's own library folder, which becomes
    // the library.
    if (!SetFolder(gWaveLibraryFolder)) {
        gWaveLibraryFolder = UserDataFolder(QStringLiteral("Waveform Library"));
        // The fallback's own result is not checked; when it too is not a folder, nothing is
        // listed.
        SetFolder(gWaveLibraryFolder);
    }
}

// ---------------------------------------------------------------------------------------------
// Thumbnails
// ---------------------------------------------------------------------------------------------

void DiskWaveformLibraryWindow::SetupThumbnailGraph(GraphControl *graph, const QString &title)
{
    SetupVoltsGraph(graph, 1, PeakVolts, false);
    graph->SetTitles(title, QString());
}

void DiskWaveformLibraryWindow::PlotThumbnail(GraphControl *graph, const QString &name)
{
    // Points 0..LastPoint - 1 in volts, handed over in one call.
    QVector<double> x(LastPoint);
    QVector<double> volts(LastPoint);
    for (int i = 0; i < LastPoint; ++i) {
        x[i] = i;
        volts[i] = double(mBuffer[size_t(i)] * PeakVolts);
    }
    graph->SetTitles(name, QString());
    graph->SetSeriesData(0, x, volts);
    graph->Redraw();
}

void DiskWaveformLibraryWindow::ReadWaveFile(const QString &path)
{
    // mBuffer starts from the working waveform's points; the working waveform itself is never
    // changed by the library.
    mBuffer = gWaveBuffer;
    QString error;
    if (!::ReadWaveFile(path, mBuffer, error))
        MsgBox(error, vbInformation);
}

void DiskWaveformLibraryWindow::ListWaveFiles(int page)
{
    WaitCursor cursor;
    QString error;
    // Files are gathered up to LastFile; an error returns before any slot or thumbnail changes.
    const QStringList files = LibraryWaveFiles(mFolder, LastFile, &error);
    if (!error.isEmpty()) {
        MsgBox(error, vbInformation);
        return;
    }
    const QStringList shown = LibraryPage(files, page);
    const int last = int(shown.size()) - 1;
    // Every slot path is set before any file is read, so each thumbnail reads its own file.
    for (int k = 0; k <= last; ++k)
        SlotPath[size_t(k)] = shown[k];
    // From the last slot to the first, as the thumbnails have always been drawn.
    for (int k = last; k >= 0; --k) {
        ReadWaveFile(SlotPath[size_t(k)]);
        const QString name = LibraryWaveName(SlotPath[size_t(k)]);
        PlotThumbnail(Pego1[size_t(k)], name);
        Pego1[size_t(k)]->setToolTip(name);
        Pego1[size_t(k)]->show();
    }
    // An empty page keeps the name of the previous listing's first file in the caption.
    setWindowTitle(kCaption + QStringLiteral(" - ") + LibraryWaveName(SlotPath[0]));
    // Unused slots are cleared only after the caption is set, which is what keeps the previous
    // name; TransferWaveGroup skips cleared slots.
    for (int k = last + 1; k < kLibrarySlots; ++k) {
        Pego1[size_t(k)]->hide();
        SlotPath[size_t(k)].clear();
    }
}

void DiskWaveformLibraryWindow::ListSelectedPage()
{
    // Disabled while files are read and any error box is up, so another tab cannot start a second
    // listing midway.
    tbsWaveforms->setEnabled(false);
    ListWaveFiles(tbsWaveforms->currentIndex());
    tbsWaveforms->setEnabled(true);
}

bool DiskWaveformLibraryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < kLibrarySlots; ++i)
            if (watched == Pego1[size_t(i)])
                setWindowTitle(kCaption + QStringLiteral(" - ") + LibraryWaveName(SlotPath[size_t(i)]));
    }
    // The event is passed on, so the graph still gets its focus.
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Folder and drive lists
// ---------------------------------------------------------------------------------------------

bool DiskWaveformLibraryWindow::SetFolder(const QString &path)
{
    const QFileInfo info(path);
    // An empty or non-folder path changes nothing and returns false.
    if (path.isEmpty() || !info.isDir())
        return false;
    // Stored absolute with dots and doubled separators removed, so "C:/Data/../Lib" becomes
    // "C:/Lib".
    mFolder = QDir::cleanPath(info.absoluteFilePath());
    FillFolderList();
    drvDirectory_Change();
    return true;
}

void DiskWaveformLibraryWindow::FillFolderList()
{
    const QSignalBlocker hold(drvDirectory);
    drvDirectory->clear();
    // The folders above the current one, then the current one, then its own folders.
    QStringList chain;
    // Walks up with cdUp until the root, prepending each folder, so the root comes first and the
    // current folder last.
    for (QDir d(mFolder);; ) {
        chain.prepend(d.absolutePath());
        if (!d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &folder : std::as_const(chain)) {
        const QString name = QFileInfo(folder).fileName();
        // Indented two spaces per level; a root has no file name, so its whole path is shown
        // instead.
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + (name.isEmpty() ? folder : name), drvDirectory);
        item->setData(Qt::UserRole, folder);
        ++depth;
    }
    // The current folder is selected; its subfolders follow one level deeper, sorted by name
    // regardless of case.
    drvDirectory->setCurrentRow(drvDirectory->count() - 1);
    const QStringList subfolders = QDir(mFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : subfolders) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, drvDirectory);
        item->setData(Qt::UserRole, QDir(mFolder).filePath(name));
    }
}

void DiskWaveformLibraryWindow::FillDriveList()
{
    const QSignalBlocker hold(drvDriveLetter);
    drvDriveLetter->clear();
    // Only mounted volumes that are valid and ready are offered, each by its root path.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            drvDriveLetter->addItem(volume.rootPath());
}

void DiskWaveformLibraryWindow::drvDirectory_Activated(QListWidgetItem *item)
{
    // The item's data holds the full path; its text is only the indented display name.
    const QString folder = item->data(Qt::UserRole).toString();
    if (!SetFolder(folder))
        MsgBox(QStringLiteral("Path not found: ") + QDir::toNativeSeparators(folder), vbInformation);
}

void DiskWaveformLibraryWindow::drvDirectory_Change()
{
    // Stored as the library folder, so the next opening of the window starts here, then the
    // selected page is listed.
    gWaveLibraryFolder = mFolder;
    ListSelectedPage();
}

void DiskWaveformLibraryWindow::drvDriveLetter_Change(int index)
{
    const QString root = drvDriveLetter->itemText(index);
    const QFileInfo info(root);
    // A drive that cannot be read leaves the folder list where it was.
    if (!info.isDir() || !info.isReadable() || !SetFolder(root))
        MsgBox(QStringLiteral("Device unavailable: ") + root, vbInformation);
}

void DiskWaveformLibraryWindow::tbsWaveforms_Click()
{
    ListSelectedPage();
}

// ---------------------------------------------------------------------------------------------
// Source registers
// ---------------------------------------------------------------------------------------------

void DiskWaveformLibraryWindow::BeginTransfer(QPushButton *clicked)
{
    // Each run starts with no cancel, no stop, no stop text and no waveform sent.
    TransferCancelled = false;
    mStopAsked = false;
    mStoppedText.clear();
    mLastSent.clear();
    mTransfer.Begin();
    cmdDownLoadGroup->setEnabled(false);
    cmdDownLoadAll->setEnabled(false);
    // The clicked button becomes Stop and stays enabled; the other transfer button is disabled,
    // Delete Source Waveforms is not.
    mStopButton = clicked;
    mStopButtonCaption = clicked->text();
    clicked->setText(QStringLiteral("&Stop"));
    clicked->setEnabled(true);
}

void DiskWaveformLibraryWindow::EndTransfer()
{
    mStopButton->setText(mStopButtonCaption);
    mStopButton = nullptr;
    cmdDownLoadGroup->setEnabled(true);
    cmdDownLoadAll->setEnabled(true);
    // TransferWaveGroup ends by showing the hint, so the stop text is set after it to stay
    // visible.
    if (!mStoppedText.isEmpty())
        SetStatus(mStoppedText);
    mTransfer.End([this] { close(); }, [this](int result) { CloseWindow(result); });
}

void DiskWaveformLibraryWindow::cmdDownLoadGroup_Click()
{
    if (mTransfer.Busy()) {
        // A click while a transfer runs only records the stop and returns, leaving the running
        // transfer to end.
        mStopAsked = true;
        return;
    }
    BeginTransfer(cmdDownLoadGroup);
    {
        WaitCursor cursor;
        TransferWaveGroup();
    }
    EndTransfer();
}

void DiskWaveformLibraryWindow::cmdDownLoadAll_Click()
{
    if (mTransfer.Busy()) {
        mStopAsked = true;
        return;
    }
    BeginTransfer(cmdDownLoadAll);
    {
        WaitCursor cursor;
        // Every page is listed even after a stop or cancel; TransferWaveGroup then skips its
        // slots.
        for (int page = 0; page < tbsWaveforms->count(); ++page) {
            // Each page is shown while it is transferred.
            tbsWaveforms->setEnabled(false);
            ListWaveFiles(page);
            TransferWaveGroup();
            tbsWaveforms->setEnabled(true);
        }
        // The page the tab bar shows is listed again once the run is over.
        ListSelectedPage();
    }
    EndTransfer();
}

void DiskWaveformLibraryWindow::TransferWaveGroup()
{
    // Under simulation the message appears once per run; once cancelled, later pages fall through
    // to a loop that skips every slot.
    if (gInterfaceType == IF_SIMULATION && !TransferCancelled) {
        MsgBox(QStringLiteral("No Interface to AC Source available!") + CRLF + QStringLiteral("Waveform transfer cancelled."),
               vbExclamation);
        TransferCancelled = true;
        return;
    }
    // The total counts filled slots; the running number also counts slots whose name is refused,
    // so "(2 of 5)" may skip numbers.
    const int count = int(std::count_if(SlotPath.begin(), SlotPath.end(), [](const QString &p) { return !p.isEmpty(); }));
    int number = 0;
    for (int k = 0; k < kLibrarySlots; ++k) {
        if (SlotPath[size_t(k)].isEmpty() || TransferCancelled)
            continue;
        // A stop lets the waveform being sent finish, whole, and sends none after it.
        if (TransferStopAsked()) {
            TransferCancelled = true;
            mStoppedText = mLastSent.isEmpty()
                ? QStringLiteral("Transfer stopped; no waveform was sent.")
                : QStringLiteral("Transfer stopped after ") + mLastSent + QStringLiteral("; the waveforms after it were not sent.");
            break;
        }
        ++number;
        const QString name = LibraryTransferName(SlotPath[size_t(k)]);
        // A file whose name cannot be a waveform name is skipped without a message.
        if (!IsValidWaveformName(name))
            continue;
        const QString text = QStringLiteral("Downloading arbitrary waveform ") + name
                             + QStringLiteral(" to AC source memory... (%1 of %2)").arg(number).arg(count);
        SetStatus(text);
        mStatus->repaint();
        ReadWaveFile(SlotPath[size_t(k)]);
        UploadWatch watch;
        // The lambda holds text by reference, which lives for this iteration as long as watch
        // does.
        watch.progress = [&](int percent) { SetStatus(text + QStringLiteral(" %1%").arg(percent)); };
        // A full memory or another refusal is reported by the upload; the next file follows.
        UploadWaveform(name, LastPoint, mBuffer, watch);
        // The last name handed to the upload, whether or not the source accepted it, is what the
        // stop text names.
        mLastSent = name;
    }
    SetStatus(kHint);
}

void DiskWaveformLibraryWindow::DeleteAllSourceWaveforms()
{
    if (MsgBox(QStringLiteral("This action will erase all user defined waveforms") + CRLF
                   + QStringLiteral("from the AC source waveform memory!") + CRLF
                   + QStringLiteral("Are you sure you want to proceed?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    SetStatus(QStringLiteral("Deleting waveforms from AC source memory..."));
    mStatus->repaint();
    // Under simulation the status changes but nothing is sent or reread.
    if (gInterfaceType != IF_SIMULATION) {
        SendCommand(0, QStringLiteral("trac:del:all"));
        WaitSeconds(kEraseSettleSeconds);
        QueryWaveformCatalog(gModelIndex);
    }
    SetStatus(kHint);
}

// ---------------------------------------------------------------------------------------------
// Layout and closing
// ---------------------------------------------------------------------------------------------

void DiskWaveformLibraryWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Sizes of a minimized window are not used for the layout.
    if (isMinimized())
        return;
    ArrangeThumbnailColumns();
    ArrangeThumbnailRows();
}

void DiskWaveformLibraryWindow::ArrangeThumbnailColumns()
{
    // Width in twips less the right-hand column: 768 pixels give 9216 twips and a 6821; 5000 or
    // less, a width of 616 pixels or less, moves nothing.
    const int a = width() * kTwipsPerPixel - 2395;
    if (a <= 5000)
        return;
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp})
        MoveLeft(b, a + 1345);
    for (QPushButton *b : {cmdDownLoadGroup, cmdDownLoadAll, cmdDeleteAll})
        MoveLeft(b, a + 265);
    tbsWaveforms->resize(TwipsToPixels(a), tbsWaveforms->height());
    // For a 6821 these give w 2131, m 189 and g 104, so the columns start at 189, 2424 and 4659
    // and the buttons at 8166 and 7086.
    const int w = int(a / 3.2);
    const int m = a / 36;
    const int g = a / 65;
    for (QWidget *c : {static_cast<QWidget *>(lblDriveLetter), static_cast<QWidget *>(drvDriveLetter),
                       static_cast<QWidget *>(lblDirectory), static_cast<QWidget *>(drvDirectory)})
        MoveLeft(c, a + m);
    for (int n = 0; n < kLibrarySlots; ++n) {
        GraphControl *graph = Pego1[size_t(n)];
        // Only left and width change here; tops and heights belong to ArrangeThumbnailRows.
        graph->setGeometry(TwipsToPixels(m + (n % 3) * (w + g)), graph->y(), TwipsToPixels(w), graph->height());
    }
}

void DiskWaveformLibraryWindow::ArrangeThumbnailRows()
{
    // Height in twips less 585: 614 pixels give 7368 twips and b 6783; 4000 or less, 382 pixels or
    // less, leaves the rows as they are.
    const int b = height() * kTwipsPerPixel - 585;
    if (b <= 4000)
        return;
    // For a 6783 these give h 1490, t 506 and v 104, so the rows start at 506, 2100, 3694 and
    // 5288.
    const int h = int(b / 4.55);
    const int t = int(b / 13.4);
    const int v = b / 65;
    for (int n = 0; n < kLibrarySlots; ++n) {
        GraphControl *graph = Pego1[size_t(n)];
        graph->setGeometry(graph->x(), TwipsToPixels((n / 3) * (h + v) + t), graph->width(), TwipsToPixels(h));
    }
}

void DiskWaveformLibraryWindow::CloseWindow(int dialogResult)
{
    // The same gate as the close box; no catalogue is reread before this window closes.
    if (mTransfer.HoldButtonClose(dialogResult))
        return;
    gDialogResult = dialogResult;
    close();
}

void DiskWaveformLibraryWindow::closeEvent(QCloseEvent *event)
{
    // An ignored event keeps the window open while the transfer runs.
    if (mTransfer.HoldCloseBox()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void DiskWaveformLibraryWindow::SetStatus(const QString &text)
{
    mStatus->setText(text);
}

QString DiskWaveformLibraryWindow::StatusText() const
{
    return mStatus->text();
}
