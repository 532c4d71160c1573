// The menu that a lone Escape or F1 opens at the card prompt: go on with
// the game, ask for advice, read the rules, or end the game.
#pragma once

#include "../computer/computer.h"
#include "../engine/engine.h"

// Thrown when the players end the game from its menu; the game is over
// and the main menu follows.
struct GameAbandoned {};

// Shows the menu until the player goes back to the game. The advice thinks
// with the computers' generator.
void runGameMenu(const Game& game, ComputerRandom& thinking);
// The same from what the seat knows: at a table the hand is all a client
// has of the game.
void runGameMenu(const View& view, ComputerRandom& thinking);
