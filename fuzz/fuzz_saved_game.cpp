// What the game makes of a saved game's file: the content read as each
// version the game reads, whole sealed files too. A crash, a sanitizer
// report or a read past the bytes fails the run; whatever is believed must
// be written back by today's version and read again as the same game, and
// its first screen is drawn as taking it up draws it, the news condensed
// for a small window, within the run's timeout.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/script.h"
#include "game/seat_view.h"
#include "game/turn_screen.h"
#include "store/record.h"
#include "store/saved_game.h"

namespace {

// The screen of the seat to play, in a window of few rows, where the most
// news has to be folded.
void drawFirstScreen(const SavedGame& saved) {
    Chronicle chronicle = startChronicle(saved.chronicle.people);
    chronicle.cards = saved.chronicle.cards;
    chronicle.toldTo = saved.chronicle.toldTo;
    chronicle.leftInRound = saved.chronicle.leftInRound;
    chronicle.leavingOrder = saved.chronicle.leavingOrder;
    chronicle.names = saved.chronicle.names;
    scriptReset(true, true);
    resetConsole();
    scriptWindow(12, 40);
    drawTurnScreen(seatViewOf(saved.game, &chronicle, saved.game.current));
    flushOutput();
}

void readAsEveryVersion(std::string_view content) {
    for (int version = kOldestSavedGameVersion; version <= kSavedGameVersion; ++version) {
        SavedGame saved;
        if (!readSavedGame(content, version, saved)) continue;
        const std::string written = savedGameContent(saved);
        SavedGame again;
        if (!readSavedGame(written, kSavedGameVersion, again) || savedGameContent(again) != written) std::abort();
        drawFirstScreen(saved);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readAsEveryVersion(bytes);
    for (int version = kOldestSavedGameVersion; version <= kSavedGameVersion; ++version) {
        std::string content;
        if (openRecord(bytes, "game", version, content) == Opened::Good) readAsEveryVersion(content);
    }
    return 0;
}
