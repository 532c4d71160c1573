/*
 * Turns a card number into the short text of its face.
 */
#include "cards.h"

std::string cardFace(int card) {
    const int value = cardValue(card);
    if (value == kDoubleCard) return "2x";
    if (value == kReverseCard) return "↔";
    return std::to_string(value);
}
