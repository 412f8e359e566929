// Passwords that tests store: a hash of few rounds, checked by the same code as the shipped
// 100 000-round hash (the round count is part of the stored hash). A full hash takes over a
// second, and about ten under the address sanitizer; the windows' tests check many answers.
#pragma once

#include "station/Passwords.h"

constexpr int kTestPasswordHashIterations = 16;

// Stores password's hash of text (lower case, fresh salt) as StorePassword does, with few rounds.
inline bool StoreTestPassword(const GuardedPassword &password, const QString &text)
{
    return StorePassword(password, text, nullptr, kTestPasswordHashIterations);
}
