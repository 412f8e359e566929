// INI files with the profile-string rules the station's files have always been read and written
// by: sections and keys match without regard to letter case, the first match wins, a missing
// file, section or key gives the caller's default, and writing a key leaves every other line of
// the file as it was. A file is read and parsed once into an IniDocument, whose keys are then
// looked up and changed in memory; saving writes the whole document in one step.
// Files are 8-bit Windows-1252 text with CR LF line ends; LF alone is accepted on reading.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Size of the value buffer most callers read into: at most 254 characters come back.
constexpr int kIniBufferSize = 255;

// One INI file in memory, parsed once: the lookups follow the profile rules above, and Set
// changes the document as a profile write would change the file.
class IniDocument {
public:
    // Reads and parses the file at path. A missing file gives an empty document and true. False,
    // with error naming the file and the reason, when it cannot be read, is far larger than any
    // INI file the station writes (refused before it is read) or holds binary data; the document
    // is then empty.
    bool Load(const QString &path, QString &error);

    // Whether Load found a file, and the path it was loaded from.
    bool Exists() const { return mExists; }
    const QString &Path() const { return mPath; }

    // As ReadIniString and ReadIniInt, from the document.
    QString Value(const QString &section, const QString &key, const QString &defaultValue,
                  int bufferSize = kIniBufferSize) const;
    int Int(const QString &section, const QString &key, int defaultValue) const;
    // A whole-number field of a file the station reads: Int's value when the key holds an
    // optional sign and digits only (or is missing or empty), none when anything else stands in
    // it ("1e39", "12abc", "5.0", "nan"), which Int would read as its leading digits or 0.
    std::optional<int> WholeNumber(const QString &section, const QString &key, int defaultValue) const;
    // How a reader refuses the file for one key's value: "Invalid property value: [section]
    // key=<its text> in <the path loaded from>."
    QString InvalidValueText(const QString &section, const QString &key) const;
    // The key is present in section (the first section of that name).
    bool Has(const QString &section, const QString &key) const;
    // The keys of section (the first section of that name) in file order, each name once (its
    // first line, the one the lookups find).
    QStringList Keys(const QString &section) const;

    // As WriteIniString, in the document: false, changing nothing, for a name or value that
    // would read back as something else.
    bool Set(const QString &section, const QString &key, const QString &value);

    // The document's bytes: every line as it was read or set, with its line end.
    QByteArray Bytes() const;
    // Writes the whole document to path in one step (ReplaceFile). False, with the reason.
    bool Save(const QString &path, QString &error) const;

private:
    struct Line {
        QByteArray bytes;
        QByteArray end;     // "\r\n", "\n"; "\r" or nothing for a last line without a line feed
        QString text;       // the bytes as text
    };
    struct Section {
        bool preamble = false;          // the lines before the first section header
        QList<Line> lines;              // the header line first (none in the preamble), then the body
        QHash<QString, int> firstKey;   // folded key name -> index in lines of the key's first line
    };
    // The line of key in the first section named section: false when there is none; section
    // index -1 when the document has no such section.
    bool Locate(const QString &section, const QString &key, qsizetype &sectionIndex, int &lineIndex) const;
    void EndLastLine();

    QList<Section> mSections;
    QHash<QString, qsizetype> mFirstSection;    // folded section name -> index in mSections
    QString mPath;
    bool mExists = false;
};

// The value of key in section of the file at path, with blanks at both ends removed and one
// pair of matching surrounding quotes dropped. defaultValue (without its trailing blanks) comes
// back for a missing file, section or key. Like a fixed buffer of bufferSize characters, the
// result holds at most bufferSize - 1 characters (nothing when bufferSize is below 1).
// A file that cannot be read (IniDocument::Load refuses it) reads as a missing one.
QString ReadIniString(const QString &path, const QString &section, const QString &key,
                      const QString &defaultValue, int bufferSize = kIniBufferSize);

// The whole number at the start of the value (optional sign, then decimal digits; 0 when the
// value does not begin with one); defaultValue when the file, section or key is missing.
int ReadIniInt(const QString &path, const QString &section, const QString &key, int defaultValue);

// Sets key in section to value: replaces the first line of that key, or adds the key at the
// end of the section, or adds the section at the end of the file (creating the file when it
// does not exist). Every other line keeps its bytes and its line end. The file is replaced in
// one step, so a failure never leaves half a file. Returns false, changing nothing, when the
// file could not be read or written, or when section, key or value holds a line break or a NUL,
// the key an '=' or the section a ']' (each would be read back as something else). A caller that
// sets several keys loads an IniDocument once instead.
bool WriteIniString(const QString &path, const QString &section, const QString &key,
                    const QString &value);

// Windows-1252 text, the 8-bit code of the station's files. Characters without a code in it
// are written as '?'.
QString FromWindows1252(const QByteArray &bytes);
QByteArray ToWindows1252(const QString &text);
