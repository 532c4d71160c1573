#include <ctime>

#include "../cards/pile.h"
#include "../console/console.h"
#include "menu.h"

int main() {
    seedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    openConsole();
    try {
        runMenu();
    } catch (const EndOfInput&) {
        // Input has ended: there is nobody left to play.
    }
    closeConsole();
    return 0;
}
