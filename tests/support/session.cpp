/*
 * Drives the real menu loop over a scripted console, with input given beforehand or made up as the
 * game asks for it. Both ways go through resetAll, which replaces the one shared Session, and so
 * set their own choices after it. For the bot, answer is registered with scriptWhenDry: it reads
 * the end of the output, works out which prompt is showing and types the reply. What it must
 * remember between calls lives in the file's own variables, which playByBot fills first.
 */
#include "session.h"

#include <algorithm>
#include <random>

#include "cards/cards.h"
#include "cards/pile.h"
#include "console/script.h"
#include "engine/engine.h"
#include "engine/rules.h"
#include "menu/menu.h"

Session& testSession() {
    static Session session;
    return session;
}


void resetAll(std::uint32_t seed, bool inputIsTerminal) {
    scriptReset(inputIsTerminal, true);
    resetConsole();
    testSession() = Session{Random{seed}, ComputerRandom{seed}, 0, Level::Normal};
}

std::string runProgram(std::string_view input, std::uint32_t seed, bool inputIsTerminal, int computers,
                       Level level) {
    resetAll(seed, inputIsTerminal);
    testSession().computers = computers;
    testSession().level = level;
    scriptType(input);
    runUntilInputEnds([] { runMenu(testSession()); });
    testSession().keeping = nullptr;
    return scriptOutput();
}

std::vector<std::string> screensOf(const std::string& output) {
    std::vector<std::string> screens;
    std::size_t at = output.find(kScriptClear);
    while (at != std::string::npos) {
        std::size_t start = at + kScriptClear.size();
        // The next clear ends this screen; the last screen runs to the end of the output.
        at = output.find(kScriptClear, start);
        screens.push_back(output.substr(start, at == std::string::npos ? std::string::npos : at - start));
    }
    return screens;
}

std::string botCode(int seat) { return std::string("k") + static_cast<char>('1' + seat) + "x"; }

