#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy: likely bugs, needless copies, the static analyzer)
# on the game's C++ sources (src/) a change touched, and fails on any finding. Usage:
#   tools/check-tidy.sh [BASE [BUILD_DIR]]
# BASE: the commit the change is measured from (default HEAD~1, the last commit's first parent;
# "all" checks every source). BUILD_DIR holds compile_commands.json (default build-test).
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-HEAD~1}"
build="${2:-build-test}"
if ! command -v clang-tidy >/dev/null; then
  echo "check-tidy: clang-tidy is not installed (tools/setup-debian.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing: configure the build first" >&2
  exit 1
fi
if [ "$base" != all ] && ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check-tidy: $base is not in this clone; checking every source"
  base=all
fi
if [ "$base" = all ]; then
  mapfile -t files < <(git ls-files 'src/*.cpp')
else
  # A header counts through the sources that include it: its findings show there.
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" HEAD -- 'src/*.cpp')
fi
# Only the sources the build compiles (the window module's are there too).
compiled=()
for f in "${files[@]}"; do
  grep -qF "\"file\": \"$PWD/$f\"" "$build/compile_commands.json" && compiled+=("$f")
done
if [ ${#compiled[@]} -eq 0 ]; then
  echo "check-tidy: no C++ source changed since $base"
  exit 0
fi
jobs="$(nproc)"
log="$(mktemp "${TMPDIR:-/tmp}/rimguard-tidy-XXXXXX")"
trap 'rm -f "$log"' EXIT
# -Wno-restrict is GCC's: clang does not know it.
if printf '%s\0' "${compiled[@]}" | xargs -0 -P "$jobs" -n 2 clang-tidy -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option >"$log" 2>&1; then
  echo "check-tidy: ${#compiled[@]} source(s) clean"
else
  grep -E "(error|warning): " "$log" | sort -u >&2 || cat "$log" >&2
  echo "check-tidy: findings in the sources changed since $base" >&2
  exit 1
fi
