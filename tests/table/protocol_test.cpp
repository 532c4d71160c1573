// The table protocol on its own: frames, each message there and back, and
// every way a peer's bytes can be wrong.
#include <gtest/gtest.h>

#include <string>

#include "table/protocol.h"

namespace {

// The three seats differ in chips, and seat, current and next are 1, 2 and 0, so a mix-up between
// them shows in expectSameView. Seat 2 is both out and the one to play, and the round trips still
// expect the view to decode: the decoder is held to ranges here, not to the rules of play.
SeatView sampleView() {
    SeatView view;
    view.seat = 1;
    view.count = 3;
    view.hand = {5, 47, 53, 26};
    view.current = 2;
    view.next = 0;
    view.chips = {3, 0, 1};
    view.out = {false, false, true};
    view.computer = {false, false, true};
    view.names = {"anna", "Åsa", ""};
    view.tableSum = 65;
    view.cardsToPlay = 4;
    view.cardsPlayed = 1;
    view.direction = -1;
    view.showTable = true;
    // Each piece is seat, card, effect, sum, chips and the computer flag. The 80 is above the 76 a
    // table sum may reach, so news must hold a sum that the table itself cannot keep.
    view.news = {{0, 12, Effect::ChipLost, 44, 2, false}, {2, 30, Effect::Out, 80, 0, true}};
    view.computerThen = {false, false, true};
    view.leftInRound = {0, 0, 3};
    view.leavingOrder = {2};
    return view;
}

// A field added to SeatView must be added here too, or its loss on the way goes unnoticed. The
// watching flag is left out, because a decoded Watch has it set where the expected view does not;
// the watcher's test checks it by itself.
void expectSameView(const SeatView& a, const SeatView& b) {
    EXPECT_EQ(a.seat, b.seat);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.hand, b.hand);
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.next, b.next);
    EXPECT_EQ(a.chips, b.chips);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.computer, b.computer);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.tableSum, b.tableSum);
    EXPECT_EQ(a.cardsToPlay, b.cardsToPlay);
    EXPECT_EQ(a.cardsPlayed, b.cardsPlayed);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.showTable, b.showTable);
    // Stops before the loop can index past the shorter list. A failed ASSERT leaves this helper
    // but not the calling test, which goes on.
    ASSERT_EQ(a.news.size(), b.news.size());
    for (std::size_t i = 0; i < a.news.size(); ++i) {
        EXPECT_EQ(a.news[i].seat, b.news[i].seat);
        EXPECT_EQ(a.news[i].card, b.news[i].card);
        EXPECT_EQ(a.news[i].effect, b.news[i].effect);
        EXPECT_EQ(a.news[i].sum, b.news[i].sum);
        EXPECT_EQ(a.news[i].chips, b.news[i].chips);
        EXPECT_EQ(a.news[i].computer, b.news[i].computer);
    }
    EXPECT_EQ(a.computerThen, b.computerThen);
    EXPECT_EQ(a.leftInRound, b.leftInRound);
    EXPECT_EQ(a.leavingOrder, b.leavingOrder);
}

Hello sampleHello() {
    Hello hello;
    hello.table = "fika_2";
    hello.name = "Örjan";
    hello.computers = 2;
    hello.level = Level::Hard;
    hello.seeded = true;
    // The largest 32-bit value, and below it a group above 2^31: read back as signed numbers, they
    // would come out wrong.
    hello.seed = 4294967295u;
    hello.allowed = {1000, 65534};
    hello.allowedGroups = {100, 4000000000u};
    hello.socket = "/srv/spel/fika";
    hello.joinOnly = true;
    hello.tips = false;
    return hello;
}

// Every body the decoders are given in the tests below, with its decoder.
struct Sample {
    const char* name;
    std::string body;
    bool (*decodes)(std::string_view);
};

