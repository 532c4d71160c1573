#include "seat_view.h"

PublicCard publicCardOf(const LayReport& report) {
    PublicCard card;
    card.seat = report.seat;
    card.card = report.card;
    card.effect = report.effect;
    card.sum = report.sum;
    card.chips = report.chips;
    return card;
}

SeatView seatViewOf(const Game& game, const Chronicle* chronicle, int seat) {
    SeatView view;
    view.seat = seat;
    view.hand = game.seats[seat].hand;
    view.count = game.count;
    view.current = game.current;
    view.next = seatAfter(game, game.current);
    for (int index = 0; index < game.count; ++index) {
        view.chips[index] = game.seats[index].chips;
        view.out[index] = game.seats[index].out;
    }
    view.tableSum = game.tableSum;
    view.cardsToPlay = game.cardsToPlay;
    view.cardsPlayed = game.cardsPlayed;
    view.direction = game.direction;
    if (chronicle == nullptr) return view;
    view.showTable = true;
    for (int index = 0; index < game.count; ++index) view.computer[index] = isComputer(*chronicle, index);
    for (std::size_t index = chronicle->toldTo[seat]; index < chronicle->cards.size(); ++index) {
        view.news.push_back(publicCardOf(chronicle->cards[index]));
    }
    view.leftInRound = chronicle->leftInRound;
    view.leavingOrder = chronicle->leavingOrder;
    return view;
}
