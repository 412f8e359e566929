// The calibration coefficient report window against the emulated source: what activation reads,
// the calibration file written byte for byte and read back through its anchors, the load
// password, the write-back with its unlock, waits, stops and store, and the printed report.
#include <QPrinter>
#include <QtTest>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CalibrationFixture.h"
#include "calibration/CalFile.h"
#include "calibration/CalibrationCoefficientsWindow.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/Passwords.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/PdfText.h"
#include "support/RunFaults.h"
#include "support/TestPasswords.h"

namespace {

// A password used only by these tests.
const QString kFilePassword = QStringLiteral("loader test 5");
// The fixed clock for every test, set by Start: it shows as "03-04-2026" (month-day-year) in the
// simulated calibration date, in the date the write-back sends and in the report's "Print Date :
// 03-04-2026 09:08:07".
const QDateTime kMoment(QDate(2026, 3, 4), QTime(9, 8, 7));
// The expected file of saveAndLoadBack, compared byte for byte once the saved file's own path in
// it is replaced by "<path>".
const QString kGolden = QStringLiteral(TARVO_SOURCE_DIR "/tests/calibration/golden/three-phase.cal");

// The station's facts about the source beyond what the fixture sets.
void DescribeSource()
{
    // Runs after the fixture's Start, so these values replace whatever it set; model and serial
    // show in the window title ("4500Zq S/N: ZQ1234") and are what a loaded file's model and
    // serial are checked against.
    gManufacturer = QStringLiteral("Orrelin");
    gProgramTitle = QStringLiteral("Tarvo");
    gVersionText = QStringLiteral("2.4.1");
    gModelName = QStringLiteral("4500Zq");
    gSerialNumber = QStringLiteral("ZQ1234");
    gFirmwarePartNumber = QStringLiteral("7000-01");
    gSourceLimits.FreqLimitLow = 45;
    gSourceLimits.CurrentLimit = 13;
    gSourceLimits.MaxPower = 4500;
    // Clears every option before turning on just the two that the printed report lists as
    // "ADV,-704,"; a test that needs NOUT sets it after Start, or it would be wiped here.
    gOptions.fill(0);
    gOptions[OPT_ADV] = 1;
    gOptions[OPT_MIL704] = 1;
}

// Shows a new window and waits up to 5 s for the temperature label to be filled, which marks the
// activation reads as done; a time-out only warns, so the test's own comparisons report what went
// wrong.
std::unique_ptr<CalibrationCoefficientsWindow> ShowWindow()
{
    auto w = std::make_unique<CalibrationCoefficientsWindow>();
    w->show();
    auto *temperature = Child<QLabel>(w.get(), QStringLiteral("lblTambientC"));
    if (!QTest::qWaitFor([&] { return !temperature->text().isEmpty(); }, 5000))
        qWarning("the window was not activated");
    return w;
}

QString Text(QWidget *w, const QString &label)
{
    return Child<QLabel>(w, label)->text();
}

void Click(QWidget *w, const QString &button)
{
    QTest::mouseClick(Child<QPushButton>(w, button), Qt::LeftButton);
}

// Every coefficient label of the window, in a fixed order.
QStringList Labels(QWidget *w)
{
    // Thirteen texts in a fixed order: for each of the three phases the output coefficient then
    // the phase offset, then the six measurement coefficients, then the single-phase current. So
    // index 0 is lblOutCoef_0, the label a loaded "Full Scale" of 460 changes.
    QStringList texts;
    for (int p = 0; p < 3; ++p)
        texts << Text(w, QStringLiteral("lblOutCoef_%1").arg(p)) << Text(w, QStringLiteral("lblPhaseCal_%1").arg(p));
    for (int i = 0; i < 6; ++i)
        texts << Text(w, QStringLiteral("lblMeasCoef_%1").arg(i));
    return texts << Text(w, QStringLiteral("lblMeasCurrSPhase"));
}

QString FileText(const QString &path)
{
    // Files are read and written through Windows-1252, so an edited file keeps the encoding the
    // window wrote.
    return FromWindows1252(FileBytes(path));
}

void WriteFileText(const QString &path, const QString &text)
{
    QVERIFY(WriteFileBytes(path, ToWindows1252(text)));
}

// text with the first occurrence of from replaced by to.
void ReplaceFirst(QString &text, const QString &from, const QString &to)
{
    // A missing from fails the test with from as its message; since QVERIFY2 returns from this
    // helper only, a caller's later steps still run on the unchanged text.
    const qsizetype at = text.indexOf(from);
    QVERIFY2(at >= 0, qPrintable(from));
    text.replace(at, from.size(), to);
}

// The prompts of the message boxes (not the input boxes) shown since the last reset.
QStringList Prompts()
{
    // Input boxes are left out, so the password question never counts among the prompts a test
    // compares.
    QStringList prompts;
    for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
        if (!box.input)
            prompts << box.prompt;
    return prompts;
}

// The prompt texts are compared exactly, their "\r\n" breaks and the space before a break
// included.
const QString kModelQuestion = QStringLiteral("Source model number does not match file. Do you want to \r\ncontinue loading anyway?");
const QString kSerialQuestion = QStringLiteral("Source serial number does not match file. Do you want to \r\ncontinue loading anyway?");
const QString kWriteQuestion = QStringLiteral("New calibration coefficient data loaded. Do you want to\r\nwrite this data to the power source?");
const QString kDenied = QStringLiteral("Calibration password entered was invalid.\r\nAccess to Calibration adjustments denied.");
const QString kUnlockFailed = QStringLiteral("Failed to unlock power source calibration. Operation aborted.");

} // namespace

// Each test shares the emulated source s and a temporary directory that lasts for the whole test
// case, so file names differ between tests and rows to keep files apart.
class TestFrmRZqs : public QObject {
    Q_OBJECT

    CalSource s;
    QTemporaryDir files;

    bool Start(const CalSourceProfile &p, int kind = IF_LAN)
    {
        // The fixture starts first; the station facts, the fixed clock and the emptied message-box
        // and file-dialog queues come after it, so each test sees only its own prompts and
        // dialogs, and saves default to the temporary directory.
        const bool started = s.Start(p, kind);
        DescribeSource();
        ClockSeam::setFixed(kMoment);
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        gCalSaveDirectory = files.path();
        return started;
    }

