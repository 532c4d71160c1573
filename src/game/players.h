// The secret codes of the seats at the table and the screen where they are
// chosen. The cards and chips are the engine's; the codes only guard the
// screen.
#pragma once

#include <array>

#include "../console/console.h"
#include "../engine/engine.h"
#include "chronicle.h"

using Codes = std::array<Code, kMaxPlayers>;

bool codeMatches(const Code& stored, const Code& typed);

// The code screen: every one of count seats chooses and confirms a code,
// each asked for by its name.
void setupCodes(int count, Codes& codes, const SeatNames& names = {});
