// One emulated instrument: runs each received message through the SCPI parser and the handler
// table, keeps the error queue, and builds the reply (responses joined by ';', ended by LF).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "InstrumentState.h"

class Profile;
namespace Registry {
struct Entry;
}

class Instrument {
public:
    Instrument(int kind, const Profile &profile);

    // Runs one message (without its terminator); returns the reply with its LF, or an empty
    // array when the message held no query.
    QByteArray execute(const QByteArray &message);

    // The "*IDN?" answer of this instrument.
    QString identity() const;

    void pushError(int code, const QString &text);
    // Oldest error, or 0,"No error" when the queue is empty.
    QString popError();
    // *RST: settings back to their start values.
    void reset();

    void addResponse(const QByteArray &response) { m_responses << response; }

    InstrumentState state;
    const Profile &profile;
    // The source on the same bench, whose output the multimeter measures; null elsewhere.
    const Instrument *source = nullptr;

    // A query answered from the profile ("answer.<query>") instead of by its handler.
    struct FixedAnswer {
        const Registry::Entry *entry;
        QList<int> suffixes;
        QList<QByteArray> params;   // upper case
        QByteArray text;
    };

private:
    // One program unit taken apart: its header as received, its path of upper-case mnemonics,
    // its parameters. False when a mnemonic is no word.
    struct ParsedUnit {
        QByteArray header;
        QList<QByteArray> tokens;
        QList<QByteArray> params;
        bool query = false;
        bool common = false;
    };
    bool parseUnit(const QByteArray &unit, const QList<QByteArray> &path, ParsedUnit &out) const;
    void runUnit(const QByteArray &unit);
    QList<FixedAnswer> fixedAnswers() const;

    QList<QByteArray> m_path;        // path of the last command, for relative headers
    QList<QByteArray> m_responses;   // responses of the message being run
};

// Splits a message into its program units at ';', skipping quoted strings and definite-length
// blocks (#<n><length><bytes>), whose bytes may hold any value.
QList<QByteArray> SplitUnits(const QByteArray &message);
// Splits the parameter part of a unit at ',' the same way; blanks around each are trimmed.
QList<QByteArray> SplitParams(const QByteArray &text);
