// What the EUT measurement panel reads from the source.
#include "firmware_tests/EutAcquisition.h"

#include <QApplication>
#include <QCursor>
#include <QRandomGenerator>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "link/SampleArrays.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "measure/TraceRules.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"

namespace {

// kReady is the status after a capture that ended without a failure text, including the simulated
// one.
const QString kReady = QStringLiteral("Ready...");
const QString kTransferFailed = QStringLiteral("Error transfering waveform data!");
constexpr double kTwoPi = 6.28318530718;
// SimulateEutRecord multiplies the programmed voltage or current limit by this, so the made-up
// sine's peak is that setting times the square root of 2.
constexpr double kSqrt2 = 1.414213562373;

// An error-queue text without the line break before its first error.
QString QueueText(QString errors)
{
    // Every leading '\r' or '\n' is removed, not just one; line breaks further in stay.
    while (errors.startsWith(QLatin1Char('\r')) || errors.startsWith(QLatin1Char('\n')))
        errors.remove(0, 1);
    return errors;
}

QString PhaseSelect(int phase)
{
    // Phase index 0..2 becomes "nsel 1".."nsel 3", sent after the coupling is set to none.
    return QStringLiteral("inst:coup none;:inst:nsel ") + QString::number(phase + 1);
}

void Status(const EutStatus &status, const QString &text)
{
    // An empty std::function means no callback; calling one would throw std::bad_function_call.
    if (status)
        status(text);
}

float Random01()
{
    // generateDouble gives [0, 1), so callers' noise and jitter never reach their upper bound.
    return float(QRandomGenerator::global()->generateDouble());
}

// Notes in watch whether a reply came at all: what bounds an acquisition is a source that has
// fallen silent (each reading then waits out its time-out), not one whose answers are unusable.
void NoteReply(SourcePollWatch *watch, const QString &reply)
{
    if (watch)
        watch->Note(!reply.isEmpty());
}

// A phase selection's error-queue text: true when the source refused the selection (it reported
// errors, or the command could not be sent). A queue that could not be read refused nothing; it
// is noted in watch as a reply that came or did not, and the readings speak for themselves.
bool SelectionRefused(const QString &errors, SourcePollWatch *watch)
{
    // No text means the selection went through without an error.
    if (errors.isEmpty())
        return false;
    // Any other non-empty text, after trimming, counts as a refusal.
    if (!errors.trimmed().startsWith(kErrorQueueUnreadText))
        return true;
    // An unread queue is only noted, as answered or not by ErrorQueueUnanswered, and the selection
    // goes ahead.
    if (watch)
        watch->Note(!ErrorQueueUnanswered(errors));
    return false;
}

// One reading of the source's meter; not asked once watch has given up on the source.
std::optional<double> ReadOne(const QString &query, Measured kind, SourcePollWatch *watch)
{
    // Checked before the query so a silent source is not waited on once more.
    if (watch && watch->GaveUp())
        return std::nullopt;
    const QString reply = QuerySource(0, query, 2);
    // The reply is noted as having come before ReadingFromReply judges it, so a garbled answer
    // still counts as an answer.
    NoteReply(watch, reply);
    return ReadingFromReply(reply, kind);
}

} // namespace

QString EutReadingName(int k, bool dc)
{
    static const char *const names[7] = {"the voltage",    "the current",           "the apparent power",
                                         "the peak current", "the power factor", "the current distortion",
                                         "the voltage distortion"};
    // Index 2 is the apparent power on AC but plain power on DC; any k outside 0..6 gives an empty
    // name.
    if (k == 2 && dc)
        return QStringLiteral("the power");
    return k >= 0 && k < 7 ? QString::fromLatin1(names[k]) : QString();
}

int EutDisplayBlocks(float periodUs, float frequency)
{
    const double pf = double(periodUs) * double(frequency);
    // !(pf > 0) catches zero, negative and NaN products as well.
    if (!(pf > 0))
        return kEutMaxBlocks;
    // Traced: period 25 µs at 50 Hz gives pf 1250 and 3906.25 / 1250 = 3.125, which floors to 3,
    // plus 1 makes 4 blocks; a very small pf clamps to 16.
    const double blocks = std::floor(3906.25 / pf) + 1;
    return int(std::clamp(blocks, 1.0, double(kEutMaxBlocks)));
}

