#include "game.h"

#include "../console/console.h"
#include "../console/text.h"
#include "chronicle.h"
#include "game_menu.h"
#include "keeping.h"
#include "turn.h"
#include "turn_screen.h"

void (*onCardLaid)(const Game& game, const LayReport& report) = nullptr;

namespace {

int peopleOf(const Game& game, const Session& session) { return game.count - session.computers; }

// Follows directly on the screen of the card that put the seat out, when
// others play on; the last person out is told on the end's own screen. In
// a window with no rows left for it, it has a screen of its own under the
// person's name, so that no screen loses its title.
void showLeaving(const std::string& name) {
    std::string leaving = formatted(_("Tyvärr!\n%s, du är ute ur spelet.\n"), name.c_str());
    leaving.pop_back();
    const std::string notice = "\n\n" + std::string(kSeparator) + "\n\n" + emphasized(Emphasis::Loss, leaving) +
                               "\n\n" + std::string(kSeparator) + "\n\n" + pressAnyKey();
    if (rowsOnScreenWith(notice) > windowRows()) {
        drawSeatHeading(name);
        print(notice.substr(2));
    } else {
        print(notice);
    }
    waitForKeyOrStop();
}

// The computers finish a game nobody is left to play in at once; on the
// hard level that takes a while, which the screen says.
void finishWithoutPeople(const Game& game, const Session& session) {
    if (gameOver(game) || session.level != Level::Hard) return;
    print("\n\n", _("Datorerna spelar klart spelet...\n"));
    flushOutput();
}

// Tells the chronicle of a new turn, unless the game was taken up again
// on that turn's screen, where it was told before the game was saved.
// Past this point the game can stop and be saved.
void startCard(const Game& game, Chronicle& chronicle, bool& resumed) {
    if (game.cardsPlayed == 0 && !resumed) noteTurn(chronicle, game.current);
    resumed = false;
    throwIfStopped();
}

// Every card is laid in sight of the whole table: a computer's without a
// screen of its own, each told on the next person's screen with the table
// as it lies. Once no person is left, the computers finish the game at once.
void playAtTable(Game& game, const Codes& codes, Session& session, Chronicle& chronicle, bool resumed,
                 const Random* dealt) {
    const int people = chronicle.people;
    // How the last person here went out, which heads the end.
    std::string wentOut;
    while (!gameOver(game)) {
        startCard(game, chronicle, resumed);
        const bool person = !isComputer(chronicle, game.current);
        const LayReport report =
            person ? playTurn(game, codes[game.current], people > 1, session, &chronicle)
                   : layCard(game, chooseCard(viewOf(game), session.level, session.thinking), session.random);
        noteCard(chronicle, report);
        if (person && report.effect == Effect::Out) {
            if (gameOver(game) || !personStillIn(game, chronicle)) {
                wentOut = wentOutLines(personName(chronicle.names[report.seat], report.seat), publicCardOf(report));
                finishWithoutPeople(game, session);
            } else {
                showLeaving(personName(chronicle.names[report.seat], report.seat));
            }
        }
        if (onCardLaid) onCardLaid(game, report);
    }
    std::string result;
    Notes notes;
    recordGame(session, game, true, result, notes);
    if (dealt != nullptr) keepPlayedGame(session, chronicle, *dealt, false, notes);
    for (const std::string& note : notes) result += (result.empty() ? "" : "\n") + note;
    // In a window the end keeps to its rows whatever the news, as a
    // table's does; output with no window reads as it always has.
    drawEndScreen(seatViewOf(game, &chronicle, winner(game)), wentOut, result, "", outputHasWindow());
}

}  // namespace

bool playGame(int count, Session& session, const SeatNames& names) {
    Game game;
    if (session.freshDeal != nullptr) session.random = session.freshDeal();
    const Random dealt = session.random;
    startGame(game, count, session.random);
    // Every card is laid on the table in sight of all.
    game.openSeats = (1u << count) - 1;
    const int people = peopleOf(game, session);
    Chronicle chronicle = startChronicle(people);
    // Only people have names of their own: a computer's seat says what it is.
    for (int seat = 0; seat < people; ++seat) chronicle.names[seat] = names[seat];
    Codes codes{};
    try {
        // A lone person has nobody to hide the hand from.
        if (people > 1) setupCodes(people, codes, chronicle.names);
    } catch (const GameAbandoned&) {
        return false;
    }
    return playOn(game, codes, session, chronicle, false, &dealt) == Outcome::Finished;
}

void playTurns(Game& game, const Codes& codes, Session& session) {
    Chronicle chronicle = startChronicle(peopleOf(game, session));
    playOn(game, codes, session, chronicle, false);
}

Outcome playOn(Game& game, const Codes& codes, Session& session, Chronicle& chronicle, bool resumed,
               const Random* dealt) {
    const KeptGame kept{game, codes, session, chronicle, dealt};
    const KeepingInPlay keeping(session, kept);
    try {
        playAtTable(game, codes, session, chronicle, resumed, dealt);
    } catch (const GameAbandoned&) {
        // An ended game counts as one played and not won.
        std::string result;
        Notes notes;
        recordGame(session, game, false, result, notes);
        if (dealt != nullptr) keepPlayedGame(session, chronicle, *dealt, true, notes);
        showNotes(notes);
        return Outcome::Ended;
    } catch (const GameSaved&) {
        return Outcome::Saved;
    } catch (const Interrupted&) {
        saveStopped(kept);
        throw;
    }
    return Outcome::Finished;
}
