// Computer players. A computer decides from a View: what a person in its
// seat could know, and nothing more. It never sees another hand, the order
// of the draw pile or the game's generator, because the view does not hold
// them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine.h"

enum class Level { Easy, Normal, Hard };

// The level's name on the command line: "easy", "normal" or "hard".
const char* levelName(Level level);
// The level of that name; false for any other text.
bool levelNamed(std::string_view name, Level& level);

struct View {
    int seat = 0;
    int count = 0;
    Hand hand{};
    // Chips lie on the table in plain sight.
    std::array<int, kMaxPlayers> chips{};
    std::array<bool, kMaxPlayers> out{};
    int tableSum = 0;
    int cardsToPlay = 0;
    int cardsPlayed = 0;
    // What the next seat owes so far: this seat's own doubles.
    int multiplier = 1;
    int direction = 1;
    // How many cards lie on the table pile; anyone can see its height.
    int tableCount = 0;
    // Cards on the table that were laid in the open, one bit per card.
    std::uint64_t seenOnTable = 0;
};

// What the seat to play may know of the game.
View viewOf(const Game& game);

// The computers' own generator, apart from the game's: its use depends on
// what the computers think, and the deal must not.
struct ComputerRandom {
    std::uint64_t state = 0;
};
std::uint64_t nextComputerRandom(ComputerRandom& random);
// 0 to n - 1.
int randomBelow(ComputerRandom& random, int n);

// The hand position (0-3) a computer of the level lays.
int chooseCard(const View& view, Level level, ComputerRandom& random);

// The level's rules of thumb, on their own, for tests and for the hard
// level's playouts.
int chooseNormal(const View& view);

// How many sampled deals the hard level plays out for each card it weighs,
// and how many cards ahead each playout goes.
constexpr int kHardSamples = 2000;
constexpr int kHardHorizon = 16;
// How many standard errors a card must beat normal play's card by.
constexpr double kHardConfidence = 1.0;
