#include "cards.h"

#include "../console/console.h"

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

void printCard(int card) {
    int value = cardValue(card);
    if (value == kDoubleCard) {
        print("2x");
    } else if (value == kReverseCard) {
        print("↔");
    } else {
        print(value);
    }
}
