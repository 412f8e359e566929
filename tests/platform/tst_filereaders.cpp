// The readers of the station's files, file kind by file kind, handed what no file of the kind can
// hold: a file far larger than any the station writes (refused before it is read), binary data,
// negative counts and numbers no field can take. Each refuses with a text naming the file and
// leaves what it reads into as it was; a sound file of the kind still loads.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "dips/IEC411File.h"
#include "dips/TransientTables.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/MS704Tests.h"
#include "firmware_tests/TestFile704.h"
#include "platform/MsgBox.h"
#include "support/FileBytes.h"
#include "tables/TableFiles.h"
#include "transient/DirectListFile.h"
#include "transient/MacroFile.h"
#include "transient/Modulation.h"
#include "transient/TransientListFile.h"

namespace {

// Stands for one reader each; Read dispatches on it and damagedFileIsRefused_data stores it as an
// int.
enum Kind {
    MacroKind,
    DirectListKind,
    TransientListKind,
    ModulationKind,
    StructureTableKind,
    SequenceKind,
    TestFile704Kind,
    IEC411Kind,
    IEC411UserKind,
    TransientTableKind,
    DistortionLimitsKind,
    DurationsKind,
};

// A literal's bytes, NULs included.
template <std::size_t N> QByteArray Bytes(const char (&text)[N])
{
    // N - 1 drops only the literal's closing NUL. Passing the length keeps the NULs inside the
    // text, which a plain char-pointer constructor would stop at.
    return QByteArray(text, qsizetype(N - 1));
}

// Content markers the test body turns into files of their own.
const QByteArray kHuge = "<50 MB>";

// A file of 50 MB: a real header, then a hole that reads as zeros, so that it costs no disk
// space; only a reader that asks the size first gets past it within seconds.
bool WriteHugeFile(const QString &path, const QByteArray &head)
{
    // Each step must succeed, and the && chain stops at the first failure. resize extends the file
    // past the head with zeros.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(head) == head.size()
           && f.resize(50LL * 1024 * 1024);
}

// A direct list file as the editor writes it, with the repeat count given.
QByteArray DirectListBytes(int repeat)
{
    // The text has a comment line, a settings line led by the repeat count and four single values.
    // Then come 101 rows (p = 0 to 100) of 14 empty fields each.
    QByteArray text = "\"comment\"\r\n" + QByteArray::number(repeat) + ",1,1,0,0,-1,0\r\n0\r\n0\r\n-1\r\n0\r\n";
    for (int p = 0; p <= 100; ++p)
        text += QByteArray(",,,,,,,,,,,,,") + "\r\n";
    return text;
}

// A transient list file as the event-row window writes it, with the run count given.
QByteArray TransientListBytes(int runCount)
{
    // The run count sits on the sixth line, which is why Read treats fewer than six lines read as
    // unchanged.
    return "\"comment\"\r\n-1,\"120.0\",\"60.0\"\r\n0\r\n0\r\n1\r\n" + QByteArray::number(runCount)
           + "\r\n0\r\n-1\r\n0\r\n0\r\n1\r\n1\r\n1\r\n\"Empty\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
}

// What a reader made of a file.
struct Outcome {
    bool loaded = false;
    QString message;        // the error text, or what the reader showed
    bool unchanged = true;  // what it reads into is as it was (checked on a refusal)
};

QString Shown()
{
    // Some readers report a refusal through a message box rather than an error text. This returns
    // the last box's prompt, or a null string if none was shown.
    return MsgBoxSeam::shown().isEmpty() ? QString() : MsgBoxSeam::shown().last().prompt;
}

Outcome Read(Kind kind, const QString &path)
{
    // Each case seeds what it reads into with known values, then checks that they survived. Cases
    // without such a check leave unchanged at its default of true.
    Outcome o;
    QString error;
    switch (kind) {
    case MacroKind: {
        QStringList entries{QStringLiteral("before")};
        o.loaded = ReadMacroEntries(path, entries, error);
        // The list counts as unchanged only if it is still exactly the one entry "before".
        o.unchanged = entries == QStringList{QStringLiteral("before")};
        break;
    }
    case DirectListKind: {
        DirectListSettings s;
        s.comment = QStringLiteral("before");
        ListTable table{};
        o.loaded = LoadDirectListFile(path, s, table, error);
        // Only the comment is checked; the table is not compared.
        o.unchanged = s.comment == QLatin1String("before");
        break;
    }
    case TransientListKind: {
        // The window shows the settings lines read whole before a failure, then clears itself.
        TransientListSettings s;
        int read = 0;
        QList<TransientRow> rows;
        o.loaded = LoadTransientListFile(path, s, read, rows, error);
        // read counts the settings lines taken whole before a failure. Below 6 means the run count
        // line was never accepted.
        o.unchanged = read < 6;   // the run count is line 6
        break;
    }
    case ModulationKind: {
        ModulationRecords records{};
        // The sentinels sit in two different records, so a reader that wrote only one of them is
        // still caught.
        records[MODULATION_VOLTAGE].Average = 123;
        records[MODULATION_FREQUENCY].Depth = 7;
        o.loaded = ReadModulationFile(path, records, error);
        o.unchanged = records[MODULATION_VOLTAGE].Average == 123 && records[MODULATION_FREQUENCY].Depth == 7;
        break;
    }
    case StructureTableKind: {
        StructureTable t;
        o.loaded = ReadStructureTable(path, t, error);
        break;
    }
    case SequenceKind: {
        SequenceData d;
        // Only loaded and the message are checked for this kind and for the structure table.
        o.loaded = ReadSequenceFile(path, 4400, d, error);
        break;
    }
    case TestFile704Kind: {
        QWidget owner;
        TestFile704Controls c;
        // Three revision buttons with the third checked, two boxes in every group with group 0's
        // first checked, and four text boxes. All are parented to owner, which deletes them when
        // the case ends.
        for (int i = 0; i < 3; ++i)
            c.revisions << new QRadioButton(&owner);
        c.revisions[2]->setChecked(true);
        for (auto &group : c.groups)
            for (const char *caption : {"First test", "Second test"})
                group << new QCheckBox(QString::fromLatin1(caption), &owner);
        c.groups[0][0]->setChecked(true);
        c.user = {new QLineEdit(QStringLiteral("site"), &owner), new QLineEdit(&owner), new QLineEdit(&owner),
                  new QLineEdit(&owner)};
        o.loaded = LoadTestFile704(c, path);
        // This reader reports through a message box, so its prompt becomes the error text.
        error = Shown();
        // The refusal must leave the checked revision, the checked box and the unchecked box of
        // group 3 as they were.
        o.unchanged = c.revisions[2]->isChecked() && c.groups[0][0]->isChecked() && !c.groups[3][1]->isChecked();
        break;
    }
    case IEC411Kind: {
        IEC411TestDataRec data;
        data.SeqRepeat = 7;
        IEC411FileBoxes boxes;
        boxes.TestedBy = QStringLiteral("before");
        o.loaded = LoadIEC411File(path, data, boxes);
        error = Shown();
        o.unchanged = data.SeqRepeat == 7 && boxes.TestedBy == QLatin1String("before");
        break;
    }
    case IEC411UserKind: {
        QWidget window;
        // The reader finds the box by its object name inside window. The box's text must still be
        // "before" after a refusal.
        auto *testedBy = new QLineEdit(QStringLiteral("before"), &window);
        testedBy->setObjectName(QStringLiteral("txtTestedBy"));
        o.loaded = LoadUserData(&window, path);
        error = Shown();
        o.unchanged = testedBy->text() == QLatin1String("before");
        break;
    }
    case TransientTableKind: {
        TransientTableData data;
        data.times[0][0] = 77;
        o.loaded = ReadTransientTable(path, data, error);
        o.unchanged = data.times[0][0] == 77;
        break;
    }
    // These two readers report only through the error pointer, so loaded means the error text
    // stayed empty; nothing is seeded to check.
    case DistortionLimitsKind:
        ReadDistortionLimits(path, QStringLiteral("TABLE_A"), &error);
        o.loaded = error.isEmpty();
        break;
    case DurationsKind:
        ReadMS704Durations(path, 0, &error);
        o.loaded = error.isEmpty();
        break;
    }
    // For kinds that show a box, error already holds Shown(), so message always carries what the
    // user would read.
    o.message = error;
    return o;
}

} // namespace

