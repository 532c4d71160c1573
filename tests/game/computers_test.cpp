// Games at the keyboard with computer players in the last seats.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/script.h"
#include "game/game.h"
#include "invariants.h"
#include "session.h"

namespace {

const std::string kSeparator = "------- ------ ----- ---- --- -- -";
const std::string kPause = "Tryck på valfri tangent för att fortsätta...";
const std::string kComputerHeading = "Karbunga 77 :: Spelare 2 (dator)\n=================================\n\n";

// Seat 1 a person, seat 2 a computer of the normal level whose turn it is;
// every other card in the draw pile, low number cards on top.
struct OneOnOne {
    Game game;
    OneOnOne(Hand computerHand, int computerChips, int tableSum) {
        resetAll();
        testSession().computers = 1;
        game.count = 2;
        game.playersLeft = 2;
        game.current = 1;
        game.tableSum = tableSum;
        game.openSeats = 0b10;
        game.seats[0] = Seat{{5, 6, 7, 9}, 3, false};
        game.seats[1] = Seat{computerHand, computerChips, false};
        for (int card = kCardCount; card >= 1; --card) {
            bool held = false;
            for (int index : {0, 1}) {
                for (int inHand : game.seats[index].hand) held = held || inHand == card;
            }
            if (!held) game.deck.push(card);
        }
    }
    // Puts the cards on top of the draw pile, the first one topmost.
    void onTop(std::vector<int> cards) {
        std::vector<int> rest;
        for (; !game.deck.empty(); game.deck.pop()) {
            if (std::find(cards.begin(), cards.end(), game.deck.top()) == cards.end()) rest.push_back(game.deck.top());
        }
        for (auto card = rest.rbegin(); card != rest.rend(); ++card) game.deck.push(*card);
        for (auto card = cards.rbegin(); card != cards.rend(); ++card) game.deck.push(*card);
    }
    bool play() {
        return runUntilInputEnds([&] { playTurns(game, Codes{}, testSession()); });
    }
};

TEST(ComputerTurn, PublicScreenTellsTheCardAndNeverTheHand) {
    OneOnOne table({33, 2, 34, 35}, 3, 12);
    scriptType(" ");
    EXPECT_FALSE(table.play());
    auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], kComputerHeading + "Bordssumma: 12\nAntal spelmarker: 3\n\n" +
                              "Lade 3 på bordet, summan blir nu 15.\n\n" + kPause);
    // The lone person's turn goes straight to the hand, with no code.
    EXPECT_EQ(screens[1].rfind("Karbunga 77 :: Spelare 1\n=========================\n\nDu ska lägga 1 kort.\n\n"
                               "Bordssumma: 15\n",
                               0),
              0u)
        << screens[1];
}

TEST(ComputerTurn, EveryCardOfATurnOnOneScreenWithItsEffect) {
    // Two cards owed on 70: the 2x (every number busts), then, with only
    // tens in hand, a bust that costs both chips and one more card on the
    // emptied table.
    OneOnOne table({53, 33, 34, 35}, 2, 70);
    table.onTop({36, 37});
    table.game.cardsToPlay = 2;
    scriptType(" ");
    EXPECT_FALSE(table.play());
    auto screens = screensOf(scriptOutput());
    ASSERT_GE(screens.size(), 1u);
    EXPECT_EQ(screens[0], kComputerHeading + "Bordssumma: 70\nAntal spelmarker: 2\n\n" +
                              "Lade 2x på bordet, nästa person måste lägga dubbelt antal kort.\n"
                              "Lade 10 på bordet, summan blir nu 80. Förlorar alla sina spelmarker och "
                              "nollställer bordssumman.\n"
                              "Lade 10 på bordet, summan blir nu 10.\n\n" +
                              kPause);
    EXPECT_NE(screens[1].find("Du ska lägga 2 kort.\n"), std::string::npos);
}

