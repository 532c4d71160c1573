#include "game_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../computer/search.h"
#include "../computer/thumbs.h"
#include "../console/console.h"
#include "../console/text.h"
#include "../engine/rules.h"
#include "rules_pages.h"
#include "keeping.h"

namespace {

// The tips think with a generator of their own, seeded from the position:
// asked again, they say the same, and asking changes nothing the
// computers or the deal will do.
ComputerRandom tipsRandom(const View& view) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    auto mix = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 0x100000001b3u;
    };
    for (int card : view.hand) mix(static_cast<std::uint64_t>(card));
    for (int seat = 0; seat < view.count; ++seat) {
        mix(static_cast<std::uint64_t>(view.chips[seat] * 2 + view.out[seat]));
    }
    for (int value : {view.seat, view.count, view.tableSum, view.cardsToPlay, view.cardsPlayed, view.multiplier,
                      view.direction, view.tableCount}) {
        mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)));
    }
    mix(view.seenOnTable);
    return ComputerRandom{hash};
}

// After the end come the entries only some menus have: saving at this
// keyboard; at a table, the host's handing a seat to a computer, and
// saying a line.
enum Choice { kGoOn = 1, kAdvice = 2, kRules = 3, kEnd = 4, kSave = 5, kHandOver = 6, kTalk = 7 };

// The entries of the menu in the order shown: without a game to advise
// on, the tips are left out; after the end come the extra entries.
Choice readChoice(bool withAdvice, const std::vector<Choice>& extra) {
    const int ending = withAdvice ? kEnd : kEnd - 1;
    const int entries = ending + static_cast<int>(extra.size());
    int choice = readNumber(true);
    while (choice != kMenuKey && (choice < 1 || choice > entries)) choice = readNumber(true);
    print("\n");
    // The key that opened the menu closes it too.
    if (choice == kMenuKey) return kGoOn;
    if (choice > ending) return extra[static_cast<std::size_t>(choice - ending - 1)];
    return static_cast<Choice>(withAdvice || choice == kGoOn ? choice : choice + 1);
}

bool isOneOf(const Key& key, const char* letters) {
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        if (key.character == static_cast<unsigned char>(*letter)) return true;
    }
    return false;
}

// Saves and leaves for the main menu, once the person has read that the
// game is kept; tells what failed and stays otherwise.
void saveAndLeave(const KeptGame& kept) {
    Notes notes;
    if (!saveKept(kept, notes)) return showNotes(notes);
    print(_("Spelet är sparat. Nästa gång du startar karbunga77 får du fortsätta.\n"), "\n", pressAnyKey());
    waitForKey();
    throw GameSaved{};
}

// The card's face and blanks up to four columns, as the terminal shows it.
std::string paddedFace(int card) {
    const std::string face = cardFace(card);
    return face + std::string(static_cast<std::size_t>(std::max(0, 4 - displayWidth(face))), ' ');
}

// Rounded by hand: the C library's rounding lives in libm, which the game
// does not otherwise load.
int wholePercent(double chance) { return static_cast<int>(chance * 100 + 0.5); }

// What laying the card does now: the sum it makes and what that costs.
std::string effectNow(const View& view, int card) {
    const int value = cardValue(card);
    if (value == kReverseCard) return _("vänder spelordningen");
    if (value == kDoubleCard) return _("nästa spelare lägger dubbelt");
    const int sum = view.tableSum + value;
    if (!costsNow(card, view.tableSum)) return formatted(_("summan %d, kostar inget"), sum);
    if (view.chips[view.seat] == 0) return formatted(_("summan %d, du åker ut"), sum);
    if (bustsTable(sum)) return formatted(_("summan %d, kostar alla spelmarker"), sum);
    return formatted(_("summan %d, kostar en spelmarker"), sum);
}

// What the hard level makes of the hand, from this seat's view alone: the
// chance to win after each card, what the card does now, and the card it
// would lay. The noise is the widest 95% margin of the figures shown.
void showAdvice(const View& view) {
    int margin = 0;
    const HandEstimate estimate = tipsEstimate(view, margin);
    clearScreen();
    printHeading(_("Tips"));
    print("\n", formatted(P_("Chans att vinna spelet efter varje kort (±%d procentenhet):\n",
                             "Chans att vinna spelet efter varje kort (±%d procentenheter):\n", margin),
                          margin));
    bool everyCardCosts = true;
    for (int position = 0; position < kHandSize; ++position) {
        const int card = view.hand[position];
        const int percent = wholePercent(estimate.chance[position]);
        everyCardCosts = everyCardCosts && costsNow(card, view.tableSum);
        print(position + 1, ": ", paddedFace(card), percent < 10 ? "  " : percent < 100 ? " " : "", percent,
              " %   ", effectNow(view, card), "\n");
    }
    if (everyCardCosts) print("\n", _("Vilket kort du än lägger kostar det spelmarker.\n"));
    print("\n",
          formatted(_("Den svåra nivån skulle lägga kort %d (%s).\n"), estimate.choice + 1,
                    cardFace(view.hand[estimate.choice]).c_str()),
          "\n", kSeparator, "\n\n", pressAnyKey());
    showingSecret();
    waitForKey();
}

