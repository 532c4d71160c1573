#include "server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "table.h"
#include "places.h"
#include "protocol.h"

namespace {

// A client whose unread output grows past this has stopped reading: a
// whole game of views is far less.
constexpr std::size_t kMaxQueued = 256 * 1024;
// A connection says which table it wants within this, or is closed.
constexpr Millis kHelloWaitMs = 5000;
// Connections one other account may hold at once: a few tables' worth of
// people on a shared games account.
constexpr std::size_t kConnectionsPerAccount = 64;
// How long accepting rests when the process has no descriptor left.
constexpr Millis kAcceptRestMs = 100;
// Bytes a client may send ahead of what the server has taken.
constexpr std::size_t kMaxInput = kFrameHeader + kMaxBody;
// How long a server that was started waits for its first table.
constexpr int kFirstTableWaitMs = 10000;
// How often the clocks, the hellos and the queues are looked at: every
// table and connection is gone through then, and only then, so that a
// server with thousands of them spends its time on what they send. A turn
// clock counts whole seconds; this is well within one.
constexpr Millis kHousekeepingMs = 20;

/*** the computers' thinking ***/

// A hard computer thinks for tens of milliseconds a card. It thinks on a
// thread apart from the poll loop, from a copy of what its seat may know,
// so the loop keeps serving every client and table meanwhile; a choice
// comes back through a pipe that the loop polls. An easy or a normal
// computer chooses in well under a microsecond, far less than handing the
// card to a thread and back costs: the loop chooses for it, and lays the
// card on its next round, as though the answer had come back from a
// thread. A table has at most one thought on its way, so its cards keep
// their order.
struct Thinker {
    std::mutex lock;
    std::condition_variable asked;
    std::deque<Thought> questions;
    std::deque<Thought> answers;
    bool stopping = false;
    int wake[2] = {-1, -1};
    std::vector<std::thread> threads;
};

void think(Thinker& thinker) {
    for (;;) {
        Thought thought;
        {
            std::unique_lock<std::mutex> held(thinker.lock);
            thinker.asked.wait(held, [&] { return thinker.stopping || !thinker.questions.empty(); });
            if (thinker.stopping) return;
            thought = thinker.questions.front();
            thinker.questions.pop_front();
        }
        thought.position = chooseCard(thought.view, thought.level, thought.random);
        bool first = false;
        {
            std::lock_guard<std::mutex> held(thinker.lock);
            first = thinker.answers.empty();
            thinker.answers.push_back(thought);
        }
        // The loop takes every answer there is when it wakes: one byte in
        // the pipe for answers it has not yet taken is enough.
        if (!first) continue;
        const char byte = 1;
        ssize_t ignored = write(thinker.wake[1], &byte, 1);
        (void)ignored;
    }
}

// The threads start with the first hard computer's card: a server whose
// tables have none stays one thread, whose every system call is then the
// cheaper for it. As many as the machine has processors, so that one
// table's hard computer never keeps another table's computer waiting.
// False when not one could be started: the loop thinks for it then,
// slowly, rather than losing the tables.
bool startThinkers(Thinker& thinker) {
    if (!thinker.threads.empty()) return true;
    const unsigned thinkers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    try {
        for (unsigned index = 0; index < thinkers; ++index) thinker.threads.emplace_back(think, std::ref(thinker));
    } catch (const std::system_error&) {
    }
    return !thinker.threads.empty();
}

/*** the connections ***/

Millis now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Client {
    int fd = -1;
    uid_t user = 0;
    std::string in;
    Outgoing out;
    // The table where it sits; -1 before its hello.
    int table = -1;
    // When it must have said hello.
    Millis helloBy = 0;
    // Told why it may not sit down: it is closed once that is handed on.
    bool refused = false;
    // The loop waits for room to write to it, with output queued.
    bool writing = false;
    // Has output that goes out once the events at hand are handled.
    bool pending = false;
};

// A table and, when it was opened with one, its own socket.
struct Hosted {
    Table table;
    int listener = -1;
    std::string socket;
};

struct Server {
    uid_t user = 0;
    int listener = -1;
    std::map<int, Client> clients;
    std::map<int, Hosted> tables;
    // The tables' own sockets.
    std::vector<int> tableListeners;
    // When the clocks, hellos and queues are next looked at, and when the
    // first of them is due.
    Millis nextHousekeeping = 0;
    Millis due = 0;
    int nextTable = 1;
    bool hadTable = false;
    // No descriptor was left for a connection: the listeners rest until then.
    Millis acceptAfter = 0;
    bool resting = false;
    // What the loop waits on: the kernel keeps the set, so that a wait
    // costs what is ready, not what is open.
    int events = -1;
    Thinker thinker;
    // The connections that were given output since the last flush.
    std::vector<int> pending;
    // The cards the loop chose itself, laid on its next round.
    std::vector<Thought> chosen;
};

// The descriptor in the loop's set, for these events; none for 0.
void watchFor(const Server& server, int fd, std::uint32_t events, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    epoll_ctl(server.events, operation, fd, &event);
}

// The loop waits for room to write to the connection while it has output
// that the socket would not take at once; a connection that keeps up is
// never in the wait for writing, so a frame costs one send and no change
// to the wait set.
void followOutput(const Server& server, Client& client) {
    const bool writing = queued(client.out) > 0;
    if (writing == client.writing) return;
    client.writing = writing;
    watchFor(server, client.fd, EPOLLIN | (writing ? EPOLLOUT : 0u), EPOLL_CTL_MOD);
}

// What the tables said goes out to the connections still there, and their
// computers start thinking. The frames are written once what gave rise to
// them is handled (a message, a computer's card, the clock's round), so a
// connection told several things at once gets them in one send, folded as
// they would be while it is slow to read.
void deliver(Server& server, Outbox& out) {
    for (Letter& letter : out.letters) {
        const auto found = server.clients.find(letter.client);
        if (found == server.clients.end()) continue;
        Client& client = found->second;
        post(client.out, std::move(letter));
        if (!client.pending) {
            client.pending = true;
            server.pending.push_back(client.fd);
        }
    }
    std::size_t asked = 0;
    for (Thought& thought : out.thoughts) {
        if (thought.level != Level::Hard || !startThinkers(server.thinker)) {
            thought.position = chooseCard(thought.view, thought.level, thought.random);
            server.chosen.push_back(thought);
            continue;
        }
        std::lock_guard<std::mutex> held(server.thinker.lock);
        server.thinker.questions.push_back(thought);
        ++asked;
    }
    if (asked == 1) {
        server.thinker.asked.notify_one();
    } else if (asked > 1) {
        server.thinker.asked.notify_all();
    }
}

// The refusal goes straight into the connection, which is closed at
// once after it: a refused connection holds nothing of the server's. What
// the peer sent and nobody read may make its next read fail, but never
// before it has read the refusal.
void tellRefusal(int fd, RefusalReason reason) {
    const std::string bytes = frameBytes(MessageType::Refused, encodeRefused({reason}));
    const ssize_t ignored = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)ignored;
}

