// The portable side of the console: output buffering, the line channel with
// its number rule and line editing, and the decoding of raw input bytes into
// keys. The bytes themselves come from the platform part.
#include "console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"

namespace {

/*** state ***/

constexpr int kEscape = 0x1b;
constexpr int kEnter = 13;
// A line longer than this is not a number anyone means; the rest is dropped
// so that a pasted novel cannot grow the buffer without bound.
constexpr std::size_t kMaxLineLength = 256;
// Longest escape sequence taken whole; anything longer is cut there.
constexpr int kMaxSequenceLength = 32;
// What is kept of the screen for drawing it again after Ctrl+Z.
constexpr std::size_t kMaxScreenKept = 64 * 1024;
// Output waits for the next read, but input that never makes the game wait
// (an endless pipe) must not pile it up: past this it goes out at once.
constexpr std::size_t kMaxPendingOutput = 32 * 1024;
constexpr const char* kBlanks = " \t\r\n\v\f";

std::string pendingOutput;
// The column the terminal's cursor stands in, for breaking lines at the
// window's width.
int cursorColumn = 0;
// Everything written since the screen was last cleared, to draw it again
// when the game gets the terminal back.
std::string screen;
bool lastLineEnded = true;
bool outputBroken = false;
// What is left of the last line a number read took in. Only number reads
// see it: key reads take the bytes that come after that line. The number
// rule sees one byte a character; the characters as typed are kept beside
// it, one a byte, for a prompt that takes words after its number.
std::string lineRest;
std::vector<std::string> lineRestTyped;
int pushedBack = -1;
// What takes the watched descriptor's input while a read waits; empty
// while the reader is to be told instead.
std::function<void()> takeWatched;
// A CR from a pipe or a file was the last key: a LF straight after it, in
// this read or a later one, is the same Enter.
bool skipLineFeed = false;
bool stopsHeld = false;
bool stopped = false;
bool secretOnScreen = false;
bool colour = false;
// What asks for the secret's code again after a stop; empty for none.
std::function<void()> askAgain;
// What draws the screen shown again from its own content, for a window of
// a new size; empty when the text written is all there is to it. What was
// written after the drawing (keys typed at its prompt) starts at
// drawnLength in screen.
std::function<void()> redrawer;
std::size_t drawnLength = 0;

/*** output ***/

// The reasons a player can meet in the game's own language; the system's
// text for the rest.
std::string reasonFor(const WriteError& error) {
    switch (error.fault) {
        case WriteFault::NoSpace:
            return _("Inget utrymme kvar på enheten");
        case WriteFault::InputOutput:
            return _("In- eller utmatningsfel");
        case WriteFault::Broken:
            return _("Röret eller förbindelsen är bruten");
        case WriteFault::Denied:
            return _("Åtkomst nekas");
        case WriteFault::NoDevice:
            return _("Enheten finns inte");
        case WriteFault::Other:
            break;
    }
    return error.systemText;
}

// A closed pipe is quiet; any other failure has a reason worth telling.
void throwIfFailed(WriteResult result) {
    if (result == WriteResult::Closed || result == WriteResult::Stopped) throw OutputFailed{true, ""};
    if (result == WriteResult::Failed) throw OutputFailed{false, reasonFor(platformWriteError())};
}

/*** lines to the window's width ***/

// How many bytes follow a UTF-8 lead byte in its character; 0 for a byte
// that starts none.
int continuationBytes(int lead) {
    if (lead >= 0xc2 && lead <= 0xdf) return 1;
    if (lead >= 0xe0 && lead <= 0xef) return 2;
    if (lead >= 0xf0 && lead <= 0xf4) return 3;
    return 0;
}

// The character at the start of the text and how many bytes it takes.
char32_t decodeCharacter(std::string_view text, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const int extra = continuationBytes(lead);
    length = std::min<std::size_t>(static_cast<std::size_t>(extra) + 1, text.size());
    char32_t character = extra == 0 ? lead : lead & (0x3f >> extra);
    for (std::size_t i = 1; i < length; ++i) character = (character << 6) | (text[i] & 0x3f);
    return character;
}

bool endsWord(char c) { return c == ' ' || static_cast<unsigned char>(c) < 0x20; }

// The length of the colour sequence (ESC [ digits m) at the place; 0 for
// anything else. Colour takes no column and never breaks a word.
std::size_t colourSequenceLength(std::string_view text, std::size_t at) {
    if (text.compare(at, 2, "\x1b[") != 0) return 0;
    std::size_t end = at + 2;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
    return end < text.size() && text[end] == 'm' ? end + 1 - at : 0;
}

// The end of the word that starts at the place, colour inside it included.
std::size_t wordEnd(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const std::size_t sequence = colourSequenceLength(text, at);
        if (sequence > 0) {
            at += sequence;
        } else if (!endsWord(text[at])) {
            ++at;
        } else {
            break;
        }
    }
    return at;
}

