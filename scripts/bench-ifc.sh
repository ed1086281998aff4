#!/usr/bin/env bash
# Imports large IFC files with the project and with the open readers web-ifc and IFC++, in one
# run, and prints per file and reader: wall time, parse and geometry seconds, cores busy in
# the geometry phase (processor time / wall time), processor seconds of the whole read (user and
# system, every thread), peak memory (VmHWM, of the whole process and
# of the reader's worker processes) and the products with triangles.
#   scripts/bench-ifc.sh [COPIES]     the sample house tiled COPIES times (default 200)
# The files (the tiled sample house, 1,600 copies each of the two other public samples of the
# tests, the entity sample and the composite-profile sample with its property sets, the
# generated building of 50,000 products and 400 generated houses whose walls are not boxes)
# are written to a temporary folder and removed afterwards. web-ifc is installed with npm into
# $HOME/.cache/ifc-reference; IFC++ comes from Debian (libifcplusplus-dev).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
copies="${1:-200}"
"$root/scripts/install-deps.sh"
export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELMAR_BUILD_TESTS=OFF -DVELMAR_BUILD_BENCH=ON >/dev/null
targets=(ifcImportBench ifcBenchFiles)
if cmake --build "$build" --target help | grep -q '^ifcppImport:'; then
    targets+=(ifcppImport)
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "bench-ifc.sh: node and npm are needed for web-ifc and for reading the project's figures" >&2
    exit 1
fi
reference="$HOME/.cache/ifc-reference"
if [ ! -d "$reference/node_modules/web-ifc" ]; then
    npm install --prefix "$reference" web-ifc@0.0.78 >/dev/null
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/bench-ifc-XXXXXX")"
trap 'rm -rf "$work"' EXIT
"$build/bin/ifcBenchFiles" tiled "$root/samples/IfcOpenHouse_IFC4.ifc" "$copies" "$work/houses.ifc"
samples="$root/tests/data/formats/ifc"
"$build/bin/ifcBenchFiles" tiled "$samples/Sample_entities.ifc" 1600 "$work/entities.ifc"
"$build/bin/ifcBenchFiles" tiled "$samples/ISSUE_044_test_IFCCOMPOSITEPROFILEDEF.ifc" 1600 "$work/profiles.ifc"
"$build/bin/ifcBenchFiles" building "$work/building.ifc"
"$build/bin/ifcBenchFiles" houses 400 "$work/mitred-houses.ifc"

# One line per reader: reader total_s parse_s geometry_s geometry_cores peak_MB products triangles cpu_s.
project() {
    VELMAR_IFC_BENCH_FILE="$1" QT_QPA_PLATFORM=offscreen "$build/bin/ifcImportBench" \
        --benchmark_filter=importNamedFile --benchmark_format=json 2>/dev/null | node -e '
            let text = ""; process.stdin.on("data", (d) => { text += d; });
            process.stdin.on("end", () => {
                const b = JSON.parse(text).benchmarks[0];
                const geometry = b.total_s * b["%geometry"] / 100;
                console.log(["velmar", b.total_s.toFixed(3), (b.total_s * b["%parse"] / 100).toFixed(3),
                    geometry.toFixed(3), b.geometry_cores.toFixed(2),
                    b.process_peak_MB.toFixed(1) + "+" + b.workers_peak_MB.toFixed(1), b.products, b.triangles,
                    b.cpu_s.toFixed(3)].join(" "));
            });'
}

printf '%-22s %-8s %9s %9s %9s %10s %6s %14s %9s %10s %6s\n' file reader total_s cpu_s parse_s geometry_s cores \
    peak_MB products triangles "xfile"
for file in "$work/houses.ifc" "$work/entities.ifc" "$work/profiles.ifc" "$work/building.ifc" \
    "$work/mitred-houses.ifc"; do
    megabytes=$(( $(stat -c %s "$file") / 1000000 ))
    for reader in velmar web-ifc ifc++; do
        case "$reader" in
            velmar) line="$(project "$file")" ;;
            web-ifc) line="$(NODE_PATH="$reference/node_modules" node "$root/bench/ifc/webifcimport.js" "$file")" ;;
            ifc++)
                if [ -x "$build/bin/ifcppImport" ]; then
                    line="$("$build/bin/ifcppImport" "$file")"
                else
                    line="ifc++ - - - - - - - -"
                fi ;;
        esac
        read -r name total parse geometry cores peak products triangles cpu <<<"$line"
        ratio="$(awk -v p="$peak" -v m="$megabytes" 'BEGIN { split(p, s, "+"); if (m > 0) printf "%.1f", s[1] / m }')"
        printf '%-22s %-8s %9s %9s %9s %10s %6s %14s %9s %10s %6s\n' "$(basename "$file") (${megabytes} MB)" "$name" \
            "$total" "$cpu" "$parse" "$geometry" "$cores" "$peak" "$products" "$triangles" "$ratio"
    done
done