TEST(ComputerTurn, ALeavingComputerGetsThePlayersLeavingText) {
    OneOnOne table({33, 34, 35, 36}, 0, 12);
    EXPECT_TRUE(table.play());
    EXPECT_EQ(scriptOutput(), std::string(kScriptClear) + kComputerHeading + "Bordssumma: 12\nAntal spelmarker: 0\n\n" +
                                  "Lade 10 på bordet, summan blir nu 22. Har utnyttjat sin sista chans.\n\n" +
                                  kSeparator + "\n\nTyvärr!\nSpelare 2, du är ute ur spelet.\n\n" + kSeparator +
                                  "\n\nSpelare 1 vann.\n\n" + kSeparator);
}

TEST(ComputerSeats, PlayerCountPromptShowsWhatItAccepts) {
    const std::string output = runProgram("1\n1\n2\n3\n9\n4\n", 1, false, 3);
    EXPECT_NE(output.find("Hur många spelare? (4-8): "), std::string::npos);
    // 1, 2, 3 and 9 are passed over; 4 starts a game with one person.
    EXPECT_NE(output.find("Karbunga 77 :: Spelare 1\n"), std::string::npos);
    EXPECT_EQ(output.find("(2-8)"), std::string::npos);
}

TEST(ComputerSeats, OnlyPeopleChooseCodesAndALonePersonNone) {
    const std::string alone = runProgram("1\n3\n", 1, false, 2);
    EXPECT_EQ(alone.find("Spelkod"), std::string::npos);
    EXPECT_EQ(alone.find("spelkod"), std::string::npos);
    EXPECT_NE(alone.find("Dina kort\n"), std::string::npos);

    const std::string two = runProgram("1\n4\nabcabcxyzxyz", 1, false, 2);
    EXPECT_NE(two.find("Spelare 2, mata in en valfri spelkod: "), std::string::npos);
    EXPECT_EQ(two.find("Spelare 3, mata in"), std::string::npos);
    EXPECT_TRUE(endsWith(two, "Mata in din spelkod (vad du skriver syns INTE): ")) << two;
}

TEST(ComputerSeats, NoComputersKeepsTheOldPrompt) {
    const std::string output = runProgram("1\n", 1, false, 0);
    EXPECT_TRUE(endsWith(output, "Hur många spelare? (2-8): "));
}

void abortOnBreach(const Game& game, const LayReport&) { ASSERT_EQ(invariantBreach(game), ""); }

struct MixedCase {
    const char* name;
    int players;
    int computers;
    Level level;
};

class MixedGames : public testing::TestWithParam<MixedCase> {};

TEST_P(MixedGames, ReachTheirWinnerWithEveryCardOnce) {
    onCardLaid = abortOnBreach;
    int computerWins = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        BotPlan plan;
        plan.players = GetParam().players;
        plan.computers = GetParam().computers;
        plan.level = GetParam().level;
        plan.strategy = Strategy::Careful;
        plan.botSeed = seed;
        const std::string output = playByBot(plan, seed);
        const std::size_t won = output.find(" vann.\n\n");
        ASSERT_NE(won, std::string::npos) << "seed " << seed;
        computerWins += output[won - 1] - '0' > GetParam().players - GetParam().computers;
        EXPECT_TRUE(endsWith(output, "4. Avsluta\n\nVal: \n"));
        // A computer's screen never shows a hand.
        for (const std::string& screen : screensOf(output)) {
            if (screen.find("(dator)") != std::string::npos) {
                EXPECT_EQ(screen.find("Dina kort"), std::string::npos);
            }
        }
    }
    onCardLaid = nullptr;
    if (GetParam().level != Level::Easy) {
        EXPECT_GT(computerWins, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, MixedGames,
                         testing::Values(MixedCase{"OneAgainstOneEasy", 2, 1, Level::Easy},
                                         MixedCase{"OneAgainstSevenNormal", 8, 7, Level::Normal},
                                         MixedCase{"ThreeAgainstTwoNormal", 5, 2, Level::Normal},
                                         MixedCase{"OneAgainstTwoHard", 3, 2, Level::Hard}),
                         [](const testing::TestParamInfo<MixedCase>& info) { return std::string(info.param.name); });

}  // namespace
