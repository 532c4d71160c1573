#include "turn.h"

#include <string>

#include "../console/text.h"
#include "players.h"

namespace {

void showHeading(int seat) {
    clearScreen();
    print("Karbunga 77 :: Spelare ", seat + 1, "\n=========================\n\n");
}

// Wrong codes are asked for again for as long as it takes: there is no way
// to look a forgotten code up, and none to see the hand without it.
void checkCode(int seat, const Code& code) {
    showHeading(seat);
    print("Mata in din spelkod (vad du skriver syns INTE): ");
    Code typed;
    discardTypeahead();
    readCode(typed);
    while (!codeMatches(code, typed)) {
        print("\nFel Kod! Försök igen: ");
        discardTypeahead();
        readCode(typed);
    }
}

void showHand(const Game& game) {
    const Seat& seat = game.seats[game.current];
    showHeading(game.current);
    print("Du ska lägga ", game.cardsToPlay, " kort");
    if (game.cardsPlayed > 0) print(" till");
    print(".\n\n",
          "Bordssumma: ", game.tableSum, "\n",
          "Antal spelmarker: ", seat.chips, "\n\n",
          "Dina kort\n----------\n");
    for (int position = 1; position <= kHandSize; ++position) {
        print(position, ": ");
        printCard(seat.hand[position - 1]);
        print("\n");
    }
    print("\nLägg kort nummer: ");
    showingSecret();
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

void describe(const LayReport& report) {
    switch (report.effect) {
        case Effect::Reverse:
            print("spelordningen vänds");
            return;
        case Effect::Double:
            print("nästa person måste lägga dubbelt antal kort");
            return;
        case Effect::AllChips:
            print("summan blir nu ", report.sum,
                  ".\nDu förlorar alla dina spelmarker och nollställer bordssumman.\nDet är din tur igen");
            break;
        case Effect::ChipLost:
            print("summan blir nu ", report.sum, ".\nDu förlorar en spelmarker");
            break;
        case Effect::Out:
            print("summan blir nu ", report.sum, ".\nDu har utnyttjat din sista chans");
            return;
        case Effect::Sum:
            print("summan blir nu ", report.sum);
            // Without chips the new card waits for the next turn's screen.
            if (report.chips <= 0) return;
            break;
    }
    showNewCard(report.newCard);
}

// The heading of a computer's screen, with what everyone can see of it.
void showComputerHeading(const Game& game) {
    const std::string heading = "Karbunga 77 :: Spelare " + std::to_string(game.current + 1) + " (dator)";
    clearScreen();
    print(heading, "\n", std::string(heading.size() + 1, '='), "\n\n",
          "Bordssumma: ", game.tableSum, "\n",
          "Antal spelmarker: ", game.seats[game.current].chips, "\n\n");
}

// The turn screen's words, told of the computer instead of to the player.
void describeOpenly(const LayReport& report) {
    switch (report.effect) {
        case Effect::Reverse: print("spelordningen vänds"); return;
        case Effect::Double: print("nästa person måste lägga dubbelt antal kort"); return;
        case Effect::Sum: print("summan blir nu ", report.sum); return;
        case Effect::ChipLost: print("summan blir nu ", report.sum, ". Förlorar en spelmarker"); return;
        case Effect::AllChips:
            print("summan blir nu ", report.sum, ". Förlorar alla sina spelmarker och nollställer bordssumman");
            return;
        case Effect::Out: print("summan blir nu ", report.sum, ". Har utnyttjat sin sista chans"); return;
    }
}

}  // namespace

void printCard(int card) { print(cardFace(card)); }

LayReport playTurn(Game& game, const Code& code, bool askCode, Random& random) {
    if (askCode && game.cardsPlayed == 0) checkCode(game.current, code);
    showHand(game);
    const LayReport report = layCard(game, chooseCard() - 1, random);
    print("\nDu lade ");
    printCard(report.card);
    print(" på bordet, ");
    describe(report);
    print(".\n\n", kPressAnyKey);
    waitForKey();
    return report;
}

LayReport playComputerCard(Game& game, Level level, Random& random, ComputerRandom& thinking) {
    if (game.cardsPlayed == 0) showComputerHeading(game);
    const LayReport report = layCard(game, chooseCard(viewOf(game), level, thinking), random);
    print("Lade ");
    printCard(report.card);
    print(" på bordet, ");
    describeOpenly(report);
    print(".");
    // The leaving message follows at once on the same screen.
    if (report.effect == Effect::Out) return report;
    if (!report.turnOver) {
        print("\n");
        return report;
    }
    print("\n\n", kPressAnyKey);
    waitForKey();
    return report;
}
