// Tables played from terminals of their own: a real server and real
// clients, each on a pseudo-terminal, in a runtime folder of the test's own.
// Every test stops whatever server it started.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "child.h"
#include "engine/engine.h"
#include "first_cards.h"
#include "store/record.h"
#include "table/protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kPrompt = "Lägg kort nummer: ";
const std::string kClear = "\x1b[H\x1b[2J\x1b[3J";

std::size_t countOf(const std::string& text, const std::string& part, std::size_t from = 0) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part, from); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string withoutReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// A runtime folder of the test's own, and the server that comes to live in
// it stopped at the end.
class Runtime {
public:
    Runtime() {
        char pattern[] = "/tmp/karbunga-table-XXXXXX";
        root_ = mkdtemp(pattern);
        chmod(root_.c_str(), 0755);
        // The machine's meeting place is the test's own too.
        setenv("KARBUNGA77_MEETING", meeting().c_str(), 1);
    }
    ~Runtime() {
        stopServer(SIGKILL);
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    const std::string& root() const { return root_; }
    std::string folder() const { return root_ + "/karbunga77"; }
    std::string meeting() const { return root_ + "/meeting"; }
    // The server's process id, from its lock file; 0 when none runs.
    pid_t server() const { return serverIn(folder()); }
    static pid_t serverIn(const std::string& folder) {
        std::ifstream lock(folder + "/server.lock");
        pid_t pid = 0;
        if (!(lock >> pid) || pid <= 1) return 0;
        // Only a server still running under that number, not whatever
        // came to have it since, nor one that has ended and waits to be
        // reaped: "PID (karbunga77) STATE ...".
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string number, command, state;
        return stat >> number >> command >> state && command == "(karbunga77)" && state != "Z" ? pid : 0;
    }
    void stopServer(int signal) const {
        if (const pid_t pid = server()) kill(pid, signal);
        for (const std::string& folder : others_) {
            if (const pid_t pid = serverIn(folder)) kill(pid, signal);
        }
    }
    // A folder of another account's, whose server is stopped with this one.
    void alsoStop(const std::string& folder) { others_.push_back(folder); }
    // True once no server runs, within the time.
    bool serverGone(int timeoutMs = 5000) const {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            if (server() == 0) return true;
            usleep(10000);
        }
        return false;
    }

private:
    std::string root_;
    std::vector<std::string> others_;
};

// The game on the slave side of a pseudo-terminal, at a table.
class Seat {
public:
    // The environment's extra variables are NAME=VALUE; a bare NAME is
    // taken out of it.
    // files: a limit on the descriptors the game (and a server it starts)
    // may open; 0 for the test's own.
    // window: the terminal's rows and columns.
    Seat(const Runtime& runtime, const std::vector<std::string>& args, uid_t user = 0, const std::string& runtimeDir = "",
         rlim_t files = 0, const std::vector<std::string>& environment = {}, std::pair<int, int> window = {30, 80}) {
        winsize size{static_cast<unsigned short>(window.first), static_cast<unsigned short>(window.second), 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        tcgetattr(slave_, &before_);
        const std::string xdg = "XDG_RUNTIME_DIR=" + (runtimeDir.empty() ? runtime.root() : runtimeDir);
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, 0);
            dup2(slave_, 1);
            dup2(slave_, 2);
            if (slave_ > 2) close(slave_);
            for (const char* variable : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"}) unsetenv(variable);
            setenv("TERM", "xterm", 1);
            // The screens are checked without colour, which has tests of its own.
            setenv("NO_COLOR", "1", 1);
            putenv(const_cast<char*>(xdg.c_str()));
            const rlimit limit{files, files};
            if (files != 0 && setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
            for (const std::string& variable : environment) {
                if (variable.find('=') == std::string::npos) {
                    unsetenv(variable.c_str());
                } else {
                    putenv(const_cast<char*>(variable.c_str()));
                }
            }
            if (user != 0) {
                const passwd* entry = getpwuid(user);
                if (entry == nullptr || setgid(entry->pw_gid) != 0 || setuid(user) != 0) _exit(126);
            }
            execGame(args);
        }
    }
    ~Seat() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }

    void type(const std::string& keys) {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    const std::string& shown() const { return shown_; }
    // What the screen shows now: everything since the last clear, with
    // the terminal's carriage returns taken out.
    std::string screen() const {
        const std::size_t at = shown_.rfind(kClear);
        return withoutReturns(at == std::string::npos ? shown_ : shown_.substr(at + kClear.size()));
    }
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            if (Clock::now() >= end) return false;
            drain(20);
        }
        return true;
    }
    bool waitFor(const std::string& text, int timeoutMs = 10000) {
        return waitUntil([&] { return shown_.find(text) != std::string::npos; }, timeoutMs);
    }
    bool screenShows(const std::string& text, int timeoutMs = 10000) {
        return waitUntil([&] { return screen().find(text) != std::string::npos; }, timeoutMs);
    }
    // Reads whatever has come within the time.
    void drain(int timeoutMs) {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0) return;
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) shown_.append(buffer, static_cast<std::size_t>(got));
    }
    // The exit status, or -1 when the game did not end in time.
    int waitForExit(int timeoutMs = 10000) {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                drain(0);
                return status;
            }
            drain(10);
        }
        return -1;
    }
    void signal(int number) const { ::kill(pid_, number); }
    bool terminalAsFound() const {
        termios now{};
        tcgetattr(slave_, &now);
        return now.c_lflag == before_.c_lflag && now.c_iflag == before_.c_iflag &&
               std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    bool waited_ = false;
    termios before_{};
    std::string shown_;
};

std::vector<std::string> tableArgs(const std::string& name, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--table=fika", "--name=" + name};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// People sat down in order, each seen by the first before the next comes.
std::vector<std::unique_ptr<Seat>> seatPeople(const Runtime& runtime, const std::vector<std::string>& names,
                                              const std::vector<std::string>& hostArgs = {}) {
    std::vector<std::unique_ptr<Seat>> seats;
    for (const std::string& name : names) {
        seats.push_back(std::make_unique<Seat>(runtime, tableArgs(name, seats.empty() ? hostArgs : std::vector<std::string>{})));
        EXPECT_TRUE(seats.front()->screenShows(std::to_string(seats.size()) + ". " + name)) << seats.front()->screen();
    }
    return seats;
}

// The hand block of a screen: the four faces after "Dina kort".
std::vector<std::string> handsShown(const std::string& text) {
    std::vector<std::string> hands;
    const std::string heading = "Dina kort\n----------\n";
    for (std::size_t at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1)) {
        const std::size_t start = at + heading.size();
        std::size_t end = start;
        for (int line = 0; line < kHandSize && end != std::string::npos; ++line) end = text.find('\n', end + 1);
        if (end != std::string::npos) hands.push_back(text.substr(start, end - start));
    }
    return hands;
}

std::string handText(const Hand& hand) {
    std::string text;
    for (int position = 0; position < kHandSize; ++position) {
        if (position > 0) text += "\n";
        text += std::to_string(position + 1) + ": " + cardFace(hand[position]);
    }
    return text;
}

// Lays card 1 for whoever gets the prompt, until the game's end is shown;
// the watchers' terminals are read meanwhile. Prompts are answered past
// those each seat has had answered, by default all it has been shown.
template <typename Seats>
bool playToTheEnd(const Seats& seats, const std::vector<Seat*>& watchers = {}, std::vector<std::size_t> prompts = {}) {
    for (std::size_t i = prompts.size(); i < seats.size(); ++i) prompts.push_back(countOf(seats[i]->shown(), kPrompt));
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end) {
        for (Seat* watcher : watchers) watcher->drain(0);
        for (std::size_t i = 0; i < seats.size(); ++i) {
            Seat& seat = *seats[i];
            seat.drain(5);
            if (seat.screen().find("Ställning") != std::string::npos) return true;
            const std::size_t shown = countOf(seat.shown(), kPrompt);
            if (shown > prompts[i] && seat.screen().find(kPrompt) != std::string::npos) {
                prompts[i] = shown;
                seat.type("1\r");
            }
        }
    }
    return false;
}

TEST(Tables, ThreePeoplePlayASeededGameAndNobodySeesAnotherHand) {
    Runtime runtime;
    constexpr std::uint32_t kSeed = 2612;
    constexpr const char* kNames[] = {"anna", "bo", "cilla"};
    auto seats = seatPeople(runtime, {kNames[0], kNames[1], kNames[2]}, {"--seed=" + std::to_string(kSeed)});
    ASSERT_TRUE(seats[0]->screenShows("Enter börjar spelet"));
    EXPECT_TRUE(seats[1]->screenShows("Väntar på att anna börjar spelet"));
    seats[0]->type("\r");

    // The same game, played in the test: what each seat holds at each card.
    Game game;
    Random random{kSeed};
    startGame(game, 3, random);
    game.openSeats = 7;
    std::vector<std::vector<std::string>> held(3);
    for (int seat = 0; seat < 3; ++seat) held[seat].push_back(handText(game.seats[seat].hand));
    std::vector<std::size_t> prompts(3, 0);
    int cards = 0;
    while (!gameOver(game) && cards < 2000) {
        Seat& seat = *seats[game.current];
        ASSERT_TRUE(seat.waitUntil([&] { return countOf(seat.shown(), kPrompt) > prompts[game.current]; }))
            << "seat " << game.current << "\n" << seat.screen();
        prompts[game.current] = countOf(seat.shown(), kPrompt);
        const std::vector<std::string> hands = handsShown(seat.screen());
        ASSERT_FALSE(hands.empty()) << seat.screen();
        ASSERT_EQ(hands.back(), handText(game.seats[game.current].hand));
        const std::size_t before = seat.shown().size();
        const std::string told = std::string(kNames[game.current]) + " lade " + cardFace(game.seats[game.current].hand[0]);
        seat.type("1\r");
        // The one who laid the card is told what it did, as everyone else is.
        ASSERT_TRUE(seat.waitUntil([&] { return seat.shown().find(told, before) != std::string::npos; }))
            << told << "\n" << seat.screen();
        const int laid = game.current;
        layCard(game, 0, random);
        held[laid].push_back(handText(game.seats[laid].hand));
        ++cards;
    }
    const std::string winnerLine = std::string(kNames[winner(game)]) + " vann.";
    for (int seat = 0; seat < 3; ++seat) {
        ASSERT_TRUE(seats[seat]->screenShows(winnerLine)) << seats[seat]->screen();
        EXPECT_TRUE(seats[seat]->screenShows("Ställning"));
        // Every hand this terminal was ever shown is one its own seat held.
        for (const std::string& hand : handsShown(withoutReturns(seats[seat]->shown()))) {
            EXPECT_NE(std::find(held[seat].begin(), held[seat].end(), hand), held[seat].end())
                << "seat " << seat << " was shown\n" << hand;
        }
        EXPECT_EQ(seats[seat]->shown().find("Mata in din spelkod"), std::string::npos);
    }
    for (auto& seat : seats) {
        seat->type("\x1b");
        EXPECT_EQ(seat->waitForExit(), 0);
        EXPECT_TRUE(seat->terminalAsFound());
    }
    EXPECT_TRUE(runtime.serverGone());
}

