// Texts that several screens share.
#pragma once

#include "console.h"

constexpr const char* kSeparator = "------- ------ ----- ---- --- -- -";

inline const char* pressAnyKey() { return _("Tryck på valfri tangent för att fortsätta..."); }
