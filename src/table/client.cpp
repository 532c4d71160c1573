#include "client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../console/console.h"
#include "../console/platform.h"
#include "../cards/cards.h"
#include "../console/text.h"
#include "../game/game_menu.h"
#include "../game/turn_screen.h"
#include "places.h"
#include "protocol.h"
#include "server.h"

namespace {

constexpr const char* kProgram = "karbunga77: ";
// What is told of the table below the screen: the latest few.
constexpr std::size_t kNoticesShown = 3;

// The connection has ended or the server said something no server says.
struct ServerGone {};

enum class Stage { Arriving, Lobby, Playing, Ended };

// What this terminal knows of its seat at the table.
struct Place {
    int fd = -1;
    // The table's name, as the person asked for it.
    std::string table;
    std::string in;
    Stage stage = Stage::Arriving;
    Lobby lobby;
    Turn turn;
    End end;
    std::deque<std::string> notices;
    // How many views and ends have come: a card sent is answered by one.
    unsigned updates = 0;
    // The hand position of the card just laid, and the hand it was laid
    // from, until the view after it tells the card drawn in its place.
    int laid = -1;
    Hand laidFrom{};
    // That card, told until the seat lays its next one.
    std::string drawn;
};

std::string loginName() {
    const passwd* entry = getpwuid(getuid());
    if (entry != nullptr && validPersonName(entry->pw_name)) return entry->pw_name;
    // TRANSLATORS: the name at a table of someone whose login name cannot
    // be shown.
    return _("spelare");
}

void sendFrame(const Place& seat, MessageType type, const std::string& body) {
    const std::string bytes = frameBytes(type, body);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t sent = send(seat.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) throw ServerGone{};
        done += static_cast<std::size_t>(sent);
    }
}

std::string noticeText(const Notice& notice) {
    const char* name = notice.name.c_str();
    switch (notice.kind) {
        case NoticeKind::Joined: return formatted(_("%s satte sig vid bordet."), name);
        case NoticeKind::Left: return formatted(_("%s lämnade bordet; en dator spelar på platsen."), name);
        case NoticeKind::Returned: return formatted(_("%s är tillbaka vid bordet."), name);
        case NoticeKind::Hosts: return formatted(_("%s är värd nu."), name);
        case NoticeKind::LeftLobby: return formatted(_("%s lämnade bordet."), name);
    }
    return "";
}

// A person's seat that a computer plays for now keeps the person's name.
void markComputers(SeatView& view) {
    for (int seat = 0; seat < view.count; ++seat) {
        std::string& name = view.names[static_cast<std::size_t>(seat)];
        if (view.computer[static_cast<std::size_t>(seat)] && !name.empty()) name = formatted(_("%s (dator)"), name.c_str());
    }
}

// A card drawn may have the value of the card laid, and then the hand
// alone would not show that anything happened.
void tellDrawn(Place& seat) {
    const SeatView& view = seat.turn.view;
    if (seat.laid < 0) return;
    const std::size_t position = static_cast<std::size_t>(seat.laid);
    if (view.hand[position] == seat.laidFrom[position]) return;
    seat.laid = -1;
    if (!view.out[static_cast<std::size_t>(view.seat)]) {
        seat.drawn = formatted(_("Ditt nya kort är %s."), cardFace(view.hand[position]).c_str());
    }
}

void apply(Place& seat, const Frame& frame) {
    bool ok = false;
    switch (frame.type) {
        case MessageType::Refused: {
            Refused refused;
            if (!decodeRefused(frame.body, refused)) break;
            throw refused;
        }
        case MessageType::Lobby:
            ok = decodeLobby(frame.body, seat.lobby);
            seat.stage = Stage::Lobby;
            break;
        case MessageType::Turn:
            // Who came and went in the lobby is old news once a game starts.
            if (seat.stage != Stage::Playing) {
                seat.notices.clear();
                seat.drawn.clear();
            }
            ok = decodeTurn(frame.body, seat.turn);
            ++seat.updates;
            tellDrawn(seat);
            markComputers(seat.turn.view);
            seat.stage = Stage::Playing;
            break;
        case MessageType::End:
            ok = decodeEnd(frame.body, seat.end);
            ++seat.updates;
            markComputers(seat.end.winner);
            seat.stage = Stage::Ended;
            break;
        case MessageType::Notice: {
            Notice notice;
            ok = decodeNotice(frame.body, notice);
            seat.notices.push_back(noticeText(notice));
            if (seat.notices.size() > kNoticesShown) seat.notices.pop_front();
            break;
        }
        default:
            break;
    }
    if (!ok) throw ServerGone{};
}

