/*
 * Walks the GML geometry elements of a streamed document and turns them into points, rings,
 * polygons and finished objects. Each reader starts on an opening tag and, unless canceled, runs
 * to the matching closing tag. readPositions supplies the coordinates for the others, and
 * readPolygon and readSurfaceAggregate collect rings into a GmlMultiGeometry. Curves, points and
 * triangulated surfaces become factory objects under currentContainer at once, while implicit
 * geometry is stored as templates and references to be placed later. m_dimension carries the
 * coordinate count of an outer element down to the inner ones.
 */
#include "datacitygml.h"

#include <basic/filenumbers.h>

#include "cityxmlreader.h"
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/propertytype.h>

#include <basic/identifiers.h>
#include <basic/textutils.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>

namespace datamodelCityGML {

using geometry3D::Point;

namespace {

bool atEnd(const CityXmlReader& xml, const QString& localName)
{
    return xml.isEndElement() && xml.name() == localName;
}

// The number a token of a list stands for, as QString::toDouble reads it: plain decimal
// numbers at once, anything else through QString.
double numberOf(const QChar* token, int length)
{
    // Tokens of up to 63 characters made of these characters skip building a QString. A leading
    // "+" or a word such as "INF" is not plain and takes the slower path.
    char digits[64];
    bool plain = length < int(sizeof digits);
    for (int i = 0; plain && i < length; ++i) {
        const ushort c = token[i].unicode();
        plain = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E';
        digits[i] = char(c);
    }
    if (plain) {
        double value = 0.0;
        // The value counts only if parsing used the whole token. "1-2" passes the character test
        // but parsing stops after "1", so it goes on to plainNumber like other odd input.
        const std::from_chars_result read = basic::plainFromChars(digits, digits + length, value);
        if (read.ec == std::errc() && read.ptr == digits + length)
            return value;
    }
    return basic::plainNumber(QString(token, length));
}

// The numbers of a list apart by blanks.
QVector<double> numbers(const QString& text)
{
    QVector<double> values;
    const QChar* at = text.constData();
    const QChar* const end = at + text.size();
    while (at < end) {
        while (at < end && at->isSpace())
            ++at;
        const QChar* const token = at;
        while (at < end && !at->isSpace())
            ++at;
        if (at > token)
            values.append(numberOf(token, int(at - token)));
    }
    return values;
}

// Groups a flat list into points. Values that do not fill a last group are dropped: 7 values at
// dimension 3 give two points. With 2 coordinates z becomes 0, and beyond 3 the extra ones are
// stepped over.
void appendPoints(const QVector<double>& values, int dimension, QVector<Point>& points)
{
    // Zero or one coordinate cannot form a point, and a step of 0 would keep the loop below from
    // ending, so 3 is assumed.
    if (dimension < 2)
        dimension = 3;
    for (int i = 0; i + dimension <= values.size(); i += dimension)
        points.append(
            Point(values.at(i), values.at(i + 1), dimension >= 3 ? values.at(i + 2) : 0.0));
}

// The points of GML 2 "coordinates": tuples apart by blanks, coordinates by "cs" (",").
void appendCoordinates(const CityXmlReader& xml, const QString& text, QVector<Point>& points)
{
    QString separator = xml.attributes().value(QLatin1String("cs")).toString();
    if (separator.isEmpty())
        separator = QStringLiteral(",");
    // simplified() turns line breaks and tabs into single blanks first, so "1,2" and "3,4" on
    // separate lines still split into two tuples.
    for (const QString& tuple : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = tuple.split(separator, Qt::SkipEmptyParts);
        // Coordinates a tuple lacks stay 0, so "5,6" gives (5, 6, 0). A fourth and later part is
        // ignored.
        double xyz[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < 3 && i < parts.size(); ++i)
            xyz[i] = basic::plainNumber(parts.at(i));
        points.append(Point(xyz[0], xyz[1], xyz[2]));
    }
}

// A ring as meshing wants it: without the closing point that repeats the first.
geometry3D::Polygon ringOf(QVector<Point> points)
{
    // The corners A B C A become A B C. A single point is kept, since it would otherwise match
    // itself and leave the ring empty.
    if (points.size() > 1) {
        const Point& first = points.first();
        const Point& last = points.last();
        if (std::abs(first.x - last.x) < 1e-9 && std::abs(first.y - last.y) < 1e-9
            && std::abs(first.z - last.z) < 1e-9)
            points.removeLast();
    }
    geometry3D::Polygon ring;
    ring.points = points;
    return ring;
}

// An attribute that is missing, not a number, zero or negative leaves the inherited dimension in
// force.
int dimensionOf(const CityXmlReader& xml, int fallback)
{
    bool ok = false;
    const int dimension = basic::plainInteger(
        xml.attributes().value(QLatin1String("srsDimension")).toString(), &ok);
    return ok && dimension > 0 ? dimension : fallback;
}

} // namespace

QVector<Point> DataCityGML::readPositions(CityXmlReader& xml)
{
    // Reads the positions up to the end of the element the reader stands on.
    const QString element = xml.name().toString();
    // The dimension set here holds for this element's children only. The loop leaves by break, not
    // return, so that the outer value is put back on cancellation too.
    const int outerDimension = m_dimension;
    m_dimension = dimensionOf(xml, m_dimension);
    QVector<Point> points;
    QVector<double> coord;
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (atEnd(xml, element))
            break;
        // A "coord" element gives its numbers as X, Y and Z children, so the point is complete
        // only at the closing tag. Missing values are filled with 0, and the list is emptied for
        // the next one. The values are taken in document order, not by letter.
        if (xml.isEndElement() && xml.name() == QLatin1String("coord")) {
            while (coord.size() < 3)
                coord.append(0.0);
            points.append(Point(coord.at(0), coord.at(1), coord.at(2)));
            coord.clear();
        }
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("posList") || name == QLatin1String("pos")) {
            // Must be read before readElementText, which moves the reader from the opening tag
            // with the attributes to the closing tag.
            const int dimension = dimensionOf(xml, m_dimension);
            appendPoints(numbers(xml.readElementText()), dimension, points);
        } else if (name == QLatin1String("coordinates")) {
            appendCoordinates(xml, xml.readElementText(), points);
        } else if (name == QLatin1String("X") || name == QLatin1String("Y")
            || name == QLatin1String("Z")) {
            coord.append(basic::plainNumber(xml.readElementText()));
        }
    }
    m_dimension = outerDimension;
    // Points of an implicit prototype are in its own local system and are placed later by matrix
    // and reference point, so they are not carried. For the rest, m_uncarried counts the points
    // whose carry reported failure.
    if (m_carrier.isOpen() && !m_readingPrototype) {
        for (Point& point : points)
            m_uncarried += m_carrier.carry(point.x, point.y) ? 0 : 1;
    }
    return points;
}

