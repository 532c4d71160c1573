/*
 * Turns the messages between a table server and a terminal into bytes and back, and judges the
 * names and lines they carry. Usually an encode function lays the fields in a Writer and
 * frameBytes puts version, type and length in front; on the way in popFrame cuts a whole frame off
 * a buffer and a decode function reads its body through a Reader. The bytes hold no field names,
 * so both halves of a pair must keep the same order and widths. Decoders read on past a fault and
 * answer at the end, so what they filled in counts only when they return true.
 */
#include "protocol.h"

#include <algorithm>

#include "../engine/rules.h"

namespace {

// Appends numbers most significant byte first and strings after a length
// byte.
struct Writer {
    std::string bytes;
    void byte(int value) { bytes.push_back(static_cast<char>(value & 0xff)); }
    // Each shift brings one byte down to where byte() masks it: 0x01020304 goes out as 01 02 03
    // 04. A negative number from signedWord goes as its two's complement, -1 as ff ff ff ff, and
    // the Reader's cast brings it back.
    void word(std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) byte(static_cast<int>(value >> shift));
    }
    void signedWord(int value) { word(static_cast<std::uint32_t>(value)); }
    // One byte holds the length, so a text of up to 255 bytes comes back whole; bytes are counted,
    // not characters.
    void text(std::string_view value) {
        byte(static_cast<int>(value.size()));
        bytes.append(value.substr(0, 255));
    }
    // A text that may be longer than a byte can count.
    void longText(std::string_view value) {
        byte(static_cast<int>(value.size() >> 8));
        byte(static_cast<int>(value.size()));
        bytes.append(value.substr(0, 0xffff));
    }
};

// Reads what a Writer wrote; any read past the end spoils it for good, and
// a body is taken only when it was read to its very end unspoiled.
struct Reader {
    std::string_view bytes;
    std::size_t at = 0;
    bool ok = true;

    // Past the end it gives 0 and stays where it is, so a decoder can go on without a test after
    // each read. The cast keeps bytes from 0x80 up from turning negative where char is signed.
    int byte() {
        if (at >= bytes.size()) {
            ok = false;
            return 0;
        }
        return static_cast<unsigned char>(bytes[at++]);
    }
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint32_t>(byte());
        return value;
    }
    int signedWord() { return static_cast<int>(word()); }
    // A number from low to high, else spoiled.
    int inRange(int value, int low, int high) {
        // Once the body is spoiled, low comes back even for a good number. Counts and seats taken
        // from a bad body thus still lie in their range and can size a vector or end a loop.
        if (value < low || value > high) ok = false;
        return ok ? value : low;
    }
    bool flag() { return inRange(byte(), 0, 1) == 1; }
    std::string text(std::size_t longest) { return textOf(static_cast<std::size_t>(byte()), longest); }
    std::string longText(std::size_t longest) {
        // Read in a statement of its own because C++ does not fix which side of | is worked out
        // first; two reads in one expression could swap the bytes.
        const std::size_t high = static_cast<std::size_t>(byte());
        return textOf(high << 8 | static_cast<std::size_t>(byte()), longest);
    }
    std::string textOf(std::size_t length, std::size_t longest) {
        // at never passes bytes.size(), so the subtraction cannot wrap, and no sum of at and
        // length is needed that could. With 3 bytes left, a stated length of 5 spoils the body.
        if (!ok || length > longest || bytes.size() - at < length) {
            ok = false;
            return "";
        }
        std::string value(bytes.substr(at, length));
        at += length;
        return value;
    }
    bool done() const { return ok && at == bytes.size(); }
};

// Two runs of numbers are let through, their ends included. A type added after Say or Record is
// refused by takeFrame until these ends move.
bool knownType(int type) {
    return (type >= static_cast<int>(MessageType::Hello) && type <= static_cast<int>(MessageType::Say)) ||
           (type >= static_cast<int>(MessageType::Refused) && type <= static_cast<int>(MessageType::Record));
}

