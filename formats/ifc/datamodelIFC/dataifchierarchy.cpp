/*
 * Walks a parsed IFC file from one entity down through its spatial containment, its parts and its
 * projections, and has the factory make a container, surface or generic element for what it meets.
 * createObjectHierarchyFromEntity() is the recursive step: it chooses the objects by IFC type and
 * hands its container to the entities below as their parent. importedEntities maps entity numbers
 * to the ids of the objects made, and the lookups at the other end of the code rely on it, so they
 * give results just for entities walked before. m_walked and the nesting limit keep the recursion
 * finite. Reading errors of the parser are caught close to where they arise, so that one bad
 * relation does not end the walk.
 */
#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <basic/identifiers.h>
#include <basic/nesting.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>
#include <model/element.h>
#include <model/model.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>

#include <QDebug>
#include <QSet>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using IfcParse::IfcEntity;
using IfcParse::IfcException;

namespace {

// Progress is reported when the count of walked entities is a multiple of this: at 0, 50, 100 and
// so on.
const int progressEvery = 50;

// The Name of the entity, or its type name without "Ifc" when it is unset or blank.
QString objectNameOf(const IfcEntity* entity, const QString& typeName)
{
    QString name;
    try {
        // A Name that cannot be read leaves the string empty and so ends in the same fallback as
        // one that is unset.
        if (entity->isSet("Name"))
            name = IfcHelper::decodeStepString(entity->getString("Name"));
    } catch (const IfcException&) {
    }
    // "IfcWall" without a name becomes "Wall". The trimming serves the test alone: a name such as
    // " W1 " is returned with its blanks.
    return name.trimmed().isEmpty() ? typeName.mid(3) : name;
}

// The number of the entity an attribute refers to; 0 when it is unset or no instance.
unsigned int referencedId(const IfcEntity* entity, const char* attribute)
{
    // The 0 lets callers compare the result with an id straight away. An exception from reading a
    // set attribute is not caught here, so each caller needs its own try block.
    if (!entity->isSet(attribute))
        return 0;
    const IfcEntity* target = entity->getEntity(attribute);
    return target ? target->id() : 0;
}

// What the walk made for one entity: the container its children go to and the surface that
// takes its openings (either may be null).
struct HierarchyObjects
{
    model::IContainer* container = nullptr;
    Surface* surface = nullptr;
};

// The entity's string property of the hierarchy (datatype xs:string, no unit).
void addTextProperty(Factory* factory, const QString& id, const char* name, const QString& value)
{
    factory->createProperty(
        id, QLatin1String(name), model::DataTypeString, value, QString(), QString());
}

// A container of the id, or with a body a container "<id>:c" with "ifcType" holding the
// surface surfaceId; the entity map gets the surface's id then.
HierarchyObjects createHolder(Factory* factory, QHash<unsigned int, QString>& entities,
    unsigned int number, model::IContainer* parent, const QString& id, const QString& surfaceId,
    const QString& name, const QString& typeName, bool hasBody, bool composite)
{
    HierarchyObjects made;
    // Without a body there is no surface to tell apart from the container, so the container gets
    // the plain id and the entity number leads to the container itself.
    if (!hasBody) {
        GeometricContainer* container = factory->createContainer(parent, id, name, composite);
        made.container = container;
        entities.insert(number, container->getID());
        return made;
    }
    // The suffix keeps the two objects of one entity apart: for an element with id "abc" the
    // container is "abc:c" and the surface "abc".
    GeometricContainer* holder
        = factory->createContainer(parent, id + QStringLiteral(":c"), name, composite);
    made.container = holder;
    addTextProperty(factory, holder->getID(), "ifcType", typeName);
    made.surface = factory->createSurface(holder, surfaceId, name, false);
    // A lookup by entity number therefore reaches the surface, not the holder. Code that wants the
    // container has to climb from there, as holderOf() does.
    entities.insert(number, made.surface->getID());
    return made;
}

// The objects of an element or proxy: a holder when it has parts, a surface under the parent
// for a body alone, with withGeneric a generic element for neither.
HierarchyObjects createElementObjects(Factory* factory, QHash<unsigned int, QString>& entities,
    unsigned int number, model::IContainer* parent, const QString& id, const QString& name,
    const QString& typeName, bool hasBody, bool hasParts, bool withGeneric)
{
    HierarchyObjects made;
    // Parts are tested before the body, since children need a container: an element with both gets
    // a holder with a surface in it, one with parts alone a plain composite container.
    if (hasParts)
        return createHolder(
            factory, entities, number, parent, id, id, name, typeName, hasBody, true);
    if (hasBody) {
        made.surface = factory->createSurface(parent, id, name, false);
        entities.insert(number, made.surface->getID());
    } else if (withGeneric) {
        // The generic element is entered in the map but not in the returned pair: it can take
        // neither children nor openings, so createOpenings() returns at once for it.
        if (domainGeometry3D::GenericElement* generic
            = factory->createGenericElement(parent, id, name))
            entities.insert(number, generic->getID());
    }
    return made;
}

} // namespace

