/*
 * Runs the main menu on scripted keys and compares the text it wrote, screen by screen, with the
 * Swedish wording held in the constants. Keys are queued first, the menu then runs until it quits
 * or the input ends, and the output is cut into screens where it was cleared. Most tests do this
 * through runProgram(); those that set up the session or time their keys call resetAll(), fill in
 * testSession(), type, and then run the menu. Screen counts are asserted before screens are
 * indexed, so a missing screen ends the test instead of reading past the vector.
 */
#include "menu/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/script.h"
#include "session.h"

namespace {

// Stops right after the prompt, with no newline, so each test adds what came next: "\n" when
// nothing is echoed, "4\n\n" on a terminal. The underline is one column longer than the title, 20
// against 19.
const std::string kMenu =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";
// The first newline ends the line the text stopped on and the second leaves an empty row, so texts
// put before this must not end in a newline themselves.
const std::string kPause = "\n\nTryck på valfri tangent för att fortsätta...";

// Pages 1 to 3 carry their own prompt for reading on; page 4 has none and is followed by kPause.
// The counts listed add up to a deck of 56: 24 + 4 + 4 + 8 + 6 + 1 + 5 + 4.
const std::string kRulesPage1 =
    "Karbunga 77 :: Regler (Sida 1/4)\n=================================\n\n"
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
    "------- ------ ----- ---- --- -- -\n\n"
    "Tryck på valfri tangent för att läsa vidare...";

const std::string kRulesPage2 =
    "Karbunga 77 :: Regler (Sida 2/4)\n=================================\n\n"
    "Som du ser så står det en siffra, ↔ eller 2x på varje kort.\n\n"
    "↔ vänder spelordningen, så att det blir den förre spelarens tur.\n"
    "2x tvingar nästa spelare att lägga dubbelt antal kort.\n"
    "Det är möjligt att besvara ett 2x-kort med två nya 2x-kort, och på så sätt\n"
    "tvinga nästa spelare att lägga 4 kort.\n\n"
    "Varje spelare får 4 kort och 3 spelmarker, därefter börjar Spelare 1 med att\n"
    "lägga ett av sina kort på bordet.\n"
    "Sedan ska lägga Spelare 2 ett av sina kort. Bordssumman blir nu det sammanlagda\n"
    "värdet av dessa kort.\n\n"
    "------- ------ ----- ---- --- -- -\n\n"
    "Tryck på valfri tangent för att läsa vidare...";

// 77 is itself divisible by 11, so both rules would fit it. The second one wins: the turn tests
// lay 11 on 66 and expect every chip to be lost, not one.
const std::string kRulesPage3 =
    "Karbunga 77 :: Regler (Sida 3/4)\n=================================\n\n"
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
    "------- ------ ----- ---- --- -- -\n\n"
    "Tryck på valfri tangent för att läsa vidare...";

// Ends without a newline or a prompt because the menu's own pause comes next.
const std::string kRulesPage4 =
    "Karbunga 77 :: Regler (Sida 4/4)\n=================================\n\n"
    "Bra att veta:\n"
    "* Även en negativ summa som är delbar med 11 (-11, -22 och så vidare) kostar\n"
    "  en spelmarker.\n"
    "* Blir summan 77 eller mer slipper spelaren de kort som återstod att lägga\n"
    "  efter ett 2x: spelaren lägger bara ett kort, på den nya högen.\n"
    "* En spelare utan spelmarker är på sin sista chans: vid nästa misstag är\n"
    "  spelaren ute.\n"
    "* Under spelet öppnar Escape eller F1 spelets meny (vid en kodfråga bara F1):\n"
    "  fortsätt spela, tips, regler eller avsluta spelet.\n\n"
    "------- ------ ----- ---- --- -- -";

// The About page is checked in pieces, and the text between them is left open. The version is part
// of this piece, so raising it in the game means changing it here too.
const std::string kAboutStart =
    "Karbunga 77 :: Om\n==================\n\nVersion 1.2.4\n\n------- ------ ----- ---- --- -- -\n\n"
    "Detta spel är baserat på kortspelet ";
const std::string kAboutMiddle =
    "Om du gillar detta spel bör du definitivt köpa den fysiska varianten, den är\n"
    "mycket roligare!\n"
    "(Finns att köpa i diverse spelbutiker, och kostar runt 60 kr.)\n\n";

// Compares the raw output rather than split screens, which also shows that nothing is written
// before the first clear.
TEST(Menu, QuitAtOnce) {
    std::string output = runProgram("4\n");
    EXPECT_EQ(output, std::string(kScriptClear) + kMenu + "\n");
    EXPECT_EQ(scriptUnread(), 0u);
}

TEST(Menu, BadChoicesAreRefusedThenTheMenuComesBack) {
    // "5" is one past the last choice, "3x" must not pass as 3, and 99999999999 is too large for a
    // 32-bit int and must not wrap round to a valid choice.
    for (const char* choice : {"0", "5", "-1", "abc", "99999999999", "3x"}) {
        // The space is the key that ends the pause after the refusal; the 4 then quits from the
        // second menu.
        std::string output = runProgram(std::string(choice) + "\n \n4\n");
        auto screens = screensOf(output);
        ASSERT_EQ(screens.size(), 2u) << choice;
        EXPECT_EQ(screens[0], kMenu + "\nFelaktigt val!" + kPause) << choice;
        EXPECT_EQ(screens[1], kMenu + "\n") << choice;
    }
}

TEST(Menu, RulesTakeExactlyOneKeyBetweenPages) {
    // The 2 opens the rules, four keys follow, and 4 quits: the menu, four pages and the menu
    // again make six screens. A page that took two keys would swallow the 4.
    auto screens = screensOf(runProgram("2\nabcd4\n"));
    ASSERT_EQ(screens.size(), 6u);
    EXPECT_EQ(screens[0], kMenu + "\n");
    EXPECT_EQ(screens[1], kRulesPage1);
    EXPECT_EQ(screens[2], kRulesPage2);
    EXPECT_EQ(screens[3], kRulesPage3);
    // "a" to "c" turned the pages, "d" was the menu's pause.
    EXPECT_EQ(screens[4], kRulesPage4 + kPause);
    EXPECT_EQ(screens[5], kMenu + "\n");
}

// Every page, heading and pause included, fits a window of 24 rows.
TEST(Menu, RulesPagesFitTwentyFourRows) {
    for (const std::string& page : {kRulesPage1, kRulesPage2, kRulesPage3, kRulesPage4 + kPause}) {
        // The last row has no newline, hence the + 1. Page 3 is the tallest, with 19 newlines and
        // so 20 rows.
        const auto rows = std::count(page.begin(), page.end(), '\n') + 1;
        EXPECT_LE(rows, 24) << page;
    }
}

TEST(Menu, AboutIsFollowedByThePauseDirectly) {
    auto screens = screensOf(runProgram("3\nx4\n"));
    ASSERT_EQ(screens.size(), 3u);
    const std::string& about = screens[1];
    // rfind() with position 0 can match at the very start and nowhere else, so this is a prefix
    // test.
    EXPECT_EQ(about.rfind(kAboutStart, 0), 0u);
    EXPECT_NE(about.find(", som i Sverige distribueras av\n"), std::string::npos);
    EXPECT_NE(about.find(kAboutMiddle), std::string::npos);
    EXPECT_NE(about.find("december 2005"), std::string::npos);
    EXPECT_TRUE(endsWith(about, "\n\n------- ------ ----- ---- --- -- -" + kPause));
}

TEST(Menu, PlayerCountIsReadUntilItFits) {
    // 1, 9 and 3x are told what is asked; the game starts for 3.
    std::string output = runProgram("1\n1\n9 3x\n3\n");
    auto screens = screensOf(output);
    ASSERT_EQ(screens.size(), 2u);
    const std::string again = "\nSkriv ett antal från 2 till 8.\nHur många spelare? (2-8): ";
    // The 9 and the 3x share a line, yet each gets its own message and prompt, which makes three
    // repeats together with the 1.
    EXPECT_EQ(screens[0], kMenu + "\nHur många spelare? (2-8): " + again + again + again);
    EXPECT_EQ(screens[1].rfind("Karbunga 77 :: Spelkod\n", 0), 0u);
}

// On a terminal the echoed Enter has ended the line already.
TEST(Menu, TheBadNumberLineFollowsTheEcho) {
    // Without a terminal the message needs a leading newline to leave the prompt's line; here the
    // echoed "0\n" has already done that, and a second newline would show as an empty row.
    std::string output = runProgram("1\n0\n", 1, true);
    EXPECT_TRUE(endsWith(output, "Hur många spelare? (2-8): 0\nSkriv ett antal från 2 till 8.\n"
                                 "Hur många spelare? (2-8): "))
        << output;
}

struct BackCase {
    const char* name;
    // Decides which prompt is met: with 0 the menu asks for the number of players, with 2 for the
    // number of people.
    int computers;
    // The raw bytes a terminal sends. F1 appears in two encodings, and both begin with the Escape
    // byte.
    const char* key;
};

class BackToTheMenu : public testing::TestWithParam<BackCase> {};

// Escape or F1 at a count prompt: straight back to the main menu, no pause.
TEST_P(BackToTheMenu, FromTheCountPrompt) {
    resetAll();
    testSession().computers = GetParam().computers;
    scriptType("1\n");
    // The pauses set the key apart from its neighbours. A lone Escape is also the first byte of
    // longer sequences, so a 4 right behind it could be taken as part of one.
    scriptPause();
    scriptType(GetParam().key);
    scriptPause();
    scriptType("4\n");
    runUntilInputEnds([] { runMenu(testSession()); });
    const auto screens = screensOf(scriptOutput());
    // A pause on the way back would have used up the 4 as its key, and the second menu would not
    // have ended as expected.
    ASSERT_EQ(screens.size(), 2u) << scriptOutput();
    EXPECT_EQ(screens[1], kMenu + "\n");
}

// The lambda names each test after its row, so row names must be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Keys, BackToTheMenu,
                         testing::Values(BackCase{"EscapeAtPlayers", 0, "\x1b"}, BackCase{"F1AtPlayers", 0, "\x1bOP"},
                                         BackCase{"EscapeAtPeople", 2, "\x1b"}, BackCase{"F1AtPeople", 2, "\x1b[11~"}),
                         [](const testing::TestParamInfo<BackCase>& info) { return std::string(info.param.name); });

