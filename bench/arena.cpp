// Headless tournaments between computer players on the engine alone.
// Usage: karbunga_arena --games N --levels hard,normal,normal,normal --seed S
// The seats rotate from game to game, so every level sits in every seat
// equally often. Prints each level's wins with a 95% interval and how
// often it paid for a card while it held a free one (the normal level
// never does; the hard level may, where its samples say it wins more), the
// games per second and the decision times of the slowest level present.
//
// Reading the clock costs more than a whole decision of the quick levels,
// so their decisions are timed one in kQuickSample; every hard one is.
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "computer/computer.h"
#include "engine/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kQuickSample = 32;

bool parseLevels(const std::string& text, std::vector<Level>& levels) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        Level level = Level::Normal;
        if (!levelNamed(std::string_view(text).substr(start, end - start), level)) return false;
        levels.push_back(level);
        start = end + 1;
    }
    return levels.size() >= static_cast<std::size_t>(kMinPlayers) &&
           levels.size() <= static_cast<std::size_t>(kMaxPlayers);
}

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: karbunga_arena --games N --levels LEVEL,LEVEL[,...] --seed S\n"
                         "  LEVEL is easy, normal or hard; 2 to 8 of them, one per seat\n");
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    long games = 1000;
    unsigned long seed = 1;
    std::vector<Level> levels;
    const option options[] = {{"games", required_argument, nullptr, 'g'},
                              {"levels", required_argument, nullptr, 'l'},
                              {"seed", required_argument, nullptr, 's'},
                              {nullptr, 0, nullptr, 0}};
    for (int option; (option = getopt_long(argc, argv, "g:l:s:", options, nullptr)) != -1;) {
        if (option == 'g') {
            games = std::strtol(optarg, nullptr, 10);
        } else if (option == 'l') {
            if (!parseLevels(optarg, levels)) usage();
        } else if (option == 's') {
            seed = std::strtoul(optarg, nullptr, 10);
        } else {
            usage();
        }
    }
    if (levels.empty() || games <= 0 || optind < argc) usage();

    const int count = static_cast<int>(levels.size());
    const Level slowest = *std::max_element(levels.begin(), levels.end());
    Random random{static_cast<std::uint32_t>(seed)};
    ComputerRandom thinking{seed};
    long winsByLevel[3] = {};
    // Decisions with a free card in hand, and those that paid all the same.
    long freeDecisions[3] = {};
    long avoidable[3] = {};
    std::vector<double> decisionMs;
    const long timedEvery = slowest == Level::Hard ? 1 : kQuickSample;
    long decisions = 0;

    const auto start = Clock::now();
    for (long played = 0; played < games; ++played) {
        Game game;
        startGame(game, count, random);
        game.openSeats = (1u << count) - 1;
        auto levelOf = [&](int seat) { return levels[(seat + played) % count]; };
        while (!gameOver(game)) {
            const Level level = levelOf(game.current);
            const View view = viewOf(game);
            int position = 0;
            if (level == slowest && decisions++ % timedEvery == 0) {
                const auto before = Clock::now();
                position = chooseCard(view, level, thinking);
                decisionMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            } else {
                position = chooseCard(view, level, thinking);
            }
            freeDecisions[static_cast<int>(level)] += holdsFreeCard(view);
            avoidable[static_cast<int>(level)] += avoidablePenalty(view, position);
            layCard(game, position, random);
        }
        ++winsByLevel[static_cast<int>(levelOf(winner(game)))];
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<Level> reported;
    for (Level level : levels) {
        if (std::find(reported.begin(), reported.end(), level) != reported.end()) continue;
        reported.push_back(level);
        const long wins = winsByLevel[static_cast<int>(level)];
        const double share = static_cast<double>(wins) / games;
        const double margin = 1.96 * std::sqrt(share * (1 - share) / games);
        std::printf("%s: %ld wins of %ld games, %.1f%% ± %.1f%%\n", levelName(level), wins,
                    games, 100 * share, 100 * margin);
        std::printf("%s: avoidable penalties %ld of %ld decisions\n", levelName(level),
                    avoidable[static_cast<int>(level)], freeDecisions[static_cast<int>(level)]);
    }
    std::printf("games per second: %.0f\n", games / seconds);
    std::sort(decisionMs.begin(), decisionMs.end());
    const auto percentile = [&](double p) {
        return decisionMs.empty() ? 0.0 : decisionMs[static_cast<std::size_t>(p * (decisionMs.size() - 1))];
    };
    std::printf("decision ms: median %.4g, p99 %.4g\n", percentile(0.5), percentile(0.99));
    return 0;
}
