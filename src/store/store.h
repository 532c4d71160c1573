// The files the game keeps for a person: the saved game and the results
// against the computer. Every write replaces a file whole; every file read
// is checked before it is believed; a file that cannot be believed is moved
// aside with a line saying so, never overwritten, and play goes on without
// it. Whatever could not be done is told in one line.
#pragma once

#include <string>
#include <vector>

#include "files.h"
#include "kept_games.h"
#include "results.h"
#include "saved_game.h"

// Lines for the player about the files: what was moved aside, what could
// not be saved.
using Notes = std::vector<std::string>;

// One of the places a saved game is kept in, each a file with a lock of
// its own: games saved at once by two runs are both kept.
struct GamePlace {
    int number = 0;
    FileLock lock;
};

struct Store {
    // Empty when there is no folder to be had; problem then says why.
    std::string folder;
    std::string problem;
    // The places this run has claimed, each held from then until the run
    // ends: no other run takes up or overwrites a game there meanwhile.
    std::vector<GamePlace> claimed;
    // The place of the game this run plays, whose file saving replaces;
    // -1 until it takes up or saves a game: saving then takes a free one.
    int place = -1;
    // How many places have been looked at for games to take up.
    int looked = 0;
    // Whether the person has been told that nothing can be saved here.
    bool toldUnwritable = false;
};

// Where the files are, from the environment; nothing is made yet.
Store findStore();
// Lets go of every place this run holds, as the end of the run does.
void releasePlaces(Store& store);

// Whether a saved game's file is there (good or not), in any place.
bool savedGameThere(const Store& store);
// The next saved game, in the places not looked at yet, that this run can
// claim and read; its place becomes the run's. One that cannot be read is
// moved aside; one claimed by another running game is left to it. In a
// folder nothing can be written in, games are still read, and a note says
// once what cannot be saved.
bool loadSavedGame(Store& store, SavedGame& saved, Notes& notes);
// The game in the run's place, again.
bool loadSavedGameAt(Store& store, SavedGame& saved, Notes& notes);
// Into the run's place, or a free one.
bool saveGame(Store& store, const SavedGame& saved, Notes& notes);
// Removes the file of the run's place; the place stays the run's.
void dropSavedGame(Store& store, Notes& notes);

// Adds one game to the results, under a lock, so that games ending at the
// same moment in two runs both count; tally is the level's and table's
// line as it now stands.
bool recordResult(const Store& store, Level level, int seats, bool won, Tally& tally, Notes& notes);
// The results as they stand, none when there are no results yet.
void loadResults(const Store& store, Results& results, Notes& notes);

// The newest games kept; the oldest beyond them go as new ones come.
constexpr int kGamesKept = 200;

struct KeptFile {
    std::string path;
    KeptRecord record;
};

// Keeps the game as the newest of the kept games, in a folder of their
// own, and lets the oldest go past kGamesKept.
bool keepGame(const Store& store, const KeptRecord& record, Notes& notes);
// The kept games, newest first. One that cannot be believed is moved
// aside with a note and left out.
void loadKeptGames(const Store& store, std::vector<KeptFile>& games, Notes& notes);
// A kept game's file from anywhere, which is only read: false with one
// line saying why it cannot be replayed.
bool readKeptFile(const std::string& path, KeptRecord& record, std::string& refusal);
