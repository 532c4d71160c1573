// The store's files on the real file system: where they go, how they are
// written, what happens to files that cannot be believed, and the faults a
// disk can have.
#include "store/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/script.h"
#include "engine/engine.h"
#include "first_cards.h"
#include "game_in_play.h"
#include "store/record.h"

namespace {

namespace fs = std::filesystem;

// A state folder of the test's own, as XDG_STATE_HOME, and the game's
// folder inside it; the environment and the fault hook are put back after.
class StoreFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "karbunga77-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        const char* old = std::getenv("XDG_STATE_HOME");
        oldState_ = old != nullptr ? old : "";
        setenv("XDG_STATE_HOME", base_.c_str(), 1);
        folder_ = base_ + "/karbunga77";
    }
    void TearDown() override {
        onFileStep = nullptr;
        setenv("XDG_STATE_HOME", oldState_.c_str(), 1);
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(base_, ignored);
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    static std::string contentOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // The files moved aside from name.
    std::vector<std::string> movedAside(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".damaged-", 0) == 0) found.push_back(entry.path().string());
        }
        return found;
    }
    Tally record(bool won, Notes& notes, bool* done = nullptr) {
        Tally tally;
        const bool recorded = recordResult(findStore(), Level::Hard, 4, won, tally, notes);
        if (done != nullptr) *done = recorded;
        return tally;
    }

    std::string base_;
    std::string folder_;
    std::string oldState_;
};


