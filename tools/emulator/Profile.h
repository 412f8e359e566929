// The profile of one emulator run: who the emulated instruments say they are and what they can
// do. Every value is a text under a dotted key; defaults cover a plain single-unit source, and a
// profile file or command-line options override them. A key "answer.<query>" gives a fixed
// answer to that query (any spelling, same parameters), for tests of absurd replies.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class Profile {
public:
    Profile();

    // Reads "key = value" lines; blank lines and lines starting with '#' are skipped.
    bool loadFile(const QString &path, QString *error);
    void set(const QString &key, const QString &value) { m_values[key.trimmed().toLower()] = value.trimmed(); }

    QString text(const QString &key, const QString &def = QString()) const;
    double number(const QString &key, double def = 0) const;
    int integer(const QString &key, int def = 0) const;
    bool has(const QString &key) const { return m_values.contains(key.toLower()); }

    // The source's "*IDN?" answer: the key "idn" when given, else built from maker, model,
    // serial and firmware.
    QString identity() const;
    // The words of "*opt?", from the comma list of the key "options".
    QStringList optionWords() const;
    // The firmware revision as a number: the first number in the firmware text ("REV1.70",
    // "V0.98", "A.1.702"); 0 when it holds none.
    double firmwareRevision() const;

    const QMap<QString, QString> &values() const { return m_values; }

private:
    QMap<QString, QString> m_values;
};
