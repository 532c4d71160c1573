#include "chronicle.h"

#include "../console/console.h"
#include "../console/text.h"

namespace {

// What the card did, after "Spelare N lade X". Every line stays within 79
// columns: the longest, a bust with a 76 by "Spelare 8 (dator)", takes 78.
std::string effectOf(const Chronicle& chronicle, const LayReport& report) {
    switch (report.effect) {
        case Effect::Reverse: return _(": spelordningen vänds.");
        case Effect::Double: return _(": nästa spelare måste lägga dubbelt antal kort.");
        case Effect::Sum: return formatted(_(": summan %d."), report.sum);
        case Effect::ChipLost:
            return formatted(_(": summan %d, en spelmarker förlorad (%d kvar)."), report.sum, report.chips);
        case Effect::AllChips: return formatted(_(": summan %d, alla spelmarker förlorade, summan är 0."), report.sum);
        case Effect::Out:
            return formatted(_(": summan %d. %s är ute ur spelet."), report.sum,
                             seatName(chronicle, report.seat).c_str());
    }
    return "";
}

void printCardLine(const Chronicle& chronicle, const LayReport& report) {
    print(formatted(_("%s lade %s"), seatName(chronicle, report.seat).c_str(), cardFace(report.card).c_str()),
          effectOf(chronicle, report), "\n");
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
    return formatted(isComputer(chronicle, seat) ? _("Spelare %d (dator)") : _("Spelare %d"), seat + 1);
}

void printNews(const Chronicle& chronicle, int seat) {
    const std::size_t from = chronicle.toldTo[seat];
    for (std::size_t index = from; index < chronicle.cards.size(); ++index) {
        printCardLine(chronicle, chronicle.cards[index]);
    }
    if (from < chronicle.cards.size()) print("\n");
}

void printTable(const Game& game, const Chronicle& chronicle) {
    print(_("Spelmarker:"));
    for (int seat = 0; seat < game.count; ++seat) {
        print(seat == 0 ? " " : ", ", seat + 1, ": ");
        if (game.seats[seat].out) {
            print(_("ute"));
        } else {
            print(game.seats[seat].chips);
        }
    }
    const int computers = game.count - chronicle.people;
    const std::string next = seatName(chronicle, seatAfter(game, game.current));
    print("\n", formatted(P_("Dator: %s. ", "Datorer: %s. ", computers), computerSeats(game, chronicle).c_str()),
          formatted(game.direction > 0 ? _("Spelordningen går framåt; efter dig kommer %s.\n")
                                       : _("Spelordningen går bakåt; efter dig kommer %s.\n"),
                    next.c_str()));
}

void printEnd(const Game& game, const Chronicle& chronicle, bool onNewScreen, const std::string& footnote) {
    const int won = winner(game);
    if (onNewScreen) {
        clearScreen();
        printHeading(_("Slut"));
        print("\n");
        printNews(chronicle, won);
    }
    if (chronicle.people == 1 && won == 0) {
        print(_("Du vann!\n"), "\n");
    } else {
        print(formatted(_("%s vann.\n"), seatName(chronicle, won).c_str()), "\n");
    }
    printUnderlined(_("Ställning"), '-');
    print("1. ", seatName(chronicle, won), "\n");
    int place = 2;
    for (auto seat = chronicle.leavingOrder.rbegin(); seat != chronicle.leavingOrder.rend(); ++seat) {
        print(formatted(_("%d. %s, ute i runda %d\n"), place++, seatName(chronicle, *seat).c_str(),
                        chronicle.leftInRound[*seat]));
    }
    if (!footnote.empty()) print("\n", footnote, "\n");
    print("\n", kSeparator);
}
