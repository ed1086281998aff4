#!/usr/bin/env bash
# Makes the project of an IFC file with the program's own navigator, the way the build makes
# the sample project, and writes the path of its project file on the standard output:
#   scripts/ifc-project.sh <build folder> <IFC file> [<folder>]
# The project is "<folder>/<name>/<name>.pfs", <name> being the IFC file's name without its
# extension and <folder> the IFC file's own folder unless another is named. A project that
# stands there already is kept as it is and its path written. When the file cannot be
# imported, the import's lines go to the error output, the exit code is not 0 and no folder of
# the project is left behind.
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 <build folder> <IFC file> [<folder>]" >&2
    exit 2
fi
tool="$1/bin/makeSampleProject"
ifc="$2"
if [ ! -f "$ifc" ]; then
    echo "No IFC file [$ifc]" >&2
    exit 1
fi
folder="${3:-$(dirname "$ifc")}"
made_folder=false
if [ ! -d "$folder" ]; then
    mkdir -p "$folder"
    made_folder=true
fi
folder="$(cd "$folder" && pwd)"
name="$(basename "$ifc")"
name="${name%.*}"

# The navigator's own lines go to the error output; the standard output names the project.
status=0
QT_QPA_PLATFORM=offscreen "$tool" "$ifc" "$folder" "$name" >&2 || status=$?
if [ "$status" -ne 0 ]; then
    if [ "$made_folder" = true ]; then
        rmdir "$folder" 2>/dev/null || true
    fi
    exit "$status"
fi
echo "$folder/$name/$name.pfs"