QString EutFetchQuery(bool current, int blocks, int bufferOffset)
{
    QString q = current ? QStringLiteral("fetc:arr:curr?") : QStringLiteral("fetc:arr:volt?");
    // Offset comes before block count: 4 voltage blocks from offset 0 give "fetc:arr:volt? 0,4",
    // while 16 from offset 0 stay bare.
    if (!(blocks == kEutMaxBlocks && bufferOffset == 0))
        q += QLatin1Char(' ') + QString::number(bufferOffset) + QLatin1Char(',') + QString::number(blocks);
    return q;
}

void SimulateEutRecord(std::span<float> samples, int blocks, bool current, const PhaseSettingsRec &phase)
{
    // The record is limited both by the span and by the clamped blocks: a 4096-sample span with
    // blocks 20 fills 256 x 16 = 4096.
    const int count = std::min(int(samples.size()), kSamplesPerBlock * std::clamp(blocks, 1, kEutMaxBlocks));
    if (count <= 0)
        return;
    const int last = count - 1;
    const double period = gWaveAcquisition.Period;
    // Any OutputOn value other than 1 counts as off and gives noise in [-0.25, 0.25).
    if (gSteadyState.OutputOn != 1) {
        for (int t = 0; t < count; ++t)
            samples[size_t(t)] = Random01() * 0.5f - 0.25f;
        return;
    }
    if (gSteadyState.DcMode == 1) {
        // A DC output: the DC voltage, and the current at its limit.
        const float level = current ? phase.CurrentLimit : phase.DcVoltage;
        // A flat record with no phase or trigger offset.
        std::fill(samples.begin(), samples.begin() + count, level);
        return;
    }
    // The number of periods the record spans: period 25 at 50 Hz over 4 blocks gives 1.28 cycles
    // across samples 0..last.
    const double cycles = period * gSteadyState.Frequency * 0.000256 * blocks;
    int lead = 0;
    // A negative trigger offset puts zeros before the sine: offset -1 with period 25 gives 40 zero
    // samples, capped at last.
    if (gWaveAcquisition.Offset < 0 && period > 0)
        lead = std::min(last, int(std::floor(std::abs(double(gWaveAcquisition.Offset)) * 1000 / period)));
    const double amplitude = current ? phase.CurrentLimit : phase.Voltage;
    // Degrees to radians; the current is shifted by a further eighth of a turn (45 degrees).
    double angle = phase.PhaseAngle * kTwoPi / 360;
    if (current)
        angle += kTwoPi / 8;
    // std::max(last, 1) keeps a one-sample record from dividing by zero.
    for (int t = 0; t < count; ++t)
        samples[size_t(t)] = t < lead ? 0.0f
                                      : float(amplitude * kSqrt2
                                              * std::sin((t - lead) * cycles * kTwoPi / std::max(last, 1) + angle));
}

