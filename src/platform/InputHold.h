// Holding the user's keys and clicks while the program reads an instrument from inside an event
// wait: a handler run in the middle of the read would find the link busy and its commands
// dropped, so the input would be lost. Held input is delivered, in the order it came, once the
// last hold ends, as if it had arrived then (shortcuts and access keys included).
#pragma once

// While an object of this class lives, keys, mouse buttons, drags and wheel turns addressed to
// any window of the program are kept instead of handled. Holds may nest; the input is delivered
// from the event loop after the outermost one ends, one event a pass, so a window opened by a
// delivered click receives the keys that followed it. A box or dialog that opens while a hold
// lasts (a modal window) is answered as usual: input reaches it, and the hold goes on once it has
// closed.
class UserInputHold {
public:
    UserInputHold();
    ~UserInputHold();
    UserInputHold(const UserInputHold &) = delete;
    UserInputHold &operator=(const UserInputHold &) = delete;
};
