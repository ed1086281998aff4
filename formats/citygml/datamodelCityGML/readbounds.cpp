/*
 * Reads a city model's position and coordinate system from the file without importing it. Each
 * public function opens the file itself and streams through it, stopping as soon as the answer is
 * settled, and they share no state. The bounds are found in two passes, a cheap tag scan that can
 * rule them out and then a real XML parse that hands over to one reader per notation. The
 * coordinate reference is sought in the names first and falls back on the bounds. Element names
 * are compared without their namespace prefix.
 */
#include "readbounds.h"

#include <basic/serializable.h>

#include <basic/filenumbers.h>
#include <geometry/sitelimits.h>

#include <QFile>
#include <QXmlStreamReader>

namespace datamodelCityGML {

namespace {

// Sets up to three coordinates of the corner from the element's numbers; one that is no number
// or lies beyond any real site clears withinSite.
void readCorner(QXmlStreamReader& xml, int& dimension, double* corner[3], bool& withinSite)
{
    // A corner's own srsDimension replaces the one passed in and, as dimension is a reference,
    // also holds for the corners after it.
    bool ok = false;
    const int own = basic::plainInteger(xml.attributes().value(QLatin1String("srsDimension")), &ok);
    if (ok)
        dimension = own;
    // Taken before the text is read, since reading moves the reader on to the end of the element
    // and the message should name its start.
    const qint64 line = xml.lineNumber();
    const QStringList parts = xml.readElementText(QXmlStreamReader::SkipChildElements)
                                  .simplified()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A mismatch is merely logged. The values are still used as far as they go: "10 20" sets x and
    // y and leaves z as it was, while a fourth value is ignored.
    if (dimension > 0 && dimension != parts.size())
        qDebug("<%s> point dimension mismatch in line %lld", Q_FUNC_INFO, line);
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        if (!geometry3D::readSiteNumber(parts.at(i), *corner[i]))
            withinSite = false;
    }
}

// Expects the reader on the Envelope start tag and a box that has been reset. The notations for a
// corner all write through the two pointer arrays straight into the box, so the box can be partly
// filled when the result is false.
bool readEnvelope(QXmlStreamReader& xml, geometry3D::BoundingBox& box)
{
    bool ok = false;
    int dimension = basic::plainInteger(xml.attributes().value(QLatin1String("srsDimension")), &ok);
    if (!ok)
        dimension = 0;
    double* minimum[3] = {&box.minX, &box.minY, &box.minZ};
    double* maximum[3] = {&box.maxX, &box.maxY, &box.maxZ};
    bool firstPos = true;
    bool firstCoord = true;
    bool withinSite = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Envelope"))
            break;
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("lowerCorner")) {
            readCorner(xml, dimension, minimum, withinSite);
        } else if (name == QLatin1String("upperCorner")) {
            readCorner(xml, dimension, maximum, withinSite);
        } else if (name == QLatin1String("pos")) {
            // Positions carry no role in their name, so order decides: the first is the minimum, a
            // later one the maximum. The same holds for coord below, with its own flag.
            readCorner(xml, dimension, firstPos ? minimum : maximum, withinSite);
            firstPos = false;
        } else if (name == QLatin1String("coord")) {
            double** corner = firstCoord ? minimum : maximum;
            firstCoord = false;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == QLatin1String("coord"))
                    break;
                if (!xml.isStartElement())
                    continue;
                // Anything other than X, Y or Z gets -1. Its text is read all the same, which
                // takes the reader past the element, and is then dropped.
                const int axis = xml.name() == QLatin1String("X")
                    ? 0
                    : (xml.name() == QLatin1String("Y")
                            ? 1
                            : (xml.name() == QLatin1String("Z") ? 2 : -1));
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                if (axis >= 0 && !geometry3D::readSiteNumber(text, *corner[axis]))
                    withinSite = false;
            }
            // Input that ends inside a coord leaves a corner half read, so the whole box is
            // discarded.
            if (xml.atEnd()) {
                box.reset();
                break;
            }
        }
    }
    return withinSite && box.isValid();
}

// Extends the box point by point, so the order of the corners does not matter here, unlike in
// readEnvelope. The text "0,0,0 10,20,5" gives a box from 0 to 10, 0 to 20 and 0 to 5.
bool readBox(QXmlStreamReader& xml, geometry3D::BoundingBox& box)
{
    bool withinSite = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Box"))
            break;
        if (!xml.isStartElement() || xml.name() != QLatin1String("coordinates"))
            continue;
        // The cs attribute names the character between the values of a tuple. Tuples themselves
        // are split at white space.
        QString separator = xml.attributes().value(QLatin1String("cs")).toString();
        if (separator.isEmpty())
            separator = QStringLiteral(",");
        const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
        for (const QString& tuple : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QStringList parts = tuple.split(separator, Qt::SkipEmptyParts);
            // Starting from zero gives a tuple of two values the height 0. An unusable value does
            // not end the loop; it clears withinSite, which rejects the box as a whole at the end.
            double xyz[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < 3 && i < parts.size(); ++i) {
                if (!geometry3D::readSiteNumber(parts.at(i), xyz[i]))
                    withinSite = false;
            }
            box.extend(geometry3D::Point(xyz[0], xyz[1], xyz[2]));
        }
    }
    return withinSite && box.isValid();
}

