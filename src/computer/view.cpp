/*
 * Narrows a game to what the seat to play may know, and builds full games back from that. viewOf
 * copies the open facts and one hand; sampleDeal fills the rest with a random deal that fits them.
 * The draws come from the computer's own generator, so the game's stays untouched.
 */
#include "view.h"

#include <utility>

View viewOf(const Game& game) {
    View view;
    view.seat = game.current;
    view.count = game.count;
    view.hand = game.seats[game.current].hand;
    for (int index = 0; index < game.count; ++index) {
        view.chips[index] = game.seats[index].chips;
        view.out[index] = game.seats[index].out;
    }
    view.tableSum = game.tableSum;
    view.cardsToPlay = game.cardsToPlay;
    view.cardsPlayed = game.cardsPlayed;
    view.multiplier = game.multiplier;
    view.direction = game.direction;
    view.tableCount = static_cast<int>(game.table.size());
    view.seenOnTable = game.openOnTable;
    return view;
}

std::uint64_t nextComputerRandom(ComputerRandom& random) {
    std::uint64_t z = (random.state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Scales the top 32 bits to 0 to n - 1 without dividing: with n = 4, 0xC0000000 gives 3.
int randomBelow(ComputerRandom& random, int n) {
    return static_cast<int>(((nextComputerRandom(random) >> 32) * static_cast<std::uint64_t>(n)) >> 32);
}

Game sampleDeal(const View& view, ComputerRandom& random) {
    Game game;
    game.count = view.count;
    game.current = view.seat;
    game.direction = view.direction;
    game.tableSum = view.tableSum;
    game.cardsToPlay = view.cardsToPlay;
    game.cardsPlayed = view.cardsPlayed;
    game.multiplier = view.multiplier;

    // Bit n stands for card n; 56 cards fit in 64 bits.
    std::uint64_t known = view.seenOnTable;
    for (int card : view.hand) known |= std::uint64_t{1} << card;
    std::array<int, kCardCount> unknown{};
    int unknownCount = 0;
    for (int card = 1; card <= kCardCount; ++card) {
        if (!(known >> card & 1u)) unknown[unknownCount++] = card;
    }
    // Position i may swap with itself, unlike in mergeShuffle, so any order can come up.
    for (int i = unknownCount - 1; i > 0; --i) std::swap(unknown[i], unknown[randomBelow(random, i + 1)]);

    // Hands, the table's hidden cards and the deck take from unknown through this one index, so no
    // card is dealt twice.
    int next = 0;
    for (int index = 0; index < view.count; ++index) {
        Seat& seat = game.seats[index];
        seat.chips = view.chips[index];
        seat.out = view.out[index];
        if (seat.out) continue;
        ++game.playersLeft;
        if (index == view.seat) {
            seat.hand = view.hand;
        } else {
            for (int& card : seat.hand) card = unknown[next++];
        }
    }
    // Seen cards go first, in number order; unknown ones then fill the table up to tableCount.
    for (int card = 1; card <= kCardCount; ++card) {
        if (view.seenOnTable >> card & 1u) game.table.push(card);
    }
    while (static_cast<int>(game.table.size()) < view.tableCount && next < unknownCount) game.table.push(unknown[next++]);
    while (next < unknownCount) game.deck.push(unknown[next++]);
    return game;
}
