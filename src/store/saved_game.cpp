/*
 * Turns a game in progress into lines of words, and such lines into a game again after checking
 * them. savedGameContent and readSavedGame follow one fixed order of lines, so a change to one
 * must be matched in the other. The number of seats comes first because it limits most of what
 * follows. RecordReader checks each number on its own; once all lines are read, newsFits and
 * gameAddsUp check the numbers against each other. The game being filled is cleared at the start
 * and is fit for use only when the answer is true.
 */
#include "saved_game.h"

#include <array>
#include <cstdint>

#include "../engine/rules.h"
#include "record.h"

namespace {

// The largest character a code key can be: the last code point, or a
// stray byte's stand-in below it.
constexpr std::int64_t kLastCharacter = 0x10ffff;
constexpr std::int64_t kLowestSum = -100000;
// The limit for the sums told with laid cards; the sum now on the table is held to kHighestSafeSum
// instead.
constexpr std::int64_t kHighestSum = 1000;
// More cards than any game lays; a longer chronicle is not a real one.
constexpr std::int64_t kMostCardsTold = 10000000;

// Each number brings its own blank, so the line's word goes straight in front: "seats" and {4, 1}
// give "seats 4 1". Values that need all 64 unsigned bits do not fit here and are written with
// std::to_string.
std::string numbers(std::initializer_list<std::int64_t> values) {
    std::string line;
    for (std::int64_t value : values) line += " " + std::to_string(value);
    return line + "\n";
}

std::string pileLine(const char* name, const Pile& pile) {
    std::string line = std::string(name) + " " + std::to_string(pile.count);
    for (int index = 0; index < pile.count; ++index) line += " " + std::to_string(pile.cards[index]);
    return line + "\n";
}

// The count is limited before the loop, so a false one cannot lead past kCardCount cards. A
// spoiled reader gives zeros, which the caller must catch with good().
void readPile(RecordReader& reader, const char* name, Pile& pile) {
    reader.line(name);
    pile.count = static_cast<int>(reader.number(0, kCardCount));
    for (int index = 0; index < pile.count; ++index) {
        pile.cards[index] = static_cast<std::int8_t>(reader.number(1, kCardCount));
    }
}

// Every card once, in a hand still in play or in a pile; the counts that
// follow from the seats; a seat to play.
bool gameAddsUp(const Game& game) {
    // Indexed by card number, so place 0 goes unused. A missing card leaves 0 and a doubled one 2,
    // and either fails the test for exactly 1.
    std::array<int, kCardCount + 1> seen{};
    int seatsIn = 0;
    for (int seat = 0; seat < game.count; ++seat) {
        // The file has four cards for a seat that is out as well, but they are not in play and
        // must not be counted.
        if (game.seats[seat].out) continue;
        ++seatsIn;
        for (int card : game.seats[seat].hand) ++seen[static_cast<std::size_t>(card)];
    }
    for (const Pile* pile : {&game.deck, &game.table}) {
        for (int index = 0; index < pile->count; ++index) ++seen[static_cast<std::size_t>(pile->cards[index])];
    }
    for (int card = 1; card <= kCardCount; ++card) {
        if (seen[static_cast<std::size_t>(card)] != 1) return false;
    }
    return seatsIn == game.playersLeft && !gameOver(game) && !game.seats[game.current].out &&
           !bustsTable(game.tableSum);
}

// Reads the numbers in the order savedGameContent writes them on a "card" line; the two must
// change together.
void readReport(RecordReader& reader, int seats, LayReport& report) {
    reader.line("card");
    report.seat = static_cast<int>(reader.number(0, seats - 1));
    report.card = static_cast<int>(reader.number(1, kCardCount));
    // The cast is sound only after the range check, which takes Effect::Out for the highest value:
    // an effect added after it would be refused.
    report.effect = static_cast<Effect>(reader.number(0, static_cast<int>(Effect::Out)));
    report.sum = static_cast<int>(reader.number(kLowestSum, kHighestSum));
    report.newCard = static_cast<int>(reader.number(1, kCardCount));
    report.chips = static_cast<int>(reader.number(0, kStartChips));
    report.refilled = reader.number(0, 1) == 1;
    report.turnOver = reader.number(0, 1) == 1;
}

// What the seat's own last turn left owed to the next: one card, twice as
// many for each 2x laid in it. Nothing before the first card: one card.
std::int64_t owedAfter(const std::vector<LayReport>& cards, std::size_t end) {
    std::int64_t owed = 1;
    // Goes backwards from the card before end and stops at the last card of the turn before. That
    // first card is let through by index == end, since it closes its own turn and would otherwise
    // stop the loop at once. A turn with one 2x leaves two cards owed.
    for (std::size_t index = end; index > 0 && (index == end || !cards[index - 1].turnOver); --index) {
        if (cardValue(cards[index - 1].card) == kDoubleCard) owed = doubledCount(static_cast<int>(owed));
    }
    return owed;
}

// Whether the cards since the seat's own last one are what the others
// could have laid meanwhile: turns of other seats, each of the cards it
// owed (one more after a bust), and no more turns than it takes to come
// round to the seat again, once more for each turn that turned the order
// of play. More than that is no game's; drawn, it would only cost time.
bool newsFits(const std::vector<LayReport>& cards, std::size_t from, int seats, int seat) {
    if (from == cards.size()) return true;
    // The mark must stand right after a finished turn of the seat itself, or at the very start
    // when it has not played.
    if (from > 0 && (cards[from - 1].seat != seat || !cards[from - 1].turnOver)) return false;
    std::int64_t owed = owedAfter(cards, from);
    std::int64_t left = 0;
    std::int64_t multiplier = 1;
    std::int64_t turns = 0;
    std::int64_t turnings = 0;
    bool reversed = false;
    int player = -1;
    for (std::size_t index = from; index < cards.size(); ++index) {
        const LayReport& card = cards[index];
        if (card.seat == seat) return false;
        // No cards left to lay means this card opens a new turn: its seat becomes the player, who
        // owes what the turn before left.
        if (left == 0) {
            ++turns;
            player = card.seat;
            left = owed;
            multiplier = 1;
            reversed = false;
        } else if (card.seat != player) {
            return false;
        }
        const int value = cardValue(card.card);
        if (value == kDoubleCard) multiplier = doubledCount(static_cast<int>(multiplier));
        // Two turning cards in the same turn cancel out, so only an odd number turns the order.
        reversed = reversed != (value == kReverseCard);
        --left;
        // These two override the count: after a bust exactly one more card follows, however many
        // were owed, and a seat that goes out lays no more.
        if (card.effect == Effect::AllChips) left = 1;
        if (card.effect == Effect::Out) left = 0;
        // The turn's end as recorded must agree with the end as counted here.
        if (card.turnOver != (left == 0)) return false;
        if (left == 0) {
            owed = multiplier;
            turnings += reversed;
        }
    }
    // With 4 seats and no turning, at most 3 turns of others fit between two of the seat's own;
    // one turning allows 6.
    return turns <= (seats - 1) * (turnings + 1);
}

// The first saved games knew only the seeded generator, with no word
// before its state.
bool readRandom(RecordReader& reader, int version, Random& random) {
    // Only the word for the kind is missing in version 1; later versions go through
    // readRandomWords.
    if (version != 1) return readRandomWords(reader, random);
    random.state = static_cast<std::uint32_t>(reader.unsignedNumber(UINT32_MAX));
    return true;
}

}  // namespace