std::vector<Sample> samples() {
    Turn turn{sampleView(), 4, 12, 0x8000000000000001ull};
    End end{sampleView(), 0, 1, {}};
    end.winner.hand = Hand{};
    return {
        {"Hello", encodeHello(sampleHello()), [](std::string_view b) { Hello m; return decodeHello(b, m); }},
        {"Lay", encodeLay({3}), [](std::string_view b) { Lay m; return decodeLay(b, m); }},
        {"Refused", encodeRefused({RefusalReason::GameRunning}),
         [](std::string_view b) { Refused m; return decodeRefused(b, m); }},
        {"Lobby", encodeLobby({"fika", 1, 0, {{"anna", false}, {"bo", false}, {"", true}}, {3, {{"anna", 2}, {"bo", 1}}}}),
         [](std::string_view b) { Lobby m; return decodeLobby(b, m); }},
        {"Turn", encodeTurn(turn), [](std::string_view b) { Turn m; return decodeTurn(b, m); }},
        {"Notice", encodeNotice({NoticeKind::Left, "bo"}), [](std::string_view b) { Notice m; return decodeNotice(b, m); }},
        {"End", encodeEnd(end), [](std::string_view b) { End m; return decodeEnd(b, m); }},
        {"Watch", encodeWatch({sampleView(), true, 30, Standing::SeatNext, {{"dave"}, 3}}),
         [](std::string_view b) { Watch m; return decodeWatch(b, m); }},
        {"Computers", encodeComputers({3, Level::Hard}),
         [](std::string_view b) { ComputerSetting m; return decodeComputers(b, m); }},
        {"HandOver", encodeHandOver({7}), [](std::string_view b) { HandOver m; return decodeHandOver(b, m); }},
        {"Say", encodeSay({"hej på er"}), [](std::string_view b) { Say m; return decodeSay(b, m); }},
        {"Said", encodeSaid({"Åsa", "hej på er"}), [](std::string_view b) { Said m; return decodeSaid(b, m); }},
    };
}

