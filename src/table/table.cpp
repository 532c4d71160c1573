#include "table.h"

#include <algorithm>
#include <ctime>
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

int peopleSeated(const Table& table) {
    return static_cast<int>(std::count_if(table.seats.begin(), table.seats.end(),
                                          [](const TableSeat& seat) { return seat.client >= 0; }));
}

bool anyoneWantsSeat(const Table& table) {
    return std::any_of(table.watchers.begin(), table.watchers.end(),
                       [](const Watcher& watcher) { return watcher.wantsSeat; });
}

// A seat a person's computer plays keeps the person's name.
std::vector<LobbySeat> lobbySeats(const Table& table) {
    std::vector<LobbySeat> seats;
    for (const TableSeat& seat : table.seats) seats.push_back({seat.client >= 0 ? seat.name : "", seat.computer});
    return seats;
}

Onlookers onlookersOf(const Table& table) {
    Onlookers onlookers;
    onlookers.count = static_cast<int>(table.watchers.size());
    for (const Watcher& watcher : table.watchers) {
        if (onlookers.names.size() < kMaxOnlookersNamed) onlookers.names.push_back(watcher.name);
    }
    return onlookers;
}

// Whether the watcher sits down at the next game: those who came to play
// do, in the order they came, as long as there is room beside the people
// seated now.
Standing standingOf(const Table& table, std::size_t index) {
    if (!table.watchers[index].wantsSeat) return Standing::Watching;
    int people = peopleSeated(table);
    for (std::size_t before = 0; before < index; ++before) people += table.watchers[before].wantsSeat;
    return people < kMaxPlayers ? Standing::SeatNext : Standing::TableFull;
}

void tellEveryone(const Table& table, NoticeKind kind, const std::string& name, Outbox& out) {
    const std::string body = encodeNotice({kind, name});
    for (const TableSeat& seat : table.seats) say(out, seat.client, MessageType::Notice, body);
    for (const Watcher& watcher : table.watchers) say(out, watcher.client, MessageType::Notice, body);
}

ComputerSetting settingOf(const Table& table) { return {table.computers, table.level}; }

void sendLobby(const Table& table, Outbox& out) {
    Lobby lobby;
    lobby.table = table.name;
    lobby.host = table.host;
    lobby.seats = lobbySeats(table);
    lobby.tally = table.tally;
    lobby.fixedDeal = table.fixedDeal;
    lobby.turnTime = table.turnTime;
    lobby.anyoneStarts = table.anyoneStarts;
    lobby.watchers = onlookersOf(table);
    lobby.level = table.level;
    lobby.tips = table.tips;
    lobby.computers = table.computers;
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        lobby.you = static_cast<int>(index);
        say(out, table.seats[index].client, MessageType::Lobby, encodeLobby(lobby));
    }
    lobby.you = 0;
    for (std::size_t index = 0; index < table.watchers.size(); ++index) {
        lobby.standing = standingOf(table, index);
        say(out, table.watchers[index].client, MessageType::Lobby, encodeLobby(lobby));
    }
}

// What the seat may see, with the table's own names and the seats that
// computers play now.
// The cards since the seat's turn before its last one: nobody at a
// terminal of their own is told what their own card did but by the
// table, so the news starts with the seat's own last cards.
void addNews(const Table& table, int seat, SeatView& view) {
    const std::vector<LayReport>& cards = table.chronicle.cards;
    std::size_t from = table.chronicle.toldTo[static_cast<std::size_t>(seat)];
    while (from > 0 && cards[from - 1].seat == seat) --from;
    view.news.clear();
    for (std::size_t index = from; index < cards.size(); ++index) {
        view.news.push_back(publicCardOf(cards[index]));
        view.news.back().computer = table.laidByComputer[index];
    }
    view.computerThen = table.computerThen;
}

void nameSeats(const Table& table, SeatView& view) {
    for (int other = 0; other < table.game.count; ++other) {
        const TableSeat& at = table.seats[static_cast<std::size_t>(other)];
        view.computer[static_cast<std::size_t>(other)] = at.computer;
        view.names[static_cast<std::size_t>(other)] = at.name;
    }
    std::vector<PublicCard>& news = view.news;
    if (news.size() > kMaxNews) news.erase(news.begin(), news.end() - kMaxNews);
}

