/*
 * Builds the spatial tree of an IFC file (site, building, storey, space) and notes which spatial
 * element each geometric object belongs to. The tree comes from the ifcType properties of the
 * geometry containers, from a building structure model, or from a default site, building and
 * storey. All three ways record their result in m_spatialElementOf, and the first two also mark
 * surfaces used up as bodies in m_processedElements. The shift to global coordinates changes
 * placements that already exist, so it has an effect only once the sites hang under the file's
 * project.
 */
#include "ifcwriter.h"

#include <ifcShared/ifchelper.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/surface.h>

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/textutils.h>
#include <ifcparse/schema.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/property.h>
#include <model/repository.h>

#include <QRegularExpression>

namespace datamodelIFC {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Surface;
using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

namespace {

// The IFC compound plane angle of a value the IFC import writes: degrees, minutes, seconds and
// millionths ("48° 8' 33.456''"). A minus sign anywhere makes a western or southern angle, whose
// components are all negative.
Argument compoundAngle(const QString& text)
{
    // Only digits, periods and blanks survive, so "48° 8' 33.456''" becomes "48 8 33.456" and
    // splits at the blanks into 48, 8 and 33.456. The blanks between the components are therefore
    // required.
    QString kept;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(' '))
            kept += c;
    }
    // The sign is read from the full text because the filter above has already dropped the minus.
    // It multiplies each component, so "-48° 8'" gives -48 and -8.
    const long long sign = text.contains(QLatin1Char('-')) ? -1 : 1;
    const QStringList parts = kept.split(QLatin1Char(' '));
    std::vector<Argument> numbers;
    numbers.push_back(Argument::integer(sign * basic::plainLong(parts.value(0))));
    if (parts.size() > 1)
        numbers.push_back(Argument::integer(sign * basic::plainLong(parts.at(1))));
    // The seconds part is split once more at its period: "33.456" gives 33 as third and 456 as
    // fourth component. Without a period the list ends after the seconds.
    if (parts.size() > 2) {
        const QStringList seconds = parts.at(2).split(QLatin1Char('.'));
        numbers.push_back(Argument::integer(sign * basic::plainLong(seconds.value(0))));
        if (seconds.size() > 1)
            numbers.push_back(Argument::integer(sign * basic::plainLong(seconds.at(1))));
    }
    return Argument::list(std::move(numbers));
}

// The spatial elements of IFC4X3 that an IFC4 file lacks, written as the IFC4 element of their
// place in the structure: a facility (a road, a bridge) as a building, a facility part as a
// storey. Their own type name goes into ObjectType.
QString ifc4SpatialType(const QString& type)
{
    static const char* const facilities[]
        = {"IfcFacility", "IfcBridge", "IfcMarineFacility", "IfcRailway", "IfcRoad"};
    static const char* const parts[] = {"IfcFacilityPart", "IfcFacilityPartCommon",
        "IfcBridgePart", "IfcMarinePart", "IfcRailwayPart", "IfcRoadPart"};
    for (const char* facility : facilities) {
        if (type == QLatin1String(facility))
            return QStringLiteral("IfcBuilding");
    }
    for (const char* part : parts) {
        if (type == QLatin1String(part))
            return QStringLiteral("IfcBuildingStorey");
    }
    // A type in neither table passes unchanged. The caller relies on this: a result that differs
    // from its input means that a substitute was chosen, as with "IfcRoadPart", which comes back
    // as "IfcBuildingStorey".
    return type;
}

geometry3D::Point minimumOf(const geometry3D::BoundingBox& box)
{
    // An invalid box, as for an element without geometry, has no usable corner, so the origin
    // falls back to zero.
    return box.isValid() ? box.minPoint() : geometry3D::Point(0.0, 0.0, 0.0);
}

} // namespace

