#!/usr/bin/env bash
# The English catalog matches the code: the template lists exactly the
# texts the code marks, every one of them has its English, no entry is
# left that the code no longer uses, and msgfmt --check has nothing to
# say. Both manual pages render without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

texts() {  # the msgids of a catalog, one block each, in order
  msgcat --no-location --no-wrap --sort-output "$1" | sed -n '/^msgid ""$/,/^$/!p' | grep -v '^msgstr'
}
bash po/update.sh "$work/karbunga77.pot"
diff <(texts "$work/karbunga77.pot") <(texts po/karbunga77.pot)
echo "catalog: po/karbunga77.pot lists exactly the texts the code marks"

msgmerge --quiet --no-fuzzy-matching po/en.po "$work/karbunga77.pot" -o "$work/merged.po"
for kind in --untranslated --only-fuzzy --only-obsolete; do
  left=$(msgattrib "$kind" "$work/merged.po")
  if [ -n "$left" ]; then
    echo "catalog: po/en.po has entries that are $kind:"
    echo "$left"
    exit 1
  fi
done
echo "catalog: every marked text has its English, and every entry is used"

said=$(msgfmt --check --check-accelerators -o /dev/null po/en.po 2>&1)
if [ -n "$said" ]; then
  echo "$said"
  exit 1
fi
echo "catalog: msgfmt --check has nothing to say"

for page in "$build/karbunga77.6" "$build/en/karbunga77.6"; do
  warnings=$(groff -k -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    exit 1
  fi
done
echo "catalog: the Swedish and the English manual pages render without warnings"
