#include "game/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cards/cards.h"
#include "console/script.h"
#include "engine/rules.h"
#include "invariants.h"
#include "session.h"

namespace {

const std::string kSeparator = "------- ------ ----- ---- --- -- -";
const std::string kPause = "Tryck på valfri tangent för att fortsätta...";

// What the game looked like after each laid card.
struct Snapshot {
    int current;
    int tableSum;
    int cardsToPlay;
    int direction;
    int playersLeft;
    std::size_t deckSize;
    std::string breach;
};
std::vector<Snapshot> snapshots;

void record(const Game& game, const LayReport&) {
    snapshots.push_back({game.current, game.tableSum, game.cardsToPlay, game.direction, game.playersLeft,
                         game.deck.size(), invariantBreach(game)});
}

// A game in progress, arranged card by card: the given hands, and every
// other card in the draw pile, low number cards on top so that the
// replacements drawn are harmless.
class ArrangedGame : public testing::Test {
protected:
    Game game;
    Codes codes{};

    void SetUp() override {
        resetAll();
        snapshots.clear();
        onCardLaid = record;
    }
    void TearDown() override { onCardLaid = nullptr; }

    void seat(int index, std::array<int, 4> hand, int chips) {
        game.seats[index] = Seat{hand, chips, false};
        codes[index] = {'k', static_cast<unsigned char>('1' + index), 'x'};
        inHands.insert(hand.begin(), hand.end());
    }
    void leaveSeat(int index) {
        game.seats[index] = Seat{{0, 0, 0, 0}, 0, true};
        codes[index] = {'o', 'u', 't'};
    }
    void start(int count, int tableSum = 0) {
        game.count = count;
        game.tableSum = tableSum;
        game.playersLeft = 0;
        for (int index = 0; index < count; ++index) game.playersLeft += !game.seats[index].out;
        for (int card = kCardCount; card >= 1; --card) {
            if (!inHands.count(card)) game.deck.push(card);
        }
    }
    // Plays until the scripted keys run out; true when the game ended.
    bool play() {
        return runUntilInputEnds([&] { playTurns(game, codes, testSession()); });
    }
    std::vector<std::string> screens() const { return screensOf(scriptOutput()); }

private:
    std::set<int> inHands;
};

// Key presses for one card: the code on a turn's first card, the position,
// the pause.
std::string firstCard(int index, int position) {
    return botCode(index) + std::to_string(position) + "\n ";
}
std::string nextCard(int position) { return std::to_string(position) + "\n "; }

void expectNoBreach() {
    for (const Snapshot& snapshot : snapshots) EXPECT_EQ(snapshot.breach, "");
}

TEST_F(ArrangedGame, ReverseWithTwoPlayersStillPassesTheTurn) {
    seat(0, {48, 29, 30, 31}, 3);
    seat(1, {32, 25, 26, 27}, 3);
    start(2);
    scriptType(firstCard(0, 1));
    EXPECT_FALSE(play());
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].direction, -1);
    EXPECT_EQ(snapshots[0].tableSum, 0);
    EXPECT_EQ(screens().back().rfind("Karbunga 77 :: Spelare 2\n", 0), 0u);
    expectNoBreach();
}

TEST_F(ArrangedGame, ReverseTurnsTheOrderWithThreePlayers) {
    seat(0, {48, 29, 30, 31}, 3);
    seat(1, {32, 25, 26, 27}, 3);
    seat(2, {28, 1, 2, 3}, 3);
    start(3);
    scriptType(firstCard(0, 1));
    EXPECT_FALSE(play());
    EXPECT_EQ(screens().back().rfind("Karbunga 77 :: Spelare 3\n", 0), 0u);
}

struct DoubleCase {
    const char* name;
    std::vector<int> secondSeatPositions;  // of hand {54, 55, 1, 2}
    // What the third seat is told it owes, and why.
    const char* owedByThirdSeat;
};

class DoubleCards : public ArrangedGame, public testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleCards, DoubleTheNextPlayersCardsCountedFromOne) {
    seat(0, {53, 25, 26, 27}, 3);
    seat(1, {54, 55, 3, 4}, 3);
    seat(2, {28, 5, 6, 7}, 3);
    start(3);
    scriptType(firstCard(0, 1));
    const auto& positions = GetParam().secondSeatPositions;
    scriptType(firstCard(1, positions[0]));
    scriptType(nextCard(positions[1]));
    scriptType(botCode(2));
    EXPECT_FALSE(play());
    auto all = screens();
    ASSERT_GE(all.size(), 3u);
    EXPECT_NE(all[3].find("Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n"), std::string::npos);
    EXPECT_NE(all[4].find("Du ska lägga 1 kort till.\n"), std::string::npos);
    const std::string owed = std::string(GetParam().owedByThirdSeat) + "\n";
    EXPECT_EQ(all.back().rfind("Karbunga 77 :: Spelare 3\n", 0), 0u);
    EXPECT_NE(all.back().find(owed), std::string::npos) << all.back();
    expectNoBreach();
}

