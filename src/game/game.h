// One whole game, from the deal to the winner.
#pragma once

#include "../cards/pile.h"

struct GameState {
    Pile deck;
    Pile table;
    // The hand of a player who has just left, on its way into the deck.
    Pile returned;
    int count = 0;
    int current = 0;
    int direction = 1;
    int tableSum = 0;
    int cardsToPlay = 1;
    int playersLeft = 0;
};

// Plays a game for count players (2 to 8) and returns when one is left.
void playGame(int count);

// The turns of a game that has been dealt, until one player is left, then
// the winner's line.
void playTurns(GameState& game);

// Called after every laid card has taken effect, when set. Tests and the
// fuzzer use it to check that no card is lost and no rule is broken.
extern void (*onCardLaid)(const GameState& game);