// An escape sequence goes out whole and takes no column; the cursor's
// home (the clear sequence starts with it) puts it in the first.
std::size_t copyEscape(std::string_view text, std::size_t at, std::string& out, int& column) {
    std::size_t end = at + 1;
    if (end < text.size() && text[end] == '[') {
        ++end;
        while (end < text.size() && (text[end] < 0x40 || text[end] > 0x7e)) ++end;
        if (end < text.size() && text[end] == 'H') column = 0;
    }
    end = std::min(end + 1, text.size());
    out.append(text.substr(at, end - at));
    return end;
}

// A word that would run past the last column starts the next line, the
// blanks before it dropped; only a word wider than the window is cut.
void placeWord(std::string_view word, int columns, std::string& out, int& column) {
    const int width = displayWidth(word);
    if (column > 0 && column + width > columns) {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        out.push_back('\n');
        column = 0;
    }
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t sequence = colourSequenceLength(word, at);
        if (sequence > 0) {
            out.append(word.substr(at, sequence));
            at += sequence;
            continue;
        }
        std::size_t length = 0;
        const int characterWidth = platformCharacterWidth(decodeCharacter(word.substr(at), length));
        if (column > 0 && column + characterWidth > columns) {
            out.push_back('\n');
            column = 0;
        }
        out.append(word.substr(at, length));
        column += characterWidth;
        at += length;
    }
}

std::string wrapped(std::string_view text, int columns, int& column) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const bool colourStarts = colourSequenceLength(text, at) > 0;
        if (c == kEscape && !colourStarts) {
            at = copyEscape(text, at, out, column);
            continue;
        }
        if (!endsWord(c) || colourStarts) {
            const std::size_t end = wordEnd(text, at);
            placeWord(text.substr(at, end - at), columns, out, column);
            at = end;
            continue;
        }
        if (c == '\n' || c == '\r') {
            column = 0;
        } else if (c == '\b') {
            column = std::max(0, column - 1);
        } else if (c == ' ' && column >= columns) {
            // A blank past the last column is where the line breaks.
            out.push_back('\n');
            column = 0;
            ++at;
            continue;
        } else if (c == ' ') {
            ++column;
        }
        out.push_back(c);
        ++at;
    }
    return out;
}

void writeOut(const std::string& unwrapped) {
    if (outputBroken || unwrapped.empty()) return;
    const std::string text =
        platformOutputIsTerminal() ? wrapped(unwrapped, platformColumns(), cursorColumn) : unwrapped;
    const WriteResult result = platformWrite(text.data(), text.size());
    if (result == WriteResult::Written) {
        lastLineEnded = text.back() == '\n';
        return;
    }
    outputBroken = true;
    // A terminal that has gone away may fail the write before its read
    // tells, and one that takes no more output holds a stop back: while
    // stops are held, either stops the game, which is then saved.
    if (stopsHeld && platformInputIsTerminal()) {
        stopped = true;
        throw Interrupted{};
    }
    throwIfFailed(result);
}

// What empties the screen. A terminal that cannot clear gets enough line
// ends to push the last screen out of sight, the line being written first
// ended; output to a pipe or a file gets nothing.
std::string clearingText(bool lineEnded) {
    const std::string_view clear = platformClearSequence();
    if (!clear.empty()) return std::string(clear);
    if (!platformOutputIsTerminal()) return "";
    return std::string(static_cast<std::size_t>(platformRows()) + (lineEnded ? 0 : 1), '\n');
}

