// What a computer player may know: a View of one seat, holding what a
// person in that seat could see and nothing more, and deals that fit it.
// The search and the rules of thumb see the game only through this.
#pragma once

#include <array>
#include <cstdint>

#include "../engine/engine.h"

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

// One game that fits what the seat knows: its own hand and the cards seen
// on the table where they are; every other card dealt at random to the
// other hands, the rest of the table and the draw pile.
Game sampleDeal(const View& view, ComputerRandom& random);
