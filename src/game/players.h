// The seats at the table, their secret codes and the deal.
#pragma once

#include <array>

#include "../cards/pile.h"
#include "../console/console.h"

constexpr int kMaxPlayers = 8;
constexpr int kMinPlayers = 2;
constexpr int kHandSize = 4;
constexpr int kStartChips = 3;

struct Player {
    std::array<int, kHandSize> hand;
    int chips;
    bool out;
    Code code;
};

// One record per possible seat, for the whole run; each game overwrites the
// seats it uses.
extern std::array<Player, kMaxPlayers> players;

bool codeMatches(int seat, const Code& typed);

// The code screen: every seat chooses and confirms a code, then gets its
// chips and four cards from the top of deck.
void setupPlayers(int count, Pile& deck);
