// A person's terminal at a table: sits down, draws what the table server
// sends for this seat and sends what the person types.
#pragma once

#include "../menu/options.h"

// Plays at options.table until the person leaves or the table closes;
// returns the exit status.
int playAtTable(const Options& options);