// The last of the engine's effects, Reverse (0) to Out.
constexpr int kLastEffect = static_cast<int>(Effect::Out);

void writeSeats(Writer& out, const std::vector<LobbySeat>& seats) {
    out.byte(static_cast<int>(seats.size()));
    for (const LobbySeat& seat : seats) {
        out.text(seat.name);
        out.byte(seat.computer);
    }
}

std::vector<LobbySeat> readSeats(Reader& in) {
    const int count = in.inRange(in.byte(), 0, kMaxPlayers);
    std::vector<LobbySeat> seats(static_cast<std::size_t>(count));
    for (LobbySeat& seat : seats) {
        seat.name = in.text(kMaxPersonName);
        if (!seat.name.empty() && !validPersonName(seat.name)) in.ok = false;
        seat.computer = in.flag();
    }
    return seats;
}

void writeTally(Writer& out, const Tally& tally) {
    out.signedWord(tally.games);
    out.byte(static_cast<int>(tally.people.size()));
    for (const Wins& person : tally.people) {
        out.text(person.name);
        out.signedWord(person.wins);
    }
}

Tally readTally(Reader& in) {
    Tally tally;
    tally.games = in.inRange(in.signedWord(), 0, 1 << 30);
    const int count = in.inRange(in.byte(), 0, static_cast<int>(kMaxTallied));
    tally.people.resize(static_cast<std::size_t>(count));
    for (Wins& person : tally.people) {
        person.name = in.text(kMaxPersonName);
        if (!validPersonName(person.name)) in.ok = false;
        // Nobody can have won more games than were played, so games has to be read first: with 5
        // games, 6 wins spoil the body.
        person.wins = in.inRange(in.signedWord(), 0, tally.games);
    }
    return tally;
}

// The table in plain sight: every number the screens use but a seat and
// a hand, each checked on the way in against what a game can hold.
void writeSight(Writer& out, const SeatView& view) {
    out.byte(view.count);
    out.byte(view.current);
    out.byte(view.next);
    for (int seat = 0; seat < view.count; ++seat) {
        const std::size_t at = static_cast<std::size_t>(seat);
        out.signedWord(view.chips[at]);
        out.byte(view.out[at]);
        out.byte(view.computer[at]);
        out.text(view.names[at]);
        out.signedWord(view.leftInRound[at]);
        out.byte(view.computerThen[at]);
    }
    out.signedWord(view.tableSum);
    out.signedWord(view.cardsToPlay);
    out.signedWord(view.cardsPlayed);
    out.byte(view.direction > 0);
    out.byte(view.showTable);
    out.byte(static_cast<int>(view.news.size()));
    for (const PublicCard& card : view.news) {
        out.byte(card.seat);
        out.byte(card.card);
        out.byte(static_cast<int>(card.effect));
        out.signedWord(card.sum);
        out.signedWord(card.chips);
        out.byte(card.computer);
    }
    out.byte(static_cast<int>(view.leavingOrder.size()));
    for (int seat : view.leavingOrder) out.byte(seat);
}

