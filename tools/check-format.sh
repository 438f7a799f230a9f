#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from .clang-format. Mend with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
# A few clang-format processes, each given many files: starting one takes longer than formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (tools/setup-debian.sh installs it)" >&2
  exit 1
fi
procs="$(nproc)"
if [ "$procs" -gt 4 ]; then procs=4; fi
count="$(git ls-files '*.cpp' '*.h' | wc -l)"
per=$(((count + procs - 1) / procs))
if [ "$per" -lt 1 ]; then per=1; fi
# Each differing line is reported as "FILE:LINE:COL: error: code should be clang-formatted".
report="$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n "$per" -P "$procs" clang-format --dry-run --Werror 2>&1 || true)"
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*clang-format.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: ${#bad[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "mend with: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then  # clang-format itself failed (a file it cannot read)
  printf '%s\n' "$report" >&2
  exit 1
fi
echo "check-format: every C++ file follows .clang-format"
