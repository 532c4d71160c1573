#include "store.h"

#include <algorithm>
#include <ctime>

#include "../console/console.h"
#include "record.h"

namespace {

constexpr const char* kGameFile = "saved-game";
// More games than anyone leaves at once.
constexpr int kGamePlaces = 8;
constexpr const char* kGameKind = "game";
constexpr const char* kResultsFile = "results";
constexpr const char* kResultsLock = "results.lock";
constexpr const char* kResultsKind = "results";
constexpr int kResultsVersion = 1;
constexpr const char* kGamesFolder = "games";
constexpr const char* kGamesLock = "games.lock";
constexpr const char* kKeptKind = "kept-game";
// "game-20261217-210412-0001.txt": the time in UTC, then a number for
// games that end in the same second, so that names sort as the games ended.
constexpr std::size_t kKeptNameLength = 29;

// Moves a file that cannot be believed out of the way, beside itself, its
// name given the time it was found (and a number when that name is taken).
bool moveAside(const std::string& path, std::string& aside, std::string& problem) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    for (int attempt = 1; attempt <= 100; ++attempt) {
        aside = path + ".damaged-" + stamp + (attempt > 1 ? "-" + std::to_string(attempt) : "");
        if (fileExists(aside)) continue;
        return renameFile(path, aside, problem);
    }
    return renameFile(path, aside, problem);
}

void noteMovedAside(Opened opened, const std::string& path, const std::string& aside, Notes& notes) {
    if (opened == Opened::UnknownVersion) {
        notes.push_back(formatted(_("%s är av en okänd version och har flyttats undan till %s."), path.c_str(),
                                  aside.c_str()));
    } else if (opened == Opened::NotOurs) {
        notes.push_back(formatted(_("%s är inte spelets fil och har flyttats undan till %s."), path.c_str(),
                                  aside.c_str()));
    } else {
        notes.push_back(formatted(_("%s var skadad och har flyttats undan till %s."), path.c_str(), aside.c_str()));
    }
}

// Reads a file of the kind and of a version from oldest to newest, and its
// content with read. A missing file is no file; one that cannot be read or
// believed is moved aside, with a note; false then too. The caller holds
// the lock under which the file is written.
template <typename Read>
bool readRecordFile(const std::string& path, const char* kind, int oldest, int newest, Read read, Notes& notes) {
    std::string bytes;
    std::string problem;
    const ReadResult result = readWholeFile(path, bytes, problem);
    if (result == ReadResult::Missing) return false;
    std::string content;
    int version = newest;
    Opened opened = result == ReadResult::Read ? openRecord(bytes, kind, version, content) : Opened::Damaged;
    while (opened == Opened::UnknownVersion && version > oldest) opened = openRecord(bytes, kind, --version, content);
    // Sealed right but not what this program writes.
    if (opened == Opened::Good && !read(content, version)) opened = Opened::NotOurs;
    if (opened == Opened::Good) return true;
    std::string aside;
    std::string moveProblem;
    if (!moveAside(path, aside, moveProblem)) {
        notes.push_back(formatted(_("%s kunde inte läsas och inte flyttas undan (%s); den lämnas som den är."),
                                  path.c_str(), moveProblem.c_str()));
    } else if (result == ReadResult::Failed) {
        notes.push_back(formatted(_("Kunde inte läsa %s; filen har flyttats undan till %s."), problem.c_str(),
                                  aside.c_str()));
    } else {
        noteMovedAside(opened, path, aside, notes);
    }
    return false;
}

bool readGameFile(const std::string& path, SavedGame& saved, Notes& notes) {
    return readRecordFile(
        path, kGameKind, kOldestSavedGameVersion, kSavedGameVersion,
        [&](const std::string& content, int version) { return readSavedGame(content, version, saved); }, notes);
}

bool readResultsFile(const std::string& path, Results& results, Notes& notes) {
    return readRecordFile(
        path, kResultsKind, kResultsVersion, kResultsVersion,
        [&](const std::string& content, int) { return readResults(content, results); }, notes);
}

