// The time to load a normal-size file of each INI-style kind the station reads: the test files
// of the DO-160, MIL-STD-704 and IEC windows, the switching-transient test file and tables, the
// modulation settings, structure tables and test sequences, the distortion limits and the MS704
// durations. Each file is made once by the station's own saver (or written as the station's
// tables are), then loaded again and again through the same routine the window uses; a figure
// is the median of the rounds, each round the mean of enough loads to last a few milliseconds.
// Last, the largest test sequence a test-table window takes (10,000 rows), loaded and saved beside
// a plain read of the same file.
// Uses only routines older builds of the station also have, so that the same program measures
// a build from before a change of the readers beside one from after it.
//   tarvo_bench_file_loads [folder] [rounds]
// The files are made in folder (a temporary one by default); files already there are loaded as
// they are, so two builds can be given the very same files.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "dips/IEC411File.h"
#include "dips/TransientTables.h"
#include "dips/SwitchingTransientWindow.h"
#include "firmware_tests/Do160TestFile.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/MS704Tests.h"
#include "firmware_tests/TestFile704.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"
#include "link/Globals.h"
#include "platform/MsgBox.h"
#include "tables/TableFiles.h"
#include "transient/Modulation.h"

#include "Rounds.h"

namespace {

struct Kind {
    const char *name;
    const char *file;
    std::function<bool(const QString &path)> make;   // false when the saver refused
    std::function<bool(const QString &path)> load;   // false when the reader refused
};

bool WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// The ".704" test file through plain controls, as either MIL-STD-704 window hands them: four
// revisions and four groups of twelve boxes.
class File704 {
public:
    File704()
    {
        for (int i = 0; i < 4; ++i)
            mControls.revisions << new QRadioButton(&mOwner);
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 12; ++b)
                mControls.groups[size_t(g)] << new QCheckBox(QStringLiteral("5.%1.%2 Test %2").arg(g + 1).arg(b + 1), &mOwner);
        mControls.user = {new QLineEdit(&mOwner), new QLineEdit(&mOwner), new QLineEdit(&mOwner), new QLineEdit(&mOwner)};
        mControls.revisionClick = [](int) {};
    }
    bool Save(const QString &path)
    {
        mControls.revisions[2]->setChecked(true);
        for (const auto &group : mControls.groups)
            for (int b = 0; b < group.size(); ++b)
                group[b]->setChecked(b % 3 != 0);
        mControls.user.site->setText(QStringLiteral("Bay 3"));
        mControls.user.testedBy->setText(QStringLiteral("J. Tester"));
        mControls.user.eut->setText(QStringLiteral("Converter unit 12"));
        mControls.user.comment->setText(QStringLiteral("Qualification run"));
        return SaveTestFile704(mControls, path);
    }
    bool Load(const QString &path) { return LoadTestFile704(mControls, path); }

private:
    QWidget mOwner;
    TestFile704Controls mControls;
};

Do160FirmwareTestWindow &Do160Window()
{
    // Never destroyed: a window must not outlive the application at the process's end.
    static Do160FirmwareTestWindow *const w = new Do160FirmwareTestWindow;
    return *w;
}

bool MakeDo160(const QString &path)
{
    Do160FirmwareTestWindow &w = Do160Window();
    w.optStandard[1]->setChecked(true);
    w.optGroup[1]->setChecked(true);
    for (size_t i = 0; i < w.chkNormal.size(); ++i)
        w.chkNormal[i]->setChecked(i % 2 == 0);
    w.txtRepeat->setText(QStringLiteral("3"));
    w.txtSite->setText(QStringLiteral("Bay 3"));
    w.txtComment->setText(QStringLiteral("Qualification run"));
    return SaveTestFile(w, path);
}

SwitchingTransientWindow &DipsWindow()
{
    static SwitchingTransientWindow *const w = new SwitchingTransientWindow;
    return *w;
}

bool MakeDips(const QString &path)
{
    SwitchingTransientWindow &w = DipsWindow();
    for (const char *name : {"txtVNom", "txtFNom", "txtUserDelay", "txtRepeat", "txtFreqF1", "txtFreqF2"})
        if (auto *box = w.findChild<QLineEdit *>(QString::fromLatin1(name)))
            box->setText(QStringLiteral("115"));
    return w.SaveDipTestFile(path);
}