INSTANTIATE_TEST_SUITE_P(Counts, DoubleCards,
                         testing::Values(DoubleCase{"OneDoubleThenANumber", {1, 3},
                                                    "Du ska lägga 2 kort, eftersom förra spelaren lade 2x."},
                                         DoubleCase{"TwoDoubles", {1, 2},
                                                    "Du ska lägga 4 kort, eftersom förra spelaren lade 2x två gånger."},
                                         DoubleCase{"NumbersOnly", {3, 4}, "Du ska lägga 1 kort."}),
                         [](const testing::TestParamInfo<DoubleCase>& info) { return std::string(info.param.name); });

TEST_F(ArrangedGame, ThreeDoublesInATurnMeanEight) {
    seat(0, {53, 54, 55, 25}, 3);
    seat(1, {26, 27, 28, 1}, 3);
    start(2);
    game.cardsToPlay = 3;
    scriptType(firstCard(0, 1) + nextCard(2) + nextCard(3) + botCode(1));
    EXPECT_FALSE(play());
    EXPECT_NE(screens().back().find("Du ska lägga 8 kort, eftersom förra spelaren lade 2x tre gånger.\n"),
              std::string::npos);
}

// At a table of people only, a person's screen tells the cards laid since
// their last one and the whole table, as at a table with computers. At 24
// rows a 3 would cost a chip, and the lines it would take below the prompt
// leave no room for the blank line above it.
TEST_F(ArrangedGame, PeopleOnlySeeTheNewsAndTheTable) {
    seat(0, {33, 25, 26, 27}, 3);
    seat(1, {28, 1, 2, 3}, 3);
    seat(2, {4, 5, 6, 7}, 1);
    start(3, 20);
    scriptType(firstCard(0, 1) + botCode(1));
    EXPECT_FALSE(play());
    EXPECT_EQ(screens().back(), "Karbunga 77 :: Spelare 2\n=========================\n\n"
                                "Spelare 1 lade 10: summan 30.\n\n"
                                "Du ska lägga 1 kort.\n\n"
                                "Bordssumma: 30\n"
                                "Spelmarker: Spelare 1: 3, Spelare 2 (du): 3, Spelare 3: 1\n"
                                "Spelordningen går framåt; efter dig kommer Spelare 3.\n\n"
                                "Dina kort\n----------\n1: 0\n2: 2\n3: 3\n4: 4\n"
                                "Lägg kort nummer: ");
}

TEST(DoubledCount, DoublesUpToTheCapAndNoFurther) {
    const std::pair<int, int> cases[] = {
        {1, 2}, {2, 4}, {4, 8}, {1 << 29, 1 << 30}, {1 << 30, 1 << 30}};
    for (auto [count, doubled] : cases) EXPECT_EQ(doubledCount(count), doubled) << count;
}

TEST_F(ArrangedGame, BustWithChipsOwesExactlyOneMoreCard) {
    // Four cards owed; the second one busts.
    seat(0, {1, 33, 25, 26}, 2);
    seat(1, {27, 28, 2, 3}, 3);
    start(2, 70);
    game.cardsToPlay = 4;
    scriptType(firstCard(0, 1) + nextCard(2) + nextCard(3) + botCode(1));
    EXPECT_FALSE(play());
    ASSERT_EQ(snapshots.size(), 3u);
    EXPECT_EQ(snapshots[1].tableSum, 0);
    EXPECT_EQ(snapshots[1].cardsToPlay, 1);
    EXPECT_EQ(snapshots[1].deckSize, 56u - 8u);  // both laid cards back in the draw pile
    EXPECT_EQ(game.seats[0].chips, 0);
    auto all = screens();
    EXPECT_NE(all[3].find("Du ska lägga 1 kort till.\n\nBordssumma: 0\n"
                          "Spelmarker: Spelare 1 (du): sista chans, Spelare 2: 3\n"),
              std::string::npos);
    EXPECT_EQ(all.back().rfind("Karbunga 77 :: Spelare 2\n", 0), 0u);
    expectNoBreach();
}