namespace {

BotPlan plan;
int gamesStarted = 0;
int codeChecks = 0;
std::mt19937 botRandom;
int cardPrompts = 0;
bool ending = false;

// The seat named last before the prompt: by the name it was given, or as
// "Spelare N".
int lastSeat(const std::string& output) {
    std::size_t at = output.rfind("Spelare ");
    int seat = at == std::string::npos ? -1 : output[at + 8] - '1';
    // A name counts when it stands later than what was found so far, or when nothing was. Its
    // index in plan.names is taken as the seat, so "Bo" in {Anna, Bo} gives 1, just as "Spelare 2"
    // does.
    for (std::size_t named = 0; named < plan.names.size(); ++named) {
        const std::size_t found = output.rfind(plan.names[named]);
        if (found != std::string::npos && (seat < 0 || found > at)) {
            at = found;
            seat = static_cast<int>(named);
        }
    }
    return seat;
}

// The number of players, and the people's names after it.
std::string countLine(int count) {
    std::string line = std::to_string(count);
    for (std::size_t named = 0; named < plan.names.size(); ++named) {
        line += (named == 0 ? " " : ",") + plan.names[named];
    }
    return line + "\n";
}

// The sum the card at a position of the hand on screen would make, or a
// value that costs nothing for special cards.
int sumAfter(const std::string& output, int position, int tableSum) {
    // Looking from the last hand shown keeps older ones out of it. Position 2 is found as "3: ",
    // and the face is what stands between that and the line's end: a 5 on a table sum of 65 gives
    // 70.
    std::size_t at = output.rfind("Dina kort\n----------\n");
    at = output.find(std::to_string(position + 1) + ": ", at);
    const std::string face = output.substr(at + 3, output.find('\n', at) - at - 3);
    if (face == "2x" || face == "↔") return 1;
    return tableSum + std::stoi(face);
}

int tableSumShown(const std::string& output) {
    std::size_t at = output.rfind("Bordssumma: ");
    return std::stoi(output.substr(at + 12));
}

int chooseCard(const std::string& output) {
    int tableSum = tableSumShown(output);
    int position = static_cast<int>(botRandom() % kHandSize);
    if (plan.strategy == Strategy::Random) return position + 1;
    // Goes round the hand from a random card, as 2, 3, 0, 1 with four cards, until one costs a
    // chip (Reckless) or costs none (Careful). If no card does, the random one is laid.
    for (int tries = 0; tries < kHandSize; ++tries) {
        int candidate = (position + tries) % kHandSize;
        int sum = sumAfter(output, candidate, tableSum);
        bool costs = bustsTable(sum) || costsChip(sum);
        if (costs == (plan.strategy == Strategy::Reckless)) return candidate + 1;
    }
    return position + 1;
}

void answer() {
    // The end of what was written, with the lines the window broke made
    // whole again: a long name breaks a prompt.
    const std::string& output = scriptOutput();
    std::string tail = output.substr(output.size() - std::min<std::size_t>(output.size(), 4000));
    std::replace(tail.begin(), tail.end(), '\n', ' ');
    // While a game is being ended, "Val: " belongs to its own menu, so these two branches come
    // before the main menu's; otherwise the prompt would be counted as a game start.
    if (ending && endsWith(tail, "Val: ")) {
        scriptType("4\n");
    } else if (ending && endsWith(tail, "(j/n): ")) {
        ending = false;
        scriptType("j");
    } else if (endsWith(tail, "Val: ")) {
        cardPrompts = 0;
        scriptType(gamesStarted++ < plan.games ? "1\n" : "4\n");
    } else if (endsWith(tail, "-8): ")) {
        scriptType(countLine(plan.players));
    } else if (endsWith(tail, "personer spelar? (1-" + std::to_string(kMaxPlayers - plan.computers) + "): ")) {
        scriptType(countLine(plan.players - plan.computers));
    } else if (endsWith(tail, "mata in en valfri spelkod: ")) {
        scriptType(botCode(lastSeat(tail)));
    } else if (endsWith(tail, "En gång till (för kontroll): ")) {
        scriptType(botCode(lastSeat(tail)));
    } else if (endsWith(tail, "(vad du skriver syns INTE): ")) {
        ++codeChecks;
        // With 3, the third, sixth and ninth checks get the wrong code first, and the right one
        // follows in the same answer.
        if (plan.wrongCodeEvery > 0 && codeChecks % plan.wrongCodeEvery == 0) scriptType("zzz");
        scriptType(botCode(lastSeat(tail)));
    } else if (endsWith(tail, "Lägg kort nummer: ") && cardPrompts++ == plan.endAtCard) {
        ending = true;
        scriptType("\x1b");
        scriptPause();
    } else if (endsWith(tail, "Lägg kort nummer: ")) {
        // Needs the output with its line breaks, not the tail, since sumAfter ends a face at its
        // newline.
        scriptType(std::to_string(chooseCard(output)) + "\n");
    } else if (endsWith(tail, "...")) {
        scriptType(" ");
    }
}

}  // namespace

std::string playByBot(const BotPlan& botPlan, std::uint32_t gameSeed) {
    resetAll(gameSeed, botPlan.keeping != nullptr);
    testSession().keeping = botPlan.keeping;
    testSession().freshDeal = botPlan.freshDeal;
    testSession().computers = botPlan.computers;
    testSession().level = botPlan.level;
    plan = botPlan;
    gamesStarted = 0;
    codeChecks = 0;
    cardPrompts = 0;
    ending = false;
    botRandom.seed(botPlan.botSeed);
    scriptWhenDry(answer);
    runUntilInputEnds([] { runMenu(testSession()); });
    // The session outlives this call, but the Keeping belongs to the caller, so the pointer must
    // not stay behind.
    testSession().keeping = nullptr;
    return scriptOutput();
}
