#include "cards/pile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "cards/cards.h"

namespace {

// The generator's step, written out once more so the tests do not lean on
// the code under test.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

std::uint32_t inverseOfMultiplier() {
    // Newton's iteration for the inverse of an odd number modulo 2^32.
    std::uint32_t inverse = kMultiplier;
    for (int i = 0; i < 5; ++i) inverse *= 2u - kMultiplier * inverse;
    return inverse;
}

// A seed whose first nextRandom() is r.
std::uint32_t seedGiving(int r) {
    std::uint32_t wanted = static_cast<std::uint32_t>(r) << 16;
    return (wanted - kIncrement) * inverseOfMultiplier();
}

std::vector<int> drain(Pile& pile) {
    std::vector<int> cards;
    while (!pile.empty()) {
        cards.push_back(pile.top());
        pile.pop();
    }
    return cards;
}

std::vector<int> sorted(std::vector<int> cards) {
    std::sort(cards.begin(), cards.end());
    return cards;
}

TEST(Generator, KnownSequenceForSeedOne) {
    Random random{1};
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(nextRandom(random));
    EXPECT_EQ(first, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
}

TEST(Generator, SeedSetsTheWholeStateAndACopyGoesItsOwnWay) {
    Random random{12345};
    Random copy = random;
    int a = nextRandom(random);
    nextRandom(random);
    EXPECT_EQ(nextRandom(copy), a);
    EXPECT_NE(copy.state, random.state);
}

// The key of bytes 0, 1, ..., 31, as little-endian words.
RandomKey countingKey() {
    RandomKey key{};
    for (std::uint32_t word = 0; word < key.size(); ++word) {
        for (std::uint32_t byte = 0; byte < 4; ++byte) key[word] |= (4 * word + byte) << (8 * byte);
    }
    return key;
}

// Blocks of the 20-round mixing worked out apart from this code.
TEST(WideGenerator, BlocksAreTheKnownOnes) {
    const RandomKey key = countingKey();
    const std::array<std::uint32_t, 16> first = wideBlock(key, 0);
    EXPECT_EQ(first[0], 0x7d2bfd39u);
    EXPECT_EQ(first[15], 0x0c415b48u);
    const std::array<std::uint32_t, 16> second = wideBlock(key, 1);
    EXPECT_EQ(second[0], 0x3142b818u);
    EXPECT_EQ(second[3], 0x274e43afu);
    EXPECT_EQ(second[15], 0xcd5a9531u);
    // The position's high word counts too.
    EXPECT_NE(wideBlock(key, std::uint64_t{1} << 32)[0], first[0]);
}

TEST(WideGenerator, DrawsFifteenBitsOfOneBlockAtEachPosition) {
    Random random = wideRandom(countingKey());
    EXPECT_EQ(nextRandom(random), static_cast<int>(0x7d2bfd39u >> 17));
    EXPECT_EQ(nextRandom(random), static_cast<int>(0x3142b818u >> 17));
    EXPECT_EQ(random.position, 2u);
    // A plain value: a copy goes on from where it was taken, on its own.
    static_assert(std::is_trivially_copyable_v<Random>);
    Random copy = random;
    const int next = nextRandom(random);
    EXPECT_EQ(nextRandom(copy), next);
}

// Every draw's fifteen bits vary: none is stuck, none leans far.
TEST(WideGenerator, EveryBitOfADrawIsSetAboutHalfTheTime) {
    Random random = wideRandom(countingKey());
    constexpr int kDraws = 8000;
    int set[15] = {};
    for (int draw = 0; draw < kDraws; ++draw) {
        const int value = nextRandom(random);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
        for (int bit = 0; bit < 15; ++bit) set[bit] += (value >> bit) & 1;
    }
    for (int bit = 0; bit < 15; ++bit) {
        EXPECT_GT(set[bit], kDraws * 45 / 100) << "bit " << bit;
        EXPECT_LT(set[bit], kDraws * 55 / 100) << "bit " << bit;
    }
}

std::vector<int> deckFrom(Random random) {
    Pile deck;
    buildDeck(deck, random);
    return drain(deck);
}

// Every one of the key's 256 bits changes the deal: no two keys that
// differ anywhere deal alike, so finding the deal means trying 2^256 keys.
TEST(WideGenerator, EveryBitOfTheKeyChangesTheDeal) {
    const RandomKey key{0x243f6a88u, 0x85a308d3u, 0x13198a2eu, 0x03707344u,
                        0xa4093822u, 0x299f31d0u, 0x082efa98u, 0xec4e6c89u};
    const std::vector<int> deal = deckFrom(wideRandom(key));
    for (std::size_t bit = 0; bit < 256; ++bit) {
        RandomKey other = key;
        other[bit / 32] ^= 1u << (bit % 32);
        EXPECT_NE(deckFrom(wideRandom(other)), deal) << "bit " << bit;
    }
}

// The seeded states that give these draws, found as a seat at the table
// would: the first draw is bits 16-30 of the state after one step, and
// only the 2^16 ways to fill bits 0-15 are left to try (bit 31 never
// reaches a draw).
std::vector<std::uint32_t> seededStatesGiving(const std::vector<int>& draws) {
    std::vector<std::uint32_t> found;
    for (std::uint32_t low = 0; low < (1u << 16); ++low) {
        Random random{(static_cast<std::uint32_t>(draws[0]) << 16) | low};
        bool all = true;
        for (std::size_t at = 1; at < draws.size() && all; ++at) all = nextRandom(random) == draws[at];
        if (all) found.push_back((static_cast<std::uint32_t>(draws[0]) << 16) | low);
    }
    return found;
}

std::vector<int> drawsOf(Random random, int count) {
    std::vector<int> draws;
    for (int draw = 0; draw < count; ++draw) draws.push_back(nextRandom(random));
    return draws;
}

// The search that finds a seeded game's state from a few draws at once
// finds nothing behind the wide generator's.
TEST(WideGenerator, TheSearchThatFindsASeedFindsNothing) {
    Random seeded{2026121705u};
    const std::vector<int> seen = drawsOf(seeded, 6);
    const std::vector<std::uint32_t> states = seededStatesGiving(seen);
    ASSERT_EQ(states.size(), 1u);
    Random found{states[0]};
    nextRandom(seeded);
    for (std::size_t draw = 1; draw < seen.size(); ++draw) {
        nextRandom(found);
        nextRandom(seeded);
    }
    EXPECT_EQ(drawsOf(found, 100), drawsOf(seeded, 100));

    EXPECT_TRUE(seededStatesGiving(drawsOf(wideRandom(countingKey()), 6)).empty());
}

struct RangeCase {
    int r;
    int low;
    int high;
    int expected;
};

class RandomInt : public testing::TestWithParam<RangeCase> {};

TEST_P(RandomInt, ScalesOneResult) {
    Random random{seedGiving(GetParam().r)};
    EXPECT_EQ(randomInt(random, GetParam().low, GetParam().high), GetParam().expected) << "r = " << GetParam().r;
}

INSTANTIATE_TEST_SUITE_P(Edges, RandomInt,
                         testing::Values(RangeCase{0, 0, 0, 0}, RangeCase{32767, 0, 0, 0},
                                         RangeCase{0, 0, 55, 0}, RangeCase{585, 0, 55, 0},
                                         RangeCase{586, 0, 55, 1}, RangeCase{32182, 0, 55, 54},
                                         RangeCase{32183, 0, 55, 55}, RangeCase{32767, 0, 55, 55},
                                         RangeCase{16384, 0, 1, 1}, RangeCase{16383, 0, 1, 0},
                                         RangeCase{0, 5, 9, 5}, RangeCase{32767, 5, 9, 9},
                                         RangeCase{32767, -3, 3, 3}));

TEST(MergeShuffle, KeepsEveryCardOnceAndEmptiesTheSource) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        Random random{seed};
        Pile source;
        Pile destination;
        for (int card = 1; card <= 20; ++card) source.push(card);
        for (int card = 21; card <= 56; ++card) destination.push(card);
        mergeShuffle(source, destination, random);
        EXPECT_TRUE(source.empty());
        std::vector<int> all(56);
        for (int i = 0; i < 56; ++i) all[i] = i + 1;
        EXPECT_EQ(sorted(drain(destination)), all) << "seed " << seed;
    }
}

