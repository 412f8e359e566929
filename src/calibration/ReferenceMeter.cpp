// The reference multimeter on the GPIB board, and the calibration cycle's completion poll.
#include "calibration/ReferenceMeter.h"

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/LanLink.h"
#include "link/Readings.h"
#include "link/SourceQueries.h"

namespace {

// Reaches the reference multimeter directly on the GPIB board: DmmWrite and DmmRead wrap one send
// or receive and turn the board's error status into kDmmError, and SetDmmRemote puts the meter,
// together with a GPIB-linked source, into remote or back to local. ReadDmmVoltage chains them
// into an identity check followed by the mean of kReadings AC readings. PollOperationComplete asks
// the source "*OPC?" with a one-second wait on whichever link is in use and restores the LAN
// time-out afterwards.
constexpr int kReadBuffer = 2048;
constexpr int kReadTermination = 1;
constexpr int kReadings = 3;
constexpr int kPollTimeoutSeconds = 1;
const QString kMeterModel = QStringLiteral("34401A");

} // namespace

int DmmWrite(int address, const QString &text)
{
    Send(gGpibBoard, address, text, NLend);
    return (ibsta & ERR) ? kDmmError : 0;
}

int DmmRead(int address, QString &reply)
{
    ibtmo(gGpibBoard, T10s);
    // The receive area is kReadBuffer characters prefilled with spaces.
    QString buffer(kReadBuffer, QLatin1Char(' '));
    Receive(gGpibBoard, address, buffer, kReadTermination);
    if (ibsta & ERR) {
        reply.clear();
        return kDmmError;
    }
    const int lf = buffer.indexOf(QLatin1Char('\n'));
    // Without a line feed the whole buffer becomes the reply, fill spaces included.
    reply = lf < 0 ? buffer : buffer.left(lf);
    return 0;
}

void SetDmmRemote(int address, bool remote)
{
    QList<int> addresses;
    if (gInterfaceType == IF_GPIB)
        addresses << gSourceAddress;
    // NOADDR closes the address list.
    addresses << address << NOADDR;
    if (remote)
        EnableRemote(gGpibBoard, addresses);
    else
        EnableLocal(gGpibBoard, addresses);
}

int ReadDmmVoltage(int address, float &reading, const DmmStatus &status)
{
    auto show = [&status](const QString &text) {
        if (status)
            status(text);
    };
    // Interface clear comes before remote, so the meter starts from a known bus state.
    SendIFC(gGpibBoard);
    SetDmmRemote(address, true);
    show(QStringLiteral("DMM measurement query in progress, please wait..."));
    int result = 0;
    {
        WaitCursor hourglass;
        if (DmmWrite(address, QStringLiteral("*idn?")) != 0) {
            result = kDmmError;
        } else {
            QString identity;
            DmmRead(address, identity);
            if (identity.contains(kMeterModel, Qt::CaseInsensitive)) {
                DmmWrite(address, QStringLiteral("*cls"));
                double sum = 0;
                for (int i = 0; i < kReadings; ++i) {
                    DmmWrite(address, QStringLiteral("meas:volt:ac?"));
                    QString reply;
                    // A reading lost on the way, or one that is not a number, would count as 0
                    // in the mean and skew the reference: it fails the whole measurement.
                    double value = 0;
                    // One failed reading does not stop the loop: all three are still asked, and
                    // the whole measurement fails.
                    if (DmmRead(address, reply) != 0 || !TryLeadingNumber(reply, value)) {
                        result = kDmmError;
                    } else if (!ReadingFromReply(reply, Measured::Voltage)) {
                        // The meter's overload (9.91e37) or a number no output gives: it would
                        // go to the source as the reference.
                        if (result == 0)
                            result = kDmmNoReading;
                        value = 0;
                    }
                    sum += value;
                }
                if (result == 0)
                    reading = float(sum / kReadings);
            }
        }
    }
    // Back to local on every path, failure included.
    SetDmmRemote(address, false);
    show(QStringLiteral("DMM query completed."));
    return result;
}

bool IsOperationComplete()
{
    return PollOperationComplete() == PollReply::Done;
}

PollReply PollOperationComplete(QString *replied)
{
    if (gInterfaceType == IF_SIMULATION)
        return PollReply::Done;
    if (gInterfaceType == IF_GPIB)
        ibtmo(gGpibBoard, T1s);
    // The LAN time-out is saved so the one-second poll does not change it for later queries.
    const int lanTimeout = gLanTimeout;
    if (gInterfaceType == IF_LAN)
        SetLanTimeout(kPollTimeoutSeconds * 1000);
    const QString reply = QuerySource(0, QStringLiteral("*OPC?"), kPollTimeoutSeconds);
    if (gInterfaceType == IF_LAN)
        SetLanTimeout(lanTimeout);
    if (replied)
        *replied = reply;
    return CompletionReply(reply);
}
