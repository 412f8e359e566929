// Facts about the computer that the about box shows, and the locale texts the program asks for.
// This platform has no table of system names and no system-information service: the system's
// own product name stands in for both, and the kernel's version for the system's version.
#pragma once

#include <QString>

struct SystemFactsRec {
    QString Platform;     // the system's product name, empty when it gives none
    QString Version;      // major "." minor in two digits ("6.01"), empty when unknown
    QString Build;        // the patch number as a plain number, empty when unknown
    QString ComputerName; // empty when unknown
    QString UserName;     // empty when unknown
    QString ProcessorType;
    int Processors = 0;
};

// What the running system says of itself.
SystemFactsRec ReadSystemFacts();

// Major "." minor (two digits) and the patch number of a kernel version text ("6.1.0-13-amd64":
// "6.01" and "0"); false when the text does not begin with major.minor.
bool SplitKernelVersion(const QString &kernel, QString &version, QString &build);

// The locale identifiers and information types the program passes.
constexpr int LOCALE_USER_DEFAULT = 0x0400;
constexpr int LOCALE_SCOUNTRY = 0x0006;
constexpr int LOCALE_SENGCOUNTRY = 0x1002;

// One text of the locale information: the country name of the user's locale for
// LOCALE_SCOUNTRY (in the locale's language) and LOCALE_SENGCOUNTRY (in English); an empty text
// for any other type or when the system gives none.
QString GetLocaleText(int locale, int type);
