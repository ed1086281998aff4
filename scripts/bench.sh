#!/usr/bin/env bash
# Builds the benchmarks (optimised, without sanitizers) into build-bench/ and runs them all,
# or only those named as arguments. Without a display they run on a virtual X server, as the
# 3D view's benchmarks draw with OpenGL on a hidden window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build-bench" --parallel "$(nproc)"
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
    mapfile -t programs < <(find "$root/build-bench/bin" -maxdepth 1 -name '*Bench' -type f -executable | sort)
fi
# The server benchmarks (databaseBench, serverBench) use a private MariaDB server, stopped
# whatever the outcome.
source "$root/scripts/mariadb-test-server.sh"
trap stop_mariadb_test_server EXIT
start_mariadb_test_server "$root/build-bench/mariadb-bench"
runner=()
if [ -z "${DISPLAY:-}" ]; then
    runner=(xvfb-run -a -s "-screen 0 1920x1200x24")
fi
for program in "${programs[@]}"; do
    [ -x "$program" ] || program="$root/build-bench/bin/$program"
    "${runner[@]}" "$program" --benchmark_counters_tabular=true
done
