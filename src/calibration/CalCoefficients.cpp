// Reading every calibration coefficient from the source and writing a set back into it.
#include "calibration/CalCoefficients.h"

#include "calibration/CalAccess.h"
#include "calibration/CalibrationWindowParts.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourcePolls.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/StringTable.h"

namespace {

constexpr int kQuerySeconds = 2;
constexpr int kPhaseModeReadWaitMs = 100;
constexpr int kPhaseModeWriteWaitMs = 50;
constexpr int kCoefficientWaitMs = 120;
constexpr float kSinglePhaseQueryFirmware = 0.89f;   // "cal:meas:curr:sph?" from here
constexpr float kSinglePhaseWriteFirmware = 0.91f;   // "cal:meas:curr:sph" above this
constexpr float kDateFirmware = 1.2f;                 // "cal:date" above this
constexpr float kHighFrequencyLimit = 1200;           // above it the output coefficient is 750

// The number at the start of the reply as plain text; an empty text, and ok cleared, when the
// reply holds none (garbage, or nothing within the time-out): a lost reading must never pass
// for a coefficient of 0.
QString Query(int unit, const char *query, bool &ok)
{
    const std::optional<double> value = QueryNumber(unit, QLatin1String(query), kQuerySeconds);
    ok = ok && value.has_value();
    return value ? PlainNumberText(*value) : QString();
}

// The unit that takes phase p's commands and whether a phase selection goes first: a source of
// several units takes each phase at its own offset.
int UnitOfPhase(int p)
{
    return IsMultiUnit(gModelIndex) ? p : 0;
}

void SelectPhase(int p)
{
    if (!IsMultiUnit(gModelIndex))
        SendCommand(0, QStringLiteral("inst:coup none;nsel %1").arg(p + 1));
}

QList<int> Units()
{
    return IsMultiUnit(gModelIndex) ? QList<int>{0, 1, 2} : QList<int>{0};
}

// The single-phase coefficient of firmware without its own command: read or written with the
// output switched to one phase.
template <class Action>
void WithOnePhaseOutput(int waitMs, Action action)
{
    SendCommand(0, QStringLiteral("syst:conf:nout 1"));
    DelayMs(waitMs);
    SendCommand(0, QStringLiteral("inst:nsel 1"));
    action();
    SendCommand(0, QStringLiteral("syst:conf:nout 3"));
    DelayMs(waitMs);
}

void SimulateCoefficients(CalCoefficientSet &set)
{
    for (int p : PhasesInUse(gSteadyState.ThreePhase, gModelIndex)) {
        set.OutCoef[p] = gSourceLimits.FreqLimitHigh > kHighFrequencyLimit ? QStringLiteral("750") : QStringLiteral("450");
        set.MeasCoef[p] = SimulatedCoefficient();
        set.MeasCoef[p + 3] = SimulatedCoefficient();
        set.PhaseCal[p] = FormatNumber(RandomUnit() - 0.5, QStringLiteral("#0.0"));
    }
    set.MeasCurrSPhase = SimulatedCoefficient();
}

// The write-back: each command in turn, the error queue read after each, the first error ends
// it. Locked again whatever the outcome. A read of the queue that got no reply is made good by
// reading it again before anything more is sent (the source keeps its errors queued): the next
// coefficient must not go out while the last one may have been refused. A link that went or a
// few reads in a row without a reply end the write-back, which then never counts as written.
class CoefficientWriter {
public:
    // Sends command to unit once the last read of the queue has its reply, waits waitMs and
    // reads the error queue; false after the warning.
    bool Send(int unit, const QString &command, int waitMs)
    {
        if (!Confirmed())
            return false;
        SendCommand(unit, command);
        if (waitMs > 0)
            DelayMs(waitMs);
        return Checked();
    }
    // The error queue after what was sent; false after the warning when it held an error, or
    // when the source is given up on.
    bool Checked()
    {
        if (mReads.GaveUp())
            return false;
        const QString first = QuerySource(0, QStringLiteral("syst:err?"), 2);
        const bool answered = IsErrorQueueReply(first) && !SourceLinkGone();
        mReads.Note(answered);
        if (mReads.GaveUp()) {
            MsgBox(mReads.Reason() + QStringLiteral(" The write-back was stopped: check the source's coefficients."),
                   vbExclamation);
            return false;
        }
        if (!answered || LeadingNumber(first) == 0)
            return true;
        MsgBox(LoadResString(1564) + QStringLiteral("\r\n") + first + ReadErrorQueue(), vbExclamation);
        return false;
    }
    // The last read of the queue got its reply; otherwise it is read again until it does or the
    // source is given up on.
    bool Confirmed()
    {
        while (mReads.Unanswered() > 0)
            if (!Checked())
                return false;
        return true;
    }
    ~CoefficientWriter()
    {
        // A source given up on may still listen: the lock goes over a connection made again.
        if (mReads.GaveUp())
            mReads.ReopenLostLink();
        for (int unit : Units())
            SendCommand(unit, QStringLiteral("cal:pass 0"));
    }

private:
    SourcePollWatch mReads;
};

bool WritePhase(CoefficientWriter &writer, const CalCoefficientSet &set, int p)
{
    const int unit = UnitOfPhase(p);
    if (!writer.Confirmed())
        return false;
    SelectPhase(p);
    if (!writer.Send(unit, QStringLiteral("cal:volt:hran ") + set.OutCoef[p], kCoefficientWaitMs)
        || !writer.Send(unit, QStringLiteral("cal:meas:volt ") + set.MeasCoef[p], kCoefficientWaitMs)
        || !writer.Send(unit, QStringLiteral("cal:meas:curr ") + set.MeasCoef[p + 3], kCoefficientWaitMs))
        return false;
    if (p == 0 && gSteadyState.ThreePhase == 1) {
        if (gFirmwareRevision > kSinglePhaseWriteFirmware) {
            if (!writer.Send(unit, QStringLiteral("cal:meas:curr:sph ") + set.MeasCurrSPhase, 0))
                return false;
        } else if (gOptions[OPT_NOUT] == 1) {
            // The queue is read once the output is back in three-phase mode.
            if (!writer.Confirmed())
                return false;
            WithOnePhaseOutput(kPhaseModeWriteWaitMs, [&] { SendCommand(0, QStringLiteral("cal:meas:curr ") + set.MeasCurrSPhase); });
            if (!writer.Checked())
                return false;
        }
    }
    const QString offset = FormatNumber(LeadingNumber(set.PhaseCal[p]), QStringLiteral("#0.0"));
    return writer.Send(unit, QStringLiteral("cal:phase ") + offset, kCoefficientWaitMs);
}

} // namespace

