// What a table server and its clients say to each other over a local
// socket. Every message is a frame: a version byte, a type byte, a 16-bit
// length (most significant byte first) and that many bytes of body, at most
// kMaxBody. Encoding and decoding are plain functions over plain records, so
// the server, the client, the tests and the fuzzer share them; a decoder
// takes a whole body or nothing, and never reads past what it was given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../computer/computer.h"
#include "../console/characters.h"
#include "../engine/engine.h"
#include "../game/seat_view.h"
#include "../store/kept_games.h"

constexpr std::uint8_t kProtocolVersion = 1;
constexpr std::size_t kFrameHeader = 4;
// The largest message is a seat's view with a long run of news; a body
// past this is a broken or hostile peer.
constexpr std::size_t kMaxBody = 8192;
// A table name and a person's name, in bytes.
constexpr std::size_t kMaxTableName = 32;
constexpr std::size_t kMaxPersonName = 32;
// The news a view carries: more than a screen shows, and few enough that a
// view with every name and all its news stays well within kMaxBody.
constexpr std::size_t kMaxNews = 64;
// The longest turn clock a table may have, in seconds.
constexpr int kMaxTurnTime = 3600;
// A line said to the table: at most this many characters, and so at most
// four times as many bytes of UTF-8.
constexpr std::size_t kMaxSaidCharacters = 200;
constexpr std::size_t kMaxSaidBytes = 4 * kMaxSaidCharacters;

enum class MessageType : std::uint8_t {
    // Client to server.
    Hello = 1,
    Start = 2,
    Lay = 3,
    Again = 4,
    // The person is back at the keyboard of a seat a computer took over.
    Back = 5,
    // The host sets the computers for the games to come.
    Computers = 6,
    // The host hands a person's seat to a computer.
    HandOver = 7,
    // A line the person says to the table.
    Say = 8,
    // Server to client.
    Refused = 16,
    Lobby = 17,
    Turn = 18,
    Notice = 19,
    End = 20,
    // The game as one who watches sees it.
    Watch = 21,
    // A line someone at the table said, for everyone there.
    Said = 22,
    Record = 23,
};

struct Frame {
    MessageType type = MessageType::Hello;
    std::string body;
};

enum class FrameStatus { Complete, Incomplete, UnknownVersion, UnknownType, Oversized };

// The first frame at the start of the bytes: Complete with used set to
// its size, Incomplete when more bytes are needed, or what is wrong with it.
FrameStatus takeFrame(std::string_view bytes, Frame& frame, std::size_t& used);
// The same, taking a complete frame off the front of the bytes.
FrameStatus popFrame(std::string& bytes, Frame& frame);
// The frame's bytes; the body must be at most kMaxBody.
std::string frameBytes(MessageType type, const std::string& body);

// A table's name: 1 to 32 bytes of UTF-8 letters (kväll), digits, "-"
// and "_"; it is part of a socket's file name.
bool validTableName(std::string_view name);
// A person's name as the others see it: 1 to 32 bytes of UTF-8 with no
// control characters, so it can never move a cursor or clear a screen, and
// none that shows nothing or turns the text, so it looks like what it is.
bool validPersonName(std::string_view name);

// What is wrong with a person's name, for a line that says so.
enum class NameFault { None, Empty, TooLong, NotText, Control, Invisible };
NameFault personNameFault(std::string_view name);

// The text cut to at most that many bytes, never inside a character.
std::string wholeCharacters(std::string_view text, std::size_t most);

// What is wrong with a line to say to the table: nothing in it but blanks,
// more than kMaxSaidCharacters characters, or a character that is no
// UTF-8, a control character or one that shows nothing, which could
// move a cursor, clear a screen or make one person's line look like
// another's.
enum class LineFault { None, Empty, TooLong, NotShown };
LineFault saidLineFault(std::string_view line);

// The first message of every client: which table, as whom, and what the
// table is to be if this client opens it.
struct Hello {
    std::string table;
    std::string name;
    int computers = 0;
    Level level = Level::Normal;
    // A seed the opener gave, which fixes every deal at the table; without
    // one the server draws its deals from the system's randomness.
    bool seeded = false;
    std::uint32_t seed = 0;
    // Other local accounts admitted to the table, by user id, and the
    // groups whose members it admits, by group id.
    std::vector<std::uint32_t> allowed;
    std::vector<std::uint32_t> allowedGroups;
    // Where the table listens besides the user's own socket; empty for nowhere.
    std::string socket;
    // Only to sit at a table that is open: never to open one.
    bool joinOnly = false;
    // Seconds a person has for a turn; 0 for no clock.
    int turnTime = 90;
    // Whether the table offers tips to whoever's turn it is.
    bool tips = true;
    // Only to watch, never to sit down.
    bool watchOnly = false;
};

struct Lay {
    int position = 0;
};

// A line to say to the table, as typed; the table checks what it holds.
struct Say {
    std::string line;
};

// Who said what, checked as the table checks it before anyone is sent it.
struct Said {
    std::string name;
    std::string line;
};

// SocketFailed: the table's own socket could not be made where asked.
// TooOften: the account has sat down there too often of late.
// NoTable: a client that only joins asked for a table that is not open.
enum class RefusalReason : std::uint8_t {
    TableFull = 1,
    GameRunning = 2,
    NotAllowed = 3,
    SocketFailed = 4,
    TooOften = 5,
    NoTable = 6,
};

struct Refused {
    RefusalReason reason = RefusalReason::NotAllowed;
};

// Who watches the table: the first few by name, and how many in all.
constexpr std::size_t kMaxOnlookersNamed = 8;
struct Onlookers {
    std::vector<std::string> names;
    int count = 0;
};

