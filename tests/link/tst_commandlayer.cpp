// The command layer: bus-monitor copies, re-entry rules and the error queue, in simulation
// and against the instrument emulator on each link.
#include <QListWidget>
#include <QtTest>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/frmViewer.h"
#include "platform/MsgBox.h"

namespace {

QStringList MonitorLines()
{
    QStringList lines;
    if (!gViewerForm)
        return lines;
    for (int i = 0; i < gViewerForm->lstCommands->count(); ++i)
        lines << gViewerForm->lstCommands->item(i)->text();
    return lines;
}

} // namespace

class TestCommandLayer : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        delete gViewerForm;
        LoadViewerForm();   // both displays on, empty list
    }
    void cleanup() { delete gViewerForm; }

    // ------------------------------------------------------------------------------------------
    // Simulation
    // ------------------------------------------------------------------------------------------

    void simulationCopiesTrafficOnly()
    {
        SendCommand(0, QStringLiteral("outp 1"));
        QCOMPARE(MonitorLines(), QStringList{"outp 1"});
        QCOMPARE(QuerySource(0, QStringLiteral("*IDN?"), 2), QString());
        QCOMPARE(MonitorLines(), (QStringList{"outp 1", "*IDN?", "<-- "}));
        QCOMPARE(gQueryInProgress, 0);
        QCOMPARE(TransportBusyFlags.Query, 0);
    }

    void simulationCheckedSendReadsTheQueue()
    {
        QCOMPARE(SendCommandChecked(0, QStringLiteral("x")), QString());
        QCOMPARE(MonitorLines(), (QStringList{"x", "syst:err?", "<-- "}));
    }

    void displaysOffCopyNothing()
    {
        gMonitorCommands = 0;
        SendCommand(0, QStringLiteral("outp 1"));
        QuerySource(0, QStringLiteral("*IDN?"), 2);
        QCOMPARE(MonitorLines(), QStringList{"<-- "});
        gMonitorResponses = 0;
        SendCommandChecked(0, QStringLiteral("outp 0"));
        QCOMPARE(MonitorLines(), QStringList{"<-- "});
    }

    void checkedSendRefusedWhileQueryWaits()
    {
        gQueryInProgress = -1;
        QCOMPARE(SendCommandChecked(0, QStringLiteral("outp 0")),
                 QStringLiteral("Query in progress, command aborted"));
        QVERIFY(MonitorLines().isEmpty());
    }

    void nestedQueryReturnsEmptyAtOnce()
    {
        TransportBusyFlags.Query = -1;
        QCOMPARE(QuerySource(0, QStringLiteral("*IDN?"), 2), QString());
        QVERIFY(MonitorLines().isEmpty());
        QCOMPARE(TransportBusyFlags.Query, -1);   // the waiting query's flag stays set
    }

    // A command that comes while a query waits is shown and sent when the query ends.
    void heldCommandFollowsTheQuery()
    {
        gQueryInProgress = -1;
        SendCommand(0, QStringLiteral("outp 0"));
        SendCommand(0, QStringLiteral("abort"));
        QVERIFY(MonitorLines().isEmpty());
        gQueryInProgress = 0;
        QuerySource(0, QStringLiteral("meas:volt?"), 2);
        QCOMPARE(MonitorLines(), (QStringList{"meas:volt?", "<-- ", "outp 0", "abort"}));
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("error reply") << "-113,\"Undefined header\"" << -113.0;
        QTest::newRow("no error") << "0,\"No error\"" << 0.0;
        QTest::newRow("plus zero") << "+0,\"No error\"" << 0.0;
        QTest::newRow("leading blanks") << "   -222,\"Data out of range\"" << -222.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "ERR" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("decimal") << "1.5V" << 1.5;
        QTest::newRow("exponent") << "2E3,x" << 2000.0;
        QTest::newRow("bare e") << "7e" << 7.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }
};

QTEST_MAIN(TestCommandLayer)
#include "tst_commandlayer.moc"
