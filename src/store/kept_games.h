// Every game played at a terminal, kept when it ends: where and when it
// was played, who sat where, the generator as it stood before the deal,
// and every card in the order it was laid. That is all it takes to play
// the game again through the rules, card for card, and it is plain text a
// person can read and attach to a report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../computer/computer.h"
#include "../engine/engine.h"

enum class PlayedAt { Alone, Keyboard, Table };

struct KeptSeat {
    bool computer = false;
    Level level = Level::Normal;
    // Empty for a seat known by its number only.
    std::string name;
};

struct KeptCard {
    int seat = 0;
    int card = 0;
};

// At one keyboard the record is every person's alike.
constexpr int kEveryPerson = -1;

struct KeptRecord {
    // Local time at the game's end, "2026-12-17 21:04".
    std::string date;
    PlayedAt place = PlayedAt::Alone;
    // The table's name, at a table.
    std::string table;
    // The seat of the person who kept the game, or kEveryPerson.
    int person = 0;
    std::vector<KeptSeat> seats;
    // The game's generator before the deal, and the seat that laid the
    // first card: at a table each game starts one seat further on.
    Random deal;
    int first = 0;
    // Ended from the game's menu before anyone had won.
    bool ended = false;
    std::vector<KeptCard> cards;
};

// The version of the lines written, and the oldest still read: version 1
// knew no first seat but the first.
constexpr int kKeptVersion = 2;
constexpr int kOldestKeptVersion = 1;

// The record's lines, and back. Reading takes only a record whose cards
// replay through the rules: each laid from the hand of the seat whose turn
// it was, the game going on until its last card and, unless ended, won
// with it.
std::string keptContent(const KeptRecord& record);
bool readKept(std::string_view content, KeptRecord& record, int version = kKeptVersion);

// The record's game as it was dealt, every card laid in the open, and the
// generator as the deal left it.
void dealKept(const KeptRecord& record, Game& game, Random& random);
// Lays the record's next card as the game did; false, with nothing laid,
// when it is not the card of the seat to play.
bool layKept(Game& game, Random& random, const KeptCard& card, LayReport& report);
