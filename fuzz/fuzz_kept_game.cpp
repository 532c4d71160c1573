// What the game makes of a kept game's record: the content as it stands
// and whole sealed files. A crash, a sanitizer report or a read past the
// bytes fails the run; whatever is believed must be written back and read
// again as the same game.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/kept_games.h"
#include "store/record.h"

namespace {

void readBack(std::string_view content, int version) {
    KeptRecord record;
    if (!readKept(content, record, version)) return;
    const std::string written = keptContent(record);
    KeptRecord again;
    if (!readKept(written, again) || keptContent(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int version = kOldestKeptVersion; version <= kKeptVersion; ++version) {
        readBack(bytes, version);
        std::string content;
        if (openRecord(bytes, "kept-game", version, content) == Opened::Good) readBack(content, version);
    }
    return 0;
}
