/*
 * Ties model coordinates to Gauss-Krueger and WGS84 positions and keeps that tie in an XML file
 * beside the project. The model and global frames differ by one offset taken from two reference
 * points, so the conversions add or subtract it and use the Gauss-Krueger functions where latitude
 * and longitude come in. The setters compare, store and then signal, and both the file reader and
 * the map reader go through them. Reading a file fills a copy and assigns it at the end, so the
 * listeners of the real object see one change or none.
 */
#include "locationdata.h"

#include "gausskrueger.h"

#include <basic/filenumbers.h>
#include <basic/progress.h>

#include <geometry/sitelimits.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace domainGeometry {

namespace {

// The standard set: the datum change PROJ takes for the Gauss-Krueger systems.
constexpr int datumSet = 2;
// In degrees, about a tenth of a micrometre on the ground. The file holds 14 decimals, so a
// position read back differs by less than this and counts as unchanged.
constexpr double positionTolerance = 1e-12;
// In metres. The file rounds reference points to six decimals, an error of at most 0.0000005, so
// reading back the same point is no change. It also serves as the limit below which a coordinate
// counts as zero.
constexpr double pointTolerance = 1e-6;

// Takes the value when it differs from the stored one by more than the tolerance.
bool takeValue(double& stored, double value, double tolerance)
{
    // Negated so that a NaN difference counts as no change: a NaN value is never stored. The
    // comparison is with the stored value, so many tiny steps are taken once their sum passes the
    // tolerance.
    if (!(std::fabs(value - stored) > tolerance))
        return false;
    stored = value;
    return true;
}

bool takePoint(geometry3D::Point& stored, double x, double y, double z)
{
    // Three separate results, because || on the calls themselves would stop at the first changed
    // coordinate and leave the others old.
    const bool changedX = takeValue(stored.x, x, pointTolerance);
    const bool changedY = takeValue(stored.y, y, pointTolerance);
    const bool changedZ = takeValue(stored.z, z, pointTolerance);
    return changedX || changedY || changedZ;
}

// Exact, without the tolerance of takePoint; a NaN coordinate makes a point unequal even to its
// own copy.
bool samePoint(const geometry3D::Point& a, const geometry3D::Point& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

QVariantList pointList(const geometry3D::Point& p)
{
    return QVariantList {p.x, p.y, p.z};
}

// A number attribute; a missing or unreadable one reads as 0. A value that is no number or
// lies beyond any real site stops the reader: it would spread through every conversion of the
// project's coordinates.
double attribute(QXmlStreamReader& reader, const char* name)
{
    double value = 0.0;
    if (geometry3D::readOptionalSiteNumber(reader.attributes().value(QLatin1String(name)), value))
        return value;
    // The raised error makes atEnd() true, which ends the loop in readFile and leads to its result
    // -2. The 0 returned below still reaches a setter, but only that of the copy being filled.
    reader.raiseError(QStringLiteral("The value of \"%1\" is no number within any real site.")
                          .arg(QLatin1String(name)));
    return 0.0;
}

// The box of the view. One with a number that is no number within any real site reads as the
// empty box, which is written with the largest numbers there are.
void readBox(const QXmlStreamReader& reader, geometry3D::BoundingBox& box)
{
    static const char* const names[6] = {"minX", "maxX", "minY", "maxY", "minZ", "maxZ"};
    // Numbers are gathered here first, so the box is never left half filled. The order must match
    // names above and the assignments below.
    double values[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 6; ++i) {
        if (!geometry3D::readOptionalSiteNumber(
                reader.attributes().value(QLatin1String(names[i])), values[i])) {
            // Unlike attribute(), this raises no error: a box that cannot be used costs only the
            // box, and the rest of the file is still read.
            box.reset();
            return;
        }
    }
    box.minX = values[0];
    box.maxX = values[1];
    box.minY = values[2];
    box.maxY = values[3];
    box.minZ = values[4];
    box.maxZ = values[5];
}

// The values as numbers; false when one of them is no number within any real site.
bool siteNumbers(const QVariantList& values, double* numbers)
{
    // The caller provides room for as many doubles as there are values. On false the earlier
    // entries are already overwritten, so the numbers count only after true. An empty list also
    // gives true, which is why fromVariantMap checks the length of a point's list itself.
    for (int i = 0; i < values.size(); ++i) {
        numbers[i] = basic::plainNumber(values.at(i));
        if (!geometry3D::withinSite(numbers[i]))
            return false;
    }
    return true;
}

// Fixed notation with six decimals keeps micrometres even for a large easting: 3456789.1234567 is
// written as 3456789.123457.
void writePoint(QXmlStreamWriter& writer, const QString& name, const geometry3D::Point& p)
{
    writer.writeStartElement(name);
    writer.writeAttribute(QStringLiteral("x"), QString::number(p.x, 'f', 6));
    writer.writeAttribute(QStringLiteral("y"), QString::number(p.y, 'f', 6));
    writer.writeAttribute(QStringLiteral("z"), QString::number(p.z, 'f', 6));
    writer.writeEndElement();
}

// Six significant digits: a rotation of 12.3456789 is written as 12.3457 and comes back as that.
QString shortNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// Box and outline are in model coordinates, which can be global ones of several million
// metres: they are written with the shortest text that reads back the same number.
QString exactNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Element and attribute names here must stay the same as in readBox and readElement, which look
// them up by text.
void writeContent(QXmlStreamWriter& writer, const LocationData& location)
{
    const geometry3D::BoundingBox& box = location.bbox;
    writer.writeStartElement(QStringLiteral("bbox"));
    writer.writeAttribute(QStringLiteral("minX"), exactNumber(box.minX));
    writer.writeAttribute(QStringLiteral("maxX"), exactNumber(box.maxX));
    writer.writeAttribute(QStringLiteral("minY"), exactNumber(box.minY));
    writer.writeAttribute(QStringLiteral("maxY"), exactNumber(box.maxY));
    writer.writeAttribute(QStringLiteral("minZ"), exactNumber(box.minZ));
    writer.writeAttribute(QStringLiteral("maxZ"), exactNumber(box.maxZ));
    writer.writeEndElement();

    // The position is nested in this element because readElement accepts "gpsPosition" only
    // between its start and end.
    writer.writeStartElement(QStringLiteral("globalPosition"));
    writer.writeAttribute(QStringLiteral("nar"), shortNumber(location.rotation()));
    writer.writeStartElement(QStringLiteral("gpsPosition"));
    writer.writeAttribute(QStringLiteral("lon"), QString::number(location.longitude(), 'f', 14));
    writer.writeAttribute(QStringLiteral("lat"), QString::number(location.latitude(), 'f', 14));
    writer.writeEndElement();
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("modelRange"));
    for (const geometry2D::Point& p : location.modelRange.points) {
        writer.writeStartElement(QStringLiteral("p"));
        writer.writeAttribute(QStringLiteral("x"), exactNumber(p.x));
        writer.writeAttribute(QStringLiteral("y"), exactNumber(p.y));
        writer.writeEndElement();
    }
    writer.writeEndElement();

    writer.writeStartElement(QStringLiteral("refPoint"));
    writePoint(writer, QStringLiteral("modelP"), location.modelRefPoint());
    writePoint(writer, QStringLiteral("globalP"), location.globalRefPoint());
    writePoint(writer, QStringLiteral("projectP"), location.projectRefPoint());
    writer.writeEndElement();
}

// Applies one start element of the location file. Inside "globalPosition" only its
// "gpsPosition" elements count.
void readElement(QXmlStreamReader& reader, LocationData& location, bool& inGlobalPosition)
{
    // Outside "globalPosition" elements are matched by name alone, whatever their parent. Names
    // not listed, such as "modelRange" and "refPoint", do nothing themselves, but readFile still
    // passes on their children.
    const QStringRef name = reader.name();
    if (inGlobalPosition) {
        if (name == QLatin1String("gpsPosition"))
            location.setGpsPosition(attribute(reader, "lat"), attribute(reader, "lon"));
    } else if (name == QLatin1String("bbox")) {
        readBox(reader, location.bbox);
    } else if (name == QLatin1String("globalPosition")) {
        location.setRotation(attribute(reader, "nar"));
        // Stays set over the following calls until readFile meets the end element.
        inGlobalPosition = true;
    } else if (name == QLatin1String("p")) {
        location.modelRange.append(
            geometry2D::Point(attribute(reader, "x"), attribute(reader, "y")));
    } else if (name == QLatin1String("modelP")) {
        location.setModelRefPoint(
            attribute(reader, "x"), attribute(reader, "y"), attribute(reader, "z"));
    } else if (name == QLatin1String("globalP")) {
        location.setGlobalRefPoint(
            attribute(reader, "x"), attribute(reader, "y"), attribute(reader, "z"));
    } else if (name == QLatin1String("projectP")) {
        location.setProjectRefPoint(
            attribute(reader, "x"), attribute(reader, "y"), attribute(reader, "z"));
    }
}

} // namespace

