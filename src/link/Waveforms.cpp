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

void ReadCatalogSteps(int threePhase, int model)
{
    if (gOptions[OPT_ADV] != 1)
        return;
    const QString catalogQuery = QStringLiteral("trac:cat?");
    const QString answer = AskWithinReadBack(catalogQuery).section(QLatin1Char('\n'), 0, 0);
    const bool connected = gInterfaceType != IF_SIMULATION;
    // A source that gave no catalogue, or one that cannot be read, keeps the names known so far;
    // only the empty answer of simulation empties them.
    if (answer.isEmpty() && (connected || ReadBackStopped()))
        return;
    // A catalogue is a list of quoted names.
    if (!answer.isEmpty() && (!IsReplyText(answer) || !answer.startsWith(QLatin1Char('"')))) {
        NoteUnusableReply(catalogQuery);
        return;
    }
    const QString reply = answer.size() >= kBuiltInCatalogLength ? answer.mid(kBuiltInCatalogLength) : QString();

    ClearWaveformNames(3, gWaveformCount);
    if (!reply.isEmpty()) {
        int k = 3;
        for (const QString &field : reply.split(QLatin1Char(','))) {
            if (k >= WAVEFORM_NAME_SLOTS) {
                // More names than the table holds: the names that fit stay.
                SetStatusPanelText(1, QStringLiteral("Query of AC source waveform catalog failed..."));
                return;
            }
            gWaveformNames[k++] = field.mid(1, field.size() - 2).toUpper();
        }
    }

    for (int phase : PhasesInUse(threePhase, model)) {
        const QString clipQuery = QStringLiteral("inst:nsel %1;:func:csin? thd").arg(phase + 1);
        const QString clip = AskWithinReadBack(clipQuery);
        if (clip.isEmpty() && !connected && !ReadBackStopped())
            gSteadyState.Phase[phase].ClipLevel = 0;
        else
            TakeReplyNumber(clipQuery, clip, ReplyBound::WholeFloor, gSteadyState.Phase[phase].ClipLevel);
    }
}

} // namespace

void QueryWaveformCatalog(int model)
{
    WaitCursor cursor;
    gCatalogQueryBusy = 1;
    const int threePhase = gSteadyState.ThreePhase;
    RunAsReadBack([&] { ReadCatalogSteps(threePhase, model); });
    gCatalogQueryBusy = 0;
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

bool UploadWaveform(const QString &name, int last, std::span<const float> values)
{
    if (!IsValidWaveformName(name))
        return false;
    last = qMin(last, int(values.size()) - 1);

    const QString define = QStringLiteral("trac:def ") + name;
    switch (gInterfaceType) {
    case IF_SERIAL:
        SendCommand(0, define);
        DelayMs(1000);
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
    DelayMs(1000);

    const QString errors = ReadErrorQueue();
    if (errors.contains(QLatin1String("-254"))) {
        MsgBox(kWaveformMemoryFullText + errors, vbInformation);
        return false;
    }
    if (!errors.isEmpty()) {
        MsgBox(name + QStringLiteral(": ") + errors, vbInformation);
        SendCommand(0, QStringLiteral("*cls"));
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
        sent = WriteSerial(data) == 0;
        break;
    }
    if (!sent) {
        // A lost transfer must not pass for a stored waveform.
        MsgBox(QStringLiteral("Waveform ") + name + QStringLiteral(" could not be sent to the AC source."), vbInformation);
        return false;
    }
    return true;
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
