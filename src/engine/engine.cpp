#include "engine.h"

#include "rules.h"

namespace {

// The table pile goes back into the draw pile; nobody knows any more where
// its cards lie.
void shuffleTableIn(Game& game, Random& random) {
    mergeShuffle(game.table, game.deck, random);
    game.openOnTable = 0;
}

// A seat that has left gives its hand back to the draw pile.
void leave(Game& game, Seat& seat, Random& random) {
    --game.playersLeft;
    Pile returned;
    for (int card : seat.hand) returned.push(card);
    mergeShuffle(returned, game.deck, random);
    game.cardsToPlay = 0;
}

Effect addToSum(Game& game, Seat& seat, int value, Random& random) {
    game.tableSum += value;
    Effect effect = Effect::Sum;
    if (bustsTable(game.tableSum)) {
        effect = seat.chips > 0 ? Effect::AllChips : Effect::Out;
        seat.chips = 0;
        // One more card, whatever was still owed.
        game.cardsToPlay = 1;
        game.tableSum = 0;
        shuffleTableIn(game, random);
    } else if (costsChip(game.tableSum)) {
        effect = seat.chips > 0 ? Effect::ChipLost : Effect::Out;
        if (seat.chips > 0) --seat.chips;
    }
    if (effect == Effect::Out) {
        seat.out = true;
        leave(game, seat, random);
    }
    return effect;
}

// The next seat that is still in; what was owed goes on to it.
void passTurn(Game& game) {
    game.cardsToPlay = game.multiplier;
    game.multiplier = 1;
    game.cardsPlayed = 0;
    if (!gameOver(game)) game.current = seatAfter(game, game.current);
}

}  // namespace

void startGame(Game& game, int count, Random& random) {
    game = Game{};
    buildDeck(game.deck, random);
    dealHands(game, count);
}

void dealHands(Game& game, int count) {
    game.count = count;
    game.playersLeft = count;
    for (int index = 0; index < count; ++index) {
        Seat& seat = game.seats[index];
        for (int& card : seat.hand) {
            card = game.deck.top();
            game.deck.pop();
        }
        seat.chips = kStartChips;
        seat.out = false;
    }
}

int winner(const Game& game) {
    for (int index = 0; index < game.count; ++index) {
        if (!game.seats[index].out) return index;
    }
    return 0;
}

int seatAfter(const Game& game, int seat) {
    do {
        seat += game.direction;
        if (seat < 0) seat = game.count - 1;
        if (seat >= game.count) seat = 0;
    } while (game.seats[seat].out);
    return seat;
}

LayReport layCard(Game& game, int position, Random& random) {
    LayReport report;
    report.seat = game.current;
    // Many careful players can empty the draw pile before any bust refills
    // it; the cards on the table are then the only ones left.
    if (game.deck.empty()) {
        shuffleTableIn(game, random);
        report.refilled = true;
    }
    Seat& seat = game.seats[game.current];
    report.card = seat.hand[position];
    seat.hand[position] = game.deck.top();
    game.deck.pop();
    report.newCard = seat.hand[position];
    game.table.push(report.card);
    if (game.openSeats >> game.current & 1u) game.openOnTable |= std::uint64_t{1} << report.card;
    ++game.cardsPlayed;
    --game.cardsToPlay;

    const int value = cardValue(report.card);
    report.sum = game.tableSum;
    if (value == kDoubleCard) {
        report.effect = Effect::Double;
        game.multiplier = doubledCount(game.multiplier);
    } else if (value == kReverseCard) {
        report.effect = Effect::Reverse;
        game.direction = -game.direction;
    } else {
        report.sum += value;
        report.effect = addToSum(game, seat, value, random);
    }
    report.chips = seat.chips;
    if (game.cardsToPlay <= 0) {
        report.turnOver = true;
        passTurn(game);
    }
    return report;
}
