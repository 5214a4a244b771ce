#!/usr/bin/env bash
# Runs one test program under the sanitizers and runs it once more, only when the first run failed
# because LeakSanitizer's own stop-the-world tracer crashed at exit after every test had passed.
# That crash is in the sanitizer runtime, not in the program: it reads the thread-local blocks of
# libraries the program loaded and unloaded (the print support's), before any leak is looked for.
# The second run leaves thread-local memory out of the roots (use_tls=0), which can only report
# more leaks, never fewer. Anything else (a failed test, a leak or other sanitizer report, a crash
# of the program, a second tracer crash) keeps its exit code.
set -u
log="$(mktemp "${TMPDIR:-/tmp}/lsan-retry.XXXXXX")"
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
[ "$rc" -eq 0 ] && exit 0
grep -q 'Tracer caught signal' "$log" || exit "$rc"
grep -q 'LeakSanitizer has encountered a fatal error' "$log" || exit "$rc"
grep -qE 'ERROR: [A-Za-z]+Sanitizer|SUMMARY: [A-Za-z]+Sanitizer|runtime error:' "$log" && exit "$rc"
grep -qF '[  FAILED  ]' "$log" && exit "$rc"
grep -qF '[  PASSED  ]' "$log" || exit "$rc"
echo "lsan-tracer-retry: every test passed but LeakSanitizer's tracer crashed at exit; running once more"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}use_tls=0" "$@"
