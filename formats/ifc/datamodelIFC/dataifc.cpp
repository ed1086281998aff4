/*
 * Reads ids, placements, points and materials out of parsed IFC entities and turns them into the
 * types of the model. A product's placement is gathered by walking its chain of local placements
 * and multiplying the matrix of each one; materials are found by following references and inverse
 * relations down to a style, which the factory converts. Attribute access can throw IfcException,
 * so the member functions catch it and fall back to an identity matrix, a default point, a null
 * pointer or what was collected so far. Without a factory no materials are made, and ids are
 * neither qualified nor checked for being in use.
 */
#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <basic/identifiers.h>
#include <basic/textutils.h>
#include <model/element.h>

#include <ifcgeom/kernel.h>
#include <ifcparse/argument.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <QDebug>

#include <algorithm>
#include <set>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::Material;
using IfcParse::IfcEntity;
using IfcParse::IfcException;
using IfcParse::Logger;

namespace {

vmp::aMatrix identity()
{
    vmp::aMatrix m(4);
    m.setIdentity();
    return m;
}

// The 3 x 4 part of a kernel transformation (rows and columns counted from 1 there).
template <typename Transformation> vmp::aMatrix toMatrix(const Transformation& t)
{
    vmp::aMatrix m = identity();
    // The last row keeps 0 0 0 1 from the identity. Cell [0][3], the shift in x, comes from
    // Value(1, 4).
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            m[row][col] = t.Value(row + 1, col + 1);
    }
    return m;
}

// The instances a list attribute refers to, in order; members that are no instance (as the
// IfcNullStyle of a style assignment) are passed over.
std::vector<IfcEntity*> referencedEntities(const IfcEntity* entity, const char* name)
{
    std::vector<IfcEntity*> result;
    const IfcParse::Argument& list = entity->get(name);
    // An attribute that holds no list gives an empty result, so callers can loop over it without a
    // test.
    if (list.kind() != IfcParse::Argument::Kind::List)
        return result;
    for (const IfcParse::Argument& item : list.items()) {
        if (item.kind() != IfcParse::Argument::Kind::Reference)
            continue;
        // A reference to an instance that the file does not contain is dropped, so the result
        // holds no null pointers.
        if (IfcEntity* member = entity->file()->findEntity(item.toReference()))
            result.push_back(member);
    }
    return result;
}

// The first IfcSurfaceStyle of a styled item: a surface style in the list, or the first one
// inside a style assignment.
const IfcEntity* firstSurfaceStyle(const IfcEntity* styledItem)
{
    // List order decides: an assignment standing before a direct surface style is searched first,
    // and the search goes on if it holds none.
    for (const IfcEntity* style : referencedEntities(styledItem, "Styles")) {
        if (style->is(Type::IfcSurfaceStyle))
            return style;
        if (!style->is(Type::IfcPresentationStyleAssignment))
            continue;
        for (const IfcEntity* member : referencedEntities(style, "Styles")) {
            if (member->is(Type::IfcSurfaceStyle))
                return member;
        }
    }
    return nullptr;
}

QString tagOf(const IfcEntity* entity)
{
    // Other types give an empty string, which getGlobalId treats as having no tag. Exceptions are
    // left to the caller, unlike in nameOf.
    if ((entity->is(Type::IfcElement) || entity->is(Type::IfcProxy)) && entity->isSet("Tag"))
        return IfcHelper::decodeStepString(entity->getString("Tag"));
    return QString();
}

QString nameOf(const IfcEntity* entity)
{
    // The name only serves messages here, so a failure to read it gives an empty string and does
    // not disturb the import.
    try {
        if (entity->isSet("Name"))
            return IfcHelper::decodeStepString(entity->getString("Name"));
    } catch (const IfcException&) {
    }
    return QString();
}

QString objectName(model::IContainerObject* child)
{
    // A missing child or object counts as an empty name and therefore sorts to the front.
    model::IObject* object = child ? child->getObject() : nullptr;
    return object ? object->getName() : QString();
}

} // namespace

DataIFC::DataIFC() = default;

DataIFC::~DataIFC()
{
    setProgress(nullptr);
}

