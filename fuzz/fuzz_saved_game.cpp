// What the game makes of a saved game's file: the content read as each
// version the game reads, whole sealed files too. A crash, a sanitizer
// report or a read past the bytes fails the run; whatever is believed must
// be written back by today's version and read again as the same game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/record.h"
#include "store/saved_game.h"

namespace {

void readAsEveryVersion(std::string_view content) {
    for (int version = kOldestSavedGameVersion; version <= kSavedGameVersion; ++version) {
        SavedGame saved;
        if (!readSavedGame(content, version, saved)) continue;
        const std::string written = savedGameContent(saved);
        SavedGame again;
        if (!readSavedGame(written, kSavedGameVersion, again) || savedGameContent(again) != written) std::abort();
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
