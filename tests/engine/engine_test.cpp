/*
 * Plays the card engine on hand-built and on dealt tables and checks what a laid card does to the
 * sum, the chips, the piles and the turn. Most tests build an Arranged table, set fields such as
 * cardsToPlay or current, and lay cards by hand position through its lay, which also checks the
 * invariants after each card. The last two tests deal with startGame instead and lay cards until
 * gameOver, with cheapest choosing most positions. Seeds are fixed numbers, so a failing run can
 * be repeated.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "invariants.h"

namespace {

// A game in progress: the given seats, every other card in the draw pile
// with the low number cards on top, so that replacements are harmless.
struct Arranged {
    Game game;
    Random random{7};

    Arranged(std::vector<Seat> seats, int tableSum = 0) {
        std::set<int> held;
        game.count = static_cast<int>(seats.size());
        for (int index = 0; index < game.count; ++index) {
            game.seats[index] = seats[index];
            // A seat that is out is still copied into the game, but it neither counts towards
            // playersLeft nor adds its zeros to the held cards.
            if (seats[index].out) continue;
            ++game.playersLeft;
            held.insert(seats[index].hand.begin(), seats[index].hand.end());
        }
        // Pushing from the highest number down leaves the lowest free card on top: with 1 and 3 to
        // 9 in the hands, card 2 is drawn first.
        for (int card = kCardCount; card >= 1; --card) {
            if (!held.count(card)) game.deck.push(card);
        }
        game.tableSum = tableSum;
    }
    // No seat is passed, so the card comes from the hand of whichever seat has the turn; two calls
    // in a row can play for two different seats.
    LayReport lay(int position) {
        LayReport report = layCard(game, position, random);
        EXPECT_EQ(invariantBreach(game), "");
        return report;
    }
};

Seat seat(Hand hand, int chips = 3) { return Seat{hand, chips, false}; }
const Seat kOut{{0, 0, 0, 0}, 0, true};

// One card laid by seat 1 of three, with what the report and the game say.
struct CardCase {
    const char* name;
    int card;
    int tableSum;
    int chips;
    Effect effect;
    int sum;           // in the report
    int tableAfter;    // the table sum afterwards
    int chipsAfter;
    int nextSeat;      // whose turn it is afterwards
    int cardsOwed;     // by that seat
    // 1 is forwards and -1 backwards; after a reverse by seat 0 of three, the turn goes to seat 2.
    int direction;
};

class OneCard : public testing::TestWithParam<CardCase> {};

TEST_P(OneCard, ReportsAndAppliesItsEffect) {
    const CardCase& c = GetParam();
    // A card under test must not be among the eleven other cards dealt here, or it would be in the
    // game twice.
    Arranged table({seat({c.card, 38, 39, 40}, c.chips), seat({28, 1, 3, 4}), seat({5, 6, 7, 9})}, c.tableSum);
    // Read before laying, because the draw takes it off the pile. The rows that bust expect this
    // card too, so the replacement comes from the old pile and not from the cards shuffled back
    // in.
    const int drawn = table.game.deck.top();
    LayReport report = table.lay(0);
    EXPECT_EQ(report.seat, 0);
    EXPECT_EQ(report.card, c.card);
    EXPECT_EQ(report.effect, c.effect);
    EXPECT_EQ(report.sum, c.sum);
    EXPECT_EQ(report.newCard, drawn);
    EXPECT_EQ(report.chips, c.chipsAfter);
    EXPECT_EQ(table.game.tableSum, c.tableAfter);
    EXPECT_EQ(table.game.seats[0].chips, c.chipsAfter);
    EXPECT_EQ(table.game.current, c.nextSeat);
    EXPECT_EQ(table.game.cardsToPlay, c.cardsOwed);
    EXPECT_EQ(table.game.direction, c.direction);
    EXPECT_EQ(report.turnOver, c.nextSeat != 0);
    EXPECT_EQ(table.game.seats[0].out, c.effect == Effect::Out);
}

// Card 33 adds 10, so on 12 it makes 22, a multiple of 11, and costs one chip; on 70 it makes 80,
// and the report keeps 80 while the table returns to 0. A sum of 0 costs nothing, but -11 does.
// Going down to 0 chips keeps the seat in the game; the next loss puts it out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OneCard,
    testing::Values(
        CardCase{"Number", 8, 30, 3, Effect::Sum, 39, 39, 3, 1, 1, 1},
        CardCase{"ZeroOnZero", 25, 0, 3, Effect::Sum, 0, 0, 3, 1, 1, 1},
        CardCase{"Eleven", 33, 12, 2, Effect::ChipLost, 22, 22, 1, 1, 1, 1},
        CardCase{"NegativeEleven", 29, -1, 1, Effect::ChipLost, -11, -11, 0, 1, 1, 1},
        CardCase{"BustWithChipsPlaysAgain", 33, 70, 2, Effect::AllChips, 80, 0, 0, 0, 1, 1},
        CardCase{"SeventySevenIsABust", 41, 66, 1, Effect::AllChips, 77, 0, 0, 0, 1, 1},
        CardCase{"ElevenWithoutChipsLeaves", 2, 30, 0, Effect::Out, 33, 33, 0, 1, 1, 1},
        CardCase{"BustWithoutChipsLeaves", 33, 70, 0, Effect::Out, 80, 0, 0, 1, 1, 1},
        CardCase{"Reverse", 48, 40, 0, Effect::Reverse, 40, 40, 0, 2, 1, -1},
        CardCase{"Double", 53, 40, 3, Effect::Double, 40, 40, 3, 1, 2, 1}),
    [](const testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

TEST(Engine, DoublesInOneTurnCountFromOne) {
    Arranged table({seat({53, 54, 55, 25}), seat({26, 27, 28, 1})});
    // Owing three cards does not carry into the doubling: three doubles make 1 * 2 * 2 * 2 = 8 for
    // the next seat, not 24. Positions 1 and 2 still hold their doubles after the first draw, as a
    // new card does not shift the others.
    table.game.cardsToPlay = 3;
    for (int position : {0, 1, 2}) table.lay(position);
    EXPECT_EQ(table.game.current, 1);
    EXPECT_EQ(table.game.cardsToPlay, 8);
    EXPECT_EQ(table.game.cardsPlayed, 0);
    EXPECT_EQ(table.game.multiplier, 1);
}

TEST(Engine, BustWithChipsOwesOneMoreCardWhateverWasOwed) {
    // Card 1 takes the sum from 70 to 72, then card 33 to 82, a bust on the second of four owed
    // cards. The other two are dropped and one is owed instead, while cardsPlayed goes on counting
    // within the turn. Card 25, a zero on the emptied table, ends it.
    Arranged table({seat({1, 33, 25, 26}, 2), seat({27, 28, 2, 3})}, 70);
    table.game.cardsToPlay = 4;
    table.lay(0);
    LayReport bust = table.lay(1);
    EXPECT_EQ(bust.effect, Effect::AllChips);
    EXPECT_EQ(table.game.cardsToPlay, 1);
    EXPECT_EQ(table.game.cardsPlayed, 2);
    EXPECT_EQ(table.game.deck.size(), 56u - 8u);
    EXPECT_TRUE(table.game.table.empty());
    EXPECT_TRUE(table.lay(2).turnOver);
    EXPECT_EQ(table.game.current, 1);
}

TEST(Engine, PendingDoublesPassOverSeatsThatAreOut) {
    Arranged table({seat({53, 25, 26, 27}), kOut, kOut, seat({28, 1, 2, 3}), seat({4, 5, 6, 7})});
    table.lay(0);
    EXPECT_EQ(table.game.current, 3);
    EXPECT_EQ(table.game.cardsToPlay, 2);
}

TEST(Engine, LeavingSeatsDoublesStillApplyAndItsHandGoesBack) {
    // The double is laid first, then card 2 brings 30 to 33 with no chips left. As 33 is no bust,
    // the sum and both laid cards stay on the table, and seat 1 owes two cards.
    Arranged table({seat({53, 2, 26, 27}, 0), seat({28, 1, 3, 4}), seat({5, 6, 7, 8})}, 30);
    table.game.cardsToPlay = 2;
    table.lay(0);
    LayReport out = table.lay(1);
    EXPECT_EQ(out.effect, Effect::Out);
    EXPECT_TRUE(out.turnOver);
    EXPECT_EQ(table.game.playersLeft, 2);
    EXPECT_EQ(table.game.current, 1);
    EXPECT_EQ(table.game.cardsToPlay, 2);
    EXPECT_EQ(table.game.tableSum, 33);
    // The laid 3 stays on the table; the rest of the hand is in the pile.
    EXPECT_EQ(table.game.table.size(), 2u);
    EXPECT_EQ(table.game.deck.size(), 56u - 12u + 4u - 2u);
}

TEST(Engine, SecondToLastLeavingEndsTheGame) {
    // Seat 1 busts at 80 without chips, so only seat 0 is left. Its four cards are the only ones
    // outside the draw pile.
    Arranged table({seat({25, 26, 27, 28}), seat({33, 1, 3, 4}, 0)}, 70);
    table.game.current = 1;
    table.lay(0);
    EXPECT_TRUE(gameOver(table.game));
    EXPECT_EQ(winner(table.game), 0);
    // The bust shuffled the table in, then the hand.
    EXPECT_EQ(table.game.deck.size(), 52u);
}

TEST(Engine, EmptyDrawPileIsRefilledFromTheTableBeforeTheDraw) {
    Arranged table({seat({1, 2, 3, 4}), seat({5, 6, 7, 8})}, 5);
    // One card is left on purpose: the first lay draws it without a refill, and the second, by
    // seat 1, finds the pile empty.
    while (table.game.deck.size() > 1) {
        table.game.table.push(table.game.deck.top());
        table.game.deck.pop();
    }
    EXPECT_FALSE(table.lay(0).refilled);
    EXPECT_TRUE(table.game.deck.empty());
    LayReport report = table.lay(0);
    EXPECT_TRUE(report.refilled);
    EXPECT_EQ(table.game.tableSum, 5 + 2 + 6);
    EXPECT_EQ(table.game.deck.size(), 56u - 8u - 1u);
}

TEST(Engine, StartGameDealsFromTheTopSeatBySeat) {
    Game game;
    for (int card = 1; card <= kCardCount; ++card) game.deck.push(card);
    dealHands(game, 2);
    EXPECT_EQ(game.seats[0].hand, (Hand{56, 55, 54, 53}));
    EXPECT_EQ(game.seats[1].hand, (Hand{52, 51, 50, 49}));
    EXPECT_EQ(game.deck.size(), 48u);
    EXPECT_EQ(game.playersLeft, 2);
    for (int index : {0, 1}) EXPECT_EQ(game.seats[index].chips, 3);

    Random random{1};
    // The same game is used again with cards already dealt; 56 - 8 * 4 = 24 holds only if
    // startGame begins from a full pile.
    startGame(game, 8, random);
    EXPECT_EQ(game.deck.size(), 24u);
    EXPECT_EQ(invariantBreach(game), "");
}

// The first card of the hand that costs nothing, else the first card.
int cheapest(const Game& game) {
    const Hand& hand = game.seats[game.current].hand;
    for (int position = 0; position < kHandSize; ++position) {
        const int value = cardValue(hand[position]);
        const int sum = game.tableSum + (value < 0 ? 0 : value);
        // 76 is the highest sum that holds. Zero is tested apart because it divides by 11 yet
        // costs nothing, whereas a zero card laid on 22 gives 22 again and is passed over.
        if (value < 0 || !(sum > 76 || (sum != 0 && sum % 11 == 0))) return position;
    }
    return 0;
}

TEST(Engine, CopyPlayedForwardLeavesTheOriginalAndItsGeneratorAlone) {
    Random random{99};
    Game game;
    startGame(game, 4, random);
    for (int card = 0; card < 10; ++card) layCard(game, cheapest(game), random);
    const Game before = game;
    const Random generatorBefore = random;

    Game copy = game;
    Random thinking = random;
    while (!gameOver(copy)) layCard(copy, cheapest(copy), thinking);

    EXPECT_EQ(random.state, generatorBefore.state);
    // Comparing bytes covers every field, but it needs Game to hold its cards inside itself; with
    // a pointer to cards elsewhere, addresses would be compared instead.
    EXPECT_EQ(std::memcmp(&game, &before, sizeof game), 0);
    // Played forward again from the same point, the copy's game repeats.
    Game again = game;
    Random sameThinking = generatorBefore;
    while (!gameOver(again)) layCard(again, cheapest(again), sameThinking);
    EXPECT_EQ(winner(again), winner(copy));
    EXPECT_EQ(std::memcmp(&again, &copy, sizeof copy), 0);
}

TEST(Engine, WholeGamesKeepEveryCardOnceToTheirWinner) {
    for (int count = 2; count <= 8; ++count) {
        for (std::uint32_t seed = 1; seed <= 30; ++seed) {
            Random random{seed};
            Game game;
            startGame(game, count, random);
            int cards = 0;
            // The limit turns a game that never ends into a failed check below instead of a
            // hanging test.
            while (!gameOver(game) && cards < 100000) {
                // Every third card is the first in the hand whatever it costs, for seed 1 at cards
                // 2, 5, 8 and so on, so that costly cards are laid even when a cheaper one is
                // held.
                const int position = (seed + static_cast<std::uint32_t>(cards)) % 3 == 0 ? 0 : cheapest(game);
                layCard(game, position, random);
                ++cards;
                ASSERT_EQ(invariantBreach(game), "") << count << " seats, seed " << seed;
            }
            EXPECT_TRUE(gameOver(game));
            EXPECT_FALSE(game.seats[winner(game)].out);
        }
    }
}

}  // namespace
