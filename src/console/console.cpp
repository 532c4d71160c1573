// The portable side of the console: output buffering, the line channel with
// its number rule, and the decoding of raw input bytes into keys. The bytes
// themselves come from the platform part.
#include "console.h"

#include <string>

#include "platform.h"

namespace {

constexpr int kEscape = 0x1b;
constexpr int kEnter = 13;
// A line longer than this is not a number anyone means; the rest is dropped
// so that a pasted novel cannot grow the buffer without bound.
constexpr std::size_t kMaxLineLength = 256;
// Longest escape sequence taken whole; anything longer is cut there.
constexpr int kMaxSequenceLength = 32;
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string pendingOutput;
// What is left of the last line a number read took in. Only number reads
// see it: key reads take the bytes that come after that line.
std::string lineRest;
int pushedBack = -1;

void pushBack(int byte) { pushedBack = byte; }

int nextByte(int timeoutMs) {
    if (pushedBack >= 0) {
        int byte = pushedBack;
        pushedBack = -1;
        return byte;
    }
    flushOutput();
    int byte = platformReadByte(timeoutMs);
    if (byte == kInputEnded) throw EndOfInput{};
    return byte;
}

Key extendedKey() {
    Key key;
    key.extended = true;
    return key;
}

Key ordinaryKey(unsigned char byte, const char* text, int textLength) {
    Key key;
    key.byte = byte;
    for (int i = 0; i < textLength; ++i) key.text[i] = text[i];
    key.textLength = textLength;
    return key;
}

Key asciiKey(int byte) {
    char text = static_cast<char>(byte);
    return ordinaryKey(static_cast<unsigned char>(byte), &text, 1);
}

// ESC [ parameters intermediates final, or ESC O x, is one extended key. An
// Escape with nothing after it within the wait is the Escape key itself.
Key keyAfterEscape() {
    int next = nextByte(kEscapeWaitMs);
    if (next == '[') {
        for (int length = 0; length < kMaxSequenceLength; ++length) {
            int byte = nextByte(kEscapeWaitMs);
            if (byte == kTimedOut || (byte >= 0x40 && byte <= 0x7e)) break;
            if (byte < 0x20 || byte > 0x3f) {
                pushBack(byte);
                break;
            }
        }
        return extendedKey();
    }
    if (next == 'O') {
        nextByte(kEscapeWaitMs);
        return extendedKey();
    }
    if (next != kTimedOut) pushBack(next);
    return asciiKey(kEscape);
}

// A character beyond ASCII gets a byte of the upper half; Latin-1 letters
// keep their own value. Different characters may share a byte, but the same
// character always gives the same one.
unsigned char foldCodePoint(unsigned long codePoint) {
    return static_cast<unsigned char>(0x80 | (codePoint & 0x7f));
}

int continuationBytes(int lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 1;
    if (lead >= 0xe0 && lead <= 0xef) return 2;
    if (lead >= 0xf0 && lead <= 0xf4) return 3;
    return 0;
}

Key utf8Key(int lead) {
    const char unknown = '?';
    int expected = continuationBytes(lead);
    if (expected == 0) return ordinaryKey(foldCodePoint(lead), &unknown, 1);
    char text[4] = {static_cast<char>(lead)};
    unsigned long codePoint = lead & (0x3f >> expected);
    for (int i = 1; i <= expected; ++i) {
        int byte = nextByte(kEscapeWaitMs);
        if (byte == kTimedOut || (byte & 0xc0) != 0x80) {
            if (byte != kTimedOut) pushBack(byte);
            return ordinaryKey(foldCodePoint(lead), &unknown, 1);
        }
        text[i] = static_cast<char>(byte);
        codePoint = (codePoint << 6) | (byte & 0x3f);
    }
    return ordinaryKey(foldCodePoint(codePoint), text, expected + 1);
}

bool isBackspace(const Key& key) { return !key.extended && (key.byte == 0x7f || key.byte == 0x08); }

bool isPrintable(const Key& key) {
    return !key.extended && (key.byte >= 0x80 || (key.byte >= 0x20 && key.byte < 0x7f));
}

// One line of the line channel, with the echo and editing that the terminal
// itself no longer does in the game's mode.
std::string readLine() {
    const bool echo = platformInputIsTerminal();
    std::string line;
    for (;;) {
        Key key = readKey();
        if (!key.extended && key.byte == kEnter) break;
        if (isBackspace(key)) {
            if (line.empty()) continue;
            line.pop_back();
            if (echo) print("\b \b");
        } else if (!key.extended && key.byte == '\t') {
            if (line.size() >= kMaxLineLength) continue;
            line.push_back(' ');
            if (echo) print(" ");
        } else if (isPrintable(key)) {
            if (line.size() >= kMaxLineLength) continue;
            line.push_back(static_cast<char>(key.byte));
            if (echo) print(std::string_view(key.text, key.textLength));
        }
    }
    if (echo) print("\n");
    return line;
}

}  // namespace

void openConsole() {
    resetConsole();
    platformOpen();
}

void closeConsole() {
    flushOutput();
    platformClose();
}

void resetConsole() {
    pendingOutput.clear();
    lineRest.clear();
    pushedBack = -1;
}

void clearScreen() { print(platformClearSequence()); }

void print(std::string_view text) { pendingOutput.append(text); }

void print(int number) { pendingOutput.append(std::to_string(number)); }

void flushOutput() {
    if (pendingOutput.empty()) return;
    platformWrite(pendingOutput.data(), pendingOutput.size());
    pendingOutput.clear();
}

int parseNumber(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty()) return kNotANumber;
    long long magnitude = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return kNotANumber;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) return kNotANumber;
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) return kNotANumber;
    return static_cast<int>(value);
}

int readNumber() {
    for (;;) {
        std::size_t start = lineRest.find_first_not_of(kBlanks);
        if (start != std::string::npos) {
            std::size_t end = lineRest.find_first_of(kBlanks, start);
            int number = parseNumber(std::string_view(lineRest).substr(start, end - start));
            lineRest.erase(0, end);
            return number;
        }
        lineRest = readLine();
    }
}

Key readKey() {
    int byte = nextByte(-1);
    if (byte == kEscape) return keyAfterEscape();
    if (byte >= 0x80) return utf8Key(byte);
    // A NUL comes from key combinations that have no character of their own.
    if (byte == 0) return extendedKey();
    // Terminals send CR or LF for Enter depending on their settings; the
    // game sees one Enter either way.
    if (byte == '\n') byte = kEnter;
    return asciiKey(byte);
}

void waitForKey() { readKey(); }

void readCode(Code& code) {
    for (unsigned char& position : code) {
        Key key = readKey();
        while (key.extended) key = readKey();
        position = key.byte;
        print("*");
    }
}