bool MakeIec(const QString &path)
{
    IEC411TestDataRec data;
    data.SeqRepeat = 3;
    data.SeqDuration = 10;
    data.SeqNumberDips = 20;
    for (int i = 0; i < 20; ++i) {
        data.TestLevel[size_t(i)] = qint16(i * 5);
        data.CycleTime[size_t(i)] = 0.5f + float(i);
        data.StartPhase[size_t(i)] = float((i % 4) * 90);
        data.GapDelay[size_t(i)] = 1;
    }
    data.FallTimeVar = 2;
    data.HoldTimeVar = 1;
    data.RiseTimeVar = 2;
    data.VarLevel = {40, 70, 0};
    data.InterVarDelay = {1, 1, 0};
    IEC411FileBoxes boxes;
    boxes.TestedBy = QStringLiteral("J. Tester");
    boxes.Site = QStringLiteral("Bay 3");
    boxes.EUT = QStringLiteral("Converter unit 12");
    boxes.Comment = QStringLiteral("Qualification run");
    boxes.PreTest = QStringLiteral("5");
    boxes.Parm = {QStringLiteral("230"), QStringLiteral("50")};
    return SaveIEC411File(path, data, boxes);
}

bool LoadIec(const QString &path)
{
    IEC411TestDataRec data;
    IEC411FileBoxes boxes;
    MsgBoxSeam::reset();
    return LoadIEC411File(path, data, boxes);
}

// The switching-transient tables: eleven transient types of five times and two frequencies.
bool MakeTransientTable(const QString &path)
{
    QByteArray text;
    for (int type = 1; type <= 11; ++type) {
        text += "[TransientType" + QByteArray::number(type) + "]\r\n";
        for (int t = 1; t <= 5; ++t)
            text += "Time" + QByteArray::number(t) + "=" + QByteArray::number(10 * type + t) + "\r\n";
        text += "FreqF1=360\r\nFreqF2=800\r\n";
    }
    return WriteText(path, text);
}

bool LoadTransientTable(const QString &path)
{
    TransientTableData data;
    QString error;
    return ReadTransientTable(path, data, error);
}

bool MakeModulation(const QString &path)
{
    ModulationRecords r{};
    r[MODULATION_VOLTAGE] = {115.0f, 5.8f, 10.0f, 1, 7};
    r[MODULATION_FREQUENCY] = {400.0f, 20.0f, 10.0f, 3, 0};
    QString error;
    return WriteModulationFile(path, r, error);
}

bool LoadModulation(const QString &path)
{
    ModulationRecords r{};
    QString error;
    return ReadModulationFile(path, r, error);
}

// A structure table of a power group: forty tests of four columns.
bool MakeStructure(const QString &path)
{
    QByteArray text = "[Dimensions]\r\nNoRows=40\r\nNoCols=4\r\nDescription=115 VAC variable frequency\r\n"
                      "[GridData]\r\nHeader0=No\r\nHeader1=Section\r\nHeader2=Para\r\nHeader3=Title\r\n"
                      "Header4=Sequence\r\nColWidth0=5\r\nColWidth1=10\r\nColWidth2=10\r\nColWidth3=50\r\n"
                      "ColWidth4=25\r\n";
    for (int j = 1; j <= 40; ++j) {
        text += "[RowData" + QByteArray::number(j) + "]\r\n";
        text += "Section=5.2." + QByteArray::number(j) + "\r\nPara=" + QByteArray::number(j % 5) +
                "\r\nTitle=Steady-state voltage and frequency, test " + QByteArray::number(j) +
                "\r\nSequence=SEQ_VF" + QByteArray::number(j) + "\r\n";
    }
    return WriteText(path, text);
}

bool LoadStructure(const QString &path)
{
    StructureTable table;
    QString error;
    return ReadStructureTable(path, table, error);
}