// The screen as it was, typed characters included; what was waiting to go
// out is part of it.
void redraw() {
    pendingOutput.clear();
    writeOut(clearingText(false) + screen);
}

// A window of a new size gets its screen laid out anew: the lines broken
// and the news condensed for it, and what was typed after it written again.
void redrawResized() {
    if (!redrawer) return redraw();
    const std::string typed = screen.substr(std::min(drawnLength, screen.size()));
    const std::function<void()> draw = redrawer;
    pendingOutput.clear();
    draw();
    print(typed);
    flushOutput();
}

// The game is back from a stop. A secret that was on the screen is asked
// for again, as at the start of a turn, before the screen is drawn again.
void resume() {
    if (secretOnScreen && askAgain) {
        const std::string kept = screen;
        pendingOutput.clear();
        askAgain();
        screen = kept;
        showingSecret();
    }
    redraw();
}

// A small palette of the terminal's own colours, which its user has made
// readable on their background, dark or light: bold and five plain colours.
const char* lookOf(Emphasis emphasis) {
    switch (emphasis) {
        case Emphasis::Heading: return "1";
        case Emphasis::YourTurn: return "1;36";
        case Emphasis::SumCalm: return "32";
        case Emphasis::SumNear: return "33";
        case Emphasis::SumDanger: return "1;31";
        case Emphasis::Costly: return "31";
        case Emphasis::Loss: return "31";
        case Emphasis::Winner: return "1;32";
        case Emphasis::Notice: return "35";
    }
    return "1";
}

/*** input bytes ***/

void pushBack(int byte) { pushedBack = byte; }

// Output goes out only when the game is about to wait: keys typed ahead or
// piped are taken without a write between them.
int nextByte(int timeoutMs) {
    if (stopped) throw Interrupted{};
    if (pushedBack >= 0) {
        int byte = pushedBack;
        pushedBack = -1;
        return byte;
    }
    int byte = platformPollByte();
    while (byte == kTimedOut || byte == kResumed || byte == kResized) {
        if (byte == kResumed) resume();
        if (byte == kResized) redrawResized();
        flushOutput();
        byte = platformReadByte(timeoutMs);
        if (byte == kTimedOut) return kTimedOut;
        if (byte == kWatchedReady) {
            if (!takeWatched) throw WatchedInput{};
            takeWatched();
            byte = kTimedOut;
        }
    }
    // A terminal whose input ends has gone away as surely as one that hung up.
    if (byte == kStopped || (byte == kInputEnded && stopsHeld && platformInputIsTerminal())) {
        stopped = true;
        throw Interrupted{};
    }
    if (byte == kInputEnded) throw EndOfInput{};
    return byte;
}

/*** keys ***/

Key extendedKey() {
    Key key;
    key.extended = true;
    return key;
}

Key ordinaryKey(char32_t character, const char* text, int textLength) {
    Key key;
    key.character = character;
    for (int i = 0; i < textLength; ++i) key.text[i] = text[i];
    key.textLength = textLength;
    return key;
}

Key asciiKey(int byte) {
    char text = static_cast<char>(byte);
    return ordinaryKey(static_cast<char32_t>(byte), &text, 1);
}

// A byte that starts no character: a fixed stand-in that no real character
// shares, shown as "?".
Key strayByteKey(int byte) { return ordinaryKey(0xdc00 + static_cast<char32_t>(byte), "?", 1); }

Key utf8Key(int lead) {
    const int expected = continuationBytes(lead);
    if (expected == 0) return strayByteKey(lead);
    char text[4] = {static_cast<char>(lead)};
    char32_t codePoint = static_cast<char32_t>(lead & (0x3f >> expected));
    for (int i = 1; i <= expected; ++i) {
        int byte = nextByte(kEscapeWaitMs);
        if (byte == kTimedOut || (byte & 0xc0) != 0x80) {
            if (byte != kTimedOut) pushBack(byte);
            return strayByteKey(lead);
        }
        text[i] = static_cast<char>(byte);
        codePoint = (codePoint << 6) | static_cast<char32_t>(byte & 0x3f);
    }
    return ordinaryKey(codePoint, text, expected + 1);
}