TEST(Tables, AKilledPersonIsPlayedByAComputerAndComesBack) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo", "cilla"}, {"--seed=7"});
    seats[0]->type("\r");
    ASSERT_TRUE(seats[0]->screenShows(kPrompt));
    seats[1]->signal(SIGKILL);
    EXPECT_TRUE(seats[2]->screenShows("bo lämnade bordet; en dator spelar på platsen.")) << seats[2]->screen();
    // Back before the seat was played: the hand and chips as they were dealt.
    Game dealt;
    Random random{7};
    startGame(dealt, 3, random);
    seats[1] = std::make_unique<Seat>(runtime, tableArgs("bo"));
    ASSERT_TRUE(seats[1]->screenShows("Dina kort")) << seats[1]->screen();
    const std::vector<std::string> hands = handsShown(seats[1]->screen());
    ASSERT_FALSE(hands.empty());
    EXPECT_EQ(hands.back(), handText(dealt.seats[1].hand));
    EXPECT_NE(seats[1]->screen().find("bo (du): 3"), std::string::npos) << seats[1]->screen();
    EXPECT_TRUE(seats[2]->screenShows("bo är tillbaka vid bordet."));
    seats[1]->signal(SIGKILL);
    ASSERT_TRUE(seats[2]->screenShows("bo lämnade bordet; en dator spelar på platsen."));
    seats[0]->type("1\r");
    // Bo's seat is played at once, long before any turn clock would run
    // out; then it is Cilla's turn.
    ASSERT_TRUE(seats[2]->waitFor("bo (dator) lade", 5000)) << seats[2]->screen();
    seats[1] = std::make_unique<Seat>(runtime, tableArgs("bo"));
    ASSERT_TRUE(seats[1]->screenShows("Dina kort")) << seats[1]->screen();
    EXPECT_TRUE(seats[0]->waitFor("bo är tillbaka vid bordet.") || seats[2]->waitFor("bo är tillbaka vid bordet."));
    ASSERT_TRUE(playToTheEnd(seats));
    for (auto& seat : seats) EXPECT_TRUE(seat->screenShows(" vann.")) << seat->screen();
}

// The line a person who leaves during a game is left with: who plays the
// seat now, and the exact command that takes it back, with the game by
// the path it was run from, since no usual PATH finds a build.
std::string leaveLine(const std::string& table, const std::string& name) {
    return "En dator spelar nu din plats vid bordet fika. Du tar tillbaka den med\n  " + std::string(KARBUNGA_BINARY) +
           " --table=" + table + " --name=" + name + "\n";
}

// The ways out of a table during a game.
enum class Leaving { Menu, CtrlC, HangUp };

void leave(Seat& seat, Leaving how) {
    switch (how) {
        case Leaving::Menu:
            seat.type("\x1b");
            // The table's menu, without tips off the seat's turn.
            ASSERT_TRUE(seat.screenShows("Karbunga 77 :: Bordet fika\n")) << seat.screen();
            ASSERT_TRUE(seat.screenShows("1. Fortsätt spelet\n2. Regler\n3. Lämna bordet\n")) << seat.screen();
            seat.type("3\r");
            ASSERT_TRUE(seat.waitFor("Vill du lämna bordet? (j/n)"));
            seat.type("j");
            return;
        case Leaving::CtrlC: seat.type("\x03"); return;
        // As when the terminal is closed.
        case Leaving::HangUp: seat.signal(SIGHUP); return;
    }
}

// Leaving from the table's menu, with Ctrl+C or by a closed terminal: the
// seat goes to a computer, the others are told, the person is told how to
// come back, and the program ends as it was asked to; the last to leave
// closes the table.
TEST(Tables, LeavingFromTheMenuWithCtrlCOrAClosedTerminal) {
    struct LeaveCase {
        Leaving how;
        // How the program ends: 0 for its own exit, else the signal.
        int signal;
    };
    for (const LeaveCase leaving : {LeaveCase{Leaving::Menu, 0}, LeaveCase{Leaving::CtrlC, SIGINT},
                                    LeaveCase{Leaving::HangUp, SIGHUP}}) {
        SCOPED_TRACE(static_cast<int>(leaving.how));
        Runtime runtime;
        auto seats = seatPeople(runtime, {"anna", "bo"});
        seats[0]->type("\r");
        ASSERT_TRUE(seats[1]->screenShows("Väntar på anna"));
        leave(*seats[1], leaving.how);
        const int status = seats[1]->waitForExit();
        if (leaving.signal == 0) {
            EXPECT_EQ(status, 0);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == leaving.signal) << status;
        }
        EXPECT_TRUE(seats[1]->terminalAsFound());
        EXPECT_TRUE(endsWith(withoutReturns(seats[1]->shown()), leaveLine("fika", "bo"))) << seats[1]->shown();
        seats[0]->type("1\r");
        EXPECT_TRUE(seats[0]->waitFor("bo lämnade bordet; en dator spelar på platsen.")) << seats[0]->screen();
        EXPECT_TRUE(seats[0]->waitFor("bo (dator) lade"));
        // The last person's Ctrl+C closes the table, after the same line.
        seats[0]->type("\x03");
        const int last = seats[0]->waitForExit();
        EXPECT_TRUE(WIFSIGNALED(last) && WTERMSIG(last) == SIGINT) << last;
        EXPECT_TRUE(seats[0]->terminalAsFound());
        EXPECT_TRUE(endsWith(withoutReturns(seats[0]->shown()), leaveLine("fika", "anna"))) << seats[0]->shown();
        EXPECT_TRUE(runtime.serverGone());
    }
}

// The opener decides whether the table offers tips, and the lobby tells
// everyone, with the computers' level; the menu has them only for the
// seat whose turn it is, and at a table without tips for nobody.
TEST(Tables, TipsOnlyOnOnesOwnTurnAndWhereTheOpenerAllowed) {
    struct TipsCase {
        std::vector<std::string> opening;
        std::string lobbyLines;
        bool tips;
    };
    const TipsCase cases[] = {
        {{}, "Datorernas nivå: normal\nTips: ja, i menyn för den vars tur det är\n", true},
        {{"--tips=no", "--level=hard"}, "Datorernas nivå: svår\nTips: nej, inte vid det här bordet\n", false},
    };
    const std::string withTips = "1. Fortsätt spelet\n2. Tips\n3. Regler\n4. Lämna bordet\n";
    const std::string withoutTips = "1. Fortsätt spelet\n2. Regler\n3. Lämna bordet\n";
    for (const TipsCase& tipsCase : cases) {
        SCOPED_TRACE(tipsCase.lobbyLines);
        Runtime runtime;
        auto seats = seatPeople(runtime, {"anna", "bo"}, tipsCase.opening);
        for (auto& seat : seats) EXPECT_TRUE(seat->screenShows(tipsCase.lobbyLines)) << seat->screen();
        seats[0]->type("\r");
        // The first game starts at the first seat: anna's turn.
        ASSERT_TRUE(seats[0]->screenShows(kPrompt)) << seats[0]->screen();
        ASSERT_TRUE(seats[1]->screenShows("Väntar på anna")) << seats[1]->screen();
        for (auto& seat : seats) seat->type("\x1b");
        EXPECT_TRUE(seats[0]->screenShows(tipsCase.tips ? withTips : withoutTips)) << seats[0]->screen();
        EXPECT_TRUE(seats[1]->screenShows(withoutTips)) << seats[1]->screen();
        if (tipsCase.tips) {
            seats[0]->type("2\r");
            EXPECT_TRUE(seats[0]->screenShows("Den svåra nivån skulle lägga kort")) << seats[0]->screen();
        }
        for (auto& seat : seats) {
            seat->signal(SIGKILL);
            seat->waitForExit();
        }
        EXPECT_TRUE(runtime.serverGone());
    }
}

// Every screen the terminal was shown, from each clear to the next.
std::vector<std::string> screensShown(const Seat& seat) {
    std::vector<std::string> screens;
    const std::string shown = withoutReturns(seat.shown());
    for (std::size_t at = shown.find(kClear); at != std::string::npos;) {
        const std::size_t start = at + kClear.size();
        at = shown.find(kClear, start);
        screens.push_back(shown.substr(start, at == std::string::npos ? std::string::npos : at - start));
    }
    return screens;
}

// The text with every run of blanks and line ends as one blank: a line
// broken to the window's width reads as it was written.
std::string flattened(const std::string& text) {
    std::string flat;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || flat.empty() || flat.back() != ' ') flat += blank ? ' ' : c;
    }
    return flat;
}

// What is wrong with a screen in a window of the size, empty for nothing:
// its first row is the title, it takes no more rows or columns than the
// window has, and it ends with what the person may do, a prompt last.
std::string screenFault(std::string screen, int rows, int columns) {
    // What the person typed at the prompt is theirs, not the screen's.
    const std::size_t prompt = screen.find(kPrompt);
    if (prompt != std::string::npos) screen.erase(prompt + kPrompt.size());
    if (screen.rfind("Karbunga 77 :: ", 0) != 0) return "no title on the first row";
    int taken = 1;
    int column = 0;
    for (std::size_t at = 0; at < screen.size(); ++at) {
        if (screen[at] == '\n') {
            ++taken;
            column = 0;
        } else if ((screen[at] & 0xc0) != 0x80 && ++column > columns) {
            return "a line wider than the window";
        }
    }
    if (taken > rows) return std::to_string(taken) + " rows";
    const std::string flat = flattened(screen);
    for (const std::string& last : {kPrompt, std::string("(Escape: meny, S: säg något)"), std::string("Escape lämnar bordet."),
                                    std::string("för att ta tillbaka platsen.")}) {
        if (endsWith(flat, last)) return "";
    }
    return "no prompt on the last row";
}

