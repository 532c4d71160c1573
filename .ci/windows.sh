#!/usr/bin/env bash
# Cross-builds the Windows game and plays scripted sessions with it under
# wine: the screens that do not depend on the cards must equal the POSIX
# build's byte for byte, and a whole game must reach its winner.
set -euo pipefail
cd "$(dirname "$0")/.."
posix=${1:-build}/karbunga77

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKARBUNGA_WERROR=ON
cmake --build build-windows -j2
(cd build-windows && cpack -G ZIP)
exe=build-windows/karbunga77.exe

# The zip holds the game and two text files with Windows line ends, and the
# game carries its version information.
python3 - build-windows/karbunga77-1.2.4-windows-x86_64.zip "$exe" <<'PY'
import sys, zipfile
archive, exe = sys.argv[1], sys.argv[2]
folder = "karbunga77-1.2.4-windows-x86_64/"
with zipfile.ZipFile(archive) as z:
    names = sorted(z.namelist())
    assert names == sorted(folder + n for n in ["karbunga77.exe", "LÄSMIG.txt", "LICENS.txt"]), names
    for name in ["LÄSMIG.txt", "LICENS.txt"]:
        text = z.read(folder + name)
        assert text.count(b"\n") > 10 and text.count(b"\n") == text.count(b"\r\n"), name
    assert "type tangenter.txt | karbunga77.exe" in z.read(folder + "LÄSMIG.txt").decode("utf-8")
    assert b"MIT License" in z.read(folder + "LICENS.txt")
data = open(exe, "rb").read()
assert "VS_VERSION_INFO".encode("utf-16-le") in data
for key, value in [("ProductName", "Karbunga 77"), ("FileDescription", "Karbunga 77, kortspel för 2-8 spelare"),
                   ("FileVersion", "1.2.4"), ("ProductVersion", "1.2.4"), ("OriginalFilename", "karbunga77.exe"),
                   ("LegalCopyright", "Copyright (c) 2026 Karbunga 77-utvecklarna, MIT-licensen")]:
    at = data.find(key.encode("utf-16-le"))
    assert at >= 0, key
    assert value.encode("utf-16-le") in data[at:at + 200], key
PY
echo "windows: the zip holds the game, LÄSMIG.txt and LICENS.txt with CR LF, and the version information"

export WINEPREFIX WINEDEBUG=-all
WINEPREFIX=$(mktemp -d)
# Wine's own language is usually English, which the game would follow; the
# comparisons with the POSIX build are in Swedish.
export LANGUAGE=sv
trap 'timeout 30 wineserver -k || true; rm -rf "$WINEPREFIX"' EXIT
timeout 300 wineboot --init >/dev/null 2>&1 || true

session() {  # input, program...
  local input=$1
  shift
  printf '%b' "$input" | timeout 120 "$@"
}

# Menu, bad choices, the four rules pages, About, quit.
menu_walk='0\nx5\ny-1\nzabc\nq2\nabcd3\ne4\n'
session "$menu_walk" "$posix" >windows-expected.out
session "$menu_walk" wine "$exe" >windows-actual.out
cmp windows-expected.out windows-actual.out
echo "windows: menu screens equal the POSIX build's"

# The command line: the version, and a bad option that fails with status 2
# and writes nothing but its two lines on standard error. The C runtime
# ends those lines as Windows does, with CR LF.
test "$(timeout 60 wine "$exe" --version </dev/null | tr -d '\r')" = "karbunga77 1.2.4"
status=0
timeout 60 wine "$exe" --seed=x </dev/null >windows-stdout.out 2>windows-stderr.out || status=$?
test "$status" = 2
test ! -s windows-stdout.out
grep -q '^karbunga77: ogiltigt frö "x"' windows-stderr.out
test "$(wc -l <windows-stderr.out)" = 2
echo "windows: --version and a bad option behave as on POSIX"

# Help and mistakes take the game's own way out (UTF-8 bytes to a pipe, the
# console's own characters on a console), and the arguments come from the
# wide command line, so a mistake echoes what was typed unharmed.
test "$(timeout 60 wine "$exe" '/?' </dev/null | head -n 1)" = "Användning: karbunga77 [FLAGGA]..."
timeout 60 wine "$exe" --help </dev/null >windows-stdout.out
grep -q 'type tangenter.txt | karbunga77.exe' windows-stdout.out
grep -q 'Mer information: LÄSMIG.txt' windows-stdout.out
! grep -q 'man karbunga77' windows-stdout.out
status=0
timeout 60 wine "$exe" --help=1 </dev/null >windows-stdout.out 2>windows-stderr.out || status=$?
test "$status" = 2
test "$(head -n 1 windows-stderr.out)" = 'karbunga77: flaggan "--help" tar inget värde'
status=0
timeout 60 wine "$exe" --level=svår </dev/null >windows-stdout.out 2>windows-stderr.out || status=$?
test "$status" = 2
test "$(head -n 1 windows-stderr.out)" = 'karbunga77: ogiltig nivå "svår" (ska vara easy, normal eller hard)'
echo "windows: help and mistakes in UTF-8, /? and --help=1 as Windows users expect"

