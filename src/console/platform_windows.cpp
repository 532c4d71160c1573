// The real console on Windows.
//
// Key presses are read as console input records and handed on as the bytes
// a terminal would send: characters as UTF-8, keys without a character
// (arrows, function keys) as an escape sequence. The portable side then
// decodes them exactly as on POSIX, so an extended key is one key
// everywhere, also at a pause. Text goes out as UTF-16 to a console,
// whatever its code page, and as the plain UTF-8 bytes to a pipe or file.
#include <windows.h>
#include <bcrypt.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "console_events.h"
#include "key_events.h"
#include "language.h"
#include "platform.h"

// The English catalog, compiled into the game when it is built: there is
// no gettext on Windows to find one on disk.
extern const unsigned char kEnglishCatalog[];
extern const std::size_t kEnglishCatalogSize;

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
const Catalog kEnglish{kEnglishCatalog, kEnglishCatalogSize};
bool english = false;
// A hand is on the screen: the console handler clears it before the end.
volatile LONG secretShown = 0;
// A closed window, a log-off or a shut-down while a game that can be saved
// is in play asks the game to stop (stopEvent ends its wait for a key)
// instead of ending the program at once.
ConsoleStops stops;
HANDLE stopEvent = nullptr;
// The system ends a program 5 s after such an event has reached it, or as
// soon as the handler returns; the handler holds it back for nearly all of
// that, and a save takes far less.
constexpr DWORD kSaveTimeMs = 4500;
// What a program ended by its console's events ends with.
constexpr UINT kEndedByConsole = 0xC000013AU;

constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";

/*** modes ***/

void restoreConsole() {
    if (inputConsole) SetConsoleMode(input, originalInputMode);
    if (outputConsole) SetConsoleMode(output, originalOutputMode);
}

void clearConsole();

// Runs on a thread of the system's. Ctrl+C, Ctrl+Break, and closing the
// window or logging off with no game to save: give the console back, end
// the game's last line so the prompt gets one of its own, then let the
// default handling end the process. A hand on the screen is cleared while
// the console still takes escape sequences, before its mode is given back.
// A game asked to stop ends the program itself once it is saved; until
// then this thread waits, as returning would let the system end it.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (answerConsoleEvent(stops, static_cast<ConsoleEvent>(event)) == EventAnswer::SaveFirst) {
        SetEvent(stopEvent);
        Sleep(kSaveTimeMs);
        return TRUE;
    }
    const bool cleared = outputConsole && secretShown;
    if (cleared) clearConsole();
    restoreConsole();
    if (!cleared && outputConsole && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) {
        DWORD written = 0;
        WriteConsoleW(output, L"\n", 1, &written, nullptr);
    }
    return FALSE;
}

/*** input ***/

char16_t highSurrogate = 0;

