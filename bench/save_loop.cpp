// Saves one kind of the station's files over and over for the kill-during-save script
// (scripts/kill-during-save): two versions of the same file, differing in every value, saved in
// turn by the station's own saver, until the process is killed. Killed at any moment, the file
// must hold one version or the other, whole.
//   tarvo_save_loop once <kind> <path> <0|1>     saves one version and ends
//   tarvo_save_loop loop <kind> <path> <ready>   saves versions 1, 0, 1 ... after creating <ready>
//   tarvo_save_loop kinds                        lists the kinds
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <cstdio>
#include <functional>
#include <map>

#include "dips/IEC411File.h"
#include "dips/SwitchingTransientWindow.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"
#include "firmware_tests/Do160TestFile.h"
#include "firmware_tests/TestFile704.h"
#include "link/Globals.h"
#include "platform/AppSettings.h"
#include "shell/SetupFile.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"
#include "tables/TableFiles.h"
#include "transient/DirectListFile.h"
#include "transient/MacroFile.h"
#include "transient/Modulation.h"
#include "transient/TransientListFile.h"
#include "waveform/WaveFile.h"

namespace {

// Saves version v (0 or 1) of one kind of file to path; false when the saver refused.
using Saver = std::function<bool(const QString &path, int v)>;

// Appends the version digit to the stem: Text("Site ", 1) gives "Site 1", so each text a saver
// writes differs between versions 0 and 1.
QString Text(const char *stem, int v)
{
    return QString::fromLatin1(stem) + QString::number(v);
}

// The MIL-STD-704 test file through plain controls, as either window hands them.
class File704 {
public:
    // Builds four revision buttons, four groups of eight boxes and four line edits, all children
    // of mOwner, so Qt deletes them when mOwner goes.
    File704()
    {
        for (int i = 0; i < 4; ++i)
            mControls.revisions << new QRadioButton(&mOwner);
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 8; ++b)
                mControls.groups[size_t(g)] << new QCheckBox(QStringLiteral("Test %1.%2").arg(g).arg(b), &mOwner);
        mControls.user = {new QLineEdit(&mOwner), new QLineEdit(&mOwner), new QLineEdit(&mOwner), new QLineEdit(&mOwner)};
    }
    // Version 0 checks revision 1 and version 1 checks revision 3. Each box flips between
    // versions: box 0 is checked for v = 0 and unchecked for v = 1.
    bool Save(const QString &path, int v)
    {
        mControls.revisions[v == 0 ? 1 : 3]->setChecked(true);
        for (const auto &group : mControls.groups)
            for (int b = 0; b < group.size(); ++b)
                group[b]->setChecked((b + v) % 2 == 0);
        mControls.user.site->setText(Text("Site ", v));
        mControls.user.testedBy->setText(Text("Tester ", v));
        mControls.user.eut->setText(Text("Unit ", v));
        mControls.user.comment->setText(Text("Comment ", v));
        return SaveTestFile704(mControls, path);
    }

private:
    // Parent of every control the constructor makes; it takes none of them onto the screen and
    // exists only to own them.
    QWidget mOwner;
    TestFile704Controls mControls;
};

// The window is made on the first call and reused by every later save. Version 0 picks standard 0,
// group 1 and repeat 2; version 1 picks standard 1, group 2 and repeat 5. The normal boxes
// alternate so that each flips, and the first phase's voltage in the global steady state is also
// set to 115 or 230.
bool SaveDo160(const QString &path, int v)
{
    // Never destroyed: a window must not outlive the application at the process's end.
    static Do160FirmwareTestWindow *const w = new Do160FirmwareTestWindow;
    w->optStandard[size_t(v == 0 ? 0 : 1)]->setChecked(true);
    w->optGroup[size_t(v == 0 ? 1 : 2)]->setChecked(true);
    for (size_t i = 0; i < w->chkNormal.size(); ++i)
        w->chkNormal[i]->setChecked((int(i) + v) % 2 == 0);
    w->txtRepeat->setText(v == 0 ? QStringLiteral("2") : QStringLiteral("5"));
    w->txtSite->setText(Text("Site ", v));
    w->txtComment->setText(Text("Comment ", v));
    gSteadyState.Phase[0].Voltage = v == 0 ? 115 : 230;
    return SaveTestFile(*w, path);
}

// The boxes are found by object name, and a name the window lacks is skipped. Each box found gets
// 115 in version 0 and 200 in version 1, and the retrigger box is checked only in version 1.
bool SaveDips(const QString &path, int v)
{
    static SwitchingTransientWindow *const w = new SwitchingTransientWindow;
    for (const char *name : {"txtVNom", "txtFNom", "txtUserDelay", "txtRepeat", "txtFreqF1", "txtFreqF2"})
        if (auto *box = w->findChild<QLineEdit *>(QString::fromLatin1(name)))
            box->setText(QString::number(v == 0 ? 115 : 200));
    if (auto *box = w->findChild<QCheckBox *>(QStringLiteral("chkRetrigger")))
        box->setChecked(v == 1);
    return w->SaveDipTestFile(path);
}

