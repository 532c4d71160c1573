#include "server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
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

#include "../game/chronicle.h"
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
struct Thought {
    int table = 0;
    unsigned generation = 0;
    View view;
    Level level = Level::Normal;
    ComputerRandom random;
    int position = 0;
};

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

/*** the tables ***/

struct Client {
    int fd = -1;
    uid_t user = 0;
    std::string in;
    std::string out;
    int table = -1;
    int seat = -1;
    // Refused: told why, then nothing more is read from it. The connection
    // is closed once it has closed its end, so that the refusal is never
    // lost to a reset.
    bool refused = false;
};

struct TableSeat {
    std::string name;
    // A computer plays the seat now; a person's seat becomes one when the
    // person leaves during a game.
    bool computer = false;
    bool person = false;
    uid_t user = 0;
    int client = -1;
};

struct Table {
    int id = 0;
    std::string name;
    Level level = Level::Normal;
    Random random;
    ComputerRandom thinking;
    std::vector<uid_t> allowed;
    int listener = -1;
    std::string socket;
    std::vector<TableSeat> seats;
    int host = 0;
    bool playing = false;
    bool ended = false;
    Game game;
    Chronicle chronicle;
    // A computer is thinking for this table; an answer of an older
    // generation is one the table no longer waits for.
    bool waiting = false;
    unsigned generation = 0;
};

struct Server {
    uid_t user = 0;
    int listener = -1;
    std::map<int, Client> clients;
    std::map<int, Table> tables;
    int nextTable = 1;
    bool hadTable = false;
    Thinker thinker;
};

void queue(Client& client, MessageType type, const std::string& body) {
    if (client.fd < 0) return;
    client.out += frameBytes(type, body);
}

void drop(Server& server, int fd);

Client* clientAt(Server& server, const TableSeat& seat) {
    const auto found = server.clients.find(seat.client);
    return found == server.clients.end() ? nullptr : &found->second;
}

bool anyPerson(const Table& table) {
    return std::any_of(table.seats.begin(), table.seats.end(), [](const TableSeat& seat) { return seat.client >= 0; });
}

std::vector<LobbySeat> lobbySeats(const Table& table) {
    std::vector<LobbySeat> seats;
    for (const TableSeat& seat : table.seats) seats.push_back({seat.name, seat.computer});
    return seats;
}

void tellEveryone(Server& server, Table& table, NoticeKind kind, const std::string& name) {
    for (TableSeat& seat : table.seats) {
        if (Client* client = clientAt(server, seat)) queue(*client, MessageType::Notice, encodeNotice({kind, name}));
    }
}

void sendLobby(Server& server, Table& table) {
    Lobby lobby{table.name, table.host, 0, lobbySeats(table)};
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        if (Client* client = clientAt(server, table.seats[index])) {
            lobby.you = static_cast<int>(index);
            queue(*client, MessageType::Lobby, encodeLobby(lobby));
        }
    }
}

// What the seat may see, with the table's own names and the seats that
// computers play now.
SeatView viewAt(const Table& table, int seat) {
    SeatView view = seatViewOf(table.game, &table.chronicle, seat);
    // Nobody at a terminal of their own is told what their own card did
    // but by the table: the news starts with the seat's own last cards.
    const std::vector<LayReport>& cards = table.chronicle.cards;
    std::size_t from = table.chronicle.toldTo[static_cast<std::size_t>(seat)];
    while (from > 0 && cards[from - 1].seat == seat) --from;
    view.news.clear();
    for (std::size_t index = from; index < cards.size(); ++index) view.news.push_back(publicCardOf(cards[index]));
    for (int other = 0; other < table.game.count; ++other) {
        const TableSeat& at = table.seats[static_cast<std::size_t>(other)];
        view.computer[static_cast<std::size_t>(other)] = at.computer;
        view.names[static_cast<std::size_t>(other)] = at.name;
    }
    std::vector<PublicCard>& news = view.news;
    if (news.size() > kMaxNews) news.erase(news.begin(), news.end() - kMaxNews);
    return view;
}

void sendView(Client& client, const Table& table, int seat) {
    // Only what lies in plain sight is taken from the current seat's view.
    const View seen = viewOf(table.game);
    queue(client, MessageType::Turn,
          encodeTurn({viewAt(table, seat), seen.multiplier, seen.tableCount, seen.seenOnTable}));
}

void sendViews(Server& server, Table& table) {
    for (int seat = 0; seat < table.game.count; ++seat) {
        if (Client* client = clientAt(server, table.seats[static_cast<std::size_t>(seat)])) sendView(*client, table, seat);
    }
}

