#include "players.h"

#include "../console/text.h"

std::array<Player, kMaxPlayers> players{};

namespace {

void explainCodes() {
    clearScreen();
    print("Karbunga 77 :: Spelkod\n=======================\n",
          "Varje spelare behöver en spelkod.\n",
          "Denna ser till så att bara den enskilde spelaren kan se sina kort.\n",
          "Koden ska vara ", kCodeLength,
          " tecken lång (exakt), och du måste komma ihåg den under spelets gång.\n",
          "Vad du skriver kommer INTE att synas, och du ska INTE trycka Enter efter att du\nhar matat in ",
          kCodeLength, " tecken.\n",
          "Du kan inte heller använda backsteg för att ta bort tecken du skrivit.\n\n");
}

void chooseCode(int seat) {
    for (;;) {
        print("Spelare ", seat + 1, ", mata in en valfri spelkod: ");
        readCode(players[seat].code);
        print("\nEn gång till (för kontroll): ");
        Code again;
        readCode(again);
        print("\n\n");
        if (codeMatches(seat, again)) return;
        print("Du angav två olika spelkoder! Försök igen.\n\n");
    }
}

void deal(Player& player, Pile& deck) {
    for (int& card : player.hand) {
        card = deck.top();
        deck.pop();
    }
}

}  // namespace

bool codeMatches(int seat, const Code& typed) {
    const Code& code = players[seat].code;
    for (int i = 0; i < kCodeLength; ++i) {
        if (code[i] != typed[i]) return false;
    }
    return true;
}

void setupPlayers(int count, Pile& deck) {
    explainCodes();
    for (int seat = 0; seat < count; ++seat) {
        print(kSeparator, "\n\n");
        chooseCode(seat);
        Player& player = players[seat];
        player.chips = kStartChips;
        player.out = false;
        deal(player, deck);
    }
}
