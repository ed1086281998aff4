#!/usr/bin/env bash
# Imports large IFC files with the project and with the open readers web-ifc and IFC++, in one
# run, and prints per file and reader: wall time, processor seconds of the reader's whole
# process tree measured from outside (user and system of every thread and child process, the
# start of the process included; tree_cpu_s, which the ratio column compares with web-ifc's),
# the processor seconds of the read itself as the reader counts them (cpu_s), parse and
# geometry seconds, cores busy in the geometry phase (processor time / wall time), peak memory
# (VmHWM, of the whole process and of the reader's worker processes) and the products with
# triangles. The readers take turns file by file, ROUNDS times over (default 3), and the
# times shown are the medians of the rounds; the other columns come from the round of the
# median processor time.
#   scripts/bench-ifc.sh [COPIES [ROUNDS [FILE:TIMES ...]]]
# COPIES: the sample house tiled so many times (default 200); each FILE:TIMES (a public IFC file
# of one's own, a site in it) is tiled TIMES times and read beside the others.
# The files (the tiled sample house, 1,600 copies each of the two other public samples of the
# tests, the entity sample and the composite-profile sample with its property sets, the
# generated building of 50,000 products, 400 generated houses whose walls are not boxes and 400
# copies of a generated house whose windows are placed from types, each copy with its own)
# are written to a temporary folder and removed afterwards. web-ifc is installed with npm into
# $HOME/.cache/ifc-reference; IFC++ comes from Debian (libifcplusplus-dev).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
copies="${1:-200}"
rounds="${2:-3}"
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
"$build/bin/ifcBenchFiles" typed "$work/typed-house.ifc"
"$build/bin/ifcBenchFiles" tiled "$work/typed-house.ifc" 400 "$work/typed-houses.ifc"
files=("$work/houses.ifc" "$work/entities.ifc" "$work/profiles.ifc" "$work/building.ifc" "$work/mitred-houses.ifc"
    "$work/typed-houses.ifc")
for tiled in "${@:3}"; do
    source_file="${tiled%:*}"
    times="${tiled##*:}"
    name="$(basename "${source_file%.*}")-x${times}.ifc"
    "$build/bin/ifcBenchFiles" tiled "$source_file" "$times" "$work/$name"
    files+=("$work/$name")
done

# The project's line of figures (reader total_s parse_s geometry_s geometry_cores peak_MB
# products triangles cpu_s) from the benchmark's JSON on standard input.
project_figures() {
    node -e '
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

# One line of figures of the reader on the file, with the processor seconds of its whole
# process tree (GNU time waits for it, which waits for its workers) appended.
measure() {
    local reader="$1" file="$2" line tree
    case "$reader" in
        velmar)
            VELMAR_IFC_BENCH_FILE="$file" QT_QPA_PLATFORM=offscreen /usr/bin/time -f '%U %S' -o "$work/time" \
                "$build/bin/ifcImportBench" --benchmark_filter=importNamedFile --benchmark_format=json \
                >"$work/json" 2>/dev/null
            line="$(project_figures <"$work/json")" ;;
        web-ifc) line="$(NODE_PATH="$reference/node_modules" /usr/bin/time -f '%U %S' -o "$work/time" \
            node "$root/bench/ifc/webifcimport.js" "$file")" ;;
        ifc++)
            if [ -x "$build/bin/ifcppImport" ]; then
                line="$(/usr/bin/time -f '%U %S' -o "$work/time" "$build/bin/ifcppImport" "$file")"
            else
                echo "ifc++ - - - - - - - - -"
                return
            fi ;;
    esac
    # The last line: GNU time puts a line of the exit status before it when the reader fails.
    tree="$(tail -n 1 "$work/time" | awk '{ printf "%.3f", $1 + $2 }')"
    echo "$line $tree"
}

readers=(velmar web-ifc ifc++)
# Interleaved: every round reads every file with every reader before the next round starts.
for ((round = 0; round < rounds; ++round)); do
    for file in "${files[@]}"; do
        for reader in "${readers[@]}"; do
            echo "$(basename "$file") $(measure "$reader" "$file")" >>"$work/results"
        done
    done
done

# xweb: the tree processor time against web-ifc's on the same file; xweb_wall: the wall time.
printf '%-22s %-8s %9s %10s %9s %9s %10s %6s %14s %9s %10s %6s %6s %9s\n' file reader total_s tree_cpu_s cpu_s \
    parse_s geometry_s cores peak_MB products triangles xfile xweb xweb_wall
for file in "${files[@]}"; do
    megabytes=$(( $(stat -c %s "$file") / 1000000 ))
    name="$(basename "$file")"
    anchor="$(awk -v f="$name" '$1 == f && $2 == "web-ifc" { print $11 }' "$work/results" | sort -g \
        | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }')"
    anchor_wall="$(awk -v f="$name" '$1 == f && $2 == "web-ifc" { print $3 }' "$work/results" | sort -g \
        | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }')"
    for reader in "${readers[@]}"; do
        # The medians of the wall and tree processor times; the rest from the median round.
        awk -v f="$name" -v r="$reader" '$1 == f && $2 == r' "$work/results" >"$work/rows"
        total="$(awk '{ print $3 }' "$work/rows" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
        median="$(sort -g -k11,11 "$work/rows" | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }')"
        read -r _ label _ parse geometry cores peak products triangles cpu tree <<<"$median"
        ratio="$(awk -v p="$peak" -v m="$megabytes" 'BEGIN { split(p, s, "+"); if (m > 0) printf "%.1f", s[1] / m }')"
        versus="$(awk -v t="$tree" -v a="$anchor" 'BEGIN { if (a + 0 > 0 && t + 0 > 0) printf "%.2f", t / a; else print "-" }')"
        wall="$(awk -v t="$total" -v a="$anchor_wall" 'BEGIN { if (a + 0 > 0 && t + 0 > 0) printf "%.2f", t / a; else print "-" }')"
        printf '%-22s %-8s %9s %10s %9s %9s %10s %6s %14s %9s %10s %6s %6s %9s\n' "$name (${megabytes} MB)" "$label" \
            "$total" "$tree" "$cpu" "$parse" "$geometry" "$cores" "$peak" "$products" "$triangles" "$ratio" "$versus" \
            "$wall"
    done
done
