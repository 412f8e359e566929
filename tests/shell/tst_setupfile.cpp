// Setup files: the written text, the round trip field for field, and files that are refused
// (damaged, truncated) leaving the record as it was.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPrinter>
#include <QTimer>
#include <QTemporaryDir>

#include "MainFormFixture.h"
#include "shell/SetupFile.h"

namespace {

// A record with a distinct value in every field of the file, and awkward single-precision
// values (fractions without an exact binary form, a tiny and a negative value).
SteadyStateRec SampleState()
{
    SteadyStateRec s;
    // Each value has to come back through the file unchanged. 399.9f, 12.37f, 0.1f and 0.01f have
    // no exact binary form. -0.00001f is tiny and negative. 33.333332f needs eight significant
    // digits. So the writer must print enough digits to read back the same float, yet writtenText
    // expects no exponent and no padding.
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
    // The five values appear on the phase's line in the same order: "115.3,12.37,0,3,17" in
    // writtenText. Each phase gets its own non-zero value somewhere.
    s.Phase[0] = {115.3f, 12.37f, 0.0f, 3, 17};
    s.Phase[1] = {-0.00001f, 0.01f, 240.1f, 1, 0};
    s.Phase[2] = {299.95f, 33.333332f, -120.5f, 2, 43};
    return s;
}

// Fields outside the file, so a test can see that a load keeps them.
void MarkFieldsOutsideFile(SteadyStateRec &s)
{
    // -1, 12.5, 7, 8 and 1 are values the file never carries. A parse that reset or overwrote
    // these fields would show up in roundTripThroughFile and damagedFileChangesNothing.
    s.ExtSync = -1;
    s.AuxSync = -1;
    for (PhaseSettingsRec &p : s.Phase) {
        p.DcVoltage = 12.5f;
        p.ImpedanceReal = 7;
        p.ImpedanceReactive = 8;
        p.ImpedanceOn = 1;
    }
}

// Compares only the fields the file holds, in the file's order. A failing QCOMPARE returns from
// this helper only, but QtTest still records the failure for the calling test.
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

// The file fields are compared through the writer's text, with model 0 for both, so two records
// match exactly when they would write the same bytes. Of the fields outside the file, only four
// are checked: ExtSync, AuxSync, phase A's DcVoltage and phase C's ImpedanceOn.
bool SameBytes(const SteadyStateRec &a, const SteadyStateRec &b)
{
    return SetupFileText(0, a) == SetupFileText(0, b) && a.ExtSync == b.ExtSync
        && a.AuxSync == b.AuxSync && a.Phase[0].DcVoltage == b.Phase[0].DcVoltage
        && a.Phase[2].ImpedanceOn == b.Phase[2].ImpedanceOn;
}

// The sample with what the panel of model 1 can show without bringing it into its ranges:
// current limits within the model's, built-in waveforms only.
SteadyStateRec WindowSample()
{
    SteadyStateRec s = SampleState();
    // Phases A, B and C get 2.5, 2.25 and 1.75 A. Waveform takes the phase index, so they get
    // waveforms 0, 1 and 2.
    const float amps[3] = {2.5f, 2.25f, 1.75f};
    for (int i = 0; i < 3; ++i) {
        s.Phase[i].CurrentLimit = amps[i];
        s.Phase[i].Waveform = i;
    }
    return s;
}

// Model 1, then the thirteen fields: Frequency 60, VoltageRange 0, DcMode 0, ThreePhase 1,
// CurrentProtection 0, OutputOn 1, ClDelay 0.25, ExternalSense 0, SenseCouplingDc 0, AlcMode 1,
// IvraEngaged 0, RiMode 0, RiLevelHigh 0. Then phases A, B and C at 120 V and 5.5 A with angles 0,
// 240 and 120. Substrings such as "0.25", "240" and ",2,10" occur once, so each data row damages
// exactly one field.
const QByteArray kGoodFile = "1\r\n"
                             "60,0,0,1,0,1,0.25,0,0,1,0,0,0\r\n"
                             "120,5.5,0,0,0\r\n"
                             "120,5.5,240,0,0\r\n"
                             "120,5.5,120,2,10\r\n";

} // namespace