void closeTable(Server& server, int id) {
    Hosted& hosted = server.tables.at(id);
    if (hosted.listener >= 0) {
        std::vector<int>& listeners = server.tableListeners;
        listeners.erase(std::remove(listeners.begin(), listeners.end(), hosted.listener), listeners.end());
        close(hosted.listener);
        unlink(hosted.socket.c_str());
    }
    // A thought still on its way finds no table and is dropped.
    server.tables.erase(id);
}

void drop(Server& server, int fd);

void leave(Server& server, Client& client) {
    const auto found = server.tables.find(client.table);
    client.table = -1;
    if (found == server.tables.end()) return;
    Outbox out;
    if (leaveTable(found->second.table, client.fd, now(), out)) return deliver(server, out);
    // Nobody is left to play: those who only watched go with the table.
    const int id = found->first;
    closeTable(server, id);
    std::vector<int> watching;
    for (const auto& entry : server.clients) {
        if (entry.second.table == id) watching.push_back(entry.first);
    }
    for (int fd : watching) drop(server, fd);
}

// The table's own socket, where other users reach it: through the
// folder's group, or at the machine's meeting place, where anyone may
// knock and peer credentials decide who sits down. False when it cannot
// be made there.
bool listenForTable(Hosted& hosted, const std::string& path) {
    hosted.listener = listenAt(path);
    if (hosted.listener < 0) return false;
    hosted.socket = path;
    const bool meeting = path.rfind(meetingFolder() + "/", 0) == 0;
    chmod(path.c_str(), meeting ? 0666 : 0660);
    return true;
}

void refuse(Client& client, RefusalReason reason) {
    tellRefusal(client.fd, reason);
    client.refused = true;
}

