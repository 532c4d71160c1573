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
//
// A seed is for replaying a game: its 32 bits are few enough to try them
// all, so anyone who sees a few cards could find it and know every hand.
// A game nobody is to work out draws from the wide generator instead: a
// 256-bit key from the system's randomness and a position in the stream of
// blocks that key gives, each block mixed by 20 rounds of additions,
// rotations and exclusive ors, so that no draws seen betray the key.
struct Random {
    // The seeded generator's state.
    std::uint32_t state = 1;
    bool wide = false;
    std::array<std::uint32_t, 8> key{};
    std::uint64_t position = 0;
};

using RandomKey = std::array<std::uint32_t, 8>;

// The wide generator at the start of the key's stream.
Random wideRandom(const RandomKey& key);

// The wide generator's block at a position of the key's stream, as 16 words.
std::array<std::uint32_t, 16> wideBlock(const RandomKey& key, std::uint64_t position);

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
