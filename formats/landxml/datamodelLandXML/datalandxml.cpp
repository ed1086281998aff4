/*
 * Imports the triangulated surfaces and the plan alignments of a LandXML file into a new model.
 * importFile streams through the XML once, picks up the length unit on the way and hands each
 * Surface and Alignment element to its own reader, which consumes it up to and including the end
 * tag. The readers share m_factory, m_factor and the materials, and count what they create, which
 * decides whether the import succeeded. Because nothing is read twice, the unit factor affects
 * only the elements that come behind it, and a face can only refer to points already read. When
 * the import fails after the model was created, or is cancelled, the model is deleted again.
 */
#include "datalandxml.h"

#include "landxmlpoints.h"

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/repository.h>

#include <basic/color.h>
#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/textutils.h>

#include <geometry/alignment.h>
#include <geometry/filenumbers.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>
#include <optional>

namespace datamodelLandXML {

using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::GeometricContainer;
using geometry3D::Point;

namespace {

constexpr double pi = 3.14159265358979323846;
// The arc of a drawn curve or spiral is cut into pieces of at most this angle (radians).
constexpr double pieceAngle = pi / 36.0;
// No spiral of a road or a railway turns this far: 10,000 pieces of 5 degrees are 139 turns.
constexpr double mostSpiralPieces = 10000.0;

// Ignores z: lengths and radii of an alignment are measured in plan.
double planDistance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The angle in radians from the positive x axis, counter-clockwise, as atan2 gives it between -pi
// and pi.
double direction(const Point& from, const Point& to)
{
    return std::atan2(to.y - from.y, to.x - from.x);
}

// A radius attribute; "INF" (any case) or a missing one is a straight.
double radiusOf(const QStringRef& text, double factor)
{
    bool ok = false;
    const double value = basic::plainNumber(text, &ok);
    // Zero, negative and NaN values also count as a straight, so a radius from here is positive or
    // infinite and can be divided by.
    return ok && value > 0.0 && std::isfinite(value) ? value * factor
                                                     : std::numeric_limits<double>::infinity();
}

} // namespace

DataLandXML::DataLandXML(model::IProject*)
{
}

// Sets status to 1 for success, 0 for a cancelled import, -1 for a file that cannot be opened, -2
// for another root element, -3 for damaged XML and -4 for a file without usable content. Each way
// out passes popProgress, the counterpart of setProgress.
void DataLandXML::importFile(
    Factory* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    // Resets what an earlier import with the same object left behind. The alignment material above
    // all: it was added to the earlier model, and alignmentMaterial creates a new one only when
    // the pointer is null.
    m_factory = factory;
    m_surfaces = 0;
    m_alignments = 0;
    m_alignmentMaterial = nullptr;
    // Coordinates are taken as written until a unit is found.
    m_factor = 1.0;
    status = 0;
    setProgress(progress);
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (!info.exists() || !file.open(QIODevice::ReadOnly)) {
        progressError(tr("Could not open file [%1] for reading.").arg(fileName));
        status = -1;
        popProgress();
        return;
    }
    // Passes the XML declaration and comments before the root element. A file that is not XML
    // makes the reader stop with an error, without a start element, and ends in status -2 as well.
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("LandXML")) {
        progressError(tr("This is not a LandXML file: [%1]").arg(fileName));
        status = -2;
        popProgress();
        return;
    }
    // Created only after the root element is known to fit, so the two returns above have no model
    // to delete.
    factory->createModel();
    if (factory->options.modelName.isEmpty())
        factory->model->getRoot()->setName(QStringLiteral("LandXML [%1]").arg(info.fileName()));
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(factory->options.importedBy);
    metaData.setExportFileName(fileName);
    metaData.setExportFormatName(QStringLiteral("LandXML"));
    // Has to be read here, while the reader still stands on the LandXML start tag that carries the
    // attribute.
    metaData.setExportFormatVersion(xml.attributes().value(QLatin1String("version")).toString());
    metaData.setExportCreated(info.lastModified());
    auto* root = new GeometricContainer(factory->model->getRoot(),
        basic::qualifiedName(basic::createGuid(), factory->options.nameSpace), info.fileName());
    model::addFileObject(*factory->model->getRepository(), root);
    m_material = new domainGeometry3D::Material(
        nullptr, basic::createGuid(), QStringLiteral("mat-landxml-surface"));
    const basic::Color4 colour(154, 205, 50, 1.0f);
    m_material->setAmbient(colour);
    m_material->setDiffuse(colour);
    factory->model->addMaterial(m_material);
    progressMessage(tr("Reading file [%1] ...").arg(info.fileName()));
    bool canceled = false;
    // The names of the elements open around the reader, outermost first, without LandXML itself.
    // Its end tag therefore finds the list empty, which is why removeLast is guarded.
    QStringList open;
    while (!xml.atEnd()) {
        if (progressCanceled()) {
            canceled = true;
            break;
        }
        xml.readNext();
        if (xml.isEndElement()) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        // Counts only inside Units. The branch does not continue: the element is entered in the
        // list below like any other, so that its end tag has a name to remove.
        if ((name == QLatin1String("Metric") || name == QLatin1String("Imperial"))
            && open.contains(QStringLiteral("Units"))) {
            m_factor
                = linearUnitFactor(xml.attributes().value(QLatin1String("linearUnit")).toString());
        } else if (name == QLatin1String("Surface")) {
            progressValue(file.size() > 0 ? double(file.pos()) / double(file.size()) : 0.0);
            readSurface(xml, root);
            // readSurface has consumed the end tag, so the name must not be entered in the list:
            // nothing would remove it. The same holds for an alignment.
            continue;
        } else if (name == QLatin1String("Alignment")
            && open.contains(QStringLiteral("Alignments"))) {
            progressValue(file.size() > 0 ? double(file.pos()) / double(file.size()) : 0.0);
            readAlignment(xml, root);
            continue;
        }
        open.append(name.toString());
    }
    // Cancelling is tested first, because then the reading stopped halfway and the counters say
    // nothing about the file. A parse error also discards surfaces that were read completely
    // before it.
    if (canceled) {
        progressMessage(tr("Import aborted!"));
        factory->deleteModel();
        status = 0;
    } else if (xml.hasError()) {
        progressError(tr("ERROR: File could not be parsed correctly! %1, line %2")
                          .arg(xml.errorString())
                          .arg(xml.lineNumber()));
        factory->deleteModel();
        status = -3;
    } else if (m_surfaces == 0 && m_alignments == 0) {
        progressError(
            tr("The file [%1] holds no surface with triangles and no alignment.").arg(fileName));
        factory->deleteModel();
        status = -4;
    } else {
        // Reported as an error message, yet the import still ends with status 1.
        if (const int beyond = factory->leaveOutBeyondSite())
            progressError(factory->beyondSiteMessage(beyond));
        // Done once at the end over the whole repository; objects that are not a Surface are
        // passed over.
        for (model::Element* object : factory->model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object)) {
                surface->computeTriangleNormals();
                domainBim::FactoryGeometry::finishSurface(surface);
            }
        }
        progressValue(1.0);
        progressMessage(tr("File imported."));
        status = 1;
    }
    popProgress();
}

