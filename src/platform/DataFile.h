// The station's comma-separated data files: records of fields, texts in double quotes, numbers
// bare with a point, one record a line ended by CR LF, 8-bit Windows-1252 text. The reader takes
// fields one after another whatever lines they sit on; the writer helpers build the fields, and
// a file is replaced in one step so that a failed write never costs the old file.
#pragma once

#include <QByteArray>
#include <QString>

// Reads the fields of a data file in order. A field ends at a comma or a line end (CR LF, or LF
// alone); blanks around it are ignored, and empty lines between records are skipped. A field
// that opens with a double quote runs to the next double quote and may hold commas and line
// breaks; anything after the closing quote up to the next comma or line end is ignored.
// Failures name the old runtime's errors: "Input past end of file", "Type mismatch", "Overflow".
class FieldReader {
public:
    // text: the file's bytes in Windows-1252.
    explicit FieldReader(QByteArray text);

    // The next field as text (quotes removed). False, with the reason, at the end of the text.
    bool NextText(QString &value, QString &error);
    // The next field as text, and whether it was quoted (a text) or bare (a number or nothing).
    bool NextItem(QString &value, bool &quoted, QString &error);
    // The next field as a number with a point ("12.5", "-3", "1e-05", a leading "+"). False on
    // an empty field, a field that is not wholly a number, or at the end of the text.
    bool NextDouble(double &value, QString &error);
    // As NextDouble, refused ("Overflow") beyond the single-precision range.
    bool NextSingle(float &value, QString &error);
    // A whole number; a fraction is rounded to the nearest, halves to even. Refused beyond int.
    bool NextInt(int &value, QString &error);
    // As NextInt, for a field that takes only lo..hi: any other value is a "Type mismatch", as a
    // value the field cannot hold.
    bool NextIntIn(int &value, int lo, int hi, QString &error);
    // True when nothing but blanks and line ends is left.
    bool AtEnd() const;

private:
    bool NextField(QByteArray &field, bool &quoted, QString &error);

    QByteArray mText;
    qsizetype mPos = 0;
    bool mAtLineStart = true;
};

// A single-precision number as a data file holds it: a point, no blanks, the shortest text that
// reads back as the same value ("60", "0.25", "-1.5E-07"; seven significant digits or fewer
// for nearly every value), an exponent as "E", its sign and two digits or more.
QString DataFileNumber(float value);

// A text as a quoted field. The format has no escape for a double quote: it is written as an
// apostrophe, so the file still reads back field by field. Line breaks are kept.
QString QuotedField(const QString &text);

// The reader's text for a count that no file of its kind can hold ("Invalid repeat count -3 in
// path: a count is never negative.").
QString NegativeCountText(const QString &what, int count, const QString &path);

// The whole file at path as bytes. False, with the reason naming the file, when it is missing or
// unreadable, far larger than any data file (kMaxDataFileBytes, refused before it is read) or
// not text (IsTextData).
bool ReadDataFile(const QString &path, QByteArray &bytes, QString &error);

// Writes text (Windows-1252) to path, replacing any file of that name in one step (ReplaceFile).
// False, with the reason, on failure or for a text holding a NUL (no reader would take the file);
// the old file is then as it was.
bool WriteDataFile(const QString &path, const QString &text, QString &error);