// True as soon as one body representation with at least one item is found. With an "Axis" of one
// item, a "Body" without items and a "Body" of two items, the third decides. It tells that there
// is something to convert, not that the conversion will succeed.
bool DataIFC::checkForSolidRepresentations(const IfcEntity* product) const
{
    if (!product || !product->isSet("Representation"))
        return false;
    std::vector<IfcEntity*> representations;
    try {
        representations = product->getEntity("Representation")->getEntities("Representations");
    } catch (const IfcException&) {
        // A shape whose list of representations cannot be read counts as no body, so the element
        // is treated like one without geometry.
        return false;
    }
    for (const IfcEntity* representation : representations) {
        // The try block is inside the loop so that an unreadable representation is passed over and
        // a later one can still prove the body.
        try {
            // As the geometry kernel takes them: a representation without identifier is a body.
            const bool body = !representation->isSet("RepresentationIdentifier")
                || representation->getString("RepresentationIdentifier") == "Body"
                || representation->getString("RepresentationIdentifier") == "Facetation";
            if (body && !representation->getEntities("Items").empty())
                return true;
        } catch (const IfcException&) {
            qDebug() << Q_FUNC_INFO << "*** ERROR *** Failed to get items from IfcRepresentation";
        }
    }
    return false;
}

namespace {

// The object made for the entity of that number, through the entity map and the model.
model::Element* importedObject(const QHash<unsigned int, QString>& importedEntities,
    const Factory* factory, const IfcEntity* entity)
{
    // Just the model may be missing here; the factory is dereferenced, so callers have to check it
    // first. The object is found if its entity has been entered in the map before.
    if (!entity || !factory->model)
        return nullptr;
    return factory->model->getRepository()->getObject(importedEntities.value(entity->id()));
}

// The geometric container above the object. An opening sits in the surface of its element,
// so the walk goes up through elements to the container that holds them.
GeometricContainer* holderOf(model::Element* object)
{
    // The cast of a null object is null again, so callers may pass the result of importedObject()
    // unchecked and get null back.
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    while (node) {
        if (GeometricContainer* container = domainGeometry3D::getParentGeometricContainer(node))
            return container;
        // The climb goes on through geometric elements alone. A parent of another kind, or none,
        // makes the cast null and ends the loop without a container.
        node = dynamic_cast<domainGeometry3D::GeometricElement*>(node->getParent());
    }
    return nullptr;
}

} // namespace