// Whether the file may hold a "boundedBy" outside the city object and appearance members, by a
// quick scan of its tags: most files have none, and are then not read whole for it.
bool mayHoldBounds(QIODevice& file)
{
    // memberDepth is the depth at which the current member was opened, or -1 outside of one. With
    // the model at depth 1 and a cityObjectMember at 2, a "boundedBy" at 3 or deeper is passed
    // over until the end tag at depth 2 sets memberDepth back to -1.
    int depth = 0;
    int memberDepth = -1;
    bool candidate = false;
    const bool scanned = basic::scanXmlTags(
        file,
        [&](const QByteArray& qualifiedName) {
            ++depth;
            if (memberDepth >= 0)
                return true;
            // Without a prefix lastIndexOf gives -1, so mid(0) keeps the whole name.
            const QByteArray name = qualifiedName.mid(qualifiedName.lastIndexOf(':') + 1);
            if (name == "cityObjectMember" || name == "appearanceMember")
                memberDepth = depth;
            candidate = name == "boundedBy";
            return !candidate;
        },
        [&] {
            if (depth == memberDepth)
                memberDepth = -1;
            --depth;
        });
    // A scan that failed proves nothing, so it counts as "may hold" and leaves the decision to the
    // XML parser.
    return !scanned || candidate;
}

} // namespace

bool readBounds(const QString& fileName, geometry3D::BoundingBox& box)
{
    box.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug("<%s> ERROR: Unable to open file [%s]!", Q_FUNC_INFO,
            fileName.toLocal8Bit().constData());
        return false;
    }
    // A second handle keeps the scan from moving the read position of the first, which the XML
    // reader needs at the start. If this one cannot be opened, the scan is simply left out and the
    // file is parsed.
    QFile scanned(fileName);
    if (scanned.open(QIODevice::ReadOnly) && !mayHoldBounds(scanned))
        return false;
    QXmlStreamReader xml(&file);
    bool found = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("boundedBy")) {
            found = true;
            break;
        }
        // Skipping the whole member keeps the bounds of a single city object from being taken for
        // those of the model.
        if (xml.name() == QLatin1String("cityObjectMember")
            || xml.name() == QLatin1String("appearanceMember"))
            xml.skipCurrentElement();
    }
    if (found) {
        // Passes over white space and comments up to the first element inside. That element
        // decides: if it is neither Envelope nor Box, the answer is false and no later "boundedBy"
        // is tried.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                break;
        }
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("Envelope"))
                return readEnvelope(xml, box);
            if (xml.name() == QLatin1String("Box"))
                return readBox(xml, box);
            return false;
        }
    }
    if (xml.hasError())
        qDebug("<%s> *** XML PARSE ERROR *** %s, line %lld, column %lld", Q_FUNC_INFO,
            xml.errorString().toLocal8Bit().constData(), xml.lineNumber(), xml.columnNumber());
    return false;
}

// The first element with one of the four names settles the result, even if its text is empty or
// unusable. The outputs are written before they are checked, so x, y and z mean something only
// when true is returned.
bool readFirstPoint(const QString& fileName, double& x, double& y, double* z)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name != QLatin1String("posList") && name != QLatin1String("pos")
            && name != QLatin1String("coordinates") && name != QLatin1String("lowerCorner"))
            continue;
        // GML 2 coordinates separate a tuple's values by commas.
        const QStringList values = xml.readElementText(QXmlStreamReader::SkipChildElements)
                                       .simplified()
                                       .replace(QLatin1Char(','), QLatin1Char(' '))
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // value() gives an empty string for a missing entry, so a list that is too short needs no
        // check of its own before the conversion.
        bool okX = false;
        bool okY = false;
        x = basic::plainNumber(values.value(0), &okX);
        y = basic::plainNumber(values.value(1), &okY);
        if (z) {
            // The height is judged only for callers that ask for it; without z, a point with an
            // unusable third value still counts.
            bool okZ = false;
            *z = values.size() > 2 ? basic::plainNumber(values.at(2), &okZ) : 0.0;
            if (values.size() > 2 && !(okZ && geometry3D::withinSite(*z)))
                return false;
        }
        return okX && okY && geometry3D::withinSite(x) && geometry3D::withinSite(y);
    }
    return false;
}

CoordinateReference readCoordinateReference(const QString& fileName)
{
    CoordinateReference reference;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return reference;
    QXmlStreamReader xml(&file);
    // A name that setFromName cannot make sense of leaves the reference unknown, and the search
    // goes on with the next srsName.
    while (!xml.atEnd() && !reference.isKnown()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef srsName = xml.attributes().value(QLatin1String("srsName"));
        if (!srsName.isEmpty())
            reference.setFromName(srsName.toString());
        const QStringRef name = xml.name();
        // Tested after the attribute, so a srsName on the coordinate element itself still counts.
        // Stopping here spares reading the rest of a large file.
        if (name == QLatin1String("posList") || name == QLatin1String("pos")
            || name == QLatin1String("coordinates") || name == QLatin1String("lowerCorner"))
            break;
    }
    if (reference.isKnown())
        return reference;
    // No name told, so the extent in x and y has to; the height plays no part.
    geometry3D::BoundingBox box;
    if (readBounds(fileName, box))
        reference.setFromRange(box.minX, box.minY, box.maxX, box.maxY);
    return reference;
}

} // namespace datamodelCityGML
