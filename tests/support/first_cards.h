// Kept games for the tests, played as simply as a game can be played.
#pragma once

#include <climits>
#include <vector>

#include "engine/engine.h"
#include "store/kept_games.h"

// The record's deal played on, each seat laying the first card of its
// hand, for at most most cards or to the end of the game; the game as it
// stood before each card goes to before, when given.
inline void layFirstCards(KeptRecord& record, int most = INT_MAX, std::vector<Game>* before = nullptr) {
    Game game;
    Random random;
    dealKept(record, game, random);
    for (int card = 0; card < most && !gameOver(game); ++card) {
        if (before != nullptr) before->push_back(game);
        record.cards.push_back({game.current, game.seats[game.current].hand[0]});
        layCard(game, 0, random);
    }
}
