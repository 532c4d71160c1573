// The built game on a real pseudo-terminal and through a pipe: what is
// echoed, what is not, and that the terminal comes back as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

const std::string kClear = "\x1b[H\x1b[2J\x1b[3J";
const std::string kMenu =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The game running on the slave side of a pseudo-terminal.
class TerminalGame {
public:
    TerminalGame() {
        winsize size{24, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        tcgetattr(slave_, &before_);
        pid_ = fork();
        if (pid_ == 0) {
            close(master_);
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            if (slave_ > 2) close(slave_);
            execl(KARBUNGA_BINARY, KARBUNGA_BINARY, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalGame() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    void type(const std::string& keys) {
        ssize_t written = write(master_, keys.data(), keys.size());
        ASSERT_EQ(written, static_cast<ssize_t>(keys.size()));
    }

    // Reads until the screen so far ends with text, or five seconds pass.
    bool waitFor(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (seen_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) continue;
            char buffer[4096];
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) return false;
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // The status once the game has ended; -1 if it did not end in time.
    int waitForExit() {
        for (int tries = 0; tries < 500; ++tries) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                drain();
                return status;
            }
            drain();
            usleep(10000);
        }
        return -1;
    }

    bool modeRestored() const {
        termios after{};
        tcgetattr(slave_, &after);
        return sameMode(before_, after);
    }
    termios mode() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now;
    }

    // What has been shown, with the terminal's CR LF as plain LF.
    std::string shown() const {
        std::string text;
        for (std::size_t i = 0; i < seen_.size(); ++i) {
            if (seen_[i] == '\r' && i + 1 < seen_.size() && seen_[i + 1] == '\n') continue;
            text.push_back(seen_[i]);
        }
        return text;
    }
    pid_t pid() const { return pid_; }

private:
    void drain() {
        char buffer[4096];
        pollfd ready{master_, POLLIN, 0};
        while (poll(&ready, 1, 0) > 0) {
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool waited_ = false;
    termios before_{};
    std::string seen_;
};

TEST(Terminal, QuitEchoesTheChoiceAndRestoresTheMode) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    EXPECT_FALSE(game.mode().c_lflag & ECHO);
    EXPECT_FALSE(game.mode().c_lflag & ICANON);
    EXPECT_TRUE(game.mode().c_lflag & ISIG);
    game.type("4\r");
    int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(game.shown(), kClear + kMenu + "4\n\n");
    EXPECT_TRUE(game.modeRestored());
}

TEST(Terminal, NumbersAreEditedOnScreenAndCodesNeverShown) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("7\x7f" "1\r");
    ASSERT_TRUE(game.waitFor("(2-8): "));
    game.type("2\r");
    ASSERT_TRUE(game.waitFor("valfri spelkod: "));
    game.type("q\x1b[Aw");
    game.type("e");
    ASSERT_TRUE(game.waitFor("(för kontroll): "));
    game.type("qwe");
    ASSERT_TRUE(game.waitFor("Spelare 2, mata in en valfri spelkod: "));
    std::string shown = game.shown();
    EXPECT_NE(shown.find("Val: 7\b \b1\n\nHur många spelare? (2-8): 2\n"), std::string::npos);
    EXPECT_NE(shown.find("Spelare 1, mata in en valfri spelkod: ***\nEn gång till (för kontroll): ***\n\n"),
              std::string::npos);
    EXPECT_EQ(shown.find("q"), std::string::npos);
    EXPECT_EQ(shown.find("we"), std::string::npos);
}

TEST(Terminal, LoneEscapeIsAKeyAndArrowsAreNot) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r2\r");
    ASSERT_TRUE(game.waitFor("valfri spelkod: "));
    game.type("\x1b");
    ASSERT_TRUE(game.waitFor(": *"));
    game.type("\x1b[B");
    usleep(200000);
    EXPECT_TRUE(game.shown().size() >= 1 && game.shown().back() == '*');
    game.type("ab");
    ASSERT_TRUE(game.waitFor("(för kontroll): "));
}

struct SignalCase {
    const char* name;
    int signal;
};

class EndingSignals : public testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignals, RestoreTheTerminal) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r3\r");
    ASSERT_TRUE(game.waitFor("valfri spelkod: "));
    kill(game.pid(), GetParam().signal);
    int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
    EXPECT_TRUE(game.modeRestored());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignals,
                         testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"Quit", SIGQUIT}, SignalCase{"Segfault", SIGSEGV},
                                         SignalCase{"Abort", SIGABRT}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST(Terminal, CtrlCFromTheKeyboardEndsTheGame) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("\x03");
    int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(game.modeRestored());
}

// The game with its standard input and output on pipes.
std::string runPiped(const std::string& input, int& status) {
    int toGame[2];
    int fromGame[2];
    if (pipe(toGame) != 0 || pipe(fromGame) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toGame[0], 0);
        dup2(fromGame[1], 1);
        close(toGame[1]);
        close(fromGame[0]);
        execl(KARBUNGA_BINARY, KARBUNGA_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toGame[0]);
    close(fromGame[1]);
    ssize_t written = write(toGame[1], input.data(), input.size());
    (void)written;
    close(toGame[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(fromGame[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
    close(fromGame[0]);
    waitpid(pid, &status, 0);
    return output;
}

TEST(Pipe, ScriptedSessionWithoutClearsOrEcho) {
    int status = 0;
    std::string output = runPiped("3\nx4\n", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(output.rfind(kMenu + "\nKarbunga 77 :: Om\n", 0), 0u);
    EXPECT_EQ(output.substr(output.size() - kMenu.size() - 1), kMenu + "\n");
    EXPECT_EQ(output.find('\x1b'), std::string::npos);
}

TEST(Pipe, EndOfInputEndsAtAnyRead) {
    for (const char* input : {"", "1\n", "1\n2\nab", "2\n", "1\n5\n", "12"}) {
        int status = 0;
        runPiped(input, status);
        ASSERT_TRUE(WIFEXITED(status)) << input;
        EXPECT_EQ(WEXITSTATUS(status), 0) << input;
    }
}

}  // namespace
