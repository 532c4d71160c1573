// The real terminal on POSIX systems.
//
// Raw mode is entered once for the whole run and left once: switching modes
// around single reads would let a key typed a moment early be echoed by the
// terminal, and a code must never appear on screen. Signal handlers only use
// async-signal-safe calls (tcsetattr, tcflush, fcntl, poll, sigaction, write,
// raise), run on a stack of their own, and never wait long for a terminal
// that takes no output.
#include <csignal>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <libintl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <termios.h>
#include <unistd.h>

#include "language.h"
#include "platform.h"

namespace {

/*** state ***/

bool inputTerminal = false;
bool outputTerminal = false;
bool canClear = false;
termios originalMode{};
termios gameMode{};
volatile sig_atomic_t gameModeOn = 0;
// Set when the game must draw its screen again: after a stop, or when the
// window changed its size; stopped tells which.
volatile sig_atomic_t resumed = 0;
volatile sig_atomic_t stopped = 0;
// While a game that can be saved is in play: HUP and TERM only set
// stopSignal, and reads return for the game to save itself; so does INT
// while interrupts are held too.
volatile sig_atomic_t stopsHeld = 0;
volatile sig_atomic_t interruptsHeld = 0;
volatile sig_atomic_t stopSignal = 0;
int lastWriteError = 0;
int watchedFd = -1;
// A pipe to the game from its own handlers: each handler that sets a flag
// for a waiting game also writes a byte here, and every wait watches the
// other end. A signal that comes after the flags were looked at, just
// before the wait began, still ends the wait at once.
int wakeRead = -1;
int wakeWrite = -1;
// The game's own open description of its output, when that is a terminal
// or a pipe: non-blocking, so that output nobody takes never holds the game
// in a write, only in a wait a stop ends. The shell's description of the
// same terminal keeps its flags. -1: writes go to standard output itself.
int gameOutput = -1;

// What the handlers write to take a hand off the screen: the clear
// sequence, or a window's worth of line ends. Empty while no hand shows.
char secretClear[1024];
volatile sig_atomic_t secretClearLength = 0;

unsigned char inputBuffer[4096];
ssize_t inputLength = 0;
ssize_t inputNext = 0;

// The terminal's own encoding when it is not UTF-8: text goes out through
// toTerminal, typed bytes come in through fromTerminal.
iconv_t toTerminal = reinterpret_cast<iconv_t>(-1);
iconv_t fromTerminal = reinterpret_cast<iconv_t>(-1);
std::string decoded;
std::size_t nextDecoded = 0;

/*** terminal modes ***/

// TCSAFLUSH drops keys typed but not yet read, so a half-typed code never
// reaches the shell that runs next.
void restoreTerminal() {
    if (gameModeOn) tcsetattr(STDIN_FILENO, TCSAFLUSH, &originalMode);
}

// The same from a signal handler, which must not wait for output that a
// stalled terminal may never take: the mode at once, then the typed keys
// dropped.
void restoreTerminalNow() {
    if (!gameModeOn) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &originalMode);
    tcflush(STDIN_FILENO, TCIFLUSH);
}

// How long a handler waits for the terminal to take its last bytes.
constexpr int kHandlerWriteMs = 200;

// Writes what it can within kHandlerWriteMs and gives up on the rest: the
// game must end whatever the terminal does. The descriptor's flags, which
// the shell shares, are put back as they were.
void writeWithin(const char* data, std::size_t size) {
    const int flags = fcntl(STDOUT_FILENO, F_GETFL);
    if (flags == -1) return;
    fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK);
    for (int waits = 0; size > 0;) {
        const ssize_t written = write(STDOUT_FILENO, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        // In short steps, so that signals arriving meanwhile cannot stretch
        // the wait.
        if (++waits > kHandlerWriteMs / 10) break;
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        poll(&out, 1, 10);
    }
    fcntl(STDOUT_FILENO, F_SETFL, flags);
}

