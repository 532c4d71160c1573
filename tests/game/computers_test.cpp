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

// A table arranged card by card: the first seats are people, the rest
// computers of the normal level; every other card in the draw pile, low
// card numbers on top.
struct ArrangedTable {
    Game game;
    int people = 1;
    ArrangedTable(int peopleCount, std::vector<Seat> seats, int current, int tableSum) : people(peopleCount) {
        resetAll();
        testSession().computers = static_cast<int>(seats.size()) - peopleCount;
        game.count = static_cast<int>(seats.size());
        game.playersLeft = game.count;
        game.current = current;
        game.tableSum = tableSum;
        game.openSeats = (1u << game.count) - 1;
        for (int seat = 0; seat < game.count; ++seat) game.seats[seat] = seats[seat];
        for (int card = kCardCount; card >= 1; --card) {
            if (!held(card)) game.deck.push(card);
        }
    }
    bool held(int card) const {
        for (int seat = 0; seat < game.count; ++seat) {
            for (int inHand : game.seats[seat].hand) {
                if (inHand == card) return true;
            }
        }
        return false;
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
        Codes codes{};
        for (int seat = 0; seat < people; ++seat) codes[seat] = {U'k', static_cast<char32_t>(U'1' + seat), U'x'};
        return runUntilInputEnds([&] { playTurns(game, codes, testSession()); });
    }
};

const Hand kTens{33, 34, 35, 36};
const Hand kReverses{48, 49, 50, 51};
const Hand kDoubles{53, 54, 55, 56};
const Hand kSmall{1, 2, 3, 4};

// Every character here takes one column: count all but UTF-8's
// continuation bytes.
std::size_t utf8Columns(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xc0) != 0x80; }));
}

// What a person's turn screen says between its heading and the hand.
std::string tableTold(const std::string& screen) {
    const std::string heading = "=========================\n\n";
    const std::size_t from = screen.find(heading) + heading.size();
    return screen.substr(from, screen.find("Dina kort\n") - from);
}

struct NewsCase {
    const char* name;
    int people;
    std::vector<Seat> seats;
    int current;
    int tableSum;
    std::vector<int> onTop;
    std::string typed;
    std::string told;
};

class RoundNews : public testing::TestWithParam<NewsCase> {};

