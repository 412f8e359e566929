// The IEC 61000-4-11 test file and its user-data companion.
#include "dips/IEC411File.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <cmath>
#include <limits>

#include "link/Helpers.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"

namespace {

// Reads and writes the IEC 61000-4-11 test file and its user-data companion as INI sections.
// IniAccess loads a file once, turns every failed read or write into a thrown FileFailure, and
// Save writes the whole document in one step; the public functions catch the failure and show its
// text in a message box. Loading reads into copies, holds every value within the ranges the window
// takes, and assigns the copies only when nothing was refused. User data passes through line edits
// found by name on the given window.
const QString kTestSection = QStringLiteral("IEC-1000-4-11");
const QString kUserSection = QStringLiteral("UserData");
const QString kPretestSection = QStringLiteral("Pretest");
const QString kNominalSection = QStringLiteral("Nominal");
const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");
const QString kWriteFailed = QStringLiteral("Path/File access error");

// A failure of the reader or writer: its standard text.
struct FileFailure {
    QString text;
};

// value held within low..high, as a 16-bit field (qBound's order).
qint16 Held(int low, int value, int high)
{
    // Held(1, 75, 60) gives 60; Held(1, 0, 60) gives 1.
    return static_cast<qint16>(qBound(low, value, high));
}

QString Key(const char *stem, int index)
{
    // Key("TestLevel", 3) gives "TestLevel3".
    return QString::fromLatin1(stem) + QString::number(index);
}

// Reads and writes of one file, read once into a document that a save writes whole; each
// throws FileFailure.
class IniAccess {
public:
    // Reads the file at path (a missing one reads as a file without keys).
    explicit IniAccess(const QString &path) : mPath(path)
    {
        QString error;
        // The loader's own error text becomes the failure.
        if (!mFile.Load(path, error))
            throw FileFailure{error};
    }

    void Write(const QString &section, const QString &key, const QString &value)
    {
        if (!mFile.Set(section, key, value))
            throw FileFailure{kWriteFailed};
    }
    // Both write into the test section only.
    void WriteInt(const QString &key, int value) { Write(kTestSection, key, QString::number(value)); }
    void WriteSingle(const QString &key, float value) { Write(kTestSection, key, ShortestSingleText(value)); }
    bool Has(const QString &key) const { return mFile.Has(kTestSection, key); }
    // The whole file in one step.
    void Save() const
    {
        QString error;
        if (!mFile.Save(mPath, error))
            throw FileFailure{kWriteFailed};
    }

