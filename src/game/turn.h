// One card laid by a person at the keyboard, shown on that player's own
// screen.
#pragma once

#include "../console/console.h"
#include "../engine/engine.h"

// Asks for the current seat's code on the first card of a turn, shows the
// hand, lays the chosen card and tells what the engine says it did.
LayReport playTurn(Game& game, const Code& code, Random& random);

// Writes the card's face.
void printCard(int card);