// Returns true only if a number was read. The conversion writes to value even when it fails, so a
// caller may use value only after a true result.
bool IfcWriter::doubleProperty(model::IContainerObject* object, const QString& name, double& value)
{
    if (!m_geometryProject)
        return false;
    QVariant read;
    // When readProjectValue answers for this name, its answer is final: a value that is invalid or
    // not a number returns false and the property lookup below isn't tried.
    if (readProjectValue(object, name, model::DataTypeDouble, read)) {
        bool ok = false;
        value = basic::plainNumber(read, &ok);
        return read.isValid() && ok;
    }
    const model::IProperty* property
        = m_geometryProject->getProperty(object, name, model::DataTypeDouble, false, nullptr);
    if (!property)
        return false;
    bool ok = false;
    value = basic::plainNumber(property->getValue(), &ok);
    return ok;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool IfcWriter::hasVisibleElement(model::IContainer* container) const
{
    // Looks through the whole subtree for an element whose visibility is exactly 1. The direct
    // children are tested first, so the descent happens only when none of them matches. The
    // visibility of the inner containers themselves isn't asked.
    if (!container)
        return false;
    for (int i = 0; i < container->childCount(); ++i) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(container->childAt(i));
        if (element && isVisible(element) == 1)
            return true;
    }
    for (int i = 0; i < container->childCount(); ++i) {
        auto* inner = dynamic_cast<GeometricContainer*>(container->childAt(i));
        if (inner && hasVisibleElement(inner))
            return true;
    }
    return false;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void IfcWriter::createSpatialContainmentFromIfcType(
    IfcFileBuilder& builder, model::IContainer* container, Instance* parent)
{
    // Walks one container level and calls itself for the level below, with the instance just
    // written as the new parent. Types and surfaces are looked up in the current model, so nothing
    // can be done without one. A null container ends the recursion, which lets callers pass the
    // result of a failed cast for a child that isn't a container.
    if (!container || !m_currentModel)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        auto* child = dynamic_cast<GeometryBaseElement*>(container->childAt(i));
        if (!child)
            continue;
        auto* childContainer = dynamic_cast<GeometricContainer*>(child);
        // Visibility has more than two states. With visibleOnly set, 0 and 1 both pass, and a
        // container in another state still passes if something visible lies below it; otherwise
        // that element would lose its spatial parent.
        const int visible = isVisible(child);
        if (!(visible == 0 || visible == 1 || !m_options.visibleOnly
                || (childContainer && hasVisibleElement(childContainer))))
            continue;
        // A surface taken as the body of a spatial element is marked further down, so it isn't
        // written a second time when the walk reaches it as a child of its own.
        if (m_processedElements.contains(child))
            continue;
        const model::IProperty* typeProperty = m_currentModel->getProperty(
            child, QStringLiteral("ifcType"), model::DataTypeString, false, nullptr);
        // Without a type there is no way to place the child in the structure, so it is left out
        // together with everything below it.
        if (!typeProperty) {
            qDebug("<%s> Error, cannot determine ifcType of element %s", Q_FUNC_INFO,
                qUtf8Printable(child->getName()));
            continue;
        }
        const QString ownType = typeProperty->getValue().toString();
        const QString type = ifc4SpatialType(ownType);
        // These four types are the ones written here. The creation branches below depend on this
        // list: their last else takes whatever remains to be a building.
        const bool spatial = type == QLatin1String("IfcSite")
            || type == QLatin1String("IfcBuilding") || type == QLatin1String("IfcBuildingStorey")
            || type == QLatin1String("IfcSpace");
        // A spatial container and the surface that holds its body differ only in the suffix:
        // container "s1:c" belongs to surface "s1". Cutting it off gives the id for the surface
        // lookup, and the global id is derived from the same shortened id.
        QString id = child->getID();
        if (spatial && id.endsWith(QLatin1String(":c")))
            id.chop(2);
        const std::string globalId = globalIdForIfc(basic::removeNamespace(id));
        if (!spatial) {
            // The project has no instance of its own to create, since the file already has one.
            // Its children are walked with a null parent, so a site below it starts a new tree,
            // and a non-spatial child directly below it gets no spatial element.
            if (type == QLatin1String("IfcProject")) {
                m_processedElements.insert(child);
                // The project's own property sets go on the file's project.
                writeProperties(child, builder.getProject(), builder);
                createSpatialContainmentFromIfcType(builder, childContainer, nullptr);
            } else if (parent) {
                // An ordinary element is only noted with its spatial parent here, not written, and
                // its own children aren't visited by this walk.
                m_spatialElementOf.insert(child, parent);
            }
            continue;
        }
        auto* surface = dynamic_cast<Surface*>(m_currentModel->getRepository()->getObject(id));
        geometry3D::Point origin(0.0, 0.0, 0.0);
        Instance* body = nullptr;
        // A site keeps the origin at zero whether or not it has a body. Other spatial elements
        // take the lower corner of their bounding box.
        const bool site = type == QLatin1String("IfcSite");
        if (surface) {
            m_processedElements.insert(surface);
            if (!site)
                origin = minimumOf(surface->getBoundingBox());
            // The body and the placement below must receive the same origin. With a box starting
            // at (10, 20, 3), both get that point; changing only one of them would displace the
            // body.
            body = builder.createElementBodyShape(surface, origin, m_options.currentMaterials);
        } else if (!site) {
            // Without a surface there is no body, but the bounding box of the child itself can
            // still supply the origin.
            if (auto* bounded = dynamic_cast<domainGeometry3D::GeometryBoundedElement*>(child))
                origin = minimumOf(bounded->getBoundingBox());
        }
        Instance* placement = placementAt(parent, origin, builder);
        // The container holds the spatial element's attributes. The import of an element with a
        // body keeps them, and its property sets, on its surface: an attribute the container
        // lacks is taken from there.
        model::Element* attributes = surface ? static_cast<model::Element*>(surface) : child;
        const auto compositionOf = [this](model::Element* holder) {
            const model::IProperty* property = m_currentModel->getProperty(holder,
                QStringLiteral("ifcCompositionType"), model::DataTypeString, false, nullptr);
            return property ? property->getValue().toString() : QString();
        };
        // The container's own value wins, and the surface is asked only when that is empty. The
        // two lambdas below follow the same order.
        QString composition = compositionOf(child);
        if (composition.isEmpty() && surface)
            composition = compositionOf(surface);
        // The surface is read only if the container gave no number. A failed first read may have
        // changed value, but the second one overwrites it or the result is false.
        const auto doubleAttribute = [&](const QString& name, double& value) {
            return doubleProperty(child, name, value)
                || (surface && doubleProperty(surface, name, value));
        };
        const auto stringAttribute = [&](const QString& name) {
            const QString own = stringProperty(child, name, m_geometryProject);
            return own.isEmpty() && surface ? stringProperty(surface, name, m_geometryProject)
                                            : own;
        };
        Instance* element = nullptr;
        // Shared by the numeric attributes below. Each use stands behind a successful
        // doubleAttribute call, so a leftover from an earlier read is never written.
        double number = 0.0;
        if (site) {
            element = builder.createSite(globalId, child->getName());
            // The text becomes an IFC enumeration, so only the names of that enumeration may pass;
            // anything else leaves the attribute as createSite set it.
            if (composition == QLatin1String("COMPLEX") || composition == QLatin1String("ELEMENT")
                || composition == QLatin1String("PARTIAL"))
                builder.set(
                    element, "CompositionType", Argument::enumeration(composition.toStdString()));
            if (doubleAttribute(QStringLiteral("RefElevation"), number))
                builder.set(element, "RefElevation", Argument::real(number));
            const QString latitude = stringAttribute(QStringLiteral("RefLatitude"));
            if (!latitude.isEmpty())
                builder.set(element, "RefLatitude", compoundAngle(latitude));
            const QString longitude = stringAttribute(QStringLiteral("RefLongitude"));
            if (!longitude.isEmpty())
                builder.set(element, "RefLongitude", compoundAngle(longitude));
        } else {
            if (type == QLatin1String("IfcSpace")) {
                element = builder.createSpace(parent, globalId, child->getName());
                if (doubleAttribute(QStringLiteral("ElevationWithFlooring"), number))
                    builder.set(element, "ElevationWithFlooring", Argument::real(number));
            } else if (type == QLatin1String("IfcBuildingStorey")) {
                element = builder.createBuildingStorey(parent, globalId, child->getName());
                if (doubleAttribute(QStringLiteral("Elevation"), number))
                    builder.set(element, "Elevation", Argument::real(number));
            } else {
                element = builder.createBuilding(parent, globalId, child->getName());
                if (doubleAttribute(QStringLiteral("ElevationOfRefHeight"), number))
                    builder.set(element, "ElevationOfRefHeight", Argument::real(number));
                if (doubleAttribute(QStringLiteral("ElevationOfTerrain"), number))
                    builder.set(element, "ElevationOfTerrain", Argument::real(number));
            }
            // For the other types ELEMENT isn't written here, so the attribute stays as the create
            // call left it.
            if (composition == QLatin1String("COMPLEX") || composition == QLatin1String("PARTIAL"))
                builder.set(
                    element, "CompositionType", Argument::enumeration(composition.toStdString()));
        }
        // True only for a substituted type: an "IfcBridge" is written as a building whose
        // ObjectType is "IfcBridge", which keeps the original type readable in the file.
        if (ownType != type)
            builder.set(element, "ObjectType", IfcModelFile::text(ownType));
        if (body)
            builder.set(element, "Representation", IfcModelFile::ref(body));
        builder.set(element, "ObjectPlacement", IfcModelFile::ref(placement));
        writeProperties(attributes, element, builder);
        m_processedElements.insert(child);
        // The recursion comes last because the children need the finished instance as their
        // parent, both for their placement and for their containment.
        m_writtenSpatialElements.insert(child, element);
        createSpatialContainmentFromIfcType(builder, childContainer, element);
    }
}

