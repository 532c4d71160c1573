// The menu that a lone Escape or F1 opens at the card prompt.
#include "game/game_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/script.h"
#include "menu/menu.h"
#include "session.h"

namespace {

const std::string kGameMenu =
    "Karbunga 77 :: Paus\n====================\n1. Fortsätt spelet\n2. Tips\n3. Regler\n4. Avsluta spelet\n\nVal: ";
const std::string kMainMenu =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";

// Two people with their codes chosen, seat 1's code typed: its hand is
// on the screen. Then the keys, a pause before each chunk as if typed
// by hand, so that a lone Escape is told from an escape sequence. Input
// from a pipe: nothing typed is echoed.
std::vector<std::string> screensAfter(const std::vector<std::string>& chunks) {
    resetAll(5);
    scriptType("1\n2\nabcabcxyzxyzabc");
    for (const std::string& chunk : chunks) {
        scriptPause();
        scriptType(chunk);
    }
    runUntilInputEnds([] { runMenu(testSession()); });
    return screensOf(scriptOutput());
}

// The screens are: main menu, codes, seat 1's code, its hand, then what the
// keys did.
constexpr std::size_t kHand = 3;

struct OpenCase {
    const char* name;
    std::string key;
};

class OpensWith : public testing::TestWithParam<OpenCase> {};

TEST_P(OpensWith, TheKeyAndGoesOnWithTheSameScreenAndNoCode) {
    const auto screens = screensAfter({GetParam().key, "1\n"});
    ASSERT_EQ(screens.size(), kHand + 3) << scriptOutput();
    EXPECT_EQ(screens[kHand + 1], kGameMenu + "\n");
    // Drawn again as it was, and the code is not asked again.
    EXPECT_EQ(screens[kHand + 2], screens[kHand]);
}

INSTANTIATE_TEST_SUITE_P(Keys, OpensWith,
                         testing::Values(OpenCase{"Escape", "\x1b"}, OpenCase{"F1", "\x1bOP"},
                                         OpenCase{"F1OfTheTildeKind", "\x1b[11~"},
                                         OpenCase{"F1OfTheLinuxConsole", "\x1b[[A"}),
                         [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// The advice for seat 1's first card of the deal of seed 5, thought with
// the computers' generator of the same seed: every card's chance, the
// noise once, the card the hard level lays; then straight back to the hand.
TEST(GameMenu, TipsTellTheChanceOfEveryCardAndGoBackToTheHand) {
    const auto screens = screensAfter({"\x1b", "2\n", " "});
    ASSERT_EQ(screens.size(), kHand + 4) << scriptOutput();
    EXPECT_EQ(screens[kHand + 2], "Karbunga 77 :: Tips\n====================\n\n"
                                  "Chans att vinna spelet efter varje kort (±2 procentenheter):\n"
                                  "1: 10   43 %\n"
                                  "2: 2    41 %\n"
                                  "3: 76   45 %\n"
                                  "4: 5    43 %\n\n"
                                  "Den svåra nivån skulle lägga kort 3 (76).\n\n"
                                  "------- ------ ----- ---- --- -- -\n\n"
                                  "Tryck på valfri tangent för att fortsätta...");
    EXPECT_EQ(screens[kHand + 3], screens[kHand]);
    // The same card as a hard computer in the seat, thinking alike.
    Random random{5};
    Game game;
    startGame(game, 2, random);
    ComputerRandom thinking{5};
    const HandEstimate estimate = estimateHand(viewOf(game), thinking);
    EXPECT_EQ(estimate.choice, 2);
    ComputerRandom hard{5};
    EXPECT_EQ(chooseHard(viewOf(game), hard), estimate.choice);
}

TEST(GameMenu, EscapeClosesItAgain) {
    const auto screens = screensAfter({"\x1b", "\x1b", ""});
    ASSERT_EQ(screens.size(), kHand + 3);
    EXPECT_EQ(screens[kHand + 2], screens[kHand]);
}

TEST(GameMenu, OtherExtendedKeysAndHalfTypedNumbersStayAtTheCardPrompt) {
    const auto screens = screensAfter({"\x1b[A\x1b[12~5\n"});
    ASSERT_EQ(screens.size(), kHand + 1);
    const auto withEscape = screensAfter({"3", "\x1b", "1\n"});
    ASSERT_EQ(withEscape.size(), kHand + 3);
    // What was typed before the Escape is dropped with the line.
    EXPECT_EQ(withEscape[kHand + 2], screens[kHand]);
}

TEST(GameMenu, RulesShowBothPagesThenTheMenuAgain) {
    const auto screens = screensAfter({"\x1b", "3\n", "x", "y", "1\n"});
    ASSERT_EQ(screens.size(), kHand + 6);
    EXPECT_EQ(screens[kHand + 1], kGameMenu + "\n");
    EXPECT_EQ(screens[kHand + 2].rfind("Karbunga 77 :: Regler (Sida 1/2)\n", 0), 0u);
    EXPECT_TRUE(endsWith(screens[kHand + 3], "------- ------ ----- ---- --- -- -\n\nTryck på valfri tangent för att fortsätta..."));
    EXPECT_EQ(screens[kHand + 4], kGameMenu + "\n");
    EXPECT_EQ(screens[kHand + 5], screens[kHand]);
}

TEST(GameMenu, EndingAsksFirstAndNoGoesBack) {
    // Keys other than j and n are passed over at the question.
    const auto screens = screensAfter({"\x1b", "4\n", "x\x1b[An", "1\n"});
    ASSERT_EQ(screens.size(), kHand + 4);
    EXPECT_EQ(screens[kHand + 1], kGameMenu + "\nVill du avsluta spelet? (j/n): ");
    EXPECT_EQ(screens[kHand + 2], kGameMenu + "\n");
    EXPECT_EQ(screens[kHand + 3], screens[kHand]);
}

TEST(GameMenu, EndingWithYesGoesStraightToTheMainMenu) {
    const auto screens = screensAfter({"\x1b", "4\n", "j"});
    ASSERT_EQ(screens.size(), kHand + 3);
    EXPECT_EQ(screens[kHand + 1], kGameMenu + "\nVill du avsluta spelet? (j/n): ");
    // No pause after an ended game: the menu at once.
    EXPECT_EQ(screens[kHand + 2], kMainMenu);
}

TEST(GameMenu, AComputerGameCanBeEndedToo) {
    resetAll(5);
    testSession().computers = 3;
    scriptType("1\n1\n");
    for (const char* chunk : {"\x1b", "4\n", "J"}) {
        scriptPause();
        scriptType(chunk);
    }
    runUntilInputEnds([] { runMenu(testSession()); });
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[3], kMainMenu);
}

}  // namespace