void CaptureWaveform(std::span<float> samples, int blocks, bool arm, bool current, int phase,
                     const EutStatus &status, const EutCaptureRules &rules, SourcePollWatch *watch)
{
    // Both are clamped before use, so the phase letter is always A..C and the fetch asks for 1..16
    // blocks.
    blocks = std::clamp(blocks, 1, kEutMaxBlocks);
    phase = std::clamp(phase, 0, 2);
    const QString retrieving = (current ? QStringLiteral("Retrieving Current waveform for phase ")
                                        : QStringLiteral("Retrieving Voltage waveform for phase "))
                               + QChar(u'A' + phase);
    Status(status, retrieving);
    // Simulation returns before the watch check, so a watch that gave up does not stop made-up
    // records.
    if (gInterfaceType == IF_SIMULATION) {
        SimulateEutRecord(samples, blocks, current, gSteadyState.Phase[size_t(phase)]);
        Status(status, kReady);
        return;
    }
    // A source given up on is asked nothing more: each step would wait out its time-out.
    if (watch && watch->GaveUp())
        return;

    // The source answers a query once it has taken the commands before it: the error queue is
    // read at once.
    const QString pending = ReadErrorQueue();
    // Errors left by earlier commands are only shown; they do not stop the capture.
    if (!pending.isEmpty())
        Status(status, QueueText(pending));
    if (arm) {
        // The phase trigger is skipped in DC mode, where there is no phase angle to sync to.
        if (rules.phaseSync && gSteadyState.DcMode != 1) {
            SendCommand(0, QStringLiteral("trig:sync:sour phase"));
            SendCommand(0, QStringLiteral("trig:sync:phas 0"));
        }
        SendCommand(0, QStringLiteral("trig:acq:sour sync"));
    }
    const QString select = PhaseSelect(phase);
    const QString refused = SendCommandChecked(0, select);
    // On a refused selection the box shows the errors and the command, and nothing is fetched. The
    // samples stay as they were and no "*cls" is sent.
    if (SelectionRefused(refused, watch)) {
        const QString text = QueueText(refused);
        MsgBox(text + QStringLiteral("\r\n") + select, vbOKOnly);
        Status(status, text);
        return;
    }
    if (arm) {
        SendCommand(0, rules.armCommand);
        // The one wait the source needs: the digitiser fills its record after the trigger.
        DelayMs(float(CaptureWaitMs(gWaveAcquisition.Period, gSourceLimits.MinFrequency)));
    }

    Status(status, retrieving);
    ArrayReply reply;
    {
        // The inner block limits hourglass to the fetch.
        WaitCursor hourglass;
        ArrayQuery request;
        request.query = EutFetchQuery(current, blocks, gWaveGraphSettings.BufferOffset);
        // On the LAN the waveform settings' buffer is asked for, but only count samples are
        // decoded below.
        if (rules.lanFetchesBuffer)
            request.lanQuery = EutFetchQuery(current, std::clamp(gWaveGraphSettings.BufferSize, 1, kEutMaxBlocks),
                                             gWaveGraphSettings.BufferOffset);
        // With a suffix, lanQuery takes the plain query if it is still empty, so only the other
        // links get the suffix. With lanFetchesBuffer false, lanQuery becomes "fetc:arr:volt? 0,4"
        // and query that text plus the suffix.
        if (!rules.querySuffix.isEmpty()) {
            if (request.lanQuery.isEmpty())
                request.lanQuery = request.query;
            request.query += rules.querySuffix;
        }
        reply = QueryArrayReply(request);
    }
    // A failed send counts as silence. A complete, non-block or short reply counts as an answer if
    // it carried any data, and other statuses such as Busy are not noted.
    if (watch) {
        if (reply.status == ArrayReplyStatus::SendFailed)
            watch->Note(false);
        else if (reply.status == ArrayReplyStatus::Complete || reply.status == ArrayReplyStatus::NotBlock
                 || reply.status == ArrayReplyStatus::Short)
            watch->Note(!reply.data.isEmpty());
    }
    const int count = std::min(int(samples.size()), kSamplesPerBlock * blocks);
    // Only a whole block is taken: a reply cut short by the link would leave a record that looks
    // complete but is not.
    QString failure;
    if (reply.complete()) {
        // Only the first count samples are written; the decoder's negative result leaves
        // kTransferFailed as the status.
        if (DecodeArrayReply(reply.data, gArrayAscii != 0, samples.first(size_t(count))) < 0)
            failure = kTransferFailed;
    } else if (reply.status == ArrayReplyStatus::Busy) {
        // A busy link ends the capture with no status change and without clearing the queue.
        return;
    } else if (reply.status == ArrayReplyStatus::SendFailed) {
        failure = reply.errorText;
    } else if (reply.status != ArrayReplyStatus::NotBlock) {
        // A non-block reply gets neither box nor failure text, so its status still reads kReady
        // while the samples are untouched.
        MsgBox(reply.errorText, vbInformation);
        failure = kTransferFailed;
    }

    // Each path that reached the fetch, except Busy, clears twice and reads the queue, discarding
    // the text, so the next capture's pending check starts from what came after.
    SendCommand(0, QStringLiteral("*cls"));
    SendCommand(0, QStringLiteral("*cls"));
    ReadErrorQueue();
    Status(status, failure.isEmpty() ? kReady : failure);
}

