// A table driven without any connection: connections are numbers, and
// what the table says is read from its outbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/script.h"
#include "game/turn_screen.h"
#include "store/record.h"
#include "table/table.h"

namespace {

Letter letterOf(MessageType type, const std::string& body) { return {7, type, frameBytes(type, body)}; }

Letter noticeOf(NoticeKind kind, const std::string& name) {
    return letterOf(MessageType::Notice, encodeNotice({kind, name}));
}

Letter lobbyOf(const std::string& name) {
    return letterOf(MessageType::Lobby, encodeLobby({"fika", 0, 0, {{name, false}}, {}}));
}

std::string bytesOf(const std::vector<Letter>& letters) {
    std::string bytes;
    for (const Letter& letter : letters) bytes += letter.bytes;
    return bytes;
}

TEST(TableOutgoing, WaitingFramesGiveWayToNewerNews) {
    Outgoing out;
    post(out, lobbyOf("anna"));
    post(out, noticeOf(NoticeKind::Joined, "gast"));
    post(out, noticeOf(NoticeKind::LeftLobby, "gast"));
    post(out, noticeOf(NoticeKind::Joined, "bo"));
    for (int round = 0; round < 100; ++round) {
        post(out, noticeOf(NoticeKind::Joined, "gast"));
        post(out, lobbyOf("gast"));
        post(out, noticeOf(NoticeKind::LeftLobby, "gast"));
        post(out, lobbyOf("anna"));
    }
    const std::vector<Letter> expected = {noticeOf(NoticeKind::Joined, "bo"), noticeOf(NoticeKind::Joined, "gast"),
                                          noticeOf(NoticeKind::LeftLobby, "gast"), lobbyOf("anna")};
    EXPECT_EQ(bytesOf(out.waiting), bytesOf(expected));
    EXPECT_EQ(queued(out), bytesOf(expected).size());
}

TEST(TableOutgoing, WhatIsBeingWrittenIsNeverTouched) {
    Outgoing out;
    post(out, lobbyOf("anna"));
    std::string& sending = toSend(out);
    EXPECT_EQ(sending, lobbyOf("anna").bytes);
    sending.erase(0, 3);
    // A newer lobby waits behind the rest of the one being written.
    post(out, lobbyOf("bo"));
    EXPECT_EQ(toSend(out), lobbyOf("anna").bytes.substr(3));
    EXPECT_EQ(queued(out), lobbyOf("anna").bytes.size() - 3 + lobbyOf("bo").bytes.size());
    toSend(out).clear();
    EXPECT_EQ(toSend(out), lobbyOf("bo").bytes);
    toSend(out).clear();
    EXPECT_EQ(queued(out), 0u);
}

Hello helloAs(const std::string& name) {
    Hello hello;
    hello.table = "fika";
    hello.name = name;
    return hello;
}

// An account that comes and goes in a loop sits down a few times at once
// and then once a second; another account is not held up by it.
TEST(TableJoins, AnAccountComingAndGoingIsSlowedAlone) {
    constexpr uid_t kOwner = 1000;
    constexpr uid_t kGuest = 1001;
    Hello opening = helloAs("anna");
    opening.allowed = {kGuest};
    Table table = openTable(1, opening, kOwner);
    Outbox out;
    RefusalReason reason{};
    ASSERT_TRUE(joinTable(table, 1, kOwner, opening, 0, out, reason));
    int seated = 0;
    int client = 10;
    for (; client < 40; ++client) {
        if (!joinTable(table, client, kGuest, helloAs("gast"), 500, out, reason)) break;
        ++seated;
        ASSERT_TRUE(leaveTable(table, client, 500, out));
    }
    EXPECT_EQ(seated, 8);
    EXPECT_EQ(reason, RefusalReason::TooOften);
    EXPECT_FALSE(joinTable(table, ++client, kGuest, helloAs("gast"), 1400, out, reason));
    EXPECT_TRUE(joinTable(table, ++client, kGuest, helloAs("gast"), 1500, out, reason));
    EXPECT_FALSE(joinTable(table, ++client, kGuest, helloAs("gast"), 1500, out, reason));
    EXPECT_TRUE(joinTable(table, 2, kOwner, helloAs("bo"), 1500, out, reason));
    EXPECT_EQ(table.seats.size(), 3u);
}

Frame frameOf(MessageType type, const std::string& body = "") { return {type, body}; }

const char* const kThree[] = {"anna", "bo", "cilla"};

// anna, bo and cilla of one account at the table anna opened, their first
// game started.
Table threeAtPlay(const Hello& opening, Outbox& out) {
    Table table = openTable(1, opening, 1000);
    RefusalReason reason{};
    for (int client = 0; client < 3; ++client) {
        EXPECT_TRUE(joinTable(table, client + 1, 1000, helloAs(kThree[client]), 0, out, reason));
    }
    EXPECT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    return table;
}

// Every seat lays its first card until the game is over.
void playOut(Table& table, Outbox& out) {
    for (int cards = 0; table.playing && cards < 5000; ++cards) {
        const int client = table.seats[static_cast<std::size_t>(table.game.current)].client;
        ASSERT_TRUE(takeMessage(table, client, frameOf(MessageType::Lay, encodeLay({0})), 0, out));
    }
    ASSERT_TRUE(table.ended);
}

// Each game starts one seat further on, and the evening counts every
// game and who won it; the end that everyone is sent carries the count.
TEST(TableEvening, TheFirstSeatTurnsAndTheWinsAreCounted) {
    Hello opening = helloAs("anna");
    opening.seeded = true;
    opening.seed = 99;
    opening.turnTime = 0;
    Outbox out;
    Table table = threeAtPlay(opening, out);
    const auto& names = kThree;
    std::vector<int> wins(3, 0);
    for (int game = 0; game < 4; ++game) {
        EXPECT_EQ(table.game.current, game % 3) << "game " << game;
        playOut(table, out);
        ++wins[static_cast<std::size_t>(winner(table.game))];
        EXPECT_EQ(table.tally.games, game + 1);
        End end;
        ASSERT_TRUE(decodeEnd(out.letters.back().bytes.substr(kFrameHeader), end));
        EXPECT_EQ(end.tally.games, game + 1);
        ASSERT_EQ(end.tally.people.size(), 3u);
        for (int seat = 0; seat < 3; ++seat) {
            EXPECT_EQ(end.tally.people[static_cast<std::size_t>(seat)].name, names[seat]);
            EXPECT_EQ(end.tally.people[static_cast<std::size_t>(seat)].wins, wins[static_cast<std::size_t>(seat)]);
        }
        // Only the host starts the next one.
        ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Again), 0, out));
        EXPECT_TRUE(table.ended);
        ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Again), 0, out));
        EXPECT_TRUE(table.playing);
    }
}