// The id is settled in steps: the GlobalId, replaced by the tag if the option asks for it, a new
// GUID if both are empty, then the namespace, and last the test for being in use. The order
// matters, since the id must be free in its final form.
QString DataIFC::getGlobalId(const IfcEntity* entity) const
{
    if (!entity)
        return QString();
    const unsigned int n = entity->id();
    QString id;
    try {
        // A failure here does not end the method: the id stays empty, and the tag or a new GUID
        // can still fill it.
        id = IfcHelper::decodeStepString(entity->getString("GlobalId"));
    } catch (const IfcException&) {
        qDebug("<%s> ERROR: NO GLOBAL ID FOR ENTITY #%u !", Q_FUNC_INFO, n);
    }
    if (factory && factory->options.ifcUseTag) {
        try {
            // An empty tag leaves the GlobalId in place.
            const QString tag = tagOf(entity);
            if (!tag.isEmpty())
                id = tag;
        } catch (const IfcException& e) {
            Logger::message(Logger::Warning, e.what(), entity);
        }
    }
    // Catches both an unreadable and an empty GlobalId, but only after the tag had its chance.
    if (id.isEmpty()) {
        progressError(tr("ERROR: No GUID defined, create new GUID for entity #%1 %2('%3')")
                          .arg(n)
                          .arg(QString::fromStdString(entity->typeName()), nameOf(entity)));
        id = basic::toIfcGuid(basic::createGuid());
    }
    if (!factory)
        return id;
    const bool container
        = entity->is(Type::IfcProject) || entity->is(Type::IfcSpatialStructureElement);
    // With namespaceForContainersOnly set, an IfcBuildingStorey gets the namespace while an
    // IfcWall keeps its bare id.
    if (!factory->options.namespaceForContainersOnly || container)
        id = basic::qualifiedName(id, factory->options.nameSpace);
    // freeId gives back the same id if it can be used; any difference means that it was taken, and
    // the message names the id that was refused.
    const QString free = factory->freeId(id);
    if (free != id)
        progressError(tr("WARNING: ID '%1' already in use, creating new ID.").arg(id));
    return free;
}

vmp::aMatrix DataIFC::getMatrixFromIfcAxis2Placement(const IfcEntity* placement) const
{
    if (!placement)
        return identity();
    if (placement->is(Type::IfcAxis2Placement3D)) {
        IfcGeom::Kernel kernel;
        gp_Trsf trsf;
        // A placement the kernel cannot convert counts as no shift and no rotation, the same as a
        // null placement.
        if (kernel.convertPlacement(placement, trsf))
            return toMatrix(trsf);
        return identity();
    }
    if (placement->is(Type::IfcAxis2Placement2D))
        qDebug("Wrong placement type IfcAxis2Placement2D");
    return identity();
}

geometry3D::Point DataIFC::getPointFromIfcCartesianPoint(const IfcEntity* point) const
{
    if (!point)
        return geometry3D::Point();
    try {
        const std::vector<double> c = point->getDoubles("Coordinates");
        // Two coordinates are enough: (3, 4) becomes (3, 4, 0). With fewer the default point is
        // returned.
        if (c.size() >= 2)
            return geometry3D::Point(c[0], c[1], c.size() > 2 ? c[2] : 0.0);
    } catch (const IfcException& e) {
        Logger::message(Logger::Error, e.what(), point);
    }
    return geometry3D::Point();
}

vmp::aMatrix DataIFC::getMatrixFromIfcCartesianTransformationOperator(
    const IfcEntity* transformation) const
{
    if (!transformation || !transformation->is(Type::IfcCartesianTransformationOperator))
        return identity();
    // gp_GTrsf instead of gp_Trsf, because an operator may scale its axes differently, which
    // gp_Trsf cannot hold.
    if (transformation->is(Type::IfcCartesianTransformationOperator3D)) {
        IfcGeom::Kernel kernel;
        gp_GTrsf trsf;
        if (kernel.convertTransformation(transformation, trsf))
            return toMatrix(trsf);
        return identity();
    }
    vmp::aMatrix m = identity();
    try {
        // The point is read completely before the matrix is touched, so an exception leaves the
        // identity and not a partial shift.
        const geometry3D::Point origin
            = getPointFromIfcCartesianPoint(transformation->getEntity("LocalOrigin"));
        m[0][3] = origin.x;
        m[1][3] = origin.y;
        m[2][3] = origin.z;
    } catch (const IfcException& e) {
        Logger::message(Logger::Error, e.what(), transformation);
    }
    return m;
}

