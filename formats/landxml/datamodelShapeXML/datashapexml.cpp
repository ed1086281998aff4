/*
 * Imports a GeoJSON file into a newly created model. importFile checks and parses the file, brings
 * each accepted top-level form to one list of features and passes them on one at a time.
 * readFeature gathers a feature's geometry in a Shapes buffer through readGeometry and readPolygon
 * before it makes any object, then builds a container holding at most one surface, at most one
 * line object and one object per point. The factory pointer and the two counters are shared state
 * that importFile sets before the other methods run.
 */
#include "datashapexml.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <basic/filenumbers.h>
#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>
#include <geometry/sitelimits.h>

#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/color.h>
#include <basic/identifiers.h>
#include <basic/textutils.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>


namespace datamodelShapeXML {

using domainGeometry3D::GeometricContainer;
using geometry3D::Point;

namespace {

// Applied to coordinates as they stand in the file, since vertices are handed over before the
// import transformation.
constexpr double mergeTolerance = 1e-5;

// A GeoJSON position: x, y and an optional z, all within any real site.
bool readPosition(const QJsonValue& value, Point& point)
{
    const QJsonArray numbers = value.toArray();
    if (numbers.size() < 2)
        return false;
    // Numbers after the third are ignored: [8.5, 47.1, 400, 7] reads as (8.5, 47.1, 400). A string
    // or null among the first three rejects the position.
    for (int i = 0; i < std::min(3, int(numbers.size())); ++i)
        if (!numbers.at(i).isDouble() || !geometry3D::withinSite(basic::plainNumber(numbers.at(i))))
            return false;
    point = Point(basic::plainNumber(numbers.at(0)), basic::plainNumber(numbers.at(1)),
        numbers.size() > 2 ? basic::plainNumber(numbers.at(2)) : 0.0);
    return true;
}

// One bad position fails the whole list. An empty array, or a value that is no array, gives an
// empty list and true, so a caller that needs a minimum has to check it, as addLine does.
bool readPositions(const QJsonValue& value, QVector<Point>& points)
{
    points.clear();
    for (const QJsonValue& position : value.toArray()) {
        Point point;
        if (!readPosition(position, point))
            return false;
        points.append(point);
    }
    return true;
}

// A ring without the closing position that repeats its first one.
geometry3D::Polygon ringOf(QVector<Point> points)
{
    // A ring A, B, C, A becomes A, B, C. The size test keeps a lone position, which equals itself,
    // from being removed.
    if (points.size() > 1 && points.first() == points.last())
        points.removeLast();
    geometry3D::Polygon ring;
    ring.points = points;
    return ring;
}

} // namespace

DataShapeXML::DataShapeXML(model::IProject*)
{
}

// Materials are shared by name: the first call makes one with the given colour, and later calls
// with that name get the same object whatever colour they pass.
domainGeometry3D::Material* DataShapeXML::material(
    const QString& name, int red, int green, int blue)
{
    if (domainGeometry3D::Material* found = m_factory->model->getMaterialByName(name))
        return found;
    auto* made = new domainGeometry3D::Material(nullptr, basic::createGuid(), name);
    const basic::Color4 colour(red, green, blue, 1.0f);
    made->setAmbient(colour);
    made->setDiffuse(colour);
    m_factory->model->addMaterial(made);
    return made;
}

void DataShapeXML::importFile(
    Factory* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    // Reset on each call, so that a second import with the same object starts its counts at zero.
    m_factory = factory;
    m_elements = 0;
    m_skipped = 0;
    status = 0;
    // Matched by a popProgress on every way out of this method; a new early return needs one too.
    setProgress(progress);
    const QFileInfo info(fileName);
    QFile file(fileName);
    if (!info.exists() || !file.open(QIODevice::ReadOnly)) {
        progressError(tr("Could not open file [%1] for reading.").arg(fileName));
        status = -1;
        popProgress();
        return;
    }
    const QByteArray bytes = file.readAll();
    // No JSON text can begin with "<", so this test before the parser gives XML input its own
    // message and status instead of a parse error.
    if (bytes.trimmed().startsWith('<')) {
        progressError(tr("The file [%1] is an ALKIS exchange file, which this program does not "
                         "read; GIS data are read from GeoJSON files.")
                          .arg(fileName));
        status = -2;
        popProgress();
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // A top-level array is valid JSON but ends here as well, because the code below needs an
    // object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        progressError(tr("ERROR: File could not be parsed correctly! %1 at character %2")
                          .arg(parseError.errorString())
                          .arg(parseError.offset));
        status = -3;
        popProgress();
        return;
    }
    const QJsonObject top = document.object();
    const QString type = top.value(QLatin1String("type")).toString();
    QJsonArray features;
    if (type == QLatin1String("FeatureCollection")) {
        features = top.value(QLatin1String("features")).toArray();
    } else if (type == QLatin1String("Feature")) {
        features.append(top);
    } else if ((!type.isEmpty() && top.contains(QLatin1String("coordinates")))
        || type == QLatin1String("GeometryCollection")) {
        features.append(QJsonObject {{QStringLiteral("type"), QStringLiteral("Feature")},
            {QStringLiteral("geometry"), top}});
    } else {
        progressError(tr("This is not a GeoJSON file: [%1]").arg(fileName));
        status = -2;
        popProgress();
        return;
    }