    // A profile integer that must fit 16 bits. A field the station writes as a whole number holds
    // nothing but its digits ("3e2" would read as 3); leading is for one it writes as typed.
    qint16 Int16(const QString &section, const QString &key, int defaultValue, bool leading = false) const
    {
        // With leading the leading number is taken; otherwise WholeNumber gives no value for text
        // that is not a whole number, and the failure carries the document's invalid-value text.
        const std::optional<int> v =
            leading ? std::optional<int>(mFile.Int(section, key, defaultValue)) : mFile.WholeNumber(section, key, defaultValue);
        if (!v)
            throw FileFailure{mFile.InvalidValueText(section, key)};
        // 40000 reads but does not fit 16 bits: Overflow.
        if (*v < std::numeric_limits<qint16>::min() || *v > std::numeric_limits<qint16>::max())
            throw FileFailure{kOverflow};
        return static_cast<qint16>(*v);
    }
    QString Text(const QString &section, const QString &key, const QString &defaultValue) const
    {
        return mFile.Value(section, key, defaultValue);
    }

private:
    QString mPath;
    IniDocument mFile;
};

// A single written by this or another machine: a point or a comma as the decimal character.
bool TryFileSingle(const QString &text, float &value)
{
    QString t = text.trimmed();
    // "1,5" reads as 1.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Infinite, NaN, or beyond the float range such as "1e39" is refused.
    if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(v);
    return true;
}

float FileSingle(const QString &text)
{
    float v = 0;
    if (!TryFileSingle(text, v))
        throw FileFailure{kTypeMismatch};
    return v;
}

void WriteTestFile(IniAccess &ini, const IEC411TestDataRec &data, const IEC411FileBoxes &boxes)
{
    ini.WriteInt(QStringLiteral("SeqRepeat"), data.SeqRepeat);
    ini.WriteInt(QStringLiteral("SeqDuration"), data.SeqDuration);
    ini.WriteInt(QStringLiteral("SeqNumberDips"), data.SeqNumberDips);
    // A count outside 0..100 still writes at most 100 steps.
    const int steps = qBound(0, int(data.SeqNumberDips), kIEC411MaxDips);
    for (int i = 0; i < steps; ++i) {
        ini.WriteInt(Key("TestLevel", i), data.TestLevel[i]);
        ini.WriteSingle(Key("CycleTime", i), data.CycleTime[i]);
        ini.WriteSingle(Key("StartPhase", i), data.StartPhase[i]);
        ini.WriteInt(Key("GapDelay", i), data.GapDelay[i]);
        // A step whose dips or gap differ from the shared values keeps its own (a file of
        // uniform steps reads as it always has); a step's key from an earlier save is rewritten.
        const QString repeatKey = Key("SeqRepeat", i);
        // With SeqRepeat 3, a step of 5 dips writes "SeqRepeatN=5"; a step of 0, which counts as
        // 3, writes nothing unless its key already exists in the file.
        if (StepDipCount(data, i) != data.SeqRepeat || ini.Has(repeatKey))
            ini.WriteInt(repeatKey, StepDipCount(data, i));
        const QString gapKey = Key("SeqDuration", i);
        if (StepDipGap(data, i) != data.SeqDuration || ini.Has(gapKey))
            ini.WriteInt(gapKey, StepDipGap(data, i));
    }
    ini.WriteSingle(QStringLiteral("FallTimeVar"), data.FallTimeVar);
    ini.WriteSingle(QStringLiteral("HoldTimeVar"), data.HoldTimeVar);
    ini.WriteSingle(QStringLiteral("RiseTimeVar"), data.RiseTimeVar);
    // Only the two used variation slots are written.
    for (int i = 0; i < 2; ++i) {
        ini.WriteInt(Key("VarLevel", i), data.VarLevel[i]);
        ini.WriteInt(Key("InterVarDelay", i), data.InterVarDelay[i]);
    }
    ini.Write(kUserSection, QStringLiteral("TestedBy"), boxes.TestedBy);
    ini.Write(kUserSection, QStringLiteral("Test_Location"), boxes.Site);
    ini.Write(kUserSection, QStringLiteral("EUT"), boxes.EUT);
    ini.Write(kUserSection, QStringLiteral("Comment"), boxes.Comment);
    ini.Write(kPretestSection, QStringLiteral("IncludePeak"), boxes.IncludePeak ? QStringLiteral("1") : QStringLiteral("0"));
    ini.Write(kPretestSection, QStringLiteral("Delay"), boxes.PreTest);
    ini.Write(kNominalSection, QStringLiteral("Volt_RMS"), boxes.Parm[0]);
    ini.Write(kNominalSection, QStringLiteral("Frequency"), boxes.Parm[1]);
    // Nothing reaches the disk until every Set has succeeded.
    ini.Save();
}

// A single read as text: converted only when the file gives a text, then held within low..high.
void ReadLimitedSingle(const QString &text, float &field, float low, float high)
{
    // An empty text keeps the field's present value; either way it ends within low..high.
    if (!text.isEmpty())
        field = FileSingle(text);
    field = qBound(low, field, high);
}

// A nominal text: missing (or -1) is a failure noted and the fallback shown instead.
void ReadNominal(const IniAccess &ini, const QString &key, const QString &fallback, QString &box, bool &failed)
{
    // A missing key reads as "-1", so a missing nominal fails and shows the fallback; text that is
    // not a number throws Type mismatch; an empty value leaves the box as it was.
    QString text = ini.Text(kNominalSection, key, QStringLiteral("-1"));
    if (!text.isEmpty() && FileSingle(text) == -1.0f) {
        failed = true;
        text = fallback;
    }
    if (!text.isEmpty())
        box = text;
}

void ReadTestFile(const IniAccess &ini, IEC411TestDataRec &data, IEC411FileBoxes &boxes)
{
    data.SeqRepeat = ini.Int16(kTestSection, QStringLiteral("SeqRepeat"), 3);
    data.SeqDuration = ini.Int16(kTestSection, QStringLiteral("SeqDuration"), 10);
    data.InterSeqDelay = ini.Int16(kTestSection, QStringLiteral("InterSeqDelay"), 1);
    QString prompt = ini.Text(kTestSection, QStringLiteral("UserPrompt"), QStringLiteral("Prompt for user intervention"));
    // Text after a NUL character is dropped.
    if (const qsizetype nul = prompt.indexOf(QChar(0)); nul >= 0)
        prompt.truncate(nul);
    data.UserPrompt = prompt;
    data.SeqNumberDips = ini.Int16(kTestSection, QStringLiteral("SeqNumberDips"), 1);
    data.MeasUpdateRate = ini.Int16(kTestSection, QStringLiteral("MeasUpdateRate"), 1000);
    const QString fall = ini.Text(kTestSection, QStringLiteral("FallTimeVar"), QStringLiteral("2.000"));
    const QString hold = ini.Text(kTestSection, QStringLiteral("HoldTimeVar"), QStringLiteral("1.000"));
    const QString rise = ini.Text(kTestSection, QStringLiteral("RiseTimeVar"), QStringLiteral("2.000"));

    // A nonzero value sets the box; zero leaves it as it was.
    if (ini.Int16(kPretestSection, QStringLiteral("IncludePeak"), 0) != 0)
        boxes.IncludePeak = true;
    // The pre-test delay is saved as its box was typed.
    boxes.PreTest = QString::number(qMax(0, int(ini.Int16(kPretestSection, QStringLiteral("Delay"), 0, true))));

    auto user = [&](const char *key, QString &box) {
        const QString text = ini.Text(kUserSection, QString::fromLatin1(key), QString());
        if (!text.isEmpty())
            box = text;
    };
    user("TestedBy", boxes.TestedBy);
    user("Test_Location", boxes.Site);
    user("EUT", boxes.EUT);
    user("Comment", boxes.Comment);

    data.SeqRepeat = Held(1, data.SeqRepeat, 60);
    // Uses the already held SeqRepeat, at least 1: 4 repeats cap the duration at 15 s, so the dips
    // of one step stay within 60 s.
    data.SeqDuration = Held(1, data.SeqDuration, 60 / data.SeqRepeat);
    data.InterSeqDelay = Held(1, data.InterSeqDelay, 60);
    data.SeqNumberDips = Held(1, data.SeqNumberDips, kIEC411MaxDips);
    data.MeasUpdateRate = Held(100, data.MeasUpdateRate, 32767);
    ReadLimitedSingle(fall, data.FallTimeVar, 0, 1000);
    ReadLimitedSingle(hold, data.HoldTimeVar, 1, 1000);
    ReadLimitedSingle(rise, data.RiseTimeVar, 1, 1000);

    // All 100 steps are read whatever SeqNumberDips says; missing keys take the defaults.
    for (int i = 0; i < kIEC411MaxDips; ++i) {
        float cycles = 0;
        // Text that is not a number leaves 0 cycles; a negative count is made positive.
        TryFileSingle(ini.Text(kTestSection, Key("CycleTime", i), QStringLiteral("1.0")), cycles);
        data.CycleTime[i] = std::fabs(cycles);
        const QString phase = ini.Text(kTestSection, Key("StartPhase", i), QStringLiteral("0.0"));
        data.StartPhase[i] = phase.isEmpty() ? 0.0f : qBound(-360.0f, FileSingle(phase), 360.0f);
        data.TestLevel[i] = Held(0, ini.Int16(kTestSection, Key("TestLevel", i), 0), 200);
        data.GapDelay[i] = Held(-1, ini.Int16(kTestSection, Key("GapDelay", i), 1), 60);
        // Without its own keys a step takes the shared count and gap; 6 dips cap the gap at 10 s.
        data.DipRepeat[i] = Held(1, ini.Int16(kTestSection, Key("SeqRepeat", i), data.SeqRepeat), 60);
        data.DipGap[i] = Held(1, ini.Int16(kTestSection, Key("SeqDuration", i), data.SeqDuration), 60 / data.DipRepeat[i]);
    }
    for (int i = 0; i < 2; ++i) {
        // The grid takes levels up to 99: a file's 100 and above read as 99.
        data.VarLevel[i] = Held(-1, ini.Int16(kTestSection, Key("VarLevel", i), 0), 99);
        const qint16 delay = ini.Int16(kTestSection, Key("InterVarDelay", i), 1);
        // A delay below -1 becomes 0, not -1, so it never turns into an operator prompt.
        data.InterVarDelay[i] = delay < -1 ? qint16(0) : Held(-1, delay, 60);
    }
}

QLineEdit *BoxOf(QWidget *window, const char *name)
{
    return window->findChild<QLineEdit *>(QString::fromLatin1(name));
}

constexpr struct {
    const char *section;
    const char *writtenKey;
    const char *readKey;
    const char *box;
} kUserDataKeys[] = {
    {"UserData", "TestedBy", "TestedBy", "txtTestedBy"}, {"UserData", "Test_Location", "Test_Location", "txtSite"},
    {"UserData", "EUT", "EUT", "txtEUT"},                {"UserData", "Comment", "Comment", "txtComment"},
    {"Nominal", "Voltage", "Voltage", "txtParm_0"},      {"Nominal", "frequency", "Frequency", "txtParm_1"},
};

} // namespace

