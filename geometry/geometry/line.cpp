/*
 * Writes a line to XML and to a variant map and reads it back from either. One table of the six
 * coordinates drives all four functions, so the names and the order are kept in one place. Both
 * readers fill a copy and assign it only once all coordinates are accepted, so a refused input
 * never leaves a half-changed line.
 */
#include "line.h"

#include <basic/serializable.h>
#include <geometry/sitelimits.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace geometry3D {

namespace {

const QString lineElement = QStringLiteral("geo3dLine");

// The six coordinates with their map key and XML attribute names, p1 first.
struct CoordinateRef
{
    const char* key;
    const char* attribute;
    // Applied in turn: line.*point picks p1 or p2, then .*coordinate picks x, y or z of it.
    Point Line::*point;
    double Point::*coordinate;
};

const CoordinateRef coordinates[6] = {
    {"x1", "X1", &Line::p1, &Point::x},
    {"y1", "Y1", &Line::p1, &Point::y},
    {"z1", "Z1", &Line::p1, &Point::z},
    {"x2", "X2", &Line::p2, &Point::x},
    {"y2", "Y2", &Line::p2, &Point::y},
    {"z2", "Z2", &Line::p2, &Point::z},
};

} // namespace

void Line::writeXml(QXmlStreamWriter& writer) const
{
    writer.writeStartElement(lineElement);
    // Six significant digits bound what can be read back: 1234.5678 is written as 1234.57.
    for (const CoordinateRef& c : coordinates)
        writer.writeAttribute(
            QLatin1String(c.attribute), QString::number(this->*c.point.*c.coordinate, 'g', 6));
    writer.writeEndElement();
}

bool Line::readXml(QXmlStreamReader& reader)
{
    bool withinLimit = true;
    // atEnd() also holds after a parse error, so a broken document ends the loop.
    while (!reader.atEnd()) {
        // The reader is left on this end tag. A further call from there would return at once
        // without reading, so move the reader on first.
        if (reader.isEndElement() && reader.name() == lineElement)
            return withinLimit;
        if (reader.isStartElement() && reader.name() == lineElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            Line read = *this;
            // A refused coordinate does not end the loops: the reader still runs on to the end
            // tag, where the false is returned.
            for (const CoordinateRef& c : coordinates) {
                if (!readOptionalSiteNumber(
                        attributes.value(QLatin1String(c.attribute)), read.*c.point.*c.coordinate))
                    withinLimit = false;
            }
            if (withinLimit)
                *this = read;
        }
        reader.readNext();
    }
    return false;
}

QVariantMap toVariantMap(const Line& line, const QStringList& excludeKeys)
{
    QVariantMap map;
    for (const CoordinateRef& c : coordinates)
        map.insert(QLatin1String(c.key), line.*c.point.*c.coordinate);
    // A map that lacks one of the six keys is not accepted by fromVariantMap.
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool fromVariantMap(const QVariantMap& map, Line& line)
{
    Line read = line;
    for (const CoordinateRef& c : coordinates) {
        const auto it = map.constFind(QLatin1String(c.key));
        if (it == map.constEnd() || !readSiteValue(*it, read.*c.point.*c.coordinate))
            return false;
    }
    line = read;
    return true;
}

} // namespace geometry3D
