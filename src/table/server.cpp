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
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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
// Bytes a client may send ahead of what the server has taken.
constexpr std::size_t kMaxInput = kFrameHeader + kMaxBody;
// How long a server that was started waits for its first table.
constexpr int kFirstTableWaitMs = 10000;

/*** the computers' thinking ***/

// A hard computer thinks for tens of milliseconds a card. Computers think
// on threads apart from the poll loop, from a copy of what their seat may
// know, so the loop keeps serving every client and table meanwhile; a
// choice comes back through a pipe that the loop polls. A table has at
// most one thought on its way, so its cards keep their order.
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
        {
            std::lock_guard<std::mutex> held(thinker.lock);
            thinker.answers.push_back(thought);
        }
        const char byte = 1;
        ssize_t ignored = write(thinker.wake[1], &byte, 1);
        (void)ignored;
    }
}

/*** the connections ***/

struct Client {
    int fd = -1;
    uid_t user = 0;
    std::string in;
    std::string out;
    // The table where it sits; -1 before its hello.
    int table = -1;
    // Refused: told why, then nothing more is read from it. The connection
    // is closed once it has closed its end, so that the refusal is never
    // lost to a reset.
    bool refused = false;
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
    int nextTable = 1;
    bool hadTable = false;
    Thinker thinker;
};

void queue(Client& client, MessageType type, const std::string& body) {
    if (client.fd < 0) return;
    client.out += frameBytes(type, body);
}

// What the tables said goes out to the connections still there, and their
// computers start thinking.
void deliver(Server& server, Outbox& out) {
    for (Letter& letter : out.letters) {
        const auto found = server.clients.find(letter.client);
        if (found != server.clients.end()) found->second.out += letter.bytes;
    }
    if (out.thoughts.empty()) return;
    {
        std::lock_guard<std::mutex> held(server.thinker.lock);
        for (const Thought& thought : out.thoughts) server.thinker.questions.push_back(thought);
    }
    server.thinker.asked.notify_all();
}

void closeTable(Server& server, int id) {
    Hosted& hosted = server.tables.at(id);
    if (hosted.listener >= 0) {
        close(hosted.listener);
        unlink(hosted.socket.c_str());
    }
    // A thought still on its way finds no table and is dropped.
    server.tables.erase(id);
}

void leave(Server& server, Client& client) {
    const auto found = server.tables.find(client.table);
    client.table = -1;
    if (found == server.tables.end()) return;
    Outbox out;
    if (!leaveTable(found->second.table, client.fd, out)) return closeTable(server, found->first);
    deliver(server, out);
}

// The table's own socket, where other users reach it through the folder's
// group; false when it cannot be made there.
bool listenForTable(Hosted& hosted, const std::string& path) {
    hosted.listener = listenAt(path);
    if (hosted.listener < 0) return false;
    hosted.socket = path;
    chmod(path.c_str(), 0660);
    return true;
}

void refuse(Client& client, RefusalReason reason) {
    queue(client, MessageType::Refused, encodeRefused({reason}));
    client.refused = true;
}

void greet(Server& server, Client& client, const Hello& hello) {
    auto found = std::find_if(server.tables.begin(), server.tables.end(),
                              [&](const auto& entry) { return entry.second.table.name == hello.table; });
    if (found == server.tables.end()) {
        if (client.user != server.user) return refuse(client, RefusalReason::NotAllowed);
        const int id = server.nextTable++;
        Hosted& opened = server.tables[id];
        opened.table = openTable(id, hello, server.user);
        server.hadTable = true;
        if (!hello.socket.empty() && !listenForTable(opened, hello.socket)) {
            server.tables.erase(id);
            return refuse(client, RefusalReason::SocketFailed);
        }
        found = server.tables.find(id);
    }
    Table& table = found->second.table;
    if (!admitted(table, client.user)) return refuse(client, RefusalReason::NotAllowed);
    Outbox out;
    RefusalReason reason = RefusalReason::NotAllowed;
    if (!joinTable(table, client.fd, client.user, hello, out, reason)) return refuse(client, reason);
    client.table = table.id;
    deliver(server, out);
}

void drop(Server& server, int fd);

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
    const bool fine = takeMessage(server.tables.at(client.table).table, client.fd, frame, out);
    deliver(server, out);
    return fine;
}

void readFrom(Server& server, int fd) {
    Client& client = server.clients.at(fd);
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return drop(server, fd);
    if (got < 0 || client.refused) return;
    client.in.append(buffer, static_cast<std::size_t>(got));
    Frame frame;
    for (FrameStatus status; (status = popFrame(client.in, frame)) != FrameStatus::Incomplete;) {
        if (status != FrameStatus::Complete || !take(server, client, frame)) return drop(server, fd);
        if (server.clients.find(fd) == server.clients.end()) return;
    }
    if (client.in.size() > kMaxInput) drop(server, fd);
}