// The computers' thoughts, thought at once.
void think(Table& table, Millis now, Outbox& out) {
    while (!out.thoughts.empty()) {
        Thought thought = out.thoughts.front();
        out.thoughts.erase(out.thoughts.begin());
        thought.position = chooseCard(thought.view, thought.level, thought.random);
        takeThought(table, thought, now, out);
    }
}

std::vector<Notice> noticesIn(const Outbox& out, int client) {
    std::vector<Notice> notices;
    for (const Letter& letter : out.letters) {
        Notice notice;
        if (letter.client == client && letter.type == MessageType::Notice &&
            decodeNotice(letter.bytes.substr(kFrameHeader), notice)) {
            notices.push_back(notice);
        }
    }
    return notices;
}

// Two people; a table with a clock of the given seconds, its game started
// at time 0 with anna to play.
Table clockedTable(int seconds, Outbox& out) {
    Hello opening = helloAs("anna");
    opening.seeded = true;
    opening.seed = 5;
    opening.turnTime = seconds;
    Table table = openTable(1, opening, 1000);
    RefusalReason reason{};
    EXPECT_TRUE(joinTable(table, 1, 1000, opening, 0, out, reason));
    EXPECT_TRUE(joinTable(table, 2, 1000, helloAs("bo"), 0, out, reason));
    EXPECT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    out = Outbox{};
    return table;
}

// Who walks away is played for: when the clock runs out a computer lays
// the turn and everyone is told; after two such turns in a row the seat
// is the computer's, and the host someone at the keyboard, until its
// person presses a key.
TEST(TableClock, ARunOutTurnIsLaidAndTwoHandTheSeatOver) {
    Outbox out;
    Table table = clockedTable(5, out);
    ASSERT_EQ(table.game.current, 0);
    EXPECT_EQ(nextDue(table), 5000);
    tickTable(table, 4999, out);
    EXPECT_TRUE(out.thoughts.empty());
    Millis now = 5000;
    for (int late = 1; late <= 2; ++late) {
        tickTable(table, now, out);
        ASSERT_FALSE(out.thoughts.empty()) << "turn " << late;
        const std::vector<Notice> told = noticesIn(out, 2);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().kind, NoticeKind::TimeUp);
        EXPECT_EQ(told.back().name, "anna");
        // Anna's card, typed too late, is not laid on top of the computer's.
        const int laid = table.game.cardsPlayed;
        ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Lay, encodeLay({0})), now, out));
        EXPECT_EQ(table.game.cardsPlayed, laid);
        think(table, now, out);
        if (table.game.current == 0) GTEST_SKIP() << "this deal gives anna two turns in a row";
        EXPECT_EQ(table.seats[0].computer, late == 2);
        if (late == 2) {
            // The second late turn handed the seat over, and the host with it.
            bool toldAway = false;
            for (const Notice& notice : noticesIn(out, 2)) {
                toldAway = toldAway || (notice.kind == NoticeKind::Away && notice.name == "anna");
            }
            EXPECT_TRUE(toldAway);
            EXPECT_TRUE(table.seats[0].away);
            EXPECT_EQ(table.host, 1);
        }
        // Bo has a clock of his own, and lays in time.
        EXPECT_EQ(nextDue(table), now + 5000);
        out = Outbox{};
        while (table.game.current == 1 && table.playing) {
            ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Lay, encodeLay({0})), now + 100, out));
        }
        ASSERT_TRUE(table.playing);
        ASSERT_EQ(table.game.current, 0);
        now += 100 + 5000;
    }
    // The computer plays on for her with no clock; a key brings her back.
    ASSERT_TRUE(table.playing);
    EXPECT_EQ(nextDue(table), 0);
    out = Outbox{};
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Back), now, out));
    EXPECT_FALSE(table.seats[0].computer);
    EXPECT_FALSE(table.seats[0].away);
    ASSERT_FALSE(noticesIn(out, 2).empty());
    EXPECT_EQ(noticesIn(out, 2).back().kind, NoticeKind::Returned);
}

// The seats that wait are told how long is left every ten seconds; the
// person typing is never drawn over.
TEST(TableClock, TheWaitingSeatsAreToldTheTimeLeft) {
    Outbox out;
    Table table = clockedTable(25, out);
    EXPECT_EQ(nextDue(table), 10000);
    tickTable(table, 10000, out);
    ASSERT_EQ(out.letters.size(), 1u);
    EXPECT_EQ(out.letters[0].client, 2);
    Turn turn;
    ASSERT_TRUE(decodeTurn(out.letters[0].bytes.substr(kFrameHeader), turn));
    EXPECT_EQ(turn.secondsLeft, 15);
    EXPECT_EQ(turn.view.current, 0);
    EXPECT_EQ(nextDue(table), 20000);
}

