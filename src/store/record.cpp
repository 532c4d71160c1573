/*
 * Wraps text between a first line with kind and version and a last line with a checksum, and takes
 * such files apart again. sealRecord builds the frame, and openRecord tests it from the front:
 * program and kind, then version, then checksum. The content it yields is lines of words, which a
 * RecordReader splits up at once and then walks with one cursor. Its reading methods share one
 * failure flag that is never cleared, so an early fault still shows at the end. The helpers for
 * generators and names turn values into words that such a reader can take back.
 */
#include "record.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "../console/characters.h"

namespace {

// Both words are part of the files on disk: with another program word here, openRecord would take
// the files already written for another program's.
constexpr std::string_view kProgram = "karbunga77";
constexpr std::string_view kChecksumWord = "crc32";
// Longer than any name the game takes: a longer one is not a real one.
constexpr std::size_t kLongestName = 256;

// Each entry is its byte put through eight steps of the bitwise CRC, so that crc32Of can take a
// whole byte at a time. Byte 128 is shifted down to 1 in seven steps, and the eighth makes it
// 0xedb88320.
std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
        table[byte] = crc;
    }
    return table;
}

std::string hex8(std::uint32_t value) {
    // Eight digits and the closing zero. The padding keeps every checksum line equally long, which
    // openRecord needs to find it from the end.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

std::string header(std::string_view kind, int version) {
    return std::string(kProgram) + " " + std::string(kind) + " " + std::to_string(version) + "\n";
}

// Splits at every single blank: two in a row give an empty word, which no number accepts, and an
// empty line gives no words at all.
std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.emplace_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Decimal digits as this program writes them: no sign, no leading zero,
// nothing that overflows.
bool digitsOf(std::string_view text, std::uint64_t& value) {
    // The largest 64-bit number, 18446744073709551615, has 20 digits.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
    value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') return false;
        const std::uint64_t next = value * 10 + static_cast<std::uint64_t>(digit - '0');
        // A product that wrapped around no longer divides back: 18446744073709551616 becomes 0,
        // and 0 / 10 is not the value before the last digit.
        if (next / 10 != value) return false;
        value = next;
    }
    return true;
}

int hexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

