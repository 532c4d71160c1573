// One whole game at the keyboard, from the code screen to the winner.
#pragma once

#include "../computer/computer.h"
#include "../engine/engine.h"
#include "players.h"

// What the games of one run share.
struct Session {
    // The game's generator: every deal and every shuffle of the run.
    Random random;
    // The computer players' own, for their choices and their thinking.
    ComputerRandom thinking;
    // The last this many seats of every game are computer players.
    int computers = 0;
    Level level = Level::Normal;
};

// Plays a game for count players (2 to 8) and returns when one is left:
// true, or false when the players ended it early from the game's menu.
bool playGame(int count, Session& session);

// The turns of a game that has been dealt and whose codes are chosen, until
// one player is left, then the winner's line.
void playTurns(Game& game, const Codes& codes, Session& session);

// Called after every laid card has taken effect and been shown, when set.
// Tests and the fuzzer use it to check that no card is lost and no rule is
// broken.
extern void (*onCardLaid)(const Game& game, const LayReport& report);
