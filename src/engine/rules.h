// The rules' arithmetic: the sums that cost a player, shared by the engine,
// which applies them, and the computer players, which look ahead with them.
#pragma once

constexpr int kHighestSafeSum = 76;

// 77 or more: the table is emptied and the player loses every chip.
constexpr bool bustsTable(int sum) { return sum > kHighestSafeSum; }

// A non-zero multiple of 11, negative ones too: one chip.
constexpr bool costsChip(int sum) { return sum != 0 && sum % 11 == 0; }

// Never more cards owed than this: a count doubled past it would overflow.
// No game gets near it without thousands of doubles in one turn.
constexpr int kMostCardsOwed = 1 << 30;

// The count a double card leaves for the next player.
constexpr int doubledCount(int count) { return count < kMostCardsOwed ? count * 2 : count; }
