// INI files read and written key by key, the way the station's files have always been handled
// by the system's profile-string services: sections and keys match without regard to letter
// case, the first match wins, a missing file, section or key gives the caller's default, and
// writing one key leaves every other line of the file as it was.
// Files are 8-bit Windows-1252 text with CR LF line ends; LF alone is accepted on reading.
#pragma once

#include <QByteArray>
#include <QString>

// Size of the value buffer most callers read into: at most 254 characters come back.
constexpr int kIniBufferSize = 255;

// The value of key in section of the file at path, with blanks at both ends removed and one
// pair of matching surrounding quotes dropped. defaultValue (without its trailing blanks) comes
// back for a missing file, section or key. Like a fixed buffer of bufferSize characters, the
// result holds at most bufferSize - 1 characters (nothing when bufferSize is below 1).
QString ReadIniString(const QString &path, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize = kIniBufferSize);

// The whole number at the start of the value (optional sign, then decimal digits; 0 when the
// value does not begin with one); defaultValue when the file, section or key is missing.
int ReadIniInt(const QString &path, const QString &section, const QString &key, int defaultValue);

// Sets key in section to value: replaces the first line of that key, or adds the key at the
// end of the section, or adds the section at the end of the file (creating the file when it
// does not exist). Every other line keeps its bytes and its line end. The file is replaced in
// one step, so a failure never leaves half a file. Returns false, changing nothing, when the
// file could not be written, or when section, key or value holds a line break, the key an '='
// or the section a ']' (either would be read back as something else).
bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value);

// Windows-1252 text, the 8-bit code of the station's files. Characters without a code in it
// are written as '?'.
QString FromWindows1252(const QByteArray &bytes);
QByteArray ToWindows1252(const QString &text);
