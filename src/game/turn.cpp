#include "turn.h"

#include <string>
#include <vector>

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
        } else if (rowsOnScreenWith("\n" + std::string(_("Fel Kod! Försök igen: ")) + "***") > windowRows()) {
            // Tries that would push the title out of the window start again
            // under it.
            drawSeatHeading(name);
            print(_("Fel Kod! Försök igen: "));
        } else {
            print("\n", _("Fel Kod! Försök igen: "));
        }
        discardTypeahead();
    }
}

// What the card did, as the person who laid it is told.
std::string outcomeOf(const LayReport& report) {
    const std::string laid = formatted(_("Du lade %s på bordet, "), cardFace(report.card).c_str());
    const std::string newCard = formatted(_(".\nDitt nya kort blev %s"), cardFace(report.newCard).c_str());
    switch (report.effect) {
        case Effect::Reverse: return laid + _("spelordningen vänds") + ".";
        case Effect::Double: return laid + _("nästa person måste lägga dubbelt antal kort") + ".";
        case Effect::AllChips:
            return laid +
                   emphasized(Emphasis::Loss,
                              formatted(_("summan blir nu %d.\nDu förlorar alla dina spelmarker och nollställer "
                                          "bordssumman.\nDet är din tur igen"),
                                        report.sum)) +
                   newCard + ".";
        case Effect::ChipLost:
            return laid +
                   emphasized(Emphasis::Loss, formatted(_("summan blir nu %d.\nDu förlorar en spelmarker"), report.sum)) +
                   newCard + ".";
        case Effect::Out:
            return laid +
                   emphasized(Emphasis::Loss, formatted(_("summan blir nu %d.\nDu har utnyttjat din sista chans"), report.sum)) +
                   ".";
        case Effect::Sum: break;
    }
    // Without chips the new card waits for the next turn's screen.
    const std::string sum = laid + formatted(_("summan blir nu %d"), report.sum);
    return (report.chips > 0 ? sum + newCard : sum) + ".";
}

// What may follow the card prompt: the outcome of each card in the hand
// and the pause after it. Each card is laid on a copy of the game, which
// is what the person can work out from the table and the hand; the card
// drawn is shown as the widest face, so that nothing of the pile shows.
std::vector<std::string> afterPrompt(const Game& game, const Random& random) {
    int widest = 1;
    for (int card = 2; card <= kCardCount; ++card) {
        if (displayWidth(cardFace(card)) > displayWidth(cardFace(widest))) widest = card;
    }
    std::vector<std::string> texts;
    for (int position = 0; position < kHandSize; ++position) {
        Game ahead = game;
        Random drawn = random;
        LayReport report = layCard(ahead, position, drawn);
        report.newCard = widest;
        // A blank row after the echo of the number, as playTurn writes it.
        texts.push_back("\n" + outcomeOf(report) + "\n\n" + pressAnyKey());
    }
    return texts;
}

// The seat to play's own screen, from what that seat may see. In a window
// the screen keeps to its rows, the card's outcome below the prompt
// included, so that its title stays in sight; output to a pipe or a file
// has no window, and reads as it always has.
void showHand(const Game& game, const Session& session, const Chronicle* news) {
    const SeatView view = seatViewOf(game, news, game.current);
    if (!outputHasWindow()) return drawTurnScreen(view);
    drawTurnScreen(view, "", true, {}, afterPrompt(game, session.random));
}

// A number from 1 to 4; Escape or F1 opens the game's menu, after which
// the screen is drawn again. Anything else is told what is asked.
int chooseCard(const Game& game, const Session& session, const Chronicle* news) {
    for (;;) {
        const int choice = readNumber(true);
        if (choice >= 1 && choice <= kHandSize) return choice;
        if (choice == kMenuKey) {
            runGameMenu(&game, session.kept);
            showHand(game, session, news);
        } else {
            endLine();
            print(formatted(_("Skriv numret på ett av dina kort, 1 till %d.\n"), kHandSize), _("Lägg kort nummer: "));
        }
    }
}

}  // namespace

LayReport playTurn(Game& game, const Code& code, bool askCode, Session& session, const Chronicle* news) {
    const std::string name = personName(news != nullptr ? news->names[game.current] : "", game.current);
    // Whoever is at the keyboard after a stop must know the code as well.
    const SecretLock lock(askCode ? std::function<void()>([&] { checkCode(name, code, session.kept); }) : nullptr);
    if (askCode && (game.cardsPlayed == 0 || session.askCodeFirst)) checkCode(name, code, session.kept);
    session.askCodeFirst = false;
    showHand(game, session, news);
    const LayReport report = layCard(game, chooseCard(game, session, news) - 1, session.random);
    // The last person to leave a table of computers goes straight on to
    // the end of the game: nobody is left to wait for.
    const bool last = news != nullptr && report.effect == Effect::Out && !personStillIn(game, *news);
    const std::string told = outcomeOf(report) + (last ? "" : "\n\n" + std::string(pressAnyKey()));
    // In a window its blank lines give way where the screen would otherwise
    // lose its top. The line end first leaves a blank line only after the
    // echo of an Enter; without it, it ends the prompt's line.
    const int over = rowsOnScreenWith("\n" + told) - windowRows();
    if (over > 0 && rowsOnScreenWith("\n") > rowsOnScreenWith("")) {
        print(withoutBlankLines("\n" + told, over));
    } else {
        print("\n", withoutBlankLines(told, over));
    }
    if (last) return report;
    waitForKeyOrStop();
    return report;
}
