// "Stimulus / Response Test Sequencer": layout, menus, status bar, activation, the sheet's edits,
// the File menu with its ".seq" and ".ini" files, Clear Meas Data, printing and closing. The runs
// are in SequencerWindowRun.cpp.
#include "transient/SequencerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/FormActivation.h"
#include "platform/GridPrint.h"
#include "platform/Help.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Settings.h"
#include "transient/SequenceSheet.h"

namespace {

// The help topic that the Help menu item opens through ShowHelpTopic.
constexpr int kHelpTopic = 118;
// The design sizes below are in twips; dividing by this gives pixels, so the window starts at 9225
// / 15 = 615 by 6435 / 15 = 429 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int kDesignWidth = 9225;      // twips
constexpr int kDesignHeight = 6435;
// The grid's width is also handed to CurrentSequenceSheetSetup, whose column widths divide it; as
// a minimum size it is 8985 / 15 = 599 by 4485 / 15 = 299 pixels.
constexpr int kGridWidth = 8985;
constexpr int kGridHeight = 4485;
// Added by WithDefaultExtension to a chosen name that has no extension, and used in the dialog's
// first "*.seq" pattern.
const QString kExtension = QStringLiteral(".seq");
// The section of the ".ini" file beside each sheet that holds the TestedBy, EUT and Comment keys.
const QString kUserDataSection = QStringLiteral("UserData");

struct OptionRow {
    const char *caption;
    const char *toolTip;
};
// Entry i becomes chkTestOption[i]: entries 0 to 3 go to the End of Test frame and 4 to 6 to the
// Execution options frame; the report header lists the captions of the ticked ones in this order.
const OptionRow kOptions[7] = {
    {"Print report", "Print a test report after test is completed"},
    {"Fail", "Print or save only when a FAIL occured"},
    {"Save data", "Save data to a new file after each test"},
    {"Output OFF", "Turn AC Source output of at the end of the test"},
    {"Run in loop mode", "Repeat test sequence continuously"},
    {"Abort test on any FAIL", "Abort sequence on any compare failure"},
    {"Auto Vrange change", "Changes voltage ranges based on requested voltage setting"},
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

SequencerWindow::SequencerWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmSequencer"));
    setWindowTitle(QStringLiteral("Stimulus / Response Test Sequencer"));
    // The window is destroyed once closeEvent accepts a close, so closeEvent's refusal during a
    // run is what keeps it alive under the run.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    BuildControls();
    BuildMenus();
    BuildStatusBar();
    resize(kDesignWidth / kTwipsPerPixel, kDesignHeight / kTwipsPerPixel);
    CentreForm(this);

    // The sheet is built and reset only after the grid exists, and the change flag is cleared
    // after both, so their cell writes never count as unsaved edits.
    InitSequenceGrid();
    ResetSequenceSheet();
    mSequenceChanged = false;
    AbortedByUser = false;
    // Each activation re-reads the global source state, so tabs, the frequency column and the
    // output indicator follow changes made elsewhere.
    WatchFormActivation(this, [this] { Form_Activate(); });
}

void SequencerWindow::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *top = new QVBoxLayout(central);

    // Tabs: numbered on the first family; a split-phase source has no phase B.
    tbsPhase = new QTabBar(central);
    tbsPhase->setObjectName(QStringLiteral("tbsPhase"));
    // First-family models get tabs "Phase &1".."Phase &3", others "Phase &A".."Phase &C"; the "&"
    // gives each tab its Alt shortcut.
    const bool digits = IsFirstFamily(gModelIndex);
    const char *keys[3] = {"tab_pha", "tab_phb", "tab_phc"};
    for (int i = 0; i < 3; ++i) {
        // With phase B skipped, tab index 1 is phase C, which SelectedPhase maps back to 2.
        if (i == 1 && IsSplitPhase(gModelIndex))
            continue;
        const int t = tbsPhase->addTab(QStringLiteral("Phase &") + (digits ? QString::number(i + 1) : QString(QChar(u'A' + i))));
        tbsPhase->setTabData(t, QString::fromLatin1(keys[i]));
    }
    auto *head = new QHBoxLayout;
    head->addWidget(tbsPhase);
    head->addStretch(1);
    head->addWidget(CreateOutputIndicator(central));
    top->addLayout(head);

    grdSequence = new SpreadGrid(central);
    grdSequence->setObjectName(QStringLiteral("grdSequence"));
    grdSequence->setMinimumSize(kGridWidth / kTwipsPerPixel, kGridHeight / kTwipsPerPixel);
    top->addWidget(grdSequence, 1);
    // Any edit in the grid marks the sequence as changed, which makes closing offer to save.
    connect(grdSequence, &SpreadGrid::Change, this, [this] { grdSequence_Change(); });
    connect(grdSequence, &SpreadGrid::RightClick, this, &SequencerWindow::grdSequence_RightClick);

