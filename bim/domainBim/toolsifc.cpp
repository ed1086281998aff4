/*
 * Builds a building structure from the container tree of an imported geometry model and links the
 * geometry to it. createBuildingStructure finds or creates the target model, then createTree
 * descends through the geometry, creating elements and links as it goes. Both sides are matched by
 * identifiers that buildingStructureId derives from the geometry, which is how a later import
 * finds the elements of an earlier one. The options and the structure project are stored in
 * members first, because existingElement and the link methods read them during the descent.
 */
#include "toolsifc.h"

#include <domainBim/bimproject.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>
#include <model/propertytype.h>

#include <QDateTime>

namespace domainBim {

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;

namespace {

const QString LinkUser = QStringLiteral("IfcImport");
// The alignment kind the IFC import gives vertical alignments.
constexpr int AlignmentGradient = 2;

// Expects the type as ifcType returns it, without the "Ifc" prefix. Unknown and empty types become
// plain containers.
int elementTypeOf(const QString& ifcType)
{
    if (ifcType == QLatin1String("Site"))
        return domainBuildingStructure::typeBsSite;
    if (ifcType == QLatin1String("Building"))
        return domainBuildingStructure::typeBsBuilding;
    if (ifcType == QLatin1String("BuildingStorey"))
        return domainBuildingStructure::typeBsBuildingStorey;
    if (ifcType == QLatin1String("Space"))
        return domainBuildingStructure::typeBsSpace;
    return domainBuildingStructure::typeBsContainer;
}

// Looks at the direct children only and takes the first match in their order; null if there is
// none.
domainGeometry3D::GeometricContainer* firstContainer(const model::IContainer* root)
{
    for (int i = 0; i < root->childCount(); ++i) {
        if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(root->childAt(i)))
            return container;
    }
    return nullptr;
}

// The identifier may belong to the model or to its root element. The model's own identifier is
// tried first, then the root elements are compared one by one.
BuildingStructureModel* findStructureModel(
    const domainBuildingStructure::BuildingStructureProject& project, const QString& id)
{
    if (auto* found = dynamic_cast<BuildingStructureModel*>(project.getModel(id)))
        return found;
    for (model::IModel* candidate : project.getModels()) {
        auto* structure = dynamic_cast<BuildingStructureModel*>(candidate);
        if (structure && structure->getRootElement()->getID() == id)
            return structure;
    }
    return nullptr;
}

} // namespace

ToolsBase::~ToolsBase() = default;

// The project is kept as a plain pointer and used without a check, so it must not be null and must
// outlive this object.
ToolsIFC::ToolsIFC(BimProject* project)
    : m_project(project)
{
}

ToolsIFC::~ToolsIFC() = default;

// For example, "ifc::12ab" and "12ab" both become "bs::12ab". Only the first separator counts:
// "a::b::c" becomes "bs::b::c".
QString ToolsIFC::buildingStructureId(const QString& geometryId)
{
    const int separator = geometryId.indexOf(QLatin1String("::"));
    return QStringLiteral("bs::") + (separator < 0 ? geometryId : geometryId.mid(separator + 2));
}

