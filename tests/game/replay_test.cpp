// What the hard level makes of a kept game's decisions, afterwards.
#include "game/replay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cards/cards.h"
#include "computer/thumbs.h"
#include "computer/view.h"
#include "console/script.h"
#include "game/game_menu.h"
#include "first_cards.h"
#include "session.h"
#include "store/store.h"

namespace {

// A kept game alone against three hard computers, dealt from the first
// seed whose first hand holds a card that costs a chip on the empty table
// (a multiple of 11) beside cards that cost nothing.
KeptRecord aDealWithACostlyCard(int& costly, int& free) {
    for (std::uint32_t seed = 1;; ++seed) {
        KeptRecord record;
        record.date = "2026-12-17 21:04";
        record.seats = {KeptSeat{}, KeptSeat{true, Level::Hard, ""}, KeptSeat{true, Level::Hard, ""},
                        KeptSeat{true, Level::Hard, ""}};
        record.deal = Random{seed};
        record.ended = true;
        Game game;
        Random random;
        dealKept(record, game, random);
        costly = free = 0;
        for (int card : game.seats[0].hand) {
            if (costsNow(card, 0)) costly = card;
            if (!costsNow(card, 0) && cardValue(card) >= 0) free = card;
        }
        if (costly != 0 && free != 0) return record;
    }
}

TEST(Replay, ACardThatLosesAChipForNothingIsMarkedAndASoundOneIsNot) {
    int costly = 0;
    int free = 0;
    KeptRecord record = aDealWithACostlyCard(costly, free);
    record.cards = {KeptCard{0, costly}};
    const std::vector<Decision> paid = weighDecisions(record, 0);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_TRUE(paid[0].marked);
    EXPECT_GT(paid[0].cost, paid[0].margin);
    EXPECT_EQ(paid[0].round, 1);
    EXPECT_NE(paid[0].hand[paid[0].estimate.choice], costly);

    // The hard level's own card is never marked.
    record.cards = {KeptCard{0, paid[0].hand[paid[0].estimate.choice]}};
    const std::vector<Decision> sound = weighDecisions(record, 0);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_FALSE(sound[0].marked);
    EXPECT_EQ(sound[0].cost, 0);

    const std::string summary = summaryOf(paid);
    EXPECT_NE(summary.find("1 beslut, 1 kostade chanser."), std::string::npos) << summary;
    EXPECT_NE(summary.find("Dyrast: runda 1: " + cardFace(costly) + " i stället för " +
                           cardFace(paid[0].hand[paid[0].estimate.choice]) + ", " + std::to_string(paid[0].cost) +
                           " procentenheter."),
              std::string::npos)
        << summary;
    EXPECT_EQ(summaryOf(sound), "1 beslut, 0 kostade chanser.\n");
}

// A game of two planted for the analysis: the person against a hard
// computer, played up to the person's third turn, where the computer, on
// its last chance with no chips left, must lay onto whatever the person
// makes the sum. One card of the person's hand makes it a sum on which
// every card the computer holds puts it out, winning the game; another
// costs the person a chip and nothing else.
struct Planted {
    // The game up to that turn, ended there.
    KeptRecord record;
    int winning = 0;
    int costly = 0;
};

constexpr int kPlantedTurn = 3;

// What laying the card at the position does, on a copy of the game.
LayReport tryCard(const Game& game, const Random& random, int position) {
    Game after = game;
    Random copy = random;
    return layCard(after, position, copy);
}

// Whether every card of the seat to play puts it out.
bool everyCardPutsOut(const Game& game, const Random& random) {
    for (int position = 0; position < kHandSize; ++position) {
        if (tryCard(game, random, position).effect != Effect::Out) return false;
    }
    return true;
}

// The person's winning and costly card, if the turn is the planted one.
bool plantedTurn(const Game& game, const Random& random, Planted& planted) {
    if (game.seats[1].chips > 0 || game.seats[0].chips == 0) return false;
    planted.winning = planted.costly = 0;
    for (int position = 0; position < kHandSize; ++position) {
        Game after = game;
        Random copy = random;
        const LayReport report = layCard(after, position, copy);
        if (report.effect == Effect::Sum && report.turnOver && everyCardPutsOut(after, copy)) {
            planted.winning = report.card;
        }
        if (report.effect == Effect::ChipLost) planted.costly = report.card;
    }
    return planted.winning != 0 && planted.costly != 0;
}

// Percentage points the card at the position is rated below the hard
// level's card.
int costOf(const HandEstimate& estimate, int position) {
    return static_cast<int>((estimate.chance[estimate.choice] - estimate.chance[position]) * 100 + 0.5);
}

// Whether the person's cards on the way were sound, as the hard level sees
// them when they are laid: the first a card within the estimate's noise of
// its own, every later one its own.
bool playedSoundly(const KeptRecord& record) {
    Game game;
    Random random;
    dealKept(record, game, random);
    bool first = true;
    for (const KeptCard& card : record.cards) {
        if (card.seat == 0) {
            int margin = 0;
            const HandEstimate estimate = tipsEstimate(viewOf(game), margin);
            const Hand& hand = game.seats[0].hand;
            const int laid = static_cast<int>(std::find(hand.begin(), hand.end(), card.card) - hand.begin());
            const int cost = costOf(estimate, laid);
            if (first ? cost == 0 || cost > margin : hand[estimate.choice] != card.card) return false;
            first = false;
        }
        LayReport report;
        layKept(game, random, card, report);
    }
    return true;
}

// The computer's turn: whatever costs it chips without putting it out,
// else a card that costs nothing, so that it comes to its last chance soon.
void computersTurn(Game& game, Random& random, KeptRecord& record) {
    while (!gameOver(game) && game.current == 1) {
        const Hand& hand = game.seats[1].hand;
        int laid = -1;
        for (int position = 0; position < kHandSize && laid < 0; ++position) {
            const Effect effect = tryCard(game, random, position).effect;
            if (effect == Effect::ChipLost || effect == Effect::AllChips) laid = position;
        }
        for (int position = 0; position < kHandSize && laid < 0; ++position) {
            if (!costsNow(hand[position], game.tableSum)) laid = position;
        }
        laid = std::max(laid, 0);
        record.cards.push_back(KeptCard{1, hand[laid]});
        layCard(game, laid, random);
    }
}

// Tries every card the person could lay at its turns before the planted
// one, in order, until the planted turn is reached by sound cards.
bool plant(Game game, Random random, int turn, Planted& planted) {
    KeptRecord& record = planted.record;
    computersTurn(game, random, record);
    if (gameOver(game)) return false;
    if (game.cardsPlayed == 0) ++turn;
    if (turn == kPlantedTurn) {
        return game.cardsPlayed == 0 && plantedTurn(game, random, planted) && playedSoundly(record);
    }
    const std::size_t cards = record.cards.size();
    for (int position = 0; position < kHandSize; ++position) {
        Game after = game;
        Random copy = random;
        record.cards.push_back(KeptCard{0, game.seats[0].hand[position]});
        layCard(after, position, copy);
        if (plant(after, copy, turn, planted)) return true;
        record.cards.resize(cards);
    }
    return false;
}

// The game of the first seed whose deal can be played to the planted turn;
// false when none of the first thousand can.
bool aPlantedGame(Planted& planted) {
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        planted = Planted{};
        planted.record.date = "2026-12-17 21:04";
        planted.record.seats = {KeptSeat{}, KeptSeat{true, Level::Hard, ""}};
        planted.record.deal = Random{seed};
        planted.record.ended = true;
        Game game;
        Random random;
        dealKept(planted.record, game, random);
        if (plant(game, random, 0, planted)) return true;
    }
    return false;
}

