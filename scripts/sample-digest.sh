#!/usr/bin/env bash
# Adds every shared sample file to a project with this tree's program, exports its models with
# every writer and compares the outcome with the same run of an older commit:
#   scripts/sample-digest.sh [COMMIT]
# Without COMMIT it prints the lines of this tree (build-bench/, optimised) only. With it, the
# commit is checked out in a worktree of its own (build-digest-base/tree/, or the checkout
# VELMAR_DIGEST_BASE_TREE names), the digest program (bench/formats/sampledigest.*) is copied
# into it, both trees are built and run, and the lines that differ are printed; the run fails
# when any do. The lines of both runs stay in build-bench/sample-digest.txt and
# build-digest-base/sample-digest.txt. Two runs of one tree give the same lines.
# The samples are those of ../shared/samples and ../shared/ifc/samples (the shared folder beside
# the tree or one level up), or of the folders VELMAR_DIGEST_FOLDERS names (separated by
# colons). JOBS (default 4) builds in parallel.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit="${1:-}"
jobs="${JOBS:-4}"
export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
shared="$root/../shared"
[ -d "$shared" ] || shared="$root/../../shared"
folders="${VELMAR_DIGEST_FOLDERS:-$shared/samples:$shared/ifc/samples}"
IFS=: read -r -a samples <<<"$folders"
# The libraries the program loads at their first use.
targets=(sampleDigest ifcImport fbxImport laserScanE57 gaussKruegerFrames)

# Builds and runs the digest of the tree into its build folder's sample-digest.txt.
digest() {
    local tree="$1" build="$2"
    CCACHE_BASEDIR="$tree" cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_BENCH=ON >/dev/null
    CCACHE_BASEDIR="$tree" cmake --build "$build" --parallel "$jobs" --target "${targets[@]}" >/dev/null
    TZ=UTC LC_ALL=C.UTF-8 HOME="$build/digest-home" "$build/bin/sampleDigest" "${samples[@]}" \
        >"$build/sample-digest.txt"
}

digest "$root" "$root/build-bench"
if [ -z "$commit" ]; then
    cat "$root/build-bench/sample-digest.txt"
    exit 0
fi
base="$root/build-digest-base"
tree="${VELMAR_DIGEST_BASE_TREE:-$base/tree}"
if [ -z "${VELMAR_DIGEST_BASE_TREE:-}" ]; then
    if [ ! -e "$tree/.git" ]; then
        git -C "$root" worktree add --detach "$tree" "$commit" >/dev/null
    else
        git -C "$tree" checkout --quiet --detach "$commit"
    fi
fi
cp "$root/bench/formats/sampledigest.cpp" "$root/bench/formats/sampledigest.cmake" \
    "$tree/bench/formats/"
grep -q 'sampledigest.cmake' "$tree/bench/formats/CMakeLists.txt" \
    || echo 'include(sampledigest.cmake)' >>"$tree/bench/formats/CMakeLists.txt"
digest "$tree" "$base"
diff "$base/sample-digest.txt" "$root/build-bench/sample-digest.txt"