// Eight seats, two people playing: every screen either of them is shown,
// in the lobby, waiting, on their own turn, with notices and at the end,
// keeps its title on the first row and its prompt on the last, within
// the window; a third person comes and goes to make the notices.
class TableScreens : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TableScreens, FitTheWindowWithTheTitleFirstAndThePromptLast) {
    const auto [rows, columns] = GetParam();
    Runtime runtime;
    std::vector<std::unique_ptr<Seat>> seats;
    for (const std::vector<std::string>& args :
         {tableArgs("anna", {"--computers=5"}), tableArgs("bo"), tableArgs("cilla", {"--level=hard"})}) {
        seats.push_back(std::make_unique<Seat>(runtime, args, 0, "", 0, std::vector<std::string>{},
                                               std::pair<int, int>{rows, columns}));
        ASSERT_TRUE(seats.front()->screenShows(std::to_string(seats.size()) + ". " + args[1].substr(7)))
            << seats.front()->screen();
    }
    Seat& anna = *seats[0];
    Seat& bo = *seats[1];
    const auto fits = [&](Seat& seat, const std::string& shows) {
        EXPECT_TRUE(seat.waitUntil([&] {
            return flattened(seat.screen()).find(flattened(shows)) != std::string::npos &&
                   screenFault(seat.screen(), rows, columns).empty();
        })) << screenFault(seat.screen(), rows, columns) << "\n"
            << seat.screen();
    };
    // The lobby: the host is told who came, and the joiner who sets the
    // level that their own settings do not count here.
    fits(anna, "cilla satte sig vid bordet.");
    fits(anna, "8. Spelare 8 (dator)");
    fits(*seats[2], "Bordet fika fanns redan; dess egna inställningar gäller");
    fits(bo, "Väntar på att anna börjar spelet. Escape lämnar bordet.");
    anna.type("\r");
    // anna's turn, the others wait; then cilla leaves and everyone is told.
    fits(anna, kPrompt);
    fits(bo, "Väntar på anna");
    seats[2]->type("\x03");
    seats[2]->waitForExit();
    fits(anna, "cilla lämnade bordet; en dator spelar på platsen.");
    fits(bo, "cilla lämnade bordet; en dator spelar på platsen.");
    seats.pop_back();
    anna.type("1\r");
    fits(bo, kPrompt);
    // Card 1 at every prompt not yet answered, to the end.
    std::vector<std::size_t> answered(seats.size(), 0);
    ASSERT_TRUE(anna.waitUntil(
        [&] {
            for (std::size_t index = 0; index < seats.size(); ++index) {
                Seat& seat = *seats[index];
                seat.drain(5);
                const std::size_t prompt = seat.shown().rfind(kPrompt);
                if (prompt != std::string::npos && prompt >= answered[index] && endsWith(seat.screen(), kPrompt)) {
                    answered[index] = seat.shown().size();
                    seat.type("1\r");
                }
            }
            return anna.screen().find("Ställning") != std::string::npos;
        },
        120000));
    fits(anna, "Enter börjar ett nytt spel, Escape lämnar bordet.");
    fits(bo, "anna kan börja ett nytt spel. Escape lämnar bordet.");
    // Not only the last: every screen they were shown.
    for (const auto& seat : seats) {
        for (const std::string& screen : screensShown(*seat)) {
            EXPECT_EQ(screenFault(screen, rows, columns), "") << screen;
        }
        seat->signal(SIGKILL);
        seat->waitForExit();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TableScreens,
                         testing::Values(std::pair{24, 80}, std::pair{20, 60}, std::pair{50, 200}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.second) + "x" + std::to_string(info.param.first);
                         });

TEST(Tables, WhenTheHostLeavesTheNextPersonHosts) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo", "cilla"});
    seats[0]->type("\x1b");
    EXPECT_EQ(seats[0]->waitForExit(), 0);
    ASSERT_TRUE(seats[1]->screenShows("1. bo (värd) (du)")) << seats[1]->screen();
    EXPECT_TRUE(seats[1]->screenShows("Enter börjar spelet"));
    EXPECT_TRUE(seats[2]->screenShows("Väntar på att bo börjar spelet"));
    seats[1]->type("\r");
    seats.erase(seats.begin());
    ASSERT_TRUE(playToTheEnd(seats));
    // The evening so far is on the end screen.
    EXPECT_TRUE(seats[1]->screenShows("Spel vid bordet i kväll: 1")) << seats[1]->screen();
    // The host starts the next game with the same seats.
    seats[0]->type("\r");
    EXPECT_TRUE(seats[0]->waitUntil([&] {
        return seats[0]->screen().find("Dina kort") != std::string::npos ||
               seats[1]->screen().find("Dina kort") != std::string::npos;
    }));
    for (auto& seat : seats) {
        seat->signal(SIGKILL);
        seat->waitForExit();
    }
    EXPECT_TRUE(runtime.serverGone());
}

TEST(Tables, AKilledServerEndsEveryClientWithItsTerminalBack) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"});
    seats[0]->type("\r");
    ASSERT_TRUE(seats[1]->screenShows("Dina kort"));
    ASSERT_NE(runtime.server(), 0);
    runtime.stopServer(SIGKILL);
    for (auto& seat : seats) {
        const int status = seat->waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(seat->shown().find("karbunga77: bordet fika stängdes: kontakten med bordets server bröts\r\n"),
                  std::string::npos)
            << seat->shown();
        EXPECT_TRUE(seat->terminalAsFound());
    }
}

TEST(Tables, ANameTakenGetsANumber) {
    Runtime runtime;
    Seat first(runtime, tableArgs("anna"));
    ASSERT_TRUE(first.screenShows("1. anna (värd) (du)"));
    Seat second(runtime, tableArgs("anna"));
    EXPECT_TRUE(second.screenShows("2. anna2 (du)")) << second.screen();
    EXPECT_TRUE(first.screenShows("anna2 satte sig vid bordet."));
}

// Who cannot sit down is told why, and the table goes on without them.
TEST(Tables, WhoCannotSitDownIsToldWhy) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"});
    seats[0]->type("\r");
    ASSERT_TRUE(seats[1]->screenShows("Dina kort"));
    // Who only watches opens no table.
    Seat nothing(runtime, {"--table=ingen", "--name=cilla", "--watch"});
    int status = nothing.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(nothing.shown().find("karbunga77: inget bord ingen är öppet att titta på"), std::string::npos)
        << nothing.shown();

    // A table whose own socket cannot be made is not opened.
    const std::string nowhere = runtime.root() + "/missing/fika";
    Seat unreachable(runtime, {"--table=ute", "--name=anna", "--socket=" + nowhere});
    status = unreachable.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(unreachable.shown().find("karbunga77: bordet ute kan inte lyssna på " + nowhere), std::string::npos)
        << unreachable.shown();
    EXPECT_TRUE(seats[0]->screenShows("Dina kort"));
}

TEST(Tables, AStaleSocketIsReplaced) {
    Runtime runtime;
    mkdir(runtime.folder().c_str(), 0700);
    // A socket that a dead server left behind.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = runtime.folder() + "/server";
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    Seat anna(runtime, tableArgs("anna"));
    EXPECT_TRUE(anna.screenShows("1. anna (värd) (du)")) << anna.shown();
    anna.type("\x1b");
    EXPECT_EQ(anna.waitForExit(), 0);
    EXPECT_TRUE(runtime.serverGone());
}

TEST(Tables, AFolderOthersCanEnterIsRefused) {
    Runtime runtime;
    mkdir(runtime.folder().c_str(), 0700);
    chmod(runtime.folder().c_str(), 0755);
    Seat anna(runtime, tableArgs("anna"));
    const int status = anna.waitForExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(anna.shown().find("karbunga77: mappen " + runtime.folder() +
                                " är öppen för andra (rättigheter 755, ska vara 700)"),
              std::string::npos)
        << anna.shown();
    EXPECT_EQ(runtime.server(), 0);
}

// Another local account comes in through a socket it can reach, and only
// to a table that admits it.
TEST(Tables, AnotherUserIsRefusedUnlessAllowed) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to run a client as nobody";
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    // The game must be within nobody's reach, folders and all.
    const pid_t probe = fork();
    if (probe == 0) _exit(setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0 && access(KARBUNGA_BINARY, X_OK) == 0 ? 0 : 1);
    int reachable = 0;
    waitpid(probe, &reachable, 0);
    if (reachable != 0) GTEST_SKIP() << "nobody cannot run " << KARBUNGA_BINARY;
    Runtime runtime;
    const std::string shared = runtime.root() + "/shared";
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 01777);
    const std::string theirs = runtime.root() + "/nobody";
    mkdir(theirs.c_str(), 0700);
    chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid);

    Seat anna(runtime, {"--table=fika", "--name=anna", "--socket=" + shared + "/fika"});
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    chmod((shared + "/fika").c_str(), 0666);
    Seat refused(runtime, {"--table=fika", "--name=gast", "--socket=" + shared + "/fika"}, nobody->pw_uid, theirs);
    const int status = refused.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << refused.shown();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(refused.shown().find("du är inte välkommen vid bordet fika"), std::string::npos) << refused.shown();

    Seat host(runtime, {"--table=kafe", "--name=bo", "--allow=nobody", "--socket=" + shared + "/kafe"});
    ASSERT_TRUE(host.screenShows("1. bo (värd) (du)"));
    chmod((shared + "/kafe").c_str(), 0666);
    Seat guest(runtime, {"--table=kafe", "--name=gast", "--socket=" + shared + "/kafe"}, nobody->pw_uid, theirs);
    EXPECT_TRUE(host.screenShows("2. gast")) << host.screen() << guest.shown();
    // Admitted to the table that allows it, not to the other one.
    EXPECT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    EXPECT_EQ(anna.screen().find("gast"), std::string::npos);
}

