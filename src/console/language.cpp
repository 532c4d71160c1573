#include "language.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// The header: magic, revision, count, the two tables, the hash table's size
// and offset.
constexpr std::size_t kHeaderSize = 28;

std::uint32_t word(const Catalog& catalog, std::uint64_t at) {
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

// The n-th string of the table at the offset, if it lies within the file
// and ends with its NUL there.
Entry entry(const Catalog& catalog, std::uint32_t table, std::uint32_t n) {
    const std::uint64_t at = std::uint64_t{table} + 8 * std::uint64_t{n};
    if (at + 8 > catalog.size) return {};
    const std::uint32_t length = word(catalog, at);
    const std::uint32_t offset = word(catalog, at + 4);
    const std::uint64_t end = std::uint64_t{offset} + length;
    if (end >= catalog.size || catalog.data[end] != '\0') return {};
    return {reinterpret_cast<const char*>(catalog.data + offset), length};
}

bool hasMagic(const Catalog& catalog) {
    if (catalog.data == nullptr || catalog.size < kHeaderSize) return false;
    std::uint32_t magic = 0;
    std::memcpy(&magic, catalog.data, 4);
    return magic == kMagic || magic == kSwappedMagic;
}

// What a printf pattern takes, one letter an argument in the order of the
// arguments (length modifiers kept); "!" for a pattern that cannot be
// trusted (%n, an unknown conversion, gaps between numbered arguments).
std::string conversions(const char* pattern) {
    std::vector<std::string> taken;
    std::size_t next = 0;
    auto take = [&](std::size_t position, const std::string& kind) {
        if (position >= 64) return false;
        if (taken.size() <= position) taken.resize(position + 1);
        if (!taken[position].empty() && taken[position] != kind) return false;
        taken[position] = kind;
        return true;
    };
    for (const char* c = pattern; *c != '\0'; ++c) {
        if (*c != '%') continue;
        ++c;
        if (*c == '%') continue;
        // A numbered argument: %2$s.
        std::size_t position = next;
        const char* digits = c;
        std::size_t number = 0;
        while (*c >= '0' && *c <= '9') number = number * 10 + static_cast<std::size_t>(*c++ - '0');
        if (*c == '$' && number > 0) {
            position = number - 1;
            ++c;
        } else {
            c = digits;
            ++next;
        }
        while (*c != '\0' && std::strchr("-+ #0", *c) != nullptr) ++c;
        for (int part = 0; part < 2; ++part) {
            if (part == 1 && *c != '.') break;
            if (part == 1) ++c;
            if (*c == '*') {
                // A width or precision from the arguments: only in order.
                if (position != next - 1 || !take(position, "d")) return "!";
                position = next++;
                ++c;
            }
            while (*c >= '0' && *c <= '9') ++c;
        }
        std::string kind;
        while (*c != '\0' && std::strchr("hlLqjzt", *c) != nullptr) kind.push_back(*c++);
        if (*c == '\0') return "!";
        if (std::strchr("di", *c) != nullptr) {
            kind.push_back('d');
        } else if (std::strchr("ouxX", *c) != nullptr) {
            kind.push_back('u');
        } else if (std::strchr("eEfFgGaA", *c) != nullptr) {
            kind.push_back('f');
        } else if (std::strchr("csp", *c) != nullptr) {
            kind.push_back(*c);
        } else {
            return "!";
        }
        if (!take(position, kind)) return "!";
    }
    std::string all;
    for (const std::string& kind : taken) {
        if (kind.empty()) return "!";
        all += kind + ",";
    }
    return all;
}

// The translation of a key (for a plural, the singular, a NUL and the
// plural), by binary search: msgfmt writes the keys sorted.
Entry find(const Catalog& catalog, const char* key, std::size_t keyLength) {
    if (!hasMagic(catalog)) return {};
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

bool catalogIsSound(const Catalog& catalog) {
    // Revision 0 is all this reader (and the C library, for these files)
    // knows; the higher ones add tables of their own.
    if (!hasMagic(catalog) || word(catalog, 4) != 0) return false;
    const std::uint32_t count = word(catalog, 8);
    for (std::uint32_t n = 0; n < count; ++n) {
        if (entry(catalog, word(catalog, 12), n).text == nullptr) return false;
        if (entry(catalog, word(catalog, 16), n).text == nullptr) return false;
    }
    // The C library finds texts through the hash table: every slot names
    // one of the strings, or none.
    const std::uint64_t slots = word(catalog, 20);
    const std::uint64_t hashTable = word(catalog, 24);
    if (slots > 0 && hashTable + 4 * slots > catalog.size) return false;
    for (std::uint64_t slot = 0; slot < slots; ++slot) {
        if (word(catalog, hashTable + 4 * slot) > count) return false;
    }
    return true;
}

const char* matchingTranslation(const char* source, const char* translation) {
    if (translation == source || translation == nullptr) return source;
    const std::string wanted = conversions(source);
    return wanted != "!" && conversions(translation) == wanted ? translation : source;
}

const char* lookUp(const Catalog& catalog, const char* text) {
    // The empty key holds the catalog's header, no text of the game's.
    if (*text == '\0') return nullptr;
    const Entry found = find(catalog, text, std::strlen(text));
    return found.length > 0 ? found.text : nullptr;
}

const char* translatedText(const Catalog* catalog, const char* text) {
    const char* found = catalog != nullptr ? lookUp(*catalog, text) : nullptr;
    return matchingTranslation(text, found);
}

const char* translatedPlural(const Catalog* catalog, const char* singular, const char* plural, unsigned long count) {
    const char* found = catalog != nullptr ? lookUpPlural(*catalog, singular, plural, count) : nullptr;
    return matchingTranslation(count == 1 ? singular : plural, found);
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
