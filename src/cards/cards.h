// The 56 cards. A card is just its number, 1 to 56; everything about it
// follows from the number.
#pragma once

#include <string>

constexpr int kCardCount = 56;
constexpr int kReverseCard = -1;
constexpr int kDoubleCard = -2;

// Points of a number card, or kReverseCard / kDoubleCard, by ranges of
// card numbers.
constexpr int cardValueByRange(int card) {
    if (card <= 8) return card + 1;
    if (card <= 16) return card - 7;
    if (card <= 24) return card - 15;
    if (card <= 28) return 0;
    if (card <= 32) return -10;
    if (card <= 40) return 10;
    if (card <= 46) return 11 * card - 440;
    if (card == 47) return 76;
    if (card <= 52) return kReverseCard;
    return kDoubleCard;
}

// The same, looked up: computer players ask it millions of times a second,
// and a chain of range tests is a chain of branches to mispredict.
struct CardValues {
    int value[kCardCount + 1] = {};
    constexpr CardValues() {
        for (int card = 1; card <= kCardCount; ++card) value[card] = cardValueByRange(card);
    }
};
inline constexpr CardValues kCardValues;

constexpr int cardValue(int card) { return kCardValues.value[card]; }

// The card's face: "2x", "↔" or the value in decimal.
std::string cardFace(int card);
