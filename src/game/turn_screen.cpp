#include "turn_screen.h"

#include <algorithm>
#include <array>
#include <vector>

#include "../console/console.h"
#include "../console/text.h"
#include "../engine/rules.h"

namespace {

// Whether it is the turn of the seat whose screen this is; never on the
// screen of one who watches, which is nobody's seat.
bool ownTurn(const SeatView& view) { return !view.watching && view.seat == view.current; }

// The line marked, its line end left out of the mark.
std::string emphasizedLine(Emphasis emphasis, const std::string& line) {
    const bool ended = !line.empty() && line.back() == '\n';
    return emphasized(emphasis, ended ? line.substr(0, line.size() - 1) : line) + (ended ? "\n" : "");
}

bool costsChips(const PublicCard& card) {
    return card.effect == Effect::ChipLost || card.effect == Effect::AllChips || card.effect == Effect::Out;
}

// Whether the card, laid on the sum, would cost its player.
bool wouldCost(int card, int sum) {
    const int value = cardValue(card);
    return value != kReverseCard && value != kDoubleCard && (costsChip(sum + value) || bustsTable(sum + value));
}

// How dangerous the sum is, by how many of the game's number cards would
// cost a chip laid on it: few far from a multiple of 11 and from 77, more
// next to one, and most once a ten or less reaches 77.
Emphasis sumEmphasis(int sum) {
    int costly = 0;
    for (int card = 1; card <= kCardCount; ++card) costly += wouldCost(card, sum);
    if (costly >= 15) return Emphasis::SumDanger;
    return costly >= 8 ? Emphasis::SumNear : Emphasis::SumCalm;
}

// The face of a card in the hand, marked when it is the seat's turn and
// the card would cost a chip laid now.
std::string handFace(const SeatView& view, int position) {
    const int card = view.hand[position - 1];
    const bool costly = ownTurn(view) && wouldCost(card, view.tableSum);
    return costly ? emphasized(Emphasis::Costly, cardFace(card)) : cardFace(card);
}

// What the card did, after "Spelare N lade X". Every line of a seat named
// by its number stays within 79 columns: the longest, a bust with a 76 by
// "Spelare 8 (dator)", takes 78.
std::string plainEffectOf(const PublicCard& card) {
    switch (card.effect) {
        case Effect::Reverse: return _(": spelordningen vänds.");
        case Effect::Double: return _(": nästa spelare måste lägga dubbelt antal kort.");
        case Effect::Sum: return formatted(_(": summan %d."), card.sum);
        case Effect::ChipLost: return formatted(_(": summan %d, delbar med 11, en spelmarker förlorad."), card.sum);
        case Effect::AllChips: return formatted(_(": summan %d, alla spelmarker förlorade, summan är 0."), card.sum);
        case Effect::Out:
            // Why it cost what no chip was left to pay.
            return formatted(bustsTable(card.sum) ? _(": summan %d (77 eller mer) utan spelmarker: ute.")
                                                  : _(": summan %d (delbar med 11) utan spelmarker: ute."),
                             card.sum);
    }
    return "";
}

// What cost chips stands out.
std::string effectOf(const PublicCard& card) {
    const std::string effect = plainEffectOf(card);
    return costsChips(card) ? emphasized(Emphasis::Loss, effect) : effect;
}

std::string cardLine(const SeatView& view, const PublicCard& card) {
    return formatted(_("%s lade %s"), nameAt(view, card.seat, card.computer).c_str(), cardFace(card.card).c_str()) +
           effectOf(card) + "\n";
}

/*** the news, condensed to fit the window ***/

// The cards folded into one line, "below" when lines about other cards
// follow it.
std::string foldLine(int folded, const std::string& below) {
    if (below.empty()) {
        return formatted(P_("%d kort lades utan att kosta någon något.\n", "%d kort lades utan att kosta någon något.\n",
                            folded),
                         folded);
    }
    return formatted(P_("Utöver korten nedan lades %d kort som inte kostade någon något.\n",
                        "Utöver korten nedan lades %d kort som inte kostade någon något.\n", folded),
                     folded) +
           below;
}

// The cards' lines, but the oldest folded ones of those that cost nobody
// anything, which one line counts; every card that cost chips keeps its own.
std::string foldedOldest(const SeatView& view, int folded) {
    std::string lines;
    int left = folded;
    for (const PublicCard& card : view.news) {
        if (!costsChips(card) && left > 0) {
            --left;
        } else {
            lines += cardLine(view, card);
        }
    }
    return folded > 0 ? foldLine(folded, lines) : lines;
}

// How many of the oldest free cards to fold so that the news fits the
// rows: none when all fit or there are not two to fold, else the fewest
// from two up that fit, or every free card when none do. Each card's rows
// are counted once: every line ends its own rows, so the rows of the lines
// left are the rows of all less those of the folded ones.
int cardsToFold(const SeatView& view, int rowsLeft) {
    std::vector<int> rows;
    rows.reserve(view.news.size());
    int total = 0;
    int freeCards = 0;
    for (const PublicCard& card : view.news) {
        rows.push_back(rowsTaken(cardLine(view, card)));
        total += rows.back();
        freeCards += !costsChips(card);
    }
    if (total <= rowsLeft || freeCards < 2) return 0;
    int foldedRows = 0;
    std::size_t next = 0;
    for (int folded = 1; folded <= freeCards; ++folded) {
        while (costsChips(view.news[next])) ++next;
        foldedRows += rows[next++];
        const int below = total - foldedRows;
        // The fold's own line, worded for whether lines follow it.
        const int foldRows = below == 0 ? rowsTaken(foldLine(folded, "")) : rowsTaken(foldLine(folded, "\n")) - 1;
        if (folded >= 2 && foldRows + below <= rowsLeft) return folded;
    }
    return freeCards;
}

// What one seat's cards did, all in one line.
std::string seatLine(const SeatView& view, int seat) {
    int cards = 0;
    int chipsLost = 0;
    bool allLost = false;
    bool out = false;
    int chipsLeft = 0;
    bool computer = view.computer[seat];
    for (const PublicCard& card : view.news) {
        if (card.seat != seat) continue;
        computer = card.computer;
        ++cards;
        chipsLost += card.effect == Effect::ChipLost;
        allLost = allLost || card.effect == Effect::AllChips;
        out = out || card.effect == Effect::Out;
        chipsLeft = card.chips;
    }
    const std::string laid =
        formatted(P_("%s lade %d kort", "%s lade %d kort", cards), nameAt(view, seat, computer).c_str(), cards);
    if (out) return laid + emphasizedLine(Emphasis::Loss, _(" och är ute ur spelet.\n"));
    if (allLost) {
        return laid + emphasizedLine(Emphasis::Loss,
                                     formatted(_(" och förlorade alla spelmarker (%d kvar).\n"), chipsLeft));
    }
    if (chipsLost > 0) {
        return laid + emphasizedLine(Emphasis::Loss, formatted(P_(" och förlorade %d spelmarker (%d kvar).\n",
                                                                  " och förlorade %d spelmarker (%d kvar).\n",
                                                                  chipsLost),
                                                               chipsLost, chipsLeft));
    }
    return laid + _(" utan att förlora något.\n");
}

// One line a seat, in the order they played; with onlyPaid, the seats
// that lost nothing are folded into one line first.
std::string linePerSeat(const SeatView& view, bool onlyPaid) {
    std::array<bool, kMaxPlayers> paid{};
    for (const PublicCard& card : view.news) paid[card.seat] = paid[card.seat] || costsChips(card);
    std::string lines;
    int folded = 0;
    std::array<bool, kMaxPlayers> told{};
    for (const PublicCard& card : view.news) {
        if (onlyPaid && !paid[card.seat]) {
            ++folded;
            continue;
        }
        if (told[card.seat]) continue;
        told[card.seat] = true;
        lines += seatLine(view, card.seat);
    }
    if (folded == 0) return lines;
    return foldLine(folded, lines);
}

// The latest seats' lines, as many as the rows take, each seat's cards in
// one line; the cards of the seats before them counted in a line first.
std::string latestSeats(const SeatView& view, int rows) {
    std::vector<int> order;
    std::array<int, kMaxPlayers> cards{};
    for (const PublicCard& card : view.news) {
        if (cards[card.seat]++ == 0) order.push_back(card.seat);
    }
    std::string kept;
    int folded = static_cast<int>(view.news.size());
    const auto withFold = [](int count, const std::string& below) {
        if (count == 0) return below;
        return formatted(below.empty() ? P_("%d kort lades.\n", "%d kort lades.\n", count)
                                       : P_("Utöver korten nedan lades %d kort.\n", "Utöver korten nedan lades %d kort.\n",
                                            count),
                         count) +
               below;
    };
    for (auto seat = order.rbegin(); seat != order.rend(); ++seat) {
        const std::string more = seatLine(view, *seat) + kept;
        if (rowsTaken(withFold(folded - cards[*seat], more)) > rows) break;
        kept = more;
        folded -= cards[*seat];
    }
    return withFold(folded, kept);
}

// The cards laid since the seat's own last one, one line each, within the
// rows. When that would take more, the oldest cards that cost nothing are
// folded into one line, and failing that each seat gets one line, or only
// each seat that paid: what cost chips is always told. Only with
// latestOnly, when even that takes more, are just the latest seats' lines
// kept; without it the lines may take more rows than asked.
std::string condensedNews(const SeatView& view, int rows, bool latestOnly) {
    if (view.news.empty() || (latestOnly && rows <= 0)) return "";
    std::string lines = foldedOldest(view, cardsToFold(view, rows));
    for (bool onlyPaid : {false, true}) {
        const std::string shorter = linePerSeat(view, onlyPaid);
        if (rowsTaken(lines) > rows && rowsTaken(shorter) < rowsTaken(lines)) lines = shorter;
    }
    return latestOnly && rowsTaken(lines) > rows ? latestSeats(view, rows) : lines;
}

// The news of a full screen: the rows left after the screen's other lines
// hold it and the blank line after it; empty when they do not.
std::string fullNews(const SeatView& view, int rowsLeft) {
    const std::string lines = condensedNews(view, rowsLeft - 1, false);
    return rowsTaken(lines) + 1 <= rowsLeft ? lines : "";
}

// The computers' seats as runs: "2-4", "4", or "2, 4-5" where people
// who left a shared table have given their seats to computers.
std::string computerSeats(const SeatView& view) {
    std::string seats;
    for (int first = 0; first < view.count; ++first) {
        if (!view.computer[first]) continue;
        int last = first;
        while (last + 1 < view.count && view.computer[last + 1]) ++last;
        if (!seats.empty()) seats += ", ";
        seats += std::to_string(first + 1);
        if (last > first) seats += "-" + std::to_string(last + 1);
        first = last;
    }
    return seats;
}

int computerCount(const SeatView& view) {
    int computers = 0;
    for (int seat = 0; seat < view.count; ++seat) computers += view.computer[seat];
    return computers;
}

// "Spelare 3: 2", in the summary's form, never the hand's bare "3: 2";
// the seat's own chips are marked, and so is a seat on its last chance. A
// person's seat that a computer plays now says so.
std::string chipsEntry(const SeatView& view, int seat) {
    const std::string name = view.names[seat].empty() ? formatted(_("Spelare %d"), seat + 1) : seatName(view, seat);
    const std::string who = seat == view.seat && !view.watching ? formatted(_("%s (du)"), name.c_str()) : name;
    if (view.out[seat]) return formatted(_("%s: ute"), who.c_str());
    if (view.chips[seat] == 0) return formatted(_("%s: sista chans"), who.c_str());
    return formatted(_("%s: %d"), who.c_str(), view.chips[seat]);
}

// Everyone's chips, as many seats a line as fit within 79 columns (or the
// window, when narrower); the lines after the first start under the first
// seat.
std::string chipsLines(const SeatView& view) {
    const std::string label = _("Spelmarker:");
    const int width = std::min(79, windowColumns());
    const int indent = displayWidth(label) + 1;
    std::string lines = label;
    int column = indent - 1;
    for (int seat = 0; seat < view.count; ++seat) {
        const std::string entry = chipsEntry(view, seat) + (seat + 1 < view.count ? "," : "");
        const int entryWidth = displayWidth(entry);
        if (seat > 0 && column + 1 + entryWidth > width) {
            lines += "\n" + std::string(static_cast<std::size_t>(indent - 1), ' ');
            column = indent - 1;
        }
        lines += " " + entry;
        column += 1 + entryWidth;
    }
    return lines + "\n";
}

// Everyone's chips, who has left, which seats are computers, the order of
// play and who comes after the current seat.
std::string tableLines(const SeatView& view) {
    const int computers = computerCount(view);
    const std::string next = seatName(view, view.next);
    std::string lines = chipsLines(view);
    if (computers > 0) {
        lines += formatted(P_("Datorn spelar plats %s.\n", "Datorer spelar plats %s.\n", computers),
                           computerSeats(view).c_str());
    }
    if (!ownTurn(view)) {
        // A seat that watches another play: who plays, and who comes next.
        const std::string playing = seatName(view, view.current);
        return lines + formatted(view.direction > 0 ? _("Spelordningen går framåt; efter %s kommer %s.\n")
                                                    : _("Spelordningen går bakåt; efter %s kommer %s.\n"),
                                 playing.c_str(), next.c_str());
    }
    return lines + formatted(view.direction > 0 ? _("Spelordningen går framåt; efter dig kommer %s.\n")
                                                : _("Spelordningen går bakåt; efter dig kommer %s.\n"),
                             next.c_str());
}

// How many cards are owed, and at a table that is shown why, when two or
// more are owed for the 2x cards of the turn before.
std::string owedLine(const SeatView& view) {
    const int owed = view.cardsToPlay;
    if (!ownTurn(view)) {
        // A seat that watches: what the seat at play owes, its reason in the news.
        const std::string playing = seatName(view, view.current);
        if (view.cardsPlayed > 0) {
            return formatted(P_("%s ska lägga %d kort till.", "%s ska lägga %d kort till.", owed), playing.c_str(),
                             owed);
        }
        return formatted(P_("%s ska lägga %d kort.", "%s ska lägga %d kort.", owed), playing.c_str(), owed);
    }
    if (view.cardsPlayed > 0) {
        return formatted(P_("Du ska lägga %d kort till.", "Du ska lägga %d kort till.", owed), owed);
    }
    int doubles = 0;
    for (int left = owed; left > 1; left /= 2) ++doubles;
    if (!view.showTable || doubles == 0) {
        return formatted(P_("Du ska lägga %d kort.", "Du ska lägga %d kort.", owed), owed);
    } else if (doubles == 1) {
        return formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x."), owed);
    } else if (doubles == 2) {
        return formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x två gånger."), owed);
    } else if (doubles == 3) {
        return formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x tre gånger."), owed);
    }
    return formatted(_("Du ska lägga %d kort, eftersom förra spelaren lade 2x %d gånger."), owed, doubles);
}

int peopleCount(const SeatView& view) { return view.count - computerCount(view); }

// The line that says how many cards are owed stands out on the screen of
// the seat whose turn it is.
std::string turnLine(const SeatView& view) {
    const std::string line = owedLine(view);
    return ownTurn(view) ? emphasized(Emphasis::YourTurn, line) : line;
}

}  // namespace

