#!/usr/bin/env bash
# One long scripted session (menu, rules, About, a whole game) under
# valgrind's memcheck: any error fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash bench/long_session.sh 600 >memcheck-session
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  "$build/karbunga77" <memcheck-session >memcheck.out
grep -q ' vann\.' memcheck.out
rm -f memcheck-session memcheck.out
echo "memcheck: a whole session without an error"
