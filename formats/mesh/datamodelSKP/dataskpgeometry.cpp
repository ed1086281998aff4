/*
 * Makes the surfaces and line elements of one container from its face, edge, curve and polyline
 * records. Records on layers that do not pass are dropped first; the merge options then decide how
 * the rest are grouped. For each group an identifier is obtained, the element is created through
 * the factory, the identifier is noted as used, and the vertices are moved by the transformation.
 * Curves and polylines are handled as lists of edges by getLinesFromEdges. The default material
 * and the visible layers must be prepared beforehand.
 */
#include "dataskp.h"

#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <QMap>
#include <QtDebug>

#include <limits>

namespace datamodelSKP {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;

namespace {

QString materialKey(const FaceInfo& face)
{
    // Either name may be empty: a face painted only on its back gives "##Brick", and an unpainted
    // one gives "##". The key is therefore never an empty string.
    return face.frontMaterialName + QStringLiteral("##") + face.backMaterialName;
}

// The groups of faces by material key in the order the keys first appear.
QList<QPair<QString, QList<FaceInfo>>> groupByKey(const QList<FaceInfo>& faces)
{
    QList<QPair<QString, QList<FaceInfo>>> groups;
    // Maps a key to its index in groups. The list keeps the file's order, which a hash alone would
    // not: keys A, B, A give A with two faces, then B with one.
    QHash<QString, int> position;
    for (const FaceInfo& face : faces) {
        const QString key = materialKey(face);
        auto it = position.constFind(key);
        if (it == position.constEnd()) {
            position.insert(key, groups.size());
            groups.append({key, {face}});
        } else {
            groups[it.value()].second.append(face);
        }
    }
    return groups;
}

AttributeList attributesOf(const QList<FaceInfo>& faces)
{
    // Joins the attributes in face order; the callers pass mergePropertiesMode to setProperties
    // along with the result.
    AttributeList attributes;
    for (const FaceInfo& face : faces)
        attributes += face.attributes;
    return attributes;
}

} // namespace

void DataSKP::getSurfacesFromFaces(GeometricContainer* container, const vmp::aMatrix& transform,
    const QList<FaceInfo>& faces, bool merge, bool registered)
{
    if (faces.isEmpty())
        return;
    QList<FaceInfo> kept;
    for (const FaceInfo& face : faces) {
        if (layerPasses(face.layerName))
            kept.append(face);
    }
    // Prevents empty surfaces, and mode 2 relies on at least one face when it calls order.first().
    if (kept.isEmpty())
        return;
    // Without merge, and for any option value other than 1 or 2, each face becomes its own
    // surface.
    int mode = merge ? m_factory->options.mergeFacesMode : 0;
    if (mode != 1 && mode != 2)
        mode = 0;
    const QString prefix = container->getID() + QStringLiteral(":F:");
    auto nextId = [this](const QString& id) { return uniqueId(id); };
    const int propertyMode = m_factory->options.mergePropertiesMode;

    if (mode == 0) {
        // Numbers count the faces that passed the layer test, so hidden ones leave no gaps.
        for (int k = 0; k < kept.size(); ++k) {
            const FaceInfo& face = kept.at(k);
            // A face painted only on its back shows that material; with neither name getMaterial
            // gives the default.
            Material* material = getMaterial(
                face.frontMaterialName.isEmpty() ? face.backMaterialName : face.frontMaterialName);
            const QString id = nextId(prefix + QString::number(k + 1));
            Surface* surface = m_factory->createSurface(
                container, id, tr("Face %1").arg(k + 1), {face}, material, registered);
            // Must happen before the next identifier is requested, because a detached surface is
            // not found in the repository.
            m_usedIds.insert(id);
            transformElement(surface, transform);
            if (registered)
                m_factory->setProperties(id, face.attributes, -1);
        }
        return;
    }

    const bool backSides = m_factory->options.createBackSides;
    if (mode == 1) {
        const auto groups = groupByKey(kept);
        for (int g = 0; g < groups.size(); ++g) {
            const QString& key = groups.at(g).first;
            const QList<FaceInfo>& members = groups.at(g).second;
            // Splits at the first separator: "Red##Blue" gives "Red" and "Blue", and "##Brick"
            // gives an empty front and "Brick".
            const QString frontName = key.section(QStringLiteral("##"), 0, 0);
            const QString backName = key.section(QStringLiteral("##"), 1);
            Material* front = getMaterial(frontName);
            Material* back = getMaterial(backName);
            Material* material = front;
            bool invert = false;
            if (frontName.isEmpty() && !backName.isEmpty()) {
                material = back;
                if (back && back->hasTexture()) {
                    qDebug("<%s> MISSING FRONT MATERIAL, TEXTURED BACK MATERIAL USED AND TRIANGLES "
                           "SWAPPED",
                        Q_FUNC_INFO);
                    // The texture belongs to the back, so the surface is turned over once it is
                    // built and transformed.
                    invert = true;
                }
            }
            const QString id = nextId(prefix + key);
            Surface* surface = m_factory->createSurface(container, id,
                tr("Face %1 (%2)").arg(g + 1).arg(members.size()), members, material, registered);
            m_usedIds.insert(id);
            transformElement(surface, transform);
            if (invert)
                surface->invertOrientation();
            if (backSides) {
                // Asks for the same text as the front side. As that one is already noted as used,
                // the back gets a numbered form, for example "C:F:Red##Blue:2" in container "C".
                const QString backId = nextId(prefix + key);
                Surface* backSide = m_factory->createSurface(container, backId,
                    tr("Back %1 (%2)").arg(g + 1).arg(members.size()), members, back, registered);
                m_usedIds.insert(backId);
                // Copies from the front surface after it was transformed and possibly inverted, so
                // the back side needs no transformElement call; one would move it twice. The
                // inversion then makes it face the opposite way.
                backSide->copyGeometry(surface, false);
                backSide->invertOrientation();
            }
            if (registered)
                m_factory->setProperties(id, attributesOf(members), propertyMode);
        }
        return;
    }

    // Mode 2: one surface for the container, of the material pair with the largest area.
    QMap<QString, double> areas;
    // QMap sorts by key, so this list keeps the order of first appearance, which decides between
    // equal areas.
    QStringList order;
    for (const FaceInfo& face : qAsConst(kept)) {
        const QString key = materialKey(face);
        if (!areas.contains(key))
            order.append(key);
        // operator[] starts a new key at 0.0. Areas A 2.0, B 3.0, A 1.5 add up to A 3.5 and B 3.0,
        // so A wins although B has the largest single face.
        areas[key] += face.area;
    }
    QString dominant;
    // This is the smallest positive normal double, not a negative value, so a pair with zero area
    // cannot win. The strict comparison below keeps the earlier pair on a tie.
    double largest = std::numeric_limits<double>::min();
    for (const QString& key : qAsConst(order)) {
        if (areas.value(key) > largest) {
            largest = areas.value(key);
            dominant = key;
        }
    }
    Material* front = nullptr;
    Material* back = nullptr;
    // A chosen key contains at least "##" and is never null, so null means that no pair was
    // chosen.
    if (dominant.isNull()) {
        // Faces without area give no dominant pair: the surface takes the default material.
        dominant = order.first();
        front = back = getMaterial(QString());
    } else {
        front = getMaterial(dominant.section(QStringLiteral("##"), 0, 0));
        back = getMaterial(dominant.section(QStringLiteral("##"), 1));
    }
    const QString id = nextId(prefix + dominant);
    Surface* surface = m_factory->createSurface(
        container, id, tr("Merged Faces (%1)").arg(kept.size()), kept, front, registered);
    m_usedIds.insert(id);
    transformElement(surface, transform);
    if (backSides) {
        const QString backId = nextId(prefix + dominant);
        Surface* backSide = m_factory->createSurface(
            container, backId, tr("Backsides (%1)").arg(kept.size()), kept, back, registered);
        m_usedIds.insert(backId);
        backSide->copyGeometry(surface, false);
        backSide->invertOrientation();
    }
    // Properties go to the front surface alone; the back side gets none.
    if (registered)
        m_factory->setProperties(id, attributesOf(kept), propertyMode);
}

void DataSKP::getLinesFromEdges(GeometricContainer* container, const vmp::aMatrix& transform,
    const QList<EdgeInfo>& edges, bool registered, const QString& name, bool merge)
{
    if (edges.isEmpty())
        return;
    QList<EdgeInfo> passing;
    for (const EdgeInfo& edge : edges) {
        if (layerPasses(edge.layerName))
            passing.append(edge);
    }
    if (passing.isEmpty())
        return;
    const QString prefix = container->getID() + QStringLiteral(":L:");
    // One element per colour when either the option or the caller asks for it; otherwise one per
    // edge.
    if (m_factory->options.mergeLines || merge) {
        QList<QPair<QString, QList<EdgeInfo>>> groups;
        QHash<QString, int> position;
        for (const EdgeInfo& edge : qAsConst(passing)) {
            // The result is not needed here, but the call makes sure the material exists. The
            // getMaterial call below finds it by the colour text and would otherwise return the
            // default material.
            getColorMaterial(edge.colour.red, edge.colour.green, edge.colour.blue);
            const QString key = colorText(edge.colour.red, edge.colour.green, edge.colour.blue);
            auto it = position.constFind(key);
            if (it == position.constEnd()) {
                position.insert(key, groups.size());
                groups.append({key, {edge}});
            } else {
                groups[it.value()].second.append(edge);
            }
        }
        for (int g = 0; g < groups.size(); ++g) {
            // A container may come here several times, for its edges, each curve and its
            // polylines. A second black group in container "C" therefore becomes "C:L:0-0-0:2".
            const QString id = uniqueId(prefix + groups.at(g).first);
            domainGeometry3D::ObjectLines* lines = m_factory->createLines(container, id,
                QStringLiteral("%1 %2 (%3)").arg(name).arg(g + 1).arg(groups.at(g).second.size()),
                groups.at(g).second, registered);
            m_usedIds.insert(id);
            lines->setMaterial(getMaterial(groups.at(g).first));
            transformElement(lines, transform);
        }
        return;
    }
    for (int k = 0; k < passing.size(); ++k) {
        const EdgeInfo& edge = passing.at(k);
        const QString id = uniqueId(prefix + QString::number(k + 1));
        domainGeometry3D::ObjectLines* lines
            = m_factory->createLines(container, id, tr("Edge %1").arg(k + 1), {edge}, registered);
        m_usedIds.insert(id);
        lines->setMaterial(getColorMaterial(edge.colour.red, edge.colour.green, edge.colour.blue));
        transformElement(lines, transform);
    }
}

void DataSKP::getLinesFromCurves(GeometricContainer* container, const vmp::aMatrix& transform,
    const QList<CurveInfo>& curves, bool registered)
{
    // Each curve gets its own call, so two curves of one colour stay separate elements, while the
    // edges of a single curve are joined by colour.
    for (const CurveInfo& curve : curves)
        getLinesFromEdges(
            container, transform, curve.edges, registered, QStringLiteral("Curve"), true);
}

void DataSKP::getLinesFromPolylines(GeometricContainer* container, const vmp::aMatrix& transform,
    const QList<PolylineInfo>& polylines, bool registered)
{
    if (polylines.isEmpty())
        return;
    // Segments of all polylines are collected for one call, so polylines of the same colour end up
    // in one element, unlike curves.
    QList<EdgeInfo> segments;
    for (const PolylineInfo& polyline : polylines) {
        // Four points give three segments; a polyline with no point or a single one gives none.
        // The last point is not joined to the first.
        for (int j = 0; j + 1 < polyline.points.size(); ++j) {
            EdgeInfo segment;
            // Layer and colour must be carried over, since getLinesFromEdges filters by the one
            // and groups by the other.
            segment.layerName = polyline.layerName;
            segment.hasLayer = polyline.hasLayer;
            segment.hasColour = polyline.hasColour;
            segment.hasAttributes = false;
            segment.colour = polyline.colour;
            segment.start = polyline.points.at(j);
            segment.end = polyline.points.at(j + 1);
            segments.append(segment);
        }
    }
    getLinesFromEdges(container, transform, segments, registered, QStringLiteral("Polyline"), true);
}

} // namespace datamodelSKP
