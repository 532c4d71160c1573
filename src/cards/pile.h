// Piles of cards, the game's random generator and the shuffle.
#pragma once

#include <cstdint>
#include <deque>
#include <stack>

using Pile = std::stack<int, std::deque<int>>;

// The game's own generator, the same on every platform, so a start second
// gives the same deal everywhere. Seeding sets the whole state.
void seedRandom(std::uint32_t seed);
// 0 to 32767.
int nextRandom();

// low to high inclusive, from one nextRandom() result.
int randomInt(int low, int high);

// Moves the cards of both piles into destination in a new order; source
// ends up empty.
void mergeShuffle(Pile& source, Pile& destination);

// Empties deck and fills it with all 56 cards, shuffled.
void buildDeck(Pile& deck);
