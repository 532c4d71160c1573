#include "menu.h"

#include <string>

#include "../console/console.h"
#include "../console/text.h"
#include "../game/game.h"
#include "../game/keeping.h"
#include "options.h"

namespace {

// A whole number in the range; anything else is told what is asked and
// asked again. Escape or F1 gives 0: back to the main menu.
int readInRange(int lowest, int highest, const std::string& prompt) {
    for (;;) {
        const int count = readNumber(true);
        if (count == kMenuKey) return 0;
        if (count >= lowest && count <= highest) return count;
        endLine();
        print(formatted(_("Skriv ett antal från %d till %d.\n"), lowest, highest), prompt);
    }
}

// Names typed after the number ("3 Anna,Bo,Cia") name the people's seats
// of this game, in place of any the run was given. A number there is typed
// ahead for the prompts that follow, as at any number prompt. False, with
// the line that says why, for names the screens could not show plainly.
bool namesAfterNumber(int people, SeatNames& names) {
    const std::string rest = restOfLine();
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string::npos || parseNumber(rest.substr(start, rest.find(' ', start) - start)) != kNotANumber) {
        return true;
    }
    forgetRestOfLine();
    std::vector<std::string> typed;
    std::string problem;
    if (!parseSeatNames(rest, people, typed, problem)) {
        endLine();
        print(formatted(_("Namnen går inte att använda: %s.\n"), problem.c_str()));
        return false;
    }
    names = SeatNames{};
    for (std::size_t seat = 0; seat < typed.size(); ++seat) names[seat] = typed[seat];
    return true;
}

// The seats of a game, or 0 to go back to the main menu, and the people's
// names. With computers in the last seats the question is how many people
// play; when only one can, nobody is asked.
int readPlayerCount(const Session& session, SeatNames& names) {
    names = session.names;
    const int mostPeople = kMaxPlayers - session.computers;
    if (mostPeople == 1) return kMaxPlayers;
    const std::string prompt = session.computers == 0
                                   ? formatted(_("Hur många spelare? (%d-%d): "), kMinPlayers, kMaxPlayers)
                                   : formatted(_("Hur många personer spelar? (1-%d): "), mostPeople);
    print(prompt);
    for (;;) {
        const int people = session.computers == 0 ? readInRange(kMinPlayers, kMaxPlayers, prompt)
                                                  : readInRange(1, mostPeople, prompt);
        if (people == 0) return 0;
        if (namesAfterNumber(people, names)) return people + session.computers;
        print(prompt);
    }
}

// A game ended from its own menu, or left before it began, goes straight
// back to the main menu. Keys typed while the game ended (the computers
// finishing it, say) must not skip its end unseen.
bool playFromMenu(Session& session) {
    SeatNames names;
    const int count = readPlayerCount(session, names);
    if (count == 0 || !playGame(count, session, names)) return false;
    discardTypeahead();
    return true;
}

}  // namespace

void runMenu(Session& session) {
    offerSavedGame(session);
    enum Entry { kNew, kSaved, kRules, kAbout, kQuit };
    bool running = true;
    while (running) {
        clearScreen();
        printHeading(_("Meny"));
        // A saved game the person did not take up at the start stays on
        // offer for as long as it is kept.
        const bool saved = savedGameWaits(session);
        if (saved) {
            print(_("1. Nytt Spel\n"), _("2. Fortsätt det sparade spelet\n"), _("3. Regler\n"), _("4. Om\n"),
                  _("5. Avsluta\n"));
        } else {
            print(_("1. Nytt Spel\n"), _("2. Regler\n"), _("3. Om\n"), _("4. Avsluta\n"));
        }
        print("\n", _("Val: "));
        int choice = readNumber();
        print("\n");
        // Without the saved game's entry, the entries after it move up one.
        if (!saved && choice >= 2) choice = choice <= 4 ? choice + 1 : 0;
        bool pause = true;
        // Entries count from 1; anything below is no entry (and the most
        // negative number typed has nothing below it to subtract into).
        switch (choice >= 1 ? choice - 1 : -1) {
            case kNew: pause = mayStartNewGame(session) && playFromMenu(session); break;
            case kSaved: pause = continueSavedGame(session); break;
            case kRules: showRules(); break;
            case kAbout: showAbout(); break;
            case kQuit: running = false; break;
            default: print(_("Felaktigt val!")); break;
        }
        // Every screen stays up until a key is pressed.
        if (running && pause) {
            print("\n\n", pressAnyKey());
            waitForKey();
        }
    }
}
