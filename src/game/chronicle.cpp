#include "chronicle.h"

#include "../console/console.h"
#include "../console/text.h"
#include "turn.h"

namespace {

// What the card did, after "Spelare N lade X". Every line stays within 79
// columns: the longest, a bust with a 76 by "Spelare 8 (dator)", takes 78.
void printEffect(const Chronicle& chronicle, const LayReport& report) {
    switch (report.effect) {
        case Effect::Reverse: print(": spelordningen vänds."); return;
        case Effect::Double: print(": nästa spelare måste lägga dubbelt antal kort."); return;
        case Effect::Sum: print(": summan ", report.sum, "."); return;
        case Effect::ChipLost:
            print(": summan ", report.sum, ", en spelmarker förlorad (", report.chips, " kvar).");
            return;
        case Effect::AllChips: print(": summan ", report.sum, ", alla spelmarker förlorade, summan är 0."); return;
        case Effect::Out:
            print(": summan ", report.sum, ". ", seatName(chronicle, report.seat), " är ute ur spelet.");
            return;
    }
}

void printCardLine(const Chronicle& chronicle, const LayReport& report) {
    print(seatName(chronicle, report.seat), " lade ");
    printCard(report.card);
    printEffect(chronicle, report);
    print("\n");
}

// "2-4", or "4" for one computer.
std::string computerSeats(const Game& game, const Chronicle& chronicle) {
    std::string seats = std::to_string(chronicle.people + 1);
    if (game.count - chronicle.people > 1) seats += "-" + std::to_string(game.count);
    return seats;
}

}  // namespace

Chronicle startChronicle(int people) {
    Chronicle chronicle;
    chronicle.people = people;
    return chronicle;
}

void noteTurn(Chronicle& chronicle, int seat) {
    const std::uint32_t bit = 1u << seat;
    if (chronicle.playedThisRound & bit) {
        ++chronicle.round;
        chronicle.playedThisRound = 0;
    }
    chronicle.playedThisRound |= bit;
}

void noteCard(Chronicle& chronicle, const LayReport& report) {
    chronicle.cards.push_back(report);
    chronicle.toldTo[report.seat] = chronicle.cards.size();
    if (report.effect == Effect::Out) {
        chronicle.leftInRound[report.seat] = chronicle.round;
        chronicle.leavingOrder.push_back(report.seat);
    }
}

bool isComputer(const Chronicle& chronicle, int seat) { return seat >= chronicle.people; }

bool personStillIn(const Game& game, const Chronicle& chronicle) {
    for (int seat = 0; seat < chronicle.people; ++seat) {
        if (!game.seats[seat].out) return true;
    }
    return false;
}

std::string seatName(const Chronicle& chronicle, int seat) {
    return "Spelare " + std::to_string(seat + 1) + (isComputer(chronicle, seat) ? " (dator)" : "");
}

void printNews(const Chronicle& chronicle, int seat) {
    const std::size_t from = chronicle.toldTo[seat];
    for (std::size_t index = from; index < chronicle.cards.size(); ++index) {
        printCardLine(chronicle, chronicle.cards[index]);
    }
    if (from < chronicle.cards.size()) print("\n");
}

void printTable(const Game& game, const Chronicle& chronicle) {
    print("Spelmarker:");
    for (int seat = 0; seat < game.count; ++seat) {
        print(seat == 0 ? " " : ", ", seat + 1, ": ");
        if (game.seats[seat].out) {
            print("ute");
        } else {
            print(game.seats[seat].chips);
        }
    }
    const bool several = game.count - chronicle.people > 1;
    print("\n", several ? "Datorer: " : "Dator: ", computerSeats(game, chronicle), ". ",
          "Spelordningen går ", game.direction > 0 ? "framåt" : "bakåt", "; efter dig kommer ",
          seatName(chronicle, seatAfter(game, game.current)), ".\n");
}

void printEnd(const Game& game, const Chronicle& chronicle, bool onNewScreen) {
    const int won = winner(game);
    if (onNewScreen) {
        clearScreen();
        print("Karbunga 77 :: Slut\n====================\n\n");
        printNews(chronicle, won);
    }
    if (chronicle.people == 1 && won == 0) {
        print("Du vann!\n\n");
    } else {
        print(seatName(chronicle, won), " vann.\n\n");
    }
    print("Ställning\n---------\n1. ", seatName(chronicle, won), "\n");
    int place = 2;
    for (auto seat = chronicle.leavingOrder.rbegin(); seat != chronicle.leavingOrder.rend(); ++seat) {
        print(place++, ". ", seatName(chronicle, *seat), ", ute i runda ", chronicle.leftInRound[*seat], "\n");
    }
    print("\n", kSeparator);
}