// The polygon is appended even when no exterior was found. Its outer ring is then empty, and the
// code that makes triangles from it has to pass over rings of fewer than three points.
void DataCityGML::readPolygon(CityXmlReader& xml, GmlMultiGeometry& geometry)
{
    // gml:Polygon, gml:Triangle and gml:Rectangle: the exterior ring and the interior rings
    // (GML 2: outerBoundaryIs and innerBoundaryIs).
    const QString element = xml.name().toString();
    GmlPolygon polygon;
    polygon.id = xml.attributes().value(QLatin1String("gml:id")).toString();
    // An id without an entry gives a null material, which tessellateGeometry replaces by the
    // material for the current type.
    polygon.material = materialTargets.value(polygon.id);
    // Until the appearances are known, the material chosen for each polygon with an id is noted
    // under the hash of that id. A polygon without an id cannot be named by an appearance and
    // leaves no note.
    if (!m_appearancesKnown && !polygon.id.isEmpty())
        m_polygonMaterials.emplace_back(identifierHash(polygon.id), polygon.material);
    const int outerDimension = m_dimension;
    m_dimension = dimensionOf(xml, m_dimension);
    bool hasOuter = false;
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (atEnd(xml, element))
            break;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        const bool exterior
            = name == QLatin1String("exterior") || name == QLatin1String("outerBoundaryIs");
        const bool interior
            = name == QLatin1String("interior") || name == QLatin1String("innerBoundaryIs");
        if (!exterior && !interior)
            continue;
        geometry3D::Polygon ring = ringOf(readPositions(xml));
        // The first exterior wins and later ones are ignored. Interior rings are measured after
        // the closing point is gone, so a hole given as A B A has two points left and is dropped.
        if (exterior && !hasOuter) {
            polygon.outer = ring;
            hasOuter = true;
        } else if (interior && ring.points.size() >= 3) {
            polygon.holes.append(ring);
        }
    }
    m_dimension = outerDimension;
    geometry.polygons.append(polygon);
}

