// Runs the program, or parts of it, on the scripted console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "game/game.h"
#include "game/keeping.h"

// The session of the program run by the tests: its generators and seats.
Session& testSession();

// Starts from scratch: fresh script, console and session, with the seed for
// both generators and no computer players.
void resetAll(std::uint32_t seed = 1, bool inputIsTerminal = false);

// The whole menu loop on the given input, as main() runs it; returns all
// output. Ends at the menu's quit or at the end of the input.
std::string runProgram(std::string_view input, std::uint32_t seed = 1, bool inputIsTerminal = false,
                       int computers = 0, Level level = Level::Normal);

// Runs fn until it returns or the input ends; true when it returned.
template <typename Fn>
bool runUntilInputEnds(Fn fn) {
    try {
        fn();
    } catch (const EndOfInput&) {
        flushOutput();
        return false;
    }
    flushOutput();
    return true;
}

inline bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The output cut at each screen clear; the text before the first clear, if
// any, is dropped.
std::vector<std::string> screensOf(const std::string& output);

// A player at the keyboard that answers whatever prompt the game shows.
// Seat s uses the code "k", '1' + s, "x".
enum class Strategy { Random, Careful, Reckless };
struct BotPlan {
    int players = 2;
    // The last this many seats are the game's own computer players.
    int computers = 0;
    Level level = Level::Normal;
    int games = 1;
    Strategy strategy = Strategy::Random;
    std::uint32_t botSeed = 1;
    // Every this many code checks, a wrong code is typed first (0: never).
    int wrongCodeEvery = 0;
    // Where set, the keys count as a person's at a terminal and the games
    // are kept there.
    Keeping* keeping = nullptr;
    Random (*freshDeal)() = nullptr;
    // Each game is ended from its menu at this card prompt (-1: never).
    int endAtCard = -1;
    // Typed after the number of players ("3 Anna,Bo"): the people's names.
    std::vector<std::string> names;
};
// Plays the planned games from the main menu, then quits; returns all output.
std::string playByBot(const BotPlan& plan, std::uint32_t gameSeed);
std::string botCode(int seat);

