#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>
#include "materialmesh.h"

#include <domainGeometry3D/elementcreation.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <geometry/str.h>
#include <model/repository.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::Material;
using domainGeometry3D::ShapePlacement;
using domainGeometry3D::SharedRenderShape;
using domainGeometry3D::Surface;
using geometry3D::Point;
using IfcParse::IfcEntity;

namespace {

// Equal vertices of a mesh closer than this many metres are merged.
const double mergeToleranceInMetres = 1e-5;
const int reportEvery = 10;

vmp::aMatrix identity()
{
    vmp::aMatrix m(4);
    m.setIdentity();
    return m;
}

QString nameOf(const IfcEntity* product)
{
    QString name;
    try {
        if (product->isSet("Name"))
            name = IfcHelper::decodeStepString(product->getString("Name"));
    } catch (const IfcParse::IfcException&) {
    }
    if (name.trimmed().isEmpty())
        name = QString::fromStdString(product->typeName()).mid(3);
    return name;
}

// A mirroring matrix turns the triangles of a face inside out.
bool mirrors(const vmp::Matrix& m)
{
    const double determinant = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1))
        - m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0))
        + m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
    return determinant < 0.0;
}

// The index counts of the meshes, to find the triangles an item adds after them.
QHash<quint64, int> indexCounts(const MaterialMeshMap& meshes)
{
    QHash<quint64, int> counts;
    for (auto it = meshes.cbegin(); it != meshes.cend(); ++it)
        counts.insert(it.key(), it.value()->indices.size());
    return counts;
}

// Turns the triangles added since the counts were taken the other way round.
void reverseTrianglesSince(MaterialMeshMap& meshes, const QHash<quint64, int>& counts)
{
    for (auto it = meshes.begin(); it != meshes.end(); ++it) {
        QVector<quint32>& indices = it.value()->indices;
        for (int t = counts.value(it.key(), 0); t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
    }
}

bool hasStyledItem(const IfcEntity* item)
{
    return item->is(Type::IfcRepresentationItem) && !item->getInverse("StyledByItem").empty();
}

// Where the vertices of the product go: its placement in the file's unit, the factor to
// metres, then the import's transformation.
struct Placing
{
    vmp::aMatrix placement;
    double unitFactor;
    geometry3D::STR transformation;

    void apply(Surface* surface) const
    {
        for (int i = 0; i < surface->getVertexCount(); ++i) {
            Point* vertex = surface->getVertex(i);
            transformPoint(*vertex, placement);
            vertex->scale(unitFactor);
        }
        surface->transform(transformation);
    }

    Point applied(Point point) const
    {
        transformPoint(point, placement);
        point.scale(unitFactor);
        transformation.transform(point);
        return point;
    }

    // The matrix of the whole way from a mapped representation's coordinates, which the
    // target takes to the product's, to where the vertices go; every step is affine.
    ShapePlacement matrixAfter(const vmp::Matrix& target) const
    {
        auto place = [&](double x, double y, double z) {
            Point point(x, y, z);
            transformPoint(point, target);
            return applied(point);
        };
        return domainGeometry3D::placementOf(place);
    }
};

// What the products of one pass share of their mapped representations: the render shapes,
// by the representation map's number, whether its target mirrors (the faces are turned then)
// and the part number; and the meshes of the mapped items in the map's coordinates, by the
// item's number, made once and placed for every product, so that all of them have the same
// triangles.
struct MappedShapes
{
    std::map<std::tuple<unsigned int, bool, int>, std::shared_ptr<SharedRenderShape>> shapes;
    std::map<unsigned int, MaterialMesh> localMeshes;
};

// The meshes by number, the order in which they were made.
QList<MaterialMeshMap::const_iterator> meshesInOrder(const MaterialMeshMap& meshes)
{
    QList<MaterialMeshMap::const_iterator> ordered;
    for (auto it = meshes.cbegin(); it != meshes.cend(); ++it)
        ordered << it;
    std::sort(ordered.begin(), ordered.end(),
        [](MaterialMeshMap::const_iterator a, MaterialMeshMap::const_iterator b) {
            return a.value()->number < b.value()->number;
        });
    return ordered;
}

// The meshes of the materials made into one, in the order of their numbers.
MaterialMesh mergedMesh(const QList<MaterialMeshMap::const_iterator>& meshes)
{
    MaterialMesh merged;
    for (const MaterialMeshMap::const_iterator& it : meshes) {
        const auto b = static_cast<quint32>(merged.points.size());
        merged.points << it.value()->points;
        for (const quint32 index : qAsConst(it.value()->indices))
            merged.indices << b + index;
    }
    return merged;
}

// A surface without parent holding the mesh with equal points merged, in the mesh's material;
// null for a mesh of no triangle.
std::unique_ptr<Surface> meshSurface(
    const MaterialMesh& mesh, Material* material, double mergeTolerance)
{
    std::unique_ptr<Surface> surface(domainGeometry3D::createSurfaceFromIndexList(
        nullptr, QStringLiteral("tmpID"), mesh.points, mesh.indices, mergeTolerance));
    if (surface)
        surface->setMaterial(material);
    return surface;
}

} // namespace

