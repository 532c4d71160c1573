#include "game_menu.h"

#include "../console/console.h"
#include "../console/text.h"
#include "../menu/screens.h"

namespace {

enum Choice { kGoOn = 1, kRules = 2, kEnd = 3 };

int readChoice() {
    int choice = readNumber(true);
    while (choice != kMenuKey && (choice < kGoOn || choice > kEnd)) choice = readNumber(true);
    print("\n");
    // The key that opened the menu closes it too.
    return choice == kMenuKey ? kGoOn : choice;
}

// A game is not thrown away on one stray key: j or n, nothing else.
bool confirmEnd() {
    print("Vill du avsluta spelet? (j/n): ");
    for (;;) {
        const Key key = readKey();
        if (key.extended) continue;
        if (key.character == 'j' || key.character == 'J') return true;
        if (key.character == 'n' || key.character == 'N') return false;
    }
}

}  // namespace

void runGameMenu(const Game&) {
    for (;;) {
        clearScreen();
        print("Karbunga 77 :: Paus\n====================\n",
              "1. Fortsätt spelet\n", "2. Regler\n", "3. Avsluta spelet\n\n", "Val: ");
        switch (readChoice()) {
            case kGoOn:
                return;
            case kRules:
                showRules();
                print("\n\n", kPressAnyKey);
                waitForKey();
                break;
            case kEnd:
                if (confirmEnd()) throw GameAbandoned{};
                break;
        }
    }
}
