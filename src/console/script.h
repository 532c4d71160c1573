// The scripted console: input bytes given in advance, output captured. Tests,
// the fuzzer and the benchmarks link it instead of the real terminal, so any
// screen can be checked byte for byte and whole games run in-process.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console_events.h"
#include "language.h"

// Starts a new script: no input, no output, Swedish, and whether the input
// and the output should behave as a terminal's.
void scriptReset(bool inputIsTerminal = false, bool outputIsTerminal = true);
// The language of the texts from now on; English reads the catalog the
// build made.
void scriptLanguage(Language language);
// Queues bytes to be read.
void scriptType(std::string_view bytes);
// A timed read at this point of the script times out; an untimed one
// goes straight on to the next byte.
void scriptPause();
// At this point of the script the game is stopped and resumed (Ctrl+Z and
// fg): the read that waits there is told so.
void scriptResume();
// The window's size from now on; a new script starts at 24 rows of 80.
void scriptWindow(int rows, int columns);
// The window takes this size at this point of the script, and the read
// waiting there is told to draw its screen again.
void scriptResize(int rows, int columns);
// The terminal goes away at this point of the script, or the system asks
// the program to end: every read from there on is a stop.
void scriptStop();
// The console sends this event at this point of the script, as the
// Windows console does from a thread of its own: the game is asked to stop
// (every read from there on is a stop), or the program ends at once and
// the read throws ScriptEnded, as the answer to the event decides.
void scriptConsoleEvent(ConsoleEvent event);
struct ScriptEnded {};
// From now on every write fails, as on a terminal that has gone away.
void scriptFailWrites();
// Everything written so far.
const std::string& scriptOutput();
// How many writes the program has made.
std::size_t scriptWriteCount();
// Called whenever the script has run dry, before the input ends; it may
// queue more bytes, after looking at what the program has written so far.
// This is how a test plays a game whose cards it cannot know in advance.
void scriptWhenDry(void (*refill)());
// Every byte queued so far, read or not.
std::string scriptTyped();
// How many input bytes are still unread.
std::size_t scriptUnread();
// Whether the screen holds what only one player may see.
bool scriptSecretShown();

// The clear sequence the scripted terminal uses, so tests can split screens.
constexpr std::string_view kScriptClear = "\x1b[H\x1b[2J\x1b[3J";
