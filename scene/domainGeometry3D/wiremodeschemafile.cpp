/*
 * Schemas are saved to XML and read back, with identifiers replaced by indexes into a table that
 * stands ahead of the schema list. Writing therefore makes two passes: one registers the
 * identifiers, the next writes the table and then the schemas that refer to it. Reading translates
 * the indexes back, looks the elements up in the project and gathers the schemas aside, so that
 * the model is touched only after the whole document has been parsed.
 */
#include "wiremodeschemafile.h"

#include "geometricelement.h"
#include "wiremodeschemamodel.h"

#include <basic/platform.h>
#include <basic/serializable.h>

#include <model/idmapping.h>
#include <model/project.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainGeometry3D {

namespace {

// The schema's elements by identifier, so that the file does not change from run to run.
QStringList sortedElementIds(const WireModeSchema& schema)
{
    QStringList ids;
    ids.reserve(schema.elements.size());
    for (const GeometricElement* element : schema.elements)
        ids.append(element->getID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads on to the end of the "wms" element the reader stands on.
void readSchemaElement(QXmlStreamReader& reader, const model::IdMapping& mapping,
    model::IProject& project, WireModeSchema& schema)
{
    // The closing "wms" tag is the normal way out. A reader error also makes atEnd() true, so the
    // loop stops there too and the caller finds the error through hasError().
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("wms"))
            return;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("eList")) {
            // Empty parts are skipped because a schema without elements is written with an empty
            // text, which would otherwise be looked up as one empty identifier. A text "4  9"
            // gives "4" and "9".
            const QStringList parts
                = reader.readElementText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& part : parts) {
                model::IModel* model = nullptr;
                auto* element = dynamic_cast<GeometricElement*>(
                    project.findObject(model::mapId(mapping, part), &model));
                // The lookup may end in nothing or in an object of another kind; both give null
                // here, and the rest of the list is still read.
                if (element)
                    schema.elements.insert(element);
            }
        } else if (reader.name() == QLatin1String("comment")) {
            schema.comment = reader.readElementText();
        }
    }
}

} // namespace

bool writeWireModeSchemas(const WireModeSchemaModel& schemas, const QString& path)
{
    const QList<WireModeSchema*> list = schemas.getSchemas();
    // Schema and element identifiers share this one mapper. All of them are registered before the
    // document is begun, since the table is written ahead of the elements that use its indexes.
    model::IdIndexMapper mapper;
    // Runs parallel to the list: entry i holds the sorted identifiers of schema i, so each set is
    // sorted once and both passes use the same order.
    QList<QStringList> elementIds;
    for (const WireModeSchema* schema : list) {
        mapper.getIndex(schema->id);
        elementIds.append(sortedElementIds(*schema));
        for (const QString& id : elementIds.constLast())
            mapper.getIndex(id);
    }
    return basic::writeXmlDocumentFile(
        path, QStringLiteral("wmsModel"), [&](QXmlStreamWriter& writer) {
            writer.writeAttribute(QStringLiteral("saved"),
                QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
                    + basic::currentUserName());
            mapper.writeIdMapping(writer);
            writer.writeStartElement(QStringLiteral("wmsList"));
            for (int i = 0; i < list.size(); ++i) {
                const WireModeSchema* schema = list.at(i);
                writer.writeStartElement(QStringLiteral("wms"));
                writer.writeAttribute(QStringLiteral("ID"), mapper.indexText(schema->id));
                writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(schema->name));
                // Index texts "4" and "9" become "4 9", the form that readSchemaElement() splits
                // at the blanks.
                QStringList indexes;
                for (const QString& id : elementIds.at(i))
                    indexes.append(mapper.indexText(id));
                writer.writeTextElement(QStringLiteral("eList"), indexes.join(QLatin1Char(' ')));
                writer.writeTextElement(
                    QStringLiteral("comment"), basic::xmlSafeText(schema->comment));
                writer.writeEndElement();
            }
            writer.writeEndElement();
        });
}

basic::ErrorCode readWireModeSchemas(
    WireModeSchemaModel& schemas, model::IProject& project, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return basic::ErrorCode(-1,
            QCoreApplication::translate(
                "domainGeometry3D::WireModeSchemaModel", "Could not open file [%1]")
                .arg(path));
    }
    // The content is kept in memory because it is gone through twice, first by the well-formedness
    // check and then by the reader.
    const QByteArray data = file.readAll();
    QString error;
    if (!basic::isWellFormedXml(data, &error))
        return basic::ErrorCode(-2, error);

    model::IdMapping mapping;
    // Until the hand-over at the end these schemas belong to this function, which has to delete
    // them itself when it fails.
    QList<WireModeSchema*> read;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // The table must come before the first "wms": identifiers are translated as they are met,
        // and a later table would not reach schemas already read.
        if (reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (reader.name() == QLatin1String("wms")) {
            auto* schema = new WireModeSchema;
            // Taken before readSchemaElement() moves the reader on, as the reader offers only the
            // attributes of the element it stands on.
            const QXmlStreamAttributes attributes = reader.attributes();
            schema->id = model::mapId(mapping, attributes.value(QLatin1String("ID")).toString());
            schema->name = attributes.value(QLatin1String("name")).toString();
            readSchemaElement(reader, mapping, project, *schema);
            read.append(schema);
        }
    }
    // A text element holding elements stops the reader: nothing of the file is taken.
    if (reader.hasError()) {
        qDeleteAll(read);
        return basic::ErrorCode(-2, reader.errorString());
    }
    // Schemas already in the model stay in front of the new ones; a caller that wants only those
    // of the file has to call clearSchemas() first.
    for (WireModeSchema* schema : qAsConst(read))
        schemas.appendSchema(schema);
    // Also covers a file without schemas, for which the loop above resets nothing.
    schemas.resetModel();
    return basic::ErrorCode(1, QString());
}

} // namespace domainGeometry3D