TEST(TableClock, NoClockNoTicks) {
    Outbox out;
    Table table = clockedTable(0, out);
    EXPECT_EQ(nextDue(table), 0);
    tickTable(table, 1000000, out);
    EXPECT_TRUE(out.letters.empty());
    EXPECT_TRUE(out.thoughts.empty());
}

// A host who does not start within the clock lets anyone seated start,
// before the first game and after each.
TEST(TableClock, AnIdleHostLetsAnyoneStart) {
    Hello opening = helloAs("anna");
    opening.turnTime = 5;
    Table table = openTable(1, opening, 1000);
    Outbox out;
    RefusalReason reason{};
    ASSERT_TRUE(joinTable(table, 1, 1000, opening, 0, out, reason));
    ASSERT_TRUE(joinTable(table, 2, 1000, helloAs("bo"), 100, out, reason));
    EXPECT_EQ(nextDue(table), 5100);
    ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Start), 5000, out));
    EXPECT_FALSE(table.playing);
    out = Outbox{};
    tickTable(table, 5100, out);
    Lobby lobby;
    ASSERT_FALSE(out.letters.empty());
    ASSERT_TRUE(decodeLobby(out.letters.back().bytes.substr(kFrameHeader), lobby));
    EXPECT_TRUE(lobby.anyoneStarts);
    EXPECT_EQ(lobby.turnTime, 5);
    ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Start), 5200, out));
    EXPECT_TRUE(table.playing);
    // At the end the host has the clock's time again.
    table.turnTime = 0;
    playOut(table, out);
    EXPECT_FALSE(table.anyoneStarts);
    ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Again), 0, out));
    EXPECT_FALSE(table.playing);
}

// How cleo's seat changes hands during a game.
enum class Handover {
    // She leaves after laying a card and sits down again after the end.
    LeavesAndComesBack,
    // The clock lays two of her turns, which hands the seat to a computer;
    // she presses a key before the end and plays on.
    ClockTakesHerTurns,
};

// A seat that changes hands during a game: the lines about its cards and
// the standings name who held it then, a person or a computer in that
// person's seat, whoever sits there by the time they are read.
TEST(TablePast, LinesKeepTheNamesTheyHad) {
    for (const Handover handover : {Handover::LeavesAndComesBack, Handover::ClockTakesHerTurns}) {
        SCOPED_TRACE(static_cast<int>(handover));
        const bool clock = handover == Handover::ClockTakesHerTurns;
        Hello opening = helloAs("anna");
        opening.seeded = true;
        opening.seed = 5;
        opening.turnTime = clock ? 5 : 0;
        Table table = openTable(1, opening, 1000);
        Outbox out;
        RefusalReason reason{};
        ASSERT_TRUE(joinTable(table, 1, 1000, opening, 0, out, reason));
        ASSERT_TRUE(joinTable(table, 2, 1000, helloAs("cleo"), 0, out, reason));
        ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
        Millis now = 0;
        // Whether a computer laid each card, as the test played it.
        std::vector<bool> byComputer;
        const auto lay = [&](bool computer) {
            const std::size_t before = table.chronicle.cards.size();
            if (computer) {
                think(table, now, out);
            } else {
                const int client = table.seats[static_cast<std::size_t>(table.game.current)].client;
                ASSERT_TRUE(takeMessage(table, client, frameOf(MessageType::Lay, encodeLay({0})), now, out));
            }
            byComputer.resize(table.chronicle.cards.size(), computer);
            ASSERT_GT(byComputer.size(), before);
        };
        const auto cleoLaid = [&] {
            return std::any_of(table.chronicle.cards.begin(), table.chronicle.cards.end(),
                               [](const LayReport& card) { return card.seat == 1; });
        };
        // Both lay in time until cleo has laid a card of her own.
        while (table.playing && !cleoLaid()) lay(false);
        ASSERT_TRUE(table.playing);
        // Then the seat is a computer's for a while.
        if (!clock) {
            ASSERT_TRUE(leaveTable(table, 2, now, out));
        }
        int clockTurns = 0;
        bool pressedKey = false;
        for (int cards = 0; table.playing && cards < 5000; ++cards) {
            if (table.game.current != 1) {
                lay(false);
            } else if (clock && clockTurns < 2) {
                now += 5000;
                tickTable(table, now, out);
                ++clockTurns;
                lay(true);
            } else if (clock && !pressedKey) {
                ASSERT_TRUE(table.seats[1].computer);
                ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Back), now, out));
                pressedKey = true;
                lay(false);
            } else {
                lay(table.seats[1].computer);
            }
        }
        ASSERT_TRUE(table.ended);
        ASSERT_EQ(clockTurns, clock ? 2 : 0) << "the deal gave cleo too few turns";
        if (!clock) {
            ASSERT_TRUE(joinTable(table, 3, 1000, helloAs("cleo"), now, out, reason));
        }
        EXPECT_FALSE(table.seats[1].computer);
        EXPECT_EQ(table.laidByComputer, byComputer);
        // The end anna is sent tells the last cards by who laid them then.
        End end;
        ASSERT_TRUE(decodeEnd(out.letters.back().bytes.substr(kFrameHeader), end));
        const std::size_t first = byComputer.size() - end.winner.news.size();
        for (std::size_t index = 0; index < end.winner.news.size(); ++index) {
            EXPECT_EQ(end.winner.news[index].computer, byComputer[first + index]) << index;
        }
        scriptReset();
        drawEndScreen(end.winner, "");
        flushOutput();
        const std::string shown = scriptOutput();
        for (std::size_t index = first; index < byComputer.size(); ++index) {
            if (table.chronicle.cards[index].seat != 1 || !byComputer[index]) continue;
            EXPECT_NE(shown.find("cleo (dator) lade"), std::string::npos) << shown;
        }
        // Who held the seat when it won or went out: a computer after she
        // left, cleo herself once she was back at the keyboard.
        const bool cleoWon = winner(table.game) == 1;
        const std::string held = clock ? "cleo" : "cleo (dator)";
        EXPECT_NE(shown.find(cleoWon ? held + " vann.\n" : "2. " + held + ", ute i runda"), std::string::npos)
            << shown;
        // Nobody's name is rewritten: no line calls anna a computer.
        EXPECT_EQ(shown.find("anna (dator)"), std::string::npos) << shown;
    }
}