TEST(TableProtocol, MessagesComeBackAsTheyWent) {
    Hello hello;
    ASSERT_TRUE(decodeHello(encodeHello(sampleHello()), hello));
    EXPECT_EQ(hello.table, "fika_2");
    EXPECT_EQ(hello.name, "Örjan");
    EXPECT_EQ(hello.computers, 2);
    EXPECT_EQ(hello.level, Level::Hard);
    EXPECT_TRUE(hello.seeded);
    EXPECT_EQ(hello.seed, 4294967295u);
    EXPECT_EQ(hello.allowed, (std::vector<std::uint32_t>{1000, 65534}));
    EXPECT_EQ(hello.allowedGroups, (std::vector<std::uint32_t>{100, 4000000000u}));
    EXPECT_EQ(hello.socket, "/srv/spel/fika");
    EXPECT_TRUE(hello.joinOnly);
    EXPECT_FALSE(hello.tips);
    EXPECT_FALSE(hello.watchOnly);
    Hello watching = sampleHello();
    watching.watchOnly = true;
    ASSERT_TRUE(decodeHello(encodeHello(watching), hello));
    EXPECT_TRUE(hello.watchOnly);

    Turn turn;
    // The mask has its lowest and highest bit set, so losing either half of it shows. The last
    // three values are the fixed deal, the seconds left and the tips, which samples() leaves at
    // their defaults.
    ASSERT_TRUE(decodeTurn(encodeTurn({sampleView(), 4, 12, 0x8000000000000001ull, true, 17, false}), turn));
    expectSameView(turn.view, sampleView());
    EXPECT_EQ(turn.multiplier, 4);
    EXPECT_EQ(turn.tableCount, 12);
    EXPECT_EQ(turn.seenOnTable, 0x8000000000000001ull);
    EXPECT_TRUE(turn.fixedDeal);
    EXPECT_EQ(turn.secondsLeft, 17);
    EXPECT_FALSE(turn.tips);

    Lobby lobby;
    // Host 1 and you 2 differ so that a swap shows; the End below has them the other way round, as
    // 2 and 1.
    ASSERT_TRUE(decodeLobby(encodeLobby({"fika", 1, 2, {{"anna", false}, {"bo", false}, {"", true}}, {}, true, 30, true,
                                         Level::Easy, false}),
                            lobby));
    EXPECT_EQ(lobby.table, "fika");
    EXPECT_TRUE(lobby.fixedDeal);
    EXPECT_EQ(lobby.turnTime, 30);
    EXPECT_TRUE(lobby.anyoneStarts);
    EXPECT_EQ(lobby.level, Level::Easy);
    EXPECT_FALSE(lobby.tips);
    EXPECT_EQ(lobby.host, 1);
    EXPECT_EQ(lobby.you, 2);
    ASSERT_EQ(lobby.seats.size(), 3u);
    EXPECT_EQ(lobby.seats[1].name, "bo");
    EXPECT_TRUE(lobby.seats[2].computer);

    End end;
    ASSERT_TRUE(decodeEnd(encodeEnd({sampleView(), 2, 1, {5, {{"anna", 3}, {"Örjan", 0}}}}), end));
    expectSameView(end.winner, sampleView());
    EXPECT_EQ(end.host, 2);
    EXPECT_EQ(end.you, 1);
    EXPECT_EQ(end.tally.games, 5);
    ASSERT_EQ(end.tally.people.size(), 2u);
    EXPECT_EQ(end.tally.people[1].name, "Örjan");
    EXPECT_EQ(end.tally.people[0].wins, 3);

    Notice notice;
    ASSERT_TRUE(decodeNotice(encodeNotice({NoticeKind::Hosts, "bo"}), notice));
    EXPECT_EQ(notice.kind, NoticeKind::Hosts);
    EXPECT_EQ(notice.name, "bo");
    Lay lay;
    ASSERT_TRUE(decodeLay(encodeLay({2}), lay));
    EXPECT_EQ(lay.position, 2);

    Say say;
    ASSERT_TRUE(decodeSay(encodeSay({"vem börjar? 👍"}), say));
    EXPECT_EQ(say.line, "vem börjar? 👍");
    Said said;
    ASSERT_TRUE(decodeSaid(encodeSaid({"Örjan", "jag! 日曜日"}), said));
    EXPECT_EQ(said.name, "Örjan");
    EXPECT_EQ(said.line, "jag! 日曜日");
}

// A line is counted in characters, not bytes: 200 of them whatever their
// width in UTF-8, and no more; what cannot be shown as it is, is told
// apart from what is too long.
TEST(TableProtocol, SaidLinesAreCheckedByTheirCharacters) {
    const auto times = [](const std::string& character, int count) {
        std::string text;
        for (int index = 0; index < count; ++index) text += character;
        return text;
    };
    struct Case {
        std::string line;
        LineFault fault;
    };
    // The limit counts characters: 200 playing cards of four bytes make 800 bytes and pass, 201
    // plain letters do not. The last row is both too long and impossible to show, and has to be
    // told as NotShown, so that fault wins over the length. Literals are split, as in "\xc2\x9b"
    // "2J", because a hex escape goes on as long as hex digits follow and would take in the 2.
    const Case cases[] = {
        {"hej", LineFault::None},
        {" hej ", LineFault::None},
        {times("a", 200), LineFault::None},
        {times("ä", 200), LineFault::None},
        {times("日", 200), LineFault::None},
        {times("\xf0\x9f\x83\x8f", 200), LineFault::None},
        {times("a", 201), LineFault::TooLong},
        {times("ä", 201), LineFault::TooLong},
        {times("\xf0\x9f\x83\x8f", 201), LineFault::TooLong},
        {"", LineFault::Empty},
        {"    ", LineFault::Empty},
        {"hej\x1b[2J", LineFault::NotShown},
        {"a\nb", LineFault::NotShown},
        {"\xc2\x9b" "2J", LineFault::NotShown},
        {"\xe2\x80\xae" "anna", LineFault::NotShown},
        {"\xff", LineFault::NotShown},
        {times("a", 300) + "\x07", LineFault::NotShown},
    };
    for (const Case& c : cases) EXPECT_EQ(saidLineFault(c.line), c.fault) << c.line.size() << " bytes: " << c.line;
}

