#!/usr/bin/env bash
# Builds the tests of the worker-thread code (job pool, web requests, the sound loader and the
# main-thread queue it answers on, the snake trail) with ThreadSanitizer in build-tsan/ and runs
# them, halting at the first report. Run by .ci/run after the other suites. Last line:
#   tsan tests=<tests run> races=<reports>
#   TSAN_JOBS=N  parallel compile jobs (default 3)
set -uo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh || exit 1
dir=build-tsan
# The threaded tests, by program: engine (jobs, web requests), framework (sound loader, main-thread
# queue, web awaiter), modes (snake trail).
declare -A filters=(
  [test_engine]="Jobs.*:LoopbackServer.*"
  [test_framework]="SPNativeAudio*:DoOnMainThreadTest.*:WebRequestAwaiterTest.*"
  [test_modes]="Snake*"
)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREEFBITE_SANITIZE=thread >/dev/null || exit 1
cmake --build "$dir" -j"${TSAN_JOBS:-3}" --target "${!filters[@]}" >/dev/null || exit 1
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# ThreadSanitizer cannot map its shadow memory under the widest address randomisation some kernels
# use; running without randomisation avoids that, where the machine allows it.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
tests=0
races=0
status=0
for t in "${!filters[@]}"; do
  log="$dir/$t.tsan.log"
  "${run[@]}" "$dir/tests/$t" --gtest_filter="${filters[$t]}" >"$log" 2>&1 || status=1
  n=$(grep -o '^\[  PASSED  \] [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  tests=$((tests + ${n:-0}))
  r=$(grep -c 'WARNING: ThreadSanitizer' "$log" || true)
  races=$((races + r))
  if [ "$r" -gt 0 ]; then sed -n '/WARNING: ThreadSanitizer/,/^SUMMARY/p' "$log" | head -60; fi
  if [ "$r" -eq 0 ] && ! grep -q '^\[  PASSED  \]' "$log"; then tail -20 "$log"; fi
done
echo "tsan tests=$tests races=$races"
[ "$status" -eq 0 ] && [ "$races" -eq 0 ]