// News and the leaving order are appended, so the caller has to hand in a view where both are
// empty: readView makes a new one and decodeWatch resets its own. The count comes first because
// the seats, the turn and the cards are all held to it.
void readSight(Reader& in, SeatView& view) {
    view.count = in.inRange(in.byte(), kMinPlayers, kMaxPlayers);
    const int last = view.count - 1;
    view.current = in.inRange(in.byte(), 0, last);
    view.next = in.inRange(in.byte(), 0, last);
    for (int seat = 0; seat < view.count && in.ok; ++seat) {
        const std::size_t at = static_cast<std::size_t>(seat);
        view.chips[at] = in.signedWord();
        view.out[at] = in.flag();
        view.computer[at] = in.flag();
        view.names[at] = in.text(kMaxPersonName);
        if (!view.names[at].empty() && !validPersonName(view.names[at])) in.ok = false;
        view.leftInRound[at] = in.inRange(in.signedWord(), 0, 1 << 30);
        view.computerThen[at] = in.flag();
    }
    view.tableSum = in.signedWord();
    view.cardsToPlay = in.inRange(in.signedWord(), 0, kMostCardsOwed);
    view.cardsPlayed = in.inRange(in.signedWord(), 0, kMostCardsOwed);
    view.direction = in.flag() ? 1 : -1;
    view.showTable = in.flag();
    const int news = in.inRange(in.byte(), 0, static_cast<int>(kMaxNews));
    for (int index = 0; index < news && in.ok; ++index) {
        PublicCard card;
        card.seat = in.inRange(in.byte(), 0, last);
        card.card = in.inRange(in.byte(), 1, kCardCount);
        card.effect = static_cast<Effect>(in.inRange(in.byte(), 0, kLastEffect));
        card.sum = in.signedWord();
        card.chips = in.signedWord();
        card.computer = in.flag();
        view.news.push_back(card);
    }
    const int leaving = in.inRange(in.byte(), 0, view.count);
    for (int index = 0; index < leaving && in.ok; ++index) view.leavingOrder.push_back(in.inRange(in.byte(), 0, last));
}

// A seat's view: the seat, the table in plain sight and the seat's hand.
// A hand of zeros is a view with no hand.
void writeView(Writer& out, const SeatView& view) {
    out.byte(view.seat);
    writeSight(out, view);
    // No count goes before the hand; both ends go by the size of view.hand, so a change of that
    // size changes the format.
    for (int card : view.hand) out.byte(card);
}

SeatView readView(Reader& in) {
    SeatView view;
    // The seat comes before the rest in the bytes but can be judged only once the count is known:
    // with a count of 4, seats 0 to 3 pass.
    const int seat = in.byte();
    readSight(in, view);
    view.seat = in.inRange(seat, 0, view.count - 1);
    for (int& card : view.hand) card = in.inRange(in.byte(), 0, kCardCount);
    return view;
}

void writeOnlookers(Writer& out, const Onlookers& onlookers) {
    out.signedWord(onlookers.count);
    out.byte(static_cast<int>(onlookers.names.size()));
    for (const std::string& name : onlookers.names) out.text(name);
}

Onlookers readOnlookers(Reader& in) {
    Onlookers onlookers;
    onlookers.count = in.inRange(in.signedWord(), 0, 1 << 30);
    const int named = in.inRange(in.byte(), 0, static_cast<int>(kMaxOnlookersNamed));
    for (int index = 0; index < named && in.ok; ++index) {
        onlookers.names.push_back(in.text(kMaxPersonName));
        if (!validPersonName(onlookers.names.back())) in.ok = false;
    }
    // The names may be fewer than the count but not more: a count of 12 with 3 names passes this
    // test, a count of 2 with 3 names does not.
    if (named > onlookers.count) in.ok = false;
    return onlookers;
}

Standing readStanding(Reader& in) {
    return static_cast<Standing>(in.inRange(in.byte(), 0, static_cast<int>(Standing::TableFull)));
}

void writeSetting(Writer& out, const ComputerSetting& setting) {
    out.byte(setting.count);
    out.byte(static_cast<int>(setting.level));
}

ComputerSetting readSetting(Reader& in) {
    ComputerSetting setting;
    setting.count = in.inRange(in.byte(), 0, kMaxPlayers - 1);
    setting.level = static_cast<Level>(in.inRange(in.byte(), 0, static_cast<int>(Level::Hard)));
    return setting;
}

}  // namespace