// The end screen is the winner's view without the winner's hand.
void sendEnd(Server& server, Table& table) {
    End end{viewAt(table, winner(table.game)), table.host, 0};
    end.winner.hand = Hand{};
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        if (Client* client = clientAt(server, table.seats[index])) {
            end.you = static_cast<int>(index);
            queue(*client, MessageType::End, encodeEnd(end));
        }
    }
}

// The seats of people come first, those of the computers after them, as
// at the keyboard.
int firstComputer(const Table& table) {
    int index = 0;
    while (index < static_cast<int>(table.seats.size()) && !table.seats[static_cast<std::size_t>(index)].computer) {
        ++index;
    }
    return index;
}

void layAt(Table& table, int position) {
    Game& game = table.game;
    if (game.cardsPlayed == 0) noteTurn(table.chronicle, game.current);
    noteCard(table.chronicle, layCard(game, position, table.random));
}

// Plays the table on until a person is to lay a card or a computer is
// thinking, then shows everyone where it stands.
void advance(Server& server, Table& table) {
    if (table.playing && gameOver(table.game)) {
        table.playing = false;
        table.ended = true;
        sendEnd(server, table);
        return;
    }
    if (!table.playing) return;
    sendViews(server, table);
    const TableSeat& seat = table.seats[static_cast<std::size_t>(table.game.current)];
    if (!seat.computer || table.waiting) return;
    table.waiting = true;
    Thought thought{table.id, table.generation, viewOf(table.game), table.level, table.thinking, 0};
    {
        std::lock_guard<std::mutex> held(server.thinker.lock);
        server.thinker.questions.push_back(thought);
    }
    server.thinker.asked.notify_one();
}

void startGameAt(Server& server, Table& table) {
    Game& game = table.game;
    game = Game{};
    const int count = static_cast<int>(table.seats.size());
    startGame(game, count, table.random);
    game.openSeats = (1u << count) - 1;
    table.chronicle = startChronicle(firstComputer(table));
    for (TableSeat& seat : table.seats) seat.person = !seat.computer;
    table.playing = true;
    table.ended = false;
    advance(server, table);
}

void closeTable(Server& server, int id) {
    Table& table = server.tables.at(id);
    if (table.listener >= 0) {
        close(table.listener);
        unlink(table.socket.c_str());
    }
    // A thought still on its way finds no table and is dropped.
    server.tables.erase(id);
}

void chooseHost(Table& table) {
    const TableSeat& host = table.seats[static_cast<std::size_t>(table.host)];
    if (host.client >= 0) return;
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        if (table.seats[index].client >= 0) {
            table.host = static_cast<int>(index);
            return;
        }
    }
}

// The person at the seat is gone. Before a game the seat goes with them;
// during one a computer of the table's level takes it, and the person may
// come back to it by name.
void leaveSeat(Server& server, Client& client) {
    const auto found = server.tables.find(client.table);
    if (found == server.tables.end()) return;
    Table& table = found->second;
    TableSeat& seat = table.seats[static_cast<std::size_t>(client.seat)];
    const std::string name = seat.name;
    seat.client = -1;
    client.table = -1;
    if (!anyPerson(table)) {
        closeTable(server, table.id);
        return;
    }
    const int oldHost = table.host;
    if (table.playing || table.ended) {
        seat.computer = true;
        chooseHost(table);
        tellEveryone(server, table, NoticeKind::Left, name);
        if (table.host != oldHost) tellEveryone(server, table, NoticeKind::Hosts, table.seats[table.host].name);
        if (table.ended) {
            sendEnd(server, table);
        } else {
            advance(server, table);
        }
        return;
    }
    const bool wasHost = table.host == client.seat;
    table.seats.erase(table.seats.begin() + client.seat);
    for (TableSeat& other : table.seats) {
        if (Client* moved = clientAt(server, other)) moved->seat = static_cast<int>(&other - table.seats.data());
    }
    if (table.host > client.seat) --table.host;
    if (wasHost) {
        table.host = 0;
        chooseHost(table);
        tellEveryone(server, table, NoticeKind::Hosts, table.seats[static_cast<std::size_t>(table.host)].name);
    }
    tellEveryone(server, table, NoticeKind::LeftLobby, name);
    sendLobby(server, table);
}

bool nameTaken(const Table& table, const std::string& name) {
    return std::any_of(table.seats.begin(), table.seats.end(),
                       [&](const TableSeat& seat) { return seat.name == name; });
}

// The name, or the name with the first number that makes it unique.
std::string uniqueName(const Table& table, const std::string& name) {
    if (!nameTaken(table, name)) return name;
    for (int number = 2;; ++number) {
        const std::string suffix = std::to_string(number);
        const std::string candidate = name.substr(0, kMaxPersonName - suffix.size()) + suffix;
        if (!nameTaken(table, candidate)) return candidate;
    }
}

