// The main menu and the information screens.
#pragma once

#include "../cards/pile.h"

// Shows the main menu until the player quits; every game of the run draws
// from the one generator, so a seed gives the same run every time.
void runMenu(Random& random);

void showRules();
void showAbout();