LocationData::LocationData() = default;

// A QObject cannot be copied, so the bases start anew and neither parent nor signal connections
// come along. Nothing is emitted.
LocationData::LocationData(const LocationData& other)
    : xqtgl::xQGLLocation()
    , basic::ISerializable()
{
    copyValues(other);
}

LocationData& LocationData::operator=(const LocationData& other)
{
    if (this == &other)
        return *this;
    // Compared before copying, since afterwards the two would match and the change would go
    // unnoticed. The copy is made even when they are equal, because the comparison leaves out the
    // outline.
    const bool changed = *this != other;
    copyValues(other);
    if (changed)
        emit locationdataChanged();
    return *this;
}

LocationData::~LocationData() = default;

// The one list of values for both copy constructor and assignment: a new field has to be added
// here, and in reset(), or copies and file reading lose it. Emits nothing; that is left to the
// caller.
void LocationData::copyValues(const LocationData& other)
{
    bbox = other.bbox;
    modelRange = other.modelRange;
    m_rotation = other.m_rotation;
    m_latitude = other.m_latitude;
    m_longitude = other.m_longitude;
    m_modelRefPoint = other.m_modelRefPoint;
    m_globalRefPoint = other.m_globalRefPoint;
    m_projectRefPoint = other.m_projectRefPoint;
    m_globalRefPointSet = other.m_globalRefPointSet;
}