bool admitted(const Server& server, const Table& table, uid_t user) {
    return user == server.user || std::find(table.allowed.begin(), table.allowed.end(), user) != table.allowed.end();
}

Table& openTable(Server& server, const Hello& hello) {
    Table& table = server.tables[server.nextTable];
    table.id = server.nextTable++;
    table.name = hello.table;
    table.level = hello.level;
    // The game's client always sends a seed; the clock serves any other.
    const std::uint32_t seed = hello.seeded ? hello.seed : static_cast<std::uint32_t>(std::time(nullptr));
    table.random = Random{seed};
    table.thinking = ComputerRandom{seed};
    table.allowed = hello.allowed;
    for (int computer = 0; computer < hello.computers; ++computer) table.seats.push_back({"", true, false, 0, -1});
    server.hadTable = true;
    return table;
}

// The table's own socket, where other users reach it through the folder's
// group; false when it cannot be made there.
bool listenForTable(Table& table, const std::string& path) {
    table.listener = listenAt(path);
    if (table.listener < 0) return false;
    table.socket = path;
    chmod(path.c_str(), 0660);
    return true;
}

void refuse(Client& client, RefusalReason reason) {
    queue(client, MessageType::Refused, encodeRefused({reason}));
    client.refused = true;
}

void greet(Server& server, Client& client, const Hello& hello) {
    auto found = std::find_if(server.tables.begin(), server.tables.end(),
                              [&](const auto& entry) { return entry.second.name == hello.table; });
    if (found == server.tables.end()) {
        if (client.user != server.user) return refuse(client, RefusalReason::NotAllowed);
        Table& opened = openTable(server, hello);
        if (!hello.socket.empty() && !listenForTable(opened, hello.socket)) {
            server.tables.erase(opened.id);
            return refuse(client, RefusalReason::SocketFailed);
        }
        found = server.tables.find(opened.id);
    }
    Table& table = found->second;
    if (!admitted(server, table, client.user)) return refuse(client, RefusalReason::NotAllowed);
    // Back at the seat the person left during this game.
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        TableSeat& seat = table.seats[index];
        if (!(table.playing || table.ended) || !seat.person || seat.client >= 0 || seat.name != hello.name ||
            seat.user != client.user) {
            continue;
        }
        seat.computer = false;
        seat.client = client.fd;
        client.table = table.id;
        client.seat = static_cast<int>(index);
        if (table.waiting && table.game.current == client.seat) {
            table.waiting = false;
            ++table.generation;
        }
        tellEveryone(server, table, NoticeKind::Returned, seat.name);
        if (table.ended) {
            sendEnd(server, table);
        } else {
            advance(server, table);
        }
        return;
    }
    if (table.playing || table.ended) return refuse(client, RefusalReason::GameRunning);
    if (table.seats.size() >= static_cast<std::size_t>(kMaxPlayers)) return refuse(client, RefusalReason::TableFull);
    const int at = firstComputer(table);
    table.seats.insert(table.seats.begin() + at, {uniqueName(table, hello.name), false, true, client.user, client.fd});
    for (TableSeat& seat : table.seats) {
        if (Client* moved = clientAt(server, seat)) {
            moved->table = table.id;
            moved->seat = static_cast<int>(&seat - table.seats.data());
        }
    }
    if (table.seats[static_cast<std::size_t>(table.host)].client < 0) table.host = at;
    tellEveryone(server, table, NoticeKind::Joined, table.seats[at].name);
    sendLobby(server, table);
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
    Table& table = server.tables.at(client.table);
    const bool host = client.seat == table.host;
    switch (frame.type) {
        case MessageType::Start:
            if (frame.body.empty() && host && !table.playing && !table.ended && table.seats.size() >= 2) {
                startGameAt(server, table);
            }
            return frame.body.empty();
        case MessageType::Again:
            if (frame.body.empty() && host && table.ended) startGameAt(server, table);
            return frame.body.empty();
        case MessageType::Lay: {
            Lay lay;
            if (!decodeLay(frame.body, lay)) return false;
            // A card typed out of turn, after the end or on a stale screen
            // is no fault: the person simply was not to play.
            if (table.playing && !table.waiting && table.game.current == client.seat) {
                layAt(table, lay.position);
                advance(server, table);
            } else if (table.playing) {
                // The client waits for an answer to its card: the table as
                // it stands.
                sendView(client, table, client.seat);
            }
            return true;
        }
        default:
            return false;
    }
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
    if (client.table >= 0) leaveSeat(server, client);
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
        for (const auto& entry : server.tables) welcome = welcome || (known && admitted(server, entry.second, client.user));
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
        Table& table = found->second;
        if (!table.waiting || answer.generation != table.generation || !table.playing) continue;
        table.waiting = false;
        table.thinking = answer.random;
        layAt(table, answer.position);
        advance(server, table);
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
