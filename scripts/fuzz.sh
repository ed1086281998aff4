#!/usr/bin/env bash
# Runs every fuzz target of tests/fuzz for the given number of seconds (default 600), at most
# four at once, under AddressSanitizer and UBSan in a tree of its own (build-fuzz/), whose
# readers report the blocks they pass, so that inputs reaching new code join the corpus.
#   scripts/fuzz.sh [seconds] [target...]
# Inputs that crashed or hung land in fuzz-findings/<target>/; copy them to
# tests/data/fuzz/<target>/ once the reader is mended, where the test run reads them again.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ifc zrixml zrb zr2 pfs zra bcf vpxml clash qa qaattr tsxml obj 3ds mpx tilos ppl ply pts zrls e57 dwf gaeb citygml dae fbx wrl dxf)

export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMAR_SANITIZE=ON \
    -DVELMAR_BUILD_TESTS=ON -DVELMAR_FUZZ_COVERAGE=ON >/dev/null || exit 1
cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-4}" --target velmarFuzz || exit 1

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:suppressions=$root/tests/asan.supp"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

data="$root/tests/data"
seeds() {
    case "$1" in
        ifc) echo "$data/formats/ifc" ;;
        zrixml) echo "$data/formats/zrixml" ;;
        zrb) echo "$data/formats/zrb" ;;
        zr2) echo "$data/formats/zr2" ;;
        pfs) echo "$data/persistence" ;;
        zra) echo "$data/fuzz/zra-seeds" ;;
        bcf | vpxml | clash | qa | qaattr | tsxml) echo "$data/fuzz/xml-seeds/$1" ;;
        obj) echo "$data/formats/mesh/samples/obj" ;;
        3ds) echo "$data/formats/mesh/samples/3ds" ;;
        mpx | tilos | ppl) echo "$data/formats/schedule" ;;
        ply | pts | zrls) echo "$data/formats/laserscan/$1" ;;
        e57) echo "$data/formats/laserscan/e57 $data/formats/laserscan/samples/e57" ;;
        dwf)
            echo "$data/fuzz/dwf-seeds"
            # The packages other programs published, read where they lie: the shared folder
            # beside the repository (or beside the folder of worktrees).
            for dir in "$root/../shared" "$root/../../shared"; do
                if [ -d "$dir/samples/dwf" ]; then
                    echo "$dir/samples/dwf"
                    break
                fi
            done
            ;;
        gaeb) echo "$data"/formats/gaeb/samples/*.x8* ;;
        citygml) echo "$data/formats/citygml/samples" ;;
        dae) echo "$data/formats/mesh/samples/dae $data/formats/mesh/samples/dae/cube_with_2UVs_maxnextgen.DAE" ;;
        fbx) echo "$data/formats/mesh/samples/fbx $data/formats/mesh/samples/fbx/boxWithCompressedCTypeArray_bin7500.FBX" ;;
        wrl) echo "$data/formats/mesh/samples/wrl" ;;
        dxf) echo "$data/formats/dxf/fixtures $data/formats/dxf/samples" ;;
    esac
    [ -d "$data/fuzz/$1" ] && echo "$data/fuzz/$1"
}

out="$root/fuzz-findings"
mkdir -p "$out"
status=0
running=0
for target in "${targets[@]}"; do
    mkdir -p "$out/$target"
    # shellcheck disable=SC2046
    "$build/bin/velmarFuzz" "$target" "$seconds" "$out/$target" $(seeds "$target") \
        >"$out/$target.log" 2>&1 &
    running=$((running + 1))
    if [ "$running" -ge 4 ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
for target in "${targets[@]}"; do
    tail -n 1 "$out/$target.log"
    ls "$out/$target" | sed "s|^|  finding: $target/|"
done
exit "$status"
