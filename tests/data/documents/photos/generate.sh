#!/usr/bin/env bash
# Makes the fixture photos of the documents tests: small JPEGs (GDAL writes the pixels) whose
# GPS, direction and time tags exiftool writes, and reference.json, exiftool's read-back of
# those tags, against which the tests check the metadata the program reads.
# Needs gdal-bin and libimage-exiftool-perl (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf 'ncols 16\nnrows 8\nxllcorner 0\nyllcorner 0\ncellsize 1\n' > "$work/grid.asc"
for r in $(seq 8); do for c in $(seq 16); do printf '%d ' $(((r * c * 2) % 256)); done; echo; done >> "$work/grid.asc"

photo() {
    gdal_translate -q -of JPEG -ot Byte "$work/grid.asc" "$1"
    rm -f "$1.aux.xml"
    shift_name="$1"; shift
    exiftool -q -overwrite_original "$@" "$shift_name"
}

photo gps.jpg -GPSLatitude=48.137154 -GPSLatitudeRef=N -GPSLongitude=11.576124 -GPSLongitudeRef=E \
    -GPSAltitude=519.5 -GPSAltitudeRef=0 -GPSImgDirection=123.5 -GPSImgDirectionRef=T \
    "-DateTimeOriginal=2021:07:04 15:30:00"
photo southwest.JPEG -GPSLatitude=33.918861 -GPSLatitudeRef=S -GPSLongitude=18.4233 -GPSLongitudeRef=W \
    -GPSAltitude=0 -GPSAltitudeRef=0 -GPSImgDirection=270.25 -GPSImgDirectionRef=M \
    "-ModifyDate=2020:02:29 08:15:45"
photo nogps.jpg "-CreateDate=2019:12:31 23:59:59"
gdal_translate -q -of JPEG -ot Byte "$work/grid.asc" noexif.jpg
rm -f noexif.jpg.aux.xml
exiftool -q -overwrite_original -all= noexif.jpg

exiftool -n -j -GPSLatitude -GPSLongitude -GPSAltitude -GPSImgDirection -GPSImgDirectionRef \
    -DateTimeOriginal -CreateDate -ModifyDate gps.jpg southwest.JPEG nogps.jpg noexif.jpg > reference.json
