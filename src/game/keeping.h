// The game's side of the store: a game in play saved from its menu or when
// the terminal goes away, taken up again at the next start, and a lone
// person's results against the computer. Only a person at a terminal has
// any of it: keys from a script save nothing and are asked nothing.
#pragma once

#include <string>
#include <vector>

#include "../store/store.h"
#include "game.h"

struct Keeping {
    Store store;
    // The places of saved games this run keeps, offered and declined or
    // saved from the game's menu: a new game asks before it takes the
    // first one's place.
    std::vector<int> waiting{};
};

// A game in play: all that saving it takes, as the turns leave it between
// two cards.
struct KeptGame {
    const Game& game;
    const Codes& codes;
    const Session& session;
    const Chronicle& chronicle;
    // The generator before the deal; none for a game taken up from a
    // save that did not hold it.
    const Random* dealt;
};

// While in scope, and only for a person at a terminal: the game's menu can
// save the game, and a stop ends play between two cards (Interrupted).
struct KeepingInPlay {
    KeepingInPlay(Session& session, const KeptGame& kept);
    ~KeepingInPlay();
    KeepingInPlay(const KeepingInPlay&) = delete;
    KeepingInPlay& operator=(const KeepingInPlay&) = delete;
    Session& session;
};

// Saves the game in play; notes say why it could not be.
bool saveKept(const KeptGame& kept, Notes& notes);
// Saves a game that was stopped between two cards; nothing for a game that
// is over or cannot be kept.
void saveStopped(const KeptGame& kept);

// At the start: tells of files moved aside, and offers a saved game, which
// is played on at once when the person says yes.
void offerSavedGame(Session& session);
// Whether a saved game waits that the person did not take up at the start.
bool savedGameWaits(const Session& session);
// Plays the saved game on, from the main menu; true when it was played to
// its end, whose screen then waits for the menu's pause.
bool continueSavedGame(Session& session);
// Before a new game: true to go on, false when a saved game waits and the
// person keeps it.
bool mayStartNewGame(Session& session);

// Records a lone person's game against the computers: won when it was
// finished with the person the winner, lost when ended or lost. line is
// then the results line for that level and table; notes say what failed.
void recordGame(const Session& session, const Game& game, bool finished, std::string& line, Notes& notes);
// Keeps a game that has ended, from the generator before its deal and
// what the table saw; notes say what failed.
void keepPlayedGame(const Session& session, const Chronicle& chronicle, const Random& dealt, bool ended,
                    Notes& notes);
// Shows the notes below the screen, and a pause; nothing when there are none.
void showNotes(const Notes& notes);

// --stats: every results line on standard output, any file moved aside on
// standard error.
void writeResults();
