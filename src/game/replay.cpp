/*
 * Rebuilds a kept game from its deal and lets a person step through it at the terminal, the hard
 * level's estimates beside their own decisions; the same rebuilding gives the list of kept games
 * its winners and places. The cards of the record are laid again one by one, and a copy of the
 * game before each is stored; the screens and estimates read those copies and never play on from
 * them. Steps are counted from 0 for the deal, then one for each card, then one more for the
 * summary, so a decision's card index is one less than its step. Estimates are made between key
 * presses and redraw the screen as they arrive.
 */
#include "replay.h"

#include <algorithm>
#include <cstdlib>

#include "../console/console.h"
#include "../console/text.h"
#include "../store/store.h"
#include "chronicle.h"
#include "game_menu.h"
#include "turn_screen.h"

namespace {

// What replayKeptGame returns when the number is not in the list or the file cannot be read;
// nothing has been opened on the screen by then.
constexpr int kUsageError = 2;

// The game as it stood before each card of the record, and after the last;
// each card's report and the round it was laid in.
struct Replayed {
    // One entry more than there are cards: before[n] is the table that card n was laid on, and the
    // last entry is the end of the game. Even a record without cards has one, so before[0] and
    // before.back() can be read without a check.
    std::vector<Game> before;
    // One entry for each card, under the same index as in the record; rounds follows the same
    // rule.
    std::vector<LayReport> reports;
    std::vector<int> rounds;
};

// Starts from the deal and lays each card in the record's order. The one generator that dealKept
// fills in goes on to every layKept, so no card can be skipped or replayed alone: each position
// depends on all the cards before it.
Replayed replayed(const KeptRecord& record) {
    Replayed replay;
    Game game;
    Random random;
    dealKept(record, game, random);
    // Started without people, since the chronicle serves here only to count the rounds.
    Chronicle chronicle = startChronicle(0);
    for (const KeptCard& card : record.cards) {
        // A turn can take more than one card, after a doubling card for instance, so the turn is
        // noted at its first card only. This comes before the round is stored below, so that the
        // card gets the round its own turn belongs to.
        if (game.cardsPlayed == 0) noteTurn(chronicle, game.current);
        // Copied before layKept changes the game; the hand still holds the card about to be laid,
        // which weigh looks for.
        replay.before.push_back(game);
        replay.rounds.push_back(chronicle.round);
        LayReport report;
        layKept(game, random, card, report);
        noteCard(chronicle, report);
        replay.reports.push_back(report);
    }
    replay.before.push_back(game);
    return replay;
}

// Whether a card laid by decider counts as a decision for the chosen seat. A computer's card does
// not, even when the game is seen from no one seat; kEveryPerson takes in the cards of all the
// people.
bool decidesFor(const KeptRecord& record, int seat, int decider) {
    if (record.seats[static_cast<std::size_t>(decider)].computer) return false;
    return seat == kEveryPerson || seat == decider;
}

// A seat without a name of its own goes by its number counted from 1, so seat 0 is "Spelare 1".
std::string seatName(const KeptRecord& record, int seat) {
    const KeptSeat& kept = record.seats[static_cast<std::size_t>(seat)];
    return kept.name.empty() ? formatted(_("Spelare %d"), seat + 1) : kept.name;
}

// "3 svåra": the computers of a level.
std::string levelCount(Level level, int count) {
    switch (level) {
        case Level::Easy: return formatted(P_("%d lätt", "%d lätta", count), count);
        case Level::Normal: return formatted(P_("%d normal", "%d normala", count), count);
        case Level::Hard: return formatted(P_("%d svår", "%d svåra", count), count);
    }
    return "";
}

std::string whereText(const KeptRecord& record) {
    switch (record.place) {
        case PlayedAt::Alone: return _("ensam");
        case PlayedAt::Keyboard: return _("tangentbord");
        case PlayedAt::Table: return formatted(_("bord %s"), record.table.c_str());
    }
    return "";
}

// "du + 3 svåra", "3 personer", "2 personer + 1 normal".
std::string seatsText(const KeptRecord& record) {
    int people = 0;
    int computers = 0;
    Level level = Level::Normal;
    for (const KeptSeat& seat : record.seats) {
        if (seat.computer) {
            ++computers;
            // One level stands for all the computers in the text: that of the last computer seat.
            // keepPlayedGame gives every seat of a game the same one.
            level = seat.level;
        } else {
            ++people;
        }
    }
    std::string text = record.place == PlayedAt::Alone ? std::string(_("du"))
                                                    : formatted(P_("%d person", "%d personer", people), people);
    if (computers > 0) text += " + " + levelCount(level, computers);
    return text;
}

// The text cut to the columns, whole characters only.
std::string cutTo(const std::string& text, int columns) {
    std::string cut;
    for (std::size_t at = 0; at < text.size();) {
        // A character is its first byte and the continuation bytes after it, those of the form
        // 10xxxxxx in UTF-8. "Åsa" cut to 2 columns gives "Ås", which is three bytes.
        std::size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80) ++length;
        // The width is measured over the whole text so far, not byte by byte. A wide character
        // that does not fit ends the cut, so the result can be narrower than asked; padded fills
        // the rest.
        if (displayWidth(cut + text.substr(at, length)) > columns) break;
        cut += text.substr(at, length);
        at += length;
    }
    return cut;
}