// The server takes a line of any characters within the byte bound, and
// judges it itself; a client takes only a line that shows as it is, from
// a name a person could have.
TEST(TableProtocol, SaidLinesAreBoundedAndCheckedOnTheWayIn) {
    Say say;
    EXPECT_TRUE(decodeSay(encodeSay({std::string(kMaxSaidBytes, 'x')}), say));
    EXPECT_FALSE(decodeSay(encodeSay({std::string(kMaxSaidBytes + 1, 'x')}), say));
    EXPECT_TRUE(decodeSay(encodeSay({"a\x1b[2J"}), say));
    EXPECT_EQ(say.line, "a\x1b[2J");
    // The largest line the server sends, from the longest name, fits a frame.
    std::string widest;
    // Four bytes is the longest a UTF-8 character can be, so 200 of these make the widest line,
    // 800 bytes, before the name is added.
    for (std::size_t index = 0; index < kMaxSaidCharacters; ++index) widest += "\xf0\x9f\x83\x8f";
    const std::string body = encodeSaid({std::string(kMaxPersonName, 'a'), widest});
    EXPECT_LE(body.size(), kMaxBody);
    Said said;
    EXPECT_TRUE(decodeSaid(body, said));
    struct Case {
        const char* what;
        std::string name;
        std::string line;
    };
    // One half of each pair is good, so the other is what gets it refused. This needs encoders
    // that pass on what they are given: one that checked or changed its input would leave the
    // decoder untested.
    const Case refused[] = {
        {"escape in the line", "anna", "hej\x1b]0;titel\x07"},
        {"C1 control in the line", "anna", "\xc2\x9b" "2J"},
        {"turned line", "anna", "\xe2\x80\xae" "jag vann"},
        {"too long a line", "anna", std::string(kMaxSaidCharacters + 1, 'x')},
        {"empty line", "anna", ""},
        {"escape in the name", "\x1b[2J", "hej"},
        {"empty name", "", "hej"},
    };
    for (const Case& c : refused) EXPECT_FALSE(decodeSaid(encodeSaid({c.name, c.line}), said)) << c.what;
}

// The largest view the server can send: eight seats with the longest
// names, every seat left, and all the news a view carries.
// What one who watches is sent has no hand in it, whatever view it was
// made from, and everything else of the table as it went.
TEST(TableProtocol, AWatcherIsSentNoHand) {
    const SeatView seated = sampleView();
    // With an empty hand to start from, the rest would prove nothing.
    ASSERT_NE(seated.hand, Hand{});
    const std::string body = encodeWatch({seated, true, 12, Standing::TableFull, {{"dave", "eva"}, 5}});
    // Looks for card 47 as a single byte anywhere in the body. This holds as long as no other
    // value sent is 47: the 5 in the same hand would not do, since the watchers are 5 too. A new
    // 47 in the sample, or a "/" in a name, would fail the test.
    EXPECT_EQ(body.find(std::string(1, static_cast<char>(seated.hand[1]))), std::string::npos);
    Watch watch;
    ASSERT_TRUE(decodeWatch(body, watch));
    EXPECT_TRUE(watch.view.watching);
    EXPECT_EQ(watch.view.hand, Hand{});
    SeatView expected = seated;
    expected.hand = Hand{};
    // One who watches has no seat, so it comes back as 0 and not as the 1 it was made from.
    expected.seat = 0;
    expectSameView(watch.view, expected);
    EXPECT_TRUE(watch.fixedDeal);
    EXPECT_EQ(watch.secondsLeft, 12);
    EXPECT_EQ(watch.standing, Standing::TableFull);
    EXPECT_EQ(watch.watchers.names, (std::vector<std::string>{"dave", "eva"}));
    EXPECT_EQ(watch.watchers.count, 5);
    // More named than there are, a seated standing, or a name that could
    // drive the terminal: refused.
    EXPECT_FALSE(decodeWatch(encodeWatch({seated, false, -1, Standing::Watching, {{"dave", "eva"}, 1}}), watch));
    EXPECT_FALSE(decodeWatch(encodeWatch({seated, false, -1, Standing::Seated, {}}), watch));
    EXPECT_FALSE(decodeWatch(encodeWatch({seated, false, -1, Standing::Watching, {{"\x1b]0;x"}, 1}}), watch));
    ComputerSetting setting;
    ASSERT_TRUE(decodeComputers(encodeComputers({7, Level::Easy}), setting));
    EXPECT_EQ(setting.count, 7);
    EXPECT_EQ(setting.level, Level::Easy);
    // Seven computers leave a seat for one person at a table of eight; eight would leave none.
    EXPECT_FALSE(decodeComputers(encodeComputers({8, Level::Easy}), setting));
    HandOver handOver;
    EXPECT_FALSE(decodeHandOver(encodeHandOver({8}), handOver));
}

