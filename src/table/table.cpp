#include "table.h"

#include <algorithm>
#include <fstream>

#include <grp.h>
#include <pwd.h>
#include <sys/random.h>

namespace {

void say(Outbox& out, int client, MessageType type, const std::string& body) {
    if (client < 0) return;
    out.letters.push_back({client, type, frameBytes(type, body)});
}

bool anyPerson(const Table& table) {
    return std::any_of(table.seats.begin(), table.seats.end(), [](const TableSeat& seat) { return seat.client >= 0; });
}

std::vector<LobbySeat> lobbySeats(const Table& table) {
    std::vector<LobbySeat> seats;
    for (const TableSeat& seat : table.seats) seats.push_back({seat.name, seat.computer});
    return seats;
}

void tellEveryone(const Table& table, NoticeKind kind, const std::string& name, Outbox& out) {
    for (const TableSeat& seat : table.seats) say(out, seat.client, MessageType::Notice, encodeNotice({kind, name}));
}

void sendLobby(const Table& table, Outbox& out) {
    Lobby lobby{table.name,   table.host,   0,           lobbySeats(table), table.tally, table.fixedDeal,
                table.turnTime, table.anyoneStarts, table.level, table.tips};
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        lobby.you = static_cast<int>(index);
        say(out, table.seats[index].client, MessageType::Lobby, encodeLobby(lobby));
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
    for (std::size_t index = from; index < cards.size(); ++index) {
        view.news.push_back(publicCardOf(cards[index]));
        view.news.back().computer = table.laidByComputer[index];
    }
    view.computerThen = table.computerThen;
    for (int other = 0; other < table.game.count; ++other) {
        const TableSeat& at = table.seats[static_cast<std::size_t>(other)];
        view.computer[static_cast<std::size_t>(other)] = at.computer;
        view.names[static_cast<std::size_t>(other)] = at.name;
    }
    std::vector<PublicCard>& news = view.news;
    if (news.size() > kMaxNews) news.erase(news.begin(), news.end() - kMaxNews);
    return view;
}

int secondsLeft(const Table& table) {
    if (table.deadline == 0) return -1;
    const Millis left = std::max<Millis>(0, table.deadline - table.now);
    return static_cast<int>((left + 999) / 1000);
}

void sendView(const Table& table, int seat, Outbox& out) {
    // Only what lies in plain sight is taken from the current seat's view.
    const View seen = viewOf(table.game);
    say(out, table.seats[static_cast<std::size_t>(seat)].client, MessageType::Turn,
        encodeTurn({viewAt(table, seat), seen.multiplier, seen.tableCount, seen.seenOnTable, table.fixedDeal,
                    secondsLeft(table), table.tips}));
}

// Every seat, or all but the one whose turn it is: a person typing a card
// is never drawn over.
void sendViews(const Table& table, Outbox& out, bool currentToo = true) {
    for (int seat = 0; seat < table.game.count; ++seat) {
        if (currentToo || seat != table.game.current) sendView(table, seat, out);
    }
}

// The end screen is the winner's view without the winner's hand.
void sendEnd(const Table& table, Outbox& out) {
    End end{viewAt(table, winner(table.game)), table.host, 0, table.tally, table.anyoneStarts};
    end.winner.hand = Hand{};
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        end.you = static_cast<int>(index);
        say(out, table.seats[index].client, MessageType::End, encodeEnd(end));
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

void chooseHost(Table& table);

// The clock took a whole turn from the seat's person: after two in a row
// a computer keeps the seat until the person is back at the keyboard.
void noteLateTurn(Table& table, int at, Outbox& out) {
    TableSeat& seat = table.seats[static_cast<std::size_t>(at)];
    if (++table.lateTurns[static_cast<std::size_t>(at)] < 2 || seat.client < 0 || seat.computer) return;
    seat.computer = true;
    seat.away = true;
    tellEveryone(table, NoticeKind::Away, seat.name, out);
    const int oldHost = table.host;
    chooseHost(table);
    if (table.host != oldHost) {
        tellEveryone(table, NoticeKind::Hosts, table.seats[static_cast<std::size_t>(table.host)].name, out);
    }
}

void layAt(Table& table, int position, Outbox& out) {
    Game& game = table.game;
    const int seat = game.current;
    if (game.cardsPlayed == 0) noteTurn(table.chronicle, seat);
    // The clock may have handed the person's turn to a computer.
    const bool computer = table.seats[static_cast<std::size_t>(seat)].computer || table.forPerson;
    const LayReport report = layCard(game, position, table.random);
    noteCard(table.chronicle, report);
    table.laidByComputer.push_back(computer);
    if (report.effect == Effect::Out) table.computerThen[static_cast<std::size_t>(report.seat)] = computer;
    // The winner as the game ends, whoever comes or goes afterwards.
    if (gameOver(game)) {
        const std::size_t won = static_cast<std::size_t>(winner(game));
        table.computerThen[won] = table.seats[won].computer;
    }
    // The turn is over: the next one has a clock of its own.
    if (game.cardsPlayed == 0 || gameOver(game)) {
        table.deadline = 0;
        if (table.forPerson) {
            table.forPerson = false;
            noteLateTurn(table, seat, out);
        }
    }
}

// The host has this long to start before anyone seated may.
void startClock(Table& table) {
    table.anyoneStarts = false;
    table.startBy = table.turnTime > 0 ? table.now + Millis{table.turnTime} * 1000 : 0;
}

Wins* tallyOf(Table& table, const std::string& name) {
    for (Wins& person : table.tally.people) {
        if (person.name == name) return &person;
    }
    if (table.tally.people.size() >= kMaxTallied) return nullptr;
    table.tally.people.push_back({name, 0});
    return &table.tally.people.back();
}

// A won game counts for the person whose seat won it, even when a
// computer played the seat at the end.
void tallyGame(Table& table) {
    ++table.tally.games;
    const TableSeat& won = table.seats[static_cast<std::size_t>(winner(table.game))];
    if (!won.person) return;
    if (Wins* person = tallyOf(table, won.name)) ++person->wins;
}

// How often the seats that wait are told how long the current person has.
constexpr Millis kTickMs = 10000;

// Plays the table on until a person is to lay a card or a computer is
// thinking, then shows everyone where it stands.
void advance(Table& table, Outbox& out) {
    if (table.playing && gameOver(table.game)) {
        table.playing = false;
        table.ended = true;
        table.deadline = 0;
        tallyGame(table);
        startClock(table);
        sendEnd(table, out);
        return;
    }
    if (!table.playing) return;
    const TableSeat& seat = table.seats[static_cast<std::size_t>(table.game.current)];
    const bool person = !seat.computer && !table.forPerson;
    if (person && table.deadline == 0 && table.turnTime > 0) {
        table.deadline = table.now + Millis{table.turnTime} * 1000;
        table.nextTick = table.now + kTickMs;
    }
    if (!person) table.deadline = 0;
    sendViews(table, out);
    if (person || table.waiting) return;
    table.waiting = true;
    out.thoughts.push_back({table.id, table.generation, viewOf(table.game), table.level, table.thinking, 0});
}

void startGameAt(Table& table, Outbox& out) {
    Game& game = table.game;
    game = Game{};
    const int count = static_cast<int>(table.seats.size());
    startGame(game, count, table.random);
    game.openSeats = (1u << count) - 1;
    // Each game starts one seat further on than the last.
    game.current = table.tally.games % count;
    table.chronicle = startChronicle(firstComputer(table));
    table.laidByComputer.clear();
    table.computerThen = {};
    for (TableSeat& seat : table.seats) {
        seat.person = !seat.computer;
        if (seat.person) tallyOf(table, seat.name);
    }
    table.playing = true;
    table.ended = false;
    table.startBy = 0;
    table.anyoneStarts = false;
    table.forPerson = false;
    table.deadline = 0;
    table.lateTurns.fill(0);
    advance(table, out);
}

// The host is a person at the keyboard: when the host has gone or is
// away, the first who is there hosts.
void chooseHost(Table& table) {
    const auto present = [](const TableSeat& seat) { return seat.client >= 0 && !seat.away; };
    if (present(table.seats[static_cast<std::size_t>(table.host)])) return;
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        if (present(table.seats[index])) {
            table.host = static_cast<int>(index);
            return;
        }
    }
}

bool nameTaken(const Table& table, const std::string& name) {
    return std::any_of(table.seats.begin(), table.seats.end(),
                       [&](const TableSeat& seat) { return seat.name == name; });
}

// The name, or the name with the first number that makes it unique, cut
// to make room for the number between characters, never inside one.
std::string uniqueName(const Table& table, const std::string& name) {
    if (!nameTaken(table, name)) return name;
    for (int number = 2;; ++number) {
        const std::string suffix = std::to_string(number);
        const std::string candidate = wholeCharacters(name, kMaxPersonName - suffix.size()) + suffix;
        if (!nameTaken(table, candidate)) return candidate;
    }
}

// An account may sit down this many times at once, and once more for
// each second since.
constexpr double kJoinsAtOnce = 8;
constexpr Millis kJoinEvery = 1000;

// True, and one join taken, when the account has one left.
bool mayJoin(Table& table, uid_t user, Millis now) {
    auto found = std::find_if(table.arrivals.begin(), table.arrivals.end(),
                              [&](const Arrivals& arrivals) { return arrivals.user == user; });
    if (found == table.arrivals.end()) found = table.arrivals.insert(table.arrivals.end(), {user, kJoinsAtOnce, now});
    const double gained = static_cast<double>(now - found->at) / kJoinEvery;
    found->joins = std::min(kJoinsAtOnce, found->joins + std::max(0.0, gained));
    found->at = now;
    if (found->joins < 1) return false;
    found->joins -= 1;
    return true;
}

// Back at the seat the person left during this game; false when there is
// none of theirs.
bool takeBack(Table& table, int client, uid_t user, const std::string& name, Outbox& out) {
    for (TableSeat& seat : table.seats) {
        if (!seat.person || seat.client >= 0 || seat.name != name || seat.user != user) continue;
        seat.computer = false;
        seat.away = false;
        seat.client = client;
        table.lateTurns[static_cast<std::size_t>(seatOf(table, client))] = 0;
        if (table.waiting && seatOf(table, client) == table.game.current) {
            table.waiting = false;
            ++table.generation;
        }
        tellEveryone(table, NoticeKind::Returned, seat.name, out);
        if (table.ended) {
            sendEnd(table, out);
        } else {
            advance(table, out);
        }
        return true;
    }
    return false;
}

// Whether the account belongs to one of the groups, as the system's
// group database has it now.
bool inGroups(uid_t user, const std::vector<gid_t>& groups) {
    if (groups.empty()) return false;
    const passwd* entry = getpwuid(user);
    if (entry == nullptr) return false;
    const std::string name = entry->pw_name;
    const gid_t primary = entry->pw_gid;
    std::vector<gid_t> belongs(64);
    int count = static_cast<int>(belongs.size());
    if (getgrouplist(name.c_str(), primary, belongs.data(), &count) < 0) {
        belongs.resize(static_cast<std::size_t>(count));
        if (getgrouplist(name.c_str(), primary, belongs.data(), &count) < 0) return false;
    }
    belongs.resize(static_cast<std::size_t>(count));
    return std::any_of(groups.begin(), groups.end(), [&](gid_t group) {
        return std::find(belongs.begin(), belongs.end(), group) != belongs.end();
    });
}

// Bytes from the system's source of randomness, for deals nobody can work
// out. The server runs on POSIX systems alone, and apart from any terminal.
void systemRandom(void* bytes, std::size_t size) {
    if (getrandom(bytes, size, 0) == static_cast<ssize_t>(size)) return;
    // Kernels older than getrandom(2) have the same source as a file.
    std::ifstream source("/dev/urandom", std::ios::binary);
    source.read(static_cast<char*>(bytes), static_cast<std::streamsize>(size));
}

}  // namespace

