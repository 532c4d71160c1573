#include <cstdlib>
#include <string>
#include <vector>

#include "../console/console.h"
#include "../console/platform.h"
#include "../game/keeping.h"
#include "../game/replay.h"
#include "menu.h"
#include "options.h"
#ifndef _WIN32
#include "../table/client.h"
#endif

namespace {

// Nobody can see what the game writes: say why, unless the reader simply
// went away, and end with status 1.
int outputFailed(const OutputFailed& failure) {
    if (!failure.quiet) {
        try {
            writeMessage(true, formatted(_("karbunga77: kan inte skriva: %s\n"), failure.reason.c_str()));
        } catch (const OutputFailed&) {
            // Standard error is gone too; the status still tells.
        }
    }
    return 1;
}

// The generators of a run: a seed's, which replay its games, or else ones
// drawn from the system's randomness, whose deals nobody can work out.
// Each unseeded game's deal from a key of its own, so that a kept game's
// generator tells nothing of the next game's.
Random freshDeal() {
    RandomKey key;
    platformRandomBytes(key.data(), sizeof key);
    return wideRandom(key);
}

void startGenerators(const Options& options, Session& session) {
    if (options.seeded) {
        session.random = Random{options.seed};
        session.thinking = ComputerRandom{options.seed};
        return;
    }
    session.random = freshDeal();
    session.freshDeal = freshDeal;
    platformRandomBytes(&session.thinking.state, sizeof session.thinking.state);
}

}  // namespace

int main(int argc, char* argv[]) {
    std::vector<std::string> arguments = platformArguments(argc, argv);
    std::vector<char*> words;
    for (std::string& argument : arguments) words.push_back(argument.data());
    words.push_back(nullptr);
    // Where the environment does not travel (a login over SSH), the
    // command line says which language; the table's server inherits it.
    const std::string language = languageAsked(static_cast<int>(arguments.size()), words.data());
    if (!language.empty()) {
#ifdef _WIN32
        _putenv_s("LANGUAGE", language.c_str());
#else
        setenv("LANGUAGE", language.c_str(), 1);
#endif
    }
    chooseLanguage();
    const CommandLine line = parseCommandLine(static_cast<int>(arguments.size()), words.data());
    if (line.replay) {
        try {
            return replayKeptGame(line.replayOf);
        } catch (const EndOfInput&) {
            closeConsole();
            return 0;
        } catch (const OutputFailed& failure) {
            return outputFailed(failure);
        }
    }
    if (!line.play) {
        try {
            if (line.games) listKeptGames();
            if (line.stats) writeResults();
            writeMessage(false, line.out);
            writeMessage(true, line.err);
        } catch (const OutputFailed& failure) {
            return outputFailed(failure);
        }
        return line.status;
    }
    const Options& options = line.options;
#ifndef _WIN32
    if (!options.table.empty()) {
        try {
            return playAtTable(options);
        } catch (const OutputFailed& failure) {
            return outputFailed(failure);
        }
    }
#endif
    Session session;
    startGenerators(options, session);
    session.computers = options.computers;
    session.level = options.level;
    for (std::size_t seat = 0; seat < options.names.size(); ++seat) session.names[seat] = options.names[seat];
    openConsole(options.colour);
    // Only a person at a terminal has games and results kept.
    Keeping keeping{findStore()};
    if (inputFromTerminal()) session.keeping = &keeping;
    OutputFailed failure;
    bool failed = false;
    bool stopped = false;
    try {
        runMenu(session);
    } catch (const EndOfInput&) {
        // Input has ended: there is nobody left to play.
    } catch (const Interrupted&) {
        // The game in play has saved itself; the program ends as asked.
        stopped = true;
    } catch (const OutputFailed& caught) {
        // Nobody can see the game: playing on would only pretend.
        failure = caught;
        failed = true;
    }
    try {
        closeConsole();
    } catch (const OutputFailed& caught) {
        if (!failed) failure = caught;
        failed = true;
    }
    if (stopped) endStopped();
    return failed ? outputFailed(failure) : 0;
}
