#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the city and terrain formats to the project's importer registry: "citygml" (CityGML
// 1.0 and 2.0), "landxml" (the terrain surfaces and alignments of LandXML files) and
// "shapexml" (the features of GeoJSON files), each through its import dialog when the import
// is interactive. The program calls it once at start-up.
void connectCityFormats(ProjectBase& project);

} // namespace velmarCore
