#include "game.h"

#include "../cards/cards.h"
#include "../console/console.h"
#include "../console/text.h"
#include "players.h"
#include "rules.h"
#include "turn.h"

void (*onCardLaid)(const GameState& game) = nullptr;

namespace {

void leaveGame(GameState& game) {
    --game.playersLeft;
    print("\n\n", kSeparator, "\n\n",
          "Tyvärr!\nSpelare ", game.current + 1, ", du är ute ur spelet.\n\n",
          kSeparator, "\n\n");
    // When only the winner is left, the winner's line follows at once.
    if (game.playersLeft > 1) {
        print(kPressAnyKey);
        waitForKey();
    }
    for (int card : players[game.current].hand) game.returned.push(card);
    mergeShuffle(game.returned, game.deck);
}

void addToSum(GameState& game, int value) {
    Player& player = players[game.current];
    game.tableSum += value;
    if (bustsTable(game.tableSum)) {
        if (player.chips > 0) {
            player.chips = 0;
            // One more card, whatever was still owed.
            game.cardsToPlay = 1;
        } else {
            player.out = true;
        }
        game.tableSum = 0;
        mergeShuffle(game.table, game.deck);
    } else if (costsChip(game.tableSum)) {
        if (player.chips > 0) {
            --player.chips;
        } else {
            player.out = true;
        }
    }
    if (player.out) {
        leaveGame(game);
        game.cardsToPlay = 0;
    }
}

void applyCard(GameState& game, int card, int& multiplier) {
    const int value = cardValue(card);
    if (value == kDoubleCard) {
        multiplier = doubledCount(multiplier);
    } else if (value == kReverseCard) {
        game.direction = -game.direction;
    } else {
        addToSum(game, value);
    }
}

void playSeat(GameState& game) {
    int multiplier = 1;
    int cardsPlayed = 0;
    do {
        // Many careful players can empty the draw pile before any bust
        // refills it; the cards on the table are then the only ones left.
        if (game.deck.empty()) mergeShuffle(game.table, game.deck);
        const int card = playTurn(game.current, game.tableSum, game.deck, game.cardsToPlay, cardsPlayed);
        ++cardsPlayed;
        game.table.push(card);
        --game.cardsToPlay;
        applyCard(game, card, multiplier);
        if (onCardLaid) onCardLaid(game);
    } while (game.cardsToPlay > 0);
    game.cardsToPlay = multiplier;
}

void passTurn(GameState& game) {
    game.current += game.direction;
    if (game.current < 0) game.current = game.count - 1;
    if (game.current >= game.count) game.current = 0;
}

void announceWinner(int count) {
    for (int seat = 0; seat < count; ++seat) {
        if (!players[seat].out) {
            print("Spelare ", seat + 1, " vann.\n\n", kSeparator);
            return;
        }
    }
}

}  // namespace

void playGame(int count) {
    GameState game;
    game.count = count;
    game.playersLeft = count;
    buildDeck(game.deck);
    setupPlayers(count, game.deck);
    playTurns(game);
}

void playTurns(GameState& game) {
    while (game.playersLeft > 1) {
        // A seat that is out is passed over; what it would have owed goes
        // on to the next seat.
        if (!players[game.current].out) playSeat(game);
        passTurn(game);
    }
    announceWinner(game.count);
}