TEST_F(ArrangedGame, DoubleThenBustStillDoublesTheNextPlayer) {
    seat(0, {53, 33, 25, 26}, 1);
    seat(1, {27, 28, 2, 3}, 3);
    start(2, 70);
    game.cardsToPlay = 2;
    scriptType(firstCard(0, 1) + nextCard(2) + nextCard(3) + botCode(1));
    EXPECT_FALSE(play());
    EXPECT_NE(screens().back().find("Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n"), std::string::npos);
    expectNoBreach();
}

TEST_F(ArrangedGame, ElevenWithoutChipsLeavesAndTheSumStays) {
    seat(0, {2, 25, 26, 27}, 0);  // card 2 is a 3: 30 + 3 = 33
    seat(1, {28, 1, 3, 4}, 3);
    seat(2, {5, 6, 7, 8}, 3);
    start(3, 30);
    scriptType(firstCard(0, 1) + " " + botCode(1));
    EXPECT_FALSE(play());
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].playersLeft, 2);
    EXPECT_EQ(snapshots[0].tableSum, 33);
    EXPECT_TRUE(game.seats[0].out);
    auto all = screens();
    // The notice follows the card's screen, or where that has no rows left
    // for it, has a screen of its own under the person's name.
    EXPECT_TRUE(endsWith(all[1], "summan blir nu 33.\nDu har utnyttjat din sista chans.\n\n" + kPause)) << all[1];
    EXPECT_EQ(all[2], "Karbunga 77 :: Spelare 1\n=========================\n\n" + kSeparator +
                          "\n\nTyvärr!\nSpelare 1, du är ute ur spelet.\n\n" + kSeparator + "\n\n" + kPause);
    EXPECT_NE(all.back().find("Bordssumma: 33\n"), std::string::npos);
    expectNoBreach();
}

TEST_F(ArrangedGame, SecondToLastLeavingEndsWithTheWinnerAtOnce) {
    seat(0, {25, 26, 27, 28}, 3);
    seat(1, {33, 1, 3, 4}, 0);
    start(2, 70);
    game.current = 1;
    scriptType(firstCard(1, 1));
    EXPECT_TRUE(play());
    // The end on a screen of its own, which starts with how the seat went out.
    EXPECT_TRUE(endsWith(scriptOutput(), "\n\n" + kPause + std::string(kScriptClear) +
                                             "Karbunga 77 :: Slut\n====================\n\n"
                                             "Tyvärr! Spelare 2, du är ute ur spelet.\n"
                                             "Du lade 10, summan blev 80 (77 eller mer) och du hade ingen spelmarker kvar.\n\n"
                                             "Spelare 1 vann.\n\nStällning\n----------\n"
                                             "1. Spelare 1\n2. Spelare 2, ute i runda 1\n\n" + kSeparator))
        << scriptOutput();
    EXPECT_EQ(scriptUnread(), 0u);
    // The bust shuffled the table in, then the hand: all back in the pile.
    EXPECT_EQ(snapshots[0].deckSize, 52u);
    expectNoBreach();
}

TEST_F(ArrangedGame, PendingDoublesPassOverSeatsThatAreOut) {
    seat(0, {53, 25, 26, 27}, 3);
    leaveSeat(1);
    leaveSeat(2);
    seat(3, {28, 1, 2, 3}, 3);
    for (int index = 4; index < 8; ++index) seat(index, {4 + 4 * index, 5 + 4 * index, 6 + 4 * index, 7 + 4 * index}, 3);
    start(8);
    scriptType(firstCard(0, 1) + botCode(3));
    EXPECT_FALSE(play());
    EXPECT_EQ(screens().back().rfind("Karbunga 77 :: Spelare 4\n", 0), 0u);
    EXPECT_NE(screens().back().find("Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n"), std::string::npos);
}

TEST_F(ArrangedGame, LeavingPlayersDoublesStillApply) {
    seat(0, {53, 2, 26, 27}, 0);
    seat(1, {28, 1, 3, 4}, 3);
    seat(2, {5, 6, 7, 8}, 3);
    start(3, 30);
    game.cardsToPlay = 2;
    scriptType(firstCard(0, 1) + nextCard(2) + " " + botCode(1));
    EXPECT_FALSE(play());
    EXPECT_TRUE(game.seats[0].out);
    EXPECT_NE(screens().back().find("Du ska lägga 2 kort, eftersom förra spelaren lade 2x.\n"), std::string::npos);
}