    auto *bottom = new QHBoxLayout;
    fraUserData = new QGroupBox(QStringLiteral("User Data:"), central);
    fraUserData->setObjectName(QStringLiteral("fraUserData"));
    auto *user = new QGridLayout(fraUserData);
    // Creates a label and its line edit, stores the edit through the reference and returns the
    // label, so the caller places the label first and then the edit it just received.
    auto box = [this](QLineEdit *&edit, const char *name, const char *label, const char *tip, const QString &text) {
        auto *l = new QLabel(QLatin1String(label), fraUserData);
        l->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
        edit = new QLineEdit(text, fraUserData);
        edit->setObjectName(QStringLiteral("txt") + QLatin1String(name));
        edit->setToolTip(QLatin1String(tip));
        l->setBuddy(edit);
        return l;
    };
    user->addWidget(box(txtTestedBy, "TestedBy", "Tested by:", "Enter user or department info", QStringLiteral("Test department")), 0, 0);
    user->addWidget(txtTestedBy, 0, 1);
    // The default entry shows whole.
    txtTestedBy->setMinimumWidth(txtTestedBy->fontMetrics().horizontalAdvance(QStringLiteral("Test department")) + 16);
    user->addWidget(box(txtEUT, "EUT", "EUT:", "Equipment Under Test model", QString()), 0, 2);
    user->addWidget(txtEUT, 0, 3);
    user->addWidget(box(txtComment, "Comment", "Comment:", "General information about test conditions", QString()), 1, 0);
    // The comment box spans the three columns to the right of its label, as wide as both rows'
    // fields together.
    user->addWidget(txtComment, 1, 1, 1, 3);
    bottom->addWidget(fraUserData, 2);

    fraTestEnds = new QGroupBox(QStringLiteral("End of Test options:"), central);
    fraTestEnds->setObjectName(QStringLiteral("fraTestEnds"));
    fraTestOptions = new QGroupBox(QStringLiteral("Execution options:"), central);
    fraTestOptions->setObjectName(QStringLiteral("fraTestOptions"));
    auto *ends = new QGridLayout(fraTestEnds);
    auto *exec = new QVBoxLayout(fraTestOptions);
    // Options 4 to 6 are stacked here as they are made; options 0 to 3 are placed into the grid
    // layout after the loop.
    for (int i = 0; i < 7; ++i) {
        QGroupBox *frame = i < 4 ? fraTestEnds : fraTestOptions;
        chkTestOption[i] = new QCheckBox(QLatin1String(kOptions[i].caption), frame);
        chkTestOption[i]->setObjectName(QStringLiteral("chkTestOption_%1").arg(i));
        chkTestOption[i]->setToolTip(QLatin1String(kOptions[i].toolTip));
        if (i >= 4)
            exec->addWidget(chkTestOption[i]);
    }
    // "Fail" sits beside "Print report", whose printing (and saving) it restricts.
    ends->addWidget(chkTestOption[0], 0, 0);
    ends->addWidget(chkTestOption[1], 0, 1);
    ends->addWidget(chkTestOption[2], 1, 0);
    ends->addWidget(chkTestOption[3], 2, 0);
    bottom->addWidget(fraTestEnds, 1);
    bottom->addWidget(fraTestOptions, 1);
    top->addLayout(bottom);
}