// A socket listening at the path, as a server of one's own would: -1 when
// it cannot be made.
int listenAt(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A raw connection to the user's server.
int connectRaw(const Runtime& runtime) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = runtime.folder() + "/server";
    std::strcpy(address.sun_path, path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the server closes the connection within the time.
bool closedByServer(int fd, int timeoutMs = 5000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (Clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return true;
    }
    return false;
}

void sendAll(int fd, const std::string& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

std::string helloFrame(const std::string& name) {
    Hello hello;
    hello.table = "fika";
    hello.name = name;
    return frameBytes(MessageType::Hello, encodeHello(hello));
}

TEST(Tables, BrokenFramesDropOnlyTheirSender) {
    Runtime runtime;
    Seat anna(runtime, tableArgs("anna"));
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    const std::string hello = helloFrame("bo");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"unknown version", std::string("\x07\x01\x00\x00", 4)},
        {"unknown type", std::string("\x01\x7f\x00\x00", 4)},
        {"oversized", std::string("\x01\x01\xff\xff", 4) + std::string(100, 'x')},
        {"malformed hello", frameBytes(MessageType::Hello, "\x04" "fika")},
        {"a card before a hello", frameBytes(MessageType::Lay, encodeLay({0}))},
        {"a lobby from a client", hello + frameBytes(MessageType::Lobby, encodeLobby({"fika", 0, 0, {{"x", false}}, {}}))},
    };
    for (const auto& [what, bytes] : cases) {
        const int fd = connectRaw(runtime);
        ASSERT_GE(fd, 0);
        sendAll(fd, bytes);
        EXPECT_TRUE(closedByServer(fd)) << what;
        close(fd);
    }
    // A frame cut short, then the connection closed.
    const int cut = connectRaw(runtime);
    sendAll(cut, hello.substr(0, hello.size() - 2));
    close(cut);
    // The table and its person carry on: once the dropped "bo" is gone
    // from her screen, a newcomer sits down beside her.
    ASSERT_TRUE(anna.waitUntil([&] { return anna.screen().find("2. bo") == std::string::npos; })) << anna.screen();
    Seat bo(runtime, tableArgs("bo"));
    EXPECT_TRUE(anna.screenShows("2. bo")) << anna.screen();
    anna.type("\r");
    EXPECT_TRUE(bo.screenShows("Dina kort")) << bo.screen() << "\n----\n" << anna.screen();
}

// Nobody types: the clock runs out for each in turn, a computer lays for
// them and everyone is told; after two such turns the seat is handed to
// a computer until a key brings its person back.
TEST(Tables, TheClockPlaysForWhoWalksAway) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"}, {"--turn-time=1"});
    ASSERT_TRUE(seats[1]->screenShows("Tid för varje tur: 1 s")) << seats[1]->screen();
    seats[0]->type("\r");
    ASSERT_TRUE(seats[1]->waitFor("Tiden tog slut för anna; en dator lade turens kort.")) << seats[1]->screen();
    ASSERT_TRUE(seats[1]->waitFor("anna svarar inte; en dator spelar på platsen tills anna trycker på en tangent."))
        << seats[1]->screen();
    ASSERT_TRUE(seats[0]->screenShows("En dator spelar för dig. Tryck på en tangent för att ta tillbaka platsen."))
        << seats[0]->screen();
    seats[0]->type("x");
    EXPECT_TRUE(seats[1]->waitFor("anna är tillbaka vid bordet.")) << seats[1]->screen();
}

// Someone arriving during a game watches it: the table and every card,
// never a hand; everyone sees who watches. At the next game they sit
// down in a computer's seat, and who only watches goes on watching.
TEST(Tables, ALatecomerWatchesAndSitsDownAtTheNextGame) {
    Runtime runtime;
    Seat anna(runtime, tableArgs("anna", {"--computers=7", "--seed=31", "--turn-time=0"}));
    ASSERT_TRUE(anna.screenShows("8. Spelare 8 (dator)")) << anna.screen();
    anna.type("\r");
    ASSERT_TRUE(anna.screenShows(kPrompt)) << anna.screen();
    Seat dave(runtime, tableArgs("dave"));
    ASSERT_TRUE(dave.screenShows("Du tittar på och får en plats vid nästa spel.")) << dave.screen();
    Seat eva(runtime, tableArgs("eva", {"--watch"}));
    ASSERT_TRUE(eva.screenShows("Du tittar på.")) << eva.screen();
    // The person typing a card is told, and not drawn over until the card.
    ASSERT_TRUE(anna.screenShows("eva tittar på.")) << anna.screen();
    // Every card anna lays reaches the watchers as it is laid.
    const std::size_t laidBefore = countOf(dave.shown(), "anna lade ");
    const std::size_t prompts = countOf(anna.shown(), kPrompt);
    anna.type("1\r");
    EXPECT_TRUE(dave.waitUntil([&] { return countOf(dave.shown(), "anna lade ") > laidBefore; })) << dave.screen();
    EXPECT_TRUE(dave.screenShows("Tittar på: dave, eva")) << dave.screen();
    EXPECT_TRUE(anna.screenShows("Tittar på: dave, eva")) << anna.screen();
    // Play on to the end; the watchers never see a hand.
    ASSERT_TRUE(playToTheEnd(std::vector<Seat*>{&anna}, {&dave, &eva}, {prompts})) << anna.screen();
    ASSERT_TRUE(dave.screenShows("Du tittar på och får en plats vid nästa spel. Escape lämnar bordet."))
        << dave.screen();
    for (Seat* watcher : {&dave, &eva}) {
        EXPECT_EQ(watcher->shown().find("Dina kort"), std::string::npos) << watcher->shown();
        EXPECT_EQ(watcher->shown().find(kPrompt), std::string::npos);
    }
    anna.type("\r");
    // Dave has a computer's seat now: seven computers gave way to one person.
    ASSERT_TRUE(dave.screenShows("Dina kort")) << dave.screen();
    EXPECT_TRUE(dave.screenShows("Datorer spelar plats 3-8.")) << dave.screen();
    EXPECT_TRUE(eva.screenShows("Tittar på: eva")) << eva.screen();
    EXPECT_TRUE(eva.screenShows("Du tittar på.")) << eva.screen();
}

// Hard computers think apart from the loop that serves the table: a game
// with three of them plays to its end, each of their cards reaching the
// person as it is laid.
TEST(Tables, HardComputersPlayAGameToItsEnd) {
    Runtime runtime;
    Seat anna(runtime, tableArgs("anna", {"--computers=3", "--level=hard", "--seed=5", "--turn-time=0"}));
    ASSERT_TRUE(anna.screenShows("Datorernas nivå: svår")) << anna.screen();
    anna.type("\r");
    ASSERT_TRUE(playToTheEnd(std::vector<Seat*>{&anna})) << anna.screen();
    EXPECT_GT(countOf(anna.shown(), " (dator) lade "), 0u) << anna.shown();
}

// Between games the host sets the computers with + - and N; during a game
// the host hands a seat to a computer from the menu, and a key takes it
// back.
TEST(Tables, TheHostSetsTheComputersAndHandsOverASeat) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"}, {"--seed=5", "--turn-time=0"});
    Seat& anna = *seats[0];
    Seat& bo = *seats[1];
    ASSERT_TRUE(anna.screenShows("Datorer till nästa spel: 0, nivå normal.")) << anna.screen();
    EXPECT_EQ(bo.screen().find("Datorer till nästa spel"), std::string::npos) << bo.screen();
    // Each key changes what the host's screen shows: the next one starts
    // from there.
    anna.type("+");
    ASSERT_TRUE(bo.screenShows("3. Spelare 3 (dator)")) << bo.screen();
    ASSERT_TRUE(anna.screenShows("Datorer till nästa spel: 1, nivå normal.")) << anna.screen();
    anna.type("n");
    ASSERT_TRUE(bo.screenShows("Datorernas nivå: svår")) << bo.screen();
    ASSERT_TRUE(anna.screenShows("Datorer till nästa spel: 1, nivå svår.")) << anna.screen();
    anna.type("-");
    ASSERT_TRUE(anna.screenShows("Datorer till nästa spel: 0, nivå svår.")) << anna.screen();
    EXPECT_EQ(anna.screen().find("3. Spelare 3"), std::string::npos) << anna.screen();
    anna.type("\r");
    ASSERT_TRUE(anna.screenShows(kPrompt)) << anna.screen();
    // Anna's turn: the menu has the tips, and the host's last entry.
    anna.type("\x1b");
    ASSERT_TRUE(anna.screenShows("5. Ge en plats till en dator")) << anna.screen();
    anna.type("5\r");
    ASSERT_TRUE(anna.screenShows("2. bo")) << anna.screen();
    anna.type("2\r");
    ASSERT_TRUE(bo.screenShows("En dator spelar för dig. Tryck på en tangent för att ta tillbaka platsen."))
        << bo.screen();
    EXPECT_TRUE(bo.waitFor("Värden lät en dator spela för bo tills bo trycker på en tangent.")) << bo.screen();
    bo.type("x");
    EXPECT_TRUE(anna.waitFor("bo är tillbaka vid bordet.")) << anna.screen();
    // Nobody else's menu offers it.
    bo.type("\x1b");
    ASSERT_TRUE(bo.screenShows("Lämna bordet")) << bo.screen();
    EXPECT_EQ(bo.screen().find("Ge en plats till en dator"), std::string::npos) << bo.screen();
}

// A host who does not start within the clock lets the others start.
TEST(Tables, AnIdleHostHoldsNobodyUp) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"}, {"--turn-time=1"});
    ASSERT_TRUE(seats[1]->screenShows("Värden har inte börjat: Enter börjar spelet")) << seats[1]->screen();
    seats[1]->type("\r");
    EXPECT_TRUE(seats[1]->screenShows("Dina kort")) << seats[1]->screen();
    EXPECT_TRUE(seats[0]->screenShows("Dina kort")) << seats[0]->screen();
}

// What a connection has been sent and not yet read, as frames.
std::vector<Frame> framesWaiting(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<Frame> frames;
    Frame frame;
    while (popFrame(bytes, frame) == FrameStatus::Complete) frames.push_back(frame);
    return frames;
}