// The cards laid since the person's last one, one line each, then the
// whole table, on the person's own screen; the computers' turns have no
// screen and no pause of their own. The window holds the whole screen and
// any card's outcome below it.
TEST_P(RoundNews, TellEveryCardAndTheTable) {
    const NewsCase& param = GetParam();
    ArrangedTable table(param.people, param.seats, param.current, param.tableSum);
    scriptWindow(30, 80);
    table.onTop(param.onTop);
    scriptType(param.typed);
    EXPECT_FALSE(table.play());
    const auto screens = screensOf(scriptOutput());
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(tableTold(screens.back()), param.told) << screens.back();
    EXPECT_EQ(scriptOutput().find("(dator)\n==="), std::string::npos);
    for (const std::string& screen : screens) {
        std::size_t start = 0;
        for (std::size_t end = screen.find('\n'); end != std::string::npos; end = screen.find('\n', start)) {
            EXPECT_LE(utf8Columns(screen.substr(start, end - start)), 79u) << screen.substr(start, end - start);
            start = end + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundNews,
    testing::Values(
        NewsCase{"ChipLost", 1, {{kSmall, 3, false}, {kTens, 3, false}}, 1, 12, {}, "",
                 "Spelare 2 (dator) lade 10: summan 22, delbar med 11, en spelmarker förlorad.\n\n"
                 "Du ska lägga 1 kort.\n\nBordssumma: 22\nSpelmarker: Spelare 1 (du): 3, Spelare 2: 2\n"
                 "Datorn spelar plats 2.\nSpelordningen går framåt; efter dig kommer Spelare 2 (dator).\n\n"},
        NewsCase{"BustAndOneMoreCard", 1, {{kSmall, 3, false}, {kTens, 2, false}}, 1, 70, {37, 38}, "",
                 "Spelare 2 (dator) lade 10: summan 80, alla spelmarker förlorade, summan är 0.\n"
                 "Spelare 2 (dator) lade 10: summan 10.\n\n"
                 "Du ska lägga 1 kort.\n\nBordssumma: 10\nSpelmarker: Spelare 1 (du): 3, Spelare 2: sista chans\n"
                 "Datorn spelar plats 2.\nSpelordningen går framåt; efter dig kommer Spelare 2 (dator).\n\n"},
        NewsCase{"Reverse", 1, {{kSmall, 3, false}, {kReverses, 3, false}, {kTens, 1, false}}, 1, 5, {}, "",
                 "Spelare 2 (dator) lade ↔: spelordningen vänds.\n\n"
                 "Du ska lägga 1 kort.\n\nBordssumma: 5\nSpelmarker: Spelare 1 (du): 3, Spelare 2: 3, Spelare 3: 1\n"
                 "Datorer spelar plats 2-3.\nSpelordningen går bakåt; efter dig kommer Spelare 3 (dator).\n\n"},
        NewsCase{"DoubleWithTwoCardsOwed", 1, {{kSmall, 3, false}, {kDoubles, 3, false}}, 1, 5, {}, "",
                 "Spelare 2 (dator) lade 2x: nästa spelare måste lägga dubbelt antal kort.\n\n"
                 "Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n\nBordssumma: 5\nSpelmarker: Spelare 1 (du): 3, Spelare 2: 3\n"
                 "Datorn spelar plats 2.\nSpelordningen går framåt; efter dig kommer Spelare 2 (dator).\n\n"},
        NewsCase{"ComputerLeaving", 1, {{kSmall, 3, false}, {kTens, 0, false}, {kDoubles, 2, false}}, 1, 12, {}, "",
                 "Spelare 2 (dator) lade 10: summan 22 (delbar med 11) utan spelmarker: ute.\n"
                 "Spelare 3 (dator) lade 2x: nästa spelare måste lägga dubbelt antal kort.\n\n"
                 "Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n\nBordssumma: 22\nSpelmarker: Spelare 1 (du): 3, Spelare 2: ute, Spelare 3: 2\n"
                 "Datorer spelar plats 2-3.\nSpelordningen går framåt; efter dig kommer Spelare 3 (dator).\n\n"},
        // Seat 1 lays a ten on 12 without chips and leaves; its pause and
        // the leaving pause take a key each, then seat 2 types its code.
        NewsCase{"PersonLeaving", 2, {{kTens, 0, false}, {kSmall, 3, false}, {kDoubles, 3, false}}, 0, 12, {},
                 "k1x1\n  k2x",
                 "Spelare 1 lade 10: summan 22 (delbar med 11) utan spelmarker: ute.\n\n"
                 "Du ska lägga 1 kort.\n\nBordssumma: 22\nSpelmarker: Spelare 1: ute, Spelare 2 (du): 3, Spelare 3: 3\n"
                 "Datorn spelar plats 3.\nSpelordningen går framåt; efter dig kommer Spelare 3 (dator).\n\n"},
        // A person's card is news to the other people too, as the
        // computers' are.
        NewsCase{"TwoPeopleSeeEachOthersCards", 2, {{kSmall, 3, false}, {kTens, 3, false}, {kDoubles, 3, false}}, 0, 0,
                 {}, "k1x1\n k2x1\n k1x",
                 "Spelare 2 lade 10: summan 12.\n"
                 "Spelare 3 (dator) lade 2x: nästa spelare måste lägga dubbelt antal kort.\n\n"
                 "Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n\nBordssumma: 12\nSpelmarker: Spelare 1 (du): 3, Spelare 2: 3, Spelare 3: 3\n"
                 "Datorn spelar plats 3.\nSpelordningen går framåt; efter dig kommer Spelare 2.\n\n"}),
    [](const testing::TestParamInfo<NewsCase>& info) { return std::string(info.param.name); });

TEST(RoundNews, TwoDoublesOweFourCardsAndSaySo) {
    ArrangedTable table(1, {{kSmall, 3, false}, {kDoubles, 3, false}}, 1, 5);
    table.game.cardsToPlay = 2;
    EXPECT_FALSE(table.play());
    EXPECT_NE(scriptOutput().find("Du ska lägga 4 kort, eftersom förra spelaren lade 2x två gånger.\n"),
              std::string::npos)
        << scriptOutput();
}

// The last person out: no pause after the card, the computers finish at
// once and the end has a screen of its own that starts with how the person
// went out, so one key (the menu's pause) leads back to the menu.
TEST(GameEnd, LastPersonOutSeesHowOnTheEndsOwnScreen) {
    ArrangedTable table(1, {{kTens, 0, false}, {kSmall, 3, false}, {kSmall, 1, false}}, 0, 12);
    table.game.seats[2].hand = {5, 6, 7, 8};
    scriptType("1\n");
    EXPECT_TRUE(table.play());
    const auto screens = screensOf(scriptOutput());
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_TRUE(endsWith(screens[0], "Du lade 10 på bordet, summan blir nu 22.\nDu har utnyttjat din sista chans."))
        << screens[0];
    EXPECT_EQ(screens[1].find(kPause), std::string::npos);
    const std::string top = "Karbunga 77 :: Slut\n====================\n\n"
                            "Tyvärr! Spelare 1, du är ute ur spelet.\n"
                            "Du lade 10, summan blev 22 (delbar med 11) och du hade ingen spelmarker kvar.\n\n";
    ASSERT_EQ(screens[1].substr(0, top.size()), top) << screens[1];
    EXPECT_NE(screens[1].find(" (dator) vann.\n\nStällning\n----------\n1. Spelare "), std::string::npos);
    EXPECT_TRUE(endsWith(screens[1], "3. Spelare 1, ute i runda 1\n\n" + kSeparator)) << screens[1];
}

// The end after the last person's bust, at eight seats, in every window
// the game supports: the title on the first row, how the person went out
// below it, the whole standings and the pause that follows all in sight.
struct EndWindowCase {
    const char* name;
    int rows;
    int columns;
};

class EightSeatEnd : public testing::TestWithParam<EndWindowCase> {};

TEST_P(EightSeatEnd, FitsTheWindowWithItsTitleFirst) {
    const EndWindowCase& window = GetParam();
    std::vector<Seat> seats{{kTens, 0, false}};
    for (int seat = 1; seat < 8; ++seat) {
        const int first = 1 + 4 * seat;
        seats.push_back({{first, first + 1, first + 2, first + 3}, 0, false});
    }
    ArrangedTable table(1, seats, 0, 70);
    scriptWindow(window.rows, window.columns);
    scriptType("1\n");
    EXPECT_TRUE(table.play());
    const auto screens = screensOf(scriptOutput());
    const std::string end = screens.back() + "\n\n" + kPause;
    EXPECT_EQ(end.substr(0, end.find('\n')), "Karbunga 77 :: Slut");
    // Read as sentences, wherever the window broke the lines.
    std::string told = end;
    std::replace(told.begin(), told.end(), '\n', ' ');
    EXPECT_NE(told.find("Tyvärr! Spelare 1, du är ute ur spelet. "
                        "Du lade 10, summan blev 80 (77 eller mer) och du hade ingen spelmarker kvar."),
              std::string::npos)
        << end;
    EXPECT_NE(end.find("8. Spelare 1, ute i runda 1"), std::string::npos) << end;
    int rows = 0;
    for (std::size_t at = 0; at != std::string::npos; at = end.find('\n', at + 1)) ++rows;
    EXPECT_LE(rows, window.rows) << end;
    for (std::size_t at = 0, next = 0; at < end.size(); at = next + 1) {
        next = std::min(end.find('\n', at), end.size());
        EXPECT_LE(utf8Columns(end.substr(at, next - at)), static_cast<std::size_t>(window.columns));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, EightSeatEnd,
                         testing::Values(EndWindowCase{"Standard", 24, 80}, EndWindowCase{"Small", 20, 60},
                                         EndWindowCase{"Wide", 50, 200}),
                         [](const testing::TestParamInfo<EndWindowCase>& info) { return std::string(info.param.name); });

// A person's own turn at eight seats, in every window the game supports,
// with a hand whose 76 busts the table and whose 11 costs a chip: after
// the card is laid, its outcome and the pause below the prompt, every
// screen still has its title on the first row and fits the window.
struct OwnTurnCase {
    const char* name;
    int people;
    std::string typed;
    int rows;
    int columns;
};

class EightSeatTurn : public testing::TestWithParam<OwnTurnCase> {};

TEST_P(EightSeatTurn, KeepsItsTitleOnceTheCardIsLaid) {
    const OwnTurnCase& param = GetParam();
    std::vector<Seat> seats;
    for (int seat = 0; seat < param.people; ++seat) seats.push_back({{47, 41, 29 + seat, 1 + seat}, 3, false});
    // The computers lay small cards first, news for the people to read.
    for (int seat = param.people; seat < 8; ++seat) {
        const int first = 5 + 3 * seat;
        seats.push_back({{first, first + 1, first + 2, 42 + seat % 4}, 3, false});
    }
    ArrangedTable table(param.people, seats, param.people, 0);
    scriptWindow(param.rows, param.columns);
    scriptType(param.typed);
    table.play();
    const auto screens = screensOf(scriptOutput());
    ASSERT_GE(screens.size(), 2u);
    EXPECT_NE(scriptOutput().find("Du lade 76 på bordet"), std::string::npos) << scriptOutput();
    for (const std::string& screen : screens) {
        EXPECT_EQ(screen.rfind("Karbunga 77 :: ", 0), 0u) << screen;
        const auto rows = std::count(screen.begin(), screen.end(), '\n') + 1;
        EXPECT_LE(rows, param.rows) << screen;
        for (std::size_t at = 0, next = 0; at < screen.size(); at = next + 1) {
            next = std::min(screen.find('\n', at), screen.size());
            EXPECT_LE(utf8Columns(screen.substr(at, next - at)), static_cast<std::size_t>(param.columns));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, EightSeatTurn,
    testing::Values(OwnTurnCase{"AloneStandard", 1, "1\n 2\n ", 24, 80}, OwnTurnCase{"AloneSmall", 1, "1\n 2\n ", 20, 60},
                    OwnTurnCase{"AloneWide", 1, "1\n 2\n ", 50, 200},
                    OwnTurnCase{"TwoPeopleStandard", 2, "k1x1\n 2\n ", 24, 80},
                    OwnTurnCase{"TwoPeopleSmall", 2, "k1x1\n 2\n ", 20, 60}),
    [](const testing::TestParamInfo<OwnTurnCase>& info) { return std::string(info.param.name); });

// Hard computers take a while to finish a game nobody is left in: the
// screen says so before they do, and the end follows below. The normal
// level finishes at once and says nothing.
TEST(GameEnd, HardComputersSayTheyAreFinishing) {
    for (Level level : {Level::Hard, Level::Normal}) {
        ArrangedTable table(1, {{kTens, 0, false}, {kSmall, 3, false}, {kSmall, 1, false}}, 0, 12);
        table.game.seats[2].hand = {5, 6, 7, 8};
        testSession().level = level;
        scriptType("1\n");
        EXPECT_TRUE(table.play());
        const std::string output = scriptOutput();
        const std::size_t finishing = output.find("\n\nDatorerna spelar klart spelet...\n");
        if (level == Level::Normal) {
            EXPECT_EQ(finishing, std::string::npos);
            continue;
        }
        ASSERT_NE(finishing, std::string::npos) << output;
        EXPECT_LT(output.find("Du har utnyttjat din sista chans."), finishing);
        EXPECT_LT(finishing, output.find("Tyvärr!"));
        EXPECT_LT(finishing, output.find(" vann.\n\nStällning"));
    }
}

// The end when the last computer leaves while the person waits: a screen
// of its own with what happened, the winner and the standings.
TEST(GameEnd, PersonWinsOnAScreenOfItsOwn) {
    ArrangedTable table(1, {{kSmall, 3, false}, {kTens, 0, false}}, 1, 12);
    EXPECT_TRUE(table.play());
    EXPECT_EQ(scriptOutput(), std::string(kScriptClear) + "Karbunga 77 :: Slut\n====================\n\n" +
                                  "Spelare 2 (dator) lade 10: summan 22 (delbar med 11) utan spelmarker: ute.\n\n" +
                                  "Du vann!\n\nStällning\n----------\n1. Spelare 1\n" +
                                  "2. Spelare 2 (dator), ute i runda 1\n\n" + kSeparator);
}

TEST(ComputerSeats, PeopleCountPromptAsksHowManyPeoplePlay) {
    const std::string output = runProgram("1\n0\n6\n2\nabcabcxyzxyz", 1, false, 3);
    EXPECT_NE(output.find("Hur många personer spelar? (1-5): "), std::string::npos);
    // 0 and 6 are passed over; 2 people and three computers sit down.
    EXPECT_NE(output.find("Spelare 2, mata in en valfri spelkod: "), std::string::npos) << output;
    EXPECT_EQ(output.find("Spelare 3, mata in"), std::string::npos);
    EXPECT_EQ(output.find("Hur många spelare"), std::string::npos);
}

TEST(ComputerSeats, SevenComputersLeaveOnePersonAndNoQuestion) {
    const std::string output = runProgram("1\n", 1, false, 7);
    EXPECT_EQ(output.find("Hur många"), std::string::npos);
    EXPECT_NE(output.find("Spelmarker: Spelare 1 (du): 3, Spelare 2: 3, Spelare 3: 3, Spelare 4: 3,\n"
                          "            Spelare 5: 3, Spelare 6: 3, Spelare 7: 3, Spelare 8: 3\n"
                          "Datorer spelar plats 2-8.\n"),
              std::string::npos)
        << output;
}

TEST(ComputerSeats, OnlyPeopleChooseCodesAndALonePersonNone) {
    const std::string alone = runProgram("1\n1\n", 1, false, 2);
    EXPECT_EQ(alone.find("Spelkod"), std::string::npos);
    EXPECT_EQ(alone.find("spelkod"), std::string::npos);
    EXPECT_NE(alone.find("Dina kort\n"), std::string::npos);

    const std::string two = runProgram("1\n2\nabcabcxyzxyz", 1, false, 2);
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
    // Hard computers think for milliseconds a card and finish the game once
    // the person is out: fewer games of theirs cover the same ground.
    const std::uint32_t games = GetParam().level == Level::Hard ? 2 : 6;
    for (std::uint32_t seed = 1; seed <= games; ++seed) {
        BotPlan plan;
        plan.players = GetParam().players;
        plan.computers = GetParam().computers;
        plan.level = GetParam().level;
        plan.strategy = Strategy::Careful;
        plan.botSeed = seed;
        const std::string output = playByBot(plan, seed);
        const bool computerWon = output.find("(dator) vann.\n\nStällning") != std::string::npos;
        ASSERT_TRUE(computerWon || output.find(" vann.\n\nStällning") != std::string::npos ||
                    output.find("Du vann!\n\nStällning") != std::string::npos)
            << "seed " << seed;
        computerWins += computerWon;
        EXPECT_TRUE(endsWith(output, "4. Avsluta\n\nVal: \n"));
        // Only people's screens show a hand, and no computer has a screen.
        EXPECT_EQ(output.find("(dator)\n="), std::string::npos);
        for (const std::string& screen : screensOf(output)) {
            if (screen.find("Dina kort") == std::string::npos) continue;
            EXPECT_LE(screen[std::string("Karbunga 77 :: Spelare ").size()] - '0',
                      GetParam().players - GetParam().computers);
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
