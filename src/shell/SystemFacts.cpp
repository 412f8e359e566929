// System facts of the about box and the locale texts, from Qt's view of the system.
#include "shell/SystemFacts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

// Version and Build are left empty when the kernel text does not begin with major.minor, because
// SplitKernelVersion writes them only on a match.
SystemFactsRec ReadSystemFacts()
{
    SystemFactsRec facts;
    facts.Platform = QSysInfo::prettyProductName();
    SplitKernelVersion(QSysInfo::kernelVersion(), facts.Version, facts.Build);
    facts.ComputerName = QSysInfo::machineHostName();
    facts.UserName = qEnvironmentVariable("USER");
    // When USER is unset or empty, LOGNAME is tried; if both are missing, UserName stays empty.
    if (facts.UserName.isEmpty())
        facts.UserName = qEnvironmentVariable("LOGNAME");
    facts.ProcessorType = QSysInfo::currentCpuArchitecture();
    facts.Processors = QThread::idealThreadCount();
    return facts;
}

bool SplitKernelVersion(const QString &kernel, QString &version, QString &build)
{
    static const QRegularExpression parts(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = parts.match(kernel);
    if (!m.hasMatch())
        return false;
    // The minor part is padded to two digits: "6.1.0-13-amd64" gives "6.01", and "5.15" gives
    // "5.15".
    version = m.captured(1) + QLatin1Char('.') + m.captured(2).rightJustified(2, QLatin1Char('0'));
    // Without a patch part the build is "0" ("5.4" gives "0"); otherwise only the low 16 bits of
    // the patch number are kept.
    build = m.captured(3).isEmpty() ? QStringLiteral("0") : QString::number(m.captured(3).toInt() & 0xFFFF);
    return true;
}

QString GetLocaleText(int locale, int type)
{
    // LOCALE_USER_DEFAULT reads the application's default locale; any other identifier reads the
    // system locale.
    const QLocale l = locale == LOCALE_USER_DEFAULT ? QLocale() : QLocale::system();
    // A locale with no territory gives an empty text for every type.
    if (l.territory() == QLocale::AnyTerritory)
        return QString();
    switch (type) {
    case LOCALE_SCOUNTRY:
        return l.nativeTerritoryName();
    case LOCALE_SENGCOUNTRY:
        return QLocale::territoryToString(l.territory());
    default:
        return QString();
    }
}
