// The main window started against single-phase, split-phase and three-phase sources, old and
// new firmware: nothing the station does on its own (start-up, the Activate refresh, a rebuild
// of the panel) leaves an error in the source's queue for the engineer's next action to find,
// and on a single-phase source the panel's own handlers then behave as they should.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

#include "StartUpLinkFixture.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/LanLink.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "support/Emulator.h"
#include "support/StationLink.h"

namespace {

const QString kNoError = QStringLiteral("0,\"No error\"");

// A 4500Zq with one phase, the advanced option (waveform lists) and firmware 1.70.
const QStringList kSinglePhase = {QStringLiteral("--options"), QStringLiteral("ADV")};

} // namespace

class TestPanelProfiles : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetForStartUp();
        gWaitTimeScale = 0.1;
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        LanClose(Winsock1());
        emu.reset();
        gWaitTimeScale = 1;
    }

    void ownStepsLeaveNoErrors_data();
    void ownStepsLeaveNoErrors();
    void typedFrequencyKeptOnSinglePhase();
    void recallShowsRecalledRelay();
    void overloadModeShownQuietly_data();
    void overloadModeShownQuietly();

private:
    bool StartStation(const QStringList &profile);
    QString SourceError() const { return emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")); }
    void Rebuild()
    {
        form->mPanelReady = false;
        if (!form->mInitBusy)
            form->InitControls();
        form->mPanelReady = true;
    }

    std::unique_ptr<Emulator> emu;
    MainWindow *form = nullptr;
};

// Starts the emulator with the profile and the station on the LAN to it, as the program starts.
bool TestPanelProfiles::StartStation(const QStringList &profile)
{
    emu = std::make_unique<Emulator>(profile);
    if (!emu->start()) {
        qWarning() << emu->errorText();
        return false;
    }
    StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu->tcpPort());
    form = new MainWindow;
    gMainForm = form;
    if (!form->Load(QString()) || gInterfaceType != IF_LAN)
        return false;
    emu->clearTraffic();
    return true;
}

void TestPanelProfiles::ownStepsLeaveNoErrors_data()
{
    QTest::addColumn<QStringList>("profile");
    QTest::newRow("single-phase unit") << kSinglePhase;
    QTest::newRow("single-phase unit, old firmware")
        << (kSinglePhase + QStringList{"--set", "firmware=REV0.95"});
    QTest::newRow("three-phase unit in single-phase mode")
        << QStringList{"--options", "NOUT,ADV", "--set", "phase.count=3", "--set", "phase.mode=1"};
    QTest::newRow("three-phase unit")
        << QStringList{"--options", "NOUT,ADV", "--set", "phase.count=3", "--set", "phase.mode=3"};
    QTest::newRow("split-phase unit")
        << QStringList{"--options", "NOUT,ADV", "--set", "phase.count=3", "--set", "phase.mode=3",
                       "--set", "limit.phase=180"};
}

// After start-up, after a refresh and after a rebuild the source's error queue is empty.
void TestPanelProfiles::ownStepsLeaveNoErrors()
{
    QFETCH(QStringList, profile);
    QVERIFY(StartStation(profile));
    QCOMPARE(SourceError(), kNoError);

    form->Form_Activate();
    QVERIFY(!emu->traffic(QStringLiteral("tcp")).isEmpty());
    QCOMPARE(SourceError(), kNoError);

    Rebuild();
    QCOMPARE(SourceError(), kNoError);
    QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
}

// 400 Hz typed on a single-phase source after start-up is sent, kept and shown.
void TestPanelProfiles::typedFrequencyKeptOnSinglePhase()
{
    QVERIFY(StartStation(kSinglePhase));
    form->txtFreq->setFocus();
    form->txtFreq->selectAll();
    QTest::keyClicks(form->txtFreq, QStringLiteral("400"));
    QTest::keyClick(form->txtFreq, Qt::Key_Return);
    QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    QCOMPARE(gSteadyState.Frequency, 400.0f);
    QCOMPARE(form->txtFreq->text(), FormatLocaleNumber(400.0f, QStringLiteral("###0.0")));
    // The frequency goes out without a question after it: the source may not have read it yet.
    QTRY_COMPARE(emu->ask(QStringLiteral("source"), QStringLiteral("freq?")).toDouble(), 400.0);
}

// A register saved with the relay closed, recalled after start-up: the panel is read again and
// shows the relay closed.
void TestPanelProfiles::recallShowsRecalledRelay()
{
    emu = std::make_unique<Emulator>(kSinglePhase);
    QVERIFY2(emu->start(), qPrintable(emu->errorText()));
    emu->ask(QStringLiteral("source"), QStringLiteral("outp 1;*sav 2;outp 0"));
    StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu->tcpPort());
    form = new MainWindow;
    gMainForm = form;
    QVERIFY(form->Load(QString()));
    QVERIFY(form->optRelay[0]->isChecked());

    form->cmbNvm->setCurrentIndex(2);
    QTest::mouseClick(form->cmdRecall, Qt::LeftButton);
    QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    QVERIFY(form->optRelay[1]->isChecked());
    QCOMPARE(form->StatusPanel(4), QStringLiteral("Output ON"));
    QVERIFY(form->cmdRecall->isEnabled());
}

void TestPanelProfiles::overloadModeShownQuietly_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("shown");
    QTest::newRow("ON shows CV") << "on" << 1;
    QTest::newRow("OFF shows CC") << "off" << 0;
}

// The overload mode the source reports is selected on the panel, and selecting it sends nothing.
void TestPanelProfiles::overloadModeShownQuietly()
{
    QFETCH(QString, state);
    QFETCH(int, shown);
    emu = std::make_unique<Emulator>(kSinglePhase);
    QVERIFY2(emu->start(), qPrintable(emu->errorText()));
    emu->ask(QStringLiteral("source"), QStringLiteral("curr:prot:stat ") + state);
    StoreStartUpLink(IF_LAN, QStringLiteral("127.0.0.1"), emu->tcpPort());
    form = new MainWindow;
    gMainForm = form;
    QVERIFY(form->Load(QString()));
    QVERIFY(form->optProt[shown]->isChecked());
    QCOMPARE(gSteadyState.CurrentProtection, shown);
    for (const QString &m : emu->traffic(QStringLiteral("tcp")))
        QVERIFY2(!m.startsWith(QLatin1String("curr:prot:stat ")), qPrintable(m));

    // A change on the source is shown by the next refresh, quietly as well.
    emu->ask(QStringLiteral("source"), QStringLiteral("curr:prot:stat ") + (shown ? "off" : "on"));
    emu->clearTraffic();
    form->Form_Activate();
    QVERIFY(form->optProt[1 - shown]->isChecked());
    for (const QString &m : emu->traffic(QStringLiteral("tcp")))
        QVERIFY2(!m.startsWith(QLatin1String("curr:prot:stat ")), qPrintable(m));
    QVERIFY(MsgBoxSeam::shown().isEmpty());
}

QTEST_MAIN(TestPanelProfiles)
#include "tst_panel_profiles.moc"
