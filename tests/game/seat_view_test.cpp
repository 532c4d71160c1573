#include "game/seat_view.h"

#include <gtest/gtest.h>

#include <string>

#include "console/script.h"
#include "game/turn_screen.h"
#include "session.h"

namespace {

// Three seats, the last a computer; seat 2 (index 1) has just laid a 10
// and drawn the 76 in its place, and seat 3 is to play.
struct TableFixture {
    Game game;
    Chronicle chronicle = startChronicle(2);
    TableFixture() {
        resetAll();
        game.count = 3;
        game.playersLeft = 3;
        game.seats[0] = Seat{{1, 2, 3, 4}, 3, false};
        game.seats[1] = Seat{{33, 5, 6, 7}, 2, false};
        game.seats[2] = Seat{{8, 9, 10, 11}, 1, false};
        game.deck.push(47);
        game.current = 1;
        noteTurn(chronicle, 1);
        noteCard(chronicle, layCard(game, 0, testSession().random));
    }
};

TEST(SeatView, HoldsTheSeatsOwnHandAndNoDrawnCard) {
    TableFixture table;
    ASSERT_EQ(table.game.seats[1].hand[0], 47);
    const SeatView view = seatViewOf(table.game, &table.chronicle, 0);
    EXPECT_EQ(view.hand, table.game.seats[0].hand);
    EXPECT_EQ(view.current, 2);
    EXPECT_EQ(view.next, 0);
    ASSERT_EQ(view.news.size(), 1u);
    EXPECT_EQ(view.news[0].seat, 1);
    EXPECT_EQ(view.news[0].card, 33);
    EXPECT_EQ(view.news[0].sum, 10);
    EXPECT_EQ(view.computer, (std::array<bool, kMaxPlayers>{false, false, true}));
    // The seat that laid the card has seen it told already.
    EXPECT_TRUE(seatViewOf(table.game, &table.chronicle, 1).news.empty());
}

// A seat that waits for another's card sees its hand and the table, and
// no prompt to lay a card.
TEST(SeatView, AWaitingSeatGetsNoCardPrompt) {
    TableFixture table;
    drawTurnScreen(seatViewOf(table.game, &table.chronicle, 0));
    flushOutput();
    EXPECT_EQ(screensOf(scriptOutput()).back(),
              "Karbunga 77 :: Spelare 1\n=========================\n\n"
              "Spelare 2 lade 10: summan 10.\n\n"
              "Du ska lägga 1 kort.\n\n"
              "Bordssumma: 10\n"
              "Spelmarker: 1: 3, 2: 2, 3: 1\n"
              "Dator: 3. Spelordningen går framåt; efter dig kommer Spelare 1.\n\n"
              "Dina kort\n----------\n1: 2\n2: 3\n3: 4\n4: 5\n");
    EXPECT_TRUE(scriptSecretShown());
}

TEST(SeatView, AChosenNameStandsForTheNumber) {
    TableFixture table;
    SeatView view = seatViewOf(table.game, &table.chronicle, 0);
    EXPECT_EQ(seatName(view, 2), "Spelare 3 (dator)");
    view.names[2] = "Ada";
    EXPECT_EQ(seatName(view, 2), "Ada");
}

}  // namespace