class TestFileReaders : public QObject {
    Q_OBJECT

private slots:
    // Message-box records are cleared before each row so Shown() sees only that row's box.
    void init() { MsgBoxSeam::reset(); }

    void damagedFileIsRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("said");   // a part of the refusal's text

        // Bytes no text file of the station holds: NULs and high bytes mixed among command-like
        // lines.
        const QByteArray garbage = Bytes("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0\x10\x10\0\0\0\0\0\0"
                                         "*idn?\r\noutp 1\r\n\xff\xfe\x01\x02volt 300\r\n");
        // A sound modulation file. The rows below each change one value in it.
        const QByteArray mod = "[Voltage_Modulation]\r\nAverage_Voltage=115.0\r\nDepth=5.8\r\nRepetition_Rate=10.00\r\n"
                               "Run_Time=1\r\nPhase_Selection=1\r\n[Frequency_Modulation]\r\nNominal_Frequency=400.00\r\n"
                               "Depth=20.0\r\nRepetition_Rate=10.00\r\nRun_Time=1\r\n";
        const QByteArray sequence = "[Dimensions]\r\nNoRows=1\r\nNoCols=1\r\nDescription=Step\r\n[GridData]\r\n"
                                    "0Header=Step\r\n1Header=Dwell\r\n[1RowData]\r\nDwell=1.0\r\n";

