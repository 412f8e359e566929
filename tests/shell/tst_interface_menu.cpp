// Source > Model... and Source > Interface... of the main window: what the main window does
// with the model and the link after each dialog, and what it puts back after Cancel.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <memory>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/ModelDefaults.h"
#include "link/SerialLink.h"
#include "link/Waits.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "support/Emulator.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"

namespace {

// `QVERIFY2` returns only from this helper, not from the calling test. If the button is missing,
// the test is still marked failed, but the caller keeps running.
void Click(QWidget *w, const QString &name)
{
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

// One emulator serves the whole class. Each test gets a new `MainWindow` registered as
// `gMainForm`, with its toolbar and status bar built so that `StatusPanel(5)` and the menu entries
// exist.
class TestInterfaceMenu : public QObject {
    Q_OBJECT
    MainWindow *form = nullptr;
    // The emulator is started once in `initTestCase`. Tests that inspect its traffic clear that
    // traffic first, because earlier tests also talk to it.
    std::unique_ptr<Emulator> emu;

    // Chooses the LAN in the interface dialog, pointed at the emulator, verifies and closes.
    void ChooseEmulatorOverLan()
    {
        const QString port = QString::number(emu->tcpPort());
        WhenModal(QStringLiteral("frmInter"), [port](QWidget *dlg) {
            Click(dlg, QStringLiteral("optType_3"));
            dlg->findChild<QLineEdit *>(QStringLiteral("txtIPaddress"))
                ->setText(QStringLiteral("127.0.0.1"));
            dlg->findChild<QLineEdit *>(QStringLiteral("txtIPPort"))->setText(port);
            Click(dlg, QStringLiteral("cmdVerify"));
            Click(dlg, QStringLiteral("cmdOk"));
        });
        form->RunMenuEntry(QStringLiteral("mnuSInter"));
    }

private slots:
    void initTestCase()
    {
        // The main window reads this identity and these options from the emulator when the LAN is
        // chosen. `lanChosenReadsTheSourceAndIsStoredForTheNextStart` expects model index 11 as
        // the result.
        emu = std::make_unique<Emulator>(
            QStringList{"--idn", "Orrelin,12000Zr-3,5511,REV1.70", "--options", "NOUT,ADV,LAN"});
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
    }
    void cleanupTestCase()
    {
        emu.reset();
    }
    // Globals, stored settings and the record of shown message boxes are reset before every test.
    // Without this, a link stored by an earlier test, or its boxes, would leak into the next one.
    void init()
    {
        ResetLinkGlobals();
        ResetShellGlobals();
        AppSettingsSeam::Clear();
        MsgBoxSeam::reset();
        // The many queries of a fresh read of the source, without the pauses of a real bench.
        gLanRecDelay = 2;
        gCmdDelay = 1;
        form = new MainWindow;
        gMainForm = form;
        // The toolbar and status bar are built here because the tests read status panel 5 and the
        // window title, which a bare `MainWindow` does not set up.
        form->BuildToolbar();
        form->BuildStatusBar();
    }
    void cleanup()
    {
        // The window is deleted and `gMainForm` cleared before the links are reset.
        // `gWaitTimeScale` is restored because `interfaceCancelRestoresKindAndModel` shrinks it.
        delete form;
        form = nullptr;
        gMainForm = nullptr;
        gWaitTimeScale = 1.0;
        ResetLanLink();
        ResetSerialLink();
        ResetGpib();
        DeleteProgramWindows();
    }

    // The test starts from model 10 as a three-phase unit with a 120-degree phase C, then chooses
    // model 9 in the dialog. The window must apply that model's defaults and rebuild the panel for
    // a single-phase unit.
    void modelChosenInSimulation()
    {
        gModelIndex = 10;
        gSourceLimits.PhaseCAngle = 120;
        gSourceLimits.ThreePhaseCapable = 1;
        SetModelDefaults(gModelIndex);
        form->InitControls();
        // Phase B's box is looked up before the dialog opens, so the same widget can be checked as
        // hidden after the rebuild.
        QWidget *phaseB = form->findChild<QWidget *>(QStringLiteral("chkPh_1"));
        QVERIFY(phaseB);
        QVERIFY(!phaseB->isHidden());
        WhenModal(QStringLiteral("frmModels"), [](QWidget *dlg) {
            Click(dlg, QStringLiteral("optModel_9"));
            Click(dlg, QStringLiteral("optController_0"));
            Click(dlg, QStringLiteral("cmdOK"));
        });
        QVERIFY(form->RunMenuEntry(QStringLiteral("mnuSModel")));
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gModelIndex, 9);
        QCOMPARE(gSourceLimits.PhaseCAngle, 0);
        QCOMPARE(gSourceLimits.ThreePhaseCapable, 0);
        // The model defaults of a single-phase 6000Zr: three times the phase current.
        QCOMPARE(gModelName, QStringLiteral("6000Zr-1"));
        QCOMPARE(gSteadyState.ThreePhase, 0);
        QCOMPARE(form->mMaxCurrent, gSourceLimits.MaxCurrent);
        // 44.43 A is three times a phase current of about 14.81 A. `mMaxCurrent` must match the
        // limit record exactly.
        QVERIFY(qAbs(form->mMaxCurrent - 44.43f) < 0.01f);
        // The panel is rebuilt for a single-phase unit: phases B and C are gone.
        QVERIFY(form->windowTitle().contains(QStringLiteral("6000Zr-1")));
        QVERIFY(phaseB->isHidden());
    }

    // Cancel must leave everything as it was, even though a model was clicked first: dialog result
    // 0, model index 2, and the name "before".
    void modelCancelledChangesNothing()
    {
        gModelIndex = 2;
        gSourceLimits.PhaseCAngle = 120;
        gModelName = QStringLiteral("before");
        WhenModal(QStringLiteral("frmModels"), [](QWidget *dlg) {
            Click(dlg, QStringLiteral("optModel_9"));
            Click(dlg, QStringLiteral("cmdCancel"));
        });
        form->RunMenuEntry(QStringLiteral("mnuSModel"));
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gModelIndex, 2);
        QCOMPARE(gModelName, QStringLiteral("before"));
    }

