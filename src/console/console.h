// Everything a screen needs from the console: clear, write text and numbers,
// read a whole number, read one key, read a hidden code.
//
// Output is collected in a buffer and written in one piece just before the
// program waits for input, so a screen appears at once, not piece by piece.
#pragma once

#include <array>
#include <climits>
#include <functional>
#include <string_view>

#include <string>

// Thrown by any read once the input has ended; it unwinds to main().
struct EndOfInput {};

// Thrown by any read while stops are held, once the terminal has gone away
// (hung up, or its input ended) or the system has asked the program to
// end: the game saves itself between two cards and the program ends.
struct Interrupted {};

// Thrown by a read that waits for a key when the descriptor given to
// watchInput has something to read first; what was typed of a number is
// kept for the next read.
struct WatchedInput {};
void watchInput(int fd);
// While set, a read that finds the watched descriptor readable first
// calls this and goes on waiting for the key instead: a connection is
// kept read while its person is in a menu that knows nothing of it.
void takeWatchedWith(std::function<void()> take);

// Thrown when the output can take no more: nobody can see the game. A
// closed pipe is quiet; anything else has a reason worth telling.
struct OutputFailed {
    bool quiet = false;
    std::string reason;
};

// The texts are written in Swedish, the game's own language, and shown in
// the language chosen at start-up: with none chosen, as they stand.
const char* translate(const char* text) __attribute__((format_arg(1)));
// The form for the count: the singular for 1, else the plural.
const char* translatePlural(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));
#define _(text) translate(text)
#define P_(singular, plural, count) translatePlural(singular, plural, count)
// Marks a text for the catalog where it is defined, to be translated where
// it is used.
#define N_(text) text

// Reads the language from the environment (and the system), once, before
// anything is written; Swedish loads nothing.
void chooseLanguage();

