#include "menu.h"

#include "../console/console.h"
#include "../console/text.h"
#include "../game/game.h"
#include "../game/keeping.h"

namespace {

int readInRange(int lowest, int highest) {
    int count = readNumber();
    while (count < lowest || count > highest) count = readNumber();
    return count;
}

// The seats of a game. With computers in the last seats the question is
// how many people play; when only one can, nobody is asked.
int readPlayerCount(const Session& session) {
    if (session.computers == 0) {
        print(formatted(_("Hur många spelare? (%d-%d): "), kMinPlayers, kMaxPlayers));
        return readInRange(kMinPlayers, kMaxPlayers);
    }
    const int mostPeople = kMaxPlayers - session.computers;
    if (mostPeople == 1) return kMaxPlayers;
    print(formatted(_("Hur många personer spelar? (1-%d): "), mostPeople));
    return readInRange(1, mostPeople) + session.computers;
}

}  // namespace

void runMenu(Session& session) {
    offerSavedGame(session);
    bool running = true;
    while (running) {
        clearScreen();
        printHeading(_("Meny"));
        print(_("1. Nytt Spel\n"), _("2. Regler\n"), _("3. Om\n"), _("4. Avsluta\n"), "\n", _("Val: "));
        const int choice = readNumber();
        print("\n");
        bool pause = true;
        switch (choice) {
            // A game ended from its own menu goes straight back here.
            case 1: pause = mayStartNewGame(session) && playGame(readPlayerCount(session), session); break;
            case 2: showRules(); break;
            case 3: showAbout(); break;
            case 4: running = false; break;
            default: print(_("Felaktigt val!")); break;
        }
        // Every screen stays up until a key is pressed.
        if (running && pause) {
            print("\n\n", pressAnyKey());
            waitForKey();
        }
    }
}
