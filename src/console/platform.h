// The thin, system-specific side of the console: raw mode, one byte in with
// an optional timeout, bytes out. Exactly one implementation is linked into
// each program: the real terminal (POSIX or Windows) or the scripted one that
// tests, fuzzing and benchmarks use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kTimedOut = -1;
constexpr int kInputEnded = -2;
// The game was stopped and has been resumed while it waited: whatever is on
// the screen now is not the game's.
constexpr int kResumed = -3;
// The window changed its size while the game waited: the screen is to be
// drawn again for it.
constexpr int kResized = -4;
// A read that would wait for a key found the watched descriptor readable
// first (see platformWatch).
constexpr int kWatchedReady = -5;
// While stops are held: the terminal has gone away or the system has asked
// the program to end. Every read gives this from then on.
constexpr int kStopped = -6;

// Bytes from the system's source of randomness, for what nobody may work
// out: the key of a deal, a seed.
void platformRandomBytes(void* bytes, std::size_t size);

// The command line's arguments as UTF-8, whatever the system hands over.
std::vector<std::string> platformArguments(int argc, char* argv[]);

// The language the environment (and the system) asks for, with its
// catalog loaded when it is not Swedish.
void platformChooseLanguage();
// The text in that language: itself where no catalog is loaded or where
// the catalog lacks it.
const char* platformTranslate(const char* text);
const char* platformTranslatePlural(const char* singular, const char* plural, unsigned long count);

// Puts the terminal into the game's mode (no echo, no line editing, no flow
// control) and arms the handlers that give it back on every way out. A
// process that holds codes and hands also leaves no core dump behind.
void platformOpen();
// Gives the terminal back exactly as it was found.
void platformClose();
// While held, a hang-up or a request to end (SIGHUP, SIGTERM), and with
// interrupts Ctrl+C (SIGINT), makes reads give kStopped, so that the game
// can save itself between two cards, instead of ending the program at once.
void platformHoldStops(bool hold, bool interrupts);
// Ends the program by the signal that asked it to stop, once the terminal
// has been given back; returns when no signal did (the input ended).
void platformEndStopped();

// The next input byte (0-255); kTimedOut when none came within timeoutMs
// (a negative timeout waits for ever); kInputEnded at end of input;
// kResumed or kResized as above. Typed bytes arrive as UTF-8 whatever the
// terminal's own encoding.
int platformReadByte(int timeoutMs);
// While fd is not -1, a read that waits for a key with no timeout returns
// kWatchedReady when fd has something to read before a key comes: a
// client of a table waits for its person and its server at once.
void platformWatch(int fd);
// A byte that is there already, without waiting: what has been typed ahead
// or piped. kTimedOut when reading would have to wait.
int platformPollByte();
// Throws away every key typed but not yet read (called for a terminal
// only: input from a pipe or a file keeps every byte).
void platformDiscardTypeahead();

// Stopped: the output took no more while a stop was pending (see
// platformHoldStops), and the rest was given up.
enum class WriteResult { Written, Closed, Failed, Stopped };
// The reasons for a failed write that a player can meet, which the game
// words in its own language; anything else keeps the system's text.
enum class WriteFault { Other, NoSpace, InputOutput, Broken, Denied, NoDevice };
struct WriteError {
    WriteFault fault = WriteFault::Other;
    std::string systemText;
};
// Writes UTF-8 text in the terminal's encoding. Failed leaves the reason in
// platformWriteError().
WriteResult platformWrite(const char* data, std::size_t size);
// The same for a message of the command line (help, version, a mistake) on
// standard output or standard error, with the terminal's mode untouched.
WriteResult platformWriteMessage(bool toError, std::string_view text);
WriteError platformWriteError();

// Whether typed characters need the game's own echo.
bool platformInputIsTerminal();
bool platformOutputIsTerminal();

// The text with its colour sequences taken out, for a console that would
// show them as characters (provided by the portable side).
std::string withoutColour(std::string_view text);

// Whether the output is a terminal that shows colour: on POSIX one with a
// TERM that is not dumb, on Windows a console that takes escape sequences.
bool platformShowsColour();

// What empties the screen and its scrollback; empty when nothing can.
std::string_view platformClearSequence();
// How many rows the window has: the terminal's own figure, else LINES,
// else 24; a figure outside 1-1000 is no window's, and 24 stands for it.
int platformRows();
// How many columns: the terminal's own figure, else COLUMNS, else 80.
int platformColumns();
// Whether the screen shows what only one player may see (a hand). If the
// game is ended or stopped while it does, the screen is cleared first.
void platformSecretShown(bool shown);

// The keys that erase a character, the whole line and the last word in
// the terminal's own line editing (0 when switched off there).
struct EditKeys {
    int erase = 0x7f;
    int kill = 0x15;
    int wordErase = 0x17;
};
EditKeys platformEditKeys();

// How many columns a character takes on the terminal.
int platformCharacterWidth(char32_t character);