bool readKeptGameFile(const std::string& path, KeptRecord& record, Notes& notes) {
    return readRecordFile(
        path, kKeptKind, kOldestKeptVersion, kKeptVersion,
        [&](const std::string& content, int version) { return readKept(content, record, version); }, notes);
}

bool isKeptName(const std::string& name) {
    static const std::string pattern = "game-dddddddd-dddddd-dddd.txt";
    if (name.size() != pattern.size()) return false;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const bool digit = name[at] >= '0' && name[at] <= '9';
        if (pattern[at] == 'd' ? !digit : name[at] != pattern[at]) return false;
    }
    return true;
}

// The kept games' names in the folder, newest first.
bool keptNames(const std::string& folder, std::vector<std::string>& names, std::string& problem) {
    std::vector<std::string> all;
    if (!filesIn(folder, all, problem)) return false;
    names.clear();
    for (const std::string& name : all) {
        if (isKeptName(name)) names.push_back(name);
    }
    std::sort(names.rbegin(), names.rend());
    return true;
}

// A new name that sorts after every name there: the time's, or when the
// clock stands at or behind the newest, the newest's with the next number.
std::string newKeptName(const std::vector<std::string>& names) {
    char name[40];
    const std::time_t now = std::time(nullptr);
    std::strftime(name, sizeof name, "game-%Y%m%d-%H%M%S-0001.txt", std::gmtime(&now));
    if (names.empty() || name > names.front()) return name;
    const std::string& newest = names.front();
    const int number = std::min(9999, std::stoi(newest.substr(kKeptNameLength - 8, 4)) + 1);
    std::snprintf(name, sizeof name, "%s%04d.txt", newest.substr(0, kKeptNameLength - 8).c_str(), number);
    return name;
}

// A file that could be neither read nor moved aside is still there after
// reading it failed: it is never replaced.
bool unreadFileLeft(const std::string& path, std::string& problem) {
    if (!fileExists(path)) return false;
    problem = _("den gamla filen kunde inte flyttas undan");
    return true;
}

// Makes the folder when it is not there yet and takes a lock in it.
LockResult lockIn(const Store& store, const char* name, bool wait, FileLock& lock, std::string& problem) {
    if (store.folder.empty()) {
        problem = store.problem;
        return LockResult::Failed;
    }
    if (!makeStoreFolder(store.folder, problem)) return LockResult::Failed;
    return lockFile(pathIn(store.folder, name), wait, lock, problem);
}

// The first place is the file the game has always used.
std::string placeFile(int place) {
    return place == 0 ? kGameFile : std::string(kGameFile) + "-" + std::to_string(place + 1);
}

std::string placePath(const Store& store, int place) { return pathIn(store.folder, placeFile(place)); }

bool holds(const Store& store, int place) {
    for (const GamePlace& claimed : store.claimed) {
        if (claimed.number == place) return true;
    }
    return false;
}

// The place for this run, unless another running game holds it; ReadOnly
// where there is nothing to hold, as nothing can be written.
LockResult claimPlace(Store& store, int place, std::string& problem) {
    if (holds(store, place)) return LockResult::Locked;
    GamePlace claimed{place, FileLock{}};
    const LockResult locked = lockIn(store, (placeFile(place) + ".lock").c_str(), false, claimed.lock, problem);
    if (locked == LockResult::Locked) store.claimed.push_back(claimed);
    return locked;
}

// A game to be read from the place: claimed, or where nothing can be
// written, unclaimed, as no run can change it.
bool mayRead(Store& store, int place) {
    std::string problem;
    const LockResult claimed = claimPlace(store, place, problem);
    return claimed == LockResult::Locked || claimed == LockResult::ReadOnly;
}

// Once a run, with the game found: where nothing can be written, the
// person is told before choosing to play it that it cannot be kept.
void noteUnwritable(Store& store, Notes& notes) {
    std::string problem;
    if (store.toldUnwritable || folderWritable(store.folder, problem)) return;
    store.toldUnwritable = true;
    notes.push_back(formatted(_("Spel och resultat kan inte sparas här: %s."), problem.c_str()));
}