        QTest::newRow("macro of binary garbage") << int(MacroKind) << garbage << false << "binary";
        // The refusal states the file's size, 50.0 MB.
        QTest::newRow("macro of 50 MB") << int(MacroKind) << kHuge << false << "50.0 MB";
        QTest::newRow("macro of commands") << int(MacroKind) << QByteArray("*idn?\r\noutp 1\r\n") << true << "";
        QTest::newRow("direct list, repeat -3") << int(DirectListKind) << DirectListBytes(-3) << false
                                                << "repeat count -3";
        QTest::newRow("direct list, repeat 0") << int(DirectListKind) << DirectListBytes(0) << true << "";
        QTest::newRow("direct list, repeat 5") << int(DirectListKind) << DirectListBytes(5) << true << "";
        QTest::newRow("transient list, run count -1") << int(TransientListKind) << TransientListBytes(-1) << false
                                                      << "run count -1";
        QTest::newRow("transient list, run count 3") << int(TransientListKind) << TransientListBytes(3) << true << "";
        // Values beyond the single-precision range, negative times and a phase selection of 9 are
        // refused. The message quotes the offending key=value text.
        QTest::newRow("modulation, average 1e39")
            << int(ModulationKind) << QByteArray(mod).replace("Average_Voltage=115.0", "Average_Voltage=1e39") << false
            << "Average_Voltage=1e39";
        // Only the frequency block has Depth=20.0, so only that depth changes.
        QTest::newRow("modulation, frequency depth -1e39")
            << int(ModulationKind) << QByteArray(mod).replace("Depth=20.0", "Depth=-1e39") << false << "Depth=-1e39";
        // QByteArray::replace changes every occurrence, and both blocks have Repetition_Rate
        // before a Run_Time line, so both rates become 1e400.
        QTest::newRow("modulation, rate 1e400")
            << int(ModulationKind) << QByteArray(mod).replace("Repetition_Rate=10.00\r\nRun", "Repetition_Rate=1e400\r\nRun")
            << false << "Repetition_Rate=1e400";
        // Only the voltage block has Run_Time=1 followed by Phase_Selection, so only its run time
        // changes.
        QTest::newRow("modulation, run time -5")
            << int(ModulationKind) << QByteArray(mod).replace("Run_Time=1\r\nPhase", "Run_Time=-5\r\nPhase") << false
            << "Run_Time=-5";
        QTest::newRow("modulation, phases 9")
            << int(ModulationKind) << QByteArray(mod).replace("Phase_Selection=1", "Phase_Selection=9") << false
            << "Phase_Selection=9";
        // 3.4e38 is still below the largest single, about 3.4028e38, so it loads.
        QTest::newRow("modulation, largest single") << int(ModulationKind)
            << QByteArray(mod).replace("Depth=5.8", "Depth=3.4e38") << true << "";
        QTest::newRow("modulation, sound") << int(ModulationKind) << mod << true << "";

