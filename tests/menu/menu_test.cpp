#include "menu/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "console/script.h"
#include "session.h"

namespace {

const std::string kMenu =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";
const std::string kPause = "\n\nTryck på valfri tangent för att fortsätta...";

const std::string kRulesPage1 =
    "Karbunga 77 :: Regler (Sida 1/2)\n=================================\n\n"
    "I Karbunga 77 gäller det att hålla sig undan talet 77 och andra dubbeltal.\n\n"
    "Kortleken innehåller följande kort:\n"
    "* 24 st vanliga sifferkort (3 av varje tal 2-9)\n"
    "*  4 st 0\n"
    "*  4 st -10\n"
    "*  8 st 10\n"
    "*  6 st dubbelkort (11-66)\n"
    "*  1 st 76\n"
    "*  5 st ↔\n"
    "*  4 st 2x\n\n"
    "Som du ser så står det en siffra, ↔ eller 2x på varje kort.\n\n"
    "↔ vänder spelordningen, så att det blir den förre spelarens tur.\n"
    "2x tvingar nästa spelare att lägga dubbelt antal kort.\n"
    "Det är möjligt att besvara ett 2x-kort med två nya 2x-kort, och på så sätt\n"
    "tvinga nästa spelare att lägga 4 kort.\n\n"
    "------- ------ ----- ---- --- -- -\n\n"
    "Tryck på valfri tangent för att läsa vidare...";

const std::string kRulesPage2 =
    "Karbunga 77 :: Regler (Sida 2/2)\n=================================\n\n"
    "Varje spelare får 4 kort och 3 spelmarker, därefter börjar Spelare 1 med att\n"
    "lägga ett av sina kort på bordet.\n"
    "Sedan ska lägga Spelare 2 ett av sina kort. Bordssumman blir nu det sammanlagda\n"
    "värdet av dessa kort.\n\n"
    "När en spelare lägger ett sifferkort (alla kort utom ↔ och 2x) gäller följande:\n"
    "* Om bordssumman blir jämnt delbar med 11 (11, 22, 33 etc.), blir spelaren av\n"
    "  med EN av sina spelmarker.\n"
    "* Om bordssumman blir 77 eller högre, blir spelaren av med ALLA de\n"
    "  spelmarker spelaren har kvar. Högen (bordssumman) töms då, och spelaren får\n"
    "  börja på en ny hög.\n\n"
    "När en spelare har förlorat alla sina spelmarker har spelaren en sista chans,\n"
    "då denne måste undvika att få summan till något av specialfallen ovan.\n"
    "Gör man ett misstag och inte har några spelmarker kvar åker man ut ur spelet,\n"
    "och det blir nästa spelares tur.\n\n"
    "Den spelare som till sist är ensam kvar i spelet vinner.\n\n"
    "------- ------ ----- ---- --- -- -";

const std::string kAboutStart =
    "Karbunga 77 :: Om\n==================\n\nVersion 1.2.4\n\n------- ------ ----- ---- --- -- -\n\n"
    "Detta spel är baserat på kortspelet ";
const std::string kAboutMiddle =
    "Om du gillar detta spel bör du definitivt köpa den fysiska varianten, den är\n"
    "mycket roligare!\n"
    "(Finns att köpa i diverse spelbutiker, och kostar runt 60 kr.)\n\n";

TEST(Menu, QuitAtOnce) {
    std::string output = runProgram("4\n");
    EXPECT_EQ(output, std::string(kScriptClear) + kMenu + "\n");
    EXPECT_EQ(scriptUnread(), 0u);
}

TEST(Menu, BadChoicesAreRefusedThenTheMenuComesBack) {
    for (const char* choice : {"0", "5", "-1", "abc", "99999999999", "3x"}) {
        std::string output = runProgram(std::string(choice) + "\n \n4\n");
        auto screens = screensOf(output);
        ASSERT_EQ(screens.size(), 2u) << choice;
        EXPECT_EQ(screens[0], kMenu + "\nFelaktigt val!" + kPause) << choice;
        EXPECT_EQ(screens[1], kMenu + "\n") << choice;
    }
}

TEST(Menu, RulesTakeExactlyOneKeyBetweenPages) {
    auto screens = screensOf(runProgram("2\nab4\n"));
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[0], kMenu + "\n");
    EXPECT_EQ(screens[1], kRulesPage1);
    // "a" turned the page, "b" was the menu's pause.
    EXPECT_EQ(screens[2], kRulesPage2 + kPause);
    EXPECT_EQ(screens[3], kMenu + "\n");
}

TEST(Menu, AboutIsFollowedByThePauseDirectly) {
    auto screens = screensOf(runProgram("3\nx4\n"));
    ASSERT_EQ(screens.size(), 3u);
    const std::string& about = screens[1];
    EXPECT_EQ(about.rfind(kAboutStart, 0), 0u);
    EXPECT_NE(about.find(", som i Sverige distribueras av\n"), std::string::npos);
    EXPECT_NE(about.find(kAboutMiddle), std::string::npos);
    EXPECT_NE(about.find("december 2005"), std::string::npos);
    EXPECT_TRUE(endsWith(about, "\n\n------- ------ ----- ---- --- -- -" + kPause));
}

TEST(Menu, PlayerCountIsReadUntilItFits) {
    // 1 and 9 are swallowed without a word; the game starts for 3.
    std::string output = runProgram("1\n1\n9 3\n");
    auto screens = screensOf(output);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], kMenu + "\nHur många spelare? (2-8): ");
    EXPECT_EQ(screens[1].rfind("Karbunga 77 :: Spelkod\n", 0), 0u);
}

TEST(Menu, NumbersTypedAheadAreUsedInOrder) {
    // The 3 left on the line answers the second menu without a new line;
    // the keys x and y are the two pauses.
    auto screens = screensOf(runProgram("7 3\nxy4\n"));
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[0], kMenu + "\nFelaktigt val!" + kPause);
    EXPECT_EQ(screens[1], kMenu + "\n");
    EXPECT_EQ(screens[2].rfind("Karbunga 77 :: Om\n", 0), 0u);
    EXPECT_EQ(screens[3], kMenu + "\n");
    EXPECT_EQ(scriptUnread(), 0u);
}

TEST(Menu, EchoesTheChoiceOnATerminal) {
    std::string output = runProgram("4\n", 1, true);
    EXPECT_EQ(output, std::string(kScriptClear) + kMenu + "4\n\n");
}

}  // namespace