void releasePlace(Store& store, int place) {
    for (auto claimed = store.claimed.begin(); claimed != store.claimed.end(); ++claimed) {
        if (claimed->number != place) continue;
        unlockFile(claimed->lock);
        store.claimed.erase(claimed);
        return;
    }
}

// A place with no game in it, claimed for this run; -1 with the problem
// when there is none.
int freePlace(Store& store, std::string& problem) {
    for (int place = 0; place < kGamePlaces; ++place) {
        const bool held = holds(store, place);
        if (!held) {
            const LockResult locked = claimPlace(store, place, problem);
            if (locked == LockResult::Failed || locked == LockResult::ReadOnly) return -1;
            if (locked == LockResult::Busy) continue;
        }
        // A game there, even one that cannot be read, is someone's.
        if (!fileExists(placePath(store, place))) return place;
        if (!held) releasePlace(store, place);
    }
    problem = _("alla platser för sparade spel är upptagna");
    return -1;
}

}  // namespace

Store findStore() {
    Store store;
    if (!storeFolderPath(store.folder, store.problem)) store.folder.clear();
    return store;
}

void releasePlaces(Store& store) {
    for (GamePlace& claimed : store.claimed) unlockFile(claimed.lock);
    store.claimed.clear();
}

bool savedGameThere(const Store& store) {
    for (int place = 0; place < kGamePlaces && !store.folder.empty(); ++place) {
        if (fileExists(placePath(store, place))) return true;
    }
    return false;
}

bool loadSavedGame(Store& store, SavedGame& saved, Notes& notes) {
    while (store.looked < kGamePlaces && !store.folder.empty()) {
        const int place = store.looked++;
        if (!fileExists(placePath(store, place)) || !mayRead(store, place)) continue;
        if (readGameFile(placePath(store, place), saved, notes)) {
            store.place = place;
            noteUnwritable(store, notes);
            return true;
        }
    }
    return false;
}

bool loadSavedGameAt(Store& store, SavedGame& saved, Notes& notes) {
    return store.place >= 0 && mayRead(store, store.place) && readGameFile(placePath(store, store.place), saved, notes);
}

bool saveGame(Store& store, const SavedGame& saved, Notes& notes) {
    std::string problem;
    if (store.place < 0) store.place = freePlace(store, problem);
    const bool done = store.place >= 0 && replaceFile(placePath(store, store.place),
                                                      sealRecord(kGameKind, kSavedGameVersion, savedGameContent(saved)),
                                                      problem);
    if (!done) notes.push_back(formatted(_("Spelet kunde inte sparas: %s."), problem.c_str()));
    return done;
}

void dropSavedGame(Store& store, Notes& notes) {
    std::string problem;
    if (store.place >= 0 && !removeFile(placePath(store, store.place), problem)) {
        notes.push_back(formatted(_("Det sparade spelet kunde inte tas bort: %s."), problem.c_str()));
    }
}

bool recordResult(const Store& store, Level level, int seats, bool won, Tally& tally, Notes& notes) {
    std::string problem;
    FileLock lock;
    bool done = lockIn(store, kResultsLock, true, lock, problem) == LockResult::Locked;
    if (done) {
        const std::string path = pathIn(store.folder, kResultsFile);
        Results results;
        const bool read = readResultsFile(path, results, notes);
        if (!read) results = Results{};
        addResult(results, level, seats, won);
        tally = tallyOf(results, level, seats);
        done = (read || !unreadFileLeft(path, problem)) &&
               replaceFile(path, sealRecord(kResultsKind, kResultsVersion, resultsContent(results)), problem);
        unlockFile(lock);
    }
    if (!done) notes.push_back(formatted(_("Resultatet kunde inte sparas: %s."), problem.c_str()));
    return done;
}