// Finds a place for a product the walk did not put anywhere, trying in turn the element it belongs
// to, the spatial structure that contains it and a shared fallback container. It reads
// importedEntities, so the hierarchy has to exist already. Null comes back early when factory or
// product is missing.
GeometricContainer* DataIFC::getContainerOfUnreferencedEntity(const IfcEntity* product)
{
    if (!factory || !product)
        return nullptr;
    GeometricContainer* container = nullptr;
    try {
        if (product->is(Type::IfcElement)) {
            // For a door or window in a wall the path is: filling relation, opening element, the
            // opening's surface, the container above it. The filling thus lands beside the wall it
            // sits in.
            const std::vector<IfcEntity*> fills = product->getInverse("FillsVoids");
            if (!fills.empty()) {
                model::Element* opening = importedObject(
                    importedEntities, factory, fills.front()->getEntity("RelatingOpeningElement"));
                // An opening that was not imported as a surface leaves the container null, and the
                // search goes on with the spatial structure.
                if (dynamic_cast<domainGeometry3D::Surface*>(opening))
                    container = holderOf(opening);
            }
        } else if (product->is(Type::IfcDistributionPort)) {
            // A port is placed where the element that carries it is held. A port without such a
            // relation goes on to the fallback, because spatialContainerOf() answers for
            // IfcElement alone.
            const std::vector<IfcEntity*> hosts = product->getInverse("ContainedIn");
            if (!hosts.empty()) {
                container = holderOf(importedObject(
                    importedEntities, factory, hosts.front()->getEntity("RelatedElement")));
            }
        }
    } catch (const IfcException&) {
        // A relation that cannot be read counts as no host; the spatial structure is still tried
        // after it.
        container = nullptr;
    }
    if (!container)
        container = spatialContainerOf(product);
    if (container)
        return container;

    QString name;
    try {
        if (product->isSet("Name"))
            name = IfcHelper::decodeStepString(product->getString("Name"));
    } catch (const IfcException&) {
    }
    progressMessage(tr("WARNING: entity #%1 %2('%3') not assigned to any spatial structure element!")
                        .arg(product->id())
                        .arg(QString::fromStdString(product->typeName()), name));

    // The fallback container is recognised by this translated name, because its id is newly
    // created and not known to later calls.
    const QString unreferenced = tr("Unreferenced Objects");
    model::IContainer* projectContainer = factory->projectContainer;
    if (projectContainer) {
        // Looking through the direct children of the project container first lets all products
        // without a place share one container instead of getting one each.
        for (int i = 0; i < projectContainer->childCount(); ++i) {
            auto* child = dynamic_cast<GeometricContainer*>(projectContainer->childAt(i));
            if (child && child->getName() == unreferenced)
                return child;
        }
    }
    return factory->createContainer(projectContainer, basic::createId(), unreferenced, false);
}

// Follows the first containment relation of the element to its structure. Null stands for no
// containment, a structure without an object and a failed read alike, so the caller needs one test
// for them all.
GeometricContainer* DataIFC::spatialContainerOf(const IfcEntity* product)
{
    try {
        if (!product->is(Type::IfcElement))
            return nullptr;
        const std::vector<IfcEntity*> containment = product->getInverse("ContainedInStructure");
        if (containment.empty())
            return nullptr;
        model::Element* structure = importedObject(
            importedEntities, factory, containment.front()->getEntity("RelatingStructure"));
        // A storey without a body is mapped to its container and is returned here. One with a body
        // is mapped to its surface, so the cast fails and holderOf() climbs to the "<id>:c"
        // container around that surface.
        if (auto* container = dynamic_cast<GeometricContainer*>(structure))
            return container;
        return holderOf(structure);
    } catch (const IfcException&) {
        return nullptr;
    }
}

// Appends to the list without clearing it or dropping duplicates. An element named by two
// relations is in it twice; createContainedElements() and the set of walked entities see to it
// that it is made once.
void DataIFC::getContainedInSpatialStructure(unsigned int id, QList<unsigned int>& elements)
{
    const IfcEntity* entity = getEntity(id);
    if (!entity || !entity->is(Type::IfcSpatialStructureElement))
        return;
    std::vector<IfcEntity*> relations;
    try {
        relations = entity->getInverse("ContainsElements");
    } catch (const IfcException&) {
        return;
    }
    for (const IfcEntity* relation : relations) {
        try {
            // The inverse is checked against the relation's own attribute: a relation that names
            // another structure, or none, is passed over.
            if (referencedId(relation, "RelatingStructure") != id) {
                qDebug("<%s> IfcSpatialStructureElement #%u : no matching containment %u!",
                    Q_FUNC_INFO, id, relation->id());
                continue;
            }
            // The related elements are fetched as a whole before the first is appended, so a
            // relation that fails to read adds nothing, while the other relations still count.
            for (const IfcEntity* element : relation->getEntities("RelatedElements"))
                elements << element->id();
        } catch (const IfcException&) {
            progressStatus(
                tr("ERROR: Can't get related elements of entity #%1 IfcSpatialStructureElement('%2')")
                    .arg(id)
                    .arg(objectNameOf(entity, QString::fromStdString(entity->typeName()))));
            qDebug("<%s> TRY-CATCH ERROR: can't get related elements of id=%u", Q_FUNC_INFO, id);
        }
    }
}

