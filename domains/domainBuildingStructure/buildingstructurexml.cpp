#include "buildingstructurexml.h"

#include "bsrelation.h"
#include "buildingstructureelement.h"
#include "buildingstructuremodel.h"
#include "buildingstructureproject.h"

#include <domainGeometry3D/objectalignment.h>

#include <basic/filenumbers.h>
#include <basic/openelements.h>
#include <basic/serializable.h>
#include <geometry/sitelimits.h>
#include <model/fileobjectids.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <QLocale>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace domainBuildingStructure {

namespace {

using model::attributeText;
using model::isEndOf;
using model::isStartOf;

const QString sectionElement = QStringLiteral("section");
const QString linkElement = QStringLiteral("link");
const QString lagElement = QStringLiteral("lag");

// The shortest text that reads back as the same number.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void writePoint(QXmlStreamWriter& writer, const QString& wrapper, const geometry3D::Point& point)
{
    writer.writeStartElement(wrapper);
    int ok = 0;
    geometry3D::Point::writeXml(point, ok, writer);
    writer.writeEndElement();
}

void writeLines(
    QXmlStreamWriter& writer, const QString& wrapper, const QList<geometry3D::Line>& lines)
{
    if (lines.isEmpty())
        return;
    writer.writeStartElement(wrapper);
    for (const geometry3D::Line& line : lines)
        line.writeXml(writer);
    writer.writeEndElement();
}

void writeGeometry(
    QXmlStreamWriter& writer, BuildingStructureElement* element, const model::IdIndexMapper& mapper)
{
    if (const geometry3D::BoundingBox* box = element->getBoundingBox()) {
        writer.writeStartElement(QStringLiteral("bbox"));
        box->writeXml(writer);
        writer.writeEndElement();
    }
    if (const geometry3D::Point* point = element->getReferencePoint())
        writePoint(writer, QStringLiteral("refpoint"), *point);
    if (const geometry3D::Point* point = element->getPoint())
        writePoint(writer, QStringLiteral("point"), *point);
    if (const geometry3D::Plane* plane = element->getPlane()) {
        writer.writeStartElement(QStringLiteral("plane"));
        plane->writeXml(writer);
        writer.writeEndElement();
    }
    if (const geometry3D::Line* line = element->getLine()) {
        writer.writeStartElement(QStringLiteral("line"));
        line->writeXml(writer);
        writer.writeEndElement();
    }
    if (const geometry3D::Polyline* polyline = element->getPolyline()) {
        writer.writeStartElement(QStringLiteral("polyline"));
        polyline->writeXml(writer);
        writer.writeEndElement();
    }
    if (const geometry3D::Mesh* face = element->getFace()) {
        writer.writeStartElement(QStringLiteral("face"));
        face->writeXml(writer);
        writer.writeEndElement();
    }
    writeLines(writer, QStringLiteral("linelist"), element->getLineList());
    writeLines(writer, QStringLiteral("linelistBB"), element->getBoundingLineList());
    if (const domainGeometry3D::ObjectAlignment* alignment = element->getAlignment()) {
        writer.writeStartElement(QStringLiteral("alignment"));
        writer.writeAttribute(QStringLiteral("ID"), alignment->getID());
        writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(alignment->getName()));
        writer.writeAttribute(QStringLiteral("len"), number(alignment->getTotalLength()));
        if (alignment->getStationStart() > 0.0)
            writer.writeAttribute(QStringLiteral("staStart"), number(alignment->getStationStart()));
        // The alignment numbers its own identifier; the file's numbers stay as they are.
        model::IdIndexMapper alignmentMapper = mapper;
        alignment->writeXml(writer, alignmentMapper);
        writer.writeEndElement();
    }
}

// Steps from the wrapper's start tag onto its geometry element; false when the wrapper holds
// none, so that an empty wrapper never lets a geometry reader run on into later elements.
bool enterWrapper(QXmlStreamReader& reader, QLatin1String child)
{
    return reader.readNextStartElement() && reader.name() == child;
}

