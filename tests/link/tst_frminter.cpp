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

#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QListWidget>
#include <memory>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/Waits.h"
#include "link/InterfaceConfigurationDialog.h"
#include "link/BusMonitorWindow.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "support/Emulator.h"

namespace {

constexpr const char *kIdentity = "Orrelin,6000Zr-3,77 01,REV1.70";
constexpr int kIdentityModel = 9;
constexpr int kEmulatorAddress = 5;
constexpr int kSerialCommPort = 3;     // COM3 is mapped to the emulator's pseudo-terminal

// A local TCP port that nothing listens on.
int ClosedTcpPort()
{
    // Port 0 asks the system for any free loopback port. Closing the server at once leaves a port
    // number that refuses connections, which the failure tests use as an unreachable LAN endpoint.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    // The port is read while the server still listens, because QTcpServer::serverPort() returns 0
    // once the server is closed.
    const int port = server.serverPort();
    server.close();
    return port;
}

} // namespace

// Qt Test runs each private slot as one test. A single emulator serves every test. init() and
// cleanup() bring the link globals, the message-box record and the wait scale back to a known
// state around each one, so tests can run in any order.
class TestFrmInter : public QObject {
    Q_OBJECT
    std::unique_ptr<Emulator> emu;

    // The dialog opened on kind with the emulator's endpoints in its fields.
    static void PointAtEmulator(Emulator &e)
    {
        // COM3's device path is redirected to the emulator's pseudo-terminal and the GPIB bus is
        // replaced with the emulator's bus. With the TCP port set below, all three link kinds
        // reach the same emulator.
        SetSerialDevicePath(kSerialCommPort, e.ptyPath());
        SetGpibBus(e.gpibBus());
        gCommPort = kSerialCommPort;
        // Baud index 2 is the third entry of cmbBaud, 38400 in the list checked by
        // loadsStoredValues. serialCloseKeepsAnOpenPortAsItIs expects the port at that rate.
        gBaudIndex = 2;
        gHandshake = 0;
        // gLanMode 0 leaves chkLan unchecked. loadsStoredValues shows that 1 checks it.
        gLanMode = 0;
        gSourceAddress = kEmulatorAddress;
        gGpibBoard = 0;
        gIpAddress = QStringLiteral("127.0.0.1");
        gSocketPort = e.tcpPort();
    }
    // One row for each link kind, column "kind".
    static void LinkKindRows()
    {
        // The kinds are stored as int, and tests build radio names as optType_<kind>. The tests
        // therefore rely on IF_SERIAL, IF_GPIB and IF_LAN matching radio indices 1, 2 and 3.
        QTest::addColumn<int>("kind");
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB") << int(IF_GPIB);
        QTest::newRow("LAN") << int(IF_LAN);
    }
    void Send(QWidget *dlg, const QString &command)
    {
        // Setting the editable combo's text and clicking cmdSend performs one full terminal
        // exchange. The assertions after each Send read the results without waiting, so the send
        // handler must finish its own waits before the click returns.
        child<QComboBox>(dlg, "cboSend")->setEditText(command);
        click(dlg, "cmdSend");
    }

    template <typename T>
    static T *child(QWidget *w, const QString &name)
    {
        // findChild searches all descendants by objectName. qFatal stops the whole run, so a
        // renamed control fails immediately instead of causing a null dereference later.
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("control %s missing", qPrintable(name));
        return c;
    }
    static void click(QWidget *w, const QString &name)
    {
        // A real mouse click through QTest, so clicked and toggled signals and focus changes occur
        // as they would for a user.
        QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        // The emulator is started once for all tests with the identity and GPIB address options.
        // If start fails, the whole test case aborts with the emulator's own error text.
        emu = std::make_unique<Emulator>(QStringList{
            "--idn", QString::fromLatin1(kIdentity), "--gpib-address",
            QString::number(kEmulatorAddress)});
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
    }
    void cleanupTestCase()
    {
        // Destroying the emulator after the last test releases its pseudo-terminal, bus and TCP
        // listener.
        emu.reset();
    }
    void init()
    {
        // Every test starts from the default link globals and an empty message-box record. The
        // wait scale goes back to 1.0 because several tests shrink it.
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        gWaitTimeScale = 1.0;
        if (emu) {
            // Faults and recorded traffic from the previous test are dropped, so traffic
            // assertions only see this test's commands. The endpoints are then pointed at the
            // emulator again, on top of the defaults just restored.
            emu->clearFaults();
            emu->clearTraffic();
            PointAtEmulator(*emu);
        }
    }
    void cleanup()
    {
        // Closes any serial, LAN or GPIB link that Close or Send left open, so the next test's
        // links start fresh. Qt Test calls cleanup() even after a failing test, so the wait scale
        // is restored in either case.
        ResetSerialLink();
        ResetLanLink();
        ResetGpib();
        gWaitTimeScale = 1.0;
    }

