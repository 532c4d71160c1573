#include "cards.h"


int cardValue(int card) {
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

std::string cardFace(int card) {
    const int value = cardValue(card);
    if (value == kDoubleCard) return "2x";
    if (value == kReverseCard) return "↔";
    return std::to_string(value);
}
