#include "keeping.h"

#include <ctime>

#include "../console/console.h"
#include "../console/text.h"
#include "game_menu.h"

namespace {

void describeSavedGame(const SavedGame& saved) {
    const int seats = saved.game.count;
    const int computers = seats - saved.chronicle.people;
    if (computers == 0) {
        print(formatted(_("Ett sparat spel väntar: %d platser, inga datorer, runda %d.\n"), seats,
                        saved.chronicle.round));
    } else {
        print(formatted(P_("Ett sparat spel väntar: %d platser, %d dator (%s), runda %d.\n",
                           "Ett sparat spel väntar: %d platser, %d datorer (%s), runda %d.\n", computers),
                        seats, computers, levelShown(saved.level), saved.chronicle.round));
    }
}

// The chronicle as the store keeps it, and back.
StoredChronicle storedChronicle(const Chronicle& chronicle) {
    return StoredChronicle{chronicle.people,       chronicle.cards,           chronicle.toldTo,
                           chronicle.round,        chronicle.playedThisRound, chronicle.leftInRound,
                           chronicle.leavingOrder, chronicle.names};
}

Chronicle chronicleOf(const StoredChronicle& stored) {
    Chronicle chronicle = startChronicle(stored.people);
    chronicle.cards = stored.cards;
    chronicle.toldTo = stored.toldTo;
    chronicle.round = stored.round;
    chronicle.playedThisRound = stored.playedThisRound;
    chronicle.leftInRound = stored.leftInRound;
    chronicle.leavingOrder = stored.leavingOrder;
    chronicle.names = stored.names;
    return chronicle;
}

// Plays a saved game on with its own generators and table; once it has
// ended, its file goes, unless it was saved again.
bool playSavedGame(SavedGame& saved, Session& session) {
    Session resumed = session;
    resumed.random = saved.random;
    resumed.thinking = saved.thinking;
    resumed.computers = saved.game.count - saved.chronicle.people;
    resumed.level = saved.level;
    resumed.askCodeFirst = saved.chronicle.people > 1;
    Chronicle chronicle = chronicleOf(saved.chronicle);
    // Kept when it ends as if never broken off: from the deal, with every
    // card since.
    const Outcome outcome =
        playOn(saved.game, saved.codes, resumed, chronicle, true, saved.dealKnown ? &saved.dealt : nullptr);
    if (outcome == Outcome::Saved) return false;
    Notes notes;
    dropSavedGame(session.keeping->store, notes);
    showNotes(notes);
    return outcome == Outcome::Finished;
}

}  // namespace

KeepingInPlay::KeepingInPlay(Session& playing, const KeptGame& kept) : session(playing) {
    if (session.keeping == nullptr) return;
    session.kept = &kept;
    holdStops(true);
}

KeepingInPlay::~KeepingInPlay() {
    if (session.keeping == nullptr) return;
    session.kept = nullptr;
    holdStops(false);
}

bool saveKept(const KeptGame& kept, Notes& notes) {
    const Session& session = kept.session;
    SavedGame saved;
    saved.game = kept.game;
    saved.chronicle = storedChronicle(kept.chronicle);
    saved.codes = kept.codes;
    saved.random = session.random;
    saved.thinking = session.thinking;
    saved.level = session.level;
    saved.dealKnown = kept.dealt != nullptr;
    if (saved.dealKnown) saved.dealt = *kept.dealt;
    Keeping& keeping = *session.keeping;
    if (!saveGame(keeping.store, saved, notes)) return false;
    // The game waits now; whatever this run plays next takes another place.
    keeping.waiting.push_back(keeping.store.place);
    keeping.store.place = -1;
    return true;
}

void saveStopped(const KeptGame& kept) {
    if (kept.session.keeping == nullptr || gameOver(kept.game)) return;
    Notes notes;
    if (saveKept(kept, notes)) return;
    // Seen only where the terminal is still there: a request to end. The
    // hand goes first, so that nothing clears these lines afterwards.
    clearScreen();
    for (const std::string& note : notes) print(note, "\n");
}