    // Made after the file has passed all checks, so the early returns above have no new model to
    // delete.
    factory->createModel();
    if (factory->options.modelName.isEmpty())
        factory->model->getRoot()->setName(QStringLiteral("GIS Data [%1]").arg(info.fileName()));
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(factory->options.importedBy);
    metaData.setExportFileName(fileName);
    metaData.setExportFormatName(QStringLiteral("GeoJSON"));
    metaData.setExportCreated(info.lastModified());
    auto* root = new GeometricContainer(factory->model->getRoot(),
        basic::qualifiedName(basic::createGuid(), factory->options.nameSpace), info.fileName());
    model::addFileObject(*factory->model->getRepository(), root);
    progressMessage(tr("Reading file [%1] ...").arg(info.fileName()));
    for (int i = 0; i < features.size(); ++i) {
        // Polled between features: one that has been started is finished first. A cancel drops the
        // partly filled model along with the features already read.
        if (progressCanceled()) {
            progressMessage(tr("Import aborted!"));
            factory->deleteModel();
            status = 0;
            popProgress();
            return;
        }
        progressValue(double(i) / double(features.size()));
        readFeature(features.at(i).toObject(), i + 1, root);
    }
    // Skipped geometries are reported but do not change the status: one readable feature among
    // three skipped ones still ends with 1.
    if (m_skipped > 0)
        progressError(tr("%1 geometries could not be read and were left out.").arg(m_skipped));
    // Counts the geometry objects made, not the features, so a file whose features all have a null
    // geometry ends here with -4.
    if (m_elements == 0) {
        progressError(tr("The file [%1] holds no geometry.").arg(fileName));
        factory->deleteModel();
        status = -4;
    } else {
        progressValue(1.0);
        progressMessage(tr("File imported."));
        status = 1;
    }
    popProgress();
}

