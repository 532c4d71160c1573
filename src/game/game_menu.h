// The menu that a lone Escape or F1 opens at the card prompt: go on with
// the game, ask for advice, read the rules, or end the game.
#pragma once

#include "../computer/computer.h"
#include "../engine/engine.h"

#include <string_view>

struct KeptGame;

// Thrown when the players end the game from its menu; the game is over
// and the main menu follows.
struct GameAbandoned {};
// Thrown when the game has been saved from its menu; the main menu follows.
struct GameSaved {};

// Shows the menu until the player goes back to the game. The advice thinks
// with the computers' generator. A game that can be kept can be saved.
void runGameMenu(const Game& game, ComputerRandom& thinking, const KeptGame* kept = nullptr);

// Asks the question until j or n is typed: a stray key decides nothing.
bool askYesOrNo(std::string_view question);
