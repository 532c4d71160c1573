/*
 * Keeps the running record of a game; noteTurn must come before a turn's first noteCard, which
 * stamps a leaving seat with the round reached so far.
 */
#include "chronicle.h"

Chronicle startChronicle(int people) {
    Chronicle chronicle;
    chronicle.people = people;
    return chronicle;
}

void noteTurn(Chronicle& chronicle, int seat) {
    const std::uint32_t bit = 1u << seat;
    // Turns 0, 1, 0 after a reverse already start round 2, though seat 2 has not played.
    if (chronicle.playedThisRound & bit) {
        ++chronicle.round;
        chronicle.playedThisRound = 0;
    }
    chronicle.playedThisRound |= bit;
}

void noteCard(Chronicle& chronicle, const LayReport& report) {
    chronicle.cards.push_back(report);
    // Taken after the push, so the seat's own card counts as told.
    chronicle.toldTo[report.seat] = chronicle.cards.size();
    if (report.effect == Effect::Out) {
        chronicle.leftInRound[report.seat] = chronicle.round;
        chronicle.leavingOrder.push_back(report.seat);
    }
}

bool isComputer(const Chronicle& chronicle, int seat) { return seat >= chronicle.people; }

bool personStillIn(const Game& game, const Chronicle& chronicle) {
    for (int seat = 0; seat < chronicle.people; ++seat) {
        if (!game.seats[seat].out) return true;
    }
    return false;
}
