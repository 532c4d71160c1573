// What one seat at a table may see: its own hand and what lies in sight of
// everyone. A turn screen is drawn from this alone, whether the seat sits
// at this keyboard or at a terminal of its own; it is plain data, with no
// game and no pointer in it, so that it can travel to that terminal.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "../engine/engine.h"
#include "chronicle.h"

// A card laid in sight of everyone: what it did, and nothing of the card
// its player drew in its place.
struct PublicCard {
    int seat = 0;
    int card = 0;
    Effect effect = Effect::Sum;
    // The sum the card made, before a bust empties the table.
    int sum = 0;
    // The chips its player had left afterwards.
    int chips = 0;
    // A computer laid it: one of the table's, or one playing for a person
    // who had left the seat.
    bool computer = false;
};

PublicCard publicCardOf(const LayReport& report);

struct SeatView {
    // The seat whose screen this is, and its own cards.
    int seat = 0;
    // The screen of one who watches: no seat is theirs and no hand is in it.
    bool watching = false;
    Hand hand{};
    int count = 0;
    // Whose turn it is, and who plays after that seat.
    int current = 0;
    int next = 0;
    std::array<int, kMaxPlayers> chips{};
    std::array<bool, kMaxPlayers> out{};
    std::array<bool, kMaxPlayers> computer{};
    // A name chosen at a shared table or given at one keyboard; empty for
    // the seat's number.
    std::array<std::string, kMaxPlayers> names{};
    int tableSum = 0;
    // The cards the current seat owes this turn and has laid.
    int cardsToPlay = 0;
    int cardsPlayed = 0;
    int direction = 1;
    // Whether the screen tells what the table has seen: the cards laid
    // since the seat's own last one, and everyone's chips and the order of
    // play.
    bool showTable = false;
    std::vector<PublicCard> news;
    // The standings so far: the round each seat left in (0 while in), and
    // the seats in the order they left.
    std::array<int, kMaxPlayers> leftInRound{};
    std::vector<int> leavingOrder;
    // Whether a computer held each seat when it went out, and the winner's
    // when the game ended: the standings tell who held it then.
    std::array<bool, kMaxPlayers> computerThen{};
};

// The seat's view of the game; without a chronicle there is no table to
// show, only the seat's own chips.
SeatView seatViewOf(const Game& game, const Chronicle* chronicle, int seat);
// What anyone at the table sees, seated or not: the seat's view is built
// on it. It reads no hand, and holds no news: whose cards a screen tells
// depends on whose screen it is.
SeatView tableViewOf(const Game& game, const Chronicle& chronicle);
