#include "game/turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/script.h"
#include "session.h"

namespace {

const std::string kPause = "Tryck på valfri tangent för att fortsätta...";

// Seat 1 (index 0) of two, with code "abc", the given hand and chips; the
// draw pile's top card is a 76.
struct TurnFixture {
    Game game;
    Pile& deck = game.deck;
    TurnFixture(std::array<int, 4> hand, int chips, bool terminal = false) {
        resetAll(1, terminal);
        game.count = 2;
        game.playersLeft = 2;
        game.seats[0] = Seat{hand, chips, false};
        game.seats[1] = Seat{{6, 7, 8, 9}, 3, false};
        deck.push(5);
        deck.push(47);
    }
    int play(int tableSum, int cardsToPlay, int cardsPlayed) {
        game.tableSum = tableSum;
        game.cardsToPlay = cardsToPlay;
        game.cardsPlayed = cardsPlayed;
        LayReport report;
        EXPECT_TRUE(runUntilInputEnds([&] { report = playTurn(game, {'a', 'b', 'c'}, true, testSession()); }));
        return report.card;
    }
};

// Whether the screen held a secret at each prompt the turn waited at.
std::vector<bool> secretAtPrompts;
std::vector<std::string> keysAtPrompts;

void typeTheNextKeys() {
    if (secretAtPrompts.size() == keysAtPrompts.size()) return;
    secretAtPrompts.push_back(scriptSecretShown());
    scriptType(keysAtPrompts[secretAtPrompts.size() - 1]);
}

// The hand is a secret from the card prompt until the screen is cleared:
// a signal then clears it before the game lets go of the terminal. The
// code prompt before it shows none.
TEST(PlayTurn, TheHandIsASecretUntilTheNextClear) {
    TurnFixture turn({33, 50, 55, 29}, 2);
    secretAtPrompts.clear();
    keysAtPrompts = {"abc", "1\n", " "};
    scriptWhenDry(typeTheNextKeys);
    EXPECT_EQ(turn.play(12, 1, 0), 33);
    EXPECT_EQ(secretAtPrompts, (std::vector<bool>{false, true, true}));
    clearScreen();
    EXPECT_FALSE(scriptSecretShown());
}

TEST(PlayTurn, WholeScreensOfAFirstCard) {
    TurnFixture turn({33, 50, 55, 29}, 2);
    scriptType("abc" "1\n" " ");
    EXPECT_EQ(turn.play(70, 2, 0), 33);
    auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0],
              "Karbunga 77 :: Spelare 1\n=========================\n\n"
              "Mata in din spelkod (vad du skriver syns INTE): ***");
    EXPECT_EQ(screens[1],
              "Karbunga 77 :: Spelare 1\n=========================\n\n"
              "Du ska lägga 2 kort.\n\n"
              "Bordssumma: 70\nAntal spelmarker: 2\n\n"
              "Dina kort\n----------\n1: 10\n2: ↔\n3: 2x\n4: -10\n\n"
              "Lägg kort nummer: \n"
              "Du lade 10 på bordet, summan blir nu 80.\n"
              "Du förlorar alla dina spelmarker och nollställer bordssumman.\n"
              "Det är din tur igen.\nDitt nya kort blev 76.\n\n" +
                  kPause);
    EXPECT_EQ(turn.game.seats[0].hand[0], 47);
    // The screen told what the engine did: the bust put the laid card and
    // what was left of the draw pile together.
    EXPECT_EQ(turn.game.seats[0].chips, 0);
    EXPECT_EQ(turn.game.tableSum, 0);
    EXPECT_EQ(turn.deck.size(), 2u);
    EXPECT_EQ(scriptUnread(), 0u);
}

struct MessageCase {
    const char* name;
    int tableSum;
    int chips;
    int card;
    const char* message;
};

class TurnMessages : public testing::TestWithParam<MessageCase> {};

