#pragma once

namespace velmarCore {

class ProjectBase;

// Connects the bill-of-quantities formats to the project's importers: "gaeb" (GAEB 90 and GAEB
// DA XML files into a work-scope model, the quantities read becoming the items' "Quantity"
// values) and "reb" (REB points, lines and triangles into a geometry model). The program calls
// it once at start-up.
void connectBoqFormats(ProjectBase& project);

} // namespace velmarCore
