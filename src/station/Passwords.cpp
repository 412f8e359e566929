// Salted password hashes, the stored replacement of a built-in hash, the question in the input
// box and the console command that sets a new password.
#include "station/Passwords.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "link/Globals.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"

// The hash of the calibration password the station is delivered with; an administrator
// replaces it with "tarvo --set-cal-password".
const GuardedPassword kCalPassword = {
    "Protection", "CalPassword",
    "pbkdf2-sha256$100000$0302cb685879c5ff4ca86d07353f69f8$"
    "f98e74049df983565f35e8ad2375712557536a7b95a0c66623f38d9b0a18c32e",
    "calibration password",
};

// The hash of the password that guards loading a calibration file, as delivered; an
// administrator replaces it with "tarvo --set-cal-file-password".
const GuardedPassword kCalFilePassword = {
    "Protection", "CalFilePassword",
    "pbkdf2-sha256$100000$1e0d57dda1f6c3d591ba86418965ab16$"
    "d33b8f5777fb5504dfd48572f6d3ee03a00cf285d4bac2f140b3bf7834d33081",
    "calibration file password",
};

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// Beyond this a stored hash would hold the window for minutes: no hash we make comes near it.
constexpr int kMaxIterations = 10000000;
constexpr int kMaxSaltBytes = 64;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool IsHex(const QString &text)
{
    if (text.isEmpty() || text.size() % 2 != 0)
        return false;
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    return true;
}

bool Parse(const QString &hash, ParsedHash &out)
{
    const QStringList parts = hash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    const QString &count = parts[1];
    if (count.isEmpty() || count.size() > 9 || count.startsWith(QLatin1Char('0')))
        return false;
    for (QChar c : count)
        if (c < u'0' || c > u'9')
            return false;
    out.iterations = count.toInt();
    if (out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    if (!IsHex(parts[2]) || parts[2].size() / 2 > kMaxSaltBytes)
        return false;
    if (!IsHex(parts[3]) || parts[3].size() / 2 != kKeyBytes)
        return false;
    out.salt = QByteArray::fromHex(parts[2].toLatin1());
    out.key = QByteArray::fromHex(parts[3].toLatin1());
    return true;
}

QByteArray DeriveKey(const QString &text, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, text.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

// Equal keys, in a time that does not depend on where they differ.
bool SameKey(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff = static_cast<unsigned char>(diff | (a[i] ^ b[i]));
    // Read through a volatile so that the loop is not cut short when a byte differs.
    const volatile unsigned char result = diff;
    return result == 0;
}

// ---------------------------------------------------------------------------------------------
// Console
// ---------------------------------------------------------------------------------------------

termios gSavedTerminal;
volatile std::sig_atomic_t gEchoOff = 0;

void RestoreEchoAndExit(int signal)
{
    if (gEchoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
    std::_Exit(128 + signal);
}

// Reads one line of standard input into line, without echo when it is a terminal. False at the
// end of the input.
bool ReadSecretLine(const char *prompt, QString &line)
{
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &gSavedTerminal) == 0;
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        termios quiet = gSavedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // A Ctrl-C while the echo is off must not leave the terminal silent.
        std::signal(SIGINT, RestoreEchoAndExit);
        std::signal(SIGTERM, RestoreEchoAndExit);
        gEchoOff = 1;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string text;
    const bool read = static_cast<bool>(std::getline(std::cin, text));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSavedTerminal);
        gEchoOff = 0;
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::fputs("\n", stderr);
    }
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    line = QString::fromUtf8(text.data(), qsizetype(text.size()));
    std::fill(text.begin(), text.end(), '\0');
    return read;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hashes
// ---------------------------------------------------------------------------------------------

QString MakePasswordHash(const QString &text, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray key = DeriveKey(text, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
        + QString::fromLatin1(salt.toHex()) + QLatin1Char('$') + QString::fromLatin1(key.toHex());
}

bool IsWellFormedPasswordHash(const QString &hash)
{
    ParsedHash parsed;
    return Parse(hash, parsed);
}

bool PasswordHashMatches(const QString &hash, const QString &text)
{
    ParsedHash parsed;
    if (!Parse(hash, parsed))
        return false;
    return SameKey(DeriveKey(text, parsed.salt, parsed.iterations), parsed.key);
}

// ---------------------------------------------------------------------------------------------
// Guarded passwords
// ---------------------------------------------------------------------------------------------

QString PasswordHashInForce(const GuardedPassword &password)
{
    return GetSetting(QString::fromLatin1(password.section), QString::fromLatin1(password.key),
                      QString::fromLatin1(password.builtInHash));
}

bool CheckPassword(const GuardedPassword &password, const QString &answer)
{
    // An administrator may have stored a new hash from the console since the station started:
    // take the settings file as it is now.
    SyncSettings();
    // The station has always accepted the password in any letter case.
    return PasswordHashMatches(PasswordHashInForce(password), answer.toLower());
}

bool StorePassword(const GuardedPassword &password, const QString &newPassword, QString *errorText,
                   int iterations)
{
    if (newPassword.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("An empty password is not allowed.");
        return false;
    }
    SaveSetting(QString::fromLatin1(password.section), QString::fromLatin1(password.key),
                MakePasswordHash(newPassword.toLower(), iterations));
    return SyncSettings(errorText);
}

QString AskAuthorizationPassword()
{
    return InputBox(QStringLiteral("Please enter the Authorization Password\rto gain access to this capability."),
                    QStringLiteral("Authorized User Password Verification"), QString(), InputEcho::Hidden);
}

bool VerifyCalPassword()
{
    if (gInterfaceType == IF_SIMULATION)
        return true;
    return CheckPassword(kCalPassword, AskAuthorizationPassword());
}

int RunSetPasswordCommand(const GuardedPassword &password)
{
    const QString label = QString::fromLatin1(password.label);
    QString first;
    QString second;
    const QByteArray firstPrompt = QStringLiteral("New %1: ").arg(label).toUtf8();
    const QByteArray secondPrompt = QStringLiteral("Repeat the new %1: ").arg(label).toUtf8();
    if (!ReadSecretLine(firstPrompt.constData(), first) || !ReadSecretLine(secondPrompt.constData(), second)) {
        std::fprintf(stderr, "The %s must be given twice; nothing was stored.\n", password.label);
        return 1;
    }
    if (first.isEmpty()) {
        std::fprintf(stderr, "An empty %s is not allowed; nothing was stored.\n", password.label);
        return 1;
    }
    if (first != second) {
        std::fprintf(stderr, "The two entries differ; nothing was stored.\n");
        return 1;
    }
    QString error;
    if (!StorePassword(password, first, &error)) {
        std::fprintf(stderr, "%s\nNothing was stored.\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::fprintf(stderr, "The new %s is stored.\n", password.label);
    return 0;
}
