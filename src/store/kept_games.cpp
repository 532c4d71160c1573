/*
 * Writes a kept game as lines of text, reads it back, and plays it again card by card. Hands are
 * not stored: the record holds the generator's state before the deal, from which dealKept deals
 * the same cards. layKept then lays them one at a time, and needs the same Game and Random that
 * dealKept set up. readKept goes through both to check that a record follows the rules.
 */
#include "kept_games.h"

#include "record.h"

namespace {

// More cards than any game lays: a longer record is not a real one.
constexpr std::int64_t kMostCards = 1000000;

// These words are the file format, for writing and, through placeNamed, for reading: changing one
// makes games already kept unreadable.
const char* placeWord(PlayedAt place) {
    switch (place) {
        case PlayedAt::Alone: return "alone";
        case PlayedAt::Keyboard: return "keyboard";
        case PlayedAt::Table: return "table";
    }
    return "";
}

// Leaves place as it was when no word matches.
bool placeNamed(const std::string& word, PlayedAt& place) {
    for (PlayedAt named : {PlayedAt::Alone, PlayedAt::Keyboard, PlayedAt::Table}) {
        if (word == placeWord(named)) {
            place = named;
            return true;
        }
    }
    return false;
}

// The date as written: "YYYY-MM-DD HH:MM", digits where digits go.
bool dateLooksRight(const std::string& date) {
    // Each d stands for a digit, the rest for itself: "2005-12-24 18:30" passes, "2005-12-24 8:30"
    // is too short. Only the form is checked, not the calendar.
    static const std::string pattern = "dddd-dd-dd dd:dd";
    if (date.size() != pattern.size()) return false;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const bool digit = date[at] >= '0' && date[at] <= '9';
        if (pattern[at] == 'd' ? !digit : date[at] != pattern[at]) return false;
    }
    return true;
}

}  // namespace

// readKept expects the lines in just this order, so a change here needs one there, and a new
// version if older records are to be read.
std::string keptContent(const KeptRecord& record) {
    std::string content = "date " + record.date + "\n";
    content += std::string("where ") + placeWord(record.place);
    if (record.place == PlayedAt::Table) content += " " + nameWord(record.table);
    content += "\nperson " + std::to_string(record.person) + "\n";
    content += "seats " + std::to_string(record.seats.size()) + "\n";
    for (const KeptSeat& seat : record.seats) {
        content += seat.computer ? std::string("seat computer ") + levelName(seat.level) : std::string("seat person");
        content += " " + nameWord(seat.name) + "\n";
    }
    content += "deal " + randomWords(record.deal) + "\n";
    content += "first " + std::to_string(record.first) + "\n";
    content += std::string("end ") + (record.ended ? "ended" : "won") + "\n";
    content += "cards " + std::to_string(record.cards.size()) + "\n";
    for (const KeptCard& card : record.cards) {
        content += "card " + std::to_string(card.seat) + " " + std::to_string(card.card) + "\n";
    }
    return content;
}

bool readKept(std::string_view content, KeptRecord& record, int version) {
    record = KeptRecord{};
    RecordReader reader(content);
    reader.line("date");
    record.date = reader.word();
    // The date has a blank in it, so it comes as two words.
    record.date += " " + reader.word();
    reader.line("where");
    if (!placeNamed(reader.word(), record.place)) return false;
    if (record.place == PlayedAt::Table && !readNameWord(reader.word(), record.table)) return false;
    reader.line("person");
    record.person = static_cast<int>(reader.number(kEveryPerson, kMaxPlayers - 1));
    reader.line("seats");
    const int count = static_cast<int>(reader.number(kMinPlayers, kMaxPlayers));
    for (int seat = 0; seat < count && reader.good(); ++seat) {
        KeptSeat kept;
        reader.line("seat");
        const std::string kind = reader.word();
        kept.computer = kind == "computer";
        // Only a computer seat has a level word before its name; any other kind must be "person".
        if (kept.computer ? !levelNamed(reader.word(), kept.level) : kind != "person") return false;
        if (!readNameWord(reader.word(), kept.name)) return false;
        record.seats.push_back(kept);
    }
    reader.line("deal");
    if (!readRandomWords(reader, record.deal)) return false;
    // Version 1 has no such line; first then keeps the value a new KeptRecord gives it.
    if (version > 1) {
        reader.line("first");
        record.first = static_cast<int>(reader.number(0, count - 1));
    }
    reader.line("end");
    const std::string end = reader.word();
    record.ended = end == "ended";
    if (!record.ended && end != "won") return false;
    reader.line("cards");
    const auto laid = static_cast<std::size_t>(reader.number(0, kMostCards));
    // Stops at the first bad line, however many cards the count promised.
    for (std::size_t index = 0; index < laid && reader.good(); ++index) {
        KeptCard card;
        reader.line("card");
        card.seat = static_cast<int>(reader.number(0, count - 1));
        card.card = static_cast<int>(reader.number(1, kCardCount));
        record.cards.push_back(card);
    }
    // Once this passes, seats holds all count entries, which the indexing below relies on.
    if (!reader.good() || !reader.atEnd() || !dateLooksRight(record.date)) return false;
    // The person was read before the number of seats was known: with 3 seats, 3 is refused here. A
    // single person must not be a computer's seat.
    if (record.person >= count || (record.person != kEveryPerson && record.seats[record.person].computer)) return false;
    // The cards must be the game's own, as the rules deal and play it.
    Game game;
    Random random;
    dealKept(record, game, random);
    for (const KeptCard& card : record.cards) {
        LayReport report;
        // A card after the game is over, from the wrong seat or not in the hand makes the record
        // false.
        if (gameOver(game) || !layKept(game, random, card, report)) return false;
    }
    // "won" needs a finished game and "ended" an unfinished one, so the two flags must differ.
    return record.ended != gameOver(game);
}

void dealKept(const KeptRecord& record, Game& game, Random& random) {
    // A copy, so the record can be dealt again; startGame and the later layKept calls move it on.
    random = record.deal;
    game = Game{};
    startGame(game, static_cast<int>(record.seats.size()), random);
    // Set after startGame, so that the record decides who begins.
    game.current = record.first;
    // One bit for each seat, all set: 4 seats give 10000 less 1, binary 1111.
    game.openSeats = (1u << game.count) - 1;
}

// False leaves the game and report untouched. The record names the card but layCard wants its
// place in the hand: a card found second gives position 1.
bool layKept(Game& game, Random& random, const KeptCard& card, LayReport& report) {
    if (card.seat != game.current) return false;
    const Hand& hand = game.seats[game.current].hand;
    for (int position = 0; position < kHandSize; ++position) {
        if (hand[position] == card.card) {
            report = layCard(game, position, random);
            return true;
        }
    }
    return false;
}
