// Texts that several screens share.
#pragma once

constexpr const char* kSeparator = "------- ------ ----- ---- --- -- -";
constexpr const char* kPressAnyKey = "Tryck på valfri tangent för att fortsätta...";
