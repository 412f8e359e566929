// Passwords that guard parts of the station (calibration). The program never holds one in clear
// text: it keeps a salted PBKDF2 hash of each default, which a hash stored in the settings may
// replace, and compares what the engineer types by deriving its key with the same salt.
#pragma once

#include <QString>

// A password of the station: where a replacing hash is stored, and the hash of its default.
struct GuardedPassword {
    const char *section;      // settings section of the replacing hash
    const char *key;          // settings key of the replacing hash
    const char *builtInHash;  // hash of the default password
    const char *label;        // what the console calls it, e.g. "calibration password"
};

// Guards Source > Calibration > Output... and Measurements...
extern const GuardedPassword kCalPassword;
// Guards the loading of a calibration file into the coefficient report window (a password of
// its own, stored beside the calibration password).
extern const GuardedPassword kCalFilePassword;

constexpr int kPasswordHashIterations = 100000;

// The hash text "pbkdf2-sha256$<iterations>$<salt in hex>$<key in hex>" of text (taken as it is,
// UTF-8), with a fresh random salt of 16 bytes and a 32-byte key.
QString MakePasswordHash(const QString &text, int iterations = kPasswordHashIterations);

// hash has the form above, with a sane iteration count, a salt and a 32-byte key.
bool IsWellFormedPasswordHash(const QString &hash);

// text derives the key of hash (compared in constant time); false for a malformed hash.
bool PasswordHashMatches(const QString &hash, const QString &text);

// The hash in force: the stored setting when the key is present (well-formed or not), else the
// built-in hash.
QString PasswordHashInForce(const GuardedPassword &password);

// The answer, in lower case, matches the hash in force. A malformed stored hash refuses every
// answer; it never falls back to the built-in one.
bool CheckPassword(const GuardedPassword &password, const QString &answer);

// Stores the hash of the password in lower case, with a fresh salt, in the password's setting.
// False, with the reason in errorText, for an empty password or a store that cannot be written.
// The round count is stored with the hash; only tests pass fewer than the default.
bool StorePassword(const GuardedPassword &password, const QString &newPassword,
                   QString *errorText = nullptr, int iterations = kPasswordHashIterations);

// Asks for the authorisation password in the input box, the typed text hidden. Returns the
// answer, empty after Cancel.
QString AskAuthorizationPassword();

// Without a link: true, asking nothing. With a link: asks and checks the calibration password.
bool VerifyCalPassword();

// The console command that sets a password: reads it twice from standard input (without echo
// on a terminal), refuses an empty or mismatched entry and stores the hash. Returns the exit
// status of the program: 0 stored, 1 refused or not stored.
int RunSetPasswordCommand(const GuardedPassword &password);