void translateKey(const KEY_EVENT_RECORD& key) {
    KeyEvent event;
    event.down = key.bKeyDown != 0;
    event.virtualKey = key.wVirtualKeyCode;
    event.unit = static_cast<char16_t>(key.uChar.UnicodeChar);
    event.repeat = key.wRepeatCount;
    event.alt = (key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    event.control = (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    translateKeyEvent(event, translated, highSurrogate);
}

// Waits up to timeoutMs (for ever when negative) for a key press that
// gives bytes, or for a stop. False on a timeout or a stop.
bool readConsoleKey(int timeoutMs, bool& ended) {
    ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    while (translated.size() == nextTranslated) {
        DWORD wait = INFINITE;
        if (timeoutMs >= 0) {
            // Past the deadline the records already there are still taken.
            ULONGLONG now = GetTickCount64();
            wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        if (stops.asked) return false;
        const HANDLE waited[2] = {input, stopEvent};
        const DWORD ready = WaitForMultipleObjects(stopEvent != nullptr ? 2 : 1, waited, FALSE, wait);
        if (ready == WAIT_TIMEOUT || ready == WAIT_OBJECT_0 + 1) return false;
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

DWORD lastWriteError = 0;

WriteResult failed() {
    lastWriteError = GetLastError();
    return lastWriteError == ERROR_NO_DATA || lastWriteError == ERROR_BROKEN_PIPE ? WriteResult::Closed
                                                                                 : WriteResult::Failed;
}

// To a console as UTF-16, whatever its code page; to a pipe or a file as
// the UTF-8 bytes.
WriteResult writeBytes(HANDLE to, bool console, const char* data, std::size_t size) {
    if (!console) {
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(to, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) return failed();
            data += written;
            size -= written;
        }
        return WriteResult::Written;
    }
    if (size == 0) return WriteResult::Written;
    int units = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(size), wide.data(), units);
    DWORD written = 0;
    if (!WriteConsoleW(to, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return failed();
    return WriteResult::Written;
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

void clearConsole() {
    if (virtualTerminal) {
        DWORD written = 0;
        WriteConsoleA(output, kClear.data(), static_cast<DWORD>(kClear.size()), &written, nullptr);
    } else {
        clearWithoutSequences();
    }
}

std::string toUtf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    text.resize(text.size() - 1);
    return text;
}

}  // namespace

void platformRandomBytes(void* bytes, std::size_t size) {
    BCryptGenRandom(nullptr, static_cast<PUCHAR>(bytes), static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

// The arguments in the C runtime's argv are in the ANSI code page, which
// cannot hold every character typed; the wide command line can.
std::vector<std::string> platformArguments(int argc, char* argv[]) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

// LANGUAGE where it names a language the game has, else the language of
// the user's Windows.
void platformChooseLanguage() {
    const bool englishWindows = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH;
    english = languageFor(std::getenv("LANGUAGE"), englishWindows ? "en" : nullptr) == Language::English &&
              catalogIsSound(kEnglish);
}

const char* platformTranslate(const char* text) { return translatedText(english ? &kEnglish : nullptr, text); }

const char* platformTranslatePlural(const char* singular, const char* plural, unsigned long count) {
    return translatedPlural(english ? &kEnglish : nullptr, singular, plural, count);
}

void platformOpen() {
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    inputConsole = GetConsoleMode(input, &originalInputMode) != 0;
    outputConsole = GetConsoleMode(output, &originalOutputMode) != 0;
    if (stopEvent == nullptr) stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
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

// After an event asked the game to stop, the handler stays: the system
// holds its list of handlers while one runs, and taking it out would wait
// for the handler to give up the wait for the end.
void platformClose() {
    if (stops.asked) {
        if (outputConsole && secretShown) clearConsole();
        restoreConsole();
        return;
    }
    restoreConsole();
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

// Held only when a stop can end the wait for a key. Ctrl+C is never held:
// tables, where it saves, are not played on Windows.
void platformHoldStops(bool hold, bool) { stops.held = hold && stopEvent != nullptr; }

// The game is saved and the console given back: the program ends as the
// console's event would have ended it, while the handler still waits.
void platformEndStopped() {
    if (stops.asked) ExitProcess(kEndedByConsole);
}

int platformReadByte(int timeoutMs) {
    if (stops.asked) return kStopped;
    if (nextTranslated == translated.size()) {
        translated.clear();
        nextTranslated = 0;
        if (inputConsole) {
            bool ended = false;
            if (!readConsoleKey(timeoutMs, ended)) return stops.asked ? kStopped : ended ? kInputEnded : kTimedOut;
        } else if (!readFileBlock()) {
            return kInputEnded;
        }
    }
    return static_cast<unsigned char>(translated[nextTranslated++]);
}

// Tables are not played on Windows: nothing else is ever watched.
void platformWatch(int) {}

int platformPollByte() {
    if (stops.asked) return kStopped;
    if (nextTranslated < translated.size()) return static_cast<unsigned char>(translated[nextTranslated++]);
    // A console can be asked without waiting; a pipe or a file is read when
    // the game waits anyway.
    if (!inputConsole) return kTimedOut;
    translated.clear();
    nextTranslated = 0;
    bool ended = false;
    if (!readConsoleKey(0, ended)) return stops.asked ? kStopped : ended ? kInputEnded : kTimedOut;
    return static_cast<unsigned char>(translated[nextTranslated++]);
}

WriteResult platformWrite(const char* data, std::size_t size) {
    // The console is going away: the save comes first, and nobody will
    // see more.
    if (stops.asked) return WriteResult::Stopped;
    std::string_view text(data, size);
    // A console that takes no escape sequences would show colour as
    // characters: it gets none, even when colour was asked for always.
    std::string plain;
    if (outputConsole && !virtualTerminal) {
        plain = withoutColour(text);
        text = plain;
        for (std::size_t at = text.find(kClear); at != std::string_view::npos; at = text.find(kClear)) {
            const WriteResult result = writeBytes(output, true, text.data(), at);
            if (result != WriteResult::Written) return result;
            clearWithoutSequences();
            text.remove_prefix(at + kClear.size());
        }
    }
    return writeBytes(output, outputConsole, text.data(), text.size());
}

WriteResult platformWriteMessage(bool toError, std::string_view text) {
    const HANDLE to = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return writeBytes(to, GetConsoleMode(to, &mode) != 0, text.data(), text.size());
}

WriteError platformWriteError() {
    switch (lastWriteError) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {WriteFault::NoSpace, ""};
        case ERROR_IO_DEVICE:
        case ERROR_CRC:
            return {WriteFault::InputOutput, ""};
        case ERROR_PIPE_NOT_CONNECTED:
            return {WriteFault::Broken, ""};
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return {WriteFault::Denied, ""};
        case ERROR_NOT_READY:
        case ERROR_DEV_NOT_EXIST:
        case ERROR_BAD_UNIT:
            return {WriteFault::NoDevice, ""};
        default:
            break;
    }
    char message[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, lastWriteError, 0, message,
                   sizeof message, nullptr);
    std::string text = message;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return {WriteFault::Other, text};
}

bool platformOutputIsTerminal() { return outputConsole; }

bool platformShowsColour() { return outputConsole && virtualTerminal; }

EditKeys platformEditKeys() { return EditKeys{}; }

// The console has no wcwidth; what it shows of a wide character is its
// own business, and a character is taken back one column at a time.
int platformCharacterWidth(char32_t) { return 1; }

bool platformInputIsTerminal() { return inputConsole; }

std::string_view platformClearSequence() { return outputConsole ? kClear : std::string_view(); }

int platformRows() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return 24;
    return info.srWindow.Bottom - info.srWindow.Top + 1;
}

int platformColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(output, &info)) return 80;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

void platformSecretShown(bool shown) { secretShown = shown ? 1 : 0; }

void platformDiscardTypeahead() {
    translated.clear();
    nextTranslated = 0;
    if (inputConsole) FlushConsoleInputBuffer(input);
}
