#include "dataifc.h"

#include "factory.h"
#include "leftoutproducts.h"
#include <ifcShared/ifchelper.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <model/repository.h>

#include <ifcgeom/kernel.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/schema.h>

#include <set>
#include <vector>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;

namespace {

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
bool hasTriangles(const model::IContainerObject* object)
{
    if (const auto* surface = dynamic_cast<const domainGeometry3D::Surface*>(object))
        return surface->getTriangleCount() > 0;
    if (const auto* container = dynamic_cast<const model::IContainer*>(object)) {
        for (const model::IContainerObject* child : container->getChildren()) {
            if (hasTriangles(child))
                return true;
        }
    }
    return false;
}

// A representation the geometry kernel meshes as a body: one named 'Body' or 'Facetation', or
// one without a RepresentationIdentifier.
bool isBodyRepresentation(const IfcEntity* representation)
{
    if (!representation->isSet("RepresentationIdentifier"))
        return true;
    const std::string identifier = representation->getString("RepresentationIdentifier");
    return identifier == "Body" || identifier == "Facetation";
}

// What a product's representations give the import to mesh.
enum class Shapes {
    // No representation at all.
    None,
    // A shape whose list of representations is empty.
    Empty,
    Body,
    // Only 'Reference' or 'Surface' representations, which the import leaves out.
    ReferenceOrSurface,
    // Representations of other kinds ('Axis', 'FootPrint', ...), or bodies without items.
    NoBody,
    // A reference that leads nowhere, or a value where a reference should be.
    Unreadable,
};

// The identifiers of the representations that are no body go to others.
Shapes shapesOf(const IfcEntity* product, QStringList& others)
{
    std::vector<IfcEntity*> representations;
    try {
        if (!product->isSet("Representation"))
            return Shapes::None;
        representations = product->getEntity("Representation")->getEntities("Representations");
    } catch (const IfcParse::IfcException&) {
        return Shapes::Unreadable;
    }
    if (representations.empty())
        return Shapes::Empty;
    bool unreadable = false;
    bool referenceOrSurface = false;
    bool otherKinds = false;
    for (const IfcEntity* representation : representations) {
        std::string label;
        bool body = false;
        bool items = false;
        bool readable = true;
        try {
            body = isBodyRepresentation(representation);
            if (representation->isSet("RepresentationIdentifier"))
                label = representation->getString("RepresentationIdentifier");
            items = !representation->getEntities("Items").empty();
        } catch (const IfcParse::IfcException&) {
            readable = false;
        }
        if (body && items && readable)
            return Shapes::Body;
        // A representation of another kind that cannot be read would give no body either.
        if (!readable && (body || label.empty()))
            unreadable = true;
        else if (!body) {
            const bool leftOutKind = label == "Reference" || label == "Surface";
            referenceOrSurface = referenceOrSurface || (leftOutKind && items);
            otherKinds = otherKinds || !leftOutKind;
            const QString kind = QStringLiteral("'%1'").arg(QString::fromStdString(label));
            if (!others.contains(kind))
                others << kind;
        }
    }
    if (unreadable)
        return Shapes::Unreadable;
    return referenceOrSurface && !otherKinds ? Shapes::ReferenceOrSurface : Shapes::NoBody;
}

// How the log names a product: its number, type, Name and GlobalId.
QString productText(const IfcEntity* product, const QString& type)
{
    QString name;
    QString globalId;
    try {
        if (product->isSet("Name"))
            name = QString::fromStdString(product->getString("Name"));
        if (product->isSet("GlobalId"))
            globalId = QString::fromStdString(product->getString("GlobalId"));
    } catch (const IfcParse::IfcException&) {
    }
    return QStringLiteral("#%1 %2 '%3' (GlobalId %4)").arg(product->id()).arg(type, name, globalId);
}

// A product as the import's answer names it: "#12 'C1'".
QString productLabel(const IfcEntity* product)
{
    QString name;
    try {
        if (product->isSet("Name"))
            name = IfcHelper::decodeStepString(product->getString("Name"));
    } catch (const IfcParse::IfcException&) {
    }
    return QStringLiteral("#%1 '%2'").arg(product->id()).arg(name);
}

// The instance numbers that spatial containment and aggregation name as parts.
std::set<unsigned int> relatedObjects(IfcParse::IfcFile& file)
{
    std::set<unsigned int> related;
    const auto collect = [&](int type, const char* attribute) {
        for (const IfcEntity* relation : file.instancesByType(type)) {
            try {
                for (const IfcParse::Argument& item : relation->get(attribute).items()) {
                    if (item.kind() == IfcParse::Argument::Kind::Reference)
                        related.insert(item.toReference());
                }
            } catch (const IfcParse::IfcException&) {
            }
        }
    };
    collect(Type::IfcRelContainedInSpatialStructure, "RelatedElements");
    collect(Type::IfcRelAggregates, "RelatedObjects");
    return related;
}

} // namespace