EutScalarTexts MeasureScalarData(int phase, const EutScalarRules &rules, SourcePollWatch *watch)
{
    phase = std::clamp(phase, 0, 2);
    // Masks per Values index; the simulation formats index 2 with "##0.00" instead of "###0.0".
    static const char *const masks[7] = {"##0.00", "##0.000", "###0.0", "##0.00", "0.000", "##0.00", "##0.00"};
    // Without dcReadings a DC output is still read and simulated with the AC queries and values.
    const bool dc = rules.dcReadings && gSteadyState.DcMode == 1;
    EutScalarTexts out;
    auto put = [&out](int i, double value, const char *mask) {
        out.Values[size_t(i)] = FormatLocaleNumber(value, QString::fromLatin1(mask));
    };
    if (gInterfaceType == IF_SIMULATION) {
        out.Frequency = dc ? QStringLiteral("DC")
                           : FormatLocaleNumber(gSteadyState.Frequency, QStringLiteral("##0.0")) + QStringLiteral(" Hz");
        const PhaseSettingsRec &p = gSteadyState.Phase[size_t(phase)];
        const bool on = gSteadyState.OutputOn != 0;
        const double v = dc ? p.DcVoltage : p.Voltage, i = p.CurrentLimit;
        // The table windows let the made-up current wander by up to 1 %.
        const double amps = rules.dcReadings ? i * (100 + Random01()) * 0.7 / 100 : i * 0.7;
        double peak = on ? 2 * i : 0.15;
        if (rules.simulatedPeakFromCurrent)
            peak = on ? i : dc ? 0.05 : 0.15;
        // Apparent power rises by 10 per phase index, so phases show distinct values: 115 V, 10 A
        // gives 805, 815, 825.
        const double values[7] = {on ? v : 0.05,     on ? amps : 0.0,
                                  on ? v * i * 0.7 + 10.0 * phase : 0.0,
                                  peak,              on ? rules.simulatedPowerFactor : 1.0,
                                  on ? 2.3 : 0.0,    on ? 0.8 : 0.0};
        // In DC mode there is no power factor and no distortion to show.
        const int count = dc ? 4 : rules.voltageThd ? 7 : 6;
        for (int k = 0; k < count; ++k)
            put(k, values[k], k == 2 ? "##0.00" : masks[k]);
        // Copies the formatted current text, so the peak box matches the current box exactly in
        // DC.
        if (rules.simulatedPeakFromCurrent && dc && on)
            out.Values[3] = out.Values[1];
        return out;
    }

    const bool advanced = gOptions[OPT_ADV] == 1;
    // A reading that did not come shows as none, and is told.
    auto read = [&](int k, const QString &query, Measured kind) {
        if (const std::optional<double> value = ReadOne(query, kind, watch)) {
            put(k, *value, masks[k]);
        } else {
            out.Values[size_t(k)] = kNoReadingShown;
            out.Missing[size_t(k)] = true;
        }
    };
    // Only phase 0 sets Frequency; for other phases it stays empty and the box keeps its text.
    if (phase == 0) {
        if (dc) {
            out.Frequency = QStringLiteral("DC");
        } else if (const std::optional<double> f = ReadOne(QStringLiteral("fetc:freq?"), Measured::Frequency, watch)) {
            out.Frequency = FormatLocaleNumber(*f, QStringLiteral("##0.0"));
        } else {
            out.Frequency = kNoReadingShown;
            out.FrequencyMissing = true;
        }
    }
    // DC gives 4 readings, no advanced option gives 5 (no THD), and with it 6, or 7 with
    // voltageThd.
    const int count = dc ? 4 : !advanced ? 5 : rules.voltageThd ? 7 : 6;
    // A phase the source would not select gives none of its readings (nor one of another phase).
    if ((watch && watch->GaveUp()) || SelectionRefused(SendCommandChecked(0, PhaseSelect(phase)), watch)) {
        for (int k = 0; k < count; ++k) {
            out.Values[size_t(k)] = kNoReadingShown;
            out.Missing[size_t(k)] = true;
        }
        return out;
    }
    if (dc) {
        const QString queries[4] = {
            advanced && !rules.freshReadings ? QStringLiteral("fetc:volt:dc?") : QStringLiteral("meas:volt:dc?"),
            QStringLiteral("fetc:curr:dc?"),
            rules.dcPower ? QStringLiteral("fetc:pow:dc?") : QStringLiteral("fetc:pow:ac?"),
            rules.freshReadings ? QStringLiteral("meas:curr:ampl:max?") : QStringLiteral("fetc:curr:ampl:max?"),
        };
        const Measured kinds[4] = {Measured::Voltage, Measured::Current, Measured::Power, Measured::Current};
        for (int k = 0; k < count; ++k)
            read(k, queries[k], kinds[k]);
        return out;
    }
    const QString queries[7] = {
        advanced && !rules.freshReadings ? QStringLiteral("fetc:volt:ac?") : QStringLiteral("meas:volt:ac?"),
        QStringLiteral("fetc:curr:ac?"),
        QStringLiteral("fetc:pow:ac:app?"),
        rules.freshReadings ? QStringLiteral("meas:curr:ampl:max?") : QStringLiteral("fetc:curr:ampl:max?"),
        QStringLiteral("fetc:pow:ac:pfac?"),
        QStringLiteral("fetc:curr:harm:thd?"),
        QStringLiteral("fetc:volt:harm:thd?"),
    };
    const Measured kinds[7] = {Measured::Voltage,     Measured::Current, Measured::Power,  Measured::Current,
                               Measured::PowerFactor, Measured::Percent, Measured::Percent};
    // Each reading is asked separately, so one missing reading does not stop the next.
    for (int k = 0; k < count; ++k)
        read(k, queries[k], kinds[k]);
    return out;
}

