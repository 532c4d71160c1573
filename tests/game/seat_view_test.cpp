#include "game/seat_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "console/script.h"
#include "game/turn_screen.h"
#include "session.h"

namespace {

// Three seats, the last a computer; seat 2 (index 1) has just laid a 10
// and drawn the 76 in its place, and seat 3 is to play.
struct TableFixture {
    Game game;
    Chronicle chronicle = startChronicle(2);
    TableFixture() {
        resetAll();
        game.count = 3;
        game.playersLeft = 3;
        game.seats[0] = Seat{{1, 2, 3, 4}, 3, false};
        game.seats[1] = Seat{{33, 5, 6, 7}, 2, false};
        game.seats[2] = Seat{{8, 9, 10, 11}, 1, false};
        game.deck.push(47);
        game.current = 1;
        noteTurn(chronicle, 1);
        noteCard(chronicle, layCard(game, 0, testSession().random));
    }
};

TEST(SeatView, HoldsTheSeatsOwnHandAndNoDrawnCard) {
    TableFixture table;
    ASSERT_EQ(table.game.seats[1].hand[0], 47);
    const SeatView view = seatViewOf(table.game, &table.chronicle, 0);
    EXPECT_EQ(view.hand, table.game.seats[0].hand);
    EXPECT_EQ(view.current, 2);
    EXPECT_EQ(view.next, 0);
    ASSERT_EQ(view.news.size(), 1u);
    EXPECT_EQ(view.news[0].seat, 1);
    EXPECT_EQ(view.news[0].card, 33);
    EXPECT_EQ(view.news[0].sum, 10);
    EXPECT_EQ(view.computer, (std::array<bool, kMaxPlayers>{false, false, true}));
    // The seat that laid the card has seen it told already.
    EXPECT_TRUE(seatViewOf(table.game, &table.chronicle, 1).news.empty());
}

// A seat that waits for another's card sees its hand and the table, told
// from its own side, and no prompt to lay a card.
TEST(SeatView, AWaitingSeatGetsNoCardPrompt) {
    TableFixture table;
    drawTurnScreen(seatViewOf(table.game, &table.chronicle, 0));
    flushOutput();
    EXPECT_EQ(screensOf(scriptOutput()).back(),
              "Karbunga 77 :: Spelare 1\n=========================\n\n"
              "Spelare 2 lade 10: summan 10.\n\n"
              "Spelare 3 (dator) ska lägga 1 kort.\n\n"
              "Bordssumma: 10\n"
              "Spelmarker: Spelare 1 (du): 3, Spelare 2: 2, Spelare 3: 1\n"
              "Datorn spelar plats 3.\nSpelordningen går framåt; efter Spelare 3 (dator) kommer Spelare 1.\n\n"
              "Dina kort\n----------\n1: 2\n2: 3\n3: 4\n4: 5\n");
    EXPECT_TRUE(scriptSecretShown());
}

TEST(SeatView, AChosenNameStandsForTheNumber) {
    TableFixture table;
    SeatView view = seatViewOf(table.game, &table.chronicle, 0);
    EXPECT_EQ(seatName(view, 2), "Spelare 3 (dator)");
    view.names[2] = "Ada";
    // A person's seat that a computer plays now says so.
    EXPECT_EQ(seatName(view, 2), "Ada (dator)");
    view.computer[2] = false;
    EXPECT_EQ(seatName(view, 2), "Ada");
    EXPECT_EQ(nameAt(view, 2, true), "Ada (dator)");
}

// At a shared table a person who leaves gives the seat to a computer
// wherever it is: the computers' seats are told as runs.
TEST(SeatView, ComputersInAnySeatsAreToldAsRuns) {
    TableFixture table;
    SeatView view = seatViewOf(table.game, &table.chronicle, 0);
    view.names[0] = "Ada";
    view.count = 6;
    view.computer = {false, true, false, true, true, true};
    view.current = 0;
    drawTurnScreen(view);
    flushOutput();
    const std::string screen = screensOf(scriptOutput()).back();
    EXPECT_EQ(screen.rfind("Karbunga 77 :: Ada\n===================\n", 0), 0u) << screen;
    EXPECT_NE(screen.find("Datorer spelar plats 2, 4-6.\nSpelordningen"), std::string::npos) << screen;
    EXPECT_NE(screen.find("efter dig kommer"), std::string::npos) << screen;
}

}  // namespace

