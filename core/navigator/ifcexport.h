#pragma once

#include <navigator/formatregistry.h>

#include <basic/errorcode.h>

#include <QList>
#include <QString>

namespace datamodelIFC {
struct ExportOptions;
}

namespace velmarCore {

// The IFC export as the project's registered exporter of "ifc": one model is written as a
// document (the project takes its name and GlobalId), several as a project. The file names
// IFC4X1 when any of the models holds an alignment, which only that schema has, and IFC4
// otherwise. The shared options are taken over; the IFC ones are read from their format
// options by name ("applyGlobalCoordinates", "exportOpenings", "groupPropertySets", "ifc4x1",
// "typeMappingFile") and keep their defaults where not given. The result of
// datamodelIFC::IfcWriter: 1 written, 0 "Aborted", below 0 failed, the file as it was.
basic::ErrorCode exportModelsToIfc(ProjectBase& project,
    const QList<domainGeometry3D::Model*>& models, const QString& path,
    const domainBim::ExportOptions& options, basic::IProgress* progress);

// The same with every IFC option given.
basic::ErrorCode exportModelsToIfc(ProjectBase& project,
    const QList<domainGeometry3D::Model*>& models, const QString& path,
    const datamodelIFC::ExportOptions& options, basic::IProgress* progress);

// Registers exportModelsToIfc as the project's exporter of "ifc".
void connectIfcFormat(ProjectBase& project);

// Whether a model holds a horizontal alignment.
bool hasAlignment(const domainGeometry3D::Model* model);

} // namespace velmarCore