void post(Outgoing& out, Letter letter) {
    std::vector<Letter>& waiting = out.waiting;
    const bool state = letter.type == MessageType::Lobby || letter.type == MessageType::Turn ||
                       letter.type == MessageType::End;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const Letter& old) {
                                     return state ? old.type == letter.type : old.bytes == letter.bytes;
                                 }),
                  waiting.end());
    waiting.push_back(std::move(letter));
}

std::string& toSend(Outgoing& out) {
    if (out.sending.empty()) {
        for (const Letter& letter : out.waiting) out.sending += letter.bytes;
        out.waiting.clear();
    }
    return out.sending;
}

std::size_t queued(const Outgoing& out) {
    std::size_t bytes = out.sending.size();
    for (const Letter& letter : out.waiting) bytes += letter.bytes.size();
    return bytes;
}

Table openTable(int id, const Hello& hello, uid_t owner) {
    Table table;
    table.id = id;
    table.name = hello.table;
    table.level = hello.level;
    // The server deals: no client chooses a table's cards. A seed the
    // opener gives replays its deals, and the whole table is told.
    if (hello.seeded) {
        table.random = Random{hello.seed};
        table.thinking = ComputerRandom{hello.seed};
        table.fixedDeal = true;
    } else {
        RandomKey key;
        systemRandom(key.data(), sizeof key);
        table.random = wideRandom(key);
        systemRandom(&table.thinking.state, sizeof table.thinking.state);
    }
    table.owner = owner;
    table.allowed.assign(hello.allowed.begin(), hello.allowed.end());
    table.allowedGroups.assign(hello.allowedGroups.begin(), hello.allowedGroups.end());
    table.turnTime = hello.turnTime;
    table.tips = hello.tips;
    for (int computer = 0; computer < hello.computers; ++computer) table.seats.push_back({"", true, false, false, 0, -1});
    return table;
}