namespace {

// Seat 1 of eight, seven computers after it, after a round with a bust, a
// double and a lost chip: nine cards of news, laid from seat 8 down.
SeatView busyRound() {
    SeatView view;
    view.seat = 0;
    view.current = 0;
    view.next = 7;
    view.count = 8;
    view.hand = {1, 5, 47, 48};
    view.chips = {3, 2, 3, 3, 0, 3, 3, 3};
    for (int seat = 1; seat < 8; ++seat) view.computer[seat] = true;
    view.tableSum = 22;
    view.cardsToPlay = 1;
    view.direction = -1;
    view.showTable = true;
    view.news = {{7, 33, Effect::Sum, 60, 3},     {6, 34, Effect::Sum, 70, 3},     {5, 2, Effect::Sum, 73, 3},
                 {4, 41, Effect::AllChips, 84, 0}, {4, 3, Effect::Sum, 4, 0},       {3, 53, Effect::Double, 4, 3},
                 {2, 7, Effect::Sum, 12, 3},      {2, 9, Effect::Sum, 14, 3},      {1, 15, Effect::ChipLost, 22, 2}};
    // Every card was a computer's.
    for (PublicCard& card : view.news) card.computer = true;
    return view;
}

std::string drawnAt(int rows, int columns) {
    resetAll();
    scriptWindow(rows, columns);
    drawTurnScreen(busyRound());
    flushOutput();
    return screensOf(scriptOutput()).back();
}

// Rows and widest line of the screen as the window shows it, the prompt's
// line included.
std::pair<int, int> extentOf(const std::string& screen) {
    int rows = 1;
    int widest = 0;
    int column = 0;
    for (std::size_t at = 0; at < screen.size(); ++at) {
        if (screen[at] == '\n') {
            ++rows;
            column = 0;
        } else if ((screen[at] & 0xc0) != 0x80) {
            widest = std::max(widest, ++column);
        }
    }
    return {rows, widest};
}

const std::string kTableOfEight =
    "Spelmarker: Spelare 1 (du): 3, Spelare 2: 2, Spelare 3: 3, Spelare 4: 3,\n"
    "            Spelare 5: sista chans, Spelare 6: 3, Spelare 7: 3, Spelare 8: 3\n"
    "Datorer spelar plats 2-8.\nSpelordningen går bakåt; efter dig kommer Spelare 8 (dator).\n";

// The compact screen's lines below the news.
const std::string kCompactBottom = "Du ska lägga 1 kort.\nBordssumma: 22\n" + kTableOfEight +
                                   "Dina kort:  1: 2  2: 6  3: 76  4: ↔\nLägg kort nummer: ";

// With room, every card has its line.
TEST(CondensedNews, EveryCardWhenTheWindowHasRoom) {
    const std::string screen = drawnAt(40, 80);
    EXPECT_NE(screen.find("Spelare 8 (dator) lade 10: summan 60.\n"), std::string::npos) << screen;
    // Heading, news, owed, sum and table with their blank lines, hand, prompt.
    EXPECT_EQ(extentOf(screen).first, 3 + 10 + 2 + 1 + 4 + 1 + 6 + 2);
}

// At 24 rows the oldest cards that cost nothing fold into one line; the
// bust and the lost chip keep theirs, and the heading stays in sight.
TEST(CondensedNews, OldestFreeCardsFoldAtTwentyFourRows) {
    const std::string screen = drawnAt(24, 80);
    EXPECT_EQ(screen,
              "Karbunga 77 :: Spelare 1\n=========================\n\n"
              "Utöver korten nedan lades 6 kort som inte kostade någon något.\n"
              "Spelare 5 (dator) lade 11: summan 84, alla spelmarker förlorade, summan är 0.\n"
              "Spelare 3 (dator) lade 2: summan 14.\n"
              "Spelare 2 (dator) lade 8: summan 22, delbar med 11, en spelmarker förlorad.\n\n"
              "Du ska lägga 1 kort.\n\nBordssumma: 22\n" +
                  kTableOfEight +
                  "\nDina kort\n----------\n1: 2\n2: 6\n3: 76\n4: ↔\n\nLägg kort nummer: ");
    EXPECT_EQ(extentOf(screen).first, 24);
}

struct CompactCase {
    int rows;
    std::string news;
};

// Below 24 rows the screen drops its blank lines and puts the hand on one
// line: at 16 rows more of the free cards are folded, at 13 all of them.
TEST(CondensedNews, CompactInSmallerWindows) {
    const std::string bust = "Spelare 5 (dator) lade 11: summan 84, alla spelmarker förlorade, summan är 0.\n";
    const std::string chip = "Spelare 2 (dator) lade 8: summan 22, delbar med 11, en spelmarker förlorad.\n";
    const CompactCase cases[] = {
        {16, "Utöver korten nedan lades 4 kort som inte kostade någon något.\n" + bust +
                 "Spelare 4 (dator) lade 2x: nästa spelare måste lägga dubbelt antal kort.\n"
                 "Spelare 3 (dator) lade 8: summan 12.\nSpelare 3 (dator) lade 2: summan 14.\n" +
                 chip},
        {13, "Utöver korten nedan lades 7 kort som inte kostade någon något.\n" + bust + chip}};
    for (const CompactCase& compact : cases) {
        const std::string screen = drawnAt(compact.rows, 80);
        EXPECT_EQ(screen, "Karbunga 77 :: Spelare 1\n=========================\n" + compact.news + kCompactBottom);
        EXPECT_EQ(extentOf(screen).first, compact.rows);
    }
}

// A round where nobody paid, seen from seat 1 while seat 4 plays: twelve
// cards that cost nothing.
SeatView quietRound(bool ownTurn) {
    SeatView view = busyRound();
    view.current = ownTurn ? 0 : 3;
    view.chips = {3, 3, 3, 3, 3, 3, 3, 3};
    view.news.clear();
    for (int card = 0; card < 12; ++card) {
        view.news.push_back({7 - card % 7, 2 + card, Effect::Sum, 10 + card, 3, true});
    }
    return view;
}

// However far the news folds, a line that says "the cards below" has cards
// below it: with none, the fold says so on its own, and the screen keeps
// to the window.
TEST(CondensedNews, AFoldWithNothingBelowSaysSo) {
    struct FoldCase {
        int rows;
        int columns;
        bool ownTurn;
    };
    const std::string waiting = "\nVäntar på Spelare 4 (dator) … (Escape: meny)";
    for (const FoldCase fold : {FoldCase{20, 60, false}, FoldCase{20, 60, true}, FoldCase{24, 80, false},
                                FoldCase{16, 80, true}, FoldCase{15, 60, false}, FoldCase{13, 60, false}}) {
        SCOPED_TRACE(std::to_string(fold.rows) + "x" + std::to_string(fold.columns));
        resetAll();
        scriptWindow(fold.rows, fold.columns);
        drawTurnScreen(quietRound(fold.ownTurn), fold.ownTurn ? "" : waiting);
        flushOutput();
        const std::string screen = screensOf(scriptOutput()).back();
        EXPECT_LE(extentOf(screen).first, fold.rows) << screen;
        const std::size_t folded = screen.find("Utöver korten nedan");
        if (folded != std::string::npos) {
            // The line after the fold's, which may take two rows.
            const std::size_t next = screen.find("något.\n", folded) + 8;
            EXPECT_NE(screen.substr(next, screen.find('\n', next) - next).find(" lade "), std::string::npos)
                << screen;
        } else {
            EXPECT_NE(screen.find(" kort lades utan att kosta någon något.\n"), std::string::npos) << screen;
        }
    }
}

// At a table a screen keeps to the window's rows even when every seat
// paid: the latest seats keep their lines, and the cards before them are
// counted in one; with no room for any line, one says how many were laid.
TEST(CondensedNews, AtATableTheLatestSeatsKeepTheirLines) {
    SeatView view = busyRound();
    view.news.clear();
    for (int seat = 7; seat >= 1; --seat) view.news.push_back({seat, 41, Effect::ChipLost, 11 * (8 - seat), 2, true});
    struct WindowCase {
        int rows;
        std::string news;
    };
    const WindowCase cases[] = {
        {12, "Utöver korten nedan lades 6 kort.\n"
             "Spelare 2 (dator) lade 1 kort och förlorade 1 spelmarker (2 kvar).\n"},
        {11, "7 kort lades.\n"},
        {10, ""},
    };
    for (const WindowCase& window : cases) {
        resetAll();
        scriptWindow(window.rows, 80);
        drawTurnScreen(view, "", true);
        flushOutput();
        const std::string screen = screensOf(scriptOutput()).back();
        EXPECT_EQ(screen, "Karbunga 77 :: Spelare 1\n=========================\n" + window.news + kCompactBottom);
        EXPECT_LE(extentOf(screen).first, window.rows) << screen;
    }
}

// A seat that paid card after card gets one line for all of it.
TEST(CondensedNews, OneLineForASeatThatPaidThreeTimes) {
    SeatView view;
    view.count = 2;
    view.next = 1;
    view.hand = {1, 5, 47, 48};
    view.chips = {3, 0};
    view.computer[1] = true;
    view.tableSum = 66;
    view.cardsToPlay = 1;
    view.showTable = true;
    view.news = {{1, 41, Effect::ChipLost, 11, 2, true}, {1, 42, Effect::ChipLost, 33, 1, true},
                 {1, 43, Effect::ChipLost, 66, 0, true}};
    resetAll();
    scriptWindow(10, 80);
    drawTurnScreen(view);
    flushOutput();
    EXPECT_EQ(screensOf(scriptOutput()).back(),
              "Karbunga 77 :: Spelare 1\n=========================\n"
              "Spelare 2 (dator) lade 3 kort och förlorade 3 spelmarker (0 kvar).\n"
              "Du ska lägga 1 kort.\nBordssumma: 66\n"
              "Spelmarker: Spelare 1 (du): 3, Spelare 2: sista chans\n"
              "Datorn spelar plats 2.\nSpelordningen går framåt; efter dig kommer Spelare 2 (dator).\n"
              "Dina kort:  1: 2  2: 6  3: 76  4: ↔\nLägg kort nummer: ");
}

// A news list far longer than any window, as a saved game could hold: the
// free cards all fold into the one line, each card that cost a chip keeps
// its own, in order, and the screen still fits the window.
TEST(CondensedNews, TwentyThousandCardsFoldIntoOneLine) {
    SeatView view = busyRound();
    view.news.clear();
    const std::string chip = "(dator) lade 8: summan 22, delbar med 11, en spelmarker förlorad.\n";
    std::string costly;
    for (int card = 0; card < 20000; ++card) {
        const int seat = 1 + card % 7;
        if (card % 5000 == 4999 && card < 15000) {
            view.news.push_back({seat, 15, Effect::ChipLost, 22, 2, true});
            costly += "Spelare " + std::to_string(seat + 1) + " " + chip;
        } else {
            view.news.push_back({seat, 2, Effect::Sum, 3 + card % 2, 3, true});
        }
    }
    resetAll();
    scriptWindow(24, 80);
    drawTurnScreen(view);
    flushOutput();
    const std::string screen = screensOf(scriptOutput()).back();
    EXPECT_EQ(screen, "Karbunga 77 :: Spelare 1\n=========================\n\n"
                      "Utöver korten nedan lades 19997 kort som inte kostade någon något.\n" +
                          costly + "\nDu ska lägga 1 kort.\n\nBordssumma: 22\n" + kTableOfEight +
                          "\nDina kort\n----------\n1: 2\n2: 6\n3: 76\n4: ↔\n\nLägg kort nummer: ");
    EXPECT_EQ(extentOf(screen).first, 24);
}

// Narrow windows: the lines are broken between words and the chips line is
// laid out for the width; the screen still fits as far as it can.
TEST(CondensedNews, EveryLineWithinTheWindowsWidth) {
    for (auto [rows, columns] : {std::pair{24, 80}, std::pair{15, 60}, std::pair{10, 40}}) {
        const std::string screen = drawnAt(rows, columns);
        EXPECT_LE(extentOf(screen).second, columns) << screen;
        EXPECT_NE(screen.find("22"), std::string::npos);
        EXPECT_NE(screen.find("Lägg kort nummer: "), std::string::npos);
    }
}

// A resize while the person types at the prompt lays the screen out anew
// for the new window, exactly as it is drawn there from the start (chips
// lines broken between seats, the news condensed for the rows), with the
// title on the first row and what was typed still after the prompt.
struct ResizeCase {
    const char* name;
    int rows;
    int columns;
};

class TurnScreenResize : public testing::TestWithParam<ResizeCase> {};

TEST_P(TurnScreenResize, LaysTheScreenOutAnewWithWhatWasTyped) {
    const ResizeCase& window = GetParam();
    const std::string fresh = drawnAt(window.rows, window.columns);
    resetAll(1, true);
    scriptWindow(24, 80);
    drawTurnScreen(busyRound());
    scriptType("3");
    scriptResize(window.rows, window.columns);
    scriptType("\r");
    EXPECT_EQ(readNumber(), 3);
    flushOutput();
    const std::string redrawn = screensOf(scriptOutput()).back();
    EXPECT_EQ(redrawn, fresh + "3\n");
    EXPECT_EQ(redrawn.substr(0, redrawn.find('\n')), "Karbunga 77 :: Spelare 1");
    EXPECT_LE(extentOf(redrawn).first, window.rows + 1) << redrawn;
    EXPECT_LE(extentOf(redrawn).second, window.columns) << redrawn;
}

INSTANTIATE_TEST_SUITE_P(Windows, TurnScreenResize,
                         testing::Values(ResizeCase{"Small", 20, 60}, ResizeCase{"Short", 15, 80},
                                         ResizeCase{"Wide", 50, 200}),
                         [](const testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// What was said at a table takes only the rows the screen leaves free:
// the latest lines that fit, after the hand and before the prompt, and
// nothing at all where rows are short. The rest of the screen is as it
// would be without them.
TEST(TableTalkOnScreen, SaidLinesTakeOnlyTheRowsLeftFree) {
    const std::string longLine = "bo: det här är en lång rad som tar mer än en rad i ett fönster som är åttio "
                                 "kolumner brett, minst två";
    const TableTalk talk{{"anna: hej allihop", longLine, "cilla: ok"}, false};
    struct Case {
        int rows;
        int columns;
        std::string shown;
    };
    const Case cases[] = {
        {40, 80,
         "\nanna: hej allihop\nbo: det här är en lång rad som tar mer än en rad i ett fönster som är åttio\n"
         "kolumner brett, minst två\ncilla: ok\n"},
        {33, 80,
         "\nbo: det här är en lång rad som tar mer än en rad i ett fönster som är åttio\n"
         "kolumner brett, minst två\ncilla: ok\n"},
        {32, 80, "\ncilla: ok\n"},
        {30, 80, ""},
        {24, 80, ""},
        {20, 60, ""},
    };
    for (const Case& c : cases) {
        resetAll();
        scriptWindow(c.rows, c.columns);
        drawTurnScreen(busyRound(), "", true);
        flushOutput();
        const std::string plain = screensOf(scriptOutput()).back();
        resetAll();
        scriptWindow(c.rows, c.columns);
        drawTurnScreen(busyRound(), "", true, talk);
        flushOutput();
        const std::string screen = screensOf(scriptOutput()).back();
        std::string expected = plain;
        expected.insert(plain.rfind("\nLägg kort nummer: "), c.shown);
        EXPECT_EQ(screen, expected) << c.rows << "x" << c.columns;
        EXPECT_LE(extentOf(screen).first, c.rows) << c.rows << "x" << c.columns;
        EXPECT_EQ(screen.rfind("Karbunga 77 :: Spelare 1\n", 0), 0u);
    }
}

// While a line is typed its prompt takes the card prompt's place, on the
// seat's own turn and while it waits.
TEST(TableTalkOnScreen, TheLineBeingTypedHasThePromptsPlace) {
    for (int current : {0, 3}) {
        for (int rows : {40, 20}) {
            SeatView view = busyRound();
            view.current = current;
            resetAll();
            scriptWindow(rows, 80);
            drawTurnScreen(view, "", true, {{"anna: hej"}, true});
            flushOutput();
            const std::string screen = screensOf(scriptOutput()).back();
            EXPECT_TRUE(screen.size() >= talkPrompt().size() &&
                        screen.compare(screen.size() - talkPrompt().size(), std::string::npos, talkPrompt()) == 0)
                << screen;
            EXPECT_EQ(screen.find("Lägg kort nummer"), std::string::npos) << screen;
            EXPECT_LE(extentOf(screen).first, rows) << screen;
        }
    }
}

}  // namespace
