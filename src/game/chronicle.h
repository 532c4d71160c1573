// What everyone at a table with computer players has seen happen: every
// card laid, in order, the rounds, and when each seat left. Such a game
// shows no screen for a computer's turn; a person's screen tells what
// happened since that person last laid a card, and the table as it lies.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "../engine/engine.h"

// The names the people at one keyboard gave their seats; empty for a seat
// known by its number.
using SeatNames = std::array<std::string, kMaxPlayers>;

struct Chronicle {
    // Seats 0 to people - 1 are people, the rest computers.
    int people = 0;
    std::vector<LayReport> cards;
    // For each seat, how many of the cards it has seen told: all up to its
    // own last card.
    std::array<std::size_t, kMaxPlayers> toldTo{};
    // A round ends when a seat that has played in it comes to play again.
    int round = 1;
    std::uint32_t playedThisRound = 0;
    // The round each seat left in; 0 while it is in.
    std::array<int, kMaxPlayers> leftInRound{};
    std::vector<int> leavingOrder;
    SeatNames names{};
};

Chronicle startChronicle(int people);
// Called when a seat starts a turn, before its first card.
void noteTurn(Chronicle& chronicle, int seat);
void noteCard(Chronicle& chronicle, const LayReport& report);

bool isComputer(const Chronicle& chronicle, int seat);
bool personStillIn(const Game& game, const Chronicle& chronicle);
