// The rules pages, for both menus.
#pragma once

// Four pages, each waiting for a key before the next; the last is left on
// the screen for its caller's pause.
void showRules();