void greet(Server& server, Client& client, const Hello& hello) {
    auto found = std::find_if(server.tables.begin(), server.tables.end(),
                              [&](const auto& entry) { return entry.second.table.name == hello.table; });
    if (found == server.tables.end()) {
        if (client.user != server.user) return refuse(client, RefusalReason::NotAllowed);
        if (hello.joinOnly) return refuse(client, RefusalReason::NoTable);
        const int id = server.nextTable++;
        Hosted& opened = server.tables[id];
        opened.table = openTable(id, hello, server.user);
        server.hadTable = true;
        if (!hello.socket.empty() && !listenForTable(opened, hello.socket)) {
            server.tables.erase(id);
            return refuse(client, RefusalReason::SocketFailed);
        }
        if (opened.listener >= 0) {
            server.tableListeners.push_back(opened.listener);
            watchFor(server, opened.listener, server.resting ? 0u : EPOLLIN, EPOLL_CTL_ADD);
        }
        found = server.tables.find(id);
    }
    Table& table = found->second.table;
    if (!admitted(table, client.user)) return refuse(client, RefusalReason::NotAllowed);
    Outbox out;
    RefusalReason reason = RefusalReason::NotAllowed;
    if (!joinTable(table, client.fd, client.user, hello, now(), out, reason)) return refuse(client, reason);
    client.table = table.id;
    deliver(server, out);
}

// One whole message from a client; false when it was one the client had
// no business sending, which drops that client alone.
bool take(Server& server, Client& client, const Frame& frame) {
    if (client.table < 0) {
        Hello hello;
        if (frame.type != MessageType::Hello || !decodeHello(frame.body, hello)) return false;
        greet(server, client, hello);
        return true;
    }
    Outbox out;
    const bool fine = takeMessage(server.tables.at(client.table).table, client.fd, frame, now(), out);
    deliver(server, out);
    return fine;
}

void readFrom(Server& server, int fd) {
    Client& client = server.clients.at(fd);
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return drop(server, fd);
    if (got < 0) return;
    client.in.append(buffer, static_cast<std::size_t>(got));
    Frame frame;
    for (FrameStatus status; (status = popFrame(client.in, frame)) != FrameStatus::Incomplete;) {
        if (status != FrameStatus::Complete || !take(server, client, frame) || client.refused) return drop(server, fd);
        if (server.clients.find(fd) == server.clients.end()) return;
    }
    if (client.in.size() > kMaxInput) drop(server, fd);
}

void writeTo(Server& server, int fd) {
    Client& client = server.clients.at(fd);
    std::string& bytes = toSend(client.out);
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
        bytes.erase(0, static_cast<std::size_t>(sent));
        followOutput(server, client);
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
        drop(server, fd);
    } else {
        followOutput(server, client);
    }
}

// The output given since the last flush goes straight into the sockets
// that are not waiting for room already; what a socket does not take
// waits for room. Dropping a connection here may give others output,
// which goes out in the same flush. True when one was dropped.
bool flush(Server& server) {
    const std::size_t connections = server.clients.size();
    for (std::size_t index = 0; index < server.pending.size(); ++index) {
        const int fd = server.pending[index];
        const auto found = server.clients.find(fd);
        if (found == server.clients.end() || !found->second.pending) continue;
        found->second.pending = false;
        if (!found->second.writing) writeTo(server, fd);
    }
    server.pending.clear();
    return server.clients.size() != connections;
}

// What was handled may have started a clock or a hello's wait: they are
// looked at within one period.
void lookSoon(Server& server) {
    server.due = server.due == 0 ? server.nextHousekeeping : std::min(server.due, server.nextHousekeeping);
}

void drop(Server& server, int fd) {
    auto found = server.clients.find(fd);
    if (found == server.clients.end()) return;
    Client client = std::move(found->second);
    server.clients.erase(found);
    close(fd);
    if (client.table >= 0) leave(server, client);
}

std::size_t connectionsOf(const Server& server, uid_t user) {
    return static_cast<std::size_t>(std::count_if(server.clients.begin(), server.clients.end(),
                                                  [&](const auto& entry) { return entry.second.user == user; }));
}

// Only the user and the accounts some table admits get as far as a hello
// (which table, the hello decides), and another account only with a few
// connections at once.
bool welcome(const Server& server, int fd, uid_t& user) {
    if (!peerUser(fd, user)) return false;
    if (user == server.user) return true;
    const bool someTable = std::any_of(server.tables.begin(), server.tables.end(),
                                       [&](const auto& entry) { return admitted(entry.second.table, user); });
    return someTable && connectionsOf(server, user) < kConnectionsPerAccount;
}

// Out of descriptors the listeners are left out of the wait for a while;
// then they are back in it.
void restListeners(Server& server, bool resting) {
    server.resting = resting;
    const std::uint32_t events = resting ? 0u : EPOLLIN;
    watchFor(server, server.listener, events, EPOLL_CTL_MOD);
    for (int listener : server.tableListeners) watchFor(server, listener, events, EPOLL_CTL_MOD);
}