void SequencerWindow::BuildMenus()
{
    // Adds one menu item, names it and connects its triggered signal to the given member,
    // returning the action so it can be kept.
    auto entry = [this](QMenu *menu, const char *name, const QString &caption, void (SequencerWindow::*click)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, click);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuFNew = entry(file, "mnuFNew", QStringLiteral("&New"), &SequencerWindow::mnuFNew_Click);
    mnuFOpen = entry(file, "mnuFOpen", QStringLiteral("&Open..."), &SequencerWindow::mnuFOpen_Click);
    mnuFSave = entry(file, "mnuFSave", QStringLiteral("&Save"), &SequencerWindow::mnuFSave_Click);
    mnuFSAs = entry(file, "mnuFSAs", QStringLiteral("Save &As..."), &SequencerWindow::mnuFSAs_Click);
    file->addSeparator();
    mnuFPrint = entry(file, "mnuFPrint", QStringLiteral("&Print"), &SequencerWindow::mnuFPrint_Click);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFExit"));
    // gDialogResult is set before close(); closeEvent may still refuse the close while a run is
    // going.
    connect(exit, &QAction::triggered, this, [this] {
        gDialogResult = 1;
        close();
    });

    QMenu *test = menuBar()->addMenu(QStringLiteral("&Test"));
    test->setObjectName(QStringLiteral("mnuTest"));
    mnuTRun = entry(test, "mnuTRun", QStringLiteral("&Run"), &SequencerWindow::mnuTRun_Click);
    mnuTStop = entry(test, "mnuTStop", QStringLiteral("St&op"), &SequencerWindow::mnuTStop_Click);
    // Stop stays disabled until a run enables it; closeEvent disables it again.
    mnuTStop->setEnabled(false);
    test->addSeparator();
    QMenu *mode = test->addMenu(QStringLiteral("&Mode"));
    mode->setObjectName(QStringLiteral("mnuTMode"));
    mnuTMNormal = mode->addAction(QStringLiteral("&Normal"));
    mnuTMNormal->setObjectName(QStringLiteral("mnuTMNormal"));
    mnuTMSingle = mode->addAction(QStringLiteral("&Single Step"));
    mnuTMSingle->setObjectName(QStringLiteral("mnuTMSingle"));
    // The two mode items are not grouped, so SetMode ticks one and clears the other; clicking the
    // already ticked item unticks it, and SetMode ticks it again.
    for (QAction *a : {mnuTMNormal, mnuTMSingle})
        a->setCheckable(true);
    mnuTMNormal->setChecked(true);
    connect(mnuTMNormal, &QAction::triggered, this, [this] { SetMode(false); });
    connect(mnuTMSingle, &QAction::triggered, this, [this] { SetMode(true); });
    mnuTClear = entry(test, "mnuTClear", QStringLiteral("&Clear Meas Data"), &SequencerWindow::ClearMeasData);

    QAction *help = menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
}

void SequencerWindow::BuildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // Panel 0 takes the spare width (stretch 1); panels 1 and 2 get at least 1000 / 15 = 66
    // pixels.
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    const char *tips[3] = {"Test Status", "System Time", "System Date"};
    for (int i = 0; i < 3; ++i) {
        mPanels[i] = new QLabel(StatusBar1);
        mPanels[i]->setObjectName(QStringLiteral("Panel_%1").arg(i + 1));
        mPanels[i]->setToolTip(QLatin1String(tips[i]));
        mPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        mPanels[i]->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        if (i > 0)
            mPanels[i]->setMinimumWidth(1000 / kTwipsPerPixel);
        StatusBar1->addWidget(mPanels[i], i == 0 ? 1 : 0);
    }
    // ShowStatus writes into mPanels[0], so it can run only after the loop has made the panels.
    ShowStatus(QStringLiteral("Ready..."));
    mClock = new QTimer(this);
    mClock->setInterval(1000);
    connect(mClock, &QTimer::timeout, this, &SequencerWindow::UpdateClock);
    // One call before the timer starts fills the time and date at once instead of after the first
    // second.
    UpdateClock();
    mClock->start();
}

void SequencerWindow::UpdateClock()
{
    const QLocale locale;
    // The default locale's short formats give the time and date shown in panels 1 and 2.
    mPanels[1]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    mPanels[2]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
}

void SequencerWindow::ShowStatus(const QString &text)
{
    mPanels[0]->setText(text);
    // Besides the panel, the text goes out through statusShown for anyone following the run's
    // progress.
    emit statusShown(text);
}

QString SequencerWindow::StatusText() const
{
    return mPanels[0]->text();
}

int SequencerWindow::SelectedPhase() const
{
    // currentIndex is -1 when the bar has no current tab; qMax turns that into phase 0.
    const int tab = qMax(0, tbsPhase->currentIndex());
    // The split-phase strip offers the first and the third phase.
    return IsSplitPhase(gModelIndex) && tab == 1 ? 2 : tab;
}

void SequencerWindow::Form_Activate()
{
    // The phase tabs show only when the source is in a multi-phase state (ThreePhase not 0).
    tbsPhase->setVisible(gSteadyState.ThreePhase != 0);
    ShowFrequencyColumn();
    ShowOutputState(this);
}

void SequencerWindow::ShowFrequencyColumn()
{
    // In DC mode (DcMode 1) the step has no frequency, so its column is hidden, not removed.
    grdSequence->SetColHidden(SEQ_FREQ, gSteadyState.DcMode == 1);
}

void SequencerWindow::SetMode(bool single)
{
    mnuTMSingle->setChecked(single);
    mnuTMNormal->setChecked(!single);
}