// The person lays the card that costs a chip for nothing where another
// would have won: that decision is marked with what it cost against the
// winning card, the hard level's choice. The decisions before it, the
// first a card within the estimate's noise of the best and the rest the
// best, are not; the summary names the costly one.
TEST(Replay, AChipLostForNothingBesideAWinningCardIsMarkedAndSoundDecisionsAreNot) {
    Planted planted;
    ASSERT_TRUE(aPlantedGame(planted));
    KeptRecord& record = planted.record;
    record.cards.push_back(KeptCard{0, planted.costly});
    const std::vector<Decision> decisions = weighDecisions(record, 0);
    ASSERT_GE(decisions.size(), 3u);
    const Decision& costly = decisions.back();
    ASSERT_EQ(costly.card, record.cards.size() - 1);
    EXPECT_EQ(costly.round, kPlantedTurn);
    EXPECT_EQ(costly.hand[costly.laid], planted.costly);
    EXPECT_EQ(costly.hand[costly.estimate.choice], planted.winning);
    EXPECT_EQ(costly.cost, costOf(costly.estimate, costly.laid));
    EXPECT_GT(costly.cost, costly.margin);
    EXPECT_TRUE(costly.marked);

    const Decision& close = decisions.front();
    EXPECT_NE(close.laid, close.estimate.choice);
    EXPECT_GT(close.cost, 0);
    EXPECT_LE(close.cost, close.margin);
    EXPECT_FALSE(close.marked);
    for (std::size_t index = 1; index + 1 < decisions.size(); ++index) {
        EXPECT_EQ(decisions[index].hand[decisions[index].laid], decisions[index].hand[decisions[index].estimate.choice]);
        EXPECT_EQ(decisions[index].cost, 0) << index;
        EXPECT_FALSE(decisions[index].marked) << index;
    }

    const int cost = costly.cost;
    EXPECT_EQ(summaryOf(decisions),
              std::to_string(decisions.size()) + " beslut, 1 kostade chanser.\n" + "Under 5 procentenheter: " +
                  (cost < 5 ? "1" : "0") + ", 5-9: " + (cost >= 5 && cost < 10 ? "1" : "0") + ", 10 eller fler: " +
                  (cost >= 10 ? "1" : "0") + ".\n" + "Dyrast: runda " + std::to_string(kPlantedTurn) + ": " +
                  cardFace(planted.costly) + " i stället för " + cardFace(planted.winning) + ", " +
                  std::to_string(cost) + " procentenheter.\n");
}