void DataShapeXML::readFeature(const QJsonObject& feature, int number, GeometricContainer* root)
{
    const QJsonObject properties = feature.value(QLatin1String("properties")).toObject();
    const QJsonValue featureId = feature.value(QLatin1String("id"));
    // toString gives an empty text for a value that is no string, so a numeric "name" falls
    // through to the feature's id, and without a usable id to its position in the file, counted
    // from 1. The 17 digits keep a numeric id whole: 123456789 stays as it is, where the default
    // precision would give 1.23457e+08.
    QString name = properties.value(QLatin1String("name")).toString();
    if (name.isEmpty())
        name = featureId.isString() ? featureId.toString()
            : featureId.isDouble()  ? QString::number(basic::plainNumber(featureId), 'g', 17)
                                    : tr("Feature %1").arg(number);
    Shapes shapes;
    // All geometry is read before any object is made, so a feature with one unreadable part is
    // left out whole and leaves no half-filled container behind.
    if (!readGeometry(feature.value(QLatin1String("geometry")).toObject(), shapes)) {
        ++m_skipped;
        return;
    }
    // A feature without geometry gets no container, its properties are not stored, and it is not
    // counted as skipped.
    if (shapes.points.isEmpty() && shapes.lines.isEmpty() && shapes.triangles.isEmpty())
        return;
    // The container's id is also the stem of its children's ids: ":1" for the surface, ":2" for
    // the lines, ":p1", ":p2" and so on for the points. Properties are attached to the container's
    // id alone.
    const QString id = basic::qualifiedName(basic::createGuid(), m_factory->options.nameSpace);
    auto* container = new GeometricContainer(root, id, name);
    model::Repository* repository = m_factory->model->getRepository();
    model::addFileObject(*repository, container);
    addProperties(id, properties);
    const geometry3D::STR transformation = m_factory->options.getTransformation();
    if (!shapes.triangles.isEmpty()) {
        auto* surface = new domainGeometry3D::Surface(container, id + QStringLiteral(":1"), name);
        model::addFileObject(*repository, surface);
        surface->setMaterial(material(QStringLiteral("mat-gis-surface"), 210, 200, 150));
        surface->setTriangles(shapes.triangleVertices, shapes.triangles, {}, mergeTolerance);
        surface->transform(transformation);
        // Follows the transformation so that the normals are computed from the placed triangles; a
        // rotation applied later would leave them out of step.
        surface->computeTriangleNormals();
        domainBim::FactoryGeometry::finishSurface(surface);
        ++m_elements;
    }
    if (!shapes.lines.isEmpty()) {
        auto* lines = new domainGeometry3D::ObjectLines(container, id + QStringLiteral(":2"), name);
        model::addFileObject(*repository, lines);
        lines->setMaterial(material(QStringLiteral("mat-gis-lines"), 80, 80, 80));
        lines->setLines(shapes.lineVertices, shapes.lines, mergeTolerance);
        lines->transform(transformation);
        ++m_elements;
    }
    // Each position becomes an object of its own under the feature's name, so a MultiPoint of five
    // adds five to the element count.
    for (int i = 0; i < shapes.points.size(); ++i) {
        auto* point = new domainGeometry3D::ObjectPoint(
            container, id + QStringLiteral(":p%1").arg(i + 1), name);
        model::addFileObject(*repository, point);
        point->setMaterial(material(QStringLiteral("mat-gis-points"), 255, 0, 0));
        point->setPoint(shapes.points.at(i));
        point->transform(transformation);
        ++m_elements;
    }
}

