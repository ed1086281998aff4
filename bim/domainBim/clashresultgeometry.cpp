/*
 * Turns clash detection results into visible geometry inside a dedicated model, either as
 * intersection lines or as clearance bodies. Both public methods run createResultGeometry(), and a
 * ResultGeometryKind supplies the names, colour, id prefix and shape builder in which they differ.
 * Objects of earlier runs are found again through an id hashed from the two element ids, so a
 * repeated run refreshes them and builds only what is absent. Everything else in the geometry
 * project is hidden, leaving the clashing elements and their result objects in view.
 */
#include "bimproject.h"
#include "domaingeometry.h"
#include "domains.h"

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <domainClashDetection/clashdetectionelements.h>
#include <domainGeometry3D/elementcreation.h>
#include <domainGeometry3D/elementmerge.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>
#include <model/fileobjectids.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <QDateTime>

namespace domainBim {

namespace {

constexpr double MergeTolerance = 0.00001;
// Also the key by which clashModel() finds the model again; under another name an existing one
// would no longer be found and a second would be created.
const QString ClashModelName = QStringLiteral("CLASHES");

// What differs between the intersection lines and the clearance-space bodies of the results.
struct ResultGeometryKind
{
    // The %1 takes the time of the run, which tells the containers of several runs apart.
    QString containerName;
    QString materialName;
    QColor colour;
    double transparency;
    // Part of the hashed id, so that the lines and the clearance body of the same two elements get
    // different ids.
    QString idPrefix;
    QString objectName;
    QString typeText;
    // The object's own kind, for an object found again.
    bool (*isOwnKind)(model::IObject*);
    // Null when the result has nothing to draw.
    domainGeometry3D::GeometricElement* (*create)(
        domainGeometry3D::GeometricContainer*, const QString&,
        const domainClashDetection::ClashDetectionResultItem&);
};

domainGeometry3D::GeometricElement* createLines(domainGeometry3D::GeometricContainer* container,
    const QString& id, const domainClashDetection::ClashDetectionResultItem& result)
{
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    for (const geometry3D::Line& line : result.getLines()) {
        // Each line brings its own two points, and the indices are taken before these are
        // appended: the first line gets 0 and 1, the second 2 and 3.
        indices << quint32(points.size()) << quint32(points.size() + 1);
        points << line.p1 << line.p2;
    }
    if (points.isEmpty())
        return nullptr;
    return domainGeometry3D::createObjectLinesFromIndexList(
        container, id, points, indices, MergeTolerance);
}

// A single box becomes the surface directly, under the given container and id. Several boxes are
// first built as loose parts without either and then merged into one surface that carries them.
// Without boxes the result is null, and the caller skips the clash.
domainGeometry3D::GeometricElement* createClearanceBody(
    domainGeometry3D::GeometricContainer* container, const QString& id,
    const domainClashDetection::ClashDetectionResultItem& result)
{
    const QList<geometry3D::OBB>& boxes = result.getClearanceSpaces();
    domainGeometry3D::Surface* surface = nullptr;
    if (boxes.size() == 1) {
        surface = domainGeometry3D::createSurfaceFromBox(
            container, id, boxes.first().corners(), QString());
    } else if (boxes.size() > 1) {
        QList<domainGeometry3D::Surface*> parts;
        for (const geometry3D::OBB& box : boxes)
            parts.append(domainGeometry3D::createSurfaceFromBox(
                nullptr, QString(), box.corners(), QString()));
        // A box that yielded no surface must not reach the merge as a null pointer.
        parts.removeAll(nullptr);
        QList<domainGeometry3D::Surface*> merged;
        surface = domainGeometry3D::mergeElements(
            container, id, parts, merged, false, false, MergeTolerance);
        // The parts were created without a container and serve only as input for the merge, so
        // they are released here whether or not it succeeded.
        qDeleteAll(parts);
        if (surface) {
            surface->computeTriangleNormals();
            surface->computeFaces(15.0);
        }
    }
    // Covers both ways of building; edges that already exist are kept.
    if (surface && surface->getEdgeCount() == 0)
        surface->computeEdges();
    return surface;
}

const ResultGeometryKind& intersectionKind()
{
    // Built at the first call and shared afterwards. The values are matched by position, so their
    // order must follow the fields of ResultGeometryKind.
    static const ResultGeometryKind kind {QStringLiteral("Clashes %1"),
        QStringLiteral("IntersectionLines"), QColor(0, 0, 255, 255), 0.0,
        QStringLiteral("INTERSECTION:"), QStringLiteral("Intersection <%1>-<%2>"),
        QStringLiteral("Intersection"),
        [](model::IObject* object) {
            return dynamic_cast<domainGeometry3D::ObjectLines*>(object) != nullptr;
        },
        createLines};
    return kind;
}

const ResultGeometryKind& clearanceKind()
{
    static const ResultGeometryKind kind {QStringLiteral("Clash Clearance Spaces %1"),
        QStringLiteral("ClearanceSpaces"), QColor(240, 128, 128, 255), 0.75,
        QStringLiteral("CLEARANCESPACE:"), QStringLiteral("Clash <%1>-<%2>"),
        QStringLiteral("Clearance Space Clash"),
        [](model::IObject* object) {
            return dynamic_cast<domainGeometry3D::Surface*>(object) != nullptr;
        },
        createClearanceBody};
    return kind;
}

// Takes the first model of that name that really is a geometry model and creates one only when
// there is none. The result can be null, which the caller checks.
domainGeometry3D::Model* clashModel(DomainGeometry* domain)
{
    for (model::IModel* model : domain->getProject()->getModelsByName(ClashModelName)) {
        if (auto* geometryModel = dynamic_cast<domainGeometry3D::Model*>(model))
            return geometryModel;
    }
    return domain->createModel(ClashModelName, false, QString(), QString());
}

void createResultGeometry(BimProject* owner, model::ObjectToObjectSet* resultLinks,
    const QList<domainClashDetection::ClashDetectionResultItem*>& results,
    const ResultGeometryKind& kind)
{
    // Leaves before anything is hidden, so an empty list does not change the current view.
    if (results.isEmpty())
        return;
    DomainGeometry* domain = owner->getDomainGeometry();
    domainGeometry3D::Project* geometry = domain->getProject();
    domainGeometry3D::Model* model = clashModel(domain);
    if (!model)
        return;
    const QString user = basic::currentUserName();
    // Taken once, so that the container name, the links and the update times of one run all agree.
    const QDateTime now = QDateTime::currentDateTime();
    model::ObjectToObjectSet* geometryLinks = geometry->getLinkSet();

    // Opens a bracket that finishReset() closes at the end; the code in between must not return
    // early, which is why the loop skips results with continue.
    geometry->getObjectHierarchy()->startReset();
    geometry->setVisibleAll(false);
    auto* container = new domainGeometry3D::GeometricContainer(model->getRootContainer(),
        basic::createId(), kind.containerName.arg(now.toString(Qt::ISODate)));
    model::addOwnObject(*model->getRepository(), container);
    model->getMetaData().addModification();
    domainGeometry3D::Material* material = geometry->getMaterialModel().getOrCreateMaterial(
        kind.materialName, kind.colour, kind.transparency);
    // Without a default model the project keeps no materials of its own: the clash model does.
    if (!material)
        material = model->getOrCreateMaterial(kind.materialName, kind.colour, kind.transparency);

    QList<model::Element*> shown;
    const auto show = [&shown](model::Element* element) {
        // An element can take part in several clashes: for A-B and A-C, A is listed once. Elements
        // that no longer exist arrive as null and are left out.
        if (element && !shown.contains(element))
            shown.append(element);
    };
    for (domainClashDetection::ClashDetectionResultItem* result : results) {
        domainGeometry3D::GeometryBoundedElement* left = result->getLeftObject();
        domainGeometry3D::GeometryBoundedElement* right = result->getRightObject();
        show(left);
        show(right);
        // The same pair in the same order gives the same id in every run. Using the stored ids
        // instead of the pointers makes this work for removed elements too.
        const QString id
            = basic::hashToGuid(kind.idPrefix + result->getLeftID() + result->getRightID());
        // The id is taken, so nothing is created for this result. An object of the expected kind
        // keeps its shape and gets the material, visibility and a new update time; one of another
        // kind stays untouched.
        if (model::IObject* found = geometry->findObject(id, nullptr)) {
            if (kind.isOwnKind(found)) {
                auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(found);
                element->setMaterial(material);
                show(element);
                geometry->setObjectPropertyValue(id, QStringLiteral("Result:Updated"),
                    model::DataTypeDateTime, now, true);
            }
            continue;
        }
        domainGeometry3D::GeometricElement* created = kind.create(container, id, *result);
        if (!created)
            continue;
        show(created);
        // Stands in for the name when the element is gone, giving for example "Intersection
        // <Left(removed)>-<Wall>"; the link to that side is then omitted.
        QString leftText = QStringLiteral("Left(removed)");
        if (left) {
            leftText = left->getName();
            geometryLinks->addLink(created, left, user, now);
        }
        QString rightText = QStringLiteral("Right(removed)");
        if (right) {
            rightText = right->getName();
            geometryLinks->addLink(created, right, user, now);
        }
        // Both texts go into one arg() call, so a "%1" or "%2" inside an element name is not
        // replaced in turn.
        created->setName(kind.objectName.arg(leftText, rightText));
        created->setMaterial(material);
        model::addOwnObject(*model->getRepository(), created);
        // This link leads from the result to its geometry and goes into the set passed in, whereas
        // the links to the clashing elements are kept in the geometry project.
        resultLinks->addLink(result, created, user, now);
        model->getMetaData().addModification();
        // Both ids are recorded even when an element is gone and could not be linked, so the
        // object still tells which pair it came from.
        geometry->setObjectPropertyValue(id, QStringLiteral("Result:LeftElement"),
            model::DataTypeIDREF, result->getLeftID(), true);
        geometry->setObjectPropertyValue(id, QStringLiteral("Result:RightElement"),
            model::DataTypeIDREF, result->getRightID(), true);
        geometry->setObjectPropertyValue(
            id, QStringLiteral("Result:Type"), model::DataTypeString, kind.typeText, true);
    }
    // Has to follow setVisibleAll(false) and the loop, since only then is the list complete.
    geometry->setVisibleList(shown, true);
    geometry->getObjectHierarchy()->finishReset();
}

} // namespace

// Hands over the link set of the clash project, because createResultGeometry() reaches only the
// geometry side through the owner.
void DomainClashDetection::createIntersectionObjects(
    const QList<domainClashDetection::ClashDetectionResultItem*>& results)
{
    createResultGeometry(getOwner(), m_project.getLinkSet(), results, intersectionKind());
}

void DomainClashDetection::createClearanceSpaceObjects(
    const QList<domainClashDetection::ClashDetectionResultItem*>& results)
{
    createResultGeometry(getOwner(), m_project.getLinkSet(), results, clearanceKind());
}

} // namespace domainBim