// Gives a table cell of a fixed width: longer text is cut, shorter text filled with blanks. Both
// go by columns on the screen, since a byte count would put names with letters such as å out of
// line.
std::string padded(const std::string& text, int columns) {
    const std::string cut = cutTo(text, columns);
    return cut + std::string(static_cast<std::size_t>(std::max(0, columns - displayWidth(cut))), ' ');
}

// The winner's name and the person's place ("2 av 4"), from the end of
// the replayed game.
void endOf(const KeptRecord& record, const Game& end, const Replayed& replay, std::string& won,
           std::string& place) {
    // A game that was ended early has no winner to ask for, so this is tested before winner is
    // called.
    won = record.ended ? _("avslutat") : seatName(record, winner(end));
    place = "-";
    if (record.ended || record.person == kEveryPerson) return;
    // The places are given from the bottom: whoever goes out first gets the number of players, the
    // next one less. With 4 players, a person who is second to go out finds leftBehind at 3 and
    // gets "3 av 4". The winner never goes out, and so has rank 1 from the start.
    int rank = winner(end) == record.person ? 1 : 0;
    int leftBehind = end.count;
    for (const LayReport& report : replay.reports) {
        if (report.effect != Effect::Out) continue;
        if (report.seat == record.person) rank = leftBehind;
        --leftBehind;
    }
    place = formatted(_("%d av %d"), rank, end.count);
}

// At most nine digits, so that the number fits an int when atoi reads it: 999999999 does, while a
// ten-digit one might not. Longer runs of digits are then taken for a file name by replayKeptGame.
bool allDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string faceOf(int card) { return cardFace(card); }

// One card of the replay: who laid what, the table as it stood, the
// hands that may be seen, and at a decision what the hard level made of it.
struct Stepping {
    // Both are references: the record and its replay must outlive the stepping, as they do in
    // replayKeptGame.
    const KeptRecord& record;
    const Replayed& replay;
    // The seat whose hand is shown and whose decisions are weighed, or kEveryPerson.
    int seat;
    // Changed by the h key. It affects only what is drawn, not which decisions are weighed.
    bool everyHand;
    // Every decision of the seat, weighed while nobody presses a key:
    // stepping starts at once, and the estimates fill in as they come.
    // Each depends only on its own position, so the order they are
    // weighed in changes none of them.
    std::vector<Decision> decisions;
    // Runs alongside decisions, index by index, and must keep the same length: weighNext takes a
    // position found here as a position there. Until its flag is true, a decision holds nothing
    // but its card.
    std::vector<bool> weighed;
};

Decision weigh(const KeptRecord& record, const Replayed& replay, std::size_t index);