// From a handler: the waiting game is to look at the flags.
void wake() {
    if (wakeWrite < 0) return;
    const int savedErrno = errno;
    const ssize_t ignored = write(wakeWrite, "", 1);
    (void)ignored;
    errno = savedErrno;
}

void drainWake() {
    char bytes[64];
    while (wakeRead >= 0 && read(wakeRead, bytes, sizeof bytes) > 0) {
    }
}

void applyGameMode() {
    if (gameModeOn) tcsetattr(STDIN_FILENO, TCSANOW, &gameMode);
}

// Nobody is to find a hand on the screen once the game has let go of it.
// True when it wrote the clear.
bool clearSecret() {
    const sig_atomic_t length = secretClearLength;
    if (length == 0) return false;
    writeWithin(secretClear, static_cast<std::size_t>(length));
    return true;
}

/*** signals ***/

// The handlers run here, so that even a crash from a stack overflow, which
// leaves no room on the stack itself, gives the terminal back.
alignas(16) char handlerStack[64 * 1024];

void installHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Ctrl+C, hang-up, kill, crashes and every other signal that ends a
// program: give the terminal back, then let the signal do what it would
// have done (SA_RESETHAND has put the default back).
void onEndingSignal(int signal) {
    if (stopsHeld && (signal == SIGHUP || signal == SIGTERM || (interruptsHeld && signal == SIGINT))) {
        // The read waiting now returns with EINTR; the game saves itself
        // and ends by this signal. Another one meanwhile changes nothing.
        stopSignal = signal;
        installHandler(signal, onEndingSignal, SA_RESETHAND | SA_NODEFER);
        wake();
        return;
    }
    int savedErrno = errno;
    restoreTerminalNow();
    // A cleared screen leaves the cursor at the start of a line already.
    if (!clearSecret() && outputTerminal && (signal == SIGINT || signal == SIGQUIT)) writeWithin("\n", 1);
    errno = savedErrno;
    raise(signal);
}

