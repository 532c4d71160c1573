// The information screens: the two rules pages and About.
#pragma once

void showRules();
void showAbout();
