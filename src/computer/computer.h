// Computer players, a client of the rules as a person at the keyboard is.
// A computer decides from a View: what a person in its seat could know,
// and nothing more. It never sees another hand, the order of the draw pile
// or the game's generator, because the view does not hold them.
#pragma once

#include <string_view>

#include "search.h"
#include "thumbs.h"
#include "view.h"

enum class Level { Easy, Normal, Hard };

// The level's name on the command line: "easy", "normal" or "hard".
const char* levelName(Level level);
// The level of that name; false for any other text.
bool levelNamed(std::string_view name, Level& level);

// The hand position (0-3) a computer of the level lays.
int chooseCard(const View& view, Level level, ComputerRandom& random);