bool LocationData::operator==(const LocationData& other) const
{
    // More than a shortcut: setRotation can store a NaN, and with one the comparison below would
    // call an object different from itself.
    if (this == &other)
        return true;
    return bbox == other.bbox && m_rotation == other.m_rotation && m_latitude == other.m_latitude
        && m_longitude == other.m_longitude && samePoint(m_modelRefPoint, other.m_modelRefPoint)
        && samePoint(m_globalRefPoint, other.m_globalRefPoint)
        && samePoint(m_projectRefPoint, other.m_projectRefPoint)
        && m_globalRefPointSet == other.m_globalRefPointSet;
}

geometry3D::Point LocationData::offset() const
{
    // With a global point (3456000, 5500000, 100) and a model point (1000, 2000, 0) the offset is
    // (3455000, 5498000, 100). Without reference points it is zero and both frames coincide.
    return m_globalRefPoint - m_modelRefPoint;
}

geometry3D::Point LocationData::toGlobalZone(double latitude, double longitude) const
{
    // The zone is the millions digit of the easting: 3456000 / 1e6 = 3.456 gives zone 3.
    const double zone = std::floor(m_globalRefPoint.x / 1e6);
    // The range test is negated so that a NaN zone also takes this way, where the conversion gets
    // no meridian.
    if (!m_globalRefPointSet || !(zone >= 2.0 && zone <= 5.0))
        return wgs84ToGaussKrueger(latitude, longitude, 0.0, datumSet);
    // Zones lie three degrees apart, so zone 3 has its central meridian at 9 degrees. Fixing it
    // keeps eastings continuous across the zone border; otherwise the leading digit would jump and
    // the offset would no longer fit.
    return wgs84ToGaussKrueger(latitude, longitude, 0.0, datumSet, 3.0 * zone);
}

