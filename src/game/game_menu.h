// The menu that a lone Escape or F1 opens at the card prompt (F1 alone at
// a code prompt): go on with the game, ask for advice, read the rules,
// end the game, or save it and leave.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "../computer/computer.h"
#include "../computer/search.h"
#include "../engine/engine.h"

struct KeptGame;

// Thrown when the players end the game from its menu; the game is over
// and the main menu follows.
struct GameAbandoned {};
// Thrown when the game has been saved from its menu; the main menu follows.
struct GameSaved {};

// Shows the menu until the player goes back to the game. Without a game
// (at a code prompt, where no hand may be advised on) it has no tips. A
// game that can be kept can be saved.
void runGameMenu(const Game* game, const KeptGame* kept = nullptr);
// The same from what the seat knows, null for none: at a table of
// terminals the seat's view is all a client has of the game.
void runSeatMenu(const View* view, const KeptGame* kept = nullptr);
// What a seat at a shared table left its menu for: the seat the host
// chose to hand to a computer (-1 for none), or a line to say there.
struct TableMenuChoice {
    int handOver = -1;
    bool talk = false;
};
// The menu of a seat at a shared table, which goes on playing meanwhile:
// headed with the table's name, an entry leaves the table (GameAbandoned)
// and the last says a line to the table. Tips only with a view. Given the
// host's seats (a name for each that can be handed to a computer, else
// empty), an entry before the last chooses one.
TableMenuChoice runTableMenu(const View* view, const std::string& table,
                             const std::vector<std::string>* seats = nullptr);

// What the hard level makes of the seat's hand, as the tips show it: the
// chance to win after each card and the card it would lay, from the seat's
// view alone, the same each time it is asked. margin is the widest 95%
// margin of the figures, in percentage points.
HandEstimate tipsEstimate(const View& view, int& margin);

// The computers' level as the screens name it: lätt, normal or svår.
const char* levelShown(Level level);

// Asks the question until j or n is typed (Escape is no): a stray key
// decides nothing.
bool askYesOrNo(std::string_view question);