# Tables need local sockets: Windows says so plainly.
status=0
timeout 60 wine "$exe" --table=fika </dev/null >windows-stdout.out 2>windows-stderr.out || status=$?
test "$status" = 2
test "$(head -n 1 windows-stderr.out)" = 'karbunga77: spel vid bord finns inte på Windows än'
echo "windows: --table says tables are not available there yet"

# A CR whose LF comes in the next block of a file is still one Enter:
# 4095 empty lines put the CR at the end of the first 4096-byte read.
{ printf '%4095s' '' | tr ' ' '\n'; printf '3\r\nx4\r\n'; } >windows-input.txt
timeout 60 wine "$exe" <windows-input.txt >windows-actual.out
grep -q 'Karbunga 77 :: Om' windows-actual.out
test "$(grep -c 'Val: ' windows-actual.out)" = 2
echo "windows: CR LF split across reads is one Enter"

# English from the catalog inside the game: help, mistakes and screens.
LANGUAGE=en timeout 60 wine "$exe" --help </dev/null >windows-stdout.out
grep -q '^Usage: karbunga77 \[OPTION\]\.\.\.' windows-stdout.out
grep -q 'type keys.txt | karbunga77.exe' windows-stdout.out
status=0
LANGUAGE=en timeout 60 wine "$exe" --seed=x </dev/null >windows-stdout.out 2>windows-stderr.out || status=$?
test "$status" = 2
test "$(head -n 1 windows-stderr.out)" = 'karbunga77: invalid seed "x" (must be 0-4294967295)'
session "$menu_walk" env LANGUAGE=en "$posix" >windows-expected.out
session "$menu_walk" env LANGUAGE=en wine "$exe" >windows-actual.out
cmp windows-expected.out windows-actual.out
grep -q 'Rules (Page 4/4)' windows-actual.out
echo "windows: English help, mistakes and screens, equal to the POSIX build's"

# Colour to a pipe only when asked for always, and then as on POSIX;
# NO_COLOR and auto give today's bytes.
session "$menu_walk" "$posix" --color=always >windows-expected.out
session "$menu_walk" wine "$exe" --color=always >windows-actual.out
cmp windows-expected.out windows-actual.out
grep -q $'\x1b\[1mKarbunga 77 :: Meny\x1b\[0m' windows-actual.out
session "$menu_walk" env NO_COLOR=1 wine "$exe" --colour=auto >windows-actual.out
session "$menu_walk" "$posix" >windows-expected.out
cmp windows-expected.out windows-actual.out
echo "windows: colour to a pipe only with --color=always, equal to the POSIX build's"

# The same seed and keys give the same game as the POSIX build.
seeded='1\n3\nabcabcdefdefghighiabc1\n \n'
session "$seeded" "$posix" --seed=4242 >windows-expected.out
session "$seeded" wine "$exe" --seed=4242 >windows-actual.out
cmp windows-expected.out windows-actual.out
echo "windows: a seeded game equals the POSIX build's"

# The store on Windows itself: the folder in the user's local application
# data, files replaced in place with MoveFileEx, the locks, a failed write
# and a damaged file moved aside; then the game's --stats reads back the
# results the check recorded.
timeout 120 wine build-windows/karbunga_store_check.exe
local_data=$(winepath -u "$(timeout 60 wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
test -f "$local_data/karbunga77/results"
ls "$local_data"/karbunga77/saved-game.damaged-* >/dev/null
test "$(timeout 60 wine "$exe" --stats | tr -d '\r')" = \
  "Mot svåra datorer vid 4 platser: 3 vinster av 3 spel (100 %).
  Längsta vinstsvit 3, nuvarande 3."
echo "windows: the store's folder, atomic replacement, locks and damaged files, and --stats"

# The console's events on a pseudo-terminal: a closed window, a log-off or
# a shut-down saves the game in play; anything else ends it as before.
timeout 600 python3 .ci/windows_console.py build-windows "$local_data/karbunga77"

# A long session with a whole game, whatever the deal.
bash bench/long_session.sh 2000 | timeout 120 wine "$exe" >windows-game.out
grep -q ' vann\.' windows-game.out
echo "windows: a whole game reached its winner"
rm -f windows-expected.out windows-actual.out windows-game.out windows-stdout.out windows-stderr.out windows-input.txt