// Tests the version and the type as soon as their bytes are there, so a peer that speaks something
// else is refused at its first or second byte instead of being waited for. frame and used are
// filled in only when the result is Complete.
FrameStatus takeFrame(std::string_view bytes, Frame& frame, std::size_t& used) {
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) != kProtocolVersion) return FrameStatus::UnknownVersion;
    if (bytes.size() >= 2 && !knownType(static_cast<unsigned char>(bytes[1]))) return FrameStatus::UnknownType;
    if (bytes.size() < kFrameHeader) return FrameStatus::Incomplete;
    // The two bytes are joined high byte first: 01 and 2c make 300, and the frame is then whole at
    // kFrameHeader + 300 bytes.
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[2])) << 8 |
                               static_cast<unsigned char>(bytes[3]);
    if (length > kMaxBody) return FrameStatus::Oversized;
    if (bytes.size() < kFrameHeader + length) return FrameStatus::Incomplete;
    frame.type = static_cast<MessageType>(static_cast<unsigned char>(bytes[1]));
    frame.body.assign(bytes.substr(kFrameHeader, length));
    used = kFrameHeader + length;
    return FrameStatus::Complete;
}

// One read from a socket may bring several frames or a part of one, so a caller repeats this until
// the result is not Complete. Otherwise the buffer stays as it was: Incomplete can be tried again
// with more bytes, while the other results would only come again.
FrameStatus popFrame(std::string& bytes, Frame& frame) {
    std::size_t used = 0;
    const FrameStatus status = takeFrame(bytes, frame, used);
    if (status == FrameStatus::Complete) bytes.erase(0, used);
    return status;
}

std::string frameBytes(MessageType type, const std::string& body) {
    Writer out;
    out.byte(kProtocolVersion);
    out.byte(static_cast<int>(type));
    out.byte(static_cast<int>(body.size() >> 8));
    out.byte(static_cast<int>(body.size()));
    return out.bytes + body;
}

namespace {

// Beyond ASCII a table name takes letters, and nothing that is spacing,
// punctuation, a symbol or private: the blocks of those are left out.
bool tableLetter(char32_t point) {
    static const CharacterRange kNotLetters[] = {
        {0x00a0, 0x00bf}, {0x00d7, 0x00d7}, {0x00f7, 0x00f7}, {0x2000, 0x2bff}, {0x2e00, 0x2e7f},
        {0x3000, 0x303f}, {0xe000, 0xf8ff}, {0xfe10, 0xfe6f}, {0xff00, 0xff0f}, {0xff1a, 0xff20},
        {0xff3b, 0xff40}, {0xff5b, 0xff65}, {0xfff0, 0xffff}, {0x1f000, 0x1fbff}, {0xf0000, 0x10ffff},
    };
    // The ASCII left out includes '@', '/' and '.', so a valid name stays a single part of a path
    // and ends clearly at the @ of an entry in the meeting place.
    if (point < 0x80) {
        return (point >= 'a' && point <= 'z') || (point >= 'A' && point <= 'Z') || (point >= '0' && point <= '9') ||
               point == '-' || point == '_';
    }
    return printableCharacter(point) && !inRanges(point, kNotLetters, sizeof kNotLetters / sizeof kNotLetters[0]);
}

}  // namespace

bool validTableName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxTableName && everyCharacter(name, tableLetter);
}

bool validPersonName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxPersonName && printableText(name);
}

// The order matters, as each test builds on those before it. Emptiness and length are settled
// early, so a name that fails validPersonName at the end can only have failed printableText.
NameFault personNameFault(std::string_view name) {
    if (name.empty()) return NameFault::Empty;
    if (name.size() > kMaxPersonName) return NameFault::TooLong;
    // A test that says yes to whatever character it gets leaves only the reading of the bytes as
    // characters to fail.
    if (!everyCharacter(name, [](char32_t) { return true; })) return NameFault::NotText;
    if (!everyCharacter(name, [](char32_t point) { return printableCharacter(point) || invisibleCharacter(point); })) {
        return NameFault::Control;
    }
    if (!validPersonName(name)) return NameFault::Invisible;
    return NameFault::None;
}