// A test sequence of a hundred steps of thirteen columns.
bool MakeSequence(const QString &path)
{
    SequenceData d;
    d.rows = 100;
    d.cols = 13;
    d.description = QStringLiteral("Voltage transients, normal");
    d.phaseDisplay = 1;
    for (int i = 0; i <= d.cols; ++i) {
        d.headers << (i == 0 ? QStringLiteral("Step") : i == 3 ? QStringLiteral("Dwell") : QStringLiteral("Col%1").arg(i));
        d.widthTwips << 400.0;
    }
    for (int j = 0; j < d.rows; ++j) {
        QStringList row;
        for (int i = 1; i <= d.cols; ++i)
            row << QString::number(j + i);
        d.cells << row;
    }
    QString error;
    return WriteSequenceFile(path, 4400, d, error);
}

bool LoadSequence(const QString &path)
{
    SequenceData d;
    QString error;
    return ReadSequenceFile(path, 4400, d, error);
}

// The distortion limits of an equipment table: THD and fifty harmonic limits.
bool MakeLimits(const QString &path)
{
    QByteArray text = "[TABLE_A]\r\nIthd=10.0\r\n";
    for (int n = 1; n <= 50; ++n)
        text += "IHarmLimit_" + QByteArray::number(n) + "=" + QByteArray::number(n % 2 ? 40.0 / n : 1.0, 'f', 2) + "\r\n";
    return WriteText(path, text);
}

bool LoadLimits(const QString &path)
{
    return !ReadDistortionLimits(path, QStringLiteral("TABLE_A")).Harmonic[1].isEmpty();
}

// The MS704 durations: five power groups of 33 tests.
bool MakeDurations(const QString &path)
{
    QByteArray text;
    for (int g = 0; g < 5; ++g) {
        text += "[MS704_Group_" + QByteArray::number(g) + "]\r\n";
        for (int t = 0; t < 33; ++t)
            text += "time_secs_" + QByteArray::number(t) + "=" + QByteArray::number(30 + g * 33 + t) + "\r\n";
    }
    return WriteText(path, text);
}

bool LoadDurations(const QString &path)
{
    return ReadMS704Durations(path, 2).size() == 33;
}

// The largest test sequence the test-table windows take: 10,000 steps of thirteen columns (a
// dwell, a frequency, voltages and slews of three phases, a description), as a window saves it.
SequenceData LargestSequence()
{
    SequenceData d;
    d.rows = kMaxTableFileRows;
    d.cols = 13;
    d.description = QStringLiteral("Voltage transients, normal");
    d.phaseDisplay = 1;
    d.headers = QStringList{"Step", "Dwell", "Freq", "F_Slew", "VoltA", "V_SlewA", "VoltB", "V_SlewB", "VoltC",
                            "V_SlewC", "PhaseB", "PhaseC", "Shape", "Description"};
    for (int i = 0; i <= d.cols; ++i)
        d.widthTwips << 400.0;
    for (int j = 0; j < d.rows; ++j) {
        const QString volts = QString::number(100 + j % 30) + QStringLiteral(".5");
        d.cells << QStringList{QString::number(0.05 * (1 + j % 20)), QString::number(360 + j % 440),
                               QStringLiteral("MAX"), volts, QStringLiteral("1000"), volts, QStringLiteral("1000"),
                               volts, QStringLiteral("1000"), QStringLiteral("240"), QStringLiteral("120"),
                               QStringLiteral("SINE"), QStringLiteral("Step %1").arg(j + 1)};
    }
    return d;
}

// A plain read of a text file: read whole, decoded and split into its lines.
bool PlainRead(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
    return lines.size() > 1;
}

