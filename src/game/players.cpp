#include "players.h"

#include "../console/text.h"
#include "game_menu.h"
#include "turn_screen.h"

namespace {

// People are at the keyboard, but nothing can take a hand off the screen:
// they are told before anyone picks a code, and how to play safely.
void warnOfVisibleHands() {
    clearScreen();
    printHeading(_("Varning"));
    print(_("Skärmen kan inte tömmas här, så en hand kan synas för nästa spelare.\n"
            "Spela säkert i en terminal som kan tömma skärmen: utan rör, med TERM satt.\n"),
          "\n", pressAnyKey());
    waitForKey();
}

void explainCodes() {
    clearScreen();
    printHeading(_("Spelkod"));
    print(_("Varje spelare behöver en spelkod.\n"
            "Denna ser till så att bara den enskilde spelaren kan se sina kort.\n"),
          formatted(_("Koden ska vara %d tecken lång (exakt), och du måste komma ihåg den under spelets gång.\n"
                      "Vad du skriver kommer INTE att synas, och du ska INTE trycka Enter efter att du\n"
                      "har matat in %d tecken.\n"),
                    kCodeLength, kCodeLength),
          _("Du kan inte heller använda backsteg för att ta bort tecken du skrivit.\n"), "\n");
}

// In a window with no rows left for the code's two prompts (and a line
// when they differ), they start a new screen under the same heading, so
// that its title stays in sight; first comes the text before them.
void printBeforeCode(const std::string& name, const std::string& before) {
    const std::string prompts = before + formatted(_("%s, mata in en valfri spelkod: "), name.c_str()) + "***\n" +
                                _("En gång till (för kontroll): ") + "***\n\n" +
                                _("Du angav två olika spelkoder! Försök igen.\n");
    if (rowsOnScreenWith(prompts) > windowRows()) {
        clearScreen();
        printHeading(_("Spelkod"));
        print("\n");
    }
    print(before);
}

// F1 opens the game's menu, from which the game can be ended; the code
// screen then starts again from the explanation.
void chooseCode(const std::string& name, Code& code) {
    for (;;) {
        print(formatted(_("%s, mata in en valfri spelkod: "), name.c_str()));
        discardTypeahead();
        Code again;
        bool typed = readCode(code);
        if (typed) {
            print("\n", _("En gång till (för kontroll): "));
            typed = readCode(again);
        }
        if (!typed) {
            runGameMenu(nullptr);
            explainCodes();
            print(kSeparator, "\n\n");
            continue;
        }
        print("\n\n");
        if (codeMatches(code, again)) return;
        printBeforeCode(name, std::string(_("Du angav två olika spelkoder! Försök igen.\n")) + "\n");
    }
}

}  // namespace

bool codeMatches(const Code& stored, const Code& typed) {
    for (int i = 0; i < kCodeLength; ++i) {
        if (stored[i] != typed[i]) return false;
    }
    return true;
}

void setupCodes(int count, Codes& codes, const SeatNames& names) {
    if (secretMayStayVisible()) warnOfVisibleHands();
    explainCodes();
    for (int seat = 0; seat < count; ++seat) {
        const std::string name = personName(names[seat], seat);
        printBeforeCode(name, std::string(kSeparator) + "\n\n");
        chooseCode(name, codes[seat]);
    }
}
