#pragma once

#include "../../bim/testbimproject.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>
#include <datamodelIFCExport/ifcwriter.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/scenegraph.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>
#include <ifcparse/schema.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ifcExportTestSupport {

// A global project whose geometry project holds the models of a test, so that the writer sees
// them shown and reads their property values. Models added here are taken out again at the end.
struct ExportProject
{
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    bimTestSupport::TestBimProject project;
    domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
    std::vector<std::unique_ptr<domainGeometry3D::Model>> owned;
    testSupport::TempFolder folder;

    ~ExportProject()
    {
        for (const auto& model : owned)
            geometry->removeModel(model.get());
    }

    domainGeometry3D::Model* add(std::unique_ptr<domainGeometry3D::Model> model)
    {
        geometry->addModel(model.get());
        owned.push_back(std::move(model));
        return owned.back().get();
    }

    // An IFC file imported with every property, in the geometry project; null on failure.
    // groupProperties names each property after its set ("Pset_WallCommon:IsExternal").
    domainGeometry3D::Model* import(const QString& path, bool groupProperties = false)
    {
        testSupport::ScopedPrompts prompts;
        testSupport::RecordingProgress progress;
        datamodelIFC::Factory factory;
        factory.options.groupProperties = groupProperties;
        datamodelIFC::DataIFC importer;
        basic::ErrorCode result;
        importer.importFile(result, &factory, path, &progress);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
        if (result.code < 1 || !model) {
            qWarning("import of %s: %d %s %s", qPrintable(path), result.code,
                qPrintable(result.message()), qPrintable(progress.errors.join(QLatin1Char(' '))));
            return nullptr;
        }
        return add(std::move(model));
    }

    datamodelIFC::ExportOptions options() const
    {
        datamodelIFC::ExportOptions options;
        options.propertyProviders = {geometry};
        return options;
    }

    // One model exported into the folder under the name; the writer's result.
    basic::ErrorCode exportModel(domainGeometry3D::Model* model, const QString& name,
        const datamodelIFC::ExportOptions& options,
        testSupport::RecordingProgress* progress = nullptr)
    {
        datamodelIFC::IfcWriter writer(&project);
        testSupport::RecordingProgress own;
        writer.exportDocument(model, options, folder.filePath(name), progress ? progress : &own);
        return writer.getErrorCode();
    }
};

// A written file read back by the project's own parser.
struct ReadBack
{
    explicit ReadBack(const QString& path)
    {
        IfcParse::Logger::clear();
        read = file.init(QFile::encodeName(path).toStdString());
        log = IfcParse::Logger::log();
    }

    std::vector<IfcParse::IfcEntity*> of(int type) { return file.instancesByType(type); }

    IfcParse::IfcFile file;
    bool read = false;
    std::string log;
};

// What is wrong with the instance graph: references to no instance, GlobalIds that are not
// 22 characters or repeated, required attributes left unset, and any line the parser logged.
inline QStringList graphFaults(ReadBack& back)
{
    QStringList faults;
    if (!back.read)
        return {QStringLiteral("not read")};
    if (!back.log.empty())
        faults << QString::fromStdString(back.log);
    QSet<QString> globalIds;
    std::function<void(const IfcParse::Argument&, const IfcParse::IfcEntity*)> check
        = [&](const IfcParse::Argument& value, const IfcParse::IfcEntity* owner) {
              if (value.kind() == IfcParse::Argument::Kind::Reference
                  && !back.file.findEntity(value.toReference()))
                  faults << QStringLiteral("#%1 refers to #%2, which is missing")
                                .arg(owner->id())
                                .arg(value.toReference());
              if (value.kind() == IfcParse::Argument::Kind::List) {
                  for (const IfcParse::Argument& item : value.items())
                      check(item, owner);
              }
          };
    for (IfcParse::IfcEntity* entity : back.file.instances()) {
        const IfcParse::EntityDef& def = IfcParse::Schema::entity(entity->type());
        for (int i = 0; i < entity->argumentCount(); ++i) {
            const IfcParse::Argument& value = entity->argument(i);
            check(value, entity);
            if (i < def.attributeCount && value.isNull()
                && !IfcParse::Schema::attribute(entity->type(), i).optional)
                faults << QStringLiteral("#%1 %2: %3 unset")
                              .arg(entity->id())
                              .arg(QString::fromLatin1(def.name),
                                  QString::fromLatin1(
                                      IfcParse::Schema::attribute(entity->type(), i).name));
        }
        if (entity->is(Ifc4x1::Type::IfcRoot)) {
            const QString globalId = QString::fromStdString(entity->getString("GlobalId"));
            if (globalId.size() != 22 || globalIds.contains(globalId))
                faults << QStringLiteral("#%1: GlobalId '%2'").arg(entity->id()).arg(globalId);
            globalIds.insert(globalId);
        }
    }
    return faults;
}

} // namespace ifcExportTestSupport