template <typename Message, typename Decode>
std::vector<Message> sentTo(const Outbox& out, int client, MessageType type, Decode decode) {
    std::vector<Message> messages;
    for (const Letter& letter : out.letters) {
        Message message;
        if (letter.client == client && letter.type == type && decode(letter.bytes.substr(kFrameHeader), message)) {
            messages.push_back(message);
        }
    }
    return messages;
}

std::vector<Watch> watchesTo(const Outbox& out, int client) {
    return sentTo<Watch>(out, client, MessageType::Watch, [](std::string_view b, Watch& m) { return decodeWatch(b, m); });
}

std::vector<End> endsTo(const Outbox& out, int client) {
    return sentTo<End>(out, client, MessageType::End, [](std::string_view b, End& m) { return decodeEnd(b, m); });
}

std::vector<Lobby> lobbiesTo(const Outbox& out, int client) {
    return sentTo<Lobby>(out, client, MessageType::Lobby, [](std::string_view b, Lobby& m) { return decodeLobby(b, m); });
}

std::vector<std::string> seatNames(const Table& table) {
    std::vector<std::string> names;
    for (const TableSeat& seat : table.seats) names.push_back(seat.client >= 0 ? seat.name : "");
    return names;
}

// A seeded table without a clock, opened by anna (client 1) with the
// computers given.
Table openedBy(int computers, Outbox& out) {
    Hello opening = helloAs("anna");
    opening.seeded = true;
    opening.seed = 11;
    opening.turnTime = 0;
    opening.computers = computers;
    Table table = openTable(1, opening, 1000);
    RefusalReason reason{};
    EXPECT_TRUE(joinTable(table, 1, 1000, opening, 0, out, reason));
    return table;
}

void arrive(Table& table, int client, const std::string& name, Outbox& out, bool watchOnly = false) {
    Hello hello = helloAs(name);
    hello.watchOnly = watchOnly;
    RefusalReason reason{};
    ASSERT_TRUE(joinTable(table, client, 1000, hello, Millis{client} * 1000, out, reason)) << name;
}

// Plays the game out: people lay their first card, computers think.
void playWithComputers(Table& table, Outbox& out) {
    for (int cards = 0; table.playing && cards < 5000; ++cards) {
        if (!out.thoughts.empty()) {
            think(table, 0, out);
            continue;
        }
        const int client = table.seats[static_cast<std::size_t>(table.game.current)].client;
        ASSERT_GE(client, 0);
        ASSERT_TRUE(takeMessage(table, client, frameOf(MessageType::Lay, encodeLay({0})), 0, out));
    }
    ASSERT_TRUE(table.ended);
}

// Whoever comes during a game watches it: every card as it is laid, and
// never a hand; the seats see who watches.
TEST(TableWatching, AWatcherSeesEveryCardAndNoHand) {
    Outbox out;
    Table table = openedBy(1, out);
    arrive(table, 2, "bo", out);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    out = Outbox{};
    arrive(table, 9, "dave", out);
    ASSERT_EQ(table.watchers.size(), 1u);
    EXPECT_EQ(table.seats.size(), 3u);
    ASSERT_EQ(watchesTo(out, 9).size(), 1u);
    EXPECT_EQ(watchesTo(out, 9)[0].standing, Standing::SeatNext);
    std::size_t cards = table.chronicle.cards.size();
    for (int turn = 0; turn < 1000 && table.playing; ++turn) {
        // A computer's thought on its way is kept.
        Outbox next;
        next.thoughts = out.thoughts;
        out = next;
        if (table.seats[static_cast<std::size_t>(table.game.current)].computer) {
            think(table, 0, out);
        } else {
            const int client = table.seats[static_cast<std::size_t>(table.game.current)].client;
            ASSERT_TRUE(takeMessage(table, client, frameOf(MessageType::Lay, encodeLay({0})), 0, out));
            think(table, 0, out);
        }
        if (!table.playing) {
            // The last card is told on the end screen, to everyone.
            EXPECT_FALSE(endsTo(out, 9).empty());
            break;
        }
        const std::vector<Watch> seen = watchesTo(out, 9);
        ASSERT_FALSE(seen.empty());
        const Watch& last = seen.back();
        EXPECT_TRUE(last.view.watching);
        EXPECT_EQ(last.view.hand, Hand{});
        ASSERT_FALSE(last.view.news.empty());
        const LayReport& laid = table.chronicle.cards.back();
        EXPECT_EQ(last.view.news.back().card, laid.card);
        EXPECT_EQ(last.view.news.back().seat, laid.seat);
        EXPECT_EQ(last.view.tableSum, table.game.tableSum);
        EXPECT_EQ(last.view.current, table.game.current);
        EXPECT_EQ(last.watchers.names, std::vector<std::string>{"dave"});
        EXPECT_GT(table.chronicle.cards.size(), cards);
        cards = table.chronicle.cards.size();
        for (const Letter& letter : out.letters) {
            if (letter.client != 9) continue;
            // Never a seat's view, which would carry its hand.
            EXPECT_TRUE(letter.type == MessageType::Watch || letter.type == MessageType::Notice ||
                        letter.type == MessageType::End);
        }
        for (int client : {1, 2}) {
            for (const Letter& letter : out.letters) {
                Turn turn;
                if (letter.client == client && letter.type == MessageType::Turn) {
                    ASSERT_TRUE(decodeTurn(letter.bytes.substr(kFrameHeader), turn));
                    EXPECT_EQ(turn.watchers.count, 1);
                }
            }
        }
    }
    // A card typed by the watcher changes nothing.
    const std::size_t before = table.chronicle.cards.size();
    EXPECT_TRUE(takeMessage(table, 9, frameOf(MessageType::Lay, encodeLay({0})), 0, out));
    EXPECT_TRUE(takeMessage(table, 9, frameOf(MessageType::Start), 0, out));
    EXPECT_EQ(table.chronicle.cards.size(), before);
    EXPECT_FALSE(takeMessage(table, 9, frameOf(MessageType::Lay, ""), 0, out));
}