Material* DataIFC::getMaterialOfItem(const IfcEntity* item, int productType) const
{
    if (!factory)
        return nullptr;
    if (productType == Type::IfcOpeningElement)
        return factory->getDefaultOpeningMaterial();
    if (productType == Type::IfcSpace)
        return factory->getDefaultSpaceMaterial();
    Material* material = nullptr;
    try {
        if (item && item->is(Type::IfcRepresentationItem)) {
            const std::vector<IfcEntity*> styles = item->getInverse("StyledByItem");
            if (!styles.empty())
                material = getMaterialFromIfcStyles(styles.front());
        }
    } catch (const IfcParse::IfcException&) {
        material = nullptr;
    }
    if (material)
        return material;
    return productType == Type::IfcSite ? factory->getDefaultSiteMaterial()
                                        : factory->getDefaultMaterial();
}

namespace {

// One product's tessellation: its items gathered into one mesh per material, then placed
// into its surface or into a composite of parts in the surface's place.
class FacetedProduct
{
public:
    FacetedProduct(
        DataIFC& data, const IfcEntity* product, Surface* surface, MappedShapes& mappedShapes)
        : m_data(data)
        , m_product(product)
        , m_type(product->type())
        , m_typeName(QString::fromStdString(product->typeName()))
        , m_surface(surface)
        , m_mappedShapes(mappedShapes)
    {
    }
    ~FacetedProduct() { DataIFC::deleteMaterialMeshes(m_meshes); }

    // Reads every item of every representation; false when cancelled.
    bool collect();
    bool dispatched() const { return m_dispatched; }
    // The items of the product that could not be read, and their count among all its items.
    int failedItems() const { return m_failedItems; }
    int itemCount() const { return m_itemCount; }
    void assemble(const Placing& placing, double mergeTolerance);

private:
    void dispatch(const IfcEntity* item, Material* material);
    // The item by its kind; nothing for a kind not tessellated here. A mapped item's faces are
    // made once in the map's coordinates and placed by the item matrix.
    void tessellate(const IfcEntity* item, Material* material, const vmp::Matrix& itemMatrix,
        bool mapped = false);
    // An item of a mapped representation; a mirroring target keeps its faces turned outwards.
    void tessellateMapped(const IfcEntity* item, Material* material, const vmp::Matrix& itemMatrix);
    void fillSurface(const Placing& placing, double mergeTolerance);
    void replaceByParts(const Placing& placing, double mergeTolerance);
    // A product whose only meshed item is one mapped item shows its surfaces as placements of
    // the map's shapes, one per part.
    void shareShapes(const Placing& placing) const;

