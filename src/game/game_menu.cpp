#include "game_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../console/console.h"
#include "../console/text.h"
#include "../menu/screens.h"
#include "turn.h"

namespace {

enum Choice { kGoOn = 1, kAdvice = 2, kRules = 3, kEnd = 4 };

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

// The card's face and blanks up to four columns.
std::string paddedFace(int card) {
    const std::string face = cardFace(card);
    const std::size_t columns = cardValue(card) == kReverseCard ? 1 : face.size();
    return face + std::string(4 - columns, ' ');
}

int wholePercent(double chance) { return static_cast<int>(std::lround(chance * 100)); }

// What the hard level makes of the hand, from this seat's view alone: the
// chance to win after each card, and the card it would lay. The noise is
// the widest 95% margin of the figures shown.
void showAdvice(const Game& game, ComputerRandom& thinking) {
    const View view = viewOf(game);
    const HandEstimate estimate = estimateHand(view, thinking, true);
    double widest = 0.0;
    for (double error : estimate.error) widest = std::max(widest, error);
    clearScreen();
    print("Karbunga 77 :: Tips\n====================\n\n",
          "Chans att vinna spelet efter varje kort (±", static_cast<int>(std::ceil(196 * widest)),
          " procentenheter):\n");
    for (int position = 0; position < kHandSize; ++position) {
        const int percent = wholePercent(estimate.chance[position]);
        print(position + 1, ": ", paddedFace(view.hand[position]), percent < 10 ? "  " : percent < 100 ? " " : "",
              percent, " %\n");
    }
    print("\nDen svåra nivån skulle lägga kort ", estimate.choice + 1, " (", cardFace(view.hand[estimate.choice]),
          ").\n\n", kSeparator, "\n\n", kPressAnyKey);
    showingSecret();
    waitForKey();
}

}  // namespace

void runGameMenu(const Game& game, ComputerRandom& thinking) {
    for (;;) {
        clearScreen();
        print("Karbunga 77 :: Paus\n====================\n",
              "1. Fortsätt spelet\n", "2. Tips\n", "3. Regler\n", "4. Avsluta spelet\n\n", "Val: ");
        switch (readChoice()) {
            case kGoOn:
                return;
            case kAdvice:
                // Straight back to the hand: the advice is for this card.
                showAdvice(game, thinking);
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
