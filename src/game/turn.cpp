#include "turn.h"

#include "../console/text.h"
#include "game_menu.h"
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

// Two cards or more are owed for the 2x cards of the turn before.
void printOwed(const Game& game) {
    int doubles = 0;
    for (int owed = game.cardsToPlay; owed > 1; owed /= 2) ++doubles;
    print(", eftersom förra spelaren lade 2x");
    if (doubles == 2) print(" två gånger");
    if (doubles == 3) print(" tre gånger");
    if (doubles > 3) print(" ", doubles, " gånger");
}

void showHand(const Game& game, const Chronicle* news) {
    const Seat& seat = game.seats[game.current];
    showHeading(game.current);
    if (news != nullptr) printNews(*news, game.current);
    print("Du ska lägga ", game.cardsToPlay, " kort");
    if (game.cardsPlayed > 0) print(" till");
    if (news != nullptr && game.cardsPlayed == 0 && game.cardsToPlay > 1) printOwed(game);
    print(".\n\n", "Bordssumma: ", game.tableSum, "\n");
    if (news != nullptr) {
        printTable(game, *news);
    } else {
        print("Antal spelmarker: ", seat.chips, "\n");
    }
    print("\n", "Dina kort\n----------\n");
    for (int position = 1; position <= kHandSize; ++position) {
        print(position, ": ");
        printCard(seat.hand[position - 1]);
        print("\n");
    }
    print("\nLägg kort nummer: ");
    showingSecret();
}

// A number from 1 to 4; Escape or F1 opens the game's menu, after which
// the screen is drawn again.
int chooseCard(const Game& game, ComputerRandom& thinking, const Chronicle* news) {
    for (;;) {
        const int choice = readNumber(true);
        if (choice >= 1 && choice <= kHandSize) return choice;
        if (choice == kMenuKey) {
            runGameMenu(game, thinking);
            showHand(game, news);
        }
    }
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

}  // namespace

void printCard(int card) { print(cardFace(card)); }

LayReport playTurn(Game& game, const Code& code, bool askCode, Session& session, const Chronicle* news) {
    if (askCode && game.cardsPlayed == 0) checkCode(game.current, code);
    showHand(game, news);
    const LayReport report = layCard(game, chooseCard(game, session.thinking, news) - 1, session.random);
    print("\nDu lade ");
    printCard(report.card);
    print(" på bordet, ");
    describe(report);
    print(".");
    // The last person to leave a table of computers goes straight on to
    // the end of the game: nobody is left to wait for.
    if (news != nullptr && report.effect == Effect::Out && !personStillIn(game, *news)) return report;
    print("\n\n", kPressAnyKey);
    waitForKey();
    return report;
}