    // Loads path through the Load button with the test password (asked only with a link); the
    // write-back question is answered with writeBack.
    void Load(CalibrationCoefficientsWindow *w, const QString &path, bool writeBack = false)
    {
        // Only a linked station asks the load password; the answer is queued in capitals to show
        // the check ignores case. The queues are consumed in order: the password, the file chosen,
        // then the answer to the write-back question.
        if (gInterfaceType != IF_SIMULATION)
            MsgBoxSeam::inputAnswers().enqueue(kFilePassword.toUpper());
        FileDialogSeam::answers().enqueue(path);
        MsgBoxSeam::answers().enqueue(writeBack ? vbYes : vbNo);
        Click(w, QStringLiteral("cmdLoadCalData"));
    }

    // The window shown over the LAN link of a fault test, its coefficients saved to path (the
    // file a write-back then loads); the prompts and the traffic start empty.
    bool SavedOverLan(std::unique_ptr<CalibrationCoefficientsWindow> &w, const QString &path)
    {
        // Uses the default profile, moves the station onto the emulator's LAN link and stores the
        // test password before the window opens; the file is saved directly, not through the
        // dialog, and the prompts and traffic are cleared so a fault test sees only its load.
        if (!Start({}))
            return false;
        UseLanLinkOf(*s.emu);
        if (!StoreTestPassword(kCalFilePassword, kFilePassword))
            return false;
        w = ShowWindow();
        if (!w->SaveCalDataFile(path))
            return false;
        MsgBoxSeam::reset();
        s.emu->clearTraffic();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(files.isValid());
    }
    void init()
    {
        // The password store of each test starts empty; the fixture's Start clears it again.
        AppSettingsSeam::SetLocation(s.settings.path());
    }
    void cleanup()
    {
        // The source stops first, then every seam is reset and the options cleared;
        // DeleteTopLevelWindows also closes windows left open by a test, such as the command
        // viewer.
        s.Stop();
        ClockSeam::reset();
        RandomSeam::reset();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        gOptions.fill(0);
        DeleteTopLevelWindows();
    }

    // -----------------------------------------------------------------------------------------
    // Activation
    // -----------------------------------------------------------------------------------------

