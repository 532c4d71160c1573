// The store's Windows side on Windows itself (under wine in CI): where the
// folder is, replacing files in place, the locks, and a damaged file moved
// aside. Linked only into the cross build, where the tests cannot run; it
// expects no saved game in the folder, as in CI's fresh wine prefix.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game_in_play.h"
#include "store/store.h"

namespace {

int failures = 0;

void check(bool holds, const char* what) {
    if (!holds) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}


}  // namespace

int main() {
    Store store = findStore();
    const char* local = std::getenv("LOCALAPPDATA");
    check(local != nullptr && store.folder == std::string(local) + "\\karbunga77", "the folder is in LOCALAPPDATA");
    std::printf("folder: %s\n", store.folder.c_str());

    Notes notes;
    Results before;
    loadResults(store, before, notes);
    const int earlier = tallyOf(before, Level::Hard, 4).games;
    Tally tally;
    for (int game = 0; game < 3; ++game) recordResult(store, Level::Hard, 4, true, tally, notes);
    check(tally.games == earlier + 3 && notes.empty(), "three results replace the file in place");

    check(saveGame(store, gameInPlay(1), notes), "a game is saved");
    Store other = findStore();
    SavedGame loaded;
    check(!loadSavedGame(other, loaded, notes) && notes.empty(), "another run cannot claim the saved game");
    check(saveGame(other, gameInPlay(3), notes) && notes.empty(), "meanwhile another run saves in a place of its own");
    releasePlaces(store);
    releasePlaces(other);
    other = findStore();
    check(loadSavedGame(other, loaded, notes), "once released, the next run can claim it");
    check(savedGameContent(loaded) == savedGameContent(gameInPlay(1)), "the saved game reads back as it was");
    check(saveGame(other, gameInPlay(2), notes), "the run that took it up replaces it");
    dropSavedGame(other, notes);
    check(loadSavedGame(other, loaded, notes) && savedGameContent(loaded) == savedGameContent(gameInPlay(3)),
          "the game saved meanwhile comes next");
    dropSavedGame(other, notes);
    check(!savedGameThere(other) && notes.empty(), "dropped games are gone");
    releasePlaces(other);

    // A failing write leaves the old file and nothing beside it.
    onFileStep = [](FileStep step) { return step == FileStep::Write ? 28 : 0; };
    check(!recordResult(store, Level::Hard, 4, false, tally, notes) && notes.size() == 1, "a failed write says so");
    onFileStep = nullptr;
    notes.clear();
    Results results;
    loadResults(store, results, notes);
    check(tallyOf(results, Level::Hard, 4).games == earlier + 3 && notes.empty(), "the old results are whole");
    check(!fileExists(pathIn(store.folder, "results.new")), "no new file is left beside them");

    std::ofstream(pathIn(store.folder, "saved-game"), std::ios::binary) << "garbage\n";
    check(!loadSavedGame(store, loaded, notes) && notes.size() == 1, "a damaged file is moved aside with a line");
    check(!savedGameThere(store), "and is no longer in the way");
    if (!notes.empty()) std::printf("%s\n", notes[0].c_str());
    std::printf(failures == 0 ? "windows store: ok\n" : "windows store: %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