// The decision laid at the step, or none.
std::size_t decisionAt(const Stepping& stepping, std::size_t step) {
    // Card 0 is laid at step 1. Steps 0 and the summary match no decision, and the count of
    // decisions is then the answer, which callers must test before using it as an index.
    for (std::size_t at = 0; at < stepping.decisions.size(); ++at) {
        if (stepping.decisions[at].card + 1 == step) return at;
    }
    return stepping.decisions.size();
}

std::size_t weighedCount(const Stepping& stepping) {
    return static_cast<std::size_t>(std::count(stepping.weighed.begin(), stepping.weighed.end(), true));
}

// Weighs one decision not yet weighed, the one shown first; which one it
// was, or the count of decisions when every one has been.
std::size_t weighNext(Stepping& stepping, std::size_t step) {
    std::size_t at = decisionAt(stepping, step);
    if (at == stepping.decisions.size() || stepping.weighed[at]) {
        // With every flag true, find gives the end, and the subtraction the count of decisions:
        // the answer for nothing left to weigh.
        at = static_cast<std::size_t>(std::find(stepping.weighed.begin(), stepping.weighed.end(), false) -
                                      stepping.weighed.begin());
    }
    if (at == stepping.decisions.size()) return at;
    // The whole entry is replaced, its card included; weigh sets the same card again, so
    // decisionAt still finds it.
    stepping.decisions[at] = weigh(stepping.record, stepping.replay, stepping.decisions[at].card);
    stepping.weighed[at] = true;
    return at;
}

const char* effectText(Effect effect) {
    switch (effect) {
        case Effect::Reverse: return _("vänder spelordningen");
        case Effect::Double: return _("nästa spelare lägger dubbelt");
        case Effect::Sum: return _("kostar inget");
        case Effect::ChipLost: return _("kostar en spelmarker");
        case Effect::AllChips: return _("kostar alla spelmarker");
        case Effect::Out: return _("åker ut");
    }
    return "";
}

// Estimates the position before the card from the view of the seat to move, so hands that the seat
// could not see do not help. The result depends on the record and the index alone, which lets it
// be called in whatever order the stepping needs.
Decision weigh(const KeptRecord& record, const Replayed& replay, std::size_t index) {
    Decision decision;
    const Game& game = replay.before[index];
    decision.card = index;
    decision.round = replay.rounds[index];
    decision.hand = game.seats[game.current].hand;
    for (int position = 0; position < kHandSize; ++position) {
        if (decision.hand[position] == record.cards[index].card) decision.laid = position;
    }
    decision.estimate = tipsEstimate(viewOf(game), decision.margin);
    double best = 0.0;
    for (double chance : decision.estimate.chance) best = std::max(best, chance);
    // The points lost against the best card, rounded to the nearest: a best chance of 0.426 and a
    // laid one of 0.354 differ by 7.2 and cost 7. The laid card is among those compared, so the
    // cost is never below 0.
    decision.cost = static_cast<int>((best - decision.estimate.chance[decision.laid]) * 100 + 0.5);
    // A cost within the margin may be mere noise in the estimates and is not held against the
    // player: with a margin of 3, a cost of 3 is left alone and 4 is marked.
    decision.marked = decision.cost > decision.margin;
    return decision;
}

// Rounds as the tips do, so the same position shows the same figures in both. Two rounded figures
// can differ by one more than the cost: 0.426 and 0.354 are shown as 43 and 35, yet the cost is 7.
int percent(double chance) { return static_cast<int>(chance * 100 + 0.5); }

std::string decisionText(const Decision& decision) {
    std::string text = "\n" + formatted(P_("Den svåra nivåns chans att vinna efter varje kort (±%d procentenhet):\n",
                                            "Den svåra nivåns chans att vinna efter varje kort (±%d procentenheter):\n",
                                            decision.margin),
                                         decision.margin);
    for (int position = 0; position < kHandSize; ++position) {
        const int shown = percent(decision.estimate.chance[position]);
        std::string notes;
        if (position == decision.laid) notes += _("  lagt");
        if (position == decision.estimate.choice) notes += _("  den svåra nivåns val");
        text += "  " + padded(faceOf(decision.hand[position]), 4) + (shown < 10 ? "  " : shown < 100 ? " " : "") +
                std::to_string(shown) + " %" + notes + "\n";
    }
    if (decision.marked) {
        text += formatted(P_("Kostade %d procentenhet.\n", "Kostade %d procentenheter.\n", decision.cost),
                          decision.cost);
    }
    return text;
}

