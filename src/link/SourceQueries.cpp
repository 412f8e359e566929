// Options, limits and steady-state read-back. Every query goes through the command layer with
// unit offset 0 and a 2 s time-out; a reply that is missing, too short or unusable leaves its
// field as it was, so a silent or confused source keeps the model defaults.
#include "link/SourceQueries.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/MainWindowHooks.h"
#include "link/ModelDefaults.h"
#include "link/Pacing.h"
#include "link/SerialLink.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QSerialPort>
#include <QStringList>
#include <QTcpSocket>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

const QString kSourceSilentText = QStringLiteral("The AC source stopped answering (");
const QString kLinkLostText = QStringLiteral("The connection to the AC source was lost (");
const QString kUnusableRepliesText = QStringLiteral("The AC source gave replies that cannot be used to:");

// =============================================================================================
// Reading replies
// =============================================================================================

namespace {

// A 16-bit whole number: the nearest (halves to even, the default rounding mode) or the one
// below; nothing beyond the range.
std::optional<int> ToWhole16(double v, bool floor)
{
    const double r = floor ? std::floor(v) : std::nearbyint(v);
    if (!(r >= -32768.0 && r <= 32767.0))
        return std::nullopt;
    return int(r);
}

} // namespace

ReplyRead ReadReplyNumber(const QString &reply, ReplyBound bound, double &value, int minLength)
{
    if (reply.isEmpty())
        return ReplyRead::NoReply;
    if (reply.size() <= minLength)
        return ReplyRead::Unusable;
    double v = 0;
    bool overflow = false;
    if (!TryLeadingNumber(reply, v, &overflow))
        return overflow ? ReplyRead::Overflow : ReplyRead::Unusable;
    switch (bound) {
    case ReplyBound::Single:
    case ReplyBound::Maximum:
        if (std::fabs(v) > double(std::numeric_limits<float>::max()))
            return ReplyRead::Overflow;
        if (bound == ReplyBound::Maximum && !(v >= kMinSourceLimit && v <= kMaxSourceLimit))
            return ReplyRead::Unusable;
        value = double(float(v));
        return ReplyRead::Usable;
    case ReplyBound::Whole:
    case ReplyBound::WholeFloor:
        if (const auto whole = ToWhole16(v, bound == ReplyBound::WholeFloor)) {
            value = *whole;
            return ReplyRead::Usable;
        }
        return ReplyRead::Overflow;
    }
    return ReplyRead::Unusable;
}

bool IsReplyText(const QString &reply)
{
    for (const QChar c : reply)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

WaitCursor::WaitCursor()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        mSet = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (mSet)
        QGuiApplication::restoreOverrideCursor();
}

// =============================================================================================
// Read-backs: silence, a lost link and unusable replies
// =============================================================================================

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Queries in a row without a reply after which a read-back gives up on the source.
constexpr int kSilentQueriesToStop = 3;

enum class StopReason { None, Silent, LinkLost };

struct ReadBackState {
    int depth = 0;                    // read-backs on the call chain
    int reports = 0;                  // ReadBackReport scopes alive
    StopReason stopped = StopReason::None;   // of the present read-back
    int silentInRow = 0;              // across read-backs, until the source answers again
    bool silenceTold = false;         // this silence has been reported (or is pending)
    bool raiseOverflow = false;       // a maximum-voltage read-back on its own
    bool overflowMet = false;
    QString pendingStop;              // to be told: the source stopped answering, the link lost
    QStringList pendingUnusable;      // to be told: queries whose replies could not be used
    quint64 refreshesEnded = 0;       // outermost ReadBackReport scopes ended so far
};

// What the read-backs know of the source that only a command can change: kept with the count of
// commands sent when it was read (Pacing.h), and valid while no command has been sent since.
struct KnownFacts {
    int link = IF_SIMULATION;
    // The answer to "*opt?" within one refresh: options change with the source, not by commands.
    QString options;
    quint64 optionsRefresh = 0;
    bool optionsKnown = false;
    // The frequency mode asked by a refresh before its steady-state read-back, which takes it
    // instead of asking again: valid within that refresh only.
    QString frequencyMode;
    quint64 frequencyModeCommands = 0;
    quint64 frequencyModeRefresh = 0;
    bool frequencyModeKnown = false;
    // The maximum voltage of each phase and the phase mode they were read for.
    quint64 maxVoltageCommands = 0;
    std::array<bool, 3> maxVoltageKnown{};
    int maxVoltagePhaseMode = -1;
    // The commands the read-backs sent themselves (phase selection, power-on settings): none of
    // them changes the source's phase configuration.
    quint64 readBackCommands = 0;
    // The answer to "syst:conf:nout?" within one refresh: the limits read-back asks it and the
    // steady-state read-back takes it, unless a command other than the read-backs' own (a
    // phase-mode switch) has been sent since.
    QString outputCount;
    quint64 outputCountRefresh = 0;
    quint64 outputCountOtherCommands = 0;
    bool outputCountKnown = false;
};