        // Every INI-style kind, 50 MB and binary.
        const struct {
            Kind kind;
            const char *name;
        } iniKinds[] = {{ModulationKind, "modulation"},         {StructureTableKind, "structure table"},
                        {SequenceKind, "test sequence"},        {TestFile704Kind, "MIL-STD-704 test file"},
                        {IEC411Kind, "IEC test file"},          {IEC411UserKind, "IEC user data"},
                        {TransientTableKind, "transient table"}, {DistortionLimitsKind, "distortion limits"},
                        {DurationsKind, "MS704 durations"}};
        // Two rows for each INI-style kind: a 50 MB file and a file whose text breaks off into NUL
        // and control bytes.
        for (const auto &k : iniKinds) {
            QTest::addRow("%s of 50 MB", k.name) << int(k.kind) << kHuge << false << "50.0 MB";
            QTest::addRow("%s of binary data", k.name) << int(k.kind) << Bytes("[UserData]\r\nTestedBy=x\0\x01\x02")
                                                       << false << "binary";
        }
        QTest::newRow("test sequence, sound") << int(SequenceKind) << sequence << true << "";
        // 100000 rows is refused, and the message quotes the count line.
        QTest::newRow("test sequence, 100000 rows")
            << int(SequenceKind) << QByteArray(sequence).replace("NoRows=1", "NoRows=100000") << false << "NoRows=100000";
        // A count that stands for no number would read as 0: an empty table, phases B and C hidden.
        QTest::newRow("test sequence, nan rows and columns")
            << int(SequenceKind) << QByteArray(sequence).replace("NoRows=1\r\nNoCols=1", "NoRows=nan\r\nNoCols=nan")
            << false << "NoRows=nan";
        QTest::newRow("test sequence, NaN columns")
            << int(SequenceKind) << QByteArray(sequence).replace("NoCols=1", "NoCols=NaN") << false << "NoCols=NaN";
        QTest::newRow("test sequence, -inf rows")
            << int(SequenceKind) << QByteArray(sequence).replace("NoRows=1", "NoRows=-inf") << false << "NoRows=-inf";
        QTest::newRow("test sequence, phase display nan")
            << int(SequenceKind) << QByteArray(sequence).replace("Description=Step", "Description=Step\r\nPhaseDisplay=nan")
            << false << "PhaseDisplay=nan";
        // The description is text, so "nan" there loads.
        QTest::newRow("test sequence, description nan") << int(SequenceKind)
            << QByteArray(sequence).replace("Description=Step", "Description=nan") << true << "";
        // A whole-number field with an exponent or other text after its digits: the profile reader
        // alone takes the digits before it ("1e39" a one-row table, "3e2" three dips).
        QTest::newRow("test sequence, 1e39 rows")
            << int(SequenceKind) << QByteArray(sequence).replace("NoRows=1", "NoRows=1e39") << false << "NoRows=1e39";
        QTest::newRow("test sequence, 1abc columns")
            << int(SequenceKind) << QByteArray(sequence).replace("NoCols=1", "NoCols=1abc") << false << "NoCols=1abc";
        QTest::newRow("test sequence, 1.0 rows")
            << int(SequenceKind) << QByteArray(sequence).replace("NoRows=1", "NoRows=1.0") << false << "NoRows=1.0";
        // Blanks around the count and a leading plus sign are accepted.
        QTest::newRow("test sequence, signed rows with blanks")
            << int(SequenceKind) << QByteArray(sequence).replace("NoRows=1", "NoRows= +1 ") << true << "";
        QTest::newRow("structure table, 1e39 rows") << int(StructureTableKind)
            << QByteArray("[Dimensions]\r\nNoRows=1e39\r\nNoCols=1\r\n") << false << "NoRows=1e39";
        QTest::newRow("modulation, run time 1e3")
            << int(ModulationKind) << QByteArray(mod).replace("Run_Time=1\r\nPhase", "Run_Time=1e3\r\nPhase") << false
            << "Run_Time=1e3";
        QTest::newRow("IEC test file, 3e2 dips") << int(IEC411Kind)
            << QByteArray("[IEC-1000-4-11]\r\nSeqRepeat=3e2\r\n") << false << "SeqRepeat=3e2";
        // This refusal names the key in quotes rather than quoting key=value.
        QTest::newRow("transient table, time 5e3") << int(TransientTableKind)
            << QByteArray("[TransientType1]\r\nTime1=5e3\r\n") << false << "\"Time1\"";
        QTest::newRow("MS704 durations, 1e39 s") << int(DurationsKind)
            << QByteArray("[MS704_Group_0]\r\ntime_secs_0=1e39\r\n") << false << "time_secs_0=1e39";
        QTest::newRow("MS704 durations, sound") << int(DurationsKind)
            << QByteArray("[MS704_Group_0]\r\ntime_secs_0=30\r\n") << true << "";
        QTest::newRow("structure table, -1 rows") << int(StructureTableKind)
            << QByteArray("[Dimensions]\r\nNoRows=-1\r\n") << false << "NoRows=-1";
        // The message quotes both the value and its key.
        QTest::newRow("MIL-STD-704 file, a group value with no state")
            << int(TestFile704Kind)
            << QByteArray("[General Settings]\r\nTest_Standard=0\r\n[Normal State test]\r\nFirst test=0\r\n"
                          "[Abnormal State test]\r\nSecond test=1\r\nOld caption=001\r\n")
            << false << "\"001\" of \"Old caption\"";
        QTest::newRow("MIL-STD-704 file, revision nan") << int(TestFile704Kind)
            << QByteArray("[General Settings]\r\nTest_Standard=nan\r\n[Normal State test]\r\nFirst test=nan\r\n")
            << false << "\"nan\" of \"Test_Standard\"";
        QTest::newRow("MIL-STD-704 file, a box nan") << int(TestFile704Kind)
            << QByteArray("[General Settings]\r\nTest_Standard=1\r\n[Abnormal State test]\r\nSecond test=nan\r\n")
            << false << "\"nan\" of \"Second test\"";
        QTest::newRow("MIL-STD-704 file, sound") << int(TestFile704Kind)
            << QByteArray("[General Settings]\r\nTest_Standard=1\r\n[Normal State test]\r\nFirst test=0\r\n") << true << "";
        QTest::newRow("distortion limit 1e39") << int(DistortionLimitsKind)
            << QByteArray("[TABLE_A]\r\nIthd=12\r\nIHarmLimit_3=1e39\r\n") << false << "IHarmLimit_3";
        QTest::newRow("distortion limits, sound") << int(DistortionLimitsKind)
            << QByteArray("[TABLE_A]\r\nIthd=12\r\nIHarmLimit_3=3.5\r\n") << true << "";
    }
    void damagedFileIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, loads);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.file"));
        // Every 50 MB file starts with the same UserData head, whatever kind the row tests.
        if (content == kHuge)
            QVERIFY(WriteHugeFile(path, "[UserData]\r\nTestedBy=x\r\n"));
        else
            QVERIFY(WriteFileBytes(path, content));

        const Outcome o = Read(Kind(kind), path);
        QCOMPARE(o.loaded, loads);
        // Rows that must load are finished once loading succeeds.
        if (loads)
            return;
        // A refusal must name the file, contain the row's text and leave the target as it was.
        QVERIFY2(o.message.contains(path), qPrintable(o.message));
        QVERIFY2(o.message.contains(said), qPrintable(o.message));
        QVERIFY(o.unchanged);
    }

    // A save over a file that cannot be read (far too large, binary) replaces nothing.
    void saveOverAnUnreadableFileChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("binary.mod"));
        // The explicit length 26 covers the 22 characters of the section line plus four bytes, two
        // of them NULs that a plain char-pointer constructor would cut off at.
        const QByteArray binary("[Voltage_Modulation]\r\n\0\0\x01\x02", 26);
        QVERIFY(WriteFileBytes(path, binary));
        QString error;
        // The existing file cannot be read, so the save is refused, and its bytes must be
        // identical afterwards.
        QVERIFY(!WriteModulationFile(path, ModulationRecords{}, error));
        QVERIFY(error.contains(path));
        QCOMPARE(FileBytes(path), binary);
    }
};

QTEST_MAIN(TestFileReaders)
#include "tst_filereaders.moc"
