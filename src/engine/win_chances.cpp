#include "win_chances.h"

#include <array>

namespace {

struct Learned {
    int chips;
    int others[4];
    // Wins per million.
    int chance;
};

// Written by karbunga_learn; every chip count seen in its games.
constexpr Learned kLearned[] = {
#include "win_chances.inc"
};

// Up to seven other seats, each with 0 to 3 chips.
using Table = std::array<std::array<std::array<std::array<std::array<float, 8>, 8>, 8>, 8>, 4>;

// A position the games never reached falls back to shares by chips, each
// seat counting one more than its chips.
float byShares(int chips, const int others[4]) {
    int total = chips + 1;
    for (int count = 0; count < 4; ++count) total += others[count] * (count + 1);
    return static_cast<float>(chips + 1) / static_cast<float>(total);
}

Table buildTable() {
    Table table{};
    for (int chips = 0; chips < 4; ++chips) {
        for (int a = 0; a < 8; ++a) {
            for (int b = 0; a + b < 8; ++b) {
                for (int c = 0; a + b + c < 8; ++c) {
                    for (int d = 0; a + b + c + d < 8; ++d) {
                        const int others[4] = {a, b, c, d};
                        table[chips][a][b][c][d] = byShares(chips, others);
                    }
                }
            }
        }
    }
    for (const Learned& learned : kLearned) {
        const int* o = learned.others;
        table[learned.chips][o[0]][o[1]][o[2]][o[3]] = static_cast<float>(learned.chance) / 1e6f;
    }
    return table;
}

}  // namespace

double winChance(int chips, const int othersWithChips[4]) {
    static const Table table = buildTable();
    const int* o = othersWithChips;
    return table[chips][o[0]][o[1]][o[2]][o[3]];
}
