// The whole program on the fuzzer's bytes: the menu, the rules, About and
// any number of games, with the game's invariants checked after every laid
// card. The first byte chooses a terminal or a pipe as input (bit 0), how
// many computer players sit at the table (bits 1-3) and whether they play
// easy or normal (bit 4); the hard level thinks for milliseconds a card and
// would slow the search down for nothing the other levels do not reach.
// The tips of the game's menu think as the hard level does: the fuzzing
// build gives them few deals to think with (see .ci/fuzz.sh).
// The next four bytes are the seed; the rest is what is typed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/script.h"
#include "game/game.h"
#include "invariants.h"
#include "menu/menu.h"

namespace {

void abortOnBreach(const Game& game, const LayReport&) {
    std::string breach = invariantBreach(game);
    if (breach.empty()) return;
    std::fprintf(stderr, "invariant broken: %s\n", breach.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const bool terminal = data[0] & 1;
    const std::uint32_t seed = data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24;
    scriptReset(terminal, true);
    scriptType(std::string_view(reinterpret_cast<const char*>(data + 5), size - 5));
    resetConsole();
    const int computers = data[0] >> 1 & 7;
    const Level level = data[0] & 16 ? Level::Normal : Level::Easy;
    Session session{Random{seed}, ComputerRandom{seed}, computers, level};
    onCardLaid = abortOnBreach;
    try {
        runMenu(session);
    } catch (const EndOfInput&) {
        // Every run ends here or at the menu's quit.
    }
    return 0;
}