TEST(Menu, NumbersTypedAheadAreUsedInOrder) {
    // The 3 left on the line answers the second menu without a new line;
    // the keys x and y are the two pauses.
    auto screens = screensOf(runProgram("7 3\nxy4\n"));
    // The 7 is refused and x ends that pause; the 3, still waiting from the first line, opens
    // About; y ends its pause and 4 quits. The pause therefore takes a fresh key and leaves the
    // waiting 3 alone.
    ASSERT_EQ(screens.size(), 4u);
    EXPECT_EQ(screens[0], kMenu + "\nFelaktigt val!" + kPause);
    EXPECT_EQ(screens[1], kMenu + "\n");
    EXPECT_EQ(screens[2].rfind("Karbunga 77 :: Om\n", 0), 0u);
    EXPECT_EQ(screens[3], kMenu + "\n");
    EXPECT_EQ(scriptUnread(), 0u);
}

struct CountNamesCase {
    const char* name;
    int computers;
    std::string typed;
    // What follows the first prompt for the number, before the code screen.
    std::string told;
    // How the code screen asks the people's seats, in order.
    std::vector<std::string> asked;
};

class NamesAfterTheCount : public testing::TestWithParam<CountNamesCase> {};

// Names typed after the number of players name that game's seats; a list
// that will not do is told in a line and the question comes again; a number
// there is typed ahead, as at any prompt.
TEST_P(NamesAfterTheCount, NameTheSeatsOrAskAgain) {
    const CountNamesCase& the = GetParam();
    // Every seat's code, typed twice.
    const std::string codes(6 * the.asked.size(), 'k');
    // A code is three keys given twice, so three seats need 18. The computers' seats are not in
    // the asked list and get no keys.
    const std::string output = runProgram("1\n" + the.typed + codes, 1, false, the.computers);
    const auto screens = screensOf(output);
    ASSERT_GE(screens.size(), 2u) << output;
    // The upper limit 6 is the 8 seats less two computers, so a row with another number of
    // computers would need another text here.
    const std::string prompt =
        the.computers == 0 ? "Hur många spelare? (2-8): " : "Hur många personer spelar? (1-6): ";
    EXPECT_EQ(screens[0], kMenu + "\n" + prompt + the.told);
    // The code screens, which go on to a new one when the window is full.
    std::string asking;
    for (std::size_t screen = 1; screen < screens.size(); ++screen) asking += screens[screen];
    std::size_t at = 0;
    for (const std::string& seat : the.asked) {
        // Each search starts where the last seat was found, which checks the order as well as the
        // names. The newline in front makes the name match from the start of its line.
        at = asking.find("\n" + seat + ", mata in en valfri spelkod: ", at);
        ASSERT_NE(at, std::string::npos) << seat << "\n" << asking;
    }
}