TEST(TableProtocol, TheLargestViewFitsAFrame) {
    SeatView view = sampleView();
    view.count = kMaxPlayers;
    for (int seat = 0; seat < kMaxPlayers; ++seat) {
        view.names[static_cast<std::size_t>(seat)] = std::string(kMaxPersonName, 'a' + seat);
        // The sample already holds seat 2 here, so after eight more there are nine entries; taking
        // one off leaves eight, as many as there are seats.
        view.leavingOrder.push_back(seat);
    }
    view.leavingOrder.pop_back();
    // The sum is the lowest a signed 16-bit number can hold, so its trip tries the sign as well as
    // the width.
    view.news.assign(kMaxNews, {7, 47, Effect::AllChips, -32768, 3});
    // Bit n stands for card n. With 56 cards, 1 << 57 less one sets bits 0 to 56, and bit 0 is
    // cleared since no card has that number. The shift is made on 64 bits, as a 32-bit int would
    // not hold it.
    const std::uint64_t everyCard = ((std::uint64_t{1} << (kCardCount + 1)) - 1) & ~std::uint64_t{1};
    const std::string body = encodeTurn({view, 1 << 30, kCardCount, everyCard});
    EXPECT_LE(body.size(), kMaxBody);
    Turn back;
    ASSERT_TRUE(decodeTurn(body, back));
    expectSameView(view, back.view);
    // One piece of news more than a view carries is a broken peer.
    view.news.push_back(view.news.back());
    EXPECT_FALSE(decodeTurn(encodeTurn({view, 1, 0, 0}), back));
}

TEST(TableProtocol, TruncatedOrPaddedBodiesAreRefused) {
    for (const Sample& sample : samples()) {
        // The whole body must decode first, or the refusals below would say nothing about length.
        EXPECT_TRUE(sample.decodes(sample.body)) << sample.name;
        for (std::size_t length = 0; length < sample.body.size(); ++length) {
            EXPECT_FALSE(sample.decodes(sample.body.substr(0, length))) << sample.name << " cut to " << length;
        }
        // The '\0' is added as a character; the string "\0" would add nothing. A decoder therefore
        // has to use up the body exactly, not just find enough in it.
        EXPECT_FALSE(sample.decodes(sample.body + '\0')) << sample.name << " with a byte more";
    }
}