vmp::aMatrix DataIFC::getMatrixFromIfcObjectPlacement(
    const IfcEntity* placement, bool* cyclic) const
{
    // Reset before the first return, so the caller gets a defined value on every path.
    if (cyclic)
        *cyclic = false;
    vmp::aMatrix m = identity();
    if (!placement)
        return m;
    if (placement->is(Type::IfcGridPlacement)) {
        qDebug("*** ERROR *** Ifc Import: IfcGridPlacement not implemented!");
        return m;
    }
    // Remembers the placements already applied. Without it a chain that leads back to itself would
    // never end.
    std::set<const IfcEntity*> visited;
    try {
        // The loop ends at the root, at a placement of another kind, or at one met before. For A
        // relative to B relative to A, both A and B are applied once.
        while (placement && placement->is(Type::IfcLocalPlacement)
            && visited.insert(placement).second) {
            // The walk goes from the product outwards, so each parent is multiplied from the left.
            // A wall at (1, 0, 0) in a storey at (0, 0, 3) puts the wall's origin at (1, 0, 3);
            // the other order would go wrong as soon as a parent is rotated.
            m = getMatrixFromIfcAxis2Placement(placement->getEntity("RelativePlacement")) * m;
            placement = placement->isSet("PlacementRelTo") ? placement->getEntity("PlacementRelTo")
                                                           : nullptr;
        }
        // At the root placement is null, and a parent of another kind was never inserted; only a
        // repeated placement is found in the set.
        if (cyclic && placement && visited.count(placement))
            *cyclic = true;
    } catch (const IfcException& e) {
        // placement still names the link that failed. The matrix keeps the product of the links
        // read before.
        Logger::message(Logger::Error, e.what(), placement);
    }
    return m;
}

vmp::aMatrix DataIFC::getProductPlacement(const IfcEntity* product)
{
    const IfcEntity* placement = nullptr;
    try {
        if (product && product->isSet("ObjectPlacement"))
            placement = product->getEntity("ObjectPlacement");
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), product);
    }
    if (!placement || !placement->is(Type::IfcObjectPlacement))
        return identity();
    bool cyclic = false;
    const vmp::aMatrix m = getMatrixFromIfcObjectPlacement(placement, &cyclic);
    // cyclic can only be set after a placement was read from the product, so product is not null
    // here.
    if (cyclic) {
        noteIncompleteProduct(product->id(), QString::fromStdString(product->typeName()),
            nameOf(product),
            tr("its placement is relative to itself (placed by the placements before the "
               "cycle)"));
    }
    return m;
}

void DataIFC::noteIncompleteProduct(
    unsigned int id, const QString& type, const QString& name, const QString& loss)
{
    // One entry per product: the first loss reported is kept, and later ones for the same id are
    // ignored.
    if (m_incompleteIds.contains(id))
        return;
    m_incompleteIds.insert(id);
    // The three texts go into one arg() call, so a name that itself contains "%4" is not taken for
    // a placeholder.
    const QString line = tr("#%1 %2('%3'): %4").arg(id).arg(type, name, loss);
    m_incompleteProducts << line;
    progressError(tr("WARNING: product imported incompletely: %1").arg(line));
}

void DataIFC::sortChildrenByName(model::IContainer* container)
{
    if (!container || container->countedChildCount() < 2)
        return;
    // The order is worked out on a copy, because moveChild changes the indexes that childAt goes
    // by.
    QList<model::IContainerObject*> children;
    for (int i = 0; i < container->countedChildCount(); ++i)
        children << container->childAt(i);
    // Stable, so children with equal names keep their order. Names compare character by character:
    // "Wall 10" comes before "Wall 2".
    std::stable_sort(children.begin(), children.end(),
        [](model::IContainerObject* a, model::IContainerObject* b) {
            return objectName(a) < objectName(b);
        });
    // Going upwards matters: when child i is moved, places 0 to i - 1 are already final, and the
    // child comes from i or behind it.
    for (int i = 0; i < children.size(); ++i)
        container->moveChild(children.at(i), i);
}

Material* DataIFC::materialFromStyles(const IfcEntity* styledItem) const
{
    // Uses factory unchecked and lets exceptions through; both callers test factory first and
    // catch IfcException.
    const IfcEntity* style = firstSurfaceStyle(styledItem);
    return style ? factory->createMaterialFromIfcSurfaceStyle(style) : nullptr;
}

