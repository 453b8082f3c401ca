#!/usr/bin/env bash
# Builds the snake and job tests with ThreadSanitizer in build-tsan/ and runs them, halting at the
# first report. Not part of ./test.sh (a separate instrumented build). Last line:
#   tsan tests=<tests run> races=<reports>
#   TSAN_JOBS=N  parallel compile jobs (default 3)
set -uo pipefail
cd "$(dirname "$0")/.."
dir=build-tsan
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEFBITE_SANITIZE=thread >/dev/null || exit 1
cmake --build "$dir" -j"${TSAN_JOBS:-3}" --target test_modes_snake test_engine_jobs >/dev/null || exit 1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
tests=0
races=0
status=0
for t in test_engine_jobs test_modes_snake; do
  log="$dir/$t.tsan.log"
  "$dir/tests/$t" >"$log" 2>&1 || status=1
  n=$(grep -o '^\[  PASSED  \] [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  tests=$((tests + ${n:-0}))
  r=$(grep -c 'WARNING: ThreadSanitizer' "$log" || true)
  races=$((races + r))
  if [ "$r" -gt 0 ]; then sed -n '/WARNING: ThreadSanitizer/,/^SUMMARY/p' "$log" | head -60; fi
done
echo "tsan tests=$tests races=$races"
[ "$status" -eq 0 ] && [ "$races" -eq 0 ]