TEST(TableProtocol, ValuesNoGameHoldsAreRefused) {
    Lay lay;
    // A hand has positions 0 to 3; samples() expects 3 to decode.
    EXPECT_FALSE(decodeLay(encodeLay({4}), lay));
    // The second byte of a view is how many seats the table has.
    std::string tooMany = encodeTurn({sampleView(), 1, 0, 0});
    // 9 is one more than the eight seats a table can have. Changing the byte itself leaves the
    // rest as encoded for three seats.
    tooMany[1] = 9;
    Turn turn;
    EXPECT_FALSE(decodeTurn(tooMany, turn));
    SeatView badCard = sampleView();
    badCard.hand[0] = 57;
    EXPECT_FALSE(decodeTurn(encodeTurn({badCard, 1, 0, 0}), turn));
    SeatView badSeat = sampleView();
    // With three seats the highest is 2, so the bound is the view's own count and not the eight a
    // table can hold.
    badSeat.current = 3;
    EXPECT_FALSE(decodeTurn(encodeTurn({badSeat, 1, 0, 0}), turn));
    // A name that would clear a screen or move its cursor never arrives.
    SeatView escape = sampleView();
    escape.names[0] = "\x1b[2J";
    EXPECT_FALSE(decodeTurn(encodeTurn({escape, 1, 0, 0}), turn));
    Lobby lobby;
    EXPECT_FALSE(decodeLobby(encodeLobby({"fika", 3, 0, {{"anna", false}, {"bo", false}}, {}}), lobby));
    // More wins than games, or a tally name with a control character.
    EXPECT_FALSE(decodeLobby(encodeLobby({"fika", 0, 0, {{"anna", false}}, {2, {{"anna", 3}}}}), lobby));
    EXPECT_FALSE(decodeLobby(encodeLobby({"fika", 0, 0, {{"anna", false}}, {2, {{"an\x07na", 1}}}}), lobby));
    Hello hello = sampleHello();
    // A space makes the table name the one thing wrong in a Hello that otherwise decodes.
    hello.table = "fika bord";
    Hello decoded;
    EXPECT_FALSE(decodeHello(encodeHello(hello), decoded));
}

TEST(TableProtocol, FramesAreTakenWholeOrNotAtAll) {
    const std::string first = frameBytes(MessageType::Lay, encodeLay({1}));
    const std::string second = frameBytes(MessageType::Start, "");
    const std::string both = first + second;
    Frame frame;
    std::size_t used = 0;
    for (std::size_t length = 0; length < first.size(); ++length) {
        EXPECT_EQ(takeFrame(both.substr(0, length), frame, used), FrameStatus::Incomplete) << length;
    }
    ASSERT_EQ(takeFrame(both, frame, used), FrameStatus::Complete);
    EXPECT_EQ(used, first.size());
    EXPECT_EQ(frame.type, MessageType::Lay);
    EXPECT_EQ(frame.body, encodeLay({1}));
    // used is both the offset and the result: substr reads it while the argument is made, before
    // takeFrame writes the new length over it.
    ASSERT_EQ(takeFrame(std::string_view(both).substr(used), frame, used), FrameStatus::Complete);
    EXPECT_EQ(frame.type, MessageType::Start);
    EXPECT_TRUE(frame.body.empty());

    // Popped, each frame leaves the bytes; a partial one stays for later.
    std::string bytes = both + first.substr(0, 3);
    ASSERT_EQ(popFrame(bytes, frame), FrameStatus::Complete);
    EXPECT_EQ(frame.type, MessageType::Lay);
    ASSERT_EQ(popFrame(bytes, frame), FrameStatus::Complete);
    EXPECT_EQ(frame.type, MessageType::Start);
    EXPECT_EQ(popFrame(bytes, frame), FrameStatus::Incomplete);
    // Three bytes are less than the four-byte header; they must stay so that the rest of the frame
    // can be added to them when it comes.
    EXPECT_EQ(bytes, first.substr(0, 3));
}

