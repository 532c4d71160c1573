// The two sums that cost a player, shared by the turn screen, which predicts
// the outcome, and the game loop, which applies it: the two must agree.
#pragma once

constexpr int kHighestSafeSum = 76;

// 77 or more: the table is emptied and the player loses every chip.
inline bool bustsTable(int sum) { return sum > kHighestSafeSum; }

// A non-zero multiple of 11, negative ones too: one chip.
inline bool costsChip(int sum) { return sum != 0 && sum % 11 == 0; }
