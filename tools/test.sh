#!/usr/bin/env bash
# Checks the C++ formatting, builds everything and runs every test (unit tests, headless
# scripts, window screenshots under Xvfb, then the browser build under node and in headless
# Chromium); then builds the suite again with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-sanitize/ and runs it the same way, in parallel: a memory error, a leak of ours or
# any undefined behaviour fails the run. Benchmarks are built, not run: see bench/README.md.
# RIMGUARD_SANITIZE=0 skips the sanitizer pass while iterating; CI always runs both.
# RIMGUARD_JOBS=N builds and tests with N jobs instead of one a core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
bash tools/check-format.sh
# One compiler job a core, but no more than the free memory holds (about 1 GB a job with the
# sanitizers), so a small machine does not kill its own build.
jobs="${RIMGUARD_JOBS:-$(nproc)}"  # fewer on a shared machine
mem_jobs="$(awk '/MemAvailable/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo "$jobs")"
if [ "${mem_jobs:-0}" -lt 1 ]; then mem_jobs=1; fi
if [ "$mem_jobs" -lt "$jobs" ]; then jobs="$mem_jobs"; fi

# Window tests need a display: a virtual one when there is none.
with_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
  else
    "$@"
  fi
}

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j "$jobs"
(cd build-test && with_display ctest --output-on-failure -j "$jobs")
# The browser build against the native program (tools/test-web.sh); RIMGUARD_WEB=0 skips it while
# iterating, CI always runs it.
if [ "${RIMGUARD_WEB:-1}" != 0 ] || [ "${CI:-}" = true ]; then
  RIMGUARD_WEB_JOBS="$jobs" bash tools/test-web.sh build-test/rimguard
fi

if [ "${RIMGUARD_SANITIZE:-1}" = 0 ] && [ "${CI:-}" != true ]; then
  echo "sanitizer pass skipped (RIMGUARD_SANITIZE=0)"
  exit 0
fi
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMGUARD_SANITIZE=ON \
  -DRIMGUARD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
# The GL driver is loaded by the window stack and unloaded again before the leak check, which
# would leave its one-time allocations without a library name to suppress them by: keep it
# loaded for the whole run.
multiarch="$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)"
preload=""
for lib in "/usr/lib/$multiarch/libGLX_mesa.so.0" "/usr/lib/$multiarch/dri/swrast_dri.so"; do
  if [ -e "$lib" ]; then preload="$preload $lib"; fi
done
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:verify_asan_link_order=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# A copy outside the tree: the install test runs the program with the source tree hidden.
suppressions="$(mktemp "${TMPDIR:-/tmp}/rimguard-lsan-XXXXXX.supp")"
trap 'rm -f "$suppressions"' EXIT
cp tools/lsan-window-stack.supp "$suppressions"
export LSAN_OPTIONS="suppressions=$suppressions"
(cd build-sanitize && with_display env LD_PRELOAD="${preload# }" ctest --output-on-failure -j "$jobs")