TEST(TableProtocol, BrokenFramesAreToldApart) {
    Frame frame;
    std::size_t used = 0;
    struct Case {
        std::string bytes;
        FrameStatus status;
    };
    // The header is version, type and a two-byte length with the high byte first: 20 01 is 8193,
    // one more than the 8192 of 20 00, which is allowed and merely waits for its body. A wrong
    // version is told from one byte and a wrong type from two, without the rest of the header. The
    // lengths are given to std::string because the zero bytes would otherwise end the literal.
    const Case cases[] = {
        {std::string("\x02\x03\x00\x01\x00", 5), FrameStatus::UnknownVersion},
        {std::string("\x00", 1), FrameStatus::UnknownVersion},
        {std::string("\x01\x63", 2), FrameStatus::UnknownType},
        {std::string("\x01\x00\x00\x00", 4), FrameStatus::UnknownType},
        // One byte past the largest body, and the largest a header can say.
        {std::string("\x01\x03\x20\x01", 4), FrameStatus::Oversized},
        {std::string("\x01\x03\xff\xff", 4), FrameStatus::Oversized},
        {std::string("\x01\x03\x20\x00", 4), FrameStatus::Incomplete},
    };
    for (const Case& c : cases) EXPECT_EQ(takeFrame(c.bytes, frame, used), c.status);
}

TEST(TableProtocol, NamesAreCheckedByTheirCharacters) {
    // Letters outside a to z pass too, with digits, hyphen and underscore; the third name is 32
    // bytes long, the longest allowed.
    for (const char* name : {"fika", "A-b_9", "abcdefghijklmnopqrstuvwxyz012345", "kväll", "åska", "Ärtsoppa-2",
                             "日曜日"}) {
        EXPECT_TRUE(validTableName(name)) << name;
    }
    // The long one has 33 bytes. The rows in hex hold a no-break space, a zero-width space, a
    // character cut after its first byte, a dash, a multiplication sign and a playing card, none
    // of them a letter or digit.
    for (const char* name : {"", "fika bord", "fika/..", "fika@bo", "abcdefghijklmnopqrstuvwxyz0123456", "a.b",
                             "kväll\xc2\xa0", "a\xe2\x80\x8b", "k\xc3",
                             "\xe2\x80\x94", "\xc3\x97", "\xf0\x9f\x83\x8f"}) {
        EXPECT_FALSE(validTableName(name)) << name;
    }
    // 32 bytes at most, however few the letters.
    std::string wide;
    // Sixteen two-byte letters make 32 bytes; one "a" more makes 17 letters but 33 bytes.
    for (int letter = 0; letter < 16; ++letter) wide += "ä";
    EXPECT_TRUE(validTableName(wide));
    EXPECT_FALSE(validTableName(wide + "a"));
    for (const char* name : {"anna", "Åsa Öberg", "李", "a-b.c", "Zoë", "אבי", "👍"}) EXPECT_TRUE(validPersonName(name)) << name;
    // Besides controls and a lone first byte: c0 af is a two-byte spelling of "/", which UTF-8
    // does not allow, and ed a0 80 is half of a UTF-16 surrogate pair. Neither is text, though the
    // bytes are laid out like it.
    for (const char* name : {"", "a\nb", "\x1b[31m", "a\x7f", "\xc2\x9b" "2J", "\xc3", "\xc0\xaf", "\xed\xa0\x80",
                             "abcdefghijklmnopqrstuvwxyz0123456"}) {
        EXPECT_FALSE(validPersonName(name)) << name;
    }
}

