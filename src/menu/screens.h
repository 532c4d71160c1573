// The About screen; the rules pages are the game's (game/rules_pages.h).
#pragma once

void showAbout();