// Flattens the structure tree into a list with each parent ahead of its children, then writes the
// list in one pass. The parent of an entry isn't looked up but is the last site, building or
// storey written before it, so the order of the list is essential. For site, building A, storey 1,
// storey 2, building B, storey 2 goes under A and B under the site.
void IfcWriter::createSpatialContainmentFromBuildingStructure(
    IfcFileBuilder& builder, domainBuildingStructure::BuildingStructureModel* structure)
{
    using domainBuildingStructure::BuildingStructureElement;
    if (!structure) {
        qDebug("<%s> No BuildingStructureModel!", Q_FUNC_INFO);
        return;
    }
    model::IProject* project = structure->getProject();
    // Without a project there are no links: the structure is still written, but no geometry is
    // assigned to it.
    model::ObjectToObjectSet* links = project ? project->getLinkSet() : nullptr;
    QList<BuildingStructureElement*> elements;
    // NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
    std::function<void(model::IContainer*)> collect = [&](model::IContainer* container) {
        for (int i = 0; container && i < container->childCount(); ++i) {
            if (auto* element = dynamic_cast<BuildingStructureElement*>(container->childAt(i))) {
                elements.append(element);
                collect(element);
            }
        }
    };
    collect(structure->getRootContainer());

    Instance* site = nullptr;
    Instance* building = nullptr;
    Instance* storey = nullptr;
    Instance* current = nullptr;
    for (BuildingStructureElement* element : qAsConst(elements)) {
        QSet<model::IObject*> linked;
        if (links)
            links->getLinkedObjects(element, linked);
        // A QSet has no defined order. Sorting by id makes the choice of a space's surface and the
        // order of the messages the same in each run.
        QList<model::IObject*> linkedList = linked.values();
        std::sort(linkedList.begin(), linkedList.end(),
            [](model::IObject* a, model::IObject* b) { return a->getID() < b->getID(); });
        const QString bareId = basic::removeNamespace(element->getID());
        const std::string globalId = globalIdForIfc(bareId);
        // Lower corner of the box around all linked geometry: boxes starting at (2, 5, 0) and (4,
        // 1, 0) give (2, 1, 0). Linked objects that aren't geometric elements don't count.
        const auto linkedOrigin = [&]() {
            geometry3D::BoundingBox box;
            for (model::IObject* object : qAsConst(linkedList)) {
                if (auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(object))
                    box.extend(geometric->getBoundingBox());
            }
            return minimumOf(box);
        };
        switch (element->getBsType()) {
        case domainBuildingStructure::typeBsSite: {
            // The site sits at zero without a parent placement, so it is the point where
            // setGlobalCoordinatesToProject can later move the whole tree.
            Instance* placement = builder.addLocalPlacement(nullptr, 0.0, 0.0, 0.0);
            site = builder.createSite(globalId, element->getName());
            builder.set(site, "ObjectPlacement", IfcModelFile::ref(placement));
            current = site;
            break;
        }
        case domainBuildingStructure::typeBsBuilding: {
            const geometry3D::Point origin = linkedOrigin();
            Instance* placement = placementAt(site, origin, builder);
            building = builder.createBuilding(site, globalId, element->getName());
            builder.set(building, "ObjectPlacement", IfcModelFile::ref(placement));
            current = building;
            break;
        }
        case domainBuildingStructure::typeBsBuildingStorey: {
            const geometry3D::Point origin = linkedOrigin();
            Instance* placement = placementAt(building, origin, builder);
            storey = builder.createBuildingStorey(building, globalId, element->getName());
            builder.set(storey, "ObjectPlacement", IfcModelFile::ref(placement));
            current = storey;
            break;
        }
        case domainBuildingStructure::typeBsSpace: {
            Surface* geometry = nullptr;
            // Several objects may be linked to a space, but only the surface with the same id
            // apart from the namespace is its body. The first match in id order is taken, subject
            // to the visibility rule used for containers.
            for (model::IObject* object : qAsConst(linkedList)) {
                auto* surface = dynamic_cast<Surface*>(object);
                if (!surface)
                    continue;
                const int visible = isVisible(surface);
                if ((visible == 0 || visible == 1 || !m_options.visibleOnly)
                    && basic::removeNamespace(surface->getID()) == bareId) {
                    geometry = surface;
                    break;
                }
            }
            geometry3D::Point origin(0.0, 0.0, 0.0);
            Instance* body = nullptr;
            if (geometry) {
                // Marked as processed because the surface is written as the body of the space.
                m_processedElements.insert(geometry);
                origin = minimumOf(geometry->getBoundingBox());
                body = builder.createElementBodyShape(geometry, origin, m_options.currentMaterials);
            }
            Instance* placement = placementAt(storey, origin, builder);
            Instance* space = builder.createSpace(storey, globalId, element->getName());
            builder.set(space, "ObjectPlacement", IfcModelFile::ref(placement));
            if (body)
                builder.set(space, "Representation", IfcModelFile::ref(body));
            current = space;
            break;
        }
        // An unknown type creates no instance and leaves current as it was, so objects linked to
        // this entry go to the spatial element written before it.
        default:
            progressError(tr("Invalid building structure element type '%1' (%2 %3)!")
                              .arg(domainBuildingStructure::getTypeKey(element->getBsType()),
                                  element->getFullName(), element->getName()));
            break;
        }
        for (model::IObject* object : qAsConst(linkedList)) {
            auto* geometric = dynamic_cast<GeometryBaseElement*>(object);
            if (!geometric)
                continue;
            // Is null until the first entry of a known type has been written. A second assignment
            // of the same object is reported but doesn't stop the export.
            if (current) {
                if (m_spatialElementOf.contains(geometric))
                    progressError(tr("Warning, object '%1' (%2) is already assigned to an "
                                     "IfcSpatialStructureElement!")
                                      .arg(geometric->getName(), geometric->getID()));
                m_spatialElementOf.insert(geometric, current);
            } else if (site && !m_spatialElementOf.contains(geometric)) {
                qDebug("<%s> Warning, no current spatial structure found for object %s (%s)!",
                    Q_FUNC_INFO, qUtf8Printable(geometric->getName()),
                    qUtf8Printable(geometric->getID()));
                m_spatialElementOf.insert(geometric, site);
            }
        }
    }
}