// Most fields change with v. For example, TestLevel[5] is 5 in version 0 and 95 in version 1, and
// StartPhase is 0 against 90. The third entries of VarLevel and InterVarDelay stay 0 in both
// versions.
bool SaveIec(const QString &path, int v)
{
    IEC411TestDataRec data;
    data.SeqRepeat = qint16(v == 0 ? 3 : 5);
    data.SeqDuration = qint16(v == 0 ? 10 : 12);
    data.SeqNumberDips = 20;
    for (int i = 0; i < 20; ++i) {
        data.TestLevel[size_t(i)] = qint16(v == 0 ? i : 100 - i);
        data.CycleTime[size_t(i)] = v == 0 ? 0.5f + float(i) : 25.0f + float(i);
        data.StartPhase[size_t(i)] = v == 0 ? 0.0f : 90.0f;
        data.GapDelay[size_t(i)] = qint16(v == 0 ? 1 : 2);
    }
    data.FallTimeVar = v == 0 ? 2 : 3;
    data.HoldTimeVar = v == 0 ? 1 : 4;
    data.RiseTimeVar = v == 0 ? 2 : 5;
    data.VarLevel = {qint16(v == 0 ? 40 : 70), qint16(v == 0 ? 0 : 80), 0};
    data.InterVarDelay = {qint16(v == 0 ? 1 : 3), qint16(v == 0 ? 1 : 4), 0};
    IEC411FileBoxes boxes;
    boxes.TestedBy = Text("Tester ", v);
    boxes.Site = Text("Site ", v);
    boxes.EUT = Text("Unit ", v);
    boxes.Comment = Text("Comment ", v);
    boxes.IncludePeak = v == 1;
    boxes.PreTest = QString::number(v == 0 ? 5 : 9);
    boxes.Parm = {v == 0 ? QStringLiteral("230") : QStringLiteral("120"), v == 0 ? QStringLiteral("50") : QStringLiteral("60")};
    return SaveIEC411File(path, data, boxes);
}

// Only the voltage and frequency records are filled; the others stay value-initialized. The last
// field of the frequency record is 0 in both versions.
bool SaveModulation(const QString &path, int v)
{
    ModulationRecords r{};
    r[MODULATION_VOLTAGE] = {v == 0 ? 115.0f : 230.0f, v == 0 ? 5.8f : 11.5f, v == 0 ? 10.0f : 20.0f,
                             short(v == 0 ? 1 : 2), short(v == 0 ? 1 : 7)};
    r[MODULATION_FREQUENCY] = {v == 0 ? 400.0f : 60.0f, v == 0 ? 20.0f : 3.0f, v == 0 ? 10.0f : 5.0f,
                               short(v == 0 ? 3 : 4), 0};
    QString error;
    return WriteModulationFile(path, r, error);
}

// There are 14 headers and widths, one for the step column plus one per data column, but each row
// holds 13 cells. Cell (j = 2, i = 3) holds 5 in version 0 and 1006 in version 1.
bool SaveSequence(const QString &path, int v)
{
    SequenceData d;
    d.rows = 100;
    d.cols = 13;
    d.description = Text("Sequence ", v);
    d.phaseDisplay = v;
    for (int i = 0; i <= d.cols; ++i) {
        d.headers << (i == 0 ? QStringLiteral("Step") : i == 3 ? QStringLiteral("Dwell") : QStringLiteral("Col%1").arg(i));
        d.widthTwips << (v == 0 ? 400.0 : 600.0);
    }
    for (int j = 0; j < d.rows; ++j) {
        QStringList row;
        for (int i = 1; i <= d.cols; ++i)
            row << QString::number(v == 0 ? j + i : 1000 + j * i);
        d.cells << row;
    }
    QString error;
    return WriteSequenceFile(path, 4400, d, error);
}

// Writes 200 entries: "volt 0" through "volt 199" in version 0, and "freq 400;:outp 1" through
// "freq 599;:outp 1" in version 1.
bool SaveMacro(const QString &path, int v)
{
    QStringList entries;
    for (int i = 0; i < 200; ++i)
        entries << (v == 0 ? QStringLiteral("volt %1").arg(i) : QStringLiteral("freq %1;:outp 1").arg(400 + i));
    QString error;
    return WriteMacroEntries(path, entries, error);
}

// Fills lists 1 to kListCount and points 0 to kListPoints inclusive; list index 0 keeps its
// value-initialized entries. Point 3 of list 2 is 3 in version 0 and 106 in version 1.
bool SaveDirectList(const QString &path, int v)
{
    DirectListSettings s;
    s.comment = Text("List ", v);
    s.repeat = v == 0 ? 3 : 7;
    ListTable table{};
    for (int k = 1; k <= kListCount; ++k)
        for (int p = 0; p <= kListPoints; ++p)
            table[size_t(k)][size_t(p)] = ListValue::Num(v == 0 ? p : 100 + p * k);
    QString error;
    return SaveDirectListFile(path, s, table, error);
}