// QtTest runs the private slots in declaration order and calls init before and cleanup after each
// one. The first six slots need no fixture state but still get a started fixture.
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

    // The File menu of the main window
    void init() { f.Start(); }
    void cleanup() { f.Stop(); }
    void saveAsThenOpenRestoresRecord();
    void openedFileIsSentToSource();
    void otherModelRefused();
    void truncatedFileChangesNothing();
    void saveWithoutFileAsksTwice();
    void typedNameGetsExtension_data();
    void typedNameGetsExtension();
    void overwriteQuestion();
    void cancelledDialogsDoNothing();
    void printerSetupForm_data();
    void printerSetupForm();
    void newInSimulationResets();

private:
    MainFormFixture f;
    // Lives as long as the test object, so files written by one File menu test stay until the
    // object is destroyed. Some tests shadow it with a local directory.
    QTemporaryDir dir;
    // Runs a File menu entry with the dialog answering path (a null text cancels).
    void RunFileEntry(const char *entry, const QString &path = QString());
};

// The writer's lines: model index, thirteen fields in the file's order (AlcMode after
// SenseCouplingDc, then IvraEngaged, RiMode, RiLevelHigh), three phase lines, CR LF each, a
// point as decimal separator whatever the locale.
void TestSetupFile::writtenText()
{
    // German formatting uses a comma as decimal separator, which would merge with the field
    // separator. The default is restored before the compare, so a failing QCOMPARE cannot leave
    // the German default set for later tests.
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
    // Shadows the member directory; this file is deleted when the test returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.stp"));
    const SteadyStateRec saved = SampleState();
    QString error;
    // The second write of the same record is what shows replacement. Had it appended, the file
    // would hold two copies and ten line ends.
    QVERIFY2(WriteSetupFile(path, 5, saved, error), qPrintable(error));
    // Writing again replaces the file rather than appending to it.
    QVERIFY2(WriteSetupFile(path, 5, saved, error), qPrintable(error));

    QByteArray bytes;
    QVERIFY2(ReadSetupFileBytes(path, bytes, error), qPrintable(error));
    // Five line ends: the model line, the fields line and three phase lines.
    QCOMPARE(bytes.count('\n'), 5);
    SteadyStateRec loaded;
    // Set before parsing so the checks below can see that the parse leaves these fields alone.
    MarkFieldsOutsideFile(loaded);
    // -1 is not a model the writer was given, so a parse that skipped the model would fail the
    // compare.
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
    // Every CR LF becomes LF alone, including the last one.
    QTest::newRow("LF only") << QByteArray(kGoodFile).replace("\r\n", "\n") << 0.25f << 120.0f;
    QTest::newRow("no leading zero")
        << QByteArray(kGoodFile).replace("0.25", ".25") << 0.25f << 120.0f;
    QTest::newRow("blanks and sign")
        << QByteArray(kGoodFile).replace("0.25", " +0.25 ") << 0.25f << 120.0f;
    QTest::newRow("exponent")
        << QByteArray(kGoodFile).replace("0.25", "2.5E-1") << 0.25f << 120.0f;
    // Every comma becomes a line end, one value per line. The reader has to treat line ends and
    // commas alike as separators.
    QTest::newRow("one field a line")
        << QByteArray(kGoodFile).replace(",", "\r\n") << 0.25f << 120.0f;
    // "\r\n1" occurs three times, before each phase line, so an empty line appears before phases
    // A, B and C. The model line is followed by "6" and is untouched.
    QTest::newRow("empty lines between")
        << QByteArray(kGoodFile).replace("\r\n1", "\r\n\r\n1") << 0.25f << 120.0f;
    // The 29 values (model, thirteen fields, fifteen phase values) are read first; anything after
    // them is ignored.
    QTest::newRow("trailing text") << kGoodFile + "junk,junk\r\n" << 0.25f << 120.0f;
    // chopped(2) drops the final CR LF, so the last value ends at the end of the data.
    QTest::newRow("no final line end") << kGoodFile.chopped(2) << 0.25f << 120.0f;
}

void TestSetupFile::readerForms()
{
    QFETCH(QByteArray, text);
    QFETCH(float, clDelay);
    QFETCH(float, phaseCVolts);
    // A default record; every checked value comes from kGoodFile.
    SteadyStateRec s;
    int model = -1;
    QString error;
    QVERIFY2(ParseSetupFileText(text, model, s, error), qPrintable(error));
    QCOMPARE(model, 1);
    QCOMPARE(s.ClDelay, clDelay);
    QCOMPARE(s.Phase[2].Voltage, phaseCVolts);
    QCOMPARE(s.Phase[2].Waveform, 2);
    QCOMPARE(s.Phase[2].ClipLevel, 10);
    // AlcMode is the tenth field and OutputOn the sixth, both 1 in kGoodFile. These checks catch a
    // reader that takes the fields in another order.
    QCOMPARE(s.AlcMode, 1);
    QCOMPARE(s.OutputOn, 1);
}

