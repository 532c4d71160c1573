#include "client.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../console/console.h"
#include "../console/platform.h"
#include "../cards/cards.h"
#include "../console/text.h"
#include "../game/game_menu.h"
#include "../game/replay.h"
#include "../game/turn_screen.h"
#include "places.h"
#include "protocol.h"
#include "server.h"

namespace {

constexpr const char* kProgram = "karbunga77: ";
// What is told of the table below the screen: the latest few.
constexpr std::size_t kNoticesShown = 3;
// The lines said at the table that are kept for the screens: the latest
// few, as many of them shown as the window has rows for.
constexpr std::size_t kSaidKept = 4;
// A table whose deals a seed fixes says so wherever its cards are shown.
const char* const kFixedDeal = N_("Fast giv: alla kort kan räknas ut");

// The connection has ended or the server said something no server says.
struct ServerGone {};

// Watching: a game goes on that this person has no seat in.
enum class Stage { Arriving, Lobby, Playing, Watching, Ended };

// What this terminal knows of its seat at the table.
struct Place {
    int fd = -1;
    // The table's name, as the person asked for it.
    std::string table;
    std::string in;
    Stage stage = Stage::Arriving;
    Lobby lobby;
    Turn turn;
    Watch watch;
    End end;
    std::deque<std::string> notices;
    // What was said at the table, "anna: hej", the latest last.
    std::vector<std::string> said;
    // The person is typing a line to say.
    bool saying = false;
    // How many views and ends have come: a card sent is answered by one.
    unsigned updates = 0;
    // The hand position of the card just laid, and the hand it was laid
    // from, until the view after it tells the card drawn in its place.
    int laid = -1;
    Hand laidFrom{};
    // That card, told until the seat lays its next one.
    std::string drawn;
    // The account that runs the table's server, as the system reports it.
    std::string owner;
    // What others type to sit down here: on this machine, and over SSH
    // when this person came that way (else empty).
    std::string join;
    std::string joinOverSsh;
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

// Told to the person alone, by this terminal or by the table.
std::string notSaidText() {
    return formatted(_("Raden sades inte: den får ha högst %d tecken och inga styrtecken eller osynliga tecken."),
                     static_cast<int>(kMaxSaidCharacters));
}

std::string noticeText(const Notice& notice) {
    const char* name = notice.name.c_str();
    switch (notice.kind) {
        case NoticeKind::Joined: return formatted(_("%s satte sig vid bordet."), name);
        case NoticeKind::Left: return formatted(_("%s lämnade bordet; en dator spelar på platsen."), name);
        case NoticeKind::Returned: return formatted(_("%s är tillbaka vid bordet."), name);
        case NoticeKind::Hosts: return formatted(_("%s är värd nu."), name);
        case NoticeKind::LeftLobby: return formatted(_("%s lämnade bordet."), name);
        case NoticeKind::TimeUp: return formatted(_("Tiden tog slut för %s; en dator lade turens kort."), name);
        case NoticeKind::Away:
            return formatted(_("%s svarar inte; en dator spelar på platsen tills %s trycker på en tangent."), name, name);
        case NoticeKind::Watches: return formatted(_("%s tittar på."), name);
        case NoticeKind::StoppedWatching: return formatted(_("%s slutade titta på."), name);
        case NoticeKind::HandedOver:
            return formatted(_("Värden lät en dator spela för %s tills %s trycker på en tangent."), name, name);
        case NoticeKind::NotSaid: return notSaidText();
        case NoticeKind::TalkingTooFast: return _("Du har sagt mycket på kort tid; vänta en stund innan nästa rad.");
    }
    return "";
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
            seat.stage = Stage::Playing;
            break;
        case MessageType::Watch:
            if (seat.stage != Stage::Watching) seat.drawn.clear();
            ok = decodeWatch(frame.body, seat.watch);
            ++seat.updates;
            seat.stage = Stage::Watching;
            break;
        case MessageType::End:
            ok = decodeEnd(frame.body, seat.end);
            ++seat.updates;
            seat.stage = Stage::Ended;
            break;
        case MessageType::Record: {
            // What a server sends is not believed before it replays
            // through the rules; a record that does not is not kept, and
            // the table goes on as before.
            KeptRecord record;
            ok = true;
            if (!decodeRecord(frame.body, record)) break;
            for (const std::string& note : keepGameFromTable(record)) seat.notices.push_back(note);
            while (seat.notices.size() > kNoticesShown) seat.notices.pop_front();
            break;
        }
        case MessageType::Notice: {
            Notice notice;
            ok = decodeNotice(frame.body, notice);
            seat.notices.push_back(noticeText(notice));
            if (seat.notices.size() > kNoticesShown) seat.notices.pop_front();
            break;
        }
        case MessageType::Said: {
            Said said;
            ok = decodeSaid(frame.body, said);
            seat.said.push_back(said.name + ": " + said.line);
            if (seat.said.size() > kSaidKept) seat.said.erase(seat.said.begin());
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

// This machine's name, for the command that reaches it over SSH.
std::string machineName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || !validPersonName(name)) return _("DATOR");
    return name;
}

// A word the shell takes as it is: quoted where it holds anything but
// the characters of plain paths and names.
std::string shellWord(const std::string& word) {
    if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=@:,") ==
        std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The game as others start it: by its name where the system's usual
// PATH finds this very program, else by its whole path.
std::string programForOthers() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path(self, length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || !printableText(path)) return "karbunga77";
    const std::string folder = path.substr(0, slash);
    for (const char* usual : {"/usr/local/bin", "/usr/bin", "/bin", "/usr/local/games", "/usr/games"}) {
        if (folder == usual && path.substr(slash + 1) == "karbunga77") return "karbunga77";
    }
    return shellWord(path);
}

// The command that reaches the table as this person reached it: the game
// by its name or its path, the table by its owner's name where byOwner,
// what else goes with it (more), and the table's own socket.
std::string tableCommand(const Options& options, const std::string& owner, bool byOwner, const std::string& more) {
    const std::string table = byOwner ? options.table + "@" + owner : options.table;
    std::string command = programForOthers() + " --table=" + shellWord(table) + more;
    // A path makes the line long: it goes on a line of its own, continued
    // as the shell continues a command, so that no wrap breaks it.
    if (!options.socket.empty()) command += " \\\n    --socket=" + shellWord(options.socket);
    return command;
}

// The lines of "how to join" for the table as this person reached it.
void noteJoining(Place& seat, const Options& options, bool findable) {
    // By its owner's name where the name alone might find another's table.
    seat.join = tableCommand(options, seat.owner, findable || seat.owner != accountName(getuid()), "");
    const char* ssh = std::getenv("SSH_CONNECTION");
    if (ssh == nullptr || *ssh == '\0') return;
    seat.joinOverSsh = "ssh -t " + shellWord(accountName(getuid())) + "@" + machineName() + " " + seat.join;
}

bool seated(Standing standing) { return standing == Standing::Seated; }

std::string seatLine(const Lobby& lobby, int index) {
    const LobbySeat& seat = lobby.seats[static_cast<std::size_t>(index)];
    std::string line = !seat.computer ? seat.name
                       : seat.name.empty() ? formatted(_("Spelare %d (dator)"), index + 1)
                                           : formatted(_("%s (dator)"), seat.name.c_str());
    if (index == lobby.host) line += _(" (värd)");
    if (index == lobby.you && seated(lobby.standing)) line += _(" (du)");
    return line;
}

// Who watches, on every screen at the table: "Tittar på: dave"; nothing
// when nobody does.
std::string watchersLine(const Onlookers& watchers) {
    if (watchers.count == 0) return "";
    std::string names;
    for (const std::string& name : watchers.names) names += (names.empty() ? "" : ", ") + name;
    const int unnamed = watchers.count - static_cast<int>(watchers.names.size());
    if (unnamed > 0) names += formatted(P_(" och %d till", " och %d till", unnamed), unnamed);
    return formatted(_("Tittar på: %s"), names.c_str()) + "\n";
}

// What one who watches is waiting for.
std::string standingLine(Standing standing) {
    switch (standing) {
        case Standing::SeatNext: return _("Du tittar på och får en plats vid nästa spel.");
        case Standing::TableFull: return _("Du tittar på; bordet är fullt med åtta personer tills någon går.");
        case Standing::Watching:
        case Standing::Seated: break;
    }
    return _("Du tittar på.");
}

// The host's keys for the computers of the games to come.
std::string computersLine(const ComputerSetting& computers) {
    return formatted(_("Datorer till nästa spel: %d, nivå %s. + och - ändrar antalet, N byter nivå."), computers.count,
                     levelShown(computers.level));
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

// What the person in the lobby may do, on its last line.
std::string lobbyPrompt(const Lobby& lobby) {
    if (!seated(lobby.standing)) return standingLine(lobby.standing) + _(" Escape lämnar bordet.");
    if (lobby.seats[static_cast<std::size_t>(lobby.you)].computer) {
        return _("En dator spelar för dig. Tryck på en tangent för att ta tillbaka platsen.");
    }
    if (lobby.you != lobby.host && lobby.anyoneStarts && lobby.seats.size() >= 2) {
        return _("Värden har inte börjat: Enter börjar spelet, Escape lämnar bordet.");
    }
    if (lobby.you != lobby.host) {
        return formatted(_("Väntar på att %s börjar spelet. Escape lämnar bordet."),
                         lobby.seats[static_cast<std::size_t>(lobby.host)].name.c_str());
    }
    if (lobby.seats.size() < 2) return _("Väntar på fler vid bordet. Escape lämnar bordet.");
    return _("Enter börjar spelet, Escape lämnar bordet.");
}

// The seats, one a line, or in two columns, the first half of the seats
// down the left.
std::string lobbySeatLines(const Lobby& lobby, bool columns) {
    std::vector<std::string> entries;
    for (std::size_t index = 0; index < lobby.seats.size(); ++index) {
        entries.push_back(std::to_string(index + 1) + ". " + seatLine(lobby, static_cast<int>(index)));
    }
    const std::size_t rows = columns ? (entries.size() + 1) / 2 : entries.size();
    int width = 0;
    for (std::size_t row = 0; row < rows; ++row) width = std::max(width, displayWidth(entries[row]));
    std::string lines;
    for (std::size_t row = 0; row < rows; ++row) {
        lines += entries[row];
        if (row + rows < entries.size()) {
            lines += std::string(static_cast<std::size_t>(width - displayWidth(entries[row]) + 3), ' ') +
                     entries[row + rows];
        }
        lines += "\n";
    }
    return lines;
}

// The lobby within the window: with blank lines between its parts where
// there is room, else without them, then with the seats in two columns,
// and last with only the latest notices that fit. The heading stays on
// top and what the person may do at the bottom.
void drawLobby(const Place& seat) {
    const Lobby& lobby = seat.lobby;
    const std::string top = formatted(_("Bordet hålls av användaren %s."), seat.owner.c_str()) + "\n" +
                            (lobby.fixedDeal ? std::string(_(kFixedDeal)) + "\n" : "");
    const std::string tally = lobby.tally.games > 0 ? tallyText(lobby.tally) + "\n" : "";
    std::string join = std::string(_("Andra sätter sig vid bordet med")) + "\n  " + seat.join + "\n";
    if (!seat.joinOverSsh.empty()) join += std::string(_("och från en annan dator med")) + "\n  " + seat.joinOverSsh + "\n";
    // The same for everyone: the clock, the level of every computer that
    // plays here (those that take a seat someone leaves too), and the help
    // on offer.
    const std::string settings =
        (lobby.turnTime > 0 ? formatted(_("Tid för varje tur: %d s"), lobby.turnTime)
                            : std::string(_("Ingen tidsgräns för turerna"))) +
        "\n" + formatted(_("Datorernas nivå: %s"), levelShown(lobby.level)) + "\n" +
        (lobby.tips ? _("Tips: ja, i menyn för den vars tur det är") : _("Tips: nej, inte vid det här bordet")) + "\n";
    const std::string watchers = watchersLine(lobby.watchers);
    // The host's keys for the computers go just above the prompt.
    const bool host = seated(lobby.standing) && lobby.you == lobby.host;
    const std::string prompt = (host ? computersLine({lobby.computers, lobby.level}) + "\n" : "") +
                               (seat.saying ? talkPrompt() : lobbyPrompt(lobby));
    // What was said comes in whatever rows are left once the rest fits.
    std::string said;
    const auto screenOf = [&](bool blanks, bool columns, std::size_t notices) {
        std::string noticeText;
        for (std::size_t index = seat.notices.size() - notices; index < seat.notices.size(); ++index) {
            noticeText += emphasized(Emphasis::Notice, seat.notices[index]) + "\n";
        }
        const std::string gap = blanks ? "\n" : "";
        return top + gap + lobbySeatLines(lobby, columns) + (watchers.empty() ? "" : gap + watchers) +
               (tally.empty() ? "" : gap + tally) + gap + join + gap +
               settings + said + (noticeText.empty() ? "" : gap + noticeText) + gap + prompt;
    };
    // The heading takes two rows.
    const int rows = windowRows() - 2;
    bool blanks = true;
    bool columns = false;
    std::size_t notices = seat.notices.size();
    const auto fits = [&] { return rowsTaken(screenOf(blanks, columns, notices)) <= rows; };
    if (!fits()) blanks = false;
    if (!fits() && rowsTaken(lobbySeatLines(lobby, true)) < rowsTaken(lobbySeatLines(lobby, false))) columns = true;
    while (!fits() && notices > 0) --notices;
    said = talkLines(seat.said, rows - rowsTaken(screenOf(blanks, columns, notices)));
    clearScreen();
    printHeading(formatted(_("Bordet %s"), lobby.table.c_str()));
    print(screenOf(blanks, columns, notices));
    redrawWith([&seat] { drawLobby(seat); });
}

// A computer plays the seat while its person is away from the keyboard.
bool away(const Place& seat) {
    const SeatView& view = seat.turn.view;
    return view.computer[static_cast<std::size_t>(view.seat)];
}

bool myTurn(const Place& seat) {
    const SeatView& view = seat.turn.view;
    return view.current == view.seat && !view.out[static_cast<std::size_t>(view.seat)] && !away(seat);
}

// How long the current seat has left, when a clock runs.
std::string clockText(const Turn& turn) {
    return turn.secondsLeft < 0 ? "" : formatted(_(" (%d s kvar)"), turn.secondsLeft);
}

// The notices, the latest few, as lines of their own after a blank one.
std::string noticeLines(const Place& seat) {
    std::string lines;
    for (const std::string& notice : seat.notices) lines += (lines.empty() ? "\n" : "") + notice + "\n";
    return lines;
}

// The turn screen with all the table has to say inside it: the card drawn,
// the notices, and last whom the seat waits for, or the prompt.
void drawGame(const Place& seat) {
    const SeatView& view = seat.turn.view;
    std::string below = seat.drawn.empty() ? "" : "\n" + seat.drawn + "\n";
    if (seat.turn.fixedDeal) below += "\n" + std::string(_(kFixedDeal)) + "\n";
    if (seat.turn.watchers.count > 0) below += "\n" + watchersLine(seat.turn.watchers);
    below += noticeLines(seat);
    // The last line is left open, as a prompt's is: the window's last row
    // holds it without a scroll.
    if (away(seat)) {
        below += "\n" + std::string(_("En dator spelar för dig. Tryck på en tangent för att ta tillbaka platsen."));
    } else if (!myTurn(seat)) {
        below += "\n" + formatted(_("Väntar på %s …"), seatName(view, view.current).c_str()) + clockText(seat.turn) +
                 _(" (Escape: meny, S: säg något)");
    } else if (seat.turn.secondsLeft >= 0) {
        below += "\n" + formatted(_("Tid kvar för turen: %d s"), seat.turn.secondsLeft) + "\n";
    }
    drawTurnScreen(view, below, true, {seat.said, seat.saying});
}

// The game as one who watches sees it: whose turn it is, how long they
// have, and when this person plays, last.
void drawWatching(const Place& seat) {
    const SeatView& view = seat.watch.view;
    std::string below = seat.watch.fixedDeal ? "\n" + std::string(_(kFixedDeal)) + "\n" : "";
    if (seat.watch.watchers.count > 0) below += "\n" + watchersLine(seat.watch.watchers);
    below += noticeLines(seat) + "\n" + standingLine(seat.watch.standing) + "\n";
    below += formatted(_("Väntar på %s …"), seatName(view, view.current).c_str());
    below += seat.watch.secondsLeft < 0 ? "" : formatted(_(" (%d s kvar)"), seat.watch.secondsLeft);
    drawTurnScreen(view, below + _(" (Escape: meny, S: säg något)"), true, {seat.said, seat.saying});
}

void drawEnd(const Place& seat) {
    const End& end = seat.end;
    std::string after = (end.watchers.count > 0 ? "\n" + watchersLine(end.watchers) : "") + noticeLines(seat) + "\n";
    const bool host = seated(end.standing) && end.you == end.host;
    if (host) after += computersLine(end.computers) + "\n";
    after += "\n";
    if (seat.saying) {
        after += talkPrompt();
    } else if (!seated(end.standing)) {
        after += standingLine(end.standing) + _(" Escape lämnar bordet.");
    } else if (seat.end.you == seat.end.host || seat.end.anyoneStarts) {
        after += _("Enter börjar ett nytt spel, Escape lämnar bordet.");
    } else {
        const std::string& host = seat.end.winner.names[static_cast<std::size_t>(seat.end.host)];
        after += formatted(_("%s kan börja ett nytt spel. Escape lämnar bordet."), host.c_str());
    }
    drawEndScreen(seat.end.winner, "", tallyText(seat.end.tally), after, true, {seat.said, false});
}

void draw(const Place& seat) {
    switch (seat.stage) {
        case Stage::Arriving: break;
        case Stage::Lobby: drawLobby(seat); break;
        case Stage::Playing: drawGame(seat); break;
        case Stage::Watching: drawWatching(seat); break;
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

// The seats a host may hand to a computer: those of people at the keyboard.
std::vector<std::string> handableSeats(const Turn& turn) {
    const SeatView& view = turn.view;
    std::vector<std::string> seats(static_cast<std::size_t>(view.count));
    for (std::size_t index = 0; index < seats.size(); ++index) {
        if (!view.computer[index]) seats[index] = view.names[index];
    }
    return seats;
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
        const bool playing = seat.stage == Stage::Playing;
        // Tips only for the seat to play: off its turn the sum changes
        // before the seat plays, and the advice would mislead. A table
        // whose opener chose none offers them to nobody.
        const View view = adviceView(seat.turn);
        const std::vector<std::string> seats = handableSeats(seat.turn);
        const bool host = playing && seat.turn.host == seat.turn.view.seat;
        const bool tips = playing && myTurn(seat) && seat.turn.tips;
        const TableMenuChoice chosen = runTableMenu(tips ? &view : nullptr, seat.table, host ? &seats : nullptr);
        if (chosen.handOver >= 0) sendFrame(seat, MessageType::HandOver, encodeHandOver({chosen.handOver}));
        seat.saying = chosen.talk;
    } catch (const GameAbandoned&) {
        staying = false;
    } catch (...) {
        takeWatchedWith(nullptr);
        throw;
    }
    takeWatchedWith(nullptr);
    return staying;
}

// The level after this one, round to the first.
Level nextLevel(Level level) {
    return level == Level::Easy ? Level::Normal : level == Level::Normal ? Level::Hard : Level::Easy;
}

// In the lobby or at the end: a computer plays the person's seat.
bool awayBetweenGames(const Place& seat) {
    const bool lobby = seat.stage == Stage::Lobby;
    if (!seated(lobby ? seat.lobby.standing : seat.end.standing)) return false;
    const std::size_t you = static_cast<std::size_t>(lobby ? seat.lobby.you : seat.end.you);
    return lobby ? seat.lobby.seats[you].computer
                 : seat.end.winner.computer[you] && !seat.end.winner.names[you].empty();
}

// A key in the lobby or at the end: Enter starts for whoever may; the
// host's +, - and N set the computers; at a seat a computer plays, a key
// takes it back.
void betweenGames(Place& seat, const Key& key) {
    const bool lobby = seat.stage == Stage::Lobby;
    const Standing standing = lobby ? seat.lobby.standing : seat.end.standing;
    if (!seated(standing)) return;
    const int you = lobby ? seat.lobby.you : seat.end.you;
    const int host = lobby ? seat.lobby.host : seat.end.host;
    if (awayBetweenGames(seat)) return sendFrame(seat, MessageType::Back, "");
    const bool starts = you == host || (lobby ? seat.lobby.anyoneStarts : seat.end.anyoneStarts);
    if (isEnter(key) && starts) return sendFrame(seat, lobby ? MessageType::Start : MessageType::Again, "");
    if (you != host || key.extended) return;
    ComputerSetting computers = lobby ? ComputerSetting{seat.lobby.computers, seat.lobby.level} : seat.end.computers;
    if (key.character == '+' && computers.count < kMaxPlayers - 1) {
        ++computers.count;
    } else if (key.character == '-' && computers.count > 0) {
        --computers.count;
    } else if (key.character == 'n' || key.character == 'N') {
        computers.level = nextLevel(computers.level);
    } else {
        return;
    }
    sendFrame(seat, MessageType::Computers, encodeComputers(computers));
}

// The line the person types, said to the table. One that cannot be shown
// is not sent, and the person is told why; the table checks it again.
void sayLine(Place& seat) {
    std::string line;
    const bool typed = readText(line, kMaxSaidCharacters);
    seat.saying = false;
    if (!typed || saidLineFault(line) == LineFault::Empty) return;
    if (saidLineFault(line) != LineFault::None) {
        seat.notices.push_back(notSaidText());
        if (seat.notices.size() > kNoticesShown) seat.notices.pop_front();
        return;
    }
    sendFrame(seat, MessageType::Say, encodeSay({line}));
}

// One key or one card from the person, or what the server sent meanwhile.
// False when the person leaves the table.
bool step(Place& seat) {
    draw(seat);
    try {
        if (seat.saying) {
            sayLine(seat);
            return true;
        }
        if (seat.stage == Stage::Playing && myTurn(seat)) {
            const int choice = readNumber(true, true);
            if (choice == kMenuKey) return openMenu(seat);
            if (choice == kTalkKey) {
                seat.saying = true;
                return true;
            }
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
        if (seat.stage == Stage::Playing && away(seat) && !isEscape(key)) {
            sendFrame(seat, MessageType::Back, "");
            return true;
        }
        const bool between = seat.stage == Stage::Lobby || seat.stage == Stage::Ended;
        if (isTalkKey(key) && !(between && awayBetweenGames(seat))) {
            seat.saying = true;
            return true;
        }
        if (seat.stage == Stage::Playing || seat.stage == Stage::Watching) return !isEscape(key) || openMenu(seat);
        if (isEscape(key)) return false;
        betweenGames(seat, key);
    } catch (const WatchedInput&) {
        receive(seat, false);
    }
    return true;
}

void say(const std::string& line) { writeMessage(true, kProgram + line + "\n"); }

// Sends the hello and takes what comes first: the table, or a refusal
// (thrown), or the end of the connection (thrown).
void sitDown(Place& seat, const Hello& hello) {
    try {
        sendFrame(seat, MessageType::Hello, encodeHello(hello));
    } catch (const ServerGone&) {
        // A server that refuses a connection closes it at once, maybe
        // before the hello went out: its reason is still there to read.
    }
    while (seat.stage == Stage::Arriving) receive(seat, true);
}

// Who runs what answered at the socket, as the system reports it; false,
// with the connection closed, when it is not the account expected (any
// account for -1).
bool checkPeer(Place& seat, uid_t expected, const std::string& where) {
    uid_t peer = 0;
    if (!peerUser(seat.fd, peer)) {
        say(formatted(_("kan inte se vem som svarar på %s"), where.c_str()));
    } else if (expected != static_cast<uid_t>(-1) && peer != expected) {
        say(formatted(_("bordet på %s hålls av användaren %s, inte av %s"), where.c_str(), accountName(peer).c_str(),
                      accountName(expected).c_str()));
    } else {
        seat.owner = accountName(peer);
        return true;
    }
    close(seat.fd);
    seat.fd = -1;
    return false;
}

// The accounts that answer at the meeting place with a table of the name,
// each checked to be who its entry says.
std::vector<std::string> answeringHosts(const std::string& table) {
    std::vector<std::string> hosts;
    const std::string folder = meetingFolder();
    for (const std::string& user : meetingHosts(folder, table)) {
        const passwd* entry = getpwnam(user.c_str());
        if (entry == nullptr) continue;
        const uid_t owner = entry->pw_uid;
        const int fd = connectTo(meetingSocket(folder, table, user));
        if (fd < 0) continue;
        uid_t peer = 0;
        if (peerUser(fd, peer) && peer == owner) hosts.push_back(user);
        close(fd);
    }
    return hosts;
}

// NotThere: nothing answers, or what answers has no such table for this
// person (NoTable; with elsewhere, NotAllowed too, since another table of
// the name may be theirs).
enum class Arrival { Seated, NotThere, Failed };

// Sits down at a table that is open at the path, run by the account
// expected; never opens one.
Arrival joinAt(Place& seat, const std::string& path, uid_t expected, Hello hello, bool elsewhere) {
    seat.fd = connectTo(path);
    if (seat.fd < 0) return Arrival::NotThere;
    if (!checkPeer(seat, expected, path)) return Arrival::Failed;
    hello.joinOnly = true;
    try {
        sitDown(seat, hello);
        return Arrival::Seated;
    } catch (const Refused& refused) {
        if (refused.reason != RefusalReason::NoTable && !(elsewhere && refused.reason == RefusalReason::NotAllowed)) {
            throw;
        }
    }
    close(seat.fd);
    seat.fd = -1;
    seat.in.clear();
    errno = 0;
    return Arrival::NotThere;
}

// The user's own server, started when none answers: it opens the table
// when nobody has.
Arrival openAtHome(Place& seat, Hello hello) {
    std::string moved;
    const std::string folder = tableFolder(&moved);
    if (!moved.empty()) say(moved);
    std::string problem = checkFolder(folder);
    if (problem.empty() && !ensureServer(folder, problem)) {
        problem = formatted(_("kan inte starta bordets server: %s"), problem.c_str());
    }
    if (!problem.empty()) {
        say(problem);
        return Arrival::Failed;
    }
    seat.fd = connectTo(serverSocket(folder));
    if (seat.fd < 0) {
        say(formatted(_("kan inte nå bordets server: %s"), std::strerror(errno)));
        return Arrival::Failed;
    }
    if (!checkPeer(seat, getuid(), serverSocket(folder))) return Arrival::Failed;
    sitDown(seat, hello);
    return Arrival::Seated;
}

// The person reaches the table the options name: at its own socket, at
// another account's entry in the meeting place, or at the user's own
// server, which opens it when nobody has. The account that runs what
// answers is checked by peer credentials and shown.
Arrival arrive(Place& seat, const Options& options, Hello hello) {
    const std::string me = accountName(getuid());
    const bool someoneElse = !options.owner.empty() && options.owner != me;
    uid_t owner = static_cast<uid_t>(-1);
    if (someoneElse) {
        const passwd* entry = getpwnam(options.owner.c_str());
        if (entry == nullptr) {
            say(formatted(_("okänd användare \"%s\""), options.owner.c_str()));
            return Arrival::Failed;
        }
        owner = entry->pw_uid;
    } else if (!options.owner.empty()) {
        owner = getuid();
    }
    if (!options.socket.empty()) {
        const Arrival arrival = joinAt(seat, options.socket, owner, hello, false);
        if (arrival != Arrival::NotThere) return arrival;
        // A server answers there without the table, or something is there
        // that cannot be reached: neither is this person's to replace.
        if (errno != ENOENT && errno != ECONNREFUSED) {
            say(errno == 0 ? formatted(_("på %s finns inget bord %s"), options.socket.c_str(), options.table.c_str())
                           : formatted(_("kan inte nå bordet på %s: %s"), options.socket.c_str(), std::strerror(errno)));
            return Arrival::Failed;
        }
    } else if (someoneElse) {
        const std::string path = meetingSocket(meetingFolder(), options.table, options.owner);
        const Arrival arrival = joinAt(seat, path, owner, hello, false);
        if (arrival != Arrival::NotThere) return arrival;
    } else {
        // The user's own table of the name first, then another account's
        // that admits the user, and only then is one opened.
        std::string moved;
        const std::string home = serverSocket(tableFolder(&moved));
        const Arrival mine = joinAt(seat, home, getuid(), hello, true);
        if (mine != Arrival::NotThere) return mine;
        const std::vector<std::string> hosts = options.owner.empty() ? answeringHosts(options.table)
                                                                      : std::vector<std::string>{};
        if (hosts.size() > 1) {
            std::string list;
            for (const std::string& user : hosts) list += (list.empty() ? "" : ", ") + options.table + "@" + user;
            say(formatted(_("flera har ett bord som heter %s: %s; välj ett med --table=%s@ANVÄNDARE"),
                          options.table.c_str(), list.c_str(), options.table.c_str()));
            return Arrival::Failed;
        }
        if (hosts.size() == 1) {
            const passwd* entry = getpwnam(hosts[0].c_str());
            const std::string path = meetingSocket(meetingFolder(), options.table, hosts[0]);
            const Arrival theirs = entry == nullptr ? Arrival::NotThere : joinAt(seat, path, entry->pw_uid, hello, true);
            if (theirs != Arrival::NotThere) return theirs;
        }
    }
    if (someoneElse) {
        say(formatted(_("användaren %s har inget bord %s som du kan nå"), options.owner.c_str(), options.table.c_str()));
        return Arrival::Failed;
    }
    // Who only watches never opens a table.
    if (options.watch) {
        say(formatted(_("inget bord %s är öppet att titta på"), options.table.c_str()));
        return Arrival::Failed;
    }
    return openAtHome(seat, hello);
}

bool helloFor(const Options& options, Hello& hello) {
    hello.table = options.table;
    hello.name = options.name.empty() ? loginName() : options.name;
    hello.computers = options.computers;
    hello.level = options.level;
    hello.seeded = options.seeded;
    hello.seed = options.seed;
    hello.socket = options.socket;
    hello.turnTime = options.turnTime;
    hello.tips = options.tips;
    hello.watchOnly = options.watch;
    for (const std::string& user : options.allow) {
        const passwd* entry = getpwnam(user.c_str());
        if (entry == nullptr) {
            say(formatted(_("okänd användare \"%s\""), user.c_str()));
            return false;
        }
        hello.allowed.push_back(entry->pw_uid);
    }
    for (const std::string& name : options.allowGroups) {
        const group* entry = getgrnam(name.c_str());
        if (entry == nullptr) {
            say(formatted(_("okänd grupp \"%s\""), name.c_str()));
            return false;
        }
        hello.allowedGroups.push_back(entry->gr_gid);
    }
    // A table that admits others is found by its name at the machine's
    // meeting place, unless it has a socket of its own.
    if (hello.socket.empty() && !(hello.allowed.empty() && hello.allowedGroups.empty())) {
        const std::string folder = meetingFolder();
        const std::string problem = checkMeetingFolder(folder);
        if (!problem.empty()) {
            say(problem);
            return false;
        }
        hello.socket = meetingSocket(folder, options.table, accountName(getuid()));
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
        case RefusalReason::NoTable:
        case RefusalReason::NotAllowed: break;
    }
    return formatted(_("du är inte välkommen vid bordet %s"), table);
}

// Told on leaving during a game: the seat plays on, and how to take it
// back, by the command that works for this person: another account's
// table by its owner's name, the game by its path where PATH would not
// find it.
std::string leavingText(const Place& seat, const Options& options) {
    const SeatView& view = seat.turn.view;
    const std::string name = " --name=" + shellWord(view.names[static_cast<std::size_t>(view.seat)]);
    const std::string command = tableCommand(options, seat.owner, seat.owner != accountName(getuid()), name);
    return formatted(_("En dator spelar nu din plats vid bordet %s. Du tar tillbaka den med\n  %s\n"),
                     options.table.c_str(), command.c_str());
}

// The console, until the person leaves or the connection ends; the
// status to exit with.
int sitAtTable(Place& seat, const Options& options) {
    openConsole(options.colour);
    // Ctrl+C and a terminal that goes away end the program only once the
    // person has been told how to take the seat back.
    holdStops(true, true);
    watchInput(seat.fd);
    std::string ending;
    int status = 0;
    bool stopped = false;
    try {
        while (step(seat)) {
        }
    } catch (const EndOfInput&) {
        // Nobody types any more: the seat goes to a computer.
    } catch (const Interrupted&) {
        stopped = true;
    } catch (const ServerGone&) {
        ending = formatted(_("bordet %s stängdes: kontakten med bordets server bröts"), options.table.c_str());
        status = 1;
    } catch (const Refused& refused) {
        ending = refusalText(refused, options);
        status = 1;
    }
    holdStops(false);
    watchInput(-1);
    close(seat.fd);
    try {
        // A hand left on the screen is cleared before the line, not after.
        if (!ending.empty() || stopped) clearScreen();
        closeConsole();
        if (!ending.empty()) writeMessage(true, kProgram + ending + "\n");
        if (ending.empty() && seat.stage == Stage::Playing) writeMessage(false, leavingText(seat, options));
    } catch (const OutputFailed&) {
        // A terminal that has gone away takes no line; the program ends
        // all the same, by the signal that stopped it.
        if (!stopped) throw;
    }
    if (stopped) endStopped();
    return status;
}

}  // namespace

int playAtTable(const Options& asked) {
    // Without a terminal the screens would pile up in a pipe, and nothing
    // typed would reach the table: as over ssh without -t.
    if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
        say(_("ett bord behöver en terminal; använd ssh -t"));
        return 2;
    }
    Options options = asked;
    // The server works from "/": a relative path is the caller's.
    if (!options.socket.empty() && options.socket[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) == nullptr) {
            say(formatted(_("kan inte nå bordet på %s: %s"), options.socket.c_str(), std::strerror(errno)));
            return 1;
        }
        options.socket = std::string(here) + "/" + options.socket;
    }
    Hello hello;
    if (!helloFor(options, hello)) return 2;
    Place seat;
    seat.table = options.table;
    try {
        if (arrive(seat, options, hello) != Arrival::Seated) {
            if (seat.fd >= 0) close(seat.fd);
            return 1;
        }
        // A table already there, whoever opened it, keeps its own settings.
        if (options.tableSettings && (seat.stage != Stage::Lobby || seat.lobby.you != seat.lobby.host)) {
            seat.notices.push_back(formatted(
                _("Bordet %s fanns redan; dess egna inställningar gäller (--computers, --level, --seed, --tips)."),
                options.table.c_str()));
        }
    } catch (const ServerGone&) {
        say(formatted(_("bordet %s stängdes: kontakten med bordets server bröts"), options.table.c_str()));
        close(seat.fd);
        return 1;
    } catch (const Refused& refused) {
        // Where the table was to listen: the meeting place, if not asked.
        Options opening = options;
        opening.socket = hello.socket;
        say(refusalText(refused, opening));
        close(seat.fd);
        return 1;
    }
    noteJoining(seat, options, hello.socket.rfind(meetingFolder() + "/", 0) == 0);
    return sitAtTable(seat, options);
}
