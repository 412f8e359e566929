// "Waveform Display": acquiring traces from the source's digitiser (or making them up without a
// link) and reading the readouts beside the graph.
#include "measure/WaveformDisplayWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Readings.h"
#include "link/SampleArrays.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "measure/TraceGraph.h"
#include "measure/TraceRules.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"

namespace {

const QString kReady = QStringLiteral("Ready...");
const QString kTransferFailed = QStringLiteral("Error transfering waveform data!");
constexpr int kPassPauseMs = 20;        // window events between two continuous acquisitions
// A fetch's reply may take this much longer than the link's bound to start; it is read the
// moment it is in.
constexpr float kFetchStartSeconds = 0.5f;
constexpr float kPowerMinStart = 50000;

// Lets window events run for ms without holding a core.
void PauseForEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct ReadoutQuery {
    const char *query;      // nullptr: no query, always 0
    const char *mask;
    const char *suffix;
    Measured kind;          // what the reading is: the values a source can give
};

constexpr ReadoutQuery kReadoutQueries[kReadoutCount] = {
    {"FETC:VOLT:AC?", "##0.00", "", Measured::Voltage},
    {nullptr, "##0.00", "", Measured::Voltage},
    {"FETC:VOLT:HARM:THD?", "##0.00", " %", Measured::Percent},
    {"FETC:CURR:AC?", "##0.000", "", Measured::Current},
    {"FETC:CURR:CRES?", "##0.000", "", Measured::CrestFactor},
    {"FETC:CURR:HARM:THD?", "##0.00", " %", Measured::Percent},
    {"FETC:POW:AC?", "##0.00", "", Measured::Power},
    {"FETC:POW:AC:PFAC?", "0.000", "", Measured::PowerFactor},
};

QString Readout(int i, double value)
{
    const ReadoutQuery &r = kReadoutQueries[i];
    return FormatLocaleNumber(value, QString::fromLatin1(r.mask)) + QString::fromLatin1(r.suffix);
}

// The error-queue text without the line break before its first error.
QString QueueText(const QString &errors)
{
    QString t = errors;
    while (t.startsWith(QLatin1Char('\r')) || t.startsWith(QLatin1Char('\n')))
        t.remove(0, 1);
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The acquisition driver
// ---------------------------------------------------------------------------------------------

void WaveformDisplayWindow::RetrieveTraceData()
{
    // A second acquisition would run inside the first one's waits, on the same trace store.
    if (mAcquiring)
        return;
    mAcquiring = true;
    QPointer<WaveformDisplayWindow> alive(this);
    QAction *acquire = Toolbar1->findChild<QAction *>(QStringLiteral("tb-wavemeas"));
    acquire->setEnabled(false);
    const int parameter = SelectedParameter();

    const QString pending = ReadErrorQueue();
    if (!pending.isEmpty())
        MsgBox(QueueText(pending), vbInformation);

    int phase = 0;
    for (int i = 0; i < 3; ++i)
        if (optPhs[i]->isChecked())
            phase = i;
    ApplyOffset();
    mStore.TracePeriod = gWaveAcquisition.Period;
    if (SetupPending && (!chkSync->isChecked() || gTransientArmed) && parameter >= 0
        && parameter < TRACE_PARAMETERS)
        PlotTrace(mStore.Trace(parameter), mStore.TraceLength, parameter);

    mPolls.Reset();
    for (;;) {
        mUnread.clear();
        const bool shown = ArmedAcquisitionStep(parameter, phase);
        if (shown)
            ReadWaveformReadouts(phase);
        if (mPolls.GaveUp()) {
            // Nothing to put back: the display only starts the digitiser's one-shot captures.
            chkContinuous->setChecked(false);
            SetStatus(mPolls.Reason(mUnread.join(QStringLiteral(", ")))
                      + QStringLiteral(" The acquisition was stopped."));
            break;
        }
        // A single acquisition ends with its failure, and so does any failure but a reply that
        // did not come; continuous mode tries again after that one until the source is given up on.
        if (!shown && (!chkContinuous->isChecked() || mPolls.Unanswered() == 0))
            break;
        // Window events run between passes (Stop of the continuous mode, a close); only a pass
        // that is followed by another gives them time, a single acquisition ends at once.
        if (chkContinuous->isChecked() && !mCloseRequested)
            PauseForEvents(kPassPauseMs);
        else
            QCoreApplication::processEvents();
        if (!chkContinuous->isChecked() || mCloseRequested)
            break;
    }

    acquire->setEnabled(true);
    ReplotEnabled = true;
    mAcquiring = false;
    if (mCloseRequested)
        QTimer::singleShot(0, this, &QWidget::close);
}

// One pass: the traces the parameter needs, all from one record, shown on the graph. False when
// a trace could not be fetched; the pass then ends there.
bool WaveformDisplayWindow::ArmedAcquisitionStep(int parameter, int phase)
{
    TraceStore &s = mStore;
    const int n = s.TraceLength;
    bool ok = true;
    switch (parameter) {
    case TP_VOLTAGE:
        ok = AcquireWaveform(s.VoltTrace, true, TQ_VOLTAGE, phase);
        break;
    case TP_CURRENT:
        ok = AcquireWaveform(s.CurrTrace, true, TQ_CURRENT, phase);
        break;
    case TP_POWER:
        ok = AcquireWaveform(s.CurrTrace, true, TQ_CURRENT, phase)
             && AcquireWaveform(s.VoltTrace, false, TQ_VOLTAGE, phase);
        if (ok) {
            // The largest product counts from 0 and the smallest from 50000, as they always have.
            s.WattsMax = 0;
            s.WattsMin = kPowerMinStart;
            for (int i = 0; i < n; ++i) {
                s.PowerTrace[size_t(i)] = s.CurrTrace[size_t(i)] * s.VoltTrace[size_t(i)];
                s.WattsMax = std::max(s.WattsMax, s.PowerTrace[size_t(i)]);
                s.WattsMin = std::min(s.WattsMin, s.PowerTrace[size_t(i)]);
            }
        }
        break;
    case TP_BOTH:
        ok = AcquireWaveform(s.VoltTrace, true, TQ_VOLTAGE, phase)
             && AcquireWaveform(s.CurrTrace, false, TQ_CURRENT, phase);
        if (ok) {
            std::copy_n(s.VoltTrace.begin(), n, s.BothTrace.begin());
            std::copy_n(s.CurrTrace.begin(), n, s.BothTrace.begin() + n);
        }
        break;
    case TP_VOLT3:
    case TP_CURR3: {
        const int quantity = parameter == TP_VOLT3 ? TQ_VOLTAGE : TQ_CURRENT;
        std::vector<float> &single = quantity == TQ_VOLTAGE ? s.VoltTrace : s.CurrTrace;
        std::vector<float> &all = quantity == TQ_VOLTAGE ? s.Volt3Trace : s.Curr3Trace;
        // A split-phase unit has no phase B: its third keeps what it held.
        for (int p = 0; p < 3 && ok; ++p) {
            if (p == 1 && IsSplitPhase(gModelIndex))
                continue;
            ok = AcquireWaveform(single, p == 0, quantity, p);
            if (ok)
                std::copy_n(single.begin(), n, all.begin() + p * n);
        }
        break;
    }
    default:
        return false;
    }
    if (!ok)
        return false;
    ShowTraceSamples(*Pego1, s, s.Trace(parameter), n, parameter);
    return true;
}

// ---------------------------------------------------------------------------------------------
// One trace
// ---------------------------------------------------------------------------------------------

bool WaveformDisplayWindow::AcquireWaveform(std::span<float> samples, bool arm, int quantity, int phase)
{
    TraceStore &s = mStore;
    const QString letter = PhaseLetter(phase);
    const QDateTime now = QDateTime::currentDateTime();
    s.TraceTime = now.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" , ") + now.toString(QStringLiteral("HH:mm:ss"));
    s.TraceTitle = TraceTitleFor(SelectedParameter(), phase, s.TraceTitle);
    s.TraceFrequency = gSteadyState.Frequency;
    // The stored size is held to what the trace buffers take, whatever set it.
    const int blocks = TraceBlocks(gWaveGraphSettings.BufferSize, gArrayAscii);
    const int count = std::min(blocks * kSamplesPerBlock, int(samples.size()));
    std::span<float> trace = samples.first(size_t(std::max(count, 0)));
    float &largest = quantity == TQ_VOLTAGE ? s.VoltsMax : s.AmpsMax;
    float &smallest = quantity == TQ_VOLTAGE ? s.VoltsMin : s.AmpsMin;

    const QString retrieving = QStringLiteral("Retrieving Phase ") + letter + QStringLiteral(" Timing Data...");
    // A link that went under the acquisition falls back to simulation: a made-up trace is no capture.
    if (gInterfaceType == IF_SIMULATION && (mPolls.Unanswered() > 0 || mPolls.GaveUp())) {
        mPolls.Note(false);
        return false;
    }
    if (mPolls.GaveUp())
        return false;
    if (gInterfaceType == IF_SIMULATION) {
        SetStatus(retrieving);
        SimulatedTrace how;
        how.quantity = quantity;
        how.outputOn = gSteadyState.OutputOn;
        how.dcMode = gSteadyState.DcMode;
        how.frequency = gSteadyState.Frequency;
        how.periodUs = gWaveAcquisition.Period;
        how.tracePeriodUs = s.TracePeriod;
        how.bufferSize = blocks;
        how.offsetMs = gWaveAcquisition.Offset;
        how.triggerPhase = ParseSingle(txtTrigPhase->text());
        SimulateTrace(trace, how, gSteadyState.Phase[size_t(std::clamp(phase, 0, 2))]);
        std::tie(largest, smallest) = TraceExtremes(trace);
        SetStatus(kReady);
        return true;
    }

    // Set-up of the digitiser. The source answers a query once it has taken the commands before
    // it, so the read-back of the period needs no wait of its own.
    const QString queued = ReadErrorQueue();
    if (!queued.isEmpty())
        SetStatus(QueueText(queued));
    SendCommand(0, SamplePeriodCommand(gWaveAcquisition.Period));
    const QString period = QuerySource(0, QStringLiteral("sens:swe:tint?"), 2);
    double seconds = 0;
    const bool periodRead = IsReplyText(period) && TryLeadingNumber(period, seconds);
    mPolls.NoteReply(period, periodRead && !SourceLinkGone());
    if (!periodRead)
        mUnread << QStringLiteral("the sample period");
    if (mPolls.GaveUp())
        return false;
    if (periodRead)
        gWaveAcquisition.Period = ParseSingle(period) * 1000000.0f;

    const bool programs = gWaveAcquisition.Mode == 0 && arm;
    QStringList setup;
    if (programs) {
        setup << SweepOffsetCommand(gWaveAcquisition.Offset, gFirmwareRevision);
        if (gSteadyState.DcMode != 1)
            setup << QStringLiteral("trig:sync:sour phase") << TriggerPhaseCommand(txtTrigPhase->text());
        setup << QStringLiteral("trig:acq:sour sync");
    }
    setup << PhaseSelectCommand(phase);
    for (const QString &command : setup) {
        const QString refused = SendCommandChecked(0, command);
        if (!refused.isEmpty()) {
            const QString text = QueueText(refused);
            MsgBox(command + QStringLiteral("\r\n") + text, vbOKOnly);
            SetStatus(text);
            return false;
        }
    }
    if (programs) {
        SendCommand(0, QStringLiteral("init:seq3"));
        // The one wait the source needs: the digitiser fills its record after the trigger.
        DelayMs(float(CaptureWaitMs(s.TracePeriod, gSourceLimits.MinFrequency)));
    }

    // The transfer.
    SetStatus(retrieving);
    setCursor(Qt::WaitCursor);
    ArrayQuery request;
    request.query = ArrayFetchQuery(quantity, blocks,
                                    std::clamp(gWaveGraphSettings.BufferOffset, 0, TraceBlocks(16, gArrayAscii) - blocks));
    request.settleSeconds = kFetchStartSeconds;
    request.abortRequested = [this] { return AbortRequested; };
    const bool serial = gInterfaceType == IF_SERIAL;
    if (serial) {
        AbortRequested = false;
        cmdAbort->move((cmdAbort->parentWidget()->width() - cmdAbort->width()) / 2,
                       (cmdAbort->parentWidget()->height() - cmdAbort->height()) / 2);
        cmdAbort->show();
        cmdAbort->raise();
        cmdAbort->repaint();
    }
    const ArrayReply reply = QueryArrayReply(request);
    if (reply.status != ArrayReplyStatus::Busy && reply.status != ArrayReplyStatus::Aborted) {
        // A reply that came whole but is no block is a reply; one cut short is the source falling
        // silent under it.
        const bool complete = reply.status == ArrayReplyStatus::Complete;
        mPolls.NoteReply(reply.status == ArrayReplyStatus::NotBlock ? QString::fromLatin1(reply.data) : QString(),
                         complete && !SourceLinkGone());
        if (!complete)
            mUnread << (quantity == TQ_VOLTAGE ? QStringLiteral("the voltage trace of phase ")
                                               : QStringLiteral("the current trace of phase "))
                           + letter;
    }
    if (serial)
        cmdAbort->hide();
    else if (!reply.data.isEmpty())
        SetStatus(QStringLiteral("Processing phase ") + letter + QStringLiteral(" Datapoints..."));

    // A reply that cannot be read whole from the LAN or the bus: the trace stays as it was.
    const bool lost = reply.status == ArrayReplyStatus::Busy
                      || (reply.status == ArrayReplyStatus::SendFailed && gInterfaceType != IF_GPIB)
                      || (reply.status == ArrayReplyStatus::Short && !serial);
    if (lost) {
        unsetCursor();
        if (reply.status != ArrayReplyStatus::Busy)
            MsgBox(reply.errorText, vbInformation);
        SetStatus(kTransferFailed);
        return false;
    }
    // A serial transfer ended by Abort or by a silent link is decoded as far as it came.
    const bool decoded = DecodeArrayReply(reply.data, gArrayAscii != 0, trace) >= 0;

    unsetCursor();
    SendCommand(0, QStringLiteral("*cls"));
    SendCommand(0, QStringLiteral("*cls"));
    const QString after = ReadErrorQueue();
    if (!after.isEmpty())
        MsgBox(QueueText(after), vbOKOnly);

    // Nothing decoded leaves the trace, and so its extremes, as they were.
    if (decoded)
        std::tie(largest, smallest) = TraceExtremes(trace);
    switch (reply.status) {
    case ArrayReplyStatus::Complete:
    case ArrayReplyStatus::Aborted:
        SetStatus(kReady);
        return true;
    case ArrayReplyStatus::SendFailed:
        SetStatus(reply.errorText);
        return false;
    default:
        SetStatus(kTransferFailed);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Readouts
// ---------------------------------------------------------------------------------------------

void WaveformDisplayWindow::ReadWaveformReadouts(int phase)
{
    if (gInterfaceType == IF_SIMULATION) {
        const PhaseSettingsRec &p = gSteadyState.Phase[size_t(std::clamp(phase, 0, 2))];
        const bool on = gSteadyState.OutputOn != 0;
        const double values[kReadoutCount] = {
            on ? p.Voltage : 0.05, on ? p.DcVoltage : 0.0, on ? 2.3 : 0.0, on ? p.CurrentLimit : 0.15,
            on ? 2.2 : 1.0,        on ? 2.3 : 0.0,         on ? p.Voltage * p.CurrentLimit * 0.7 : 0.0,
            on ? 0.7 : 1.0};
        for (int i = 0; i < kReadoutCount; ++i)
            lblMeas[i]->setText(Readout(i, values[i]));
        return;
    }
    int unit = 0;
    QString select = PhaseSelectCommand(phase).toUpper();
    if (IsMultiUnit(gModelIndex)) {
        unit = phase;
        select = PhaseSelectCommand(0).toUpper();
    }
    // A refused selection leaves the readouts as they were; a link that went under it gives the
    // capture up, and its readouts are read as none below.
    if (!SendCommandChecked(unit, select).isEmpty()) {
        if (!SourceLinkGone())
            return;
        mPolls.Note(false);
    }
    QStringList missing;
    for (int i = 0; i < kReadoutCount; ++i) {
        const ReadoutQuery &r = kReadoutQueries[i];
        if (!r.query) {
            lblMeas[i]->setText(Readout(i, 0));
            continue;
        }
        // A reading that did not come, or was no longer asked once the source was given up on,
        // shows as none: the last one is no reading of this capture, and a data file saved or a
        // printout made with it would keep it as one.
        const std::optional<double> value = QueryRunReading(mPolls, unit, QString::fromLatin1(r.query), r.kind, 2);
        lblMeas[i]->setText(value ? Readout(i, *value) : kNoReadingShown);
        if (!value)
            missing << lblMType[i]->text();
    }
    mUnread << missing;
    if (!missing.isEmpty() && !mPolls.GaveUp())
        SetStatus(NoReadingText(missing.join(QStringLiteral(", "))));
}