// The seat to hand to a computer, from the names of those that can be
// (empty for the others); -1 for none.
int chooseSeat(const std::vector<std::string>& seats) {
    clearScreen();
    printHeading(_("Ge en plats till en dator"));
    print("\n");
    for (std::size_t index = 0; index < seats.size(); ++index) {
        if (!seats[index].empty()) print(index + 1, ". ", seats[index], "\n");
    }
    print("\n", _("Platsens nummer (Escape: tillbaka): "));
    for (;;) {
        const int choice = readNumber(true);
        if (choice == kMenuKey) return -1;
        if (choice >= 1 && choice <= static_cast<int>(seats.size()) && !seats[static_cast<std::size_t>(choice - 1)].empty()) {
            return choice - 1;
        }
    }
}

// The menu at this keyboard, a pause in the game; or, given a table's
// name, the menu of a seat at that table, where the game goes on without
// the seat and ending means leaving the table.
TableMenuChoice runMenuFor(const View* view, const KeptGame* kept, const std::string* table,
                           const std::vector<std::string>* seats = nullptr) {
    const bool tips = view != nullptr;
    std::vector<Choice> extra;
    if (kept != nullptr) extra.push_back(kSave);
    if (seats != nullptr) extra.push_back(kHandOver);
    if (table != nullptr) extra.push_back(kTalk);
    for (;;) {
        clearScreen();
        printHeading(table != nullptr ? formatted(_("Bordet %s"), table->c_str()) : std::string(_("Paus")));
        if (tips) {
            print(_("1. Fortsätt spelet\n"), _("2. Tips\n"), _("3. Regler\n"),
                  table != nullptr ? _("4. Lämna bordet\n") : _("4. Avsluta spelet\n"));
        } else {
            print(_("1. Fortsätt spelet\n"), _("2. Regler\n"),
                  table != nullptr ? _("3. Lämna bordet\n") : _("3. Avsluta spelet\n"));
        }
        int number = tips ? kEnd : kEnd - 1;
        for (Choice entry : extra) {
            ++number;
            if (entry == kSave) print(formatted(_("%d. Spara och avsluta\n"), number));
            if (entry == kHandOver) print(formatted(_("%d. Ge en plats till en dator\n"), number));
            if (entry == kTalk) print(formatted(_("%d. Säg något till bordet\n"), number));
        }
        print("\n", _("Val: "));
        switch (readChoice(tips, extra)) {
            case kGoOn:
                return {};
            case kAdvice:
                // Straight back to the hand: the advice is for this card.
                showAdvice(*view);
                return {};
            case kRules:
                showRules();
                print("\n\n", pressAnyKey());
                waitForKey();
                break;
            case kEnd:
                // A game is not thrown away on one stray key.
                if (askYesOrNo(table != nullptr ? _("Vill du lämna bordet? (j/n): ")
                                                : _("Vill du avsluta spelet? (j/n): "))) {
                    throw GameAbandoned{};
                }
                break;
            case kSave:
                saveAndLeave(*kept);
                break;
            case kHandOver:
                if (const int seat = chooseSeat(*seats); seat >= 0) return {seat, false};
                break;
            case kTalk:
                return {-1, true};
        }
    }
}

}  // namespace

HandEstimate tipsEstimate(const View& view, int& margin) {
    ComputerRandom random = tipsRandom(view);
    const HandEstimate estimate = estimateHand(view, random);
    double widest = 0.0;
    for (double error : estimate.error) widest = std::max(widest, error);
    margin = static_cast<int>(std::ceil(196 * widest));
    return estimate;
}

void runGameMenu(const Game* game, const KeptGame* kept) {
    if (game == nullptr) return runSeatMenu(nullptr, kept);
    const View view = viewOf(*game);
    runSeatMenu(&view, kept);
}

void runSeatMenu(const View* view, const KeptGame* kept) { runMenuFor(view, kept, nullptr); }

TableMenuChoice runTableMenu(const View* view, const std::string& table, const std::vector<std::string>* seats) {
    return runMenuFor(view, nullptr, &table, seats);
}

const char* levelShown(Level level) {
    switch (level) {
        case Level::Easy: return _("lätt");
        case Level::Normal: return _("normal");
        case Level::Hard: return _("svår");
    }
    return "";
}

bool askYesOrNo(std::string_view question) {
    print(question);
    // TRANSLATORS: the keys that answer yes and no to a question (j/n).
    const char* yes = _("jJ");
    const char* no = _("nN");
    for (;;) {
        const Key key = readKey();
        if (key.extended) continue;
        // Escape, the key that leaves, is no.
        if (key.character == 0x1b) return false;
        if (isOneOf(key, yes)) return true;
        if (isOneOf(key, no)) return false;
    }
}