std::string nameAt(const SeatView& view, int seat, bool computer) {
    if (view.names[seat].empty()) return formatted(computer ? _("Spelare %d (dator)") : _("Spelare %d"), seat + 1);
    return computer ? formatted(_("%s (dator)"), view.names[seat].c_str()) : view.names[seat];
}

std::string seatName(const SeatView& view, int seat) { return nameAt(view, seat, view.computer[seat]); }

std::string personName(const std::string& name, int seat) {
    return name.empty() ? formatted(_("Spelare %d"), seat + 1) : name;
}

void drawSeatHeading(const std::string& name) {
    clearScreen();
    printHeading(name);
    print("\n");
}

std::string talkLines(const std::vector<std::string>& lines, int rows) {
    std::string shown;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const std::string more = *line + "\n" + shown;
        if (rowsTaken("\n" + more) > rows) break;
        shown = more;
    }
    return shown.empty() ? "" : "\n" + shown;
}

std::string talkPrompt() { return _("Säg till bordet (Escape ångrar): "); }

std::string withoutBlankLines(std::string text, int rowsOver) {
    for (std::size_t at = text.size(); rowsOver > 0 && at > 0; --at) {
        if (text[at - 1] == '\n' && (at == 1 || text[at - 2] == '\n')) {
            text.erase(at - 1, 1);
            --rowsOver;
        }
    }
    return text;
}

