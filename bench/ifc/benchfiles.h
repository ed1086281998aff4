#pragma once

#include <QString>

// The large IFC files of the import benchmarks, written on demand and never kept in the
// sources: the same text for the project's import and for the open readers it is held against.
namespace benchFiles {

// A building of about 50,000 products: storeys of bays, each bay a wall with two openings that
// a door and a window fill, a column and a slab, every element with property sets and
// quantities. False when the file cannot be written.
bool writeGeneratedBuilding(const QString& path);

// copies houses side by side on a grid, each of walls mitred at their corners with doors and
// windows, a wall clipped under the roof with a window, a floor slab with a shaft and a turned
// wall with a window: the openings of walls and slabs that are not boxes, as small planning
// files have them. False when the file cannot be written.
bool writeGeneratedHouses(const QString& path, int copies);

// A house of twelve walls with three windows each, the windows placed from three types whose
// maps hold an extruded frame and faceted panels that only sewing closes, as authoring programs
// export their types: a sample to tile, whose types every copy repeats. False when the file
// cannot be written.
bool writeTypedHouse(const QString& path);

// copies of the IFC file at samplePath side by side on a grid, each with its own instance
// numbers and GlobalIds, all under the sample's one project: its project, owner history, units
// and representation contexts are written once and shared. The copies stand pitchX metres
// apart along x, ten in a row, and the rows pitchY metres apart along y. The sample's site
// must have a placement. False when the sample cannot be read or the file cannot be written.
bool writeTiledCopies(const QString& samplePath, int copies, const QString& path,
    double pitchX = 25.0, double pitchY = 25.0);

} // namespace benchFiles
