/*
 * Builds one new documents element from an XML text and hangs it below a container. The reader
 * walks the text until a "document", "documentDir" or "container" tag yields an element, and the
 * walk then stops. A document also takes its metadata from its attributes and hands the same
 * reader to readDocumentLocations, which moves it on to the end tag. Errors met on the way undo
 * the creation, and the outcome goes back through the result code.
 */
#include "documentelements.h"
#include "documentmodel.h"
#include "documentproject.h"

#include <model/globalproject.h>

#include <basic/errorcode.h>

#include <geometry/sitelimits.h>

#include <QXmlStreamReader>

namespace domainDocuments {

namespace {

// A missing attribute or a text that is not in ISO form gives an invalid QDateTime, not an error.
QDateTime isoDateTime(const QXmlStreamAttributes& attributes, const char* name)
{
    return QDateTime::fromString(attributes.value(QLatin1String(name)).toString(), Qt::ISODate);
}

// Reads the "location" children of the "document" the reader stands in, up to its end tag. A
// missing or malformed number reads as 0; a position or station pair holding "nan", an endless
// number or one beyond any real site is left out. The number of locations with such a value.
int readDocumentLocations(QXmlStreamReader& reader, model::LocationMetaData& metaData)
{
    // A parse error also ends the loop. The caller sees it on the shared reader, so the count
    // needs no error value.
    int beyondSite = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("document"))
            break;
        if (!reader.isStartElement() || reader.name() != QLatin1String("location"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // All locations write into the same metadata, so a later one overwrites an earlier one. A
        // pair that is left out does not clear what stands there: after lat 48 and lon 11, a
        // second location with lat "nan" keeps 48/11 and counts as one.
        metaData.setBuildingStructureId(attributes.value(QLatin1String("refID")).toString());
        bool within = true;
        double latitude = 0.0;
        double longitude = 0.0;
        if (geometry3D::readOptionalSiteNumber(attributes.value(QLatin1String("lat")), latitude)
            && geometry3D::readOptionalSiteNumber(
                attributes.value(QLatin1String("lon")), longitude))
            metaData.setGeoLocation(basic::GeoLocation(latitude, longitude));
        else
            within = false;
        // Without both attributes the station pair stays untouched and the location does not count
        // as beyond the site. The point carries the start in x and the end in y.
        if (attributes.hasAttribute(QLatin1String("refFrom"))
            && attributes.hasAttribute(QLatin1String("refTo"))) {
            geometry2D::Point stations;
            if (geometry3D::readOptionalSiteNumber(
                    attributes.value(QLatin1String("refFrom")), stations.x)
                && geometry3D::readOptionalSiteNumber(
                    attributes.value(QLatin1String("refTo")), stations.y))
                metaData.setBuildingStructureRefPosition(stations);
            else
                within = false;
        }
        // Counted per location, not per value: a bad position and a bad station pair together add
        // 1.
        if (!within)
            ++beyondSite;
    }
    return beyondSite;
}

} // namespace

// Result codes: 1 for success, -2 when the target is no container, -5 for malformed XML, -4 when a
// known tag created nothing and -10 when no known tag was found. The return value is null in all
// cases but the first.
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
    // An XML declaration may stand only at the very start of a text, so inside the added root it
    // would be a parse error. A declaration without its "?>" leaves an empty fragment, which ends
    // in -10.
    if (fragment.startsWith(QLatin1String("<?xml"))) {
        const int end = fragment.indexOf(QLatin1String("?>"));
        fragment = end < 0 ? QString() : fragment.mid(end + 2);
    }
    QXmlStreamReader reader(
        QStringLiteral("<fragment>") + fragment + QStringLiteral("</fragment>"));
    DocumentsBaseElement* created = nullptr;
    bool recognised = false;
    int beyondSite = 0;
    // A known tag that creates nothing does not end the search: a "documentDir" with an empty path
    // followed by a container named "A" still creates "A". Unknown tags are entered, so a known
    // one nested in them is found too.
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
            beyondSite = readDocumentLocations(reader, metaData);
            created = document;
        } else if (reader.name() == QLatin1String("documentDir")) {
            recognised = true;
            QString path = attributes.value(QLatin1String("path")).toString();
            // "plans//" becomes "plans", while "/" becomes empty and creates nothing.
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
        // This happens when the XML breaks inside a "document", after the element was made. The
        // other two kinds end the loop at their start tag, with nothing read after it.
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
    model::IGlobalProject* global = getGlobalProject();
    // The notice does not change the outcome: the element stays and the code is still 1.
    if (beyondSite > 0 && global)
        global->progressError(
            tr("%1: %n location(s) beyond any real site left out", nullptr, beyondSite)
                .arg(created->getName()));
    result.code = 1;
    return created;
}

} // namespace domainDocuments
