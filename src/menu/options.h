// The command line: what the player asked for before the first screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../computer/computer.h"
#include "../console/console.h"

struct Options {
    // Without a seed the generator starts from the system's randomness.
    bool seeded = false;
    std::uint32_t seed = 0;
    // The last this many seats of every game are computer players.
    int computers = 0;
    Level level = Level::Normal;
    // --computers, --level or --seed was given: at a table they are the
    // settings of a table the person opens.
    bool tableSettings = false;
    // A table to sit at instead of the menu; empty for the menu.
    std::string table;
    // The account whose table it must be (--table=NAME@USER); empty for
    // whichever the name finds.
    std::string owner;
    // The name the others at the table see; empty for the login name.
    std::string name;
    // Other local accounts the table admits, by name, and groups whose
    // members it admits.
    std::vector<std::string> allow;
    std::vector<std::string> allowGroups;
    // Where the table listens besides the user's own folder.
    std::string socket;
    // "sv" or "en" when asked for on the command line; empty for what the
    // environment says.
    std::string language;
    // Seconds a person at the table has for a turn; 0 for no limit.
    int turnTime = 90;
    // Whether the table this person opens offers tips (to whoever's turn
    // it is), and whether --tips was given at all: it belongs to a table.
    bool tips = true;
    bool tipsGiven = false;
    bool turnTimeGiven = false;
    // Only to watch the table, never to sit down or open it.
    bool watch = false;
    ColourChoice colour = ColourChoice::Auto;
    // The names of the people's seats at one keyboard, in order.
    std::vector<std::string> names;
};

// What parsing asks main() to do: play with the options, or write the
// texts and exit with the status.
struct CommandLine {
    bool play = false;
    // Write the results against the computer first.
    bool stats = false;
    // List the kept games.
    bool games = false;
    // Step through a kept game: its number, a file, or empty for the last.
    bool replay = false;
    std::string replayOf;
    int status = 0;
    std::string out;
    std::string err;
    Options options;
};

CommandLine parseCommandLine(int argc, char* argv[]);

// The longest name of a seat at one keyboard, in characters.
constexpr std::size_t kMaxSeatName = 32;
// The seats' names of a list such as "anna,bo,cia", blanks around each
// name left out, for at most seats seats. False, with what is wrong, for a
// list the screens could not show plainly: a name that is empty, too long,
// not UTF-8, holds a control or invisible character, or is the same as
// another seat's, given or by number.
bool parseSeatNames(const std::string& list, int seats, std::vector<std::string>& names, std::string& problem);
// The language --language asks for (the last one given), found before
// parsing so that the parser's own lines are in it; empty for none.
std::string languageAsked(int argc, char* argv[]);
