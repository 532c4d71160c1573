// The frame of the game's files, and the two kinds of content in it.
#include "store/record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/script.h"
#include "game_in_play.h"
#include "store/results.h"
#include "store/saved_game.h"

namespace {

TEST(Record, ChecksumIsTheStandardCrc32) {
    // The check value every CRC-32 implementation is tried with.
    EXPECT_EQ(crc32Of("123456789"), 0xcbf43926u);
    EXPECT_EQ(crc32Of(""), 0u);
}

TEST(Record, SealedContentOpensAsItWas) {
    const std::string sealed = sealRecord("results", 1, "a 1\nb 2\n");
    char tail[32];
    std::snprintf(tail, sizeof tail, "crc32 %08x\n", crc32Of("karbunga77 results 1\na 1\nb 2\n"));
    EXPECT_EQ(sealed, std::string("karbunga77 results 1\na 1\nb 2\n") + tail);
    std::string content;
    ASSERT_EQ(openRecord(sealed, "results", 1, content), Opened::Good);
    EXPECT_EQ(content, "a 1\nb 2\n");
}

struct OpenCase {
    const char* name;
    std::string bytes;
    Opened expected;
};

class Opening : public testing::TestWithParam<OpenCase> {};

TEST_P(Opening, TellsWhatIsWrong) {
    std::string content;
    EXPECT_EQ(openRecord(GetParam().bytes, "results", 1, content), GetParam().expected);
}

const std::string kGood = sealRecord("results", 1, "result hard 4 23 7 3 1\n");

std::string flipped(std::string text, std::size_t at) {
    text[at] ^= 0x01;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, Opening,
    testing::Values(OpenCase{"Good", kGood, Opened::Good}, OpenCase{"Empty", "", Opened::Damaged},
                    OpenCase{"CutInTheFirstLine", kGood.substr(0, 12), Opened::Damaged},
                    OpenCase{"CutInTheContent", kGood.substr(0, 30), Opened::Damaged},
                    OpenCase{"CutInTheChecksum", kGood.substr(0, kGood.size() - 3), Opened::Damaged},
                    OpenCase{"ByteChanged", flipped(kGood, 30), Opened::Damaged},
                    OpenCase{"ChecksumChanged", flipped(kGood, kGood.size() - 2), Opened::Damaged},
                    OpenCase{"LaterVersion", sealRecord("results", 2, "result hard 4 23 7 3 1\n"),
                             Opened::UnknownVersion},
                    OpenCase{"OtherKind", sealRecord("game", 1, "seats 2 1\n"), Opened::NotOurs},
                    OpenCase{"OtherProgram", "[settings]\nvolume=3\n", Opened::NotOurs}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(Results, ContentReadsBackAndRunsAreCounted) {
    Results results;
    for (bool won : {true, true, false, true, true, true, false, true}) addResult(results, Level::Hard, 4, won);
    addResult(results, Level::Easy, 2, true);
    const Tally& hard = tallyOf(results, Level::Hard, 4);
    EXPECT_EQ(hard.games, 8);
    EXPECT_EQ(hard.wins, 6);
    EXPECT_EQ(hard.bestRun, 3);
    EXPECT_EQ(hard.currentRun, 1);
    const std::string content = resultsContent(results);
    EXPECT_EQ(content, "result easy 2 1 1 1 1\nresult hard 4 8 6 3 1\n");
    Results again;
    ASSERT_TRUE(readResults(content, again));
    EXPECT_EQ(resultsContent(again), content);
}

TEST(Results, ContentThatCannotBeRightIsRefused) {
    Results results;
    for (const char* content : {"result hard 4 5 6 1 1\n", "result hard 9 5 1 1 1\n", "result expert 4 5 1 1 1\n",
                                "result hard 4 5 2 1 2\n", "result hard 4 0 0 0 0\n", "result hard 4 5 1 1\n",
                                "result hard 4 5 1 1 1 1\n", "result hard 4 -5 1 1 1\n", "result hard 4 05 1 1 1\n",
                                "result hard 4 5 1 1 1\nresult hard 4 5 1 1 1\n", "score 3\n", "result hard 4 5 1 1 1"}) {
        EXPECT_FALSE(readResults(content, results)) << content;
    }
}

TEST(Results, LineAndAllLinesInSwedish) {
    Tally tally{23, 7, 3, 1};
    EXPECT_EQ(resultLine(Level::Hard, 4, tally), "Mot svåra datorer vid 4 platser: 7 vinster av 23 spel (30 %).");
    EXPECT_EQ(resultLine(Level::Easy, 2, Tally{1, 1, 1, 1}), "Mot lätta datorer vid 2 platser: 1 vinst av 1 spel (100 %).");
    // 2 of 3 is 66.7 %: rounded to the nearest.
    EXPECT_EQ(resultLine(Level::Normal, 8, Tally{3, 2, 2, 0}),
              "Mot normala datorer vid 8 platser: 2 vinster av 3 spel (67 %).");
    Results results;
    EXPECT_EQ(resultLines(results), "Inga resultat mot datorn ännu.\n");
    tallyOf(results, Level::Hard, 4) = tally;
    tallyOf(results, Level::Easy, 3) = Tally{2, 0, 0, 0};
    EXPECT_EQ(resultLines(results),
              "Mot lätta datorer vid 3 platser: 0 vinster av 2 spel (0 %).\n  Längsta vinstsvit 0, nuvarande 0.\n"
              "Mot svåra datorer vid 4 platser: 7 vinster av 23 spel (30 %).\n  Längsta vinstsvit 3, nuvarande 1.\n");
}

// Every line of the results fits 79 columns in either language, however
// large the counts grow: short ones keep the runs on the same line.
struct StatsWidthCase {
    const char* name;
    Language language;
    Tally tally;
    int lines;
};

class StatsWidth : public testing::TestWithParam<StatsWidthCase> {};

TEST_P(StatsWidth, EveryLineFitsSeventyNineColumns) {
    const StatsWidthCase& the = GetParam();
    scriptReset();
    scriptLanguage(the.language);
    Results results;
    tallyOf(results, Level::Normal, 8) = the.tally;
    const std::string lines = resultLines(results);
    int count = 0;
    for (std::size_t at = 0, end = 0; at < lines.size(); at = end + 1, ++count) {
        end = lines.find('\n', at);
        EXPECT_LE(displayWidth(lines.substr(at, end - at)), 79) << lines;
    }
    EXPECT_EQ(count, the.lines) << lines;
    scriptLanguage(Language::Swedish);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, StatsWidth,
    testing::Values(StatsWidthCase{"SwedishFew", Language::Swedish, Tally{1, 1, 1, 1}, 2},
                    StatsWidthCase{"SwedishMost", Language::Swedish, Tally{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, 3},
                    StatsWidthCase{"EnglishFew", Language::English, Tally{1, 1, 1, 1}, 2},
                    StatsWidthCase{"EnglishMost", Language::English, Tally{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, 3}),
    [](const testing::TestParamInfo<StatsWidthCase>& info) { return std::string(info.param.name); });

TEST(Results, LineInEnglish) {
    scriptReset();
    scriptLanguage(Language::English);
    EXPECT_EQ(resultLine(Level::Hard, 4, Tally{23, 7, 3, 1}),
              "Against hard computers at 4 seats: 7 wins in 23 games (30 %).");
    EXPECT_EQ(resultLine(Level::Easy, 2, Tally{1, 1, 1, 1}), "Against easy computers at 2 seats: 1 win in 1 game (100 %).");
    scriptReset();
}

// Codes, the computers' generator and the level too.
SavedGame aFullGame() {
    SavedGame saved = gameInPlay(77, 2, 9);
    saved.codes[0] = {U'a', U'å', 0xdc80};
    saved.codes[1] = {U'1', U'2', U'3'};
    saved.thinking = ComputerRandom{0xfedcba9876543210u};
    saved.level = Level::Hard;
    return saved;
}

// A game of the seeded generator and one of the wide generator.
std::vector<SavedGame> bothGenerators() {
    SavedGame wide = aFullGame();
    wide.random = wideRandom({1, 2, 3, 0xffffffffu, 5, 6, 7, 0x80000000u});
    wide.random.position = UINT64_MAX - 100;
    wide.dealKnown = true;
    wide.dealt = wideRandom({9, 8, 7, 6, 5, 4, 3, 2});
    return {aFullGame(), wide};
}

TEST(SavedGames, ContentReadsBackFieldForField) {
    for (const SavedGame& saved : bothGenerators()) {
        ASSERT_FALSE(saved.game.seats[0].out);
        SavedGame again;
        ASSERT_TRUE(readSavedGame(savedGameContent(saved), kSavedGameVersion, again));
        EXPECT_EQ(savedGameContent(again), savedGameContent(saved));
        // Played on, both deal and lay the same cards.
        SavedGame original = saved;
        for (int card = 0; card < 40 && !gameOver(original.game); ++card) {
            const LayReport expected = layCard(original.game, card % kHandSize, original.random);
            const LayReport actual = layCard(again.game, card % kHandSize, again.random);
            ASSERT_EQ(actual.card, expected.card);
            ASSERT_EQ(actual.newCard, expected.newCard);
            ASSERT_EQ(actual.sum, expected.sum);
        }
        EXPECT_EQ(savedGameContent(again), savedGameContent(original));
        again = SavedGame{};
        ASSERT_TRUE(readSavedGame(savedGameContent(saved), kSavedGameVersion, again));
        EXPECT_EQ(again.random.wide, saved.random.wide);
        EXPECT_EQ(again.random.state, saved.random.state);
        EXPECT_EQ(again.random.key, saved.random.key);
        EXPECT_EQ(again.random.position, saved.random.position);
        EXPECT_EQ(again.thinking.state, saved.thinking.state);
        EXPECT_EQ(again.codes, saved.codes);
        EXPECT_EQ(again.level, Level::Hard);
        EXPECT_EQ(again.chronicle.round, saved.chronicle.round);
        EXPECT_EQ(again.chronicle.cards.size(), 9u);
        EXPECT_EQ(again.chronicle.toldTo, saved.chronicle.toldTo);
    }
}

// A game saved before the wide generator: its generator's line is the
// seeded state alone.
TEST(SavedGames, TheFirstVersionStillReads) {
    const SavedGame saved = aFullGame();
    std::string content = savedGameContent(saved);
    const std::string seeded = "random seeded ";
    content.erase(content.find(seeded) + 7, seeded.size() - 7);
    // Nor did it know the deal.
    content.erase(content.find("dealt 0\n"), 8);
    SavedGame again;
    ASSERT_TRUE(readSavedGame(content, 1, again)) << content;
    EXPECT_FALSE(again.random.wide);
    EXPECT_EQ(again.random.state, saved.random.state);
    EXPECT_EQ(savedGameContent(again), savedGameContent(saved));
    // The first version knew no other generator; the second always says which.
    EXPECT_FALSE(readSavedGame(content, kSavedGameVersion, again));
    EXPECT_FALSE(readSavedGame(savedGameContent(saved), 1, again));
}

// A line of the content replaced by another.
std::string withLine(const std::string& content, const std::string& start, const std::string& line) {
    const std::size_t at = content.find("\n" + start) + 1;
    return content.substr(0, at) + line + content.substr(content.find('\n', at));
}

TEST(SavedGames, GamesThatDoNotAddUpAreRefused) {
    const std::string content = savedGameContent(aFullGame());
    SavedGame saved;
    for (const std::string& changed :
         {withLine(content, "seat ", "seat 3 0 1 1 1 1"), withLine(content, "turn ", "turn 9 1 0 1 0 1 4"),
          withLine(content, "turn ", "turn 0 0 0 1 0 1 4"), withLine(content, "turn ", "turn 0 1 0 0 0 1 4"),
          withLine(content, "turn ", "turn 0 1 0 1 0 1 3"), withLine(content, "deck ", "deck 1 57"),
          withLine(content, "level ", "level expert"), withLine(content, "cards ", "cards 99"),
          withLine(content, "card ", "card 0 60 2 5 1 3 0 0"), withLine(content, "told ", "told 99 0"),
          withLine(content, "random ", "random other 5"), withLine(content, "random ", "random wide 1 2 3"),
          withLine(content, "random ", "random wide 1 2 3 4 5 6 7 8 9 10"),
          withLine(content, "random ", "random wide 1 2 3 4 5 6 7 4294967296 9"),
          withLine(content, "random ", "random seeded 4294967296"),
          content.substr(0, content.size() - 5), content + "extra 1\n", std::string("")}) {
        EXPECT_FALSE(readSavedGame(changed, kSavedGameVersion, saved)) << changed;
    }
}

// The people's names travel in lines of their own, only for the seats that
// have one; a name with a blank or a percent sign comes back whole.
TEST(SavedGames, NamesReadBackAndGamesWithoutThemStillRead) {
    SavedGame saved = aFullGame();
    saved.chronicle.names[1] = "Bo 100% Åström";
    const std::string content = savedGameContent(saved);
    EXPECT_NE(content.find("\nname 1 Bo%20100%25%20Åström\n"), std::string::npos) << content;
    EXPECT_EQ(content.find("\nname 0 "), std::string::npos) << content;
    SavedGame again;
    ASSERT_TRUE(readSavedGame(content, kSavedGameVersion, again));
    EXPECT_EQ(again.chronicle.names, saved.chronicle.names);
    EXPECT_EQ(savedGameContent(again), content);
    // Saved before there were names: the same game, every seat by number.
    const std::string unnamed = savedGameContent(aFullGame());
    for (int version : {2, 3, kSavedGameVersion}) {
        std::string lines = unnamed;
        // Nor did they know the deal.
        if (version < 4) lines.erase(lines.find("dealt 0\n"), 8);
        ASSERT_TRUE(readSavedGame(lines, version, again)) << version;
        EXPECT_EQ(again.chronicle.names, SavedGame{}.chronicle.names);
    }
}

// A name that could drive the terminal or confuse the seats is no name
// this program writes.
TEST(SavedGames, NamesThatCannotBeShownAreRefused) {
    SavedGame saved = aFullGame();
    saved.chronicle.names[0] = "Anna";
    const std::string content = savedGameContent(saved);
    const std::string named = "name 0 Anna\n";
    ASSERT_NE(content.find(named), std::string::npos);
    const auto replaced = [&](const std::string& lines) {
        return content.substr(0, content.find(named)) + lines + content.substr(content.find(named) + named.size());
    };
    SavedGame again;
    for (const std::string& changed :
         {replaced("name 0 %1B[2J\n"), replaced("name 0 An%C2%9Bna\n"), replaced("name 0 An\xffna\n"),
          replaced("name 0 An%E2%80%AEna\n"), replaced("name 0 -\n"), replaced("name 0\n"),
          replaced("name 0 Anna Bo\n"), replaced("name 2 Anna\n"), replaced("name 0 Anna\nname 0 Bo\n"),
          replaced("name 0 An%4\n")}) {
        EXPECT_FALSE(readSavedGame(changed, kSavedGameVersion, again)) << changed;
    }
    // Out of its place, after the rounds, the line is no part of the game.
    std::string moved = replaced("");
    moved.insert(moved.find("\ncards ") + 1, named);
    EXPECT_FALSE(readSavedGame(moved, kSavedGameVersion, again)) << moved;
}

// The chronicle of four seats written as turns, "0n 1dd 2r": each turn its
// seat, then its cards, n a number card that costs nothing, d a 2x, r a
// reverse, b a bust that costs every chip (one more card follows in the
// same turn). The last card of each turn ends it, and each seat has been
// told up to its own last card.
StoredChronicle chronicleOf(const std::string& turns) {
    StoredChronicle chronicle;
    chronicle.people = 1;
    for (std::size_t at = 0; at < turns.size(); ++at) {
        if (turns[at] == ' ') continue;
        const int seat = turns[at] - '0';
        for (++at; at < turns.size() && turns[at] != ' '; ++at) {
            LayReport card;
            card.seat = seat;
            card.chips = 3;
            card.newCard = 2;
            switch (turns[at]) {
                case 'd': card.card = 53; card.effect = Effect::Double; break;
                case 'r': card.card = 48; card.effect = Effect::Reverse; break;
                case 'b': card.card = 41; card.effect = Effect::AllChips; card.sum = 80; card.chips = 0; break;
                default: card.card = 1; card.sum = 2; break;
            }
            chronicle.cards.push_back(card);
        }
        chronicle.cards.back().turnOver = true;
        chronicle.toldTo[static_cast<std::size_t>(seat)] = chronicle.cards.size();
    }
    return chronicle;
}

struct NewsCase {
    const char* name;
    const char* turns;
    bool believed;
    // Where the first seat was told up to, when not its own last card.
    int toldFirst = -1;
};

class NewsHeld : public testing::TestWithParam<NewsCase> {};

// A saved game holds only the cards the other seats could have laid since
// each seat's own last turn: a game holding more is refused, whatever it
// says, as no game could have written it; up to that, it reads back.
TEST_P(NewsHeld, AsFarAsTheSeatsCouldHaveLaidIt) {
    SavedGame saved = gameInPlay(77, 1, 0);
    saved.chronicle = chronicleOf(GetParam().turns);
    if (GetParam().toldFirst >= 0) saved.chronicle.toldTo[0] = static_cast<std::size_t>(GetParam().toldFirst);
    SavedGame again;
    EXPECT_EQ(readSavedGame(savedGameContent(saved), kSavedGameVersion, again), GetParam().believed);
}

// Games really played, saved after every card until a seat leaves (which
// this fixture does not tell the chronicle), are all believed: the bound
// is never a real game's.
TEST(NewsHeld, EveryRealGameIsBelieved) {
    int saves = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        for (int cards = 1;; ++cards) {
            const SavedGame saved = gameInPlay(seed, 1, cards);
            if (saved.game.playersLeft < 4 || gameOver(saved.game)) break;
            SavedGame again;
            ASSERT_TRUE(readSavedGame(savedGameContent(saved), kSavedGameVersion, again))
                << "seed " << seed << ", " << cards << " cards";
            ++saves;
        }
    }
    EXPECT_GT(saves, 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewsHeld,
    testing::Values(NewsCase{"ARoundOfOthers", "0n 1n 2n 3n", true},
                    NewsCase{"AFourthTurnBeforeTheSeatsOwn", "0n 1n 2n 3n 1n", false},
                    NewsCase{"TurnedOnceTwoRoundsFit", "0n 1r 2n 3n 1n 2n 3n", true},
                    NewsCase{"TurnedOnceAndThenSeven", "0n 1r 2n 3n 1n 2n 3n 1n", false},
                    NewsCase{"TwoCardsAfterA2x", "0d 1nn 2n 3n", true},
                    NewsCase{"ThreeCardsAfterA2x", "0d 1nnn 2n 3n", false},
                    NewsCase{"FourAfterTwo2xInOneTurn", "0d 1dd 2nnnn 3n", true},
                    NewsCase{"TwoCardsOwedNothing", "0n 1nn 2n 3n", false},
                    NewsCase{"OneMoreAfterABust", "0n 1bn 2n 3n", true},
                    NewsCase{"TwoMoreAfterABust", "0n 1bnn 2n 3n", false},
                    NewsCase{"TheSeatsOwnCardInItsNews", "0n 1n 2n 3n 0n", false, 1},
                    NewsCase{"NothingLaidYet", "", true}),
    [](const testing::TestParamInfo<NewsCase>& info) { return std::string(info.param.name); });

}  // namespace
