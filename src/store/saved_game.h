// A game in play as it is saved between two cards: the rules' state, the
// codes, both generators, the level, and what the table has seen, so that
// the game taken up again deals, plays and shows exactly what it would
// have without the break.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../computer/computer.h"
#include "../console/console.h"
#include "../engine/engine.h"

// What the table has seen of a game, as the file holds it: every card
// laid, how far each seat has been told, the rounds and who left when.
struct StoredChronicle {
    // Seats 0 to people - 1 are people, the rest computers.
    int people = 0;
    std::vector<LayReport> cards;
    std::array<std::size_t, kMaxPlayers> toldTo{};
    int round = 1;
    std::uint32_t playedThisRound = 0;
    std::array<int, kMaxPlayers> leftInRound{};
    std::vector<int> leavingOrder;
    // The people's own names for their seats; empty for a seat's number.
    std::array<std::string, kMaxPlayers> names{};
};

struct SavedGame {
    Game game;
    StoredChronicle chronicle;
    std::array<Code, kMaxPlayers> codes{};
    Random random;
    ComputerRandom thinking;
    Level level = Level::Normal;
    // The generator before the deal, which keeps the game when it ends;
    // games saved before it was written have none.
    bool dealKnown = false;
    Random dealt;
};

// The version of the lines written, and the oldest still read: version 1
// knew only the seeded generator, version 2 no names, version 3 not the
// deal. A program that knows no names refuses a game with them as a version
// it does not know, rather than as a file that is not its own.
constexpr int kSavedGameVersion = 4;
constexpr int kOldestSavedGameVersion = 1;

// The lines of the saved game's file, field by field, and back. Reading
// refuses anything this program could not have written: a game whose
// cards, seats or counts do not add up is never played.
std::string savedGameContent(const SavedGame& saved);
bool readSavedGame(std::string_view content, int version, SavedGame& saved);
