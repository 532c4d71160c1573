// One whole game at the keyboard, from the code screen to the winner.
#pragma once

#include "../engine/engine.h"
#include "players.h"

// Plays a game for count players (2 to 8), drawing from random, and returns
// when one is left.
void playGame(int count, Random& random);

// The turns of a game that has been dealt and whose codes are chosen, until
// one player is left, then the winner's line.
void playTurns(Game& game, const Codes& codes, Random& random);

// Called after every laid card has taken effect and been shown, when set.
// Tests and the fuzzer use it to check that no card is lost and no rule is
// broken.
extern void (*onCardLaid)(const Game& game, const LayReport& report);
