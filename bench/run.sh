#!/usr/bin/env bash
# Runs every benchmark once and writes bench/RESULTS.md: the game's own
# speed, writes per prompt, start-up and memory beside their floors, and the
# lone-Escape wait. Needs: cmake, g++, libbenchmark-dev, strace, hyperfine,
# time (Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKARBUNGA_BENCH=ON -DKARBUNGA_TESTS=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
game=$build/karbunga77
printf '4\n' >"$work/quit"

"$build/bench/karbunga_bench" --benchmark_format=json --benchmark_out="$work/bench.json" \
  --benchmark_out_format=json >/dev/null
bash bench/write_count.sh "$game" >"$work/writes.txt"
bash bench/write_count.sh "$game" 64 >"$work/writes-burst.txt"
hyperfine --warmup 10 --runs 200 --export-json "$work/startup.json" \
  "$game < $work/quit" "$build/bench/floor_c < $work/quit" >/dev/null 2>&1
# The same in English, which loads the catalog.
hyperfine --warmup 10 --runs 200 --export-json "$work/startup-english.json" \
  "LANGUAGE=en $game < $work/quit" "$build/bench/floor_c < $work/quit" >/dev/null 2>&1
# Below 5 ms the shell's own time is hard to subtract; without a shell the
# input is empty, so both programs stop at their first read instead.
hyperfine -N --warmup 10 --runs 300 --export-json "$work/startup-no-shell.json" \
  "$game" "$build/bench/floor_c" >/dev/null 2>&1
for program in "$game" "$build/bench/floor_iostream"; do
  for _ in 1 2 3 4 5; do /usr/bin/time -f '%M' "$program" <"$work/quit" 2>&1 >/dev/null | tail -n 1; done \
    | sort -n | sed -n 3p
done >"$work/memory.txt"
"$build/bench/karbunga_escape_latency" >"$work/escape.txt"
"$build/bench/karbunga_arena" --games 3000 --levels hard,normal,normal,normal --seed 1 >"$work/arena-hard.txt"
"$build/bench/karbunga_arena" --games 2000 --levels hard,normal,normal,normal --seed 13 >"$work/arena-hard-13.txt"
"$build/bench/karbunga_arena" --games 20000 --levels normal,easy,easy,easy --seed 2026 >"$work/arena-easy.txt"
"$build/bench/karbunga_arena" --games 20000 --levels normal,normal,normal,normal --seed 2026 >"$work/arena-normal.txt"
"$build/bench/karbunga_table_load" 200 10 100 >"$work/table-paced.txt"
"$build/bench/karbunga_table_load" 200 10 0 >"$work/table-flat.txt"
"$build/bench/karbunga_table_load" 1000 10 100 1 >"$work/table-watched.txt"
# The same at a person's pace: a card a second after one's turn, every
# person in step, and then each taking half a second to a second and a half.
"$build/bench/karbunga_table_load" 1000 10 1000 1 >"$work/table-watched-step.txt"
"$build/bench/karbunga_table_load" 1000 10 1000 1 500 >"$work/table-watched-human.txt"

python3 - "$work" bench/RESULTS.md <<'PY'
import json, os, platform, subprocess, sys, datetime
work, out = sys.argv[1], sys.argv[2]

def pairs(name):
    return dict(line.split() for line in open(os.path.join(work, name)) if line.strip())

bench = {b["name"]: b for b in json.load(open(os.path.join(work, "bench.json")))["benchmarks"]}
writes = pairs("writes.txt")
burst = pairs("writes-burst.txt")
escape = pairs("escape.txt")
def medians(name):
    return [r["median"] * 1000 for r in json.load(open(os.path.join(work, name)))["results"]]

game_ms, floor_ms = medians("startup.json")
english_ms, english_floor_ms = medians("startup-english.json")
bare_game_ms, bare_floor_ms = medians("startup-no-shell.json")
game_kb, floor_kb = (int(x) for x in open(os.path.join(work, "memory.txt")).read().split())
def arena(name):
    lines = open(os.path.join(work, name)).read().splitlines()
    levels = {l.split(":")[0]: l.split(": ", 1)[1] for l in lines if " wins of " in l}
    avoidable = {l.split(":")[0]: l.split("penalties ", 1)[1] for l in lines if "avoidable penalties" in l}
    share = {k: float(v.split(", ")[1].split("%")[0]) for k, v in levels.items()}
    speed = float(next(l for l in lines if l.startswith("games per second")).split(": ")[1])
    p99 = float(next(l for l in lines if l.startswith("decision ms")).split("p99 ")[1])
    return levels, share, speed, p99, avoidable

hard_levels, hard_share, _, hard_p99, hard_avoidable = arena("arena-hard.txt")
hard_levels_13, _, _, _, _ = arena("arena-hard-13.txt")
easy_levels, easy_share, _, _, _ = arena("arena-easy.txt")
_, _, normal_speed, _, _ = arena("arena-normal.txt")
paced = pairs("table-paced.txt")
flat = pairs("table-flat.txt")
watched = pairs("table-watched.txt")
step = pairs("table-watched-step.txt")
human = pairs("table-watched-human.txt")
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "unknown")

