#include "menu.h"

#include "../console/console.h"
#include "../console/text.h"
#include "../game/game.h"

namespace {

int readPlayerCount(const Session& session) {
    const int fewest = fewestPlayers(session);
    print("Hur många spelare? (", fewest, "-", kMaxPlayers, "): ");
    int count = readNumber();
    while (count < fewest || count > kMaxPlayers) count = readNumber();
    return count;
}

}  // namespace

void runMenu(Session& session) {
    bool running = true;
    while (running) {
        clearScreen();
        print("Karbunga 77 :: Meny\n====================\n",
              "1. Nytt Spel\n", "2. Regler\n", "3. Om\n", "4. Avsluta\n\n", "Val: ");
        const int choice = readNumber();
        print("\n");
        switch (choice) {
            case 1: playGame(readPlayerCount(session), session); break;
            case 2: showRules(); break;
            case 3: showAbout(); break;
            case 4: running = false; break;
            default: print("Felaktigt val!"); break;
        }
        // Every screen stays up until a key is pressed.
        if (running) {
            print("\n\n", kPressAnyKey);
            waitForKey();
        }
    }
}