TEST_P(TurnMessages, TellWhatTheCardDoes) {
    const MessageCase& c = GetParam();
    TurnFixture turn({c.card, 1, 2, 3}, c.chips);
    scriptType("abc1\nx");
    turn.play(c.tableSum, 1, 0);
    EXPECT_TRUE(endsWith(scriptOutput(), std::string("\nDu lade ") + c.message + ".\n\n" + kPause)) << scriptOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TurnMessages,
    testing::Values(
        MessageCase{"BustWithChips", 70, 2, 33,
                    "10 på bordet, summan blir nu 80.\nDu förlorar alla dina spelmarker och nollställer "
                    "bordssumman.\nDet är din tur igen.\nDitt nya kort blev 76"},
        MessageCase{"SeventySevenIsABustNotAnEleven", 66, 1, 41,
                    "11 på bordet, summan blir nu 77.\nDu förlorar alla dina spelmarker och nollställer "
                    "bordssumman.\nDet är din tur igen.\nDitt nya kort blev 76"},
        MessageCase{"ElevenWithChips", 12, 1, 33,
                    "10 på bordet, summan blir nu 22.\nDu förlorar en spelmarker.\nDitt nya kort blev 76"},
        MessageCase{"NegativeEleven", -1, 3, 29,
                    "-10 på bordet, summan blir nu -11.\nDu förlorar en spelmarker.\nDitt nya kort blev 76"},
        MessageCase{"ZeroCostsNothing", 0, 3, 25, "0 på bordet, summan blir nu 0.\nDitt nya kort blev 76"},
        MessageCase{"Plain", 30, 1, 8, "9 på bordet, summan blir nu 39.\nDitt nya kort blev 76"},
        MessageCase{"SeventySix", 0, 1, 47, "76 på bordet, summan blir nu 76.\nDitt nya kort blev 76"},
        MessageCase{"LastChanceEleven", 40, 0, 3, "4 på bordet, summan blir nu 44.\nDu har utnyttjat din sista chans"},
        MessageCase{"LastChanceBust", 70, 0, 33, "10 på bordet, summan blir nu 80.\nDu har utnyttjat din sista chans"},
        MessageCase{"NoChipsPlain", 40, 0, 1, "2 på bordet, summan blir nu 42"},
        MessageCase{"Reverse", 40, 0, 48, "↔ på bordet, spelordningen vänds"},
        MessageCase{"Double", 70, 3, 56, "2x på bordet, nästa person måste lägga dubbelt antal kort"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

TEST(PlayTurn, LaterCardOfATurnAsksNoCode) {
    TurnFixture turn({1, 2, 3, 4}, 3);
    scriptType("2\n ");
    EXPECT_EQ(turn.play(10, 1, 1), 2);
    auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].find("Mata in din spelkod"), std::string::npos);
    EXPECT_NE(screens[0].find("\n\nDu ska lägga 1 kort till.\n\nBordssumma: 10\n"), std::string::npos);
}

TEST(PlayTurn, WrongCodesAreAskedForAgain) {
    TurnFixture turn({1, 2, 3, 4}, 3);
    scriptType("abdABC\x1b[Aabc" "1\n ");
    EXPECT_EQ(turn.play(0, 1, 0), 1);
    auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0],
              "Karbunga 77 :: Spelare 1\n=========================\n\n"
              "Mata in din spelkod (vad du skriver syns INTE): ***"
              "\nFel Kod! Försök igen: ***\nFel Kod! Försök igen: ***");
}

// Wrong codes past what the window holds start again under the title: the
// screen never loses it, and the tries go on as before.
TEST(PlayTurn, ManyWrongCodesKeepTheTitleInSight) {
    TurnFixture turn({1, 2, 3, 4}, 3);
    scriptWindow(20, 60);
    for (int tries = 0; tries < 40; ++tries) scriptType("abd");
    scriptType("abc" "1\n ");
    EXPECT_EQ(turn.play(0, 1, 0), 1);
    const auto screens = screensOf(scriptOutput());
    ASSERT_GE(screens.size(), 4u);
    int tries = 0;
    for (std::size_t index = 0; index + 1 < screens.size(); ++index) {
        const std::string& screen = screens[index];
        EXPECT_EQ(screen.rfind("Karbunga 77 :: Spelare 1\n", 0), 0u) << screen;
        EXPECT_LE(std::count(screen.begin(), screen.end(), '\n') + 1, 20) << screen;
        for (std::size_t at = screen.find("Fel Kod!"); at != std::string::npos; at = screen.find("Fel Kod!", at + 1)) {
            ++tries;
        }
    }
    EXPECT_EQ(tries, 40);
}

// Each word that is no card of the hand gets one line saying what is asked,
// and the prompt again; an empty line is no word.
TEST(PlayTurn, CardNumbersOutsideTheHandAreToldWhatIsAsked) {
    TurnFixture turn({1, 2, 3, 4}, 3);
    scriptType("abc0\n5\n-1 4x 99999999999\n\n3\n ");
    EXPECT_EQ(turn.play(0, 1, 0), 3);
    const std::string& output = scriptOutput();
    const std::string again = "\nSkriv numret på ett av dina kort, 1 till 4.\nLägg kort nummer: ";
    EXPECT_NE(output.find("\nLägg kort nummer: " + again + again + again + again + again + "\nDu lade 4 på bordet"),
              std::string::npos)
        << output;
    EXPECT_EQ(turn.game.seats[0].hand[2], 47);
}

// A terminal has echoed the word and the Enter: the line follows them.
TEST(PlayTurn, TheLineFollowsTheEchoOnATerminal) {
    TurnFixture turn({1, 2, 3, 4}, 3, true);
    // Typed after the code is asked, so none of it is thrown away.
    scriptPause();
    scriptType("abc7\r3\r ");
    EXPECT_EQ(turn.play(0, 1, 0), 3);
    EXPECT_NE(scriptOutput().find("Lägg kort nummer: 7\nSkriv numret på ett av dina kort, 1 till 4.\n"
                                  "Lägg kort nummer: 3\n"),
              std::string::npos)
        << scriptOutput();
}

TEST(PlayTurn, PauseTakesAnArrowWhole) {
    TurnFixture turn({1, 2, 3, 4}, 3);
    scriptType("abc1\n\x1b[D");
    turn.play(0, 1, 0);
    EXPECT_EQ(scriptUnread(), 0u);
}

}  // namespace
