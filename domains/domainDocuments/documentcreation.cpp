#include "documentelements.h"
#include "documentmodel.h"
#include "documentproject.h"

#include <model/globalproject.h>

#include <basic/errorcode.h>

#include <QXmlStreamReader>

namespace domainDocuments {

namespace {

QDateTime isoDateTime(const QXmlStreamAttributes& attributes, const char* name)
{
    return QDateTime::fromString(attributes.value(QLatin1String(name)).toString(), Qt::ISODate);
}

// Reads the "location" children of the "document" the reader stands in, up to its end tag.
void readDocumentLocations(QXmlStreamReader& reader, model::LocationMetaData& metaData)
{
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("document"))
            return;
        if (!reader.isStartElement() || reader.name() != QLatin1String("location"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        metaData.setBuildingStructureId(attributes.value(QLatin1String("refID")).toString());
        metaData.setGeoLocation(
            basic::GeoLocation(attributes.value(QLatin1String("lat")).toDouble(),
                attributes.value(QLatin1String("lon")).toDouble()));
        if (attributes.hasAttribute(QLatin1String("refFrom"))
            && attributes.hasAttribute(QLatin1String("refTo"))) {
            metaData.setBuildingStructureRefPosition(
                geometry2D::Point(attributes.value(QLatin1String("refFrom")).toDouble(),
                    attributes.value(QLatin1String("refTo")).toDouble()));
        }
    }
}

} // namespace

model::Element* DocumentProject::createElementsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* target, const QString& xml)
{
    result = basic::ErrorCode(0, QString());
    auto* container = dynamic_cast<Container*>(target);
    if (!container) {
        result.code = -2;
        return nullptr;
    }
    // The text may hold several elements side by side: read it below a root of its own.
    QString fragment = xml.trimmed();
    if (fragment.startsWith(QLatin1String("<?xml"))) {
        const int end = fragment.indexOf(QLatin1String("?>"));
        fragment = end < 0 ? QString() : fragment.mid(end + 2);
    }
    QXmlStreamReader reader(
        QStringLiteral("<fragment>") + fragment + QStringLiteral("</fragment>"));
    DocumentsBaseElement* created = nullptr;
    bool recognised = false;
    while (!created && !reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("document")) {
            recognised = true;
            Document* document = createDocumentWithId(
                container, id, attributes.value(QLatin1String("path")).toString());
            if (!document)
                continue;
            model::LocationMetaData& metaData = document->getLocationMetaData();
            metaData.setCreated(isoDateTime(attributes, "created"));
            metaData.setCreatedBy(attributes.value(QLatin1String("createdBy")).toString());
            metaData.setReferenceDate(isoDateTime(attributes, "refDateTimeStart"));
            metaData.setReferenceEndDate(isoDateTime(attributes, "refDateTimeFinish"));
            readDocumentLocations(reader, metaData);
            created = document;
        } else if (reader.name() == QLatin1String("documentDir")) {
            recognised = true;
            QString path = attributes.value(QLatin1String("path")).toString();
            while (path.endsWith(QLatin1Char('/')))
                path.chop(1);
            if (!path.isEmpty())
                created = createContainerFromDirectory(container, path, id);
        } else if (reader.name() == QLatin1String("container")) {
            recognised = true;
            const QString name = attributes.value(QLatin1String("name")).toString();
            if (!name.isEmpty())
                created = createContainer(container, name, id);
        }
    }
    if (reader.hasError()) {
        if (created) {
            QList<model::Element*> doomed {created};
            if (model::IGlobalProject* global = getGlobalProject())
                global->deleteElements(doomed, false);
        }
        result.code = -5;
        return nullptr;
    }
    if (!created) {
        result.code = recognised ? -4 : -10;
        return nullptr;
    }
    if (DocumentModel* model = findDocumentModel(container))
        model->getMetaData().setModified();
    result.code = 1;
    return created;
}

} // namespace domainDocuments
