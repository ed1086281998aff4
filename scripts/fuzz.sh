#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz under AddressSanitizer and UBSan.
#   scripts/fuzz.sh [seconds] [target...]
# The long run: each target (default: every one) for the given number of seconds (default
# 600), at most four at once, in a tree of its own (build-fuzz/), whose readers report the
# blocks they pass, so that inputs reaching new code join the corpus. Every seed runs, then
# changed inputs until the seconds are up.
#   scripts/fuzz.sh --driver <driver> [seconds] [target...]
# The long run on a driver already built (the test tree's), without building.
#   scripts/fuzz.sh --short <driver>
# The short run of the test run: every target the driver lists, with a fixed seed and a fixed
# number of changed inputs after the seeds (FUZZ_RUNS, default 24), at most FUZZ_JOBS (default 4) at
# once, on the driver of the test tree.
# Either run fails when a driver ends badly, finds no seed for a target or runs no changed
# input, or when it leaves a finding: inputs that crashed, hung or
# leaked land in fuzz-findings/<target>/ (the short run's in the driver's tree); copy them to
# tests/data/fuzz/<target>/ once the reader is mended, where the test run reads them again.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

short=false
if [ "${1:-}" = "--short" ]; then
    short=true
    driver="${2:?usage: $0 --short <driver>}"
    shift 2
    out="$(dirname "$driver")/../fuzz-findings-short"
    jobs="${FUZZ_JOBS:-4}"
    options=(--seed 1 --runs "${FUZZ_RUNS:-24}")
    seconds=120
elif [ "${1:-}" = "--driver" ]; then
    driver="${2:?usage: $0 --driver <driver> [seconds] [target...]}"
    shift 2
    seconds="${1:-600}"
    shift || true
    out="$(dirname "$driver")/../fuzz-findings"
    jobs="${FUZZ_JOBS:-4}"
    options=()
else
    seconds="${1:-600}"
    shift || true
    export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
    build="$root/build-fuzz"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_SANITIZE=ON \
        -DVELMAR_BUILD_TESTS=ON -DVELMAR_FUZZ_COVERAGE=ON >/dev/null || exit 1
    # The sample project of the tree gives the seeds of the side files.
    cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-4}" --target velmarFuzz sampleProject \
        || exit 1
    driver="$build/bin/velmarFuzz"
    out="$root/fuzz-findings"
    jobs=4
    options=()
fi

export QT_QPA_PLATFORM=offscreen
export QT_QUICK_BACKEND=software
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0:suppressions=$root/tests/asan.supp}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

targets=("$@")
if [ "$short" = true ] || [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <("$driver" --list 2>/dev/null)
    [ ${#targets[@]} -gt 0 ] || { echo "fuzz: $driver lists no targets" >&2; exit 1; }
fi

data="$root/tests/data"
# The files other programs published, read where they lie: the shared folder beside the
# repository (or beside the folder of worktrees).
samples=""
for dir in "$root/../shared/samples" "$root/../../shared/samples"; do
    if [ -d "$dir" ]; then
        samples="$dir"
        break
    fi
done
# The sample project the build makes holds a file of most kinds a project keeps beside it.
built="$(dirname "$driver")/../samples"
[ -d "$built" ] || built=""
# The seeds of a target: the inputs kept for it, the seed folders of its own, and every test
# file and sample whose name ends in its suffix; for a target whose route reads a kind kept
# under another suffix, the files of that kind.
seeds() {
    case "$1" in
        astapp | add.mpp | add.pp) echo "$data"/formats/schedule/msproject-*.xml \
            "$data"/fuzz/mpx/*.xml ;;
        add.dwg) echo "$data"/formats/dxf/fixtures/*.dxf ;;
        add.dwfx) echo "$data"/fuzz/dwf-seeds/model-x.dwf ;;
        add.citygml) find "$data"/formats/citygml -name '*.gml' -size -1024k ;;
        add.x81 | add.x82 | add.x85) echo "$data"/formats/gaeb/samples/*.x8? ;;
        add.d81 | add.d82 | add.d84 | add.d85 | add.d86) echo "$data"/formats/gaeb/samples/*.d8? ;;
        side.prgAP.xml) find "$data" ${built:+"$built"} -name '*.prg.xml' ;;
        ifc) echo "$data/formats/ifc" ;;
        zrixml) echo "$data/formats/zrixml" ;;
        zrb) echo "$data/formats/zrb" ;;
        zr2) echo "$data/formats/zr2" ;;
        pfs) echo "$data/persistence" ;;
        zra) echo "$data/fuzz/zra-seeds" ;;
        bcf | vpxml | clash | qa | qaattr | tsxml) echo "$data/fuzz/xml-seeds/$1" ;;
        mpx | tilos | ppl) echo "$data/formats/schedule" ;;
        dwf) echo "$data/fuzz/dwf-seeds" ;;
        gaeb) echo "$data"/formats/gaeb/samples/*.x8* ;;
    esac
    [ -d "$data/fuzz/$1" ] && echo "$data/fuzz/$1"
    echo "$data"
    [ -n "$samples" ] && echo "$samples"
    [ -n "$built" ] && echo "$built"
}

rm -rf "$out"
mkdir -p "$out"
status=0
running=0
for target in "${targets[@]}"; do
    mkdir -p "$out/$target"
    # shellcheck disable=SC2046
    "$driver" "${options[@]}" "$target" "$seconds" "$out/$target" $(seeds "$target") \
        >"$out/$target.log" 2>&1 &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
for target in "${targets[@]}"; do
    summary="$(grep "^$target executions=" "$out/$target.log")"
    if [ -z "$summary" ]; then
        echo "fuzz: $target ended without its summary:"
        tail -n 30 "$out/$target.log"
        status=1
    else
        echo "$summary"
        if [[ "$summary" == *" mutants=0 "* ]]; then
            echo "fuzz: $target ran no changed input"
            status=1
        fi
    fi
    for finding in "$out/$target"/*; do
        [ -e "$finding" ] || continue
        echo "  finding: $target/$(basename "$finding")"
        status=1
    done
done
[ "$status" -eq 0 ] || echo "fuzz: failed; the logs are in $out"
exit "$status"
