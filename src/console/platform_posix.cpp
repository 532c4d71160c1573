// The real terminal on POSIX systems.
//
// Raw mode is entered once for the whole run and left once: switching modes
// around single reads would let a key typed a moment early be echoed by the
// terminal, and a code must never appear on screen. Signal handlers only use
// async-signal-safe calls (tcsetattr, sigaction, write, raise).
#include <csignal>
#include <cerrno>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform.h"

namespace {

/*** state ***/

bool inputTerminal = false;
bool outputTerminal = false;
bool outputClosed = false;
termios originalMode{};
termios gameMode{};
volatile sig_atomic_t gameModeOn = 0;

unsigned char inputBuffer[4096];
ssize_t inputLength = 0;
ssize_t inputNext = 0;

/*** terminal modes ***/

// TCSAFLUSH drops keys typed but not yet read, so a half-typed code never
// reaches the shell that runs next.
void restoreTerminal() {
    if (gameModeOn) tcsetattr(STDIN_FILENO, TCSAFLUSH, &originalMode);
}

void applyGameMode() {
    if (gameModeOn) tcsetattr(STDIN_FILENO, TCSANOW, &gameMode);
}

/*** signals ***/

void installHandler(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Ctrl+C, hang-up, kill and crashes: give the terminal back, then let the
// signal do what it would have done (SA_RESETHAND has put the default back).
void onEndingSignal(int signal) {
    int savedErrno = errno;
    restoreTerminal();
    if (outputTerminal && (signal == SIGINT || signal == SIGQUIT)) {
        ssize_t ignored = write(STDOUT_FILENO, "\n", 1);
        (void)ignored;
    }
    errno = savedErrno;
    raise(signal);
}

// Ctrl+Z: the shell gets its terminal back while the game is stopped, and
// the game takes it again when it is resumed.
void onStop(int) {
    int savedErrno = errno;
    restoreTerminal();
    installHandler(SIGTSTP, SIG_DFL, 0);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    raise(SIGTSTP);
    // Stopped here until SIGCONT.
    installHandler(SIGTSTP, onStop, 0);
    applyGameMode();
    errno = savedErrno;
}

void installHandlers() {
    const int ending[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
    for (int signal : ending) installHandler(signal, onEndingSignal, SA_RESETHAND | SA_NODEFER);
    installHandler(SIGTSTP, onStop, 0);
}

/*** input ***/

bool waitForInput(int timeoutMs) {
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&input, 1, timeoutMs);
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // let read() report the trouble
    }
}

bool fillInput() {
    for (;;) {
        ssize_t got = read(STDIN_FILENO, inputBuffer, sizeof inputBuffer);
        if (got > 0) {
            inputLength = got;
            inputNext = 0;
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        return false;
    }
}

}  // namespace

void platformOpen() {
    // A closed output must not kill the game before it restores the terminal.
    std::signal(SIGPIPE, SIG_IGN);
    outputTerminal = isatty(STDOUT_FILENO) == 1;
    inputTerminal = isatty(STDIN_FILENO) == 1;
    if (!inputTerminal || tcgetattr(STDIN_FILENO, &originalMode) != 0) {
        inputTerminal = false;
        return;
    }
    gameMode = originalMode;
    // ISIG stays so Ctrl+C and Ctrl+Z work; output processing stays so "\n"
    // starts a new line. IEXTEN goes so that Ctrl+V and Ctrl+O are keys.
    gameMode.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    gameMode.c_cc[VMIN] = 1;
    gameMode.c_cc[VTIME] = 0;
    installHandlers();
    gameModeOn = 1;
    applyGameMode();
}

void platformClose() {
    restoreTerminal();
    gameModeOn = 0;
}

int platformReadByte(int timeoutMs) {
    if (outputClosed) return kInputEnded;
    if (inputNext >= inputLength) {
        if (timeoutMs >= 0 && !waitForInput(timeoutMs)) return kTimedOut;
        if (!fillInput()) return kInputEnded;
    }
    return inputBuffer[inputNext++];
}

void platformWrite(const char* data, std::size_t size) {
    while (size > 0 && !outputClosed) {
        ssize_t written = write(STDOUT_FILENO, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno != EINTR) {
            // Nobody can see the game any more: end it at the next read.
            outputClosed = true;
        }
    }
}

bool platformInputIsTerminal() { return inputTerminal; }

std::string_view platformClearSequence() {
    // Home, clear the screen, clear the scrollback: nobody can scroll back
    // to an earlier player's hand.
    return outputTerminal ? "\x1b[H\x1b[2J\x1b[3J" : "";
}
