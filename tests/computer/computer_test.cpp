#include "computer/computer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "invariants.h"

namespace {

// A view arranged by hand: the seat's hand and the table sum, four seats
// with three chips each, one card to lay.
View arrangedView(Hand hand, int tableSum, int chips = 3) {
    View view;
    view.seat = 0;
    view.count = 4;
    view.hand = hand;
    view.chips = {chips, 3, 3, 3};
    view.tableSum = tableSum;
    view.cardsToPlay = 1;
    return view;
}

struct ThumbCase {
    const char* name;
    Hand hand;
    int tableSum;
    int chips;
    int position;
};

class NormalRules : public testing::TestWithParam<ThumbCase> {};

TEST_P(NormalRules, ChooseTheCard) {
    const ThumbCase& c = GetParam();
    EXPECT_EQ(chooseNormal(arrangedView(c.hand, c.tableSum, c.chips)), c.position);
}

// Card numbers: 1-8 are 2-9, 25 is 0, 29 is -10, 33-40 are 10, 41 is 11,
// 46 is 66, 47 is 76, 48 is ↔, 53 is 2x.
INSTANTIATE_TEST_SUITE_P(
    Thumbs, NormalRules,
    testing::Values(
        // 12 + 10 = 22 costs a chip; the 3 does not.
        ThumbCase{"NeverACostlySumWhenACardAvoidsIt", {33, 2, 34, 35}, 12, 3, 1},
        // 70 + 10 or + 9 busts; the 0 keeps the sum.
        ThumbCase{"NeverABustWhenACardAvoidsIt", {33, 8, 25, 34}, 70, 3, 2},
        // The 4 is safe, so the reverse and the double stay in hand.
        ThumbCase{"KeepsTheSpecialCardsWhileANumberIsSafe", {48, 53, 3, 47}, 20, 3, 2},
        // Every number busts on 70: the double first, then the reverse.
        ThumbCase{"SpendsADoubleWhenEveryNumberCosts", {33, 48, 53, 34}, 70, 3, 2},
        ThumbCase{"SpendsAReverseWhenEveryNumberCosts", {33, 48, 34, 8}, 70, 3, 1},
        // 12 + 10 loses one chip, 12 + 76 or + 66 all of them.
        ThumbCase{"OneChipRatherThanAll", {47, 46, 33, 47 - 1}, 12, 2, 2},
        // On 0: the 0 leaves the next seat facing the six cards 11-66,
        // more than any other card leaves it.
        ThumbCase{"LeavesTheNextSeatTheWorstSum", {33, 8, 1, 25}, 0, 3, 3},
        // Without the 0: after 9 or 2 the next seat fears the same number
        // of cards; the big one goes and the small one stays.
        ThumbCase{"LaysBigSafeCardsAndKeepsSmallOnes", {33, 1, 8, 34}, 0, 3, 2}),
    [](const testing::TestParamInfo<ThumbCase>& info) { return std::string(info.param.name); });

// Two games that differ only in what the seat to play cannot see: the
// other hands and the order of the draw pile.
struct HiddenPair {
    Game seen;
    Game other;
};

HiddenPair hiddenPair(std::uint32_t seed) {
    Random random{seed};
    HiddenPair pair;
    startGame(pair.seen, 4, random);
    pair.seen.openSeats = 0b1010;
    ComputerRandom playing{seed};
    // Some cards laid first, so that the table holds seen and unseen ones.
    for (int card = 0; card < 5 + static_cast<int>(seed % 7); ++card) {
        layCard(pair.seen, chooseCard(viewOf(pair.seen), Level::Normal, playing), random);
    }
    pair.other = pair.seen;
    // Gather every hidden card, shuffle them, and deal them out again.
    const int me = pair.seen.current;
    std::vector<int> hidden;
    for (int seat = 0; seat < pair.other.count; ++seat) {
        if (seat == me || pair.other.seats[seat].out) continue;
        for (int card : pair.other.seats[seat].hand) hidden.push_back(card);
    }
    for (Pile copy = pair.other.deck; !copy.empty(); copy.pop()) hidden.push_back(copy.top());
    std::reverse(hidden.begin(), hidden.end());
    std::rotate(hidden.begin(), hidden.begin() + 1 + static_cast<int>(seed % 5), hidden.end());
    std::size_t next = 0;
    for (int seat = 0; seat < pair.other.count; ++seat) {
        if (seat == me || pair.other.seats[seat].out) continue;
        for (int& card : pair.other.seats[seat].hand) card = hidden[next++];
    }
    for (int at = 0; at < pair.other.deck.count; ++at) pair.other.deck.cards[at] = static_cast<std::int8_t>(hidden[next++]);
    return pair;
}

TEST(FairComputers, HiddenCardsChangeNoDecision) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        HiddenPair pair = hiddenPair(seed);
        ASSERT_EQ(invariantBreach(pair.other), "");
        ASSERT_NE(std::memcmp(&pair.seen.seats, &pair.other.seats, sizeof pair.seen.seats), 0);
        for (Level level : {Level::Easy, Level::Normal, Level::Hard}) {
            ComputerRandom first{seed * 31};
            ComputerRandom second{seed * 31};
            for (int decision = 0; decision < 3; ++decision) {
                EXPECT_EQ(chooseCard(viewOf(pair.seen), level, first), chooseCard(viewOf(pair.other), level, second))
                    << "seed " << seed << ", level " << static_cast<int>(level);
            }
        }
        // The advice a person gets is the same too.
        ComputerRandom first{seed};
        ComputerRandom second{seed};
        const HandEstimate seen = estimateHand(viewOf(pair.seen), first);
        const HandEstimate other = estimateHand(viewOf(pair.other), second);
        EXPECT_EQ(seen.chance, other.chance);
        EXPECT_EQ(seen.choice, other.choice);
    }
}