Material* DataIFC::getMaterialFromIfcStyles(const IfcEntity* styledItem) const
{
    if (!factory || !styledItem || !styledItem->is(Type::IfcStyledItem))
        return nullptr;
    try {
        return materialFromStyles(styledItem);
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), styledItem);
    }
    return nullptr;
}

Material* DataIFC::getMaterialFromAssociatedIfcMaterial(unsigned int id) const
{
    const IfcEntity* product = getEntity(id);
    if (!factory || !product || !product->is(Type::IfcProduct))
        return nullptr;
    try {
        // The path runs from the product over its material association to the material, from there
        // to its representation and to the styled items in it. A link that does not fit moves on
        // to the next association.
        for (const IfcEntity* association : product->getInverse("HasAssociations")) {
            if (!association->is(Type::IfcRelAssociatesMaterial))
                continue;
            const IfcEntity* material = association->getEntity("RelatingMaterial");
            // Only a single IfcMaterial is followed; a layer set, for instance, is passed over.
            if (!material || !material->is(Type::IfcMaterial))
                continue;
            const std::vector<IfcEntity*> definitions = material->getInverse("HasRepresentation");
            const auto definition
                = std::find_if(definitions.begin(), definitions.end(), [](const IfcEntity* e) {
                      return e->is(Type::IfcMaterialDefinitionRepresentation);
                  });
            if (definition == definitions.end())
                continue;
            const std::vector<IfcEntity*> representations
                = (*definition)->getEntities("Representations");
            // Only the first representation is looked at, and front() needs the test for an empty
            // list before it.
            if (representations.empty()
                || !representations.front()->is(Type::IfcStyledRepresentation))
                continue;
            for (const IfcEntity* item : representations.front()->getEntities("Items")) {
                if (!item->is(Type::IfcStyledItem))
                    continue;
                // An item without a surface style, or one the factory makes no material from, does
                // not end the search.
                if (Material* result = materialFromStyles(item))
                    return result;
            }
        }
    } catch (const IfcException& e) {
        Logger::message(Logger::Warning, e.what(), product);
    }
    return nullptr;
}

QList<Material*> DataIFC::getCurveMaterialsFromProduct(unsigned int id) const
{
    QList<Material*> result;
    const IfcEntity* product = getEntity(id);
    if (!factory || !product || !product->is(Type::IfcProduct))
        return result;
    const IfcHelper helper(file());
    // Skips null results, so callers get only usable pointers. Styles met twice are not filtered
    // out.
    const auto append = [&](const IfcEntity* style) {
        if (Material* material = factory->createMaterialFromIfcCurveStyle(style, helper))
            result << material;
    };
    try {
        if (!product->isSet("Representation"))
            return result;
        const IfcEntity* shape = product->getEntity("Representation");
        for (const IfcEntity* representation : shape->getEntities("Representations")) {
            for (const IfcEntity* item : representation->getEntities("Items")) {
                // Only the first styled item that refers to this geometry is used.
                const std::vector<IfcEntity*> styledBy = item->getInverse("StyledByItem");
                if (styledBy.empty())
                    continue;
                // Curve styles may stand directly in the list or inside a style assignment; both
                // forms are collected, in list order.
                for (const IfcEntity* style : referencedEntities(styledBy.front(), "Styles")) {
                    if (style->is(Type::IfcCurveStyle)) {
                        append(style);
                    } else if (style->is(Type::IfcPresentationStyleAssignment)) {
                        for (const IfcEntity* member : referencedEntities(style, "Styles")) {
                            if (member->is(Type::IfcCurveStyle))
                                append(member);
                        }
                    }
                }
            }
        }
    } catch (const IfcException& e) {
        // Materials appended before the exception stay in the result.
        Logger::message(Logger::Warning, e.what(), product);
    }
    return result;
}

void transformPoint(geometry3D::Point& point, const vmp::Matrix& matrix)
{
    // The point is copied with a fourth coordinate of 1, so that the last column acts as a shift:
    // with (1, 0, 3) there and no rotation, (2, 0, 0) becomes (3, 0, 3). The matrix's fourth row
    // is not read, so it must be an affine one.
    const double v[4] = {point.x, point.y, point.z, 1.0};
    double r[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j)
            r[i] += matrix.at(i, j) * v[j];
    }
    point.x = r[0];
    point.y = r[1];
    point.z = r[2];
}

} // namespace datamodelIFC
