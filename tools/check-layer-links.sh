#!/usr/bin/env bash
# Fails when a layer's library needs a symbol that only a layer above it defines: such an upward
# edge links today only because the program takes every archive whole. Usage:
#   tools/check-layer-links.sh BUILD_DIR
# The layers, bottom to top, as CMakeLists.txt builds them.
set -euo pipefail
build="${1:?usage: check-layer-links.sh BUILD_DIR}"
layers=(engine platform core services combat upgrades ui battle lobby scenes app play)
scratch="$(mktemp -d "${TMPDIR:-/tmp}/rimguard-layers-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
for layer in "${layers[@]}"; do
  archive="$build/librimguard_$layer.a"
  [ -f "$archive" ] || { echo "check-layer-links: $archive is missing" >&2; exit 2; }
  nm --defined-only -g "$archive" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u >"$scratch/$layer.def"
  nm -u "$archive" 2>/dev/null | awk 'NF >= 2 { print $NF }' | sort -u >"$scratch/$layer.undef"
done
failed=0
for i in "${!layers[@]}"; do
  layer="${layers[$i]}"
  : >"$scratch/below"
  for ((j = 0; j <= i; j++)); do cat "$scratch/${layers[$j]}.def" >>"$scratch/below"; done
  sort -u -o "$scratch/below" "$scratch/below"
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    above="${layers[$j]}"
    # needed here, defined above, and not defined at or below
    comm -12 "$scratch/$layer.undef" "$scratch/$above.def" | comm -23 - "$scratch/below" >"$scratch/up" || true
    if [ -s "$scratch/up" ]; then
      failed=1
      echo "check-layer-links: $layer uses what only $above defines:" >&2
      c++filt <"$scratch/up" | sed 's/^/  /' >&2
    fi
  done
done
if [ "$failed" -ne 0 ]; then exit 1; fi
echo "check-layer-links: every layer links against itself and the layers below it"
