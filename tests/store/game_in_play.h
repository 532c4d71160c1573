// A game in the middle of play for the store's tests: four seats dealt
// from the seed, the people first, the cards laid from the hands' first
// positions in turn, each told to the chronicle as the game tells it.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "game/chronicle.h"
#include "store/saved_game.h"

inline SavedGame gameInPlay(std::uint32_t seed, int people = 1, int cards = 1) {
    SavedGame saved;
    saved.random = Random{seed};
    startGame(saved.game, 4, saved.random);
    saved.game.openSeats = 0xf;
    saved.chronicle = startChronicle(people);
    for (int card = 0; card < cards; ++card) {
        if (saved.game.cardsPlayed == 0) noteTurn(saved.chronicle, saved.game.current);
        noteCard(saved.chronicle, layCard(saved.game, card % kHandSize, saved.random));
    }
    return saved;
}
