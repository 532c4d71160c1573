#include "invariants.h"

#include <array>

#include "cards/cards.h"
#include "game/players.h"
#include "game/rules.h"

namespace {

void countPile(Pile pile, std::array<int, kCardCount + 1>& seen, bool& outOfRange) {
    while (!pile.empty()) {
        int card = pile.top();
        pile.pop();
        if (card < 1 || card > kCardCount) {
            outOfRange = true;
        } else {
            ++seen[card];
        }
    }
}

}  // namespace

std::string invariantBreach(const GameState& game) {
    std::array<int, kCardCount + 1> seen{};
    bool outOfRange = false;
    int seatsIn = 0;
    for (int seat = 0; seat < game.count; ++seat) {
        const Player& player = players[seat];
        if (player.chips < 0) return "seat " + std::to_string(seat + 1) + " has fewer than 0 chips";
        if (player.out) continue;
        ++seatsIn;
        for (int card : player.hand) {
            if (card < 1 || card > kCardCount) {
                outOfRange = true;
            } else {
                ++seen[card];
            }
        }
    }
    countPile(game.deck, seen, outOfRange);
    countPile(game.table, seen, outOfRange);
    countPile(game.returned, seen, outOfRange);
    if (outOfRange) return "a card number outside 1-56";
    for (int card = 1; card <= kCardCount; ++card) {
        if (seen[card] != 1) return "card " + std::to_string(card) + " exists " + std::to_string(seen[card]) + " times";
    }
    if (seatsIn != game.playersLeft) return "players left does not match the seats still in";
    if (bustsTable(game.tableSum)) return "table sum above 76 after a card took effect";
    if (game.cardsToPlay < 0) return "a negative number of cards owed";
    return "";
}