std::optional<float> FundamentalCurrentPhase(int phase, SourcePollWatch *watch)
{
    // Simulation ignores phase and watch.
    if (gInterfaceType == IF_SIMULATION)
        return 30.0f;
    // Selection and query go in one command string, so there is no separate refusal check here.
    const std::optional<double> reading = ReadOne(
        QStringLiteral("inst:nsel ") + QString::number(std::clamp(phase, 0, 2) + 1) + QStringLiteral(";:fetc:curr:harm:phas? 1"),
        Measured::PhaseAngle, watch);
    if (!reading)
        return std::nullopt;
    float angle = float(*reading);
    // Angles above 180 are wrapped: 270 becomes -90.
    if (angle > 180)
        angle -= 360;
    return angle;
}

bool Measure_Harm_Data(HarmonicValues &spectrum, int phase, bool tableScale, bool voltage, int lastHarmonic,
                       SourcePollWatch *watch)
{
    phase = std::clamp(phase, 0, 2);
    // The clamp bounds the made-up spectrum only; the link path stores whatever StoreHarmonicReply
    // takes from the reply.
    lastHarmonic = std::clamp(lastHarmonic, 1, int(kHarmonicLast));
    if (gInterfaceType == IF_SIMULATION) {
        const PhaseSettingsRec &settings = gSteadyState.Phase[size_t(phase)];
        const float i = voltage ? settings.Voltage : settings.CurrentLimit;
        // The DC entry is 0 and the fundamental 0.8 of the level. Harmonic n gets r x
        // (lastHarmonic - n) x scale x level, so it reaches 0 at lastHarmonic; entries above it
        // are left as they were.
        spectrum[0] = 0;
        spectrum[1] = i * 0.8f;
        for (int n = 2; n <= lastHarmonic; ++n) {
            // Odd harmonics get the larger scale. For example, level 10, lastHarmonic 40 and n 3
            // without tableScale give up to 37 x 0.01 x 10 = 3.7.
            const float scale = tableScale ? (n % 2 == 0 ? 0.0001f : 3 * 0.0001f)
                                           : (n % 2 == 0 ? 0.001f : 10 * 0.001f);
            spectrum[size_t(n)] = Random01() * float(lastHarmonic - n) * scale * i;
        }
        return true;
    }
    // A given-up source gives zeros and false without a query.
    if (watch && watch->GaveUp()) {
        spectrum.fill(0);
        return false;
    }
    const QString reply = QuerySource(0, QStringLiteral("inst:nsel ") + QString::number(phase + 1)
                                             + (voltage ? QStringLiteral(";:fetc:arr:volt:harm?")
                                                        : QStringLiteral(";:fetc:arr:curr:harm?")),
                                      2);
    // Every amplitude a reading, or the spectrum is none: one invented value would be judged.
    NoteReply(watch, reply);
    // The reply is only checked here; StoreHarmonicReply parses it again to fill the spectrum.
    const bool came = ReadingListFromReply(reply, voltage ? Measured::Voltage : Measured::Current).has_value();
    if (!came) {
        spectrum.fill(0);
        return false;
    }
    StoreHarmonicReply(reply, spectrum);
    return true;
}