void drawTurnScreen(const SeatView& view, const std::string& below, bool withinWindow, const TableTalk& talk,
                    const std::vector<std::string>& afterPrompt) {
    const std::string table = turnLine(view) + "\n\n" +
                              emphasizedLine(sumEmphasis(view.tableSum), formatted(_("Bordssumma: %d\n"), view.tableSum)) +
                              (view.showTable ? tableLines(view)
                                              : formatted(_("Antal spelmarker: %d\n"), view.chips[view.seat]));
    const bool prompt = talk.asking || (ownTurn(view) && !view.out[view.seat]);
    const std::string promptText = talk.asking ? talkPrompt() : std::string(_("Lägg kort nummer: "));
    // A seat that is out has no hand to show, nor has one who watches.
    const bool hand = !view.watching && !view.out[view.seat];
    const int rows = windowRows();
    // Rows below the prompt, with the blank lines there and without them.
    int after = 0;
    int afterTight = 0;
    for (const std::string& text : afterPrompt) {
        if (!prompt) break;
        after = std::max(after, rowsTaken(text));
        afterTight = std::max(afterTight, rowsTaken(withoutBlankLines(text, rowsTaken(text))));
    }
    // Heading, blank lines, "Dina kort" and the hand, what goes below it,
    // the prompt and what follows it.
    const int fullRows =
        3 + rowsTaken(table) + (hand ? 1 + 2 + kHandSize : 0) + rowsTaken(below) + (prompt ? 2 : 0) + after;
    // A window too small for that and the news, condensed as far as it
    // goes, with a blank line after it, gets the screen without its blank
    // lines, the hand on one line.
    const std::string news = !view.showTable ? ""
                             : withinWindow  ? fullNews(view, rows - fullRows)
                                             : condensedNews(view, rows - fullRows - 1, false);
    bool compact = withinWindow ? fullRows > rows || (view.showTable && !view.news.empty() && news.empty())
                                : fullRows + (view.news.empty() ? 0 : 2) > rows;
    // One's own turn with a card's outcome to follow keeps the hand in its
    // column when dropping blank lines is all it takes to fit.
    const int rowsWithoutBlanks = fullRows - 2 - (hand ? 1 : 0) - (prompt ? 1 : 0);
    const std::string newsWithoutBlanks =
        compact && after > 0 && view.showTable ? condensedNews(view, rows - rowsWithoutBlanks, true) : news;
    const bool withoutBlanks = compact && after > 0 && rowsWithoutBlanks <= rows &&
                               rowsTaken(newsWithoutBlanks) <= rows - rowsWithoutBlanks &&
                               (view.news.empty() || !newsWithoutBlanks.empty());
    compact = compact && !withoutBlanks;
    clearScreen();
    if (view.watching) {
        printHeading(_("Du tittar på"));
    } else {
        printHeading(personName(view.names[view.seat], view.seat));
    }
    if (compact) {
        std::string cards;
        if (hand) {
            cards = _("Dina kort:");
            for (int position = 1; position <= kHandSize; ++position) {
                cards += formatted("  %d: ", position) + handFace(view, position);
            }
            cards += "\n";
        }
        // What goes below, without its blank lines.
        std::string tight = below.substr(std::min(below.find_first_not_of('\n'), below.size()));
        while (withinWindow && tight.find("\n\n") != std::string::npos) tight.erase(tight.find("\n\n"), 1);
        const std::string packed = turnLine(view) + "\n" + table.substr(table.find("\n\n") + 2);
        if (view.showTable) {
            print(condensedNews(
                view, rows - 2 - rowsTaken(packed) - rowsTaken(cards) - rowsTaken(tight) - (prompt ? 1 : 0) - afterTight,
                withinWindow));
        }
        print(packed, cards, tight);
        if (prompt) print(promptText);
    } else {
        const std::string shownNews = withoutBlanks ? newsWithoutBlanks : news;
        std::string full = "\n" + shownNews + (shownNews.empty() ? "" : "\n") + table;
        if (hand) {
            full += "\n" + emphasized(Emphasis::Heading, _("Dina kort")) + "\n" +
                    std::string(static_cast<std::size_t>(displayWidth(_("Dina kort"))) + 1, '-') + "\n";
            for (int position = 1; position <= kHandSize; ++position) {
                full += std::to_string(position) + ": " + handFace(view, position) + "\n";
            }
        }
        const int newsRows = news.empty() ? 0 : rowsTaken(news) + 1;
        full += talkLines(talk.lines, rows - fullRows - newsRows) + below;
        if (prompt) full += "\n" + promptText;
        print(withoutBlanks ? withoutBlankLines(full, 2 + rowsTaken(full) + after - rows) : full);
    }
    if (hand) showingSecret();
    redrawWith([view, below, withinWindow, talk, afterPrompt] {
        drawTurnScreen(view, below, withinWindow, talk, afterPrompt);
    });
}