// What a key's own sequence told: F1, a move, or nothing that matters.
struct Told {
    int function = 0;
    Key::Move move = Key::Move::None;
};

Key::Move moveOfFinal(int final) {
    switch (final) {
        case 'A': return Key::Move::Up;
        case 'B': return Key::Move::Down;
        case 'C': return Key::Move::Right;
        case 'D': return Key::Move::Left;
        case 'H': return Key::Move::Home;
        case 'F': return Key::Move::End;
        default: return Key::Move::None;
    }
}

// The rest of ESC [ parameters intermediates final: F1 (ESC [ 1 1 ~), an
// arrow, Home (ESC [ H, ESC [ 1 ~, ESC [ 7 ~) or End (ESC [ F, ESC [ 4 ~,
// ESC [ 8 ~). The Linux console's function keys F1-F5 are ESC [ [ and a
// letter.
Told skipControlSequence() {
    int byte = nextByte(kEscapeWaitMs);
    if (byte == '[') return Told{nextByte(kEscapeWaitMs) == 'A' ? 1 : 0};
    std::string parameters;
    for (int length = 0; length < kMaxSequenceLength; ++length) {
        if (byte == kTimedOut) return {};
        if (byte >= 0x40 && byte <= 0x7e) {
            if (byte != '~') return Told{0, parameters.empty() ? moveOfFinal(byte) : Key::Move::None};
            if (parameters == "11") return Told{1};
            if (parameters == "1" || parameters == "7") return Told{0, Key::Move::Home};
            if (parameters == "4" || parameters == "8") return Told{0, Key::Move::End};
            return {};
        }
        if (byte < 0x20 || byte > 0x3f) {
            pushBack(byte);
            return {};
        }
        parameters.push_back(static_cast<char>(byte));
        byte = nextByte(kEscapeWaitMs);
    }
    return {};
}

Key readKeyAfter(int byte);

// ESC [ ..., ESC O x, and ESC with any other key in the same burst (Alt and
// that key) are one extended key each. An Escape with nothing after it
// within the wait is the Escape key itself. Escape with Escape is Alt with
// that key, and so on: a run of Escapes, however long, is one key, taken
// in a loop so that it needs no more stack than one.
Key keyAfterEscape() {
    int next = nextByte(kEscapeWaitMs);
    if (next == kTimedOut) return asciiKey(kEscape);
    Key key = extendedKey();
    const bool alone = next != kEscape;
    while (next == kEscape) {
        next = nextByte(kEscapeWaitMs);
        if (next == kTimedOut) return key;
    }
    // Only the key's own sequence tells a function key; after Alt it is
    // just a key.
    Told told;
    if (next == '[') {
        told = skipControlSequence();
    } else if (next == 'O') {
        const int final = nextByte(kEscapeWaitMs);
        told = final == 'P' ? Told{1} : Told{0, moveOfFinal(final)};
    } else {
        readKeyAfter(next);
    }
    if (alone) {
        key.function = told.function;
        key.move = told.move;
    }
    return key;
}

// A carriage return and a line feed straight after it are one Enter, as
// files written on Windows end their lines. From a terminal the LF must be
// there already (Ctrl+J later is a key of its own); from a pipe or a file
// it may come in a later read.
Key enterKey() {
    if (!platformInputIsTerminal()) {
        skipLineFeed = true;
        return asciiKey(kEnter);
    }
    const int next = pushedBack >= 0 ? -1 : platformPollByte();
    if (next >= 0 && next != '\n') pushBack(next);
    return asciiKey(kEnter);
}

Key readKeyAfter(int byte) {
    if (byte == kEscape) return keyAfterEscape();
    if (byte >= 0x80) return utf8Key(byte);
    // A NUL comes from key combinations that have no character of their own.
    if (byte == 0) return extendedKey();
    if (byte == '\r') return enterKey();
    // Terminals send CR or LF for Enter depending on their settings; the
    // game sees one Enter either way.
    if (byte == '\n') return asciiKey(kEnter);
    return asciiKey(byte);
}

