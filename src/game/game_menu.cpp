#include "game_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../console/console.h"
#include "../console/text.h"
#include "../menu/screens.h"

namespace {

enum Choice { kGoOn = 1, kAdvice = 2, kRules = 3, kEnd = 4 };

int readChoice() {
    int choice = readNumber(true);
    while (choice != kMenuKey && (choice < kGoOn || choice > kEnd)) choice = readNumber(true);
    print("\n");
    // The key that opened the menu closes it too.
    return choice == kMenuKey ? kGoOn : choice;
}

bool isOneOf(const Key& key, const char* letters) {
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        if (key.character == static_cast<unsigned char>(*letter)) return true;
    }
    return false;
}

// A game is not thrown away on one stray key: yes or no, nothing else.
bool confirmEnd() {
    print(_("Vill du avsluta spelet? (j/n): "));
    // TRANSLATORS: the keys that answer yes and no to the question above.
    const char* yes = _("jJ");
    const char* no = _("nN");
    for (;;) {
        const Key key = readKey();
        if (key.extended) continue;
        if (isOneOf(key, yes)) return true;
        if (isOneOf(key, no)) return false;
    }
}

// The card's face and blanks up to four columns.
std::string paddedFace(int card) {
    const std::string face = cardFace(card);
    const std::size_t columns = cardValue(card) == kReverseCard ? 1 : face.size();
    return face + std::string(4 - columns, ' ');
}

// Rounded by hand: the C library's rounding lives in libm, which the game
// does not otherwise load.
int wholePercent(double chance) { return static_cast<int>(chance * 100 + 0.5); }

// What the hard level makes of the hand, from this seat's view alone: the
// chance to win after each card, and the card it would lay. The noise is
// the widest 95% margin of the figures shown.
void showAdvice(const View& view, ComputerRandom& thinking) {
    const HandEstimate estimate = estimateHand(view, thinking, true);
    double widest = 0.0;
    for (double error : estimate.error) widest = std::max(widest, error);
    clearScreen();
    printHeading(_("Tips"));
    print("\n", formatted(_("Chans att vinna spelet efter varje kort (±%d procentenheter):\n"),
                          static_cast<int>(std::ceil(196 * widest))));
    for (int position = 0; position < kHandSize; ++position) {
        const int percent = wholePercent(estimate.chance[position]);
        print(position + 1, ": ", paddedFace(view.hand[position]), percent < 10 ? "  " : percent < 100 ? " " : "",
              percent, " %\n");
    }
    print("\n",
          formatted(_("Den svåra nivån skulle lägga kort %d (%s).\n"), estimate.choice + 1,
                    cardFace(view.hand[estimate.choice]).c_str()),
          "\n", kSeparator, "\n\n", pressAnyKey());
    showingSecret();
    waitForKey();
}

}  // namespace

void runGameMenu(const Game& game, ComputerRandom& thinking) { runGameMenu(viewOf(game), thinking); }

void runGameMenu(const View& view, ComputerRandom& thinking) {
    for (;;) {
        clearScreen();
        printHeading(_("Paus"));
        print(_("1. Fortsätt spelet\n"), _("2. Tips\n"), _("3. Regler\n"), _("4. Avsluta spelet\n"), "\n",
              _("Val: "));
        switch (readChoice()) {
            case kGoOn:
                return;
            case kAdvice:
                // Straight back to the hand: the advice is for this card.
                showAdvice(view, thinking);
                return;
            case kRules:
                showRules();
                print("\n\n", pressAnyKey());
                waitForKey();
                break;
            case kEnd:
                if (confirmEnd()) throw GameAbandoned{};
                break;
        }
    }
}
