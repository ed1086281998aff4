#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the program need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    # build tools
    cmake ninja-build g++ ccache pkg-config
    # Qt 5.15
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
    libqt5opengl5-dev libqt5svg5-dev qtscript5-dev libqt5webkit5-dev
    qtdeclarative5-dev qtquickcontrols2-5-dev qml-module-qtquick2 qml-module-qtquick-controls2
    libqt5sensors5-dev qtpositioning5-dev libqt5sql5-sqlite libqt5sql5-odbc
    libqt5sql5-mysql
    # the private MariaDB server of the server tests and its ODBC driver
    mariadb-server odbc-mariadb
    # other libraries
    libquazip1-qt5-dev zlib1g-dev libboost-dev libicu-dev libxerces-c-dev
    libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
    libocct-data-exchange-dev libocct-ocaf-dev libocct-visualization-dev
    # the FBX and Collada reader, and the mesh readers the tests compare with (assimp, its
    # command-line tool and tinyobjloader)
    libassimp-dev assimp-utils libtinyobjloader-dev libcoin-dev
    # the point-cloud reader the laser-scan readers are checked against (open3d)
    python3-open3d
    # the TIFF images of the ortho-image import
    qt5-image-formats-plugins
    # the program's allocator
    libmimalloc-dev
    # the fonts the program draws its texts with (DejaVu Sans, with the measure labels' signs)
    fontconfig fonts-dejavu-core
    # OpenGL on Mesa and a virtual display for tests and headless runs
    libgl1-mesa-dri libglu1-mesa-dev mesa-utils xvfb xauth
    # the smoke test finds and closes the program's window through the X server
    libxcb1-dev
    # the tests read the text and page count of written PDF files
    poppler-utils
    # libclang for Debian's Python: checks that read the libraries' parsed code
    # (scripts/filenumbers.py, scripts/pathsfromfiles.py, scripts/boundedrecursion.py)
    python3-clang
    # benchmarks
    libbenchmark-dev
    # the anchor of the clash benchmark: the Flexible Collision Library
    libfcl-dev
    # the anchors that the benchmarks measure against: CGAL (with Eigen), the IFC reader IFC++
    # with its Carve geometry (scripts/bench-ifc.sh; its other anchor, web-ifc, needs node and npm)
    # and the XML parser pugixml; GNU time measures the processor time of a reader's whole
    # process tree
    libcgal-dev libeigen3-dev libifcplusplus-dev libpugixml-dev time
    # the references of the drawing import: ezdxf writes the DXF fixtures and gives their boxes,
    # GDAL's DXF driver counts their entities (tests/data/formats/dxf/generate.py), and both are
    # the anchors of the DXF benchmark
    python3-ezdxf gdal-bin python3-gdal
    # the DGN v7 reader of the drawing import: GDAL's DGN driver
    libgdal-dev
    # what a coordinate reference system of a city model is and the way to WGS 84 (PROJ), and
    # PROJ's command-line tools that the tests hold the placement against
    libproj-dev proj-bin
    # exiftool writes the GPS, direction and time tags of the documents tests' fixture photos
    # and reads them back as the reference (tests/data/documents/photos/generate.sh)
    libimage-exiftool-perl
    # openssl makes the throw-away certificate authority of the stand-in services' TLS
    openssl
    # node runs web-ifc, the reference reader that TestIfcExportReference holds the export
    # against (installed with npm below; npm comes with it or as Debian's own package)
    nodejs
)

# One query for the whole list: the installed ones answer "name install ok installed".
declare -A installed_packages=()
while read -r name status; do
    [ "$status" = "install ok installed" ] && installed_packages["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    if [ -z "${installed_packages[$package]+set}" ]; then
        missing+=("$package")
    fi
done

# A Node.js build that brings its own npm conflicts with Debian's npm package: that one is
# wanted only where no npm came with node.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# web-ifc from the npm registry, in the folder of the user's own where the IFC reference tool and
# the tests look for it (the tests run with a home of their own, so the home is the account's).
webifc_version=0.0.78
home="$(getent passwd "$(id -u)" | cut -d: -f6)"
reference="${home:-$HOME}/.cache/ifc-reference"
installed="$(node -p "require('$reference/node_modules/web-ifc/package.json').version" 2>/dev/null || true)"
if [ "$installed" != "$webifc_version" ]; then
    echo "Installing web-ifc $webifc_version into $reference"
    mkdir -p "$reference"
    npm install --prefix "$reference" --no-audit --no-fund --loglevel=error "web-ifc@$webifc_version"
fi