// The signal as if the game had no handler for it: what it does by default,
// even from inside that signal's own handler.
void raiseByDefault(int signal) {
    installHandler(signal, SIG_DFL, 0);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

// Ctrl+Z: the shell gets its terminal back while the game is stopped, and
// the game takes it again when it is resumed; the read that was waiting
// then tells the console to draw its screen again.
void onStop(int) {
    int savedErrno = errno;
    restoreTerminalNow();
    clearSecret();
    raiseByDefault(SIGTSTP);
    // Stopped here until SIGCONT.
    installHandler(SIGTSTP, onStop, 0);
    applyGameMode();
    stopped = 1;
    resumed = 1;
    wake();
    errno = savedErrno;
}

// Every signal whose default ends the program, but SIGPIPE, which the game
// ignores to report a closed output itself.
std::vector<int> endingSignals() {
    std::vector<int> signals{SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                             SIGUSR1, SIGSEGV, SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM,
                             SIGPROF, SIGSYS,  SIGIO};
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
    return signals;
}

// A window that changes its size is drawn again for its new size, the
// same way as after Ctrl+Z.
void onResize(int) {
    resumed = 1;
    wake();
}

void installHandlers() {
    int ends[2];
    if (wakeRead < 0 && pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    stack_t stack{};
    stack.ss_sp = handlerStack;
    stack.ss_size = sizeof handlerStack;
    sigaltstack(&stack, nullptr);
    for (int signal : endingSignals()) {
        // A signal the game was started to ignore (nohup) stays ignored.
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        installHandler(signal, onEndingSignal, SA_RESETHAND | SA_NODEFER);
    }
    installHandler(SIGTSTP, onStop, 0);
    installHandler(SIGWINCH, onResize, 0);
}

// Nothing a crash or Ctrl+\ leaves behind may hold the codes or a hand.
void forbidCoreDumps() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#ifdef __linux__
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

/*** language ***/

constexpr const char* kDomain = "karbunga77";
bool english = false;

// Where the English catalog is: beside an installed game (PREFIX/games and
// PREFIX/share/locale), in the build folder, or where it was installed to.
std::string catalogFolder() {
    std::vector<std::string> folders;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        const std::string program(path, static_cast<std::size_t>(length));
        const std::string folder = program.substr(0, program.rfind('/'));
        folders = {folder + "/../share/locale", folder + "/locale"};
    }
    folders.push_back(KARBUNGA_LOCALEDIR);
    for (const std::string& folder : folders) {
        if (access((folder + "/en/LC_MESSAGES/" + kDomain + ".mo").c_str(), R_OK) == 0) return folder;
    }
    return "";
}

// The catalog is checked before gettext reads it: a damaged one would show
// other memory or crash.
bool catalogSound(const std::string& folder) {
    std::ifstream file(folder + "/en/LC_MESSAGES/" + kDomain + ".mo", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return catalogIsSound(Catalog{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

/*** encoding ***/

// The locale the user set for characters, as the C library picks it.
std::string localeName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

// The C and POSIX locales name ASCII, but most terminals are UTF-8 even
// where no locale is set: only a locale that names another character set
// gets text in that set. Without one, no locale data is loaded at all:
// start-up stays that of a bare program.
void chooseEncoding() {
    static bool chosen = false;
    if (chosen) return;
    chosen = true;
    const std::string name = localeName();
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return;
    std::setlocale(LC_CTYPE, "");
    const std::string charset = nl_langinfo(CODESET);
    const bool unicode = charset == "UTF-8" || charset == "ANSI_X3.4-1968";
    if (!unicode) {
        toTerminal = iconv_open(charset.c_str(), "UTF-8");
        fromTerminal = iconv_open("UTF-8", charset.c_str());
    }
    std::setlocale(LC_CTYPE, "C");
}

bool converting() { return toTerminal != reinterpret_cast<iconv_t>(-1) && fromTerminal != reinterpret_cast<iconv_t>(-1); }

// UTF-8 into the terminal's set; what the set lacks becomes "?", and the
// reverse card's arrow, which the Swedish sets lack, "<->".
std::string encodeForTerminal(const char* data, std::size_t size) {
    std::string text(data, size);
    for (std::size_t at = text.find("↔"); at != std::string::npos; at = text.find("↔", at)) {
        text.replace(at, std::strlen("↔"), "<->");
    }
    std::string out;
    char* in = text.data();
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char buffer[1024];
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(toTerminal, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // A character the set lacks, or a broken sequence: one "?" for it.
            out.push_back('?');
            ++in;
            --inLeft;
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xc0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    return out;
}

// One typed byte of the terminal's set, as the UTF-8 bytes of its
// character; the console reads those.
void decodeTyped(unsigned char byte) {
    char in[1] = {static_cast<char>(byte)};
    char* from = in;
    std::size_t fromLeft = 1;
    char buffer[8];
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    if (iconv(fromTerminal, &from, &fromLeft, &to, &toLeft) == static_cast<std::size_t>(-1)) {
        decoded.push_back(static_cast<char>(byte));
        return;
    }
    decoded.append(buffer, static_cast<std::size_t>(to - buffer));
}

/*** input ***/

enum class Waited { Input, TimedOut, Woken, Watched };

// Waits for a key, for the watched descriptor when watch is set, or for a
// signal that wants the game's attention (resumed, resized, stopped),
// whichever comes first. A negative timeout waits for ever.
Waited waitForInput(int timeoutMs, bool watch) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int left = timeoutMs;;) {
        if (resumed || stopSignal) return Waited::Woken;
        pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}, {watch ? watchedFd : -1, POLLIN, 0}};
        const int ready = poll(fds, 3, left);
        // Any other failure is for read() to report.
        if (ready < 0 && errno != EINTR) return Waited::Input;
        if (fds[1].revents != 0) drainWake();
        if (resumed || stopSignal) return Waited::Woken;
        if (ready > 0 && fds[0].revents != 0) return Waited::Input;
        if (ready > 0 && fds[2].revents != 0) return Waited::Watched;
        if (ready == 0) return Waited::TimedOut;
        // Woken by a signal that wants nothing of the game: wait out the rest.
        if (timeoutMs >= 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
            left = spent >= timeoutMs ? 0 : timeoutMs - static_cast<int>(spent);
        }
    }
}

// 1 with bytes in the buffer, 0 when resumed, kInputEnded at the end. A
// terminal that another program left non-blocking has simply nothing yet;
// any other error means it is gone, as after a hang-up.
int fillInput() {
    for (;;) {
        ssize_t got = read(STDIN_FILENO, inputBuffer, sizeof inputBuffer);
        if (got > 0) {
            inputLength = got;
            inputNext = 0;
            return 1;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (errno != EINTR && waitForInput(-1, false) == Waited::Woken) return 0;
            if (resumed || stopSignal) return 0;
            continue;
        }
        return kInputEnded;
    }
}

// A read that returned early: a stop, or the game resumed after Ctrl+Z.
int takeResumed() {
    if (stopSignal) return kStopped;
    const bool afterStop = stopped != 0;
    stopped = 0;
    resumed = 0;
    return afterStop ? kResumed : kResized;
}

int nextRawByte() { return inputBuffer[inputNext++]; }

// A byte already read from the system, decoded when the terminal is not
// UTF-8.
int takeBuffered() {
    if (!converting()) return nextRawByte();
    if (nextDecoded == decoded.size()) {
        decoded.clear();
        nextDecoded = 0;
        decodeTyped(static_cast<unsigned char>(nextRawByte()));
    }
    return static_cast<unsigned char>(decoded[nextDecoded++]);
}

bool buffered() { return nextDecoded < decoded.size() || inputNext < inputLength; }

/*** output ***/

// Waits until the output takes more, or a signal wants the game's
// attention.
void waitToWrite(int fd) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead, POLLIN, 0}};
    if (poll(fds, 2, -1) > 0 && fds[1].revents != 0) drainWake();
}

