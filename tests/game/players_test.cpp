#include "game/players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "console/script.h"
#include "session.h"

namespace {

const std::string kCodeScreen =
    "Karbunga 77 :: Spelkod\n=======================\n"
    "Varje spelare behöver en spelkod.\n"
    "Denna ser till så att bara den enskilde spelaren kan se sina kort.\n"
    // Its one line wider than the window is broken between words.
    "Koden ska vara 3 tecken lång (exakt), och du måste komma ihåg den under spelets\ngång.\n"
    "Vad du skriver kommer INTE att synas, och du ska INTE trycka Enter efter att du\n"
    "har matat in 3 tecken.\n"
    "Du kan inte heller använda backsteg för att ta bort tecken du skrivit.\n\n";
const std::string kSeparatorBlock = "------- ------ ----- ---- --- -- -\n\n";

Codes codes;

std::u32string codeOf(int seat) { return std::u32string(codes[seat].begin(), codes[seat].end()); }

bool setUp(int count) {
    codes = {};
    return runUntilInputEnds([&] { setupCodes(count, codes); });
}

struct WarningCase {
    const char* name;
    bool inputTerminal;
    bool outputTerminal;
    bool warned;
};

class ScreenThatCannotBeEmptied : public testing::TestWithParam<WarningCase> {};

// People at a terminal whose screen cannot be cleared are told, and must
// press a key, before the first code; a script has nobody to tell.
TEST_P(ScreenThatCannotBeEmptied, IsToldBeforeTheFirstCode) {
    resetAll(1, GetParam().inputTerminal);
    scriptReset(GetParam().inputTerminal, GetParam().outputTerminal);
    // The key the warning waits for, once it is up.
    if (GetParam().warned) scriptType("x");
    scriptPause();
    scriptType("abcabc");
    scriptPause();
    scriptType("xyzxyz");
    ASSERT_TRUE(setUp(2));
    const std::string warning =
        "Karbunga 77 :: Varning\n=======================\n"
        "Skärmen kan inte tömmas här, så en hand kan synas för nästa spelare.\n"
        "Spela säkert i en terminal som kan tömma skärmen: utan rör, med TERM satt.\n"
        "\nTryck på valfri tangent för att fortsätta...";
    const std::string output = scriptOutput();
    // Output to a pipe is not broken to a window's width: only the first
    // lines are the same either way.
    const std::string codeHeading = kCodeScreen.substr(0, kCodeScreen.find("Koden"));
    if (GetParam().warned) {
        EXPECT_EQ(output.rfind(warning + codeHeading, 0), 0u) << output;
        EXPECT_EQ(codeOf(0), U"abc");
    } else {
        const std::string clear(GetParam().outputTerminal ? kScriptClear : "");
        EXPECT_EQ(output.rfind(clear + codeHeading, 0), 0u) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ScreenThatCannotBeEmptied,
                         testing::Values(WarningCase{"KeysAndScreenOnATerminal", true, true, false},
                                         WarningCase{"ScreenToAPipe", true, false, true},
                                         WarningCase{"KeysFromAPipe", false, true, false},
                                         WarningCase{"BothPiped", false, false, false}),
                         [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST(SetupPlayers, MismatchIsAskedAgainWithoutANewSeparator) {
    resetAll();
    scriptType("abcabd" "abcabc" "xyzxyz");
    ASSERT_TRUE(setUp(2));
    EXPECT_EQ(scriptOutput(),
              std::string(kScriptClear) + kCodeScreen + kSeparatorBlock +
                  "Spelare 1, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n"
                  "Du angav två olika spelkoder! Försök igen.\n\n"
                  "Spelare 1, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n" +
                  // No rows are left for the next two prompts at 24 rows.
                  std::string(kScriptClear) + "Karbunga 77 :: Spelkod\n=======================\n\n" + kSeparatorBlock +
                  "Spelare 2, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n");
    EXPECT_EQ(codeOf(0), U"abc");
    EXPECT_EQ(codeOf(1), U"xyz");
}

TEST(SetupPlayers, EightPlayersEachChooseACode) {
    resetAll();
    for (int seat = 0; seat < 8; ++seat) scriptType(botCode(seat) + botCode(seat));
    ASSERT_TRUE(setUp(8));
    for (int seat = 0; seat < 8; ++seat) {
        const std::string bot = botCode(seat);
        EXPECT_EQ(codeOf(seat), std::u32string(bot.begin(), bot.end()));
    }
    EXPECT_EQ(scriptUnread(), 0u);
}

// Eight people choose their codes, one of them twice over a mismatch, in
// the smallest and the standard window: the prompts that would push the
// title out of the window start a new screen under it.
TEST(SetupPlayers, EightCodesKeepTheTitleInSight) {
    for (auto [rows, columns] : {std::pair{24, 80}, std::pair{20, 60}}) {
        resetAll();
        scriptWindow(rows, columns);
        for (int seat = 0; seat < 8; ++seat) {
            if (seat == 5) scriptType("abcabd");
            scriptType(botCode(seat) + botCode(seat));
        }
        ASSERT_TRUE(setUp(8));
        EXPECT_EQ(scriptUnread(), 0u);
        const auto screens = screensOf(scriptOutput());
        EXPECT_GE(screens.size(), 3u);
        for (const std::string& screen : screens) {
            EXPECT_EQ(screen.rfind("Karbunga 77 :: Spelkod\n", 0), 0u) << screen;
            EXPECT_LE(std::count(screen.begin(), screen.end(), '\n') + 1, rows) << screen;
        }
        EXPECT_NE(scriptOutput().find("Du angav två olika spelkoder! Försök igen.\n"), std::string::npos);
    }
}

TEST(SetupPlayers, SpecialKeysMakeACodeAndArrowsFillNothing) {
    resetAll();
    // Enter, Backspace, Escape twice over; then a code with an arrow inside.
    scriptType("\r\x7f\x1b");
    scriptPause();
    scriptType("\r\x7f\x1b");
    scriptPause();
    scriptType("p\x1b[Bqrpqr");
    ASSERT_TRUE(setUp(2));
    EXPECT_EQ(codeOf(0), U"\r\x7f\x1b");
    EXPECT_EQ(codeOf(1), U"pqr");
    EXPECT_EQ(scriptOutput().find("Du angav"), std::string::npos);
}

TEST(SetupPlayers, SameCodeForTwoSeatsIsFine) {
    resetAll();
    scriptType("abcabcabcabc");
    ASSERT_TRUE(setUp(2));
    EXPECT_EQ(codeOf(0), codeOf(1));
}

struct MatchCase {
    std::u32string stored;
    std::u32string typed;
    bool matches;
};

class CodeMatches : public testing::TestWithParam<MatchCase> {};

TEST_P(CodeMatches, ComparesExactBytes) {
    Code stored;
    Code typed;
    for (int i = 0; i < 3; ++i) {
        stored[i] = GetParam().stored[i];
        typed[i] = GetParam().typed[i];
    }
    EXPECT_EQ(codeMatches(stored, typed), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Bytes, CodeMatches,
                         testing::Values(MatchCase{U"abc", U"abc", true}, MatchCase{U"abc", U"abC", false},
                                         MatchCase{U"abc", U"Abc", false}, MatchCase{U"abc", U"bca", false},
                                         MatchCase{U"\r\x7f\x1b", U"\r\x7f\x1b", true},
                                         MatchCase{U"åäö", U"åäö", true}, MatchCase{U"åäö", U"åä÷", false},
                                         // Characters that once shared a byte are told apart.
                                         MatchCase{U"€ab", U"¬ab", false}, MatchCase{U"😀ab", U"😠ab", false}));

}  // namespace
