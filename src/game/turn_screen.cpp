#include "turn_screen.h"

#include "../console/console.h"
#include "../console/text.h"

namespace {

// What the card did, after "Spelare N lade X". Every line stays within 79
// columns: the longest, a bust with a 76 by "Spelare 8 (dator)", takes 78.
std::string effectOf(const SeatView& view, const PublicCard& card) {
    switch (card.effect) {
        case Effect::Reverse: return _(": spelordningen vänds.");
        case Effect::Double: return _(": nästa spelare måste lägga dubbelt antal kort.");
        case Effect::Sum: return formatted(_(": summan %d."), card.sum);
        case Effect::ChipLost:
            return formatted(_(": summan %d, en spelmarker förlorad (%d kvar)."), card.sum, card.chips);
        case Effect::AllChips: return formatted(_(": summan %d, alla spelmarker förlorade, summan är 0."), card.sum);
        case Effect::Out:
            return formatted(_(": summan %d. %s är ute ur spelet."), card.sum, seatName(view, card.seat).c_str());
    }
    return "";
}

void printCardLine(const SeatView& view, const PublicCard& card) {
    print(formatted(_("%s lade %s"), seatName(view, card.seat).c_str(), cardFace(card.card).c_str()),
          effectOf(view, card), "\n");
}

// One line per card the other seats laid since the seat's own last one,
// and a blank line after them; nothing when there were none.
void printNews(const SeatView& view) {
    for (const PublicCard& card : view.news) printCardLine(view, card);
    if (!view.news.empty()) print("\n");
}

// "2-4", or "4" for one computer: the computers take the last seats.
std::string computerSeats(const SeatView& view) {
    int first = view.count;
    while (first > 0 && view.computer[first - 1]) --first;
    std::string seats = std::to_string(first + 1);
    if (view.count - first > 1) seats += "-" + std::to_string(view.count);
    return seats;
}

int computerCount(const SeatView& view) {
    int computers = 0;
    for (int seat = 0; seat < view.count; ++seat) computers += view.computer[seat];
    return computers;
}

// Everyone's chips, who has left, which seats are computers, the order of
// play and who comes after the current seat.
void printTable(const SeatView& view) {
    print(_("Spelmarker:"));
    for (int seat = 0; seat < view.count; ++seat) {
        print(seat == 0 ? " " : ", ", seat + 1, ": ");
        if (view.out[seat]) {
            print(_("ute"));
        } else {
            print(view.chips[seat]);
        }
    }
    const int computers = computerCount(view);
    const std::string next = seatName(view, view.next);
    print("\n", formatted(P_("Dator: %s. ", "Datorer: %s. ", computers), computerSeats(view).c_str()),
          formatted(view.direction > 0 ? _("Spelordningen går framåt; efter dig kommer %s.\n")
                                       : _("Spelordningen går bakåt; efter dig kommer %s.\n"),
                    next.c_str()));
}

// How many cards are owed, and at a table that is shown why, when two or
// more are owed for the 2x cards of the turn before.
void printOwed(const SeatView& view) {
    const int owed = view.cardsToPlay;
    if (view.cardsPlayed > 0) {
        print(formatted(P_("Du ska lägga %d kort till.", "Du ska lägga %d kort till.", owed), owed));
        return;
    }
    int doubles = 0;
    for (int left = owed; left > 1; left /= 2) ++doubles;
    if (!view.showTable || doubles == 0) {
        print(formatted(P_("Du ska lägga %d kort.", "Du ska lägga %d kort.", owed), owed));
    } else if (doubles == 1) {
        print(formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x."), owed));
    } else if (doubles == 2) {
        print(formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x två gånger."), owed));
    } else if (doubles == 3) {
        print(formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x tre gånger."), owed));
    } else {
        print(formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x %d gånger."), owed, doubles));
    }
}

int peopleCount(const SeatView& view) { return view.count - computerCount(view); }

}  // namespace

std::string seatName(const SeatView& view, int seat) {
    if (!view.names[seat].empty()) return view.names[seat];
    return formatted(view.computer[seat] ? _("Spelare %d (dator)") : _("Spelare %d"), seat + 1);
}

void drawSeatHeading(int seat) {
    clearScreen();
    printHeading(formatted(_("Spelare %d"), seat + 1));
    print("\n");
}

void drawTurnScreen(const SeatView& view) {
    drawSeatHeading(view.seat);
    if (view.showTable) printNews(view);
    printOwed(view);
    print("\n\n", formatted(_("Bordssumma: %d\n"), view.tableSum));
    if (view.showTable) {
        printTable(view);
    } else {
        print(formatted(_("Antal spelmarker: %d\n"), view.chips[view.seat]));
    }
    print("\n");
    printUnderlined(_("Dina kort"), '-');
    for (int position = 1; position <= kHandSize; ++position) {
        print(position, ": ", cardFace(view.hand[position - 1]), "\n");
    }
    if (view.seat == view.current) print("\n", _("Lägg kort nummer: "));
    showingSecret();
}

void drawEndScreen(const SeatView& view, bool onNewScreen) {
    const int won = view.seat;
    if (onNewScreen) {
        clearScreen();
        printHeading(_("Slut"));
        print("\n");
        printNews(view);
    }
    if (peopleCount(view) == 1 && !view.computer[won]) {
        print(_("Du vann!\n"), "\n");
    } else {
        print(formatted(_("%s vann.\n"), seatName(view, won).c_str()), "\n");
    }
    printUnderlined(_("Ställning"), '-');
    print("1. ", seatName(view, won), "\n");
    int place = 2;
    for (auto seat = view.leavingOrder.rbegin(); seat != view.leavingOrder.rend(); ++seat) {
        print(formatted(_("%d. %s, ute i runda %d\n"), place++, seatName(view, *seat).c_str(),
                        view.leftInRound[*seat]));
    }
    print("\n", kSeparator);
}
