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

// Weighs the cards of the hand on the same samples. Unless every card is
// asked for, only the free ones are weighed when there are any: the hard
// level never pays for what it could have had free.
HandEstimate estimateHand(const View& view, ComputerRandom& random, bool everyCard);

int chooseHard(const View& view, ComputerRandom& random);
