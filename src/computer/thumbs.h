// The normal level's rules of thumb, among them: never pay for a card
// while a free one is in hand.
#pragma once

#include "view.h"

// Whether laying the card on the sum costs a chip or all of them. The
// special cards and number cards that make a safe sum are free.
bool costsNow(int card, int tableSum);
bool holdsFreeCard(const View& view);
// Laying the card at the position costs the seat while another card it
// holds would not.
bool avoidablePenalty(const View& view, int position);

// The hand position (0-3) the rules of thumb lay: a safe number card if
// any (the one leaving the next seat the most unseen cards that cost),
// else a double, else a reverse, else one chip rather than all.
int chooseNormal(const View& view);