    // ---- fields by kind --------------------------------------------------------------------

    void fieldsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("prompt");
        // Kind 0 is simulation. It shows none of the three frames. The last column is the exact
        // lblWarning text expected for each kind.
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
            // Pass 0 loads the dialog with the target kind already stored. Pass 1 loads the next
            // kind modulo 4 and clicks the target radio. For example, for kind 3 the dialog loads
            // with kind 0 and then optType_3 is clicked.
            gInterfaceType = pass == 0 ? kind : (kind + 1) % 4;
            InterfaceConfigurationDialog dlg;
            dlg.show();
            if (pass == 1) {
                click(&dlg, QStringLiteral("optType_%1").arg(kind));
                // Clicking any kind radio sets mSerialChanged, even for non-serial kinds. Loading
                // the dialog alone leaves it clear.
                QVERIFY(dlg.mSerialChanged);
            } else {
                QVERIFY(!dlg.mSerialChanged);
            }
            QVERIFY(child<QRadioButton>(&dlg, QStringLiteral("optType_%1").arg(kind))->isChecked());
            // Only the row's frame may be visible. In the simulation row the expected name is
            // empty, so all three must be hidden.
            for (const char *f : {"fraRS", "fraIEEE", "fraLanIO"})
                QCOMPARE(child<QGroupBox>(&dlg, f)->isVisible(), frame == QLatin1String(f));
            // Verify and both terminal frames appear for every real link. Close stays disabled
            // until a Verify succeeds, but is enabled at once for simulation.
            const bool link = kind != 0;
            // The handshake checkbox belongs to the serial link only.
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
        // Starting on GPIB gives the taller link layout, which is measured before switching to
        // simulation.
        gInterfaceType = IF_GPIB;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        const int tall = dlg.height();
        click(&dlg, "optType_0");
        // Lets the pending layout and resize events run, so the height read afterwards reflects
        // the shrink.
        QCoreApplication::processEvents();
        QVERIFY(dlg.height() < tall);
    }

    // ---- load --------------------------------------------------------------------------------

    void loadsStoredValues()
    {
        // Each stored global gets a non-default value, so every field's loaded value can be traced
        // to its source.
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
        InterfaceConfigurationDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Interface Configuration"));
        // cboAddress holds 31 entries, and the shown text equals the stored address:
        // gSourceAddress 12 shows "12".
        QCOMPARE(child<QComboBox>(&dlg, "cboAddress")->count(), 31);
        QCOMPARE(child<QComboBox>(&dlg, "cboAddress")->currentText(), QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(&dlg, "txtBoardID")->text(), QStringLiteral("3"));
        // Radio names are zero-based: gCommPort 4 (COM4) checks optRS_3.
        QVERIFY(child<QRadioButton>(&dlg, "optRS_3")->isChecked());
        auto *baud = child<QComboBox>(&dlg, "cmbBaud");
        QStringList rates;
        for (int i = 0; i < baud->count(); ++i)
            rates << baud->itemText(i);
        QCOMPARE(rates, QStringList({"9600", "19200", "38400", "57600", "115200", "230400",
                                     "460800"}));
        // The baud index is used directly as the combo index: 6 selects the last rate, 460800.
        QCOMPARE(baud->currentIndex(), 6);
        QVERIFY(!child<QCheckBox>(&dlg, "chkHandshake")->isChecked());
        QVERIFY(child<QCheckBox>(&dlg, "chkLan")->isChecked());
        QCOMPARE(child<QLineEdit>(&dlg, "txtLanDelay")->text(), QStringLiteral("250"));
        QCOMPARE(child<QLineEdit>(&dlg, "txtIPaddress")->text(), QStringLiteral("10.1.2.3"));
        QCOMPARE(child<QLineEdit>(&dlg, "txtIPPort")->text(), QStringLiteral("5026"));
        // The dialog starts with mFoundModel set to the stored model. A successful Verify replaces
        // it.
        QCOMPARE(dlg.mFoundModel, 11);
        QCOMPARE(gDialogResult, 0);
    }

    void commPortBroughtIntoRange_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        // On load the stored port is clamped into 1..8, so 0 becomes 1 and 12 becomes 8.
        QTest::newRow("0 gives Com1") << 0 << 1;
        QTest::newRow("12 gives Com8") << 12 << 8;
        QTest::newRow("5 stays") << 5 << 5;
    }
    void commPortBroughtIntoRange()
    {
        QFETCH(int, stored);
        QFETCH(int, expected);
        gCommPort = stored;
        InterfaceConfigurationDialog dlg;
        // The constructor writes the clamped value back into the global itself, not only into the
        // radio buttons.
        QCOMPARE(gCommPort, expected);
        // The radio index is the port minus one, so COM8 is optRS_7 and COM1 is optRS_0.
        QVERIFY(child<QRadioButton>(&dlg, QStringLiteral("optRS_%1").arg(expected - 1))
                    ->isChecked());
    }

    void preparedCommands_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("items");
        // Order of the prepared commands. The serial row is the same list with *STB? removed; GPIB
        // and simulation keep all eight.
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
        InterfaceConfigurationDialog dlg;
        auto *send = child<QComboBox>(&dlg, "cboSend");
        QStringList got;
        for (int i = 0; i < send->count(); ++i)
            got << send->itemText(i);
        QCOMPARE(got, items);
        // The combo is editable so any command can be typed. cmdSend is the default button, so
        // Return sends; enterSends relies on this.
        QVERIFY(send->isEditable());
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isDefault());
    }

    void boardIdOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Correction on focus-out: 12 is cut to 7, -3 rises to 0, a non-number becomes 0, and 2.9
        // is truncated to 2.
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
        InterfaceConfigurationDialog dlg;
        dlg.show();
        // Focus changes only take effect in the active window, so the test waits for activation
        // before moving focus.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto *box = child<QLineEdit>(&dlg, "txtBoardID");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // The typed text stays as typed. Nothing is corrected while the field keeps focus.
        QCOMPARE(box->text(), typed);
        // Moving focus to cboAddress is what triggers the board ID correction.
        child<QComboBox>(&dlg, "cboAddress")->setFocus();
        QCOMPARE(box->text(), expected);
    }

    void serialChangesAreMarked()
    {
        gInterfaceType = IF_SERIAL;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        QVERIFY(!dlg.mSerialChanged);
        // Choosing another COM radio sets the flag. It is then cleared by hand so the baud change
        // is checked on its own.
        click(&dlg, "optRS_5");
        QVERIFY(dlg.mSerialChanged);
        dlg.mSerialChanged = false;
        auto *baud = child<QComboBox>(&dlg, "cmbBaud");
        baud->setFocus();
        // A Down key on the focused combo changes its index as a user would, and that change must
        // also set the flag.
        QTest::keyClick(baud, Qt::Key_Down);
        QVERIFY(dlg.mSerialChanged);
    }

    // ---- Close and Cancel without a link ----------------------------------------------------

    void simulationCloseStoresKindAndModel()
    {
        // Both the current and the stored kind start as GPIB, so the test can see Close overwrite
        // both.
        gInterfaceType = IF_GPIB;
        gStoredInterfaceType = IF_GPIB;
        gModelIndex = 4;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_0");
        QVERIFY(child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        gModelIndex = 12;   // Close stores the model of load, not what happened meanwhile
        click(&dlg, "cmdOk");
        // Close reports 1 in gDialogResult for the opener.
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
        // Preset to 1 to show that each way of leaving writes 0 rather than leaving an earlier
        // result.
        gDialogResult = 1;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        // A different kind is clicked first, so each exit is tested with an unconfirmed change
        // pending.
        click(&dlg, "optType_2");
        if (how == 0)
            click(&dlg, "cmdCancel");
        else if (how == 1)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.close();
        // Cancel, Esc and the window's close box all report 0 and hide the dialog.
        QCOMPARE(gDialogResult, 0);
        QVERIFY(!dlg.isVisible());
        // The dialog itself never restores the kind: that is its opener's business.
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
    }

    void sendInSimulationSaysNoInterface()
    {
        gInterfaceType = IF_GPIB;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_1");
        click(&dlg, "optType_0");   // the terminal is hidden, but Enter would still send
        child<QComboBox>(&dlg, "cboSend")->setEditText(QStringLiteral("*idn?"));
        // The hidden button's click() is called directly, because a mouse click cannot reach a
        // hidden widget.
        child<QPushButton>(&dlg, "cmdSend")->click();
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        // Exactly one message box is shown, and Send stays enabled for the next try.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("No Interface to AC Source available!"));
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isEnabled());
    }

    // ---- Verify and Close against the emulator ---------------------------------------------

    void verifyFindsTheSource_data()
    {
        QTest::addColumn<int>("kind");
        // The peerClosed row first opens a LAN connection that the emulator then drops.
        QTest::addColumn<bool>("peerClosed");
        QTest::newRow("serial") << int(IF_SERIAL) << false;
        QTest::newRow("GPIB") << int(IF_GPIB) << false;
        QTest::newRow("LAN") << int(IF_LAN) << false;
        // The source closed the last connection and listens again: connected afresh at once.
        QTest::newRow("LAN after the source closed") << int(IF_LAN) << true;
    }
    void verifyFindsTheSource()
    {
        QFETCH(int, kind);
        QFETCH(bool, peerClosed);
        if (peerClosed) {
            // Winsock1 is connected to the emulator, the emulator closes its TCP side, and the
            // socket then reports Closing. Verify must recover from that state.
            LanConnect(Winsock1(), gIpAddress, gSocketPort);
            QTRY_COMPARE(LanState(Winsock1()), kLanConnected);
            QVERIFY(emu->closeLink(QStringLiteral("tcp")));
            QTRY_COMPARE(LanStateText(Winsock1()), QStringLiteral("Connection Status: Closing"));
            // Traffic from the earlier connection is discarded before the dialog is tested.
            emu->clearTraffic();
        }
        // Model 2 differs from kIdentityModel, which shows whether Verify or Close stored the
        // model.
        gModelIndex = 2;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, QStringLiteral("optType_%1").arg(kind));
        // Close is disabled until a Verify succeeds.
        QVERIFY(!child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        QElapsedTimer verifying;
        verifying.start();
        click(&dlg, "cmdVerify");
        // Verify returns within 3 seconds, including the reconnect in the peerClosed row.
        QVERIFY2(verifying.elapsed() < 3000, qPrintable(QString::number(verifying.elapsed())));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const auto box = MsgBoxSeam::shown().first();
        QCOMPARE(box.prompt, QStringLiteral("Found : \r\n") + QLatin1String(kIdentity)
                                 + QStringLiteral("\r\n on selected port."));
        // Mask 0x70 keeps only the icon bits of the message-box style and drops the button and
        // default-button bits. An Information icon marks success.
        QCOMPARE(box.style & 0x70, int(vbInformation));
        // The model is derived from the identity reply. For kIdentity it must come out as 9.
        QCOMPARE(dlg.mFoundModel, kIdentityModel);
        QVERIFY(child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        QVERIFY(child<QPushButton>(&dlg, "cmdVerify")->isEnabled());
        QCOMPARE(gModelIndex, 2);   // stored only by Close

        // Close stores the kind in both globals and the model Verify found, then leaves that
        // kind's link in use.
        click(&dlg, "cmdOk");
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gInterfaceType, kind);
        QCOMPARE(gStoredInterfaceType, kind);
        QCOMPARE(gModelIndex, kIdentityModel);
        QVERIFY(!dlg.isVisible());
        // After Close, a serial link leaves COM3 open, a LAN link leaves Winsock1 connected with
        // gLanConnected set to 1, and a GPIB link keeps the emulator's address.
        if (kind == IF_SERIAL) {
            QVERIFY(SerialPortOpen());
            QCOMPARE(gCommPort, kSerialCommPort);
        } else if (kind == IF_LAN) {
            QCOMPARE(LanState(Winsock1()), kLanConnected);
            QCOMPARE(gLanConnected, 1);
            QCOMPARE(gSocketPort, int(emu->tcpPort()));
        } else {
            QCOMPARE(gSourceAddress, kEmulatorAddress);
        }
    }

    void verifyFailureRefusesClose_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // Each row pairs a kind with the exact text its failed Verify shows. Nothing answers at
        // GPIB address 7 or on the closed TCP port.
        QTest::newRow("GPIB address without a listener")
            << int(IF_GPIB)
            << "Unable to find supported VQ AC Source\r\non selected port. Program will default\r\n"
               "to simulation mode !";
        QTest::newRow("LAN port without a listener")
            << int(IF_LAN)
            << "Trapped Error: Ethernet connection failed.\r\nInterface will be set to No Connection.";
    }
    void verifyFailureRefusesClose()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // Address 7 and a closed port make both Verify attempts fail. The wait scale of 0.02
        // shortens the link waits so the failure arrives quickly.
        gSourceAddress = 7;
        gSocketPort = ClosedTcpPort();
        gWaitTimeScale = 0.02;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, QStringLiteral("optType_%1").arg(kind));
        click(&dlg, "cmdVerify");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), message);
        QCOMPARE(MsgBoxSeam::shown().first().style & 0x70, int(vbExclamation));
        // A failed Verify keeps Close disabled but leaves Verify usable for a retry. Switching to
        // simulation enables Close.
        QVERIFY(!child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        QVERIFY(child<QPushButton>(&dlg, "cmdVerify")->isEnabled());
        click(&dlg, "optType_0");
        QVERIFY(child<QPushButton>(&dlg, "cmdOk")->isEnabled());
    }

    void lanCloseToClosedPortFallsBackToSimulation()
    {
        // The wait scale of 0.05 shortens each pass of Close's LAN connect loop.
        gWaitTimeScale = 0.05;
        gSocketPort = ClosedTcpPort();
        gModelIndex = 6;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_3");
        click(&dlg, "cmdVerify");   // fails too, but makes Close usable for the test of Close
        MsgBoxSeam::reset();
        // Close is enabled by hand so that it tries a LAN connection to the closed port.
        child<QPushButton>(&dlg, "cmdOk")->setEnabled(true);
        click(&dlg, "cmdOk");

        const QStringList lines =
            child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().split(QLatin1Char('\n'),
                                                                          Qt::SkipEmptyParts);
        // The connect loop writes one status line per try, ten tries numbered 1 to 10 with a
        // leading space, for example " 3 sec - Connection Status: ".
        QCOMPARE(lines.size(), 10);
        for (int i = 0; i < 10; ++i)
            QVERIFY2(lines[i].startsWith(QStringLiteral(" %1 sec - Connection Status: ").arg(i + 1)),
                     qPrintable(lines[i]));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        // After the loop gives up, one Information box names the IP and the final status. The
        // dialog switches to simulation and stays open, the result stays 0, the socket is not
        // counted as connected, and the model stays at 6.
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("LAN IP 127.0.0.1 Connection Status: Closed\r\n"
                                "Interface will be set to No Connection."));
        QCOMPARE(MsgBoxSeam::shown().first().style & 0x70, int(vbInformation));
        QVERIFY(dlg.isVisible());
        QVERIFY(child<QRadioButton>(&dlg, "optType_0")->isChecked());
        QVERIFY(child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        QVERIFY(!child<QGroupBox>(&dlg, "fraLanIO")->isVisible());
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gLanConnected, 0);
        QCOMPARE(gModelIndex, 6);
    }

    void cancelDuringTheConnectLoopStoresNothing()
    {
        // At full wait scale the connect loop is still running when the cancel arrives 300 ms in.
        gSocketPort = ClosedTcpPort();
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_3");
        child<QPushButton>(&dlg, "cmdOk")->setEnabled(true);
        // The single-shot timer can only fire if Close's connect loop processes events. The whole
        // Close must then return within 3 seconds.
        QTimer::singleShot(300, &dlg, [&dlg] { click(&dlg, QStringLiteral("cmdCancel")); });
        QElapsedTimer t;
        t.start();
        click(&dlg, "cmdOk");
        QVERIFY(t.elapsed() < 3000);
        QCOMPARE(gDialogResult, 0);
        QVERIFY(!dlg.isVisible());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // Cancel leaves the socket at state 0, stores nothing and shows no message.
        QCOMPARE(LanState(Winsock1()), 0);
        QCOMPARE(gLanConnected, 0);
    }

    void lanCloseOnAConnectedSocketStoresAtOnce()
    {
        // The socket is already connected before the dialog opens. Close uses it without the
        // connect loop: it returns in under a second, stores LAN and writes no status lines into
        // txtReceive.
        LanConnect(Winsock1(), QStringLiteral("127.0.0.1"), emu->tcpPort());
        QTRY_COMPARE_WITH_TIMEOUT(LanState(Winsock1()), kLanConnected, 5000);
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_3");
        child<QPushButton>(&dlg, "cmdOk")->setEnabled(true);
        QElapsedTimer t;
        t.start();
        click(&dlg, "cmdOk");
        QVERIFY(t.elapsed() < 1000);
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gInterfaceType, int(IF_LAN));
        QCOMPARE(gLanConnected, 1);
        QVERIFY(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().isEmpty());
    }

    void unusablePortTexts()
    {
        gWaitTimeScale = 0.02;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_3");
        // 70000 is above 65535. Verify rejects the field with an "Invalid TCP port" message and
        // Close stays disabled.
        child<QLineEdit>(&dlg, "txtIPPort")->setText(QStringLiteral("70000"));
        click(&dlg, "cmdVerify");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("Invalid TCP port \"70000\"")));
        QVERIFY(!child<QPushButton>(&dlg, "cmdOk")->isEnabled());
        // A port above the 16-bit range is a port all the same.
        MsgBoxSeam::reset();
        // Verify is retried with the emulator's real port and succeeds.
        child<QLineEdit>(&dlg, "txtIPPort")->setText(QString::number(emu->tcpPort()));
        click(&dlg, "cmdVerify");
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("Found : ")));
        // Close cannot use a port text that is no number: the LAN failure and simulation.
        MsgBoxSeam::reset();
        // Close with a port text that is not a number takes the LAN failure path: one box with the
        // status and the fall-back sentence, the radio back on simulation, and the dialog still
        // open.
        child<QLineEdit>(&dlg, "txtIPPort")->setText(QStringLiteral("abc"));
        click(&dlg, "cmdOk");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("LAN IP 127.0.0.1 Connection Status: ")));
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith(QStringLiteral("\r\nInterface will be set to No Connection.")));
        QVERIFY(child<QRadioButton>(&dlg, "optType_0")->isChecked());
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QVERIFY(dlg.isVisible());
    }

    void serialPortThatDoesNotExist()
    {
        // COM7 is mapped to a device path that does not exist. optRS_6 selects it because radio
        // indices are zero-based.
        SetSerialDevicePath(7, QStringLiteral("/nonexistent/tty-tarvo"));
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_1");
        click(&dlg, "optRS_6");
        // The terminal says so and stays on the serial link.
        Send(&dlg, QStringLiteral("*idn?"));
        // Sending on the missing port shows the device error once and leaves both the serial kind
        // and Send usable.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("Device unavailable error. Com port in use by other Program or "
                                "not available on this PC!"));
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isEnabled());
        QVERIFY(child<QRadioButton>(&dlg, "optType_1")->isChecked());
        // Close falls back to simulation and stays open.
        MsgBoxSeam::reset();
        // Close is enabled by hand because no Verify has succeeded.
        child<QPushButton>(&dlg, "cmdOk")->setEnabled(true);
        click(&dlg, "cmdOk");
        // Close repeats the device error with the fall-back sentence appended, switches to
        // simulation and leaves the serial port closed.
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("Device unavailable error. Com port in use by other Program or "
                                "not available on this PC! Interface will be set to No Connection."));
        QVERIFY(child<QRadioButton>(&dlg, "optType_0")->isChecked());
        QCOMPARE(gInterfaceType, int(IF_SIMULATION));
        QCOMPARE(gDialogResult, 0);
        QVERIFY(dlg.isVisible());
        QVERIFY(!SerialPortOpen());
    }

    void gpibCloseClosesTheSerialPort()
    {
        // COM3 is opened beforehand; OpenSerialPort returns 0 here. gSourceAddress 9 differs from
        // the chosen address, so the stored value proves that Close read cboAddress.
        ConfigureSerialPort(kSerialCommPort, 2, 0);
        QCOMPARE(OpenSerialPort(), 0);
        gSourceAddress = 9;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_2");
        // The combo index equals the address, so index 5 picks the emulator's address.
        child<QComboBox>(&dlg, "cboAddress")->setCurrentIndex(kEmulatorAddress);
        child<QLineEdit>(&dlg, "txtBoardID")->setText(QStringLiteral("2"));
        child<QPushButton>(&dlg, "cmdOk")->setEnabled(true);
        click(&dlg, "cmdOk");
        QCOMPARE(gDialogResult, 1);
        // Close on GPIB closes the open serial port, stores the address and the board ID, and
        // sends nothing on the bus, so the emulator records no traffic at that address.
        QVERIFY(!SerialPortOpen());
        QCOMPARE(gSourceAddress, kEmulatorAddress);
        QCOMPARE(gGpibBoard, 2);
        QVERIFY(emu->traffic(QStringLiteral("gpib:%1").arg(kEmulatorAddress)).isEmpty());
    }

    void serialCloseKeepsAnOpenPortAsItIs()
    {
        // COM3 is opened at baud index 2, then the dialog selects COM7 and index 5. Close leaves
        // the open port and the stored port and baud settings untouched.
        ConfigureSerialPort(kSerialCommPort, 2, 0);
        QCOMPARE(OpenSerialPort(), 0);
        gCommPort = kSerialCommPort;
        gBaudIndex = 2;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_1");
        click(&dlg, "optRS_6");
        child<QComboBox>(&dlg, "cmbBaud")->setCurrentIndex(5);
        child<QPushButton>(&dlg, "cmdOk")->setEnabled(true);
        click(&dlg, "cmdOk");
        QCOMPARE(gDialogResult, 1);
        QVERIFY(SerialPortOpen());
        QCOMPARE(gCommPort, kSerialCommPort);
        QCOMPARE(gBaudIndex, 2);
        // 38400 is entry 2 of the baud list, the rate the port was opened with.
        QCOMPARE(Comm1().baudRate(), 38400);
    }

    // ---- Terminal ----------------------------------------------------------------------------

    void identityQueryShowsTheReply_data()
    {
        // One row each for the serial, GPIB and LAN kinds.
        LinkKindRows();
    }
    void identityQueryShowsTheReply()
    {
        QFETCH(int, kind);
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, QStringLiteral("optType_%1").arg(kind));
        // A Send on the chosen kind makes it the current gInterfaceType even before Close.
        Send(&dlg, QStringLiteral("*idn?"));
        QCOMPARE(gInterfaceType, kind);
        const QString shown = child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText();
        // The serial reply lands above the waiting text; the other links insert at the caret,
        // so a second reply follows the first.
        if (kind == IF_SERIAL)
            QCOMPARE(shown, QLatin1String(kIdentity) + QStringLiteral("\nWaiting for Response..."));
        else
            QCOMPARE(shown, QLatin1String(kIdentity) + QStringLiteral("\n"));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        // Only the non-serial kinds get a second query, because the serial reply is placed above
        // the waiting text instead of at the caret.
        if (kind != IF_SERIAL) {
            Send(&dlg, QStringLiteral("*idn?"));
            QCOMPARE(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText(),
                     QLatin1String(kIdentity) + QStringLiteral("\n") + QLatin1String(kIdentity)
                         + QStringLiteral("\n"));
        }
        // After each Send the command is selected, so the next typing replaces it.
        auto *line = child<QComboBox>(&dlg, "cboSend")->lineEdit();
        // The command stays in the line with all of it selected, so typing replaces it.
        QCOMPARE(line->selectedText(), QStringLiteral("*idn?"));
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isEnabled());
        // The error queue is read after the query.
        const QString endpoint = kind == IF_SERIAL ? QStringLiteral("pty")
                                 : kind == IF_LAN  ? QStringLiteral("tcp")
                                                   : QStringLiteral("gpib:%1").arg(kEmulatorAddress);
        // The emulator records traffic per endpoint. The last command it saw must be an
        // error-queue query containing "err?", sent after the "*idn?".
        const QStringList traffic = emu->traffic(endpoint);
        QVERIFY2(traffic.contains(QStringLiteral("*idn?")), qPrintable(traffic.join('|')));
        QVERIFY2(traffic.last().contains(QStringLiteral("err?"), Qt::CaseInsensitive),
                 qPrintable(traffic.join('|')));
    }

    void enterSends()
    {
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_3");
        // The window must be active so focus and key events reach the line edit.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto *line = child<QComboBox>(&dlg, "cboSend")->lineEdit();
        line->setFocus();
        line->clear();
        QTest::keyClicks(line, QStringLiteral("*IDN?"));
        // Return in the line edit triggers the default button, cmdSend.
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText(),
                 QLatin1String(kIdentity) + QStringLiteral("\n"));
        // A typed command is not added to the prepared ones.
        QCOMPARE(child<QComboBox>(&dlg, "cboSend")->findText(QStringLiteral("*IDN?")), 2);
        // "*IDN?" found at index 2 is the prepared entry, and the count stays at the 8 prepared
        // commands.
        QCOMPARE(child<QComboBox>(&dlg, "cboSend")->count(), 8);
    }

    void resetWaitsOneSecond_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("GPIB") << int(IF_GPIB);
        QTest::newRow("LAN") << int(IF_LAN);
    }
    // At full scale, *rst takes at least one second and less than five. It clears the receive box
    // and reads no reply.
    void resetWaitsOneSecond()
    {
        QFETCH(int, kind);
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, QStringLiteral("optType_%1").arg(kind));
        child<QPlainTextEdit>(&dlg, "txtReceive")->setPlainText(QStringLiteral("old"));
        QElapsedTimer t;
        t.start();
        // Send returns only after the reset wait, so the elapsed time covers the whole wait.
        Send(&dlg, QStringLiteral("*rst"));
        QVERIFY(t.elapsed() >= 1000);
        QVERIFY(t.elapsed() < 5000);
        QVERIFY(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().isEmpty());
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    }

    void selfTestWaitsThenReadsTheResult()
    {
        gWaitTimeScale = 0.05;   // the 10 s wait, shortened
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_3");
        Send(&dlg, QStringLiteral("*tst?"));
        // The emulator replies "0" to the self-test query, and it is shown once the shortened wait
        // ends.
        QCOMPARE(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText(), QStringLiteral("0\n"));
    }

    void rejectedCommandShowsTheErrorQueue_data()
    {
        LinkKindRows();
    }
    void rejectedCommandShowsTheErrorQueue()
    {
        QFETCH(int, kind);
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, QStringLiteral("optType_%1").arg(kind));
        // The unknown header is accepted by the link but rejected by the emulator. The error queue
        // read afterwards shows its text in an Exclamation box.
        Send(&dlg, QStringLiteral("bogus:header 1"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().contains(QStringLiteral("Undefined header")),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(MsgBoxSeam::shown().first().style & 0x70, int(vbExclamation));
        // An empty line reads the error queue only: nothing is left in it now.
        MsgBoxSeam::reset();
        // An empty command only reads the error queue. The previous read emptied it, so no box
        // appears.
        Send(&dlg, QString());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void gpibSendErrorIsShownWithTheBusStatus()
    {
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_2");
        // No device answers at address 8, so the send fails on the bus itself.
        child<QComboBox>(&dlg, "cboAddress")->setCurrentIndex(8);   // nobody at 8
        emu->clearTraffic();
        Send(&dlg, QStringLiteral("FREQ?"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY2(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("Error sending Command FREQ?\r\n")),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        // The error text carries the bus status, including ENOL.
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QStringLiteral("ENOL")));
        QVERIFY(child<QPushButton>(&dlg, "cmdSend")->isEnabled());
        // No error-queue read after a bus error.
        QVERIFY(emu->traffic(QStringLiteral("gpib:%1").arg(kEmulatorAddress)).isEmpty());
    }

    void busMonitorGetsCommandAndReply()
    {
        // Both monitor flags are set, so the command and then the reply, prefixed "<-- ", are
        // listed. The test deletes the window it loaded when it is done.
        BusMonitorWindow *viewer = LoadViewerForm();
        viewer->lstCommands->clear();
        gMonitorCommands = 1;
        gMonitorResponses = 1;
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_2");
        Send(&dlg, QStringLiteral("*IDN?"));
        const QString reply = child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().trimmed();
        QVERIFY(!reply.isEmpty());
        QVERIFY(viewer->lstCommands->count() >= 2);
        QCOMPARE(viewer->lstCommands->item(0)->text(), QStringLiteral("*IDN?"));
        QCOMPARE(viewer->lstCommands->item(1)->text(), QStringLiteral("<-- ") + reply);
        delete viewer;
    }

    void commandWithoutReplyClearsTheBoxExceptOnSerial_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("serial") << int(IF_SERIAL) << false;
        QTest::newRow("GPIB") << int(IF_GPIB) << true;
        QTest::newRow("LAN") << int(IF_LAN) << true;
    }
    void commandWithoutReplyClearsTheBoxExceptOnSerial()
    {
        QFETCH(int, kind);
        QFETCH(bool, cleared);
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, QStringLiteral("optType_%1").arg(kind));
        child<QPlainTextEdit>(&dlg, "txtReceive")->setPlainText(QStringLiteral("old"));
        // *cls has no reply. GPIB and LAN clear the receive box, while serial leaves "old" in it.
        // cmdClear then empties the box on every kind.
        Send(&dlg, QStringLiteral("*cls"));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().isEmpty(), cleared);
        click(&dlg, "cmdClear");
        QVERIFY(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().isEmpty());
    }

    void serialPortReopenedOnlyAfterAChange()
    {
        // COM5 is mapped to the same pseudo-terminal, so switching from COM3 to COM5 still reaches
        // the emulator.
        SetSerialDevicePath(5, emu->ptyPath());
        ConfigureSerialPort(kSerialCommPort, 2, 0);
        QCOMPARE(OpenSerialPort(), 0);
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_1");
        click(&dlg, "optRS_4");   // COM5, the same pseudo-terminal under another name
        // Baud index 4 is 115200 in the rate list.
        child<QComboBox>(&dlg, "cmbBaud")->setCurrentIndex(4);
        QVERIFY(dlg.mSerialChanged);
        Send(&dlg, QStringLiteral("*idn?"));
        // Send applies the pending serial change by reopening the port with the new settings, then
        // clears the flag.
        QVERIFY(!dlg.mSerialChanged);
        QCOMPARE(Comm1().baudRate(), 115200);
        QVERIFY(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText().startsWith(
            QLatin1String(kIdentity)));
        // The stored settings are Close's business.
        QCOMPARE(gCommPort, kSerialCommPort);
        QCOMPARE(gBaudIndex, 2);
        // Without a change the port is left as it is.
        Comm1().setBaudRate(57600);
        // The rate was changed on the port directly. With no pending change, Send must not
        // reconfigure the port, so 57600 stays.
        Send(&dlg, QStringLiteral("*idn?"));
        QCOMPARE(Comm1().baudRate(), 57600);
    }

    void serialTimeOutMessage()
    {
        InterfaceConfigurationDialog dlg;
        dlg.show();
        click(&dlg, "optType_1");
        // The "drop" fault stops the emulator answering on the pseudo-terminal, so Send runs into
        // its timeout. The first box is the timeout text, and more boxes may follow.
        emu->setFault(QStringLiteral("pty"), QStringLiteral("drop"));
        Send(&dlg, QStringLiteral("*idn?"));
        QVERIFY(MsgBoxSeam::shown().size() >= 1);
        QCOMPARE(MsgBoxSeam::shown().first().prompt,
                 QStringLiteral("Timeout Occurred on RS232C Port. Check AC Source\r\n"
                                "for proper RS232C interface settings! You could\r\n"
                                "also be using an incorrect cable."));
        QCOMPARE(child<QPlainTextEdit>(&dlg, "txtReceive")->toPlainText(),
                 QStringLiteral("Waiting for Response..."));
    }

    void frontPanelLockFollowsTheLink()
    {
        // The main window is registered in gMainForm so the dialog can reach chkFront. The
        // dialog's scope ends before gMainForm is reset, and main is destroyed after that.
        MainWindow main;
        gMainForm = &main;
        QVERIFY(main.chkFront);
        main.chkFront->setChecked(true);
        {
            InterfaceConfigurationDialog dlg;
            dlg.show();
            click(&dlg, "optType_1");
            Send(&dlg, QStringLiteral("*cls"));
            // A Send on serial clears the front-panel checkbox, and a Send on GPIB sets it again.
            QVERIFY(!main.chkFront->isChecked());
            click(&dlg, "optType_2");
            Send(&dlg, QStringLiteral("*cls"));
            QVERIFY(main.chkFront->isChecked());
        }
        gMainForm = nullptr;
    }
};

// QTEST_MAIN creates the application object widgets need and runs every private slot. The moc
// include is required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFrmInter)
#include "tst_frminter.moc"