// A station or length of the file: nothing for a missing text, the number for one within the
// site limit; false, with nothing, for any other text (no number, endless, beyond any site).
bool readLength(const QString& text, std::optional<double>& value)
{
    value.reset();
    if (text.isEmpty())
        return true;
    double read = 0.0;
    if (!geometry3D::readSiteNumber(text, read))
        return false;
    value = read;
    return true;
}

// Reads the lines of a wrapper up to its end tag; a line beyond any real site is left out and
// counted.
QList<geometry3D::Line> readLines(QXmlStreamReader& reader, const QString& wrapper, int& leftOut)
{
    QList<geometry3D::Line> lines;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, wrapper))
            break;
        if (isStartOf(reader, QStringLiteral("geo3dLine"))) {
            geometry3D::Line line;
            if (line.readXml(reader))
                lines.append(line);
            else
                ++leftOut;
        }
    }
    return lines;
}

// An alignment whose length, start station or geometry is no number or lies beyond any real
// site is left out and counted; the element keeps its other parts.
void readAlignment(QXmlStreamReader& reader, BuildingStructureElement* element, int& leftOut)
{
    std::optional<double> stationStart;
    std::optional<double> totalLength;
    bool within = readLength(attributeText(reader, QStringLiteral("staStart")), stationStart);
    within = readLength(attributeText(reader, QStringLiteral("len")), totalLength) && within;
    domainGeometry3D::ObjectAlignment alignment(nullptr,
        attributeText(reader, QStringLiteral("ID")), attributeText(reader, QStringLiteral("name")));
    alignment.setSegments(0, 0, QVector<domainGeometry3D::AlignmentSegment>(),
        stationStart.value_or(0.0), totalLength.value_or(0.0));
    // The alignment's reader leaves the stream past its end tag, on what follows it.
    while (!reader.atEnd() && !isEndOf(reader, QStringLiteral("alignment"))) {
        if (isStartOf(reader, QStringLiteral("dataAlignment"))) {
            bool geometryWithin = true;
            alignment.readXml(reader, &geometryWithin);
            within = within && geometryWithin;
        } else {
            reader.readNext();
        }
    }
    if (within)
        element->setAlignment(&alignment);
    else
        ++leftOut;
}

// One section being read: its element, the stations and the reference point that are set
// once its content is read.
struct OpenSection
{
    BuildingStructureElement* element;
    std::optional<double> locationFrom;
    std::optional<double> locationTo;
    std::optional<geometry3D::Point> referencePoint;
};

// The element of the section whose start tag the reader stands on, with its attributes; a
// station that is no number or lies beyond any real site is left out and counted.
OpenSection openSection(QXmlStreamReader& reader, BuildingStructureModel* model,
    BuildingStructureElement* parent, model::IdMapping& mapping, int& leftOut)
{
    const QString writtenId = attributeText(reader, QStringLiteral("ID"));
    const QString name = attributeText(reader, QStringLiteral("name"));
    const QString takt = attributeText(reader, QStringLiteral("takt"));
    BuildingStructureElement* element = nullptr;
    if (parent == model->getRootElement()
        && model::mapId(mapping, writtenId).endsWith(QLatin1String("-oh"))) {
        element = parent;
        model->setName(name);
    } else {
        const QString id = model::takeObjectId(mapping, writtenId, model->getRepository());
        element = new BuildingStructureElement(
            typeFromKey(attributeText(reader, QStringLiteral("type"))), parent, id, name);
        model::addFileObject(*model->getRepository(), element);
    }
    element->setComment(attributeText(reader, QStringLiteral("cmt")));
    element->setPrefix(attributeText(reader, QStringLiteral("pre")));
    element->setSourceId(model::mappedAttribute(reader, QStringLiteral("sourceID"), mapping));
    if (!takt.isEmpty())
        element->setTaktText(takt);
    element->setKey(attributeText(reader, QStringLiteral("key")));
    OpenSection section {element, std::nullopt, std::nullopt, std::nullopt};
    if (!readLength(attributeText(reader, QStringLiteral("refLocFrom")), section.locationFrom))
        ++leftOut;
    if (!readLength(attributeText(reader, QStringLiteral("refLocTo")), section.locationTo))
        ++leftOut;
    return section;
}

