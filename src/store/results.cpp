/*
 * Keeps a count of games, wins and runs of wins for each level and table size, and turns the
 * counts into file lines, back again, and into text for the screen. addResult updates one tally
 * per finished game. Writing and showing go through levels and seats in the same order and pass
 * over tallies without games. Reading goes through a RecordReader and accepts only counts that fit
 * each other.
 */
#include "results.h"

#include <cstdint>

#include "../console/console.h"
#include "record.h"

namespace {

// The order of the lines, both in the file and on the screen.
constexpr Level kLevels[kLevelCount] = {Level::Easy, Level::Normal, Level::Hard};

// Whole percent, rounded to the nearest.
// Worked out in 64 bits: a count near the largest int would overflow.
int percentOf(int part, int whole) {
    if (whole <= 0) return 0;
    const std::int64_t wide = whole;
    // Doubling both sides adds the half that rounds: 1 of 8 is (200 + 8) / 16 = 13, where plain
    // division would give 12.
    return static_cast<int>((std::int64_t{part} * 200 + wide) / (wide * 2));
}

// Each pattern ends with a blank so that the counts can follow on the same line; resultLines
// strips it when they do not.
const char* againstPattern(Level level) {
    switch (level) {
        case Level::Easy: return _("Mot lätta datorer vid %d platser: ");
        case Level::Normal: return _("Mot normala datorer vid %d platser: ");
        case Level::Hard: return _("Mot svåra datorer vid %d platser: ");
    }
    return "";
}

std::string countsOf(const Tally& tally) {
    // Two lookups, because the word for wins follows the number of wins and the sentence around it
    // the number of games.
    const std::string wins = formatted(P_("%d vinst", "%d vinster", tally.wins), tally.wins);
    return formatted(P_("%s av %d spel (%d %%).", "%s av %d spel (%d %%).", tally.games), wins.c_str(), tally.games,
                     percentOf(tally.wins, tally.games));
}

// The widest line --stats writes: a terminal of 80 columns shows each
// whole, without the last column's early break.
constexpr int kStatsColumns = 79;

}  // namespace

// Neither index is checked: the level's value must be below kLevelCount and seats at most
// kMaxPlayers. Rows have a place for every number from 0, so the seat count is itself the index.
Tally& tallyOf(Results& results, Level level, int seats) {
    return results.tallies[static_cast<std::size_t>(level)][static_cast<std::size_t>(seats)];
}

// Won, won, lost, won gives 4 games, 3 wins, a best run of 2 and a current run of 1.
void addResult(Results& results, Level level, int seats, bool won) {
    Tally& tally = tallyOf(results, level, seats);
    // Two billion games are the most that are counted.
    if (tally.games == INT32_MAX) return;
    ++tally.games;
    if (won) {
        ++tally.wins;
        ++tally.currentRun;
        if (tally.currentRun > tally.bestRun) tally.bestRun = tally.currentRun;
    } else {
        tally.currentRun = 0;
    }
}

std::string resultsContent(const Results& results) {
    std::string content;
    for (Level level : kLevels) {
        for (int seats = kMinPlayers; seats <= kMaxPlayers; ++seats) {
            const Tally& tally = results.tallies[static_cast<std::size_t>(level)][static_cast<std::size_t>(seats)];
            if (tally.games == 0) continue;
            // The order of the numbers matters: readResults uses each one as the upper limit of a
            // later one.
            content += std::string("result ") + levelName(level) + " " + std::to_string(seats) + " " +
                       std::to_string(tally.games) + " " + std::to_string(tally.wins) + " " +
                       std::to_string(tally.bestRun) + " " + std::to_string(tally.currentRun) + "\n";
        }
    }
    return content;
}

bool readResults(std::string_view content, Results& results) {
    // The old results are gone even when reading fails, and what was read before the fault
    // remains, so use them only after true.
    results = Results{};
    RecordReader reader(content);
    while (!reader.atEnd() && reader.line("result")) {
        Level level = Level::Normal;
        if (!levelNamed(reader.word(), level)) return false;
        const int seats = static_cast<int>(reader.number(kMinPlayers, kMaxPlayers));
        Tally tally;
        tally.games = static_cast<int>(reader.number(1, INT32_MAX));
        // Wins cannot exceed games, nor the best run the wins, nor the current run the best: "23 7
        // 3 5" is refused, since 5 is above 3.
        tally.wins = static_cast<int>(reader.number(0, tally.games));
        tally.bestRun = static_cast<int>(reader.number(0, tally.wins));
        tally.currentRun = static_cast<int>(reader.number(0, tally.bestRun));
        // A tally that was read has at least one game, so games other than 0 here mean a second
        // line for the same level and seats.
        if (!reader.good() || tallyOf(results, level, seats).games != 0) return false;
        tallyOf(results, level, seats) = tally;
    }
    // A line with another leading word also ends the loop, but it has spoiled the reader, so the
    // answer is false.
    return reader.good() && reader.atEnd();
}

std::string resultLine(Level level, int seats, const Tally& tally) {
    return formatted(againstPattern(level), seats) + countsOf(tally);
}

std::string resultLines(const Results& results) {
    std::string lines;
    for (Level level : kLevels) {
        for (int seats = kMinPlayers; seats <= kMaxPlayers; ++seats) {
            const Tally& tally = results.tallies[static_cast<std::size_t>(level)][static_cast<std::size_t>(seats)];
            if (tally.games == 0) continue;
            const std::string runs =
                formatted(_("Längsta vinstsvit %d, nuvarande %d."), tally.bestRun, tally.currentRun);
            // The runs on a line of their own, within 79 columns, and the
            // counts too when they grow too wide to follow the table.
            const std::string line = resultLine(level, seats, tally);
            // Measured in columns as shown, since the numbers and the translated texts vary in
            // width.
            if (displayWidth(line) <= kStatsColumns) {
                lines += line + "\n  " + runs + "\n";
            } else {
                std::string against = formatted(againstPattern(level), seats);
                while (!against.empty() && against.back() == ' ') against.pop_back();
                lines += against + "\n  " + countsOf(tally) + "\n  " + runs + "\n";
            }
        }
    }
    return lines.empty() ? std::string(_("Inga resultat mot datorn ännu.")) + "\n" : lines;
}
