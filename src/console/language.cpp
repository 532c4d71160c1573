#include "language.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "en_GB.UTF-8@euro" is "en".
std::string languagePart(const std::string& name) { return name.substr(0, name.find_first_of("_.@")); }

// The first of the variables that is set and not empty.
const char* localeOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return nullptr;
}

// A .mo file keeps its numbers in the byte order of the machine that wrote
// it; the magic number tells which.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;

std::uint32_t word(const Catalog& catalog, std::size_t at) {
    if (at + 4 > catalog.size) return 0;
    std::uint32_t value = 0;
    std::memcpy(&value, catalog.data + at, 4);
    std::uint32_t magic = 0;
    std::memcpy(&magic, catalog.data, 4);
    if (magic == kSwappedMagic) {
        value = (value >> 24) | ((value >> 8) & 0xff00) | ((value << 8) & 0xff0000) | (value << 24);
    }
    return value;
}

struct Entry {
    const char* text = nullptr;
    std::size_t length = 0;
};

// The n-th string of the table at the offset, if it lies within the file.
Entry entry(const Catalog& catalog, std::uint32_t table, std::uint32_t n) {
    const std::uint32_t length = word(catalog, table + 8 * n);
    const std::uint32_t offset = word(catalog, table + 8 * n + 4);
    if (offset + std::size_t{length} >= catalog.size) return {};
    return {reinterpret_cast<const char*>(catalog.data + offset), length};
}

// The translation of a key (for a plural, the singular, a NUL and the
// plural), by binary search: msgfmt writes the keys sorted.
Entry find(const Catalog& catalog, const char* key, std::size_t keyLength) {
    if (catalog.size < 28) return {};
    std::uint32_t magic = 0;
    std::memcpy(&magic, catalog.data, 4);
    if (magic != kMagic && magic != kSwappedMagic) return {};
    const std::uint32_t count = word(catalog, 8);
    const std::uint32_t originals = word(catalog, 12);
    const std::uint32_t translations = word(catalog, 16);
    std::uint32_t low = 0;
    std::uint32_t high = count;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const Entry original = entry(catalog, originals, middle);
        if (original.text == nullptr) return {};
        const int order = std::memcmp(original.text, key, std::min(original.length, keyLength));
        if (order == 0 && original.length == keyLength) return entry(catalog, translations, middle);
        if (order < 0 || (order == 0 && original.length < keyLength)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return {};
}

}  // namespace

Language languageFor(const char* languageList, const char* locale) {
    // LANGUAGE is a list by preference; the first language the game has wins.
    const std::string list = languageList != nullptr ? languageList : "";
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string language = languagePart(list.substr(start, end - start));
        if (language == "en") return Language::English;
        if (language == "sv") return Language::Swedish;
        start = end + 1;
    }
    return locale != nullptr && languagePart(locale) == "en" ? Language::English : Language::Swedish;
}

Language languageOfEnvironment() { return languageFor(std::getenv("LANGUAGE"), localeOfEnvironment()); }

const char* lookUp(const Catalog& catalog, const char* text) {
    // The empty key holds the catalog's header, no text of the game's.
    if (*text == '\0') return nullptr;
    const Entry found = find(catalog, text, std::strlen(text));
    return found.length > 0 ? found.text : nullptr;
}

const char* translatedText(const Catalog* catalog, const char* text) {
    const char* found = catalog != nullptr ? lookUp(*catalog, text) : nullptr;
    return found != nullptr ? found : text;
}

const char* translatedPlural(const Catalog* catalog, const char* singular, const char* plural, unsigned long count) {
    const char* found = catalog != nullptr ? lookUpPlural(*catalog, singular, plural, count) : nullptr;
    if (found != nullptr) return found;
    return count == 1 ? singular : plural;
}

const char* lookUpPlural(const Catalog& catalog, const char* singular, const char* plural, unsigned long count) {
    std::string key = singular;
    key.push_back('\0');
    key += plural;
    const Entry found = find(catalog, key.data(), key.size());
    if (found.length == 0) return nullptr;
    // The forms stand one after the other, each ended by a NUL.
    const std::size_t first = std::strlen(found.text);
    return count == 1 || first >= found.length ? found.text : found.text + first + 1;
}
