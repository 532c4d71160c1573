// The screens of a seat at the table, drawn from what that seat may see
// and nothing else: the one-keyboard game and a terminal of its own at a
// shared table draw them with this same code.
#pragma once

#include <string>

#include "seat_view.h"

// "Spelare 3", "Spelare 3 (dator)", or the name chosen at a shared table,
// with " (dator)" while a computer plays a person's seat.
std::string seatName(const SeatView& view, int seat);
// The same for who held the seat at some time: a computer or not.
std::string nameAt(const SeatView& view, int seat, bool computer);
// A person's seat at one keyboard: the name given, or else "Spelare 3".
std::string personName(const std::string& name, int seat);

// A cleared screen headed with the seat's name.
void drawSeatHeading(const std::string& name);

// The turn screen: what happened since the seat's last card, how many
// cards it owes, the sum, the table and the hand (none for a seat that is
// out), what goes below it, then the card prompt when it is the seat's
// turn; condensed to the window. withinWindow keeps it to the window's rows
// whatever the news, a table's screens, which are drawn anew whenever the
// table changes, at the cost of older news; without it the news keeps
// what cost chips, as the one-keyboard game has always shown it. The hand
// is a secret from here on.
void drawTurnScreen(const SeatView& view, const std::string& below = "", bool withinWindow = false);

// How the person at this keyboard in the seat went out with the card: the
// card, the sum and why it cost what no chip was left to pay.
std::string wentOutLines(const std::string& name, const PublicCard& card);

// The end on a screen of its own: first the top (how the last person here
// went out), or else what happened since the seat's last card; then the
// winner, the standings, the footnote, and after them what follows,
// condensed to the window (withinWindow as for the turn screen). With
// nothing to follow, two rows are left for the pause the caller writes.
void drawEndScreen(const SeatView& view, const std::string& top, const std::string& footnote = "",
                   const std::string& after = "", bool withinWindow = false);
