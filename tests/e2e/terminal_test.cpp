// The built game on a real pseudo-terminal and through a pipe: what is
// echoed, what is not, and that the terminal comes back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "cards/cards.h"
#include "child.h"
#include "first_cards.h"
#include "store/kept_games.h"
#include "store/record.h"

namespace {

const std::string kClear = "\x1b[H\x1b[2J\x1b[3J";
const std::string kMenu =
    "Karbunga 77 :: Meny\n====================\n1. Nytt Spel\n2. Regler\n3. Om\n4. Avsluta\n\nVal: ";

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool sameMode(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// In a child process: the game with the terminal as its standard streams.
[[noreturn]] void execGameOn(int terminal, const std::vector<std::string>& args = {}) {
    dup2(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    execGame(args);
}

// The game running on the slave side of a pseudo-terminal.
class TerminalGame {
public:
    // The game with the arguments, the environment variables set ("NAME=value")
    // and the terminal's mode changed first as the user's stty would; in the
    // child, prepare runs with the terminal just before the game starts.
    explicit TerminalGame(const std::vector<std::string>& args = {}, const std::vector<std::string>& environment = {},
                          const std::function<void(termios&)>& stty = nullptr, unsigned short rows = 24,
                          const std::function<void(int)>& prepare = nullptr) {
        winsize size{rows, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        if (stty) {
            termios mode{};
            tcgetattr(slave_, &mode);
            stty(mode);
            tcsetattr(slave_, TCSANOW, &mode);
        }
        tcgetattr(slave_, &before_);
        pid_ = fork();
        if (pid_ == 0) {
            close(master_);
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            // These screens are checked without colour; colour has tests of its own.
            setenv("NO_COLOR", "1", 1);
            for (const std::string& variable : environment) putenv(const_cast<char*>(variable.c_str()));
            if (prepare) prepare(slave_);
            execGameOn(slave_, args);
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

    // Types what the terminal takes without waiting; false when it took
    // less than all.
    bool typeAtOnce(const std::string& keys) {
        const int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        const ssize_t written = write(master_, keys.data(), keys.size());
        fcntl(master_, F_SETFL, flags);
        return written == static_cast<ssize_t>(keys.size());
    }

    // Reads until the text has been shown, or the time is up.
    bool waitFor(const std::string& text, int timeoutMs = 5000) {
        return readUntil([&] { return shown().find(text) != std::string::npos; }, timeoutMs);
    }

    // Reads until what has been shown grows past after and ends with one of
    // the tails, which it returns; empty when none did in time.
    std::string waitForPrompt(const std::vector<std::string>& tails, std::size_t after, int timeoutMs = 5000) {
        std::string found;
        readUntil(
            [&] {
                const std::string text = shown();
                for (const std::string& tail : tails) {
                    if (text.size() > after && text.size() >= tail.size() &&
                        text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
                        found = tail;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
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

    // The same without reading what the game writes, for a terminal whose
    // reader has stalled; the status, or -1 after timeoutMs.
    int waitForExitUnread(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return status;
            }
            usleep(2000);
        }
        return -1;
    }

    bool running() const {
        int status = 0;
        return !waited_ && waitpid(pid_, &status, WNOHANG) == 0;
    }

    // How many bytes the game has written that nobody has read yet.
    int unreadOutput() const {
        int bytes = 0;
        ioctl(master_, FIONREAD, &bytes);
        return bytes;
    }

    // How many typed bytes the game has not read yet.
    int unreadInput() const {
        int bytes = 0;
        ioctl(slave_, FIONREAD, &bytes);
        return bytes;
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
    // Closes the terminal as a dropped connection or a closed window does.
    void hangUp() {
        drain();
        closeUnread();
    }
    // The same with the game's last output left unread.
    void closeUnread() {
        close(master_);
        master_ = -1;
    }

private:
    // Reads until done() holds; false when the time ran out first or the
    // terminal closed.
    bool readUntil(const std::function<bool()>& done, int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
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

TEST(Terminal, WholeGameForTwoReachesItsWinner) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r2\r");
    // Code Enter Enter Enter at every code prompt, card 1 every time, a key
    // at every pause, each typed once its prompt is up.
    // The separator before a pause ends the leaving screen too; the end is
    // the one with the standings.
    const std::string won = "------- ------ ----- ---- --- -- -\n\nTryck på valfri tangent för att fortsätta...";
    const std::vector<std::string> prompts{won, "spelkod: ", "kontroll): ", "syns INTE): ", "Lägg kort nummer: ",
                                           "fortsätta..."};
    std::string prompt = game.waitForPrompt(prompts, 0);
    std::size_t before = 0;
    for (int step = 0; step < 3000 && !(prompt == won && game.shown().find(" vann.\n\nStällning", before) != std::string::npos);
         ++step) {
        ASSERT_FALSE(prompt.empty()) << game.shown().substr(game.shown().size() - 300);
        before = game.shown().size();
        game.type(prompt == "Lägg kort nummer: " ? "1\r" : prompt == "fortsätta..." || prompt == won ? "x" : "\r\r\r");
        prompt = game.waitForPrompt(prompts, before);
    }
    ASSERT_EQ(prompt, won);
    game.type("x4\r");
    int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(game.modeRestored());
    // Only stars ever stand after a code prompt.
    std::string shown = game.shown();
    for (std::size_t at = shown.find("syns INTE): "); at != std::string::npos; at = shown.find("syns INTE): ", at + 1)) {
        EXPECT_EQ(shown.substr(at + 12, 4), "***" + kClear.substr(0, 1));
    }
}

// Types the seat's code, and again once it is asked for again.
void chooseCode(TerminalGame& game, int seat, const std::string& code) {
    const std::string prompt = "Spelare " + std::to_string(seat) + ", mata in en valfri spelkod: ";
    ASSERT_TRUE(game.waitFor(prompt));
    game.type(code);
    ASSERT_TRUE(game.waitFor(prompt + "***\nEn gång till (för kontroll): "));
    game.type(code);
}

// Names typed after the number, edited as any line, name the game's seats
// in place of those --names gave, from the code screen to the hand.
TEST(Terminal, NamesTypedAfterTheNumberNameTheSeats) {
    TerminalGame game({"--names=Anna"});
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r");
    ASSERT_TRUE(game.waitFor("(2-8): "));
    game.type("3 Åsx\x7f" "a,Bo\r");
    for (const char* name : {"Åsa", "Bo", "Spelare 3"}) {
        const std::string prompt = std::string(name) + ", mata in en valfri spelkod: ";
        ASSERT_TRUE(game.waitFor(prompt)) << game.shown();
        game.type("abc");
        ASSERT_TRUE(game.waitFor(prompt + "***\nEn gång till (för kontroll): "));
        game.type("abc");
    }
    ASSERT_TRUE(game.waitFor("Karbunga 77 :: Åsa\n===================\n\nMata in din spelkod"));
    game.type("abc");
    ASSERT_TRUE(game.waitFor("Lägg kort nummer: "));
    const std::string shown = game.shown();
    EXPECT_NE(shown.find("(2-8): 3 Åsx\b \ba,Bo\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Spelmarker: Åsa (du): 3, Bo: 3, Spelare 3: 3\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("efter dig kommer Bo.\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Anna"), std::string::npos) << shown;
}

// An Enter pressed once too often at the pause before a code prompt is
// thrown away, so the right code works at once.
TEST(Terminal, KeysTypedAheadNeverLockACode) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r2\r");
    chooseCode(game, 1, "abc");
    chooseCode(game, 2, "def");
    ASSERT_TRUE(game.waitFor("syns INTE): "));
    game.type("abc");
    ASSERT_TRUE(game.waitFor("Lägg kort nummer: "));
    game.type("1\r");
    ASSERT_TRUE(game.waitFor("fortsätta..."));
    // Enter twice at the pause: the second is waiting when seat 2's code is
    // asked.
    game.type("\r\r");
    ASSERT_TRUE(game.waitFor("Karbunga 77 :: Spelare 2\n=========================\n\nMata in din spelkod"));
    const std::size_t before = game.shown().size();
    game.type("def");
    ASSERT_EQ(game.waitForPrompt({"Lägg kort nummer: ", "Försök igen: "}, before), "Lägg kort nummer: ");
    const std::string shown = game.shown();
    EXPECT_EQ(shown.find("Fel Kod!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Karbunga 77 :: Spelare 2\n=========================\n\nSpelare 1 lade "), std::string::npos);
}

// One person against seven computers: no count is asked, no code, no
// screen of a computer's own; each round asks the person for the card and
// the pause after it, and nothing once the person is out but the key back
// to the menu.
TEST(Terminal, OnePersonAgainstSevenComputersNeedsOnlyTheirOwnKeys) {
    TerminalGame game({"--computers=7", "--level=normal", "--seed=7"});
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r");
    const std::string cardPrompt = "Lägg kort nummer: ";
    const std::string pause = "fortsätta...";
    const std::string end = "------- ------ ----- ---- --- -- -\n\nTryck på valfri tangent för att fortsätta...";
    ASSERT_EQ(game.waitForPrompt({cardPrompt}, 0), cardPrompt);
    std::string prompt = cardPrompt;
    int cards = 0;
    int pauses = 0;
    for (int step = 0; step < 3000; ++step) {
        const std::size_t before = game.shown().size();
        game.type(prompt == cardPrompt ? "1\r" : "x");
        (prompt == cardPrompt ? cards : pauses) += 1;
        prompt = game.waitForPrompt({end, cardPrompt, pause}, before);
        ASSERT_FALSE(prompt.empty()) << game.shown().substr(game.shown().size() - 300);
        const std::string shown = game.shown();
        if (prompt == end && shown.find("Ställning", before) != std::string::npos) break;
    }
    ASSERT_EQ(prompt, end);
    // A card and its pause each time, except for the card that put the
    // person out, whose end follows at once.
    const std::string shown = game.shown();
    const bool personWon = shown.find("Du vann!") != std::string::npos;
    EXPECT_EQ(pauses, personWon ? cards : cards - 1) << "cards " << cards << ", pauses " << pauses;
    const std::size_t before = shown.size();
    game.type("x");
    ASSERT_EQ(game.waitForPrompt({"Val: "}, before), "Val: ");
    game.type("4\r");
    int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(game.modeRestored());
    EXPECT_EQ(shown.find("spelkod"), std::string::npos);
    EXPECT_EQ(shown.find("Hur många"), std::string::npos);
    EXPECT_EQ(shown.find("(dator)\n="), std::string::npos);
    EXPECT_NE(shown.find("Spelare 8 (dator) lade "), std::string::npos);
}

// An Enter typed twice with the card that ends the person's game would be
// taken by the end screen's pause, and the winner never seen: keys typed
// ahead are thrown away before that pause.
TEST(Terminal, KeysTypedWhileTheGameEndsNeverSkipTheEnd) {
    TerminalGame game({"--computers=7", "--level=normal", "--seed=7"});
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r");
    const std::string cardPrompt = "Lägg kort nummer: ";
    const std::string end = "------- ------ ----- ---- --- -- -\n\nTryck på valfri tangent för att fortsätta...";
    ASSERT_EQ(game.waitForPrompt({cardPrompt}, 0), cardPrompt);
    std::string prompt = cardPrompt;
    for (int step = 0; step < 3000 && prompt == cardPrompt; ++step) {
        const std::size_t before = game.shown().size();
        // The second Enter answers the card's pause, or is typed ahead.
        game.type("1\r\r");
        prompt = game.waitForPrompt({end, cardPrompt}, before);
        ASSERT_FALSE(prompt.empty()) << game.shown().substr(game.shown().size() - 300);
    }
    ASSERT_EQ(prompt, end);
    const std::size_t ended = game.shown().size();
    EXPECT_NE(game.shown().find("Ställning"), std::string::npos);
    // The end stays up: no main menu follows until a key is pressed.
    EXPECT_FALSE(game.waitFor("Val: ", 500) && game.shown().find("Val: ", ended) != std::string::npos);
    game.type("x");
    ASSERT_EQ(game.waitForPrompt({"Val: "}, ended), "Val: ");
    game.type("4\r");
    EXPECT_TRUE(WIFEXITED(game.waitForExit()));
}

TEST(Terminal, FlowControlIsOffSoCtrlSAndCtrlQAreKeys) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    EXPECT_FALSE(game.mode().c_iflag & IXON);
    game.type("1\r2\r");
    ASSERT_TRUE(game.waitFor("valfri spelkod: "));
    game.type("\x13\x11q");
    ASSERT_TRUE(game.waitFor("valfri spelkod: ***\nEn gång till (för kontroll): "));
}

TEST(Terminal, NumbersAreEditedWithTheUsersOwnKeys) {
    // The user's stty: kill is Ctrl+K, word erase Ctrl+B, erase '#'.
    TerminalGame game({}, {}, [](termios& mode) {
        mode.c_cc[VKILL] = 0x0b;
        mode.c_cc[VWERASE] = 0x02;
        mode.c_cc[VERASE] = '#';
    });
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("77\x0b" "5 6\x02" "9#3\r");
    ASSERT_TRUE(game.waitFor("Felaktigt val!"));
    EXPECT_NE(game.shown().find("Val: 77\b \b\b \b5 6\b \b9\b \b3\n"), std::string::npos) << game.shown();
    // 5 is the choice; 3 is the pause key's line, left for the menu.
    game.type("x");
    ASSERT_TRUE(game.waitFor("Karbunga 77 :: Om"));
}

struct DumbCase {
    const char* name;
    unsigned short rows;
    const char* lines;
    std::size_t lineEnds;
};

class DumbTerminal : public testing::TestWithParam<DumbCase> {};

// With no way to clear, a window's worth of line ends pushes the last
// screen, and any hand on it, out of sight.
TEST_P(DumbTerminal, GetsNoEscapeSequencesAndAWindowOfLineEnds) {
    const DumbCase& param = GetParam();
    TerminalGame game({}, {"TERM=dumb", std::string("LINES=") + param.lines}, nullptr, param.rows);
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("3\r");
    ASSERT_TRUE(game.waitFor("fortsätta..."));
    game.type("x");
    const std::string rows(param.lineEnds, '\n');
    ASSERT_TRUE(game.waitFor("4. Avsluta\n\nVal: 3\n\n" + rows + "Karbunga 77 :: Om")) << game.shown();
    game.type("4\r");
    EXPECT_NE(game.waitForExit(), -1);
    const std::string shown = game.shown();
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    // After the pause the line is ended first.
    EXPECT_NE(shown.find("fortsätta...\n" + rows + "Karbunga 77 :: Meny"), std::string::npos) << shown;
    EXPECT_EQ(shown.rfind(rows + "Karbunga 77 :: Meny", 0), 0u) << shown;
}

INSTANTIATE_TEST_SUITE_P(Windows, DumbTerminal,
                         testing::Values(DumbCase{"TerminalsOwnSize", 30, "17", 30},
                                         DumbCase{"LinesWithoutASize", 0, "17", 17},
                                         DumbCase{"TwentyFourWithNeither", 0, "", 24},
                                         DumbCase{"OneLine", 0, "1", 1},
                                         DumbCase{"AThousandLines", 0, "1000", 1000},
                                         DumbCase{"OneLineTooMany", 0, "1001", 24},
                                         DumbCase{"ThreeMillionLines", 0, "3000000", 24},
                                         DumbCase{"LargestInt", 0, "2147483647", 24},
                                         DumbCase{"PastEveryWholeNumber", 0, "99999999999999999999999", 24},
                                         DumbCase{"NoLines", 0, "0", 24},
                                         DumbCase{"Negative", 0, "-5", 24},
                                         DumbCase{"NotANumber", 0, "12x", 24},
                                         DumbCase{"WindowTooTallTakesLines", 2000, "17", 17}),
                         [](const testing::TestParamInfo<DumbCase>& info) { return std::string(info.param.name); });

// One person against seven computers: no code, the hand straight away.
void reachTheHand(TerminalGame& game) {
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r");
    ASSERT_TRUE(game.waitFor("Dina kort\n----------\n"));
    ASSERT_TRUE(game.waitFor("Lägg kort nummer: "));
}

class SignalsWithAHand : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalsWithAHand, ClearTheScreenBeforeTheEnd) {
    TerminalGame game({"--computers=7", "--seed=3"});
    reachTheHand(game);
    kill(game.pid(), GetParam().signal);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
    EXPECT_TRUE(game.modeRestored());
    const std::string shown = game.shown();
    const std::size_t hand = shown.rfind("Dina kort");
    ASSERT_NE(shown.find(kClear, hand), std::string::npos) << shown.substr(hand);
}

// Every signal that ends a program by default: the keyboard's, kill's, the
// limits' (ulimit -t and -f), the timers', the user's and the real-time ones.
INSTANTIATE_TEST_SUITE_P(
    Signals, SignalsWithAHand,
    testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM}, SignalCase{"HangUp", SIGHUP},
                    SignalCase{"Quit", SIGQUIT}, SignalCase{"CpuLimit", SIGXCPU}, SignalCase{"FileSizeLimit", SIGXFSZ},
                    SignalCase{"Alarm", SIGALRM}, SignalCase{"VirtualAlarm", SIGVTALRM},
                    SignalCase{"Profiling", SIGPROF}, SignalCase{"User1", SIGUSR1}, SignalCase{"User2", SIGUSR2},
                    SignalCase{"Trap", SIGTRAP}, SignalCase{"BadSystemCall", SIGSYS}, SignalCase{"Io", SIGIO},
                    SignalCase{"Power", SIGPWR}, SignalCase{"StackFault", SIGSTKFLT},
                    SignalCase{"FirstRealTime", SIGRTMIN}, SignalCase{"LastRealTime", SIGRTMAX}),
    [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A crash with no room left on the stack, as a stack overflow leaves it,
// still takes the hand off the screen and gives the terminal back: the
// handlers have a stack of their own. The game's stack pointer is moved
// where no memory is, then the crash's signal sent.
TEST(Terminal, ACrashWithNoStackLeftStillGivesTheTerminalBack) {
#if defined(__x86_64__)
    if (geteuid() != 0) GTEST_SKIP() << "only root may trace a game that forbids it";
    TerminalGame game({"--computers=7", "--seed=3"});
    reachTheHand(game);
    const pid_t pid = game.pid();
    ASSERT_EQ(ptrace(PTRACE_SEIZE, pid, nullptr, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr), 0);
    int stopped = 0;
    ASSERT_EQ(waitpid(pid, &stopped, 0), pid);
    ASSERT_TRUE(WIFSTOPPED(stopped));
    user_regs_struct registers{};
    ASSERT_EQ(ptrace(PTRACE_GETREGS, pid, nullptr, &registers), 0);
    registers.rsp = 0x1000;
    ASSERT_EQ(ptrace(PTRACE_SETREGS, pid, nullptr, &registers), 0);
    ASSERT_EQ(ptrace(PTRACE_DETACH, pid, nullptr, nullptr), 0);
    kill(pid, SIGSEGV);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(game.modeRestored());
    const std::string shown = game.shown();
    EXPECT_TRUE(endsWith(shown, kClear)) << shown.substr(shown.rfind("Dina kort"));
#else
    GTEST_SKIP() << "moves the stack pointer of x86-64 only";
#endif
}

// A core file would hold every code and the hand on the screen: none is
// written, whatever limit the game was started with. Run as another user
// where the test can, /proc shows too that the game made itself undumpable.
TEST(Terminal, CtrlBackslashAtAHandLeavesNoCoreDump) {
    char folder[] = "/tmp/karbunga-core-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const bool asAnotherUser = geteuid() == 0;
    const uid_t nobody = 65534;
    if (asAnotherUser) {
        ASSERT_EQ(chown(folder, nobody, nobody), 0);
    }
    TerminalGame game({"--computers=7", "--seed=3"}, {}, nullptr, 24, [&](int) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        if (setrlimit(RLIMIT_CORE, &unlimited) != 0 || chdir(folder) != 0) _exit(126);
        if (asAnotherUser && (setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
    });
    reachTheHand(game);
    const std::string proc = "/proc/" + std::to_string(game.pid());
    std::ifstream limits(proc + "/limits");
    const std::string table{std::istreambuf_iterator<char>(limits), std::istreambuf_iterator<char>()};
    const std::size_t core = table.find("Max core file size");
    ASSERT_NE(core, std::string::npos) << table;
    std::istringstream row(table.substr(core + std::strlen("Max core file size")));
    std::string soft, hard;
    row >> soft >> hard;
    EXPECT_EQ(soft, "0");
    EXPECT_EQ(hard, "0");
    if (asAnotherUser) {
        // An undumpable process's files in /proc belong to root.
        struct stat owner {};
        ASSERT_EQ(stat((proc + "/status").c_str(), &owner), 0);
        EXPECT_EQ(owner.st_uid, 0u);
    }
    game.type("\x1c");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGQUIT);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_TRUE(game.modeRestored());
    DIR* contents = opendir(folder);
    ASSERT_NE(contents, nullptr);
    std::vector<std::string> left;
    for (dirent* entry; (entry = readdir(contents)) != nullptr;) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) left.push_back(entry->d_name);
    }
    closedir(contents);
    for (const std::string& name : left) unlink((std::string(folder) + "/" + name).c_str());
    rmdir(folder);
    EXPECT_TRUE(left.empty()) << left.front();
}

// Whether the process sleeps, waiting for something.
bool asleep(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string line{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    const std::size_t after = line.rfind(')');
    return after != std::string::npos && line.compare(after, 3, ") S") == 0;
}

// Stops reading what the game writes until the game, blocked on its output,
// reads no more keys: a digit and its erasing, two keys typed and four
// bytes on the screen, typed in pieces, each read whole, until one is not.
// The game is then asleep with keys to read and its output unchanged:
// waiting for the terminal to take its output.
bool stallOutput(TerminalGame& game) {
    std::string keys;
    for (int i = 0; i < 500; ++i) keys += "7\x7f";
    bool full = false;
    for (int piece = 0; piece < 400 && !full; ++piece) {
        full = !game.typeAtOnce(keys);
        for (int wait = 0; wait < 100 && !full && game.unreadInput() > 0; ++wait) usleep(5000);
        full = full || game.unreadInput() > 0;
    }
    // Asleep, with its output where it was a moment before.
    for (int wait = 0, before = -1; wait < 500 && full; ++wait) {
        const int now = game.unreadOutput();
        if (asleep(game.pid()) && now == before) return true;
        before = now;
        usleep(20000);
    }
    return false;
}

class StalledTerminal : public testing::TestWithParam<SignalCase> {};

// Whoever reads the terminal has stopped reading: the game, blocked on its
// output, still ends at once on the signal and gives the terminal back.
TEST_P(StalledTerminal, EndsTheGameWithinASecond) {
    TerminalGame game;
    ASSERT_TRUE(game.waitFor("Val: "));
    ASSERT_TRUE(stallOutput(game));
    ASSERT_TRUE(game.running());
    // Ctrl+C typed would also flush the terminal's output, and so unstall
    // it: the signal is sent as kill sends it.
    const auto start = std::chrono::steady_clock::now();
    kill(game.pid(), GetParam().signal);
    const int status = game.waitForExitUnread(3000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam().signal);
    EXPECT_LT(took.count(), 1000);
    EXPECT_TRUE(game.modeRestored());
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal,
                         testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"Terminate", SIGTERM},
                                         SignalCase{"HangUp", SIGHUP}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// A paste of Escapes at the card prompt is one key, or a few: the game goes
// on, and ends as the player asks.
TEST(Terminal, AHundredThousandEscapesPastedAtTheCardPromptAreHarmless) {
    TerminalGame game({"--computers=7", "--seed=3"});
    reachTheHand(game);
    const std::string escapes(1000, '\x1b');
    for (int piece = 0; piece < 100; ++piece) game.type(escapes);
    // The terminal may still be passing the paste on when the game has read
    // all it was given so far: read means nothing left for a while.
    for (int wait = 0, empty = 0; wait < 500 && empty < 10; ++wait) {
        empty = game.unreadInput() == 0 ? empty + 1 : 0;
        usleep(10000);
    }
    EXPECT_EQ(game.unreadInput(), 0);
    usleep(200000);
    ASSERT_TRUE(game.running());
    game.type("\x03");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(game.modeRestored());
}

// Another program left the terminal non-blocking: the game waits for keys
// as on any terminal, and leaves the setting as it found it.
TEST(Terminal, ANonBlockingTerminalIsWaitedFor) {
    TerminalGame game({}, {}, nullptr, 24, [](int terminal) {
        fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
    });
    ASSERT_TRUE(game.waitFor("Val: "));
    usleep(300000);
    ASSERT_TRUE(game.running());
    game.type("3\r");
    ASSERT_TRUE(game.waitFor("Karbunga 77 :: Om"));
    game.type("x4\r");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(game.modeRestored());
}

class ScreenThatCannotClear : public testing::TestWithParam<const char*> {};

// People at a terminal that cannot clear are told before the first code,
// and the game waits for a key before it asks.
TEST_P(ScreenThatCannotClear, WarnsBeforeTheFirstCode) {
    TerminalGame game({}, {GetParam()});
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r2\r");
    ASSERT_TRUE(game.waitFor("Karbunga 77 :: Varning\n=======================\n"
                             "Skärmen kan inte tömmas här, så en hand kan synas för nästa spelare.\n"
                             "Spela säkert i en terminal som kan tömma skärmen: utan rör, med TERM satt.\n\n"
                             "Tryck på valfri tangent för att fortsätta..."));
    usleep(200000);
    EXPECT_EQ(game.shown().find("spelkod"), std::string::npos);
    game.type("x");
    chooseCode(game, 1, "abc");
    ASSERT_TRUE(game.waitFor("Spelare 2, mata in en valfri spelkod: "));
}

INSTANTIATE_TEST_SUITE_P(Terms, ScreenThatCannotClear, testing::Values("TERM=dumb", "TERM="),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "TERM=" ? std::string("NoTerm") : std::string("Dumb");
                         });

TEST(Terminal, DumbTerminalWithAHandPushesItOutOfSightOnCtrlC) {
    TerminalGame game({"--computers=7", "--seed=3"}, {"TERM=dumb"}, nullptr, 20);
    reachTheHand(game);
    game.type("\x03");
    ASSERT_NE(game.waitForExit(), -1);
    const std::string shown = game.shown();
    EXPECT_TRUE(endsWith(shown, "Lägg kort nummer: " + std::string(21, '\n'))) << shown.substr(shown.size() - 40);
}

// Standard output on the terminal and standard input from a pipe that ends
// in the middle of a screen.
TEST(Terminal, LastLineIsEndedWhenTheInputEnds) {
    int master = -1, slave = -1;
    winsize size{24, 80, 0, 0};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], 0);
        dup2(slave, 1);
        close(input[1]);
        execGame();
    }
    close(input[0]);
    close(slave);
    ASSERT_EQ(write(input[1], "3\n", 2), 2);
    close(input[1]);
    const std::string shown = readAll(master);
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(shown.size() > 2 && shown.compare(shown.size() - 15, 15, "fortsätta...\r\n") == 0) << shown;
}

// Ctrl+Z under a small job-control shell: the shell's child runs the game
// in a process group of its own in the foreground, reports on a pipe when
// the game stops, and resumes it when told to.
class StoppedGame {
public:
    explicit StoppedGame(const std::vector<std::string>& args = {}) : args_(args) {
        winsize size{24, 80, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0 || pipe(reports_) != 0 || pipe(orders_) != 0) return;
        tcgetattr(slave_, &before_);
        shell_ = fork();
        if (shell_ == 0) runShell();
        close(reports_[1]);
        close(orders_[0]);
    }
    ~StoppedGame() {
        if (shell_ > 0) {
            kill(shell_, SIGKILL);
            waitpid(shell_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }
    char nextReport() {
        pollfd ready{reports_[0], POLLIN, 0};
        char report = '?';
        if (poll(&ready, 1, 5000) > 0 && read(reports_[0], &report, 1) != 1) report = '?';
        return report;
    }
    void order(char what) { ASSERT_EQ(write(orders_[1], &what, 1), 1); }
    void type(const char* keys) { ASSERT_GT(write(master_, keys, std::strlen(keys)), 0); }
    // Reads what has been shown until nothing more comes for a moment.
    const std::string& drain() {
        char buffer[4096];
        pollfd ready{master_, POLLIN, 0};
        for (ssize_t got; poll(&ready, 1, 100) > 0 && (got = read(master_, buffer, sizeof buffer)) > 0;) {
            seen_.append(buffer, static_cast<std::size_t>(got));
        }
        return seen_;
    }
    bool echoOff() const {
        termios now{};
        tcgetattr(slave_, &now);
        return !(now.c_lflag & ECHO);
    }
    bool modeRestored() const {
        termios now{};
        tcgetattr(slave_, &now);
        return sameMode(before_, now);
    }

private:
    [[noreturn]] void runShell() {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        setenv("NO_COLOR", "1", 1);
        signal(SIGTTOU, SIG_IGN);
        pid_t game = fork();
        if (game == 0) {
            setpgid(0, 0);
            tcsetpgrp(slave_, getpid());
            signal(SIGTTOU, SIG_DFL);
            execGameOn(slave_, args_);
        }
        setpgid(game, game);
        for (;;) {
            int status = 0;
            if (waitpid(game, &status, WUNTRACED) != game) _exit(1);
            char report = WIFSTOPPED(status) ? 'S' : 'E';
            if (write(reports_[1], &report, 1) != 1 || report == 'E') _exit(0);
            char order = 0;
            if (read(orders_[0], &order, 1) != 1) _exit(1);
            tcsetpgrp(slave_, game);
            kill(-game, SIGCONT);
        }
    }

    int master_ = -1;
    int slave_ = -1;
    int reports_[2] = {-1, -1};
    int orders_[2] = {-1, -1};
    pid_t shell_ = -1;
    termios before_{};
    std::string seen_;
    std::vector<std::string> args_;
};

bool becomes(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 200; ++tries) {
        if (condition()) return true;
        usleep(10000);
    }
    return false;
}

TEST(Terminal, CtrlZGivesTheTerminalBackAndResumeTakesItAgain) {
    StoppedGame game;
    ASSERT_TRUE(becomes([&] { return game.echoOff(); }));
    game.drain();
    game.type("\x1a");
    ASSERT_EQ(game.nextReport(), 'S');
    EXPECT_TRUE(game.modeRestored());
    game.order('c');
    EXPECT_TRUE(becomes([&] { return game.echoOff(); }));
    game.type("4\r");
    ASSERT_EQ(game.nextReport(), 'E');
    EXPECT_TRUE(game.modeRestored());
}

TEST(Terminal, ResumeDrawsTheScreenAgainWithTheNumberBeingTyped) {
    StoppedGame game;
    ASSERT_TRUE(becomes([&] { return game.echoOff(); }));
    game.drain();
    game.type("3");
    ASSERT_NE(game.drain().find("Val: 3"), std::string::npos);
    const std::size_t before = game.drain().size();
    game.type("\x1a");
    ASSERT_EQ(game.nextReport(), 'S');
    game.order('c');
    ASSERT_TRUE(becomes([&] { return game.echoOff(); }));
    std::string after = game.drain().substr(before);
    after.erase(std::remove(after.begin(), after.end(), '\r'), after.end());
    EXPECT_NE(after.find(kClear + kMenu + "3"), std::string::npos) << after;
    // The half-typed number is still there to finish.
    game.type("\rx4\r");
    ASSERT_NE(game.drain().find("Karbunga 77 :: Om"), std::string::npos);
    ASSERT_EQ(game.nextReport(), 'E');
}

TEST(Terminal, CtrlZTakesTheHandOffTheScreenAndResumeShowsItAgain) {
    StoppedGame game({"--computers=7", "--seed=3"});
    ASSERT_TRUE(becomes([&] { return game.echoOff(); }));
    game.type("1\r");
    ASSERT_TRUE(becomes([&] { return game.drain().find("Lägg kort nummer: ") != std::string::npos; }));
    const std::size_t hand = game.drain().rfind("Dina kort");
    game.type("\x1a");
    ASSERT_EQ(game.nextReport(), 'S');
    const std::string stopped = game.drain().substr(hand);
    EXPECT_TRUE(endsWith(stopped, kClear)) << stopped;
    game.order('c');
    ASSERT_TRUE(becomes([&] { return game.drain().find("Dina kort", hand + 1) != std::string::npos; }));
}

// Types the code once the prompt is up, under the job-control shell.
void typeWhenAsked(StoppedGame& game, const std::string& prompt, const char* keys) {
    ASSERT_TRUE(becomes([&] { return endsWith(game.drain(), prompt); })) << game.drain();
    game.type(keys);
}

// Whoever is at the keyboard after Ctrl+Z and fg must know the code before
// the hand is shown again.
TEST(Terminal, ResumingAtAHandAsksForTheCodeAgain) {
    StoppedGame game;
    ASSERT_TRUE(becomes([&] { return game.echoOff(); }));
    game.type("1\r2\r");
    for (const char* code : {"abc", "def"}) {
        typeWhenAsked(game, "mata in en valfri spelkod: ", code);
        typeWhenAsked(game, "(för kontroll): ", code);
    }
    typeWhenAsked(game, "syns INTE): ", "abc");
    ASSERT_TRUE(becomes([&] { return endsWith(game.drain(), "Lägg kort nummer: "); }));
    const std::size_t hand = game.drain().size();
    game.type("\x1a");
    ASSERT_EQ(game.nextReport(), 'S');
    game.order('c');
    typeWhenAsked(game, "Mata in din spelkod (vad du skriver syns INTE): ", "abd");
    typeWhenAsked(game, "Fel Kod! Försök igen: ", "abc");
    ASSERT_TRUE(becomes([&] { return endsWith(game.drain(), "Lägg kort nummer: "); }));
    const std::string after = game.drain().substr(hand);
    const std::size_t asked = after.find("Mata in din spelkod");
    ASSERT_NE(asked, std::string::npos);
    EXPECT_EQ(after.find("Dina kort"), after.find("Dina kort", after.find("Fel Kod!")));
    EXPECT_LT(asked, after.find("Dina kort"));
    game.type("\x03");
    ASSERT_EQ(game.nextReport(), 'E');
}

// A lone person at a table of computers has no code: the hand comes back
// at once.
TEST(Terminal, ResumingAtAHandWithoutCodesShowsItAtOnce) {
    StoppedGame game({"--computers=7", "--seed=3"});
    ASSERT_TRUE(becomes([&] { return game.echoOff(); }));
    game.type("1\r");
    ASSERT_TRUE(becomes([&] { return endsWith(game.drain(), "Lägg kort nummer: "); }));
    const std::size_t hand = game.drain().size();
    game.type("\x1a");
    ASSERT_EQ(game.nextReport(), 'S');
    game.order('c');
    ASSERT_TRUE(becomes([&] { return endsWith(game.drain(), "Lägg kort nummer: ") && game.drain().size() > hand; }));
    EXPECT_EQ(game.drain().find("spelkod", hand), std::string::npos);
    game.type("\x03");
    ASSERT_EQ(game.nextReport(), 'E');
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
        execGame();
    }
    close(toGame[0]);
    close(fromGame[1]);
    ssize_t written = write(toGame[1], input.data(), input.size());
    (void)written;
    close(toGame[1]);
    const std::string output = readAll(fromGame[0]);
    close(fromGame[0]);
    waitpid(pid, &status, 0);
    return output;
}

// A script whose CR and LF reach the game in two writes: still one Enter,
// so the x after it is the pause's key and 4 quits.
TEST(Pipe, CarriageReturnAndLineFeedInTwoWritesAreOneEnter) {
    int toGame[2];
    int fromGame[2];
    ASSERT_EQ(pipe(toGame), 0);
    ASSERT_EQ(pipe(fromGame), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toGame[0], 0);
        dup2(fromGame[1], 1);
        for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) close(fd);
        execGame();
    }
    close(toGame[0]);
    close(fromGame[1]);
    ASSERT_EQ(write(toGame[1], "3\r", 2), 2);
    usleep(200000);
    ASSERT_EQ(write(toGame[1], "\nx4\r\n", 6), 6);
    close(toGame[1]);
    const std::string output = readAll(fromGame[0]);
    close(fromGame[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(output.find("Felaktigt val!"), std::string::npos) << output;
    EXPECT_TRUE(endsWith(output, kMenu + "\n")) << output;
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

// The game with standard output on the given descriptor; returns what it
// wrote on standard error and its exit status.
std::string runWithOutput(int output, int& status) {
    int toGame[2], errors[2];
    if (pipe(toGame) != 0 || pipe(errors) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(toGame[0], 0);
        dup2(output, 1);
        dup2(errors[1], 2);
        close(toGame[1]);
        close(errors[0]);
        execGame();
    }
    close(toGame[0]);
    close(errors[1]);
    signal(SIGPIPE, SIG_IGN);
    ssize_t written = write(toGame[1], "3\nx4\n", 5);
    (void)written;
    close(toGame[1]);
    const std::string said = readAll(errors[0]);
    close(errors[0]);
    waitpid(pid, &status, 0);
    return said;
}

TEST(Pipe, FailedOutputEndsTheGameWithAReason) {
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int status = 0;
    const std::string said = runWithOutput(full, status);
    close(full);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "karbunga77: kan inte skriva: Inget utrymme kvar på enheten\n");
}

TEST(Pipe, ClosedOutputEndsTheGameQuietly) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    close(output[0]);
    int status = 0;
    const std::string said = runWithOutput(output[1], status);
    close(output[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(said, "");
}

// A million Escapes from a pipe are one key, read with no more stack than
// one; the game goes on to quit as asked.
TEST(Pipe, AMillionEscapesEndNormally) {
    int status = 0;
    const std::string output = runPiped(std::string(1000000, '\x1b') + "\n4\n", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(output, kMenu + "\n");
}

TEST(Pipe, EndOfInputEndsAtAnyRead) {
    for (const char* input : {"", "1\n", "1\n2\nab", "2\n", "1\n5\n", "12"}) {
        int status = 0;
        runPiped(input, status);
        ASSERT_TRUE(WIFEXITED(status)) << input;
        EXPECT_EQ(WEXITSTATUS(status), 0) << input;
    }
}

// A state folder of the test's own, for the game's saved game and results.
class StateFolder {
public:
    StateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "karbunga77-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    }
    ~StateFolder() { std::filesystem::remove_all(folder_); }
    std::string variable() const { return "XDG_STATE_HOME=" + folder_; }
    std::string file(const std::string& name) const { return folder_ + "/karbunga77/" + name; }
    std::string gameFolder() const { return folder_ + "/karbunga77"; }
    // For a game run by another account.
    void giveTo(uid_t user, gid_t group) const { EXPECT_EQ(chown(folder_.c_str(), user, group), 0); }

private:
    std::string folder_;
};

const std::string kCardPrompt = "Lägg kort nummer: ";
const std::string kPausePrompt = "fortsätta...";
const std::string kQuestion = "Vill du fortsätta det? (j/n): ";

// Card 1 at every card prompt and a key at every pause, from the prompt
// now shown to the standings' pause, or until the stop-th prompt of either
// kind (counted from 0), where it stops with that prompt shown.
void playOn(TerminalGame& game, std::string prompt, int stop = -1) {
    for (int step = 0; step != stop; ++step) {
        ASSERT_FALSE(prompt.empty()) << game.shown().substr(game.shown().size() > 300 ? game.shown().size() - 300 : 0);
        const std::string shown = game.shown();
        if (prompt == kPausePrompt && shown.find("Ställning", shown.rfind(kClear)) != std::string::npos) return;
        const std::size_t before = shown.size();
        game.type(prompt == kCardPrompt ? "1\r" : "x");
        prompt = game.waitForPrompt({kCardPrompt, kPausePrompt}, before);
    }
}

// The output from the first hand after the question to the standings.
std::string fromHand(const std::string& shown, std::size_t from) {
    const std::size_t start = shown.rfind(kClear, shown.find("Dina kort", from));
    const std::size_t end = shown.find("Ställning", start);
    return start == std::string::npos ? "" : shown.substr(start, end - start);
}

struct BreakCase {
    const char* name;
    // How many prompts (card or pause) are answered before the break.
    int prompts;
    // Whether the terminal hangs up; else the system asks the game to end.
    bool hangUp;
};

class BrokenGames : public testing::TestWithParam<BreakCase> {};

// A seeded game broken off at a prompt, the terminal closed or SIGTERM
// sent: the game saves itself and ends by the signal; the next start offers
// it, and from there every byte is the unbroken game's.
TEST_P(BrokenGames, AreSavedAndPlayOnByteForByte) {
    const std::vector<std::string> args{"--computers=3", "--seed=77"};
    std::string unbroken;
    {
        StateFolder state;
        TerminalGame game(args, {state.variable()});
        ASSERT_TRUE(game.waitFor("Val: "));
        game.type("1\r1\r");
        playOn(game, game.waitForPrompt({kCardPrompt}, 0));
        unbroken = game.shown();
    }
    ASSERT_NE(unbroken.find("Ställning"), std::string::npos);

    StateFolder state;
    {
        TerminalGame game(args, {state.variable()});
        ASSERT_TRUE(game.waitFor("Val: "));
        game.type("1\r1\r");
        playOn(game, game.waitForPrompt({kCardPrompt}, 0), GetParam().prompts);
        if (GetParam().hangUp) {
            game.hangUp();
        } else {
            kill(game.pid(), SIGTERM);
        }
        const int status = game.waitForExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), GetParam().hangUp ? SIGHUP : SIGTERM);
        if (!GetParam().hangUp) {
            EXPECT_TRUE(game.modeRestored());
        }
    }
    struct stat file {};
    ASSERT_EQ(stat(state.file("saved-game").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(state.file("").c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0700u);

    TerminalGame game(args, {state.variable()});
    ASSERT_TRUE(game.waitFor(kQuestion));
    const std::size_t asked = game.shown().size();
    EXPECT_NE(game.shown().find("Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda "), std::string::npos);
    game.type("j");
    playOn(game, game.waitForPrompt({kCardPrompt}, asked));
    const std::string after = fromHand(game.shown(), asked);
    ASSERT_FALSE(after.empty());
    const std::size_t at = unbroken.find(after.substr(0, after.find(kCardPrompt)));
    ASSERT_NE(at, std::string::npos) << after;
    EXPECT_EQ(after, fromHand(unbroken, at));
    // The game has ended: its file is gone, its result kept.
    EXPECT_NE(stat(state.file("saved-game").c_str(), &file), 0);
    EXPECT_EQ(stat(state.file("results").c_str(), &file), 0);
}

INSTANTIATE_TEST_SUITE_P(Breaks, BrokenGames,
                         testing::Values(BreakCase{"HangUpAtTheFirstCard", 0, true},
                                         BreakCase{"HangUpAtThePauseAfterIt", 1, true},
                                         BreakCase{"HangUpAtTheThirdCard", 4, true},
                                         BreakCase{"TerminateAtTheSecondCard", 2, false},
                                         BreakCase{"TerminateAtAPause", 3, false}),
                         [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// The words of the saved game's line that begins with word, after it.
std::vector<std::string> savedLine(const StateFolder& state, const std::string& word) {
    std::ifstream file(state.file("saved-game"));
    std::vector<std::string> words;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind(word + " ", 0) != 0) continue;
        std::istringstream split(line.substr(word.size()));
        for (std::string each; split >> each;) words.push_back(each);
    }
    return words;
}

// Unseeded games deal from the wide generator, each from a key of its own,
// and their saved games keep it: taken up again, one plays to its end.
TEST(Terminal, UnseededGamesKeepTheirWideGeneratorWhenSaved) {
    std::vector<std::vector<std::string>> generators;
    StateFolder kept;
    for (int run = 0; run < 2; ++run) {
        StateFolder other;
        const StateFolder& state = run == 0 ? kept : other;
        TerminalGame game({"--computers=3"}, {state.variable()});
        ASSERT_TRUE(game.waitFor("Val: "));
        game.type("1\r1\r");
        ASSERT_TRUE(game.waitFor(kCardPrompt));
        game.hangUp();
        ASSERT_NE(game.waitForExit(), -1);
        generators.push_back(savedLine(state, "random"));
        // The kind, eight words of key and the position: the deal drew.
        ASSERT_EQ(generators.back().size(), 10u);
        EXPECT_EQ(generators.back()[0], "wide");
        EXPECT_NE(generators.back()[9], "0");
    }
    EXPECT_NE(generators[0], generators[1]);
    TerminalGame game({"--computers=3"}, {kept.variable()});
    ASSERT_TRUE(game.waitFor(kQuestion));
    const std::size_t asked = game.shown().size();
    game.type("j");
    playOn(game, game.waitForPrompt({kCardPrompt}, asked));
    EXPECT_NE(game.shown().find("Ställning", asked), std::string::npos);
}

struct StallCase {
    const char* name;
    // Sent to the game; 0: the terminal is closed, unread, instead.
    int signal;
};

class StalledGames : public testing::TestWithParam<StallCase> {};

// A game in play on a terminal nobody reads any more, asked to end or
// hung up: it saves itself first, gives up writing, and ends by the
// signal within a second; the next start offers the game.
TEST_P(StalledGames, AreSavedAndEndWithinASecond) {
    StateFolder state;
    const std::vector<std::string> args{"--computers=3", "--seed=77"};
    {
        TerminalGame game(args, {state.variable()});
        ASSERT_TRUE(game.waitFor("Val: "));
        game.type("1\r1\r");
        ASSERT_TRUE(game.waitFor(kCardPrompt));
        ASSERT_TRUE(stallOutput(game));
        ASSERT_TRUE(game.running());
        const auto start = std::chrono::steady_clock::now();
        if (GetParam().signal != 0) {
            kill(game.pid(), GetParam().signal);
        } else {
            game.closeUnread();
        }
        const int status = game.waitForExitUnread(5000);
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_NE(status, -1) << "still running after 5 s";
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), GetParam().signal != 0 ? GetParam().signal : SIGHUP);
        EXPECT_LT(took.count(), 1000);
        if (GetParam().signal == SIGTERM) {
            EXPECT_TRUE(game.modeRestored());
        }
    }
    TerminalGame game(args, {state.variable()});
    ASSERT_TRUE(game.waitFor(kQuestion));
    EXPECT_NE(game.shown().find("Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda 1."), std::string::npos);
    const std::size_t asked = game.shown().size();
    game.type("j");
    EXPECT_EQ(game.waitForPrompt({kCardPrompt}, asked), kCardPrompt);
}

INSTANTIATE_TEST_SUITE_P(Stops, StalledGames,
                         testing::Values(StallCase{"Terminate", SIGTERM}, StallCase{"HangUp", SIGHUP},
                                         StallCase{"TerminalClosed", 0}),
                         [](const testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// Two games on two terminals hung up at the same moment: both are kept, and
// the next start offers each.
TEST(Terminal, TwoGamesHungUpAtOnceAreBothKept) {
    StateFolder state;
    const std::vector<std::string> args{"--computers=3", "--seed=77"};
    {
        TerminalGame first(args, {state.variable()});
        TerminalGame second(args, {state.variable()});
        for (TerminalGame* game : {&first, &second}) {
            ASSERT_TRUE(game->waitFor("Val: "));
            game->type("1\r1\r");
            ASSERT_TRUE(game->waitFor(kCardPrompt));
        }
        first.hangUp();
        second.hangUp();
        EXPECT_NE(first.waitForExit(), -1);
        EXPECT_NE(second.waitForExit(), -1);
    }
    TerminalGame game(args, {state.variable()});
    const std::string offer = "Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda 1.\n" + kQuestion;
    ASSERT_TRUE(game.waitFor(offer));
    const std::size_t asked = game.shown().size();
    game.type("n");
    ASSERT_TRUE(game.waitForPrompt({kQuestion}, asked) == kQuestion);
    EXPECT_NE(game.shown().find(offer, asked), std::string::npos) << game.shown().substr(asked);
    const std::size_t again = game.shown().size();
    game.type("n");
    EXPECT_EQ(game.waitForPrompt({"Val: "}, again), "Val: ");
}

// Asked to end where the game cannot be saved: the hand is taken off the
// screen first, and the line saying so stays there.
TEST(Terminal, ALineSayingTheGameWasNotSavedStays) {
    TerminalGame game({"--computers=3", "--seed=77"}, {"XDG_STATE_HOME=/dev/null"});
    ASSERT_TRUE(game.waitFor("Val: "));
    game.type("1\r1\r");
    ASSERT_TRUE(game.waitFor(kCardPrompt));
    kill(game.pid(), SIGTERM);
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string shown = game.shown();
    const std::size_t line = shown.rfind("Spelet kunde inte sparas: ");
    ASSERT_NE(line, std::string::npos) << shown;
    EXPECT_EQ(shown.find(kClear, line), std::string::npos) << shown.substr(line);
    EXPECT_LT(shown.rfind("Dina kort"), shown.rfind(kClear));
    EXPECT_LT(shown.rfind(kClear), line);
}

// The account the game runs as where a folder's mode must hold: root
// writes in any folder, so root runs it as nobody; anyone else as
// themselves. False when that cannot be had.
bool accountBoundByModes(uid_t& user, gid_t& group) {
    user = geteuid();
    group = getegid();
    if (user != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) return false;
    user = nobody->pw_uid;
    group = nobody->pw_gid;
    const pid_t probe = fork();
    if (probe == 0) _exit(setgid(group) == 0 && setuid(user) == 0 && access(KARBUNGA_BINARY, X_OK) == 0 ? 0 : 1);
    int reachable = 0;
    waitpid(probe, &reachable, 0);
    return reachable == 0;
}

class ReadOnlyStateFolder : public testing::TestWithParam<bool> {};

// A state folder nothing can be written in, with the saved game's lock
// file left there or not: the game is still offered, with one line saying
// what cannot be saved, and a new game asks before it would replace the
// game left waiting.
TEST_P(ReadOnlyStateFolder, StillOffersItsGame) {
    uid_t user = 0;
    gid_t group = 0;
    if (!accountBoundByModes(user, group)) GTEST_SKIP() << "needs an account that folder modes bind";
    const auto asUser = [&](int) {
        if (setgid(group) != 0 || setuid(user) != 0) _exit(126);
    };
    StateFolder state;
    state.giveTo(user, group);
    const std::vector<std::string> args{"--computers=3", "--seed=77"};
    {
        TerminalGame game(args, {state.variable()}, nullptr, 24, asUser);
        ASSERT_TRUE(game.waitFor("Val: "));
        game.type("1\r1\r");
        ASSERT_TRUE(game.waitFor(kCardPrompt));
        game.hangUp();
        ASSERT_NE(game.waitForExit(), -1);
    }
    ASSERT_TRUE(std::filesystem::exists(state.file("saved-game")));
    if (!GetParam()) {
        ASSERT_EQ(unlink(state.file("saved-game.lock").c_str()), 0);
    }
    ASSERT_EQ(chmod(state.gameFolder().c_str(), 0500), 0);

    TerminalGame game(args, {state.variable()}, nullptr, 24, asUser);
    const bool asked = game.waitFor(kQuestion);
    std::string flat = game.shown();
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find("Spel och resultat kan inte sparas här: " + state.gameFolder() + ": åtkomst nekas. "),
              std::string::npos)
        << game.shown();
    EXPECT_NE(flat.find("Ett sparat spel väntar: 4 platser, 3 datorer (normal), runda 1."), std::string::npos);
    if (asked) {
        std::size_t before = game.shown().size();
        game.type("n");
        EXPECT_EQ(game.waitForPrompt({"Val: "}, before), "Val: ");
        before = game.shown().size();
        game.type("1\r");
        EXPECT_EQ(game.waitForPrompt({"Vill du ersätta det med ett nytt spel? (j/n): "}, before),
                  "Vill du ersätta det med ett nytt spel? (j/n): ")
            << game.shown().substr(before);
    }
    chmod(state.gameFolder().c_str(), 0700);
    EXPECT_TRUE(asked) << game.shown();
}

INSTANTIATE_TEST_SUITE_P(Locks, ReadOnlyStateFolder, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "LockFileLeft" : "NoLockFile");
                         });

// A script is never asked about a saved game, and saves none.
TEST(Pipe, ScriptsAreNotAskedAboutASavedGame) {
    StateFolder state;
    {
        TerminalGame game({"--computers=3"}, {state.variable()});
        ASSERT_TRUE(game.waitFor("Val: "));
        game.type("1\r1\r");
        ASSERT_TRUE(game.waitFor(kCardPrompt));
        game.hangUp();
        ASSERT_NE(game.waitForExit(), -1);
    }
    struct stat file {};
    ASSERT_EQ(stat(state.file("saved-game").c_str(), &file), 0);
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string before = old != nullptr ? old : "";
    setenv("XDG_STATE_HOME", state.variable().substr(15).c_str(), 1);
    int status = 0;
    const std::string output = runPiped("3\nx4\n", status);
    setenv("XDG_STATE_HOME", before.c_str(), 1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(output.rfind(kMenu + "\nKarbunga 77 :: Om\n", 0), 0u) << output;
    EXPECT_EQ(stat(state.file("saved-game").c_str(), &file), 0);
}

// A kept game stepped through on a terminal: a record of three seats, the
// person and two computers alone, or two people and a computer at one
// keyboard, laying each hand's first card and ended from the menu after a
// few rounds, and the game as it stood before each card.
struct SteppedGame {
    KeptRecord record;
    std::vector<Game> before;
};

SteppedGame aKeptGameOfThree(PlayedAt place) {
    SteppedGame kept;
    KeptRecord& record = kept.record;
    record.date = "2026-12-17 21:04";
    record.place = place;
    const KeptSeat computer{true, Level::Hard, ""};
    if (place == PlayedAt::Alone) {
        record.seats = {KeptSeat{}, computer, computer};
    } else {
        record.person = kEveryPerson;
        record.seats = {KeptSeat{}, KeptSeat{}, computer};
    }
    record.deal = Random{77};
    record.ended = true;
    layFirstCards(record, 12, &kept.before);
    return kept;
}

// The screen last drawn.
std::string lastScreen(const std::string& shown) {
    const std::size_t start = shown.rfind(kClear);
    return start == std::string::npos ? shown : shown.substr(start + kClear.size());
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// What a key does in the replay, to where the test expects the screen.
enum class Step { Forward, Back, First, Last, NextDecision, EveryHand };

struct ReplayKey {
    const char* name;
    std::string bytes;
    Step step;
};

// Where the replay stands: the seat it is seen from (kEveryPerson: every
// person's), the step (0 the deal, then each card, then the summary) and
// whether every hand is shown.
struct Standing {
    int seat = 0;
    std::size_t step = 0;
    bool everyHand = false;
};

// Whether the card is a decision of the seat the replay is seen from.
bool decidedBy(const KeptRecord& record, const KeptCard& card, int seat) {
    return !record.seats[static_cast<std::size_t>(card.seat)].computer && (seat == kEveryPerson || card.seat == seat);
}

Standing after(const Standing& standing, Step step, const KeptRecord& record) {
    const std::size_t last = record.cards.size() + 1;
    Standing next = standing;
    switch (step) {
        case Step::Forward: next.step = std::min(standing.step + 1, last); break;
        case Step::Back: next.step = standing.step == 0 ? 0 : standing.step - 1; break;
        case Step::First: next.step = 0; break;
        case Step::Last: next.step = last; break;
        case Step::NextDecision:
            for (std::size_t card = standing.step; card < record.cards.size(); ++card) {
                if (decidedBy(record, record.cards[card], standing.seat)) {
                    next.step = card + 1;
                    break;
                }
            }
            break;
        case Step::EveryHand: next.everyHand = !standing.everyHand; break;
    }
    return next;
}

// Checks that the screen shows the step: the card laid and by whom, the
// hands that may be seen and no others, and at the person's own card what
// the hard level makes of it; at the end, the summary.
void expectScreen(const std::string& screen, const SteppedGame& kept, const Standing& standing) {
    const KeptRecord& record = kept.record;
    const std::size_t cards = record.cards.size();
    std::size_t decisions = 0;
    for (const KeptCard& card : record.cards) decisions += decidedBy(record, card, standing.seat) ? 1 : 0;
    if (standing.step > cards) {
        EXPECT_NE(screen.find("\n" + std::to_string(decisions) + " beslut, "), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Kort "), std::string::npos) << screen;
        return;
    }
    const Game& game = kept.before[standing.step == 0 ? 0 : standing.step - 1];
    if (standing.step == 0) {
        EXPECT_NE(screen.find("Given, " + std::to_string(cards) + " kort följer.\n"), std::string::npos) << screen;
    } else {
        const KeptCard& card = record.cards[standing.step - 1];
        EXPECT_NE(screen.find("Kort " + std::to_string(standing.step) + " av " + std::to_string(cards) + ", runda "),
                  std::string::npos)
            << screen;
        EXPECT_NE(screen.find("\nSpelare " + std::to_string(card.seat + 1) + " lade " + cardFace(card.card) +
                              ": summan "),
                  std::string::npos)
            << screen;
    }
    // A line for each seat after the table's sum and an empty line.
    const std::size_t sum = screen.find("Bordssumma innan: " + std::to_string(game.tableSum) + "\n\n");
    ASSERT_NE(sum, std::string::npos) << screen;
    std::istringstream lines(screen.substr(sum));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    for (int seat = 0; seat < game.count; ++seat) {
        std::getline(lines, line);
        const bool computer = record.seats[static_cast<std::size_t>(seat)].computer;
        const std::string name = "Spelare " + std::to_string(seat + 1) + (computer ? " (dator) " : " ");
        ASSERT_EQ(line.rfind(name, 0), 0u) << screen;
        const std::vector<std::string> words = wordsOf(line);
        ASSERT_GE(words.size(), 3u) << line;
        std::vector<std::string> faces;
        for (int card : game.seats[seat].hand) faces.push_back(cardFace(card));
        const bool shown = !game.seats[seat].out && (seat == standing.seat || standing.everyHand);
        if (shown) {
            ASSERT_GE(words.size(), faces.size()) << line;
            EXPECT_EQ(std::vector<std::string>(words.end() - kHandSize, words.end()), faces) << screen;
        } else {
            EXPECT_EQ(words.back(), game.seats[seat].out ? "ute" : "spelmarker") << screen;
        }
    }
    const bool decision = standing.step > 0 && decidedBy(record, record.cards[standing.step - 1], standing.seat);
    EXPECT_EQ(screen.find("Den svåra nivåns chans att vinna") != std::string::npos, decision) << screen;
    if (decision) {
        const std::size_t laid = screen.find("  lagt");
        ASSERT_NE(laid, std::string::npos) << screen;
        // "  55   31 %  lagt": the card laid, its chance.
        const std::size_t start = screen.rfind('\n', laid) + 1;
        const std::vector<std::string> words = wordsOf(screen.substr(start, laid - start));
        ASSERT_EQ(words.size(), 3u) << screen;
        EXPECT_EQ(words[0], cardFace(record.cards[standing.step - 1].card)) << screen;
    }
}

struct ReplayCase {
    const char* name;
    PlayedAt place;
    // What is typed when the game of one keyboard asks whose seat to see.
    std::string chosen;
    // The seat the replay is then seen from, and whether every hand shows.
    Standing start;
};

class Replays : public testing::TestWithParam<ReplayCase> {};

// --replay=FILE on a terminal, stepped with the keys a terminal sends:
// each key draws the step it leads to, with the hands that may be seen,
// and Escape gives the terminal back as it was.
TEST_P(Replays, StepWithTheKeysOfATerminal) {
    const SteppedGame kept = aKeptGameOfThree(GetParam().place);
    // The replay's next decision is not always the next card.
    ASSERT_EQ(kept.record.cards[2].seat, 2);
    StateFolder state;
    const std::string file = state.gameFolder() + ".txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << sealRecord("kept-game", kKeptVersion, keptContent(kept.record));
    }
    const std::string footer = "h alla händer  Esc";
    TerminalGame game({"--replay=" + file}, {state.variable()});
    if (!GetParam().chosen.empty()) {
        ASSERT_TRUE(game.waitFor("Vems plats vill du se spelet från? (1-2, 0 för alla händer): "));
        game.type(GetParam().chosen);
    }
    ASSERT_TRUE(game.waitFor(footer));
    Standing standing = GetParam().start;
    expectScreen(lastScreen(game.shown()), kept, standing);
    EXPECT_FALSE(game.mode().c_lflag & ECHO);
    EXPECT_FALSE(game.mode().c_lflag & ICANON);

    // Once the summary is there every decision has been weighed, and each
    // key draws one screen.
    game.type("\x1b[F");
    while (lastScreen(game.shown()).find(" beslut, ") == std::string::npos) {
        ASSERT_NE(game.waitForPrompt({footer}, game.shown().size(), 60000), "") << game.shown();
    }
    standing = after(standing, Step::Last, kept.record);
    expectScreen(lastScreen(game.shown()), kept, standing);

    // Each key from where the one before left the replay.
    const ReplayKey keys[] = {
        {"Home", "\x1b[H", Step::First},
        {"Right", "\x1b[C", Step::Forward},
        {"Enter", "\r", Step::Forward},
        {"Ctrl+J", "\n", Step::Forward},
        {"RightInApplicationMode", "\x1bOC", Step::Forward},
        {"Left", "\x1b[D", Step::Back},
        {"LeftInApplicationMode", "\x1bOD", Step::Back},
        {"Backspace", "\x7f", Step::Back},
        {"CtrlH", "\b", Step::Back},
        {"LeftAtTheDeal", "\x1b[D", Step::Back},
        {"BackspaceAtTheDeal", "\x7f", Step::Back},
        {"NextDecision", "b", Step::NextDecision},
        {"NextDecisionAgain", "b", Step::NextDecision},
        {"EveryHand", "h", Step::EveryHand},
        {"RightWithEveryHand", "\x1b[C", Step::Forward},
        {"NextDecisionWithEveryHand", "B", Step::NextDecision},
        {"OwnHandAgain", "H", Step::EveryHand},
        {"End", "\x1b[F", Step::Last},
        {"RightAtTheEnd", "\x1b[C", Step::Forward},
        {"EnterAtTheEnd", "\r", Step::Forward},
        {"LeftFromTheEnd", "\x1b[D", Step::Back},
        {"HomeTilde1", "\x1b[1~", Step::First},
        {"EndTilde4", "\x1b[4~", Step::Last},
        {"HomeInApplicationMode", "\x1bOH", Step::First},
        {"EndInApplicationMode", "\x1bOF", Step::Last},
        {"HomeTilde7", "\x1b[7~", Step::First},
        {"EndTilde8", "\x1b[8~", Step::Last},
        {"NextDecisionPastTheLast", "b", Step::NextDecision},
        {"BackToTheLastCard", "\x7f", Step::Back},
        {"NoDecisionAfterTheLastCard", "b", Step::NextDecision},
    };
    for (const ReplayKey& key : keys) {
        SCOPED_TRACE(key.name);
        const std::size_t before = game.shown().size();
        game.type(key.bytes);
        ASSERT_NE(game.waitForPrompt({footer}, before, 20000), "") << game.shown().substr(before);
        const std::string drawn = game.shown().substr(before);
        EXPECT_EQ(drawn.rfind(kClear), 0u) << "one screen for the key, not more: " << drawn;
        standing = after(standing, key.step, kept.record);
        expectScreen(lastScreen(drawn), kept, standing);
    }
    const std::size_t before = game.shown().size();
    game.type("\x1b");
    const int status = game.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(game.modeRestored());
    // Nothing of the game is left on the screen.
    EXPECT_EQ(game.shown().substr(before), kClear + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, Replays,
    testing::Values(ReplayCase{"Alone", PlayedAt::Alone, "", Standing{0, 0, false}},
                    ReplayCase{"OneKeyboardFromTheSecondSeat", PlayedAt::Keyboard, "2\r", Standing{1, 0, false}},
                    ReplayCase{"OneKeyboardWithEveryHand", PlayedAt::Keyboard, "0\r", Standing{kEveryPerson, 0, true}}),
    [](const testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

}  // namespace