// Set last, so that the geometry setters do not forget them.
void closeSection(const OpenSection& section)
{
    BuildingStructureElement* element = section.element;
    if (section.referencePoint)
        element->setReferencePoint(*section.referencePoint);
    if (section.locationFrom)
        element->setReferenceLocationFrom(*section.locationFrom);
    if (section.locationTo)
        element->setReferenceLocationTo(*section.locationTo);
}

// Whether the part is kept: one within the site limit is, one beyond it is counted.
bool keepPart(bool within, int& leftOut)
{
    if (!within)
        ++leftOut;
    return within;
}

// One geometry part of the element whose start tag the reader stands on; a part with a
// coordinate that is no number or lies beyond any real site is left out and counted.
void readGeometryPart(QXmlStreamReader& reader, OpenSection& section, int& leftOut)
{
    BuildingStructureElement* element = section.element;
    const QStringRef name = reader.name();
    if (name == QLatin1String("bbox")) {
        geometry3D::BoundingBox box;
        if (enterWrapper(reader, QLatin1String("geo3dBBox"))
            && keepPart(box.readXml(reader), leftOut))
            element->setBoundingBox(&box);
    } else if (name == QLatin1String("plane")) {
        geometry3D::Plane plane;
        if (enterWrapper(reader, QLatin1String("geo3dPlane"))
            && keepPart(plane.readXml(reader), leftOut))
            element->setPlane(&plane);
    } else if (name == QLatin1String("point") || name == QLatin1String("refpoint")) {
        const bool isReference = name == QLatin1String("refpoint");
        geometry3D::Point point;
        // 0 for a point the reader refuses, beyond the site limit.
        int ok = -1;
        if (enterWrapper(reader, QLatin1String("geo3dPoint")))
            geometry3D::Point::readXml(point, ok, reader);
        if (ok == -1 || !keepPart(ok == 1, leftOut))
            return;
        if (isReference)
            section.referencePoint = point;
        else
            element->setPoint(&point);
    } else if (name == QLatin1String("line")) {
        geometry3D::Line line;
        if (enterWrapper(reader, QLatin1String("geo3dLine"))
            && keepPart(line.readXml(reader), leftOut))
            element->setLine(&line);
    } else if (name == QLatin1String("polyline")) {
        geometry3D::Polyline polyline;
        int ok = -1;
        if (enterWrapper(reader, QLatin1String("geo3dPolyline")))
            polyline.readXml(ok, reader);
        if (ok != -1 && keepPart(ok == 1, leftOut))
            element->setPolyline(&polyline);
    } else if (name == QLatin1String("face")) {
        geometry3D::Mesh face;
        int ok = -1;
        if (enterWrapper(reader, QLatin1String("geo3dFace")))
            face.readXml(ok, reader);
        if (ok != -1 && keepPart(ok == 1, leftOut))
            element->setFace(&face);
    } else if (name == QLatin1String("linelist")) {
        element->setLineList(readLines(reader, QStringLiteral("linelist"), leftOut));
    } else if (name == QLatin1String("linelistBB")) {
        element->setBoundingLineList(readLines(reader, QStringLiteral("linelistBB"), leftOut));
    } else if (name == QLatin1String("alignment")) {
        readAlignment(reader, element, leftOut);
    }
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeBuildingStructureXml(QXmlStreamWriter& writer, const QString& elementName,
    BuildingStructureElement* element, const model::IdIndexMapper& mapper,
    QSet<model::IObject*>& written)
{
    written.insert(element);
    writer.writeStartElement(elementName);
    writer.writeAttribute(QStringLiteral("ID"), mapper.indexText(element->getID()));
    if (!element->getSourceId().isEmpty())
        writer.writeAttribute(QStringLiteral("sourceID"), mapper.indexText(element->getSourceId()));
    writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(element->getName()));
    writer.writeAttribute(QStringLiteral("pre"), basic::xmlSafeText(element->getPrefix()));
    writer.writeAttribute(QStringLiteral("type"), getTypeKey(element->getBsType()));
    // An element without key ("." held, the empty text answered) writes its "." back.
    if (element->getKey() != element->getName())
        writer.writeAttribute(QStringLiteral("key"),
            element->getKey().isEmpty() ? QStringLiteral(".")
                                        : basic::xmlSafeText(element->getKey()));
    if (element->hasReferenceLocationFrom())
        writer.writeAttribute(
            QStringLiteral("refLocFrom"), number(element->getReferenceLocationFrom()));
    if (element->hasReferenceLocationTo())
        writer.writeAttribute(
            QStringLiteral("refLocTo"), number(element->getReferenceLocationTo()));
    if (!element->getComment().isEmpty())
        writer.writeAttribute(QStringLiteral("cmt"), basic::xmlSafeText(element->getComment()));
    writer.writeAttribute(QStringLiteral("takt"), basic::xmlSafeText(element->getTaktText()));
    writeGeometry(writer, element, mapper);
    for (int i = 0; i < element->childCount(); ++i) {
        if (auto* child = dynamic_cast<BuildingStructureElement*>(element->getChildObject(i)))
            writeBuildingStructureXml(writer, sectionElement, child, mapper, written);
    }
    writer.writeEndElement();
}