// Makes sure there is one site, building and storey to hold the geometry, and assigns every
// geometric object of the model to that storey. An existing instance is reused only if it is the
// sole one of its type; with none, or with two or more, a default is created. The steps run from
// the top down because each level needs the one above as its parent.
void IfcWriter::createDefaultSpatialStructure(IfcFileBuilder& builder)
{
    std::vector<Instance*> sites = builder.instancesOfType(Type::IfcSite);
    Instance* site = nullptr;
    if (sites.size() == 1) {
        site = sites.front();
    } else {
        Instance* placement = builder.addLocalPlacement(nullptr, 0.0, 0.0, 0.0);
        site = builder.createSite(builder.newGlobalId(), QStringLiteral("Default Site"));
        builder.set(site, "ObjectPlacement", IfcModelFile::ref(placement));
    }
    std::vector<Instance*> buildings = builder.instancesOfType(Type::IfcBuilding);
    Instance* building = nullptr;
    if (buildings.size() == 1) {
        building = buildings.front();
    } else {
        geometry3D::BoundingBox box;
        // The default building starts at the lower corner of the current model or, without one, of
        // all models of the project together.
        if (m_currentModel) {
            box = m_currentModel->getBoundingBox();
        } else if (m_geometryProject) {
            for (domainGeometry3D::Model* model : m_geometryProject->getGeometricModels())
                box.extend(model->getBoundingBox());
        }
        const geometry3D::Point origin = minimumOf(box);
        Instance* placement = placementAt(site, origin, builder);
        building = builder.createBuilding(
            site, builder.newGlobalId(), QStringLiteral("Default Building"));
        builder.set(building, "ObjectPlacement", IfcModelFile::ref(placement));
    }
    std::vector<Instance*> storeys = builder.instancesOfType(Type::IfcBuildingStorey);
    Instance* storey = nullptr;
    if (storeys.size() == 1) {
        storey = storeys.front();
    } else {
        Instance* placement = placementAt(building, geometry3D::Point(0.0, 0.0, 0.0), builder);
        storey = builder.createBuildingStorey(
            building, builder.newGlobalId(), QStringLiteral("Default BuildingStorey"));
        builder.set(storey, "ObjectPlacement", IfcModelFile::ref(placement));
    }
    // The same choice as for the box above: the current model if there is one, otherwise all
    // models of the project.
    QList<model::IContainer*> roots;
    if (m_currentModel) {
        roots.append(m_currentModel->getRootContainer());
    } else if (m_geometryProject) {
        for (domainGeometry3D::Model* model : m_geometryProject->getGeometricModels())
            roots.append(model->getRootContainer());
    }
    // NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
    std::function<void(model::IContainer*)> assign = [&](model::IContainer* container) {
        for (int i = 0; container && i < container->childCount(); ++i) {
            model::IContainerObject* child = container->childAt(i);
            // The two casts are independent because an object can be both geometry and container:
            // it is then assigned itself and its children are visited too.
            if (auto* object = dynamic_cast<GeometryBaseElement*>(child))
                m_spatialElementOf.insert(object, storey);
            if (auto* inner = dynamic_cast<model::IContainer*>(child))
                assign(inner);
        }
    };
    for (model::IContainer* root : qAsConst(roots))
        assign(root);
}

