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

std::uint32_t rotated(std::uint32_t word, int bits) { return (word << bits) | (word >> (32 - bits)); }

void quarterRound(std::array<std::uint32_t, 16>& block, int a, int b, int c, int d) {
    block[a] += block[b];
    block[d] = rotated(block[d] ^ block[a], 16);
    block[c] += block[d];
    block[b] = rotated(block[b] ^ block[c], 12);
    block[a] += block[b];
    block[d] = rotated(block[d] ^ block[a], 8);
    block[c] += block[d];
    block[b] = rotated(block[b] ^ block[c], 7);
}

}  // namespace

Random wideRandom(const RandomKey& key) {
    Random random;
    random.wide = true;
    random.key = key;
    return random;
}

std::array<std::uint32_t, 16> wideBlock(const RandomKey& key, std::uint64_t position) {
    // "expand 32-byte k" in four little-endian words.
    std::array<std::uint32_t, 16> start{0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};
    for (std::size_t word = 0; word < key.size(); ++word) start[4 + word] = key[word];
    start[12] = static_cast<std::uint32_t>(position);
    start[13] = static_cast<std::uint32_t>(position >> 32);
    std::array<std::uint32_t, 16> block = start;
    for (int round = 0; round < 20; round += 2) {
        quarterRound(block, 0, 4, 8, 12);
        quarterRound(block, 1, 5, 9, 13);
        quarterRound(block, 2, 6, 10, 14);
        quarterRound(block, 3, 7, 11, 15);
        quarterRound(block, 0, 5, 10, 15);
        quarterRound(block, 1, 6, 11, 12);
        quarterRound(block, 2, 7, 8, 13);
        quarterRound(block, 3, 4, 9, 14);
    }
    for (std::size_t word = 0; word < block.size(); ++word) block[word] += start[word];
    return block;
}

int nextRandom(Random& random) {
    // One block a draw keeps the value small and trivially copied; a deal
    // draws a few hundred times at most.
    if (random.wide) return static_cast<int>(wideBlock(random.key, random.position++)[0] >> 17);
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