// Function-local, so that it exists when the link globals are reset during start-up of the
// program's static state.
ReadBackState &Rb()
{
    static ReadBackState state;
    return state;
}

bool Connected()
{
    return gInterfaceType != IF_SIMULATION;
}

// Nothing known yet of the source on link.
KnownFacts NoFacts(int link)
{
    KnownFacts f;
    f.link = link;
    return f;
}

KnownFacts &Facts()
{
    static KnownFacts facts;
    // Another link is another source, or none.
    if (facts.link != gInterfaceType)
        facts = NoFacts(gInterfaceType);
    return facts;
}

// A command of a read-back's own, counted apart from the others.
void SendReadBackCommand(const QString &command)
{
    const quint64 before = SourceCommandsSent();
    SendCommand(0, command);
    Facts().readBackCommands += SourceCommandsSent() - before;
}

// Commands sent that were not the read-backs' own.
quint64 OtherCommandsSent()
{
    return SourceCommandsSent() - Facts().readBackCommands;
}

std::function<QString(const QString &)> s_seamReplies;
std::function<bool()> s_seamLinkGone;

// The source has left three queries in a row unanswered and has not answered since.
bool SourceKnownSilent()
{
    return Connected() && Rb().silentInRow >= kSilentQueriesToStop;
}

// The link under the last query has gone: the socket closed, the serial device hung up, or no
// listener at the GPIB address (a time-out is EABO, not a lost link).
bool LinkGone()
{
    if (s_seamReplies)
        return s_seamLinkGone && s_seamLinkGone();
    switch (gInterfaceType) {
    case IF_LAN:
        return LanState(Winsock1()) != kLanConnected;
    case IF_SERIAL:
        return !SerialPortOpen() || Comm1().error() == QSerialPort::ResourceError;
    case IF_GPIB:
        return (ibsta & ERR) && iberr != EABO;
    default:
        return false;
    }
}

// The link is gone: the station goes on in simulation, as after a failed detection, so that
// nothing on the panel claims to come from the source.
void FallBackToSimulation()
{
    switch (gInterfaceType) {
    case IF_LAN:
        LanClose(Winsock1());
        gLanConnected = 0;
        break;
    case IF_SERIAL:
        CloseSerialPort();
        break;
    default:
        break;
    }
    gInterfaceType = IF_SIMULATION;
    gSerialNumber.clear();
    Rb().silentInRow = 0;
    Rb().silenceTold = false;
    ShowLinkChanged();
}

void StopReadBack(StopReason reason)
{
    Rb().stopped = reason;
    const QString text = (reason == StopReason::LinkLost ? kLinkLostText : kSourceSilentText)
                         + LinkStatusText() + QStringLiteral(").");
    SetStatusPanelText(1, text);
    if (!Rb().silenceTold) {
        Rb().pendingStop = text;
        Rb().silenceTold = true;
    }
    if (reason == StopReason::LinkLost)
        FallBackToSimulation();
}

void ShowPendingReport()
{
    QStringList parts;
    if (!Rb().pendingStop.isEmpty())
        parts << Rb().pendingStop;
    if (!Rb().pendingUnusable.isEmpty())
        parts << kUnusableRepliesText + CRLF + Rb().pendingUnusable.join(CRLF);
    Rb().pendingStop.clear();
    Rb().pendingUnusable.clear();
    if (!parts.isEmpty())
        MsgBox(parts.join(CRLF + CRLF), vbExclamation);
}

// One read-back (options, limits, steady state, maximum voltage). The outermost one starts
// afresh; a source known to be silent is probed by the first query of a full read-back only.
class ReadBack {
public:
    explicit ReadBack(bool probeSilentSource)
    {
        mOutermost = Rb().depth++ == 0;
        if (!mOutermost)
            return;
        Rb().stopped = StopReason::None;
        Rb().overflowMet = false;
        if (!probeSilentSource && SourceKnownSilent())
            Rb().stopped = StopReason::Silent;
    }
    ~ReadBack()
    {
        --Rb().depth;
        if (mOutermost && Rb().reports == 0)
            ShowPendingReport();
    }
    ReadBack(const ReadBack &) = delete;
    ReadBack &operator=(const ReadBack &) = delete;
    bool Outermost() const { return mOutermost; }

private:
    bool mOutermost = false;
};

// One query of a read-back. Nothing is asked once the read-back has stopped, nor while another
// query waits for its reply further up the call chain (that is no silence of the source).
QString Ask(const QString &query)
{
    if (Rb().stopped != StopReason::None || TransportBusyFlags.Query)
        return QString();
    const QString reply = s_seamReplies ? s_seamReplies(query) : QuerySource(0, query, 2);
    if (!Connected())
        return reply;   // no link: an empty reply is simply the answer
    if (!reply.isEmpty()) {
        Rb().silentInRow = 0;
        Rb().silenceTold = false;
        return reply;
    }
    if (LinkGone())
        StopReadBack(StopReason::LinkLost);
    else if (++Rb().silentInRow >= kSilentQueriesToStop)
        StopReadBack(StopReason::Silent);
    return reply;
}

