#include "seat_view.h"

#include "../computer/view.h"

PublicCard publicCardOf(const LayReport& report) {
    PublicCard card;
    card.seat = report.seat;
    card.card = report.card;
    card.effect = report.effect;
    card.sum = report.sum;
    card.chips = report.chips;
    return card;
}

namespace {

// Everything in plain sight but the news; a seat's view or a watcher's.
SeatView plainSight(const Game& game) {
    // What lies in plain sight is the same from every seat: the seat at
    // play's view holds it.
    const View seen = viewOf(game);
    SeatView view;
    view.count = seen.count;
    view.current = seen.seat;
    view.next = seatAfter(game, game.current);
    view.chips = seen.chips;
    view.out = seen.out;
    view.tableSum = seen.tableSum;
    view.cardsToPlay = seen.cardsToPlay;
    view.cardsPlayed = seen.cardsPlayed;
    view.direction = seen.direction;
    return view;
}

void addTable(SeatView& view, const Game& game, const Chronicle& chronicle) {
    view.showTable = true;
    for (int index = 0; index < game.count; ++index) view.computer[index] = isComputer(chronicle, index);
    view.computerThen = view.computer;
    view.leftInRound = chronicle.leftInRound;
    view.leavingOrder = chronicle.leavingOrder;
    view.names = chronicle.names;
}

}  // namespace

SeatView seatViewOf(const Game& game, const Chronicle* chronicle, int seat) {
    // Only the hand is this seat's own.
    SeatView view = plainSight(game);
    view.seat = seat;
    view.hand = game.seats[seat].hand;
    if (chronicle == nullptr) return view;
    addTable(view, game, *chronicle);
    for (std::size_t index = chronicle->toldTo[seat]; index < chronicle->cards.size(); ++index) {
        view.news.push_back(publicCardOf(chronicle->cards[index]));
        view.news.back().computer = view.computer[view.news.back().seat];
    }
    return view;
}

SeatView tableViewOf(const Game& game, const Chronicle& chronicle) {
    SeatView view = plainSight(game);
    view.watching = true;
    addTable(view, game, chronicle);
    return view;
}
