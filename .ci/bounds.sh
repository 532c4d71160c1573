#!/usr/bin/env bash
# Input that never makes the game wait: the output goes out in bounded
# pieces, so memory stays near an idle run's whatever the input, and a
# reader that goes away ends the game at once, quietly, with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build}/karbunga77

peak() {  # input file -> the game's peak memory in KiB
  /usr/bin/time -f %M "$game" <"$1" 2>&1 >/dev/null
}
printf '4\n' >bounds-idle.txt
head -c 2000000 < <(yes 3) >bounds-busy.txt
idle=$(peak bounds-idle.txt)
busy=$(peak bounds-busy.txt)
rm -f bounds-idle.txt bounds-busy.txt
echo "bounds: peak memory idle $idle KiB, on 2 MB of typed-ahead input $busy KiB"
test "$busy" -lt $((idle + 4096))

status=0
timeout 30 bash -c "yes 3 | '$game' 2>bounds-err.txt | head -c 100 >/dev/null; exit \${PIPESTATUS[1]}" || status=$?
test "$status" = 1
test ! -s bounds-err.txt
rm -f bounds-err.txt
echo "bounds: a pipe to head -c 100 ends the game at once, quietly, with status 1"