// Serves several element kinds because it takes the closing tag from the element it starts on.
// Wrappers such as surfaceMember need no case of their own: their tags are passed over and the
// polygons inside are met next.
void DataCityGML::readSurfaceAggregate(CityXmlReader& xml, GmlMultiGeometry& geometry)
{
    const QString element = xml.name().toString();
    geometry.id = xml.attributes().value(QLatin1String("gml:id")).toString();
    geometry.lod = currentLod;
    const int outerDimension = m_dimension;
    m_dimension = dimensionOf(xml, m_dimension);
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (atEnd(xml, element))
            break;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        // readPolygon consumes the whole polygon, so a gml:name inside one does not reach the test
        // below. The prefix test keeps out "name" elements of other namespaces.
        if (name == QLatin1String("Polygon") || name == QLatin1String("Triangle")
            || name == QLatin1String("Rectangle"))
            readPolygon(xml, geometry);
        else if (name == QLatin1String("name") && xml.prefix() == QLatin1String("gml"))
            geometry.name = xml.readElementText();
    }
    m_dimension = outerDimension;
}

void DataCityGML::readCompositeSurface(CityXmlReader& xml, GmlMultiGeometry& geometry)
{
    readSurfaceAggregate(xml, geometry);
}

void DataCityGML::readMultiSurface(CityXmlReader& xml, GmlMultiGeometry& geometry)
{
    readSurfaceAggregate(xml, geometry);
}

void DataCityGML::readMultiGeometry(CityXmlReader& xml, GmlMultiGeometry& geometry)
{
    readSurfaceAggregate(xml, geometry);
}

// Joins the LineStrings of one MultiCurve into a single lines object. Nothing is created without a
// segment or without a current container.
void DataCityGML::readMultiCurve(CityXmlReader& xml)
{
    QVector<Point> points;
    QVector<quint32> indices;
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (atEnd(xml, QStringLiteral("MultiCurve")))
            break;
        if (!xml.isStartElement() || xml.name() != QLatin1String("LineString"))
            continue;
        const QVector<Point> curve = readPositions(xml);
        // Each segment stores both its ends, so consecutive segments do not share points here. A
        // curve A B C gives the points A B B C with indices 0 1 2 3, and a curve of one point
        // gives nothing. The separate pairs also keep one LineString from being joined to the
        // next.
        for (int i = 0; i + 1 < curve.size(); ++i) {
            indices.append(quint32(points.size()));
            points.append(curve.at(i));
            indices.append(quint32(points.size()));
            points.append(curve.at(i + 1));
        }
    }
    if (indices.isEmpty() || !currentContainer)
        return;
    const QString id = qualifiedId(currentId.isEmpty() ? basic::createGuid() : currentId);
    domainGeometry3D::ObjectLines* lines
        = factory->createLines(currentContainer, id, currentContainer->getName());
    lines->setMaterial(factory->terrainIntersectionMaterial());
    lines->setLines(points, indices, m_reference.vertexTolerance());
    lines->transform(factory->options.getTransformation());
    factory->createProperty(lines->getID(), QStringLiteral("citygml:Type"), model::DataTypeString,
        currentType == QLatin1String("TerrainIntersection") ? QStringLiteral("TerrainIntersection")
                                                            : QStringLiteral("Lines"));
}

// Unlike a MultiCurve, which becomes one object, this makes one point object for each position
// read.
void DataCityGML::readMultiPoint(CityXmlReader& xml)
{
    QVector<Point> points;
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (atEnd(xml, QStringLiteral("MultiPoint")))
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("Point"))
            points += readPositions(xml);
    }
    if (!currentContainer)
        return;
    for (const Point& position : qAsConst(points)) {
        // Evaluated inside the loop, so without a current id each point gets a GUID of its own.
        const QString id = qualifiedId(currentId.isEmpty() ? basic::createGuid() : currentId);
        domainGeometry3D::ObjectPoint* point
            = factory->createPoint(currentContainer, id, currentContainer->getName());
        point->setMaterial(factory->pointMaterial());
        point->setPoint(position);
        point->transform(factory->options.getTransformation());
        factory->createProperty(
            point->getID(), QStringLiteral("citygml:Type"), model::DataTypeString, currentType);
    }
}

