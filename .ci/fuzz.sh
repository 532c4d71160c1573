#!/usr/bin/env bash
# Builds the whole-program fuzz target and those of the readers (table
# protocol, kept games, saved games) with clang and runs each from its seed
# corpus for a bounded time; a crash, a sanitizer report, a broken
# invariant or an input that runs longer than the timeout fails the run.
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

# One of the readers, from its seed corpus, for a quarter of the time.
fuzzReader() {
  local target=$1 prefix=$2 corpus=$3
  cmake --build build-fuzz -j2 --target "$target"
  work=$(mktemp -d)
  "./build-fuzz/fuzz/$target" -max_total_time="$(( (seconds + 3) / 4 ))" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$prefix-" "$work" "$corpus"
  rm -rf "$work"
}

# The table protocol's decoders, from a few valid frames.
fuzzReader karbunga_fuzz_table table fuzz/table_corpus
# The kept games' reader, from a few records.
fuzzReader karbunga_fuzz_kept_game kept-game fuzz/kept_game_corpus
# The saved game's reader, from a few saved games.
fuzzReader karbunga_fuzz_saved_game saved-game fuzz/saved_game_corpus