void admit(Server& server, int listener) {
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors the connection stays queued and the
            // listener readable: polling it again at once would spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                server.acceptAfter = now() + kAcceptRestMs;
                restListeners(server, true);
            }
            return;
        }
        Client client;
        client.fd = fd;
        client.helloBy = now() + kHelloWaitMs;
        if (!welcome(server, fd, client.user)) {
            tellRefusal(fd, RefusalReason::NotAllowed);
            close(fd);
            continue;
        }
        server.clients[fd] = client;
        watchFor(server, fd, EPOLLIN, EPOLL_CTL_ADD);
    }
}

// Each computer's card laid at its table, where the table is still open.
template <typename Answers>
void layAnswers(Server& server, const Answers& answers) {
    for (const Thought& answer : answers) {
        const auto found = server.tables.find(answer.table);
        if (found == server.tables.end()) continue;
        Outbox out;
        takeThought(found->second.table, answer, now(), out);
        deliver(server, out);
        flush(server);
    }
}

void takeAnswers(Server& server) {
    char bytes[256];
    while (read(server.thinker.wake[0], bytes, sizeof bytes) > 0) {
    }
    std::deque<Thought> answers;
    {
        std::lock_guard<std::mutex> held(server.thinker.lock);
        answers.swap(server.thinker.answers);
    }
    layAnswers(server, answers);
}

// The cards the loop chose on its last round; those chosen now, for the
// computers that play next, wait for the round after. False when there
// were none.
bool takeChosen(Server& server) {
    if (server.chosen.empty()) return false;
    std::vector<Thought> chosen;
    chosen.swap(server.chosen);
    layAnswers(server, chosen);
    return true;
}

// Outputs that have grown past the bound belong to clients that stopped
// reading, and a connection that has not said hello in time never will:
// each is dropped, a seat it had going to a computer.
void dropLaggards(Server& server) {
    const Millis at = now();
    std::vector<int> laggards;
    for (const auto& entry : server.clients) {
        const Client& client = entry.second;
        if (queued(client.out) > kMaxQueued || (client.table < 0 && at >= client.helloBy)) laggards.push_back(entry.first);
    }
    for (int fd : laggards) drop(server, fd);
}

bool isListener(const Server& server, int fd) {
    return fd == server.listener ||
           std::find(server.tableListeners.begin(), server.tableListeners.end(), fd) != server.tableListeners.end();
}

// What the tables' clocks have come to; and when a clock or a connection's
// hello is next due, for the loop to wait until then.
void tickTables(Server& server) {
    const Millis at = now();
    Millis due = 0;
    const auto sooner = [&due](Millis time) { due = due == 0 ? time : std::min(due, time); };
    for (auto& entry : server.tables) {
        Millis tableDue = nextDue(entry.second.table);
        if (tableDue != 0 && tableDue <= at) {
            Outbox out;
            tickTable(entry.second.table, at, out);
            deliver(server, out);
            tableDue = nextDue(entry.second.table);
        }
        if (tableDue != 0) sooner(tableDue);
    }
    for (const auto& entry : server.clients) {
        if (entry.second.table < 0) sooner(entry.second.helloBy);
    }
    server.due = due;
}

// How long the loop may wait: until the next housekeeping that has
// something to do, or accepting again is due, and never more than a
// second. The clocks live here rather than in threads of their own.
int waitMs(const Server& server) {
    const Millis at = now();
    Millis until = at + 1000;
    if (server.acceptAfter > at) until = std::min(until, server.acceptAfter);
    if (server.due != 0) until = std::min(until, std::max(server.due, server.nextHousekeeping));
    return static_cast<int>(std::max<Millis>(0, until - at));
}

// The last table has closed and what was said to its clients has gone
// out; or no table was ever opened in the time a first one takes.
bool finished(const Server& server, std::chrono::steady_clock::time_point started) {
    if (server.hadTable && !server.tables.empty()) return false;
    const bool told = std::all_of(server.clients.begin(), server.clients.end(),
                                  [](const auto& entry) { return queued(entry.second.out) == 0; });
    if (server.hadTable) return server.tables.empty() && told;
    return server.clients.empty() && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(kFirstTableWaitMs);
}