WriteResult writeEncoded(int fd, const char* data, std::size_t size) {
    std::string encoded;
    if (converting()) {
        encoded = encodeForTerminal(data, size);
        data = encoded.data();
        size = encoded.size();
    }
    if (fd == STDOUT_FILENO && gameOutput >= 0) fd = gameOutput;
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EPIPE) return WriteResult::Closed;
        if (written < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            lastWriteError = errno;
            return WriteResult::Failed;
        }
        // Output that is not taken while the game is asked to stop is given
        // up: the game saves itself without it.
        if (stopSignal) return WriteResult::Stopped;
        // Non-blocking (the game's own, or left so by another program):
        // wait until it takes more.
        if (written < 0 && errno != EINTR) waitToWrite(fd);
    }
    return WriteResult::Written;
}

// Standard output opened once more, non-blocking, for a terminal or a
// pipe; -1 where that cannot be had or is not the same output.
int openGameOutput() {
    struct stat output {};
    if (fstat(STDOUT_FILENO, &output) != 0) return -1;
    if (!(outputTerminal && S_ISCHR(output.st_mode)) && !S_ISFIFO(output.st_mode)) return -1;
    const int fd = open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || opened.st_dev != output.st_dev || opened.st_ino != output.st_ino ||
        opened.st_rdev != output.st_rdev) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void platformRandomBytes(void* bytes, std::size_t size) {
    if (getrandom(bytes, size, 0) == static_cast<ssize_t>(size)) return;
    // Kernels older than getrandom(2) have the same source as a file.
    std::ifstream source("/dev/urandom", std::ios::binary);
    source.read(static_cast<char*>(bytes), static_cast<std::streamsize>(size));
}

std::vector<std::string> platformArguments(int argc, char* argv[]) { return {argv, argv + argc}; }

