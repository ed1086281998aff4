/*
 * Turns shells, cylinders, spheres and lines of a W3D stream into elements, either in the model or
 * in the include library. The stack of open segments supplies matrices, materials and labels: the
 * create methods read it to name and place an element, and closeSegment reads it again to set
 * materials and file the elements before it pops the segment. An element with a container is put
 * into model coordinates at once. One without a container belongs to an include definition and
 * keeps the library's coordinates until includeSegment copies it below a container.
 */
#include "factory.h"

#include <domainGeometry3D/elementcreation.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <basic/triangleuv.h>

#include <QDebug>
#include <QFileInfo>

#include <cmath>

namespace datamodelDWF {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::Surface;

namespace {

// A segment whose label starts with this text opens an include definition; that segment and those
// nested in it count as the library.
const QLatin1String includeLibrary("?Include Library");
const char* const includeFunction
    = "enum TK_Status __cdecl datamodelDWF::IncludeSegmentHandler::Execute(class "
      "BStreamFileToolkit &)";

// The separator between a container's identifier and a material name.
QString separatorFor(const QString& containerId)
{
    return containerId.contains(QLatin1String("-:-")) ? QStringLiteral(":") : QStringLiteral("-:-");
}

} // namespace

void Factory::pushSegment(const QString& label)
{
    m_segments.append(W3DSegment(label));
    // Counts the segments opened, not the depth: popping does not lower it, so it can number the
    // line elements.
    ++counters.segments;
}

W3DSegment Factory::popSegment()
{
    if (m_segments.isEmpty())
        return W3DSegment();
    return m_segments.takeLast();
}

// The pointer leads into the vector's storage, so it must not be kept across a pushSegment or
// popSegment.
W3DSegment* Factory::currentSegment()
{
    if (m_segments.isEmpty()) {
        qDebug("*** Warning *** Try to get W3DSegment from an empty stack!");
        return nullptr;
    }
    return &m_segments.last();
}

QString Factory::segmentIndent() const
{
    return QString(m_segments.size() * 2, QLatin1Char(' '));
}

// An unlabelled segment takes the name of the nearest labelled one around it; the result is empty
// when no open segment has a label.
QString Factory::currentSegmentName() const
{
    for (int i = m_segments.size() - 1; i >= 0; --i) {
        if (!m_segments.at(i).label.isEmpty())
            return m_segments.at(i).label;
    }
    return QString();
}

// Takes the tag from the same segment that gives currentSegmentName its label, so an unlabelled
// inner segment's own tag is passed over. Without a label on the stack the result is -1.
int Factory::currentSegmentTag() const
{
    for (int i = m_segments.size() - 1; i >= 0; --i) {
        if (!m_segments.at(i).label.isEmpty())
            return m_segments.at(i).tag;
    }
    return -1;
}

bool Factory::isInIncludeLibrary() const
{
    for (const W3DSegment& segment : m_segments) {
        if (segment.label.startsWith(includeLibrary))
            return true;
    }
    return false;
}

QString Factory::includeLibraryName() const
{
    for (const W3DSegment& segment : m_segments) {
        if (segment.label.startsWith(includeLibrary))
            return segment.label;
    }
    return QString();
}

// Multiplies from the outermost segment inwards, so the innermost matrix acts on a point first:
// with a shift by 10 in x outside and a scaling by 2 inside, x = 1 becomes 2 and then 12.
vmp::aMatrix Factory::stackMatrix() const
{
    vmp::aMatrix result(4);
    result.setIdentity();
    // Inside the library, matrices of segments around the library segment are left out, as a
    // definition must not depend on where it was written. The library segment's own matrix and
    // those below it count.
    bool apply = !isInIncludeLibrary();
    for (const W3DSegment& segment : m_segments) {
        const bool library = segment.label.startsWith(includeLibrary);
        if (segment.hasMatrix && (library || apply))
            result = result * segment.matrix;
        if (library)
            apply = true;
    }
    return result;
}

// Walks from the innermost segment outwards and takes each property from the first segment that
// has it: an inner diffuse colour without gloss is combined with the gloss of an outer segment.
Material* Factory::segmentMaterial()
{
    if (m_segments.isEmpty())
        return nullptr;
    W3DColorData gathered;
    for (int i = m_segments.size() - 1; i >= 0; --i) {
        const W3DSegment& segment = m_segments.at(i);
        if (!segment.hasColorData())
            continue;
        const W3DColorData& q = segment.colorData;
        if (q.hasTexture && options.importTextures) {
            // A texture ends the search, and its record replaces everything gathered so far,
            // including colours from segments further in.
            gathered = q;
            break;
        }
        gathered.addGeometryMask(q.geometryMask, false);
        if (!gathered.hasColorRGB && q.hasColorRGB)
            gathered.setColorRGB(q.colorRGB.r, q.colorRGB.g, q.colorRGB.b);
        if (!gathered.hasDiffuse && q.hasDiffuse)
            gathered.setDiffuse(q.diffuse.r, q.diffuse.g, q.diffuse.b);
        if (!gathered.hasSpecular && q.hasSpecular)
            gathered.setSpecular(q.specular.r, q.specular.g, q.specular.b);
        if (!gathered.hasTransmission && q.hasTransmission)
            gathered.setTransmission(q.transmission);
        if (!gathered.hasGloss && q.hasGloss)
            gathered.setGloss(q.gloss);
    }
    // With texture import off, an empty result still goes to convertIntoMaterial, which answers
    // with a default material. Null is therefore returned only with texture import on, and callers
    // put in their own default.
    if (gathered.hasDiffuse || gathered.hasColorRGB || gathered.hasTexture
        || !options.importTextures)
        return convertIntoMaterial(gathered);
    qDebug("*** WARNING *** No valid material in SegmentStack found!");
    return nullptr;
}

void Factory::closeSegment()
{
    if (m_segments.isEmpty())
        return;
    // The reference holds only while nothing is pushed or popped. The pop comes last also because
    // the materials, names, tags and matrices used below are read from the stack.
    const W3DSegment& segment = m_segments.last();
    for (domainGeometry3D::GeometricElement* element : segment.elements) {
        Material* material = segmentMaterial();
        if (!material)
            material = defaultMaterial();
        element->setMaterial(material);
        // Materials are shared by name, so the pixmap is set by the first element that needs it
        // and later ones find it there. Only the innermost segment's own texture name is looked at
        // here.
        if (segment.colorData.hasTexture && material->getTexture().isNull()) {
            if (QPixmap* pixmap = getTexture(segment.colorData.textureName)) {
                material->setTexture(*pixmap);
                material->setTextureFile(segment.colorData.textureName);
                const QString base = QFileInfo(segment.colorData.textureName).completeBaseName();
                material->setName(base.isEmpty() ? segment.colorData.textureName : base);
            }
        }
        // The parent tells the two destinations apart: an element made below a container is
        // registered in the model, a surface without one joins the definition named by the current
        // label.
        if (element->getParent())
            finishElement(element);
        else if (auto* surface = dynamic_cast<Surface*>(element))
            addIncludeSurface(currentSegmentName(), surface);
    }
    if (segment.hasLines) {
        Material* material = segmentMaterial();
        if (!material)
            material = defaultLinesMaterial();
        if (isInIncludeLibrary()) {
            // Without a container the points keep the library's coordinates, which
            // copyIncludeToContainer relies on.
            if (ObjectLines* lines = createLines(nullptr, segment)) {
                lines->setMaterial(material);
                addIncludeLines(currentSegmentName(), lines);
            } else {
                qDebug(
                    "*** ERROR *** addLinesToIncludeObject(), ObjectLines could not be created!");
            }
        } else {
            auto* container
                = dynamic_cast<GeometricContainer*>(getObjectByNode(currentSegmentTag()));
            // The cast gives null both for a tag without an object and for an object that cannot
            // hold elements, so either way the lines are kept among the unreferenced objects.
            if (!container) {
                container = getUnreferencedContainer();
                qDebug("WARNING: No refernce object found for ObjectLines in Segment (%d). Added "
                       "to unreferenced objects!",
                    counters.segments);
            }
            if (ObjectLines* lines = createLines(container, segment)) {
                finishElement(lines);
                lines->setMaterial(material);
            } else {
                qDebug("*** ERROR *** createLines(), ObjectLines could not be created!");
            }
        }
    }
    qDebug("%s- Segment closed", qUtf8Printable(segmentIndent()));
    popSegment();
}

void Factory::addIncludeSurface(const QString& name, Surface* surface)
{
    // The lookup inserts a null entry for a new name, and the reference lets the new definition
    // fill that same entry.
    IncludeObject*& definition = m_includes[name];
    if (!definition)
        definition = new IncludeObject;
    definition->surfaces.append(surface);
}

void Factory::addIncludeLines(const QString& name, ObjectLines* lines)
{
    IncludeObject*& definition = m_includes[name];
    if (!definition)
        definition = new IncludeObject;
    definition->lines.append(lines);
}

void Factory::clearIncludes()
{
    qDeleteAll(m_includes);
    m_includes.clear();
    // The kinds are keyed by surface address, so they must go together with the definitions;
    // otherwise a new surface at a reused address could be counted under an old kind.
    m_librarySurfaceKinds.clear();
}

void Factory::countSurface(const Surface* surface, SurfaceKind kind)
{
    // A library surface is not in the model yet, so its kind is only noted, and
    // copyIncludeToContainer counts it per placement: a shell included three times adds 3 to
    // shellSurfaces.
    if (surface->getParent())
        countSurfaceInModel(kind);
    else
        m_librarySurfaceKinds.insert(surface, kind);
}

void Factory::countSurfaceInModel(SurfaceKind kind)
{
    switch (kind) {
    case SurfaceKind::Shell:
        ++counters.shellSurfaces;
        break;
    case SurfaceKind::Cylinder:
        ++counters.cylinderSurfaces;
        break;
    case SurfaceKind::Sphere:
        ++counters.sphereSurfaces;
        break;
    }
}

// Copies one definition into another, for includes nested in the library. The source must not be
// the target, since the target's lists grow while the source's are walked; includeSegment sees to
// that.
void Factory::copyIncludeToLibrary(
    const QString& target, const IncludeObject& definition, const vmp::aMatrix& matrix)
{
    for (const Surface* source : definition.surfaces) {
        // Placeholder texts suffice here, as a library element is not registered; its copies below
        // a container get identifiers of their own.
        auto* copy = new Surface(nullptr, QStringLiteral("temp_id"), QStringLiteral("tmp_name"));
        copy->copyGeometry(source, true);
        copy->setName(source->getName() + QStringLiteral(" (Copy)"));
        if (source->getMaterial())
            copy->setMaterial(source->getMaterial());
        // Raw mapping applies the segment matrices alone. Section, location and option placement
        // wait for the copy into the model, or they would be applied twice.
        mapVertices(copy, matrix, true);
        addIncludeSurface(target, copy);
        const auto kind = m_librarySurfaceKinds.constFind(source);
        // The kind passes to the copy, so that a surface reached through nested includes is still
        // counted when it is placed.
        if (kind != m_librarySurfaceKinds.constEnd())
            m_librarySurfaceKinds.insert(copy, *kind);
    }
    for (const ObjectLines* source : definition.lines) {
        auto* copy
            = new ObjectLines(nullptr, QStringLiteral("temp_id"), QStringLiteral("tmp_name"));
        copy->copyGeometry(source);
        copy->setName(source->getName() + QStringLiteral(" (Copy)"));
        if (source->getMaterial())
            copy->setMaterial(source->getMaterial());
        mapVertices(copy, matrix, true);
        addIncludeLines(target, copy);
    }
}

// Leaves the definition untouched, so it can be placed as often as it is referenced, each time
// with another matrix.
void Factory::copyIncludeToContainer(
    GeometricContainer* container, const IncludeObject& definition, const vmp::aMatrix& matrix)
{
    const QString separator = separatorFor(container->getID());
    for (const Surface* source : definition.surfaces) {
        Material* material = source->getMaterial() ? source->getMaterial() : defaultMaterial();
        // Copies with the same material in one container start from the same base text, and
        // uniqueId tells them apart by number.
        auto* copy = new Surface(container,
            uniqueId(container->getID() + separator + material->getName()), source->getName());
        copy->copyGeometry(source, false);
        copy->setMaterial(material);
        // The full placement happens here, before finishElement registers the copy with an
        // identity transform.
        mapVertices(copy, matrix, false);
        finishElement(copy);
        const auto kind = m_librarySurfaceKinds.constFind(source);
        if (kind != m_librarySurfaceKinds.constEnd())
            countSurfaceInModel(*kind);
    }
    for (const ObjectLines* source : definition.lines) {
        Material* material = source->getMaterial() ? source->getMaterial() : defaultLinesMaterial();
        auto* copy = new ObjectLines(
            container, uniqueId(container->getID() + separator + material->getName()), QString());
        copy->copyGeometry(source);
        copy->setName(source->getName());
        copy->setMaterial(material);
        mapVertices(copy, matrix, false);
        finishElement(copy);
    }
}

void Factory::includeSegment(const QString& path)
{
    const vmp::aMatrix matrix = stackMatrix();
    if (isInIncludeLibrary()) {
        // A definition copied into itself, or definitions copied into each other without end,
        // would grow without bound: a definition does not take itself in, and the library
        // takes no copies once it holds maxIncludeElements elements.
        const QString target = includeLibraryName();
        const IncludeObject* definition = getIncludeObject(path);
        if (!definition || path == target)
            return;
        // The total is taken over all definitions, and a copy is made whole or not at all: with
        // 999990 elements held, a definition of 10 still fits and one of 11 is refused.
        int held = 0;
        for (const IncludeObject* included : qAsConst(m_includes))
            held += included->surfaces.size() + included->lines.size();
        if (held + definition->surfaces.size() + definition->lines.size() > maxIncludeElements) {
            qDebug("<%s> ERROR: INCLUDE LIBRARY FULL, [%s] NOT COPIED!", includeFunction,
                qUtf8Printable(path));
            return;
        }
        copyIncludeToLibrary(target, *definition, matrix);
        return;
    }
    model::IObject* parent = nullptr;
    if (!m_segments.isEmpty()) {
        const W3DSegment& segment = m_segments.last();
        // The owner is sought in three steps: the object noted in the innermost segment, then the
        // object of its tag, then that of the tag before.
        parent = segment.object;
        if (!parent)
            parent = getObjectByNode(segment.tag);
        if (!parent)
            parent = getObjectByNode(segment.tag - 1);
    }
    auto* container = dynamic_cast<GeometricContainer*>(parent);
    if (!container) {
        qDebug("<%s> ERROR: NO VALID MATCHING PARENT OBJECT! APPEND [%s] TO ROOT CONTAINER!",
            includeFunction, qUtf8Printable(path));
        container = getUnreferencedContainer();
    }
    const IncludeObject* definition = getIncludeObject(path);
    if (!definition) {
        qDebug("<%s> ERROR: NO INCLUDE OBJECT [%s] FOUND IN LIBRARY!", includeFunction,
            qUtf8Printable(path));
        return;
    }
    copyIncludeToContainer(container, *definition, matrix);
}

// Takes a point through the whole placement in a fixed order: segment matrices, section matrix,
// axis order, project rotation, shift by location and offset, rotation of the options. The steps
// do not commute, so their order decides the result. Raw stops after the segment matrices.
void Factory::transformPoint(geometry3D::Point& point, const vmp::aMatrix& matrix, bool raw) const
{
    const auto apply = [&point](const vmp::Matrix& m) {
        const double x = point.x;
        const double y = point.y;
        const double z = point.z;
        // The matrix works on column vectors with the shift in its fourth column; the fourth row
        // is not used.
        point = geometry3D::Point(m.at(0, 0) * x + m.at(0, 1) * y + m.at(0, 2) * z + m.at(0, 3),
            m.at(1, 0) * x + m.at(1, 1) * y + m.at(1, 2) * z + m.at(1, 3),
            m.at(2, 0) * x + m.at(2, 1) * y + m.at(2, 2) * z + m.at(2, 3));
    };
    if (raw) {
        apply(matrix);
        return;
    }
    // In the product the segment matrix acts first. A section matrix of another size is left out,
    // since it could not be combined with a 4 by 4 one.
    if (m_sectionMatrix.rows() == 4 && m_sectionMatrix.cols() == 4)
        apply(m_sectionMatrix * matrix);
    else
        apply(matrix);
    point.reorderAxes(options.axisIndex[0], options.axisIndex[1], options.axisIndex[2]);
    if (m_location.angle != 0.0) {
        // The location's angle is in degrees and turns about the origin, before the location is
        // added: 90 takes (1, 0) to (0, 1).
        const double angle = m_location.angle * M_PI / 180.0;
        const double x = std::cos(angle) * point.x - std::sin(angle) * point.y;
        const double y = std::cos(angle) * point.y + std::sin(angle) * point.x;
        point.x = x;
        point.y = y;
    }
    point.x += m_location.x - options.offset.x;
    point.y += m_location.y - options.offset.y;
    point.z += m_location.z - options.offset.z;
    if (std::fabs(options.rotationAngle) > 1e-8) {
        const double c = options.rotationCosine;
        const double s = options.rotationSine;
        const double px = options.rotationPoint.x;
        const double py = options.rotationPoint.y;
        // Turns about the options' rotation point: a quarter turn about (1, 1) takes (2, 1) to (1,
        // 2). Both results are worked out before either is stored, as each needs the old x and y.
        const double x = c * (point.x - px) - s * (point.y - py) + px;
        const double y = c * (point.y - py) + s * (point.x - px) + py;
        point.x = x;
        point.y = y;
    }
}

void Factory::mapVertices(
    domainGeometry3D::GeometricElement* element, const vmp::aMatrix& matrix, bool raw) const
{
    for (geometry3D::Point* vertex : element->getVertexList())
        transformPoint(*vertex, matrix, raw);
    // The vertices were changed in place, so the box and render data built from the old positions
    // must be made again.
    element->computeBoundingBox();
    element->rebuildRenderData();
}

QString Factory::elementId(GeometricContainer* container, Material* material, int counter)
{
    // Library elements are not registered, so the plain counter will do and no identifier is
    // reserved for them.
    if (!container)
        return QString::number(counter);
    return uniqueId(container->getID() + separatorFor(container->getID()) + material->getName());
}

// Points come as three floats per vertex, and params, when given, as paramWidth floats per vertex,
// of which the first two are used; paramWidth must be at least 2. The material serves only for the
// identifier here, and closeSegment sets it on the element.
Surface* Factory::createShell(GeometricContainer* container, const float* points, int pointCount,
    const qint32* faces, int faceListLength, const float* params, int paramWidth)
{
    ensureModel("createShell");
    Material* material = segmentMaterial();
    if (!material)
        material = defaultMaterial();
    auto* surface
        = new Surface(container, elementId(container, material, counters.shells), QString());
    surface->setName(QStringLiteral("Shell-%1").arg(counters.shells));
    const vmp::aMatrix matrix = stackMatrix();
    QVector<geometry3D::Point> vertices;
    vertices.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        geometry3D::Point point(static_cast<double>(points[3 * i]),
            static_cast<double>(points[3 * i + 1]), static_cast<double>(points[3 * i + 2]));
        // Points are placed before the surface gets its triangles, so no mapVertices call is
        // needed afterwards.
        transformPoint(point, matrix, container == nullptr);
        vertices.append(point);
    }
    QVector<quint32> indices;
    QVector<basic::TriangleUV> uvs;
    const auto addTriangle = [&](qint32 a, qint32 b, qint32 c) {
        // A triangle with an index outside the points is dropped whole, which also keeps the reads
        // from params in range. Indices and texture corners are added together, so the n-th entry
        // of uvs belongs to the n-th index triple.
        if (a < 0 || b < 0 || c < 0 || a >= pointCount || b >= pointCount || c >= pointCount)
            return;
        indices << quint32(a) << quint32(b) << quint32(c);
        if (params) {
            basic::TriangleUV uv;
            const qint32 corners[3] = {a, b, c};
            for (int k = 0; k < 3; ++k) {
                uv.corners[k].u = params[paramWidth * corners[k]];
                uv.corners[k].v = params[paramWidth * corners[k] + 1];
            }
            uvs.append(uv);
        }
    };
    // Each face is a point count followed by that many indices: 3,0,1,2,4,2,3,4,5 gives the
    // triangle 0,1,2 and a rectangle split into 2,3,4 and 4,5,2. A face cut off by the end of the
    // list is skipped.
    for (int e = 0; e < faceListLength;) {
        const qint32 k = faces[e];
        if (k == 3 && e + 3 < faceListLength) {
            addTriangle(faces[e + 1], faces[e + 2], faces[e + 3]);
        } else if (k == 4 && e + 4 < faceListLength) {
            addTriangle(faces[e + 1], faces[e + 2], faces[e + 3]);
            addTriangle(faces[e + 3], faces[e + 4], faces[e + 1]);
        } else {
            qDebug("*** WARNING *** No triangle or rectangle, maybe hole: face with %d points "
                   "skipped!",
                int(k));
        }
        // The absolute value lets a negative count skip its own points as well: -5 moves on by 6
        // entries. Adding 1 keeps the loop moving on a count of 0, and the 64-bit type keeps the
        // smallest 32-bit count from overflowing.
        e += int(std::min<qint64>(std::abs(qint64(k)) + 1, faceListLength));
    }
    surface->setTriangles(vertices, indices, params ? uvs : QVector<basic::TriangleUV>(), 0.0001);
    return surface;
}