// Reads and forgets the error queue, unless the read-back has stopped: a source that does not
// answer would only cost one more time-out.
void DrainErrorQueue()
{
    if (Rb().stopped == StopReason::None && !SourceKnownSilent())
        ReadErrorQueue();
}

void NoteUnusable(const QString &query, bool overflow)
{
    if (overflow && Rb().raiseOverflow) {
        Rb().overflowMet = true;
        return;
    }
    if (!Rb().pendingUnusable.contains(query))
        Rb().pendingUnusable << query;
}

// The number of a reply for a field, or nothing (the reply missing, or noted as unusable).
std::optional<double> Number(const QString &query, const QString &reply, ReplyBound bound,
                             int minLength = 0)
{
    double value = 0;
    switch (ReadReplyNumber(reply, bound, value, minLength)) {
    case ReplyRead::Usable:
        return value;
    case ReplyRead::NoReply:
        return std::nullopt;
    case ReplyRead::Overflow:
        NoteUnusable(query, true);
        return std::nullopt;
    case ReplyRead::Unusable:
        break;
    }
    NoteUnusable(query, false);
    return std::nullopt;
}

// Asks query and reads its number into field; false when the field was left as it was.
bool ReadSingle(const QString &query, int minLength, float &field, ReplyBound bound = ReplyBound::Single)
{
    const auto v = Number(query, Ask(query), bound, minLength);
    if (!v)
        return false;
    field = float(*v);
    return true;
}

// Asks query and reads its number, to the nearest whole number, into field.
bool ReadWhole(const QString &query, int &field)
{
    const auto v = Number(query, Ask(query), ReplyBound::Whole);
    if (!v)
        return false;
    field = int(*v);
    return true;
}

bool Has(const QString &reply, const char *word, Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    return reply.contains(QLatin1String(word), cs);
}

// A reply to a query that answers with one of a few words: the reply when it holds one of them,
// else nothing (a missing reply, or one noted as unusable). An empty reply in simulation is
// the answer itself: the steps then take their "else" value, as without a source.
std::optional<QString> WordReply(const QString &query, std::initializer_list<const char *> words)
{
    const QString reply = Ask(query);
    if (reply.isEmpty())
        return Connected() || Rb().stopped != StopReason::None ? std::nullopt : std::optional<QString>(reply);
    if (IsReplyText(reply)) {
        for (const char *w : words)
            if (Has(reply, w))
                return reply;
    }
    NoteUnusable(query, false);
    return std::nullopt;
}

// A source that reports "+2" or "+3" outputs runs multi-phase; "FIX" is a unit whose phase
// configuration cannot be switched, multi-phase exactly when it has a phase C.
bool MultiPhaseCount(const QString &reply)
{
    return Has(reply, "+2", Qt::CaseSensitive) || Has(reply, "+3", Qt::CaseSensitive);
}

std::optional<QString> OutputCountReply()
{
    KnownFacts &f = Facts();
    if (f.outputCountKnown && Rb().reports > 0 && f.outputCountRefresh == Rb().refreshesEnded
        && f.outputCountOtherCommands == OtherCommandsSent())
        return f.outputCount;
    const auto reply = WordReply(QStringLiteral("syst:conf:nout?"), {"+1", "+2", "+3", "FIX"});
    f.outputCountKnown = Connected() && Rb().reports > 0 && reply.has_value();
    if (f.outputCountKnown) {
        f.outputCount = *reply;
        f.outputCountRefresh = Rb().refreshesEnded;
        f.outputCountOtherCommands = OtherCommandsSent();
    }
    return reply;
}

// One step of the limits query: a run-time error in it is shown and the query goes on.
template <typename Step> void LimitsStep(Step step)
{
    try {
        step();
    } catch (const std::exception &e) {
        MsgBox(QString::fromLocal8Bit(e.what()), vbCritical);
    }
}

} // namespace

ReadBackReport::ReadBackReport()
{
    ++Rb().reports;
}

ReadBackReport::~ReadBackReport()
{
    if (--Rb().reports == 0) {
        ++Rb().refreshesEnded;
        if (Rb().depth == 0)
            ShowPendingReport();
    }
}

void RunAsReadBack(const std::function<void()> &steps)
{
    ReadBack readBack(false);
    steps();
}

QString AskWithinReadBack(const QString &query)
{
    return Ask(query);
}

void NoteUnusableReply(const QString &query)
{
    NoteUnusable(query, false);
}

bool TakeReplyNumber(const QString &query, const QString &reply, ReplyBound bound, int &field)
{
    const auto v = Number(query, reply, bound);
    if (!v)
        return false;
    field = int(*v);
    return true;
}