def met(ok):
    return "met" if ok else "**not met**"

startup_ratio = game_ms / floor_ms
memory_ratio = game_kb / floor_kb
most = int(writes["most_writes_between_reads"])
most_burst = int(burst["most_writes_between_reads"])
esc_max = float(escape["escape_latency_max_ms"])
split = int(escape["arrow_keys_split"])
game = bench["wholeGameBench"]
def news(cards):
    return bench[f"newsScreenBench/{cards}"]["cpu_time"]
engine_games = bench["engineGamesBench"]["games_per_second"]
copy_ns = bench["copyGameBench"]["real_time"]

lines = [
    "# Benchmark results",
    "",
    f"Measured by `bench/run.sh` on {datetime.date.today().isoformat()}: {cpu}, "
    f"{os.cpu_count()} cores, {platform.system()} {platform.release()}.",
    "",
    "| figure | value | goal | |",
    "|---|---|---|---|",
    f"| `buildDeck` | {bench['buildDeckBench']['real_time']:.0f} ns | (measured only) | |",
    f"| `mergeShuffle` of 56 cards | {bench['mergeShuffleBench']['real_time']:.0f} ns | (measured only) | |",
    f"| one turn screen into the output buffer | {bench['turnScreenBench']['real_time']:.0f} ns | (measured only) | |",
    f"| a turn screen with 1000 / 10000 / 100000 cards of news, folded to 24 rows (processor time) | {news(1000):.1f} / {news(10000):.1f} / {news(100000):.0f} ms, {news(100000) / 100:.2f} us a card | linear in the news | {met(news(100000) < 200 * news(1000))} |",
    f"| whole 8-player game, in-process | {game['games_per_second']:.0f} games/s | (measured only) | |",
    f"| whole 4-seat game on the engine alone, one thread | {engine_games:.0f} games/s | at least 100000 games/s | {met(engine_games >= 100000)} |",
    f"| copy of a game in play | {copy_ns:.1f} ns, a plain byte copy (trivially copyable, nothing on the heap) | under 100 ns | {met(copy_ns < 100)} |",
    f"| writes to standard output / reads of standard input | {writes['stdout_writes']} / {writes['stdin_reads']} | | |",
    f"| most writes between two reads, keys one at a time | {most} | 1 (one write per prompt) | {met(most <= 1)} |",
    f"| writes / reads with keys in bursts of 64 bytes | {burst['stdout_writes']} / {burst['stdin_reads']} | fewer writes than one at a time | {met(int(burst['stdout_writes']) < int(writes['stdout_writes']))} |",
    f"| most writes between two reads, keys in bursts | {most_burst} | 1 | {met(most_burst <= 1)} |",
    f"| start-up to exit, input \"4\" (median) | {game_ms:.2f} ms, bare C {floor_ms:.2f} ms: {startup_ratio:.2f} x | at most 1.5 x | {met(startup_ratio <= 1.5)} |",
    f"| the same in English, LANGUAGE=en (median) | {english_ms:.2f} ms, bare C {english_floor_ms:.2f} ms: {english_ms / english_floor_ms:.2f} x | (measured only) | |",
    f"| the same with no shell and no input (median) | {bare_game_ms:.2f} ms, bare C {bare_floor_ms:.2f} ms: {bare_game_ms / bare_floor_ms:.2f} x | at most 1.5 x | {met(bare_game_ms / bare_floor_ms <= 1.5)} |",
    f"| peak resident memory | {game_kb} KB, bare C++ iostreams {floor_kb} KB: {memory_ratio:.2f} x | at most 1.5 x | {met(memory_ratio <= 1.5)} |",
    f"| lone Escape to \"*\" on a pseudo-terminal | median {escape['escape_latency_median_ms']} ms, max {esc_max} ms | at most 60 ms | {met(esc_max <= 60)} |",
    f"| arrow keys split into keys | {split} of {escape['arrow_keys_sent']} | never | {met(split == 0)} |",
    f"| hard against three normal, 4 seats (seed 13 beside) | hard: {hard_levels['hard']}; seed 13: {hard_levels_13['hard']} | at least 35.5% over 3000 games on seed 1 | {met(hard_share['hard'] >= 35.5)} |",
    f"| chips paid by hard while it held a free card, seed 1 | {hard_avoidable['hard'].replace(' decisions', '')} decisions with a free card | (measured only) | |",
    f"| chips paid by normal while it held a free card, seed 1 | {hard_avoidable['normal'].replace(' decisions', '')} decisions with a free card | (measured only) | |",
    f"| normal against three easy, 4 seats | normal: {easy_levels['normal']} | at least 95% over 20000 games | {met(easy_share['normal'] >= 95)} |",
    f"| a hard decision, 99th percentile | {hard_p99:.1f} ms | at most 50 ms | {met(hard_p99 <= 50)} |",
    f"| four normal computers, headless | {normal_speed:.0f} games/s | at least 100000 games/s | {met(normal_speed >= 100000)} |",
    f"| table server, 200 tables, people typing 100 ms after their turn: card typed to every seat of its table | median {float(paced['median_ms']):.2f} ms, p99 {float(paced['p99_ms']):.2f} ms ({paced['cards_laid']} cards in {paced['seconds']} s) | p99 at most 10 ms | {met(float(paced['p99_ms']) <= 10)} |",
    f"| the same with people typing at once, flat out | median {float(flat['median_ms']):.2f} ms, p99 {float(flat['p99_ms']):.2f} ms ({flat['cards_laid']} cards in {flat['seconds']} s) | (measured only) | |",
    f"| table server memory per table | {float(paced['kb_per_table']):.1f} KB ({paced['idle_kb']} KB idle, {paced['peak_kb']} KB with 200 tables) | at most 200 KB | {met(float(paced['kb_per_table']) <= 200)} |",
    f"| table server processor time per card laid | {float(paced['cpu_us_per_card']):.1f} us paced, {float(flat['cpu_us_per_card']):.1f} us flat out | (measured only) | |",
    f"| table server, 1000 tables with a watcher each, people typing 100 ms after their turn: card typed to every seat and watcher of its table | median {float(watched['median_ms']):.2f} ms, p99 {float(watched['p99_ms']):.2f} ms ({watched['cards_laid']} cards in {watched['seconds']} s) | p99 at most 10 ms | {met(float(watched['p99_ms']) <= 10)} |",
    f"| the same with people typing 1 s after their turn, every person in step | median {float(step['median_ms']):.2f} ms, p99 {float(step['p99_ms']):.2f} ms ({step['cards_laid']} cards in {step['seconds']} s) | p99 at most 10 ms | {met(float(step['p99_ms']) <= 10)} |",
    f"| the same with people typing 0.5 to 1.5 s after their turn | median {float(human['median_ms']):.2f} ms, p99 {float(human['p99_ms']):.2f} ms ({human['cards_laid']} cards in {human['seconds']} s) | p99 at most 10 ms | {met(float(human['p99_ms']) <= 10)} |",
    f"| table server processor time per card laid, 1000 tables with a watcher each | {float(watched['cpu_us_per_card']):.1f} us at 100 ms, {float(step['cpu_us_per_card']):.1f} us at 1 s in step, {float(human['cpu_us_per_card']):.1f} us at 0.5 to 1.5 s | (measured only) | |",
    f"| cores busy during the 1000-table runs (of {os.cpu_count()}): server / its clients / every other process; load average | 100 ms: {watched['server_cores']} / {watched['client_cores']} / {watched['other_cores']}, {watched['load_average']}; 1 s in step: {step['server_cores']} / {step['client_cores']} / {step['other_cores']}, {step['load_average']}; 0.5 to 1.5 s: {human['server_cores']} / {human['client_cores']} / {human['other_cores']}, {human['load_average']} | (measured only) | |",
    f"| table server memory per table, 1000 tables with a watcher each | {float(watched['kb_per_table']):.1f} KB ({watched['idle_kb']} KB idle, {watched['peak_kb']} KB with 1000 tables) | at most 50 KB | {met(float(watched['kb_per_table']) <= 50)} |",
    "",
    "The writes are counted under strace with the keys of a session (menu, rules,",
    "About, a whole game) fed one at a time, so that the game waits at every",
    "prompt. Start-up is timed by hyperfine, which subtracts the shell; memory",
    "is the median of five runs of `/usr/bin/time`. The computer players are",
    "measured by `karbunga_arena` on one thread, with the seats rotating so",
    "that every level sits in every seat equally often.",
    "",
    "The table server is measured by `karbunga_table_load`: 200 tables of two",
    "scripted people and two normal computers each, all playing at once over",
    "the server's socket, the people laying the first card of their hand. A",
    "card's time runs from the person's message to the moment both people at",
    "its table have the view that follows; memory is the server's resident",
    "size, and its processor time is divided by the cards laid meanwhile.",
    "With watchers, 1000 such tables each have one more connection that only",
    "watches, and a card's time runs until both people and the watcher have",
    "the view that follows. The people type 100 ms after their turn, and again",
    "about a second after it, as people at a keyboard rather do; the computers",
    "lay at once, so that a table whose people are out plays flat out. Tables",
    "that start together and whose people all take one time stay in step: at",
    "1 s all 1000 people type within the same tenth of a second, so the run",
    "where each takes 0.5 to 1.5 s is the one like people. The other",
    "processes' cores are the machine's busy time less the server's and the",
    "clients': the figures are the server's own only where that is near 0.",
    "",
]
open(out, "w").write("\n".join(lines))
print("\n".join(lines))
PY