// Takes what the server has sent; with wait, waits for at least one byte.
void receive(Place& seat, bool wait) {
    char buffer[4096];
    const ssize_t got = recv(seat.fd, buffer, sizeof buffer, wait ? 0 : MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) throw ServerGone{};
    seat.in.append(buffer, static_cast<std::size_t>(got));
    Frame frame;
    for (FrameStatus status; (status = popFrame(seat.in, frame)) != FrameStatus::Incomplete;) {
        if (status != FrameStatus::Complete) throw ServerGone{};
        apply(seat, frame);
    }
}

void printNotices(const Place& seat) {
    if (seat.notices.empty()) return;
    print("\n");
    for (const std::string& notice : seat.notices) print(notice, "\n");
}

// This machine's name, for the command that reaches it over SSH.
std::string machineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !validPersonName(name)) return _("DATOR");
    return name;
}

std::string seatLine(const Lobby& lobby, int index) {
    const LobbySeat& seat = lobby.seats[static_cast<std::size_t>(index)];
    std::string line = seat.computer ? formatted(_("Spelare %d (dator)"), index + 1) : seat.name;
    if (index == lobby.host) line += _(" (värd)");
    if (index == lobby.you) line += _(" (du)");
    return line;
}

// The evening so far, once a game has been played: two lines.
std::string tallyText(const Tally& tally) {
    if (tally.games == 0) return "";
    std::string wins;
    for (const Wins& person : tally.people) {
        if (!wins.empty()) wins += ", ";
        wins += person.name + " " + std::to_string(person.wins);
    }
    return formatted(_("Spel vid bordet i kväll: %d"), tally.games) + "\n" + formatted(_("Vinster: %s"), wins.c_str());
}

void drawLobby(const Place& seat) {
    const Lobby& lobby = seat.lobby;
    clearScreen();
    printHeading(formatted(_("Bordet %s"), lobby.table.c_str()));
    print("\n");
    for (std::size_t index = 0; index < lobby.seats.size(); ++index) {
        print(static_cast<int>(index) + 1, ". ", seatLine(lobby, static_cast<int>(index)), "\n");
    }
    if (lobby.tally.games > 0) print("\n", tallyText(lobby.tally), "\n");
    print("\n", _("Andra sätter sig vid bordet med"), "\n  karbunga77 --table=", lobby.table, "\n",
          _("och från en annan dator med"), "\n  ssh -t ", machineName(), " karbunga77 --table=", lobby.table, "\n");
    printNotices(seat);
    print("\n");
    if (lobby.you != lobby.host) {
        print(formatted(_("Väntar på att %s börjar spelet. Escape lämnar bordet."),
                        lobby.seats[static_cast<std::size_t>(lobby.host)].name.c_str()));
    } else if (lobby.seats.size() < 2) {
        print(_("Väntar på fler vid bordet. Escape lämnar bordet."));
    } else {
        print(_("Enter börjar spelet, Escape lämnar bordet."));
    }
}

bool myTurn(const Place& seat) {
    const SeatView& view = seat.turn.view;
    return view.current == view.seat && !view.out[static_cast<std::size_t>(view.seat)];
}

// The notices, the latest few, as lines of their own after a blank one.
std::string noticeLines(const Place& seat) {
    std::string lines;
    for (const std::string& notice : seat.notices) lines += (lines.empty() ? "\n" : "") + notice + "\n";
    return lines;
}

// The turn screen with all the table has to say inside it: the card drawn,
// whom the seat waits for, and the notices, the prompt last.
void drawGame(const Place& seat) {
    const SeatView& view = seat.turn.view;
    std::string below = seat.drawn.empty() ? "" : "\n" + seat.drawn + "\n";
    if (!myTurn(seat)) {
        below += "\n" + formatted(_("Väntar på %s …"), seatName(view, view.current).c_str()) + _(" (Escape: meny)") +
                 "\n";
    }
    drawTurnScreen(view, below + noticeLines(seat));
}

void drawEnd(const Place& seat) {
    std::string after = noticeLines(seat) + "\n\n";
    if (seat.end.you == seat.end.host) {
        after += _("Enter börjar ett nytt spel, Escape lämnar bordet.");
    } else {
        const std::string& host = seat.end.winner.names[static_cast<std::size_t>(seat.end.host)];
        after += formatted(_("%s kan börja ett nytt spel. Escape lämnar bordet."), host.c_str());
    }
    drawEndScreen(seat.end.winner, "", tallyText(seat.end.tally), after);
}

