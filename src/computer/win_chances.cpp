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

// Up to seven other seats, each with 0 to 3 chips; negative where the
// learning games never went.
using Table = std::array<std::array<std::array<std::array<std::array<float, 8>, 8>, 8>, 8>, 4>;

Table buildTable() {
    Table table;
    for (auto& byChips : table) {
        for (auto& a : byChips) {
            for (auto& b : a) {
                for (auto& c : b) c.fill(-1.0f);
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

double shareByChips(int chips, const int othersWithChips[4]) {
    int total = chips + 1;
    for (int count = 0; count < 4; ++count) total += othersWithChips[count] * (count + 1);
    return static_cast<double>(chips + 1) / total;
}

double winChance(int chips, const int othersWithChips[4]) {
    static const Table table = buildTable();
    const int* o = othersWithChips;
    const float learned = table[chips][o[0]][o[1]][o[2]][o[3]];
    return learned >= 0.0f ? learned : static_cast<float>(shareByChips(chips, othersWithChips));
}