bool ReadBackStopped()
{
    return Rb().stopped != StopReason::None;
}

void ResetReadBacks()
{
    Rb() = ReadBackState{};
    Facts() = NoFacts(gInterfaceType);
}

bool SourceLinkGone()
{
    return LinkGone();
}

namespace ReadBackSeam {
void SetReplySource(std::function<QString(const QString &)> replies, std::function<bool()> linkGone)
{
    s_seamReplies = std::move(replies);
    s_seamLinkGone = std::move(linkGone);
}
}

// =============================================================================================
// Options
// =============================================================================================

namespace {
struct OptionWord {
    int Slot;
    const char *Word;
};
constexpr OptionWord kOptionWords[] = {
    {OPT_LANG, "LANG"},   {OPT_NOUT, "NOUT"},     {OPT_ADV, "ADV"},    {OPT_DO160, "DO160"},
    {OPT_MIL704, "MIL704"}, {OPT_IEC411, "IEC411"}, {OPT_MAST, "MAST"}, {OPT_AUX, "AUX"},
    {OPT_MS704, "MS704"}, {OPT_ABD, "ABD"},       {OPT_B787, "OPT2"},  {OPT_AMD24, "OPT1"},
    {OPT_A350, "OPT0"},   {OPT_LAN, "LAN"},       {OPT_FC, "FC"},
};
} // namespace

int CountFields(const QString &text)
{
    return int(text.count(QLatin1Char(','))) + 1;
}

void ReadOptions()
{
    ReadBack readBack(false);
    KnownFacts &f = Facts();
    const bool known = f.optionsKnown && Rb().reports > 0 && f.optionsRefresh == Rb().refreshesEnded;
    const QString reply = known ? f.options : Ask(QStringLiteral("*opt?"));
    f.optionsKnown = Connected() && Rb().reports > 0 && !reply.isEmpty() && IsReplyText(reply);
    f.options = reply;
    f.optionsRefresh = Rb().refreshesEnded;
    // Without a link the empty answer clears the options; a source that gave none, or none that
    // can be read, keeps what the station knew of it.
    if (reply.isEmpty() ? (Connected() || ReadBackStopped()) : !IsReplyText(reply)) {
        if (!reply.isEmpty())
            NoteUnusable(QStringLiteral("*opt?"), false);
        return;
    }
    // Whole words only: "LANG" must not also light the LAN slot.
    QStringList words;
    for (QString w : reply.split(QLatin1Char(','))) {
        w = w.trimmed();
        if (w.startsWith(QLatin1Char('"')))
            w.remove(0, 1);
        if (w.endsWith(QLatin1Char('"')))
            w.chop(1);
        words << w.trimmed();
    }
    for (const OptionWord &o : kOptionWords)
        gOptions[o.Slot] = words.contains(QLatin1String(o.Word), Qt::CaseSensitive) ? 1 : 0;
}

QString QueryFrequencyMode()
{
    const QString reply = QuerySource(0, QStringLiteral("freq:mode?"), 2);
    KnownFacts &f = Facts();
    f.frequencyModeKnown = Connected() && Rb().reports > 0 && IsReplyText(reply)
                           && (Has(reply, "FIX") || Has(reply, "SENS") || Has(reply, "AUX") || Has(reply, "LIST"));
    if (f.frequencyModeKnown) {
        f.frequencyMode = reply;
        f.frequencyModeCommands = SourceCommandsSent();
        f.frequencyModeRefresh = Rb().refreshesEnded;
    }
    return reply;
}

// =============================================================================================
// Limits
// =============================================================================================