// Collects points and faces up to the end tag, then creates a container with one surface in it.
// Faces name their corners by point id, the surface wants positions: with the ids 7, 9 and 12 read
// in this order, the face "7 12 9" becomes 0, 2, 1.
void DataLandXML::readSurface(QXmlStreamReader& xml, GeometricContainer* root)
{
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    QHash<QString, int> indexById;
    QVector<Point> points;
    QVector<quint32> indices;
    // Damaged XML ends this loop too. What was read so far still becomes a surface, which
    // importFile then deletes with the model.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Surface"))
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("P")) {
            const QString id = xml.attributes().value(QLatin1String("id")).toString();
            Point point;
            if (parsePoint(
                    xml.readElementText(QXmlStreamReader::SkipChildElements), m_factor, point)) {
                // Inserted before the append, when size() is still the index the point is about to
                // get. A point that cannot be parsed gets no index, and its faces are dropped
                // below. When an id occurs twice, later faces use the later point.
                indexById.insert(id, points.size());
                points.append(point);
            }
        } else if (xml.name() == QLatin1String("F")) {
            // Invisible faces ("i" = 1) are holes in the terrain.
            const bool invisible = xml.attributes().value(QLatin1String("i")) == QLatin1String("1");
            const QStringList corners = xml.readElementText(QXmlStreamReader::SkipChildElements)
                                            .simplified()
                                            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Faces with another number of corners are skipped, not split into triangles.
            // simplified() has already turned line breaks and runs of blanks into single spaces.
            if (invisible || corners.size() != 3)
                continue;
            QVector<quint32> triangle;
            for (const QString& corner : corners) {
                const auto found = indexById.constFind(corner);
                if (found == indexById.cend())
                    break;
                triangle.append(quint32(found.value()));
            }
            // Added whole or not at all: a face with an unknown id would otherwise leave one or
            // two indices behind and shift every triangle after it.
            if (triangle.size() == 3)
                indices += triangle;
        }
    }
    // No empty container is left in the model, and m_surfaces stays as it is, so a file with
    // nothing but such surfaces ends in status -4.
    if (indices.isEmpty())
        return;
    const QString id = basic::qualifiedName(basic::createGuid(), m_factory->options.nameSpace);
    auto* container = new GeometricContainer(root, id, name);
    model::addFileObject(*m_factory->model->getRepository(), container);
    auto* surface = new domainGeometry3D::Surface(container, id + QStringLiteral(":1"), name);
    model::addFileObject(*m_factory->model->getRepository(), surface);
    surface->setMaterial(m_material);
    surface->setTriangles(points, indices, {}, 1e-5);
    // The points went through m_factor when they were parsed, so the transformation of the options
    // comes on top of the unit conversion.
    surface->transform(m_factory->options.getTransformation());
    ++m_surfaces;
}

