// Setup files: the written text, the round trip field for field, and files that are refused
// (damaged, truncated) leaving the record as it was.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "link/Globals.h"
#include "shell/SetupFile.h"

namespace {

// A record with a distinct value in every field of the file, and awkward single-precision
// values (fractions without an exact binary form, a tiny and a negative value).
SteadyStateRec SampleState()
{
    SteadyStateRec s;
    s.Frequency = 399.9f;
    s.VoltageRange = 1;
    s.DcMode = 2;
    s.ThreePhase = 1;
    s.CurrentProtection = 1;
    s.OutputOn = 1;
    s.ClDelay = 0.1f;
    s.ExternalSense = 1;
    s.SenseCouplingDc = 1;
    s.AlcMode = 2;
    s.IvraEngaged = 1;
    s.RiMode = 2;
    s.RiLevelHigh = 1;
    s.Phase[0] = {115.3f, 12.37f, 0.0f, 3, 17};
    s.Phase[1] = {-0.00001f, 0.01f, 240.1f, 1, 0};
    s.Phase[2] = {299.95f, 33.333332f, -120.5f, 2, 43};
    return s;
}

// Fields outside the file, so a test can see that a load keeps them.
void MarkFieldsOutsideFile(SteadyStateRec &s)
{
    s.ExtSync = -1;
    s.AuxSync = -1;
    for (PhaseSettingsRec &p : s.Phase) {
        p.DcVoltage = 12.5f;
        p.ImpedanceReal = 7;
        p.ImpedanceReactive = 8;
        p.ImpedanceOn = 1;
    }
}

void CompareFileFields(const SteadyStateRec &a, const SteadyStateRec &b)
{
    QCOMPARE(a.Frequency, b.Frequency);
    QCOMPARE(a.VoltageRange, b.VoltageRange);
    QCOMPARE(a.DcMode, b.DcMode);
    QCOMPARE(a.ThreePhase, b.ThreePhase);
    QCOMPARE(a.CurrentProtection, b.CurrentProtection);
    QCOMPARE(a.OutputOn, b.OutputOn);
    QCOMPARE(a.ClDelay, b.ClDelay);
    QCOMPARE(a.ExternalSense, b.ExternalSense);
    QCOMPARE(a.SenseCouplingDc, b.SenseCouplingDc);
    QCOMPARE(a.AlcMode, b.AlcMode);
    QCOMPARE(a.IvraEngaged, b.IvraEngaged);
    QCOMPARE(a.RiMode, b.RiMode);
    QCOMPARE(a.RiLevelHigh, b.RiLevelHigh);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(a.Phase[i].Voltage, b.Phase[i].Voltage);
        QCOMPARE(a.Phase[i].CurrentLimit, b.Phase[i].CurrentLimit);
        QCOMPARE(a.Phase[i].PhaseAngle, b.Phase[i].PhaseAngle);
        QCOMPARE(a.Phase[i].Waveform, b.Phase[i].Waveform);
        QCOMPARE(a.Phase[i].ClipLevel, b.Phase[i].ClipLevel);
    }
}

bool SameBytes(const SteadyStateRec &a, const SteadyStateRec &b)
{
    return SetupFileText(0, a) == SetupFileText(0, b) && a.ExtSync == b.ExtSync
        && a.AuxSync == b.AuxSync && a.Phase[0].DcVoltage == b.Phase[0].DcVoltage
        && a.Phase[2].ImpedanceOn == b.Phase[2].ImpedanceOn;
}

const QByteArray kGoodFile = "1\r\n"
                             "60,0,0,1,0,1,0.25,0,0,1,0,0,0\r\n"
                             "120,5.5,0,0,0\r\n"
                             "120,5.5,240,0,0\r\n"
                             "120,5.5,120,2,10\r\n";

} // namespace

class TestSetupFile : public QObject {
    Q_OBJECT
private slots:
    void writtenText();
    void roundTripThroughFile();
    void readerForms_data();
    void readerForms();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void everyTruncationChangesNothing();
    void writeFailureKeepsOldFile();
};

// The writer's lines: model index, thirteen fields in the file's order (AlcMode after
// SenseCouplingDc, then IvraEngaged, RiMode, RiLevelHigh), three phase lines, CR LF each, a
// point as decimal separator whatever the locale.
void TestSetupFile::writtenText()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SteadyStateRec s = SampleState();
    const QString text = SetupFileText(8, s);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, QStringLiteral("8\r\n"
                                  "399.9,1,2,1,1,1,0.1,1,1,2,1,2,1\r\n"
                                  "115.3,12.37,0,3,17\r\n"
                                  "-0.00001,0.01,240.1,1,0\r\n"
                                  "299.95,33.333332,-120.5,2,43\r\n"));
}

void TestSetupFile::roundTripThroughFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.stp"));
    const SteadyStateRec saved = SampleState();
    QString error;
    QVERIFY2(WriteSetupFile(path, 5, saved, error), qPrintable(error));
    // Writing again replaces the file rather than appending to it.
    QVERIFY2(WriteSetupFile(path, 5, saved, error), qPrintable(error));

    QByteArray bytes;
    QVERIFY2(ReadSetupFileBytes(path, bytes, error), qPrintable(error));
    QCOMPARE(bytes.count('\n'), 5);
    SteadyStateRec loaded;
    MarkFieldsOutsideFile(loaded);
    int model = -1;
    QVERIFY2(ParseSetupFileText(bytes, model, loaded, error), qPrintable(error));
    QCOMPARE(model, 5);
    CompareFileFields(loaded, saved);
    QCOMPARE(loaded.ExtSync, -1);      // fields the file does not hold are kept
    QCOMPARE(loaded.Phase[1].DcVoltage, 12.5f);
    QCOMPARE(loaded.Phase[2].ImpedanceOn, 1);
}

