#!/usr/bin/env bash
# Extracts the marked texts into po/karbunga77.pot and brings po/en.po up
# to date with it; new texts then wait there for their English.
set -euo pipefail
cd "$(dirname "$0")/.."
sources=$(git ls-files 'src/*.cpp' 'src/*.h' | sort)
# shellcheck disable=SC2086
xgettext --from-code=UTF-8 --language=C++ --keyword=_ --keyword=N_ --keyword=P_:1,2 \
  --add-comments=TRANSLATORS: --package-name=karbunga77 --package-version=1.2.4 \
  --msgid-bugs-address=karbunga77@users.noreply.invalid --sort-by-file \
  -o "${1:-po/karbunga77.pot}" $sources
if [ $# -eq 0 ] && [ -f po/en.po ]; then
  msgmerge --quiet --update --backup=none --no-fuzzy-matching po/en.po po/karbunga77.pot
fi