std::string savedGameContent(const SavedGame& saved) {
    const Game& game = saved.game;
    const StoredChronicle& chronicle = saved.chronicle;
    std::string content = "seats" + numbers({game.count, chronicle.people});
    content += std::string("level ") + levelName(saved.level) + "\n";
    content += "random " + randomWords(saved.random) + "\n";
    content += "thinking " + std::to_string(saved.thinking.state) + "\n";
    // The generator's words follow only after a 1, so the reader knows from the flag whether to
    // expect them.
    content += saved.dealKnown ? "dealt 1 " + randomWords(saved.dealt) + "\n" : std::string("dealt 0\n");
    content += "turn" + numbers({game.current, game.direction, game.tableSum, game.cardsToPlay, game.cardsPlayed,
                                 game.multiplier, game.playersLeft});
    content += "open " + std::to_string(game.openSeats) + " " + std::to_string(game.openOnTable) + "\n";
    content += pileLine("deck", game.deck) + pileLine("table", game.table);
    // Seats that are out get their line too, so that a line's place alone tells its seat.
    for (int seat = 0; seat < game.count; ++seat) {
        const Seat& player = game.seats[seat];
        const Hand& hand = player.hand;
        content += "seat" + numbers({player.chips, player.out, hand[0], hand[1], hand[2], hand[3]});
    }
    for (int seat = 0; seat < chronicle.people; ++seat) {
        const Code& code = saved.codes[seat];
        content += "code" + numbers({code[0], code[1], code[2]});
    }
    // Only the seats with a name have a line.
    for (int seat = 0; seat < chronicle.people; ++seat) {
        const std::string& name = chronicle.names[seat];
        // The seat number is written because lines may be missing here, so the place does not tell
        // the seat.
        if (!name.empty()) content += "name " + std::to_string(seat) + " " + nameWord(name) + "\n";
    }
    content += "round" + numbers({chronicle.round, chronicle.playedThisRound});
    for (int seat = 0; seat < game.count; ++seat) {
        // The cast is needed: a size_t in a braced list of signed numbers would be a narrowing
        // conversion, which does not compile.
        content += "told" + numbers({static_cast<std::int64_t>(chronicle.toldTo[seat]), chronicle.leftInRound[seat]});
    }
    content += "leaving " + std::to_string(chronicle.leavingOrder.size());
    for (int seat : chronicle.leavingOrder) content += " " + std::to_string(seat);
    content += "\ncards " + std::to_string(chronicle.cards.size()) + "\n";
    for (const LayReport& report : chronicle.cards) {
        content += "card" + numbers({report.seat, report.card, static_cast<int>(report.effect), report.sum,
                                     report.newCard, report.chips, report.refilled, report.turnOver});
    }
    return content;
}