bool admitted(const Table& table, uid_t user) {
    return user == table.owner || std::find(table.allowed.begin(), table.allowed.end(), user) != table.allowed.end() ||
           inGroups(user, table.allowedGroups);
}

int seatOf(const Table& table, int client) {
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        if (table.seats[index].client == client) return static_cast<int>(index);
    }
    return -1;
}

bool joinTable(Table& table, int client, uid_t user, const Hello& hello, Millis now, Outbox& out,
               RefusalReason& reason) {
    table.now = now;
    if (!mayJoin(table, user, now)) {
        reason = RefusalReason::TooOften;
        return false;
    }
    if ((table.playing || table.ended) && takeBack(table, client, user, hello.name, out)) return true;
    if (table.playing || table.ended) {
        reason = RefusalReason::GameRunning;
        return false;
    }
    if (table.seats.size() >= static_cast<std::size_t>(kMaxPlayers)) {
        reason = RefusalReason::TableFull;
        return false;
    }
    const int at = firstComputer(table);
    table.seats.insert(table.seats.begin() + at, {uniqueName(table, hello.name), false, true, false, user, client});
    if (table.seats[static_cast<std::size_t>(table.host)].client < 0) table.host = at;
    if (table.seats.size() == 2 && table.startBy == 0 && !table.anyoneStarts) startClock(table);
    tellEveryone(table, NoticeKind::Joined, table.seats[static_cast<std::size_t>(at)].name, out);
    sendLobby(table, out);
    return true;
}

