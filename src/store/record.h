// The frame around every file the game keeps: a first line naming the kind
// of file and its format's version, the content as lines of words, and a
// last line with a checksum of everything above it. A file cut short, a
// byte changed on the disk or a file of some other program is told from a
// good one before any of its content is believed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../cards/pile.h"

// What opening a file found.
enum class Opened { Good, Damaged, UnknownVersion, NotOurs };

// The CRC-32 of the bytes, as zip and PNG compute it.
std::uint32_t crc32Of(std::string_view bytes);

// The whole file for the content, which is lines ending in "\n".
std::string sealRecord(std::string_view kind, int version, std::string_view content);
// The content of a file of that kind and version, when it is one.
Opened openRecord(std::string_view bytes, std::string_view kind, int version, std::string& content);

// Reads the content's lines word by word, in the order they were written.
// Any word that is missing, not a number or out of its range spoils the
// reader, and a spoiled reader gives only zeros: the caller checks good()
// once at the end rather than after every word.
class RecordReader {
public:
    explicit RecordReader(std::string_view content);
    // The next line, which must begin with the word; false at the end or
    // for another word.
    bool line(std::string_view word);
    // The next word of the line, a whole number from low to high.
    std::int64_t number(std::int64_t low, std::int64_t high);
    std::uint64_t unsignedNumber(std::uint64_t high);
    std::string word();
    // Whether every word so far was there and fitted, and the current line
    // has no word left over.
    bool good() const;
    bool atEnd() const;
    // Whether the next line begins with the word, for lines that may be left
    // out; nothing is read.
    bool nextIs(std::string_view word) const;

private:
    std::vector<std::vector<std::string>> lines_;
    std::size_t line_ = 0;
    std::size_t word_ = 0;
    bool good_ = true;
};

// The game's generator as the records write it: a seed's state, or the
// wide generator's key and its position in the key's stream.
std::string randomWords(const Random& random);
// Reads what randomWords wrote; false for a generator of another kind.
bool readRandomWords(RecordReader& reader, Random& random);

// A name as one word of a line: blanks, controls and the escape itself are
// written as %XX, and no name at all as "-".
std::string nameWord(const std::string& name);
// Reads what nameWord wrote; false for a word it could not have written or
// a name no screen may show: a control character in it could drive the
// terminal of whoever reads the file.
bool readNameWord(const std::string& word, std::string& name);
