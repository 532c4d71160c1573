// One card laid by a person at the keyboard, shown on that player's own
// screen.
#pragma once

#include "../console/console.h"
#include "../engine/engine.h"
#include "chronicle.h"
#include "game.h"

// Asks for the current seat's code on the first card of a turn (when codes
// are asked at all), shows the hand, lays the chosen card and tells what the
// engine says it did. At a table with computers, news tells what everyone
// has seen happen, and the screen shows it and the whole table.
LayReport playTurn(Game& game, const Code& code, bool askCode, Session& session, const Chronicle* news = nullptr);