void QueryLimits(int model)
{
    ReadBack readBack(true);
    SetStatusPanelText(1, QStringLiteral("Analyzing AC Source Hardware Configuration..."));
    WaitCursor cursor;
    gLimitsQueryBusy = 1;
    QCoreApplication::processEvents();

    SourceLimitsRec &lim = gSourceLimits;
    LimitsStep([] { DrainErrorQueue(); });
    LimitsStep([&] {
        ReadSingle(QStringLiteral("freq? max"), 1, lim.MaxFrequency, ReplyBound::Maximum);
        if (lim.MaxFrequency == 0)
            ReadSingle(QStringLiteral("freq? max"), 1, lim.MaxFrequency, ReplyBound::Maximum);
    });
    LimitsStep([&] { ReadSingle(QStringLiteral("lim:freq:high?"), 1, lim.FreqLimitHigh, ReplyBound::Maximum); });
    LimitsStep([&] {
        ReadSingle(QStringLiteral("freq? min"), 1, lim.MinFrequency);
        if (lim.MinFrequency == 0)
            ReadSingle(QStringLiteral("freq? min"), 1, lim.MinFrequency);
    });
    LimitsStep([&] { ReadSingle(QStringLiteral("lim:freq:low?"), 1, lim.FreqLimitLow); });
    LimitsStep([&] {
        if (ReadSingle(QStringLiteral("lim:volt:high?"), 2, lim.HighRangeVolts, ReplyBound::Maximum))
            lim.LowRangeVolts = lim.HighRangeVolts / 2;
    });
    LimitsStep([&] { ReadSingle(QStringLiteral("lim:volt:low?"), 2, lim.LowRangeVolts, ReplyBound::Maximum); });
    LimitsStep([&] {
        // The source answers the maximum of the range it is in; the high range gives half the
        // current of the low range, which is what the station keeps.
        if (!ReadSingle(QStringLiteral("inst:nsel 1;:curr? max"), 1, lim.MaxCurrent, ReplyBound::Maximum))
            return;
        const QString query = QStringLiteral("volt:range?");
        const auto range = Number(query, Ask(query), ReplyBound::Single, 1);
        if (range && float(*range) == lim.HighRangeVolts)
            lim.MaxCurrent *= 2;
    });
    LimitsStep([&] { ReadSingle(QStringLiteral("lim:curr?"), 1, lim.CurrentLimit, ReplyBound::Maximum); });
    LimitsStep([] { ReadOptions(); });
    LimitsStep([] {
        // Options that older firmware reports but cannot run.
        if (gFirmwareRevision < 0.99f)
            gOptions[OPT_MS704] = 0;
        if (gFirmwareRevision < 1.02f)
            gOptions[OPT_ABD] = 0;
        if (gFirmwareRevision < 1.4f) {
            gOptions[OPT_B787] = gOptions[OPT_ABD];
            gOptions[OPT_AMD24] = gOptions[OPT_ABD];
            gOptions[OPT_A350] = gOptions[OPT_ABD];
        }
    });
    LimitsStep([&] { ReadWhole(QStringLiteral("lim:phase?"), lim.PhaseCAngle); });
    LimitsStep([&] {
        const int mult = (model >= 0 && model < MODEL_COUNT) ? kModelTable[model].PowerMultLimits : 1;
        lim.MaxPower = lim.LowRangeVolts * lim.CurrentLimit * 3.0f * float(mult);
    });
    LimitsStep([&] {
        const auto reply = OutputCountReply();
        if (!reply)
            return;
        if (Has(*reply, "FIX")) {
            lim.ThreePhaseCapable = lim.PhaseCAngle == 0 ? 0 : 1;
            gSteadyState.ThreePhase = lim.ThreePhaseCapable;
        } else if (MultiPhaseCount(*reply)) {
            lim.ThreePhaseCapable = 1;
            gSteadyState.ThreePhase = 1;
        } else {
            lim.ThreePhaseCapable = gOptions[OPT_NOUT] == 1 ? 1 : 0;
            gSteadyState.ThreePhase = 0;
        }
    });
    LimitsStep([&] {
        if (gOptions[OPT_ADV] != 1 || ReadBackStopped())
            return;
        SendReadBackCommand(QStringLiteral("inst:coup none;:inst:nsel 1"));
        ReadWhole(QStringLiteral("outp:imp:real? max"), lim.ImpedanceMax);
        ReadWhole(QStringLiteral("outp:imp:real? min"), lim.ImpedanceMin);
    });
    LimitsStep([] {
        if (gFirmwareRevision < 0.85f) {
            gTriggerOutStrobe = 1;
        } else if (const auto reply = WordReply(QStringLiteral("outp:ttlt:mode?"), {"TRIG", "FSTR"})) {
            gTriggerOutStrobe = Has(*reply, "FSTR") ? 1 : 0;
        }
    });
    gSquareWaveOff = 0;
    gLimitsQueryBusy = 0;
    ClampUserLimits();
    LimitsStep([] {
        if (ReadBackStopped())
            return;
        if (gFirmwareRevision >= 0.88f && gInterfaceType == IF_SERIAL)
            SendReadBackCommand(QStringLiteral("syst:rwl"));
        if (gFirmwareRevision >= 0.91f)
            SendReadBackCommand(QStringLiteral("pons:peak 0"));
    });
    LimitsStep([] {
        if (gFirmwareRevision < 1.02f)
            return;
        const QString query = QStringLiteral("pons:relay:hold?");
        const QString reply = Ask(query);
        // Seconds in the reply; the hold-off is kept in whole milliseconds.
        if (const auto seconds = Number(query, reply, ReplyBound::Single)) {
            if (const auto ms = ToWhole16(*seconds * 1000.0, true))
                gRelayHoldOffMs = *ms;
            else
                NoteUnusable(query, true);
        }
    });
    // A stopped read-back leaves its own text in the status bar.
    if (!ReadBackStopped())
        SetStatusPanelText(1, QStringLiteral("Query of AC source limits done..."));
}

// =============================================================================================
// Maximum voltage and phase mode: the reads
// =============================================================================================