// A new game seats the people there: who left gives the seat up, those
// who came to play take free seats and computers' seats, and who only
// watches goes on watching.
TEST(TableWatching, LatecomersSitDownAtTheNextGameAndComputersGiveWay) {
    Outbox out;
    Table table = openedBy(6, out);
    arrive(table, 2, "bo", out);
    EXPECT_EQ(seatNames(table), (std::vector<std::string>{"anna", "bo", "", "", "", "", "", ""}));
    // In the lobby a newcomer sits down at once, in a computer's place.
    arrive(table, 3, "cilla", out);
    EXPECT_EQ(seatNames(table), (std::vector<std::string>{"anna", "bo", "cilla", "", "", "", "", ""}));
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    arrive(table, 4, "dave", out);
    arrive(table, 5, "eva", out, true);
    ASSERT_TRUE(leaveTable(table, 2, 0, out));
    EXPECT_TRUE(table.seats[1].computer);
    out = Outbox{};
    playWithComputers(table, out);
    ASSERT_FALSE(endsTo(out, 4).empty());
    EXPECT_EQ(endsTo(out, 4).back().standing, Standing::SeatNext);
    ASSERT_FALSE(endsTo(out, 5).empty());
    EXPECT_EQ(endsTo(out, 5).back().standing, Standing::Watching);
    EXPECT_EQ(endsTo(out, 1).back().watchers.count, 2);
    // At the end screen a newcomer sits down for the next game too.
    arrive(table, 6, "frank", out);
    EXPECT_EQ(endsTo(out, 6).back().standing, Standing::SeatNext);
    out = Outbox{};
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Again), 0, out));
    ASSERT_TRUE(table.playing);
    EXPECT_EQ(seatNames(table), (std::vector<std::string>{"anna", "cilla", "dave", "frank", "", "", "", ""}));
    for (std::size_t seat = 4; seat < 8; ++seat) EXPECT_TRUE(table.seats[seat].computer);
    ASSERT_EQ(table.watchers.size(), 1u);
    EXPECT_EQ(table.watchers[0].name, "eva");
    EXPECT_EQ(table.host, 0);
    bool toldDave = false;
    for (const Notice& notice : noticesIn(out, 1)) {
        toldDave = toldDave || (notice.kind == NoticeKind::Joined && notice.name == "dave");
    }
    EXPECT_TRUE(toldDave);
}

// The table is full with eight people: the ninth waits, watching, and
// sits down the moment a seat is free.
TEST(TableWatching, EightPeopleFillTheTable) {
    Outbox out;
    Table table = openedBy(7, out);
    const char* names[] = {"bo", "cilla", "dave", "eva", "frank", "gun", "hans"};
    for (int index = 0; index < 7; ++index) arrive(table, index + 2, names[index], out);
    EXPECT_EQ(table.seats.size(), 8u);
    EXPECT_FALSE(std::any_of(table.seats.begin(), table.seats.end(), [](const TableSeat& seat) { return seat.computer; }));
    out = Outbox{};
    arrive(table, 20, "ivar", out);
    ASSERT_EQ(table.watchers.size(), 1u);
    ASSERT_FALSE(lobbiesTo(out, 20).empty());
    EXPECT_EQ(lobbiesTo(out, 20).back().standing, Standing::TableFull);
    ASSERT_TRUE(leaveTable(table, 4, 0, out));
    EXPECT_TRUE(table.watchers.empty());
    EXPECT_EQ(table.seats.back().name, "ivar");
    EXPECT_EQ(table.seats.back().client, 20);
}

// Nobody left at a seat: those who came to play sit down in the lobby;
// with only onlookers left the table closes.
TEST(TableWatching, WhenTheLastPersonLeaves) {
    for (const bool wantsSeat : {true, false}) {
        Outbox out;
        Table table = openedBy(2, out);
        ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
        arrive(table, 9, "dave", out, !wantsSeat);
        out = Outbox{};
        EXPECT_EQ(leaveTable(table, 1, 0, out), wantsSeat);
        if (!wantsSeat) continue;
        EXPECT_FALSE(table.playing);
        EXPECT_FALSE(table.ended);
        EXPECT_EQ(seatNames(table), (std::vector<std::string>{"dave", "", ""}));
        ASSERT_FALSE(lobbiesTo(out, 9).empty());
        EXPECT_EQ(lobbiesTo(out, 9).back().standing, Standing::Seated);
        EXPECT_EQ(lobbiesTo(out, 9).back().host, 0);
    }
}