// Reads the patches as polygons and merges them into one surface without using the mesher. Only
// outer rings are used; holes are not looked at.
void DataCityGML::readTriangulatedSurface(CityXmlReader& xml)
{
    GmlMultiGeometry geometry;
    readSurfaceAggregate(xml, geometry);
    QVector<Point> points;
    QVector<quint32> indices;
    for (const GmlPolygon& polygon : qAsConst(geometry.polygons)) {
        const QVector<Point>& ring = polygon.outer.points;
        // Splits the ring as a fan around its first corner. A triangle gives one step, and four
        // corners give (0, 1, 2) and (0, 2, 3). Rings of fewer than three points give none. A fan
        // fits convex rings, such as triangles.
        for (int i = 1; i + 1 < ring.size(); ++i) {
            for (const Point& corner : {ring.at(0), ring.at(i), ring.at(i + 1)}) {
                indices.append(quint32(points.size()));
                points.append(corner);
            }
        }
    }
    if (indices.isEmpty() || !currentContainer)
        return;
    const QString id = qualifiedId(currentId.isEmpty() ? basic::createGuid() : currentId);
    domainGeometry3D::Surface* surface
        = factory->createSurface(currentContainer, id, currentContainer->getName());
    surface->setMaterial(factory->reliefMaterial());
    surface->setTriangles(points, indices, {}, m_reference.vertexTolerance());
    surface->transform(factory->options.getTransformation());
    attributeContainer = surface;
    factory->createProperty(
        surface->getID(), QStringLiteral("citygml:Type"), model::DataTypeString, currentType);
}

// Stores where a template is to be placed, and the template itself if it is given inline. The
// placing waits for resolveImplicitRepresentations, so a reference may come before its template in
// the document.
void DataCityGML::readImplicitGeometry(CityXmlReader& xml)
{
    // Held by a unique_ptr until the end, so a reference that gets no key is freed there instead
    // of being kept.
    auto reference = std::make_unique<ImplicitReference>();
    reference->container = currentContainer;
    // Starts as the identity: indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored
    // row by row. A missing matrix then changes nothing, and a short list overwrites just its
    // leading entries.
    for (int i = 0; i < 16; ++i)
        reference->matrix[size_t(i)] = (i % 5 == 0) ? 1.0 : 0.0;
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (atEnd(xml, QStringLiteral("ImplicitGeometry")))
            break;
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("transformationMatrix")) {
            const QVector<double> values = numbers(xml.readElementText());
            for (int i = 0; i < 16 && i < values.size(); ++i)
                reference->matrix[size_t(i)] = values.at(i);
        } else if (name == QLatin1String("referencePoint")) {
            const QVector<Point> points = readPositions(xml);
            if (!points.isEmpty())
                reference->referencePoint = points.first();
        } else if (name == QLatin1String("relativeGMLGeometry")) {
            const QString href = xml.attributes().value(QLatin1String("xlink:href")).toString();
            if (!href.isEmpty()) {
                // Drops the leading "#", so "#T1" gives the key "T1" under which the template is
                // stored.
                reference->key = href.mid(1);
                xml.skipCurrentElement();
                continue;
            }
            // The prototype given inline: its first geometry element with its identifier.
            while (!xml.atEnd()) {
                xml.readNext();
                if (atEnd(xml, QStringLiteral("relativeGMLGeometry")) || xml.isStartElement())
                    break;
            }
            // The element closed without any child, so there is no prototype to read.
            if (!xml.isStartElement())
                continue;
            GmlMultiGeometry geometry;
            // Switches off carrying in readPositions for the prototype alone. It has to be reset
            // right after, since the referencePoint of this or a later element must be carried.
            m_readingPrototype = true;
            readSurfaceAggregate(xml, geometry);
            m_readingPrototype = false;
            // Moves on to the closing tag of the wrapper, so that what follows the first geometry
            // element is not taken for children of ImplicitGeometry.
            while (!xml.atEnd() && !atEnd(xml, QStringLiteral("relativeGMLGeometry")))
                xml.readNext();
            // Without an id the prototype could not be found again through a key, so it is not
            // stored.
            if (geometry.id.isEmpty())
                continue;
            auto* prototype = new ImplicitTemplate;
            prototype->id = geometry.id;
            prototype->name = geometry.name;
            prototype->className = currentType;
            prototype->lod = currentLod;
            prototype->surfaces = tessellateGeometry(geometry);
            // A template with the same id replaces the earlier one. The map holds plain pointers,
            // so the old template and its surfaces must be deleted by hand before the insert.
            if (ImplicitTemplate* earlier = implicitGeometries.take(geometry.id)) {
                qDeleteAll(earlier->surfaces);
                delete earlier;
            }
            implicitGeometries.insert(geometry.id, prototype);
            reference->key = geometry.id;
        }
    }
    // Ownership passes to the list here, and only for a reference with a key.
    if (!reference->key.isEmpty())
        implicitReferences.append(reference.release());
}

QString DataCityGML::qualifiedId(const QString& id) const
{
    return basic::qualifiedName(id, factory->options.nameSpace);
}

} // namespace datamodelCityGML
