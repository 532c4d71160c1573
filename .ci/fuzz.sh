#!/usr/bin/env bash
# Builds the whole-program fuzz target and the table protocol's with clang
# and runs each from its seed corpus for a bounded time; a crash, a
# sanitizer report, a broken invariant or an input that runs longer than
# the timeout fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKARBUNGA_FUZZ=ON -DKARBUNGA_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -DKARBUNGA_HARD_SAMPLES=20"
cmake --build build-fuzz -j2 --target karbunga_fuzz

work=$(mktemp -d)
findings=build-fuzz/findings
mkdir -p "$findings"
./build-fuzz/fuzz/karbunga_fuzz -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -dict=fuzz/karbunga.dict -artifact_prefix="$findings/" "$work" fuzz/corpus
rm -rf "$work"

# The table protocol's decoders, from a few valid frames, for a quarter of
# the time.
cmake --build build-fuzz -j2 --target karbunga_fuzz_table
work=$(mktemp -d)
./build-fuzz/fuzz/karbunga_fuzz_table -max_total_time="$(( (seconds + 3) / 4 ))" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/table-" "$work" fuzz/table_corpus
rm -rf "$work"

# The kept games' reader, from a few records, for a quarter of the time.
cmake --build build-fuzz -j2 --target karbunga_fuzz_kept_game
work=$(mktemp -d)
./build-fuzz/fuzz/karbunga_fuzz_kept_game -max_total_time="$(( (seconds + 3) / 4 ))" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/kept-game-" "$work" fuzz/kept_game_corpus
rm -rf "$work"

# The saved game's reader, from a few saved games, for a quarter of the time.
cmake --build build-fuzz -j2 --target karbunga_fuzz_saved_game
work=$(mktemp -d)
./build-fuzz/fuzz/karbunga_fuzz_saved_game -max_total_time="$(( (seconds + 3) / 4 ))" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$findings/saved-game-" "$work" fuzz/saved_game_corpus
rm -rf "$work"