// Someone coming and going in a loop can not get a person who reads
// slowly dropped: the loop is soon refused, and the person keeps the seat.
TEST(Tables, ComingAndGoingInALoopBuriesNobody) {
    Runtime runtime;
    Seat anna(runtime, tableArgs("anna"));
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    const int sleeper = connectRaw(runtime);
    ASSERT_GE(sleeper, 0);
    sendAll(sleeper, helloFrame("sover"));
    ASSERT_TRUE(anna.screenShows("2. sover"));
    int seated = 0;
    int refusedTooOften = 0;
    for (int round = 0; round < 400; ++round) {
        const int fd = connectRaw(runtime);
        ASSERT_GE(fd, 0);
        sendAll(fd, helloFrame("gast"));
        const std::vector<Frame> frames = [&] {
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 5000);
            return framesWaiting(fd);
        }();
        ASSERT_FALSE(frames.empty());
        Refused refused;
        if (frames[0].type == MessageType::Refused && decodeRefused(frames[0].body, refused) &&
            refused.reason == RefusalReason::TooOften) {
            ++refusedTooOften;
        } else {
            ++seated;
        }
        close(fd);
    }
    // A few at once sit down (the account's first two are anna and the
    // sleeper); the rest of a loop this fast is refused.
    EXPECT_GE(seated, 6);
    EXPECT_LT(seated, 40);
    EXPECT_EQ(seated + refusedTooOften, 400);
    EXPECT_TRUE(anna.screenShows("gast lämnade bordet.")) << anna.screen();

    // The sleeper still sits there, and what waits for it ends with the
    // table as it is now.
    Lobby last;
    for (const Frame& frame : framesWaiting(sleeper)) {
        if (frame.type == MessageType::Lobby) {
            ASSERT_TRUE(decodeLobby(frame.body, last));
        }
    }
    ASSERT_EQ(last.seats.size(), 2u);
    EXPECT_EQ(last.seats[1].name, "sover");
    EXPECT_EQ(anna.screen().find("sover lämnade"), std::string::npos) << anna.screen();
    close(sleeper);
    EXPECT_TRUE(anna.screenShows("sover lämnade bordet.")) << anna.screen();
}

// A connection that only watches and never reads: its socket fills within
// the first games, and the person at the table plays game after game at
// full speed while nothing more goes into it.
TEST(Tables, AWatcherWhoNeverReadsHoldsNobodyUp) {
    Runtime runtime;
    Seat anna(runtime, tableArgs("anna", {"--computers=7", "--turn-time=0"}));
    ASSERT_TRUE(anna.screenShows("8. Spelare 8 (dator)")) << anna.screen();
    // Every prompt shown before each game starts has been answered.
    std::size_t answered = countOf(anna.shown(), kPrompt);
    anna.type("\r");
    // Arriving once the game is on, it watches rather than taking a seat.
    ASSERT_TRUE(anna.screenShows(kPrompt)) << anna.screen();
    const int sleeper = connectRaw(runtime);
    ASSERT_GE(sleeper, 0);
    Hello hello;
    hello.table = "fika";
    hello.name = "sover";
    hello.watchOnly = true;
    sendAll(sleeper, frameBytes(MessageType::Hello, encodeHello(hello)));
    ASSERT_TRUE(anna.screenShows("sover tittar på.")) << anna.screen();
    // Games until a whole game adds nothing to what waits in its socket,
    // which is full then, and five more after that.
    int unread = 0;
    int gamesWhileFull = 0;
    for (int game = 0; game < 200 && gamesWhileFull < 5; ++game) {
        const auto start = Clock::now();
        ASSERT_TRUE(playToTheEnd(std::vector<Seat*>{&anna}, {}, {answered})) << "game " << game << "\n" << anna.screen();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << "game " << game;
        int before = unread;
        ASSERT_EQ(ioctl(sleeper, FIONREAD, &unread), 0);
        if (unread == before) ++gamesWhileFull;
        answered = countOf(anna.shown(), kPrompt);
        anna.type("\r");
        ASSERT_TRUE(anna.waitUntil([&] { return anna.screen().find("Ställning") == std::string::npos; }))
            << anna.screen();
    }
    EXPECT_EQ(gamesWhileFull, 5) << unread << " bytes waiting";
    close(sleeper);
}

// A person in the game's menu is still at the table: the client reads the
// server meanwhile, and sees at once when it has gone.
TEST(Tables, TheMenuKeepsTheTableRead) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"});
    seats[0]->type("\r");
    ASSERT_TRUE(seats[1]->screenShows("Väntar på anna"));
    seats[1]->type("\x1b");
    ASSERT_TRUE(seats[1]->screenShows("3. Lämna bordet"));
    seats[1]->type("2\r");
    ASSERT_TRUE(seats[1]->waitFor("Tryck"));
    seats[0]->type("1\r");
    runtime.stopServer(SIGKILL);
    const int status = seats[1]->waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(seats[1]->shown().find("kontakten med bordets server bröts"), std::string::npos) << seats[1]->shown();
    EXPECT_TRUE(seats[1]->terminalAsFound());
}

// Seconds of processor time the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's closing parenthesis: state is the
    // third field, utime and stime the 14th and 15th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    if (fields.size() < 13) return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double busyFraction(pid_t pid, int ms) {
    const double before = cpuSeconds(pid);
    usleep(static_cast<useconds_t>(ms) * 1000);
    return (cpuSeconds(pid) - before) * 1000.0 / ms;
}

// A connection that never says hello is closed after a few seconds, and a
// server out of descriptors waits for them without spinning.
TEST(Tables, IdleConnectionsTimeOutAndAFullServerRests) {
    Runtime runtime;
    auto anna = std::make_unique<Seat>(runtime, tableArgs("anna"), 0, "", 48);
    ASSERT_TRUE(anna->screenShows("1. anna (värd) (du)"));
    std::vector<int> idle;
    for (int count = 0; count < 120; ++count) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (runtime.folder() + "/server").c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            break;
        }
        idle.push_back(fd);
    }
    ASSERT_GT(idle.size(), 48u);
    usleep(200000);
    EXPECT_LT(busyFraction(runtime.server(), 1000), 0.3);
    // Once the idle ones are gone, a person sits down as ever.
    for (int fd : idle) EXPECT_TRUE(closedByServer(fd, 20000));
    for (int fd : idle) close(fd);
    Seat bo(runtime, tableArgs("bo"));
    EXPECT_TRUE(anna->screenShows("2. bo", 20000)) << anna->screen();
}

// Twenty thousand idle connections from an account no table admits: each
// is closed at once, the server does not spin, and a new table opens.
TEST(Tables, ThousandsOfRefusedConnectionsStopNoTable) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to connect as nobody";
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    Runtime runtime;
    const std::string shared = runtime.root() + "/shared";
    mkdir(shared.c_str(), 0777);
    chmod(shared.c_str(), 01777);
    Seat anna(runtime, {"--table=fika", "--name=anna", "--socket=" + shared + "/fika"});
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    chmod((shared + "/fika").c_str(), 0666);

    // Two connecting processes: each may hold only so many descriptors.
    constexpr int kPerProcess = 10000;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < kPerProcess + 64) GTEST_SKIP() << "a process may not hold " << kPerProcess << " descriptors";
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    std::vector<pid_t> connectors;
    for (int process = 0; process < 2; ++process) {
        const pid_t pid = fork();
        if (pid == 0) {
            files.rlim_cur = files.rlim_max;
            if (setrlimit(RLIMIT_NOFILE, &files) != 0) _exit(125);
            if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(126);
            std::vector<int> held;
            for (int count = 0; count < kPerProcess; ++count) {
                const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strcpy(address.sun_path, (shared + "/fika").c_str());
                if (fd < 0) _exit(2);
                if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
                held.push_back(fd);
            }
            const char byte = 1;
            if (write(done[1], &byte, 1) != 1) _exit(1);
            pause();
            _exit(0);
        }
        connectors.push_back(pid);
    }
    close(done[1]);
    char byte;
    int connected = 0;
    const auto started = Clock::now();
    while (connected < 2 && read(done[0], &byte, 1) == 1) ++connected;
    const auto allIn = Clock::now();
    close(done[0]);
    EXPECT_EQ(connected, 2);
    EXPECT_LT(busyFraction(runtime.server(), 1000), 0.3);

    const auto opening = Clock::now();
    Seat bo(runtime, {"--table=kafe", "--name=bo"});
    EXPECT_TRUE(bo.screenShows("1. bo (värd) (du)", 20000)) << bo.screen();
    const auto opened = Clock::now();
    std::cout << "20000 refused connections in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(allIn - started).count()
              << " ms; a new table opened in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(opened - opening).count() << " ms\n";
    for (pid_t pid : connectors) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "connector ended with " << status;
    }
    EXPECT_TRUE(anna.screenShows("1. anna (värd) (du)"));
}

}  // namespace

