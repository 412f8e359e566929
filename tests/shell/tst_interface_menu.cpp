// Source > Model... and Source > Interface... of the main window: what the main window does
// with the model and the link after each dialog, and what it puts back after Cancel.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "link/Globals.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "shell/Globals.h"
#include "shell/frmMain.h"

namespace {

// Runs action on the modal dialog named form as soon as it is up (bounded: the dialog is
// rejected by the test's own cleanup if it never shows).
void WhenModal(const QString &form, std::function<void(QDialog *)> action)
{
    auto *poll = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, [poll, form, action, deadline] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dlg && dlg->objectName() == form) {
            poll->stop();
            poll->deleteLater();
            action(dlg);
        } else if (deadline->hasExpired()) {
            poll->stop();
            poll->deleteLater();
            if (dlg)
                dlg->reject();
            QFAIL("modal dialog did not show");
        }
    });
    poll->start(10);
}

void Click(QWidget *w, const QString &name)
{
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestInterfaceMenu : public QObject {
    Q_OBJECT
    frmMain *form = nullptr;

private slots:
    void init()
    {
        ResetLinkGlobals();
        ResetShellGlobals();
        MsgBoxSeam::reset();
        form = new frmMain;
        gMainForm = form;
        form->BuildToolbar();
        form->BuildStatusBar();
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        gWaitTimeScale = 1.0;
    }

    void modelChosenInSimulation()
    {
        gModelIndex = 1;
        gSourceLimits.PhaseCAngle = 120;
        gSourceLimits.ThreePhaseCapable = 1;
        WhenModal(QStringLiteral("frmModels"), [](QDialog *dlg) {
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
        QVERIFY(qAbs(form->mMaxCurrent - 44.43f) < 0.01f);
        QVERIFY(form->windowTitle().contains(QStringLiteral("6000Zr-1")));
    }

    void modelCancelledChangesNothing()
    {
        gModelIndex = 2;
        gSourceLimits.PhaseCAngle = 120;
        gModelName = QStringLiteral("before");
        WhenModal(QStringLiteral("frmModels"), [](QDialog *dlg) {
            Click(dlg, QStringLiteral("optModel_9"));
            Click(dlg, QStringLiteral("cmdCancel"));
        });
        form->RunMenuEntry(QStringLiteral("mnuSModel"));
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gModelIndex, 2);
        QCOMPARE(gModelName, QStringLiteral("before"));
    }

    void interfaceSimulationCloseAppliesDefaults()
    {
        gModelIndex = 15;
        gModelName.clear();
        int busyDuringDialog = -1;
        WhenModal(QStringLiteral("frmInter"), [&](QDialog *dlg) {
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

    void interfaceCancelRestoresKindAndModel()
    {
        gModelIndex = 4;
        gWaitTimeScale = 0.01;   // the LAN connect loop of the terminal
        WhenModal(QStringLiteral("frmInter"), [](QDialog *dlg) {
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
        QVERIFY(MsgBoxSeam::shown().size() >= 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt,
                 QStringLiteral("No Interface to AC Source available!"));
    }
};

QTEST_MAIN(TestInterfaceMenu)
#include "tst_interface_menu.moc"
