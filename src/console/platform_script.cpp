#include <climits>
#include <clocale>
#include <cwchar>
#include <vector>

#include <fstream>
#include <iterator>

#include "console_events.h"
#include "language.h"
#include "platform.h"
#include "script.h"

namespace {

constexpr int kPauseMark = -1;
constexpr int kResumeMark = -2;
// A queued change of the window's size: the mark minus its index.
constexpr int kResizeMark = -3;
// The terminal gone: far below any resize mark.
constexpr int kStopMark = INT_MIN;
// A console's event: this mark plus its index, far below any resize mark
// too.
constexpr int kEventMark = INT_MIN + 1;

struct WindowSize {
    int rows = 24;
    int columns = 80;
};
WindowSize window;
std::vector<WindowSize> resizes;
std::vector<ConsoleEvent> events;
ConsoleStops stops;

bool isMark(int byte) { return byte < 0; }

std::vector<int> input;
std::size_t nextInput = 0;
std::string output;
std::size_t writes = 0;
bool inputTerminal = false;
bool outputTerminal = true;
bool secretShown = false;
bool stopped = false;
bool writesFail = false;
void (*whenDry)() = nullptr;
// The English catalog as the build made it, read when first asked for.
std::string englishCatalog;
bool english = false;

const Catalog& catalog() {
    static const Catalog loaded = [] {
        std::ifstream file(KARBUNGA_CATALOG, std::ios::binary);
        englishCatalog.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        return Catalog{reinterpret_cast<const unsigned char*>(englishCatalog.data()), englishCatalog.size()};
    }();
    return loaded;
}

}  // namespace

void scriptReset(bool inputIsTerminal, bool outputIsTerminal) {
    input.clear();
    nextInput = 0;
    output.clear();
    writes = 0;
    inputTerminal = inputIsTerminal;
    outputTerminal = outputIsTerminal;
    secretShown = false;
    stopped = false;
    writesFail = false;
    whenDry = nullptr;
    english = false;
    window = WindowSize{};
    resizes.clear();
    events.clear();
    stops.held = false;
    stops.asked = false;
}

void scriptWindow(int rows, int columns) { window = WindowSize{rows, columns}; }

void scriptResize(int rows, int columns) {
    input.push_back(kResizeMark - static_cast<int>(resizes.size()));
    resizes.push_back(WindowSize{rows, columns});
}

void scriptLanguage(Language language) { english = language == Language::English; }

void platformChooseLanguage() {}

const char* platformTranslate(const char* text) { return translatedText(english ? &catalog() : nullptr, text); }

const char* platformTranslatePlural(const char* singular, const char* plural, unsigned long count) {
    return translatedPlural(english ? &catalog() : nullptr, singular, plural, count);
}

void scriptWhenDry(void (*refill)()) { whenDry = refill; }

void scriptType(std::string_view bytes) {
    for (char c : bytes) input.push_back(static_cast<unsigned char>(c));
}

void scriptPause() { input.push_back(kPauseMark); }

void scriptStop() { input.push_back(kStopMark); }

void scriptConsoleEvent(ConsoleEvent event) {
    input.push_back(kEventMark + static_cast<int>(events.size()));
    events.push_back(event);
}

void scriptFailWrites() { writesFail = true; }

void scriptResume() { input.push_back(kResumeMark); }

const std::string& scriptOutput() { return output; }

std::size_t scriptWriteCount() { return writes; }

std::string scriptTyped() {
    std::string typed;
    for (int byte : input) {
        if (!isMark(byte)) typed.push_back(static_cast<char>(byte));
    }
    return typed;
}

std::size_t scriptUnread() {
    std::size_t unread = 0;
    for (std::size_t i = nextInput; i < input.size(); ++i) unread += !isMark(input[i]);
    return unread;
}

bool scriptSecretShown() { return secretShown; }

std::vector<std::string> platformArguments(int argc, char* argv[]) { return {argv, argv + argc}; }

void platformOpen() {}

void platformClose() {}

void platformHoldStops(bool hold, bool) { stops.held = hold; }

void platformEndStopped() {}

int platformReadByte(int timeoutMs) {
    if (stopped) return kStopped;
    while (nextInput < input.size() && isMark(input[nextInput])) {
        const int mark = input[nextInput++];
        if (mark == kStopMark) {
            stopped = true;
            return kStopped;
        }
        if (mark >= kEventMark && mark < kEventMark + static_cast<int>(events.size())) {
            // The event comes on the handler's thread while the game waits
            // here: either way, the wait ends with it.
            if (answerConsoleEvent(stops, events[static_cast<std::size_t>(mark - kEventMark)]) ==
                EventAnswer::EndNow) {
                throw ScriptEnded{};
            }
            stopped = true;
            return kStopped;
        }
        if (mark == kResumeMark) return kResumed;
        if (mark != kPauseMark) {
            window = resizes[static_cast<std::size_t>(kResizeMark - mark)];
            return kResized;
        }
        if (timeoutMs >= 0) return kTimedOut;
    }
    if (nextInput >= input.size() && whenDry) {
        whenDry();
        // What the refill queued may begin with a mark.
        if (nextInput < input.size() && isMark(input[nextInput])) return platformReadByte(timeoutMs);
    }
    if (nextInput >= input.size()) return kInputEnded;
    return input[nextInput++];
}

// Scripted input is all there is to wait for.
void platformWatch(int) {}

// A pause in the script, or its end, is where the program would wait.
int platformPollByte() {
    if (nextInput >= input.size() || isMark(input[nextInput])) return kTimedOut;
    return input[nextInput++];
}

// What was typed up to the next pause is what waits when the game asks.
void platformDiscardTypeahead() {
    while (nextInput < input.size() && !isMark(input[nextInput])) ++nextInput;
}

WriteResult platformWrite(const char* data, std::size_t size) {
    if (writesFail) return WriteResult::Failed;
    output.append(data, size);
    ++writes;
    return WriteResult::Written;
}

WriteResult platformWriteMessage(bool, std::string_view text) { return platformWrite(text.data(), text.size()); }

WriteError platformWriteError() { return {}; }

bool platformInputIsTerminal() { return inputTerminal; }

bool platformOutputIsTerminal() { return outputTerminal; }

bool platformShowsColour() { return outputTerminal; }

std::string_view platformClearSequence() { return outputTerminal ? kScriptClear : std::string_view(); }

int platformRows() { return window.rows; }

int platformColumns() { return window.columns; }

void platformSecretShown(bool shown) { secretShown = shown; }

EditKeys platformEditKeys() { return EditKeys{}; }

int platformCharacterWidth(char32_t character) {
    // The scripted terminal is a UTF-8 one, whatever the tests' locale.
    static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    const int width = utf8 ? wcwidth(static_cast<wchar_t>(character)) : 1;
    return width < 0 ? 1 : width;
}
