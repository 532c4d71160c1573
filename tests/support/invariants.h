// What must hold after every laid card, whatever was typed.
#pragma once

#include <string>

#include "engine/engine.h"

// Empty when all is well; otherwise what is broken.
std::string invariantBreach(const Game& game);
