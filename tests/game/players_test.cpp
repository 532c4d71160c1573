#include "game/players.h"

#include <gtest/gtest.h>

#include <string>

#include "console/script.h"
#include "session.h"

namespace {

const std::string kCodeScreen =
    "Karbunga 77 :: Spelkod\n=======================\n"
    "Varje spelare behöver en spelkod.\n"
    "Denna ser till så att bara den enskilde spelaren kan se sina kort.\n"
    "Koden ska vara 3 tecken lång (exakt), och du måste komma ihåg den under spelets gång.\n"
    "Vad du skriver kommer INTE att synas, och du ska INTE trycka Enter efter att du\n"
    "har matat in 3 tecken.\n"
    "Du kan inte heller använda backsteg för att ta bort tecken du skrivit.\n\n";
const std::string kSeparatorBlock = "------- ------ ----- ---- --- -- -\n\n";

Codes codes;

std::string codeOf(int seat) { return std::string(codes[seat].begin(), codes[seat].end()); }

bool setUp(int count) {
    codes = {};
    return runUntilInputEnds([&] { setupCodes(count, codes); });
}

TEST(SetupPlayers, MismatchIsAskedAgainWithoutANewSeparator) {
    resetAll();
    scriptType("abcabd" "abcabc" "xyzxyz");
    ASSERT_TRUE(setUp(2));
    EXPECT_EQ(scriptOutput(),
              std::string(kScriptClear) + kCodeScreen + kSeparatorBlock +
                  "Spelare 1, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n"
                  "Du angav två olika spelkoder! Försök igen.\n\n"
                  "Spelare 1, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n" +
                  kSeparatorBlock +
                  "Spelare 2, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n");
    EXPECT_EQ(codeOf(0), "abc");
    EXPECT_EQ(codeOf(1), "xyz");
}

TEST(SetupPlayers, EightPlayersEachChooseACode) {
    resetAll();
    for (int seat = 0; seat < 8; ++seat) scriptType(botCode(seat) + botCode(seat));
    ASSERT_TRUE(setUp(8));
    for (int seat = 0; seat < 8; ++seat) EXPECT_EQ(codeOf(seat), botCode(seat));
    EXPECT_EQ(scriptUnread(), 0u);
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
    EXPECT_EQ(codeOf(0), "\r\x7f\x1b");
    EXPECT_EQ(codeOf(1), "pqr");
    EXPECT_EQ(scriptOutput().find("Du angav"), std::string::npos);
}

TEST(SetupPlayers, SameCodeForTwoSeatsIsFine) {
    resetAll();
    scriptType("abcabcabcabc");
    ASSERT_TRUE(setUp(2));
    EXPECT_EQ(codeOf(0), codeOf(1));
}

struct MatchCase {
    const char* stored;
    const char* typed;
    bool matches;
};

class CodeMatches : public testing::TestWithParam<MatchCase> {};

TEST_P(CodeMatches, ComparesExactBytes) {
    Code stored;
    Code typed;
    for (int i = 0; i < 3; ++i) {
        stored[i] = static_cast<unsigned char>(GetParam().stored[i]);
        typed[i] = static_cast<unsigned char>(GetParam().typed[i]);
    }
    EXPECT_EQ(codeMatches(stored, typed), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Bytes, CodeMatches,
                         testing::Values(MatchCase{"abc", "abc", true}, MatchCase{"abc", "abC", false},
                                         MatchCase{"abc", "Abc", false}, MatchCase{"abc", "bca", false},
                                         MatchCase{"\r\x7f\x1b", "\r\x7f\x1b", true},
                                         MatchCase{"\xe5\xe4\xf6", "\xe5\xe4\xf6", true},
                                         MatchCase{"\xe5\xe4\xf6", "\xe5\xe4\xf7", false}));

}  // namespace