// Creates the material at the first alignment and returns the same one for the others, so a file
// without alignments adds none to its model.
domainGeometry3D::Material* DataLandXML::alignmentMaterial()
{
    if (!m_alignmentMaterial) {
        m_alignmentMaterial = new domainGeometry3D::Material(
            nullptr, basic::createGuid(), QStringLiteral("mat-landxml-alignment"));
        const basic::Color4 colour(255, 0, 0, 1.0f);
        m_alignmentMaterial->setAmbient(colour);
        m_alignmentMaterial->setDiffuse(colour);
        m_factory->model->addMaterial(m_alignmentMaterial);
    }
    return m_alignmentMaterial;
}

// Expects the reader on the Alignment start tag and leaves it on the end tag. Station and length
// come from the element's attributes, not from the sum of the segments.
void DataLandXML::readAlignment(QXmlStreamReader& xml, GeometricContainer* root)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QString name = attributes.value(QLatin1String("name")).toString();
    const double stationStart
        = basic::plainNumber(attributes.value(QLatin1String("staStart"))) * m_factor;
    const double length = basic::plainNumber(attributes.value(QLatin1String("length"))) * m_factor;
    QVector<AlignmentSegment> segments;
    // 0 directly below the alignment, 1 inside its CoordGeom. Other elements are consumed whole,
    // by readSegment or skipCurrentElement, and do not change it, so an end tag met at depth 0 is
    // that of the alignment.
    int depth = 0;
    bool inGeometry = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (depth == 0)
                break;
            --depth;
            if (depth == 0)
                inGeometry = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringRef element = xml.name();
        // Only the plan geometry directly below the alignment: the profiles and cross
        // sections have their own "CoordGeom"-like children.
        if (depth == 0 && element == QLatin1String("CoordGeom")) {
            inGeometry = true;
            ++depth;
            continue;
        }
        if (inGeometry && depth == 1
            && (element == QLatin1String("Line") || element == QLatin1String("Curve")
                || element == QLatin1String("Spiral"))) {
            AlignmentSegment segment;
            // A segment that cannot be used is left out and the others are kept, which leaves a
            // gap in the sequence. readSegment has read up to the end tag in either case.
            if (readSegment(xml, segment))
                segments.append(segment);
            continue;
        }
        xml.skipCurrentElement();
    }
    // An alignment without usable plan geometry creates no object and is not counted.
    if (segments.isEmpty())
        return;
    const QString id = basic::qualifiedName(basic::createGuid(), m_factory->options.nameSpace);
    auto* alignment = new domainGeometry3D::ObjectAlignment(root, id, name);
    model::addFileObject(*m_factory->model->getRepository(), alignment);
    alignment->setMaterial(alignmentMaterial());
    alignment->setSegments(1, 1, segments, stationStart, length);
    alignment->transform(m_factory->options.getTransformation());
    ++m_alignments;
}

