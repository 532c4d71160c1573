#include "game.h"

#include "../console/console.h"
#include "../console/text.h"
#include "chronicle.h"
#include "game_menu.h"
#include "turn.h"
#include "turn_screen.h"

void (*onCardLaid)(const Game& game, const LayReport& report) = nullptr;

namespace {

int peopleOf(const Game& game, const Session& session) { return game.count - session.computers; }

// Follows directly on the screen of the card that put the seat out. The
// pause is left out when what follows belongs on the same screen.
void showLeaving(int seat, bool pause) {
    print("\n\n", kSeparator, "\n\n",
          formatted(_("Tyvärr!\nSpelare %d, du är ute ur spelet.\n"), seat + 1), "\n",
          kSeparator, "\n\n");
    if (pause) {
        print(pressAnyKey());
        waitForKey();
    }
}

// The computers finish a game nobody is left to play in at once; on the
// hard level that takes a while, which the screen says.
void finishWithoutPeople(const Game& game, const Session& session) {
    if (gameOver(game) || session.level != Level::Hard) return;
    print(_("Datorerna spelar klart spelet...\n"), "\n");
    flushOutput();
}

// Every card is laid in sight of the whole table: a computer's without a
// screen of its own, each told on the next person's screen with the table
// as it lies. Once no person is left, the computers finish the game at once.
void playAtTable(Game& game, const Codes& codes, Session& session) {
    const int people = peopleOf(game, session);
    Chronicle chronicle = startChronicle(people);
    bool endBelow = false;
    while (!gameOver(game)) {
        if (game.cardsPlayed == 0) noteTurn(chronicle, game.current);
        const bool person = !isComputer(chronicle, game.current);
        const LayReport report =
            person ? playTurn(game, codes[game.current], people > 1, session, &chronicle)
                   : layCard(game, chooseCard(viewOf(game), session.level, session.thinking), session.random);
        noteCard(chronicle, report);
        if (person && report.effect == Effect::Out) {
            endBelow = gameOver(game) || !personStillIn(game, chronicle);
            showLeaving(report.seat, !endBelow);
            if (endBelow) finishWithoutPeople(game, session);
        }
        if (onCardLaid) onCardLaid(game, report);
    }
    drawEndScreen(seatViewOf(game, &chronicle, winner(game)), !endBelow);
}

}  // namespace

bool playGame(int count, Session& session) {
    Game game;
    startGame(game, count, session.random);
    // Every card is laid on the table in sight of all.
    game.openSeats = (1u << count) - 1;
    const int people = peopleOf(game, session);
    Codes codes{};
    try {
        // A lone person has nobody to hide the hand from.
        if (people > 1) setupCodes(people, codes);
        playTurns(game, codes, session);
    } catch (const GameAbandoned&) {
        return false;
    }
    return true;
}

void playTurns(Game& game, const Codes& codes, Session& session) { playAtTable(game, codes, session); }