// Characters that show nothing or turn the text around them would let one
// name look like another: "anna" and "anna" with a zero-width space.
TEST(TableProtocol, NamesWithInvisibleCharactersAreRefused) {
    struct Case {
        const char* what;
        const char* name;
    };
    const Case cases[] = {
        {"zero-width space", "anna\xe2\x80\x8b"},
        {"zero-width joiner", "an\xe2\x80\x8dna"},
        {"right-to-left override", "\xe2\x80\xae" "anna"},
        {"right-to-left isolate", "anna\xe2\x81\xa7"},
        {"left-to-right mark", "\xe2\x80\x8e" "anna"},
        {"arabic letter mark", "anna\xd8\x9c"},
        {"word joiner", "an\xe2\x81\xa0na"},
        {"byte order mark", "\xef\xbb\xbf" "anna"},
        {"soft hyphen", "an\xc2\xadna"},
        {"hangul filler", "anna\xe3\x85\xa4"},
        {"variation selector", "anna\xef\xb8\x8f"},
        {"line separator", "anna\xe2\x80\xa8"},
        {"paragraph separator", "anna\xe2\x80\xa9"},
        {"tag character", "anna\xf3\xa0\x80\x81"},
        {"interlinear annotation", "anna\xef\xbf\xb9"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(validPersonName(c.name)) << c.what;
        // Both functions are asked, so a name cannot be refused by one and passed as faultless by
        // the other.
        EXPECT_EQ(personNameFault(c.name), NameFault::Invisible) << c.what;
    }
    EXPECT_EQ(personNameFault("anna"), NameFault::None);
    EXPECT_EQ(personNameFault(""), NameFault::Empty);
    EXPECT_EQ(personNameFault(std::string(33, 'a')), NameFault::TooLong);
    // One control character decides the fault, though the rest is plain text. The next case is a
    // control of two bytes, which a check for bytes below 32 would miss.
    EXPECT_EQ(personNameFault("a\x1b]52;c;eA==\x07"), NameFault::Control);
    EXPECT_EQ(personNameFault("a\xc2\x9d"), NameFault::Control);
    EXPECT_EQ(personNameFault("a\xff"), NameFault::NotText);
    // Text longer than a name, such as a path, is held to the same characters.
    EXPECT_TRUE(printableText("/home/anna/spel/build-release/bin/karbunga77"));
    EXPECT_FALSE(printableText("/home/anna/\x1b[2J/karbunga77"));
    EXPECT_FALSE(printableText("/home/anna\xe2\x80\xae/karbunga77"));
}

TEST(TableProtocol, CuttingKeepsWholeCharacters) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string kept;
    };
    const std::string ae = "\xc3\xa4";           // ä, two bytes
    const std::string ideograph = "\xe6\x9d\x8e";  // three bytes
    const std::string card = "\xf0\x9f\x83\x8f";  // four bytes
    // The limit is in bytes, and a character that would cross it is dropped whole: k, ä, l, l at 2
    // bytes keeps "k", as ä takes the second and third, while 3 keeps both. Two ideographs take
    // six bytes, so 5 keeps one and 6 keeps both.
    const Case cases[] = {
        {"anna", 10, "anna"},
        {"anna", 2, "an"},
        {"k" + ae + "ll", 2, "k"},
        {"k" + ae + "ll", 3, "k" + ae},
        {ideograph + ideograph, 5, ideograph},
        {ideograph + ideograph, 6, ideograph + ideograph},
        {"a" + card, 4, "a"},
        {card, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(wholeCharacters(c.text, c.most), c.kept) << c.text << " " << c.most;
}

// What a client is sent is checked as the server checks it: a notice or a
// lobby that carries a name no person could have chosen is refused whole.
TEST(TableProtocol, NamesFromTheServerAreCheckedToo) {
    const std::string escapes[] = {"\x1b]52;c;aGk=\x07", "\x1b]0;title\x07", "anna\xe2\x80\x8b", "\xe2\x80\xae" "anna"};
    for (const std::string& name : escapes) {
        Notice notice;
        EXPECT_FALSE(decodeNotice(encodeNotice({NoticeKind::Joined, name}), notice)) << name;
        Lobby lobby;
        EXPECT_FALSE(decodeLobby(encodeLobby({"fika", 0, 0, {{name, false}}, {}, false}), lobby)) << name;
    }
    Lobby lobby;
    EXPECT_FALSE(decodeLobby(encodeLobby({"\x1b[2J", 0, 0, {{"anna", false}}, {}, false}), lobby));
    EXPECT_TRUE(decodeLobby(encodeLobby({"kväll", 0, 0, {{"anna", false}}, {}, false}), lobby));
    Notice notice;
    // The same kind of notice with a good name goes through, so the refusals above come from the
    // name and not from the kind.
    EXPECT_TRUE(decodeNotice(encodeNotice({NoticeKind::Joined, "Åsa"}), notice));
}

}  // namespace