/*** the line channel ***/

bool isEditKey(const Key& key, int wanted) {
    return !key.extended && wanted != 0 && key.character == static_cast<char32_t>(wanted);
}

bool isPrintable(const Key& key) {
    return !key.extended && (key.character >= 0x80 || (key.character >= 0x20 && key.character < 0x7f));
}

// One character of a line being typed: what the number rule sees, what was
// echoed and how many columns that took.
struct Cell {
    char number;
    int width;
    std::string shown;
};

// The line being typed when something else broke into the read (a table's
// message): taken up again, echo and all, by the next line read.
std::vector<Cell> heldLine;

class LineEditor {
public:
    LineEditor(bool echo, std::size_t most) : echo_(echo), most_(most), keys_(platformEditKeys()) {
        for (const Cell& cell : heldLine) add(cell.number, cell.shown, cell.width);
        heldLine.clear();
    }

    // True when the key ended the line.
    bool take(const Key& key) {
        if (!key.extended && key.character == kEnter) return true;
        if (isEditKey(key, keys_.kill)) {
            while (!cells_.empty()) eraseLast();
        } else if (isEditKey(key, keys_.wordErase)) {
            while (!cells_.empty() && cells_.back().number == ' ') eraseLast();
            while (!cells_.empty() && cells_.back().number != ' ') eraseLast();
        } else if (isEditKey(key, keys_.erase) || isEditKey(key, 0x7f) || isEditKey(key, 0x08)) {
            if (!cells_.empty()) eraseLast();
        } else if (!key.extended && key.character == '\t') {
            add(' ', " ", 1);
        } else if (isPrintable(key)) {
            // Only ASCII can be part of a number; anything else spoils its word.
            const char number = key.character < 0x80 ? static_cast<char>(key.character) : '?';
            add(number, std::string_view(key.text, key.textLength), platformCharacterWidth(key.character));
        }
        return false;
    }

    const std::vector<Cell>& cells() const { return cells_; }

    std::string numbers() const {
        std::string text;
        for (const Cell& cell : cells_) text.push_back(cell.number);
        return text;
    }

    std::string text() const {
        std::string text;
        for (const Cell& cell : cells_) text += cell.shown;
        return text;
    }

private:
    void add(char number, std::string_view shown, int width) {
        if (cells_.size() >= most_) return;
        cells_.push_back({number, width, std::string(shown)});
        if (echo_) print(shown);
    }
    // Takes the last character back off the screen, column by column.
    void eraseLast() {
        const int width = cells_.back().width;
        cells_.pop_back();
        if (echo_ && width > 0) {
            print(std::string(static_cast<std::size_t>(width), '\b'), std::string(static_cast<std::size_t>(width), ' '),
                  std::string(static_cast<std::size_t>(width), '\b'));
        }
    }

    bool echo_;
    std::size_t most_;
    EditKeys keys_;
    std::vector<Cell> cells_;
};

bool isMenuKey(const Key& key) { return (!key.extended && key.character == kEscape) || key.function == 1; }

// What ended a line: Enter, or a key asked to end it instead.
enum class LineEnd { Enter, Menu, Talk };

// One line of the line channel, with the echo and editing that the terminal
// itself no longer does in the game's mode, typed into the editor. A menu
// key or the talk key, where asked for, ends it instead of Enter.
LineEnd readLine(bool menuKeys, bool talkKey, LineEditor& editor) {
    for (;;) {
        Key key;
        try {
            key = readKey();
        } catch (const WatchedInput&) {
            heldLine = editor.cells();
            throw;
        }
        if (menuKeys && isMenuKey(key)) return LineEnd::Menu;
        if (talkKey && isTalkKey(key)) return LineEnd::Talk;
        if (editor.take(key)) break;
    }
    if (platformInputIsTerminal()) print("\n");
    return LineEnd::Enter;
}

}  // namespace

const char* translate(const char* text) { return platformTranslate(text); }

