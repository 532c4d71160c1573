// The chance that a seat goes on to win, judged by the chips alone: its own
// and how many of the other seats still in hold 0, 1, 2 and 3. Learned
// from whole games between computers of the normal level (see
// bench/learn_win_chances.cpp); the hard level scores the positions it
// looks ahead to with it.
#pragma once

double winChance(int chips, const int othersWithChips[4]);

// The seat's share when every seat counts one more than its chips: what a
// position seldom or never seen in the learning games leans towards.
double shareByChips(int chips, const int othersWithChips[4]);
