#include <benchmark/benchmark.h>

#include "cards/pile.h"
#include "computer/computer.h"
#include "console/script.h"
#include "engine/engine.h"
#include "engine/rules.h"
#include "game/replay.h"
#include "game/turn.h"
#include "game/turn_screen.h"
#include "session.h"

namespace {

void buildDeckBench(benchmark::State& state) {
    Random random{1};
    Pile deck;
    for (auto _ : state) {
        buildDeck(deck, random);
        benchmark::DoNotOptimize(deck.top());
    }
}
BENCHMARK(buildDeckBench);

void mergeShuffleBench(benchmark::State& state) {
    Random random{1};
    Pile source;
    Pile destination;
    for (int card = 1; card <= 56; ++card) source.push(card);
    for (auto _ : state) {
        mergeShuffle(source, destination, random);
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
        Game game;
        game.count = 2;
        game.playersLeft = 2;
        game.seats[0] = Seat{{33, 48, 55, 29}, 2, false};
        game.seats[1] = Seat{{1, 2, 3, 4}, 3, false};
        game.deck.push(47);
        scriptType("abc1\n ");
        state.ResumeTiming();
        benchmark::DoNotOptimize(playTurn(game, {'a', 'b', 'c'}, true, testSession()).card);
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

// The first card that costs nothing, else the first card.
int firstFreeCard(const Game& game) {
    const Hand& hand = game.seats[game.current].hand;
    for (int position = 0; position < kHandSize; ++position) {
        const int value = cardValue(hand[position]);
        if (value < 0) return position;
        const int sum = game.tableSum + value;
        if (!bustsTable(sum) && !costsChip(sum)) return position;
    }
    return 0;
}

// Whole four-seat games on the engine alone, one after another.
void engineGamesBench(benchmark::State& state) {
    Random random{2026};
    Game game;
    for (auto _ : state) {
        startGame(game, 4, random);
        while (!gameOver(game)) layCard(game, firstFreeCard(game), random);
        benchmark::DoNotOptimize(winner(game));
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(engineGamesBench);

// What thinking ahead pays for every position it tries: a copy of a game
// in the middle of play.
void copyGameBench(benchmark::State& state) {
    Random random{5};
    Game game;
    startGame(game, 8, random);
    for (int card = 0; card < 20; ++card) layCard(game, firstFreeCard(game), random);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game);
        Game copy = game;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(copyGameBench);

// A turn screen whose news holds range(0) cards, a few of them costly, at
// 24 rows: the cards that cost nothing fold into one line. Drawing takes
// time in proportion to the news.
void newsScreenBench(benchmark::State& state) {
    SeatView view;
    view.count = 8;
    view.next = 1;
    view.hand = {1, 5, 47, 48};
    view.chips = {3, 3, 3, 3, 3, 3, 3, 3};
    for (int seat = 1; seat < 8; ++seat) view.computer[seat] = true;
    view.cardsToPlay = 1;
    view.showTable = true;
    const auto cards = static_cast<int>(state.range(0));
    for (int card = 0; card < cards; ++card) {
        const bool costly = card % (cards / 4) == cards / 4 - 1;
        view.news.push_back({1 + card % 7, 2, costly ? Effect::ChipLost : Effect::Sum, costly ? 22 : 3, 2, true});
    }
    for (auto _ : state) {
        state.PauseTiming();
        resetAll(1);
        state.ResumeTiming();
        drawTurnScreen(view);
        flushOutput();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(newsScreenBench)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

// A kept four-seat game as normal computers play it in every seat: the
// longest of the first ten seeds, so that the figure is not a short game's.
KeptRecord aKeptFourSeatGame() {
    KeptRecord longest;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        KeptRecord record;
        record.date = "2026-12-17 21:04";
        record.seats = {KeptSeat{}, KeptSeat{true, Level::Hard, ""}, KeptSeat{true, Level::Hard, ""},
                        KeptSeat{true, Level::Hard, ""}};
        record.deal = Random{seed};
        Game game;
        Random random;
        ComputerRandom thinking{seed};
        dealKept(record, game, random);
        while (!gameOver(game)) {
            const int position = chooseCard(viewOf(game), Level::Normal, thinking);
            record.cards.push_back({game.current, game.seats[game.current].hand[position]});
            layCard(game, position, random);
        }
        if (record.cards.size() > longest.cards.size()) longest = record;
    }
    return longest;
}

// The whole of a four-seat game analysed, as --replay weighs it: the
// person's own decisions against three computers, and (the argument 1)
// every seat's, as at one keyboard of four people.
void wholeGameAnalysisBench(benchmark::State& state) {
    KeptRecord record = aKeptFourSeatGame();
    const bool everySeat = state.range(0) == 1;
    if (everySeat) {
        record.place = PlayedAt::Keyboard;
        record.person = kEveryPerson;
        for (KeptSeat& seat : record.seats) seat.computer = false;
    }
    std::size_t decisions = 0;
    for (auto _ : state) {
        const std::vector<Decision> weighed = weighDecisions(record, record.person);
        decisions = weighed.size();
        benchmark::DoNotOptimize(weighed.data());
    }
    state.counters["cards"] = static_cast<double>(record.cards.size());
    state.counters["decisions"] = static_cast<double>(decisions);
}
BENCHMARK(wholeGameAnalysisBench)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