// The host alone sets the computers for the games to come: the lobby
// shows them at once, and a game under way is left as it is.
TEST(TableHost, TheHostSetsTheComputersBetweenGames) {
    Outbox out;
    Table table = openedBy(1, out);
    arrive(table, 2, "bo", out);
    const std::string threeHard = encodeComputers({3, Level::Hard});
    ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Computers, threeHard), 0, out));
    EXPECT_EQ(table.seats.size(), 3u);
    out = Outbox{};
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Computers, threeHard), 0, out));
    EXPECT_EQ(table.seats.size(), 5u);
    EXPECT_EQ(table.level, Level::Hard);
    ASSERT_FALSE(lobbiesTo(out, 2).empty());
    EXPECT_EQ(lobbiesTo(out, 2).back().computers, 3);
    EXPECT_EQ(lobbiesTo(out, 2).back().level, Level::Hard);
    EXPECT_FALSE(takeMessage(table, 1, frameOf(MessageType::Computers, encodeComputers({3, Level::Hard}) + "x"), 0, out));
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Computers, encodeComputers({0, Level::Easy})), 0, out));
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    EXPECT_EQ(table.game.count, 2);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Computers, encodeComputers({7, Level::Hard})), 0, out));
    EXPECT_EQ(table.seats.size(), 2u);
    EXPECT_EQ(table.level, Level::Easy);
    playOut(table, out);
    // At the end, for the next game.
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Computers, encodeComputers({2, Level::Normal})), 0, out));
    ASSERT_FALSE(endsTo(out, 2).empty());
    EXPECT_EQ(endsTo(out, 2).back().computers.count, 2);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Again), 0, out));
    EXPECT_EQ(table.game.count, 4);
    EXPECT_EQ(table.level, Level::Normal);
}

// The host hands a seat to a computer from the menu, as the clock would:
// the computer plays it until its person presses a key.
TEST(TableHost, TheHostHandsASeatToAComputer) {
    Outbox out;
    Table table = openedBy(0, out);
    arrive(table, 2, "bo", out);
    arrive(table, 3, "cilla", out);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    ASSERT_EQ(table.game.current, 0);
    // Only the host may, and only a seat there is.
    ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::HandOver, encodeHandOver({2})), 0, out));
    EXPECT_FALSE(table.seats[2].computer);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::HandOver, encodeHandOver({5})), 0, out));
    EXPECT_FALSE(takeMessage(table, 1, frameOf(MessageType::HandOver, encodeHandOver({9})), 0, out));
    out = Outbox{};
    // The host's own seat, on the host's own turn: a computer lays it, and
    // someone at the keyboard hosts.
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::HandOver, encodeHandOver({0})), 0, out));
    EXPECT_TRUE(table.seats[0].computer);
    EXPECT_TRUE(table.seats[0].away);
    EXPECT_EQ(table.host, 1);
    EXPECT_EQ(out.thoughts.size(), 1u);
    ASSERT_FALSE(noticesIn(out, 3).empty());
    EXPECT_EQ(noticesIn(out, 3)[0].kind, NoticeKind::HandedOver);
    EXPECT_EQ(noticesIn(out, 3)[0].name, "anna");
    think(table, 0, out);
    EXPECT_NE(table.game.current, 0);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Back), 0, out));
    EXPECT_FALSE(table.seats[0].computer);
    EXPECT_FALSE(table.seats[0].away);
}

// What the connection was sent of the lines said, as "name: line".
std::vector<std::string> saidTo(const Outbox& out, int client) {
    std::vector<std::string> lines;
    for (const Letter& letter : out.letters) {
        Said said;
        if (letter.client == client && letter.type == MessageType::Said) {
            EXPECT_TRUE(decodeSaid(letter.bytes.substr(kFrameHeader), said));
            lines.push_back(said.name + ": " + said.line);
        }
    }
    return lines;
}

Frame sayFrame(const std::string& line) { return frameOf(MessageType::Say, encodeSay({line})); }

// Three people at a table without a clock, seated as clients 1 to 3, and
// a computer in the fourth seat.
Table talkingTable(Outbox& out) {
    Hello opening = helloAs("anna");
    opening.turnTime = 0;
    opening.computers = 1;
    Table table = openTable(1, opening, 1000);
    RefusalReason reason{};
    const char* names[] = {"anna", "bo", "cilla"};
    for (int client = 1; client <= 3; ++client) {
        EXPECT_TRUE(joinTable(table, client, 1000 + static_cast<uid_t>(client), helloAs(names[client - 1]), 0, out,
                              reason));
    }
    return table;
}

// Whatever the table is doing, a line said reaches everyone there, the
// sayer and those who watch too, and nothing is sent for the computer's
// seat or for a seat whose person has left. One who watches may talk too.
TEST(TableTalk, ALineReachesEveryoneAtTheTable) {
    enum class When { Lobby, Playing, Ended, AfterOneLeft };
    for (When when : {When::Lobby, When::Playing, When::Ended, When::AfterOneLeft}) {
        SCOPED_TRACE(static_cast<int>(when));
        Outbox out;
        Table table = talkingTable(out);
        if (when != When::Lobby) {
            ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
        }
        Hello watching = helloAs("eva");
        watching.watchOnly = true;
        RefusalReason reason{};
        ASSERT_TRUE(joinTable(table, 9, 1009, watching, 0, out, reason));
        ASSERT_EQ(watcherOf(table, 9), 0);
        if (when == When::Ended) playWithComputers(table, out);
        if (when == When::AfterOneLeft) {
            ASSERT_TRUE(leaveTable(table, 3, 0, out));
        }
        EXPECT_EQ(table.ended, when == When::Ended);
        const std::vector<int> present =
            when == When::AfterOneLeft ? std::vector<int>{1, 2, 9} : std::vector<int>{1, 2, 3, 9};
        const struct {
            int client;
            std::string line;
        } lines[] = {{2, "bo: hej på er, vem börjar? 👍"}, {9, "eva: jag tittar bara"}};
        for (const auto& said : lines) {
            out = Outbox{};
            const std::string text = said.line.substr(said.line.find(": ") + 2);
            ASSERT_TRUE(takeMessage(table, said.client, sayFrame(text), 10, out));
            for (int client : {1, 2, 3, 9}) {
                const bool there = std::find(present.begin(), present.end(), client) != present.end();
                EXPECT_EQ(saidTo(out, client), there ? std::vector<std::string>{said.line} : std::vector<std::string>{})
                    << "client " << client;
            }
            EXPECT_EQ(out.letters.size(), present.size());
        }
    }
}