void TestSetupFile::damagedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");
    // No data at all is reported as running past the end, not as a type error.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("Input past end of file");
    QTest::newRow("model only") << QByteArray("1\r\n") << QStringLiteral("Input past end of file");
    // lastIndexOf finds the start of phase C's line. left() keeps everything before it, so the
    // record lacks its last five values.
    QTest::newRow("last line missing")
        << kGoodFile.left(kGoodFile.lastIndexOf("120,5.5,120")) << QStringLiteral("Input past end of file");
    QTest::newRow("word in a field")
        << QByteArray(kGoodFile).replace("240", "abc") << QStringLiteral("Type mismatch");
    QTest::newRow("stray character")
        << QByteArray(kGoodFile).replace("0.25", "0;25") << QStringLiteral("Type mismatch");
    // Two commas with nothing between them give an empty field, which counts as a mismatch, not a
    // zero.
    QTest::newRow("empty field")
        << QByteArray(kGoodFile).replace("5.5,240", "5.5,,240") << QStringLiteral("Type mismatch");
    // "nan" is refused even though some float parsers accept it.
    QTest::newRow("not a number")
        << QByteArray(kGoodFile).replace("0.25", "nan") << QStringLiteral("Type mismatch");
    // 1e39 is above the largest single-precision value, about 3.4e38.
    QTest::newRow("single overflow")
        << QByteArray(kGoodFile).replace("0.25", "1e39") << QStringLiteral("Overflow");
    // 3000000000 is above 2147483647, the largest 32-bit signed value. It is expected as Overflow,
    // not Type mismatch.
    QTest::newRow("integer overflow")
        << QByteArray(kGoodFile).replace(",2,10", ",3000000000,10") << QStringLiteral("Overflow");
    // Whole-number fields outside the values their fields take.
    QTest::newRow("voltage range 5")
        << QByteArray(kGoodFile).replace("60,0,0,1,", "60,5,0,1,") << QStringLiteral("Type mismatch");
    // The fourth field, ThreePhase, goes from 1 to 7.
    QTest::newRow("phase mode 7")
        << QByteArray(kGoodFile).replace("60,0,0,1,", "60,0,0,7,") << QStringLiteral("Type mismatch");
    // Phase C's waveform becomes -120. A well-formed number that no waveform takes.
    QTest::newRow("negative waveform")
        << QByteArray(kGoodFile).replace(",2,10", ",-120,10") << QStringLiteral("Type mismatch");
    QTest::newRow("clip level above 100 percent")
        << QByteArray(kGoodFile).replace(",2,10", ",2,101") << QStringLiteral("Type mismatch");
    // The tenth field, AlcMode, goes from 1 to 3.
    QTest::newRow("regulation mode 3")
        << QByteArray(kGoodFile).replace("0.25,0,0,1,", "0.25,0,0,3,") << QStringLiteral("Type mismatch");
}

void TestSetupFile::damagedFileChangesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    // A full record with marked outside fields, so an unchanged record differs from a default one
    // in every place SameBytes looks.
    SteadyStateRec s = SampleState();
    MarkFieldsOutsideFile(s);
    const SteadyStateRec before = s;
    // 42 is a sentinel: a failed parse must not write the model either.
    int model = 42;
    QString why;
    // A reader that stored fields as it went and then failed would leave a mixed record, which
    // SameBytes below would catch.
    QVERIFY(!ParseSetupFileText(text, model, s, why));
    QCOMPARE(why, error);
    QCOMPARE(model, 42);
    QVERIFY(SameBytes(s, before));
}