// Adds the difference between the global and the model reference point to the products directly
// under the project. Only this top level is changed, since what is placed relative to it moves
// along; shifting lower levels as well would count the offset twice. The offset is added to the
// present coordinates, so a second call would shift again.
void IfcWriter::setGlobalCoordinatesToProject(IfcFileBuilder& builder)
{
    if (!m_geometryProject)
        return;
    const domainGeometry::LocationData& location = m_geometryProject->getLocationData();
    // For example, a global x of 500000 with a model x of 100 gives 499900, and a site at x 0 ends
    // up at 499900.
    const double dx = location.globalRefPoint().x - location.modelRefPoint().x;
    const double dy = location.globalRefPoint().y - location.modelRefPoint().y;
    const double dz = location.globalRefPoint().z - location.modelRefPoint().z;
    for (Instance* product : builder.aggregatedUnder(builder.getProject())) {
        if (!IfcModelFile::isOf(product, Type::IfcProduct))
            continue;
        Instance* placement = builder.referenced(product, "ObjectPlacement");
        if (!IfcModelFile::isOf(placement, Type::IfcLocalPlacement))
            continue;
        Instance* relative = builder.referenced(placement, "RelativePlacement");
        // Both kinds of axis placement have a Location, but the kind decides below whether two or
        // three coordinates are shifted.
        const bool is3D = IfcModelFile::isOf(relative, Type::IfcAxis2Placement3D);
        if (!is3D && !IfcModelFile::isOf(relative, Type::IfcAxis2Placement2D)) {
            qDebug("<%s> WRONG TYPE OF RELATIVE PLACEMENT FOR SITE", Q_FUNC_INFO);
            continue;
        }
        Instance* point = builder.referenced(relative, "Location");
        const Argument* coordinates = builder.get(point, "Coordinates");
        // A point without a coordinate list is left alone, and no message is given for its
        // product.
        if (!coordinates || coordinates->kind() != Argument::Kind::List)
            continue;
        std::vector<double> values;
        for (const Argument& value : coordinates->items())
            values.push_back(value.toDouble());
        const double offsets[3] = {dx, dy, dz};
        // Bounded by the coordinates present and by the placement kind, so a point with two values
        // gets only dx and dy, and a 2D placement never receives dz.
        for (size_t c = 0; c < values.size() && c < (is3D ? 3u : 2u); ++c)
            values[c] += offsets[c];
        // The point is changed in place, so any other placement that refers to the same point
        // instance moves with it.
        builder.set(point, "Coordinates", IfcModelFile::reals(values));
        const Argument* name = builder.get(product, "Name");
        // A name that is unset or not a string appears as empty text in the message.
        progressMessage(tr("Global model translation applied to %1 '%2'")
                            .arg(QString::fromLatin1(IfcParse::Schema::entity(product->type).name),
                                name && name->kind() == Argument::Kind::String
                                    ? QString::fromStdString(name->toString())
                                    : QString()));
    }
}

} // namespace datamodelIFC