namespace {

// Every frame a person's connection carries, decoded: the only hand in
// them is the seat's own, as the same game played in the test holds it,
// and the end carries none.
TEST(Tables, AConnectionCarriesNoHandButItsOwn) {
    Runtime runtime;
    constexpr std::uint32_t kSeed = 4711;
    Seat anna(runtime, tableArgs("anna", {"--seed=" + std::to_string(kSeed)}));
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    const int bo = connectRaw(runtime);
    ASSERT_GE(bo, 0);
    sendAll(bo, helloFrame("bo"));
    ASSERT_TRUE(anna.screenShows("2. bo"));
    anna.type("\r");

    Game game;
    Random random{kSeed};
    startGame(game, 2, random);
    std::string bytes;
    std::size_t annaPrompts = 0;
    bool ended = false;
    int turns = 0;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!ended && Clock::now() < end) {
        pollfd wait{bo, POLLIN, 0};
        if (poll(&wait, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t got = recv(bo, buffer, sizeof buffer, 0);
            ASSERT_GT(got, 0);
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        Frame frame;
        while (popFrame(bytes, frame) == FrameStatus::Complete) {
            if (frame.type == MessageType::End) {
                End over;
                ASSERT_TRUE(decodeEnd(frame.body, over));
                EXPECT_EQ(over.winner.hand, Hand{});
                ended = true;
                continue;
            }
            if (frame.type != MessageType::Turn) continue;
            Turn turn;
            ASSERT_TRUE(decodeTurn(frame.body, turn));
            ++turns;
            ASSERT_EQ(turn.view.seat, 1);
            // The view follows the game card by card: it is bo's own hand.
            ASSERT_EQ(turn.view.hand, game.seats[1].hand) << "view " << turns;
            if (turn.view.current == 1 && !gameOver(game) && game.current == 1) {
                sendAll(bo, frameBytes(MessageType::Lay, encodeLay({0})));
                layCard(game, 0, random);
            }
        }
        // Anna lays her first card whenever her prompt comes.
        anna.drain(0);
        const std::size_t prompts = countOf(anna.shown(), kPrompt);
        if (prompts > annaPrompts && game.current == 0 && !gameOver(game) &&
            anna.screen().find(kPrompt) != std::string::npos) {
            annaPrompts = prompts;
            anna.type("1\r");
            layCard(game, 0, random);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(gameOver(game));
    close(bo);
}

}  // namespace

namespace {

// Two 32-byte names that end in a two-byte letter: the second is made
// unique between characters, and everyone stays at the table.
TEST(Tables, UniqueNamesStayWholeCharacters) {
    Runtime runtime;
    const std::string name = std::string(30, 'a') + "ä";
    Seat first(runtime, tableArgs(name));
    ASSERT_TRUE(first.screenShows("1. " + name + " (värd) (du)")) << first.screen();
    Seat second(runtime, tableArgs(name));
    const std::string unique = std::string(30, 'a') + "2";
    EXPECT_TRUE(second.screenShows("2. " + unique + " (du)")) << second.screen();
    EXPECT_TRUE(first.screenShows(unique + " satte sig vid bordet.")) << first.screen();
    first.type("\r");
    EXPECT_TRUE(second.screenShows("Dina kort")) << second.screen();
}

// A person still at the table keeps the seat: the same account and name
// arriving during the game only watches, under a name of its own, and the
// game goes on.
TEST(Tables, ALiveSeatIsNeverTaken) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"});
    seats[0]->type("\r");
    ASSERT_TRUE(seats[0]->screenShows(kPrompt));
    Seat again(runtime, tableArgs("anna"));
    ASSERT_TRUE(again.screenShows("Du tittar på och får en plats vid nästa spel.")) << again.screen();
    EXPECT_TRUE(seats[1]->screenShows("Tittar på: anna2")) << seats[1]->screen();
    EXPECT_EQ(seats[1]->shown().find("anna lämnade bordet"), std::string::npos);
    seats[0]->type("1\r");
    EXPECT_TRUE(seats[1]->waitFor("anna lade")) << seats[1]->screen();
}

// A fake server at a --socket path: the client shows whose it is, and a
// name with a terminal's escape sequences in it never reaches the screen.
TEST(Tables, WhatAServerSendsIsCheckedBeforeTheScreen) {
    Runtime runtime;
    const std::string path = runtime.root() + "/fake";
    const int listener = listenAt(path);
    ASSERT_GE(listener, 0);
    const std::vector<std::string> hostile = {"\x1b]52;c;aGk=\x07", "\x1b]0;titel\x07", "anna\xe2\x80\xae"};
    for (const std::string& name : hostile) {
        Seat seat(runtime, {"--table=fika", "--name=bo", "--socket=" + path});
        const int fd = accept(listener, nullptr, nullptr);
        ASSERT_GE(fd, 0);
        sendAll(fd, frameBytes(MessageType::Lobby, encodeLobby({"fika", 0, 1, {{"anna", false}, {"bo", false}}, {}, false})));
        ASSERT_TRUE(seat.screenShows("Bordet hålls av användaren root.")) << seat.screen();
        sendAll(fd, frameBytes(MessageType::Notice, encodeNotice({NoticeKind::Joined, name})));
        const int status = seat.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << seat.shown();
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(seat.shown().find("kontakten med bordets server bröts"), std::string::npos) << seat.shown();
        EXPECT_EQ(seat.shown().find(name), std::string::npos);
        EXPECT_EQ(seat.shown().find("\x1b]"), std::string::npos);
        EXPECT_TRUE(seat.terminalAsFound());
        close(fd);
    }
    close(listener);
}

// The lines that tell others how to join are commands that work: the
// game's own path where the usual PATH would not find it, the socket
// where the table has one, and ssh only for a person who came that way.
TEST(Tables, TheLobbySaysHowToJoin) {
    Runtime runtime;
    const std::string socketPath = runtime.root() + "/fika";
    Seat anna(runtime, {"--table=fika", "--name=anna", "--socket=" + socketPath});
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    const std::string local = std::string("Andra sätter sig vid bordet med\n  ") + KARBUNGA_BINARY +
                              " --table=fika \\\n    --socket=" + socketPath + "\n";
    EXPECT_TRUE(anna.screenShows(local)) << anna.screen();
    EXPECT_EQ(anna.screen().find("ssh"), std::string::npos) << anna.screen();
    Seat bo(runtime, {"--table=fika", "--name=bo", "--socket=" + socketPath}, 0, "", 0,
            {"SSH_CONNECTION=127.0.0.1 4000 127.0.0.1 22"});
    ASSERT_TRUE(bo.screenShows("2. bo (du)")) << bo.screen();
    EXPECT_TRUE(bo.screenShows("och från en annan dator med\n  ssh -t root@")) << bo.screen();
    EXPECT_TRUE(bo.screenShows(std::string(" ") + KARBUNGA_BINARY + " --table=fika \\\n    --socket=" + socketPath + "\n"));
    // Joining by the socket never opens a table: a name that is not there is
    // said to be missing, and nothing new listens.
    Seat wrong(runtime, {"--table=kvall", "--name=cilla", "--socket=" + socketPath});
    int status = wrong.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << wrong.shown();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(wrong.shown().find("karbunga77: på " + socketPath + " finns inget bord kvall\r\n"), std::string::npos)
        << wrong.shown();
    EXPECT_EQ(wrong.shown().find("kan inte lyssna"), std::string::npos);
}

// A relative --socket is the caller's, wherever the server works from.
TEST(Tables, ARelativeSocketIsTheCallers) {
    Runtime runtime;
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(runtime.root().c_str()), 0);
    Seat anna(runtime, {"--table=fika", "--name=anna", "--socket=fika.sock"});
    ASSERT_EQ(chdir(before), 0);
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)")) << anna.screen();
    struct stat status {};
    ASSERT_EQ(lstat((runtime.root() + "/fika.sock").c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_TRUE(anna.screenShows(" \\\n    --socket=" + runtime.root() + "/fika.sock\n")) << anna.screen();
    Seat bo(runtime, {"--table=fika", "--name=bo", "--socket=" + runtime.root() + "/fika.sock"});
    EXPECT_TRUE(anna.screenShows("2. bo")) << anna.screen();
}

// Without a terminal a table would pile its screens up: one line, status 2.
TEST(Tables, WithoutATerminalOneLine) {
    Runtime runtime;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        for (const char* variable : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"}) unsetenv(variable);
        setenv("XDG_RUNTIME_DIR", runtime.root().c_str(), 1);
        execGame({"--table=fika", "--name=anna"});
    }
    close(out[1]);
    const std::string said = readAll(out[0]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(said, "karbunga77: ett bord behöver en terminal; använd ssh -t\n");
    EXPECT_EQ(runtime.server(), 0);
}

// Another account, run in a child of the test: nobody, or another system
// account the test may borrow. Null when the game is not within its reach.
const passwd* accountThatCanPlay(const char* name) {
    if (getuid() != 0) return nullptr;
    const passwd* entry = getpwnam(name);
    if (entry == nullptr) return nullptr;
    const uid_t user = entry->pw_uid;
    const gid_t group = entry->pw_gid;
    const pid_t probe = fork();
    if (probe == 0) _exit(setgid(group) == 0 && setuid(user) == 0 && access(KARBUNGA_BINARY, X_OK) == 0 ? 0 : 1);
    int reachable = 0;
    waitpid(probe, &reachable, 0);
    return reachable == 0 ? getpwnam(name) : nullptr;
}

// A runtime folder of the account's own under the test's.
std::string folderOf(const Runtime& runtime, const passwd& account) {
    const std::string folder = runtime.root() + "/" + account.pw_name;
    mkdir(folder.c_str(), 0700);
    EXPECT_EQ(chown(folder.c_str(), account.pw_uid, account.pw_gid), 0);
    return folder;
}

// A guest at another account's table who leaves during a game is told the
// command with the owner's name: the table name alone would open one of
// the guest's own.
TEST(Tables, AGuestWhoLeavesIsToldTheTableWithItsOwnersName) {
    const passwd* guestEntry = accountThatCanPlay("nobody");
    if (guestEntry == nullptr) GTEST_SKIP() << "needs root and the account nobody";
    const passwd guest = *guestEntry;
    Runtime runtime;
    const std::string theirs = folderOf(runtime, guest);
    runtime.alsoStop(theirs + "/karbunga77");
    Seat anna(runtime, {"--table=fika", "--name=anna", std::string("--allow=") + guest.pw_name});
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)")) << anna.screen();
    Seat gast(runtime, {"--table=fika", "--name=gast"}, guest.pw_uid, theirs);
    ASSERT_TRUE(anna.screenShows("2. gast")) << anna.screen() << gast.shown();
    anna.type("\r");
    ASSERT_TRUE(gast.screenShows("Väntar på anna")) << gast.screen();
    gast.type("\x03");
    const int status = gast.waitForExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(endsWith(withoutReturns(gast.shown()), leaveLine("fika@root", "gast"))) << gast.shown();
    EXPECT_TRUE(anna.screenShows("gast lämnade bordet; en dator spelar på platsen.")) << anna.screen();
}

// Friends on their own accounts meet at one table by its name alone,
// told whose table it is; a table of the same name that another account
// holds makes the name alone ambiguous, and NAME@USER picks.
TEST(Tables, TwoAccountsMeetAtOneTableByName) {
    const passwd* guestEntry = accountThatCanPlay("nobody");
    if (guestEntry == nullptr) GTEST_SKIP() << "needs root and the account nobody";
    const passwd guest = *guestEntry;
    Runtime runtime;
    const std::string theirs = folderOf(runtime, guest);
    runtime.alsoStop(theirs + "/karbunga77");

    Seat anna(runtime, {"--table=pub", "--name=anna", std::string("--allow=") + guest.pw_name});
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)")) << anna.screen();
    struct stat entry {};
    ASSERT_EQ(lstat((runtime.meeting() + "/pub@root").c_str(), &entry), 0);
    EXPECT_TRUE(S_ISSOCK(entry.st_mode));
    EXPECT_EQ(entry.st_uid, 0u);
    lstat(runtime.meeting().c_str(), &entry);
    EXPECT_EQ(entry.st_mode & 07777, 01777u);
    EXPECT_TRUE(anna.screenShows(std::string(KARBUNGA_BINARY) + " --table=pub@root\n")) << anna.screen();

    Seat gast(runtime, {"--table=pub", "--name=gast"}, guest.pw_uid, theirs);
    EXPECT_TRUE(anna.screenShows("2. gast")) << anna.screen() << gast.shown();
    EXPECT_TRUE(gast.screenShows("Bordet hålls av användaren root.")) << gast.screen();
    EXPECT_TRUE(gast.screenShows("2. gast (du)"));
    EXPECT_TRUE(gast.screenShows(std::string(KARBUNGA_BINARY) + " --table=pub@root\n")) << gast.screen();
    // No server of the guest's own was started for it.
    EXPECT_EQ(Runtime::serverIn(theirs + "/karbunga77"), 0);

    // A table of another name of anna's stays hers alone: the guest who
    // asks for it opens one of their own.
    Seat privat(runtime, {"--table=hemma", "--name=anna"});
    ASSERT_TRUE(privat.screenShows("1. anna (värd) (du)"));
    Seat own(runtime, {"--table=hemma", "--name=gast"}, guest.pw_uid, theirs);
    EXPECT_TRUE(own.screenShows("Bordet hålls av användaren " + std::string(guest.pw_name) + ".")) << own.screen();
    EXPECT_TRUE(own.screenShows("1. gast (värd) (du)")) << own.screen();
    EXPECT_EQ(privat.screen().find("gast"), std::string::npos);
}

TEST(Tables, TwoTablesOfOneNameAreToldApart) {
    const passwd* guestEntry = accountThatCanPlay("nobody");
    const passwd* otherEntry = guestEntry == nullptr ? nullptr : accountThatCanPlay("daemon");
    if (otherEntry == nullptr) GTEST_SKIP() << "needs root and the accounts nobody and daemon";
    const passwd guest = *getpwnam("nobody");
    const passwd other = *getpwnam("daemon");
    Runtime runtime;
    const std::string guestFolder = folderOf(runtime, guest);
    const std::string otherFolder = folderOf(runtime, other);
    runtime.alsoStop(guestFolder + "/karbunga77");
    runtime.alsoStop(otherFolder + "/karbunga77");

    Seat anna(runtime, {"--table=pub", "--name=anna", "--allow=nobody"});
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    Seat dora(runtime, {"--table=pub", "--name=dora", "--allow=nobody"}, other.pw_uid, otherFolder);
    ASSERT_TRUE(dora.screenShows("1. dora (värd) (du)")) << dora.screen();

    Seat unsure(runtime, {"--table=pub", "--name=gast"}, guest.pw_uid, guestFolder);
    const int status = unsure.waitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << unsure.shown();
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(unsure.shown().find("karbunga77: flera har ett bord som heter pub: pub@daemon, pub@root; "
                                  "välj ett med --table=pub@ANVÄNDARE\r\n"),
              std::string::npos)
        << unsure.shown();

    Seat picked(runtime, {"--table=pub@daemon", "--name=gast"}, guest.pw_uid, guestFolder);
    EXPECT_TRUE(dora.screenShows("2. gast")) << dora.screen() << picked.shown();
    EXPECT_TRUE(picked.screenShows("Bordet hålls av användaren daemon.")) << picked.screen();
    EXPECT_EQ(anna.screen().find("gast"), std::string::npos);
}

// Someone else listening at a table's entry (or at a --socket path) is
// not the table: NAME@USER refuses it and says whose it really is.
TEST(Tables, ASquattedSocketIsRefusedWithItsOwnerShown) {
    if (getpwnam("nobody") == nullptr) GTEST_SKIP() << "no user nobody";
    Runtime runtime;
    mkdir(runtime.meeting().c_str(), 01777);
    chmod(runtime.meeting().c_str(), 01777);
    const std::string entry = runtime.meeting() + "/pub@nobody";
    const std::string planted = runtime.root() + "/planted";
    for (const std::string& path : {entry, planted}) {
        const int listener = listenAt(path);
        ASSERT_GE(listener, 0);
        std::vector<std::string> args{"--table=pub@nobody", "--name=bo"};
        if (path == planted) args.push_back("--socket=" + planted);
        Seat bo(runtime, args);
        const int status = bo.waitForExit();
        ASSERT_TRUE(WIFEXITED(status)) << bo.shown();
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(bo.shown().find("karbunga77: bordet på " + path + " hålls av användaren root, inte av nobody\r\n"),
                  std::string::npos)
            << bo.shown();
        // Nothing was said to the squatter: not even a hello.
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        ASSERT_GE(fd, 0);
        char byte = 0;
        EXPECT_LE(recv(fd, &byte, 1, 0), 0);
        close(fd);
        close(listener);
    }
    EXPECT_EQ(runtime.server(), 0);
}

// The server a user starts keeps the hands from core files and from the
// user's own debuggers, as the game does: a process that may not be
// dumped has its /proc entries owned by root, whoever runs it.
TEST(Tables, TheServerIsShieldedLikeTheGame) {
    const passwd* guestEntry = accountThatCanPlay("nobody");
    if (guestEntry == nullptr) GTEST_SKIP() << "needs root and the account nobody";
    const passwd guest = *guestEntry;
    Runtime runtime;
    const std::string theirs = folderOf(runtime, guest);
    runtime.alsoStop(theirs + "/karbunga77");
    Seat gast(runtime, {"--table=fika", "--name=gast"}, guest.pw_uid, theirs);
    ASSERT_TRUE(gast.screenShows("1. gast (värd) (du)")) << gast.shown();
    const pid_t server = Runtime::serverIn(theirs + "/karbunga77");
    ASSERT_NE(server, 0);
    const std::string proc = "/proc/" + std::to_string(server);
    std::ifstream status(proc + "/status");
    std::string line;
    std::string uid;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) uid = line;
    }
    EXPECT_NE(uid.find("\t" + std::to_string(guest.pw_uid) + "\t"), std::string::npos) << uid;
    struct stat entry {};
    ASSERT_EQ(stat((proc + "/mem").c_str(), &entry), 0);
    EXPECT_EQ(entry.st_uid, 0u);
    std::ifstream limits(proc + "/limits");
    bool noCores = false;
    while (std::getline(limits, line)) {
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream words(line.substr(std::strlen("Max core file size")));
            std::string soft, hard;
            words >> soft >> hard;
            noCores = soft == "0" && hard == "0";
        }
    }
    EXPECT_TRUE(noCores);
}