// Cutting the file after any character before its last field is refused; the record stays.
void TestSetupFile::everyTruncationChangesNothing()
{
    // The writer's text is plain ASCII, so toLatin1 keeps each character as one byte.
    const QByteArray full = SetupFileText(3, SampleState()).toLatin1();
    // lastField indexes the first character of phase C's clip level, "43". Cutting at lastField+1
    // would leave "4", a complete value, so the loop stops before that. Cut 0 is an empty file.
    // Cut lastField-1 leaves the data ending in "2,", with the last field empty.
    const qsizetype lastField = full.lastIndexOf(',') + 1;
    for (qsizetype cut = 0; cut < lastField; ++cut) {
        SteadyStateRec s;
        int model = -1;
        QString error;
        const bool read = ParseSetupFileText(full.left(cut), model, s, error);
        QVERIFY2(!read, qPrintable(QStringLiteral("accepted a file cut at %1").arg(cut)));
        QCOMPARE(model, -1);
        // Compared against a fresh default record, since s started as one.
        QVERIFY(SameBytes(s, SteadyStateRec()));
    }
}

void TestSetupFile::writeFailureKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.stp"));
    QString error;
    QVERIFY(WriteSetupFile(path, 1, SampleState(), error));
    // The folder "missing" is never created, so opening this path for writing fails.
    const QString noFolder = dir.filePath(QStringLiteral("missing/keep.stp"));
    QVERIFY(!WriteSetupFile(noFolder, 1, SampleState(), error));
    QVERIFY(!error.isEmpty());
    QByteArray bytes;
    // Reading the same missing path gives an error beginning "File not found"; the text after that
    // is not checked.
    QVERIFY(!ReadSetupFileBytes(noFolder, bytes, error));
    QVERIFY(error.startsWith(QStringLiteral("File not found")));
    QVERIFY(ReadSetupFileBytes(path, bytes, error));
    // The earlier file still holds exactly the writer's text for model 1. The failed write
    // elsewhere did not touch it.
    QCOMPARE(bytes, SetupFileText(1, SampleState()).toLatin1());
}

// ---------------------------------------------------------------------------------------------
// File menu
// ---------------------------------------------------------------------------------------------

void TestSetupFile::RunFileEntry(const char *entry, const QString &path)
{
    // With no answer queued, the dialog cancels, as the member's comment says.
    if (!path.isNull())
        FileDialogSeam::answers().enqueue(path);
    // A failed QVERIFY returns from this helper only; the calling test goes on to its own checks.
    QVERIFY(f.form->RunMenuEntry(QString::fromLatin1(entry)));
}

void TestSetupFile::saveAsThenOpenRestoresRecord()
{
    // gSteadyState is the record the main window saves and loads.
    gSteadyState = WindowSample();
    const SteadyStateRec saved = gSteadyState;
    const QString path = dir.filePath(QStringLiteral("round.stp"));
    RunFileEntry("mnuFAs", path);
    QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Steady State As ..."));
    // The filter holds pairs separated by "|": a description, then its pattern.
    QCOMPARE(FileDialogSeam::shown().last().filter, QStringLiteral("Setup (*.stp)|*.STP|All Files (*.*)|*.*"));
    QCOMPARE(f.form->mSetupFileName, path);
    // No message box appears because WindowSample has no zero current limit.
    // saveWithoutFileAsksTwice shows a zero limit raises a question.
    QVERIFY(MsgBoxSeam::shown().isEmpty());

    // Cleared so that only the load can restore the fields and the file name.
    gSteadyState = SteadyStateRec();
    f.form->mSetupFileName.clear();
    RunFileEntry("mnuFOpen", path);
    QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Steady State File..."));
    QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    QCOMPARE(f.form->mSetupFileName, path);
    CompareFileFields(gSteadyState, saved);
    // After the load the panel is marked ready and the loading flag is off again.
    QVERIFY(f.form->mPanelReady);
    QVERIFY(!f.form->mLoadingSetup);
}

