// Piles of cards, the game's random generator and the shuffle.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "cards.h"

// The game's own generator, the same on every platform, so a seed gives the
// same deal everywhere. It is a plain value: a game draws from the one it
// is given, and a copy can be played forward without touching the original.
struct Random {
    std::uint32_t state = 1;
};

// 0 to 32767.
int nextRandom(Random& random);

// low to high inclusive, from one nextRandom() result.
int randomInt(Random& random, int low, int high);

// A last-in-first-out stack of card numbers. It holds at most every card of
// the game and lives inside its owner, so copying a game allocates nothing.
struct Pile {
    std::array<std::int8_t, kCardCount> cards{};
    int count = 0;

    // Throws std::length_error rather than hold more cards than exist.
    void push(int card) {
        if (count == kCardCount) throw std::length_error("more cards than the game has");
        cards[count++] = static_cast<std::int8_t>(card);
    }
    int top() const { return cards[count - 1]; }
    void pop() { --count; }
    bool empty() const { return count == 0; }
    std::size_t size() const { return static_cast<std::size_t>(count); }
};

// Moves the cards of both piles into destination in a new order; source
// ends up empty.
void mergeShuffle(Pile& source, Pile& destination, Random& random);

// Empties deck and fills it with all 56 cards, shuffled.
void buildDeck(Pile& deck, Random& random);
