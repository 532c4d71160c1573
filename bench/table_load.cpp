// A table server under load: 200 tables of four seats, two scripted people
// and two normal computers at each, all playing at once, and as many
// watchers at each table as asked. Measures the time from a card typed to
// the view that follows it reaching every person and watcher at that
// table, the server's memory per table and its processor time per card
// laid. The people are protocol clients that lay their first card the
// moment it is their turn (or after the pace given), so the load is as
// heavy as it can be. Tables that start together and whose people all take
// the same time stay in step, every person typing in the same few
// milliseconds; a spread around the pace lets them take their own time.
//
// karbunga_table_load [TABLES [SECONDS [PACE_MS [WATCHERS [SPREAD_MS]]]]]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "table/places.h"
#include "table/protocol.h"
#include "table/server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Person {
    int fd = -1;
    int table = 0;
    std::string in;
    bool host = false;
    bool watcher = false;
    // Its turn has come, and it lays once the last card's view is in and
    // its time to think is over.
    bool due = false;
    Clock::time_point dueAt;
};

struct TableLoad {
    // When the last card was typed, and how many of its people and
    // watchers have seen the view that followed.
    Clock::time_point typed;
    bool waiting = false;
    int seen = 0;
};

long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

double processorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < text.size()) {
        const std::size_t end = text.find(' ', at);
        fields.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 here.
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor time the whole machine spent busy, every process's, from the
// first line of /proc/stat: all but idle and waiting for the disk.
double machineBusySeconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    return (user + nice + system + irq + softirq + steal) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The machine's load average over the last minute.
double loadAverage() {
    std::ifstream load("/proc/loadavg");
    double minute = 0;
    load >> minute;
    return minute;
}

void sendFrame(int fd, MessageType type, const std::string& body) {
    const std::string bytes = frameBytes(type, body);
    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) std::exit(1);
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char* argv[]) {
    const int tables = argc > 1 ? std::atoi(argv[1]) : 200;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    // How long a scripted person takes to type a card; 0 for at once.
    const int paceMs = argc > 3 ? std::atoi(argv[3]) : 0;
    // Each card takes the pace give or take up to this, evenly drawn.
    const int spreadMs = argc > 5 ? std::min(std::atoi(argv[5]), paceMs) : 0;
    std::mt19937 typing(2026);
    std::uniform_int_distribution<int> thinking(paceMs - spreadMs, paceMs + spreadMs);
    const int watchers = argc > 4 ? std::atoi(argv[4]) : 0;
    // Every person and watcher is a connection of this process's.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    char pattern[] = "/tmp/karbunga-load-XXXXXX";
    const std::string folder = std::string(mkdtemp(pattern)) + "/karbunga77";
    if (!checkFolder(folder).empty()) return 1;
    const pid_t server = fork();
    if (server == 0) _exit(runServer(folder));
    int fd = -1;
    for (int tries = 0; tries < 500 && fd < 0; ++tries) {
        fd = connectTo(serverSocket(folder));
        if (fd < 0) usleep(10000);
    }
    if (fd < 0) return 1;
    close(fd);
    const long idleKb = residentKb(server);

    std::vector<Person> people;
    std::vector<TableLoad> loads(static_cast<std::size_t>(tables));
    for (int table = 0; table < tables; ++table) {
        for (int person = 0; person < 2; ++person) {
            Hello hello;
            hello.table = "t" + std::to_string(table);
            hello.name = person == 0 ? "anna" : "bo";
            hello.computers = 2;
            hello.seeded = true;
            hello.seed = static_cast<std::uint32_t>(table);
            Person one;
            one.fd = connectTo(serverSocket(folder));
            one.table = table;
            one.host = person == 0;
            sendFrame(one.fd, MessageType::Hello, encodeHello(hello));
            people.push_back(one);
            // The host is seated before the other comes.
            if (person == 0) usleep(200);
        }
        for (int watcher = 0; watcher < watchers; ++watcher) {
            Hello hello;
            hello.table = "t" + std::to_string(table);
            hello.name = "dave";
            hello.watchOnly = true;
            Person one;
            one.fd = connectTo(serverSocket(folder));
            one.table = table;
            one.watcher = true;
            sendFrame(one.fd, MessageType::Hello, encodeHello(hello));
            people.push_back(one);
        }
    }
    // A view reaches each of these at a table.
    const int viewers = 2 + watchers;
    // Thousands of connections: a wait that costs what is ready, so that
    // the clients' own waiting does not swamp what is measured.
    const int events = epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t index = 0; index < people.size(); ++index) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = index;
        epoll_ctl(events, EPOLL_CTL_ADD, people[index].fd, &event);
    }
    std::vector<epoll_event> ready(people.size());
    // The people whose turn has come, so that each round looks at them
    // alone rather than at every connection.
    std::vector<std::size_t> dueOnes;
    std::vector<double> latencies;
    long cards = 0;
    long peakKb = 0;
    bool started = false;
    double startCpu = 0;
    // What the rest of the machine does meanwhile: the figures follow it.
    double startBusy = 0;
    double startOwn = 0;
    double startLoad = 0;
    auto measured = Clock::now();
    auto nextLook = Clock::now();
    const auto begin = Clock::now();
    auto end = begin + std::chrono::seconds(seconds + 5);
    while (Clock::now() < end) {
        const int count = epoll_wait(events, ready.data(), static_cast<int>(ready.size()), paceMs > 0 ? 1 : 100);
        for (int at = 0; at < count; ++at) {
            const std::size_t index = static_cast<std::size_t>(ready[static_cast<std::size_t>(at)].data.u64);
            Person& one = people[index];
            char buffer[65536];
            const ssize_t got = recv(one.fd, buffer, sizeof buffer, 0);
            if (got <= 0) return 1;
            one.in.append(buffer, static_cast<std::size_t>(got));
            Frame frame;
            while (popFrame(one.in, frame) == FrameStatus::Complete) {
                TableLoad& load = loads[static_cast<std::size_t>(one.table)];
                if (frame.type == MessageType::Lobby) {
                    Lobby lobby;
                    decodeLobby(frame.body, lobby);
                    if (one.host && lobby.seats.size() == 4) sendFrame(one.fd, MessageType::Start, "");
                    continue;
                }
                if (frame.type == MessageType::End) {
                    if (one.host) sendFrame(one.fd, MessageType::Again, "");
                    continue;
                }
                if (frame.type != MessageType::Turn && frame.type != MessageType::Watch) continue;
                if (load.waiting && ++load.seen == viewers) {
                    load.waiting = false;
                    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - load.typed).count());
                }
                if (one.watcher) continue;
                Turn turn;
                decodeTurn(frame.body, turn);
                if (one.host) ++cards;
                const SeatView& view = turn.view;
                const bool wasDue = one.due;
                one.due = view.current == view.seat && !view.out[static_cast<std::size_t>(view.seat)];
                one.dueAt = Clock::now() + std::chrono::milliseconds(thinking(typing));
                if (one.due && !wasDue) dueOnes.push_back(index);
            }
        }
        const auto round = Clock::now();
        for (std::size_t at = 0; at < dueOnes.size();) {
            Person& one = people[dueOnes[at]];
            TableLoad& load = loads[static_cast<std::size_t>(one.table)];
            if (one.due && (load.waiting || round < one.dueAt)) {
                ++at;
                continue;
            }
            dueOnes[at] = dueOnes.back();
            dueOnes.pop_back();
            if (!one.due) continue;
            one.due = false;
            load.typed = Clock::now();
            load.waiting = true;
            load.seen = 0;
            sendFrame(one.fd, MessageType::Lay, encodeLay({0}));
        }
        // The first seconds seat everyone; the measuring starts after them.
        if (!started && Clock::now() - begin > std::chrono::seconds(5)) {
            started = true;
            latencies.clear();
            cards = 0;
            startCpu = processorSeconds(server);
            startOwn = processorSeconds(getpid());
            startBusy = machineBusySeconds();
            startLoad = loadAverage();
            measured = Clock::now();
            end = Clock::now() + std::chrono::seconds(seconds);
        }
        if (Clock::now() >= nextLook) {
            peakKb = std::max(peakKb, residentKb(server));
            nextLook = Clock::now() + std::chrono::milliseconds(200);
        }
    }
    const double cpu = processorSeconds(server) - startCpu;
    const double own = processorSeconds(getpid()) - startOwn;
    const double others = machineBusySeconds() - startBusy - cpu - own;
    const double wall = std::chrono::duration<double>(Clock::now() - measured).count();
    // Name and value, a line each, for bench/run.sh to read.
    std::printf("spread_ms %d\n", spreadMs);
    std::printf("tables %d\nwatchers %d\npace_ms %d\nseconds %d\ncards_typed %zu\ncards_laid %ld\n", tables, watchers,
                paceMs, seconds, latencies.size(), cards);
    std::printf("median_ms %.3f\np99_ms %.3f\n", percentile(latencies, 0.5), percentile(latencies, 0.99));
    std::printf("idle_kb %ld\npeak_kb %ld\nkb_per_table %.1f\n", idleKb, peakKb,
                static_cast<double>(peakKb - idleKb) / tables);
    std::printf("cpu_us_per_card %.1f\n", cards > 0 ? cpu * 1e6 / static_cast<double>(cards) : 0.0);
    // Cores busy meanwhile: the server, these clients, and every other
    // process on the machine; and the load average as the measuring began.
    std::printf("server_cores %.2f\nclient_cores %.2f\nother_cores %.2f\nload_average %.2f\n", cpu / wall,
                own / wall, std::max(0.0, others) / wall, startLoad);
    for (const Person& one : people) close(one.fd);
    close(events);
    int status = 0;
    waitpid(server, &status, 0);
    std::system(("rm -rf '" + folder.substr(0, folder.rfind('/')) + "'").c_str());
    return 0;
}