    DataIFC& m_data;
    const IfcEntity* m_product;
    int m_type;
    QString m_typeName;
    Surface* m_surface;
    MappedShapes& m_mappedShapes;
    MaterialMeshMap m_meshes;
    bool m_dispatched = false;
    int m_failedItems = 0;
    int m_itemCount = 0;
    int m_tessellatedItems = 0;
    int m_meshedDirectItems = 0;
    int m_mappedItems = 0;
    const IfcEntity* m_mapSource = nullptr;
    vmp::aMatrix m_mapTarget = identity();
    // The parts made, in the order of their numbers; the surface alone when it was filled.
    QList<Surface*> m_made;
};

bool FacetedProduct::collect()
{
    std::vector<IfcEntity*> representations;
    try {
        representations = m_product->getEntity("Representation")->getEntities("Representations");
    } catch (const IfcParse::IfcException&) {
        representations.clear();
    }
    for (const IfcEntity* representation : representations) {
        if (m_data.progressCanceled())
            return false;
        std::vector<IfcEntity*> items;
        try {
            items = representation->getEntities("Items");
        } catch (const IfcParse::IfcException&) {
            m_data.progressError(DataIFC::tr("Failed to get representation items from #%1 %2 (%3).")
                                     .arg(m_product->id())
                                     .arg(m_typeName, m_surface->getName()));
            continue;
        }
        for (const IfcEntity* item : items) {
            if (m_data.progressCanceled())
                return false;
            ++m_itemCount;
            try {
                dispatch(item, m_data.getMaterialOfItem(item, m_type));
            } catch (const std::exception&) {
                ++m_failedItems;
                m_data.progressError(
                    DataIFC::tr("Failed to get geometric data from #%1 %2, item %3.")
                        .arg(m_product->id())
                        .arg(m_typeName)
                        .arg(item->id()));
            }
        }
    }
    return true;
}

void FacetedProduct::dispatch(const IfcEntity* item, Material* material)
{
    if (!item->is(Type::IfcMappedItem)) {
        const int before = m_tessellatedItems;
        tessellate(item, material, identity());
        if (m_tessellatedItems > before)
            ++m_meshedDirectItems;
        return;
    }
    // The map's origin places the mapped items, then the item's target moves them, as the
    // geometry kernel places the mapped items it converts.
    const IfcEntity* source = item->getEntity("MappingSource");
    const vmp::aMatrix target
        = m_data.getMatrixFromIfcCartesianTransformationOperator(item->getEntity("MappingTarget"))
        * m_data.getMatrixFromIfcAxis2Placement(source->getEntity("MappingOrigin"));
    const IfcEntity* mapped = source->getEntity("MappedRepresentation");
    const int before = m_tessellatedItems;
    for (const IfcEntity* inner : mapped->getEntities("Items")) {
        Material* innerMaterial
            = hasStyledItem(inner) ? m_data.getMaterialOfItem(inner, m_type) : material;
        tessellateMapped(inner, innerMaterial, target);
    }
    if (m_tessellatedItems > before) {
        ++m_mappedItems;
        m_mapSource = source;
        m_mapTarget = target;
    }
}

void FacetedProduct::tessellate(
    const IfcEntity* item, Material* material, const vmp::Matrix& itemMatrix, bool mapped)
{
    if (item->is(Type::IfcShellBasedSurfaceModel)) {
        m_dispatched = true;
        ++m_tessellatedItems;
        m_data.getTessellationFromIfcShellBasedSurfaceModel(item, material, m_meshes, itemMatrix);
        return;
    }
    using Tessellator = void (DataIFC::*)(
        const IfcEntity*, QVector<Point>&, QVector<quint32>&, const vmp::Matrix&) const;
    Tessellator tessellator = nullptr;
    if (item->is(Type::IfcFacetedBrep))
        tessellator = &DataIFC::getTessellationFromIfcFacetedBrep;
    else if (item->is(Type::IfcFaceBasedSurfaceModel))
        tessellator = &DataIFC::getTessellationFromIfcFaceBasedSurfaceModel;
    else if (item->is(Type::IfcTriangulatedFaceSet))
        tessellator = &DataIFC::getTessellationFromIfcTriangulatedFaceSet;
    else if (item->is(Type::IfcPolygonalFaceSet))
        tessellator = &DataIFC::getTessellationFromIfcPolygonalFaceSet;
    else if (item->is(Type::IfcSweptDiskSolid))
        tessellator = &DataIFC::getTessellationFromIfcSweptDiskSolid;
    if (!tessellator)
        return;
    m_dispatched = true;
    ++m_tessellatedItems;
    MaterialMesh* mesh = materialMesh(m_meshes, material);
    if (!mapped) {
        (m_data.*tessellator)(item, mesh->points, mesh->indices, itemMatrix);
    } else {
        auto local = m_mappedShapes.localMeshes.find(item->id());
        if (local == m_mappedShapes.localMeshes.end()) {
            MaterialMesh made;
            (m_data.*tessellator)(item, made.points, made.indices, identity());
            local = m_mappedShapes.localMeshes.emplace(item->id(), std::move(made)).first;
        }
        const auto b = static_cast<quint32>(mesh->points.size());
        for (Point point : qAsConst(local->second.points)) {
            transformPoint(point, itemMatrix);
            mesh->points << point;
        }
        for (const quint32 index : qAsConst(local->second.indices))
            mesh->indices << b + index;
    }
}

void FacetedProduct::tessellateMapped(
    const IfcEntity* item, Material* material, const vmp::Matrix& itemMatrix)
{
    // A swept disk builds its rings around the mapped path and needs no turning.
    if (item->is(Type::IfcSweptDiskSolid)) {
        tessellate(item, material, itemMatrix);
        return;
    }
    if (!mirrors(itemMatrix)) {
        tessellate(item, material, itemMatrix, true);
        return;
    }
    const QHash<quint64, int> counts = indexCounts(m_meshes);
    tessellate(item, material, itemMatrix, true);
    reverseTrianglesSince(m_meshes, counts);
}

void FacetedProduct::assemble(const Placing& placing, double mergeTolerance)
{
    if (m_meshes.isEmpty()) {
        m_data.progressMessage(DataIFC::tr("WARNING: No geometric data for entity #%1 %2('%3')")
                                   .arg(m_product->id())
                                   .arg(m_typeName, m_surface->getName()));
    } else if (m_meshes.size() == 1 || m_surface->isOpening()) {
        // An opening is cut out whole: its materials are not parts to show.
        fillSurface(placing, mergeTolerance);
    } else {
        replaceByParts(placing, mergeTolerance);
    }
    shareShapes(placing);
}

void FacetedProduct::shareShapes(const Placing& placing) const
{
    if (m_mappedItems != 1 || m_meshedDirectItems != 0)
        return;
    const ShapePlacement placement = placing.matrixAfter(m_mapTarget);
    const bool mirrored = mirrors(m_mapTarget);
    for (int part = 0; part < m_made.size(); ++part) {
        Surface* surface = m_made.at(part);
        if (surface->isOpening())
            continue;
        std::shared_ptr<SharedRenderShape>& shape
            = m_mappedShapes.shapes[std::make_tuple(m_mapSource->id(), mirrored, part)];
        if (!shape)
            shape = std::make_shared<SharedRenderShape>();
        surface->setSharedRenderShape(shape, placement);
    }
}

void FacetedProduct::fillSurface(const Placing& placing, double mergeTolerance)
{
    const QList<MaterialMeshMap::const_iterator> ordered = meshesInOrder(m_meshes);
    const MaterialMeshMap::const_iterator first = ordered.first();
    const std::unique_ptr<Surface> mesh
        = meshSurface(ordered.size() == 1 ? *first.value() : mergedMesh(ordered),
            materialOfKey(first.key()), mergeTolerance);
    if (!mesh)
        return;
    m_surface->copyGeometry(mesh.get(), true);
    placing.apply(m_surface);
    m_made << m_surface;
}

void FacetedProduct::replaceByParts(const Placing& placing, double mergeTolerance)
{
    Factory* factory = m_data.factory;
    model::IContainer* parent = m_surface->getParent();
    if (!parent)
        parent = factory->projectContainer;
    const QString id = m_surface->getID();
    const QString name = m_surface->getName();
    QList<Surface*> openings;
    m_surface->getOpenings(openings);
    for (Surface* opening : qAsConst(openings))
        m_surface->removeChild(opening);
    factory->removeElement(m_surface);
    delete m_surface;
    m_surface = nullptr;

    domainGeometry3D::GeometricContainer* container
        = factory->createContainer(parent, id, name, true);
    for (const MaterialMeshMap::const_iterator& it : meshesInOrder(m_meshes)) {
        const std::unique_ptr<Surface> mesh
            = meshSurface(*it.value(), materialOfKey(it.key()), mergeTolerance);
        if (!mesh)
            continue;
        const int number = it.value()->number + 1;
        // A part identifier held already is numbered by the factory.
        Surface* part
            = factory->createSurface(container, QStringLiteral("%1:%2").arg(id).arg(number),
                QStringLiteral("%1:%2").arg(name).arg(number), false);
        part->copyGeometry(mesh.get(), true);
        placing.apply(part);
        m_made << part;
    }
    DataIFC::sortChildrenByName(container);
    auto* first
        = container->childCount() > 0 ? dynamic_cast<Surface*>(container->childAt(0)) : nullptr;
    // Without a part to hold them the openings stay with the container instead of being lost.
    for (Surface* opening : qAsConst(openings)) {
        if (first)
            first->addOpening(opening);
        else
            container->addChild(opening, true);
    }
}

} // namespace