QString IEC411UserDataPath(const QString &testPath)
{
    // "test.411" gives "test.411_User"; a path shorter than four characters gives ".411_User"
    // alone.
    return testPath.left(qMax<qsizetype>(0, testPath.size() - 4)) + QStringLiteral(".411_User");
}

bool SaveIEC411File(const QString &path, const IEC411TestDataRec &data, const IEC411FileBoxes &boxes)
{
    try {
        // The existing file is loaded first, so sections and keys not written here stay in it.
        IniAccess ini(path);
        WriteTestFile(ini, data, boxes);
        return true;
    } catch (const FileFailure &failure) {
        MsgBox(failure.text, vbInformation);
        return false;
    }
}

bool LoadIEC411File(const QString &path, IEC411TestDataRec &data, IEC411FileBoxes &boxes)
{
    try {
        // Read into copies: a file refused half-way changes nothing.
        const IniAccess ini(path);
        IEC411TestDataRec readData = data;
        IEC411FileBoxes readBoxes = boxes;
        ReadTestFile(ini, readData, readBoxes);
        bool failed = false;
        ReadNominal(ini, QStringLiteral("Volt_RMS"), QStringLiteral("230"), readBoxes.Parm[0], failed);
        ReadNominal(ini, QStringLiteral("Frequency"), QStringLiteral("50"), readBoxes.Parm[1], failed);
        // Assigned only after both nominal reads, since those may also throw.
        data = readData;
        boxes = readBoxes;
        MsgBox(failed ? QStringLiteral("WARNING: Program could not read voltage and/or frequency setting\r\n"
                                       "from setup file. Check settings in Setup tab before running this test.")
                      : QStringLiteral("NOTE: Nominal voltage and frequency for this test were set\r\n"
                                       "from setup file. Check settings in Setup tab before running this test."),
               vbInformation);
        // Set after the copy, so the live record is marked saved.
        data.ParametersSaved = true;
        return true;
    } catch (const FileFailure &failure) {
        MsgBox(failure.text, vbInformation);
        return false;
    }
}

bool SaveUserData(QWidget *window, const QString &path)
{
    try {
        IniAccess ini(path);
        for (const auto &k : kUserDataKeys) {
            QLineEdit *box = BoxOf(window, k.box);
            // A box not found writes an empty value.
            ini.Write(QString::fromLatin1(k.section), QString::fromLatin1(k.writtenKey), box ? box->text() : QString());
        }
        ini.Save();
        return true;
    } catch (const FileFailure &failure) {
        MsgBox(failure.text, vbCritical);
        return false;
    }
}

bool LoadUserData(QWidget *window, const QString &path)
{
    IniDocument file;
    QString error;
    // A file that cannot be loaded is reported as critical and leaves every box unchanged.
    if (!file.Load(path, error)) {
        MsgBox(error, vbCritical);
        return false;
    }
    for (const auto &k : kUserDataKeys) {
        const QString text = file.Value(QString::fromLatin1(k.section), QString::fromLatin1(k.readKey), QString());
        // An empty or missing value leaves the box's text as it was.
        if (QLineEdit *box = BoxOf(window, k.box); box && !text.isEmpty())
            box->setText(text);
    }
    return true;
}
