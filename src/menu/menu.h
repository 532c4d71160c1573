// The main menu and the information screens.
#pragma once

// Shows the main menu until the player quits.
void runMenu();

void showRules();
void showAbout();
