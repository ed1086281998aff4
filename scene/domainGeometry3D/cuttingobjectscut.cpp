#include "cuttingobjectsmodel.h"

#include "cuttingline.h"
#include "elementcollection.h"
#include "elementcut.h"
#include "geometriccontainer.h"
#include "geometrymodel.h"
#include "geometryproject.h"
#include "surface.h"

#include <model/fileobjectids.h>
#include <model/globalproject.h>

namespace domainGeometry3D {

namespace {

// Planes with a shorter normal are none.
constexpr double minimumNormalLength = 1e-5;
// Parts with more triangles than this get no faces and no edges.
constexpr int maximumTrianglesWithEdges = 4999;
constexpr double faceAngle = 15.0;

// The surfaces a cut of the element reaches: the surface itself, or the surfaces of a
// composite container with everything below them (their parts and openings).
QList<Surface*> surfacesToCut(GeometryBaseElement* element)
{
    QList<Surface*> surfaces;
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        surfaces.append(surface);
        return surfaces;
    }
    auto* container = dynamic_cast<GeometricContainer*>(element);
    if (!container || !container->isComposite())
        return surfaces;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* surface = dynamic_cast<Surface*>(child))
            surfaces.append(surface);
        if (auto* node = dynamic_cast<model::IContainer*>(child))
            collectSurfaces(node, surfaces, 0, 0);
    }
    return surfaces;
}

void prepareEdges(Surface& part)
{
    part.computeTriangleNormals();
    if (part.getTriangleCount() > maximumTrianglesWithEdges) {
        part.setEdgesEnabled(false);
        return;
    }
    part.computeFaces(faceAngle);
    part.computeEdges();
}

// The parts a cut has left below the surface: its child elements that are not openings.
int cutPartCount(Surface& surface)
{
    int parts = 0;
    for (int i = 0; i < surface.childCount(); ++i) {
        const auto* child
            = dynamic_cast<const GeometricElement*>(surface.childAt(i));
        if (child && !child->isOpening())
            ++parts;
    }
    return parts;
}

// The parts of the element's earlier cut: those of a surface, or of the surfaces of a
// container cut as a whole (its own surfaces and those up to two levels below its child
// containers); 0 for anything else.
int cutPartCount(GeometryBaseElement* element)
{
    if (auto* surface = dynamic_cast<Surface*>(element))
        return cutPartCount(*surface);
    auto* container = dynamic_cast<GeometricContainer*>(element);
    if (!container || !container->isComposite())
        return 0;
    QList<Surface*> surfaces;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* surface = dynamic_cast<Surface*>(child))
            surfaces.append(surface);
        else if (auto* node = dynamic_cast<model::IContainer*>(child))
            collectSurfaces(node, surfaces, 0, 2);
    }
    int parts = 0;
    for (Surface* surface : qAsConst(surfaces))
        parts += cutPartCount(*surface);
    return parts;
}

} // namespace

int CuttingObjectsModel::updateAll(QList<GeometryBaseElement*>& failed)
{
    QList<GeometryBaseElement*> candidates;
    for (const CuttingLine* line : qAsConst(m_lines)) {
        for (GeometryBaseElement* element : objectsInOrder(*line)) {
            if (!candidates.contains(element) && cutPartCount(element) == 0)
                candidates.append(element);
        }
    }
    int cut = 0;
    for (GeometryBaseElement* element : qAsConst(candidates)) {
        if (cutElement(element))
            ++cut;
        else
            failed.append(element);
    }
    return cut;
}

bool CuttingObjectsModel::cutElement(GeometryBaseElement* element)
{
    const QList<CuttingLine*> lines = cuttingLinesOf(element);
    QList<geometry3D::Plane> planes;
    for (const CuttingLine* line : lines) {
        const geometry3D::Plane plane = line->getPlane();
        if (plane.normal.length() > minimumNormalLength)
            planes.append(plane);
    }
    if (planes.isEmpty())
        return false;
    const QList<Surface*> surfaces = surfacesToCut(element);
    if (surfaces.isEmpty())
        return false;

    model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    // Parts deleted by the cut of their owner were collected too; they are not cut again.
    QSet<Surface*> deleted;
    for (Surface* surface : surfaces) {
        if (deleted.contains(surface))
            continue;
        Model* model = m_project ? m_project->findModelOfObject(surface) : nullptr;
        if (!model)
            continue;
        QList<Surface*> parts;
        if (!cutByPlanes(surface, planes, parts, m_closeCuts, true))
            continue;

        QList<model::Element*> formerParts;
        for (model::IContainerObject* child : surface->getChildren()) {
            auto* part = dynamic_cast<GeometricElement*>(child);
            if (!part || part->isOpening())
                continue;
            formerParts.append(part);
            if (auto* partSurface = dynamic_cast<Surface*>(part))
                deleted.insert(partSurface);
            QList<Surface*> below;
            collectSurfaces(part, below, 0, 0);
            for (Surface* node : qAsConst(below))
                deleted.insert(node);
        }
        if (global && !formerParts.isEmpty())
            global->deleteElements(formerParts, false);

        const QString prefix
            = surface->getName().isEmpty() ? QString() : surface->getName() + QStringLiteral(" - ");
        for (int j = 0; j < parts.size(); ++j) {
            Surface* part = parts.at(j);
            part->setName(prefix + tr("Part %1").arg(j + 1));
            prepareEdges(*part);
            surface->addChild(part, true);
            model::addOwnObject(*model->getRepository(), part);
        }
        model->getMetaData().addModification();
    }
    return true;
}

} // namespace domainGeometry3D