bool ReadCalCoefficients(CalCoefficientSet &set)
{
    if (gInterfaceType == IF_SIMULATION) {
        SimulateCoefficients(set);
        return true;
    }
    bool ok = true;
    for (int p : PhasesInUse(gSteadyState.ThreePhase, gModelIndex)) {
        const int unit = UnitOfPhase(p);
        SelectPhase(p);
        set.OutCoef[p] = Query(unit, "cal:volt:hran?", ok);
        set.MeasCoef[p] = Query(unit, "cal:meas:volt?", ok);
        set.MeasCoef[p + 3] = Query(unit, "cal:meas:curr?", ok);
        set.PhaseCal[p] = Query(unit, "cal:phase?", ok);
    }
    if (gSteadyState.ThreePhase == 1 && gFirmwareRevision >= kSinglePhaseQueryFirmware)
        set.MeasCurrSPhase = Query(0, "cal:meas:curr:sph?", ok);
    else if (gSteadyState.ThreePhase == 1 && gOptions[OPT_NOUT] == 1)
        WithOnePhaseOutput(kPhaseModeReadWaitMs, [&] { set.MeasCurrSPhase = Query(0, "cal:meas:curr?", ok); });
    else
        set.MeasCurrSPhase = QStringLiteral("0.000");
    return ok;
}

bool WriteCalCoefficients(const CalCoefficientSet &set, QString &lastCalDate)
{
    WaitCursor hourglass;
    if (gInterfaceType == IF_SIMULATION)
        return true;
    // Without the access key the source cannot be unlocked: nothing is sent.
    const std::optional<QString> code = CalAccessCode();
    if (!code) {
        MsgBox(CalAccessKeyMissingText(), vbExclamation);
        return false;
    }
    for (int unit : Units())
        SendCalibrationUnlock(unit, *code);
    CoefficientWriter writer;
    if (!ReadErrorQueue().isEmpty()) {
        MsgBox(LoadResString(1564), vbExclamation);
        return false;
    }
    for (int p : PhasesInUse(gSteadyState.ThreePhase, gModelIndex))
        if (!WritePhase(writer, set, p))
            return false;
    for (int unit : Units())
        if (!writer.Send(unit, QStringLiteral("cal:save"), 0))
            return false;
    if (gFirmwareRevision > kDateFirmware) {
        const QString today = CalDateText(CurrentDateTime().date());
        if (!writer.Send(0, QStringLiteral("cal:date \"") + today + QLatin1Char('"'), 0) || !writer.Confirmed())
            return false;
        lastCalDate = today;
    }
    return writer.Confirmed();
}
