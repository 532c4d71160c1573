/*
 * Counts the cards held by the seats still in, the deck and the table, then compares the result
 * with the game's own bookkeeping. CardCount does the tallying. invariantBreach turns the first
 * mismatch into a sentence, so a later fault stays hidden behind an earlier one.
 */
#include "invariants.h"

#include <array>

#include "cards/cards.h"
#include "engine/rules.h"

namespace {

// How often each card number was seen, and whether any was not a card.
struct CardCount {
    std::array<int, kCardCount + 1> seen{};
    bool outOfRange = false;

    void add(int card) {
        if (card < 1 || card > kCardCount) {
            outOfRange = true;
        } else {
            ++seen[card];
        }
    }
    void addPile(Pile pile) {
        // The pile is a copy, so popping it empty leaves the game as it was.
        for (; !pile.empty(); pile.pop()) add(pile.top());
    }
};

}  // namespace

std::string invariantBreach(const Game& game) {
    CardCount cards;
    int seatsIn = 0;
    for (int seat = 0; seat < game.count; ++seat) {
        const Seat& player = game.seats[seat];
        if (player.chips < 0) return "seat " + std::to_string(seat + 1) + " has fewer than 0 chips";
        // An out seat's hand is not counted: its cards must be found in the deck or on the table.
        if (player.out) continue;
        ++seatsIn;
        for (int card : player.hand) cards.add(card);
    }
    cards.addPile(game.deck);
    cards.addPile(game.table);
    if (cards.outOfRange) return "a card number outside 1-56";
    for (int card = 1; card <= kCardCount; ++card) {
        const int seen = cards.seen[card];
        if (seen != 1) return "card " + std::to_string(card) + " exists " + std::to_string(seen) + " times";
    }
    if (seatsIn != game.playersLeft) return "players left does not match the seats still in";
    if (bustsTable(game.tableSum)) return "table sum above 76 after a card took effect";
    if (game.cardsToPlay < 1) return "no card owed by the seat to play";
    if (!gameOver(game) && game.seats[game.current].out) return "the seat to play is out";
    return "";
}