// A file loaded with a link up is sent to the source whole, and the range switch that the
// rebuild runs keeps the loaded amplitude.
void TestSetupFile::openedFileIsSentToSource()
{
    QVERIFY(f.ConnectLan());
    SteadyStateRec s = gSteadyState;
    // Values chosen to be easy to spot in the traffic: 400 Hz and 200 V on all three phases.
    s.Frequency = 400;
    s.VoltageRange = 1;
    s.ThreePhase = 1;
    for (PhaseSettingsRec &p : s.Phase) {
        p.Voltage = 200;
        p.CurrentLimit = 3;
        p.Waveform = 0;
        p.ClipLevel = 0;
    }
    s.Phase[1].PhaseAngle = 240;
    s.Phase[2].PhaseAngle = 120;
    const QString path = dir.filePath(QStringLiteral("sent.stp"));
    QString error;
    // Written for the current model, so the model check passes; otherModelRefused shows a mismatch
    // being refused.
    QVERIFY(WriteSetupFile(path, gModelIndex, s, error));

    RunFileEntry("mnuFOpen", path);
    QVERIFY2(MsgBoxSeam::shown().isEmpty(), qPrintable(MsgBoxSeam::lastPrompt()));
    const QStringList traffic = f.Traffic();
    QVERIFY(traffic.contains(QStringLiteral("freq 400.0")));
    // Phase B's voltage goes out as one line: the phase selection, then the voltage command.
    QVERIFY(traffic.contains(QStringLiteral("inst:nsel 2;:VOLT 200.0")));
    QCOMPARE(f.Ask("freq?").toDouble(), 400.0);
    // Phase C is read back from the source as well, so all three phases were sent, not just A and
    // B.
    QCOMPARE(f.Ask("inst:nsel 3;:volt?").toDouble(), 200.0);
    QCOMPARE(gSteadyState.Phase[0].Voltage, 200.0f);
    // The amplitude slider holds ten times the voltage here: 200 V gives 2000. The range switch
    // during the rebuild did not change it.
    QCOMPARE(f.form->hscAmp->value(), 2000);
    QCOMPARE(f.form->mSetupFileName, path);
}

void TestSetupFile::otherModelRefused()
{
    QVERIFY(f.ConnectLan());
    gSteadyState = SampleState();
    const SteadyStateRec before = gSteadyState;
    const QString path = dir.filePath(QStringLiteral("other.stp"));
    QString error;
    // The record written is a default one. If the refusal failed, gSteadyState would differ from
    // before.
    QVERIFY(WriteSetupFile(path, 8, SteadyStateRec(), error));
    f.form->mSetupFileName = QStringLiteral("earlier.stp");

    RunFileEntry("mnuFOpen", path);
    QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Sorry, the file you are trying to load is for a "
                                                      "different AC source model. Operation cancelled"));
    // vbInformation is the only style bit checked.
    QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
    QVERIFY(SameBytes(gSteadyState, before));
    QCOMPARE(f.form->mSetupFileName, QStringLiteral("earlier.stp"));   // never the Save target
    // A refused file sends nothing to the source.
    QVERIFY(f.Traffic().isEmpty());
}

void TestSetupFile::truncatedFileChangesNothing()
{
    QVERIFY(f.ConnectLan());
    gSteadyState = SampleState();
    const SteadyStateRec before = gSteadyState;
    const QString path = dir.filePath(QStringLiteral("cut.stp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 40 bytes of a file for the current model: the model line matches, so the refusal comes from
    // the truncation, not from the model check.
    file.write(SetupFileText(gModelIndex, SteadyStateRec()).toLatin1().left(40));
    file.close();

    RunFileEntry("mnuFOpen", path);
    QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Input past end of file"));
    QVERIFY(SameBytes(gSteadyState, before));
    // The file name stays empty; a refused file never becomes the Save target.
    QVERIFY(f.form->mSetupFileName.isEmpty());
    QVERIFY(f.Traffic().isEmpty());

    // A file that is not there is refused the same way.
    RunFileEntry("mnuFOpen", dir.filePath(QStringLiteral("none.stp")));
    QVERIFY(MsgBoxSeam::lastPrompt().startsWith(QStringLiteral("File not found")));
    QVERIFY(f.form->mSetupFileName.isEmpty());
}

// Without a current file Save runs Save As: a zero current limit is asked about by both.
void TestSetupFile::saveWithoutFileAsksTwice()
{
    // Three-phase on, limits of 5 A, but phase C at 0 A, which is what raises the question.
    gSteadyState.ThreePhase = 1;
    for (PhaseSettingsRec &p : gSteadyState.Phase)
        p.CurrentLimit = 5;
    gSteadyState.Phase[2].CurrentLimit = 0;
    // Two Yes answers, one for each of the two identical questions.
    MsgBoxSeam::answers() << vbYes << vbYes;
    const QString path = dir.filePath(QStringLiteral("twice.stp"));
    RunFileEntry("mnuFSave", path);
    QCOMPARE(MsgBoxSeam::shown().size(), 2);
    for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown()) {
        QCOMPARE(box.prompt, QStringLiteral("One or more current limits set to zero.\r\n"
                                            "Are you sure you want to save this setup?"));
        // The style is the sum of three flags: Yes and No buttons, the question icon, and the
        // second button as default.
        QCOMPARE(box.style, vbYesNo + vbQuestion + vbDefaultButton2);
    }
    QVERIFY(QFile::exists(path));
    QCOMPARE(f.form->mSetupFileName, path);

    // With a current file Save writes it at once; No to the question writes nothing.
    MsgBoxSeam::reset();
    // Removed so that only a new write can make the file exist again.
    QVERIFY(QFile::remove(path));
    MsgBoxSeam::answers() << vbNo;
    // With no path given no dialog answer is queued; Save uses mSetupFileName directly. The queued
    // No stops the write.
    RunFileEntry("mnuFSave");
    QVERIFY(!QFile::exists(path));
    // A non-zero limit means no question, so this Save writes at once.
    gSteadyState.Phase[2].CurrentLimit = 1;
    RunFileEntry("mnuFSave");
    QVERIFY(QFile::exists(path));
    // The single box is the one answered No after the reset.
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
}

void TestSetupFile::typedNameGetsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare name") << "bench" << "bench.stp";
    QTest::newRow("own extension") << "bench.cfg" << "bench.cfg";
    // Only the file's own name counts: points in folder names are the folders'.
    QTest::newRow("point in folder") << "my.setups/bench" << "my.setups/bench.stp";
    QTest::newRow("hidden folder") << ".local/bench" << ".local/bench.stp";
    QTest::newRow("own extension in such a folder") << "my.setups/bench.cfg" << "my.setups/bench.cfg";
}

