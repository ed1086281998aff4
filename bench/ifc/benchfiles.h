#pragma once

#include <QString>

// The large IFC files of the import benchmarks, written on demand and never kept in the
// sources: the same text for the project's import and for the open readers it is held against.
namespace benchFiles {

// A building of about 50,000 products: storeys of bays, each bay a wall with two openings that
// a door and a window fill, a column and a slab, every element with property sets and
// quantities. False when the file cannot be written.
bool writeGeneratedBuilding(const QString& path);

// copies of the IFC file at samplePath side by side on a grid, each with its own instance
// numbers and GlobalIds, all under the sample's one project: its project, owner history, units
// and representation contexts are written once and shared. The sample's site must have a
// placement. False when the sample cannot be read or the file cannot be written.
bool writeTiledCopies(const QString& samplePath, int copies, const QString& path);

} // namespace benchFiles