// Load and save of the largest test sequence beside a plain read of the same file, in turns
// within each round, with the ratios of each round.
int LargestSequenceFigures(const QString &folder, int rounds)
{
    const QString path = QDir(folder).filePath(QStringLiteral("sequence-10000.seq"));
    const QString saved = QDir(folder).filePath(QStringLiteral("sequence-10000-saved.seq"));
    const SequenceData written = LargestSequence();
    QString error;
    if (!QFileInfo::exists(path) && !WriteSequenceFile(path, 4400, written, error)) {
        std::printf("The 10,000-row test sequence could not be made: %s\n", qPrintable(error));
        return 1;
    }
    QFile::remove(saved);
    QFile::copy(path, saved);
    SequenceData loaded;
    const auto load = [&] { return ReadSequenceFile(path, 4400, loaded, error); };
    const auto save = [&] { return WriteSequenceFile(saved, 4400, loaded, error); };
    if (!load() || !save() || !PlainRead(path)) {
        std::printf("The 10,000-row test sequence could not be loaded or saved: %s\n", qPrintable(error));
        return 1;
    }
    RoundValues loads, saves, plain, loadRatio, saveRatio;
    for (int r = 0; r < rounds; ++r) {
        double l = -1, s = -1, p = -1;
        InTurn(r, [&] { l = SecondsPerCall(load, 1); s = SecondsPerCall(save, 1); },
               [&] { p = SecondsPerCall([&] { return PlainRead(path); }, 3); });
        if (l <= 0 || s <= 0 || p <= 0)
            return 1;
        loads.add(l);
        saves.add(s);
        plain.add(p);
        loadRatio.add(l / p);
        saveRatio.add(s / p);
    }
    std::printf("Test sequence of %d rows and %d columns (%lld bytes): load %s, save over it %s, a plain read "
                "(read whole, decoded, split into lines) %s; load against the plain read %s, save %s\n",
                written.rows, written.cols, static_cast<long long>(QFileInfo(path).size()),
                FormatSeconds(loads.median()).c_str(), FormatSeconds(saves.median()).c_str(),
                FormatSeconds(plain.median()).c_str(), loadRatio.withSpread().c_str(), saveRatio.withSpread().c_str());
    return 0;
}

// Seconds per load: the median of rounds, each the mean of loads lasting at least 5 ms.
double SecondsPerLoad(const Kind &kind, const QString &path, int rounds, bool &ok)
{
    ok = kind.load(path);
    QElapsedTimer timer;
    timer.start();
    int perRound = 1;
    while (timer.nsecsElapsed() < 5000000) {
        ok = kind.load(path) && ok;
        ++perRound;
    }
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        timer.restart();
        for (int i = 0; i < perRound; ++i)
            ok = kind.load(path) && ok;
        samples.push_back(double(timer.nsecsElapsed()) / 1e9 / perRound);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("TARVO_TEST", "1");    // no box waits for a click
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    QDir().mkpath(folder);
    ResetLinkGlobals();

    File704 file704;
    const std::vector<Kind> kinds = {
        {"DO-160 test file", "test.160", MakeDo160, [](const QString &p) { return LoadTestFile(Do160Window(), p); }},
        {"MIL-STD-704/MS704 test file", "test.704", [&](const QString &p) { return file704.Save(p); },
         [&](const QString &p) { return file704.Load(p); }},
        {"IEC test file", "test.411", MakeIec, LoadIec},
        {"switching-transient test file", "test.dip", MakeDips,
         [](const QString &p) { return DipsWindow().LoadDipTestFile(p); }},
        {"switching-transient tables", "tables.ini", MakeTransientTable, LoadTransientTable},
        {"modulation", "test.mod", MakeModulation, LoadModulation},
        {"structure table", "structure.ini", MakeStructure, LoadStructure},
        {"test sequence", "sequence.seq", MakeSequence, LoadSequence},
        {"distortion limits", "limits.ini", MakeLimits, LoadLimits},
        {"MS704 durations", "durations.ini", MakeDurations, LoadDurations},
    };
    std::printf("%-32s %10s %14s\n", "kind", "bytes", "us per load");
    int failures = 0;
    for (const Kind &kind : kinds) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kind.file));
        if (!QFileInfo::exists(path) && !kind.make(path)) {
            std::printf("%-32s could not be made\n", kind.name);
            ++failures;
            continue;
        }
        bool ok = false;
        const double seconds = SecondsPerLoad(kind, path, rounds, ok);
        std::printf("%-32s %10lld %14.1f%s\n", kind.name, static_cast<long long>(QFileInfo(path).size()), seconds * 1e6,
                    ok ? "" : "   (refused)");
        if (!ok)
            ++failures;
    }
    failures += LargestSequenceFigures(folder, std::max(7, rounds / 2));
    return failures == 0 ? 0 : 1;
}
