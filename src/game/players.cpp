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
        print(_("Du angav två olika spelkoder! Försök igen.\n"), "\n");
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
        print(kSeparator, "\n\n");
        chooseCode(personName(names[seat], seat), codes[seat]);
    }
}