    // `gLimitsQueryBusy` is 1 while the interface dialog is open and goes back to 0 afterwards.
    // Closing in simulation applies model 15's defaults, which is why the cleared model name
    // becomes "JRT36-3".
    void interfaceSimulationCloseAppliesDefaults()
    {
        gModelIndex = 15;
        gModelName.clear();
        int busyDuringDialog = -1;
        WhenModal(QStringLiteral("frmInter"), [&](QWidget *dlg) {
            busyDuringDialog = gLimitsQueryBusy;
            Click(dlg, QStringLiteral("cmdOk"));
        });
        form->RunMenuEntry(QStringLiteral("mnuSInter"));
        QCOMPARE(busyDuringDialog, 1);
        QCOMPARE(gLimitsQueryBusy, 0);
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gModelName, QStringLiteral("JRT36-3"));
        QCOMPARE(form->StatusPanel(5), QStringLiteral("Simulation"));
    }

    // The test switches the kind to LAN through the terminal's Send, then cancels. The previous
    // kind (simulation) and model index 4 must come back, and the busy flag must be cleared.
    void interfaceCancelRestoresKindAndModel()
    {
        gModelIndex = 4;
        gWaitTimeScale = 0.01;   // the LAN connect loop of the terminal
        WhenModal(QStringLiteral("frmInter"), [](QWidget *dlg) {
            Click(dlg, QStringLiteral("optType_3"));
            // Nothing listens on port 1: the terminal's Send makes LAN the kind at once,
            // finds no connection and says so.
            dlg->findChild<QLineEdit *>(QStringLiteral("txtIPaddress"))
                ->setText(QStringLiteral("127.0.0.1"));
            dlg->findChild<QLineEdit *>(QStringLiteral("txtIPPort"))->setText(QStringLiteral("1"));
            dlg->findChild<QComboBox *>(QStringLiteral("cboSend"))
                ->setEditText(QStringLiteral("*idn?"));
            Click(dlg, QStringLiteral("cmdSend"));
            QCOMPARE(gInterfaceType, int(IF_LAN));
            Click(dlg, QStringLiteral("cmdCancel"));
        });
        form->RunMenuEntry(QStringLiteral("mnuSInter"));
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gModelIndex, 4);
        QCOMPARE(gLimitsQueryBusy, 0);
        // Later boxes may follow, so only the first one is pinned to the no-interface message.
        QVERIFY(MsgBoxSeam::shown().size() >= 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt,
                 QStringLiteral("No Interface to AC Source available!"));
    }

    // With the LAN as the kind, pressing OK in the model dialog is refused. Nothing changes, and
    // exactly one message box explains why.
    void modelRefusedWithALinkUp()
    {
        gInterfaceType = IF_LAN;
        gModelIndex = 3;
        gSourceLimits.PhaseCAngle = 120;
        gModelName = QStringLiteral("before");
        WhenModal(QStringLiteral("frmModels"), [](QWidget *dlg) {
            Click(dlg, QStringLiteral("optModel_9"));
            Click(dlg, QStringLiteral("optController_0"));
            Click(dlg, QStringLiteral("cmdOK"));
        });
        form->RunMenuEntry(QStringLiteral("mnuSModel"));
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gModelIndex, 3);
        QCOMPARE(gSourceLimits.PhaseCAngle, 120);
        QCOMPARE(gModelName, QStringLiteral("before"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(
            QStringLiteral("You are not allowed to change models")));
    }

    void lanChosenReadsTheSourceAndIsStoredForTheNextStart()
    {
        // The box is unchecked first, so finding it checked afterwards proves that reading the
        // source set it.
        form->chkFront->setChecked(false);
        emu->clearTraffic();
        ChooseEmulatorOverLan();
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gInterfaceType, int(IF_LAN));
        // Model index 11 comes from the emulator's identity string, not from anything chosen in
        // the dialog.
        QCOMPARE(gModelIndex, 11);
        QVERIFY(form->chkFront->isChecked());
        QCOMPARE(gArrayAscii, 1);
        const QStringList traffic = emu->traffic(QStringLiteral("tcp"));
        // Limits and steady state are read again, then the array mode is sent.
        QVERIFY2(traffic.contains(QStringLiteral("*opt?"), Qt::CaseInsensitive)
                     || traffic.filter(QStringLiteral("max"), Qt::CaseInsensitive).size() > 0,
                 qPrintable(traffic.join('|')));
        // The panel's rebuild comes after it: its switches may only read maxima back.
        const qsizetype arrayMode = traffic.lastIndexOf(QStringLiteral("meas:array:mode asc"));
        QVERIFY(arrayMode >= 0);
        // Every command sent after the last array-mode command must contain '?', so the panel
        // rebuild sends no settings to the source.
        for (const QString &later : traffic.mid(arrayMode + 1))
            QVERIFY2(later.contains(QLatin1Char('?')), qPrintable(later));
        QCOMPARE(form->StatusPanel(5), QStringLiteral("IP# 127.0.0.1"));
        QVERIFY(!form->lblDemoMode->isVisible());

        // Closing the program stores the link; the next start finds the source over it.
        form->close();
        delete form;
        form = nullptr;
        // Closing told the application to quit, which would end every later modal loop at
        // once; one short run of the application's own loop takes that back.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // The link globals and the LAN link are reset, so the new window can learn the interface,
        // address and port only from the stored settings.
        ResetLinkGlobals();
        ResetLanLink();
        emu->clearTraffic();
        form = new MainWindow;
        gMainForm = form;
        // `Load` must reconnect over the stored LAN link: the emulator sees "*idn?", and the model
        // index comes back as 11.
        QVERIFY(form->Load(QString()));
        QCOMPARE(gInterfaceType, int(IF_LAN));
        QCOMPARE(gIpAddress, QStringLiteral("127.0.0.1"));
        QCOMPARE(gSocketPort, int(emu->tcpPort()));
        QCOMPARE(gModelIndex, 11);
        QVERIFY(emu->traffic(QStringLiteral("tcp")).contains(QStringLiteral("*idn?")));
        QCOMPARE(form->StatusPanel(5), QStringLiteral("IP# 127.0.0.1"));
    }

    // Going from simulation to the LAN is a change of kind, which hides open test-table windows
    // and clears their open flag. Going from LAN to LAN leaves them alone.
    void changedKindHidesTestTableWindows_data()
    {
        QTest::addColumn<int>("startKind");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("simulation to LAN") << int(IF_SIMULATION) << true;
        QTest::newRow("LAN to LAN") << int(IF_LAN) << false;
    }
    void changedKindHidesTestTableWindows()
    {
        QFETCH(int, startKind);
        QFETCH(bool, hidden);
        gInterfaceType = startKind;
        // These are top-level widgets carrying the object names the main window looks for.
        // `gTestFormState[TF_DO160].Open` is set so the test can see it cleared.
        auto *tables = new QWidget;
        tables->setObjectName(QStringLiteral("frmDO160Tables"));
        tables->show();
        gTestFormState[TF_DO160].Open = 1;
        auto *dips = new QWidget;
        dips->setObjectName(QStringLiteral("frmABD0100Dips"));
        dips->show();
        ChooseEmulatorOverLan();
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(tables->isVisible(), !hidden);
        QCOMPARE(dips->isVisible(), !hidden);
        QCOMPARE(gTestFormState[TF_DO160].Open, hidden ? 0 : 1);
    }
};

QTEST_MAIN(TestInterfaceMenu)
#include "tst_interface_menu.moc"
