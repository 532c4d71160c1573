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

struct Store {
    // Empty when there is no folder to be had; problem then says why.
    std::string folder;
    std::string problem;
    // Held from the moment this run claims the saved game's place until it
    // ends: no other run takes up or overwrites that game meanwhile.
    FileLock gameLock;
    // The saved game's file is the one this run read (or wrote): saving
    // may replace it. Any other is kept.
    bool gameLoaded = false;
};

// Where the files are, from the environment; nothing is made yet.
Store findStore();

// Whether a saved game's file is there (good or not).
bool savedGameThere(const Store& store);
// The saved game, when there is one that this run can claim and read. One
// that cannot be read is moved aside; one claimed by another running game
// is left to it.
bool loadSavedGame(Store& store, SavedGame& saved, Notes& notes);
bool saveGame(Store& store, const SavedGame& saved, Notes& notes);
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
