#!/usr/bin/env bash
# The manual page renders cleanly; cmake --install and the .deb put the game
# and its page where they belong; the installed game plays a session.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
session='2\nx\ny\n4\n'

warnings=$(groff -k -man -Tutf8 -ww "$build/karbunga77.6" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "$warnings"
  exit 1
fi

prefix=$(mktemp -d)
cmake --install "$build" --prefix "$prefix"
test -x "$prefix/bin/karbunga77"
test -f "$prefix/share/man/man6/karbunga77.6"

(cd "$build" && rm -f karbunga77_*.deb && cpack -G DEB)
deb=$(ls "$PWD/$build"/karbunga77_1.2.4_*.deb)
root=$(mktemp -d)
dpkg -x "$deb" "$root"
printf "$session" | "$build/karbunga77" >package-expected.out
printf "$session" | "$root/usr/bin/karbunga77" >package-actual.out
cmp package-expected.out package-actual.out
grep -q 'Regler (Sida 2/2)' package-actual.out

apt-get install -y "$deb"
man -w karbunga77
MANWIDTH=80 man karbunga77 | grep -q 'kortspel för 2'
printf "$session" | karbunga77 | cmp - package-expected.out
apt-get remove -y karbunga77
rm -rf "$prefix" "$root" package-expected.out package-actual.out
echo "package: installs, shows its manual page and plays"