// Walks a JSON value that Qt's parser read, which refuses deep nesting
// (QJsonParseError::DeepNesting).
// NOLINTNEXTLINE(misc-no-recursion)
bool DataShapeXML::readGeometry(const QJsonObject& geometry, Shapes& shapes)
{
    const QString type = geometry.value(QLatin1String("type")).toString();
    const QJsonValue coordinates = geometry.value(QLatin1String("coordinates"));
    if (type == QLatin1String("GeometryCollection")) {
        // Members append to the same buffers, so a collection of two polygons and a line ends as
        // one surface and one line object. The first unreadable member fails the whole collection.
        for (const QJsonValue& member : geometry.value(QLatin1String("geometries")).toArray())
            if (!readGeometry(member.toObject(), shapes))
                return false;
        return true;
    }
    if (type == QLatin1String("Point")) {
        Point point;
        if (!readPosition(coordinates, point))
            return false;
        shapes.points.append(point);
        return true;
    }
    if (type == QLatin1String("MultiPoint")) {
        QVector<Point> points;
        if (!readPositions(coordinates, points))
            return false;
        shapes.points += points;
        return true;
    }
    // Appends one line as index pairs into the shared vertex list. With three vertices already
    // there, a line of three points adds the pairs 3-4 and 4-5. The vertices are appended after
    // the loop because the list's size is the base of the new indices.
    const auto addLine = [&shapes](const QJsonValue& value) {
        QVector<Point> points;
        if (!readPositions(value, points) || points.size() < 2)
            return false;
        for (int i = 0; i + 1 < points.size(); ++i) {
            shapes.lines << quint32(shapes.lineVertices.size() + i)
                         << quint32(shapes.lineVertices.size() + i + 1);
        }
        shapes.lineVertices += points;
        return true;
    };
    if (type == QLatin1String("LineString"))
        return addLine(coordinates);
    if (type == QLatin1String("MultiLineString")) {
        for (const QJsonValue& line : coordinates.toArray())
            if (!addLine(line))
                return false;
        return true;
    }
    if (type == QLatin1String("Polygon"))
        return readPolygon(coordinates.toArray(), shapes);
    if (type == QLatin1String("MultiPolygon")) {
        for (const QJsonValue& polygon : coordinates.toArray())
            if (!readPolygon(polygon.toArray(), shapes))
                return false;
        return true;
    }
    // A feature without geometry ("geometry": null) holds only its properties.
    return type.isEmpty() && geometry.isEmpty();
}

bool DataShapeXML::readPolygon(const QJsonArray& rings, Shapes& shapes)
{
    // The first ring is the outline and the others are holes. Any unreadable ring or a failed
    // triangulation returns false before the buffers are touched.
    if (rings.isEmpty())
        return false;
    QVector<Point> points;
    if (!readPositions(rings.first(), points))
        return false;
    const geometry3D::Polygon outer = ringOf(points);
    QVector<geometry3D::Polygon> holes;
    for (int i = 1; i < rings.size(); ++i) {
        if (!readPositions(rings.at(i), points))
            return false;
        holes.append(ringOf(points));
    }
    geometry3D::MeshGenerator generator;
    QVector<geometry3D::IndexTriangle> triangles;
    QVector<Point> vertices;
    if (!generator.triangulateWithHoles(
            outer, holes.constData(), holes.size(), triangles, vertices))
        return false;
    // The generator's indices refer to this polygon's own vertices, so they are shifted by the
    // count already stored, taken before the append. After a polygon with four vertices, the
    // triangle 0, 1, 2 is stored as 4, 5, 6.
    const quint32 offset = quint32(shapes.triangleVertices.size());
    shapes.triangleVertices += vertices;
    for (const geometry3D::IndexTriangle& triangle : qAsConst(triangles))
        shapes.triangles << offset + quint32(triangle.a) << offset + quint32(triangle.b)
                         << offset + quint32(triangle.c);
    return true;
}

void DataShapeXML::addProperties(const QString& id, const QJsonObject& properties)
{
    // Every entry is looked at, including the "name" that may already have named the container.
    for (auto entry = properties.constBegin(); entry != properties.constEnd(); ++entry) {
        model::zriPropertyData record;
        record.name = entry.key();
        record.objectId = id;
        const QJsonValue value = entry.value();
        if (value.isBool()) {
            record.dataType = model::DataTypeBoolean;
            record.value = value.toBool();
        } else if (value.isDouble()) {
            record.dataType = model::DataTypeDouble;
            record.value = basic::plainNumber(value);
        } else if (value.isString()) {
            record.dataType = model::DataTypeString;
            record.value = value.toString();
        } else if (value.isArray() || value.isObject()) {
            record.dataType = model::DataTypeString;
            // Nested values are kept as compact JSON text, so [1, 2] is stored as "[1,2]". The two
            // branches are needed because QJsonDocument wraps an array or an object, not a general
            // value.
            record.value = QString::fromUtf8(
                (value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject()))
                    .toJson(QJsonDocument::Compact));
        } else {
            // A null value has no type to record, so that property is left out.
            continue;
        }
        m_factory->createProperty(record);
    }
}

} // namespace datamodelShapeXML