// A step of the game, and under it the keys. At many seats the blank
// lines give way, the lowest first, so that the heading stays in sight.
void drawStep(Stepping& stepping, std::size_t step) {
    const KeptRecord& record = stepping.record;
    const Replayed& replay = stepping.replay;
    const std::size_t cards = record.cards.size();
    clearScreen();
    printHeading(_("Repris"));
    std::string text = formatted(_("%s, %s.\n"), record.date.c_str(), whereText(record).c_str());
    if (step > cards) {
        const std::size_t weighed = weighedCount(stepping);
        // The summary waits for the last estimate, since an unweighed decision has no cost yet and
        // would be counted as one that lost nothing.
        if (weighed == stepping.decisions.size()) {
            text += "\n" + summaryOf(stepping.decisions);
        } else {
            text += "\n" + formatted(_("Den svåra nivån väger besluten: %d av %d klara.\n"), static_cast<int>(weighed),
                                     static_cast<int>(stepping.decisions.size()));
        }
    } else {
        // The table is shown as the card met it, not as it left it: step 3 takes before[2] and
        // reports[2]. The deal and the first card therefore share before[0].
        const Game& game = replay.before[step == 0 ? 0 : step - 1];
        if (step == 0) {
            text += formatted(_("Given, %d kort följer.\n"), static_cast<int>(cards));
        } else {
            const LayReport& report = replay.reports[step - 1];
            text += formatted(_("Kort %d av %d, runda %d.\n"), static_cast<int>(step), static_cast<int>(cards),
                              replay.rounds[step - 1]) +
                    "\n" +
                    formatted(_("%s lade %s: summan %d, %s.\n"), seatName(record, report.seat).c_str(),
                              faceOf(report.card).c_str(), report.sum, effectText(report.effect));
        }
        text += formatted(_("Bordssumma innan: %d\n"), game.tableSum) + "\n";
        for (int seat = 0; seat < game.count; ++seat) {
            const Seat& player = game.seats[seat];
            const KeptSeat& kept = record.seats[static_cast<std::size_t>(seat)];
            std::string line = padded(seatName(record, seat) + (kept.computer ? _(" (dator)") : ""), 24);
            line += player.out ? std::string(_("ute")) : formatted(_("%d spelmarker"), player.chips);
            // Hands stay hidden except for the chosen seat's, unless every hand is asked for; a
            // player who is out has none shown.
            if (!player.out && (stepping.everyHand || seat == stepping.seat)) {
                line = padded(line, 40);
                for (int card : player.hand) line += " " + padded(faceOf(card), 3);
            }
            text += line + "\n";
        }
        const std::size_t at = decisionAt(stepping, step);
        if (at < stepping.decisions.size() && stepping.weighed[at]) {
            text += decisionText(stepping.decisions[at]);
        } else if (at < stepping.decisions.size()) {
            text += "\n" + std::string(_("Den svåra nivån väger beslutet...")) + "\n";
        }
    }
    text += "\n" + std::string(kSeparator) + "\n" +
            _("→/Enter fram  ←/Backspace bak  Home/End  b nästa beslut  h alla händer  Esc");
    // The difference is how many rows the text is too tall for the window, and is not positive
    // when it fits.
    print(withoutBlankLines(text, rowsOnScreenWith(text) - windowRows()));
    // Weighing follows without reading a key, so the step is sent to the screen now rather than
    // left waiting through an estimate.
    flushOutput();
}

// The step of the seat's next decision after the step, or the step itself.
std::size_t nextDecision(const Stepping& stepping, std::size_t step) {
    for (const Decision& decision : stepping.decisions) {
        // The decisions lie in the order of the cards, so the first one past the step is the
        // nearest. Only the card is read, so this works before the estimates are made.
        if (decision.card + 1 > step) return decision.card + 1;
    }
    return step;
}

