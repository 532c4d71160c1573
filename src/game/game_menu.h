// The menu that a lone Escape or F1 opens at the card prompt (F1 alone at
// a code prompt): go on with the game, ask for advice, read the rules, or
// end the game.
#pragma once

#include "../computer/computer.h"
#include "../engine/engine.h"

// Thrown when the players end the game from its menu; the game is over
// and the main menu follows.
struct GameAbandoned {};

// Shows the menu until the player goes back to the game. Without a game
// (at a code prompt, where no hand may be advised on) it has no tips.
void runGameMenu(const Game* game);
// The same from what the seat knows, null for none: at a table of
// terminals the seat's view is all a client has of the game.
void runSeatMenu(const View* view);