namespace {

// The phase mode an output-count reply gives: 1 for "+2" or "+3", 0 for "+1", for "FIX" by the
// unit's phase C; nothing without a usable reply.
std::optional<int> PhaseModeFromReply(const std::optional<QString> &reply)
{
    if (!reply)
        return std::nullopt;
    if (MultiPhaseCount(*reply))
        return 1;
    if (Has(*reply, "+1", Qt::CaseSensitive))
        return 0;
    if (Has(*reply, "FIX"))
        return gSourceLimits.PhaseCAngle != 0 ? 1 : 0;
    return std::nullopt;
}

// Asks the source for the maximum voltage of phase 0..2, or of every phase of the phase mode for
// 3 (phaseMode when the caller has just read it, else asked first), and keeps what it said.
void ReadMaxVoltagesFromSource(int phase, std::optional<int> phaseMode)
{
    KnownFacts &f = Facts();
    if (f.maxVoltageCommands != SourceCommandsSent()) {
        f.maxVoltageCommands = SourceCommandsSent();
        f.maxVoltageKnown.fill(false);
        f.maxVoltagePhaseMode = -1;
    }
    bool raise = false;
    {
        ReadBack readBack(false);
        // On its own, an answer beyond the field is the caller's run-time error; within a larger
        // read-back it is one more unusable reply.
        if (readBack.Outermost() && Rb().reports == 0)
            Rb().raiseOverflow = true;
        auto read = [&f](const QString &query, int i) {
            f.maxVoltageKnown[size_t(i)] = false;
            if (const auto v = Number(query, Ask(query), ReplyBound::Maximum)) {
                gMaxVoltage[size_t(i)] = float(*v);
                f.maxVoltageKnown[size_t(i)] = true;
            }
        };
        if (phase != 3) {
            read(QStringLiteral("inst:coup none;:inst:nsel %1;:volt? max").arg(phase + 1), phase);
        } else {
            if (!phaseMode)
                phaseMode = PhaseModeFromReply(OutputCountReply());
            gSteadyState.ThreePhase = phaseMode.value_or(gSteadyState.ThreePhase);
            f.maxVoltagePhaseMode = phaseMode.value_or(-1);
            if (gSteadyState.ThreePhase == 0) {
                read(QStringLiteral("volt? max"), 0);
            } else {
                read(QStringLiteral("inst:coup none;:inst:nsel 1;:volt? max"), 0);
                read(QStringLiteral("inst:nsel 2;:volt? max"), 1);
                read(QStringLiteral("inst:nsel 3;:volt? max"), 2);
            }
        }
        if (readBack.Outermost()) {
            raise = Rb().overflowMet;
            Rb().raiseOverflow = false;
            Rb().overflowMet = false;
        }
    }
    if (raise)
        throw ReplyValueError();
}

} // namespace

// =============================================================================================
// Steady state
// =============================================================================================

QList<int> PhasesInUse(int threePhase, int model)
{
    if (threePhase == 0)
        return {0};
    if (IsSplitPhase(model))
        return {0, 2};
    return {0, 1, 2};
}