void stepThrough(Stepping& stepping) {
    // One step past the last card, for the summary. A record of 40 cards has steps 0 to 41.
    const std::size_t last = stepping.record.cards.size() + 1;
    std::size_t step = 0;
    for (;;) {
        drawStep(stepping, step);
        // The step is drawn again when what it waits for is there: its
        // decision's estimate, or at the end one more of the count.
        while (!keyWaiting()) {
            // One estimate runs to its end before the keys are looked at again, so a key waits for
            // one decision at most. A seat without decisions leaves the loop at once, as 0 equals
            // their count.
            const std::size_t weighed = weighNext(stepping, step);
            if (weighed == stepping.decisions.size()) break;
            // An estimate for some other step changes nothing in sight and is stored without
            // drawing.
            if (step == last || weighed == decisionAt(stepping, step)) drawStep(stepping, step);
        }
        const Key key = readKey();
        if (!key.extended && key.character == 0x1b) return;
        // Terminals differ in what Enter and Backspace send, so both codes of each are taken.
        // Moving past either end stays on the last or first step.
        if (key.move == Key::Move::Right || (!key.extended && (key.character == '\r' || key.character == '\n'))) {
            step = std::min(step + 1, last);
        } else if (key.move == Key::Move::Left || (!key.extended && (key.character == 0x7f || key.character == 8))) {
            step = step == 0 ? 0 : step - 1;
        } else if (key.move == Key::Move::Home) {
            step = 0;
        } else if (key.move == Key::Move::End) {
            step = last;
        } else if (!key.extended && (key.character == 'b' || key.character == 'B')) {
            step = nextDecision(stepping, step);
        } else if (!key.extended && (key.character == 'h' || key.character == 'H')) {
            stepping.everyHand = !stepping.everyHand;
        }
    }
}

// At one keyboard, whose seat: a number, or 0 for every hand.
int chooseSeat(const KeptRecord& record) {
    int people = 0;
    for (const KeptSeat& seat : record.seats) people += seat.computer ? 0 : 1;
    clearScreen();
    printHeading(_("Repris"));
    print(formatted(_("Vems plats vill du se spelet från? (1-%d, 0 för alla händer): "), people));
    int chosen = readNumber();
    while (chosen < 0 || chosen > people) chosen = readNumber();
    // The number becomes a seat directly, 2 giving seat 1, which relies on the people having the
    // first seats and the computers the last.
    return chosen == 0 ? kEveryPerson : chosen - 1;
}

}  // namespace

// Weighs all the seat's decisions in one go and returns when the last is done, for a caller
// without a screen to keep alive. It picks the cards by the same test as the stepping and gives
// the same figures.
std::vector<Decision> weighDecisions(const KeptRecord& record, int seat) {
    const Replayed replay = replayed(record);
    std::vector<Decision> decisions;
    for (std::size_t index = 0; index < record.cards.size(); ++index) {
        if (decidesFor(record, seat, record.cards[index].seat)) decisions.push_back(weigh(record, replay, index));
    }
    return decisions;
}

std::string summaryOf(const std::vector<Decision>& decisions) {
    int marked = 0;
    int small = 0;
    int middle = 0;
    int large = 0;
    const Decision* costliest = nullptr;
    for (const Decision& decision : decisions) {
        // Unmarked decisions count in the total but in none of the three groups.
        if (!decision.marked) continue;
        ++marked;
        (decision.cost < 5 ? small : decision.cost < 10 ? middle : large) += 1;
        // Of equally costly decisions the earliest is kept. The pointer goes into the caller's
        // list, which does not change meanwhile, and stays null when nothing was marked.
        if (costliest == nullptr || decision.cost > costliest->cost) costliest = &decision;
    }
    std::string text = formatted(P_("%d beslut, ", "%d beslut, ", decisions.size()), static_cast<int>(decisions.size())) +
                       formatted(P_("%d kostade chanser.\n", "%d kostade chanser.\n", marked), marked);
    if (costliest == nullptr) return text;
    text += formatted(_("Under 5 procentenheter: %d, 5-9: %d, 10 eller fler: %d.\n"), small, middle, large);
    text += formatted(_("Dyrast: runda %d: %s i stället för %s, %d procentenheter.\n"), costliest->round,
                      cardFace(costliest->hand[costliest->laid]).c_str(),
                      cardFace(costliest->hand[costliest->estimate.choice]).c_str(), costliest->cost);
    return text;
}

