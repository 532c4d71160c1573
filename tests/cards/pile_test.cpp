#include "cards/pile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
