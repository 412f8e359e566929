// The source's custom waveform registers: the catalogue of stored names, the upload of a named
// waveform, the name rule and the RMS of a point array.
#include "link/Waveforms.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/LanLink.h"
#include "link/SerialLink.h"
#include "link/SourceQueries.h"
#include "link/StatusPanel.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"

#include <QRegularExpression>

#include <cmath>

static const QString CRLF = QStringLiteral("\r\n");

const QString kWaveformMemoryFullText = QStringLiteral("AC Source waveform memory is full. Please") + CRLF
                                        + QStringLiteral("free up custom waveform registers.") + CRLF;

// =============================================================================================
// Catalogue
// =============================================================================================

void ClearWaveformNames(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, WAVEFORM_NAME_SLOTS - 1);
    for (int i = first; i <= last; ++i)
        gWaveformNames[i].clear();
}

namespace {

// The catalogue answer lists the names in double quotes, the three built-in ones first; their
// text with quotes and commas is 32 characters long.
constexpr int kBuiltInCatalogLength = 32;

// Returns the phases whose clip level was asked (bit n for phase n).
unsigned ReadCatalogSteps(int threePhase, int model)
{
    if (gOptions[OPT_ADV] != 1)
        return 0;
    const QString catalogQuery = QStringLiteral("trac:cat?");
    const QString answer = AskWithinReadBack(catalogQuery).section(QLatin1Char('\n'), 0, 0);
    const bool connected = gInterfaceType != IF_SIMULATION;
    // A source that gave no catalogue, or one that cannot be read, keeps the names known so far;
    // only the empty answer of simulation empties them.
    if (answer.isEmpty() && (connected || ReadBackStopped()))
        return 0;
    // A catalogue is a list of quoted names.
    if (!answer.isEmpty() && (!IsReplyText(answer) || !answer.startsWith(QLatin1Char('"')))) {
        NoteUnusableReply(catalogQuery);
        return 0;
    }
    const QString reply = answer.size() >= kBuiltInCatalogLength ? answer.mid(kBuiltInCatalogLength) : QString();

    ClearWaveformNames(3, gWaveformCount);
    if (!reply.isEmpty()) {
        int k = 3;
        for (const QString &field : reply.split(QLatin1Char(','))) {
            if (k >= WAVEFORM_NAME_SLOTS) {
                // More names than the table holds: the names that fit stay.
                SetStatusPanelText(1, QStringLiteral("Query of AC source waveform catalog failed..."));
                return 0;
            }
            gWaveformNames[k++] = field.mid(1, field.size() - 2).toUpper();
        }
    }

    unsigned asked = 0;
    for (int phase : PhasesInUse(threePhase, model)) {
        const QString clipQuery = QStringLiteral("inst:nsel %1;:func:csin? thd").arg(phase + 1);
        const QString clip = AskWithinReadBack(clipQuery);
        asked |= 1u << phase;
        if (clip.isEmpty() && !connected && !ReadBackStopped())
            gSteadyState.Phase[phase].ClipLevel = 0;
        else
            TakeReplyNumber(clipQuery, clip, ReplyBound::WholeFloor, gSteadyState.Phase[phase].ClipLevel);
    }
    return asked;
}

} // namespace

unsigned ReadWaveformCatalog(int model)
{
    WaitCursor cursor;
    gCatalogQueryBusy = 1;
    const int threePhase = gSteadyState.ThreePhase;
    unsigned asked = 0;
    RunAsReadBack([&] { asked = ReadCatalogSteps(threePhase, model); });
    gCatalogQueryBusy = 0;
    return asked;
}

void QueryWaveformCatalog(int model)
{
    ReadWaveformCatalog(model);
}

// =============================================================================================
// Upload
// =============================================================================================

bool IsRegisterName(const QString &name)
{
    // The name travels inside commands: only the characters the source accepts in a register
    // name may pass, so no text of a file or an entry can add a command of its own.
    static const QRegularExpression rule(QStringLiteral("^[A-Z][A-Z0-9_]{0,11}$"));
    return rule.match(name).hasMatch();
}

bool IsValidWaveformName(const QString &name)
{
    if (IsRegisterName(name))
        return true;
    const bool firstIsLetter = !name.isEmpty() && name[0] >= QLatin1Char('A') && name[0] <= QLatin1Char('Z');
    const QString reason = firstIsLetter
        ? QStringLiteral("Waveform name may hold only letters A-Z, digits and underscores, 12 characters at most")
        : QStringLiteral("First character of waveform name must be alpha character A-Z");
    MsgBox(reason + CRLF + QStringLiteral("Transfer of ") + name + QStringLiteral(" cancelled."), vbExclamation);
    return false;
}