namespace {

// The waveform index a "func?" answer names: a built-in shape, or a stored custom waveform
// whose name is the answer's first 12 characters; -1 when it names none.
int WaveformIndexFromReply(const QString &reply)
{
    const QString w = reply.section(QLatin1Char('\n'), 0, 0).toUpper();
    if (w == QLatin1String("SIN") || w == QLatin1String("SINE") || w == QLatin1String("SINUSOID"))
        return 0;
    if (w == QLatin1String("SQU") || w == QLatin1String("SQUARE"))
        return 1;
    if (w == QLatin1String("CSINUSOID") || w == QLatin1String("CLIPPED"))
        return 2;
    const QString name = w.left(12);
    const int last = qMin(gWaveformCount, WAVEFORM_NAME_SLOTS - 1);
    for (int i = 3; i <= last; ++i) {
        if (!gWaveformNames[i].isEmpty() && gWaveformNames[i] == name)
            return i;
    }
    return -1;
}

// The frequency mode for the steady state: the answer its refresh has just had (and no command
// since), else the source's own.
std::optional<QString> FrequencyModeReply()
{
    KnownFacts &f = Facts();
    if (f.frequencyModeKnown && f.frequencyModeCommands == SourceCommandsSent() && Rb().reports > 0
        && f.frequencyModeRefresh == Rb().refreshesEnded) {
        f.frequencyModeKnown = false;
        return f.frequencyMode;
    }
    f.frequencyModeKnown = false;
    // A test run leaves the frequency in list mode: the clock is then the source's own.
    return WordReply(QStringLiteral("freq:mode?"), {"FIX", "SENS", "AUX", "LIST"});
}

// One phase's settings. clipAsked: the waveform catalogue of this read-back has just asked the
// phase's clipped-sine distortion (no command since can have changed it), which is not asked again.
void ReadPhaseSettings(int phase, bool clipAsked)
{
    PhaseSettingsRec &p = gSteadyState.Phase[phase];
    if (ReadBackStopped())
        return;
    SendReadBackCommand(QStringLiteral("inst:nsel %1").arg(phase + 1));
    const QString voltQuery = QStringLiteral("volt?");
    const QString volt = Ask(voltQuery);
    QString func = QStringLiteral("SIN");
    QString clip;
    const QString clipQuery = QStringLiteral("func:csin? thd");
    if (gOptions[OPT_ADV] == 1) {
        func = Ask(QStringLiteral("func?"));
        if (!clipAsked)
            clip = Ask(clipQuery);
    }
    const QString currQuery = QStringLiteral("curr?");
    const QString curr = Ask(currQuery);
    const QString phasQuery = QStringLiteral("phas?");
    const QString phas = Ask(phasQuery);

    if (const auto v = Number(voltQuery, volt, ReplyBound::Single)) {
        p.Voltage = float(*v);
        p.DcVoltage = p.Voltage;
    }
    if (const auto v = Number(currQuery, curr, ReplyBound::Single))
        p.CurrentLimit = float(*v);
    if (const auto v = Number(phasQuery, phas, ReplyBound::Single))
        p.PhaseAngle = float(*v);
    const int wave = WaveformIndexFromReply(func);
    if (wave >= 0)
        p.Waveform = wave;
    if (const auto v = Number(clipQuery, clip, ReplyBound::WholeFloor))
        p.ClipLevel = int(*v);
}

void ReadSteadyStateSteps(int model)
{
    SteadyStateRec &ss = gSteadyState;

    // A reply left over from an earlier exchange cannot pass for this read-back's (the command
    // layer brings the link back in step first), and the source answers a query only once it has
    // taken the commands before it: the read-back asks at once, each thing once.
    DrainErrorQueue();
    const QString freqQuery = QStringLiteral("freq?");
    const QString freq = Ask(freqQuery);
    if (const auto v = Number(freqQuery, freq, ReplyBound::Single))
        ss.Frequency = float(*v);
    else if (freq.isEmpty())
        DrainErrorQueue();

    if (const auto reply = FrequencyModeReply()) {
        ss.ExtSync = Has(*reply, "SENS") ? -1 : 0;
        ss.AuxSync = Has(*reply, "AUX") ? -1 : 0;
    }

    const QString rangeQuery = QStringLiteral("volt:rang?");
    if (const auto v = Number(rangeQuery, Ask(rangeQuery), ReplyBound::Single))
        ss.VoltageRange = float(*v) == gSourceLimits.HighRangeVolts ? 1 : 0;

    if (const auto reply = WordReply(QStringLiteral("curr:prot:stat?"), {"ON", "OFF", "1", "0"}))
        ss.CurrentProtection = (Has(*reply, "ON", Qt::CaseSensitive) || Has(*reply, "1", Qt::CaseSensitive)) ? 1 : 0;

    if (IsThirdFamily(gModelIndex))
        ss.ExternalSense = 1;
    else if (const auto reply = WordReply(QStringLiteral("volt:sens?"), {"INT", "EXT"}))
        ss.ExternalSense = Has(*reply, "INT") ? 0 : 1;

    if (gFirmwareRevision >= 0.97f) {
        if (const auto reply = WordReply(QStringLiteral("sens:coup?"), {"AC", "DC"}))
            ss.SenseCouplingDc = Has(*reply, "AC") ? 0 : 1;
    }

    if (const auto reply = WordReply(QStringLiteral("outp:ri:mode?"), {"LATC", "OFF", "LIVE"}))
        ss.RiMode = Has(*reply, "LATC") ? 1 : Has(*reply, "OFF") ? 2 : 0;

    if (gFirmwareRevision < 1.69f)
        ss.RiLevelHigh = 0;
    else if (const auto reply = WordReply(QStringLiteral("outp:ri:lev?"), {"LOW", "HIGH"}))
        ss.RiLevelHigh = Has(*reply, "LOW") ? 0 : 1;

    if (const auto reply = WordReply(QStringLiteral("volt:alc?"), {"0", "1", "2", "ON", "OFF", "REG"}))
        ss.AlcMode = Has(*reply, "1") ? 1 : Has(*reply, "2") ? 2 : 0;

    if (const auto reply = WordReply(QStringLiteral("outp?"), {"ON", "OFF", "1", "0"}))
        ss.OutputOn = (Has(*reply, "ON", Qt::CaseSensitive) || Has(*reply, "1", Qt::CaseSensitive)) ? 1 : 0;

    const QString delayQuery = QStringLiteral("curr:prot:del?");
    if (const auto v = Number(delayQuery, Ask(delayQuery), ReplyBound::Single))
        ss.ClDelay = float(*v);

    const auto outputCount = OutputCountReply();
    if (outputCount) {
        if (MultiPhaseCount(*outputCount))
            ss.ThreePhase = 1;
        else if (Has(*outputCount, "FIX"))
            ss.ThreePhase = gSourceLimits.PhaseCAngle != 0 ? 1 : 0;
        else
            ss.ThreePhase = 0;
    }

    const unsigned clipsAsked = ReadBackStopped() ? 0u : ReadWaveformCatalog(model);

    for (int phase : PhasesInUse(ss.ThreePhase, model))
        ReadPhaseSettings(phase, (clipsAsked >> phase) & 1u);

    // The maximum voltages of the phase mode just read; without it, the read asks for the mode.
    if (Connected())
        ReadMaxVoltagesFromSource(3, outputCount ? std::optional<int>(ss.ThreePhase) : std::nullopt);
    else
        QueryMaxVoltage(3);
}

} // namespace