TEST_F(ArrangedGame, EmptyDrawPileIsRefilledFromTheTable) {
    seat(0, {1, 2, 3, 4}, 3);
    seat(1, {5, 6, 7, 8}, 3);
    start(2, 5);
    // All but one of the other cards already lie on the table.
    while (game.deck.size() > 1) {
        game.table.push(game.deck.top());
        game.deck.pop();
    }
    scriptType(firstCard(0, 1) + firstCard(1, 1) + botCode(0));
    EXPECT_FALSE(play());
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[0].deckSize, 0u);
    // The second card was drawn from the refilled pile; the sum went on.
    EXPECT_EQ(snapshots[1].deckSize, 56u - 8u - 1u);
    EXPECT_EQ(snapshots[1].tableSum, 5 + 2 + 6);
    expectNoBreach();
}

struct BotCase {
    int players;
    Strategy strategy;
};

std::string nameOfTable(const testing::TestParamInfo<BotCase>& info) {
    static const char* const names[] = {"Random", "Careful", "Reckless"};
    return std::to_string(info.param.players) + names[static_cast<int>(info.param.strategy)];
}

class WholeGames : public testing::TestWithParam<BotCase> {
protected:
    void SetUp() override {
        snapshots.clear();
        onCardLaid = record;
    }
    void TearDown() override { onCardLaid = nullptr; }
};

TEST_P(WholeGames, EveryCardOnceAfterEveryLaidCardAndAWinner) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        snapshots.clear();
        BotPlan plan;
        plan.players = GetParam().players;
        plan.strategy = GetParam().strategy;
        plan.botSeed = seed * 7;
        plan.games = 2;
        plan.wrongCodeEvery = 5;
        std::string output = playByBot(plan, seed);
        ASSERT_FALSE(snapshots.empty());
        for (const Snapshot& snapshot : snapshots) ASSERT_EQ(snapshot.breach, "") << "seed " << seed;
        std::size_t wins = 0;
        for (std::size_t at = output.find(" vann.\n\n"); at != std::string::npos; at = output.find(" vann.\n\n", at + 1)) ++wins;
        EXPECT_EQ(wins, 2u) << "seed " << seed;
        // Both games ended and the menu's quit was reached.
        EXPECT_TRUE(endsWith(output, "4. Avsluta\n\nVal: \n")) << "seed " << seed;
        EXPECT_EQ(output.find("Felaktigt val!"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, WholeGames,
    testing::Values(BotCase{2, Strategy::Random}, BotCase{3, Strategy::Careful}, BotCase{4, Strategy::Reckless},
                    BotCase{5, Strategy::Careful}, BotCase{6, Strategy::Random}, BotCase{8, Strategy::Careful},
                    BotCase{8, Strategy::Reckless}),
    nameOfTable);

struct NamedCase {
    const char* name;
    int players;
    int computers;
    std::vector<std::string> names;
};

class NamedSeats : public testing::TestWithParam<NamedCase> {};

// The text with every run of blanks and line ends as one blank: the lines
// as written, wherever the window broke them.
std::string collapsed(const std::string& text) {
    std::string whole;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!whole.empty() && whole.back() != ' ')) whole += blank ? ' ' : c;
    }
    return whole;
}

// The standings of the last end, "1. NAME" first, from the collapsed text.
std::vector<std::string> standingsOf(const std::string& text, std::size_t seats) {
    const std::string heading = "Ställning ---------- ";
    std::size_t at = text.rfind(heading) + heading.size();
    std::vector<std::string> standings;
    for (std::size_t place = 1; place <= seats; ++place) {
        const std::string next = place < seats ? " " + std::to_string(place + 1) + ". " : " -------";
        const std::size_t end = text.find(next, at);
        std::string line = text.substr(at, end - at);
        line.erase(0, line.find(". ") + 2);
        standings.push_back(line.substr(0, line.find(", ute i runda")));
        at = end + 1;
    }
    return standings;
}

