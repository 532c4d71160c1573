// Looking back at kept games: the list of them, and one game stepped
// through card by card from the person's seat, with what the hard level
// makes of each of the person's decisions.
#pragma once

#include <string>
#include <vector>

#include "../computer/search.h"
#include "../store/kept_games.h"

// Keeps a game played at a table, as the table sent it when it ended;
// lines saying what failed, none when it was kept.
std::vector<std::string> keepGameFromTable(const KeptRecord& record);

// --games: the kept games, newest first, on standard output; files moved
// aside on standard error. The exit status.
int listKeptGames();

// --replay: the kept game by its number in the list (1 the newest), or the
// record in a file. A game that cannot be replayed gets one line on
// standard error and status 2. The exit status.
int replayKeptGame(const std::string& which);

// One of the person's decisions, as the hard level sees it afterwards.
struct Decision {
    // The card's index in the record, and the round it was laid in.
    std::size_t card = 0;
    int round = 0;
    Hand hand{};
    int laid = 0;
    HandEstimate estimate;
    int margin = 0;
    // Percentage points lost against the best card; marked when more than
    // the margin.
    int cost = 0;
    bool marked = false;
};

// The decisions of the seat (kEveryPerson: every person's) in the game,
// each weighed from what that seat could see when it laid its card.
std::vector<Decision> weighDecisions(const KeptRecord& record, int seat);
// "Runda 7: 55 i stället för ↔, 9 procentenheter." and the counts above it.
std::string summaryOf(const std::vector<Decision>& decisions);