void ToolsIFC::createBuildingStructure(domainGeometry3D::Model* model, const ImportOptions& options)
{
    m_options = options;
    if (!model)
        return;
    // This container gets no element of its own: its children are placed directly below the root
    // element of the structure model.
    domainGeometry3D::GeometricContainer* top = firstContainer(model->getRootContainer());
    if (!top)
        return;
    m_structure = m_project->getDomainBuildingStructure()->getProject();

    const QString name = QStringLiteral("BS Model [%1]").arg(top->getName());
    const QString id = buildingStructureId(top->getID());
    BuildingStructureModel* structure
        = m_options.integrateBuildingStructure ? findStructureModel(*m_structure, id) : nullptr;
    const bool created = !structure;
    if (created) {
        structure = new BuildingStructureModel(id, name, QString());
        model->getMetaData().setModified();
        m_structure->addModel(structure);
        // The import data is copied only to a new model; a reused one keeps what it has.
        model::MetaData& metaData = structure->getMetaData();
        metaData.setImported(model->getMetaData().getImported());
        metaData.setSourceFileName(model->getMetaData().getSourceFileName());
        metaData.setSourceFormat(model->getMetaData().getSourceFormat());
        metaData.setImportedBy(QStringLiteral("Ifc-Import"));
    }

    QSet<QString> spaces;
    createTree(top, structure->getRootElement(), spaces);

    structure->getMetaData().setModified();
    // Only a model created by this call is taken out again when no element came into being below
    // its root. A reused model stays even if it is empty.
    if (created && structure->getRootElement()->childCount() == 0)
        m_project->removeModel(structure, false);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void ToolsIFC::createTree(
    model::IContainer* container, BuildingStructureElement* parent, QSet<QString>& spaces)
{
    if (!container || !parent)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        auto* object = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(child);
        // Children that are no geometry are passed over together with everything below them.
        if (!object)
            continue;
        const QString type = ifcType(child);
        const bool space = type == QLatin1String("Space");

        if (auto* group = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
            // A composite gets no element. The group and the objects collected from it are linked
            // to the parent, and the descent stops here.
            if (group->isComposite()) {
                QList<model::IObject*> parts {group};
                DomainGeometry::collectObjects(group, parts, 0, 0);
                link(parent, parts);
                continue;
            }
            QString id = buildingStructureId(group->getID());
            // A space container may carry the suffix ":c". Without it, "ifc::77:c" becomes
            // "bs::77", the same identifier that a space geometry "ifc::77" gets.
            if (space && id.endsWith(QLatin1String(":c")))
                id.chop(2);
            BuildingStructureElement* element = existingElement(id);
            if (!element) {
                element
                    = m_structure->createElement(elementTypeOf(type), parent, id, group->getName());
                // Remembers the new space, so that geometry with the same identifier further down
                // is linked and does not create a second element.
                if (space)
                    spaces.insert(id);
            }
            createTree(group, element, spaces);
            continue;
        }

        const QString id = buildingStructureId(object->getID());
        BuildingStructureElement* existing = existingElement(id);
        if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(object)) {
            // Vertical alignments are left out along with their children.
            if (alignment->getAlignmentType() == AlignmentGradient)
                continue;
            BuildingStructureElement* element = existing;
            if (!element) {
                element = m_structure->createElement(
                    domainBuildingStructure::typeBsAlignment, parent, id, alignment->getName());
                // An alignment that belongs to another one is stored as a polyline of its
                // vertices; an independent one is set as the alignment itself.
                if (domainGeometry3D::getParentAlignment(alignment)) {
                    geometry3D::Polyline polyline;
                    for (int v = 0; v < alignment->getVertexCount(); ++v)
                        polyline.points.append(*alignment->getVertex(v));
                    element->setPolyline(&polyline);
                } else {
                    element->setAlignment(alignment);
                }
            }
            // The alignment's element becomes the parent, so stations for points among its
            // children end up below it. This also runs for a reused element, which can gain new
            // stations.
            createTree(alignment, element, spaces);
            continue;
        }
        if (auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(object)) {
            const domainGeometry3D::ObjectAlignment* along
                = domainGeometry3D::getParentAlignment(point);
            // Points become stations only along an alignment that is not vertical, and only if no
            // element was found for them. Other points are ignored and none is linked.
            if (along && along->getAlignmentType() != AlignmentGradient && !existing) {
                BuildingStructureElement* station = m_structure->createElement(
                    domainBuildingStructure::typeBsStation, parent, id, point->getName());
                if (const geometry3D::Point* at = point->getPoint())
                    station->setReferencePoint(*at);
            }
            continue;
        }
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        if (!element)
            continue;
        // A space geometry whose container has not already created the space gets its own element
        // or the reused one, and is linked to that instead of the parent.
        if (space && !spaces.contains(id)) {
            BuildingStructureElement* spaceElement = existing
                ? existing
                : m_structure->createElement(
                    domainBuildingStructure::typeBsSpace, parent, id, element->getName());
            link(spaceElement, element);
            continue;
        }
        link(parent, element);
        // The parts of a surface are linked here because the descent does not enter surfaces.
        if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element)) {
            QList<model::IObject*> parts;
            for (int p = 0; p < surface->childCount(); ++p) {
                if (auto* part = dynamic_cast<model::IObject*>(surface->childAt(p)))
                    parts.append(part);
            }
            link(parent, parts);
        }
    }
}

// "IfcBuildingStorey" gives "BuildingStorey". The prefix test is case-sensitive, and a type
// without the prefix is returned unchanged.
QString ToolsIFC::ifcType(model::IContainerObject* node) const
{
    QString type = m_project->getDomainGeometry()
                       ->getProject()
                       ->getPropertyValue(node,
                           model::PropertyTypeKey(QStringLiteral("ifcType"), model::DataTypeString),
                           false, false, nullptr, true, {})
                       .toString();
    if (type.startsWith(QLatin1String("Ifc")))
        type.remove(0, 3);
    return type;
}

BuildingStructureElement* ToolsIFC::existingElement(const QString& id) const
{
    // Without integration nothing counts as existing, so createTree creates new elements
    // throughout.
    if (!m_options.integrateBuildingStructure)
        return nullptr;
    // Searches the whole structure project. An object of another kind under this identifier counts
    // as not found.
    return dynamic_cast<BuildingStructureElement*>(m_structure->findObject(id, nullptr));
}

void ToolsIFC::link(model::IObject* source, model::IObject* target) const
{
    m_structure->getLinkSet()->addLink(source, target, LinkUser, QDateTime::currentDateTime());
}

void ToolsIFC::link(model::IObject* source, const QList<model::IObject*>& targets) const
{
    if (!targets.isEmpty())
        m_structure->getLinkSet()->addLinks(
            source, targets, LinkUser, QDateTime::currentDateTime());
}

} // namespace domainBim