geometry2D::Point LocationData::geographicToModel(double latitude, double longitude) const
{
    const geometry3D::Point global = toGlobalZone(latitude, longitude);
    const geometry3D::Point delta = offset();
    return geometry2D::Point(global.x - delta.x, global.y - delta.y);
}

basic::GeoLocation LocationData::modelToGeographic(double x, double y) const
{
    const geometry3D::Point delta = offset();
    // Adding the offset brings the zone digit back into the easting, so no meridian is passed:
    // model x 1000 with an offset of 3455000 gives 3456000, zone 3.
    return gaussKruegerToWgs84(x + delta.x, y + delta.y, 0.0, datumSet);
}

geometry2D::Point LocationData::geographicToGlobal(double latitude, double longitude) const
{
    const geometry3D::Point global = toGlobalZone(latitude, longitude);
    return geometry2D::Point(global.x, global.y);
}

geometry3D::Point LocationData::globalToModel(double x, double y, double z) const
{
    // The height shifts by the offset as well, and modelToGlobal is the exact counterpart.
    return geometry3D::Point(x, y, z) - offset();
}

geometry3D::Point LocationData::modelToGlobal(double x, double y, double z) const
{
    return geometry3D::Point(x, y, z) + offset();
}

void LocationData::setRotation(double rotation)
{
    if (rotation == m_rotation)
        return;
    m_rotation = rotation;
    emit locationdataChanged();
}

void LocationData::setGpsPosition(double latitude, double longitude)
{
    // Both values are taken before the test, so a change of both leads to one signal and listeners
    // never see a new latitude with an old longitude.
    const bool changedLatitude = takeValue(m_latitude, latitude, positionTolerance);
    const bool changedLongitude = takeValue(m_longitude, longitude, positionTolerance);
    if (changedLatitude || changedLongitude)
        emit locationdataChanged();
}

void LocationData::setModelRefPoint(double x, double y, double z)
{
    if (takePoint(m_modelRefPoint, x, y, z))
        emit locationdataChanged();
}

void LocationData::setProjectRefPoint(double x, double y, double z)
{
    if (takePoint(m_projectRefPoint, x, y, z))
        emit locationdataChanged();
}

void LocationData::setGlobalRefPoint(double x, double y, double z)
{
    // Both must be off zero, of either sign: (3456000, 0, 0) leaves the flag false and
    // toGlobalZone without a fixed zone. It is set before the signal, so a listener that converts
    // at once already works with the matching flag.
    m_globalRefPointSet = std::fabs(x) > pointTolerance && std::fabs(y) > pointTolerance;
    if (takePoint(m_globalRefPoint, x, y, z))
        emit locationdataChanged();
}

void LocationData::reset()
{
    // Fields are cleared directly rather than through the setters, which would each signal with
    // the rest still old.
    bbox.reset();
    modelRange.clear();
    m_rotation = 0.0;
    m_latitude = 0.0;
    m_longitude = 0.0;
    m_modelRefPoint = geometry3D::Point();
    m_globalRefPoint = geometry3D::Point();
    m_projectRefPoint = geometry3D::Point();
    m_globalRefPointSet = false;
    emit locationdataChanged();
}

bool LocationData::outlineContains(double latitude, double longitude) const
{
    // The outline is in model coordinates. The conversion keeps to the project's zone, so a
    // position just across the zone border is still compared in the same frame.
    return modelRange.contains(geographicToModel(latitude, longitude));
}

double LocationData::outlineDistance(double latitude, double longitude) const
{
    return modelRange.distance(geographicToModel(latitude, longitude));
}