void TestSetupFile::typedNameGetsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    for (PhaseSettingsRec &p : gSteadyState.Phase)
        p.CurrentLimit = 5;
    // The folders are made beforehand; writeFailureKeepsOldFile shows the writer does not create
    // them.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("my.setups")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".local")));
    RunFileEntry("mnuFAs", dir.filePath(typed));
    QVERIFY(QFile::exists(dir.filePath(written)));
    QCOMPARE(f.form->mSetupFileName, dir.filePath(written));
}

void TestSetupFile::overwriteQuestion()
{
    for (PhaseSettingsRec &p : gSteadyState.Phase)
        p.CurrentLimit = 5;
    const QString path = dir.filePath(QStringLiteral("exists.stp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();

    // With No, the existing file keeps its bytes and no file becomes current.
    MsgBoxSeam::answers() << vbNo;
    RunFileEntry("mnuFAs", path);
    QCOMPARE(MsgBoxSeam::lastPrompt(),
             QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
    file.close();
    QVERIFY(f.form->mSetupFileName.isEmpty());

    MsgBoxSeam::answers() << vbYes;
    RunFileEntry("mnuFAs", path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With Yes the file is replaced by the writer's text for the current record.
    QCOMPARE(file.readAll(), SetupFileText(gModelIndex, gSteadyState).toLatin1());
}

void TestSetupFile::cancelledDialogsDoNothing()
{
    // Non-zero limits, so no question is raised even if a save went ahead.
    for (PhaseSettingsRec &p : gSteadyState.Phase)
        p.CurrentLimit = 5;
    // No answers are queued, so each of the three dialogs is cancelled.
    RunFileEntry("mnuFOpen");
    RunFileEntry("mnuFAs");
    RunFileEntry("mnuFPrintSet");
    QCOMPARE(FileDialogSeam::shown().size(), 3);
    QCOMPARE(FileDialogSeam::shown().last().kind, FileDialogSeam::Printer);
    // No boxes and no current file: cancelling a dialog ends its entry with nothing done.
    QVERIFY(MsgBoxSeam::shown().isEmpty());
    QVERIFY(f.form->mSetupFileName.isEmpty());
}

void TestSetupFile::printerSetupForm_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK keeps the choice") << true;
    QTest::newRow("Cancel changes nothing") << false;
}

// File > Printer Setup... opens the printer set-up form, not the print dialog: the printer and
// its page, no Print button and no output file, titled as a printer set-up whatever the file
// dialogs last used. OK makes the choice the program's printer.
void TestSetupFile::printerSetupForm()
{
    QFETCH(bool, ok);
    // A known starting layout, portrait A4, so OK and Cancel lead to different results below.
    ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    ProgramPrinter().setPageSize(QPageSize(QPageSize::A4));
    // The main dialog keeps the Save As title, so a form that reused it would fail the title
    // check.
    f.form->dlgmain.DialogTitle = QStringLiteral("Save Steady State As ...");
    // With the seam off, the menu entry shows a real modal form, which the timer below finds and
    // answers.
    FileDialogSeam::setActive(false);

    QString title;
    QStringList buttons;
    bool hasFileChoice = true;
    bool answered = false;
    QString printers;
    // trigger() below blocks in the form's modal loop. The timer fires inside that loop and polls
    // every 10 ms for the form.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *form = QApplication::activeModalWidget();
        // The flag makes sure the form is inspected and answered once; later ticks before
        // poll.stop() do nothing.
        if (!form || answered)
            return;
        answered = true;
        title = form->windowTitle();
        // '&' marks mnemonics, so "&Print" is compared as "Print".
        for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
            buttons << b->text().remove(QLatin1Char('&'));
        // Any line edit on the form counts as a choice of output file.
        hasFileChoice = !form->findChildren<QLineEdit *>().isEmpty();
        // The tests' environment hides the machine's print queues: the form offers no printer and
        // the standard paper sizes, whatever printers this machine has.
        printers = form->findChild<QComboBox *>(QStringLiteral("cmbPrinter"))->currentText();
        auto *paper = form->findChild<QComboBox *>(QStringLiteral("cmbPaper"));
        // The paper is picked by the name Qt gives Letter, whatever its position in the list.
        paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::Letter).name()));
        QTest::mouseClick(form->findChild<QRadioButton *>(QStringLiteral("optLandscape")), Qt::LeftButton);
        auto *box = form->findChild<QDialogButtonBox *>();
        box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    poll.start();
    // Returns only after the form is closed by the click inside the timer.
    f.form->MenuEntry(QStringLiteral("mnuFPrintSet"))->trigger();
    poll.stop();
    // The seam is turned back on so later tests get queued answers again.
    FileDialogSeam::setActive(true);

    QVERIFY(answered);
    QCOMPARE(title, QStringLiteral("Printer Setup"));
    // Any button whose text contains "Print" fails this check, including one named "Printer". The
    // joined texts are shown on failure.
    QVERIFY2(!buttons.join(QLatin1Char('|')).contains(QLatin1String("Print")), qPrintable(buttons.join(QLatin1Char('|'))));
    QVERIFY(!hasFileChoice);
    QCOMPARE(printers, QStringLiteral("(no printer installed)"));
    // OK keeps landscape Letter; Cancel leaves the portrait A4 set at the start.
    QCOMPARE(ProgramPrinter().pageLayout().orientation(), ok ? QPageLayout::Landscape : QPageLayout::Portrait);
    QCOMPARE(ProgramPrinter().pageLayout().pageSize().id(), ok ? QPageSize::Letter : QPageSize::A4);
    QVERIFY(MsgBoxSeam::shown().isEmpty());
}

