/*
 * Manages the coloured regions of an alignment, each a set of station ranges with an offset, a
 * width and a value, and moves them to and from XML. The regions live in m_regions and own the ids
 * of their meshes, so edits release the old meshes, change the data and then rebuild. Reading adds
 * a region first, fills it in place, and takes it off the end again if it proves unusable. Numbers
 * that no real site could have cost a range or a whole region, and both are counted for the
 * caller.
 */
#include "objectalignment.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>

#include <geometry/sitelimits.h>

#include <xqtglData/colortext.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace domainGeometry3D {

namespace {

QString numberText(double value)
{
    // Six significant digits in all, so the decimals shrink as the number grows: 12.345678 becomes
    // 12.3457 and 12345.678 becomes 12345.7.
    return QString::number(value, 'g', 6);
}

// A station or length of a region: 0 when missing or malformed; one that is "nan", endless or
// beyond any real site clears withinSite.
double siteNumber(QStringView text, bool& withinSite)
{
    double value = 0.0;
    if (!geometry3D::readOptionalSiteNumber(text, value))
        withinSite = false;
    return value;
}

// A range with a bound that is "nan", endless or beyond any real site is left out and counted.
void readRangeList(QXmlStreamReader& reader, AlignmentRegion& region, int& beyondSite)
{
    while (!reader.atEnd()) {
        reader.readNext();
        // Besides this end tag only the end of the input or an error stops the loop; the callers
        // recognise an error by asking the reader.
        if (reader.isEndElement() && reader.name() == QLatin1String("rangeList"))
            return;
        if (reader.isStartElement() && reader.name() == QLatin1String("range")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            bool withinSite = true;
            const double lower = siteNumber(attributes.value(QLatin1String("lb")), withinSite);
            const double upper = siteNumber(attributes.value(QLatin1String("ub")), withinSite);
            // A range that is within the site but not valid is dropped without being counted,
            // since beyondSite covers the refused numbers alone.
            const basic::RangeD range(lower, upper);
            if (!withinSite)
                ++beyondSite;
            else if (range.isValid())
                region.addRange(range.min, range.max);
        }
    }
}

// False when the offset or the width is "nan", endless or beyond any real site; a malformed
// offset reads as 0, a malformed width keeps the region's. Counts the ranges left out.
bool readRegion(QXmlStreamReader& reader, AlignmentRegion& region, int& rangesBeyondSite)
{
    // Reading goes on after a refused number, so the reader stands at the region's end tag and the
    // next region can still be read.
    bool withinSite = true;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("region"))
            break;
        if (!reader.isStartElement())
            continue;
        // The name refers to text held by the reader and may not outlive its next step. Each
        // branch compares first and reads afterwards, and the name is not used again in that pass.
        const QStringRef name = reader.name();
        if (name == QLatin1String("offset")) {
            region.offset = siteNumber(reader.readElementText(), withinSite);
        } else if (name == QLatin1String("width")) {
            // The element's text can be read only once, so it is kept for the two checks. If the
            // strict one fails, the lenient one tells malformed text, which leaves the width
            // alone, from a number that is refused.
            const QString text = reader.readElementText();
            double width = 0.0;
            if (geometry3D::readSiteNumber(text, width))
                region.width = width;
            else if (!geometry3D::readOptionalSiteNumber(text, width))
                withinSite = false;
        } else if (name == QLatin1String("color")) {
            region.color = xqtgl::colorFromText(reader.readElementText());
        } else if (name == QLatin1String("value")) {
            // The value is not checked against the site, so it cannot cause the region to be
            // dropped.
            region.value = basic::plainNumber(reader.readElementText());
        } else if (name == QLatin1String("rangeList")) {
            readRangeList(reader, region, rangesBeyondSite);
        }
    }
    return withinSite;
}

} // namespace

bool ObjectAlignment::hasRegion(const QString& id) const
{
    return std::any_of(m_regions.cbegin(), m_regions.cend(),
        [&id](const AlignmentRegion& region) { return region.getID() == id; });
}

// Returns the first region with the id, or null. The pointer leads into m_regions, so do not hold
// it while regions are added or removed.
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
    // The id is not checked against the existing regions; hasRegion can tell beforehand. No mesh
    // is built yet, as the caller still has to fill in the region.
    m_regions.append(AlignmentRegion(id));
    AlignmentRegion* region = &m_regions.last();
    region->setName(name);
    return region;
}

void ObjectAlignment::removeAllRegions()
{
    // The meshes go first, because their ids are known only to the regions about to be deleted.
    for (AlignmentRegion& region : m_regions)
        clearRegionMeshes(region);
    m_regions.clear();
}

QString ObjectAlignment::addRegionWithRange(const QString& name, const QColor& color,
    double from, double to, double offset, double offsetZ, double width, double value)
{
    AlignmentRegion* region = addRegion(basic::createId(), name);
    // The range is cut to the alignment: with a start of 100 and a length of 50, a request for 80
    // to 200 becomes 100 to 150.
    region->addRange(qMax(from, m_stationStart), qMin(to, m_stationStart + m_length));
    region->color = color;
    region->offset = offset;
    region->offsetZ = offsetZ;
    region->width = width;
    region->value = value;
    // Has to follow the assignments, because the mesh takes colour, offsets and width from the
    // region.
    rebuildRegionMesh(*region);
    return region->getID();
}

void ObjectAlignment::addRangeToRegion(const QString& id, double from, double to)
{
    if (AlignmentRegion* region = findRegion(id)) {
        clearRegionMeshes(*region);
        // The bounds go in as given, without the cut to the alignment's ends that
        // addRegionWithRange makes. An unknown id changes nothing.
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
    // The answer 0 also stands for an unknown id, so it does not prove that the region exists.
    if (!region)
        return 0;
    clearRegionMeshes(*region);
    const int count = region->clearRanges();
    // With no ranges left this builds no new mesh, but it still reports the change.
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
        // Closes the range list, and the next call closes the region; the last pair after the loop
        // does the same for the region list and the alignment.
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

// Adds to the regions already present and returns true once the end of the region list is reached.
// On false, the regions completed before the input broke off remain. The counter is added to and
// never reset, so the caller must set it to a starting value.
bool ObjectAlignment::readRegionsXml(QXmlStreamReader& reader, int* beyondSite)
{
    while (!(reader.isEndElement() && reader.name() == QLatin1String("regionList"))) {
        reader.readNext();
        if (reader.atEnd())
            return false;
        if (reader.isStartElement() && reader.name() == QLatin1String("region")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            AlignmentRegion* region = addRegion(attributes.value(QLatin1String("ID")).toString(),
                attributes.value(QLatin1String("name")).toString());
            int rangesBeyondSite = 0;
            const bool withinSite = readRegion(reader, *region, rangesBeyondSite);
            // A region the damage of the input cuts through is left out.
            if (reader.hasError()) {
                // The region being read is still the last one, and it has no meshes yet, so
                // removing it from the list is enough.
                m_regions.removeLast();
                return false;
            }
            if (withinSite)
                rebuildRegionMesh(*region);
            else
                m_regions.removeLast();
            if (beyondSite)
                *beyondSite += withinSite ? rangesBeyondSite : 1;
        }
    }
    return true;
}

} // namespace domainGeometry3D