    void activationReadsEverything_data()
    {
        // loop lists the phases the activation queries, tail the queries that follow that loop,
        // and singlePhase the expected single-phase current label.
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("nout");
        QTest::addColumn<QList<int>>("loop");
        QTest::addColumn<QStringList>("tail");
        QTest::addColumn<QString>("singlePhase");
        // Firmware 1.21 reaches 1.2, so the date is asked last; split-phase below skips phase 2
        // entirely and asks for phases 1 and 3 only.
        QTest::newRow("three-phase 1.21") << int(Phases::Three) << "1.21" << false << QList<int>{1, 2, 3}
            << QStringList{"cal:meas:curr:sph?", "syst:temp?", "cal:date?"} << "517";
        QTest::newRow("split-phase 1.2") << int(Phases::Split) << "1.2" << false << QList<int>{1, 3}
            << QStringList{"cal:meas:curr:sph?", "syst:temp?", "cal:date?"} << "517";
        // With NOUT the single-phase current is read by switching the source to one output,
        // selecting phase 1, asking, and switching back to three; the label then reads 511, the
        // same as phase 1's current coefficient (510 + 1). At 0.85 no date is asked.
        QTest::newRow("three-phase 0.85, NOUT: read in one-phase mode") << int(Phases::Three) << "0.85" << true << QList<int>{1, 2, 3}
            << QStringList{"syst:conf:nout 1", "inst:nsel 1", "cal:meas:curr?", "syst:conf:nout 3", "syst:temp?"} << "511";
        // A single-phase unit asks for phase 1 alone and nothing after it but the temperature; its
        // single-phase label shows "0.000".
        QTest::newRow("single-phase 1.19") << int(Phases::Single) << "1.19" << false << QList<int>{1}
            << QStringList{"syst:temp?"} << "0.000";
    }
    void activationReadsEverything()
    {
        QFETCH(int, phases);
        QFETCH(QString, firmware);
        QFETCH(bool, nout);
        QFETCH(QList<int>, loop);
        QFETCH(QStringList, tail);
        QFETCH(QString, singlePhase);
        CalSourceProfile p;
        p.phases = Phases(phases);
        p.firmware = firmware;
        if (nout)
            p.extra << "options=NOUT";
        QVERIFY(Start(p));
        gOptions[OPT_NOUT] = nout ? 1 : 0;
        // Gives each phase its own output coefficient and phase offset so the labels can be told
        // apart; for phase 2 the command is "cal:volt:hran 442;:cal:phas 0.3", and phase 3 gets a
        // negative offset.
        for (int n : loop)
            s.AskPhase(n, QStringLiteral("cal:volt:hran %1;:cal:phas %2").arg(440 + n).arg(n == 3 ? "-1.5" : "0.3"));
        // Coupling is set to all and the traffic cleared, so the expected list shows each phase's
        // read starting with "inst:coup none;nsel n" regardless of the coupling left before.
        s.Ask("inst:coup all");
        s.emu->clearTraffic();
        auto w = ShowWindow();

        QStringList expected;
        for (int n : loop)
            expected << QStringLiteral("inst:coup none;nsel %1").arg(n) << "cal:volt:hran?" << "cal:meas:volt?"
                     << "cal:meas:curr?" << "cal:phase?";
        QCOMPARE(s.Traffic(), expected + tail);
        for (int n : loop) {
            // Voltage measurement coefficients sit at indices n - 1 and current ones at n + 2; for
            // phase 3 lblMeasCoef_2 reads 1023 and lblMeasCoef_5 reads 513.
            QCOMPARE(Text(w.get(), QStringLiteral("lblOutCoef_%1").arg(n - 1)), QString::number(440 + n));
            QCOMPARE(Text(w.get(), QStringLiteral("lblMeasCoef_%1").arg(n - 1)), QString::number(1020 + n));
            QCOMPARE(Text(w.get(), QStringLiteral("lblMeasCoef_%1").arg(n + 2)), QString::number(510 + n));
            QCOMPARE(Text(w.get(), QStringLiteral("lblPhaseCal_%1").arg(n - 1)), n == 3 ? "-1.5" : "0.3");
        }
        QCOMPARE(Text(w.get(), "lblMeasCurrSPhase"), singlePhase);
        QCOMPARE(Text(w.get(), "lblTambientC"), QStringLiteral("23.0 \u00B0C"));
        // "1.2" and 1.2f convert to the same float, so firmware 1.2 counts as dated while 1.19 and
        // 0.85 do not.
        const bool dated = firmware.toFloat() >= 1.2f;
        QCOMPARE(Child<QLabel>(w.get(), "lblCalDate")->isVisible(), dated);
        QCOMPARE(Child<QLabel>(w.get(), "lblCalDateLbl")->isVisible(), dated);
        // A dated source's date keeps the quotes the source answers with; an undated one reads
        // "n/a".
        QCOMPARE(w->LastCalDate(), dated ? QStringLiteral("\"01-02-2020\"") : QStringLiteral("n/a"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Zq / Zr Series Measurement Calibration - 4500Zq S/N: ZQ1234 [FW = %1]").arg(firmware));
        // A linked three-phase unit numbers its phases, while the simulated unit below shows
        // letters ("B" for the second).
        QCOMPARE(Text(w.get(), "lblPhC_2"), QStringLiteral("3"));
        // An empty error queue shows that none of the activation's commands was refused.
        QCOMPARE(ReadErrorQueue(), QString());
    }

    void simulation_data()
    {
        // The simulated output coefficient follows the upper frequency limit: 1200 Hz gives 450
        // and 5000 Hz gives 750 on every phase.
        QTest::addColumn<float>("upperFrequency");
        QTest::addColumn<QString>("output");
        QTest::newRow("1200 Hz") << 1200.0f << "450";
        QTest::newRow("5000 Hz") << 5000.0f << "750";
    }
    void simulation()
    {
        QFETCH(float, upperFrequency);
        QFETCH(QString, output);
        CalSourceProfile p;
        QVERIFY(Start(p, IF_SIMULATION));
        gModelIndex = 12;   // a second-family unit: phases A, B, C
        gSourceLimits.FreqLimitHigh = upperFrequency;
        // A fixed seed makes the simulated values repeatable; the test only checks that each one
        // parses as a plain number.
        RandomSeam::seed(7);
        auto w = ShowWindow();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Text(w.get(), QStringLiteral("lblOutCoef_%1").arg(i)), output);
        for (const QString &label : Labels(w.get())) {
            double value = 0;
            QVERIFY2(TryLeadingNumber(label, value) && IsPlainNumber(label), qPrintable(label));
        }
        QCOMPARE(Text(w.get(), "lblTambientC"), QStringLiteral("23.0 \u00B0C"));
        // Without a link the date comes from the fixed clock, unquoted, unlike the quoted date a
        // linked source returns.
        QCOMPARE(Text(w.get(), "lblCalDate"), QStringLiteral("03-04-2026"));
        QCOMPARE(Text(w.get(), "lblPhC_1"), QStringLiteral("B"));
        // Loading asks no password without a link.
        const QString path = files.filePath(QStringLiteral("sim.cal"));
        FileDialogSeam::answers().enqueue(path);
        Click(w.get(), QStringLiteral("cmdSaveCalData"));
        // With IF_SIMULATION, Load queues no password, so the loop below proves that no input box
        // opened; the write-back is answered Yes and still ends with the written message.
        Load(w.get(), path, true);
        for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
            QVERIFY(!box.input);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Calibration Data written to AC Source.\r\nPlease recycle power on source to reboot."));
    }

    // -----------------------------------------------------------------------------------------
    // Calibration files
    // -----------------------------------------------------------------------------------------

    // Saved with a fixed clock, the file equals the golden file byte for byte (its own path
    // aside); loaded back it asks nothing and restores every label and the date.
    void saveAndLoadBack()
    {
        CalSourceProfile p;
        // Options given to the emulator profile here are the ones recorded in the golden file.
        p.extra << "options=ADV,MS704";
        QVERIFY(Start(p));
        QVERIFY(StoreTestPassword(kCalFilePassword, kFilePassword));
        // Phase 2's offset and the date are set to values the defaults do not have, so the golden
        // file and the reload both prove they travel through the file.
        s.AskPhase(2, "cal:phas 0.27");
        s.Ask("cal:date \"11-30-2025\"");
        auto w = ShowWindow();
        // The equipment and technician fields are saved into the file as well, so the golden bytes
        // depend on this exact text.
        TypeText(Child<QLineEdit>(w.get(), "txtMake_0"), "Meterco");
        TypeText(Child<QLineEdit>(w.get(), "txtModel_0"), "34401A");
        TypeText(Child<QLineEdit>(w.get(), "txtCalDate_3"), "12-01-2026");
        TypeText(Child<QLineEdit>(w.get(), "txtCalTech"), "N. Ortiz");
        const QStringList before = Labels(w.get());

        // The path is given without a suffix; the window adds ".cal", which is the name read back
        // below.
        const QString path = files.filePath(QStringLiteral("golden"));
        FileDialogSeam::answers().enqueue(path);
        Click(w.get(), QStringLiteral("cmdSaveCalData"));
        const QString saved = path + QStringLiteral(".cal");
        QVERIFY(w->CalDataSaved());
        QCOMPARE(gCalSaveDirectory, files.path());
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Calibration Data As..."));
        QByteArray written = FileBytes(saved);
        // 73 CRLF line ends are counted before the path replacement, since the path itself could
        // hold no line end but could change the byte count.
        QCOMPARE(written.count("\r\n"), 73);
        // The file records its own path, which differs with each temporary directory; replacing it
        // lets the bytes match the golden file.
        written.replace(saved.toUtf8(), "<path>");
        QCOMPARE(written, FileBytes(kGolden));

        // Loading it on the same source: no question but the write-back's, every label back.
        for (int i = 0; i < 3; ++i)
            Child<QLabel>(w.get(), QStringLiteral("lblPhaseCal_%1").arg(i))->clear();
        Child<QLabel>(w.get(), "lblCalDate")->clear();
        MsgBoxSeam::reset();
        s.emu->clearTraffic();
        // Answering No to the write-back keeps the load to the file alone, so the source sees no
        // traffic at all.
        Load(w.get(), saved);
        // Model and serial match this source, so the only question asked is whether to write the
        // data back.
        QCOMPARE(Prompts(), QStringList{kWriteQuestion});
        QCOMPARE(Labels(w.get()), before);
        QCOMPARE(Text(w.get(), "lblCalDate"), QStringLiteral("\"11-30-2025\""));
        QVERIFY(s.Traffic().isEmpty());
        QVERIFY(Child<QPushButton>(w.get(), "cmdLoadCalData")->isEnabled());
    }

    // Files that ask, are refused or cannot be read change no label; a comma in the file's own
    // path shifts the fields, and the values are still found through their anchors.
    void loadQuestionsAndRefusals_data()
    {
        QTest::addColumn<QString>("edit");        // what is done to a saved file
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("loaded");
        // Answers are queued in the order the questions come; after Yes to the serial question, a
        // second answer, No, declines the write-back.
        QTest::newRow("another serial, No") << "serial" << QList<int>{vbNo} << QStringList{kSerialQuestion} << false;
        QTest::newRow("another serial, Yes") << "serial" << QList<int>{vbYes, vbNo}
            << QStringList{kSerialQuestion, kWriteQuestion} << true;
        QTest::newRow("another model, No") << "model" << QList<int>{vbNo} << QStringList{kModelQuestion} << false;
        // The comma in "bench,7.cal" shifts the fields after the path so both the model and the
        // serial seem to differ; with Yes to each, the value is still found by its anchor and the
        // label becomes 460.
        QTest::newRow("a comma in its path, Yes") << "comma" << QList<int>{vbYes, vbYes, vbNo}
            << QStringList{kModelQuestion, kSerialQuestion, kWriteQuestion} << true;
        // Renaming the anchor line makes the file unreadable; the prompt names the file's path and
        // the missing line.
        QTest::newRow("no phase angle line") << "no phase angles" << QList<int>{}
            << QStringList{"The calibration file could not be read:\r\n<path>\r\nThe line \"Phase Angle Calibrations:\" is missing.\r\nNo coefficient was changed."}
            << false;
        // 1e39 lies beyond the largest single-precision value, so the file is refused rather than
        // loaded.
        QTest::newRow("a coefficient beyond single precision") << "1e39" << QList<int>{}
            << QStringList{"The calibration file holds a coefficient that is not a plain number:\r\n\"1e39\"\r\n"
                           "The file was not loaded and nothing was written to the source."}
            << false;
        // A semicolon in a coefficient would add a second command when sent, so such a value is
        // refused as not a plain number.
        QTest::newRow("a command in a coefficient") << "command" << QList<int>{}
            << QStringList{"The calibration file holds a coefficient that is not a plain number:\r\n\"450;:outp 1\"\r\n"
                           "The file was not loaded and nothing was written to the source."}
            << false;
    }
    void loadQuestionsAndRefusals()
    {
        QFETCH(QString, edit);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(bool, loaded);
        CalSourceProfile p;
        QVERIFY(Start(p));
        QVERIFY(StoreTestPassword(kCalFilePassword, kFilePassword));
        auto w = ShowWindow();
        const QString path = files.filePath(edit == QLatin1String("comma") ? QStringLiteral("bench,7.cal") : QStringLiteral("edit.cal"));
        // Saved directly, not through the dialog, so only the load below can show prompts.
        QVERIFY(w->SaveCalDataFile(path));
        QString text = FileText(path);
        // The file's values differ from the source's, so a load shows.
        ReplaceFirst(text, QStringLiteral("Full Scale:\t450"), QStringLiteral("Full Scale:\t460"));
        if (edit == QLatin1String("serial"))
            text.replace(QStringLiteral("\tZQ1234"), QStringLiteral("\tZQ9999"));
        else if (edit == QLatin1String("model"))
            text.replace(QStringLiteral("\t4500Zq"), QStringLiteral("\t3000Zq"));
        else if (edit == QLatin1String("no phase angles"))
            text.replace(QStringLiteral("Phase Angle Calibrations:"), QStringLiteral("Phase Calibrations:"));
        else if (edit == QLatin1String("1e39"))
            text.replace(QStringLiteral("Full Scale:\t460"), QStringLiteral("Full Scale:\t1e39"));
        else if (edit == QLatin1String("command"))
            text.replace(QStringLiteral("Full Scale:\t460"), QStringLiteral("Full Scale:\t450;:outp 1"));
        WriteFileText(path, text);
        const QStringList before = Labels(w.get());
        MsgBoxSeam::reset();
        s.emu->clearTraffic();

        // The password is queued as typed, not in capitals, unlike Load.
        MsgBoxSeam::inputAnswers().enqueue(kFilePassword);
        FileDialogSeam::answers().enqueue(path);
        for (int a : answers)
            MsgBoxSeam::answers().enqueue(a);
        Click(w.get(), QStringLiteral("cmdLoadCalData"));
        QStringList expectedPrompts = prompts;
        // The expected read error names the actual file, so "<path>" in the row is replaced before
        // comparing.
        expectedPrompts.replaceInStrings(QStringLiteral("<path>"), path);
        QCOMPARE(Prompts(), expectedPrompts);
        QStringList after = before;
        // A successful load changes only label 0, from 450 to 460; a refused one leaves all
        // thirteen as they were.
        if (loaded)
            after[0] = QStringLiteral("460");
        QCOMPARE(Labels(w.get()), after);
        // A loaded file counts as saved data; a refused one leaves the flag false, as nothing was
        // saved in this window before.
        QCOMPARE(w->CalDataSaved(), loaded);
        // Every row either declines the write-back or never reaches it, so nothing goes to the
        // source.
        QVERIFY(s.Traffic().isEmpty());
        QVERIFY(Child<QPushButton>(w.get(), "cmdLoadCalData")->isEnabled());
    }

    void splitTabFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("third");
        // One value after the tab fills both outputs; with two, the second output takes the second
        // value ("12.5" and "3.2"); with three it takes the last ("1" and "3"); with no tab both
        // outputs get the whole text.
        QTest::newRow("one value") << "Full Scale:\t450" << "450" << "450";
        QTest::newRow("two values") << "Curr AC Full Scale:\t12.5\t3.2" << "12.5" << "3.2";
        QTest::newRow("three values") << "x\t1\t2\t3" << "1" << "3";
        QTest::newRow("no TAB") << "Full Scale:" << "Full Scale:" << "Full Scale:";
    }
    void splitTabFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, third);
        QString v;
        QString t;
        SplitTabFields(field, v, t);
        QCOMPARE(v, value);
        QCOMPARE(t, third);
    }

    // -----------------------------------------------------------------------------------------
    // Load password
    // -----------------------------------------------------------------------------------------

    void loadPassword_data()
    {
        QTest::addColumn<QString>("stored");     // "test": the test password's hash; "none"; or the text
        QTest::addColumn<QString>("typed");      // a null text is Cancel
        QTest::addColumn<bool>("accepted");
        // Entered in capitals the password is still accepted, so the check ignores case; empty
        // text and Cancel are refused.
        QTest::newRow("test password") << "test" << kFilePassword << true;
        QTest::newRow("in capitals") << "test" << kFilePassword.toUpper() << true;
        QTest::newRow("wrong") << "test" << "loader test 6" << false;
        QTest::newRow("empty") << "test" << "" << false;
        QTest::newRow("Cancel") << "test" << QString() << false;
        // A stored setting that is not a well-formed hash refuses even the right password instead
        // of falling back to another hash.
        QTest::newRow("malformed setting") << "pbkdf2-sha256$100000$zz$00" << kFilePassword << false;
        // With nothing stored the built-in hash is in force, and the test password does not match
        // it.
        QTest::newRow("no setting: the built-in hash") << "none" << kFilePassword << false;
    }
    void loadPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        CalSourceProfile p;
        QVERIFY(Start(p));
        // Command monitoring is on and its list emptied so the lines checked at the end hold only
        // what this load sent.
        gMonitorCommands = 1;
        ShowViewerForm();
        gViewerForm->lstCommands->clear();
        if (stored == QLatin1String("test"))
            QVERIFY(StoreTestPassword(kCalFilePassword, kFilePassword));
        else if (stored != QLatin1String("none"))
            SaveSetting(QStringLiteral("Protection"), QStringLiteral("CalFilePassword"), stored);
        // Only with no stored setting is the hash in force the built-in one.
        if (stored == QLatin1String("none"))
            QCOMPARE(PasswordHashInForce(kCalFilePassword), QString::fromLatin1(kCalFilePassword.builtInHash));
        QVERIFY(IsWellFormedPasswordHash(QString::fromLatin1(kCalFilePassword.builtInHash)));
        auto w = ShowWindow();
        const QString path = files.filePath(QStringLiteral("password.cal"));
        QVERIFY(w->SaveCalDataFile(path));
        MsgBoxSeam::reset();
        s.emu->clearTraffic();
        MsgBoxSeam::inputAnswers().enqueue(typed);
        FileDialogSeam::answers().enqueue(path);
        MsgBoxSeam::answers().enqueue(vbNo);
        Click(w.get(), QStringLiteral("cmdLoadCalData"));

        // value(0) gives an empty entry when nothing was shown, so the check below fails instead
        // of reading past the list.
        const MsgBoxSeam::Shown box = MsgBoxSeam::shown().value(0);
        // The password box is an input box with its text hidden.
        QVERIFY(box.input && box.hidden);
        QCOMPARE(box.title, QStringLiteral("Authorized User Password Verification"));
        QCOMPARE(box.prompt, QStringLiteral("Please enter the Authorization Password\rto gain access to this capability."));
        QCOMPARE(w->CalDataSaved(), accepted);
        if (!accepted) {
            // A refusal shows the password box and the denial only: the file dialog never opens.
            QCOMPARE(MsgBoxSeam::shown().size(), 2);
            QCOMPARE(MsgBoxSeam::lastPrompt(), kDenied);
            // The style is masked down to its icon bits, so the buttons it carries do not affect
            // the comparison with the exclamation icon.
            QCOMPARE(MsgBoxSeam::shown().last().style & 0x70, int(vbExclamation));
            QVERIFY(FileDialogSeam::shown().isEmpty());
        }
        QVERIFY(Child<QPushButton>(w.get(), "cmdLoadCalData")->isEnabled());
        // The typed answer is kept nowhere.
        if (!typed.isEmpty()) {
            // Settings are flushed first so the files on disk hold everything the load stored.
            SyncSettings();
            QDirIterator it(s.settings.path(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                QVERIFY(!FileBytes(it.next()).toLower().contains(typed.toLower().toUtf8()));
            for (const QString &line : MonitorLines())
                QVERIFY(!line.contains(typed, Qt::CaseInsensitive));
        }
    }

    // -----------------------------------------------------------------------------------------
    // Write-back
    // -----------------------------------------------------------------------------------------

    // The coefficients go back in the Part's order, 120 ms apart, the phase offset reformatted;
    // then the store, the date above firmware 1.2, and the lock. The code shows as "****".
    void writeBack_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("dated");
        // The dated row is the only one above firmware 1.2; at 0.91 the unlock goes through the
        // list count as well.
        QTest::newRow("three-phase 1.21") << int(Phases::Three) << "1.21" << true;
        QTest::newRow("split-phase 1.2: no date") << int(Phases::Split) << "1.2" << false;
        QTest::newRow("single-phase 0.91: the list count") << int(Phases::Single) << "0.91" << false;
    }
    void writeBack()
    {
        QFETCH(int, phases);
        QFETCH(QString, firmware);
        QFETCH(bool, dated);
        CalSourceProfile p;
        p.phases = Phases(phases);
        p.firmware = firmware;
        QVERIFY(Start(p));
        QVERIFY(StoreTestPassword(kCalFilePassword, kFilePassword));
        // A list count of 4 is set so the 0.91 row can show it being put back after the unlock.
        s.Ask("list:coun 4");
        gMonitorCommands = 1;
        ShowViewerForm();
        auto w = ShowWindow();
        const QString path = files.filePath(QStringLiteral("write.cal"));
        QVERIFY(w->SaveCalDataFile(path));
        QString text = FileText(path);
        // Phase 1's output coefficient goes from 450 to 460 and its phase offset from 0 to 0.27,
        // which is sent as "0.3"; unchanged offsets go out as "0.0".
        ReplaceFirst(text, QStringLiteral("Full Scale:\t450"), QStringLiteral("Full Scale:\t460"));
        ReplaceFirst(text, QStringLiteral("\t1 = \t0\t"), QStringLiteral("\t1 = \t0.27\t"));
        WriteFileText(path, text);
        gViewerForm->lstCommands->clear();
        s.emu->clearTraffic();
        const QString code = CalSource::Code();
        QElapsedTimer t;
        t.start();
        // The real waits are timed here; the scale is set back to 0.01 once the load returns.
        gWaitTimeScale = 1;   // the write-back's own waits
        Load(w.get(), path, true);
        const qint64 took = t.elapsed();
        gWaitTimeScale = 0.01;

        QStringList expected;
        // At firmware 0.91 the code also goes out as the list count before the unlock, and the
        // count is then restored to 4.
        if (firmware == QLatin1String("0.91"))
            expected << "list:coun " + code << "cal:pass " + code << "list:coun 4";
        else
            expected << "cal:pass " + code;
        // PhasesInUse gives zero-based phase indexes, so phase 1 is i == 0 and is selected as
        // "nsel 1".
        const QList<int> loop = PhasesInUse(gSteadyState.ThreePhase, gModelIndex);
        for (int i : loop) {
            expected << QStringLiteral("inst:coup none;nsel %1").arg(i + 1) << QStringLiteral("cal:volt:hran %1").arg(i == 0 ? 460 : 450 + 0)
                     << QStringLiteral("cal:meas:volt %1").arg(1021 + i) << QStringLiteral("cal:meas:curr %1").arg(511 + i);
            // The single-phase current coefficient follows phase 1's current coefficient, except
            // on single-phase units.
            if (i == 0 && phases != int(Phases::Single))
                expected << "cal:meas:curr:sph 517";
            expected << QStringLiteral("cal:phase %1").arg(i == 0 ? "0.3" : "0.0");
        }
        // The store comes after every phase, then the date from the fixed clock when dated, and
        // the lock "cal:pass 0" last.
        expected << "cal:save";
        if (dated)
            expected << "cal:date \"03-04-2026\"";
        expected << "cal:pass 0";
        QCOMPARE(s.Commands(), expected);
        // The four coefficient commands of each phase are 120 ms apart at least: three phases need
        // 1440 ms or more.
        QVERIFY2(took >= 120 * 4 * loop.size(), qPrintable(QString::number(took)));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Calibration Data written to AC Source.\r\nPlease recycle power on source to reboot."));
        // Undated, the last date is left as it was, so the comparison is with itself.
        QCOMPARE(w->LastCalDate(), dated ? QStringLiteral("03-04-2026") : w->LastCalDate());
        // Reading back from the source shows it holds 460 and 0.3 for phase 1.
        QCOMPARE(s.AskPhase(1, "cal:volt:hran?"), QStringLiteral("460"));
        QCOMPARE(s.AskPhase(1, "cal:phas?"), QStringLiteral("0.3"));
        QCOMPARE(ReadErrorQueue(), QString());

        const QStringList monitor = MonitorLines();
        // The monitor shows the unlock masked as "****" and never the code itself.
        QVERIFY(monitor.contains(QStringLiteral("cal:pass ****")));
        QCOMPARE(monitor.contains(QStringLiteral("list:coun ****")), firmware == QLatin1String("0.91"));
        for (const QString &line : monitor)
            QVERIFY2(!line.contains(code), qPrintable(line));
    }

    // Stops: no access key (nothing sent), a refused unlock (nothing written), and an error
    // after a coefficient command of phase 2 (no store).
    void writeBackStops_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("lastCommand");
        QTest::addColumn<QString>("warning");
        // Without an access key nothing is sent and the warning is the missing-key text.
        QTest::newRow("no access key") << "no key" << QString() << CalAccessKeyMissingText();
        // The source expects another key, so the unlock is refused; the only command left is the
        // lock.
        QTest::newRow("unlock refused") << "wrong key" << "cal:pass 0" << kUnlockFailed;
        // The phase 2 output coefficient is sent unchanged from the file as 450; the emulator
        // refuses it and the source's error is added to the warning.
        QTest::newRow("phase 2 output coefficient refused") << "cal.refuse=hran@2" << "cal:volt:hran 450"
            << kUnlockFailed + "\r\n-222,\"Data out of range\"";
        QTest::newRow("phase 2 voltage coefficient refused") << "cal.refuse=meas:volt@2" << "cal:meas:volt 1022"
            << kUnlockFailed + "\r\n-222,\"Data out of range\"";
    }
    void writeBackStops()
    {
        QFETCH(QString, fault);
        QFETCH(QString, lastCommand);
        QFETCH(QString, warning);
        CalSourceProfile p;
        // Faults named "cal.…" are handed to the emulator profile as they stand.
        if (fault.startsWith(QLatin1String("cal.")))
            p.extra << fault;
        if (fault == QLatin1String("wrong key"))
            p.extra << "cal.access.key=another key";
        // Every row but "no key" has an access key.
        p.accessKey = fault != QLatin1String("no key");
        QVERIFY(Start(p));
        QVERIFY(StoreTestPassword(kCalFilePassword, kFilePassword));
        auto w = ShowWindow();
        const QString path = files.filePath(QStringLiteral("stop.cal"));
        QVERIFY(w->SaveCalDataFile(path));
        MsgBoxSeam::reset();
        s.emu->clearTraffic();
        Load(w.get(), path, true);
        const QStringList commands = s.Commands();
        // A null lastCommand marks the no-key row, in which nothing at all is sent.
        if (lastCommand.isNull()) {
            QVERIFY(s.Traffic().isEmpty());
        } else {
            QVERIFY(!commands.contains(QStringLiteral("cal:save")));
            QVERIFY(commands.contains(lastCommand));
            QCOMPARE(commands.last(), QStringLiteral("cal:pass 0"));
            // Nothing after the refused command but the lock.
            QCOMPARE(commands.lastIndexOf(lastCommand), commands.size() - 2 - (lastCommand == QLatin1String("cal:pass 0") ? -1 : 0));
        }
        const QStringList prompts = Prompts();
        // The last two prompts are the row's warning and then the general error.
        QCOMPARE(prompts.mid(prompts.size() - 2),
                 (QStringList{warning, QStringLiteral("Error occured during Cal Write operation.")}));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // The source fails once the write-back has begun: the link dropped, every later reply
    // dropped, every later reply garbage, one reply 3 s late. A write-back whose error-queue
    // reads go unanswered cannot tell whether the source took the coefficients: it stops without
    // storing them, says why, and locks the source again (over a connection made again when the
    // link went); it is never reported as written. A late reply is made good by the next read.
    void writeBackFaults_data() { AddRunFaultRows(); }
    void writeBackFaults()
    {
        QFETCH(int, fault);
        std::unique_ptr<CalibrationCoefficientsWindow> w;
        const QString path = files.filePath(QStringLiteral("faults.cal"));
        // The window is saved over LAN and the prompts and traffic are emptied before the faulty
        // run begins.
        QVERIFY(SavedOverLan(w, path));
        bool returned = false;
        // The first error-queue read after the high voltage range went out.
        const FaultyRun run = RunWithFault(
            *s.emu, RunFault(fault), {QStringLiteral("syst:err?"), QStringLiteral("cal:volt:hran 450")}, w.get(),
            [&] {
                Load(w.get(), path, true);
                returned = true;
            },
            [&] { return returned; }, 60);
        // A run that did not end as required leaves the window in an unknown state, so the rest is
        // skipped.
        VerifyRunEnded(run, RunFault(fault));
        if (QTest::currentTestFailed())
            return;
        const QStringList prompts = Prompts();
        const QStringList commands = s.Commands();
        // A late reply is made good by the next read, so the write-back ends written and stored.
        if (RunFault(fault) == RunFault::Late) {
            QCOMPARE(prompts.last(), QStringLiteral("Calibration Data written to AC Source.\r\nPlease recycle power on source to reboot."));
            QVERIFY(commands.contains(QStringLiteral("cal:save")));
        } else {
            // Every other fault ends in the fault's reason plus the stop text, then the general
            // error, with no store and the lock sent last.
            QCOMPARE(prompts.mid(prompts.size() - 2),
                     (QStringList{RunFaultReason(RunFault(fault))
                                      + QStringLiteral(" The write-back was stopped: check the source's coefficients."),
                                  QStringLiteral("Error occured during Cal Write operation.")}));
            QVERIFY(!commands.contains(QStringLiteral("cal:save")));
            QCOMPARE(commands.last(), QStringLiteral("cal:pass 0"));
        }
        // The source is locked again: a coefficient command is refused.
        SourceState(*s.emu, QStringLiteral("*cls"));
        // Retried until the settle time runs out, since the source may take time after a dropped
        // link; the refusal code shows the source is locked.
        QTRY_VERIFY_WITH_TIMEOUT((SourceState(*s.emu, QStringLiteral("inst:nsel 1;:cal:meas:volt 999")),
                                  SourceState(*s.emu, QStringLiteral("syst:err?")).startsWith(QLatin1String("-203"))),
                                 kSourceSettlesMs);
        QVERIFY(w->isVisible());
        QVERIFY(Child<QPushButton>(w.get(), "cmdLoadCalData")->isEnabled());
    }

    // One read of the error queue answered 3 s late, after a given command. The queue is read
    // again before anything more is sent: the next coefficient never goes out while the last
    // one may have been refused. After a measurement coefficient the source runs a calibration
    // cycle that holds back "*opc?", so the write-back must not ask it right after the next
    // one. Either way the write-back ends written.
    void lateErrorReadIsReadAgain_data()
    {
        QTest::addColumn<int>("readsBefore");   // error-queue reads answered before the late one
        QTest::addColumn<QString>("command");   // the command the late read follows
        QTest::addColumn<QString>("next");      // the command that must wait for its read
        // The unlock's check of the queue is the first read.
        QTest::newRow("after the output coefficient") << 1 << "cal:volt:hran 450" << "cal:meas:volt 1021";
        // With two reads before it, the late reply is the one after the voltage coefficient, whose
        // calibration cycle must pass before the next command.
        QTest::newRow("after the voltage coefficient: a cycle runs") << 2 << "cal:meas:volt 1021" << "cal:meas:curr 511";
    }
    void lateErrorReadIsReadAgain()
    {
        QFETCH(int, readsBefore);
        QFETCH(QString, command);
        QFETCH(QString, next);
        std::unique_ptr<CalibrationCoefficientsWindow> w;
        const QString path = files.filePath(QStringLiteral("late.cal"));
        QVERIFY(SavedOverLan(w, path));
        // One read of "syst:err?", after readsBefore answered ones, is delayed 3000 ms on the TCP
        // link.
        QVERIFY(s.emu->setFault(QStringLiteral("tcp"), QStringLiteral("delay"), 3000, 1, QStringLiteral("syst:err?"), readsBefore));
        gWaitTimeScale = 1;   // the write-back's own waits, the calibration cycle's length apart
        Load(w.get(), path, true);
        gWaitTimeScale = 0.01;
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Calibration Data written to AC Source.\r\nPlease recycle power on source to reboot."));
        const QStringList traffic = s.Traffic();
        const qsizetype at = traffic.indexOf(command);
        QVERIFY(at >= 0);
        // The command, its late read, the link brought back in step, the read again; then the next.
        QCOMPARE(traffic.mid(at, 5).size(), 5);
        QCOMPARE(traffic.at(at + 1), QStringLiteral("syst:err?"));
        // The double "*opc?" brings the link back in step after the late reply, before the queue
        // is read again.
        QVERIFY2(traffic.at(at + 2).startsWith(QLatin1String("*opc?;*opc?")), qPrintable(traffic.at(at + 2)));
        QCOMPARE(traffic.at(at + 3), QStringLiteral("syst:err?"));
        // The next coefficient goes out only after the repeated read.
        QCOMPARE(traffic.at(at + 4), next);
        QVERIFY(s.Commands().contains(QStringLiteral("cal:save")));
    }

    // -----------------------------------------------------------------------------------------
    // Printed report and closing
    // -----------------------------------------------------------------------------------------

    void printedReport_data()
    {
        QTest::addColumn<int>("phases");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Split-phase prints phases 1 and 3 but not phase 2; single-phase prints plain output
        // coefficients and the single-phase current without any phase heading.
        QTest::newRow("three-phase") << int(Phases::Three)
            << QStringList{"Phase 1 Calibration Coefficients", "Phase 2 Calibration Coefficients",
                           "Phase 3 Calibration Coefficients", "Phase Angle Calibrations:", "Single Phs mode ="}
            << QStringList{};
        QTest::newRow("split-phase") << int(Phases::Split)
            << QStringList{"Phase 1 Calibration Coefficients", "Phase 3 Calibration Coefficients", "Phase Angle Calibrations:"}
            << QStringList{"Phase 2 Calibration Coefficients"};
        QTest::newRow("single-phase") << int(Phases::Single)
            << QStringList{"Output Calibration Coefficients:", "Curr AC Full Scale:"}
            << QStringList{"Phase 1 Calibration Coefficients", "Phase Angle Calibrations:"};
    }
    void printedReport()
    {
        QFETCH(int, phases);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        CalSourceProfile p;
        p.phases = Phases(phases);
        QVERIFY(Start(p));
        auto w = ShowWindow();
        TypeText(Child<QLineEdit>(w.get(), "txtCalTech"), "N. Ortiz");
        // A full equipment line, as a calibration laboratory fills it in.
        TypeText(Child<QLineEdit>(w.get(), "txtMake_0"), "Precision Meter Instruments");
        TypeText(Child<QLineEdit>(w.get(), "txtModel_0"), "DMM-6500 Series 2");
        TypeText(Child<QLineEdit>(w.get(), "txtSerial_0"), "SN-2024-0001193");
        TypeText(Child<QLineEdit>(w.get(), "txtCalDate_0"), "12-01-2026");
        // Each row writes its own PDF, named by its phase count.
        const QString pdf = files.filePath(QStringLiteral("report-%1.pdf").arg(phases));
        // The print goes to this PDF file rather than to a printer.
        FileDialogSeam::printFiles().enqueue(pdf);
        Click(w.get(), QStringLiteral("cmdPrint"));
        const QString text = PdfPageTexts(pdf).join(QLatin1Char('\n'));
        QVERIFY2(!text.isEmpty(), "no report printed");
        // Lines common to every row: the title, the print date from the fixed clock, the options
        // set by DescribeSource, the technician, the source's quoted date and the equipment
        // serial.
        for (const QString &line : present + QStringList{"Zq/Zr Series AC Source Calibration Coefficient Report",
                                                        "Print Date : 03-04-2026 09:08:07", "Installed Options: ADV,-704,",
                                                        "Cal Technician: N. Ortiz", "Last cal date = \"01-02-2020\"",
                                                        "SN-2024-0001193"})
            QVERIFY2(text.contains(line), qPrintable(line));
        for (const QString &line : absent)
            QVERIFY2(!text.contains(line), qPrintable(line));
        // No line runs past the right margin.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const double margin = printer.pageLayout().margins(QPageLayout::Point).right();
        for (const PdfWord &word : PdfWords(pdf))
            QVERIFY2(word.xMax <= word.pageWidth - margin + 0.5, qPrintable(word.text));
        // After printing, the print button is enabled again.
        QVERIFY(Child<QPushButton>(w.get(), "cmdPrint")->isEnabled());
    }

    // Closing stores the equipment under this window's keys and offers to save an unsaved set.
    void closing()
    {
        CalSourceProfile p;
        QVERIFY(Start(p));
        // A value stored before the window opens must still be there after closing.
        SaveSetting(QStringLiteral("Calibration Equipment"), QStringLiteral("Address0"), QStringLiteral("22"));
        auto w = ShowWindow();
        // The shunt factor shows 0.100 and is stored back as 0.100 on closing.
        QCOMPARE(Child<QLineEdit>(w.get(), "txtShuntFactor")->text(), QStringLiteral("0.100"));
        TypeText(Child<QLineEdit>(w.get(), "txtSerial_2"), "SH-9");
        // Yes to the save question, then an empty answer cancels the dialog; the window still
        // closes.
        MsgBoxSeam::answers().enqueue(vbYes);
        FileDialogSeam::answers().enqueue(QString());   // the save dialog cancelled
        w->close();
        QVERIFY(!w->isVisible());
        // The unsaved question is compared exactly as the window words it.
        QCOMPARE(Prompts(), QStringList{"Calibration data has not been save to disk. Do you want to \r\nsave this data to a file?"});
        // The serial typed in row 2 is stored as Serial2 among the equipment settings.
        QCOMPARE(GetSetting(QStringLiteral("Calibration Equipment"), QStringLiteral("Serial2")), QStringLiteral("SH-9"));
        QCOMPARE(GetSetting(QStringLiteral("Calibration Equipment"), QStringLiteral("Shunt Factor")), QStringLiteral("0.100"));
        QCOMPARE(GetSetting(QStringLiteral("Calibration Equipment"), QStringLiteral("Address0")), QStringLiteral("22"));
    }

    // A source that answers late, answers garbage, never answers or drops the link while the
    // activation reads the coefficients: the read ends within its time-outs, a lost reading is
    // shown empty (never as 0), and Save says so and writes no file that a later load would put
    // into the source. A late reply within the time-out is a good one.
    void linkFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("good");
        // A 600 ms delay stays within the time-out and gives a good reading; the other three lose
        // it.
        QTest::newRow("late within the time-out") << "delay" << 600 << true;
        QTest::newRow("garbage") << "garbage" << 0 << false;
        QTest::newRow("no reply") << "drop" << 0 << false;
        QTest::newRow("link dropped") << "close" << 0 << false;
    }
    void linkFaults()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(bool, good);
        CalSourceProfile p;
        QVERIFY(Start(p));
        // Phase 2's voltage measurement coefficient is the reading hit.
        QVERIFY(s.emu->setFault(QStringLiteral("tcp"), kind, value, 1, QStringLiteral("cal:meas:volt?"), 1));
        QElapsedTimer clock;
        clock.start();
        auto w = ShowWindow();
        // The activation must end within 8 s even when a reply never comes.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        // Phase 2's voltage coefficient shows empty when lost; phase 1's, read before the fault,
        // is never shown as 0.
        QCOMPARE(Text(w.get(), QStringLiteral("lblMeasCoef_1")).isEmpty(), !good);
        QVERIFY(Text(w.get(), QStringLiteral("lblMeasCoef_0")) != QStringLiteral("0"));

        const QString path = files.filePath(QStringLiteral("fault-") + kind + QStringLiteral(".cal"));
        // Any earlier file is removed so its existence afterwards reflects only this save.
        QFile::remove(path);
        FileDialogSeam::answers().enqueue(path);
        Click(w.get(), QStringLiteral("cmdSaveCalData"));
        QVERIFY2(clock.elapsed() < 12000, qPrintable(QString::number(clock.elapsed())));
        // A file is written only when every reading is good.
        QCOMPARE(QFileInfo::exists(path), good);
        QCOMPARE(w->CalDataSaved(), good);
        if (!good) {
            // A lost reading gives one prompt that says a value could not be read and that the
            // file was not written.
            QCOMPARE(Prompts().size(), 1);
            QVERIFY2(Prompts().first().contains(QStringLiteral("could not be read")), qPrintable(Prompts().first()));
            QVERIFY(Prompts().first().contains(QStringLiteral("The file was not written.")));
        } else {
            QVERIFY(Prompts().isEmpty());
            // A late but good reading is saved as shown.
            QVERIFY(FileText(path).contains(Text(w.get(), QStringLiteral("lblMeasCoef_1"))));
        }
        // The window stays usable.
        QVERIFY(w->isVisible());
        QVERIFY(Child<QPushButton>(w.get(), "cmdSaveCalData")->isEnabled());
        QVERIFY(Child<QPushButton>(w.get(), "cmdLoadCalData")->isEnabled());
    }
};

// Creates the application and runs every private slot in order; the moc include is needed since
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmRZqs)
#include "tst_frmrzqs.moc"