// The pattern with printf's %d and %s filled in, for sentences whose words
// stand around a number in another order in another language.
std::string formatted(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Whether the screens are coloured: always, never, or (auto) where the
// output is a terminal that shows colour and NO_COLOR is unset or empty.
enum class ColourChoice { Auto, Always, Never };
bool colourWanted(ColourChoice choice, const char* noColour, bool terminalShowsColour);

// Opens the console, and decides once whether its screens are coloured.
void openConsole(ColourChoice colour = ColourChoice::Auto);
// Writes what is left, ends the last line on a terminal, so the shell's
// prompt starts on one of its own, and gives the terminal back; throws
// OutputFailed after giving it back when the last of the output failed.
void closeConsole();
// While a game that can be saved is in play, a stop throws Interrupted
// instead of ending the program at once or ending the input. With
// interrupts, Ctrl+C is such a stop too: a seat at a table tells how to
// come back to it before the program ends.
void holdStops(bool hold, bool interrupts = false);
bool stopAsked();
// Throws Interrupted when a stop has been asked for: called where the game
// can stop.
void throwIfStopped();
// Ends the program as the stop asked, after closeConsole; returns when the
// input ended.
void endStopped();
// Whether a person types the keys (a terminal), not a script.
bool inputFromTerminal();

// Forgets buffered output, the rest of the last line and any half-read key,
// so that a harness can run the program again from scratch.
void resetConsole();

void clearScreen();
// The screen just drawn is drawn again by draw when the window changes
// size, so that it is laid out for the new size; until the next clear.
// What is written after this call (keys typed at the screen's prompt) is
// written again after it.
void redrawWith(std::function<void()> draw);
// The line, then a line of the mark one column longer; both ended.
void printUnderlined(std::string_view line, char mark);
// "Karbunga 77 :: " and the screen's name, underlined with "=".
void printHeading(std::string_view name);
// The screen now shows what only the current player may see. Should the
// game end or stop before the next clear, the screen is cleared first.
void showingSecret();
// Whether a secret may stay in sight after its clear: the keys come from a
// terminal, so people are playing, but the screen cannot be emptied
// (output to a pipe or a file, TERM=dumb or no TERM).
bool secretMayStayVisible();

// While a lock lives, a game stopped (Ctrl+Z) and resumed with a secret on
// the screen first runs ask, which asks for the code the secret is behind,
// and only then draws the screen again.
struct SecretLock {
    explicit SecretLock(std::function<void()> ask);
    ~SecretLock();
    SecretLock(const SecretLock&) = delete;
    SecretLock& operator=(const SecretLock&) = delete;
};

// What a span of a screen means to the eye. Only emphasis: the words say
// all of it, so that a screen without colour, or read aloud, loses nothing.
enum class Emphasis {
    Heading,
    YourTurn,
    // The table sum, by how many cards would cost a chip laid on it.
    SumCalm,
    SumNear,
    SumDanger,
    // A card in the hand that would cost a chip laid now.
    Costly,
    // Chips lost, a bust, a seat going out.
    Loss,
    Winner,
    Notice,
};
// The text marked for the terminal while the screens are coloured; the
// text alone, byte for byte, when they are not.
std::string emphasized(Emphasis emphasis, std::string_view text);
bool colourShown();

void print(std::string_view text);
void print(int number);
template <typename First, typename Second, typename... Rest>
void print(const First& first, const Second& second, const Rest&... rest) {
    print(first);
    print(second);
    (print(rest), ...);
}
void flushOutput();
// Starts a new line unless the last one has ended, as the echo of an Enter
// typed on a terminal ends it.
void endLine();

// The window's size. On a terminal, lines longer than its width are broken
// between words.
int windowRows();
int windowColumns();
// Whether the screens go to a window whose rows they must keep to: output
// to a pipe or a file has none, and its lines are not broken either.
bool outputHasWindow();
// The rows the screen would take in the window, from its clear, with more
// written after what is on it; none for output with no window, which has
// no rows to keep to.
int rowsOnScreenWith(std::string_view more);
// How many columns the text takes on the terminal; colour takes none.
int displayWidth(std::string_view text);
// How many rows the lines take in the window, broken to its width.
int rowsTaken(std::string_view lines);

// A text of the command line (help, version, a mistake) on standard output
// or standard error, before or without the console; throws OutputFailed.
void writeMessage(bool toError, std::string_view text);

// The value readNumber gives for a word that is not a 32-bit whole number.
// No prompt accepts it, so the callers' range checks reject it.
constexpr int kNotANumber = INT_MIN;

// What readNumber gives, when asked to, for a key that opens a menu: a
// lone Escape or F1.
constexpr int kMenuKey = INT_MIN + 1;

// What readNumber gives, when asked to, for the key that starts a line
// to say at a shared table: S, which no number holds.
constexpr int kTalkKey = INT_MIN + 2;

// The next whitespace-separated word of the line channel as a number. A new
// line is read (and echoed, on a terminal) only when the last one is used up.
// With menuKeys, a menu key gives kMenuKey and drops the line typed so far;
// with talkKey, the same for the talk key and kTalkKey.
int readNumber(bool menuKeys = false, bool talkKey = false);
// What is left of the line the last number was read from, as typed (UTF-8,
// a tab as a blank), for a prompt that takes words after its number; the
// next number read still sees it, unless it is forgotten.
std::string restOfLine();
void forgetRestOfLine();

// A line of text with the line channel's echo and editing, at most most
// characters of it (those typed past that are not taken). False when a
// lone Escape or F1 dropped it instead of Enter.
bool readText(std::string& text, std::size_t most);

// One key press. A multi-byte key (arrow, function key, Alt with a key) is
// one extended key; a multi-byte character (å, €) is one ordinary key.
struct Key {
    bool extended = false;
    // The character typed: its code point, or for a byte that is no
    // character of UTF-8, 0xDC00 plus the byte (never a real character).
    char32_t character = 0;
    // What the key would look like if echoed: its UTF-8 bytes.
    char text[4] = {};
    int textLength = 0;
    // Which function key an extended key was, where it matters: 1 for F1.
    int function = 0;
    // Which arrow, Home or End an extended key was, where it matters.
    enum class Move { None, Left, Right, Up, Down, Home, End } move = Move::None;
};
Key readKey();
// S or s: at a shared table, the key that starts a line to say.
bool isTalkKey(const Key& key);
// Whether a key has been typed and not read yet; the screen drawn so far
// goes out first. Work that can wait for the person is done in between.
bool keyWaiting();

// A pause: takes exactly one key, an extended one whole.
void waitForKey();
// A pause after a card: a stop ends it as a key would, so that the card
// is finished before the game stops at its next safe point.
void waitForKeyOrStop();

constexpr int kCodeLength = 3;
// One whole character per position, so that two codes match only when
// every key typed was the same.
using Code = std::array<char32_t, kCodeLength>;

// Fills the code with three ordinary keys, writing "*" for each; extended
// keys fill nothing. False when F1 was pressed instead, for the game's
// menu: Escape is a key of the code like any other.
bool readCode(Code& code);
// On a terminal, throws away the keys typed before a new code is asked: an
// Enter pressed once too often at a pause must not become the first key of
// every try. Piped input keeps its order.
void discardTypeahead();

// A line read that a watched descriptor broke into is kept, and the next
// line read starts with it, echoed after its prompt. This drops it: the
// prompt it was typed at is gone.
void forgetTypedLine();

// Parses one word by the number rule: optional sign, decimal digits, 32-bit.
int parseNumber(std::string_view word);

// How long a lone Escape waits for the rest of an escape sequence.
constexpr int kEscapeWaitMs = 50;
