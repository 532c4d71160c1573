#include <benchmark/benchmark.h>

#include "cards/pile.h"
#include "console/script.h"
#include "game/players.h"
#include "game/turn.h"
#include "session.h"

namespace {

void buildDeckBench(benchmark::State& state) {
    seedRandom(1);
    Pile deck;
    for (auto _ : state) {
        buildDeck(deck);
        benchmark::DoNotOptimize(deck.top());
    }
}
BENCHMARK(buildDeckBench);

void mergeShuffleBench(benchmark::State& state) {
    seedRandom(1);
    Pile source;
    Pile destination;
    for (int card = 1; card <= 56; ++card) source.push(card);
    for (auto _ : state) {
        mergeShuffle(source, destination);
        std::swap(source, destination);
        benchmark::DoNotOptimize(source.top());
    }
}
BENCHMARK(mergeShuffleBench);

// One turn: code check, hand, card, message, pause, all into the output
// buffer and out in the scripted console's writes.
void turnScreenBench(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        resetAll(1);
        players[0] = Player{{33, 48, 55, 29}, 2, false, {'a', 'b', 'c'}};
        Pile deck;
        deck.push(47);
        scriptType("abc1\n ");
        state.ResumeTiming();
        benchmark::DoNotOptimize(playTurn(0, 70, deck, 1, 0));
    }
}
BENCHMARK(turnScreenBench);

// A whole game for eight careful players, from the menu to the winner.
void wholeGameBench(benchmark::State& state) {
    BotPlan plan;
    plan.players = 8;
    plan.strategy = Strategy::Careful;
    plan.botSeed = 9;
    for (auto _ : state) {
        std::string output = playByBot(plan, 7);
        benchmark::DoNotOptimize(output.size());
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(wholeGameBench)->Unit(benchmark::kMillisecond);

}  // namespace
