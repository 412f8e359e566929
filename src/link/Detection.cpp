// Source detection and identification: the "*IDN?" exchange on each link, and the reading of
// the answer into serial number, firmware revision, part number and model.
#include "link/Detection.h"

#include "link/Globals.h"
#include "link/CommandLayer.h"

static const QString CRLF = QStringLiteral("\r\n");

const QString kDetectNotFoundText = QStringLiteral("Unable to find supported VQ AC Source") + CRLF
                                    + QStringLiteral("on selected port. Program will default") + CRLF
                                    + QStringLiteral("to simulation mode !");
const QString kDetectLanFailedText = QStringLiteral("Trapped Error: Ethernet connection failed.") + CRLF
                                     + QStringLiteral("Interface will be set to No Connection.");
const QString kDetectPortInUseText = QStringLiteral("Device unavailable error.") + CRLF
                                     + QStringLiteral("Comm port in use by other Program") + CRLF
                                     + QStringLiteral("or not available on this PC!") + CRLF
                                     + QStringLiteral("Interface will be set to No Connection.");

// =============================================================================================
// Reading the identification answer
// =============================================================================================

QString ParseIdentity(const QString &reply)
{
    const int comma1 = reply.indexOf(QLatin1Char(','));
    const int comma2 = comma1 < 0 ? -1 : reply.indexOf(QLatin1Char(','), comma1 + 1);
    if (comma2 < 0)
        return QString();

    const int comma3 = reply.indexOf(QLatin1Char(','), comma2 + 1);
    QString serial = comma3 < 0 ? reply.mid(comma2 + 1) : reply.mid(comma2 + 1, comma3 - comma2 - 1);
    serial.remove(QLatin1Char(' '));

    QString firmware = comma3 < 0 ? QString() : reply.mid(comma3 + 1);
    if (firmware.endsWith(QLatin1Char('"')))
        firmware.chop(1);
    // Firmware forms seen in the field: "REV1.70", "V1.70", "A.1.70", "REV A.1.70".
    const int rev = firmware.indexOf(QLatin1String("REV"), 0, Qt::CaseInsensitive);
    if (rev >= 0) {
        firmware = firmware.mid(rev + 3);
    } else {
        const int v = firmware.indexOf(QLatin1Char('V'), 0, Qt::CaseInsensitive);
        if (v >= 0)
            firmware = firmware.mid(v + 1);
    }
    const int a = firmware.indexOf(QLatin1String("A."), 0, Qt::CaseInsensitive);
    if (a >= 0)
        firmware = firmware.mid(a + 2);

    gFirmwareRevision = float(LeadingNumber(firmware));
    if (firmware.size() == 5)
        gFirmwarePartNumber = QStringLiteral("VQC674-") + firmware.mid(4, 1);
    else if (firmware.size() == 6)
        gFirmwarePartNumber = QStringLiteral("VQC674-") + firmware.mid(4, 2);
    else
        gFirmwarePartNumber = QStringLiteral("VQC674-1");
    return serial;
}

int IdentifySource(const QString &reply, QString &message)
{
    const QString serial = ParseIdentity(reply);
    if (!serial.isEmpty())
        gSerialNumber = serial;

    int model = -1;
    for (int i = 0; i < MODEL_COUNT && model < 0; ++i) {
        if (reply.contains(QLatin1String(kModelTable[i].Name), Qt::CaseInsensitive))
            model = i;
    }
    if (model < 0) {
        if (reply.contains(QLatin1String("Zq"), Qt::CaseInsensitive))
            model = 1;
        else if (reply.contains(QLatin1String("Zr"), Qt::CaseInsensitive))
            model = 8;
        else if (reply.contains(QLatin1String("JRT"), Qt::CaseInsensitive))
            model = 14;
    }
    if (model < 0) {
        message = kDetectNotFoundText;
        return -1;
    }
    QString shown = reply;
    if (shown.startsWith(QChar(0)))
        shown.remove(0, 1);
    message = QStringLiteral("Found : ") + CRLF + shown + CRLF + QStringLiteral(" on selected port.");
    return model;
}

int BaudRateFromIndex(int index)
{
    if (index < 0)
        index = 0;
    if (index > 6)
        index = 6;
    return index < 3 ? 9600 << index : 7200 << index;
}