// The heading and the notes of a screen about saved games; false when
// there is nothing to show.
bool showSavedGames(bool found, const Notes& notes) {
    if (!found && notes.empty()) return false;
    clearScreen();
    printHeading(_("Sparat spel"));
    print("\n");
    for (const std::string& note : notes) print(note, "\n");
    if (!found) {
        print("\n", pressAnyKey());
        waitForKey();
    } else if (!notes.empty()) {
        print("\n");
    }
    return found;
}

void offerSavedGame(Session& session) {
    if (session.keeping == nullptr) return;
    Keeping& keeping = *session.keeping;
    // Every game kept is offered in turn: two runs may have saved one each.
    for (;;) {
        SavedGame saved;
        Notes notes;
        const bool found = loadSavedGame(keeping.store, saved, notes);
        if (!showSavedGames(found, notes)) return;
        describeSavedGame(saved);
        if (!askYesOrNo(_("Vill du fortsätta det? (j/n): "))) {
            keeping.waiting.push_back(keeping.store.place);
            keeping.store.place = -1;
            continue;
        }
        // As after a game from the main menu: the end stays up until a key
        // typed after it.
        if (playSavedGame(saved, session)) {
            discardTypeahead();
            print("\n\n", pressAnyKey());
            waitForKey();
        }
    }
}

bool savedGameWaits(const Session& session) { return session.keeping != nullptr && !session.keeping->waiting.empty(); }

bool continueSavedGame(Session& session) {
    Keeping& keeping = *session.keeping;
    keeping.store.place = keeping.waiting.front();
    keeping.waiting.erase(keeping.waiting.begin());
    SavedGame saved;
    Notes notes;
    if (!loadSavedGameAt(keeping.store, saved, notes)) {
        // Gone or moved aside since the start: the notes say which.
        showNotes(notes);
        return false;
    }
    if (!playSavedGame(saved, session)) return false;
    discardTypeahead();
    return true;
}

bool mayStartNewGame(Session& session) {
    if (session.keeping == nullptr || session.keeping->waiting.empty()) return true;
    Keeping& keeping = *session.keeping;
    if (!askYesOrNo(_("Ett sparat spel väntar. Vill du ersätta det med ett nytt spel? (j/n): "))) return false;
    // The new game takes the place of the game it replaces.
    keeping.store.place = keeping.waiting.front();
    keeping.waiting.erase(keeping.waiting.begin());
    Notes notes;
    dropSavedGame(keeping.store, notes);
    print("\n");
    showNotes(notes);
    return true;
}

void recordGame(const Session& session, const Game& game, bool finished, std::string& line, Notes& notes) {
    if (session.keeping == nullptr || session.computers == 0 || game.count - session.computers != 1) return;
    Tally tally;
    const bool won = finished && winner(game) == 0;
    if (recordResult(session.keeping->store, session.level, game.count, won, tally, notes)) {
        line = resultLine(session.level, game.count, tally);
    }
}

void keepPlayedGame(const Session& session, const Chronicle& chronicle, const Random& dealt, bool ended,
                    Notes& notes) {
    if (session.keeping == nullptr) return;
    KeptRecord record;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
    record.date = date;
    const int count = chronicle.people + session.computers;
    record.place = chronicle.people > 1 ? PlayedAt::Keyboard : PlayedAt::Alone;
    record.person = chronicle.people > 1 ? kEveryPerson : 0;
    for (int seat = 0; seat < count; ++seat) {
        record.seats.push_back(KeptSeat{isComputer(chronicle, seat), session.level, chronicle.names[seat]});
    }
    record.deal = dealt;
    record.ended = ended;
    for (const LayReport& report : chronicle.cards) record.cards.push_back(KeptCard{report.seat, report.card});
    keepGame(session.keeping->store, record, notes);
}

void showNotes(const Notes& notes) {
    if (notes.empty()) return;
    print("\n");
    for (const std::string& note : notes) print(note, "\n");
    print("\n", pressAnyKey());
    waitForKey();
}

void writeResults() {
    Results results;
    Notes notes;
    loadResults(findStore(), results, notes);
    for (const std::string& note : notes) writeMessage(true, "karbunga77: " + note + "\n");
    writeMessage(false, resultLines(results));
}