QVariantMap LocationData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(QStringLiteral("lat"), m_latitude);
    map.insert(QStringLiteral("lon"), m_longitude);
    map.insert(QStringLiteral("rotation"), m_rotation);
    map.insert(QStringLiteral("modelRefPoint"), pointList(m_modelRefPoint));
    map.insert(QStringLiteral("globalRefPoint"), pointList(m_globalRefPoint));
    map.insert(QStringLiteral("projectRefPoint"), pointList(m_projectRefPoint));
    // A point at zero carries no zone digit in its easting, so the WGS84 keys are left out instead
    // of holding a meaningless position.
    if (m_projectRefPoint.x > pointTolerance && m_projectRefPoint.y > pointTolerance) {
        const basic::GeoLocation position
            = gaussKruegerToWgs84(m_projectRefPoint.x, m_projectRefPoint.y, 0.0, datumSet);
        map.insert(QStringLiteral("projectRefPointLat"), position.latitude);
        map.insert(QStringLiteral("projectRefPointLon"), position.longitude);
    }
    // Last, so that excluded keys are removed whether they were stored or derived.
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool LocationData::fromVariantMap(const QVariantMap& map)
{
    bool applied = false;
    const QString latitude = QStringLiteral("lat");
    const QString longitude = QStringLiteral("lon");
    double position[2] = {0.0, 0.0};
    if (map.contains(latitude) && map.contains(longitude)
        && siteNumbers({map.value(latitude), map.value(longitude)}, position)) {
        setGpsPosition(position[0], position[1]);
        // Means that usable values were found, not that anything changed: a position equal to the
        // stored one also counts, though no signal is sent.
        applied = true;
    }
    const QString rotationKey = QStringLiteral("rotation");
    double rotation = 0.0;
    if (map.contains(rotationKey) && siteNumbers({map.value(rotationKey)}, &rotation)) {
        setRotation(rotation);
        applied = true;
    }
    using Setter = void (LocationData::*)(double, double, double);
    // Each setter signals for itself, so one map can cause up to five signals: position, rotation
    // and three points. Listeners may meanwhile see a new model point with an old global one.
    const QList<QPair<QString, Setter>> points {
        {QStringLiteral("modelRefPoint"), &LocationData::setModelRefPoint},
        {QStringLiteral("globalRefPoint"), &LocationData::setGlobalRefPoint},
        {QStringLiteral("projectRefPoint"), &LocationData::setProjectRefPoint},
    };
    for (const auto& point : points) {
        const QVariantList list = map.value(point.first).toList();
        double p[3] = {0.0, 0.0, 0.0};
        // The length is checked first because p holds just three numbers. A missing key gives an
        // empty list and is passed over here too.
        if (list.size() != 3 || !siteNumbers(list, p))
            continue;
        (this->*point.second)(p[0], p[1], p[2]);
        applied = true;
    }
    return applied;
}

QString LocationData::filePath(const QString& projectFilePath)
{
    const QFileInfo project(projectFilePath);
    // Only the last suffix is cut: "plant.v2.xml" becomes "plant.v2.location.xml" in the same
    // directory.
    return project.dir().filePath(project.completeBaseName() + QStringLiteral(".location.xml"));
}

bool LocationData::writeFile(const QString& path, const LocationData& location)
{
    return basic::writeXmlDocumentFile(path, QStringLiteral("location"),
        [&location](QXmlStreamWriter& writer) { writeContent(writer, location); });
}

int LocationData::readFile(const QString& path, LocationData& location, basic::IProgress* progress)
{
    // Checked before the message, so a project without a location file shows no progress line, and
    // -1 stays distinct from a file that exists but cannot be opened.
    if (!QFile::exists(path))
        return -1;
    if (progress)
        progress->message(tr("Reading Location from [%1].").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -3;

    // Read into a copy, so that a damaged file changes nothing and listeners hear of a
    // changed location once.
    LocationData read(location);
    bool inGlobalPosition = false;
    QXmlStreamReader reader(&file);
    // Ends at the end of the document or at the first error, be it malformed XML or one raised by
    // attribute().
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            readElement(reader, read, inGlobalPosition);
        else if (reader.isEndElement() && reader.name() == QLatin1String("globalPosition"))
            inGlobalPosition = false;
    }
    if (reader.hasError())
        return -2;
    // The setters emitted on the copy, where nobody listens; this assignment sends the one signal,
    // if the values differ.
    location = read;
    return 1;
}

} // namespace domainGeometry