SeatView viewAt(const Table& table, int seat) {
    SeatView view = seatViewOf(table.game, &table.chronicle, seat);
    addNews(table, seat, view);
    nameSeats(table, view);
    return view;
}

// A watcher sees the table as the seat at play does, and every card as it
// is laid; built with no seat, it holds no hand.
SeatView watchedView(const Table& table) {
    SeatView view = tableViewOf(table.game, table.chronicle);
    addNews(table, table.game.current, view);
    nameSeats(table, view);
    return view;
}

int secondsLeft(const Table& table) {
    if (table.deadline == 0) return -1;
    const Millis left = std::max<Millis>(0, table.deadline - table.now);
    return static_cast<int>((left + 999) / 1000);
}

void sendView(const Table& table, int seat, Outbox& out) {
    // A computer's seat has nobody to see it: no view is built for it.
    if (table.seats[static_cast<std::size_t>(seat)].client < 0) return;
    // Only what lies in plain sight is taken from the current seat's view.
    const View seen = viewOf(table.game);
    say(out, table.seats[static_cast<std::size_t>(seat)].client, MessageType::Turn,
        encodeTurn({viewAt(table, seat), seen.multiplier, seen.tableCount, seen.seenOnTable, table.fixedDeal,
                    secondsLeft(table), table.tips, onlookersOf(table), table.host}));
}

void sendWatches(const Table& table, Outbox& out) {
    if (table.watchers.empty()) return;
    Watch watch{watchedView(table), table.fixedDeal, secondsLeft(table), Standing::Watching, onlookersOf(table)};
    // Watchers differ only in whether they sit down next: one frame serves
    // all those in a row who stand alike.
    std::string body;
    for (std::size_t index = 0; index < table.watchers.size(); ++index) {
        const Standing standing = standingOf(table, index);
        if (body.empty() || standing != watch.standing) {
            watch.standing = standing;
            body = encodeWatch(watch);
        }
        say(out, table.watchers[index].client, MessageType::Watch, body);
    }
}

// Every seat, or all but the one whose turn it is: a person typing a card
// is never drawn over. Whoever watches types no card.
void sendViews(const Table& table, Outbox& out, bool currentToo = true) {
    for (int seat = 0; seat < table.game.count; ++seat) {
        if (currentToo || seat != table.game.current) sendView(table, seat, out);
    }
    sendWatches(table, out);
}

// The end screen is the winner's view without the winner's hand.
void sendEnd(const Table& table, Outbox& out) {
    End end;
    end.winner = viewAt(table, winner(table.game));
    end.winner.hand = Hand{};
    end.host = table.host;
    end.tally = table.tally;
    end.anyoneStarts = table.anyoneStarts;
    end.watchers = onlookersOf(table);
    end.computers = settingOf(table);
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        end.you = static_cast<int>(index);
        say(out, table.seats[index].client, MessageType::End, encodeEnd(end));
    }
    end.you = 0;
    for (std::size_t index = 0; index < table.watchers.size(); ++index) {
        end.standing = standingOf(table, index);
        say(out, table.watchers[index].client, MessageType::End, encodeEnd(end));
    }
}

