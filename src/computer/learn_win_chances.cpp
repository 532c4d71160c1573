// Learns the hard level's table of win chances: plays whole games between
// computers of the normal level, notes everyone's chips at the start of
// every turn, and counts how often each seat then went on to win. Writes
// the table as C++ initialisers, to be checked in as
// src/computer/win_chances.inc.
// Usage: karbunga_learn [GAMES_PER_TABLE_SIZE] > src/computer/win_chances.inc
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "computer/computer.h"
#include "engine/engine.h"
#include "computer/win_chances.h"

namespace {

struct Key {
    int chips;
    int others[4];
};

// Counts by own chips and the number of other seats with 0-3 chips.
template <typename T>
using ByChips = std::array<std::array<std::array<std::array<std::array<T, 8>, 8>, 8>, 8>, 4>;

ByChips<long long> visits{};
ByChips<long long> wins{};

Key keyOf(const Game& game, int seat) {
    Key key{game.seats[seat].chips, {0, 0, 0, 0}};
    for (int index = 0; index < game.count; ++index) {
        if (index != seat && !game.seats[index].out) ++key.others[game.seats[index].chips];
    }
    return key;
}

long long& at(ByChips<long long>& table, const Key& key) {
    return table[key.chips][key.others[0]][key.others[1]][key.others[2]][key.others[3]];
}

void playOne(int count, Random& random) {
    Game game;
    startGame(game, count, random);
    std::vector<std::pair<Key, int>> seen;
    while (!gameOver(game)) {
        if (game.cardsPlayed == 0) {
            for (int seat = 0; seat < count; ++seat) {
                if (!game.seats[seat].out) seen.push_back({keyOf(game, seat), seat});
            }
        }
        layCard(game, chooseNormal(viewOf(game)), random);
    }
    const int won = winner(game);
    for (const auto& [key, seat] : seen) {
        ++at(visits, key);
        if (seat == won) ++at(wins, key);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 100000;
    Random random{20261216};
    for (int count = kMinPlayers; count <= kMaxPlayers; ++count) {
        for (int game = 0; game < games; ++game) playOne(count, random);
    }
    constexpr double kPriorWeight = 20.0;
    std::printf("// Written by karbunga_learn %d: {chips, {others with 0, 1, 2, 3 chips}, wins per million}.\n",
                games);
    for (int chips = 0; chips < 4; ++chips) {
        for (int a = 0; a < 8; ++a) {
            for (int b = 0; a + b < 8; ++b) {
                for (int c = 0; a + b + c < 8; ++c) {
                    for (int d = 0; a + b + c + d < 8; ++d) {
                        const Key key{chips, {a, b, c, d}};
                        const long long seenCount = at(visits, key);
                        if (seenCount == 0) continue;
                        const double chance =
                            (at(wins, key) + kPriorWeight * shareByChips(key.chips, key.others)) / (seenCount + kPriorWeight);
                        std::printf("{%d, {%d, %d, %d, %d}, %d},\n", chips, a, b, c, d,
                                    static_cast<int>(chance * 1e6 + 0.5));
                    }
                }
            }
        }
    }
    return 0;
}
