#pragma once

#include <domainBim/exportoptions.h>

#include <QString>

#include <array>

namespace model {
class IModel;
} // namespace model

namespace datamodelZri {

// The options of the native model exports (zrixml, its binary form and the CSV export): the
// options every exporter shares and the native writers' own.
class ExportOptions : public domainBim::ExportOptions
{
public:
    ExportOptions() = default;
    ExportOptions(const ExportOptions& other) = default;
    ExportOptions& operator=(const ExportOptions& other) = default;
    virtual ~ExportOptions();

    // Four switches of the native writers; the binary writer reads the second, the zrixml
    // writers none.
    std::array<bool, 4> writerFlags {{true, true, true, true}};
    bool exportProxies = true;
    // The optimal boxes of objects and containers are written with the object data.
    bool exportOptimalBoxes = true;
    // Only the first top-level container of a model document is exported.
    bool firstRootContainerOnly = false;
    // A project document puts all models below one root container "CommonRoot".
    bool useCommonRoot = false;
    // 0: every surface with its parts and openings as "object3D"; 1: a surface with parts as a
    // composite "container"; 2: parts of composite surfaces are left out.
    int surfaceMode = 0;
    // The building-structure model whose elements get identifiers and whose topology is
    // written; not owned.
    model::IModel* buildingStructureModel = nullptr;
    // "1.7" writes the 1.7 form of the property section, any other text the earlier form.
    QString propertySectionVersion = QStringLiteral("1.3");
};

} // namespace datamodelZri