// The axis holds two points of three floats each. The lowest two bits of caps become separate
// flags: 3 sets both, 2 only the second.
Surface* Factory::createCylinder(
    GeometricContainer* container, const float* axis, float radius, int caps)
{
    ensureModel("createCylinder");
    Material* material = segmentMaterial();
    if (!material)
        material = defaultMaterial();
    Surface* surface = domainGeometry3D::createSurfaceFromCylinder(container,
        elementId(container, material, counters.cylinders),
        geometry3D::Point(double(axis[0]), double(axis[1]), double(axis[2])),
        geometry3D::Point(double(axis[3]), double(axis[4]), double(axis[5])), double(radius), 20,
        (caps & 1) != 0, (caps & 2) != 0);
    if (!surface) {
        qDebug("*** WARNING *** createSurfaceFromCylinder() : NULL returned!");
        return nullptr;
    }
    surface->setName(QStringLiteral("Cylinder-%1").arg(counters.cylinders));
    // The helper was given untransformed end points, so the finished vertices are placed here.
    // This has to follow the null check.
    mapVertices(surface, stackMatrix(), container == nullptr);
    return surface;
}

Surface* Factory::createSphere(GeometricContainer* container, const float* center, float radius,
    const float* axis, const float* ortho)
{
    constexpr int around = 20;
    constexpr int rings = 10;
    const geometry3D::Point c {double(center[0]), double(center[1]), double(center[2])};
    // A sphere needs only its centre and radius: a zero axis (a stream that writes options 0
    // without an orientation) gets the axis of a sphere written without one, y.
    geometry3D::Point z
        = geometry3D::Point(double(axis[0]), double(axis[1]), double(axis[2])).normalized();
    // Written as a negation so that a length that is not a number also takes the default axis.
    if (!(z.length() > 0.5))
        z = geometry3D::Point(0.0, 1.0, 0.0);
    geometry3D::Point x {double(ortho[0]), double(ortho[1]), double(ortho[2])};
    // Only the part of ortho at right angles to the axis is kept. If ortho is zero or parallel to
    // the axis nothing usable remains, and the next step picks another direction.
    x = (x - z * x.dot(z)).normalized();
    if (!(x.length() > 0.5)) {
        // The x direction serves unless the axis lies close to it, so the remainder cannot vanish:
        // for the axis (0, 1, 0) it gives x = (1, 0, 0), and y becomes (0, 0, -1).
        const geometry3D::Point other = std::fabs(z.x) < 0.9 ? geometry3D::Point(1.0, 0.0, 0.0)
                                                             : geometry3D::Point(0.0, 1.0, 0.0);
        x = (other - z * other.dot(z)).normalized();
    }
    const geometry3D::Point y = z.cross(x);
    // The checks come before the model, the material and the identifier are touched, so a skipped
    // sphere leaves no trace in them. The negated comparison also turns away a radius that is not
    // a number.
    if (!(radius > 0.0f) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        qDebug("*** WARNING *** createSphere(): sphere of radius %f skipped!", double(radius));
        return nullptr;
    }
    ensureModel("createSphere");
    Material* material = segmentMaterial();
    if (!material)
        material = defaultMaterial();
    auto* surface
        = new Surface(container, elementId(container, material, counters.spheres), QString());
    surface->setName(QStringLiteral("Sphere-%1").arg(counters.spheres));
    const double r = double(radius);
    // The poles first (0 at the axis's end, 1 at its start), then the rings from the top.
    QVector<geometry3D::Point> vertices {c + z * r, c - z * r};
    // Nine rings of 20 points and the two poles make 182 vertices; ring 5 is the equator.
    for (int ring = 1; ring < rings; ++ring) {
        const double polar = M_PI * ring / rings;
        for (int k = 0; k < around; ++k) {
            const double azimuth = 2.0 * M_PI * k / around;
            vertices.append(c
                + (x * std::cos(azimuth) + y * std::sin(azimuth)) * (r * std::sin(polar))
                + z * (r * std::cos(polar)));
        }
    }
    // Ring vertices follow the two poles, so at(1, 0) is 2 and at(9, 19) is 181, the last. The
    // remainder closes each ring: at(1, 20) is 2 again.
    const auto at = [](int ring, int k) { return quint32(2 + (ring - 1) * around + k % around); };
    QVector<quint32> indices;
    for (int k = 0; k < around; ++k) {
        // All triangles run counterclockwise seen from outside, before any matrix is applied,
        // hence the swapped order at the lower pole. The two caps and the eight bands between
        // rings give 360 triangles.
        indices << 0 << at(1, k) << at(1, k + 1);
        indices << 1 << at(rings - 1, k + 1) << at(rings - 1, k);
        for (int ring = 1; ring + 1 < rings; ++ring) {
            indices << at(ring, k) << at(ring + 1, k) << at(ring + 1, k + 1);
            indices << at(ring, k) << at(ring + 1, k + 1) << at(ring, k + 1);
        }
    }
    const vmp::aMatrix matrix = stackMatrix();
    // The matrix is applied to the finished points and not to centre and radius, so uneven scaling
    // gives a correct ellipsoid.
    for (geometry3D::Point& vertex : vertices)
        transformPoint(vertex, matrix, container == nullptr);
    surface->setTriangles(vertices, indices, QVector<basic::TriangleUV>(), 0.0001);
    return surface;
}