void writeTo(Server& server, int fd) {
    Client& client = server.clients.at(fd);
    const ssize_t sent = ::send(fd, client.out.data(), client.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
        client.out.erase(0, static_cast<std::size_t>(sent));
        if (client.refused && client.out.empty()) shutdown(fd, SHUT_WR);
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
        drop(server, fd);
    }
}

void drop(Server& server, int fd) {
    auto found = server.clients.find(fd);
    if (found == server.clients.end()) return;
    Client client = found->second;
    server.clients.erase(found);
    close(fd);
    if (client.table >= 0) leave(server, client);
}

void admit(Server& server, int listener) {
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        Client client;
        client.fd = fd;
        // Only the user and the accounts some table admits get as far as a
        // hello; which table, the hello decides.
        bool known = peerUser(fd, client.user);
        bool welcome = known && client.user == server.user;
        for (const auto& entry : server.tables) welcome = welcome || (known && admitted(entry.second.table, client.user));
        if (!welcome) refuse(client, RefusalReason::NotAllowed);
        server.clients[fd] = client;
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
    for (const Thought& answer : answers) {
        const auto found = server.tables.find(answer.table);
        if (found == server.tables.end()) continue;
        Outbox out;
        takeThought(found->second.table, answer, out);
        deliver(server, out);
    }
}

// Outputs that have grown past the bound belong to clients that stopped
// reading: each is dropped and its seat goes to a computer.
void dropLaggards(Server& server) {
    std::vector<int> laggards;
    for (const auto& entry : server.clients) {
        if (entry.second.out.size() > kMaxQueued) laggards.push_back(entry.first);
    }
    for (int fd : laggards) drop(server, fd);
}

std::vector<pollfd> watched(const Server& server) {
    std::vector<pollfd> fds{{server.listener, POLLIN, 0}, {server.thinker.wake[0], POLLIN, 0}};
    for (const auto& entry : server.tables) {
        if (entry.second.listener >= 0) fds.push_back({entry.second.listener, POLLIN, 0});
    }
    for (const auto& entry : server.clients) {
        fds.push_back({entry.first, static_cast<short>(POLLIN | (entry.second.out.empty() ? 0 : POLLOUT)), 0});
    }
    return fds;
}

bool isListener(const Server& server, int fd) {
    if (fd == server.listener) return true;
    return std::any_of(server.tables.begin(), server.tables.end(),
                       [&](const auto& entry) { return entry.second.listener == fd; });
}

// The last table has closed and what was said to its clients has gone
// out; or no table was ever opened in the time a first one takes.
bool finished(const Server& server, std::chrono::steady_clock::time_point started) {
    const bool told = std::all_of(server.clients.begin(), server.clients.end(),
                                  [](const auto& entry) { return entry.second.out.empty(); });
    if (server.hadTable) return server.tables.empty() && told;
    return server.clients.empty() && std::chrono::steady_clock::now() - started > std::chrono::milliseconds(kFirstTableWaitMs);
}

void serve(Server& server) {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        if (finished(server, started)) return;
        std::vector<pollfd> fds = watched(server);
        if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR) return;
        for (const pollfd& fd : fds) {
            if (fd.revents == 0) continue;
            if (fd.fd == server.thinker.wake[0]) {
                takeAnswers(server);
            } else if (isListener(server, fd.fd)) {
                admit(server, fd.fd);
            } else if (server.clients.count(fd.fd) != 0) {
                if (fd.revents & POLLOUT) writeTo(server, fd.fd);
                if (server.clients.count(fd.fd) != 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR))) {
                    readFrom(server, fd.fd);
                }
            }
        }
        dropLaggards(server);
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
    if (lockFd < 0) lockFd = takeLock(folder);
    if (lockFd < 0) return 1;
    notePid(lockFd);
    Server server;
    server.user = getuid();
    server.listener = listenAt(serverSocket(folder));
    if (server.listener < 0 || pipe2(server.thinker.wake, O_NONBLOCK | O_CLOEXEC) != 0) return 1;
    std::signal(SIGPIPE, SIG_IGN);
    // As many thinkers as the machine has processors, so that one table's
    // hard computer never keeps another table's computer waiting.
    const unsigned thinkers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned index = 0; index < thinkers; ++index) {
        server.thinker.threads.emplace_back(think, std::ref(server.thinker));
    }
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
    unlink(serverSocket(folder).c_str());
    close(lockFd);
    return 0;
}