void TestSetupFile::newInSimulationResets()
{
    // The reset keeps the fields that have no default (regulation among them).
    gSteadyState = SampleState();
    // The defaults are taken by resetting the sample itself, so fields that have no default keep
    // the sample's values, as they will after New.
    ResetSteadyState();
    const SteadyStateRec defaults = gSteadyState;
    // Back to the sample, so a No can be seen to change nothing.
    gSteadyState = SampleState();
    f.form->mSetupFileName = QStringLiteral("old.stp");
    MsgBoxSeam::answers() << vbNo;
    RunFileEntry("mnuFNew");
    QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("This operation will reset the AC source and erase\r\n"
                                                      "all settings. Are you sure you want to continue ?"));
    // After No the frequency still has the sample's 399.9 and the file name is kept.
    QCOMPARE(gSteadyState.Frequency, SampleState().Frequency);
    QCOMPARE(f.form->mSetupFileName, QStringLiteral("old.stp"));

    MsgBoxSeam::answers() << vbYes;
    RunFileEntry("mnuFNew");
    CompareFileFields(gSteadyState, defaults);
    QVERIFY(f.form->mSetupFileName.isEmpty());
    // After Yes the first status panel shows "Ready..." and the file name is cleared.
    QCOMPARE(StatusPanelText(1), QStringLiteral("Ready..."));
}

// QTEST_MAIN creates the application object and runs every slot above. The moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSetupFile)
#include "tst_setupfile.moc"
