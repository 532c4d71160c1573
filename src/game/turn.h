// One card laid by a person at the keyboard, shown on that player's own
// screen.
#pragma once

#include "../console/console.h"
#include "../engine/computer.h"
#include "../engine/engine.h"

// Asks for the current seat's code on the first card of a turn (when codes
// are asked at all), shows the hand, lays the chosen card and tells what the
// engine says it did.
LayReport playTurn(Game& game, const Code& code, bool askCode, Random& random);

// One card of a computer's turn, on a screen that everyone may see: the
// card and what it did, never the hand. The turn's last card ends with a
// pause, unless the computer has left the game.
LayReport playComputerCard(Game& game, Level level, Random& random, ComputerRandom& thinking);

// Writes the card's face.
void printCard(int card);
