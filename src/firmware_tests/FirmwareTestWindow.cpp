// The frame, handlers and printing the firmware test windows share.
#include "firmware_tests/FirmwareTestWindow.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

#include "firmware_tests/FirmwareReportPage.h"
#include "platform/Help.h"
#include "station/Globals.h"

FirmwareTestWindow::FirmwareTestWindow(QWidget *owner, const QString &name, const QString &title) : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(title);
    setFont(QFont(QStringLiteral("Arial"), 8));
}

FirmwareTestWindow::~FirmwareTestWindow() = default;

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

void FirmwareTestWindow::BuildControls(const QString &newName, const QStringList &userDataOrder)
{
    auto *outer = new QVBoxLayout(this);
    // Assigns the FirmwareWindowMenus base part from the builder's result, so that menuBar and the
    // File, Run and Help entries become this window's members; it has to come before setMenuBar
    // reads menuBar.
    FirmwareWindowMenus::operator=(BuildFirmwareMenus(this, newName));
    outer->setMenuBar(menuBar);

    // The run column is kept in a local because its column widget is placed in the middle row
    // below, while the FirmwareRunControls base takes its Start, Abort, estimate and Print
    // controls.
    const FirmwareRunColumn run = BuildFirmwareRunColumn(this);
    FirmwareRunControls::operator=(run);

    auto *middle = new QHBoxLayout;
    middle->addWidget(run.column);
    // Stretch factor 1: the window's own tests take any spare width between the run column and the
    // right column.
    middle->addWidget(BuildTests(), 1);
    middle->addWidget(BuildRightColumn());
    outer->addLayout(middle);

    // Same base-part assignment as the menus; it sets fraUserData, which must happen before
    // fraUserData is added to the layout.
    UserDataFrame::operator=(BuildUserDataFrame(this, userDataOrder));
    outer->addWidget(fraUserData);

    // The builder is handed the outer layout and adds the progress and status bars to it itself,
    // so they end up last, at the bottom.
    FirmwareStatusArea::operator=(BuildFirmwareStatusArea(this, outer));

    // A fixed dialog.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Needs BuildControls first: the view copies the ProgressBar1 pointer as it stands at this call.
// mData keeps the report record that cmdPrint_Click later writes into.
void FirmwareTestWindow::StartRunner(FirmwareRunnerData &data, FirmwareRunnerSettings settings,
                                     FirmwareTestFileSteps file)
{
    mData = &data;
    mRunner = std::make_unique<FirmwareTestRunner>(
        data, std::move(settings),
        FirmwareRunnerView{this, ProgressBar1, [this](const QString &text) { ShowSimpleText(text); }});
    // The last callback disables Print both as button and as menu entry. file.load and file.save
    // are moved out here, so in mFile only texts, clearBoxes and opened are used afterwards.
    mFileMenu = std::make_unique<TestFileMenu>(this, dlgTestFile, data.TestFileName, file.texts, std::move(file.load),
                                               std::move(file.save), [this] {
                                                   cmdPrint->setEnabled(false);
                                                   mnuFPrint->setEnabled(false);
                                               });
    mFile = std::move(file);
}

// The handlers call mRunner, so StartRunner must have run before any of these signals can fire.
void FirmwareTestWindow::ConnectCommonHandlers(int helpTopic, std::function<void()> unload)
{
    connect(tabSections, &QTabBar::currentChanged, this, [this] { tabSections_Click(); });
    // Select All passes 1 and Unselect All passes 0, the states SelectTabTests takes.
    connect(cmdSelect, &QPushButton::clicked, this, [this] { SelectTabTests(1); });
    connect(cmdUnselect, &QPushButton::clicked, this, [this] { SelectTabTests(0); });
    // Each button and its menu entry share one handler: Start with Run > All, Abort with Run >
    // Stop, Print with File > Print.
    connect(cmdStart, &QPushButton::clicked, this, &FirmwareTestWindow::cmdStart_Click);
    connect(mnuRAll, &QAction::triggered, this, &FirmwareTestWindow::cmdStart_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &FirmwareTestWindow::AbortFirmwareTest);
    connect(mnuRStop, &QAction::triggered, this, &FirmwareTestWindow::AbortFirmwareTest);
    connect(cmdPrint, &QPushButton::clicked, this, &FirmwareTestWindow::cmdPrint_Click);
    connect(mnuFPrint, &QAction::triggered, this, &FirmwareTestWindow::cmdPrint_Click);
    connect(mnuHelp, &QAction::triggered, this, [helpTopic] { ShowHelpTopic(helpTopic); });
    connect(mnuFNew, &QAction::triggered, this, &FirmwareTestWindow::mnuFNew_Click);
    connect(mnuFOpen, &QAction::triggered, this, &FirmwareTestWindow::mnuFOpen_Click);
    connect(mnuFSave, &QAction::triggered, this, &FirmwareTestWindow::mnuFSave_Click);
    connect(mnuFSAs, &QAction::triggered, this, &FirmwareTestWindow::mnuFSAs_Click);
    connect(mnuFExit, &QAction::triggered, this, [this] { mnuFExit_Click(); });

    // Activate (at the showing and whenever the window takes the focus back from another form
    // of the program), Start and closing.
    FirmwareRunFlow::Steps steps;
    steps.running = [this] { return mRunner->Running(); };
    steps.activate = [this] { Form_Activate(); };
    steps.runTests = [this] { RunSelectedTests(); };
    steps.abort = [this] { AbortFirmwareTest(); };
    steps.unload = std::move(unload);
    // Made last, once every step is set. ActivatePending, Activations, cmdStart_Click and reject
    // all go through mFlow, so none of them may run before this call.
    mFlow = std::make_unique<FirmwareRunFlow>(this, std::move(steps));
}

// ---------------------------------------------------------------------------------------------
// Activate, the tab strip, the estimate
// ---------------------------------------------------------------------------------------------

bool FirmwareTestWindow::ActivatePending() const
{
    return mFlow->ActivatePending();
}

int FirmwareTestWindow::Activations() const
{
    return mFlow->Activations();
}

// Hides every frame, then shows the one at the current tab. An index of -1 (no tab) or one past
// the frames leaves all of them hidden.
void FirmwareTestWindow::tabSections_Click()
{
    for (QWidget *f : mTabFrames)
        f->hide();
    const int tab = tabSections->currentIndex();
    if (tab >= 0 && tab < mTabFrames.size())
        mTabFrames[tab]->show();
}

void FirmwareTestWindow::RefreshEstimate()
{
    lblTestTime->setText(EstimateTestTime());
}

// The order must match FirmwareUserData's fields: eut, testedBy, comment, site, temperature,
// humidity, pressure.
FirmwareUserData FirmwareTestWindow::UserData() const
{
    return {txtEUT->text(),  txtTestedBy->text(), txtComment->text(), txtSite->text(),
            txtTemp->text(), txtHumidity->text(), txtPressure->text()};
}

// ---------------------------------------------------------------------------------------------
// The run and printing
// ---------------------------------------------------------------------------------------------

void FirmwareTestWindow::cmdStart_Click()
{
    mFlow->Start(cmdStart, mnuRAll);
}

void FirmwareTestWindow::AbortFirmwareTest()
{
    mRunner->AbortFirmwareTest();
}

void FirmwareTestWindow::cmdPrint_Click()
{
    // A reference into the runner data, which outlives the window, so what is written here stays
    // in the record after the window closes.
    FirmwareReportRec &r = mData->Report;
    r.Comment = txtComment->text();
    StatusBar1->clearMessage();     // the panel shows while the request runs; a failure's text stays
    RunPrintRequest(cmdPrint, mnuFPrint, [this](const QString &text) { StatusPanel1->setText(text); }, [&] {
        SetReportUserData(r, UserData());
        // gReportFormat picks the output: 0 prints the page, 1 gives the text-file answer, 2 the
        // document, and any other value prints nothing.
        switch (gReportFormat) {
        case 0:
            PrintReportPage(r);
            break;
        case 1:
            ShowTextReportNotSupported();
            break;
        case 2:
            PrintReportDocument();
            break;
        default:
            break;
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Closing and the File menu
// ---------------------------------------------------------------------------------------------

void FirmwareTestWindow::reject()
{
    // Escape and the close box both go through the run flow instead of closing the dialog at once.
    mFlow->Close();
}

void FirmwareTestWindow::mnuFExit_Click()
{
    // For a visible QDialog, close() leads to reject(), so File > Exit takes the same path as the
    // close box.
    close();
}

void FirmwareTestWindow::mnuFNew_Click()
{
    mFileMenu->New(mFile.clearBoxes);
}

void FirmwareTestWindow::mnuFOpen_Click()
{
    // The optional opened step runs only when Open reports success and the window has set it.
    if (mFileMenu->Open() && mFile.opened)
        mFile.opened();
}

void FirmwareTestWindow::mnuFSave_Click()
{
    mFileMenu->Save();
}

void FirmwareTestWindow::mnuFSAs_Click()
{
    mFileMenu->SaveAs();
}