std::uint32_t crc32Of(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = crcTable();
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) crc = table[(crc ^ byte) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// The checksum covers the first line too, so a changed kind or version is also caught. The content
// must be empty or end its last line, or the checksum word would run on from it.
std::string sealRecord(std::string_view kind, int version, std::string_view content) {
    std::string text = header(kind, version);
    text.append(content);
    return text + std::string(kChecksumWord) + " " + hex8(crc32Of(text)) + "\n";
}

Opened openRecord(std::string_view bytes, std::string_view kind, int version, std::string& content) {
    const std::string prefix = std::string(kProgram) + " " + std::string(kind) + " ";
    if (bytes.substr(0, prefix.size()) != prefix) {
        // A file of ours cut short before its first line ended is damaged,
        // not another program's.
        const bool cutShort = bytes.size() < prefix.size() && prefix.compare(0, bytes.size(), bytes) == 0;
        // An empty file is the beginning of any first line, so it counts as damaged.
        return cutShort ? Opened::Damaged : Opened::NotOurs;
    }
    const std::size_t firstEnd = bytes.find('\n');
    if (firstEnd == std::string_view::npos) return Opened::Damaged;
    // Tested before the checksum, so a file of another version is reported as such even when it is
    // damaged as well.
    if (bytes.substr(0, firstEnd + 1) != header(kind, version)) return Opened::UnknownVersion;
    // The last line is the checksum of all that comes before it.
    const std::string tail = std::string(kChecksumWord) + " 00000000\n";
    // Without this the unsigned subtraction below could wrap, or the checksum line could overlap
    // the first one.
    if (bytes.size() < firstEnd + 1 + tail.size()) return Opened::Damaged;
    const std::size_t tailStart = bytes.size() - tail.size();
    const std::string_view sealed = bytes.substr(0, tailStart);
    if (bytes.substr(tailStart) != std::string(kChecksumWord) + " " + hex8(crc32Of(sealed)) + "\n") {
        return Opened::Damaged;
    }
    content.assign(bytes.substr(firstEnd + 1, tailStart - firstEnd - 1));
    return Opened::Good;
}

RecordReader::RecordReader(std::string_view content) {
    std::size_t at = 0;
    while (at < content.size()) {
        const std::size_t end = content.find('\n', at);
        if (end == std::string_view::npos) {
            // A last line without its line break was cut short; the lines before it stay, but the
            // reader is spoiled from the start.
            good_ = false;
            return;
        }
        lines_.push_back(wordsOf(content.substr(at, end - at)));
        at = end + 1;
    }
}

bool RecordReader::line(std::string_view word) {
    // Moving on with words unread on the current line spoils the reader, so a line with too many
    // words cannot pass unnoticed.
    if (line_ > 0 && word_ < lines_[line_ - 1].size()) good_ = false;
    if (!good_ || line_ >= lines_.size() || lines_[line_].empty() || lines_[line_][0] != word) {
        good_ = false;
        return false;
    }
    // line_ counts the lines begun, so the current one is lines_[line_ - 1]; word_ starts past the
    // leading word.
    ++line_;
    word_ = 1;
    return true;
}

std::string RecordReader::word() {
    if (!good_ || line_ == 0 || word_ >= lines_[line_ - 1].size()) {
        good_ = false;
        return "";
    }
    return lines_[line_ - 1][word_++];
}

std::uint64_t RecordReader::unsignedNumber(std::uint64_t high) {
    std::uint64_t value = 0;
    if (!digitsOf(word(), value) || value > high) good_ = false;
    return good_ ? value : 0;
}

std::int64_t RecordReader::number(std::int64_t low, std::int64_t high) {
    // The string must outlive the view taken of it on the next line.
    const std::string written = word();
    std::string_view text = written;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    // "-0" is no number this program writes.
    if (!digitsOf(text, magnitude) || magnitude > (UINT64_C(1) << 62) || (negative && magnitude == 0)) good_ = false;
    // A magnitude that passed is at most 2 to the 62nd, so neither the cast nor the minus sign can
    // overflow.
    const auto value = static_cast<std::int64_t>(magnitude);
    if (!good_ || (negative ? -value : value) < low || (negative ? -value : value) > high) {
        good_ = false;
        // Zero is given even when it lies below low, so callers must be able to bear it until they
        // check good().
        return 0;
    }
    return negative ? -value : value;
}

bool RecordReader::good() const {
    // Before the first line there is nothing left over, so empty content is good; readResults
    // relies on that.
    return good_ && (line_ == 0 || word_ == lines_[line_ - 1].size());
}

bool RecordReader::atEnd() const { return line_ == lines_.size(); }

bool RecordReader::nextIs(std::string_view word) const {
    return good_ && line_ < lines_.size() && !lines_[line_].empty() && lines_[line_][0] == word;
}

std::string randomWords(const Random& random) {
    if (!random.wide) return "seeded " + std::to_string(random.state);
    std::string words = "wide";
    for (std::uint32_t word : random.key) words += " " + std::to_string(word);
    return words + " " + std::to_string(random.position);
}

// True says only that the kind was known; bad numbers show in the reader's good(). The seeded
// branch leaves wide as it was, so the generator should come in fresh.
bool readRandomWords(RecordReader& reader, Random& random) {
    const std::string kind = reader.word();
    if (kind == "seeded") {
        random.state = static_cast<std::uint32_t>(reader.unsignedNumber(UINT32_MAX));
        return true;
    }
    if (kind != "wide") return false;
    random.wide = true;
    for (std::uint32_t& word : random.key) word = static_cast<std::uint32_t>(reader.unsignedNumber(UINT32_MAX));
    random.position = reader.unsignedNumber(UINT64_MAX);
    return true;
}

// A name that is just "-" becomes "%2D", to be told from no name, and "A b" becomes "A%20b". Bytes
// above 0x7f pass unchanged, which keeps UTF-8 letters readable.
std::string nameWord(const std::string& name) {
    if (name.empty()) return "-";
    std::string word;
    for (unsigned char byte : name) {
        if (byte <= 0x20 || byte == 0x7f || byte == '%' || (byte == '-' && word.empty() && name.size() == 1)) {
            static const char digits[] = "0123456789ABCDEF";
            word += '%';
            word += digits[byte >> 4];
            word += digits[byte & 0xf];
        } else {
            word += static_cast<char>(byte);
        }
    }
    return word;
}

bool readNameWord(const std::string& word, std::string& name) {
    name.clear();
    if (word == "-") return true;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '%') {
            name += word[at];
            continue;
        }
        // Both digits must be there: "%4" at the end of the word is refused.
        if (at + 2 >= word.size()) return false;
        const int high = hexDigit(word[at + 1]);
        const int low = hexDigit(word[at + 2]);
        if (high < 0 || low < 0) return false;
        name += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return !name.empty() && name.size() <= kLongestName && printableText(name);
}
