#include "objectalignment.h"

#include <basic/identifiers.h>

#include <xqtglData/colortext.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainGeometry3D {

namespace {

QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

void readRangeList(QXmlStreamReader& reader, AlignmentRegion& region)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("rangeList"))
            return;
        if (reader.isStartElement() && reader.name() == QLatin1String("range")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const basic::RangeD range(attributes.value(QLatin1String("lb")).toDouble(),
                attributes.value(QLatin1String("ub")).toDouble());
            if (range.isValid())
                region.addRange(range.min, range.max);
        }
    }
}

void readRegion(QXmlStreamReader& reader, AlignmentRegion& region)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("region"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("offset")) {
            region.offset = reader.readElementText().toDouble();
        } else if (name == QLatin1String("width")) {
            bool ok = false;
            const double width = reader.readElementText().toDouble(&ok);
            if (ok)
                region.width = width;
        } else if (name == QLatin1String("color")) {
            region.color = xqtgl::colorFromText(reader.readElementText());
        } else if (name == QLatin1String("value")) {
            region.value = reader.readElementText().toDouble();
        } else if (name == QLatin1String("rangeList")) {
            readRangeList(reader, region);
        }
    }
}

} // namespace

bool ObjectAlignment::hasRegion(const QString& id) const
{
    return std::any_of(m_regions.cbegin(), m_regions.cend(),
        [&id](const AlignmentRegion& region) { return region.getID() == id; });
}

AlignmentRegion* ObjectAlignment::findRegion(const QString& id)
{
    for (AlignmentRegion& region : m_regions) {
        if (region.getID() == id)
            return &region;
    }
    return nullptr;
}

AlignmentRegion* ObjectAlignment::addRegion(const QString& id, const QString& name)
{
    m_regions.append(AlignmentRegion(id));
    AlignmentRegion* region = &m_regions.last();
    region->setName(name);
    return region;
}

void ObjectAlignment::removeAllRegions()
{
    for (AlignmentRegion& region : m_regions)
        clearRegionMeshes(region);
    m_regions.clear();
}

QString ObjectAlignment::addRegionWithRange(const QString& name, const QColor& color,
    double from, double to, double offset, double offsetZ, double width, double value)
{
    AlignmentRegion* region = addRegion(basic::createId(), name);
    region->addRange(qMax(from, m_stationStart), qMin(to, m_stationStart + m_length));
    region->color = color;
    region->offset = offset;
    region->offsetZ = offsetZ;
    region->width = width;
    region->value = value;
    rebuildRegionMesh(*region);
    return region->getID();
}

void ObjectAlignment::addRangeToRegion(const QString& id, double from, double to)
{
    if (AlignmentRegion* region = findRegion(id)) {
        clearRegionMeshes(*region);
        region->addRange(from, to);
        rebuildRegionMesh(*region);
    }
}

void ObjectAlignment::removeRangeFromRegion(const QString& id, double from, double to)
{
    if (AlignmentRegion* region = findRegion(id)) {
        clearRegionMeshes(*region);
        region->removeRange(from, to);
        rebuildRegionMesh(*region);
    }
}

int ObjectAlignment::removeAllRangesFromRegion(const QString& id)
{
    AlignmentRegion* region = findRegion(id);
    if (!region)
        return 0;
    clearRegionMeshes(*region);
    const int count = region->clearRanges();
    rebuildRegionMesh(*region);
    return count;
}

void ObjectAlignment::writeRegionsXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(QStringLiteral("alignment"));
    writer.writeAttribute(QStringLiteral("ID"), getID());
    writer.writeStartElement(QStringLiteral("regionList"));
    for (const AlignmentRegion& region : m_regions) {
        writer.writeStartElement(QStringLiteral("region"));
        writer.writeAttribute(QStringLiteral("ID"), region.getID());
        writer.writeAttribute(QStringLiteral("name"), region.getName());
        writer.writeTextElement(QStringLiteral("offset"), numberText(region.offset));
        writer.writeTextElement(QStringLiteral("width"), numberText(region.width));
        writer.writeTextElement(QStringLiteral("color"), xqtgl::colorToText(region.color));
        writer.writeTextElement(QStringLiteral("value"), numberText(region.value));
        writer.writeStartElement(QStringLiteral("rangeList"));
        for (const basic::RangeD& range : region.getRanges()) {
            writer.writeEmptyElement(QStringLiteral("range"));
            writer.writeAttribute(QStringLiteral("lb"), numberText(range.min));
            writer.writeAttribute(QStringLiteral("ub"), numberText(range.max));
        }
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

bool ObjectAlignment::readRegionsXml(QXmlStreamReader& reader)
{
    while (!(reader.isEndElement() && reader.name() == QLatin1String("regionList"))) {
        reader.readNext();
        if (reader.atEnd())
            return false;
        if (reader.isStartElement() && reader.name() == QLatin1String("region")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            AlignmentRegion* region = addRegion(attributes.value(QLatin1String("ID")).toString(),
                attributes.value(QLatin1String("name")).toString());
            readRegion(reader, *region);
            rebuildRegionMesh(*region);
        }
    }
    return true;
}

} // namespace domainGeometry3D