// Before a game the seat goes with its person; during one a computer of
// the table's level takes it, and the person may come back to it by name.
bool leaveTable(Table& table, int client, Millis now, Outbox& out) {
    table.now = now;
    const int at = seatOf(table, client);
    if (at < 0) return anyPerson(table);
    TableSeat& seat = table.seats[static_cast<std::size_t>(at)];
    const std::string name = seat.name;
    seat.client = -1;
    seat.away = false;
    if (!anyPerson(table)) return false;
    const int oldHost = table.host;
    if (table.playing || table.ended) {
        seat.computer = true;
        chooseHost(table);
        tellEveryone(table, NoticeKind::Left, name, out);
        if (table.host != oldHost) {
            tellEveryone(table, NoticeKind::Hosts, table.seats[static_cast<std::size_t>(table.host)].name, out);
        }
        if (table.ended) {
            sendEnd(table, out);
        } else {
            advance(table, out);
        }
        return true;
    }
    const bool wasHost = table.host == at;
    table.seats.erase(table.seats.begin() + at);
    if (table.host > at) --table.host;
    // Who left is told before who hosts now.
    tellEveryone(table, NoticeKind::LeftLobby, name, out);
    if (wasHost) {
        table.host = 0;
        chooseHost(table);
        tellEveryone(table, NoticeKind::Hosts, table.seats[static_cast<std::size_t>(table.host)].name, out);
    }
    sendLobby(table, out);
    return true;
}

