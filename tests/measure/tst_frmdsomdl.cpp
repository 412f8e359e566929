// Oscilloscope selection dialog against the emulated oscilloscope on the GPIB bus: the address
// box and its arrows, Verify and its failures, what Close stores after a Verify, and Cancel.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "measure/ScopeModelDialog.h"
#include "support/DialogTest.h"

namespace {

// The emulator's scope listens here and init stores it as gScopeAddress, so a test that still
// finds gScopeAddress equal to kScope at its end shows that nothing was stored.
constexpr int kScope = 7;
// An identity of the HP 54600 series, which Verify accepts; kOtherIdentity has no such model
// number and Verify reports it as not found.
const QString kHpIdentity = QStringLiteral("HEWLETT-PACKARD,54602B,0,A.02.00");
const QString kOtherIdentity = QStringLiteral("Emulated,DSO-4,S0001,1.0");
// The exact prompt expected when the chosen address is the source's own: compared whole after
// Close, and as a prefix after Verify.
const QString kAddressInUse = QStringLiteral(
    "Selected IEEE address already in use by AC Source! Please specify different address value.");

// Types through TypeText so the address box's checks run on the text as they would for a user;
// addressBox relies on those checks to clamp the value and show a message.
void TypeAddress(QDialog &dlg, const QString &text)
{
    TypeText(Child<QLineEdit>(&dlg, "txtDSOAdr"), text);
}

// Finds any QAbstractButton by object name, so radio options, push buttons and the spin arrows are
// all clicked the same way.
void Click(QDialog &dlg, const QString &button)
{
    QTest::mouseClick(Child<QAbstractButton>(&dlg, button), Qt::LeftButton);
}

} // namespace

// One emulator serves the whole run; init gives each test fresh links, no faults, an empty traffic
// record and the default scope globals.
class TestFrmDSOmdl : public QObject {
    Q_OBJECT

    std::unique_ptr<Emulator> m_emu;

private slots:
    void initTestCase()
    {
        // Started once for all tests; if it fails to start, QVERIFY2 shows the emulator's own
        // error text, and every later test depends on it.
        m_emu = std::make_unique<Emulator>(QStringList{"--scope-address", QString::number(kScope)});
        QVERIFY2(m_emu->start(), qPrintable(m_emu->errorText()));
    }
    void init()
    {
        // Links, faults and traffic are reset before connecting, so the traffic record starts
        // empty; verify and verifyWithNoScopeShowsNothing compare it exactly.
        ResetSourceTestLinks();
        m_emu->clearFaults();
        m_emu->clearTraffic();
        // Restored each time because verify and closeAfterVerify change the scope's identity.
        QVERIFY(m_emu->setProfile("scope.idn", kHpIdentity));
        QVERIFY(ConnectSourceLink(*m_emu, IF_GPIB));   // the source at address 1
        // The defaults that later assertions compare against: address kScope and model 1.
        gScopeAddress = kScope;
        gScopeModel = 1;
    }
    void cleanup() { ResetSourceTestLinks(); }
    void cleanupTestCase() { m_emu.reset(); }

    void loadShowsOnlyTheOfferedModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("HP 54600 stored") << 1;
        QTest::newRow("no scope stored") << 4;
        QTest::newRow("SCPI stored") << 3;
    }
    // Whatever model is stored, only option 1 is visible and enabled, while the check follows the
    // stored model, even onto a hidden option when the model is 3 or 4.
    void loadShowsOnlyTheOfferedModel()
    {
        QFETCH(int, model);
        gScopeModel = model;
        gScopeAddress = 12;
        ScopeModelDialog dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Select DSO Model"));
        // Options 0 to 4 are all looked up, so an option that is hidden still has to exist under
        // its name.
        for (int i = 0; i < 5; ++i) {
            auto *option = Child<QRadioButton>(&dlg, QStringLiteral("optDSO_%1").arg(i));
            QCOMPARE(option->isVisible(), i == 1);
            QCOMPARE(option->isEnabled(), i == 1);
            QCOMPARE(option->isChecked(), i == model);
        }
        QCOMPARE(Child<QRadioButton>(&dlg, "optDSO_1")->text(), QStringLiteral("HP 54600 Series"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtDSOAdr")->text(), QStringLiteral("12"));
    }

    void addressBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stored");
        // 31 is above the range: the box is rewritten to 30 with an information message, and Close
        // then stores 30.
        QTest::newRow("31") << "31" << "30" << "IEEE Address cannot be higher than 30. Address will be reset to 30" << 30;
        QTest::newRow("-1") << "-1" << "0" << "IEEE Address cannot be less than 0. Address will be reset to 0 !" << 0;
        // Text that isn't a number is left as typed with no message, and Close stores 0.
        QTest::newRow("a letter counts 0") << "a" << "a" << QString() << 0;
        QTest::newRow("12") << "12" << "12" << QString() << 12;
        // The box keeps "9.8"; Close drops the fraction and stores 9.
        QTest::newRow("a fraction is rounded down") << "9.8" << "9.8" << QString() << 9;
    }
    void addressBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(int, stored);
        ScopeModelDialog dlg;
        dlg.show();
        TypeAddress(dlg, typed);
        QCOMPARE(Child<QLineEdit>(&dlg, "txtDSOAdr")->text(), shown);
        if (message.isEmpty()) {
            QVERIFY(MsgBoxSeam::shown().isEmpty());
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown().first().prompt, message);
            // Only the bits under 0x70 are compared, so any button flags in the style don't change
            // the check against the icon constant.
            QCOMPARE(MsgBoxSeam::shown().first().style & 0x70, int(vbInformation));
            QCOMPARE(MsgBoxSeam::shown().first().title, gProgramTitle);
        }
        // Close hides the dialog and is the step that stores the typed address.
        Click(dlg, "cmdOK");
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gScopeAddress, stored);
    }

    // spnDSOAdr_0 is the up arrow and spnDSOAdr_1 the down arrow; the rows start next to the
    // limits to show the arrows stop there.
    void spinArrows_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up") << 5 << "spnDSOAdr_0" << 1 << "6";
        // From 29, the first click gives 30 and the other two leave it at 30 without any message
        // box.
        QTest::newRow("up stops at 30") << 29 << "spnDSOAdr_0" << 3 << "30";
        QTest::newRow("down stops at 0") << 1 << "spnDSOAdr_1" << 3 << "0";
    }
    void spinArrows()
    {
        QFETCH(int, start);
        QFETCH(QString, arrow);
        QFETCH(int, clicks);
        QFETCH(QString, shown);
        gScopeAddress = start;
        ScopeModelDialog dlg;
        dlg.show();
        for (int i = 0; i < clicks; ++i)
            Click(dlg, arrow);
        QCOMPARE(Child<QLineEdit>(&dlg, "txtDSOAdr")->text(), shown);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void verify_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("prompt");   // start of the box shown
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("model");
        // A matching identity at kScope gives an information box naming the identity and address
        // 7, and the model becomes 1.
        QTest::newRow("found") << kHpIdentity << kScope << QString()
                               << "Found : " + kHpIdentity + " at IEEE Address 7" << int(vbInformation) << 1;
        QTest::newRow("identity without 5460") << kOtherIdentity << kScope << QString()
                                               << "Unable to Find HP54600 Series at IEEE Address 7"
                                               << int(vbExclamation) << 4;
        // Nothing listens at address 9, so sending the identity command fails; the box starts with
        // the send error and ibsta, and the model falls back to 4.
        QTest::newRow("no listener") << kHpIdentity << 9 << QString()
                                     << "Error Sending Identity Command to Oscilloscope!\r\nibsta = &H"
                                     << int(vbExclamation) << 4;
        // The drop fault on the scope's address lets the query go out but no answer comes back, so
        // the box reports the read error instead.
        QTest::newRow("no answer") << kHpIdentity << kScope << "drop"
                                   << "Error Getting Identity from Oscilloscope! \r\nibsta = &H"
                                   << int(vbExclamation) << 4;
        // Address 1 is the source's own; Verify refuses it with an information box and sends
        // nothing on the bus, as the traffic check below shows.
        QTest::newRow("the source's own address") << kHpIdentity << 1 << QString() << kAddressInUse
                                                  << int(vbInformation) << 4;
    }
    void verify()
    {
        QFETCH(QString, identity);
        QFETCH(int, address);
        QFETCH(QString, fault);
        QFETCH(QString, prompt);
        QFETCH(int, icon);
        QFETCH(int, model);
        QVERIFY(m_emu->setProfile("scope.idn", identity));
        if (!fault.isEmpty())
            QVERIFY(m_emu->setFault(QStringLiteral("gpib:%1").arg(kScope), fault));
        // Model 4 and gDialogResult 7 are preset so the checks show Verify sets the model only on
        // success and leaves gDialogResult alone.
        gScopeModel = 4;
        gDialogResult = 7;
        ScopeModelDialog dlg;
        dlg.show();
        Click(dlg, "optDSO_1");
        TypeAddress(dlg, QString::number(address));
        Click(dlg, "cmdVerify");

        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown().first();
        // Only the start is compared, since the ibsta value after the prefix isn't fixed by this
        // test.
        QVERIFY2(box.prompt.startsWith(prompt), qPrintable(box.prompt));
        QCOMPARE(box.style & 0x70, icon);
        QCOMPARE(box.title, gProgramTitle);
        QCOMPARE(gScopeModel, model);
        QVERIFY(Child<QPushButton>(&dlg, "cmdVerify")->isEnabled());
        QVERIFY(dlg.isVisible());
        QCOMPARE(gDialogResult, 7);
        QCOMPARE(gScopeAddress, kScope);   // only Close stores the address
        if (address == 1)
            QVERIFY(m_emu->trafficAll().isEmpty());
        // A successful Verify leaves exactly one interface clear on the bus and one identity query
        // at address 7.
        if (model == 1) {
            QCOMPARE(m_emu->traffic("gpib"), QStringList{"@IFC"});
            QCOMPARE(m_emu->traffic("gpib:7"), QStringList{"*IDN?"});
        }
    }

    // With no scope option chosen, Verify shows no box and keeps model 4, yet the identity query
    // still reaches address 7.
    void verifyWithNoScopeShowsNothing()
    {
        gScopeModel = 4;
        ScopeModelDialog dlg;
        dlg.show();
        Click(dlg, "cmdVerify");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(gScopeModel, 4);
        QCOMPARE(m_emu->traffic("gpib:7"), QStringList{"*IDN?"});
    }

    void closeAfterVerify_data()
    {
        QTest::addColumn<QStringList>("identities");   // one Verify each, in order
        QTest::addColumn<bool>("selectHp");
        QTest::addColumn<int>("model");
        // The last Verify decides: a failed one leaves model 4 for Close and a successful one
        // gives 1, whatever came before; without any Verify, Close takes the selected option.
        QTest::newRow("failed Verify: Close keeps 4") << QStringList{kOtherIdentity} << true << 4;
        QTest::newRow("failed, then found: Close takes HP") << QStringList{kOtherIdentity, kHpIdentity} << true << 1;
        QTest::newRow("found, then failed") << QStringList{kHpIdentity, kOtherIdentity} << true << 4;
        QTest::newRow("no Verify: Close takes HP") << QStringList{} << true << 1;
        QTest::newRow("no scope selected stays 4") << QStringList{} << false << 4;
    }
    void closeAfterVerify()
    {
        QFETCH(QStringList, identities);
        QFETCH(bool, selectHp);
        QFETCH(int, model);
        gScopeModel = 4;
        ScopeModelDialog dlg;
        dlg.show();
        if (selectHp)
            Click(dlg, "optDSO_1");
        for (const QString &identity : identities) {
            QVERIFY(m_emu->setProfile("scope.idn", identity));
            Click(dlg, "cmdVerify");
        }
        // Typed after the Verifies, so Close stores 8 in every row, whatever model it stores.
        TypeAddress(dlg, QStringLiteral("8"));
        Click(dlg, "cmdOK");
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gScopeModel, model);
        QCOMPARE(gScopeAddress, 8);
    }

    void closeRefusesTheSourcesAddressOnGpib_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("refused");
        // Only gInterfaceType differs between rows, and only the GPIB row refuses the source's
        // address.
        QTest::newRow("GPIB") << int(IF_GPIB) << true;
        QTest::newRow("LAN") << int(IF_LAN) << false;
        QTest::newRow("serial") << int(IF_SERIAL) << false;
    }
    void closeRefusesTheSourcesAddressOnGpib()
    {
        QFETCH(int, link);
        QFETCH(bool, refused);
        gInterfaceType = link;
        gScopeModel = 4;
        ScopeModelDialog dlg;
        dlg.show();
        Click(dlg, "optDSO_1");
        // The source's own address, read from the same global the dialog is compared against.
        TypeAddress(dlg, QString::number(gSourceAddress));
        Click(dlg, "cmdOK");
        QCOMPARE(dlg.isVisible(), refused);
        QCOMPARE(gScopeModel, 1);   // stored before the address is tested
        // When refused, the dialog stays open and the address stays kScope; otherwise the source's
        // address is stored as typed.
        QCOMPARE(gScopeAddress, refused ? kScope : gSourceAddress);
        QCOMPARE(MsgBoxSeam::shown().size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(MsgBoxSeam::lastPrompt(), kAddressInUse);
    }

    // AddCancelRows gives the ways of leaving without Close, and LeaveDialog carries out the one
    // named in each row.
    void cancelStoresNothing_data() { AddCancelRows(); }
    void cancelStoresNothing()
    {
        QFETCH(QString, how);
        gScopeModel = 4;
        gDialogResult = 7;
        ScopeModelDialog dlg;
        dlg.show();
        // A model and an address are chosen first, so the checks below show that leaving stores
        // neither and keeps gDialogResult at 7.
        Click(dlg, "optDSO_1");
        TypeAddress(dlg, QStringLiteral("12"));
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gScopeModel, 4);
        QCOMPARE(gScopeAddress, kScope);
        QCOMPARE(gDialogResult, 7);
    }
};

QTEST_MAIN(TestFrmDSOmdl)
#include "tst_frmdsomdl.moc"
