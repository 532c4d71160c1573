#!/usr/bin/env bash
# Plays a scripted session (menu, rules, About, a whole game) under strace,
# with the keys fed one at a time or in bursts of up to 64 bytes, and counts
# the game's writes to standard output against its reads of standard input.
# A prompt should cost one write: the goal is never two writes without a
# read between them; keys that arrive in a burst are taken without a write
# between them.
# Usage: write_count.sh GAME_BINARY [BURST]; prints "name value" lines.
set -euo pipefail
game=$1
burst=${2:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$(dirname "$0")/long_session.sh" >"$work/session"

python3 - "$work/session" "$work/fifo" "$burst" <<'PY' &
import os, sys, time
session, fifo, burst = sys.argv[1], sys.argv[2], int(sys.argv[3])
os.mkfifo(fifo)
data = open(session, "rb").read()
with open(fifo, "wb", buffering=0) as out:
    time.sleep(0.5)  # let the game start and wait at its first prompt
    for at in range(0, len(data), burst):
        try:
            out.write(data[at:at + burst])
        except BrokenPipeError:
            break
        time.sleep(0.002)
PY
feeder=$!
while [ ! -p "$work/fifo" ]; do sleep 0.01; done
strace -o "$work/trace" -e trace=read,write -e signal=none "$game" <"$work/fifo" >/dev/null
wait "$feeder" || true

python3 - "$work/trace" <<'PY'
import re, sys
reads = writes = run = most = 0
for line in open(sys.argv[1]):
    if re.match(r"read\(0,", line):
        reads += 1
        run = 0
    elif re.match(r"write\(1,", line):
        writes += 1
        run += 1
        most = max(most, run)
print("stdin_reads", reads)
print("stdout_writes", writes)
print("most_writes_between_reads", most)
PY
