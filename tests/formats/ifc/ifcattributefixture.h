#pragma once

#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainGeometry3D/geometrymodel.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <algorithm>

namespace testSupport {

// An importer of a small generated IFC file with a factory whose model it owns, in a file of
// the given length unit (millimetres unless told). Entities join the entity map by map(),
// under the object identifier "e" and their instance number; the attribute steps need no
// object for that, only the oriented box does.
struct IfcAttributeFixture
{
    explicit IfcAttributeFixture(
        const QByteArray& data, const QString& lengthUnit = QStringLiteral("mm"))
    {
        parsed = parseIfcData(importer, dir, data);
        factory.initModel(QStringLiteral("attributes"));
        factory.lengthUnit = lengthUnit;
        factory.areaUnit = lengthUnit + QLatin1Char('2');
        importer.factory = &factory;
        importer.setProgress(&progress);
    }
    ~IfcAttributeFixture()
    {
        importer.setProgress(nullptr);
        factory.deleteModel();
    }

    static QString objectId(unsigned int number) { return QStringLiteral("e%1").arg(number); }
    QString map(unsigned int number)
    {
        importer.importedEntities.insert(number, objectId(number));
        return objectId(number);
    }

    // The object's values as "name datatype value unit", numbers with six significant
    // digits, sorted by name.
    QStringList properties(unsigned int number) const
    {
        QVector<model::IProperty*> values;
        factory.model->getRepository()->getProperties(objectId(number), values);
        QStringList result;
        for (const model::IProperty* property : values) {
            const QVariant value = property->getValue();
            const QString text = value.type() == QVariant::Double
                ? QString::number(value.toDouble(), 'g', 6)
                : value.toString();
            result << QStringLiteral("%1 %2 %3 %4")
                          .arg(property->getPropertyTypeKey().getName(),
                              model::dataTypeToString(property->getDataType()), text,
                              property->getUnit())
                          .trimmed();
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    // The one value of that name, or empty when the object has none.
    QString property(unsigned int number, const QString& name) const
    {
        for (const QString& line : properties(number)) {
            if (line.startsWith(name + QLatin1Char(' ')))
                return line.mid(name.size() + 1);
        }
        return QString();
    }

    QTemporaryDir dir;
    RecordingProgress progress;
    datamodelIFC::Factory factory;
    datamodelIFC::DataIFC importer;
    bool parsed = false;
};

} // namespace testSupport
