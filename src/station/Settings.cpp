// Stored program settings, branding and the locale's decimal character.
#include "station/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/LogSettings.h"
#include "link/SerialLink.h"
#include "platform/AppSettings.h"
#include "platform/DataFolders.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/StringTable.h"
#include "station/Globals.h"
#include "station/MainWindowServices.h"
#include "station/MeasureGlobals.h"

namespace {

constexpr int kModelDefault = 1;
const char *const kDefaultIpAddress = "192.168.1.100";
constexpr int kTwipsPerInch = 1440;

// ---------------------------------------------------------------------------------------------
// Conversions of stored texts
// ---------------------------------------------------------------------------------------------

// The text as a number in the user's locale (a point is accepted as well); nothing when the
// text is no number.
std::optional<double> LocaleNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Rounded to the nearest whole number, a half to the even neighbour; nothing outside [lo, hi].
std::optional<qint64> RoundedInRange(double v, qint64 lo, qint64 hi)
{
    const double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<qint64>(r);
}

QLocale PlainLocale()
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc;
}

// Reads keys with their conversions. A stored text that a conversion refuses gives the key's
// default and is noted, so one bad value never costs the keys after it.
class StoredSettingsReader {
public:
    QString Text(const QString &section, const QString &key, const QString &def)
    {
        return GetSetting(section, key, def);
    }

    int Integer(const QString &section, const QString &key, const QString &def)
    {
        return static_cast<int>(Whole(section, key, def, -32768, 32767));
    }

    int Boolean(const QString &section, const QString &key, const QString &def)
    {
        auto convert = [](const QString &text) -> std::optional<int> {
            const QString t = text.trimmed();
            if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return 1;
            if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return 0;
            if (const auto v = LocaleNumber(t))
                return *v != 0.0 ? 1 : 0;
            return std::nullopt;
        };
        const QString stored = GetSetting(section, key, def);
        if (const auto v = convert(stored))
            return *v;
        NoteFailure(section, key, stored, def);
        return convert(def).value_or(0);
    }

    float Number(const QString &section, const QString &key, const QString &def)
    {
        return ParseSingle(GetSetting(section, key, def));
    }

    // An integer held within lo..hi, as the window that edits it holds it.
    int Clamped(const QString &section, const QString &key, const QString &def, int lo, int hi)
    {
        return qBound(lo, Integer(section, key, def), hi);
    }

    // An integer that picks one of lo..hi (a list position, a mode); any other gives the default.
    int Choice(const QString &section, const QString &key, const QString &def, int lo, int hi)
    {
        const int v = Integer(section, key, def);
        return v >= lo && v <= hi ? v : qBound(lo, static_cast<int>(LocaleNumber(def).value_or(lo)), hi);
    }

    // An integer read as a flag: 0 stays 0, anything else (an old True of -1 too) is 1.
    int Flag(const QString &section, const QString &key, const QString &def)
    {
        return Integer(section, key, def) != 0 ? 1 : 0;
    }

    // A number held within lo..hi, as the window that edits it holds it.
    float NumberIn(const QString &section, const QString &key, const QString &def, float lo, float hi)
    {
        return qBound(lo, Number(section, key, def), hi);
    }

    // A whole number of the given range, rounded from the stored number.
    qint64 Whole(const QString &section, const QString &key, const QString &def, qint64 lo, qint64 hi)
    {
        auto convert = [lo, hi](const QString &text) -> std::optional<qint64> {
            const auto v = LocaleNumber(text);
            return v ? RoundedInRange(*v, lo, hi) : std::nullopt;
        };
        const QString stored = GetSetting(section, key, def);
        if (const auto v = convert(stored))
            return *v;
        NoteFailure(section, key, stored, def);
        return convert(def).value_or(0);
    }

    // Records a value that could not be used; def is used instead.
    void NoteFailure(const QString &section, const QString &key, const QString &stored,
                     const QString &def)
    {
        mFailures << QStringLiteral("The stored setting %1/%2 \"%3\" could not be read; \"%4\" is used instead.")
                         .arg(section, key, stored, def);
    }

    // Records a value beyond what the setting can mean; value is used instead.
    void NoteClamped(const QString &section, const QString &key, const QString &stored,
                     const QString &value)
    {
        mFailures << QStringLiteral("The stored setting %1/%2 \"%3\" is out of range; \"%4\" is used instead.")
                         .arg(section, key, stored, value);
    }

