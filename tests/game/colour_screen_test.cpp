// The turn and end screens in colour: the same words, the same lines, and
// the marks where a person's eye needs them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "console/script.h"
#include "game/turn_screen.h"
#include "session.h"

namespace {

// The screen as a person reading it without colour would: every colour
// sequence (ESC [ numbers m) taken out.
std::string uncoloured(const std::string& screen) {
    // Only colour and style sequences match. Any other escape sequence stays in the text and so
    // has to be the same on both screens.
    static const std::regex colour("\x1b\\[[0-9;]*m");
    return std::regex_replace(screen, colour, "");
}

// Card numbers by what they show: 2 is card 1, 5 card 4, 9 card 8, 0 card
// 25, -10 card 29, 10 card 33, 22 card 42, 76 card 47, ↔ card 48, 2x card 53.
PublicCard laid(int seat, int card, Effect effect, int sum, int chips) { return PublicCard{seat, card, effect, sum, chips}; }

// Three people and a computer; seat 1 (index 0) looks at the table.
SeatView tableView(int tableSum, Hand hand) {
    // Seats are counted from 0 here and from 1 on the screen. The seat with 0 chips is still in
    // the game, since out is not set.
    SeatView view;
    view.seat = 0;
    view.hand = hand;
    view.count = 4;
    view.current = 0;
    view.next = 1;
    view.chips = {3, 2, 0, 1};
    view.computer = {false, false, false, true};
    view.tableSum = tableSum;
    view.cardsToPlay = 1;
    view.showTable = true;
    return view;
}

struct ScreenCase {
    // Becomes part of the test's name in GoogleTest, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    SeatView view;
    int rows;
    int columns;
    // What must be marked, each as it stands on the coloured screen.
    std::vector<std::string> marked;
    // What must not be.
    std::vector<std::string> unmarked;
};

// Bold red and plain red are different strings, and neither contains the other. A search for kRed
// therefore finds costly cards and losses, but not a sum shown in kDanger.
const std::string kTurn = "\x1b[1;36m";
const std::string kCalm = "\x1b[32m";
const std::string kNear = "\x1b[33m";
const std::string kDanger = "\x1b[1;31m";
const std::string kRed = "\x1b[31m";
const std::string kEnd = "\x1b[0m";

// Takes the view by value and returns the changed copy, so these helpers can be nested around
// tableView within one case.
SeatView withNews(SeatView view, std::vector<PublicCard> news) {
    view.news = std::move(news);
    return view;
}

// Only the turn moves to another seat; the view still belongs to seat 0, which keeps its hand.
SeatView watching(SeatView view) {
    view.current = 2;
    view.next = 3;
    return view;
}

SeatView owingMore(SeatView view) {
    view.cardsToPlay = 4;
    return view;
}

std::vector<ScreenCase> screenCases() {
    // Covers the three kinds of loss, with ordinary cards in between. The sums are given, not
    // worked out by the engine, so a changed card needs its sum changed by hand.
    const std::vector<PublicCard> losses = {
        laid(1, 33, Effect::ChipLost, 22, 1), laid(2, 1, Effect::Sum, 24, 0), laid(2, 47, Effect::Out, 100, 0),
        laid(3, 42, Effect::AllChips, 88, 0), laid(3, 4, Effect::Sum, 5, 0)};
    // On 12 a 10 makes 22 and is red, while -10 and 2 make 2 and 14 and are not. On 5 a 6 makes
    // 11; on 66 a 0 stays on a multiple of 11 and 76 busts. A ten on 66 still holds at 76, so that
    // sum is only near, but on 68 it makes 78, hence danger. A mark such as "3: 2" followed at
    // once by a line break also proves that the card has no colour, as a sequence in between would
    // spoil the match.
    return {
        ScreenCase{"CalmSumAndNoCardThatCosts", tableView(0, {1, 4, 8, 25}), 24, 80,
                   {kTurn + "Du ska lägga 1 kort." + kEnd, kCalm + "Bordssumma: 0" + kEnd,
                    "\x1b[1mKarbunga 77 :: Spelare 1" + kEnd},
                   {kRed}},
        ScreenCase{"NearAMultipleOfElevenTheCardsThatReachItAreMarked", tableView(12, {33, 29, 1, 48}), 24, 80,
                   {kNear + "Bordssumma: 12" + kEnd, "1: " + kRed + "10" + kEnd, "2: -10\n", "3: 2\n", "4: ↔\n"},
                   {}},
        ScreenCase{"ATenFromSeventySevenIsDanger", tableView(68, {33, 1, 53, 25}), 24, 80,
                   {kDanger + "Bordssumma: 68" + kEnd, "1: " + kRed + "10" + kEnd, "3: 2x\n", "4: 0\n"},
                   {}},
        ScreenCase{"LossesInTheNewsStandOut", withNews(tableView(5, {1, 4, 8, 25}), losses), 24, 80,
                   {kRed + ": summan 22, delbar med 11, en spelmarker förlorad." + kEnd,
                    kRed + ": summan 100 (77 eller mer) utan spelmarker: ute." + kEnd,
                    kRed + ": summan 88, alla spelmarker förlorade, summan är 0." + kEnd},
                   {}},
        ScreenCase{"ASmallWindowCondensesTheSameWay", withNews(owingMore(tableView(5, {1, 5, 8, 25})), losses), 12,
                   80, {kTurn, kCalm + "Bordssumma: 5" + kEnd, "2: " + kRed + "6" + kEnd}, {}},
        ScreenCase{"ANarrowWindowBreaksTheSameLines", withNews(tableView(66, {47, 1, 25, 29}), losses), 24, 30,
                   {kNear + "Bordssumma: 66" + kEnd, kRed + "76" + kEnd, kRed + "0" + kEnd}, {kRed + "2" + kEnd}},
        ScreenCase{"AWatchingSeatHasNoTurnAndNoCostlyCards", watching(tableView(12, {33, 29, 1, 48})), 24, 80,
                   {kNear + "Bordssumma: 12" + kEnd}, {kTurn, kRed}},
    };
}

class ColouredScreens : public testing::TestWithParam<ScreenCase> {};

// Each drawing starts from a reset, because a test draws the same case twice and compares the
// whole outputs; text left from the first would make them differ. The output is flushed before it
// is read.
std::string drawn(const ScreenCase& param, ColourChoice colour) {
    resetAll(1, true);
    openConsole(colour);
    scriptWindow(param.rows, param.columns);
    drawTurnScreen(param.view);
    flushOutput();
    return scriptOutput();
}

TEST_P(ColouredScreens, SayTheSameWithoutColourAndMarkWhatMatters) {
    const ScreenCase& param = GetParam();
    const std::string plain = drawn(param, ColourChoice::Never);
    const std::string coloured = drawn(param, ColourChoice::Always);
    // Shows that ColourChoice::Never writes no colour at all, which makes the plain screen a sound
    // yardstick for the next check.
    EXPECT_EQ(uncoloured(plain), plain);
    // Line breaks are compared too, so colour sequences must not count towards the width when a
    // line is broken to fit the window.
    EXPECT_EQ(uncoloured(coloured), plain);
    for (const std::string& mark : param.marked) EXPECT_NE(coloured.find(mark), std::string::npos) << mark << coloured;
    // The forbidden marks are looked for on the coloured screen, since the plain one could not
    // contain them.
    for (const std::string& mark : param.unmarked) EXPECT_EQ(coloured.find(mark), std::string::npos) << mark << coloured;
}

INSTANTIATE_TEST_SUITE_P(Screens, ColouredScreens, testing::ValuesIn(screenCases()),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// The winner stands out, on the end screen and below the last card.
TEST(ColouredScreens, TheWinnerStandsOut) {
    for (ColourChoice colour : {ColourChoice::Never, ColourChoice::Always}) {
        resetAll(1, true);
        openConsole(colour);
        SeatView view = tableView(0, {1, 4, 8, 25});
        view.seat = 1;
        // Everyone but index 1 is out, which makes "Spelare 2" the winner.
        view.out = {true, false, true, true};
        view.leavingOrder = {2, 3, 0};
        // Indexed by seat, unlike leavingOrder, which lists seats from the first to leave to the
        // last. The two must agree: seats 2, 3 and 0 left in rounds 2, 3 and 4, and the winner has
        // 0.
        view.leftInRound = {4, 0, 2, 3};
        drawEndScreen(view, "");
        flushOutput();
        const std::string screen = scriptOutput();
        if (colour == ColourChoice::Never) {
            EXPECT_EQ(uncoloured(screen), screen);
            EXPECT_NE(screen.find("Spelare 2 vann.\n"), std::string::npos) << screen;
        } else {
            // The end sequence must come before the line break, so the style does not run on into
            // the next line.
            EXPECT_NE(screen.find("\x1b[1;32mSpelare 2 vann.\x1b[0m\n"), std::string::npos) << screen;
            EXPECT_NE(screen.find("\x1b[1mStällning\x1b[0m\n----------\n"), std::string::npos) << screen;
        }
    }
}

}  // namespace
