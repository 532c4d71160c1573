/*
 * Maps difficulty levels to their names and back, and hands each choice of card to the level's own
 * method.
 */
#include "computer.h"

const char* levelName(Level level) {
    switch (level) {
        case Level::Easy: return "easy";
        case Level::Normal: return "normal";
        case Level::Hard: return "hard";
    }
    return "";
}

// Compares with levelName's own texts, so the two can't disagree; level stays untouched on false.
bool levelNamed(std::string_view name, Level& level) {
    for (Level named : {Level::Easy, Level::Normal, Level::Hard}) {
        if (name == levelName(named)) {
            level = named;
            return true;
        }
    }
    return false;
}

int chooseCard(const View& view, Level level, ComputerRandom& random) {
    switch (level) {
        case Level::Easy: return randomBelow(random, kHandSize);
        case Level::Normal: return chooseNormal(view);
        case Level::Hard: return chooseHard(view, random);
    }
    return 0;
}
