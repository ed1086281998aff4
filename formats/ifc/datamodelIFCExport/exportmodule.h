#pragma once

#include "exportoptions.h"

#include <basic/errorcode.h>

#include <model/bookmark.h>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace basic {
class IProgress;
}
namespace domainBim {
class BimProject;
class ExportOptionsProperties;
}
namespace domainGeometry3D {
class Model;
}
namespace model {
class Element;
}

namespace datamodelIFC {

// The IFC export as the program reaches it: the writer lives in the module "ifcExport", loaded at
// the first export with the parsing layer's schema table.
class ExportModule
{
public:
    virtual ~ExportModule() = default;

    // IfcWriter::exportDocument for one model, exportProject for several; the writer's result.
    virtual basic::ErrorCode exportModels(domainBim::BimProject* project,
        const QList<domainGeometry3D::Model*>& models, const QString& path,
        const ExportOptions& options, basic::IProgress* progress)
        = 0;

    // IfcWriter::exportProperties: 1 written, else the writer's code.
    virtual int exportProperties(domainBim::BimProject* project,
        const QMap<int, QSet<model::Element*>>& elements, const model::KeysPerDomain& propertyTypes,
        const domainBim::ExportOptionsProperties& options, basic::IProgress* progress)
        = 0;
};

} // namespace datamodelIFC

// The module's entry function: its one ExportModule.
extern "C" datamodelIFC::ExportModule* velmarIfcExportModule();