const char* translatePlural(const char* singular, const char* plural, unsigned long count) {
    return platformTranslatePlural(singular, plural, count);
}

void chooseLanguage() { platformChooseLanguage(); }

void watchInput(int fd) { platformWatch(fd); }

void takeWatchedWith(std::function<void()> take) { takeWatched = std::move(take); }

std::string formatted(const char* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    std::va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
    va_end(arguments);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), pattern, again);
    va_end(again);
    text.pop_back();
    return text;
}

bool colourWanted(ColourChoice choice, const char* noColour, bool terminalShowsColour) {
    switch (choice) {
        case ColourChoice::Always: return true;
        case ColourChoice::Never: return false;
        case ColourChoice::Auto: break;
    }
    return terminalShowsColour && (noColour == nullptr || *noColour == '\0');
}

void openConsole(ColourChoice choice) {
    resetConsole();
    platformOpen();
    colour = colourWanted(choice, std::getenv("NO_COLOR"), platformShowsColour());
}

std::string emphasized(Emphasis emphasis, std::string_view text) {
    if (!colour || text.empty()) return std::string(text);
    return std::string("\x1b[") + lookOf(emphasis) + "m" + std::string(text) + "\x1b[0m";
}

bool colourShown() { return colour; }

std::string withoutColour(std::string_view text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t sequence = colourSequenceLength(text, at);
        if (sequence > 0) {
            at += sequence;
        } else {
            plain.push_back(text[at++]);
        }
    }
    return plain;
}

void closeConsole() {
    try {
        flushOutput();
        if (platformOutputIsTerminal() && !lastLineEnded) writeOut("\n");
    } catch (const OutputFailed&) {
        // The terminal is given back all the same, then the failure told.
        platformClose();
        throw;
    }
    platformClose();
}

void holdStops(bool hold, bool interrupts) {
    stopsHeld = hold;
    platformHoldStops(hold, interrupts);
}

bool stopAsked() { return stopped; }

void throwIfStopped() {
    if (stopped) throw Interrupted{};
}

void endStopped() { platformEndStopped(); }

bool inputFromTerminal() { return platformInputIsTerminal(); }

void resetConsole() {
    pendingOutput.clear();
    cursorColumn = 0;
    screen.clear();
    lastLineEnded = true;
    outputBroken = false;
    lineRest.clear();
    lineRestTyped.clear();
    pushedBack = -1;
    skipLineFeed = false;
    stopsHeld = false;
    stopped = false;
    secretOnScreen = false;
    colour = false;
    askAgain = nullptr;
    redrawer = nullptr;
    heldLine.clear();
}

void clearScreen() {
    const bool lineEnded = pendingOutput.empty() ? lastLineEnded : pendingOutput.back() == '\n';
    pendingOutput.append(clearingText(lineEnded));
    screen.clear();
    redrawer = nullptr;
    secretOnScreen = false;
    platformSecretShown(false);
}

void redrawWith(std::function<void()> draw) {
    redrawer = std::move(draw);
    drawnLength = screen.size();
}

void forgetTypedLine() { heldLine.clear(); }

void showingSecret() {
    secretOnScreen = true;
    platformSecretShown(true);
}

bool secretMayStayVisible() { return platformInputIsTerminal() && platformClearSequence().empty(); }

SecretLock::SecretLock(std::function<void()> ask) { askAgain = std::move(ask); }

SecretLock::~SecretLock() { askAgain = nullptr; }

void printUnderlined(std::string_view line, char mark) {
    print(emphasized(Emphasis::Heading, line), "\n", std::string(static_cast<std::size_t>(displayWidth(line)) + 1, mark), "\n");
}

void printHeading(std::string_view name) { printUnderlined(std::string("Karbunga 77 :: ") + std::string(name), '='); }

void print(std::string_view text) {
    pendingOutput.append(text);
    if (platformOutputIsTerminal()) {
        screen.append(text);
        if (screen.size() > kMaxScreenKept) screen.erase(0, screen.size() - kMaxScreenKept);
    }
    if (pendingOutput.size() >= kMaxPendingOutput) flushOutput();
}

void print(int number) { print(std::to_string(number)); }