void platformChooseLanguage() {
    if (languageOfEnvironment() != Language::English) return;
    const std::string folder = catalogFolder();
    if (folder.empty() || !catalogSound(folder)) return;
    // gettext reads LANGUAGE only outside the C locale, and the user's
    // English locale need not be installed: C.UTF-8 always is, and the
    // texts come out as UTF-8 whatever the terminal, which the output then
    // encodes as it does every text.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    setenv("LANGUAGE", "en", 1);
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    english = true;
}

const char* platformTranslate(const char* text) {
    return english ? matchingTranslation(text, dgettext(kDomain, text)) : text;
}

const char* platformTranslatePlural(const char* singular, const char* plural, unsigned long count) {
    if (!english) return translatedPlural(nullptr, singular, plural, count);
    return matchingTranslation(count == 1 ? singular : plural, dngettext(kDomain, singular, plural, count));
}

void platformOpen() {
    forbidCoreDumps();
    // A closed output must not kill the game before it restores the terminal.
    std::signal(SIGPIPE, SIG_IGN);
    outputTerminal = isatty(STDOUT_FILENO) == 1;
    if (gameOutput < 0) gameOutput = openGameOutput();
    const char* term = std::getenv("TERM");
    canClear = outputTerminal && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
    chooseEncoding();
    inputTerminal = isatty(STDIN_FILENO) == 1;
    if (!inputTerminal || tcgetattr(STDIN_FILENO, &originalMode) != 0) {
        inputTerminal = false;
        return;
    }
    gameMode = originalMode;
    // ISIG stays so Ctrl+C and Ctrl+Z work; output processing stays so "\n"
    // starts a new line. IEXTEN goes so that Ctrl+V and Ctrl+O are keys, and
    // flow control so that Ctrl+S and Ctrl+Q are keys, not a frozen screen.
    gameMode.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    gameMode.c_iflag &= ~(IXON | IXOFF);
    gameMode.c_cc[VMIN] = 1;
    gameMode.c_cc[VTIME] = 0;
    installHandlers();
    gameModeOn = 1;
    applyGameMode();
}

void platformClose() {
    // Output a stalled terminal never takes would keep TCSAFLUSH waiting.
    if (stopSignal) {
        restoreTerminalNow();
    } else {
        restoreTerminal();
    }
    gameModeOn = 0;
}

void platformHoldStops(bool hold, bool interrupts) {
    stopsHeld = hold ? 1 : 0;
    interruptsHeld = hold && interrupts ? 1 : 0;
}

void platformEndStopped() {
    const int signal = stopSignal;
    if (signal == 0) return;
    clearSecret();
    raiseByDefault(signal);
}

int platformReadByte(int timeoutMs) {
    if (stopSignal) return kStopped;
    if (!buffered()) {
        // Read only once there is something to read: a blocking read would
        // not end for a signal that came just before it.
        const Waited waited = waitForInput(timeoutMs, timeoutMs < 0 && watchedFd >= 0);
        if (waited == Waited::Woken) return takeResumed();
        if (waited == Waited::TimedOut) return kTimedOut;
        if (waited == Waited::Watched) return kWatchedReady;
        const int filled = fillInput();
        if (filled == 0) return takeResumed();
        if (filled == kInputEnded) return kInputEnded;
    }
    return takeBuffered();
}

void platformWatch(int fd) { watchedFd = fd; }

int platformPollByte() {
    if (stopSignal) return kStopped;
    if (buffered()) return takeBuffered();
    if (resumed) return kTimedOut;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return kTimedOut;
    const int filled = fillInput();
    if (filled == kInputEnded) return kInputEnded;
    if (filled == 0) return kTimedOut;
    return takeBuffered();
}

WriteResult platformWrite(const char* data, std::size_t size) { return writeEncoded(STDOUT_FILENO, data, size); }

WriteResult platformWriteMessage(bool toError, std::string_view text) {
    chooseEncoding();
    return writeEncoded(toError ? STDERR_FILENO : STDOUT_FILENO, text.data(), text.size());
}

