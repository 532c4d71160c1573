// The 56 cards. A card is just its number, 1 to 56; everything about it
// follows from the number.
#pragma once

#include <string>

constexpr int kCardCount = 56;
constexpr int kReverseCard = -1;
constexpr int kDoubleCard = -2;

// Points of a number card, or kReverseCard / kDoubleCard.
int cardValue(int card);

// The card's face: "2x", "↔" or the value in decimal.
std::string cardFace(int card);
