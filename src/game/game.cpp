#include "game.h"

#include <algorithm>

#include "../console/console.h"
#include "../console/text.h"
#include "turn.h"

void (*onCardLaid)(const Game& game, const LayReport& report) = nullptr;

namespace {

int humansOf(const Game& game, const Session& session) { return game.count - session.computers; }

// Follows directly on the screen of the card that put the seat out.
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

int fewestPlayers(const Session& session) { return std::max(kMinPlayers, session.computers + 1); }

void playGame(int count, Session& session) {
    Game game;
    startGame(game, count, session.random);
    const int humans = humansOf(game, session);
    // A computer's cards are laid where everyone sees them.
    for (int seat = humans; seat < count; ++seat) game.openSeats |= 1u << seat;
    Codes codes{};
    // A lone person has nobody to hide the hand from.
    if (humans > 1) setupCodes(humans, codes);
    playTurns(game, codes, session);
}

void playTurns(Game& game, const Codes& codes, Session& session) {
    const int humans = humansOf(game, session);
    while (!gameOver(game)) {
        const LayReport report = game.current < humans
                                     ? playTurn(game, codes[game.current], humans > 1, session.random)
                                     : playComputerCard(game, session.level, session.random, session.thinking);
        if (report.effect == Effect::Out) showLeaving(game, report.seat);
        if (onCardLaid) onCardLaid(game, report);
    }
    announceWinner(game);
}