// Only the person's own cards are weighed, and asked twice the estimate
// says the same.
TEST(Replay, TheSameGameIsWeighedTheSameTwice) {
    int costly = 0;
    int free = 0;
    KeptRecord record = aDealWithACostlyCard(costly, free);
    Game game;
    Random random;
    dealKept(record, game, random);
    for (int card = 0; card < 12; ++card) {
        const KeptCard kept{game.current, game.seats[game.current].hand[card % kHandSize]};
        LayReport report;
        ASSERT_TRUE(layKept(game, random, kept, report));
        record.cards.push_back(kept);
        if (gameOver(game)) break;
    }
    const std::vector<Decision> first = weighDecisions(record, 0);
    const std::vector<Decision> second = weighDecisions(record, 0);
    ASSERT_GE(first.size(), 2u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t index = 0; index < first.size(); ++index) {
        EXPECT_EQ(record.cards[first[index].card].seat, 0);
        EXPECT_EQ(first[index].estimate.chance, second[index].estimate.chance);
        EXPECT_EQ(first[index].estimate.choice, second[index].estimate.choice);
        EXPECT_EQ(first[index].cost, second[index].cost);
    }
}

// The game of a costly first card, played on for a few rounds and ended
// there.
KeptRecord aFewRounds() {
    int costly = 0;
    int free = 0;
    KeptRecord record = aDealWithACostlyCard(costly, free);
    layFirstCards(record, 24);
    return record;
}

