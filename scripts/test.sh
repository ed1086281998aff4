#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and UBSan and runs them all,
# the server tests against a private MariaDB server.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" test

export QT_QPA_PLATFORM=offscreen
# GCC 12's runtime takes some dynamic TLS blocks for ones with a pre-2.25 glibc header and reads
# past them, which now and then crashes the leak checker's tracer at exit ("Tracer caught
# signal 11"); without that interceptor the blocks are not misread.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:suppressions=$root/tests/asan.supp}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Under a machine shared with other work the slowest test functions (the CGAL references of the
# oriented box, in a sanitizer build) pass the five minutes QtTest gives a function by default.
export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-900000}"

# The server tests run against a private MariaDB server, stopped whatever the outcome.
source "$root/scripts/mariadb-test-server.sh"
trap stop_mariadb_test_server EXIT
start_mariadb_test_server "$root/build-test/mariadb-test"

cd "$root/build-test"
ctest --output-on-failure --parallel "$(nproc)" "$@"
