#!/usr/bin/env bash
# Prints the keys of a long scripted session that works for any deal: a bad
# menu choice, the four rules pages, About, then a game for two with the code
# Enter Enter Enter in which card 1 is always laid. Each card is typed as
# three Enters, "1", Enter and a pause key; where no code is asked, the
# Enters are empty lines that the card prompt skips. After the winner, the
# rest is read as player counts that do not fit, until the input ends.
# Usage: long_session.sh [CARDS], 300 cards by default.
set -euo pipefail
printf '0\nx2\nabcd3\ne1\n2\n'
printf '\n%.0s' {1..12}
for _ in $(seq "${1:-300}"); do printf '\n\n\n1\nx'; done