void draw(const Place& seat) {
    switch (seat.stage) {
        case Stage::Arriving: break;
        case Stage::Lobby: drawLobby(seat); break;
        case Stage::Playing: drawGame(seat); break;
        case Stage::Ended: drawEnd(seat); break;
    }
}

// The tips think from what the seat knows, as if it were to play now.
View adviceView(const Turn& turn) {
    const SeatView& seen = turn.view;
    View view;
    view.seat = seen.seat;
    view.count = seen.count;
    view.hand = seen.hand;
    view.chips = seen.chips;
    view.out = seen.out;
    view.tableSum = seen.tableSum;
    const bool mine = seen.current == seen.seat;
    view.cardsToPlay = mine ? seen.cardsToPlay : 1;
    view.cardsPlayed = mine ? seen.cardsPlayed : 0;
    view.multiplier = mine ? turn.multiplier : 1;
    view.direction = seen.direction;
    view.tableCount = turn.tableCount;
    view.seenOnTable = turn.seenOnTable;
    return view;
}

bool isEscape(const Key& key) { return (!key.extended && key.character == 0x1b) || key.function == 1; }
bool isEnter(const Key& key) { return !key.extended && key.character == 13; }

// The game's menu. What the table sends meanwhile is taken in (the server
// must never wait on a person reading the rules) and shown once the menu
// closes. False when the person left the table from it.
bool openMenu(Place& seat) {
    takeWatchedWith([&seat] { receive(seat, false); });
    bool staying = true;
    try {
        // Tips only for the seat to play: off its turn the sum changes
        // before the seat plays, and the advice would mislead.
        const View view = adviceView(seat.turn);
        runTableMenu(myTurn(seat) ? &view : nullptr, seat.table);
    } catch (const GameAbandoned&) {
        staying = false;
    } catch (...) {
        takeWatchedWith(nullptr);
        throw;
    }
    takeWatchedWith(nullptr);
    return staying;
}

// One key or one card from the person, or what the server sent meanwhile.
// False when the person leaves the table.
bool step(Place& seat) {
    draw(seat);
    try {
        if (seat.stage == Stage::Playing && myTurn(seat)) {
            const int choice = readNumber(true);
            if (choice == kMenuKey) return openMenu(seat);
            if (choice >= 1 && choice <= kHandSize) {
                seat.laid = choice - 1;
                seat.laidFrom = seat.turn.view.hand;
                seat.drawn.clear();
                sendFrame(seat, MessageType::Lay, encodeLay({choice - 1}));
                // What the person was told until now has been seen.
                seat.notices.clear();
                // The prompt is not drawn again for a card already laid.
                const unsigned before = seat.updates;
                while (seat.updates == before) receive(seat, true);
            }
            return true;
        }
        // What was typed at a prompt that is gone is not carried over.
        forgetTypedLine();
        const Key key = readKey();
        if (seat.stage == Stage::Playing) return !isEscape(key) || openMenu(seat);
        if (isEscape(key)) return false;
        const bool host = seat.stage == Stage::Lobby ? seat.lobby.you == seat.lobby.host : seat.end.you == seat.end.host;
        if (isEnter(key) && host) {
            sendFrame(seat, seat.stage == Stage::Lobby ? MessageType::Start : MessageType::Again, "");
        }
    } catch (const WatchedInput&) {
        receive(seat, false);
    }
    return true;
}

// The user's server, started when none answers, or the table's own socket.
int connectToTable(const Options& options) {
    if (!options.socket.empty()) {
        const int fd = connectTo(options.socket);
        if (fd >= 0) return fd;
    }
    const std::string folder = tableFolder();
    std::string problem = checkFolder(folder);
    if (problem.empty() && !ensureServer(folder, problem)) {
        problem = formatted(_("kan inte starta bordets server: %s"), problem.c_str());
    }
    if (!problem.empty()) {
        writeMessage(true, kProgram + problem + "\n");
        return -1;
    }
    const int fd = connectTo(serverSocket(folder));
    if (fd < 0) writeMessage(true, kProgram + formatted(_("kan inte nå bordets server: %s"), std::strerror(errno)) + "\n");
    return fd;
}

