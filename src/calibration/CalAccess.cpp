// The calibration access code and the unlock that sends it.
#include "calibration/CalAccess.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Waits.h"
#include "platform/AppSettings.h"

namespace {

// The comparison is <=, so firmware 0.91 itself borrows the list count.
constexpr float kListCountFirmware = 0.91f;   // this firmware and older borrow the list count
constexpr int kUnlockWaitMs = 50;
const QString kMasked = QStringLiteral("****");

} // namespace

QString CalAccessKeyMissingText()
{
    return QStringLiteral("The calibration access key is not set, so the source's calibration cannot be unlocked.\r\n"
                          "Ask the administrator to store it (see the README). Nothing was sent.");
}

std::optional<QString> CalAccessCode()
{
    const QByteArray key = GetSetting(QLatin1String(kCalAccessKeySection), QLatin1String(kCalAccessKeyName))
                               .trimmed()
                               .toUtf8();
    if (key.isEmpty())
        return std::nullopt;
    // The limit rounds to whole volts, halves to even in the default rounding mode: 300.5 gives
    // 300 and 301.5 gives 302. The hash then runs over the text "300" or "302".
    const double volts = std::nearbyint(double(gSourceLimits.HighRangeVolts));
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::number(qint64(volts)), key,
                                                           QCryptographicHash::Sha256);
    const quint32 head = qFromBigEndian<quint32>(mac.constData());
    // The remainder lies in 0..899999, so adding 100000 always gives six digits in 100000..999999.
    // A head of 1000000 gives 100000 + 100000 = 200000.
    return QString::number(head % 900000 + 100000);
}

void SendCalibrationUnlock(int unit, const QString &code)
{
    const bool borrowsListCount = gFirmwareRevision <= kListCountFirmware;
    QString keptCount;
    if (borrowsListCount) {
        // The present list count is read first so that it can be set back once the unlock is sent.
        keptCount = QuerySource(unit, QStringLiteral("list:coun?"), 2);
        SendCommand(unit, QStringLiteral("list:coun ") + code, QStringLiteral("list:coun ") + kMasked);
    }
    SendCommand(unit, QStringLiteral("cal:pass ") + code, QStringLiteral("cal:pass ") + kMasked);
    // The wait falls after cal:pass and before the list count goes back.
    DelayMs(kUnlockWaitMs);
    if (borrowsListCount)
        SendCommand(unit, QStringLiteral("list:coun ") + keptCount);
}