bool DataIFC::createFacetedGeometry()
{
    if (!factory || !file())
        return true;
    const domainBim::ImportOptions& options = factory->options;

    for (IfcEntity* product : file()->instancesByType(Type::IfcProduct)) {
        const unsigned int number = product->id();
        const bool opening = product->is(Type::IfcOpeningElement);
        if (importedEntities.contains(number) || (opening && !options.importOpenings)
            || product->is(Type::IfcAnnotation) || product->is(Type::IfcGrid))
            continue;
        const QString name = nameOf(product);
        const QString id = getGlobalId(product);
        if (checkForSolidRepresentations(product)) {
            if (Surface* made = factory->createSurface(
                    getContainerOfUnreferencedEntity(product), id, name, opening))
                importedEntities.insert(number, made->getID());
        } else if (options.importGenericObjects) {
            if (domainGeometry3D::GenericElement* made = factory->createGenericElement(
                    getContainerOfUnreferencedEntity(product), id, name))
                importedEntities.insert(number, made->getID());
        }
    }
    if (!factory->model)
        return true;

    progressValue(0.0);
    progressMessage(tr("Creating faceted geometry ..."));
    Placing placing {identity(), factory->lengthUnitFactor(), options.getTransformation()};
    MappedShapes mappedShapes;
    const double mergeTolerance = mergeToleranceInMetres / placing.unitFactor;
    QElapsedTimer timer;
    timer.start();

    QList<unsigned int> numbers = importedEntities.keys();
    std::sort(numbers.begin(), numbers.end());
    const QHash<unsigned int, QString> entries = importedEntities;
    const int total = entries.size();
    int visited = 0;
    int processed = 0;
    for (const unsigned int number : qAsConst(numbers)) {
        if (progressCanceled())
            return false;
        if (++visited % reportEvery == 0)
            progressValue(double(visited) / total);
        // The faces, loops and points read go while the pass runs.
        releaseDuringPass(visited, true);
        const IfcEntity* product = getEntity(number);
        if (!product || !product->is(Type::IfcProduct) || !product->isSet("Representation"))
            continue;
        const QString typeName = QString::fromStdString(product->typeName());
        if (typeName.startsWith(QLatin1String("IfcOpening")) && !options.importOpenings)
            continue;
        auto* surface = dynamic_cast<Surface*>(
            factory->model->getRepository()->getObject(entries.value(number)));
        if (!surface || surface->getTriangleCount() > 0)
            continue;
        progressStatus(
            tr("Processing #%1 %2('%3') ...").arg(number).arg(typeName, surface->getName()));

        FacetedProduct faceted(*this, product, surface, mappedShapes);
        if (!faceted.collect())
            return false;
        if (faceted.failedItems() > 0)
            noteIncompleteProduct(number, typeName, surface->getName(),
                tr("%1 of %2 items of its body could not be converted")
                    .arg(faceted.failedItems())
                    .arg(faceted.itemCount()));
        if (!faceted.dispatched())
            continue;
        ++processed;
        placing.placement = getProductPlacement(product);
        faceted.assemble(placing, mergeTolerance);
    }

    progressMessage(
        tr("%1 objects processed (%2 secs).")
            .arg(processed)
            .arg(QString::number(timer.elapsed() / 1000.0, 'g', QLocale::FloatingPointShortest)));
    progressStatus(QString());
    progressValue(1.0);
    return true;
}

} // namespace datamodelIFC
