// The rules of the game as a plain value: everything a game is, and the few
// operations that move it forward. It knows no screen and no keyboard, so a
// person at the keyboard, a computer player thinking ahead and a headless
// tournament all drive the same code; copying a game allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "../cards/pile.h"

constexpr int kMaxPlayers = 8;
constexpr int kMinPlayers = 2;
constexpr int kHandSize = 4;
constexpr int kStartChips = 3;

using Hand = std::array<int, kHandSize>;

struct Seat {
    Hand hand{};
    int chips = 0;
    bool out = false;
};

struct Game {
    Pile deck;
    // Cards laid since the table sum was last emptied.
    Pile table;
    std::array<Seat, kMaxPlayers> seats{};
    int count = 0;
    int current = 0;
    int direction = 1;
    int tableSum = 0;
    // Cards the current seat still has to lay in this turn.
    int cardsToPlay = 1;
    // Cards the current seat has laid in this turn.
    int cardsPlayed = 0;
    // Cards the next seat will have to lay, doubled by every 2x this turn.
    int multiplier = 1;
    int playersLeft = 0;
    // Seats whose cards are laid in the open (computer players: their turns
    // are shown to everyone), one bit each.
    std::uint32_t openSeats = 0;
    // Cards on the table that were laid in the open, one bit per card
    // number: what everyone knows lies there.
    std::uint64_t openOnTable = 0;
};

// Shuffles a fresh deck and deals four cards to each of count seats.
void startGame(Game& game, int count, Random& random);
// Deals from the top of the draw pile as it is: seat 1 the first four cards,
// seat 2 the next four, and so on. Every seat gets its chips.
void dealHands(Game& game, int count);

inline bool gameOver(const Game& game) { return game.playersLeft <= 1; }
// The first seat still in.
int winner(const Game& game);
// The seat still in that plays after the given one in the current order.
int seatAfter(const Game& game, int seat);

// What one laid card did, for the screens to tell and the tests to check.
enum class Effect {
    Reverse,    // the order of play turned
    Double,     // the next seat owes twice as many cards
    Sum,        // a number card that cost nothing
    ChipLost,   // a multiple of 11: one chip
    AllChips,   // 77 or more with chips: all of them, the sum back to 0
    Out,        // a penalty without chips: the seat has left the game
};

struct LayReport {
    int seat = 0;
    int card = 0;
    Effect effect = Effect::Sum;
    // The sum the card made, before a bust empties the table.
    int sum = 0;
    // The card drawn in its place.
    int newCard = 0;
    // The seat's chips once the card has taken effect.
    int chips = 0;
    // The empty draw pile was refilled from the table before the draw.
    bool refilled = false;
    // The seat's turn is over and the next seat is to play.
    bool turnOver = false;
};

// Lays the card at hand position (0-3) for the current seat, draws its
// replacement, applies its effect and passes the turn when the seat is done.
LayReport layCard(Game& game, int position, Random& random);

// A game is copied for every position a computer player tries; a plain
// byte copy must do, with nothing on the heap.
static_assert(std::is_trivially_copyable_v<Game>);
