// The screens of a seat at the table, drawn from what that seat may see
// and nothing else: the one-keyboard game and a terminal of its own at a
// shared table draw them with this same code.
#pragma once

#include <string>
#include <vector>

#include "seat_view.h"

// What has been said at a shared table, the latest last, and whether the
// person is typing a line to say there now.
struct TableTalk {
    std::vector<std::string> lines;
    bool asking = false;
};

// The latest of the lines that fit in the rows, in the order said, after a
// blank line; nothing when not even the latest fits. What was said is the
// first to give way on a screen with too few rows.
std::string talkLines(const std::vector<std::string>& lines, int rows);
// The prompt for a line to say to the table.
std::string talkPrompt();

// "Spelare 3", "Spelare 3 (dator)", or the name chosen at a shared table,
// with " (dator)" while a computer plays a person's seat.
std::string seatName(const SeatView& view, int seat);
// The same for who held the seat at some time: a computer or not.
std::string nameAt(const SeatView& view, int seat, bool computer);
// A person's seat at one keyboard: the name given, or else "Spelare 3".
std::string personName(const std::string& name, int seat);

// A cleared screen headed with the seat's name.
void drawSeatHeading(const std::string& name);

// The text without as many of its blank lines as the rows it is over, the
// lowest first; a line end first in it is the blank line above it.
std::string withoutBlankLines(std::string text, int rowsOver);

// The turn screen: what happened since the seat's last card, how many
// cards it owes, the sum, the table and the hand (none for a seat that is
// out), what goes below it, then the card prompt when it is the seat's
// turn; condensed to the window. withinWindow keeps it to the window's rows
// whatever the news, at the cost of older news; without it, for output
// with no window (a pipe or a file), the news keeps what cost chips, as
// the one-keyboard game has always written it. The hand is a secret from
// here on. What was said at the table comes after the hand in the rows
// the rest leaves free; while a line is typed, its prompt takes the card
// prompt's place. Below the prompt, the rows of the longest of the texts
// the caller may write there once a card is laid are kept free: blank
// lines give way to them first, then the news.
void drawTurnScreen(const SeatView& view, const std::string& below = "", bool withinWindow = false,
                    const TableTalk& talk = {}, const std::vector<std::string>& afterPrompt = {});

// How the person at this keyboard in the seat went out with the card: the
// card, the sum and why it cost what no chip was left to pay.
std::string wentOutLines(const std::string& name, const PublicCard& card);

// The end on a screen of its own: first the top (how the last person here
// went out), or else what happened since the seat's last card; then the
// winner, the standings, the footnote, and after them what follows,
// condensed to the window (withinWindow as for the turn screen). With
// nothing to follow, two rows are left for the pause the caller writes.
// What was said at the table comes before what follows, in the rows the
// rest leaves free.
void drawEndScreen(const SeatView& view, const std::string& top, const std::string& footnote = "",
                   const std::string& after = "", bool withinWindow = false, const TableTalk& talk = {});
