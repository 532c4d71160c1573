#include "turn.h"

#include "../cards/cards.h"
#include "../console/console.h"
#include "../console/text.h"
#include "players.h"
#include "rules.h"

namespace {

void showHeading(int seat) {
    clearScreen();
    print("Karbunga 77 :: Spelare ", seat + 1, "\n=========================\n\n");
}

// Wrong codes are asked for again for as long as it takes: there is no way
// to look a forgotten code up, and none to see the hand without it.
void checkCode(int seat) {
    showHeading(seat);
    print("Mata in din spelkod (vad du skriver syns INTE): ");
    Code typed;
    readCode(typed);
    while (!codeMatches(seat, typed)) {
        print("\nFel Kod! Försök igen: ");
        readCode(typed);
    }
}

void showHand(int seat, int tableSum, int cardsToPlay, int cardsPlayed) {
    const Player& player = players[seat];
    showHeading(seat);
    print("Du ska lägga ", cardsToPlay, " kort");
    if (cardsPlayed > 0) print(" till");
    print(".\n\n",
          "Bordssumma: ", tableSum, "\n",
          "Antal spelmarker: ", player.chips, "\n\n",
          "Dina kort\n----------\n");
    for (int position = 1; position <= kHandSize; ++position) {
        print(position, ": ");
        printCard(player.hand[position - 1]);
        print("\n");
    }
    print("\nLägg kort nummer: ");
}

int chooseCard() {
    int choice = readNumber();
    while (choice < 1 || choice > kHandSize) choice = readNumber();
    return choice;
}

void showNewCard(int card) {
    print(".\nDitt nya kort blev ");
    printCard(card);
}

// Tells what the number card will do, by the same rules the game loop then
// applies.
void describeSum(int sum, int chips, int newCard) {
    print("summan blir nu ", sum);
    const bool penalty = bustsTable(sum) || costsChip(sum);
    if (chips <= 0) {
        if (penalty) print(".\nDu har utnyttjat din sista chans");
        return;
    }
    if (bustsTable(sum)) {
        print(".\nDu förlorar alla dina spelmarker och nollställer bordssumman.\nDet är din tur igen");
    } else if (costsChip(sum)) {
        print(".\nDu förlorar en spelmarker");
    }
    showNewCard(newCard);
}

}  // namespace

void printCard(int card) { print(cardFace(card)); }

int playTurn(int seat, int tableSum, Pile& deck, int cardsToPlay, int cardsPlayed) {
    if (cardsPlayed == 0) checkCode(seat);
    showHand(seat, tableSum, cardsToPlay, cardsPlayed);
    int& position = players[seat].hand[chooseCard() - 1];
    const int laid = position;
    position = deck.top();
    deck.pop();

    print("\nDu lade ");
    printCard(laid);
    print(" på bordet, ");
    const int value = cardValue(laid);
    if (value == kReverseCard) {
        print("spelordningen vänds");
    } else if (value == kDoubleCard) {
        print("nästa person måste lägga dubbelt antal kort");
    } else {
        describeSum(tableSum + value, players[seat].chips, position);
    }
    print(".\n\n", kPressAnyKey);
    waitForKey();
    return laid;
}