void loadResults(const Store& store, Results& results, Notes& notes) {
    results = Results{};
    std::string problem;
    FileLock lock;
    if (store.folder.empty() || !fileExists(pathIn(store.folder, kResultsFile))) return;
    // Under the lock: a file found damaged is moved aside, and only a file
    // nobody is writing can be found damaged.
    const LockResult locked = lockIn(store, kResultsLock, true, lock, problem);
    if (locked != LockResult::Locked && locked != LockResult::ReadOnly) {
        notes.push_back(formatted(_("Resultaten kunde inte läsas: %s."), problem.c_str()));
        return;
    }
    if (!readResultsFile(pathIn(store.folder, kResultsFile), results, notes)) results = Results{};
    unlockFile(lock);
}

bool keepGame(const Store& store, const KeptRecord& record, Notes& notes) {
    std::string problem;
    FileLock lock;
    const std::string folder = pathIn(store.folder, kGamesFolder);
    bool done = lockIn(store, kGamesLock, true, lock, problem) == LockResult::Locked &&
                makeStoreFolder(folder, problem);
    std::vector<std::string> names;
    done = done && keptNames(folder, names, problem);
    if (done) {
        const std::string name = newKeptName(names);
        done = replaceFile(pathIn(folder, name), sealRecord(kKeptKind, kKeptVersion, keptContent(record)), problem);
        if (done) names.insert(names.begin(), name);
    }
    // The oldest go only once the newest is safe.
    for (std::size_t old = kGamesKept; done && old < names.size(); ++old) {
        std::string ignored;
        removeFile(pathIn(folder, names[old]), ignored);
    }
    if (lock.handle != -1) unlockFile(lock);
    if (!done) notes.push_back(formatted(_("Spelet kunde inte arkiveras: %s."), problem.c_str()));
    return done;
}

void loadKeptGames(const Store& store, std::vector<KeptFile>& games, Notes& notes) {
    games.clear();
    std::string problem;
    FileLock lock;
    const std::string folder = pathIn(store.folder, kGamesFolder);
    if (store.folder.empty() || !fileExists(folder)) return;
    // Under the lock: only a file nobody is writing can be found damaged.
    std::vector<std::string> names;
    const LockResult locked = lockIn(store, kGamesLock, true, lock, problem);
    if ((locked != LockResult::Locked && locked != LockResult::ReadOnly) || !keptNames(folder, names, problem)) {
        notes.push_back(formatted(_("De arkiverade spelen kunde inte läsas: %s."), problem.c_str()));
        if (lock.handle != -1) unlockFile(lock);
        return;
    }
    for (const std::string& name : names) {
        KeptFile kept{pathIn(folder, name), {}};
        if (readKeptGameFile(kept.path, kept.record, notes)) games.push_back(std::move(kept));
    }
    unlockFile(lock);
}

bool readKeptFile(const std::string& path, KeptRecord& record, std::string& refusal) {
    std::string bytes;
    std::string problem;
    const ReadResult result = readWholeFile(path, bytes, problem);
    if (result != ReadResult::Read) {
        refusal = result == ReadResult::Missing ? formatted(_("%s finns inte."), path.c_str())
                                                : formatted(_("Kunde inte läsa %s."), problem.c_str());
        return false;
    }
    std::string content;
    int version = kKeptVersion;
    Opened opened = openRecord(bytes, kKeptKind, version, content);
    while (opened == Opened::UnknownVersion && version > kOldestKeptVersion) {
        opened = openRecord(bytes, kKeptKind, --version, content);
    }
    if (opened == Opened::Good && !readKept(content, record, version)) opened = Opened::NotOurs;
    switch (opened) {
        case Opened::Good: return true;
        case Opened::Damaged: refusal = formatted(_("%s är skadad och kan inte spelas upp."), path.c_str()); break;
        case Opened::NotOurs: refusal = formatted(_("%s är inte ett arkiverat spel."), path.c_str()); break;
        case Opened::UnknownVersion:
            refusal = formatted(_("%s är från en version av spelet som den här inte kan spela upp."), path.c_str());
            break;
    }
    return false;
}