// The whole game to every person at the table once it is over, when
// nothing in it is secret any more; each keeps the same game, as theirs.
void sendRecord(const Table& table, Outbox& out) {
    KeptRecord record;
    char date[32];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
    record.date = date;
    record.place = PlayedAt::Table;
    record.table = table.name;
    for (const TableSeat& seat : table.seats) {
        record.seats.push_back({!seat.person, table.level, seat.person ? seat.name : ""});
    }
    record.deal = table.dealt;
    record.first = table.first;
    for (const LayReport& report : table.chronicle.cards) record.cards.push_back({report.seat, report.card});
    for (std::size_t index = 0; index < table.seats.size(); ++index) {
        if (!table.seats[index].person) continue;
        record.person = static_cast<int>(index);
        const std::string body = encodeRecord(record);
        // Longer than any game of hundreds of cards: not sent at all.
        if (body.size() > kMaxBody) return;
        say(out, table.seats[index].client, MessageType::Record, body);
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
void handToComputer(Table& table, int at, NoticeKind kind, Outbox& out);

// The clock took a whole turn from the seat's person: after two in a row
// a computer keeps the seat until the person is back at the keyboard.
void noteLateTurn(Table& table, int at, Outbox& out) {
    TableSeat& seat = table.seats[static_cast<std::size_t>(at)];
    if (++table.lateTurns[static_cast<std::size_t>(at)] < 2 || seat.client < 0 || seat.computer) return;
    handToComputer(table, at, NoticeKind::Away, out);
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
        sendRecord(table, out);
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

TableSeat computerSeat() { return {"", true, false, false, 0, -1}; }

// As many computers as the host wants, after the people, giving way to
// them: the table is full with eight people.
void fitComputers(Table& table) {
    table.seats.erase(std::remove_if(table.seats.begin(), table.seats.end(),
                                     [](const TableSeat& seat) { return seat.client < 0; }),
                      table.seats.end());
    const int room = kMaxPlayers - static_cast<int>(table.seats.size());
    for (int computer = 0; computer < std::min(table.computers, room); ++computer) table.seats.push_back(computerSeat());
}

// Those who came to play and watch take the seats there is room for, in
// the order they came; everyone is told.
void seatWatchers(Table& table, Outbox& out) {
    std::vector<std::string> seated;
    table.seats.erase(std::remove_if(table.seats.begin(), table.seats.end(),
                                     [](const TableSeat& seat) { return seat.client < 0; }),
                      table.seats.end());
    for (auto watcher = table.watchers.begin(); watcher != table.watchers.end();) {
        if (!watcher->wantsSeat || peopleSeated(table) >= kMaxPlayers) {
            ++watcher;
            continue;
        }
        table.seats.push_back({watcher->name, false, true, false, watcher->user, watcher->client});
        seated.push_back(watcher->name);
        watcher = table.watchers.erase(watcher);
    }
    fitComputers(table);
    for (const std::string& name : seated) tellEveryone(table, NoticeKind::Joined, name, out);
}

// The table before a game: the seats of people who left are given up,
// and the host is someone there.
void settleSeats(Table& table, Outbox& out) {
    const int hostClient = table.seats.empty() ? -1 : table.seats[static_cast<std::size_t>(table.host)].client;
    for (TableSeat& seat : table.seats) {
        if (seat.client < 0) continue;
        seat.person = true;
        seat.computer = seat.away;
    }
    seatWatchers(table, out);
    table.host = std::max(0, seatOf(table, hostClient));
    chooseHost(table);
}

void sendScreens(Table& table, Outbox& out);

Random freshRandom();

void startGameAt(Table& table, Outbox& out) {
    settleSeats(table, out);
    // Who left took the other seat with them: the people there wait in
    // the lobby for more.
    if (table.seats.size() < 2) {
        table.playing = false;
        table.ended = false;
        startClock(table);
        sendLobby(table, out);
        return;
    }
    Game& game = table.game;
    game = Game{};
    const int count = static_cast<int>(table.seats.size());
    // Every person keeps the generator's state before the deal: without a
    // seed each game draws a key of its own, so that no record tells of
    // the next game's cards.
    if (!table.fixedDeal) table.random = freshRandom();
    table.dealt = table.random;
    startGame(game, count, table.random);
    game.openSeats = (1u << count) - 1;
    // Each game starts one seat further on than the last.
    game.current = table.tally.games % count;
    table.first = game.current;
    table.chronicle = startChronicle(firstComputer(table));
    table.laidByComputer.clear();
    table.computerThen = {};
    for (TableSeat& seat : table.seats) {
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

// What everyone at the table is to see now.
void sendScreens(Table& table, Outbox& out) {
    if (table.playing) {
        advance(table, out);
    } else if (table.ended) {
        sendEnd(table, out);
    } else {
        sendLobby(table, out);
    }
}

bool nameTaken(const Table& table, const std::string& name) {
    return std::any_of(table.seats.begin(), table.seats.end(),
                       [&](const TableSeat& seat) { return seat.name == name; }) ||
           std::any_of(table.watchers.begin(), table.watchers.end(),
                       [&](const Watcher& watcher) { return watcher.name == name; });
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

// True, and one taken, when the bucket holds one: it holds at most most,
// and fills by one every every milliseconds.
bool takeFrom(Bucket& bucket, Millis now, double most, Millis every) {
    const double gained = static_cast<double>(now - bucket.at) / static_cast<double>(every);
    bucket.left = std::min(most, bucket.left + std::max(0.0, gained));
    bucket.at = now;
    if (bucket.left < 1) return false;
    bucket.left -= 1;
    return true;
}

// An account may sit down this many times at once, and once more for
// each second since.
constexpr double kJoinsAtOnce = 8;
constexpr Millis kJoinEvery = 1000;

// True, and one join taken, when the account has one left.
bool mayJoin(Table& table, uid_t user, Millis now) {
    auto found = std::find_if(table.arrivals.begin(), table.arrivals.end(),
                              [&](const Arrivals& arrivals) { return arrivals.user == user; });
    if (found == table.arrivals.end()) found = table.arrivals.insert(table.arrivals.end(), {user, {kJoinsAtOnce, now}});
    return takeFrom(found->joins, now, kJoinsAtOnce, kJoinEvery);
}

// A person may say this many lines at once, and one more for every few
// seconds since: a conversation goes on, a flood is held back.
constexpr double kLinesAtOnce = 4;
constexpr Millis kLineEvery = 3000;

// True, and one line taken, when the person may say one now. Those who
// have had time to fill their bucket again are forgotten, so the list
// holds only the people talking of late.
bool mayTalk(Table& table, uid_t user, const std::string& name, Millis now) {
    std::vector<Talker>& talkers = table.talkers;
    talkers.erase(std::remove_if(talkers.begin(), talkers.end(),
                                 [&](const Talker& talker) {
                                     return now - talker.lines.at >= static_cast<Millis>(kLinesAtOnce) * kLineEvery;
                                 }),
                  talkers.end());
    auto found = std::find_if(talkers.begin(), talkers.end(),
                              [&](const Talker& talker) { return talker.user == user && talker.name == name; });
    if (found == talkers.end()) found = talkers.insert(talkers.end(), {user, name, {kLinesAtOnce, now}});
    return takeFrom(found->lines, now, kLinesAtOnce, kLineEvery);
}

// A line from the person at the connection, seated or watching, goes to
// everyone at the table, the one who said it too, so that all see the
// same conversation; a line that cannot be shown as it is, or one too
// many of late, is told to its sayer alone. False for a broken frame.
bool sayLine(Table& table, int client, const std::string& name, uid_t user, const Frame& frame, Outbox& out) {
    Say said;
    if (!decodeSay(frame.body, said)) return false;
    if (saidLineFault(said.line) != LineFault::None) {
        say(out, client, MessageType::Notice, encodeNotice({NoticeKind::NotSaid, name}));
    } else if (!mayTalk(table, user, name, table.now)) {
        say(out, client, MessageType::Notice, encodeNotice({NoticeKind::TalkingTooFast, name}));
    } else {
        const std::string body = encodeSaid({name, said.line});
        for (const TableSeat& seat : table.seats) say(out, seat.client, MessageType::Said, body);
        for (const Watcher& watcher : table.watchers) say(out, watcher.client, MessageType::Said, body);
    }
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
        sendScreens(table, out);
        return true;
    }
    return false;
}

// The person comes to watch: the game goes on, and everyone sees them
// among those who watch.
bool watchTable(Table& table, int client, uid_t user, const Hello& hello, Outbox& out, RefusalReason& reason) {
    if (table.watchers.size() >= kMaxWatchers) {
        reason = RefusalReason::TableFull;
        return false;
    }
    table.watchers.push_back({uniqueName(table, hello.name), user, client, !hello.watchOnly});
    tellEveryone(table, NoticeKind::Watches, table.watchers.back().name, out);
    if (table.playing) {
        // The person typing a card is not drawn over for it.
        sendViews(table, out, false);
    } else {
        sendScreens(table, out);
    }
    return true;
}

// The seat's person is away from the keyboard: a computer plays the seat
// until they press a key, and the host is someone who is there.
void handToComputer(Table& table, int at, NoticeKind kind, Outbox& out) {
    TableSeat& seat = table.seats[static_cast<std::size_t>(at)];
    seat.computer = true;
    seat.away = true;
    tellEveryone(table, kind, seat.name, out);
    const int oldHost = table.host;
    chooseHost(table);
    if (table.host != oldHost) {
        tellEveryone(table, NoticeKind::Hosts, table.seats[static_cast<std::size_t>(table.host)].name, out);
    }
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

Random freshRandom() {
    RandomKey key;
    systemRandom(key.data(), sizeof key);
    return wideRandom(key);
}

}  // namespace

void post(Outgoing& out, Letter letter) {
    std::vector<Letter>& waiting = out.waiting;
    const bool state = letter.type == MessageType::Lobby || letter.type == MessageType::Turn ||
                       letter.type == MessageType::End || letter.type == MessageType::Watch;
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
        table.random = freshRandom();
        systemRandom(&table.thinking.state, sizeof table.thinking.state);
    }
    table.owner = owner;
    table.allowed.assign(hello.allowed.begin(), hello.allowed.end());
    table.allowedGroups.assign(hello.allowedGroups.begin(), hello.allowedGroups.end());
    table.turnTime = hello.turnTime;
    table.tips = hello.tips;
    table.computers = hello.computers;
    fitComputers(table);
    return table;
}

bool admitted(const Table& table, uid_t user) {
    return user == table.owner || std::find(table.allowed.begin(), table.allowed.end(), user) != table.allowed.end() ||
           inGroups(user, table.allowedGroups);
}

int watcherOf(const Table& table, int client) {
    for (std::size_t index = 0; index < table.watchers.size(); ++index) {
        if (table.watchers[index].client == client) return static_cast<int>(index);
    }
    return -1;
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
    const bool gameOn = table.playing || table.ended;
    if (gameOn && !hello.watchOnly && takeBack(table, client, user, hello.name, out)) return true;
    if (gameOn || hello.watchOnly || peopleSeated(table) >= kMaxPlayers) {
        return watchTable(table, client, user, hello, out, reason);
    }
    // After the people, a computer's seat made over to a person among them.
    const auto open = std::find_if(table.seats.begin(), table.seats.end(),
                                   [](const TableSeat& seat) { return seat.client < 0; });
    const int at = static_cast<int>(open - table.seats.begin());
    table.seats.insert(open, {uniqueName(table, hello.name), false, true, false, user, client});
    fitComputers(table);
    if (table.seats[static_cast<std::size_t>(table.host)].client < 0) table.host = at;
    if (table.seats.size() == 2 && table.startBy == 0 && !table.anyoneStarts) startClock(table);
    tellEveryone(table, NoticeKind::Joined, table.seats[static_cast<std::size_t>(at)].name, out);
    sendLobby(table, out);
    return true;
}

// Nobody is left at a seat, but some who watch came to play: the game
// goes on without anyone to play it no more, and they sit down before
// a new one.
void seatTheWaiting(Table& table, Outbox& out) {
    table.playing = false;
    table.ended = false;
    table.deadline = 0;
    table.waiting = false;
    ++table.generation;
    table.seats.clear();
    table.host = 0;
    seatWatchers(table, out);
    startClock(table);
    tellEveryone(table, NoticeKind::Hosts, table.seats.front().name, out);
    sendLobby(table, out);
}

bool leaveWatching(Table& table, int at, Outbox& out) {
    const std::string name = table.watchers[static_cast<std::size_t>(at)].name;
    table.watchers.erase(table.watchers.begin() + at);
    if (!anyPerson(table)) return false;
    tellEveryone(table, NoticeKind::StoppedWatching, name, out);
    if (table.playing) {
        sendViews(table, out, false);
    } else {
        sendScreens(table, out);
    }
    return true;
}

// Before a game the seat goes with its person; during one a computer of
// the table's level takes it, and the person may come back to it by name.
bool leaveTable(Table& table, int client, Millis now, Outbox& out) {
    table.now = now;
    const int watching = watcherOf(table, client);
    if (watching >= 0) return leaveWatching(table, watching, out);
    const int at = seatOf(table, client);
    if (at < 0) return anyPerson(table);
    TableSeat& seat = table.seats[static_cast<std::size_t>(at)];
    const std::string name = seat.name;
    seat.client = -1;
    seat.away = false;
    if (!anyPerson(table)) {
        if (!anyoneWantsSeat(table)) return false;
        tellEveryone(table, table.playing || table.ended ? NoticeKind::Left : NoticeKind::LeftLobby, name, out);
        seatTheWaiting(table, out);
        return true;
    }
    const int oldHost = table.host;
    if (table.playing || table.ended) {
        seat.computer = true;
        chooseHost(table);
        tellEveryone(table, NoticeKind::Left, name, out);
        if (table.host != oldHost) {
            tellEveryone(table, NoticeKind::Hosts, table.seats[static_cast<std::size_t>(table.host)].name, out);
        }
        sendScreens(table, out);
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
    // A seat is free: who waited for one takes it at once.
    seatWatchers(table, out);
    sendLobby(table, out);
    return true;
}

namespace {

// What a watcher may send: keys pressed on a screen that was not theirs
// to act on, which change nothing.
bool takeFromWatcher(const Frame& frame) {
    Lay lay;
    switch (frame.type) {
        case MessageType::Start:
        case MessageType::Again:
        case MessageType::Back: return frame.body.empty();
        case MessageType::Lay: return decodeLay(frame.body, lay);
        default: return false;
    }
}

// The host sets the computers for the games to come; the lobby shows them
// at once.
bool setComputers(Table& table, bool host, const Frame& frame, Outbox& out) {
    ComputerSetting setting;
    if (!decodeComputers(frame.body, setting)) return false;
    if (!host || table.playing) return true;
    table.computers = setting.count;
    table.level = setting.level;
    if (!table.ended) fitComputers(table);
    sendScreens(table, out);
    return true;
}

// The host hands a person's seat to a computer, as the clock would.
bool handOver(Table& table, bool host, const Frame& frame, Outbox& out) {
    HandOver handOver;
    if (!decodeHandOver(frame.body, handOver)) return false;
    if (!host || handOver.seat >= static_cast<int>(table.seats.size())) return true;
    const TableSeat& seat = table.seats[static_cast<std::size_t>(handOver.seat)];
    if (seat.client < 0 || seat.away) return true;
    handToComputer(table, handOver.seat, NoticeKind::HandedOver, out);
    if (table.playing && table.game.current == handOver.seat) {
        table.deadline = 0;
        table.lateTurns[static_cast<std::size_t>(handOver.seat)] = 0;
    }
    sendScreens(table, out);
    return true;
}

// The person is back at the keyboard of a seat a computer played.
void comeBack(Table& table, int seat, Outbox& out) {
    TableSeat& at = table.seats[static_cast<std::size_t>(seat)];
    if (!at.away) return;
    at.away = false;
    at.computer = false;
    table.lateTurns[static_cast<std::size_t>(seat)] = 0;
    if (table.waiting && table.game.current == seat) {
        table.waiting = false;
        ++table.generation;
    }
    tellEveryone(table, NoticeKind::Returned, at.name, out);
    sendScreens(table, out);
}

}  // namespace

bool takeMessage(Table& table, int client, const Frame& frame, Millis now, Outbox& out) {
    table.now = now;
    const int seat = seatOf(table, client);
    if (seat < 0) {
        const int watching = watcherOf(table, client);
        if (watching < 0 || frame.type != MessageType::Say) return takeFromWatcher(frame);
        const Watcher& watcher = table.watchers[static_cast<std::size_t>(watching)];
        return sayLine(table, client, watcher.name, watcher.user, frame, out);
    }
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
            comeBack(table, seat, out);
            return true;
        case MessageType::Computers: return setComputers(table, seat == table.host, frame, out);
        case MessageType::HandOver: return handOver(table, seat == table.host, frame, out);
        case MessageType::Say: return sayLine(table, client, at.name, at.user, frame, out);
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