// Forms a reader accepts besides the writer's own: LF alone, a fraction without its leading
// zero, blanks, a sign, an exponent, the sequence split across lines differently, extra text
// after the last field.
void TestSetupFile::readerForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("clDelay");
    QTest::addColumn<float>("phaseCVolts");
    QTest::newRow("writer's form") << kGoodFile << 0.25f << 120.0f;
    QTest::newRow("LF only") << QByteArray(kGoodFile).replace("\r\n", "\n") << 0.25f << 120.0f;
    QTest::newRow("no leading zero")
        << QByteArray(kGoodFile).replace("0.25", ".25") << 0.25f << 120.0f;
    QTest::newRow("blanks and sign")
        << QByteArray(kGoodFile).replace("0.25", " +0.25 ") << 0.25f << 120.0f;
    QTest::newRow("exponent")
        << QByteArray(kGoodFile).replace("0.25", "2.5E-1") << 0.25f << 120.0f;
    QTest::newRow("one field a line")
        << QByteArray(kGoodFile).replace(",", "\r\n") << 0.25f << 120.0f;
    QTest::newRow("empty lines between")
        << QByteArray(kGoodFile).replace("\r\n1", "\r\n\r\n1") << 0.25f << 120.0f;
    QTest::newRow("trailing text") << kGoodFile + "junk,junk\r\n" << 0.25f << 120.0f;
    QTest::newRow("no final line end") << kGoodFile.chopped(2) << 0.25f << 120.0f;
}

void TestSetupFile::readerForms()
{
    QFETCH(QByteArray, text);
    QFETCH(float, clDelay);
    QFETCH(float, phaseCVolts);
    SteadyStateRec s;
    int model = -1;
    QString error;
    QVERIFY2(ParseSetupFileText(text, model, s, error), qPrintable(error));
    QCOMPARE(model, 1);
    QCOMPARE(s.ClDelay, clDelay);
    QCOMPARE(s.Phase[2].Voltage, phaseCVolts);
    QCOMPARE(s.Phase[2].Waveform, 2);
    QCOMPARE(s.Phase[2].ClipLevel, 10);
    QCOMPARE(s.AlcMode, 1);
    QCOMPARE(s.OutputOn, 1);
}

void TestSetupFile::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("Input past end of file");
    QTest::newRow("model only") << QByteArray("1\r\n") << QStringLiteral("Input past end of file");
    QTest::newRow("last line missing")
        << kGoodFile.left(kGoodFile.lastIndexOf("120,5.5,120")) << QStringLiteral("Input past end of file");
    QTest::newRow("word in a field")
        << QByteArray(kGoodFile).replace("240", "abc") << QStringLiteral("Type mismatch");
    QTest::newRow("stray character")
        << QByteArray(kGoodFile).replace("0.25", "0;25") << QStringLiteral("Type mismatch");
    QTest::newRow("empty field")
        << QByteArray(kGoodFile).replace("5.5,240", "5.5,,240") << QStringLiteral("Type mismatch");
    QTest::newRow("not a number")
        << QByteArray(kGoodFile).replace("0.25", "nan") << QStringLiteral("Type mismatch");
    QTest::newRow("single overflow")
        << QByteArray(kGoodFile).replace("0.25", "1e39") << QStringLiteral("Overflow");
    QTest::newRow("integer overflow")
        << QByteArray(kGoodFile).replace(",2,10", ",3000000000,10") << QStringLiteral("Overflow");
}

void TestSetupFile::damagedFileChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    SteadyStateRec s = SampleState();
    MarkFieldsOutsideFile(s);
    const SteadyStateRec before = s;
    int model = 42;
    QString why;
    QVERIFY(!ParseSetupFileText(text, model, s, why));
    QCOMPARE(why, error);
    QCOMPARE(model, 42);
    QVERIFY(SameBytes(s, before));
}

// Cutting the file after any character before its last field is refused; the record stays.
void TestSetupFile::everyTruncationChangesNothing()
{
    const QByteArray full = SetupFileText(3, SampleState()).toLatin1();
    const qsizetype lastField = full.lastIndexOf(',') + 1;
    for (qsizetype cut = 0; cut < lastField; ++cut) {
        SteadyStateRec s;
        int model = -1;
        QString error;
        const bool read = ParseSetupFileText(full.left(cut), model, s, error);
        QVERIFY2(!read, qPrintable(QStringLiteral("accepted a file cut at %1").arg(cut)));
        QCOMPARE(model, -1);
        QVERIFY(SameBytes(s, SteadyStateRec()));
    }
}

void TestSetupFile::writeFailureKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.stp"));
    QString error;
    QVERIFY(WriteSetupFile(path, 1, SampleState(), error));
    const QString noFolder = dir.filePath(QStringLiteral("missing/keep.stp"));
    QVERIFY(!WriteSetupFile(noFolder, 1, SampleState(), error));
    QVERIFY(!error.isEmpty());
    QByteArray bytes;
    QVERIFY(!ReadSetupFileBytes(noFolder, bytes, error));
    QVERIFY(error.startsWith(QStringLiteral("File not found")));
    QVERIFY(ReadSetupFileBytes(path, bytes, error));
    QCOMPARE(bytes, SetupFileText(1, SampleState()).toLatin1());
}

QTEST_GUILESS_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
