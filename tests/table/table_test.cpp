// A table driven without any connection: connections are numbers, and
// what the table says is read from its outbox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        ASSERT_TRUE(leaveTable(table, client, out));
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

// Every seat lays its first card until the game is over.
void playOut(Table& table, Outbox& out) {
    for (int cards = 0; table.playing && cards < 5000; ++cards) {
        const int client = table.seats[static_cast<std::size_t>(table.game.current)].client;
        ASSERT_TRUE(takeMessage(table, client, frameOf(MessageType::Lay, encodeLay({0})), out));
    }
    ASSERT_TRUE(table.ended);
}

// Each game starts one seat further on, and the evening counts every
// game and who won it; the end that everyone is sent carries the count.
TEST(TableEvening, TheFirstSeatTurnsAndTheWinsAreCounted) {
    Hello opening = helloAs("anna");
    opening.seeded = true;
    opening.seed = 99;
    Table table = openTable(1, opening, 1000);
    Outbox out;
    RefusalReason reason{};
    const char* names[] = {"anna", "bo", "cilla"};
    for (int client = 0; client < 3; ++client) {
        ASSERT_TRUE(joinTable(table, client + 1, 1000, helloAs(names[client]), 0, out, reason));
    }
    ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Start), out));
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
        ASSERT_TRUE(takeMessage(table, 2, frameOf(MessageType::Again), out));
        EXPECT_TRUE(table.ended);
        ASSERT_TRUE(takeMessage(table, 1, frameOf(MessageType::Again), out));
        EXPECT_TRUE(table.playing);
    }
}

}  // namespace