TEST(MergeShuffle, TwoCardsEndInTheirGatheredOrder) {
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        Random random{seed};
        Pile source;
        Pile destination;
        source.push(7);
        destination.push(9);
        mergeShuffle(source, destination, random);
        // Gathered as 9, 7; pushed back in that order, so 7 ends on top.
        EXPECT_EQ(drain(destination), (std::vector<int>{7, 9}));
    }
}

TEST(MergeShuffle, FewerThanTwoCardsReturnAtOnce) {
    Random random{1};
    Pile source;
    Pile destination;
    mergeShuffle(source, destination, random);
    EXPECT_TRUE(destination.empty());
    source.push(4);
    mergeShuffle(source, destination, random);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(drain(destination), std::vector<int>{4});
}

TEST(Pile, RefusesMoreCardsThanTheGameHas) {
    Pile pile;
    for (int i = 0; i < 56; ++i) pile.push(1 + i);
    EXPECT_THROW(pile.push(1), std::length_error);
    EXPECT_EQ(pile.size(), 56u);
    EXPECT_EQ(pile.top(), 56);
}

TEST(MergeShuffle, RefusesTwoPilesWithMoreCardsThanTheGameHas) {
    Random random{1};
    Pile source;
    Pile destination;
    for (int i = 0; i < 30; ++i) source.push(1 + i);
    for (int i = 0; i < 30; ++i) destination.push(27 + i);
    EXPECT_THROW(mergeShuffle(source, destination, random), std::length_error);
}

// The deck a seed gives, by the steps of the shuffle written out again with
// plain arrays: gather 56 down to 1, swap each position with another, push.
std::vector<int> deckByHand(std::uint32_t seed) {
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * kMultiplier + kIncrement;
        return static_cast<int>((state >> 16) & 0x7fff);
    };
    int items[56];
    for (int i = 0; i < 56; ++i) items[i] = 56 - i;
    for (int j = 0; j < 56; ++j) {
        int k;
        do {
            k = next() * 56 / 32768;
        } while (k == j);
        std::swap(items[j], items[k]);
    }
    return std::vector<int>(std::rbegin(items), std::rend(items));  // top first
}

TEST(BuildDeck, GivesTheOrderTheSeedImplies) {
    for (std::uint32_t seed : {0u, 1u, 2u, 77u, 1765000000u, 4294967295u}) {
        Random random{seed};
        Pile deck;
        buildDeck(deck, random);
        EXPECT_EQ(drain(deck), deckByHand(seed)) << "seed " << seed;
    }
}

TEST(BuildDeck, DiscardsWhatThePileHeld) {
    Random random{3};
    Pile deck;
    for (int i = 0; i < 10; ++i) deck.push(5);
    buildDeck(deck, random);
    std::vector<int> all(56);
    for (int i = 0; i < 56; ++i) all[i] = i + 1;
    EXPECT_EQ(sorted(drain(deck)), all);
}

}  // namespace
