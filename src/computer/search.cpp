#include "search.h"

#include <cmath>

#include "thumbs.h"
#include "win_chances.h"

namespace {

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

// The positions to weigh: one per card value, since cards of one value do
// the same. Costly cards are weighed too: a chip paid now can keep a
// double or a reverse for a corner where it saves more.
int candidatesOf(const View& view, int candidates[kHandSize]) {
    int count = 0;
    for (int position = 0; position < kHandSize; ++position) {
        bool seen = false;
        for (int i = 0; i < count; ++i) {
            seen = seen || cardValue(view.hand[candidates[i]]) == cardValue(view.hand[position]);
        }
        if (!seen) candidates[count++] = position;
    }
    return count;
}

// Sums over the samples, for each candidate: its value, and its gain over
// normal play's card on the same deal.
struct Tally {
    double value[kHandSize] = {};
    double valueSquares[kHandSize] = {};
    double gain[kHandSize] = {};
    double gainSquares[kHandSize] = {};
};

Tally playSamples(const View& view, const int candidates[], int count, int usualIndex, ComputerRandom& random) {
    Tally tally;
    for (int sample = 0; sample < kHardSamples; ++sample) {
        // Every card is weighed on the same deals and the same shuffles.
        const Game deal = sampleDeal(view, random);
        const Random shuffles{static_cast<std::uint32_t>(nextComputerRandom(random))};
        double value[kHandSize] = {};
        for (int i = 0; i < count; ++i) {
            Game game = deal;
            Random ahead = shuffles;
            layCard(game, candidates[i], ahead);
            playAhead(game, kHardHorizon - 1, ahead);
            value[i] = valueFor(game, view.seat);
        }
        for (int i = 0; i < count; ++i) {
            const double difference = value[i] - value[usualIndex];
            tally.value[i] += value[i];
            tally.valueSquares[i] += value[i] * value[i];
            tally.gain[i] += difference;
            tally.gainSquares[i] += difference * difference;
        }
    }
    return tally;
}

// Among the candidates that beat normal play's card beyond the noise, the
// one with the largest gain. The test is squared on both sides:
// mean > z * sqrt(variance / n), for a gain above 0.
int bestCandidate(const int candidates[], int count, int usualIndex, const Tally& tally) {
    int best = usualIndex;
    double bestGain = 0.0;
    for (int i = 0; i < count; ++i) {
        const double mean = tally.gain[i] / kHardSamples;
        const double variance = tally.gainSquares[i] / kHardSamples - mean * mean;
        const bool beyondNoise = mean * mean * kHardSamples > kHardConfidence * kHardConfidence * variance;
        if (mean > bestGain && beyondNoise) {
            bestGain = mean;
            best = i;
        }
    }
    return candidates[best];
}

}  // namespace

HandEstimate estimateHand(const View& view, ComputerRandom& random) {
    int candidates[kHandSize];
    const int count = candidatesOf(view, candidates);
    HandEstimate estimate;
    estimate.chance.fill(-1.0);
    estimate.error.fill(-1.0);
    // Normal play's card is the one to beat.
    const int usual = chooseNormal(view);
    int usualIndex = 0;
    for (int i = 0; i < count; ++i) {
        if (cardValue(view.hand[candidates[i]]) == cardValue(view.hand[usual])) usualIndex = i;
    }
    const Tally tally = playSamples(view, candidates, count, usualIndex, random);
    for (int position = 0; position < kHandSize; ++position) {
        for (int i = 0; i < count; ++i) {
            if (cardValue(view.hand[candidates[i]]) != cardValue(view.hand[position])) continue;
            const double mean = tally.value[i] / kHardSamples;
            const double variance = tally.valueSquares[i] / kHardSamples - mean * mean;
            estimate.chance[position] = mean;
            estimate.error[position] = std::sqrt(variance > 0 ? variance / kHardSamples : 0.0);
        }
    }
    estimate.choice = bestCandidate(candidates, count, usualIndex, tally);
    return estimate;
}

int chooseHard(const View& view, ComputerRandom& random) {
    int candidates[kHandSize];
    // One card worth weighing needs no weighing.
    if (candidatesOf(view, candidates) == 1) return candidates[0];
    return estimateHand(view, random).choice;
}
