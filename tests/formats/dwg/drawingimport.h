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

// A drawing of the fewest sections, with the blocks and the model space's entities given as
// their group codes ("0\nLINE\n8\n0\n...").
inline QByteArray shortDxf(const QByteArray& blocks, const QByteArray& entities)
{
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities
        + "0\nENDSEC\n0\nEOF\n";
}
inline QByteArray dxfBlock(const QByteArray& name, const QByteArray& entities)
{
    return "0\nBLOCK\n8\n0\n2\n" + name + "\n70\n0\n10\n0\n20\n0\n30\n0\n3\n" + name + "\n"
        + entities + "0\nENDBLK\n8\n0\n";
}
inline QByteArray dxfInsert(const QByteArray& name, const QByteArray& more = QByteArray())
{
    return "0\nINSERT\n8\n0\n2\n" + name + "\n10\n0\n20\n0\n30\n0\n" + more;
}
inline QByteArray dxfLine(const QByteArray& endX = "1", const QByteArray& layer = "0")
{
    return "0\nLINE\n8\n" + layer + "\n10\n0\n20\n0\n30\n0\n11\n" + endX + "\n21\n1\n31\n0\n";
}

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
