#!/usr/bin/env bash
# The manual page renders cleanly; cmake --install and the .deb put the game,
# its page, its documents and its completion where they belong; lintian
# finds nothing to warn of; two builds of the package in two folders are
# the same bytes; the installed game plays a session.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
session='2\nxyzw4\n'

warnings=$(groff -k -man -Tutf8 -ww "$build/karbunga77.6" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi

prefix=$(mktemp -d)
cmake --install "$build" --prefix "$prefix"
test -x "$prefix/games/karbunga77"
test -f "$prefix/share/man/man6/karbunga77.6.gz"
test -f "$prefix/share/man/en/man6/karbunga77.6.gz"
test -f "$prefix/share/locale/en/LC_MESSAGES/karbunga77.mo"
# An installed game finds its catalog beside it, wherever the prefix is.
LANGUAGE=en "$prefix/games/karbunga77" --help | grep -q '^Usage: karbunga77'
test -f "$prefix/share/doc/karbunga77/copyright"
test -f "$prefix/share/bash-completion/completions/karbunga77"

# The package, twice, from clean folders elsewhere, dated by the last commit.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
debs=()
for copy in 1 2; do
  folder=$(mktemp -d)/build-$copy
  cmake -S . -B "$folder" -DKARBUNGA_TESTS=OFF >/dev/null
  cmake --build "$folder" -j2 >/dev/null
  (cd "$folder" && cpack -G DEB >/dev/null)
  debs+=("$(ls "$folder"/karbunga77_1.2.4-1_*.deb)")
done
cmp "${debs[0]}" "${debs[1]}"
echo "package: two builds in two folders are byte for byte the same"
deb=${debs[0]}

report=$(lintian --info "$deb" 2>&1 | grep -v '^running with root' || true)
if printf '%s\n' "$report" | grep -qE '^[EW]: '; then
  printf '%s\n' "$report"
  exit 1
fi
echo "package: lintian reports no error and no warning"

root=$(mktemp -d)
dpkg -x "$deb" "$root"
test "$(zcat "$root/usr/share/doc/karbunga77/changelog.gz")" = "$(cat NEWS.md)"
printf "$session" | "$build/karbunga77" >package-expected.out
printf "$session" | "$root/usr/games/karbunga77" >package-actual.out
cmp package-expected.out package-actual.out
grep -q 'Regler (Sida 4/4)' package-actual.out

apt-get install -y "$deb"
man -w karbunga77
MANWIDTH=80 man karbunga77 | grep -q 'kortspel för 2'
MANWIDTH=80 man -L en karbunga77 | grep -q 'card game for 2'
printf '3\nx4\n' | LANGUAGE=en /usr/games/karbunga77 | grep -q 'Karbunga 77 :: About'
printf "$session" | /usr/games/karbunga77 | cmp - package-expected.out
# The completion as bash loads it: the options, the levels after --level and
# the choices after --color.
completion=/usr/share/bash-completion/completions/karbunga77
bash -c "source $completion; complete -p karbunga77" | grep -q '_karbunga77 karbunga77'
levels=$(bash -c "source $completion; COMP_WORDS=(karbunga77 --level h); COMP_CWORD=2; _karbunga77; echo \${COMPREPLY[*]}")
test "$levels" = hard
options=$(bash -c "source $completion; COMP_WORDS=(karbunga77 --); COMP_CWORD=1; _karbunga77; echo \${COMPREPLY[*]}")
test "$options" = "--computers= --level= --seed= --table= --name= --allow= --socket= --language= --turn-time= --tips= --watch --color= --colour= --names= --stats --games --replay --help --version"
colours=$(bash -c "source $completion; COMP_WORDS=(karbunga77 --color = a); COMP_CWORD=3; _karbunga77; echo \${COMPREPLY[*]}")
test "$colours" = "auto always"
apt-get remove -y karbunga77
rm -rf "$prefix" "$root" "$(dirname "$(dirname "${debs[0]}")")" "$(dirname "$(dirname "${debs[1]}")")" \
  package-expected.out package-actual.out
echo "package: installs, shows its manual page, completes its options and plays"
