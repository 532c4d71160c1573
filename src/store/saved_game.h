// A game in play as it is saved between two cards: the rules' state, the
// codes, both generators, the level, and what the table has seen, so that
// the game taken up again deals, plays and shows exactly what it would
// have without the break.
#pragma once

#include <string>
#include <string_view>

#include "../computer/computer.h"
#include "../engine/engine.h"
#include "../game/chronicle.h"
#include "../game/players.h"

struct SavedGame {
    Game game;
    // Seats 0 to chronicle.people - 1 are people, the rest computers.
    Chronicle chronicle;
    Codes codes{};
    Random random;
    ComputerRandom thinking;
    Level level = Level::Normal;
};

// The lines of the saved game's file, field by field, and back. Reading
// refuses anything this program could not have written: a game whose
// cards, seats or counts do not add up is never played.
std::string savedGameContent(const SavedGame& saved);
bool readSavedGame(std::string_view content, SavedGame& saved);