// /tmp/karbunga77-UID made first by another account, or a link there: the
// user's tables go to a folder in the home, with one line that says so.
TEST(Tables, ASquattedTmpFolderMovesTheTablesHome) {
    const passwd* guestEntry = accountThatCanPlay("nobody");
    if (guestEntry == nullptr) GTEST_SKIP() << "needs root and the account nobody";
    const passwd guest = *guestEntry;
    const std::string squatted = "/tmp/karbunga77-" + std::to_string(guest.pw_uid);
    struct stat already {};
    if (lstat(squatted.c_str(), &already) == 0) GTEST_SKIP() << squatted << " exists already";
    Runtime runtime;
    const std::string home = folderOf(runtime, guest);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string moved = home + "/.cache/karbunga77-" + host;
    runtime.alsoStop(moved);
    const std::vector<std::pair<const char*, std::function<int()>>> squats = {
        {"a folder", [&] { return mkdir(squatted.c_str(), 0700); }},
        {"a link", [&] { return symlink(runtime.root().c_str(), squatted.c_str()); }},
    };
    for (const auto& [what, squat] : squats) {
        ASSERT_EQ(squat(), 0) << what;
        Seat gast(runtime, {"--table=fika", "--name=gast"}, guest.pw_uid, home, 0,
                  {"XDG_RUNTIME_DIR", "HOME=" + home});
        EXPECT_TRUE(gast.screenShows("1. gast (värd) (du)")) << what << "\n" << gast.shown();
        EXPECT_NE(gast.shown().find("karbunga77: " + squatted + " är upptagen av en annan användare; dina bord finns i "
                                    "stället i " + moved + "\r\n"),
                  std::string::npos)
            << what << "\n" << gast.shown();
        EXPECT_NE(Runtime::serverIn(moved), 0) << what;
        // The server the guest started is the guest's and theirs alone.
        struct stat folder {};
        ASSERT_EQ(lstat(moved.c_str(), &folder), 0);
        EXPECT_EQ(folder.st_uid, guest.pw_uid);
        EXPECT_EQ(folder.st_mode & 0777, 0700u);
        gast.type("\x1b");
        EXPECT_EQ(gast.waitForExit(), 0);
        if (const pid_t pid = Runtime::serverIn(moved)) kill(pid, SIGKILL);
        rmdir(squatted.c_str());
        unlink(squatted.c_str());
    }
}

}  // namespace

namespace {

const std::string kFixedDeal = "Fast giv: alla kort kan räknas ut";

// Everything a raw connection is sent within the time, decoded as turns:
// the first turn's view, once it has come.
bool firstTurn(int fd, Turn& turn, int timeoutMs = 5000) {
    std::string bytes;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        bytes.append(buffer, static_cast<std::size_t>(got));
        Frame frame;
        while (popFrame(bytes, frame) == FrameStatus::Complete) {
            if (frame.type == MessageType::Turn) return decodeTurn(frame.body, turn);
        }
    }
    return false;
}

// The server deals: two tables opened in the same instant by hellos that
// ask for no seed deal differently, and neither says its deal is fixed.
TEST(Tables, TheServerDrawsEachDealItself) {
    Runtime runtime;
    Seat anna(runtime, tableArgs("anna"));
    ASSERT_TRUE(anna.screenShows("1. anna (värd) (du)"));
    EXPECT_EQ(anna.screen().find(kFixedDeal), std::string::npos) << anna.screen();
    std::vector<Hand> dealt;
    for (const char* name : {"t1", "t2", "t3"}) {
        Hello hello;
        hello.table = name;
        hello.name = "a";
        const int host = connectRaw(runtime);
        const int guest = connectRaw(runtime);
        ASSERT_GE(host, 0);
        ASSERT_GE(guest, 0);
        sendAll(host, frameBytes(MessageType::Hello, encodeHello(hello)));
        hello.name = "b";
        usleep(50000);
        sendAll(guest, frameBytes(MessageType::Hello, encodeHello(hello)));
        usleep(50000);
        sendAll(host, frameBytes(MessageType::Start, ""));
        Turn turn;
        ASSERT_TRUE(firstTurn(host, turn)) << name;
        EXPECT_FALSE(turn.fixedDeal);
        dealt.push_back(turn.view.hand);
        close(host);
        close(guest);
    }
    // Deals drawn from the clock would repeat within its second.
    EXPECT_NE(dealt[0], dealt[1]);
    EXPECT_NE(dealt[1], dealt[2]);
    EXPECT_NE(dealt[0], dealt[2]);
}