QString DataIFC::leftOutReason(const IfcEntity* product) const
{
    try {
        std::vector<const IfcEntity*> items;
        for (const IfcEntity* representation : product->getEntity("Representation")->getEntities("Representations")) {
            if (isBodyRepresentation(representation)) {
                for (const IfcEntity* item : representation->getEntities("Items"))
                    items.push_back(item);
            }
        }
        std::set<const IfcEntity*> seen;
        while (!items.empty()) {
            const IfcEntity* item = items.back();
            items.pop_back();
            if (!seen.insert(item).second)
                continue;
            if (item->is(Type::IfcMappedItem)) {
                const IfcEntity* mapped = item->getEntity("MappingSource")->getEntity("MappedRepresentation");
                for (const IfcEntity* inner : mapped->getEntities("Items"))
                    items.push_back(inner);
            } else if (!IfcGeom::Kernel::converts(item)) {
                return tr("unsupported item %1").arg(QString::fromStdString(item->typeName()));
            }
        }
    } catch (const IfcParse::IfcException&) {
    }
    return tr("conversion failed");
}

LeftOutProducts DataIFC::collectLeftOutProducts()
{
    LeftOutProducts leftOut;
    if (!file() || !factory || !factory->model)
        return leftOut;
    const model::Repository* repository = factory->model->getRepository();
    for (const IfcEntity* product : file()->instancesByType(Type::IfcProduct)) {
        if (product->is(Type::IfcOpeningElement) || product->is(Type::IfcAnnotation) || product->is(Type::IfcGrid))
            continue;
        const QString type = QString::fromStdString(product->typeName());
        // A later definition of an instance number is never read: the number means the first.
        if (file()->findEntity(product->id()) != product) {
            QString globalId;
            try {
                globalId = QString::fromStdString(product->getString("GlobalId"));
            } catch (const IfcParse::IfcException&) {
            }
            leftOut.addNotImported(type,
                tr("instance #%1 (GlobalId %2) is defined a second time; its first definition is "
                   "kept")
                    .arg(product->id())
                    .arg(globalId),
                productText(product, type), productLabel(product));
            continue;
        }
        // The model first: the representations are read again only for a product without triangles.
        const auto found = importedEntities.constFind(product->id());
        const model::IContainerObject* object = found != importedEntities.constEnd()
            ? dynamic_cast<const model::IContainerObject*>(repository->getObject(found.value()))
            : nullptr;
        // An alignment that was built is lines alone.
        if (object && (hasTriangles(object) || product->is(Type::IfcAlignment)))
            continue;
        const auto add = [&](const QString& reason) {
            if (object)
                leftOut.add(type, reason, productText(product, type), productLabel(product));
            else
                leftOut.addNotImported(
                    type, reason, productText(product, type), productLabel(product));
        };
        QStringList others;
        const Shapes shapes = shapesOf(product, others);
        // Spatial elements hold the products and are containers without a body of their own;
        // ports and virtual elements are no bodies, but when the model does not hold them their
        // values are lost, and they are named.
        if ((shapes == Shapes::None || shapes == Shapes::NoBody)
            && (product->is(Type::IfcSpatialStructureElement)
                || (object
                    && (product->is(Type::IfcPort) || product->is(Type::IfcVirtualElement)))))
            continue;
        switch (shapes) {
        case Shapes::None:
            add(tr("it has no representation"));
            break;
        case Shapes::NoBody:
            add(others.isEmpty() ? tr("its body representation has no items")
                                 : tr("it has no body representation, only %1")
                                       .arg(others.join(QStringLiteral(", "))));
            break;
        case Shapes::Empty:
            add(tr("its shape has no representations"));
            break;
        case Shapes::Body:
            add(leftOutReason(product));
            break;
        case Shapes::ReferenceOrSurface:
            add(tr("only 'Reference' or 'Surface' representations, which are not imported"));
            break;
        case Shapes::Unreadable:
            add(tr("representation cannot be read"));
            break;
        }
    }
    // Instances of entities no schema here knows are products when the file's schema says so,
    // or when they stand in a spatial structure or make up a whole.
    const std::vector<std::string> unknown = file()->unknownTypeNames();
    if (unknown.empty())
        return leftOut;
    const std::set<unsigned int> related = relatedObjects(*file());
    for (const std::string& name : unknown) {
        const IfcParse::ForeignProductDef* foreign = IfcParse::Schema::findForeignProduct(file()->schemaName(), name);
        const QString type = foreign ? QString::fromLatin1(foreign->name) : QString::fromStdString(name);
        for (const IfcEntity* instance : file()->instancesByTypeName(name)) {
            if (!foreign && !related.count(instance->id()))
                continue;
            const QString label = QStringLiteral("#%1").arg(instance->id());
            if (importedEntities.contains(instance->id()))
                leftOut.add(type, tr("entity type unknown to the schema"), QString(), label);
            else
                leftOut.addNotImported(
                    type, tr("entity type unknown to the schema"), QString(), label);
        }
    }
    return leftOut;
}

void DataIFC::reportLeftOutProducts(const LeftOutProducts& leftOut)
{
    if (leftOut.total() > 0) {
        progressError(tr("WARNING: %1 products were imported without geometry:").arg(leftOut.total()));
        for (const QString& line : leftOut.lines())
            progressError(QStringLiteral("- ") + line);
    }
    if (leftOut.notImportedTotal() > 0) {
        progressError(tr("WARNING: %1 products were not imported:").arg(leftOut.notImportedTotal()));
        for (const QString& line : leftOut.notImportedLines())
            progressError(QStringLiteral("- ") + line);
    }
}

} // namespace datamodelIFC
