// The thin, system-specific side of the console: raw mode, one byte in with
// an optional timeout, bytes out. Exactly one implementation is linked into
// each program: the real terminal (POSIX or Windows) or the scripted one that
// tests, fuzzing and benchmarks use.
#pragma once

#include <cstddef>
#include <string_view>

constexpr int kTimedOut = -1;
constexpr int kInputEnded = -2;

// Puts the terminal into the game's mode (no echo, no line editing) and arms
// the handlers that give it back on every way out.
void platformOpen();
// Gives the terminal back exactly as it was found.
void platformClose();

// The next input byte (0-255); kTimedOut when none came within timeoutMs
// (a negative timeout waits for ever); kInputEnded at end of input.
int platformReadByte(int timeoutMs);

void platformWrite(const char* data, std::size_t size);

// Whether typed characters need the game's own echo.
bool platformInputIsTerminal();

// What empties the screen and its scrollback; empty when nothing should.
std::string_view platformClearSequence();