    const QStringList &Failures() const { return mFailures; }

private:
    QStringList mFailures;
};

// ---------------------------------------------------------------------------------------------
// Formats of written texts
// ---------------------------------------------------------------------------------------------

QString Decimal(qint64 v)
{
    return QString::number(v);
}

QString BooleanText(int v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// The integer part with the mask "###": an empty text for 0. Written from the double itself: a
// stored limit can be far beyond any whole-number type (1e30), which no conversion may take.
QString WholeText(float v)
{
    const double t = std::trunc(static_cast<double>(v));
    if (!std::isfinite(t) || t == 0.0)
        return QString();
    return QString::number(t, 'f', 0);
}

// The mask "##0.00" with the locale's decimal character.
QString TwoDecimals(float v)
{
    return PlainLocale().toString(static_cast<double>(v), 'f', 2);
}

// The plain text of a single-precision number with the locale's decimal character.
QString LocaleNumberText(float v)
{
    return PlainLocale().toString(static_cast<double>(v), 'g', 7);
}

// ---------------------------------------------------------------------------------------------
// Main window position (stored in twips)
// ---------------------------------------------------------------------------------------------

double TwipsPerPixel(const QWidget *w)
{
    const int dpi = w->logicalDpiY();
    return dpi > 0 ? static_cast<double>(kTwipsPerInch) / dpi : 15.0;
}

void ReadPosition(StoredSettingsReader &r)
{
    QWidget *w = MainWindowWidget();
    if (!w)
        return;
    const double tpp = TwipsPerPixel(w);
    QSize screenTw(0, 0);
    if (const QScreen *s = w->screen())
        screenTw = QSize(qRound(s->geometry().width() * tpp), qRound(s->geometry().height() * tpp));
    auto tw = [tpp](int px) { return QString::number(qRound(px * tpp)); };
    auto px = [tpp](int twips) { return qRound(twips / tpp); };

    const QString section = QStringLiteral("Position");
    const int top = r.Integer(section, QStringLiteral("Top"), tw(w->y()));
    if (top < screenTw.height())
        w->move(w->x(), px(top));
    const int left = r.Integer(section, QStringLiteral("Left"), tw(w->x()));
    if (left < screenTw.width())
        w->move(px(left), w->y());
    // A size of nothing or less would hide the window as surely as one beyond the screen.
    const int height = r.Integer(section, QStringLiteral("Height"), tw(w->height()));
    if (height > 0 && height < screenTw.height())
        w->resize(w->width(), px(height));
    const int width = r.Integer(section, QStringLiteral("Width"), tw(w->width()));
    if (width > 0 && width < screenTw.width())
        w->resize(px(width), w->height());
}

void SavePosition()
{
    QWidget *w = MainWindowWidget();
    if (!w || w->isMinimized())
        return; // a minimised window keeps the position stored before
    const double tpp = TwipsPerPixel(w);
    auto tw = [tpp](int px) { return LocaleNumberText(static_cast<float>(qRound(px * tpp))); };
    const QString section = QStringLiteral("Position");
    SaveSetting(section, QStringLiteral("Top"), tw(w->y()));
    SaveSetting(section, QStringLiteral("Left"), tw(w->x()));
    SaveSetting(section, QStringLiteral("Height"), tw(w->height()));
    SaveSetting(section, QStringLiteral("Width"), tw(w->width()));
}

// The stored keys of the test-table library indices, with their defaults.
struct TestRevKey {
    TestFormIndex form;
    const char *key;
    const char *def;
};
constexpr TestRevKey kTestRevKeys[] = {
    {TF_ABD, "ABD_Test_Rev", "0"},     {TF_A350, "ABD350_Test_Rev", "1"},
    {TF_MS704, "MS704_Test_Rev", "0"}, {TF_DO160, "DO160_Test_Rev", "4"},
    {TF_B787, "B787_Test_Rev", "0"},   {TF_AMD24, "AMD24_Test_Rev", "2"},
};

// A name held as 8-bit text. The names written in the code below are QStringLiteral instead,
// which costs no allocation: the settings are read and saved for every input of a fuzz target.
QString Key(const char *name)
{
    return QString::fromLatin1(name);
}

constexpr int kMaxGpibAddress = 30;
constexpr int kPaletteColours = 16;
constexpr int kTraceBufferBlocks = 16;

// The harmonic graph's numbered keys, kept as texts rather than built again at each read and save.
const QString &HarmColorKey(int i)
{
    static const QString keys[] = {QStringLiteral("Color_0"), QStringLiteral("Color_1"),
                                   QStringLiteral("Color_2"), QStringLiteral("Color_3")};
    return keys[i];
}

const QString &HarmScaleKey(int i)
{
    static const QString keys[] = {QStringLiteral("YScale_0"), QStringLiteral("YScale_1")};
    return keys[i];
}

const QString &HarmMaximumKey(int i)
{
    static const QString keys[] = {QStringLiteral("YMaximum_0"), QStringLiteral("YMaximum_1")};
    return keys[i];
}

// A graph's vertical scaling: 0 automatic, any other stored value the fixed maximum (2).
int FixedOrAuto(int stored)
{
    return stored == 0 ? 0 : 2;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

QString ProgramFolder()
{
    const QString installed = QCoreApplication::applicationDirPath();
    const QString underTest = TestProgramFolder(installed);
    return underTest.isEmpty() ? installed : underTest;
}

void ReadSettings()
{
    StoredSettingsReader r;

    QString s = QStringLiteral("Interface");
    const int bus = r.Integer(s, QStringLiteral("Bus"), QStringLiteral("0"));
    if (bus >= IF_SIMULATION && bus <= IF_LAN) {
        gStoredInterfaceType = bus;
    } else {
        // A link kind the program does not know would leave every link routine guessing.
        r.NoteFailure(s, QStringLiteral("Bus"), QString::number(bus), QStringLiteral("0"));
        gStoredInterfaceType = IF_SIMULATION;
    }
    gInterfaceType = gStoredInterfaceType;
    // Each stored number is brought into the range the link and its dialogs hold it to, here,
    // where it is read: nothing may use a value that only a dialog would have corrected.
    gCommPort = r.Clamped(s, QStringLiteral("CommPort"), QStringLiteral("1"), 1, 8);
    gBaudIndex = r.Choice(s, QStringLiteral("CommBaud"), QStringLiteral("2"), 0, 6);
    gHandshake = r.Choice(s, QStringLiteral("Handshake"), QStringLiteral("1"), 0, 1);
    gCmdDelay = r.Clamped(s, QStringLiteral("CmdDelay"), QStringLiteral("20"), 0, 32767);
    gLanRecDelay = r.Clamped(s, QStringLiteral("LANrecDelay"), QStringLiteral("100"), 0, 32767);
    gGpibBoard = r.Clamped(s, QStringLiteral("GPIB_Board"), QStringLiteral("0"), 0, 7);
    gSourceAddress = r.Choice(s, QStringLiteral("ACSourceAddress"), QStringLiteral("1"), 0, kMaxGpibAddress);
    gLanMode = r.Boolean(s, QStringLiteral("LanMode"), QStringLiteral("False"));
    gLanDelay = r.Clamped(s, QStringLiteral("LanDelay"), QStringLiteral("1000"), 0, 32767);
    gIpAddress = r.Text(s, QStringLiteral("IPAdress"), Key(kDefaultIpAddress));
    // A TCP port is 1..65535; any other number would reach the socket cut to 16 bits.
    gSocketPort = static_cast<int>(r.Whole(s, QStringLiteral("SocketPort"), QStringLiteral("5025"), 1, 65535));
    gScopeAddress = r.Choice(s, QStringLiteral("ScopeAddress"), QStringLiteral("0"), 0, kMaxGpibAddress);
    gMeterAddress = r.Choice(s, QStringLiteral("MeterAddress"), QStringLiteral("0"), 0, kMaxGpibAddress);
    {
        // The leading number of the text, exponent included ("9.7e2" is 970); 0 when there is
        // none. A tick of less than nothing waits nothing, so a negative length is 0; one beyond
        // the 16-bit integer it is held in, or a number that is none ("nan", "1e999"), cannot be
        // read.
        const QString key = QStringLiteral("PCSecond");
        const QString text = r.Text(s, key, QStringLiteral("970"));
        std::optional<qint64> ms;
        if (!IsNonFiniteNumberText(text)) {
            double number = 0;
            if (!TryLeadingNumber(text.trimmed(), number))
                number = 0;
            ms = RoundedInRange(number, -32768, 32767);
        }
        if (!ms) {
            r.NoteFailure(s, key, text, QStringLiteral("970"));
            gPcSecondMs = 970;
        } else if (*ms < 0) {
            r.NoteClamped(s, key, text, QStringLiteral("0"));
            gPcSecondMs = 0;
        } else {
            gPcSecondMs = static_cast<int>(*ms);
        }
    }

    s = QStringLiteral("Protection");
    gWaveformProtection = r.Integer(s, QStringLiteral("Waveform"), QStringLiteral("0")) != 0 ? 1 : 0;
    gArbRestriction = r.Boolean(s, QStringLiteral("ArbRestriction"), QStringLiteral("0"));

    s = QStringLiteral("PowerSource");
    gModelIndex = r.Integer(s, QStringLiteral("Model_number"), QString::number(kModelDefault));
    if (gModelIndex < 0 || gModelIndex >= MODEL_COUNT)
        gModelIndex = kModelDefault;
    gSourceLimits.ThreePhaseCapable = r.Choice(s, QStringLiteral("Controller"), QStringLiteral("1"), 0, 1);
    gIvraOption = r.Flag(s, QStringLiteral("IVRA_Option"), QStringLiteral("0"));

    s = QStringLiteral("Scope");
    // 0 to 3 the oscilloscope models, 4 none found.
    gScopeModel = r.Choice(s, QStringLiteral("Model_number"), QStringLiteral("1"), 0, 4);

    s = QStringLiteral("UserLimits");
    const QString limitKeys[] = {
        QStringLiteral("FreqMax"), QStringLiteral("FreqMin"), QStringLiteral("VACHigh"),
        QStringLiteral("VACLow")};
    const QString limitDefaults[] = {
        QStringLiteral("1000"), QStringLiteral("17"), QStringLiteral("300"), QStringLiteral("150")};
    for (int i = 0; i < 4; ++i)
        gUserLimits[i] = std::fabs(r.Number(s, limitKeys[i], limitDefaults[i]));

    s = QStringLiteral("GraphSettings");
    HarmGraphSettingsRec &hg = gHarmGraphSettings;
    for (int i = 0; i < 4; ++i)
        hg.Color[i] = r.Choice(s, HarmColorKey(i), QString::number(i + 1), 0, kPaletteColours - 1);
    const QString harmMaxDefaults[] = {QStringLiteral("300"), QStringLiteral("100")};
    for (int i = 0; i < 2; ++i) {
        hg.YScale[i] = FixedOrAuto(r.Integer(s, HarmScaleKey(i), QStringLiteral("0")));
        hg.YMaximum[i] = r.Clamped(s, HarmMaximumKey(i), harmMaxDefaults[i], 0, 1000);
    }
    hg.Grid = r.Choice(s, QStringLiteral("Grid"), QStringLiteral("0"), 0, 3);
    hg.PrintMode = r.Choice(s, QStringLiteral("PrintMode"), QStringLiteral("0"), 0, 3);   // colour and border bits

    s = QStringLiteral("WaveSettings");
    WaveGraphSettingsRec &wg = gWaveGraphSettings;
    const QString colorKeys[] = {
        QStringLiteral("Volt_Color"), QStringLiteral("Current_Color"), QStringLiteral("Power_Color")};
    const QString colorDefaults[] = {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")};
    const QString scaleKeys[] = {
        QStringLiteral("V_YScale"), QStringLiteral("C_YScale"), QStringLiteral("P_YScale")};
    const QString maxKeys[] = {
        QStringLiteral("V_YMaximum"), QStringLiteral("C_YMaximum"), QStringLiteral("P_YMaximum")};
    const QString maxDefaults[] = {QStringLiteral("425"), QStringLiteral("34"), QStringLiteral("5000")};
    const float maxScale[] = {1000, 1000, 30000};   // the trace set-up dialog's limits
    for (int i = 0; i < 3; ++i)
        wg.Color[i] = r.Choice(s, colorKeys[i], colorDefaults[i], 0, kPaletteColours - 1);
    for (int i = 0; i < 3; ++i)
        wg.YScale[i] = FixedOrAuto(r.Integer(s, scaleKeys[i], QStringLiteral("0")));
    for (int i = 0; i < 3; ++i)
        wg.YMaximum[i] = r.NumberIn(s, maxKeys[i], maxDefaults[i], 0.01f, maxScale[i]);
    wg.Grid = r.Choice(s, QStringLiteral("Grid"), QStringLiteral("0"), 0, 3);
    // Colour, border and background bits.
    wg.PrintMode = r.Choice(s, QStringLiteral("PrintMode"), QStringLiteral("0"), 0, 7);
    // The display's trace buffers hold 16 blocks of 256 samples: a larger size would overrun them.
    wg.BufferSize = r.Clamped(s, QStringLiteral("BufferSize"), QStringLiteral("16"), 1, kTraceBufferBlocks);
    wg.BufferOffset = r.Clamped(s, QStringLiteral("BufferOffset"), QStringLiteral("0"), 0, kTraceBufferBlocks - 1);
    wg.BufferOffset = std::min(wg.BufferOffset, kTraceBufferBlocks - wg.BufferSize);

    s = QStringLiteral("WaveAcquisition");
    gWaveAcquisition.Mode = r.Choice(s, QStringLiteral("Mode"), QStringLiteral("0"), 0, 1);
    {
        const float offset = r.Number(s, QStringLiteral("Offset"), QStringLiteral("0"));
        const auto whole = RoundedInRange(offset, -2147483647LL - 1, 2147483647LL);
        if (!whole)
            r.NoteFailure(s, QStringLiteral("Offset"), LocaleNumberText(offset), QStringLiteral("0"));
        // Within the limits of the display's offset box (its lower limit in multi-phase mode).
        gWaveAcquisition.Offset = static_cast<qint32>(std::clamp<qint64>(whole.value_or(0), -312, 1000));
    }
    // Within one step and the maximum of the display's period box (multi-phase mode's widest).
    gWaveAcquisition.Period = r.NumberIn(s, QStringLiteral("Period"),
                                         gDecimalChar == '.' ? QStringLiteral("10.4") : QStringLiteral("10,4"),
                                         10.4f, 312.5f);

    s = QStringLiteral("UserPreferences");
    gShowLineVoltage = r.Flag(s, QStringLiteral("ShowLineVoltage"), QStringLiteral("0"));
    gCalSaveDirectory = r.Text(s, QStringLiteral("CalSaveDirectory"), QString());
    gDisplayEntryErrors = r.Boolean(s, QStringLiteral("DisplayEntryErrors"), QStringLiteral("True"));
    // A library index past the window's list selects its second entry there; below 0 is none.
    for (const TestRevKey &k : kTestRevKeys)
        gTestFormState[k.form].LibraryIndex = r.Choice(s, Key(k.key), Key(k.def), 0, 32767);

    s = QStringLiteral("DiskLibrary");
    gWaveLibraryFolder = r.Text(s, QStringLiteral("DefaultDirectory"),
                                QDir(UserDataFolder()).filePath(QStringLiteral("Waveform Library")));

    s = QStringLiteral("ReportSettings");
    gReportHeaders[0] = r.Text(s, QStringLiteral("Header0"), QStringLiteral("Orrelin"));
    gReportHeaders[1] =
        r.Text(s, QStringLiteral("Header1"), QStringLiteral("Zq/Zr Series AC Power Source Test System"));
    gReportFormat = r.Choice(s, QStringLiteral("ReportFormat"), QStringLiteral("0"), 0, 2);
    gReportAutoName = r.Choice(s, QStringLiteral("FileNamePrompt"), QStringLiteral("1"), 0, 1);
    gReportFolder = r.Text(s, QStringLiteral("ReportFolder"), QString());

    s = QStringLiteral("Measurements");
    gLogSettings[LOG_MEASUREMENT].Interval =
        r.Clamped(s, QStringLiteral("CycleInterval"), QStringLiteral("5"), 1, 3600);
    // Each log has a name of its own; a name without a folder is a file of the user's data
    // folder (MeasLogPath), also the "dummy.txt" that older stations stored for both.
    gLogSettings[LOG_MEASUREMENT].FileName = r.Text(s, QStringLiteral("MeasFile"), kMeasurementLogName);
    gLogSettings[LOG_HARMONIC].Interval =
        r.Clamped(s, QStringLiteral("HarmLogInterval"), QStringLiteral("5"), 0, 60);
    gLogSettings[LOG_HARMONIC].FileName = r.Text(s, QStringLiteral("HarmFile"), kHarmonicLogName);

    ReadPosition(r);

    QStringList report = r.Failures();
    const QString damage = SettingsDamageText();
    if (!damage.isEmpty())
        report.prepend(damage);
    if (!report.isEmpty())
        MsgBox(report.join(QStringLiteral("\r\n")), vbInformation, gProgramTitle);
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

void SaveSettings()
{
    // Shut-down reopens the port itself when it still needs it.
    if (SerialPortOpen())
        CloseSerialPort();

    QString s = QStringLiteral("Interface");
    SaveSetting(s, QStringLiteral("Bus"), Decimal(gStoredInterfaceType));
    SaveSetting(s, QStringLiteral("CommPort"), Decimal(gCommPort));
    SaveSetting(s, QStringLiteral("CommBaud"), Decimal(gBaudIndex));
    SaveSetting(s, QStringLiteral("Handshake"), Decimal(gHandshake));
    SaveSetting(s, QStringLiteral("CmdDelay"), Decimal(gCmdDelay));
    SaveSetting(s, QStringLiteral("LANrecDelay"), Decimal(gLanRecDelay));
    SaveSetting(s, QStringLiteral("GPIB_Board"), Decimal(gGpibBoard));
    SaveSetting(s, QStringLiteral("ACSourceAddress"), Decimal(gSourceAddress));
    SaveSetting(s, QStringLiteral("LanMode"), BooleanText(gLanMode));
    SaveSetting(s, QStringLiteral("LanDelay"), Decimal(gLanDelay));
    SaveSetting(s, QStringLiteral("IPAdress"), gIpAddress);
    SaveSetting(s, QStringLiteral("SocketPort"), Decimal(gSocketPort));
    SaveSetting(s, QStringLiteral("ScopeAddress"), Decimal(gScopeAddress));
    SaveSetting(s, QStringLiteral("MeterAddress"), Decimal(gMeterAddress));

    s = QStringLiteral("PowerSource");
    SaveSetting(s, QStringLiteral("Model_number"), Decimal(gModelIndex));
    SaveSetting(s, QStringLiteral("Controller"), Decimal(gSourceLimits.ThreePhaseCapable));
    SaveSetting(s, QStringLiteral("IVRA_Option"), Decimal(gIvraOption));

    s = QStringLiteral("Scope");
    SaveSetting(s, QStringLiteral("Model_number"), Decimal(gScopeModel));

    s = QStringLiteral("UserLimits");
    SaveSetting(s, QStringLiteral("FreqMax"), WholeText(gUserLimits[UL_FREQ_MAX]));
    SaveSetting(s, QStringLiteral("FreqMin"), WholeText(gUserLimits[UL_FREQ_MIN]));
    SaveSetting(s, QStringLiteral("VACHigh"), WholeText(gUserLimits[UL_VAC_HIGH]));
    SaveSetting(s, QStringLiteral("VACLow"), WholeText(gUserLimits[UL_VAC_LOW]));

    s = QStringLiteral("GraphSettings");
    const HarmGraphSettingsRec &hg = gHarmGraphSettings;
    for (int i = 0; i < 4; ++i)
        SaveSetting(s, HarmColorKey(i), Decimal(hg.Color[i]));
    for (int i = 0; i < 2; ++i) {
        SaveSetting(s, HarmScaleKey(i), Decimal(hg.YScale[i]));
        SaveSetting(s, HarmMaximumKey(i), Decimal(hg.YMaximum[i]));
    }
    SaveSetting(s, QStringLiteral("Grid"), Decimal(hg.Grid));
    SaveSetting(s, QStringLiteral("PrintMode"), Decimal(hg.PrintMode));

    s = QStringLiteral("WaveSettings");
    const WaveGraphSettingsRec &wg = gWaveGraphSettings;
    SaveSetting(s, QStringLiteral("Volt_Color"), Decimal(wg.Color[0]));
    SaveSetting(s, QStringLiteral("Current_Color"), Decimal(wg.Color[1]));
    SaveSetting(s, QStringLiteral("Power_Color"), Decimal(wg.Color[2]));
    SaveSetting(s, QStringLiteral("V_YScale"), Decimal(wg.YScale[0]));
    SaveSetting(s, QStringLiteral("C_YScale"), Decimal(wg.YScale[1]));
    SaveSetting(s, QStringLiteral("P_YScale"), Decimal(wg.YScale[2]));
    SaveSetting(s, QStringLiteral("V_YMaximum"), TwoDecimals(wg.YMaximum[0]));
    SaveSetting(s, QStringLiteral("C_YMaximum"), TwoDecimals(wg.YMaximum[1]));
    SaveSetting(s, QStringLiteral("P_YMaximum"), TwoDecimals(wg.YMaximum[2]));
    SaveSetting(s, QStringLiteral("Grid"), Decimal(wg.Grid));
    SaveSetting(s, QStringLiteral("PrintMode"), Decimal(wg.PrintMode));
    SaveSetting(s, QStringLiteral("BufferSize"), Decimal(wg.BufferSize));
    SaveSetting(s, QStringLiteral("BufferOffset"), Decimal(wg.BufferOffset));

    s = QStringLiteral("WaveAcquisition");
    SaveSetting(s, QStringLiteral("Mode"), Decimal(gWaveAcquisition.Mode));
    SaveSetting(s, QStringLiteral("Offset"), Decimal(gWaveAcquisition.Offset));
    SaveSetting(s, QStringLiteral("Period"), LocaleNumberText(gWaveAcquisition.Period));

    SaveSetting(QStringLiteral("DiskLibrary"), QStringLiteral("DefaultDirectory"), gWaveLibraryFolder);

    s = QStringLiteral("ReportSettings");
    SaveSetting(s, QStringLiteral("Header0"), gReportHeaders[0]);
    SaveSetting(s, QStringLiteral("Header1"), gReportHeaders[1]);
    SaveSetting(s, QStringLiteral("ReportFormat"), Decimal(gReportFormat));
    SaveSetting(s, QStringLiteral("FileNamePrompt"), Decimal(gReportAutoName));
    SaveSetting(s, QStringLiteral("ReportFolder"), gReportFolder);

    s = QStringLiteral("UserPreferences");
    SaveSetting(s, QStringLiteral("ShowLineVoltage"), Decimal(gShowLineVoltage));
    SaveSetting(s, QStringLiteral("CalSaveDirectory"), gCalSaveDirectory);
    SaveSetting(s, QStringLiteral("DisplayEntryErrors"), BooleanText(gDisplayEntryErrors));
    for (const TestRevKey &k : kTestRevKeys)
        SaveSetting(s, Key(k.key), Decimal(gTestFormState[k.form].LibraryIndex));

    s = QStringLiteral("Measurements");
    SaveSetting(s, QStringLiteral("CycleInterval"), Decimal(gLogSettings[LOG_MEASUREMENT].Interval));
    SaveSetting(s, QStringLiteral("MeasFile"), gLogSettings[LOG_MEASUREMENT].FileName);
    SaveSetting(s, QStringLiteral("HarmLogInterval"), Decimal(gLogSettings[LOG_HARMONIC].Interval));
    SaveSetting(s, QStringLiteral("HarmFile"), gLogSettings[LOG_HARMONIC].FileName);

    SaveSetting(QStringLiteral("Protection"), QStringLiteral("ArbRestriction"), BooleanText(gArbRestriction));

    SavePosition();

    QString error;
    if (!SyncSettings(&error))
        MsgBox(error, vbInformation, gProgramTitle);
}

// ---------------------------------------------------------------------------------------------
// Branding and locale
// ---------------------------------------------------------------------------------------------

QString ReadOemInfo(const QString &path)
{
    const QString fallback = LoadResString(1339);
    const QString value = ReadIniString(path, QStringLiteral("OEM_Info"), QStringLiteral("Manufacturer"),
                                        fallback, kIniBufferSize)
                              .trimmed();
    return value.isEmpty() ? fallback : value;
}

QString ProgramTitleFor(const QString &manufacturer)
{
    return manufacturer.contains(QLatin1String("Bellmor"), Qt::CaseInsensitive)
               ? QStringLiteral("BELLMOR VSQ 21Zq")
               : QStringLiteral("Tarvo");
}

bool IsPartnerEdition(const QString &manufacturer)
{
    QString trimmed = manufacturer;
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return trimmed == QLatin1String("Bellmor");
}

void ReadBranding(const QString &programFolder)
{
    gManufacturer = ReadOemInfo(QDir(programFolder).filePath(QStringLiteral("OEMInfo.ini")));
    gProgramTitle = ProgramTitleFor(gManufacturer);
}

void ReadDecimalSeparator()
{
    // The character between the digits of 1 formatted "0.0" in the user's locale.
    const QString one = QLocale().toString(1.0, 'f', 1);
    gDecimalChar = one.size() > 1 ? one.at(1).unicode() : '.';
    gFieldSeparator = 9;
}
