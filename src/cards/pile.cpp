#include "pile.h"

#include <stdexcept>
#include <utility>

namespace {

using CardArray = std::array<int, kCardCount>;

// Takes the pile's cards from the top down, as popping them one by one would.
void gather(Pile& pile, CardArray& items, int& count) {
    // More cards than the game has means a bug elsewhere; writing past the
    // array would hide it and corrupt memory.
    if (count + pile.count > kCardCount) throw std::length_error("more cards than the game has");
    for (int at = pile.count - 1; at >= 0; --at) items[count++] = pile.cards[at];
    pile.count = 0;
}

}  // namespace

int nextRandom(Random& random) {
    random.state = random.state * 214013u + 2531011u;
    return static_cast<int>((random.state >> 16) & 0x7fff);
}

int randomInt(Random& random, int low, int high) {
    // 64 bits keep wide ranges defined. Dividing by a power of two is
    // exact, so the integer quotient is the truncated floating-point one.
    const long long scaled = static_cast<long long>(nextRandom(random)) * (high - low + 1);
    return static_cast<int>(scaled / 32768) + low;
}

void mergeShuffle(Pile& source, Pile& destination, Random& random) {
    CardArray items{};
    int count = 0;
    gather(destination, items, count);
    gather(source, items, count);
    // Every position swaps with some other one, never itself; with fewer
    // than two cards there is no other one, and the loop could never end.
    if (count >= 2) {
        for (int j = 0; j < count; ++j) {
            int k = randomInt(random, 0, count - 1);
            while (k == j) k = randomInt(random, 0, count - 1);
            std::swap(items[j], items[k]);
        }
    }
    for (int j = 0; j < count; ++j) destination.cards[j] = static_cast<std::int8_t>(items[j]);
    destination.count = count;
}

void buildDeck(Pile& deck, Random& random) {
    deck = Pile{};
    Pile fresh;
    for (int card = 1; card <= kCardCount; ++card) fresh.push(card);
    mergeShuffle(fresh, deck, random);
}
