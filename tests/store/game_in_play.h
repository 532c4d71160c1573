// A game in the middle of play for the store's tests: four seats dealt
// from the seed, the people first, the cards laid from the hands' first
// positions in turn, each told to the stored chronicle as a game tells it.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "store/saved_game.h"

inline SavedGame gameInPlay(std::uint32_t seed, int people = 1, int cards = 1) {
    SavedGame saved;
    saved.random = Random{seed};
    startGame(saved.game, 4, saved.random);
    saved.game.openSeats = 0xf;
    StoredChronicle& chronicle = saved.chronicle;
    chronicle.people = people;
    for (int card = 0; card < cards; ++card) {
        const std::uint32_t bit = 1u << saved.game.current;
        if (saved.game.cardsPlayed == 0) {
            // A seat that has played in the round starts the next one.
            if (chronicle.playedThisRound & bit) {
                ++chronicle.round;
                chronicle.playedThisRound = 0;
            }
            chronicle.playedThisRound |= bit;
        }
        const LayReport report = layCard(saved.game, card % kHandSize, saved.random);
        chronicle.cards.push_back(report);
        chronicle.toldTo[static_cast<std::size_t>(report.seat)] = chronicle.cards.size();
    }
    return saved;
}