// Collects the parts from aggregation and nesting into one list, in the order first met. If
// aggregation gives 12 and 15 and nesting gives 15 and 20, the result is 12, 15, 20.
void DataIFC::getDecompositionChildren(unsigned int id, QList<unsigned int>& children)
{
    const IfcEntity* entity = getEntity(id);
    if (!entity || !entity->is(Type::IfcObjectDefinition))
        return;
    QSet<unsigned int> appended;
    for (const char* inverse : {"IsDecomposedBy", "IsNestedBy"}) {
        std::vector<IfcEntity*> relations;
        try {
            relations = entity->getInverse(inverse);
        } catch (const IfcException&) {
            // Failing to read one kind of relation must not hide the parts that the other kind
            // gives.
            continue;
        }
        for (const IfcEntity* relation : relations) {
            try {
                if (referencedId(relation, "RelatingObject") != id)
                    continue;
                for (const IfcEntity* child : relation->getEntities("RelatedObjects")) {
                    if (!appended.contains(child->id())) {
                        appended.insert(child->id());
                        children << child->id();
                    }
                }
            } catch (const IfcException&) {
                qDebug("Error: can't get related Objects of id=#%u", id);
            }
        }
    }
}

// Tells whether another entity claims this one as its part. Of each kind of relation the first is
// looked at; a whole of 0 (none) or the entity itself does not count.
bool DataIFC::isDecompositionPart(unsigned int id)
{
    const IfcEntity* entity = getEntity(id);
    if (!entity || !entity->is(Type::IfcObjectDefinition))
        return false;
    for (const char* inverse : {"Decomposes", "Nests"}) {
        try {
            const std::vector<IfcEntity*> relations = entity->getInverse(inverse);
            if (!relations.empty()) {
                const unsigned int whole = referencedId(relations.front(), "RelatingObject");
                if (whole != 0 && whole != id)
                    return true;
            }
        } catch (const IfcException&) {
        }
    }
    return false;
}