int readBuildingStructureXml(QXmlStreamReader& reader, BuildingStructureModel* model,
    BuildingStructureElement* parent, model::IdMapping& mapping)
{
    int leftOut = 0;
    basic::OpenElements<OpenSection> open(openSection(reader, model, parent, mapping, leftOut));
    while (!open.isEmpty() && !reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, sectionElement)) {
            closeSection(open.close());
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() == sectionElement)
            open.open(openSection(reader, model, open.parent().element, mapping, leftOut));
        else
            readGeometryPart(reader, open.innermost(), leftOut);
    }
    // A file cut off inside its sections: what was read keeps its stations and point.
    while (!open.isEmpty())
        closeSection(open.close());
    return leftOut;
}

void writeRelations(int& status, QXmlStreamWriter& writer, BuildingStructureProject* project,
    const QSet<model::IObject*>& elements)
{
    status = 0;
    writer.writeStartElement(QStringLiteral("linkSection"));
    const QString none = QStringLiteral("-");
    for (const BsLink* link : project->getRelation()->getLinkList()) {
        BuildingStructureElement* predecessor = link->getPredecessor();
        BuildingStructureElement* successor = link->getSuccessor();
        if (!elements.isEmpty()
            && (!elements.contains(predecessor) || !elements.contains(successor)))
            continue;
        writer.writeStartElement(linkElement);
        writer.writeAttribute(QStringLiteral("pre"), predecessor ? predecessor->getID() : none);
        writer.writeAttribute(QStringLiteral("suc"), successor ? successor->getID() : none);
        link->getLag().writeXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readRelations(QXmlStreamReader& reader, BuildingStructureProject* project,
    const QString& endElement, BsRelation& relation, const model::IdMapping& mapping)
{
    while (!reader.atEnd() && !isEndOf(reader, endElement)) {
        reader.readNext();
        if (!isStartOf(reader, linkElement))
            continue;
        model::LagInfo lag(model::LagInfo::LinkNotSet, 0.0, model::LagInfo::UnitMinutes);
        const QString type = attributeText(reader, QStringLiteral("type")).toLower();
        if (!type.isEmpty()) {
            static const QStringList types {QStringLiteral("ff"), QStringLiteral("fs"),
                QStringLiteral("sf"), QStringLiteral("ss")};
            lag = model::LagInfo(types.indexOf(type) + 1,
                basic::plainInteger(attributeText(reader, QStringLiteral("lag"))),
                model::LagInfo::UnitMinutes);
        }
        auto* predecessor = dynamic_cast<BuildingStructureElement*>(project->findObject(
            model::mappedAttribute(reader, QStringLiteral("pre"), mapping), nullptr));
        auto* successor = dynamic_cast<BuildingStructureElement*>(project->findObject(
            model::mappedAttribute(reader, QStringLiteral("suc"), mapping), nullptr));
        while (!reader.atEnd() && !isEndOf(reader, linkElement)) {
            reader.readNext();
            if (isStartOf(reader, lagElement))
                lag.readXml(reader);
        }
        relation.addSuccessor(predecessor, successor, lag);
    }
}

} // namespace domainBuildingStructure
