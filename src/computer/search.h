// The hard level: plays sampled deals that fit the seat's view forward
// with the rules of thumb, and scores where they lead.
#pragma once

#include <array>

#include "view.h"

// How many sampled deals are played out for each card weighed, and how
// many cards ahead each playout goes. The fuzzing build asks for a few
// deals only: its time is for the input, and the tips a person can ask for
// at any card would spend it thinking.
#ifdef KARBUNGA_HARD_SAMPLES
constexpr int kHardSamples = KARBUNGA_HARD_SAMPLES;
#else
constexpr int kHardSamples = 2000;
#endif
constexpr int kHardHorizon = 16;
// How many standard errors a card must beat normal play's card by.
constexpr double kHardConfidence = 1.0;

// What the samples say of a hand.
struct HandEstimate {
    // For each hand position: the seat's chance to win after laying that
    // card, and that figure's standard error; negative for a card that
    // was not weighed.
    std::array<double, kHandSize> chance{};
    std::array<double, kHandSize> error{};
    // The position the hard level lays.
    int choice = 0;
};

// Weighs every card of the hand on the same samples, costly ones too: the
// tips show them all, and the hard level lays the card they say is best.
HandEstimate estimateHand(const View& view, ComputerRandom& random);

// The card estimateHand chooses, without weighing a hand that holds only
// one value.
int chooseHard(const View& view, ComputerRandom& random);
