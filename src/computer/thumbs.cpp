#include "thumbs.h"

#include <climits>

#include "../engine/rules.h"

namespace {

/*** what a seat can know ***/

// The number cards' values, each once; a card's value index says where its
// value stands here.
constexpr int kNumberValues[] = {2, 3, 4, 5, 6, 7, 8, 9, 0, -10, 10, 11, 22, 33, 44, 55, 66, 76};
constexpr int kValueKinds = sizeof kNumberValues / sizeof kNumberValues[0];
constexpr int kSpecial = -1;

constexpr int valueIndexOf(int card) {
    const int value = cardValue(card);
    for (int index = 0; index < kValueKinds; ++index) {
        if (kNumberValues[index] == value) return index;
    }
    return kSpecial;
}

struct ValueIndexTable {
    int index[kCardCount + 1] = {};
    constexpr ValueIndexTable() {
        for (int card = 1; card <= kCardCount; ++card) index[card] = valueIndexOf(card);
    }
};
constexpr ValueIndexTable kValueIndex;

// How many number cards of each value the seat cannot account for: in
// other hands, in the draw pile, or face down on the table.
struct Unseen {
    int count[kValueKinds] = {};
    int total = 0;
};

struct AllNumberCards {
    Unseen cards;
    constexpr AllNumberCards() {
        for (int card = 1; card <= kCardCount; ++card) {
            const int index = kValueIndex.index[card];
            if (index == kSpecial) continue;
            ++cards.count[index];
            ++cards.total;
        }
    }
};
constexpr AllNumberCards kAllNumberCards;

void remove(Unseen& unseen, int card) {
    const int index = kValueIndex.index[card];
    if (index == kSpecial) return;
    --unseen.count[index];
    --unseen.total;
}

Unseen unseenOf(const View& view) {
    Unseen unseen = kAllNumberCards.cards;
    std::uint64_t seen = view.seenOnTable;
    for (int card : view.hand) {
        remove(unseen, card);
        seen &= ~(std::uint64_t{1} << card);
    }
    for (; seen != 0; seen &= seen - 1) remove(unseen, __builtin_ctzll(seen));
    return unseen;
}

// For every sum a seat can face, whether each number value would cost on
// it: the playouts of the hard level ask this millions of times.
constexpr int kLowestSum = -128;
constexpr int kHighestSum = 127;
struct CostTable {
    int costly[kHighestSum - kLowestSum + 1][kValueKinds] = {};
    constexpr CostTable() {
        for (int sum = kLowestSum; sum <= kHighestSum; ++sum) {
            for (int index = 0; index < kValueKinds; ++index) {
                const int after = sum + kNumberValues[index];
                costly[sum - kLowestSum][index] = bustsTable(after) || costsChip(after);
            }
        }
    }
};
constexpr CostTable kCosts;

// How many unseen number cards would cost whoever lays one on sum.
int danger(const Unseen& unseen, int sum) {
    if (sum < kLowestSum || sum > kHighestSum) return sum > kHighestSum ? unseen.total : 0;
    const int* costly = kCosts.costly[sum - kLowestSum];
    int count = 0;
    for (int index = 0; index < kValueKinds; ++index) count += costly[index] * unseen.count[index];
    return count;
}

/*** the rules of thumb ***/

enum class Kind { Safe, Special, ChipLost, Bust };

Kind kindOf(int card, int tableSum) {
    const int value = cardValue(card);
    if (value == kReverseCard || value == kDoubleCard) return Kind::Special;
    const int sum = tableSum + value;
    if (bustsTable(sum)) return Kind::Bust;
    if (costsChip(sum)) return Kind::ChipLost;
    return Kind::Safe;
}

struct Options {
    Kind kind[kHandSize];
    int value[kHandSize];
};

Options optionsOf(const View& view) {
    Options options;
    for (int position = 0; position < kHandSize; ++position) {
        options.kind[position] = kindOf(view.hand[position], view.tableSum);
        options.value[position] = cardValue(view.hand[position]);
    }
    return options;
}

// Among the cards of one kind, the one that leaves the worst sums to who
// plays next; big cards first, so the small, flexible ones stay in hand.
// When the seat itself plays next, the one that leaves it most safe cards.
int bestOfKind(const View& view, const Options& options, Kind kind) {
    int candidates = 0;
    for (int position = 0; position < kHandSize; ++position) candidates += options.kind[position] == kind;
    if (candidates == 0) return -1;
    // The unseen cards are counted only when there is a choice to make.
    const Unseen unseen = candidates > 1 && view.cardsToPlay == 1 ? unseenOf(view) : Unseen{};
    // The count decides; the card's own value (below 1000) breaks ties.
    int best = -1;
    int bestScore = INT_MIN;
    for (int position = 0; position < kHandSize; ++position) {
        if (options.kind[position] != kind) continue;
        const int value = options.value[position];
        const int sum = kind == Kind::Bust ? 0 : view.tableSum + value;
        int count = 0;
        if (view.cardsToPlay > 1 || kind == Kind::Bust) {
            for (int other = 0; other < kHandSize; ++other) {
                if (other != position && kindOf(view.hand[other], sum) == Kind::Safe) ++count;
            }
        } else {
            count = danger(unseen, sum);
        }
        const int score = count * 1000 + value;
        if (score > bestScore) {
            bestScore = score;
            best = position;
        }
    }
    return best;
}

int firstOfValue(const Options& options, int value) {
    for (int position = 0; position < kHandSize; ++position) {
        if (options.value[position] == value) return position;
    }
    return -1;
}

}  // namespace

bool costsNow(int card, int tableSum) {
    const Kind kind = kindOf(card, tableSum);
    return kind == Kind::ChipLost || kind == Kind::Bust;
}

bool holdsFreeCard(const View& view) {
    for (int card : view.hand) {
        if (!costsNow(card, view.tableSum)) return true;
    }
    return false;
}

bool avoidablePenalty(const View& view, int position) {
    return costsNow(view.hand[position], view.tableSum) && holdsFreeCard(view);
}

int chooseNormal(const View& view) {
    const Options options = optionsOf(view);
    // Never a costly sum while some number card avoids it.
    const int safe = bestOfKind(view, options, Kind::Safe);
    if (safe >= 0) return safe;
    // The special cards are kept for when every number card would cost;
    // a double puts the next seat in the same corner twice over.
    const int doubleCard = firstOfValue(options, kDoubleCard);
    if (doubleCard >= 0) return doubleCard;
    const int reverse = firstOfValue(options, kReverseCard);
    if (reverse >= 0) return reverse;
    // One chip is cheaper than all of them.
    const int chipLost = bestOfKind(view, options, Kind::ChipLost);
    if (chipLost >= 0) return chipLost;
    return bestOfKind(view, options, Kind::Bust);
}