// After a refused list the next answer starts afresh: "3 Anna,,Bo" followed by a plain 3 gives
// Spelare 1 to 3, with no trace of Anna. "Spelare 2" is refused for seat 1 because seat 2 goes by
// it, while "Spelare 1" is accepted there. With two computers, three names are too many for two
// people even though the game has four seats.
INSTANTIATE_TEST_SUITE_P(
    Lines, NamesAfterTheCount,
    testing::Values(
        CountNamesCase{"Names", 0, "3 Anna, Bo\n", "", {"Anna", "Bo", "Spelare 3"}},
        CountNamesCase{"UnicodeAndBlanks", 0, "2 Åsa Ek,李\n", "", {"Åsa Ek", "李"}},
        CountNamesCase{"EmptyNameThenPlain", 0, "3 Anna,,Bo\n3\n",
                       "\nNamnen går inte att använda: namn 2 är tomt.\nHur många spelare? (2-8): ",
                       {"Spelare 1", "Spelare 2", "Spelare 3"}},
        CountNamesCase{"MoreNamesThanSeats", 0, "2 A,B,C\n2 A,B\n",
                       "\nNamnen går inte att använda: 3 namn men bara 2 platser för personer.\n"
                       "Hur många spelare? (2-8): ",
                       {"A", "B"}},
        CountNamesCase{"Twice", 0, "2 Bo,Bo\n2 Bo,Bea\n",
                       "\nNamnen går inte att använda: namnet \"Bo\" står två gånger.\nHur många spelare? (2-8): ",
                       {"Bo", "Bea"}},
        CountNamesCase{"AnotherSeatsNumber", 0, "2 Spelare 2\n2 Spelare 1\n",
                       "\nNamnen går inte att använda: namnet \"Spelare 2\" är en annan plats namn.\n"
                       "Hur många spelare? (2-8): ",
                       {"Spelare 1", "Spelare 2"}},
        CountNamesCase{"ANumberIsTypedAhead", 0, "2 7\n", "", {"Spelare 1", "Spelare 2"}},
        CountNamesCase{"PeopleAmongComputers", 2, "2 Anna,Bo\n", "", {"Anna", "Bo"}},
        CountNamesCase{"MorePeoplesNamesThanPeople", 2, "2 Anna,Bo,Cia\n2 Anna\n",
                       "\nNamnen går inte att använda: 3 namn men bara 2 platser för personer.\n"
                       "Hur många personer spelar? (1-6): ",
                       {"Anna", "Spelare 2"}}),
    [](const testing::TestParamInfo<CountNamesCase>& info) { return std::string(info.param.name); });