std::string wentOutLines(const std::string& name, const PublicCard& card) {
    const std::string face = cardFace(card.card);
    return emphasizedLine(Emphasis::Loss, formatted(_("Tyvärr! %s, du är ute ur spelet.\n"), name.c_str())) +
           formatted(bustsTable(card.sum) ? _("Du lade %s, summan blev %d (77 eller mer) och du hade ingen spelmarker kvar.\n")
                                          : _("Du lade %s, summan blev %d (delbar med 11) och du hade ingen spelmarker kvar.\n"),
                     face.c_str(), card.sum);
}

void drawEndScreen(const SeatView& view, const std::string& top, const std::string& footnote,
                   const std::string& after, bool withinWindow, const TableTalk& talk) {
    const int won = view.seat;
    // Each seat by who held it then: the winner at the end, the others
    // when they went out.
    std::string standings = formatted("1. %s\n", nameAt(view, won, view.computerThen[won]).c_str());
    int place = 2;
    for (auto seat = view.leavingOrder.rbegin(); seat != view.leavingOrder.rend(); ++seat) {
        standings += formatted(_("%d. %s, ute i runda %d\n"), place++,
                               nameAt(view, *seat, view.computerThen[*seat]).c_str(), view.leftInRound[*seat]);
    }
    const std::string winnerLine =
        emphasizedLine(Emphasis::Winner, peopleCount(view) == 1 && !view.computerThen[won]
                                             ? std::string(_("Du vann!\n"))
                                             : formatted(_("%s vann.\n"), nameAt(view, won, view.computerThen[won]).c_str()));
    const std::string plainTitle = _("Ställning");
    const std::string title = emphasized(Emphasis::Heading, plainTitle);
    const std::string underline(static_cast<std::size_t>(displayWidth(plainTitle)) + 1, '-');
    const std::string notes = footnote.empty() ? "" : footnote + "\n";
    // The pause that follows takes a blank row and its own.
    const int below = after.empty() ? 2 : rowsTaken(after);
    const int rows = windowRows();
    std::string full = "\n" + (top.empty() ? "" : top + "\n") + winnerLine + "\n" + title + "\n" + underline +
                       "\n" + standings + (notes.empty() ? "" : "\n" + notes) + "\n" + kSeparator;
    // A window too small for that, with a line of news where there is
    // news, gets the end without its blank lines and separator.
    const bool news = top.empty() && !view.news.empty();
    const int newsRows = rows - 2 - rowsTaken(full) - below;
    const std::string lines = !news ? "" : withinWindow ? fullNews(view, newsRows) : condensedNews(view, newsRows - 1, false);
    const bool compact = withinWindow ? 2 + rowsTaken(full) + below > rows || (news && lines.empty())
                                      : 2 + rowsTaken(full) + below + (news ? 2 : 0) > rows;
    clearScreen();
    printHeading(_("Slut"));
    if (compact) {
        print(top);
        if (news) {
            print(condensedNews(view, rows - 2 - rowsTaken(winnerLine + title + "\n-\n" + standings + notes) - below,
                                withinWindow));
        }
        // The last line is left open, as the separator's is.
        const std::string rest = standings + notes;
        print(winnerLine, title, "\n", underline, "\n", rest.substr(0, rest.size() - 1));
    } else {
        const std::string said = talkLines(talk.lines, newsRows - (lines.empty() ? 0 : rowsTaken(lines) + 1));
        print("\n", top, top.empty() ? "" : "\n", lines, lines.empty() ? "" : "\n");
        print(full.substr(top.empty() ? 1 : top.size() + 2));
        // After the separator's open line, and left open as it was.
        if (!said.empty()) print("\n", said.substr(0, said.size() - 1));
    }
    print(after);
    redrawWith([view, top, footnote, after, withinWindow, talk] {
        drawEndScreen(view, top, footnote, after, withinWindow, talk);
    });
}