// Where the one a lobby, a game or an end is sent to stands: at a seat,
// or watching: only to watch, with a seat at the next game, or waiting for
// one while eight people sit at the table.
enum class Standing : std::uint8_t { Seated = 0, Watching = 1, SeatNext = 2, TableFull = 3 };

// The computers the host wants at the games to come: as many as there is
// room for beside the people, at the level.
struct ComputerSetting {
    int count = 0;
    Level level = Level::Normal;
};

// The host hands the seat to a computer.
struct HandOver {
    int seat = 0;
};

struct LobbySeat {
    std::string name;
    bool computer = false;
};

// The evening at a table, kept while the table lives: the games played
// there and each person's wins, by name.
struct Wins {
    std::string name;
    int wins = 0;
};
constexpr std::size_t kMaxTallied = 16;
struct Tally {
    int games = 0;
    std::vector<Wins> people;
};

// The table before a game: who sits there, who hosts, which seat is yours,
// and whether its deals come from a seed that was given, which anyone who
// knows it can work every card out from.
struct Lobby {
    std::string table;
    int host = 0;
    int you = 0;
    std::vector<LobbySeat> seats;
    Tally tally;
    bool fixedDeal = false;
    // The table's turn clock in seconds, 0 for none.
    int turnTime = 0;
    // The host has let the clock run out: anyone seated may start.
    bool anyoneStarts = false;
    // The level of the table's computers, also of those that take the
    // seats of people who leave, and whether it offers tips.
    Level level = Level::Normal;
    bool tips = true;
    // you means nothing unless seated.
    Standing standing = Standing::Seated;
    Onlookers watchers{};
    // How many computers the host has set for the games to come, at the
    // level above.
    int computers = 0;
};

// A seat's view of the game as it stands after a card: the screen a person
// at that seat sees, their prompt only when it is their turn. With it comes
// what else lies in plain sight, which the tips think from: what the
// current seat's doubles have made the next seat owe, how high the table
// pile is and which of its cards were laid in the open.
struct Turn {
    SeatView view;
    int multiplier = 1;
    int tableCount = 0;
    std::uint64_t seenOnTable = 0;
    bool fixedDeal = false;
    // Seconds left on the current seat's clock; -1 when none runs.
    int secondsLeft = -1;
    // The table offers tips to whoever's turn it is.
    bool tips = true;
    Onlookers watchers{};
    // Who hosts: the host's menu may hand seats to computers.
    int host = 0;
};

// The game as one who watches sees it: the table built as a seat's view
// is, with no seat and no hand in it, and no hand on the wire either.
struct Watch {
    SeatView view;
    bool fixedDeal = false;
    int secondsLeft = -1;
    Standing standing = Standing::Watching;
    Onlookers watchers{};
};

// TimeUp: a computer laid a turn's cards for the person; Away: after two
// such turns a computer plays the seat until its person presses a key.
// NotSaid and TalkingTooFast go to the person alone whose line was not
// passed on: it could not be shown, or they had said too much of late.
enum class NoticeKind : std::uint8_t {
    Joined = 1,
    Left = 2,
    Returned = 3,
    Hosts = 4,
    LeftLobby = 5,
    TimeUp = 6,
    Away = 7,
    // Someone came to watch, and someone who watched left.
    Watches = 8,
    StoppedWatching = 9,
    // The host handed the seat to a computer.
    HandedOver = 10,
    NotSaid = 11,
    TalkingTooFast = 12,
};

// Something that happened at the table that every person there is told.
struct Notice {
    NoticeKind kind = NoticeKind::Joined;
    std::string name;
};

// The game is over: the winner's view with no hand in it, which the end
// screen is drawn from, and who may start the next game.
struct End {
    SeatView winner;
    int host = 0;
    int you = 0;
    Tally tally;
    bool anyoneStarts = false;
    // you means nothing unless seated.
    Standing standing = Standing::Seated;
    Onlookers watchers{};
    ComputerSetting computers{};
};

std::string encodeHello(const Hello& hello);
std::string encodeLay(const Lay& lay);
std::string encodeRefused(const Refused& refused);
std::string encodeLobby(const Lobby& lobby);
std::string encodeTurn(const Turn& turn);
std::string encodeNotice(const Notice& notice);
std::string encodeEnd(const End& end);
std::string encodeWatch(const Watch& watch);
std::string encodeComputers(const ComputerSetting& setting);
std::string encodeHandOver(const HandOver& handOver);
std::string encodeSay(const Say& say);
std::string encodeSaid(const Said& said);
// The whole game once it is over, for each person to keep: the lines of a
// kept game, with the seat it is sent to as the person's. A game too long
// for one frame is not sent.
std::string encodeRecord(const KeptRecord& record);

// Each true only for a body that is exactly one well-formed message.
bool decodeHello(std::string_view body, Hello& hello);
bool decodeLay(std::string_view body, Lay& lay);
bool decodeRefused(std::string_view body, Refused& refused);
bool decodeLobby(std::string_view body, Lobby& lobby);
bool decodeTurn(std::string_view body, Turn& turn);
bool decodeNotice(std::string_view body, Notice& notice);
bool decodeEnd(std::string_view body, End& end);
// A watcher's view comes with watching set and no hand.
bool decodeWatch(std::string_view body, Watch& watch);
bool decodeComputers(std::string_view body, ComputerSetting& setting);
bool decodeHandOver(std::string_view body, HandOver& handOver);
// A line of at most kMaxSaidBytes, whatever it holds.
bool decodeSay(std::string_view body, Say& say);
// Only a line that shows as it is, from a name a person could have.
bool decodeSaid(std::string_view body, Said& said);
// Read as a kept game's file is: only a game that replays through the rules.
bool decodeRecord(std::string_view body, KeptRecord& record);
