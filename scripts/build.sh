#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh release   -> build/ (the program)
#   scripts/build.sh test      -> build-test/ (tests with AddressSanitizer and UBSan)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-release}"

case "$kind" in
    release) dir="$root/build"; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMAR_BUILD_TESTS=OFF) ;;
    test) dir="$root/build-test"; flags=(-DCMAKE_BUILD_TYPE=Debug -DVELMAR_SANITIZE=ON -DVELMAR_BUILD_TESTS=ON) ;;
    *) echo "usage: $0 [release|test]" >&2; exit 2 ;;
esac

export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# The precompiled Qt headers are rebuilt with every tree; without these settings ccache
# refuses every translation unit that includes them.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