// A table opened with a seed says so to everyone, in the lobby and on
// every screen of the game.
TEST(Tables, ASeededTableSaysItsDealIsFixed) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"}, {"--seed=12"});
    for (auto& seat : seats) EXPECT_TRUE(seat->screenShows(kFixedDeal)) << seat->screen();
    seats[0]->type("\r");
    ASSERT_TRUE(playToTheEnd(seats));
    for (auto& seat : seats) {
        const std::string shown = withoutReturns(seat->shown());
        std::size_t screens = 0;
        for (std::size_t at = shown.find(kClear); at != std::string::npos; at = shown.find(kClear, at + 1)) {
            const std::size_t next = shown.find(kClear, at + 1);
            const std::string screen = shown.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (screen.find("Dina kort") == std::string::npos) continue;
            ++screens;
            EXPECT_NE(screen.find(kFixedDeal), std::string::npos) << screen;
        }
        EXPECT_GT(screens, 1u);
    }
}

// A line said at a table reaches the other seat: from the lobby, with S
// at one's own card prompt and from the table's menu. One holding a
// control character never leaves the sayer's terminal, and a flood is
// held back with a line to the one flooding.
TEST(Tables, ALineSaidReachesTheOtherSeat) {
    Runtime runtime;
    auto seats = seatPeople(runtime, {"anna", "bo"}, {"--seed=11", "--turn-time=0"});
    Seat& anna = *seats[0];
    Seat& bo = *seats[1];
    const std::string ask = "Säg till bordet (Escape ångrar): ";
    bo.type("s");
    ASSERT_TRUE(bo.screenShows(ask)) << bo.screen();
    bo.type("hej anna, kör vi? 👋\r");
    ASSERT_TRUE(anna.screenShows("bo: hej anna, kör vi? 👋\n")) << anna.screen();
    EXPECT_TRUE(bo.screenShows("bo: hej anna, kör vi? 👋\n")) << bo.screen();

    anna.type("\r");
    ASSERT_TRUE(anna.screenShows(kPrompt)) << anna.screen();
    ASSERT_TRUE(bo.screenShows("(Escape: meny, S: säg något)")) << bo.screen();
    // Someone who only watches hears the table too.
    Seat eva(runtime, tableArgs("eva", {"--watch"}));
    ASSERT_TRUE(eva.screenShows("Du tittar på")) << eva.screen();
    anna.type("S");
    ASSERT_TRUE(anna.screenShows(ask)) << anna.screen();
    anna.type("ja!\r");
    ASSERT_TRUE(bo.screenShows("bo: hej anna, kör vi? 👋\nanna: ja!\n")) << bo.screen();
    ASSERT_TRUE(eva.screenShows("anna: ja!\n")) << eva.screen();
    // Her card prompt is back, with what was said above it.
    ASSERT_TRUE(anna.screenShows("anna: ja!\n")) << anna.screen();
    ASSERT_TRUE(anna.screenShows(kPrompt)) << anna.screen();

    // A C1 control character that would start a terminal's sequence.
    bo.type("s");
    ASSERT_TRUE(bo.screenShows(ask));
    bo.type("\xc2\x9b" "2J oj\r");
    ASSERT_TRUE(bo.screenShows("Raden sades inte: den får ha högst 200 tecken och inga styrtecken")) << bo.screen();

    bo.type("\x1b");
    ASSERT_TRUE(bo.screenShows("4. Säg något till bordet\n")) << bo.screen();
    bo.type("4\r");
    ASSERT_TRUE(bo.screenShows(ask)) << bo.screen();
    bo.type("från menyn\r");
    ASSERT_TRUE(anna.screenShows("bo: från menyn\n")) << anna.screen();
    EXPECT_EQ(anna.shown().find("2J oj"), std::string::npos);

    std::string flood;
    for (int line = 1; line <= 8; ++line) flood += "sflod " + std::to_string(line) + "\r";
    bo.type(flood);
    ASSERT_TRUE(bo.screenShows("Du har sagt mycket på kort tid; vänta en stund innan nästa rad.")) << bo.screen();
    ASSERT_TRUE(anna.screenShows("bo: flod 1\n")) << anna.screen();
    anna.drain(1000);
    EXPECT_EQ(anna.shown().find("bo: flod 8"), std::string::npos) << anna.screen();

    for (Seat* seat : {&anna, &bo, &eva}) {
        seat->signal(SIGKILL);
        seat->waitForExit();
    }
    EXPECT_TRUE(runtime.serverGone());
}

// The kept games in a state folder, each file's bytes, oldest first.
std::vector<std::string> keptFiles(const std::string& state) {
    std::vector<std::string> names;
    const std::string folder = state + "/karbunga77/games";
    if (DIR* dir = opendir(folder.c_str())) {
        // Only whole records: a record being written is "NAME.txt.new"
        // until it is renamed.
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            const std::string whole = ".txt";
            if (name[0] != '.' && name.size() > whole.size() && name.compare(name.size() - whole.size(), whole.size(), whole) == 0) {
                names.push_back(name);
            }
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> files;
    for (const std::string& name : names) {
        std::ifstream file(folder + "/" + name, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return files;
}

// A kept game's file as the game reads one.
bool keptRecordOf(const std::string& bytes, KeptRecord& record) {
    std::string content;
    return openRecord(bytes, "kept-game", kKeptVersion, content) == Opened::Good && decodeRecord(content, record);
}

// Three people at one table, each with a state folder of their own: when
// the game ends each keeps it, the three records are the same game with
// each person's own seat, and it replays through the rules to the end
// that was shown.
TEST(Tables, EveryPersonKeepsTheGameTheTablePlayed) {
    Runtime runtime;
    const char* names[] = {"anna", "bo", "cilla"};
    std::vector<std::unique_ptr<Seat>> seats;
    std::vector<std::string> states;
    for (const char* name : names) {
        states.push_back(runtime.root() + "/state-" + name);
        mkdir(states.back().c_str(), 0700);
        seats.push_back(std::make_unique<Seat>(runtime, tableArgs(name), 0, "", 0,
                                               std::vector<std::string>{"XDG_STATE_HOME=" + states.back()}));
        ASSERT_TRUE(seats.front()->screenShows(std::to_string(seats.size()) + ". " + name)) << seats.front()->screen();
    }
    seats[0]->type("\r");
    ASSERT_TRUE(playToTheEnd(seats));
    std::vector<KeptRecord> records(3);
    for (int seat = 0; seat < 3; ++seat) {
        std::vector<std::string> files;
        ASSERT_TRUE(seats[seat]->waitUntil([&] { return !(files = keptFiles(states[seat])).empty(); }));
        ASSERT_EQ(files.size(), 1u);
        ASSERT_TRUE(keptRecordOf(files[0], records[seat])) << files[0];
        EXPECT_EQ(records[seat].person, seat);
    }
    for (int seat = 0; seat < 3; ++seat) {
        KeptRecord same = records[seat];
        same.person = 0;
        EXPECT_EQ(encodeRecord(same), encodeRecord(records[0]));
        EXPECT_EQ(records[seat].seats[seat].name, names[seat]);
    }
    Game game;
    Random random;
    dealKept(records[0], game, random);
    for (const KeptCard& card : records[0].cards) {
        LayReport report;
        ASSERT_TRUE(layKept(game, random, card, report));
    }
    ASSERT_TRUE(gameOver(game));
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_TRUE(seats[seat]->screenShows(std::string(names[winner(game)]) + " vann.")) << seats[seat]->screen();
        EXPECT_EQ(seats[seat]->screen().find("(dator)"), std::string::npos) << seats[seat]->shown();
    }
    for (auto& seat : seats) {
        seat->type("\x1b");
        EXPECT_EQ(seat->waitForExit(), 0);
    }
}

// A record from a server is believed only once it replays through the
// rules: one that does not is not kept, and the table goes on.
TEST(Tables, ARecordThatDoesNotReplayIsNotKept) {
    Runtime runtime;
    const std::string state = runtime.root() + "/state";
    mkdir(state.c_str(), 0700);
    const std::string path = runtime.root() + "/fake";
    const int listener = listenAt(path);
    ASSERT_GE(listener, 0);
    Seat seat(runtime, {"--table=fika", "--name=bo", "--socket=" + path}, 0, "", 0, {"XDG_STATE_HOME=" + state});
    const int fd = accept(listener, nullptr, nullptr);
    ASSERT_GE(fd, 0);
    sendAll(fd, frameBytes(MessageType::Lobby, encodeLobby({"fika", 0, 1, {{"anna", false}, {"bo", false}}, {}, false})));
    ASSERT_TRUE(seat.screenShows("Bordet hålls av användaren root.")) << seat.screen();

    KeptRecord record;
    record.date = "2026-12-17 21:04";
    record.place = PlayedAt::Table;
    record.table = "fika";
    record.person = 1;
    record.seats = {KeptSeat{false, Level::Normal, "anna"}, KeptSeat{false, Level::Normal, "bo"}};
    record.deal = Random{31};
    layFirstCards(record);
    KeptRecord cheated = record;
    std::swap(cheated.cards[0], cheated.cards[1]);
    KeptRecord someoneElses = record;
    someoneElses.person = kEveryPerson;
    for (const std::string& body : {encodeRecord(cheated), encodeRecord(someoneElses), std::string("date\n")}) {
        sendAll(fd, frameBytes(MessageType::Record, body));
    }
    sendAll(fd, frameBytes(MessageType::Notice, encodeNotice({NoticeKind::Joined, "cilla"})));
    ASSERT_TRUE(seat.screenShows("cilla satte sig vid bordet.")) << seat.screen();
    EXPECT_TRUE(keptFiles(state).empty());

    sendAll(fd, frameBytes(MessageType::Record, encodeRecord(record)));
    std::vector<std::string> files;
    ASSERT_TRUE(seat.waitUntil([&] { return !(files = keptFiles(state)).empty(); }));
    KeptRecord kept;
    ASSERT_TRUE(keptRecordOf(files[0], kept));
    EXPECT_EQ(encodeRecord(kept), encodeRecord(record));
    seat.type("\x1b");
    close(fd);
    close(listener);
}

}  // namespace
