// The five test-table windows as the engineer changes what they show: another library (revision)
// or power group chosen by hand shows its table with the first row highlighted, and that row's
// test is the one loaded, shown and run against the emulated source.
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "TableTestSource.h"
#include "TableWindowFixture.h"
#include "link/Globals.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Globals.h"
#include "support/DialogTest.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "tables/TestTableWindow.h"
#include "tables/a350/A350TablesWindow.h"
#include "tables/abd/AbdTablesWindow.h"
#include "tables/amd24/Amd24TablesWindow.h"
#include "tables/b787/B787TablesWindow.h"
#include "tables/do160/Do160TablesWindow.h"

namespace {

using namespace tabletest;

// A window as the tests open it: how to make it, its slot of saved window state, the option
// words of its emulated source and the libraries installed for it (name, fixture it copies).
struct WindowKind {
    std::function<TestTableWindow *()> make;
    int formSlot;
    QString options;
    QList<QPair<QString, QString>> libraries;
};

const WindowKind &Kind(const QString &window)
{
    static const QHash<QString, WindowKind> kinds{
        {"ABD", {[] { return new AbdTablesWindow; }, TF_ABD, "ADV", {{"ABD010018_RevE", {}}}}},
        {"A350", {[] { return new A350TablesWindow; }, TF_A350, "ADV", {{"ABD_A350_RevB", {}}}}},
        {"DO-160",
         {[] { return new Do160TablesWindow; }, TF_DO160, "ADV,DO160", {{"DO160_RevG", {}}, {"DO160_RevF", "DO160_RevG"}}}},
        {"B787", {[] { return new B787TablesWindow; }, TF_B787, "ADV,B787", {{"B787_RevA", {}}, {"B787_RevB", {}}}}},
        {"AMD24", {[] { return new Amd24TablesWindow; }, TF_AMD24, "ADV", {{"AMD24_RevA", {}}, {"AMD24_RevC", {}}}}},
    };
    return kinds.find(window).value();
}

// The list steps of a single-phase run: each group's frequencies, voltages and dwells.
QStringList ListSteps(const QStringList &traffic)
{
    QStringList steps;
    for (const QString &c : Commands(traffic))
        if (c.startsWith("list:freq") || c.startsWith("list:volt") || c.startsWith("list:dwell"))
            steps << c;
    return steps;
}

} // namespace

class TestTableChoices : public QObject, public TableWindowFixture<TestTableWindow> {
    Q_OBJECT
    QStringList installed;

private slots:
    void init()
    {
        StartTest();
        UseSource(false);
    }

    void cleanup()
    {
        EndTest();
        for (const QString &name : installed)
            QDir(ProgramFile(name)).removeRecursively();
        installed.clear();
    }

    // A single-phase 115 V, 400 Hz source. Each row opens the window on a library (its saved
    // index; one not installed shows an empty table and clears the step grid), may click a test
    // without a sequence first (the step grid cleared too), then chooses another library or
    // group by hand. The steps are those of the sequence file the new table's first row names:
    // rows 1 and 2 are linked and run once, row 3 runs twice.
    void choiceLoadsHighlightedTest_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("saved");       // the library index the window opens on
        QTest::addColumn<int>("before");      // a test row clicked first (0: none)
        QTest::addColumn<int>("library");     // the library entry chosen (-1: none)
        QTest::addColumn<int>("group");       // the power group clicked (-1: none)
        QTest::addColumn<QString>("title");   // the first row's test
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("steps");

        // SEQ_A1 (and DO-160's SEQ_CF1, the same steps): 400 Hz throughout, 115 V then 130 V for
        // 50 ms and 30 ms, then 115 V for 50 ms; the slews "max".
        const QStringList surge{"list:freq 400.0,400.0;:list:freq:slew max,max",
                                "list:volt 115.0,130.0;:list:volt:slew max,max",
                                "list:dwell 0.0500,0.0300;:list:coun 1",
                                "list:freq 400.0;:list:freq:slew max",
                                "list:volt 115.0;:list:volt:slew max",
                                "list:dwell 0.0500;:list:coun 2"};
        const QString surgeHeader = QStringLiteral("Voltage surge, 115 V / 400 Hz");
        // The ABD window opened on revision D, whose folder is not installed; revision E chosen.
        QTest::newRow("ABD, revision")
            << "ABD" << 0 << 0 << 1 << -1 << "A1 5.1\tVoltage surge" << "ABD010018_RevE/SEQ_A1.ini" << surgeHeader
            << surge;
        // Table A's A2 names no test; Table C chosen, whose C1 names SEQ_A1.
        QTest::newRow("ABD, group") << "ABD" << 1 << 2 << -1 << 2 << "C1 6.1\tFrequency step"
                                    << "ABD010018_RevE/SEQ_A1.ini" << surgeHeader << surge;

