#include "turn.h"

#include "../console/text.h"
#include "game_menu.h"
#include "keeping.h"
#include "players.h"
#include "turn_screen.h"

namespace {

// Wrong codes are asked for again for as long as it takes: there is no way
// to look a forgotten code up, and none to see the hand without it.
// F1 opens the game's menu, without tips: a forgotten code can end the
// game there instead of the whole program.
void checkCode(const std::string& name, const Code& code, const KeptGame* kept) {
    drawSeatHeading(name);
    print(_("Mata in din spelkod (vad du skriver syns INTE): "));
    Code typed;
    discardTypeahead();
    for (;;) {
        if (!readCode(typed)) {
            runGameMenu(nullptr, kept);
            drawSeatHeading(name);
            print(_("Mata in din spelkod (vad du skriver syns INTE): "));
        } else if (codeMatches(code, typed)) {
            return;
        } else {
            print("\n", _("Fel Kod! Försök igen: "));
        }
        discardTypeahead();
    }
}

// The seat to play's own screen, from what that seat may see.
void showHand(const Game& game, const Chronicle* news) { drawTurnScreen(seatViewOf(game, news, game.current)); }

// A number from 1 to 4; Escape or F1 opens the game's menu, after which
// the screen is drawn again. Anything else is told what is asked.
int chooseCard(const Game& game, const Session& session, const Chronicle* news) {
    for (;;) {
        const int choice = readNumber(true);
        if (choice >= 1 && choice <= kHandSize) return choice;
        if (choice == kMenuKey) {
            runGameMenu(&game, session.kept);
            showHand(game, news);
        } else {
            endLine();
            print(formatted(_("Skriv numret på ett av dina kort, 1 till %d.\n"), kHandSize), _("Lägg kort nummer: "));
        }
    }
}

void showNewCard(int card) { print(formatted(_(".\nDitt nya kort blev %s"), cardFace(card).c_str())); }

void describe(const LayReport& report) {
    switch (report.effect) {
        case Effect::Reverse:
            print(_("spelordningen vänds"));
            return;
        case Effect::Double:
            print(_("nästa person måste lägga dubbelt antal kort"));
            return;
        case Effect::AllChips:
            print(emphasized(Emphasis::Loss,
                             formatted(_("summan blir nu %d.\nDu förlorar alla dina spelmarker och nollställer "
                                         "bordssumman.\nDet är din tur igen"),
                                       report.sum)));
            break;
        case Effect::ChipLost:
            print(emphasized(Emphasis::Loss, formatted(_("summan blir nu %d.\nDu förlorar en spelmarker"), report.sum)));
            break;
        case Effect::Out:
            print(emphasized(Emphasis::Loss,
                             formatted(_("summan blir nu %d.\nDu har utnyttjat din sista chans"), report.sum)));
            return;
        case Effect::Sum:
            print(formatted(_("summan blir nu %d"), report.sum));
            // Without chips the new card waits for the next turn's screen.
            if (report.chips <= 0) return;
            break;
    }
    showNewCard(report.newCard);
}

}  // namespace

LayReport playTurn(Game& game, const Code& code, bool askCode, Session& session, const Chronicle* news) {
    const std::string name = personName(news != nullptr ? news->names[game.current] : "", game.current);
    // Whoever is at the keyboard after a stop must know the code as well.
    const SecretLock lock(askCode ? std::function<void()>([&] { checkCode(name, code, session.kept); }) : nullptr);
    if (askCode && (game.cardsPlayed == 0 || session.askCodeFirst)) checkCode(name, code, session.kept);
    session.askCodeFirst = false;
    showHand(game, news);
    const LayReport report = layCard(game, chooseCard(game, session, news) - 1, session.random);
    print("\n", formatted(_("Du lade %s på bordet, "), cardFace(report.card).c_str()));
    describe(report);
    print(".");
    // The last person to leave a table of computers goes straight on to
    // the end of the game: nobody is left to wait for.
    if (news != nullptr && report.effect == Effect::Out && !personStillIn(game, *news)) return report;
    print("\n\n", pressAnyKey());
    waitForKeyOrStop();
    return report;
}