int windowRows() { return platformRows(); }

int windowColumns() { return platformColumns(); }

bool outputHasWindow() { return platformOutputIsTerminal(); }

int rowsOnScreenWith(std::string_view more) {
    return platformOutputIsTerminal() ? rowsTaken(screen + std::string(more)) : 0;
}

int displayWidth(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t sequence = colourSequenceLength(text, at);
        if (sequence > 0) {
            at += sequence;
            continue;
        }
        std::size_t length = 0;
        width += platformCharacterWidth(decodeCharacter(text.substr(at), length));
        at += length;
    }
    return width;
}

int rowsTaken(std::string_view lines) {
    int column = 0;
    const std::string broken = wrapped(lines, platformColumns(), column);
    return static_cast<int>(std::count(broken.begin(), broken.end(), '\n')) + (column > 0 ? 1 : 0);
}

void flushOutput() {
    if (pendingOutput.empty()) return;
    std::string text;
    text.swap(pendingOutput);
    writeOut(text);
}

void endLine() {
    const bool ended = pendingOutput.empty() ? lastLineEnded : pendingOutput.back() == '\n';
    if (!ended) print("\n");
}

void writeMessage(bool toError, std::string_view text) {
    if (!text.empty()) throwIfFailed(platformWriteMessage(toError, text));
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

int readNumber(bool menuKeys, bool talkKey) {
    for (;;) {
        std::size_t start = lineRest.find_first_not_of(kBlanks);
        if (start != std::string::npos) {
            std::size_t end = lineRest.find_first_of(kBlanks, start);
            int number = parseNumber(std::string_view(lineRest).substr(start, end - start));
            lineRest.erase(0, end);
            const std::size_t taken = std::min(end, lineRestTyped.size());
            lineRestTyped.erase(lineRestTyped.begin(), lineRestTyped.begin() + static_cast<std::ptrdiff_t>(taken));
            return number;
        }
        LineEditor editor(platformInputIsTerminal(), kMaxLineLength);
        const LineEnd ended = readLine(menuKeys, talkKey, editor);
        if (ended == LineEnd::Menu) return kMenuKey;
        if (ended == LineEnd::Talk) return kTalkKey;
        lineRest = editor.numbers();
        lineRestTyped.clear();
        for (const Cell& cell : editor.cells()) lineRestTyped.push_back(cell.number == ' ' ? " " : cell.shown);
    }
}

std::string restOfLine() {
    std::string text;
    for (const std::string& typed : lineRestTyped) text += typed;
    return text;
}

void forgetRestOfLine() {
    lineRest.clear();
    lineRestTyped.clear();
}

bool readText(std::string& text, std::size_t most) {
    LineEditor editor(platformInputIsTerminal(), most);
    if (readLine(true, false, editor) != LineEnd::Enter) return false;
    text = editor.text();
    return true;
}

Key readKey() {
    int byte = nextByte(-1);
    if (skipLineFeed) {
        skipLineFeed = false;
        if (byte == '\n') byte = nextByte(-1);
    }
    return readKeyAfter(byte);
}

bool isTalkKey(const Key& key) { return !key.extended && (key.character == 's' || key.character == 'S'); }

bool keyWaiting() {
    if (pushedBack >= 0) return true;
    int byte = nextByte(0);
    // The line feed of a CR LF Enter already read is no key.
    if (skipLineFeed && byte == '\n') {
        skipLineFeed = false;
        byte = nextByte(0);
    }
    if (byte == kTimedOut) return false;
    pushBack(byte);
    return true;
}

void waitForKey() { readKey(); }

void waitForKeyOrStop() {
    try {
        readKey();
    } catch (const Interrupted&) {
        // stopAsked() now tells the game to stop once the card is done.
    }
}

void discardTypeahead() {
    if (!platformInputIsTerminal()) return;
    pushedBack = -1;
    platformDiscardTypeahead();
}

bool readCode(Code& code) {
    for (char32_t& position : code) {
        Key key = readKey();
        while (key.extended) {
            if (key.function == 1) return false;
            key = readKey();
        }
        position = key.character;
        print("*");
    }
    return true;
}
