// What the hard level makes of a kept game's decisions, afterwards.
#include "game/replay.h"

#include <gtest/gtest.h>

#include "cards/cards.h"
#include "computer/thumbs.h"
#include "console/script.h"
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

// The game of a costly first card, played on from each hand's first card
// for a few rounds and ended there.
KeptRecord aFewRounds() {
    int costly = 0;
    int free = 0;
    KeptRecord record = aDealWithACostlyCard(costly, free);
    Game game;
    Random random;
    dealKept(record, game, random);
    for (int card = 0; card < 24 && !gameOver(game); ++card) {
        const KeptCard kept{game.current, game.seats[game.current].hand[0]};
        LayReport report;
        layKept(game, random, kept, report);
        record.cards.push_back(kept);
    }
    return record;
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