TEST_F(StoreFiles, FolderAndFilesArePrivateAndMadeWhenMissing) {
    Notes notes;
    bool done = false;
    const Tally tally = record(true, notes, &done);
    ASSERT_TRUE(done);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(tally.games, 1);
    struct stat status {};
    ASSERT_EQ(stat(folder_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(path("results").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    Store store = findStore();
    ASSERT_TRUE(saveGame(store, gameInPlay(1), notes));
    ASSERT_EQ(stat(path("saved-game").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Nothing is left beside them but the locks.
    for (const auto& entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "results" || name == "saved-game" || (name.size() > 5 && name.substr(name.size() - 5) == ".lock"))
            << name;
    }
}

TEST_F(StoreFiles, AFolderThatIsNotPrivateIsMadeSo) {
    ASSERT_EQ(mkdir(folder_.c_str(), 0755), 0);
    Notes notes;
    record(true, notes);
    struct stat status {};
    ASSERT_EQ(stat(folder_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(StoreFiles, ResultsAddUpAcrossRecords) {
    Notes notes;
    for (bool won : {true, true, false, true}) record(won, notes);
    const Tally tally = record(true, notes);
    EXPECT_EQ(tally.games, 5);
    EXPECT_EQ(tally.wins, 4);
    EXPECT_EQ(tally.bestRun, 2);
    EXPECT_EQ(tally.currentRun, 2);
    Results results;
    loadResults(findStore(), results, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(resultsContent(results), "result hard 4 5 4 2 2\n");
}

TEST_F(StoreFiles, ASavedGameComesBackAndGoesWhenDropped) {
    Notes notes;
    const SavedGame saved = gameInPlay(7);
    {
        Store store = findStore();
        ASSERT_TRUE(saveGame(store, saved, notes));
        releasePlaces(store);
    }
    Store store = findStore();
    ASSERT_TRUE(savedGameThere(store));
    SavedGame loaded;
    ASSERT_TRUE(loadSavedGame(store, loaded, notes));
    EXPECT_EQ(savedGameContent(loaded), savedGameContent(saved));
    // Saved again by the run that took it up, it is replaced.
    ASSERT_TRUE(saveGame(store, gameInPlay(8), notes));
    dropSavedGame(store, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(savedGameThere(store));
    releasePlaces(store);
}

// A game saved before the wide generator, whose generator's line has no
// word for its kind, is still taken up, and is saved again in today's way.
TEST_F(StoreFiles, ASavedGameOfTheFirstVersionComesBack) {
    const SavedGame saved = gameInPlay(7);
    std::string content = savedGameContent(saved);
    content.erase(content.find("random seeded ") + 7, 7);
    content.erase(content.find("dealt 0\n"), 8);
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    write(path("saved-game"), sealRecord("game", 1, content));
    Notes notes;
    Store store = findStore();
    SavedGame loaded;
    ASSERT_TRUE(loadSavedGame(store, loaded, notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(savedGameContent(loaded), savedGameContent(saved));
    ASSERT_TRUE(saveGame(store, loaded, notes));
    EXPECT_EQ(contentOf(path("saved-game")), sealRecord("game", kSavedGameVersion, savedGameContent(saved)));
    releasePlaces(store);
}

// Two runs saving at once each keep their game, in a place of its own; a
// game another run holds is never taken up, and once that run is gone the
// next start finds each game in turn.
TEST_F(StoreFiles, GamesSavedByTwoRunsAtOnceAreBothKept) {
    Notes notes;
    Store first = findStore();
    Store second = findStore();
    ASSERT_TRUE(saveGame(first, gameInPlay(1), notes));
    // The lock is per open file: a second store in this process is another run.
    SavedGame loaded;
    EXPECT_FALSE(loadSavedGame(second, loaded, notes));
    ASSERT_TRUE(saveGame(second, gameInPlay(2), notes));
    // Saved again, each replaces its own.
    ASSERT_TRUE(saveGame(first, gameInPlay(3), notes));
    ASSERT_TRUE(saveGame(second, gameInPlay(4), notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(contentOf(path("saved-game")), sealRecord("game", kSavedGameVersion, savedGameContent(gameInPlay(3))));
    EXPECT_EQ(contentOf(path("saved-game-2")), sealRecord("game", kSavedGameVersion, savedGameContent(gameInPlay(4))));
    releasePlaces(first);

    // The first run's game can be taken up; the second's is still held.
    Store third = findStore();
    ASSERT_TRUE(loadSavedGame(third, loaded, notes));
    EXPECT_EQ(savedGameContent(loaded), savedGameContent(gameInPlay(3)));
    EXPECT_FALSE(loadSavedGame(third, loaded, notes));
    releasePlaces(second);
    releasePlaces(third);

    Store fourth = findStore();
    std::vector<std::string> found;
    while (loadSavedGame(fourth, loaded, notes)) found.push_back(savedGameContent(loaded));
    EXPECT_EQ(found, (std::vector<std::string>{savedGameContent(gameInPlay(3)), savedGameContent(gameInPlay(4))}));
    // Dropped, the place stays this run's, and its next game goes there.
    dropSavedGame(fourth, notes);
    EXPECT_FALSE(fs::exists(path("saved-game-2")));
    ASSERT_TRUE(saveGame(fourth, gameInPlay(5), notes));
    EXPECT_EQ(contentOf(path("saved-game-2")), sealRecord("game", kSavedGameVersion, savedGameContent(gameInPlay(5))));
    EXPECT_TRUE(notes.empty());
    releasePlaces(fourth);
}

// A saved game whose news is longer than the other seats could have laid
// since the first seat's last turn is no game's: it is moved aside with a
// line, as a damaged one is, and not offered; one within it is.
TEST_F(StoreFiles, AGameHoldingMoreNewsThanAGameCanIsMovedAside) {
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    for (int rounds : {1, 7000}) {
        SavedGame saved = gameInPlay(3, 1, 0);
        StoredChronicle& chronicle = saved.chronicle;
        LayReport card;
        card.card = 1;
        card.newCard = 2;
        card.turnOver = true;
        for (int turn = 0; turn < 3 * rounds; ++turn) {
            card.seat = 1 + turn % 3;
            chronicle.cards.push_back(card);
            chronicle.toldTo[static_cast<std::size_t>(card.seat)] = chronicle.cards.size();
        }
        write(path("saved-game"), sealRecord("game", kSavedGameVersion, savedGameContent(saved)));
        Store store = findStore();
        SavedGame loaded;
        Notes notes;
        EXPECT_EQ(loadSavedGame(store, loaded, notes), rounds == 1);
        const std::vector<std::string> aside = movedAside("saved-game");
        if (rounds == 1) {
            EXPECT_TRUE(notes.empty());
            EXPECT_EQ(loaded.chronicle.cards.size(), 3u);
        } else {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(notes, Notes{path("saved-game") + " är inte spelets fil och har flyttats undan till " + aside[0] + "."});
            EXPECT_FALSE(savedGameThere(store));
        }
        releasePlaces(store);
    }
}

// A saved game nobody has taken up is never overwritten, even one that
// cannot be read; when every place holds one, saving says so.
TEST_F(StoreFiles, EveryPlaceTakenSaysSo) {
    Notes notes;
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    write(path("saved-game"), "not a game\n");
    for (int place = 2; place <= 8; ++place) {
        write(path("saved-game-" + std::to_string(place)), sealRecord("game", kSavedGameVersion, savedGameContent(gameInPlay(place))));
    }
    Store store = findStore();
    EXPECT_FALSE(saveGame(store, gameInPlay(1), notes));
    EXPECT_EQ(notes, Notes{"Spelet kunde inte sparas: alla platser för sparade spel är upptagna."});
    EXPECT_EQ(contentOf(path("saved-game")), "not a game\n");
    EXPECT_FALSE(fs::exists(path("saved-game-9")));
    // Once one is taken up and ends, its place is free again.
    SavedGame loaded;
    notes.clear();
    ASSERT_TRUE(loadSavedGame(store, loaded, notes));
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(savedGameContent(loaded), savedGameContent(gameInPlay(2)));
    dropSavedGame(store, notes);
    store.place = -1;
    EXPECT_TRUE(saveGame(store, gameInPlay(1), notes));
    releasePlaces(store);
}

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string damaged(const std::string& path, const std::string& aside) {
    return path + " var skadad och har flyttats undan till " + aside + ".";
}

std::string unreadable(const std::string& path, const std::string& aside, const std::string& words) {
    return "Kunde inte läsa " + path + ": " + words + "; filen har flyttats undan till " + aside + ".";
}

struct DamageCase {
    const char* name;
    // Puts the damage where the file should be, given the good file.
    void (*damage)(const std::string& path, const std::string& good);
    // The line that says so.
    std::string (*said)(const std::string& path, const std::string& aside);
    // The error reading fails with, as a disk would fail it (0: none).
    int readError = 0;
};

class DamagedFiles : public StoreFiles, public testing::WithParamInterface<DamageCase> {
protected:
    void damage(const std::string& name, const std::string& good) {
        GetParam().damage(path(name), good);
        static int readError;
        readError = GetParam().readError;
        if (readError != 0) onFileStep = [](FileStep step) { return step == FileStep::Read ? readError : 0; };
    }
};

// Each file that cannot be believed is moved aside with one line saying so,
// and the game goes on without it: the results start again, and no saved
// game is offered.
TEST_P(DamagedFiles, AreMovedAsideWithALine) {
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    Results earlier;
    addResult(earlier, Level::Hard, 4, true);
    damage("results", sealRecord("results", 1, resultsContent(earlier)));
    Notes notes;
    bool done = false;
    const Tally tally = record(false, notes, &done);
    onFileStep = nullptr;
    ASSERT_TRUE(done);
    EXPECT_EQ(tally.games, 1);
    std::vector<std::string> aside = movedAside("results");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(notes, Notes{GetParam().said(path("results"), aside[0])});

    damage("saved-game", sealRecord("game", kSavedGameVersion, savedGameContent(gameInPlay(3))));
    notes.clear();
    Store store = findStore();
    SavedGame loaded;
    EXPECT_FALSE(loadSavedGame(store, loaded, notes));
    onFileStep = nullptr;
    aside = movedAside("saved-game");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(notes, Notes{GetParam().said(path("saved-game"), aside[0])});
    EXPECT_FALSE(savedGameThere(store));
    releasePlaces(store);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    testing::Values(
        DamageCase{"Truncated",
                   [](const std::string& p, const std::string& good) { writeBytes(p, good.substr(0, good.size() / 2)); },
                   damaged},
        DamageCase{"WrongChecksum",
                   [](const std::string& p, const std::string& good) {
                       std::string changed = good;
                       changed[changed.size() - 2] = changed[changed.size() - 2] == '0' ? '1' : '0';
                       writeBytes(p, changed);
                   },
                   damaged},
        DamageCase{"ByteChangedInTheContent",
                   [](const std::string& p, const std::string& good) {
                       std::string changed = good;
                       changed[good.find('\n') + 3] ^= 0x02;
                       writeBytes(p, changed);
                   },
                   damaged},
        DamageCase{"UnknownVersion",
                   [](const std::string& p, const std::string& good) {
                       std::string later = good;
                       later.insert(later.find('\n'), "9");
                       writeBytes(p, later);
                   },
                   [](const std::string& p, const std::string& aside) {
                       return p + " är av en okänd version och har flyttats undan till " + aside + ".";
                   }},
        DamageCase{"Empty", [](const std::string& p, const std::string&) { writeBytes(p, ""); }, damaged},
        DamageCase{"NotOurs", [](const std::string& p, const std::string&) { writeBytes(p, "<html>\n"); },
                   [](const std::string& p, const std::string& aside) {
                       return p + " är inte spelets fil och har flyttats undan till " + aside + ".";
                   }},
        DamageCase{"DirectoryInItsPlace", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0700); },
                   [](const std::string& p, const std::string& aside) { return unreadable(p, aside, "är en mapp"); }},
        DamageCase{"NotReadable", [](const std::string& p, const std::string& good) { writeBytes(p, good); },
                   [](const std::string& p, const std::string& aside) { return unreadable(p, aside, "åtkomst nekas"); },
                   EACCES}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

struct FaultCase {
    const char* name;
    FileStep step;
    int error;
    // The game's own words for it, never the system's.
    const char* words;
};

class DiskFaults : public StoreFiles, public testing::WithParamInterface<FaultCase> {};

// A full disk, a read-only one, a failing flush: one line saying what
// could not be saved, the old file as it was, nothing left beside it.
TEST_P(DiskFaults, LeaveTheOldFileAndSayWhatWasNotSaved) {
    Notes notes;
    record(true, notes);
    Store store = findStore();
    ASSERT_TRUE(saveGame(store, gameInPlay(1), notes));
    const std::string results = contentOf(path("results"));
    const std::string game = contentOf(path("saved-game"));
    static FaultCase fault;
    fault = GetParam();
    onFileStep = [](FileStep step) { return step == fault.step ? fault.error : 0; };
    bool done = true;
    record(false, notes, &done);
    EXPECT_FALSE(done);
    EXPECT_FALSE(saveGame(store, gameInPlay(2), notes));
    onFileStep = nullptr;
    const std::string reason = GetParam().words;
    const std::string where = GetParam().step == FileStep::Create ? folder_ : GetParam().step == FileStep::FlushFolder
                                                                                  ? folder_
                                                                                  : "";
    if (GetParam().step == FileStep::FlushFolder) {
        // The new file is in place; only its durability is in doubt.
        EXPECT_EQ(notes, (Notes{"Resultatet kunde inte sparas: " + folder_ + ": " + reason + ".",
                                "Spelet kunde inte sparas: " + folder_ + ": " + reason + "."}));
    } else {
        const std::string resultsWhere = where.empty() ? path("results") : where;
        const std::string gameWhere = where.empty() ? path("saved-game") : where;
        EXPECT_EQ(notes, (Notes{"Resultatet kunde inte sparas: " + resultsWhere + ": " + reason + ".",
                                "Spelet kunde inte sparas: " + gameWhere + ": " + reason + "."}));
        EXPECT_EQ(contentOf(path("results")), results);
        EXPECT_EQ(contentOf(path("saved-game")), game);
    }
    EXPECT_FALSE(fs::exists(path("results.new")));
    EXPECT_FALSE(fs::exists(path("saved-game.new")));
    releasePlaces(store);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFaults,
                         testing::Values(FaultCase{"FullDisk", FileStep::Write, ENOSPC, "inget utrymme kvar"},
                                         FaultCase{"ReadOnlyDisk", FileStep::Create, EROFS, "skrivskyddat"},
                                         FaultCase{"FlushFails", FileStep::Flush, EIO, "in- eller utmatningsfel"},
                                         FaultCase{"RenameFails", FileStep::Rename, EXDEV, "systemfel 18"},
                                         FaultCase{"FolderFlushFails", FileStep::FlushFolder, EIO,
                                                   "in- eller utmatningsfel"}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A folder the user may not write in, for real where the tests do not run
// as root (root writes anywhere).
TEST_F(StoreFiles, ReadOnlyFolderSaysWhatWasNotSaved) {
    if (geteuid() == 0) GTEST_SKIP() << "root can write in a read-only folder";
    ASSERT_EQ(mkdir(folder_.c_str(), 0500), 0);
    Notes notes;
    bool done = true;
    record(true, notes, &done);
    EXPECT_FALSE(done);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "Resultatet kunde inte sparas: " + folder_ + ": åtkomst nekas.");
}

struct WordsCase {
    Language language;
    int error;
    const char* line;
};

// What could not be saved is told in the game's language, its reason in
// the game's own words too, never in the system's.
TEST_F(StoreFiles, ReasonsAreInTheGamesLanguage) {
    const WordsCase cases[] = {
        {Language::Swedish, EACCES, "Spelet kunde inte sparas: %s: åtkomst nekas."},
        {Language::Swedish, EROFS, "Spelet kunde inte sparas: %s: skrivskyddat."},
        {Language::English, EACCES, "The game could not be saved: %s: permission denied."},
        {Language::English, EROFS, "The game could not be saved: %s: read-only."},
        {Language::English, ENOSPC, "The game could not be saved: %s: no space left."},
        {Language::English, EXDEV, "The game could not be saved: %s: system error 18."},
    };
    for (const WordsCase& the : cases) {
        scriptReset();
        scriptLanguage(the.language);
        static int error;
        error = the.error;
        onFileStep = [](FileStep step) { return step == FileStep::Create ? error : 0; };
        Store store = findStore();
        Notes notes;
        EXPECT_FALSE(saveGame(store, gameInPlay(1), notes));
        onFileStep = nullptr;
        char line[512];
        std::snprintf(line, sizeof line, the.line, folder_.c_str());
        EXPECT_EQ(notes, Notes{line});
        releasePlaces(store);
    }
    scriptReset();
}

TEST_F(StoreFiles, MissingHomeSaysSo) {
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", (base_ + "/gone").c_str(), 1);
    Notes notes;
    bool done = true;
    record(true, notes, &done);
    setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(done);
    EXPECT_EQ(notes, Notes{"Resultatet kunde inte sparas: " + base_ + "/gone: finns inte."});
    // Nothing was made in its place.
    EXPECT_FALSE(fs::exists(base_ + "/gone"));
}

TEST_F(StoreFiles, HomeWithoutTheStateFolderGetsIt) {
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    unsetenv("XDG_STATE_HOME");
    setenv("HOME", base_.c_str(), 1);
    Notes notes;
    bool done = false;
    record(true, notes, &done);
    setenv("HOME", home.c_str(), 1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(fs::exists(base_ + "/.local/state/karbunga77/results"));
}

TEST_F(StoreFiles, AFolderOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the folder to another user";
    ASSERT_EQ(mkdir(folder_.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder_.c_str(), 4242, 4242), 0);
    Notes notes;
    bool done = true;
    record(true, notes, &done);
    EXPECT_FALSE(done);
    EXPECT_EQ(notes, Notes{"Resultatet kunde inte sparas: " + folder_ + ": tillhör en annan användare."});
    EXPECT_FALSE(fs::exists(path("results")));
}

std::string stepName(const testing::TestParamInfo<FileStep>& info) {
    static const char* const names[] = {"Read", "Create", "Write", "Flush", "Rename", "FlushFolder"};
    return names[static_cast<int>(info.param)];
}

class Crashes : public StoreFiles, public testing::WithParamInterface<FileStep> {};

// A crash at any step of a write, as a child process that stops dead there:
// the file read afterwards is the old one or the new one, whole, and the
// next write goes ahead.
TEST_P(Crashes, LeaveAReadableFile) {
    Notes notes;
    record(true, notes);
    const std::string before = contentOf(path("results"));
    const pid_t child = fork();
    if (child == 0) {
        static FileStep crashAt;
        crashAt = GetParam();
        onFileStep = [](FileStep step) {
            if (step == crashAt) _exit(0);
            return 0;
        };
        Notes childNotes;
        Tally tally;
        recordResult(findStore(), Level::Hard, 4, false, tally, childNotes);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Results results;
    loadResults(findStore(), results, notes);
    EXPECT_TRUE(notes.empty()) << notes[0];
    const int games = tallyOf(results, Level::Hard, 4).games;
    const bool renamed = GetParam() == FileStep::FlushFolder;
    EXPECT_EQ(games, renamed ? 2 : 1);
    if (!renamed) {
        EXPECT_EQ(contentOf(path("results")), before);
    }
    EXPECT_EQ(record(true, notes).games, games + 1);
    EXPECT_TRUE(notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, Crashes,
                         testing::Values(FileStep::Create, FileStep::Write, FileStep::Flush, FileStep::Rename,
                                         FileStep::FlushFolder),
                         stepName);

// Two runs ending games at the same moment, again and again: every game
// counts.
TEST_F(StoreFiles, TwoProcessesRecordingAtOnceLoseNothing) {
    constexpr int kEach = 100;
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        if (child == 0) {
            Notes notes;
            Tally tally;
            bool all = true;
            for (int game = 0; game < kEach; ++game) {
                all = recordResult(findStore(), Level::Normal, 3, game % 2 == 0, tally, notes) && all;
            }
            // No destructors: the parent's folder stays.
            _exit(all && notes.empty() ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Results results;
    Notes notes;
    loadResults(findStore(), results, notes);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(tallyOf(results, Level::Normal, 3).games, 2 * kEach);
    EXPECT_EQ(tallyOf(results, Level::Normal, 3).wins, kEach);
}


// A short game of two seats as the game keeps it: dealt from the seed and
// played from each hand's first card for a few cards, then ended.
KeptRecord aKeptGame(std::uint32_t seed, int cards = 6) {
    KeptRecord record;
    record.date = "2026-12-17 21:04";
    record.seats = {KeptSeat{false, Level::Normal, "Anna Berg"}, KeptSeat{true, Level::Hard, ""}};
    record.deal = Random{seed};
    record.ended = true;
    layFirstCards(record, cards);
    return record;
}

std::vector<std::string> keptFileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(StoreFiles, KeptGamesArePrivateAndComeBackNewestFirst) {
    Notes notes;
    for (std::uint32_t seed : {3u, 4u, 5u}) ASSERT_TRUE(keepGame(findStore(), aKeptGame(seed), notes));
    EXPECT_TRUE(notes.empty());
    struct stat status {};
    ASSERT_EQ(stat(path("games").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const std::vector<std::string> names = keptFileNames(path("games"));
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
        ASSERT_EQ(stat(path("games/" + name).c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
    std::vector<KeptFile> games;
    loadKeptGames(findStore(), games, notes);
    EXPECT_TRUE(notes.empty());
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].record.deal.state, 5u);
    EXPECT_EQ(games[2].record.deal.state, 3u);
    EXPECT_EQ(keptContent(games[0].record), keptContent(aKeptGame(5)));
    EXPECT_EQ(games[0].record.seats[0].name, "Anna Berg");
}

TEST_F(StoreFiles, OnlyTheNewestKeptGamesStay) {
    Notes notes;
    for (int game = 0; game < kGamesKept + 5; ++game) {
        ASSERT_TRUE(keepGame(findStore(), aKeptGame(static_cast<std::uint32_t>(game + 1), 2), notes));
    }
    EXPECT_EQ(keptFileNames(path("games")).size(), static_cast<std::size_t>(kGamesKept));
    std::vector<KeptFile> games;
    loadKeptGames(findStore(), games, notes);
    ASSERT_EQ(games.size(), static_cast<std::size_t>(kGamesKept));
    // The five oldest went.
    EXPECT_EQ(games.front().record.deal.state, static_cast<std::uint32_t>(kGamesKept + 5));
    EXPECT_EQ(games.back().record.deal.state, 6u);
}

TEST_F(StoreFiles, ADamagedKeptGameIsMovedAsideAndTheRestStay) {
    Notes notes;
    for (std::uint32_t seed : {3u, 4u}) ASSERT_TRUE(keepGame(findStore(), aKeptGame(seed), notes));
    const std::string damaged = path("games/" + keptFileNames(path("games")).front());
    std::string bytes = contentOf(damaged);
    bytes[bytes.size() / 2] ^= 1;
    write(damaged, bytes);
    std::vector<KeptFile> games;
    loadKeptGames(findStore(), games, notes);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].record.deal.state, 4u);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("var skadad och har flyttats undan"), std::string::npos) << notes[0];
    EXPECT_FALSE(fs::exists(damaged));
}

// A file from elsewhere is read and never touched: one line says why it
// cannot be replayed.
TEST_F(StoreFiles, KeptGamesFromElsewhereThatCannotBeReplayedAreRefused) {
    Notes notes;
    ASSERT_TRUE(keepGame(findStore(), aKeptGame(3), notes));
    const std::string good = contentOf(path("games/" + keptFileNames(path("games")).front()));
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 1;
    std::string future = good;
    future.replace(0, future.find('\n'), "karbunga77 kept-game " + std::to_string(kKeptVersion + 1));
    // Sealed as the game seals, but a card that was never in the hand.
    KeptRecord cheated = aKeptGame(3);
    cheated.cards[1].card = cheated.cards[0].card;
    const std::string file = base_ + "/elsewhere.txt";
    struct Case {
        std::string bytes;
        std::string line;
    };
    const Case cases[] = {
        {flipped, file + " är skadad och kan inte spelas upp."},
        {good.substr(0, good.size() - 20), file + " är skadad och kan inte spelas upp."},
        {"date,place,seats\n", file + " är inte ett arkiverat spel."},
        {sealRecord("kept-game", 1, keptContent(cheated)), file + " är inte ett arkiverat spel."},
        {sealRecord("results", 1, "result hard 4 5 4 2 2\n"), file + " är inte ett arkiverat spel."},
        {future, file + " är från en version av spelet som den här inte kan spela upp."},
    };
    for (const Case& kase : cases) {
        write(file, kase.bytes);
        KeptRecord record;
        std::string refusal;
        EXPECT_FALSE(readKeptFile(file, record, refusal));
        EXPECT_EQ(refusal, kase.line);
        EXPECT_EQ(contentOf(file), kase.bytes);
    }
    KeptRecord record;
    std::string refusal;
    write(file, good);
    EXPECT_TRUE(readKeptFile(file, record, refusal)) << refusal;
    EXPECT_FALSE(readKeptFile(base_ + "/none.txt", record, refusal));
    EXPECT_EQ(refusal, base_ + "/none.txt finns inte.");
}

}  // namespace
