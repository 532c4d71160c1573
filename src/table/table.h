// A table: its seats, who sits at them, the game they play and what each
// seat is sent. It knows nothing of sockets: a connection is only a number
// here, and what the table says goes into an outbox that the server's loop
// delivers, so a table can be driven and read without any connection.
#pragma once

#include <array>
#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include <sys/types.h>

#include "../game/chronicle.h"
#include "protocol.h"

struct TableSeat {
    std::string name;
    // A computer plays the seat now; a person's seat becomes one when the
    // person leaves during a game.
    bool computer = false;
    bool person = false;
    // The person is here but let the clock run out twice: a computer plays
    // the seat until they press a key.
    bool away = false;
    uid_t user = 0;
    // The connection of the person sitting here; -1 for none.
    int client = -1;
};

// One who watches the table: someone who came during a game and sits
// down at the next one, or only watches.
struct Watcher {
    std::string name;
    uid_t user = 0;
    int client = -1;
    // Came to play: a seat at the next game, where there is room.
    bool wantsSeat = false;
};

// Watchers at one table at most: a few rooms' worth of onlookers.
constexpr std::size_t kMaxWatchers = 64;

// Milliseconds on the system's steady clock.
using Millis = std::int64_t;

// A bucket that holds a few of something and fills again slowly: a burst
// of them is fine, a steady stream is held to the rate it fills at.
struct Bucket {
    double left = 0;
    Millis at = 0;
};

// How often an account has sat down at a table of late, so that friends
// arriving together all sit down, and a loop of joins and leaves cannot
// bury the people at the table in notices.
struct Arrivals {
    uid_t user = 0;
    Bucket joins;
};

// How much a person has said of late, by account and name: a person
// who leaves and comes back finds the bucket as they left it.
struct Talker {
    uid_t user = 0;
    std::string name;
    Bucket lines;
};

struct Table {
    int id = 0;
    std::string name;
    Level level = Level::Normal;
    Random random;
    ComputerRandom thinking;
    // The deals come from a seed the opener gave: everyone is told.
    bool fixedDeal = false;
    // Whose table it is, and the other accounts and the groups it admits.
    uid_t owner = 0;
    std::vector<uid_t> allowed;
    std::vector<gid_t> allowedGroups;
    std::vector<TableSeat> seats;
    // In the order they came.
    std::vector<Watcher> watchers;
    // The computers the host wants: as many as there is room for beside
    // the people, who take their seats first.
    int computers = 0;
    int host = 0;
    bool playing = false;
    bool ended = false;
    Game game;
    Chronicle chronicle;
    // Who held each seat then: a computer or not, for every card in the
    // chronicle, for each seat when it went out, and the winner's at the
    // end. Past lines keep the names they had.
    std::vector<bool> laidByComputer;
    std::array<bool, kMaxPlayers> computerThen{};
    // The generator before the game's deal, and the seat that began: with
    // the cards in the chronicle, the whole game for every seat to keep.
    Random dealt;
    int first = 0;
    // A computer is thinking for this table; an answer of an older
    // generation is one the table no longer waits for.
    bool waiting = false;
    unsigned generation = 0;
    std::vector<Arrivals> arrivals;
    std::vector<Talker> talkers;
    // The games played here and who won them; the next game's first seat
    // follows from how many there have been.
    Tally tally;
    // The turn clock, in seconds; 0 for none.
    int turnTime = 0;
    // Tips for whoever's turn it is, the same for everyone, or none.
    bool tips = true;
    // The time of what the table is handling now.
    Millis now = 0;
    // When the current person's turn runs out; 0 while no clock runs.
    Millis deadline = 0;
    // When the seats that wait are next told how long is left.
    Millis nextTick = 0;
    // The clock ran out: a computer lays the rest of this turn for the person.
    bool forPerson = false;
    // Turns in a row that the clock took from each seat.
    std::array<int, kMaxPlayers> lateTurns{};
    // Before a game, when anyone seated may start if the host has not; 0
    // for never.
    Millis startBy = 0;
    bool anyoneStarts = false;
};

// A card for a computer to choose, from a copy of what its seat may know,
// and the choice once made.
struct Thought {
    int table = 0;
    unsigned generation = 0;
    View view;
    Level level = Level::Normal;
    ComputerRandom random;
    int position = 0;
};

// A whole frame for one connection.
struct Letter {
    int client = -1;
    MessageType type = MessageType::Notice;
    std::string bytes;
};

// What a connection is still to be sent. Frames go into what is being
// written only once it has gone, so that while a connection is slow to
// read, the frames waiting for it can still be folded together.
struct Outgoing {
    std::string sending;
    std::vector<Letter> waiting;
};

// A frame for the connection. One not yet being written gives way to what
// makes it old news: a lobby, a view, a watcher's view or an end to the
// next of its kind, a
// notice to the same notice said again (someone who comes and goes again
// and again is named once). What waits stays bounded however slowly the
// connection reads, and nobody can fill another's queue by coming and going.
void post(Outgoing& out, Letter letter);
// What to write next, and to take off the front once written.
std::string& toSend(Outgoing& out);
std::size_t queued(const Outgoing& out);

// What tables have to say, in the order they said it, and the cards their
// computers are to think about.
struct Outbox {
    std::vector<Letter> letters;
    std::vector<Thought> thoughts;
};

// A table as the hello of the person opening it asks, with no one seated
// but its computers.
Table openTable(int id, const Hello& hello, uid_t owner);
bool admitted(const Table& table, uid_t user);
// The seat of the connection; -1 when it has none here.
int seatOf(const Table& table, int client);
// The watcher at the connection; -1 when it is none here.
int watcherOf(const Table& table, int client);

// The person at the connection arrives: back at the seat they left during
// this game, at a new seat before a game, or else (during a game, at a
// table of eight people, or when only watching) as a watcher, who sits
// down at the next game. False with the reason when they may not come.
bool joinTable(Table& table, int client, uid_t user, const Hello& hello, Millis now, Outbox& out,
               RefusalReason& reason);
// The person at the connection is gone. False when nobody is left to play,
// and the table is to close with whoever only watched.
bool leaveTable(Table& table, int client, Millis now, Outbox& out);
// One whole message from a connection at the table; false when it was one the
// client had no business sending.
bool takeMessage(Table& table, int client, const Frame& frame, Millis now, Outbox& out);
// A computer's choice has come back.
void takeThought(Table& table, const Thought& thought, Millis now, Outbox& out);
// What the clock does at the time: a turn that has run out is laid by a
// computer, the seats that wait are told how long is left, and a host who
// has not started lets anyone start.
void tickTable(Table& table, Millis now, Outbox& out);
// When the table's clock next has something to do; 0 for never.
Millis nextDue(const Table& table);
