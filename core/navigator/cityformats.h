#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the city and terrain formats to the project's importer registry: "citygml" (CityGML
// 1.0 and 2.0, through its import dialog when the import is interactive) and "landxml" (the
// terrain surfaces of LandXML files). The program calls it once at start-up.
void connectCityFormats(ProjectBase& project);

} // namespace velmarCore