bool helloFor(const Options& options, Hello& hello) {
    hello.table = options.table;
    hello.name = options.name.empty() ? loginName() : options.name;
    hello.computers = options.computers;
    hello.level = options.level;
    // Unless the person asks for a seed, the deal is one nobody can work
    // out from the time the table opened.
    hello.seeded = true;
    hello.seed = options.seeded ? options.seed : platformRandomSeed();
    hello.socket = options.socket;
    for (const std::string& user : options.allow) {
        const passwd* entry = getpwnam(user.c_str());
        if (entry == nullptr) {
            writeMessage(true, kProgram + formatted(_("okänd användare \"%s\""), user.c_str()) + "\n");
            return false;
        }
        hello.allowed.push_back(entry->pw_uid);
    }
    return true;
}

std::string refusalText(const Refused& refused, const Options& options) {
    const char* table = options.table.c_str();
    switch (refused.reason) {
        case RefusalReason::TableFull: return formatted(_("bordet %s är fullt"), table);
        case RefusalReason::GameRunning: return formatted(_("vid bordet %s pågår ett spel; vänta tills det är slut"), table);
        case RefusalReason::SocketFailed:
            return formatted(_("bordet %s kan inte lyssna på %s"), table, options.socket.c_str());
        case RefusalReason::TooOften:
            return formatted(_("du har satt dig vid bordet %s för många gånger på kort tid; försök igen om en stund"),
                             table);
        case RefusalReason::NotAllowed: break;
    }
    return formatted(_("du är inte välkommen vid bordet %s"), table);
}

// A word as the shell takes it: quoted unless it is plainly one word.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '/';
    });
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Told on leaving during a game: the seat plays on, and how to take it back.
std::string leavingText(const Place& seat, const Options& options) {
    const SeatView& view = seat.turn.view;
    std::string command = "karbunga77 --table=" + options.table +
                          " --name=" + shellWord(view.names[static_cast<std::size_t>(view.seat)]);
    if (!options.socket.empty()) command += " --socket=" + shellWord(options.socket);
    return formatted(_("En dator spelar nu din plats vid bordet %s. Du tar tillbaka den med\n  %s\n"),
                     options.table.c_str(), command.c_str());
}

// The console, until the person leaves or the connection ends; the
// status to exit with.
int sitAtTable(Place& seat, const Options& options) {
    openConsole();
    watchInput(seat.fd);
    std::string ending;
    int status = 0;
    try {
        while (step(seat)) {
        }
    } catch (const EndOfInput&) {
        // Nobody types any more: the seat goes to a computer.
    } catch (const ServerGone&) {
        ending = formatted(_("bordet %s stängdes: kontakten med bordets server bröts"), options.table.c_str());
        status = 1;
    } catch (const Refused& refused) {
        ending = refusalText(refused, options);
        status = 1;
    }
    watchInput(-1);
    close(seat.fd);
    if (!ending.empty()) clearScreen();
    closeConsole();
    if (!ending.empty()) writeMessage(true, kProgram + ending + "\n");
    if (ending.empty() && seat.stage == Stage::Playing) writeMessage(false, leavingText(seat, options));
    return status;
}

}  // namespace

int playAtTable(const Options& options) {
    Hello hello;
    if (!helloFor(options, hello)) return 2;
    Place seat;
    seat.table = options.table;
    seat.fd = connectToTable(options);
    if (seat.fd < 0) return 1;
    try {
        try {
            sendFrame(seat, MessageType::Hello, encodeHello(hello));
        } catch (const ServerGone&) {
            // A server that refuses a connection closes it at once, maybe
            // before the hello went out: its reason is still there to read.
        }
        while (seat.stage == Stage::Arriving) receive(seat, true);
        // A table already there, whoever opened it, keeps its own settings.
        if (options.tableSettings && (seat.stage != Stage::Lobby || seat.lobby.you != seat.lobby.host)) {
            seat.notices.push_back(formatted(
                _("Bordet %s fanns redan; dess egna inställningar gäller (--computers, --level, --seed)."),
                options.table.c_str()));
        }
    } catch (const ServerGone&) {
        writeMessage(true, kProgram + formatted(_("bordet %s stängdes: kontakten med bordets server bröts"),
                                                options.table.c_str()) + "\n");
        close(seat.fd);
        return 1;
    } catch (const Refused& refused) {
        writeMessage(true, kProgram + refusalText(refused, options) + "\n");
        close(seat.fd);
        return 1;
    }
    return sitAtTable(seat, options);
}