// Makes the objects of one entity, records them in importedEntities and then descends. The order
// matters: the contained elements of a spatial structure come first, then the parts, then the
// projections, and the first visit decides where a shared entity stays.
void DataIFC::createObjectHierarchyFromEntity(
    unsigned int id, model::IContainer* parent, int level)
{
    // The start of a walk may come without a parent, as the project does. Further down a null
    // parent means that the entity above got no container, and then this entity and what lies
    // below it are left out.
    if (!parent && level >= 1) {
        qDebug("<%s> No parent for id:%u", Q_FUNC_INFO, id);
        return;
    }
    // Each level of the decomposition calls this walk once more: the parts below the deepest
    // level followed are left out.
    if (level > basic::maximumNestingDepth) {
        progressError(basic::nestingDepthError());
        return;
    }
    IfcEntity* entity = getEntity(id);
    if (!entity || !entity->is(Type::IfcRoot) || !factory)
        return;
    // Each entity is walked once: a part that several wholes share stays under the first, and
    // a decomposition that runs in a circle ends where it closes.
    if (level == 0 && !parent)
        m_walked.clear();
    if (m_walked.contains(id))
        return;
    // Entered before the descent: if A has part B and B has part A, the second visit of A returns
    // at the test above. Entered afterwards, the circle would run on to the nesting limit.
    m_walked.insert(id);

    const QString typeName = QString::fromStdString(entity->typeName());
    if (!entity->is(Type::IfcProduct) && !entity->is(Type::IfcProject)) {
        progressMessage(tr("WARNING: Unsupported object type '%1'").arg(typeName));
        return;
    }
    const QString name = objectNameOf(entity, typeName);
    const QString objectId = getGlobalId(entity);

    QList<unsigned int> children;
    // The parts are needed before any object is made, because having parts decides between a
    // holder and a bare surface.
    getDecompositionChildren(id, children);
    const bool hasParts = !children.isEmpty();

    // With 200 products the 50th step reports 0.25. The maximum with 1 avoids a division by zero
    // in a file without products.
    if (processedCount % progressEvery == 0)
        progressValue(static_cast<double>(processedCount) / qMax(productCount, 1));
    ++processedCount;

    // Kept as a call so that the representations are read just in the branches that ask for a
    // body; projects, grids, annotations and alignments do without.
    const auto hasBody = [&] { return checkForSolidRepresentations(entity); };
    HierarchyObjects made;
    if (entity->is(Type::IfcProject)) {
        // The factory's project container carries "ifcType" already.
        GeometricContainer* projectContainer = factory->getProjectContainer(entity);
        made.container = projectContainer;
        importedEntities.insert(id, projectContainer->getID());
        // The project is no IfcProduct and is not part of productCount, so its step is taken back
        // to keep the ratio right.
        --processedCount;
    } else if (entity->is(Type::IfcSpace)) {
        // IfcSpace is a subtype of IfcSpatialStructureElement, so its branch has to come before
        // the general one. Here a container is made just for a space that contains elements; a
        // body alone becomes a surface under the parent.
        QList<unsigned int> contained;
        getContainedInSpatialStructure(id, contained);
        const bool body = hasBody();
        const QString surfaceId = body ? spaceSurfaceId(objectId) : objectId;
        if (!contained.isEmpty()) {
            made = createHolder(factory, importedEntities, id, parent, objectId, surfaceId, name,
                typeName, body, false);
            // The container has to exist before this call, since the contained elements are
            // created straight into it.
            createContainedElements(contained, made.container, level);
        } else if (body) {
            if (Surface* surface = factory->createSurface(parent, surfaceId, name, false))
                importedEntities.insert(id, surface->getID());
        }
    } else if (entity->is(Type::IfcSpatialStructureElement)) {
        QList<unsigned int> contained;
        getContainedInSpatialStructure(id, contained);
        progressMessage(tr("-> %1 '%2' (%3 elements)")
                            .arg(typeName, name)
                            .arg(contained.size() + children.size()));
        // Sites, buildings and storeys get a container even when they are empty, so the structure
        // of the file stays visible in the model.
        made = createHolder(factory, importedEntities, id, parent, objectId, objectId, name,
            typeName, hasBody(), false);
        createContainedElements(contained, made.container, level);
    } else if (entity->is(Type::IfcProxy)) {
        made = createElementObjects(factory, importedEntities, id, parent, objectId, name,
            typeName, hasBody(), hasParts, false);
        try {
            addTextProperty(factory, objectId, "ifcProxyType",
                QString::fromStdString(entity->getEnum("ProxyType")));
        } catch (const IfcException&) {
            qDebug("*** ERROR *** getProxyType()");
        }
    } else if (entity->is(Type::IfcElement) && !entity->is(Type::IfcFeatureElement)) {
        // The branch leaves out IfcFeatureElement, because openings are made by createOpenings()
        // together with the element they cut.
        made = createElementObjects(factory, importedEntities, id, parent, objectId, name,
            typeName, hasBody(), hasParts, factory->options.importGenericObjects);
        if (factory->options.importOpenings)
            createOpenings(entity, made.container, made.surface);
    } else if (entity->is(Type::IfcGrid)) {
        made.container = createUniqueContainer(id, parent, objectId, name, "IfcGrid");
    } else if (entity->is(Type::IfcDistributionPort)) {
        made = createElementObjects(factory, importedEntities, id, parent, objectId, name,
            typeName, hasBody(), hasParts, factory->options.importGenericObjects);
        try {
            // The attributes share one try block: if reading SystemType fails, FlowDirection is
            // already written and PredefinedType is no longer tried.
            for (const char* attribute : {"FlowDirection", "SystemType", "PredefinedType"}) {
                if (entity->isSet(attribute))
                    addTextProperty(factory, objectId, attribute,
                        QString::fromStdString(entity->getEnum(attribute)));
            }
        } catch (const IfcException&) {
            qDebug("*** ERROR *** Failed to get IfcDistributionPort core properties");
        }
    } else if (entity->is(Type::IfcAnnotation)) {
        if (factory->options.ifcImportAnnotations)
            made.container = createUniqueContainer(id, parent, objectId, name, "IfcAnnotation");
    } else if (entity->is(Type::IfcAlignment)) {
        // An alignment already in the map keeps its object, and the map entry stays as it is.
        if (importedEntities.contains(id)) {
            qDebug("*** WARNING *** IfcAlignment [%s] already defined!",
                qUtf8Printable(importedEntities.value(id)));
        } else {
            if (domainGeometry3D::ObjectAlignment* alignment
                = factory->createAlignmentElement(parent, objectId, name))
                importedEntities.insert(id, alignment->getID());
        }
    }

    // The parts get this entity's container as parent. qAsConst keeps the loop from detaching the
    // list.
    for (unsigned int child : qAsConst(children))
        createObjectHierarchyFromEntity(child, made.container, level + 1);
    // HasProjections is an inverse of IfcElement, so other types end here and are not asked for
    // it.
    if (!entity->is(Type::IfcElement))
        return;
    std::vector<IfcEntity*> projections;
    try {
        projections = entity->getInverse("HasProjections");
    } catch (const IfcException&) {
    }
    for (const IfcEntity* relation : projections) {
        unsigned int feature = 0;
        try {
            feature = referencedId(relation, "RelatedFeatureElement");
        } catch (const IfcException&) {
        }
        if (feature)
            createObjectHierarchyFromEntity(feature, made.container, level + 1);
    }
}