void serve(Server& server) {
    const auto started = std::chrono::steady_clock::now();
    epoll_event ready[256];
    for (;;) {
        if (finished(server, started)) return;
        if (server.resting && now() >= server.acceptAfter) restListeners(server, false);
        const int count = epoll_wait(server.events, ready, 256, server.chosen.empty() ? waitMs(server) : 0);
        if (count < 0 && errno != EINTR) return;
        const bool laid = takeChosen(server);
        // A descriptor closed while this batch is handled may come back
        // as a new connection: what is read or written then finds nothing
        // waiting, which changes nothing.
        for (int index = 0; index < count; ++index) {
            const int fd = ready[index].data.fd;
            const std::uint32_t events = ready[index].events;
            if (fd == server.thinker.wake[0]) {
                takeAnswers(server);
            } else if (server.clients.count(fd) != 0) {
                if (events & EPOLLOUT) writeTo(server, fd);
                if (server.clients.count(fd) != 0 && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) readFrom(server, fd);
            } else if (isListener(server, fd)) {
                admit(server, fd);
            }
            flush(server);
        }
        if (now() >= server.nextHousekeeping) {
            dropLaggards(server);
            tickTables(server);
            server.nextHousekeeping = now() + kHousekeepingMs;
            if (flush(server)) lookSoon(server);
        } else if (count > 0 || laid) {
            lookSoon(server);
        }
    }
}

std::string lockPath(const std::string& folder) { return folder + "/server.lock"; }

// The folder's lock, held for the server's life: of two servers started
// at once, one serves. -1 when another holds it.
int takeLock(const std::string& folder) {
    const int fd = open(lockPath(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The server's process id in its lock file, for whoever has to stop it.
void notePid(int lockFd) {
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(lockFd, 0) == 0) {
        ssize_t ignored = pwrite(lockFd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
}

// The server's own process, out of the terminal's session: a terminal
// that closes or a Ctrl+C typed there reaches the clients, never it.
[[noreturn]] void becomeServer(const std::string& folder, int lockFd) {
    setsid();
    if (fork() != 0) _exit(0);
    // Nothing of the terminal's or the client's stays open in it: a
    // terminal it held would never close.
    const int nothing = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(nothing, fd);
    const int highest = static_cast<int>(sysconf(_SC_OPEN_MAX));
    for (int fd = 3; fd < highest && fd < 65536; ++fd) {
        if (fd != lockFd) close(fd);
    }
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    if (chdir("/") != 0) _exit(1);
    _exit(runServer(folder, lockFd));
}

}  // namespace

bool ensureServer(const std::string& folder, std::string& problem) {
    const std::string path = serverSocket(folder);
    const int answering = connectTo(path);
    if (answering >= 0) {
        close(answering);
        return true;
    }
    // Whoever holds the lock is a server starting or one about to end:
    // either answers soon or lets go of the lock.
    for (int tries = 0; tries < 500; ++tries) {
        const int lockFd = takeLock(folder);
        if (lockFd >= 0) {
            const pid_t child = fork();
            if (child < 0) {
                problem = std::strerror(errno);
                close(lockFd);
                return false;
            }
            if (child == 0) becomeServer(folder, lockFd);
            close(lockFd);
            waitpid(child, nullptr, 0);
        }
        usleep(10000);
        const int fd = connectTo(path);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    problem = std::strerror(errno);
    return false;
}

int runServer(const std::string& folder, int lockFd) {
    // The server holds every hand at its tables: nothing it leaves behind
    // when it crashes, and no debugger of the user's, may read them.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    if (lockFd < 0) lockFd = takeLock(folder);
    if (lockFd < 0) return 1;
    notePid(lockFd);
    // Every person, watcher and table holds a descriptor: as many as the
    // system lets this user have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    Server server;
    server.user = getuid();
    server.listener = listenAt(serverSocket(folder));
    if (server.listener < 0 || pipe2(server.thinker.wake, O_NONBLOCK | O_CLOEXEC) != 0) return 1;
    server.events = epoll_create1(EPOLL_CLOEXEC);
    if (server.events < 0) return 1;
    watchFor(server, server.thinker.wake[0], EPOLLIN, EPOLL_CTL_ADD);
    watchFor(server, server.listener, EPOLLIN, EPOLL_CTL_ADD);
    std::signal(SIGPIPE, SIG_IGN);
    serve(server);
    {
        std::lock_guard<std::mutex> held(server.thinker.lock);
        server.thinker.stopping = true;
    }
    server.thinker.asked.notify_all();
    for (std::thread& thread : server.thinker.threads) thread.join();
    for (auto& entry : server.clients) close(entry.first);
    for (auto& entry : server.tables) {
        if (entry.second.listener >= 0) unlink(entry.second.socket.c_str());
    }
    close(server.listener);
    close(server.events);
    unlink(serverSocket(folder).c_str());
    close(lockFd);
    return 0;
}
