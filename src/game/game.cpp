#include "game.h"

#include "../console/console.h"
#include "../console/text.h"
#include "turn.h"

void (*onCardLaid)(const Game& game, const LayReport& report) = nullptr;

namespace {

// Follows directly on the turn screen of the card that put the seat out.
void showLeaving(const Game& game, int seat) {
    print("\n\n", kSeparator, "\n\n",
          "Tyvärr!\nSpelare ", seat + 1, ", du är ute ur spelet.\n\n",
          kSeparator, "\n\n");
    // When only the winner is left, the winner's line follows at once.
    if (!gameOver(game)) {
        print(kPressAnyKey);
        waitForKey();
    }
}

void announceWinner(const Game& game) { print("Spelare ", winner(game) + 1, " vann.\n\n", kSeparator); }

}  // namespace

void playGame(int count, Random& random) {
    Game game;
    startGame(game, count, random);
    Codes codes{};
    setupCodes(count, codes);
    playTurns(game, codes, random);
}

void playTurns(Game& game, const Codes& codes, Random& random) {
    while (!gameOver(game)) {
        const LayReport report = playTurn(game, codes[game.current], random);
        if (report.effect == Effect::Out) showLeaving(game, report.seat);
        if (onCardLaid) onCardLaid(game, report);
    }
    announceWinner(game);
}
