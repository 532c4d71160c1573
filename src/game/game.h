// One whole game at the keyboard, from the code screen to the winner.
#pragma once

#include "../computer/computer.h"
#include "../engine/engine.h"
#include "chronicle.h"
#include "players.h"

struct Keeping;
struct KeptGame;

// What the games of one run share.
struct Session {
    // The game's generator: every deal and every shuffle of the run.
    Random random;
    // The computer players' own, for their choices and their thinking.
    ComputerRandom thinking;
    // The last this many seats of every game are computer players.
    int computers = 0;
    Level level = Level::Normal;
    // The people's seats' names for every game of the run, as --names gave
    // them; a game's own, typed with its number of players, stand instead.
    SeatNames names{};
    // Where a person's saved game and results are kept; none for a script.
    Keeping* keeping = nullptr;
    // The game in play while it can be saved, for the game's menu.
    const KeptGame* kept = nullptr;
    // The next turn screen asks for the code even in the middle of a turn:
    // a game taken up again shows no hand before its code.
    bool askCodeFirst = false;
    // Where set, every game's deal comes from a generator of its own that
    // this gives, never from where the last game left the session's: a
    // kept game's record must tell nothing of the next.
    Random (*freshDeal)() = nullptr;
};

// Plays a game for count players (2 to 8) and returns when one is left:
// true, or false when the players ended it early from the game's menu.
// The people's seats have the names given; the rest keep their numbers.
bool playGame(int count, Session& session, const SeatNames& names = {});

// The turns of a game that has been dealt and whose codes are chosen, until
// one player is left, then the winner's line.
void playTurns(Game& game, const Codes& codes, Session& session);

// How a game in play left off.
enum class Outcome { Finished, Ended, Saved };

// Plays on from where the game stands: to its winner, or until the players
// end it or save it from the game's menu. A game taken up again (resumed)
// has its current turn told to the chronicle already. With the generator
// as it stood before the deal, the game is kept once it ends.
Outcome playOn(Game& game, const Codes& codes, Session& session, Chronicle& chronicle, bool resumed,
               const Random* dealt = nullptr);

// Called after every laid card has taken effect and been shown, when set.
// Tests and the fuzzer use it to check that no card is lost and no rule is
// broken.
extern void (*onCardLaid)(const Game& game, const LayReport& report);