// Material and matrix come from the open stack and not from the segment passed, so that segment
// should still be the innermost one, as it is in closeSegment.
ObjectLines* Factory::createLines(GeometricContainer* container, const W3DSegment& segment)
{
    // Returns before an identifier is handed out, so callers must expect null for a segment
    // without lines.
    if (segment.lines.isEmpty()) {
        qDebug("no lines in list!");
        return nullptr;
    }
    ensureModel("createLines");
    Material* material = segmentMaterial();
    if (!material)
        material = defaultLinesMaterial();
    auto* lines
        = new ObjectLines(container, elementId(container, material, counters.segments), QString());
    lines->setName(QStringLiteral("Lines-%1").arg(counters.segments));
    const vmp::aMatrix matrix = stackMatrix();
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    for (const W3DSegment::Line& line : segment.lines) {
        geometry3D::Point a = line.first;
        geometry3D::Point b = line.second;
        transformPoint(a, matrix, container == nullptr);
        transformPoint(b, matrix, container == nullptr);
        // Each line brings its own two points, so the indices run on in pairs: the third line gets
        // 4 and 5. They are taken before the points are appended, while the size is still the
        // index of the first.
        indices << quint32(points.size()) << quint32(points.size() + 1);
        points << a << b;
    }
    lines->setLines(points, indices, 0.00001);
    lines->setMaterial(material);
    return lines;
}

} // namespace datamodelDWF