TEST(FairComputers, TheViewHoldsOnlyTheTableCardsLaidInTheOpen) {
    Random random{3};
    Game game;
    startGame(game, 3, random);
    game.openSeats = 0b010;
    // Seat 1 lays in private, seat 2 in the open; neither card busts the
    // table on this deal, so both still lie there.
    const int hiddenCard = layCard(game, 0, random).card;
    const int openCard = layCard(game, 0, random).card;
    const View view = viewOf(game);
    EXPECT_EQ(view.tableCount, static_cast<int>(game.table.size()));
    EXPECT_FALSE(view.seenOnTable >> hiddenCard & 1u);
    ASSERT_EQ(game.table.size(), 2u);
    EXPECT_TRUE(view.seenOnTable >> openCard & 1u);
}

struct FreeCase {
    const char* name;
    Hand hand;
    int tableSum;
    int chips;
};

class NoAvoidablePenalty : public testing::TestWithParam<FreeCase> {};

// Positions where a card that costs nothing is in hand: the normal level
// never pays instead.
TEST_P(NoAvoidablePenalty, AtNormal) {
    const FreeCase& c = GetParam();
    const View view = arrangedView(c.hand, c.tableSum, c.chips);
    ASSERT_TRUE(holdsFreeCard(view));
    const int position = chooseNormal(view);
    EXPECT_FALSE(costsNow(c.hand[position], c.tableSum)) << "laid position " << position;
    EXPECT_FALSE(avoidablePenalty(view, position));
}

// Card numbers: 3 is 4, 6 is 7, 25 is 0, 29 is -10, 33-34 are 10, 41 is
// 11, 46 is 66, 47 is 76, 53-54 are 2x.
INSTANTIATE_TEST_SUITE_P(
    Positions, NoAvoidablePenalty,
    testing::Values(
        // 12 + 10 = 22 and 12 + 66 busts; the 2 and the 0 cost nothing.
        FreeCase{"TwelveWithASmallCard", {33, 46, 1, 25}, 12, 3},
        // On 69 only the 0 is free: 11, 76 and 10 all bust.
        FreeCase{"SixtyNineWithOnlyAZero", {25, 41, 47, 33}, 69, 3},
        // On 0 the 66 costs a chip; 7, -10 and 2x are free.
        FreeCase{"ZeroWithASixtySix", {46, 6, 29, 53}, 0, 3},
        // On 48: 66 busts, 7 makes 55; the 2x and the 4 are free.
        FreeCase{"FortyEightWithASeven", {46, 53, 6, 3}, 48, 3},
        // On 73 with two chips every number busts; two 2x are free.
        FreeCase{"SeventyThreeWithTwoDoubles", {6, 53, 54, 33}, 73, 2},
        // The last chip spent or not: a seat without chips keeps the rule.
        FreeCase{"WithoutChipsToo", {33, 34, 1, 46}, 12, 0}),
    [](const testing::TestParamInfo<FreeCase>& info) { return std::string(info.param.name); });

struct ChipCase {
    const char* name;
    int chips;
    bool pays;
};

class HardPaysAChip : public testing::TestWithParam<ChipCase> {};