// Whole games whose people named their seats after the number of players:
// the names stand on the code screen, the turn screens, the news and the
// standings, and nothing calls a named seat by its number; the seats
// without a name keep theirs. Every line fits the window, wide names too.
TEST_P(NamedSeats, NamesStandOnEveryScreenOfTheGame) {
    const NamedCase& the = GetParam();
    const int people = the.players - the.computers;
    std::vector<std::string> called;
    for (int seat = 0; seat < the.players; ++seat) {
        const bool named = seat < static_cast<int>(the.names.size());
        called.push_back(named           ? the.names[static_cast<std::size_t>(seat)]
                         : seat < people ? "Spelare " + std::to_string(seat + 1)
                                         : "Spelare " + std::to_string(seat + 1) + " (dator)");
    }
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        BotPlan plan;
        plan.players = the.players;
        plan.computers = the.computers;
        plan.names = the.names;
        plan.strategy = Strategy::Reckless;
        plan.botSeed = seed;
        const std::string output = playByBot(plan, seed);
        // A long name breaks its line in the window.
        const std::string unbroken = collapsed(output);
        for (int seat = 0; seat < people; ++seat) {
            const std::string& name = called[static_cast<std::size_t>(seat)];
            if (people > 1) {
                EXPECT_NE(unbroken.find(" " + name + ", mata in en valfri spelkod: "), std::string::npos) << name;
            }
            EXPECT_NE(unbroken.find("Karbunga 77 :: " + name + " ="), std::string::npos) << name;
        }
        for (std::size_t seat = 0; seat < the.names.size(); ++seat) {
            EXPECT_EQ(output.find("Spelare " + std::to_string(seat + 1)), std::string::npos) << output;
        }
        // Everyone's chips on the first hand, the seat at the keyboard marked.
        // The computers' seats are told apart in a line of their own.
        const auto bare = [&](std::size_t seat) {
            return seat < the.names.size() ? the.names[seat] : "Spelare " + std::to_string(seat + 1);
        };
        std::string chips = "Spelmarker: " + bare(0) + " (du): 3";
        for (std::size_t seat = 1; seat < called.size(); ++seat) chips += ", " + bare(seat) + ": 3";
        EXPECT_NE(unbroken.find(chips + " "), std::string::npos) << output;
        EXPECT_NE(unbroken.find(called[1] + " lade "), std::string::npos) << output;
        std::vector<std::string> standings = standingsOf(unbroken, called.size());
        if (people > 1 || standings[0] != called[0]) {
            EXPECT_NE(unbroken.find(" " + standings[0] + " vann. "), std::string::npos) << output;
        }
        std::sort(standings.begin(), standings.end());
        std::vector<std::string> everyone = called;
        std::sort(everyone.begin(), everyone.end());
        EXPECT_EQ(standings, everyone);
        std::size_t at = 0;
        for (std::size_t end = output.find('\n'); end != std::string::npos; at = end + 1, end = output.find('\n', at)) {
            std::string line = output.substr(at, end - at);
            // A screen cleared after a pause starts a line of its own.
            const std::size_t clear = line.rfind(kScriptClear);
            if (clear != std::string::npos) line.erase(0, clear + kScriptClear.size());
            ASSERT_LE(displayWidth(line), 80) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NamedSeats,
    testing::Values(NamedCase{"EveryoneNamed", 3, 0, {"Anna", "Bo", "Cia"}},
                    NamedCase{"TwoOfFourNamed", 4, 0, {"Åsa Ek", "Bo"}},
                    NamedCase{"PeopleAmongComputers", 4, 2, {"Anna", "Bo"}},
                    NamedCase{"AloneAgainstComputers", 3, 2, {"Anna"}},
                    NamedCase{"EightWideNames", 8, 0,
                              {"李李李李李李李李李李李李李李李李李李李李李李李李李李李李李李李李", "Bo", "Cia", "Dan", "Eva", "Fia",
                               "Gun", "Hjalmar Hjalmarsson-Åkerlund d ä"}}),
    [](const testing::TestParamInfo<NamedCase>& info) { return std::string(info.param.name); });

TEST(CarefulPlay, EightCarefulPlayersEmptyTheDrawPileAndPlayOn) {
    int emptied = 0;
    onCardLaid = record;
    for (std::uint32_t seed = 1; seed <= 20 && emptied == 0; ++seed) {
        snapshots.clear();
        BotPlan plan;
        plan.players = 8;
        plan.strategy = Strategy::Careful;
        plan.botSeed = seed;
        std::string output = playByBot(plan, seed);
        for (const Snapshot& snapshot : snapshots) {
            ASSERT_EQ(snapshot.breach, "");
            emptied += snapshot.deckSize == 0;
        }
        EXPECT_NE(output.find(" vann."), std::string::npos);
    }
    onCardLaid = nullptr;
    EXPECT_GT(emptied, 0);
}

}  // namespace