bool takeMessage(Table& table, int client, const Frame& frame, Millis now, Outbox& out) {
    table.now = now;
    const int seat = seatOf(table, client);
    TableSeat& at = table.seats[static_cast<std::size_t>(seat)];
    const bool starts = seat == table.host || table.anyoneStarts;
    switch (frame.type) {
        case MessageType::Start:
            if (frame.body.empty() && starts && !table.playing && !table.ended && table.seats.size() >= 2) {
                startGameAt(table, out);
            }
            return frame.body.empty();
        case MessageType::Again:
            if (frame.body.empty() && starts && table.ended) startGameAt(table, out);
            return frame.body.empty();
        case MessageType::Back:
            if (!frame.body.empty()) return false;
            if (at.away) {
                at.away = false;
                at.computer = false;
                table.lateTurns[static_cast<std::size_t>(seat)] = 0;
                if (table.waiting && table.game.current == seat) {
                    table.waiting = false;
                    ++table.generation;
                }
                tellEveryone(table, NoticeKind::Returned, at.name, out);
                advance(table, out);
            }
            return true;
        case MessageType::Lay: {
            Lay lay;
            if (!decodeLay(frame.body, lay)) return false;
            // A card typed out of turn, after the end or on a stale screen
            // is no fault: the person simply was not to play.
            if (table.playing && !table.waiting && !at.computer && table.game.current == seat) {
                table.lateTurns[static_cast<std::size_t>(seat)] = 0;
                layAt(table, lay.position, out);
                advance(table, out);
            } else if (table.playing) {
                // The client waits for an answer to its card: the table as
                // it stands.
                sendView(table, seat, out);
            }
            return true;
        }
        default:
            return false;
    }
}

void takeThought(Table& table, const Thought& thought, Millis now, Outbox& out) {
    table.now = now;
    if (!table.waiting || thought.generation != table.generation || !table.playing) return;
    table.waiting = false;
    table.thinking = thought.random;
    layAt(table, thought.position, out);
    advance(table, out);
}

void tickTable(Table& table, Millis now, Outbox& out) {
    table.now = now;
    if (table.playing && table.deadline != 0 && now >= table.deadline && !table.waiting) {
        const TableSeat& seat = table.seats[static_cast<std::size_t>(table.game.current)];
        table.forPerson = true;
        table.deadline = 0;
        tellEveryone(table, NoticeKind::TimeUp, seat.name, out);
        advance(table, out);
    } else if (table.playing && table.deadline != 0 && now >= table.nextTick) {
        table.nextTick = now + kTickMs;
        sendViews(table, out, false);
    }
    if (!table.playing && table.startBy != 0 && now >= table.startBy && !table.anyoneStarts) {
        table.anyoneStarts = true;
        table.startBy = 0;
        if (table.ended) {
            sendEnd(table, out);
        } else {
            sendLobby(table, out);
        }
    }
}

Millis nextDue(const Table& table) {
    if (table.playing && table.deadline != 0) return std::min(table.deadline, table.nextTick);
    if (!table.playing && table.startBy != 0 && !table.anyoneStarts) return table.startBy;
    return 0;
}