namespace {

// Steps of an upload's progress: the definition has gone out, its pause is over, the points are
// on their way.
constexpr int kDefinedPercent = 5;
constexpr int kSettledPercent = 40;
constexpr int kDataSentPercent = 50;
// Slices of the event-processing waits: a stop is seen within one slice.
constexpr int kWaitSlices = 20;

bool StopAsked(const UploadWatch &watch)
{
    return watch.stopRequested && watch.stopRequested();
}

void ShowProgress(const UploadWatch &watch, int percent)
{
    if (watch.progress)
        watch.progress(percent);
}

// Waits ms (scaled like every wait) while window events run, moving the progress from `from` to
// `to`. A stoppable wait ends as soon as a stop is asked for and then returns false.
bool WatchedWait(float ms, const UploadWatch &watch, int from, int to, bool stoppable)
{
    for (int i = 1; i <= kWaitSlices; ++i) {
        if (stoppable && StopAsked(watch))
            return false;
        WaitMs(ms / kWaitSlices);
        ShowProgress(watch, from + (to - from) * i / kWaitSlices);
    }
    return !(stoppable && StopAsked(watch));
}

bool KnownRegister(const QString &name)
{
    for (int k = 3; k < WAVEFORM_NAME_SLOTS; ++k)
        if (gWaveformNames[k] == name)
            return true;
    return false;
}

// The user stopped the upload after its definition: what the definition said is of no use now,
// and a register this upload made, still empty, goes again. A register the source held before
// the upload keeps its points (a definition of a held name changes nothing).
void UndoDefinition(const QString &name)
{
    const QString errors = ReadErrorQueue();
    if (!errors.contains(QLatin1String("-254")) && !KnownRegister(name))
        SendCommand(0, QStringLiteral("trac:del ") + name);
}

} // namespace

UploadResult UploadWaveform(const QString &name, int last, std::span<const float> values, const UploadWatch &watch)
{
    if (!IsValidWaveformName(name))
        return UploadResult::Failed;
    if (StopAsked(watch))
        return UploadResult::Stopped;
    last = qMin(last, int(values.size()) - 1);
    ShowProgress(watch, 0);

    const QString define = QStringLiteral("trac:def ") + name;
    float settleMs = 1000;
    switch (gInterfaceType) {
    case IF_SERIAL:
        SendCommand(0, define);
        settleMs += 1000;
        break;
    case IF_GPIB:
        // Directly to the source: the definition is neither paced nor shown in the bus monitor.
        Send(gGpibBoard, gSourceAddress, define, NLend);
        break;
    case IF_LAN:
        SendCommand(0, define);
        break;
    default:
        break;
    }
    ShowProgress(watch, kDefinedPercent);
    if (!WatchedWait(settleMs, watch, kDefinedPercent, kSettledPercent, true)) {
        UndoDefinition(name);
        return UploadResult::Stopped;
    }

    const QString errors = ReadErrorQueue();
    if (errors.contains(QLatin1String("-254"))) {
        MsgBox(kWaveformMemoryFullText + errors, vbInformation);
        return UploadResult::Failed;
    }
    if (!errors.isEmpty()) {
        MsgBox(name + QStringLiteral(": ") + errors, vbInformation);
        SendCommand(0, QStringLiteral("*cls"));
    }
    // The last moment a stop leaves the source as it was: from here on the points go out.
    if (StopAsked(watch)) {
        UndoDefinition(name);
        return UploadResult::Stopped;
    }

    QString data = QStringLiteral("trac:data ") + name;
    data.reserve(data.size() + 8 * (last + 1));
    for (int i = 0; i <= last; ++i)
        data += QLatin1Char(',') + FormatNumber(values[i], QStringLiteral("0.0###"));

    bool sent = true;
    switch (gInterfaceType) {
    case IF_GPIB:
        Send(gGpibBoard, gSourceAddress, data, NLend);
        sent = (ibsta & ERR) == 0;
        break;
    case IF_LAN:
        sent = LanWrite(Winsock1(), data);
        break;
    default:
        // At a low baud rate the line itself takes seconds to carry the points; the progress
        // follows the characters handed over.
        SetSerialTransmitProgress([&watch](qint64 waiting, qint64 total) {
            if (total > 0)
                ShowProgress(watch, kSettledPercent + int((kDataSentPercent - kSettledPercent) * (total - waiting) / total));
        });
        sent = WriteSerial(data) == 0;
        SetSerialTransmitProgress({});
        break;
    }
    if (!sent) {
        // A lost transfer must not pass for a stored waveform.
        MsgBox(QStringLiteral("Waveform ") + name + QStringLiteral(" could not be sent to the AC source."), vbInformation);
        return UploadResult::Failed;
    }
    ShowProgress(watch, kDataSentPercent);
    // A serial source takes a while to read a message this long, and nothing may reach it
    // meanwhile; the window stays alive through that pause instead of the next message
    // sleeping it. The message is whole by now, so a stop does not shorten it.
    if (gInterfaceType == IF_SERIAL)
        WatchedWait(float(SerialPauseMs(int(data.size()))), watch, kDataSentPercent, 100, false);
    ShowProgress(watch, 100);
    return UploadResult::Stored;
}

bool UploadWaveform(const QString &name, int last, std::span<const float> values)
{
    return UploadWaveform(name, last, values, UploadWatch{}) == UploadResult::Stored;
}

// =============================================================================================
// RMS
// =============================================================================================

float WaveformRms(float scale, int last, std::span<const float> values)
{
    last = qMin(last, int(values.size()) - 1);
    if (last < 0)
        return 0;
    double sum = 0;
    for (int i = 0; i <= last; ++i) {
        const double v = double(values[i]) * scale;
        sum += v * v;
    }
    return float(std::sqrt(sum / (last + 1)));
}