// Names given for the run stand until a game's own are typed.
TEST(Menu, TheRunsNamesStandUnlessAGameHasItsOwn) {
    resetAll();
    testSession().names[0] = "Anna";
    testSession().names[1] = "Bo";
    scriptType("1\n2\nkkkkkkkkkkkk");
    runUntilInputEnds([] { runMenu(testSession()); });
    std::string output = scriptOutput();
    EXPECT_NE(output.find("\nAnna, mata in en valfri spelkod: "), std::string::npos) << output;
    EXPECT_NE(output.find("\nBo, mata in en valfri spelkod: "), std::string::npos) << output;
    // The second half expects Spelare 2 where the first had Bo, so it relies on this call to drop
    // the names set above.
    resetAll();
    testSession().names[0] = "Anna";
    scriptType("1\n2 Cia\nkkkkkkkkkkkk");
    runUntilInputEnds([] { runMenu(testSession()); });
    output = scriptOutput();
    EXPECT_NE(output.find("\nCia, mata in en valfri spelkod: "), std::string::npos) << output;
    EXPECT_NE(output.find("\nSpelare 2, mata in en valfri spelkod: "), std::string::npos) << output;
    // A typed list replaces the run's names as a whole: Cia takes seat 1, and Anna must not turn
    // up at another seat.
    EXPECT_EQ(output.find("Anna"), std::string::npos) << output;
}

TEST(Menu, EchoesTheChoiceOnATerminal) {
    std::string output = runProgram("4\n", 1, true);
    // The "4\n" is the terminal's echo; the last newline is the one the menu writes on quitting,
    // with or without a terminal.
    EXPECT_EQ(output, std::string(kScriptClear) + kMenu + "4\n\n");
}

}  // namespace
