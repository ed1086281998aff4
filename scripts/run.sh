#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the bundled sample project.
# Without a display it runs under Xvfb.
#   scripts/run.sh [options of the program] [project file]
#   scripts/run.sh --ifc <IFC file> [--folder <folder>] [options of the program]
# With --ifc it first makes the project of the IFC file beside it (or in the folder named),
# as the build makes the sample project, and opens that; a project of that name that stands
# there already is opened as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ifc=""
ifc_folder=()
arguments=()
while [ $# -gt 0 ]; do
    case "$1" in
        --ifc|--folder)
            if [ $# -lt 2 ]; then
                echo "$1 needs a value" >&2
                exit 2
            fi
            if [ "$1" = --ifc ]; then ifc="$2"; else ifc_folder=("$2"); fi
            shift 2 ;;
        *) arguments+=("$1"); shift ;;
    esac
done
if [ ${#ifc_folder[@]} -gt 0 ] && [ -z "$ifc" ]; then
    echo "--folder goes with --ifc" >&2
    exit 2
fi
if [ -n "$ifc" ] && [ ! -f "$ifc" ]; then
    echo "No IFC file [$ifc]" >&2
    exit 1
fi
set -- "${arguments[@]+"${arguments[@]}"}"

# The package check and the build run only when something they depend on changed since they
# last succeeded: the package list or the installed packages, and any file of the sources (a
# stamp made before the build, so that a file changed while it ran counts next time).
program="$root/build/bin/velmar"
deps_stamp="$root/build/.packages-checked"
if [ ! -e "$deps_stamp" ] || [ "$root/scripts/install-deps.sh" -nt "$deps_stamp" ] \
    || [ /var/lib/dpkg/status -nt "$deps_stamp" ]; then
    "$root/scripts/install-deps.sh"
    mkdir -p "$root/build"
    touch "$deps_stamp"
fi
build_stamp="$root/build/.built"
if [ ! -x "$program" ] || [ ! -e "$build_stamp" ] \
    || [ -n "$(find "$root" -mindepth 1 \( -path "$root/build*" -o -path "$root/.git" \
        -o -path "$root/.ccache" \) -prune -o -newer "$build_stamp" -print -quit)" ]; then
    mkdir -p "$root/build"
    touch "$build_stamp.next"
    "$root/scripts/build.sh" release
    mv "$build_stamp.next" "$build_stamp"
fi
if [ -n "$ifc" ]; then
    project="$("$root/scripts/ifc-project.sh" "$root/build" "$ifc" "${ifc_folder[@]+"${ifc_folder[@]}"}")"
    set -- "$@" "$project"
fi

# The window finds its pages in "Resources" beside the program; project files are named by
# absolute paths, so that the program may be started from any folder.
arguments=()
for argument in "$@"; do
    if [ -e "$argument" ]; then
        argument="$(cd "$(dirname "$argument")" && pwd)/$(basename "$argument")"
    fi
    arguments+=("$argument")
done
set -- "${arguments[@]+"${arguments[@]}"}"
# Without a project among the arguments (anything but the program's options is one), the
# sample project that the build made.
project_named=false
for argument in "$@"; do
    case "${argument,,}" in
        -nofullscreen|-debug|-gps|-nocompass) ;;
        *) project_named=true ;;
    esac
done
if [ "$project_named" = false ]; then
    set -- "$@" "$root/build/samples/IfcOpenHouse/IfcOpenHouse.pfs"
fi
cd "$(dirname "$program")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@"
fi
exec "$program" "$@"