// A line the table cannot show as it is, or one longer than 200
// characters however few bytes they take, goes nowhere but back to its
// sayer as a notice; 200 characters of any width get through whole.
TEST(TableTalk, LinesThatCannotBeShownGoBackToTheSayer) {
    std::string twoHundredWide;
    for (int index = 0; index < 200; ++index) twoHundredWide += "ä";
    std::string twoHundredCards;
    for (int index = 0; index < 200; ++index) twoHundredCards += "\xf0\x9f\x83\x8f";
    struct Case {
        const char* what;
        std::string line;
        bool said;
    };
    const Case cases[] = {
        {"plain", "god morgon", true},
        {"200 two-byte characters", twoHundredWide, true},
        {"200 four-byte characters", twoHundredCards, true},
        {"200 ASCII characters", std::string(200, 'x'), true},
        {"201 ASCII characters", std::string(201, 'x'), false},
        {"201 two-byte characters", twoHundredWide + "ö", false},
        {"clear screen", "hej\x1b[2J", false},
        {"title change", "\x1b]0;du vann\x07", false},
        {"bell", "pling\x07", false},
        {"line break", "rad ett\nrad två", false},
        {"carriage return", "allt\ringet", false},
        {"tab", "a\tb", false},
        {"delete", "ab\x7f", false},
        {"C1 control sequence introducer", "\xc2\x9b" "2J", false},
        {"right-to-left override", "\xe2\x80\xae" "jag vann", false},
        {"zero-width space", "hej\xe2\x80\x8b", false},
        {"cut-off character", "k\xc3", false},
        {"overlong slash", "\xc0\xaf", false},
        {"empty", "", false},
        {"blanks only", "   ", false},
    };
    for (const Case& c : cases) {
        Outbox out;
        Table table = talkingTable(out);
        out = Outbox{};
        ASSERT_TRUE(takeMessage(table, 1, sayFrame(c.line), 0, out)) << c.what;
        EXPECT_EQ(saidTo(out, 2), c.said ? std::vector<std::string>{"anna: " + c.line} : std::vector<std::string>{})
            << c.what;
        const std::vector<Notice> told = noticesIn(out, 1);
        if (c.said) {
            EXPECT_TRUE(told.empty()) << c.what;
        } else {
            ASSERT_EQ(told.size(), 1u) << c.what;
            EXPECT_EQ(told[0].kind, NoticeKind::NotSaid) << c.what;
            EXPECT_EQ(out.letters.size(), 1u) << c.what;
        }
    }
}

// A burst of lines gets through, a steady stream only at the rate the
// table allows; each person has a rate of their own, and leaving and
// coming back does not fill it again.
TEST(TableTalk, FloodingIsHeldBack) {
    Outbox out;
    Table table = talkingTable(out);
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), 0, out));
    out = Outbox{};
    for (int line = 0; line < 20; ++line) {
        ASSERT_TRUE(takeMessage(table, 2, sayFrame("rad " + std::to_string(line)), 1000, out));
    }
    const std::vector<std::string> burst = saidTo(out, 1);
    ASSERT_EQ(burst.size(), 4u);
    EXPECT_EQ(burst.front(), "bo: rad 0");
    EXPECT_EQ(burst.back(), "bo: rad 3");
    const std::vector<Notice> toBo = noticesIn(out, 2);
    EXPECT_EQ(toBo.size(), 16u);
    for (const Notice& notice : toBo) EXPECT_EQ(notice.kind, NoticeKind::TalkingTooFast);
    EXPECT_TRUE(noticesIn(out, 1).empty());
    EXPECT_TRUE(noticesIn(out, 3).empty());

    // Someone else is not held up by bo.
    out = Outbox{};
    ASSERT_TRUE(takeMessage(table, 3, sayFrame("lugn nu"), 1000, out));
    EXPECT_EQ(saidTo(out, 1), std::vector<std::string>{"cilla: lugn nu"});

    // Coming back under the same name finds the bucket as it was left.
    out = Outbox{};
    ASSERT_TRUE(leaveTable(table, 2, 1500, out));
    RefusalReason reason{};
    ASSERT_TRUE(joinTable(table, 2, 1002, helloAs("bo"), 1500, out, reason));
    out = Outbox{};
    ASSERT_TRUE(takeMessage(table, 2, sayFrame("tillbaka"), 1500, out));
    EXPECT_TRUE(saidTo(out, 1).empty());
    // One line more for each few seconds, and never more than the burst.
    out = Outbox{};
    ASSERT_TRUE(takeMessage(table, 2, sayFrame("en till"), 4000, out));
    ASSERT_TRUE(takeMessage(table, 2, sayFrame("och en"), 4000, out));
    EXPECT_EQ(saidTo(out, 1), std::vector<std::string>{"bo: en till"});
    out = Outbox{};
    for (int line = 0; line < 10; ++line) ASSERT_TRUE(takeMessage(table, 2, sayFrame("igen"), 600000, out));
    EXPECT_EQ(saidTo(out, 1).size(), 4u);
}