        // SEQ_SVF1: its second step at 360 Hz with a slew of 100 Hz/s, written "####0.0000".
        const QStringList svf{"list:freq 400.0,360.0;:list:freq:slew max,100.0000",
                              "list:volt 115.0,130.0;:list:volt:slew max,max",
                              "list:dwell 0.0500,0.0300;:list:coun 1",
                              "list:freq 400.0;:list:freq:slew max",
                              "list:volt 115.0;:list:volt:slew max",
                              "list:dwell 0.0500;:list:coun 2"};
        const QString svfHeader = QStringLiteral("Normal voltage transient, 115 V");
        // A single-phase source at 400 Hz takes group SCF. Revision A is not installed.
        QTest::newRow("A350, library") << "A350" << 0 << 0 << 1 << -1 << "SCF1 5.1\tNormal"
                                       << "ABD_A350_RevB/SEQ_SVF1.ini" << svfHeader << svf;
        QTest::newRow("A350, group") << "A350" << 1 << 2 << -1 << 0 << "SVF1 5.1\tNormal"
                                     << "ABD_A350_RevB/SEQ_SVF1.ini" << svfHeader << svf;

        // The DO-160 window always opens on revision G; revision F holds the same files.
        QTest::newRow("DO-160, library") << "DO-160" << 6 << 2 << 5 << -1 << "16.5.1.1\tNormal voltage surge"
                                         << "DO160_RevF/SEQ_CF1.ini" << surgeHeader << surge;
        QTest::newRow("DO-160, group") << "DO-160" << 6 << 2 << -1 << 2 << "16.5.1.1 a\tFrequency variation"
                                       << "DO160_RevG/SEQ_CF1.ini" << surgeHeader << surge;

        // SEQ_VF1 in the Boeing layout: its second step at 440 Hz, phase A's slew 2 V/s; the
        // frequencies written "##0.00".
        const QStringList vf{"list:freq 400.00,440.00;:list:freq:slew max,max",
                             "list:volt 115.0,130.0;:list:volt:slew max,2.0000",
                             "list:dwell 0.0500,0.0300;:list:coun 1",
                             "list:freq 400.00;:list:freq:slew max",
                             "list:volt 115.0;:list:volt:slew max",
                             "list:dwell 0.0500;:list:coun 2"};
        const QString vfHeader = QStringLiteral("Voltage surge, 115 V variable frequency");
        QTest::newRow("B787, library") << "B787" << 1 << 2 << 0 << -1 << "5.2.1\tSteady-state voltage"
                                       << "B787_RevA/SEQ_VF1.ini" << vfHeader << vf;
        QTest::newRow("B787, group") << "B787" << 1 << 2 << -1 << 1 << "6.2.1\tSteady-state 235 V"
                                     << "B787_RevB/SEQ_VF1.ini" << vfHeader << vf;

        // SEQ_AC1: SEQ_A1's steps with the frequencies written "##0.00". Choosing revision A
        // from C passes revision B, which is not installed.
        const QStringList ac{"list:freq 400.00,400.00;:list:freq:slew max,max",
                             "list:volt 115.0,130.0;:list:volt:slew max,max",
                             "list:dwell 0.0500,0.0300;:list:coun 1",
                             "list:freq 400.00;:list:freq:slew max",
                             "list:volt 115.0;:list:volt:slew max",
                             "list:dwell 0.0500;:list:coun 2"};
        QTest::newRow("AMD24, library") << "AMD24" << 2 << 2 << 0 << -1 << "SCF1 4.1\tVoltage surge A"
                                        << "AMD24_RevA/SEQ_AC1.ini" << surgeHeader << ac;
        QTest::newRow("AMD24, group") << "AMD24" << 2 << 2 << -1 << 2 << "SVF1 6.1\tVoltage surge"
                                      << "AMD24_RevC/SEQ_AC1.ini" << surgeHeader << ac;
    }
    void choiceLoadsHighlightedTest()
    {
        QFETCH(QString, window);
        QFETCH(int, saved);
        QFETCH(int, before);
        QFETCH(int, library);
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(QString, sequence);
        QFETCH(QString, header);
        QFETCH(QStringList, steps);
        const WindowKind &kind = Kind(window);
        for (const auto &[name, from] : kind.libraries) {
            InstallLibrary(name, from);
            installed << name;
        }
        gTestFormState[kind.formSlot].LibraryIndex = saved;
        StartSource(kind.options, "single", {"--set", "transient.scale=0.02"});
        if (QTest::currentTestFailed())
            return;
        form = kind.make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();   // the first activation
        if (before > 0) {
            ClickTestRow(before);
            QCOMPARE(Text("txtTestFileHeader"), QStringLiteral("No test sequence file selected, test settings cleared."));
        }

        if (library >= 0)
            ChooseListEntry(Libraries(), library);
        if (group >= 0) {
            QTest::mouseClick(Group(group), Qt::LeftButton, {}, QPoint(6, Group(group)->height() / 2));
            QVERIFY(Group(group)->isChecked());
        }
        // The new table's first row is highlighted, and its test is the one in the step grid.
        const QModelIndexList highlighted = Tests()->selectionModel()->selectedRows();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted[0].row(), 0);
        QCOMPARE(form->State().SelectedTestTitle, title);
        QCOMPARE(form->State().TableSequencePath, ProgramFile(sequence));
        QCOMPARE(Text("txtTestFileHeader"), header);
        QCOMPARE(Status(), QStringLiteral("Test sequence file load completed. - Select Test Control tab to view test program."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));

        // Start runs that test's steps.
        Tab(1);
        CloseRelay();
        ClearTraffic();
        Start();
        QCOMPARE(Status(), QStringLiteral("Test Completed."));
        QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(ListSteps(Traffic()), steps);
        QCOMPARE(SourceErrors(), QStringLiteral("0,\"No error\""));
    }
};

QTEST_MAIN(TestTableChoices)
#include "tst_table_choices.moc"
