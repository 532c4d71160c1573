// The real console on Windows.
//
// Key presses are read as console input records and handed on as the bytes
// a terminal would send: characters as UTF-8, keys without a character
// (arrows, function keys) as an escape sequence. The portable side then
// decodes them exactly as on POSIX, so an extended key is one key
// everywhere, also at a pause. Text goes out as UTF-16 to a console,
// whatever its code page, and as the plain UTF-8 bytes to a pipe or file.
#include <windows.h>

#include <string>

#include "platform.h"

namespace {

/*** state ***/

HANDLE input = INVALID_HANDLE_VALUE;
HANDLE output = INVALID_HANDLE_VALUE;
bool inputConsole = false;
bool outputConsole = false;
bool virtualTerminal = false;
DWORD originalInputMode = 0;
DWORD originalOutputMode = 0;
// Bytes already taken from the input (translated key presses, or a block
// of a pipe) but not yet read.
std::string translated;
std::size_t nextTranslated = 0;

constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";

/*** modes ***/

void restoreConsole() {
    if (inputConsole) SetConsoleMode(input, originalInputMode);
    if (outputConsole) SetConsoleMode(output, originalOutputMode);
}

// Ctrl+C, Ctrl+Break, closing the window, logging off: give the console
// back, then let the default handling end the process.
BOOL WINAPI onConsoleEvent(DWORD) {
    restoreConsole();
    return FALSE;
}

/*** input ***/

void appendUtf8(unsigned long codePoint) {
    if (codePoint < 0x80) {
        translated.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        translated.push_back(static_cast<char>(0xc0 | (codePoint >> 6)));
        translated.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
    } else if (codePoint < 0x10000) {
        translated.push_back(static_cast<char>(0xe0 | (codePoint >> 12)));
        translated.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f)));
        translated.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
    } else {
        translated.push_back(static_cast<char>(0xf0 | (codePoint >> 18)));
        translated.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3f)));
        translated.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3f)));
        translated.push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
    }
}

bool isModifierOnly(WORD virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
        case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS:
            return true;
        default:
            return false;
    }
}

// A surrogate pair arrives as two records; the first half waits here.
wchar_t highSurrogate = 0;

void translateKey(const KEY_EVENT_RECORD& key) {
    if (!key.bKeyDown) return;
    wchar_t unit = key.uChar.UnicodeChar;
    for (WORD i = 0; i < key.wRepeatCount; ++i) {
        if (unit == 0) {
            if (isModifierOnly(key.wVirtualKeyCode)) return;
            // Which key it was does not matter, only that it is one key.
            translated.append("\x1b[~");
        } else if (unit >= 0xd800 && unit < 0xdc00) {
            highSurrogate = unit;
        } else if (unit >= 0xdc00 && unit < 0xe000) {
            if (highSurrogate != 0) appendUtf8(0x10000 + ((highSurrogate - 0xd800) << 10) + (unit - 0xdc00));
            highSurrogate = 0;
        } else {
            appendUtf8(unit);
        }
    }
}

// Waits up to timeoutMs (for ever when negative) for a key press that
// gives bytes. False on a timeout.
bool readConsoleKey(int timeoutMs, bool& ended) {
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    while (translated.size() == nextTranslated) {
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            ULONGLONG now = GetTickCount64();
            if (now >= deadline) return false;
            wait = static_cast<DWORD>(deadline - now);
        }
        DWORD ready = WaitForSingleObject(input, wait);
        if (ready == WAIT_TIMEOUT) return false;
        INPUT_RECORD record;
        DWORD got = 0;
        if (ready != WAIT_OBJECT_0 || !ReadConsoleInputW(input, &record, 1, &got)) {
            ended = true;
            return false;
        }
        if (got == 1 && record.EventType == KEY_EVENT) translateKey(record.Event.KeyEvent);
    }
    return true;
}

// A pipe or a file: every byte is already there or on its way, so the read
// simply waits, as a scripted session expects.
bool readFileBlock() {
    char block[4096];
    DWORD got = 0;
    if (!ReadFile(input, block, sizeof block, &got, nullptr) || got == 0) return false;
    translated.append(block, got);
    return true;
}

/*** output ***/

void writeBytes(const char* data, std::size_t size) {
    if (!outputConsole) {
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(output, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) return;
            data += written;
            size -= written;
        }
        return;
    }
    if (size == 0) return;
    int units = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), wide.data(), units);
    DWORD written = 0;
    WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

// Consoles without escape sequences are emptied through the console API.
void clearWithoutSequences() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    COORD home{0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
    FillConsoleOutputAttribute(output, info.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(output, home);
}

}  // namespace

void platformOpen() {
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    inputConsole = GetConsoleMode(input, &originalInputMode) != 0;
    outputConsole = GetConsoleMode(output, &originalOutputMode) != 0;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    if (inputConsole) {
        // No line editing and no echo; Ctrl+C still reaches the handler.
        SetConsoleMode(input, ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS |
                                  (originalInputMode & ENABLE_QUICK_EDIT_MODE));
    }
    if (outputConsole) {
        virtualTerminal = SetConsoleMode(output, originalOutputMode | ENABLE_PROCESSED_OUTPUT |
                                                     ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    }
}

void platformClose() {
    restoreConsole();
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

int platformReadByte(int timeoutMs) {
    if (nextTranslated == translated.size()) {
        translated.clear();
        nextTranslated = 0;
        if (inputConsole) {
            bool ended = false;
            if (!readConsoleKey(timeoutMs, ended)) return ended ? kInputEnded : kTimedOut;
        } else if (!readFileBlock()) {
            return kInputEnded;
        }
    }
    return static_cast<unsigned char>(translated[nextTranslated++]);
}

void platformWrite(const char* data, std::size_t size) {
    std::string_view text(data, size);
    if (outputConsole && !virtualTerminal) {
        for (std::size_t at = text.find(kClear); at != std::string_view::npos; at = text.find(kClear)) {
            writeBytes(text.data(), at);
            clearWithoutSequences();
            text.remove_prefix(at + kClear.size());
        }
    }
    writeBytes(text.data(), text.size());
}

bool platformInputIsTerminal() { return inputConsole; }

std::string_view platformClearSequence() { return outputConsole ? kClear : std::string_view(); }
