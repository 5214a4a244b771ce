#!/usr/bin/env bash
# The retry runs a program again only for the tracer crash after passing tests. Each case is a fake
# test program that prints what it is given on its first run and passes on the second, and the
# exit code the retry must end with.
set -u
retry="$(dirname "$0")/../lsan-tracer-retry.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tracer=$'Tracer caught signal 11: addr=0xf2a0\n==1==LeakSanitizer has encountered a fatal error.'
failures=0
check() {  # name, first run's output, expected exit code
    local name="$1" output="$2" expected="$3"
    rm -f "$work/ran"
    cat >"$work/fake" <<FAKE
#!/usr/bin/env bash
if [ -e "$work/ran" ]; then echo '[  PASSED  ] 1 test.'; exit 0; fi
touch "$work/ran"
printf '%s\n' "\$1"
exit 1
FAKE
    chmod +x "$work/fake"
    bash "$retry" "$work/fake" "$output" >/dev/null 2>&1
    local rc=$?
    if [ "$rc" -ne "$expected" ]; then
        echo "FAIL $name: exit $rc, expected $expected"
        failures=$((failures + 1))
    fi
}
check "tracer crash after passing tests" $'[  PASSED  ] 3 tests.\n'"$tracer" 0
check "failed test" $'[  FAILED  ] A.B\n'"$tracer" 1
check "leak found" $'[  PASSED  ] 1 test.\n==1==ERROR: LeakSanitizer: detected memory leaks\n'"$tracer" 1
check "undefined behaviour" $'x.cpp:3: runtime error: signed overflow\n[  PASSED  ] 1 test.\n'"$tracer" 1
check "half the signature" $'[  PASSED  ] 1 test.\nTracer caught signal 11' 1
check "no test result" "$tracer" 1
check "plain failure" $'[  PASSED  ] 1 test.' 1
# A second tracer crash is not run a third time.
cat >"$work/always" <<FAKE
#!/usr/bin/env bash
echo '[  PASSED  ] 1 test.'; printf '%s\n' "$tracer"; exit 1
FAKE
chmod +x "$work/always"
bash "$retry" "$work/always" >"$work/out" 2>&1
rc=$?
runs=$(grep -c 'PASSED' "$work/out")
if [ "$rc" -ne 1 ] || [ "$runs" -ne 2 ]; then
    echo "FAIL second tracer crash: exit $rc after $runs runs, expected 1 after 2"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all cases as expected"
exit "$failures"