// Walks the elements that a spatial structure lists and leaves out those that already have an
// object, wherever that is. The level rises by one as it does for parts, so containment and
// decomposition draw on the same nesting limit.
void DataIFC::createContainedElements(
    const QList<unsigned int>& contained, model::IContainer* container, int level)
{
    for (unsigned int element : contained) {
        if (importedEntities.contains(element))
            continue;
        // A part belongs under its whole. If a storey lists both a stair and one of its flights,
        // the flight is reported and skipped here and is made when the walk reaches the stair's
        // parts.
        if (isDecompositionPart(element)) {
            progressError(
                tr("WARNING: Decomposition element #%1 cannot be assigned to spatial structure!")
                    .arg(element));
            continue;
        }
        createObjectHierarchyFromEntity(element, container, level + 1);
    }
}

QString DataIFC::spaceSurfaceId(const QString& objectId) const
{
    QString shortened = objectId;
    const QString nameSpace = factory->options.nameSpace;
    // When just containers are to carry the namespace, a space's surface gets its id without it:
    // with the namespace "A", "A::x1" becomes "x1". With the option off or no namespace set, the
    // id is returned unchanged.
    if (factory->options.namespaceForContainersOnly && !nameSpace.isEmpty())
        shortened.remove(nameSpace + QStringLiteral("::"), Qt::CaseSensitive);
    return shortened;
}

// Null means that the entity already has an object, so the caller has no container to put children
// in and nothing is made twice. "kind" serves the debug line alone.
model::IContainer* DataIFC::createUniqueContainer(unsigned int id, model::IContainer* parent,
    const QString& objectId, const QString& name, const char* kind)
{
    if (importedEntities.contains(id)) {
        qDebug("*** WARNING *** %s [%s] already defined!", kind,
            qUtf8Printable(importedEntities.value(id)));
        return nullptr;
    }
    GeometricContainer* container = factory->createContainer(parent, objectId, name, false);
    importedEntities.insert(id, container->getID());
    return container;
}

void DataIFC::createOpenings(
    const IfcEntity* element, model::IContainer* container, Surface* surface)
{
    // An element that got neither a container nor a surface has nowhere to keep openings.
    if (!container && !surface)
        return;
    std::vector<IfcEntity*> relations;
    try {
        relations = element->getInverse("HasOpenings");
    } catch (const IfcException&) {
        return;
    }
    for (const IfcEntity* relation : relations) {
        // One try block for each relation: a broken one is reported, and the remaining openings of
        // the element are still made.
        try {
            if (!relation->isSet("RelatedOpeningElement"))
                continue;
            const IfcEntity* opening = relation->getEntity("RelatedOpeningElement");
            if (!opening)
                continue;
            const QString name
                = objectNameOf(opening, QString::fromStdString(opening->typeName()));
            const QString id = getGlobalId(opening);
            // For an element with a body but no parts the container is null, and addOpening()
            // below is what ties the opening to its element. The last argument is true for
            // openings, while the other surfaces made in this walk pass false.
            Surface* made = factory->createSurface(container, id, name, true);
            if (!made)
                continue;
            // getContainerOfUnreferencedEntity() needs this entry: through it the filling of the
            // opening finds its surface and from there the container.
            importedEntities.insert(opening->id(), made->getID());
            if (surface)
                surface->addOpening(made);
        } catch (const IfcException&) {
            progressError(tr("Warning, no related opening element defined in relation for #%1 %2!")
                              .arg(element->id())
                              .arg(QString::fromStdString(element->typeName())));
        }
    }
}

} // namespace datamodelIFC
