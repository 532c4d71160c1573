// The screens of a seat at the table, drawn from what that seat may see
// and nothing else: the one-keyboard game and a terminal of its own at a
// shared table draw them with this same code.
#pragma once

#include <string>

#include "seat_view.h"

// "Spelare 3", "Spelare 3 (dator)", or the name chosen at a shared table.
std::string seatName(const SeatView& view, int seat);

// A cleared screen headed with the seat's number.
void drawSeatHeading(int seat);

// The turn screen: what happened since the seat's last card, how many
// cards it owes, the sum, the table and the hand, then the card prompt
// when it is the seat's turn. The hand is a secret from here on.
void drawTurnScreen(const SeatView& view);

// The winner and the standings, seen from the winner's seat. On a screen
// of its own when the game ended while the last person still in waited,
// with what happened since that person's last card; else below the screen
// shown when the last person's own card ended their game.
void drawEndScreen(const SeatView& view, bool onNewScreen);