// Reads one Line, Curve or Spiral element up to its end tag and derives length, directions and the
// points to draw. False when the points or values its kind needs are missing or unusable; segment
// may then be partly filled and must be dropped.
bool DataLandXML::readSegment(QXmlStreamReader& xml, AlignmentSegment& segment)
{
    // Name and attributes are taken before the loop, which moves the reader on to the child
    // elements and finally to the end tag.
    const QString kind = xml.name().toString();
    const QXmlStreamAttributes attributes = xml.attributes();
    // Anything but "ccw" counts as a turn to the right, a missing attribute included.
    const bool left = attributes.value(QLatin1String("rot")) == QLatin1String("ccw");
    bool hasStart = false;
    bool hasEnd = false;
    bool hasCenter = false;
    while (xml.readNextStartElement()) {
        const QStringRef element = xml.name();
        Point point;
        const bool read
            = parsePoint(xml.readElementText(QXmlStreamReader::SkipChildElements), m_factor, point);
        // An unreadable point counts as missing, so a damaged Start or End rejects the segment
        // below.
        if (!read)
            continue;
        if (element == QLatin1String("Start")) {
            segment.startPoint = point;
            hasStart = true;
        } else if (element == QLatin1String("End")) {
            segment.endPoint = point;
            hasEnd = true;
        } else if (element == QLatin1String("Center")) {
            segment.centrePoint = point;
            hasCenter = true;
        } else if (element == QLatin1String("PI")) {
            segment.intersectionPoint = point;
            segment.hasIntersectionPoint = true;
        }
    }
    if (!hasStart || !hasEnd)
        return false;
    const Point& start = segment.startPoint;
    const Point& end = segment.endPoint;
    segment.startOrientation = left ? 1 : 0;
    segment.endOrientation = segment.startOrientation;
    // The length is measured between the two points; a length attribute is not consulted.
    if (kind == QLatin1String("Line")) {
        segment.type = geometry3D::Segment::TypeLine;
        segment.length = planDistance(start, end);
        segment.startDirection = direction(start, end);
        segment.endDirection = segment.startDirection;
        segment.samplePoints = {start, end};
        return true;
    }
    if (kind == QLatin1String("Curve")) {
        if (!hasCenter)
            return false;
        const Point& centre = segment.centrePoint;
        segment.type = geometry3D::Segment::TypeCurve;
        // Radius and length are derived from the points, so that they fit the drawn arc. A centre
        // that coincides with the start gives a radius of 0 and is refused.
        segment.radius = planDistance(centre, start);
        segment.endRadius = segment.radius;
        if (segment.radius <= 0.0)
            return false;
        // The sweep from start to end in the turning direction, over a full turn when the
        // curve ends where it began.
        double sweep = direction(centre, end) - direction(centre, start);
        // The difference of two directions can have the wrong sign for the turn. With the centre
        // at the origin, start (1,0) and end (0,1) it is +90 degrees: turning left this is the
        // sweep, turning right it becomes -270. A difference of 0 becomes a full circle.
        if (left) {
            while (sweep <= 0.0)
                sweep += 2.0 * pi;
        } else {
            while (sweep >= 0.0)
                sweep -= 2.0 * pi;
        }
        sweep = std::abs(sweep);
        segment.length = segment.radius * sweep;
        // The tangent stands at a right angle to the radius, on the side of the turn: at (1,0)
        // around the origin a left turn heads along +y. The sums are not brought back into the
        // range of atan2.
        const double turn = left ? pi / 2.0 : -pi / 2.0;
        segment.startDirection = direction(centre, start) + turn;
        segment.endDirection = direction(centre, end) + turn;
        // Rounded up, so that no piece exceeds pieceAngle: a sweep of 92 degrees gives 19 pieces.
        const int pieces = std::max(1, int(std::ceil(sweep / pieceAngle)));
        segment.samplePoints.clear();
        // Equal radii at both ends make spiralPoint describe a circular arc. The loop stops one
        // point short, and the End point is appended as written, so that rounding leaves no gap to
        // the next segment.
        for (int k = 0; k < pieces; ++k)
            segment.samplePoints.append(
                geometry3D::spiralPoint(segment.length * k / pieces, segment.radius, segment.radius,
                    segment.length, start, segment.startDirection, left));
        segment.samplePoints.append(end);
        return true;
    }
    // A spiral: its length and radii as written, its start direction towards its intersection
    // point.
    segment.type = geometry3D::Segment::TypeSpiral;
    // A spiral cannot do without its length attribute, as the length does not follow from the two
    // end points alone.
    const std::optional<geometry3D::SiteNumber> length
        = geometry3D::siteNumber(attributes.value(QLatin1String("length")).toString());
    if (!length)
        return false;
    segment.length = length->value() * m_factor;
    segment.radius = radiusOf(attributes.value(QLatin1String("radiusStart")), m_factor);
    segment.endRadius = radiusOf(attributes.value(QLatin1String("radiusEnd")), m_factor);
    // Written as a negation so that NaN is refused as well.
    if (!(segment.length > 0.0))
        return false;
    // The tangents at both ends meet in the intersection point: the start direction runs towards
    // it, the end direction away from it. Without that point the chord from start to end serves
    // for both.
    segment.startDirection = segment.hasIntersectionPoint
        ? direction(start, segment.intersectionPoint)
        : direction(start, end);
    segment.endDirection = segment.hasIntersectionPoint ? direction(segment.intersectionPoint, end)
                                                        : segment.startDirection;
    // A spiral that turns further than any real one is damaged: its pieces would not fit in
    // memory.
    const double sharpest = std::min(segment.radius, segment.endRadius);
    // Reckons as if the whole length had the smaller of the two radii, so the estimate is rather
    // too high: length 100 with radii INF and 200 gives 100 / (200 * 0.0873), about 5.7 and thus 6
    // pieces. With two infinite radii it is 0.
    const double needed = std::isfinite(sharpest) ? segment.length / (sharpest * pieceAngle) : 0.0;
    // Must come before the conversion to int, which is undefined for a value out of range. The
    // negated comparison also refuses NaN.
    if (!(needed <= mostSpiralPieces))
        return false;
    // At least four pieces, even for a spiral that hardly turns or has no finite radius.
    const int pieces = std::max(4, int(std::ceil(needed)));
    geometry3D::tessellateSpiral(start, end, segment.length, segment.radius, segment.endRadius,
        segment.startDirection, left, pieces, segment.samplePoints);
    return true;
}

} // namespace datamodelLandXML
