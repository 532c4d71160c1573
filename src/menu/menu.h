// The main menu and the information screens.
#pragma once

#include "../game/game.h"
#include "../game/rules_pages.h"
#include "screens.h"

// Shows the main menu until the player quits; every game of the run draws
// from the session's generators, so a seed gives the same run every time.
void runMenu(Session& session);