// Hands the notes back instead of showing them, so the caller decides where they can be read.
std::vector<std::string> keepGameFromTable(const KeptRecord& record) {
    Notes notes;
    keepGame(findStore(), record, notes);
    return notes;
}

int listKeptGames() {
    std::vector<KeptFile> games;
    Notes notes;
    loadKeptGames(findStore(), games, notes);
    for (const std::string& note : notes) writeMessage(true, "karbunga77: " + note + "\n");
    if (games.empty()) {
        writeMessage(false, _("Inga arkiverade spel ännu.\n"));
        return 0;
    }
    std::string out = padded(_("Nr"), 3) + " " + padded(_("Datum"), 16) + " " + padded(_("Var"), 12) + " " +
                      padded(_("Platser"), 18) + " " + padded(_("Vinnare"), 12) + " " + _("Din plats") + "\n";
    int number = 0;
    for (const KeptFile& game : games) {
        // The record holds the deal and the cards but no result, so each game is played through to
        // learn who won.
        const Replayed replay = replayed(game.record);
        std::string won;
        std::string place;
        endOf(game.record, replay.before.back(), replay, won, place);
        const std::string numberText = std::to_string(++number);
        // The number is set to the right in three columns: 12 gets one blank. The min keeps the
        // unsigned subtraction from wrapping round at four digits, where the row merely shifts.
        out += std::string(3 - std::min<std::size_t>(3, numberText.size()), ' ') + numberText + " " +
               padded(game.record.date, 16) + " " + padded(whereText(game.record), 12) + " " +
               padded(seatsText(game.record), 18) + " " + padded(won, 12) + " " + place + "\n";
    }
    writeMessage(false, out);
    return 0;
}

int replayKeptGame(const std::string& which) {
    KeptRecord record;
    // An empty argument means the first game in the list, digits mean the number that
    // listKeptGames shows, and anything else is the name of a file.
    if (which.empty() || allDigits(which)) {
        std::vector<KeptFile> games;
        Notes notes;
        loadKeptGames(findStore(), games, notes);
        for (const std::string& note : notes) writeMessage(true, "karbunga77: " + note + "\n");
        const std::size_t number = which.empty() ? 1 : static_cast<std::size_t>(std::atoi(which.c_str()));
        // The numbers start at 1, so 0 is refused here, as is any number when the list is empty,
        // before games[number - 1] is read.
        if (number < 1 || number > games.size()) {
            writeMessage(true, games.empty() ? std::string(_("karbunga77: inga arkiverade spel ännu\n"))
                                             : formatted(_("karbunga77: inget arkiverat spel nummer %s (1-%d)\n"),
                                                         which.c_str(), static_cast<int>(games.size())));
            return kUsageError;
        }
        record = games[number - 1].record;
    } else {
        std::string refusal;
        if (!readKeptFile(which, record, refusal)) {
            writeMessage(true, "karbunga77: " + refusal + "\n");
            return kUsageError;
        }
    }
    const Replayed replay = replayed(record);
    // Opened only when there is a game to show: the refusals above write plain messages and have
    // no console to close.
    openConsole();
    const int seat = record.person == kEveryPerson ? chooseSeat(record) : record.person;
    // Seen from no one seat, the game shows every hand from the start.
    Stepping stepping{record, replay, seat, seat == kEveryPerson, {}, {}};
    // Only the card of each decision is filled in here, which is enough for finding steps. The
    // estimates are left to stepThrough, so a long game opens without a wait.
    for (std::size_t index = 0; index < record.cards.size(); ++index) {
        if (!decidesFor(record, seat, record.cards[index].seat)) continue;
        Decision decision;
        decision.card = index;
        stepping.decisions.push_back(decision);
        stepping.weighed.push_back(false);
    }
    stepThrough(stepping);
    clearScreen();
    closeConsole();
    return 0;
}