WriteError platformWriteError() {
    switch (lastWriteError) {
        case ENOSPC:
        case EDQUOT:
            return {WriteFault::NoSpace, ""};
        case EIO:
            return {WriteFault::InputOutput, ""};
        case ECONNRESET:
        case ENOTCONN:
            return {WriteFault::Broken, ""};
        case EACCES:
        case EPERM:
            return {WriteFault::Denied, ""};
        case ENXIO:
        case ENODEV:
            return {WriteFault::NoDevice, ""};
        default:
            return {WriteFault::Other, std::strerror(lastWriteError)};
    }
}

bool platformInputIsTerminal() { return inputTerminal; }

bool platformOutputIsTerminal() { return outputTerminal; }

// A terminal that can clear knows escape sequences, colour among them.
bool platformShowsColour() { return canClear; }

std::string_view platformClearSequence() {
    // Home, clear the screen, clear the scrollback: nobody can scroll back
    // to an earlier player's hand.
    return canClear ? "\x1b[H\x1b[2J\x1b[3J" : "";
}

namespace {

// The terminal's figure, else the variable's, else the usual one; a figure
// no window has is taken for a mistake.
int windowSize(unsigned short fromTerminal, const char* variable, int usual) {
    constexpr int kMost = 1000;
    if (fromTerminal > 0 && fromTerminal <= kMost) return fromTerminal;
    const char* value = std::getenv(variable);
    if (value == nullptr) return usual;
    // The whole of it a number: "12x" or a figure past every long is none.
    char* end = nullptr;
    errno = 0;
    const long fromEnvironment = std::strtol(value, &end, 10);
    const bool whole = end != value && *end == '\0' && errno == 0;
    return whole && fromEnvironment > 0 && fromEnvironment <= kMost ? static_cast<int>(fromEnvironment) : usual;
}

winsize terminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = winsize{};
    return size;
}

}  // namespace

int platformRows() { return windowSize(terminalSize().ws_row, "LINES", 24); }

int platformColumns() { return windowSize(terminalSize().ws_col, "COLUMNS", 80); }

void platformSecretShown(bool shown) {
    if (!shown || !outputTerminal) {
        secretClearLength = 0;
        return;
    }
    std::string clear(platformClearSequence());
    if (clear.empty()) clear.assign(static_cast<std::size_t>(platformRows()) + 1, '\n');
    const std::size_t length = std::min(clear.size(), sizeof secretClear);
    // The handlers may read the buffer at any moment: it is written while
    // they see it as empty.
    secretClearLength = 0;
    std::memcpy(secretClear, clear.data(), length);
    secretClearLength = static_cast<sig_atomic_t>(length);
}

void platformDiscardTypeahead() {
    inputNext = inputLength;
    decoded.clear();
    nextDecoded = 0;
    tcflush(STDIN_FILENO, TCIFLUSH);
}

EditKeys platformEditKeys() {
    EditKeys keys;
    if (!inputTerminal) return keys;
    // A key switched off in the terminal's settings edits nothing here.
    auto key = [](cc_t value) { return value == _POSIX_VDISABLE ? 0 : static_cast<int>(value); };
    keys.erase = key(originalMode.c_cc[VERASE]);
    keys.kill = key(originalMode.c_cc[VKILL]);
    keys.wordErase = key(originalMode.c_cc[VWERASE]);
    return keys;
}

int platformCharacterWidth(char32_t character) {
    if (character < 0x80) return 1;
    // The reverse card's arrow goes out as "<->" where the set lacks it.
    if (character == U'\u2194' && converting()) return 3;
    // Widths are asked of characters, whatever the terminal's encoding, so
    // they are asked in a UTF-8 locale, loaded the first time one is needed.
    static const bool unicode = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    const int width = unicode ? wcwidth(static_cast<wchar_t>(character)) : -1;
    return width < 0 ? 1 : width;
}