// Writes 99 step rows whose voltage column runs from 115 + v upwards, followed by one row of kind
// "Empty", which gives 100 rows in all.
bool SaveTransientList(const QString &path, int v)
{
    TransientListSettings s;
    s.comment = Text("Transient ", v);
    s.runCount = v == 0 ? 1 : 9;
    QList<TransientRow> rows;
    for (int r = 0; r < 99; ++r)
        rows << TransientRow{QStringLiteral("Step"), QString::number(v == 0 ? 0.1 : 0.2), QString::number(115 + v + r),
                             QStringLiteral("400"), QStringLiteral("0"), QString(), QStringLiteral("0")};
    rows << TransientRow{QStringLiteral("Empty")};
    QString error;
    return SaveTransientListFile(path, s, rows, error);
}

// Every phase gets voltage 115 or 120 and current limit 10 or 5, the frequency is 400 or 60, and
// the writer's second argument is 1 or 4.
bool SaveSetup(const QString &path, int v)
{
    SteadyStateRec s;
    s.Frequency = v == 0 ? 400 : 60;
    for (PhaseSettingsRec &p : s.Phase) {
        p.Voltage = v == 0 ? 115 : 120;
        p.CurrentLimit = v == 0 ? 10 : 5;
    }
    QString error;
    return WriteSetupFile(path, v == 0 ? 1 : 4, s, error);
}

bool SaveWave(const QString &path, int v)
{
    std::array<float, 1024> values{};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = v == 0 ? float(i) / 1024.0f : -float(i) / 2048.0f;
    QString error;
    return WriteWaveFile(path, values, error);
}

// Only the folder of path is used; the store's own file there is what changes. The globals are set
// before SaveSettings so that it writes them. The result is always true, because SaveSettings
// returns nothing to check.
bool SaveSettingsFile(const QString &path, int v)
{
    // The store is the file "Tarvo.ini" of the given path's folder.
    AppSettingsSeam::SetLocation(QFileInfo(path).absolutePath());
    gCmdDelay = v == 0 ? 20 : 35;
    gCommPort = v == 0 ? 1 : 4;
    gIpAddress = v == 0 ? QStringLiteral("10.0.0.7") : QStringLiteral("192.168.0.9");
    gReportHeaders = {Text("Lab ", v), Text("Bench ", v)};
    gWaveGraphSettings.BufferSize = v == 0 ? 16 : 8;
    SaveSettings();
    return true;
}

// Built on the first call and kept for the whole process; the File704 is never deleted, just like
// the windows. Because std::map orders its keys, "kinds" prints the names in sorted order.
const std::map<QString, Saver> &Savers()
{
    static File704 *const file704 = new File704;
    static const std::map<QString, Saver> savers = {
        {QStringLiteral("do160"), SaveDo160},
        {QStringLiteral("mil704"), [](const QString &path, int v) { return file704->Save(path, v); }},
        {QStringLiteral("iec411"), SaveIec},
        {QStringLiteral("switching-transient"), SaveDips},
        {QStringLiteral("modulation"), SaveModulation},
        {QStringLiteral("test-sequence"), SaveSequence},
        {QStringLiteral("macro"), SaveMacro},
        {QStringLiteral("direct-list"), SaveDirectList},
        {QStringLiteral("transient-list"), SaveTransientList},
        {QStringLiteral("setup"), SaveSetup},
        {QStringLiteral("waveform"), SaveWave},
        {QStringLiteral("settings"), SaveSettingsFile},
    };
    return savers;
}

// Returns 2 so that a wrong command line can be told apart from a refused save, which exits with
// 1.
int Usage()
{
    std::fprintf(stderr, "usage: tarvo_save_loop once <kind> <path> <0|1> | loop <kind> <path> <ready> | kinds\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TARVO_TEST", "1");     // message boxes never wait for a click
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // "kinds" is taken only when it is the sole argument.
    if (args.size() == 2 && args[1] == QLatin1String("kinds")) {
        for (const auto &[name, saver] : Savers())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    // Both "once" and "loop" need exactly four arguments after the program name.
    if (args.size() != 5)
        return Usage();
    const auto found = Savers().find(args[2]);
    if (found == Savers().end())
        return Usage();
    const Saver &save = found->second;
    const QString path = args[3];
    // A fourth argument that is not a number converts to 0, so it saves version 0. The exit code
    // is 0 after a save and 1 after a refusal.
    if (args[1] == QLatin1String("once"))
        return save(path, args[4].toInt()) ? 0 : 1;
    if (args[1] != QLatin1String("loop"))
        return Usage();
    // Everything a save needs is made by a first save, before the script may kill us.
    if (!save(path, 0))
        return 1;
    // The empty ready file is created only after the first save has succeeded. If it cannot be
    // created, the program exits before the loop starts.
    QFile ready(args[4]);
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    // XOR with 1 alternates v as 1, 0, 1, and so on. The loop ends only when a save is refused
    // (exit 1) or the process is killed.
    for (int v = 1;; v ^= 1)
        if (!save(path, v))
            return 1;
}