void QuerySteadyState(int model)
{
    // A call that arrives through events processed by a running read-back only lowers the flag.
    if (gSteadyStateQueryBusy) {
        gSteadyStateQueryBusy = 0;
        return;
    }
    gSteadyStateQueryBusy = 1;
    ReadBack readBack(true);
    SetStatusPanelText(1, QStringLiteral("Obtaining AC source steady state settings..."));
    {
        WaitCursor cursor;
        try {
            ReadSteadyStateSteps(model);
            // A stopped read-back leaves its own text in the status bar.
            if (!ReadBackStopped())
                SetStatusPanelText(1, QStringLiteral("Ready..."));
        } catch (const std::exception &e) {
            MsgBox(QString::fromLocal8Bit(e.what()), vbCritical);
            SetStatusPanelText(1, QStringLiteral("Query of AC source steady state settings failed..."));
        }
    }
    gSteadyStateQueryBusy = 0;
}

// =============================================================================================
// Maximum voltage and phase mode
// =============================================================================================

void QueryMaxVoltage(int phase)
{
    if (phase < 0 || phase > 3)
        return;
    if (gInterfaceType == IF_SIMULATION) {
        const float v = gSteadyState.VoltageRange == 1 ? gSourceLimits.HighRangeVolts
                                                       : gSourceLimits.LowRangeVolts;
        if (phase != 3)
            gMaxVoltage[phase] = v;
        else if (gSteadyState.ThreePhase == 0)
            gMaxVoltage[0] = v;
        else
            gMaxVoltage.fill(v);
        return;
    }
    // What the source said since its last command still holds: every handler that needs the
    // maximum voltage takes it from there instead of asking again.
    const KnownFacts &f = Facts();
    if (f.maxVoltageCommands == SourceCommandsSent()) {
        if (phase != 3 && f.maxVoltageKnown[size_t(phase)])
            return;
        const int mode = f.maxVoltagePhaseMode;
        if (phase == 3 && mode >= 0 && f.maxVoltageKnown[0]
            && (mode == 0 || (f.maxVoltageKnown[1] && f.maxVoltageKnown[2]))) {
            gSteadyState.ThreePhase = mode;
            return;
        }
    }
    ReadMaxVoltagesFromSource(phase, std::nullopt);
}

int QueryPhaseMode()
{
    if (gInterfaceType == IF_SIMULATION)
        return gSteadyState.ThreePhase;
    ReadBack readBack(false);
    return PhaseModeFromReply(OutputCountReply()).value_or(gSteadyState.ThreePhase);
}

// =============================================================================================
// Nominal aircraft supplies
// =============================================================================================

namespace {

struct NominalSupply {
    float LowMin, LowMax, HighMin, HighMax;   // V, the two nominal voltage bands
    bool AllowSixtyHertz;                     // 59..61 Hz accepted besides 360..800 Hz
};

bool Within(float v, float lo, float hi)
{
    return v >= lo && v <= hi;
}

bool IsNominalSupply(const NominalSupply &n)
{
    const SteadyStateRec &ss = gSteadyState;
    const QList<int> phases = PhasesInUse(ss.ThreePhase, gModelIndex);
    for (int i : phases) {
        const PhaseSettingsRec &p = ss.Phase[i];
        if (!Within(p.Voltage, n.LowMin, n.LowMax) && !Within(p.Voltage, n.HighMin, n.HighMax))
            return false;
        if (p.Waveform != 0)
            return false;
    }
    if (!Within(ss.Frequency, 360, 800) && !(n.AllowSixtyHertz && Within(ss.Frequency, 59, 61)))
        return false;
    if (ss.Phase[0].PhaseAngle != 0)
        return false;
    if (ss.ThreePhase == 0)
        return true;
    if (IsSplitPhase(gModelIndex))
        return ss.Phase[2].PhaseAngle == 180;
    return ss.Phase[1].PhaseAngle == 240 && ss.Phase[2].PhaseAngle == 120;
}

} // namespace

bool IsNominal704Supply()
{
    return IsNominalSupply({113, 118, 225, 235, true});
}

bool IsNominalDO160Supply()
{
    return IsNominalSupply({114, 116, 228, 232, false});
}
