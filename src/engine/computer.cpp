#include "computer.h"

#include <climits>
#include <utility>

#include "rules.h"
#include "win_chances.h"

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

/*** thinking ahead ***/

// One deal that fits what the seat knows: its own hand and the cards seen
// on the table where they are; every other card dealt at random to the
// other hands, the rest of the table and the draw pile.
Game sampleDeal(const View& view, ComputerRandom& random) {
    Game game;
    game.count = view.count;
    game.current = view.seat;
    game.direction = view.direction;
    game.tableSum = view.tableSum;
    game.cardsToPlay = view.cardsToPlay;
    game.cardsPlayed = view.cardsPlayed;
    game.multiplier = view.multiplier;

    std::uint64_t known = view.seenOnTable;
    for (int card : view.hand) known |= std::uint64_t{1} << card;
    std::array<int, kCardCount> unknown{};
    int unknownCount = 0;
    for (int card = 1; card <= kCardCount; ++card) {
        if (!(known >> card & 1u)) unknown[unknownCount++] = card;
    }
    for (int i = unknownCount - 1; i > 0; --i) std::swap(unknown[i], unknown[randomBelow(random, i + 1)]);

    int next = 0;
    for (int index = 0; index < view.count; ++index) {
        Seat& seat = game.seats[index];
        seat.chips = view.chips[index];
        seat.out = view.out[index];
        if (seat.out) continue;
        ++game.playersLeft;
        if (index == view.seat) {
            seat.hand = view.hand;
        } else {
            for (int& card : seat.hand) card = unknown[next++];
        }
    }
    for (int card = 1; card <= kCardCount; ++card) {
        if (view.seenOnTable >> card & 1u) game.table.push(card);
    }
    while (static_cast<int>(game.table.size()) < view.tableCount && next < unknownCount) game.table.push(unknown[next++]);
    while (next < unknownCount) game.deck.push(unknown[next++]);
    return game;
}

// How good the position is for the seat: a win or a loss when the game is
// decided, else the learned chance of winning from everyone's chips.
double valueFor(const Game& game, int seat) {
    if (game.seats[seat].out) return 0.0;
    if (gameOver(game)) return 1.0;
    int others[kStartChips + 1] = {};
    for (int index = 0; index < game.count; ++index) {
        if (index != seat && !game.seats[index].out) ++others[game.seats[index].chips];
    }
    return winChance(game.seats[seat].chips, others);
}

void playAhead(Game& game, int cards, Random& random) {
    for (int card = 0; card < cards && !gameOver(game); ++card) layCard(game, chooseNormal(viewOf(game)), random);
}

int chooseHard(const View& view, ComputerRandom& random) {
    // Cards of one value do the same; each value is weighed once.
    int candidates[kHandSize];
    int candidateCount = 0;
    for (int position = 0; position < kHandSize; ++position) {
        bool seen = false;
        for (int i = 0; i < candidateCount; ++i) {
            seen = seen || cardValue(view.hand[candidates[i]]) == cardValue(view.hand[position]);
        }
        if (!seen) candidates[candidateCount++] = position;
    }
    if (candidateCount == 1) return candidates[0];

    // What normal play would lay is the one to beat: another card is laid
    // only when the samples show it better by more than their noise, each
    // judged on the same deals as normal's card.
    const int usual = chooseNormal(view);
    int usualIndex = 0;
    for (int i = 0; i < candidateCount; ++i) {
        if (cardValue(view.hand[candidates[i]]) == cardValue(view.hand[usual])) usualIndex = i;
    }
    double gain[kHandSize] = {};
    double gainSquares[kHandSize] = {};
    for (int sample = 0; sample < kHardSamples; ++sample) {
        // Every card is weighed on the same deals and the same shuffles.
        const Game deal = sampleDeal(view, random);
        const Random shuffles{static_cast<std::uint32_t>(nextComputerRandom(random))};
        double value[kHandSize] = {};
        for (int i = 0; i < candidateCount; ++i) {
            Game game = deal;
            Random ahead = shuffles;
            layCard(game, candidates[i], ahead);
            playAhead(game, kHardHorizon - 1, ahead);
            value[i] = valueFor(game, view.seat);
        }
        for (int i = 0; i < candidateCount; ++i) {
            const double difference = value[i] - value[usualIndex];
            gain[i] += difference;
            gainSquares[i] += difference * difference;
        }
    }
    // Among the cards that pass, the one with the largest gain. The test is
    // squared on both sides: mean > z * sqrt(variance / n), for a gain that
    // is above zero.
    int best = usualIndex;
    double bestGain = 0.0;
    for (int i = 0; i < candidateCount; ++i) {
        const double mean = gain[i] / kHardSamples;
        const double variance = gainSquares[i] / kHardSamples - mean * mean;
        const bool beyondNoise = mean * mean * kHardSamples > kHardConfidence * kHardConfidence * variance;
        if (mean > bestGain && beyondNoise) {
            bestGain = mean;
            best = i;
        }
    }
    return candidates[best];
}

}  // namespace

const char* levelName(Level level) {
    switch (level) {
        case Level::Easy: return "easy";
        case Level::Normal: return "normal";
        case Level::Hard: return "hard";
    }
    return "";
}

bool levelNamed(std::string_view name, Level& level) {
    for (Level named : {Level::Easy, Level::Normal, Level::Hard}) {
        if (name == levelName(named)) {
            level = named;
            return true;
        }
    }
    return false;
}

View viewOf(const Game& game) {
    View view;
    view.seat = game.current;
    view.count = game.count;
    view.hand = game.seats[game.current].hand;
    for (int index = 0; index < game.count; ++index) {
        view.chips[index] = game.seats[index].chips;
        view.out[index] = game.seats[index].out;
    }
    view.tableSum = game.tableSum;
    view.cardsToPlay = game.cardsToPlay;
    view.cardsPlayed = game.cardsPlayed;
    view.multiplier = game.multiplier;
    view.direction = game.direction;
    view.tableCount = static_cast<int>(game.table.size());
    view.seenOnTable = game.openOnTable;
    return view;
}

std::uint64_t nextComputerRandom(ComputerRandom& random) {
    std::uint64_t z = (random.state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

int randomBelow(ComputerRandom& random, int n) {
    return static_cast<int>(((nextComputerRandom(random) >> 32) * static_cast<std::uint64_t>(n)) >> 32);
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

int chooseCard(const View& view, Level level, ComputerRandom& random) {
    switch (level) {
        case Level::Easy: return randomBelow(random, kHandSize);
        case Level::Normal: return chooseNormal(view);
        case Level::Hard: return chooseHard(view, random);
    }
    return 0;
}