// ---------------------------------------------------------------------------------------------
// The sheet
// ---------------------------------------------------------------------------------------------

void SequencerWindow::InitSequenceGrid()
{
    ::InitSequenceGrid(*grdSequence, CurrentSequenceSheetSetup(kGridWidth));
}

void SequencerWindow::ResetSequenceSheet()
{
    ::ResetSequenceSheet(*grdSequence);
}

void SequencerWindow::grdSequence_Change()
{
    mSequenceChanged = true;
}

void SequencerWindow::grdSequence_RightClick(int col, int row)
{
    // Column 0 and row 0 are headers and are left alone; any other right-clicked cell is emptied,
    // turned white and counted as an edit.
    if (col < 1 || row < 1)
        return;
    grdSequence->SetText(col, row, QString());
    grdSequence->SetBackColor(col, row, kSeqWhite);
    mSequenceChanged = true;
}

void SequencerWindow::ClearMeasData()
{
    // Only results and column 1 are emptied; step settings and limit values stay, and the change
    // flag is not set.
    ClearStepResults(*grdSequence);
    grdSequence->clearSelection();
}

bool SequencerWindow::bCheckAgainstLimits(int iStep)
{
    // The argument reaches CheckStepLimits as a grid row (step n's row is 3n - 1, so step 1 is row
    // 2); the result is true when any check failed.
    return CheckStepLimits(*grdSequence, iStep);
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

void SequencerWindow::PrepareDialog(const QString &filter, const QString &title)
{
    // On first use the dialog starts in the SEQ_Test user-data folder with a "*.seq" pattern;
    // later it starts from the last chosen name.
    if (dlgSequenceFile.FileName.isEmpty())
        dlgSequenceFile.FileName = UserDataFolder(QStringLiteral("SEQ_Test")) + QStringLiteral("/*") + kExtension;
    dlgSequenceFile.Filter = filter;
    // Index 1 picks the first filter, the sequence files.
    dlgSequenceFile.FilterIndex = 1;
    dlgSequenceFile.DialogTitle = title;
}

void SequencerWindow::mnuFNew_Click()
{
    // The default button is No, so pressing Enter keeps the sheet.
    if (MsgBox(QStringLiteral("This operation will erase all entries from the data entry grid.\r\n"
                              "Are you sure you want to continue ?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    // The sheet is rebuilt from the present source setup, so its ranges follow the source; with
    // the file name cleared, the next Save asks for a name.
    InitSequenceGrid();
    ResetSequenceSheet();
    mSequenceFile.clear();
}

void SequencerWindow::mnuFOpen_Click()
{
    PrepareDialog(QStringLiteral("Sequence Test Files (*.seq)|*.SEQ|All Files (*.*)|*.*"),
                  QStringLiteral("Open Sequence Test File..."));
    if (!dlgSequenceFile.ShowOpen(this))
        return;
    const QString path = WithDefaultExtension(dlgSequenceFile.FileName, kExtension);
    // A sheet file that is refused changes nothing: the sheet and its unsaved edits stay.
    QString error;
    if (!ReadSequenceSheet(*grdSequence, path, error)) {
        MsgBox(error, vbCritical);
        return;
    }
    // The user data is read only after the sheet has been accepted, from the ".ini" named after
    // the sheet file.
    ReadSequenceUserData(SequenceUserDataFile(path));
    mSequenceChanged = false;
    mSequenceFile = path;
    // Column visibility is reapplied from the present DC mode after the read.
    ShowFrequencyColumn();
}

void SequencerWindow::mnuFSave_Click()
{
    // Without a file name yet, Save behaves as Save As.
    if (mSequenceFile.isEmpty()) {
        mnuFSAs_Click();
        return;
    }
    if (SaveSequence(mSequenceFile))
        mSequenceChanged = false;
}

void SequencerWindow::mnuFSAs_Click()
{
    PrepareDialog(QStringLiteral("Sequence Test File (*.seq)|*.SEQ|All Files (*.*)|*.*"),
                  QStringLiteral("Save Sequence Test File..."));
    if (!dlgSequenceFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgSequenceFile.FileName, kExtension);
    // If the user refuses to overwrite, the file name and change flag stay as they were.
    if (!OverwriteAgreed(path))
        return;
    // A failed write leaves mSequenceFile on the old name.
    if (!SaveSequence(path))
        return;
    mSequenceFile = path;
    mSequenceChanged = false;
}

bool SequencerWindow::SaveSequence(const QString &path)
{
    QString error;
    const bool saved = WriteSequenceSheet(*grdSequence, path, error);
    // The user data is written whether or not the sheet was, and before the sheet's error is
    // shown.
    WriteSequenceUserData(SequenceUserDataFile(path));
    if (!saved)
        MsgBox(error, vbCritical);
    return saved;
}

void SequencerWindow::ReadSequenceUserData(const QString &iniFile)
{
    QLineEdit *boxes[3] = {txtTestedBy, txtEUT, txtComment};
    const char *keys[3] = {"TestedBy", "EUT", "Comment"};
    IniDocument file;
    QString error;
    // A user-data file that will not load ends the read with a warning; the boxes keep their text.
    if (!file.Load(iniFile, error)) {
        MsgBox(error, vbExclamation);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        // Values are trimmed, and a blank value leaves its box's present text in place.
        const QString value = file.Value(kUserDataSection, QLatin1String(keys[i]), QString()).trimmed();
        if (!value.isEmpty())
            boxes[i]->setText(value);
    }
}

void SequencerWindow::WriteSequenceUserData(const QString &iniFile)
{
    IniDocument file;
    QString error;
    // The chain stops at the first false step; a warning appears only when a step filled error, so
    // a Set that fails without setting error passes silently.
    const bool saved = file.Load(iniFile, error)
                       && file.Set(kUserDataSection, QStringLiteral("TestedBy"), txtTestedBy->text())
                       && file.Set(kUserDataSection, QStringLiteral("EUT"), txtEUT->text())
                       && file.Set(kUserDataSection, QStringLiteral("Comment"), txtComment->text())
                       && file.Save(iniFile, error);
    if (!saved && !error.isEmpty())
        MsgBox(error, vbExclamation);
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

void SequencerWindow::mnuFPrint_Click()
{
    // The report names the present DC mode and the phase of the selected tab.
    PrintSequenceReport(gSteadyState.DcMode, SelectedPhase());
}

void SequencerWindow::PrintSequenceReport(int mode, int phase)
{
    // The moment is taken once, for the footer's "Printed on" text.
    const QDateTime now = CurrentDateTime();
    SequenceReportInfo info;
    info.programTitle = gProgramTitle;
    info.modelName = gModelName;
    info.serialNumber = gSerialNumber;
    info.mode = mode;
    // Unlike the tabs, which show for any non-zero ThreePhase, the header names the phase only
    // when ThreePhase is 1.
    info.multiPhase = gSteadyState.ThreePhase == 1;
    info.phase = phase;
    info.testedBy = txtTestedBy->text();
    info.eut = txtEUT->text();
    info.comment = txtComment->text();
    // chkTestOption runs in index order, so options appear in the order of kOptions.
    for (QCheckBox *option : chkTestOption)
        if (option->isChecked())
            info.options << option->text();

    GridPrintSettings s;
    s.jobName = gProgramTitle + QStringLiteral(" Stimulus - Response Test Report");
    s.abortMessage = QStringLiteral("Printing Output Sequencer Report - Click Cancel to quit");
    s.header = SequenceReportHeader(info);
    s.footer = SequenceReportFooter(now);
    // Margins are in twips: 1440 is one inch top and bottom, 720 half an inch at the sides.
    s.marginTop = 1440;
    s.marginBottom = 1440;
    s.marginLeft = 720;
    s.marginRight = 720;
    s.orientation = QPageLayout::Portrait;
    // Only the part of the grid that holds data is printed.
    s.range = GridPrintSettings::Range::UsedData;
    QString error;
    // Only a failed print shows a message; any other outcome ends silently.
    if (PrintGrid(*grdSequence, s, &error) == GridPrintResult::Failed)
        MsgBox(error, vbCritical);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void SequencerWindow::closeEvent(QCloseEvent *event)
{
    // A running sequence stops as after Stop; the window goes once the run has unwound, never
    // under its own running loop.
    mnuTRun->setEnabled(true);
    mnuTStop->setEnabled(false);
    // The run loop reads mStopFlag and stops as it would after Stop.
    mStopFlag = 1;
    // During a run the close is refused and remembered in mCloseAfterRun, so the run code can
    // close the window once it has unwound.
    if (mRunning) {
        mCloseAfterRun = true;
        event->ignore();
        return;
    }
    mCloseAfterRun = false;
    // Unsaved edits are offered through Save As even when the sheet already has a file name; the
    // window closes whatever that dialog does.
    if (mSequenceChanged
        && MsgBox(QStringLiteral("You made changes to the test parameters.\rWould you like to save these changes?"),
                  vbYesNo | vbQuestion)
               == vbYes)
        mnuFSAs_Click();
    event->accept();
}