LineFault saidLineFault(std::string_view line) {
    if (line.find_first_not_of(' ') == std::string_view::npos) return LineFault::Empty;
    // Has to come before the count below, which is right only for well-formed text.
    if (!printableText(line)) return LineFault::NotShown;
    // Every byte of a well-formed character but its lead is 10xxxxxx.
    const auto leads = std::count_if(line.begin(), line.end(),
                                     [](char byte) { return (static_cast<unsigned char>(byte) & 0xc0) != 0x80; });
    // "hå" is the bytes 68 c3 a5; a5 is no lead, so the line counts as two characters.
    return static_cast<std::size_t>(leads) > kMaxSaidCharacters ? LineFault::TooLong : LineFault::None;
}

// The limit is in bytes. "hå" with most 2 would be cut between c3 and a5, so end steps back to 1
// and "h" is left. A text that fits is returned whole.
std::string wholeCharacters(std::string_view text, std::size_t most) {
    std::size_t end = std::min(most, text.size());
    // Back to the lead byte of a character the cut would split.
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

std::string encodeHello(const Hello& hello) {
    Writer out;
    out.text(hello.table);
    out.text(hello.name);
    out.byte(hello.computers);
    out.byte(static_cast<int>(hello.level));
    out.byte(hello.seeded);
    // The seed goes out even when seeded is off, so that the fields after it keep their place.
    out.word(hello.seed);
    out.byte(static_cast<int>(hello.allowed.size()));
    for (std::uint32_t user : hello.allowed) out.word(user);
    out.byte(static_cast<int>(hello.allowedGroups.size()));
    for (std::uint32_t group : hello.allowedGroups) out.word(group);
    out.text(hello.socket);
    out.byte(hello.joinOnly);
    out.signedWord(hello.turnTime);
    out.byte(hello.tips);
    out.byte(hello.watchOnly);
    return out.bytes;
}

bool decodeHello(std::string_view body, Hello& hello) {
    Reader in{body};
    hello.table = in.text(kMaxTableName);
    hello.name = in.text(kMaxPersonName);
    hello.computers = in.inRange(in.byte(), 0, kMaxPlayers - 1);
    hello.level = static_cast<Level>(in.inRange(in.byte(), 0, static_cast<int>(Level::Hard)));
    hello.seeded = in.flag();
    hello.seed = in.word();
    // A count above 16 spoils the body and comes back as 0, so no room is made for it; the groups
    // below follow the same rule.
    const int allowed = in.inRange(in.byte(), 0, 16);
    hello.allowed.assign(static_cast<std::size_t>(allowed), 0);
    for (std::uint32_t& user : hello.allowed) user = in.word();
    const int groups = in.inRange(in.byte(), 0, 16);
    hello.allowedGroups.assign(static_cast<std::size_t>(groups), 0);
    for (std::uint32_t& group : hello.allowedGroups) group = in.word();
    // 255 is the most a length byte can state, so this limit refuses nothing. Whether the text is
    // a usable path is not tested here.
    hello.socket = in.text(255);
    hello.joinOnly = in.flag();
    hello.turnTime = in.inRange(in.signedWord(), 0, kMaxTurnTime);
    hello.tips = in.flag();
    hello.watchOnly = in.flag();
    return in.done() && validTableName(hello.table) && validPersonName(hello.name);
}

std::string encodeLay(const Lay& lay) {
    Writer out;
    out.byte(lay.position);
    return out.bytes;
}

bool decodeLay(std::string_view body, Lay& lay) {
    Reader in{body};
    lay.position = in.inRange(in.byte(), 0, kHandSize - 1);
    return in.done();
}

std::string encodeRefused(const Refused& refused) {
    Writer out;
    out.byte(static_cast<int>(refused.reason));
    return out.bytes;
}

bool decodeRefused(std::string_view body, Refused& refused) {
    Reader in{body};
    // Reasons start at 1, so a zero byte is refused.
    refused.reason = static_cast<RefusalReason>(in.inRange(in.byte(), 1, static_cast<int>(RefusalReason::NoTable)));
    return in.done();
}

std::string encodeLobby(const Lobby& lobby) {
    Writer out;
    out.text(lobby.table);
    out.byte(lobby.host);
    out.byte(lobby.you);
    writeSeats(out, lobby.seats);
    writeTally(out, lobby.tally);
    out.byte(lobby.fixedDeal);
    out.signedWord(lobby.turnTime);
    out.byte(lobby.anyoneStarts);
    out.byte(static_cast<int>(lobby.level));
    out.byte(lobby.tips);
    out.byte(static_cast<int>(lobby.standing));
    writeOnlookers(out, lobby.watchers);
    out.byte(lobby.computers);
    return out.bytes;
}

bool decodeLobby(std::string_view body, Lobby& lobby) {
    Reader in{body};
    lobby.table = in.text(kMaxTableName);
    // The seats are not read yet, so host and you are held only to the largest table here, and to
    // the real number of seats at the end. With 3 seats a host of 3 fails there, and so does a
    // lobby without seats, as 0 < 0 is false.
    lobby.host = in.inRange(in.byte(), 0, kMaxPlayers - 1);
    lobby.you = in.inRange(in.byte(), 0, kMaxPlayers - 1);
    lobby.seats = readSeats(in);
    lobby.tally = readTally(in);
    lobby.fixedDeal = in.flag();
    lobby.turnTime = in.inRange(in.signedWord(), 0, kMaxTurnTime);
    lobby.anyoneStarts = in.flag();
    lobby.level = static_cast<Level>(in.inRange(in.byte(), 0, static_cast<int>(Level::Hard)));
    lobby.tips = in.flag();
    lobby.standing = readStanding(in);
    lobby.watchers = readOnlookers(in);
    lobby.computers = in.inRange(in.byte(), 0, kMaxPlayers - 1);
    const int count = static_cast<int>(lobby.seats.size());
    return in.done() && validTableName(lobby.table) && lobby.host < count && lobby.you < count;
}

std::string encodeTurn(const Turn& turn) {
    Writer out;
    writeView(out, turn.view);
    out.signedWord(turn.multiplier);
    out.byte(turn.tableCount);
    // The 64 bits go as two words, the high one first; decodeTurn reads them in two statements,
    // which fixes their order.
    out.word(static_cast<std::uint32_t>(turn.seenOnTable >> 32));
    out.word(static_cast<std::uint32_t>(turn.seenOnTable));
    out.byte(turn.fixedDeal);
    out.signedWord(turn.secondsLeft);
    out.byte(turn.tips);
    writeOnlookers(out, turn.watchers);
    out.byte(turn.host);
    return out.bytes;
}

bool decodeTurn(std::string_view body, Turn& turn) {
    Reader in{body};
    turn.view = readView(in);
    turn.multiplier = in.inRange(in.signedWord(), 1, kMostCardsOwed);
    turn.tableCount = in.inRange(in.byte(), 0, kCardCount);
    turn.seenOnTable = static_cast<std::uint64_t>(in.word()) << 32;
    turn.seenOnTable |= in.word();
    turn.fixedDeal = in.flag();
    turn.secondsLeft = in.inRange(in.signedWord(), -1, kMaxTurnTime);
    turn.tips = in.flag();
    turn.watchers = readOnlookers(in);
    // Held to the count in the view, which therefore has to be read before this.
    turn.host = in.inRange(in.byte(), 0, turn.view.count - 1);
    return in.done();
}

std::string encodeNotice(const Notice& notice) {
    Writer out;
    out.byte(static_cast<int>(notice.kind));
    out.text(notice.name);
    return out.bytes;
}

bool decodeNotice(std::string_view body, Notice& notice) {
    Reader in{body};
    notice.kind = static_cast<NoticeKind>(in.inRange(in.byte(), 1, static_cast<int>(NoticeKind::TalkingTooFast)));
    notice.name = in.text(kMaxPersonName);
    // Unlike a seat in a lobby, a notice has to carry a name: an empty one is refused.
    return in.done() && validPersonName(notice.name);
}

std::string encodeEnd(const End& end) {
    Writer out;
    writeView(out, end.winner);
    out.byte(end.host);
    out.byte(end.you);
    writeTally(out, end.tally);
    out.byte(end.anyoneStarts);
    out.byte(static_cast<int>(end.standing));
    writeOnlookers(out, end.watchers);
    writeSetting(out, end.computers);
    return out.bytes;
}

bool decodeEnd(std::string_view body, End& end) {
    Reader in{body};
    end.winner = readView(in);
    end.host = in.inRange(in.byte(), 0, end.winner.count - 1);
    end.you = in.inRange(in.byte(), 0, end.winner.count - 1);
    end.tally = readTally(in);
    end.anyoneStarts = in.flag();
    end.standing = readStanding(in);
    end.watchers = readOnlookers(in);
    end.computers = readSetting(in);
    return in.done();
}

std::string encodeWatch(const Watch& watch) {
    Writer out;
    // Sends the table in plain sight alone, without the seat and the hand that writeView adds, so
    // this message holds nobody's cards in hand.
    writeSight(out, watch.view);
    out.byte(watch.fixedDeal);
    out.signedWord(watch.secondsLeft);
    out.byte(static_cast<int>(watch.standing));
    writeOnlookers(out, watch.watchers);
    return out.bytes;
}

bool decodeWatch(std::string_view body, Watch& watch) {
    Reader in{body};
    // readSight appends, so a Watch used a second time would otherwise keep the news of the first.
    // watching does not travel in the bytes; it is set here for whoever draws the view.
    watch.view = SeatView{};
    watch.view.watching = true;
    readSight(in, watch.view);
    watch.fixedDeal = in.flag();
    watch.secondsLeft = in.inRange(in.signedWord(), -1, kMaxTurnTime);
    watch.standing = readStanding(in);
    watch.watchers = readOnlookers(in);
    return in.done() && watch.standing != Standing::Seated;
}

std::string encodeComputers(const ComputerSetting& setting) {
    Writer out;
    writeSetting(out, setting);
    return out.bytes;
}

bool decodeComputers(std::string_view body, ComputerSetting& setting) {
    Reader in{body};
    setting = readSetting(in);
    return in.done();
}

std::string encodeHandOver(const HandOver& handOver) {
    Writer out;
    out.byte(handOver.seat);
    return out.bytes;
}

bool decodeHandOver(std::string_view body, HandOver& handOver) {
    Reader in{body};
    // The message carries no count of seats, so the bound is the largest table; whoever acts on it
    // still has to compare the seat with those in play.
    handOver.seat = in.inRange(in.byte(), 0, kMaxPlayers - 1);
    return in.done();
}

std::string encodeSay(const Say& say) {
    Writer out;
    out.longText(say.line);
    return out.bytes;
}

bool decodeSay(std::string_view body, Say& say) {
    Reader in{body};
    // Only the length in bytes is tested. A true result says nothing of the text itself, which is
    // for saidLineFault to judge, as decodeSaid has it do.
    say.line = in.longText(kMaxSaidBytes);
    return in.done();
}

std::string encodeSaid(const Said& said) {
    Writer out;
    out.text(said.name);
    out.longText(said.line);
    return out.bytes;
}

bool decodeSaid(std::string_view body, Said& said) {
    Reader in{body};
    said.name = in.text(kMaxPersonName);
    said.line = in.longText(kMaxSaidBytes);
    return in.done() && validPersonName(said.name) && saidLineFault(said.line) == LineFault::None;
}

std::string encodeRecord(const KeptRecord& record) { return keptContent(record); }

bool decodeRecord(std::string_view body, KeptRecord& record) {
    // A record that reads well is still refused unless it was played at a table and belongs to one
    // person rather than to kEveryPerson.
    return readKept(body, record) && record.place == PlayedAt::Table && record.person != kEveryPerson;
}