// On 12 the seat holds its last double and three 10s that make 22. With
// chips to spare the double is worth more kept than a chip now, and the
// hard level pays; with its last chip at stake, or its seat, it lays the
// double as normal play does.
TEST_P(HardPaysAChip, OnlyWhenTheSamplesSayItWinsMore) {
    const ChipCase& c = GetParam();
    const View view = arrangedView({53, 33, 34, 35}, 12, c.chips);
    ASSERT_EQ(chooseNormal(view), 0);
    ComputerRandom thinking{5};
    for (int decision = 0; decision < 3; ++decision) {
        const int position = chooseHard(view, thinking);
        EXPECT_EQ(avoidablePenalty(view, position), c.pays) << "laid position " << position;
    }
}

INSTANTIATE_TEST_SUITE_P(Chips, HardPaysAChip,
                         testing::Values(ChipCase{"ThreeChipsPaysOne", 3, true},
                                         ChipCase{"TheLastChipIsKept", 1, false},
                                         ChipCase{"NoChipsStaysInTheGame", 0, false}),
                         [](const testing::TestParamInfo<ChipCase>& info) { return std::string(info.param.name); });

TEST(NoAvoidablePenalty, WhenEveryCardCostsTheLevelsChooseAsBefore) {
    // On 70 every card busts: one chip is not on offer, the rules of thumb
    // and the search still choose, and it is no avoidable penalty.
    const View view = arrangedView({33, 34, 35, 8}, 70);
    ASSERT_FALSE(holdsFreeCard(view));
    ComputerRandom thinking{5};
    for (Level level : {Level::Normal, Level::Hard}) {
        const int position = chooseCard(view, level, thinking);
        EXPECT_TRUE(position >= 0 && position < kHandSize);
        EXPECT_FALSE(avoidablePenalty(view, position));
    }
}

TEST(HandEstimate, WeighsEveryCardForAdvice) {
    const View view = arrangedView({46, 53, 6, 3}, 48);
    ComputerRandom advice{8};
    const HandEstimate estimate = estimateHand(view, advice);
    for (int position = 0; position < kHandSize; ++position) {
        EXPECT_GE(estimate.chance[position], 0.0) << position;
        EXPECT_LE(estimate.chance[position], 1.0) << position;
        EXPECT_GT(estimate.error[position], 0.0) << position;
        EXPECT_LT(estimate.error[position], 0.05) << position;
    }
    // Busting with the 66 loses every chip: worse than the free 4.
    EXPECT_LT(estimate.chance[0], estimate.chance[3]);
}

// The tips recommend the card the hard level lays, a costly one too: on
// 12 with chips to spare it pays a chip to keep its double; on 48 the 66
// would bust and a free card goes.
TEST(HandEstimate, RecommendsTheHardLevelsCard) {
    const struct {
        View view;
        bool pays;
    } positions[] = {{arrangedView({53, 33, 34, 35}, 12), true}, {arrangedView({46, 53, 6, 3}, 48), false}};
    for (const auto& [view, pays] : positions) {
        for (std::uint64_t seed : {8, 9}) {
            ComputerRandom advice{seed};
            ComputerRandom hard{seed};
            const HandEstimate estimate = estimateHand(view, advice);
            EXPECT_EQ(estimate.choice, chooseHard(view, hard)) << view.tableSum << ", seed " << seed;
            EXPECT_EQ(avoidablePenalty(view, estimate.choice), pays) << view.tableSum << ", seed " << seed;
        }
    }
}

TEST(EasyComputer, LaysAnyCardOfItsHand) {
    ComputerRandom thinking{11};
    std::set<int> laid;
    for (int decision = 0; decision < 200; ++decision) {
        laid.insert(chooseCard(arrangedView({33, 46, 1, 25}, 12), Level::Easy, thinking));
    }
    EXPECT_EQ(laid, (std::set<int>{0, 1, 2, 3}));
}

TEST(Computers, WholeHeadlessGamesReachAWinnerAtEveryLevel) {
    for (Level level : {Level::Easy, Level::Normal, Level::Hard}) {
        Random random{static_cast<std::uint32_t>(level) + 40};
        ComputerRandom thinking{9};
        Game game;
        startGame(game, 3, random);
        game.openSeats = 0b111;
        while (!gameOver(game)) {
            layCard(game, chooseCard(viewOf(game), level, thinking), random);
            ASSERT_EQ(invariantBreach(game), "");
        }
        EXPECT_FALSE(game.seats[winner(game)].out);
    }
}

}  // namespace
