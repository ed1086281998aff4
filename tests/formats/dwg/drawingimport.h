#pragma once

#include "dxfreference.h"

#include <datamodelDWG/datadwg.h>
#include <datamodelDWG/factorybase.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/property.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>

#include <memory>

namespace dxfTest {

// One import of a drawing: its factory (with the model and the records), the status and
// what the importer reported.
struct DrawingImport
{
    std::unique_ptr<datamodelDWG::FactoryBase> factory
        = std::make_unique<datamodelDWG::FactoryBase>();
    int status = 0;
    testSupport::RecordingProgress progress;
    // The model space's records stay for the test to look at (the import releases them).
    bool keepRecords = false;
    // The model space's entities become records as the drawing is read (the import's default).
    bool streamModelSpace = true;

    ~DrawingImport()
    {
        if (factory)
            factory->deleteModel();
    }

    model::Repository* repository() const { return factory->model->getRepository(); }
    model::Element* object(const QString& id) const { return repository()->getObject(id); }
    QVariant value(const QString& id, const QString& name, int dataType) const
    {
        model::IProperty* property = repository()->getProperty(id, name, dataType);
        return property ? property->getValue() : QVariant();
    }
};

inline void runImport(DrawingImport& run, const QString& path,
    const domainBim::ImportOptions& options = domainBim::ImportOptions())
{
    run.factory->options = options;
    datamodelDWG::DataDWG reader;
    reader.keepModelSpaceRecords = run.keepRecords;
    reader.streamModelSpace = run.streamModelSpace;
    reader.importFile(run.factory.get(), path, run.status, &run.progress);
}

} // namespace dxfTest
