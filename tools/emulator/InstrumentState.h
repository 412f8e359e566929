// The state of one emulated instrument, in one place. Command handlers read and change it; *RST
// puts the `settings` part back to its start values.
//
// To add state for a new command area: add fields to ResetSettings (what *RST restores, with its
// start value as member initialiser) or to InstrumentState (what survives *RST). Start values
// that come from the profile are set by a reset hook (RegisterResetHook in Registry.h).
#pragma once

#include <QString>
#include <QStringList>

// Which instrument a command belongs to; a handler table registers for a mask of these.
enum InstrumentKind { KIND_SOURCE = 1, KIND_SCOPE = 2, KIND_METER = 4, KIND_ANY = 7 };

enum RemoteMode { MODE_LOCAL = 0, MODE_REMOTE = 1, MODE_RWLOCK = 2 };

// Settings that *RST restores.
struct ResetSettings {
    int phaseMode = 1;           // 1 single-phase output, 3 multi-phase output (from the profile)
};

struct InstrumentState {
    int kind = KIND_SOURCE;
    QStringList errorQueue;      // oldest first, each "code,\"text\""
    RemoteMode remote = MODE_LOCAL;
    int abortCount = 0;          // "abort" commands seen
    ResetSettings settings;
};