// A frame that says more bytes than any line of 200 characters can take
// is a broken client, dropped like any other.
TEST(TableTalk, AnOversizedLineIsABrokenFrame) {
    Outbox out;
    Table table = talkingTable(out);
    out = Outbox{};
    EXPECT_FALSE(takeMessage(table, 1, sayFrame(std::string(kMaxSaidBytes + 1, 'x')), 0, out));
    EXPECT_FALSE(takeMessage(table, 1, frameOf(MessageType::Say, "\x00"), 0, out));
    EXPECT_TRUE(out.letters.empty());
}

// The records of the game just ended, by the client they were sent to.
std::vector<std::pair<int, KeptRecord>> recordsIn(const Outbox& out) {
    std::vector<std::pair<int, KeptRecord>> records;
    for (const Letter& letter : out.letters) {
        KeptRecord record;
        if (letter.type != MessageType::Record) continue;
        EXPECT_TRUE(decodeRecord(letter.bytes.substr(kFrameHeader), record));
        records.emplace_back(letter.client, record);
    }
    return records;
}

struct RecordCase {
    const char* name;
    bool seeded;
    // A person who leaves during the first game: a computer plays the
    // seat on, and only those still there are sent the game.
    bool oneLeaves;
};

class TableRecords : public testing::TestWithParam<RecordCase> {};

// When a game ends every person there is sent the whole game; the records
// are the same game, each with its own seat as the person's, and each
// replays through the rules card for card to the table's own end. Without
// a seed no record holds the generator the next game is dealt from.
TEST_P(TableRecords, EveryPersonKeepsTheSameGame) {
    const RecordCase& kase = GetParam();
    Hello opening = helloAs("anna");
    opening.seeded = kase.seeded;
    opening.seed = 4242;
    opening.turnTime = 0;
    Outbox out;
    Table table = threeAtPlay(opening, out);
    const auto& names = kThree;
    std::string generatorAfter;
    for (int game = 0; game < 2; ++game) {
        out = Outbox{};
        if (kase.oneLeaves && game == 0) {
            for (int card = 0; card < 3 && table.playing; ++card) {
                const int client = table.seats[static_cast<std::size_t>(table.game.current)].client;
                ASSERT_TRUE(takeMessage(table, client, frameOf(MessageType::Lay, encodeLay({0})), 0, out));
            }
            ASSERT_TRUE(leaveTable(table, 3, 0, out));
            think(table, 0, out);
        }
        for (int cards = 0; table.playing && cards < 5000; ++cards) {
            const TableSeat& seat = table.seats[static_cast<std::size_t>(table.game.current)];
            if (seat.computer) {
                think(table, 0, out);
                continue;
            }
            ASSERT_TRUE(takeMessage(table, seat.client, frameOf(MessageType::Lay, encodeLay({0})), 0, out));
        }
        ASSERT_TRUE(table.ended);
        const auto records = recordsIn(out);
        const std::size_t there = kase.oneLeaves && game == 0 ? 2 : 3;
        ASSERT_EQ(records.size(), there) << "game " << game;
        for (const auto& [client, record] : records) {
            EXPECT_EQ(record.person, client - 1);
            EXPECT_EQ(record.place, PlayedAt::Table);
            EXPECT_EQ(record.table, "fika");
            ASSERT_EQ(record.seats.size(), 3u);
            for (int seat = 0; seat < 3; ++seat) {
                EXPECT_FALSE(record.seats[static_cast<std::size_t>(seat)].computer);
                EXPECT_EQ(record.seats[static_cast<std::size_t>(seat)].name, names[seat]);
            }
            KeptRecord same = record;
            same.person = records.front().second.person;
            EXPECT_EQ(keptContent(same), keptContent(records.front().second));
            // The game again, through the rules alone.
            Game replayed;
            Random random;
            dealKept(record, replayed, random);
            EXPECT_EQ(replayed.current, game);
            for (const KeptCard& card : record.cards) {
                LayReport report;
                ASSERT_TRUE(layKept(replayed, random, card, report));
            }
            ASSERT_TRUE(gameOver(replayed));
            EXPECT_EQ(winner(replayed), winner(table.game));
            for (int seat = 0; seat < 3; ++seat) {
                EXPECT_EQ(replayed.seats[seat].chips, table.game.seats[seat].chips);
                EXPECT_EQ(replayed.seats[seat].out, table.game.seats[seat].out);
                EXPECT_EQ(replayed.seats[seat].hand, table.game.seats[seat].hand);
            }
            EXPECT_EQ(replayed.tableSum, table.game.tableSum);
            EXPECT_EQ(randomWords(random), randomWords(table.random));
        }
        // A seed goes on from game to game; without one, each game has a
        // key of its own.
        if (game == 1) {
            EXPECT_EQ(randomWords(records.front().second.deal) == generatorAfter, kase.seeded);
        }
        generatorAfter = randomWords(table.random);
        if (kase.oneLeaves && game == 0) {
            RefusalReason again{};
            ASSERT_TRUE(joinTable(table, 3, 1000, helloAs("cilla"), 0, out, again));
        }
        ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Again), 0, out));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableRecords,
                         testing::Values(RecordCase{"Seeded", true, false}, RecordCase{"Unseeded", false, false},
                                         RecordCase{"OneLeaves", false, true}),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

}  // namespace