bool readSavedGame(std::string_view content, int version, SavedGame& saved) {
    saved = SavedGame{};
    Game& game = saved.game;
    StoredChronicle& chronicle = saved.chronicle;
    RecordReader reader(content);
    // The answers of line() can be ignored throughout, since a wrong line spoils the reader for
    // good and the check at the end sees it.
    reader.line("seats");
    game.count = static_cast<int>(reader.number(kMinPlayers, kMaxPlayers));
    chronicle.people = static_cast<int>(reader.number(1, game.count));
    reader.line("level");
    if (!levelNamed(reader.word(), saved.level)) return false;
    reader.line("random");
    if (!readRandom(reader, version, saved.random)) return false;
    reader.line("thinking");
    saved.thinking.state = reader.unsignedNumber(UINT64_MAX);
    // Files before version 4 have no such line, and dealKnown keeps the value it has in a fresh
    // SavedGame.
    if (version >= 4) {
        reader.line("dealt");
        saved.dealKnown = reader.number(0, 1) == 1;
        if (saved.dealKnown && !readRandomWords(reader, saved.dealt)) return false;
    }
    reader.line("turn");
    game.current = static_cast<int>(reader.number(0, game.count - 1));
    game.direction = static_cast<int>(reader.number(-1, 1));
    // The range from -1 to 1 lets 0 through, which is no direction. A spoiled reader also gives 0,
    // so any fault up to here ends the reading now.
    if (game.direction == 0) return false;
    game.tableSum = static_cast<int>(reader.number(kLowestSum, kHighestSafeSum));
    game.cardsToPlay = static_cast<int>(reader.number(1, kMostCardsOwed));
    game.cardsPlayed = static_cast<int>(reader.number(0, INT32_MAX));
    game.multiplier = static_cast<int>(reader.number(1, kMostCardsOwed));
    game.playersLeft = static_cast<int>(reader.number(2, game.count));
    reader.line("open");
    // One bit for each seat: 4 seats allow at most 15, so no bit can stand for a seat that is not
    // there.
    game.openSeats = static_cast<std::uint32_t>(reader.unsignedNumber((1u << game.count) - 1));
    // Bit 0 stands for no card.
    game.openOnTable = reader.unsignedNumber(UINT64_MAX) & ~std::uint64_t{1};
    readPile(reader, "deck", game.deck);
    readPile(reader, "table", game.table);
    for (int seat = 0; seat < game.count; ++seat) {
        Seat& player = game.seats[seat];
        reader.line("seat");
        player.chips = static_cast<int>(reader.number(0, kStartChips));
        player.out = reader.number(0, 1) == 1;
        for (int& card : player.hand) card = static_cast<int>(reader.number(1, kCardCount));
    }
    for (int seat = 0; seat < chronicle.people; ++seat) {
        reader.line("code");
        for (char32_t& key : saved.codes[seat]) key = static_cast<char32_t>(reader.number(0, kLastCharacter));
    }
    while (reader.nextIs("name")) {
        reader.line("name");
        // Even a spoiled reader gives a usable index here: 0, and there is at least one person.
        std::string& name = chronicle.names[static_cast<std::size_t>(reader.number(0, chronicle.people - 1))];
        // Refuses a second name for the same seat, and "-" too, since a seat without a name gets
        // no line.
        if (!name.empty() || !readNameWord(reader.word(), name) || name.empty()) return false;
    }
    reader.line("round");
    chronicle.round = static_cast<int>(reader.number(1, INT32_MAX));
    chronicle.playedThisRound = static_cast<std::uint32_t>(reader.unsignedNumber((1u << game.count) - 1));
    for (int seat = 0; seat < game.count; ++seat) {
        reader.line("told");
        // The number of cards is not known yet, so this limit is only a rough one; the exact one
        // is applied once the cards are read.
        chronicle.toldTo[seat] = static_cast<std::size_t>(reader.number(0, kMostCardsTold));
        // The round was read just before so that it can be the limit here.
        chronicle.leftInRound[seat] = static_cast<int>(reader.number(0, chronicle.round));
    }
    reader.line("leaving");
    const int leaving = static_cast<int>(reader.number(0, game.count - 2));
    for (int index = 0; index < leaving && reader.good(); ++index) {
        const int seat = static_cast<int>(reader.number(0, game.count - 1));
        if (!game.seats[seat].out) return false;
        chronicle.leavingOrder.push_back(seat);
    }
    reader.line("cards");
    const auto told = static_cast<std::size_t>(reader.number(0, kMostCardsTold));
    // The list grows by one card at a time and stops at the first bad line, so a huge count with
    // no cards behind it costs almost nothing.
    for (std::size_t index = 0; index < told && reader.good(); ++index) {
        chronicle.cards.emplace_back();
        readReport(reader, game.count, chronicle.cards.back());
    }
    // Has to come before the checks below: until now a value may be a spoiled reader's zero, which
    // is no card.
    if (!reader.good() || !reader.atEnd()) return false;
    for (std::size_t toldTo : chronicle.toldTo) {
        // newsFits uses this mark as an index into the cards, so one past their end must be
        // refused first.
        if (toldTo > chronicle.cards.size()) return false;
    }
    for (int seat = 0; seat < game.count; ++seat) {
        if (!game.seats[seat].out && !newsFits(chronicle.cards, chronicle.toldTo[seat], game.count, seat)) return false;
    }
    return gameAddsUp(game) && game.playersLeft + leaving == game.count;
}
