// Measures, on a pseudo-terminal, how long a lone Escape typed at a code
// prompt takes to give its "*", and checks that an arrow key, sent whole or
// split over a few milliseconds, never fills a code position.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int master = -1;
std::string seen;

bool waitFor(const std::string& text, std::size_t from, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (seen.find(text, from) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void type(const char* keys) {
    if (write(master, keys, std::char_traits<char>::length(keys)) < 0) std::perror("write");
}

// Escape to "*", in milliseconds; negative if no star came.
double escapeLatency() {
    std::size_t before = seen.size();
    auto start = Clock::now();
    type("\x1b");
    if (!waitFor("*", before, 1000)) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// True when the arrow gave no star.
bool arrowStaysWhole(bool split) {
    std::size_t before = seen.size();
    if (split) {
        type("\x1b");
        usleep(10000);
        type("[A");
    } else {
        type("\x1b[A");
    }
    return !waitFor("*", before, 200);
}

}  // namespace

int main() {
    int slave = -1;
    winsize size{24, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 1;
    // A state folder of its own: a saved game in the real one would be
    // offered before the menu, and none is to be saved there.
    char state[] = "/tmp/karbunga77-bench-XXXXXX";
    if (mkdtemp(state) == nullptr) return 1;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_STATE_HOME", state, 1);
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        execl(KARBUNGA_BINARY, KARBUNGA_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    bool ok = waitFor("Val: ", 0, 5000);
    type("1\r2\r");
    ok = ok && waitFor("valfri spelkod: ", 0, 5000);
    std::vector<double> latencies;
    int arrowsSplit = 0;
    int arrows = 0;
    // Three escapes per entry, two entries per seat, two seats; an arrow
    // whole and an arrow split before every escape.
    for (int i = 0; ok && i < 12; ++i) {
        arrowsSplit += !arrowStaysWhole(false);
        arrowsSplit += !arrowStaysWhole(true);
        arrows += 2;
        double latency = escapeLatency();
        if (latency < 0) break;
        latencies.push_back(latency);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    rmdir(state);
    if (latencies.empty()) {
        std::printf("escape_latency_error no star came\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("escape_latency_samples %zu\n", latencies.size());
    std::printf("escape_latency_median_ms %.1f\n", latencies[latencies.size() / 2]);
    std::printf("escape_latency_max_ms %.1f\n", latencies.back());
    std::printf("arrow_keys_sent %d\n", arrows);
    std::printf("arrow_keys_split %d\n", arrowsSplit);
    return 0;
}
