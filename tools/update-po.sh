#!/usr/bin/env bash
# Brings the translations up to date with the sources: po/rimguard.pot extracted anew (the same
# xgettext call as the build's) and every po/LANG.po merged with it, so new texts appear there
# untranslated and texts gone from the game are kept as obsolete entries at the end.
#   tools/update-po.sh            update all
#   tools/update-po.sh LANG       start po/LANG.po for a new language (from the template)
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort)
version=$(sed -n 's/^project(Rimguard VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=tr --keyword=trf --keyword=tr_mark \
  --keyword=trn:1,1 --add-comments=TRANSLATORS: --add-location=file --sort-by-file \
  --package-name=rimguard --package-version="$version" --msgid-bugs-address=rimguard@localhost \
  -o po/rimguard.pot.new "${sources[@]}"
# Only a change of the texts replaces the template (not its creation date alone), so the po files
# do not change when nothing was added.
if [ -f po/rimguard.pot ] && diff -q <(grep -v '^"POT-Creation-Date:' po/rimguard.pot) \
    <(grep -v '^"POT-Creation-Date:' po/rimguard.pot.new) >/dev/null; then
  rm po/rimguard.pot.new
else
  mv po/rimguard.pot.new po/rimguard.pot
fi
if [ $# -gt 0 ]; then
  [ -e "po/$1.po" ] && { echo "po/$1.po exists already" >&2; exit 1; }
  msginit --no-translator --locale="$1" --input=po/rimguard.pot --output-file="po/$1.po"
  echo "po/$1.po: translate every msgstr, then build"
  exit 0
fi
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --add-location=file "$po" po/rimguard.pot
  printf '%s: ' "$po"
  msgfmt --check --statistics -o /dev/null "$po"
done
