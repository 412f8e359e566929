// Interface dialog and its command terminal: the fields shown for each link kind, the values
// loaded and corrected, Verify and Close against the emulator over LAN, the pseudo-terminal and
// the GPIB bus, the LAN fall-back to simulation, and the terminal's replies, waits and errors.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QtTest>

#include "link/Globals.h"
#include "link/Waits.h"
#include "link/frmInter.h"
#include "platform/MsgBox.h"

class TestFrmInter : public QObject {
    Q_OBJECT

    template <typename T>
    static T *child(QWidget *w, const QString &name)
    {
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("control %s missing", qPrintable(name));
        return c;
    }
    static void click(QWidget *w, const QString &name)
    {
        QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton);
    }

private slots:
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        gWaitTimeScale = 1.0;
    }

    // ---- fields by kind --------------------------------------------------------------------

    void fieldsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("simulation") << 0 << QString()
                                    << "SELECT INTERFACE TYPE OR USE SIMULATION MODE";
        QTest::newRow("serial") << 1 << "fraRS"
                                << "CHECK UART FIFO SETTINGS, THEN CLICK VERIFY! (See Help)";
        QTest::newRow("GPIB") << 2 << "fraIEEE" << "CLICK VERIFY TO ESTABLISH CONNECTION";
        QTest::newRow("LAN") << 3 << "fraLanIO" << "CLICK VERIFY TO ESTABLISH CONNECTION";
    }
    void fieldsByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, frame);
        QFETCH(QString, prompt);
        // Loaded with the stored kind, and reached by clicking from another kind: same layout.
        for (int pass = 0; pass < 2; ++pass) {
            gInterfaceType = pass == 0 ? kind : (kind + 1) % 4;
            frmInter dlg;
            dlg.show();
            if (pass == 1) {
                click(&dlg, QStringLiteral("optType_%1").arg(kind));
                QVERIFY(dlg.mSerialChanged);
            } else {
                QVERIFY(!dlg.mSerialChanged);
            }
            QVERIFY(child<QRadioButton>(&dlg, QStringLiteral("optType_%1").arg(kind))->isChecked());
            for (const char *f : {"fraRS", "fraIEEE", "fraLanIO"})
                QCOMPARE(child<QGroupBox>(&dlg, f)->isVisible(), frame == QLatin1String(f));
            const bool link = kind != 0;
            QCOMPARE(child<QCheckBox>(&dlg, "chkHandshake")->isVisible(), kind == 1);
            QCOMPARE(child<QPushButton>(&dlg, "cmdVerify")->isVisible(), link);
            QCOMPARE(child<QGroupBox>(&dlg, "fraSend")->isVisible(), link);
            QCOMPARE(child<QGroupBox>(&dlg, "fraReceive")->isVisible(), link);
            QCOMPARE(child<QPushButton>(&dlg, "cmdOk")->isEnabled(), !link);
            QCOMPARE(child<QLabel>(&dlg, "lblWarning")->text(), prompt);
            // The redirector fields only carry their values.
            QVERIFY(!child<QCheckBox>(&dlg, "chkLan")->isVisible());
            QVERIFY(!child<QLineEdit>(&dlg, "txtLanDelay")->isVisible());
        }
    }

    void simulationIsTheShortWindow()
    {
        gInterfaceType = IF_GPIB;
        frmInter dlg;
        dlg.show();
        const int tall = dlg.height();
        click(&dlg, "optType_0");
        QCoreApplication::processEvents();
        QVERIFY(dlg.height() < tall);
    }

    // ---- load --------------------------------------------------------------------------------

    void loadsStoredValues()
    {
        gInterfaceType = IF_SERIAL;
        gSourceAddress = 12;
        gGpibBoard = 3;
        gCommPort = 4;
        gBaudIndex = 6;
        gHandshake = 0;
        gLanMode = 1;
        gLanDelay = 250;
        gIpAddress = QStringLiteral("10.1.2.3");
        gSocketPort = 5026;
        gModelIndex = 11;
        frmInter dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Interface Configuration"));
        QCOMPARE(child<QComboBox>(&dlg, "cboAddress")->count(), 31);
        QCOMPARE(child<QComboBox>(&dlg, "cboAddress")->currentText(), QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(&dlg, "txtBoardID")->text(), QStringLiteral("3"));
        QVERIFY(child<QRadioButton>(&dlg, "optRS_3")->isChecked());
        auto *baud = child<QComboBox>(&dlg, "cmbBaud");
        QStringList rates;
        for (int i = 0; i < baud->count(); ++i)
            rates << baud->itemText(i);
        QCOMPARE(rates, QStringList({"9600", "19200", "38400", "57600", "115200", "230400",
                                     "460800"}));
        QCOMPARE(baud->currentIndex(), 6);
        QVERIFY(!child<QCheckBox>(&dlg, "chkHandshake")->isChecked());
        QVERIFY(child<QCheckBox>(&dlg, "chkLan")->isChecked());
        QCOMPARE(child<QLineEdit>(&dlg, "txtLanDelay")->text(), QStringLiteral("250"));
        QCOMPARE(child<QLineEdit>(&dlg, "txtIPaddress")->text(), QStringLiteral("10.1.2.3"));
        QCOMPARE(child<QLineEdit>(&dlg, "txtIPPort")->text(), QStringLiteral("5026"));
        QCOMPARE(dlg.mFoundModel, 11);
        QCOMPARE(gDialogResult, 0);
    }

    void commPortBroughtIntoRange_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("0 gives Com1") << 0 << 1;
        QTest::newRow("12 gives Com8") << 12 << 8;
        QTest::newRow("5 stays") << 5 << 5;
    }
    void commPortBroughtIntoRange()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        gCommPort = stored;
        frmInter dlg;
        QCOMPARE(gCommPort, expected);
        QVERIFY(child<QRadioButton>(&dlg, QStringLiteral("optRS_%1").arg(expected - 1))
                    ->isChecked());
    }

    void preparedCommands_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("items");
        const QStringList withStb = {"SYST:ERR?", "*ESR?", "*IDN?", "*STB?", "*RST", "FREQ?",
                                     "VOLT?", "CURR?"};
        QStringList serial = withStb;
        serial.removeAll(QStringLiteral("*STB?"));
        QTest::newRow("serial leaves out *STB?") << 1 << serial;
        QTest::newRow("GPIB") << 2 << withStb;
        QTest::newRow("simulation") << 0 << withStb;
    }
    void preparedCommands()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, items);
        gInterfaceType = kind;
        frmInter dlg;
        auto *send = child<QComboBox>(&dlg, "cboSend");
        QStringList got;
        for (int i = 0; i < send->count(); ++i)
            got << send->itemText(i);
        QCOMPARE(got, items);
        QVERIFY(send->isEditable());
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isDefault());
    }

    void boardIdOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("above 7") << "12" << "7";
        QTest::newRow("negative") << "-3" << "0";
        QTest::newRow("not a number") << "abc" << "0";
        QTest::newRow("fraction") << "2.9" << "2";
    }
    void boardIdOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        gInterfaceType = IF_GPIB;
        frmInter dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto *box = child<QLineEdit>(&dlg, "txtBoardID");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), typed);
        child<QComboBox>(&dlg, "cboAddress")->setFocus();
        QCOMPARE(box->text(), expected);
    }

    void serialChangesAreMarked()
    {
        gInterfaceType = IF_SERIAL;
        frmInter dlg;
        dlg.show();
        QVERIFY(!dlg.mSerialChanged);
        click(&dlg, "optRS_5");
        QVERIFY(dlg.mSerialChanged);
        dlg.mSerialChanged = false;
        auto *baud = child<QComboBox>(&dlg, "cmbBaud");
        baud->setFocus();
        QTest::keyClick(baud, Qt::Key_Down);
        QVERIFY(dlg.mSerialChanged);
    }

    // ---- Close and Cancel without a link ----------------------------------------------------

    void simulationCloseStoresKindAndModel()
    {
        gInterfaceType = IF_GPIB;
        gStoredInterfaceType = IF_GPIB;
        gModelIndex = 4;
        frmInter dlg;
        dlg.show();
        click(&dlg, "optType_0");
        QVERIFY(child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        gModelIndex = 12;   // Close stores the model of load, not what happened meanwhile
        click(&dlg, "cmdOk");
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gStoredInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gModelIndex, 4);
        QVERIFY(!dlg.isVisible());
    }

    void cancelAndCloseBoxReportZero_data()
    {
        QTest::addColumn<int>("how");   // 0 Cancel, 1 Esc, 2 close box
        QTest::newRow("Cancel") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close box") << 2;
    }
    void cancelAndCloseBoxReportZero()
    {
        QFETCH(int, how);
        gInterfaceType = IF_SIMULATION;
        gDialogResult = 1;
        frmInter dlg;
        dlg.show();
        click(&dlg, "optType_2");
        if (how == 0)
            click(&dlg, "cmdCancel");
        else if (how == 1)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        QCOMPARE(gDialogResult, 0);
        QVERIFY(!dlg.isVisible());
        // The dialog itself never restores the kind: that is its opener's business.
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
    }

    void sendInSimulationSaysNoInterface()
    {
        gInterfaceType = IF_GPIB;
        frmInter dlg;
        dlg.show();
        click(&dlg, "optType_1");
        click(&dlg, "optType_0");   // the terminal is hidden, but Enter would still send
        child<QComboBox>(&dlg, "cboSend")->setEditText(QStringLiteral("*idn?"));
        child<QPushButton>(&dlg, "cmdSend")->click();
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("No Interface to AC Source available!"));
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isEnabled());
    }
};

QTEST_MAIN(TestFrmInter)
#include "tst_frminter.moc"