// A replay of eight seats at 80 by 24, stepped through its first
// decisions and to the summary: the blank lines give way so that every
// step, the estimates included, keeps its heading on the first row.
TEST(Replay, EightSeatsKeepTheirHeadingInAStandardWindow) {
    KeptRecord record;
    record.date = "2026-12-17 21:04";
    record.seats = {KeptSeat{}};
    for (int seat = 1; seat < 8; ++seat) record.seats.push_back(KeptSeat{true, Level::Normal, ""});
    record.deal = Random{8};
    record.ended = true;
    layFirstCards(record, 24);
    Notes notes;
    ASSERT_TRUE(keepGame(findStore(), record, notes));

    resetAll(1, true);
    scriptWindow(24, 80);
    for (int key = 0; key < 3; ++key) {
        scriptType("b");
        scriptPause();
    }
    scriptType("\x1b[F");
    for (int pause = 0; pause < 8; ++pause) scriptPause();
    scriptType("\x1b");
    scriptPause();
    ASSERT_TRUE(runUntilInputEnds([] { EXPECT_EQ(replayKeptGame(""), 0); }));
    bool estimates = false;
    for (const std::string& screen : screensOf(scriptOutput())) {
        // Leaving clears the screen and ends the line.
        if (screen.find_first_not_of('\n') == std::string::npos) continue;
        estimates = estimates || screen.find(" %  lagt") != std::string::npos;
        // The first row is the heading, in colour or not.
        EXPECT_NE(screen.substr(0, screen.find('\n')).find("Karbunga 77 :: Repris"), std::string::npos) << screen;
        EXPECT_LE(std::count(screen.begin(), screen.end(), '\n') + 1, 24) << screen;
    }
    EXPECT_TRUE(estimates) << scriptOutput();
}

// "  55  31 %  lagt" for each card of the decision, as the replay shows it.
std::string estimateLines(const Decision& decision) {
    std::string lines;
    for (int position = 0; position < kHandSize; ++position) {
        const int shown = static_cast<int>(decision.estimate.chance[position] * 100 + 0.5);
        std::string face = cardFace(decision.hand[position]);
        face += std::string(face.size() < 4 ? 4 - face.size() : 0, ' ');
        lines += "  " + face + (shown < 10 ? "  " : shown < 100 ? " " : "") + std::to_string(shown) + " %";
        if (position == decision.laid) lines += "  lagt";
        if (position == decision.estimate.choice) lines += "  den svåra nivåns val";
        lines += "\n";
    }
    return lines;
}

// Stepping waits for no estimate: a step shows its decision as being
// weighed until the person pauses, and each estimate is weighed while no
// key waits, the step shown first. Weighed in that order, every estimate
// and the summary are those of the decisions weighed one after another.
TEST(Replay, EstimatesFillInWhileNobodyTypesAndAreThoseWeighedInOrder) {
    const KeptRecord record = aFewRounds();
    const std::vector<Decision> inOrder = weighDecisions(record, 0);
    ASSERT_GE(inOrder.size(), 3u);
    Notes notes;
    ASSERT_TRUE(keepGame(findStore(), record, notes));

    resetAll(1, true);
    // Straight to the third decision, typed ahead: it is shown unweighed.
    scriptType("bbb");
    scriptPause();
    scriptType("\x1b[F");
    for (std::size_t pause = 1; pause < inOrder.size(); ++pause) scriptPause();
    scriptType("\x1b");
    scriptPause();
    ASSERT_TRUE(runUntilInputEnds([] { EXPECT_EQ(replayKeptGame(""), 0); }));
    const std::vector<std::string> screens = screensOf(scriptOutput());
    const std::string thirdStep = "Kort " + std::to_string(inOrder[2].card + 1) + " av ";
    // Drawn unweighed, then again with its estimate after the pause.
    std::vector<std::string> third;
    for (const std::string& screen : screens) {
        if (screen.find(thirdStep) != std::string::npos) third.push_back(screen);
    }
    ASSERT_EQ(third.size(), 2u) << scriptOutput();
    EXPECT_NE(third[0].find("Den svåra nivån väger beslutet..."), std::string::npos) << third[0];
    EXPECT_NE(third[1].find(estimateLines(inOrder[2])), std::string::npos) << third[1];
    // The end counts the estimates in, and sums them up once all are there.
    std::vector<std::string> ends;
    for (const std::string& screen : screens) {
        if (screen.find("Den svåra nivån väger besluten") != std::string::npos ||
            screen.find(" beslut, ") != std::string::npos) {
            ends.push_back(screen);
        }
    }
    ASSERT_EQ(ends.size(), inOrder.size());
    EXPECT_NE(ends[0].find("Den svåra nivån väger besluten: 1 av " + std::to_string(inOrder.size()) + " klara."),
              std::string::npos)
        << ends[0];
    EXPECT_NE(ends.back().find(summaryOf(inOrder)), std::string::npos) << ends.back();
}

}  // namespace
