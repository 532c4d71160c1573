// A lone person's results against the computer players: games and wins,
// and the best and current run of wins, for each level and table size.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "../computer/computer.h"
#include "../engine/engine.h"

struct Tally {
    int games = 0;
    int wins = 0;
    int bestRun = 0;
    int currentRun = 0;
};

constexpr int kLevelCount = 3;

struct Results {
    // By level, then by the number of seats (2 to 8).
    std::array<std::array<Tally, kMaxPlayers + 1>, kLevelCount> tallies{};
};

Tally& tallyOf(Results& results, Level level, int seats);
void addResult(Results& results, Level level, int seats, bool won);

// The lines of the results file, and back; false for lines that are not
// results as this program writes them.
std::string resultsContent(const Results& results);
bool readResults(std::string_view content, Results& results);

// "Mot svåra datorer vid 4 platser: 7 vinster av 23 spel (30 %)."
std::string resultLine(Level level, int seats, const Tally& tally);
// Every level and table size played, each line with its runs of wins, or
// a line saying that there are none yet.
std::string resultLines(const Results& results);
