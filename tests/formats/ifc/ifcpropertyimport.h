#pragma once

#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>

#include <QTemporaryDir>

namespace testSupport {

// A parsed IFC file with an importer, its factory's model and a recording progress, for the
// property steps: element() stands in for the hierarchy step, making an element and entering
// it in the importer's table of imported entities.
struct PropertyImport
{
    explicit PropertyImport(const QByteArray& data)
    {
        parsed = parseIfcData(ifc, dir, data);
        factory.initModel(QStringLiteral("m"));
        ifc.factory = &factory;
        ifc.setProgress(&progress);
    }
    ~PropertyImport() { delete factory.model; }

    void element(unsigned int number, const QString& id)
    {
        factory.createGenericElement(factory.model->getRoot(), id, id);
        ifc.importedEntities.insert(number, id);
    }

    const model::IProperty* property(
        const QString& id, const QString& name, int dataType = model::DataTypeString) const
    {
        return factory.model->getRepository()->getProperty(id, name, dataType);
    }
    // The value as text; "-" when the element has no such property.
    QString value(const QString& id, const QString& name, int dataType = model::DataTypeString) const
    {
        const model::IProperty* found = property(id, name, dataType);
        return found ? found->getValue().toString() : QStringLiteral("-");
    }
    int propertyCount() const { return factory.model->getRepository()->propertyCount(); }

    QTemporaryDir dir;
    RecordingProgress progress;
    datamodelIFC::Factory factory;
    datamodelIFC::DataIFC ifc;
    bool parsed = false;
};

} // namespace testSupport
