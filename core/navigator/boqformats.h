#pragma once

class QString;

namespace velmarCore {

class ProjectBase;

// Connects the bill-of-quantities formats to the project's importers: "gaeb" (GAEB 90 and GAEB
// DA XML files into a work-scope model, the quantities read becoming the items' "Quantity"
// values) and "reb" (REB points, lines and triangles into a geometry model). The program calls
// it once at start-up.
void connectBoqFormats(ProjectBase& project);

// Whether a file of that lower-case suffix is a GAEB bill of quantities: GAEB 90 "d81" to
// "d86", GAEB DA XML "x81" to "x86" (in text order) and the invoice phase "x89".
bool isGaebSuffix(const QString& suffix);

} // namespace velmarCore
