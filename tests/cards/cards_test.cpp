/*
 * Checks the mapping from card number to value and face from two sides. A parameterised test pins
 * single cards at the edges of each run of numbers, where an off-by-one would show, and a second
 * test walks the whole set and compares its total and the copies of each value.
 */
#include "cards/cards.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct CardCase {
    int card;
    int value;
    const char* face;
};

class CardTable : public testing::TestWithParam<CardCase> {};

TEST_P(CardTable, ValueAndFace) {
    // EXPECT rather than ASSERT, so a wrong value still lets the face be checked.
    EXPECT_EQ(cardValue(GetParam().card), GetParam().value) << "card " << GetParam().card;
    EXPECT_EQ(cardFace(GetParam().card), GetParam().face) << "card " << GetParam().card;
}

// The first and last card of every range.
INSTANTIATE_TEST_SUITE_P(RangeEdges, CardTable,
                         testing::Values(CardCase{1, 2, "2"}, CardCase{8, 9, "9"}, CardCase{9, 2, "2"},
                                         CardCase{16, 9, "9"}, CardCase{17, 2, "2"}, CardCase{24, 9, "9"},
                                         CardCase{25, 0, "0"}, CardCase{28, 0, "0"}, CardCase{29, -10, "-10"},
                                         CardCase{30, -10, "-10"}, CardCase{32, -10, "-10"},
                                         CardCase{33, 10, "10"}, CardCase{40, 10, "10"},
                                         CardCase{41, 11, "11"}, CardCase{46, 66, "66"},
                                         CardCase{47, 76, "76"}, CardCase{48, kReverseCard, "↔"},
                                         CardCase{50, kReverseCard, "↔"}, CardCase{52, kReverseCard, "↔"},
                                         CardCase{53, kDoubleCard, "2x"}, CardCase{55, kDoubleCard, "2x"},
                                         CardCase{56, kDoubleCard, "2x"}));

TEST(CardSet, MatchesTheListInTheRules) {
    std::map<int, int> copies;
    int total = 0;
    for (int card = 1; card <= kCardCount; ++card) {
        int value = cardValue(card);
        ++copies[value];
        // Reverse and double cards stay out of the sum only while their codes are negative and not
        // -10.
        if (value >= 0 || value == -10) total += value;
    }
    // 132 for three each of 2 to 9, minus 40, plus 80 for the tens, 231 for 11 to 66, and 76.
    EXPECT_EQ(total, 479);
    // A value no card had reads as 0 here, since the map's [] adds it, so the check fails rather
    // than throws.
    for (int number = 2; number <= 9; ++number) EXPECT_EQ(copies[number], 3) << number;
    EXPECT_EQ(copies[0], 4);
    EXPECT_EQ(copies[-10], 4);
    EXPECT_EQ(copies[10], 8);
    for (int doubleDigit = 11; doubleDigit <= 66; doubleDigit += 11) EXPECT_EQ(copies[doubleDigit], 1);
    EXPECT_EQ(copies[76], 1);
    EXPECT_EQ(copies[kReverseCard], 5);
    // With this one the expected counts add up to 56.
    EXPECT_EQ(copies[kDoubleCard], 4);
}

}  // namespace
