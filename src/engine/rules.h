// The rules' arithmetic. The two sums that cost a player are shared by the
// turn screen, which predicts the outcome, and the game loop, which applies
// it: the two must agree.
#pragma once

constexpr int kHighestSafeSum = 76;

// 77 or more: the table is emptied and the player loses every chip.
inline bool bustsTable(int sum) { return sum > kHighestSafeSum; }

// A non-zero multiple of 11, negative ones too: one chip.
inline bool costsChip(int sum) { return sum != 0 && sum % 11 == 0; }

// Never more cards owed than this: a count doubled past it would overflow.
// No game gets near it without thousands of doubles in one turn.
constexpr int kMostCardsOwed = 1 << 30;

// The count a double card leaves for the next player.
inline int doubledCount(int count) { return count < kMostCardsOwed ? count * 2 : count; }
