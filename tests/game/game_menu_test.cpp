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

// The advice for seat 1's first card of the deal of seed 5: every card's
// chance and what it does now, the noise once, the card the hard level
// lays; then straight back to the hand.
TEST(GameMenu, TipsTellTheChanceOfEveryCardAndGoBackToTheHand) {
    const auto screens = screensAfter({"\x1b", "2\n", " "});
    ASSERT_EQ(screens.size(), kHand + 4) << scriptOutput();
    EXPECT_EQ(screens[kHand + 2], "Karbunga 77 :: Tips\n====================\n\n"
                                  "Chans att vinna spelet efter varje kort (±2 procentenheter):\n"
                                  "1: 10   45 %   summan 10, kostar inget\n"
                                  "2: 2    43 %   summan 2, kostar inget\n"
                                  "3: 76   44 %   summan 76, kostar inget\n"
                                  "4: 5    45 %   summan 5, kostar inget\n\n"
                                  "Den svåra nivån skulle lägga kort 1 (10).\n\n"
                                  "------- ------ ----- ---- --- -- -\n\n"
                                  "Tryck på valfri tangent för att fortsätta...");
    EXPECT_EQ(screens[kHand + 3], screens[kHand]);
}

// Asked again in the same position, the tips say the same, to the byte.
TEST(GameMenu, TipsSayTheSameEveryTime) {
    const auto screens = screensAfter({"\x1b", "2\n", " ", "\x1b", "2\n", " "});
    ASSERT_EQ(screens.size(), kHand + 7) << scriptOutput();
    EXPECT_EQ(screens[kHand + 2].rfind("Karbunga 77 :: Tips\n", 0), 0u);
    EXPECT_EQ(screens[kHand + 5], screens[kHand + 2]);
}

// A seeded game with hard computers goes the same way whether the person
// asked for tips or not: they touch neither the computers' generator nor
// the game's.
TEST(GameMenu, TipsChangeNothingOfTheGame) {
    auto play = [](bool tips) {
        resetAll(9);
        testSession().computers = 2;
        testSession().level = Level::Hard;
        scriptType("1\n1\n");
        std::vector<std::string> chunks;
        if (tips) chunks = {"\x1b", "2\n", " "};
        for (int turn = 0; turn < 3; ++turn) {
            chunks.push_back("1\n");
            chunks.push_back(" ");
        }
        for (const std::string& chunk : chunks) {
            scriptPause();
            scriptType(chunk);
        }
        runUntilInputEnds([] { runMenu(testSession()); });
        return screensOf(scriptOutput());
    };
    const auto without = play(false);
    auto with = play(true);
    // The first hand, the menu and the tips come before the hand is drawn
    // again; from there on every byte is the same.
    ASSERT_EQ(with.size(), without.size() + 3);
    EXPECT_EQ(with[3].rfind("Karbunga 77 :: Tips\n", 0), 0u);
    with.erase(with.begin() + 1, with.begin() + 4);
    EXPECT_EQ(with, without);
}

// F1 at a code prompt opens the menu without its tips; the code is asked
// again after it, and the game can be ended there.
TEST(GameMenu, FunctionKeyOneAtTheCodePrompt) {
    resetAll(5);
    scriptType("1\n2\nabcabcxyzxyz");
    for (const char* chunk : {"\x1bOP", "1\n", "ab", "\x1bOP", "3\n", "j"}) {
        scriptPause();
        scriptType(chunk);
    }
    runUntilInputEnds([] { runMenu(testSession()); });
    const auto screens = screensOf(scriptOutput());
    const std::string menu =
        "Karbunga 77 :: Paus\n====================\n1. Fortsätt spelet\n2. Regler\n3. Avsluta spelet\n\nVal: ";
    const std::string codePrompt = "Karbunga 77 :: Spelare 1\n=========================\n\n"
                                   "Mata in din spelkod (vad du skriver syns INTE): ";
    ASSERT_EQ(screens.size(), 7u) << scriptOutput();
    EXPECT_EQ(screens[2], codePrompt);
    EXPECT_EQ(screens[3], menu + "\n");
    EXPECT_EQ(screens[4], codePrompt + "**");
    EXPECT_EQ(screens[5], menu + "\nVill du avsluta spelet? (j/n): ");
    EXPECT_EQ(screens[6], kMainMenu);
}

TEST(GameMenu, EscapeClosesItAgain) {
    const auto screens = screensAfter({"\x1b", "\x1b", ""});
    ASSERT_EQ(screens.size(), kHand + 3);
    EXPECT_EQ(screens[kHand + 2], screens[kHand]);
}

TEST(GameMenu, OtherExtendedKeysAndHalfTypedNumbersStayAtTheCardPrompt) {
    const auto screens = screensAfter({"\x1b[A\x1b[12~5"});
    ASSERT_EQ(screens.size(), kHand + 1);
    const auto withEscape = screensAfter({"3", "\x1b", "1\n"});
    ASSERT_EQ(withEscape.size(), kHand + 3);
    // What was typed before the Escape is dropped with the line.
    EXPECT_EQ(withEscape[kHand + 2], screens[kHand]);
}

TEST(GameMenu, RulesShowEveryPageThenTheMenuAgain) {
    const auto screens = screensAfter({"\x1b", "3\n", "w", "x", "y", "z", "1\n"});
    ASSERT_EQ(screens.size(), kHand + 8);
    EXPECT_EQ(screens[kHand + 1], kGameMenu + "\n");
    EXPECT_EQ(screens[kHand + 2].rfind("Karbunga 77 :: Regler (Sida 1/4)\n", 0), 0u);
    EXPECT_EQ(screens[kHand + 5].rfind("Karbunga 77 :: Regler (Sida 4/4)\n", 0), 0u);
    EXPECT_TRUE(endsWith(screens[kHand + 5], "------- ------ ----- ---- --- -- -\n\nTryck på valfri tangent för att fortsätta..."));
    EXPECT_EQ(screens[kHand + 6], kGameMenu + "\n");
    EXPECT_EQ(screens[kHand + 7], screens[kHand]);
}

// No, or Escape, goes back; keys other than j and n are passed over at
// the question.
TEST(GameMenu, EndingAsksFirstAndNoGoesBack) {
    for (const char* answer : {"x\x1b[An", "\x1b"}) {
        const auto screens = screensAfter({"\x1b", "4\n", answer, "1\n"});
        ASSERT_EQ(screens.size(), kHand + 4) << answer;
        EXPECT_EQ(screens[kHand + 1], kGameMenu + "\nVill du avsluta spelet? (j/n): ");
        EXPECT_EQ(screens[kHand + 2], kGameMenu + "\n");
        EXPECT_EQ(screens[kHand + 3], screens[kHand]);
    }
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
