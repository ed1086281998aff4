#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the bundled sample project.
# Without a display it runs under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release

program="$root/build/bin/velmar"
# The window reads its pages from "Resources" beside the program, relative to the working
# directory: start it from its own folder, with project files named by absolute paths.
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
