#include <cstdio>
#include <ctime>

#include "../console/console.h"
#include "menu.h"
#include "options.h"

int main(int argc, char* argv[]) {
    const CommandLine line = parseCommandLine(argc, argv);
    if (!line.play) {
        std::fputs(line.out.c_str(), stdout);
        std::fputs(line.err.c_str(), stderr);
        return line.status;
    }
    const Options& options = line.options;
    const std::uint32_t seed = options.seeded ? options.seed : static_cast<std::uint32_t>(std::time(nullptr));
    Session session{Random{seed}, ComputerRandom{seed}, options.computers, options.level};
    openConsole();
    int status = 0;
    OutputFailed failure;
    try {
        runMenu(session);
    } catch (const EndOfInput&) {
        // Input has ended: there is nobody left to play.
    } catch (const OutputFailed& failed) {
        // Nobody can see the game: playing on would only pretend.
        failure = failed;
        status = 1;
    }
    try {
        closeConsole();
    } catch (const OutputFailed& failed) {
        if (status == 0) failure = failed;
        status = 1;
    }
    if (status != 0 && !failure.quiet) std::fprintf(stderr, "karbunga77: kan inte skriva: %s\n", failure.reason.c_str());
    return status;
}
