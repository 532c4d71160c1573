// One card laid by one player, shown on that player's own screen.
#pragma once

#include "../cards/pile.h"

// Asks for the seat's code on the first card of a turn, shows the hand,
// takes the chosen card, replaces it from the top of deck and tells what it
// does. Returns the card laid; the sum, chips and seats are the caller's.
int playTurn(int seat, int tableSum, Pile& deck, int cardsToPlay, int cardsPlayed);

// Writes the card's face.
void printCard(int card);
