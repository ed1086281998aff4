/*
 * Turns the program's elements into IFC products with placement, body, tag and properties.
 * writeElement picks a writer by the element's class, and writeAssembly calls it again for its
 * children, so containers are walked recursively with the new product as parent. The writers enter
 * what they handle in m_processedElements, which keeps an element from being written twice, and
 * most enter the product in m_productsById under the element's id. Bodies and placements are built
 * from the same origin, the minimum corner of the object's box, and a child's placement hangs on
 * its parent's.
 */
#include "ifcwriter.h"

#include <ifcShared/ifchelper.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>

#include <basic/identifiers.h>
#include <basic/textutils.h>
#include <model/element.h>
#include <model/property.h>

namespace datamodelIFC {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Surface;
namespace Type = Ifc4x1::Type;

namespace {

// The minimum corner of the object's box; the origin for an object without a box.
geometry3D::Point originOf(domainGeometry3D::GeometryBoundedElement* object)
{
    const geometry3D::BoundingBox& box = object->getBoundingBox();
    return box.isValid() ? box.minPoint() : geometry3D::Point(0.0, 0.0, 0.0);
}

} // namespace

// The casts are tried in order and the first match decides. A container that is neither composite,
// an assembly nor a grid is passed over here without being marked as processed, as is an opening
// when openings are not exported.
void IfcWriter::writeElement(model::Element* element, Instance* parent, IfcFileBuilder& builder)
{
    // The writers of surfaces, assemblies, grids and alignments deal with some or all of their
    // children themselves; this test keeps the caller's loop from writing those again.
    if (m_processedElements.contains(element)) {
        qDebug("Element '%s' (%s) already processed", qUtf8Printable(element->getName()),
            qUtf8Printable(element->getID()));
        return;
    }
    qDebug("Processing Element '%s' (%s)", qUtf8Printable(element->getName()),
        qUtf8Printable(element->getID()));
    const QString writing
        = tr("Writing object '%1' (%2) ...").arg(element->getName(), element->getID());
    if (auto* surface = dynamic_cast<Surface*>(element)) {
        if (surface->isOpening() && !m_options.exportOpenings)
            return;
        progressStatus(writing);
        writeSurface(surface, parent, builder);
    } else if (auto* container = dynamic_cast<GeometricContainer*>(element)) {
        const QString type = getIfcType(container);
        // Being composite outranks the type, so a composite container typed as IfcGrid is written
        // as an assembly.
        if (container->isComposite() || type == QLatin1String("IfcElementAssembly")) {
            progressStatus(writing);
            writeAssembly(container, parent, builder);
        } else if (type == QLatin1String("IfcGrid")) {
            progressStatus(
                tr("Writing grid '%1' (%2) ...").arg(element->getName(), element->getID()));
            writeGrid(container, parent, builder);
        }
    } else if (auto* generic = dynamic_cast<domainGeometry3D::GenericElement*>(element)) {
        progressStatus(writing);
        writeGenericElement(generic, parent, builder);
    } else if (auto* alignment = dynamic_cast<domainGeometry3D::ObjectAlignment*>(element)) {
        if (m_options.ifc4x1) {
            progressStatus(
                tr("Writing alignment '%1' (%2) ...").arg(element->getName(), element->getID()));
            writeAlignment(alignment, parent, builder);
        } else {
            // IfcAlignment exists only from IFC4x1 on. For other targets the alignment and all
            // below it are marked as processed without being written, so that its children do not
            // turn up as separate elements.
            m_processedElements.insert(alignment);
            QSet<model::Element*> below;
            model::collectChildElements(alignment, below, 0);
            for (model::Element* child : qAsConst(below))
                m_processedElements.insert(child);
        }
    } else {
        qDebug("Warning, object '%s' (%s) cannot be converted (unsupported type).",
            qUtf8Printable(element->getName()), qUtf8Printable(element->getID()));
    }
}

// An empty ifcTag leaves the attribute unset instead of writing an empty text.
void IfcWriter::setTag(model::Element* element, Instance* product, IfcFileBuilder& builder)
{
    const QString tag = stringProperty(element, QStringLiteral("ifcTag"), m_geometryProject);
    if (!tag.isEmpty())
        builder.set(product, "Tag", IfcModelFile::text(tag));
}

// Reads a property as text, with an empty string for a missing provider or value. For the project
// the quick path through readProjectValue is tried first; when that returns true its answer is
// final, even if it is that there is no value.
QString IfcWriter::stringProperty(
    model::IContainerObject* object, const QString& name, model::IPropertyProvider* provider)
{
    if (!provider)
        return QString();
    QVariant value;
    if (provider == static_cast<model::IPropertyProvider*>(m_geometryProject)
        && readProjectValue(object, name, model::DataTypeString, value))
        return value.toString();
    const model::IProperty* property
        = provider->getProperty(object, name, model::DataTypeString, false, nullptr);
    return property ? property->getValue().toString() : QString();
}

IfcWriter::Instance* IfcWriter::placementOf(Instance* product, IfcFileBuilder& builder)
{
    return product ? builder.referenced(product, "ObjectPlacement") : nullptr;
}

// With a parent, the new placement is tied to the parent's ObjectPlacement, which must therefore
// be set before any child is written. Without one it stands by itself.
IfcWriter::Instance* IfcWriter::placementAt(
    Instance* parent, const geometry3D::Point& origin, IfcFileBuilder& builder)
{
    if (parent)
        return builder.addRelativePlacement(
            placementOf(parent, builder), origin.x, origin.y, origin.z);
    return builder.addLocalPlacement(nullptr, origin.x, origin.y, origin.z);
}

// Writes a surface and its child surfaces, which become openings or building element parts of the
// product. Returns null when the surface is left out as hidden. Grandchildren are not looked at
// here.
IfcWriter::Instance* IfcWriter::writeSurface(
    Surface* surface, Instance* parent, IfcFileBuilder& builder)
{
    m_processedElements.insert(surface);
    QList<Surface*> children;
    bool visiblePart = false;
    // Openings stand behind the counted parts: every child is looked at.
    for (model::IContainerObject* node : surface->getChildren()) {
        auto* child = dynamic_cast<Surface*>(node);
        if (!child)
            continue;
        children.append(child);
        if (!child->isOpening() && isVisible(child) > 0)
            visiblePart = true;
    }
    // A hidden surface is still written when one of its parts is visible, because the part needs a
    // product to belong to.
    if (m_options.visibleOnly && isVisible(surface) < 0 && !visiblePart)
        return nullptr;
    const QString type = getIfcType(surface);
    // The body and the placement must get the same origin, or the shape would appear shifted.
    const geometry3D::Point origin = originOf(surface);
    // With a visible part the surface gets no body of its own, and its Representation stays unset.
    Instance* body = visiblePart
        ? nullptr
        : builder.createElementBodyShape(surface, origin, m_options.currentMaterials);
    Instance* placement = placementAt(parent, origin, builder);
    Instance* product = nullptr;
    // A space may hang only below a spatial structure element; for another parent it is created
    // with none. It gets no tag, since Tag is an attribute of IfcElement and a space is not one.
    if (type == QLatin1String("IfcSpace")) {
        Instance* spatialParent
            = IfcModelFile::isOf(parent, Type::IfcSpatialStructureElement) ? parent : nullptr;
        product = builder.createSpace(
            spatialParent, globalIdForIfc(exportedId(surface)), surface->getName());
        if (body)
            builder.set(product, "Representation", IfcModelFile::ref(body));
    } else {
        product = builder.createProductByIfcType(
            parent, type, exportedId(surface), surface->getName(), true);
        // The key is the element's own id, not the exported one given to the product.
        m_productsById.insert(surface->getID(), product);
        setTag(surface, product, builder);
        if (body)
            builder.set(product, "Representation", IfcModelFile::ref(body));
    }
    builder.set(product, "ObjectPlacement", IfcModelFile::ref(placement));
    writeProperties(surface, product, builder);

    // Openings are written only into building elements. For a product such as a space, opening
    // children are skipped below.
    const bool hostsOpenings = IfcModelFile::isOf(product, Type::IfcBuildingElement);
    for (Surface* child : qAsConst(children)) {
        // Marked before the tests that may skip the child, so that a child left out here is not
        // written later as a product of its own.
        m_processedElements.insert(child);
        if (m_options.visibleOnly && isVisible(child) < 0)
            continue;
        const bool opening = child->isOpening();
        // Stays null, and the child is skipped, for an opening that is not exported or has no
        // suitable host, and for a part whose surface is itself visible.
        Instance* childProduct = nullptr;
        if (opening && m_options.exportOpenings && hostsOpenings) {
            // Every opening voids its host, as the schema requires. The host's body is written
            // as the model holds it, with the opening cut already: a reader cutting it again
            // takes away nothing more.
            childProduct = builder.createOpening(product);
        } else if (!opening && isVisible(surface) <= 0)
            childProduct = builder.createProduct(Type::IfcBuildingElementPart, product);
        if (!childProduct)
            continue;
        const geometry3D::Point childOrigin = originOf(child);
        Instance* childBody
            = builder.createElementBodyShape(child, childOrigin, m_options.currentMaterials);
        // The child hangs on the surface's placement but has its own box corner as origin,
        // matching the one its body was built with.
        Instance* childPlacement
            = builder.addRelativePlacement(placement, childOrigin.x, childOrigin.y, childOrigin.z);
        builder.setIdentity(childProduct, child->getID(), child->getName(), true);
        m_productsById.insert(child->getID(), childProduct);
        setTag(child, childProduct, builder);
        if (childBody)
            builder.set(childProduct, "Representation", IfcModelFile::ref(childBody));
        builder.set(childProduct, "ObjectPlacement", IfcModelFile::ref(childPlacement));
        writeProperties(child, childProduct, builder);
    }
    return product;
}

// Writes product, tag and properties only; no placement or body is set. Returns null for an
// element left out as hidden.
IfcWriter::Instance* IfcWriter::writeGenericElement(
    domainGeometry3D::GenericElement* element, Instance* parent, IfcFileBuilder& builder)
{
    m_processedElements.insert(element);
    if (m_options.visibleOnly && isVisible(element) < 0)
        return nullptr;
    Instance* product = builder.createProductByIfcType(
        parent, getIfcType(element), exportedId(element), element->getName(), true);
    m_productsById.insert(element->getID(), product);
    setTag(element, product, builder);
    writeProperties(element, product, builder);
    return product;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
IfcWriter::Instance* IfcWriter::writeAssembly(
    GeometricContainer* container, Instance* parent, IfcFileBuilder& builder)
{
    // Marked before the children are visited, so that the recursion cannot enter this container a
    // second time.
    m_processedElements.insert(container);
    // A hidden container is still needed as the parent when something visible lies inside it.
    if (m_options.visibleOnly && isVisible(container) < 0 && !hasVisibleElement(container))
        return nullptr;
    const QString id = container->getID();
    // The base id is the container's id without a closing ":c", so "W1:c" gives "W1".
    QString baseId = id;
    if (baseId.endsWith(QLatin1String(":c")))
        baseId.chop(2);
    const QString type = getIfcType(container);
    QList<model::Element*> collected;
    for (int i = 0; i < container->childCount(); ++i) {
        if (auto* object = dynamic_cast<GeometryBaseElement*>(container->childAt(i)))
            collected.append(object);
    }
    // Surfaces that belong to the container itself are taken out of the children and merged into
    // its body. For the id "W1:c" these are "W1" and ids beginning with "W1:c:" or "W1:c-:-". The
    // separator in the prefix matters: for a container "W1", the surface "W1:2" is its own but
    // "W10" is a child.
    QList<Surface*> own;
    for (auto it = collected.begin(); it != collected.end();) {
        auto* surface = dynamic_cast<Surface*>(*it);
        const QString childId = surface ? surface->getID() : QString();
        if (surface
            && (childId == baseId || childId.startsWith(id + QLatin1Char(':'))
                || childId.startsWith(id + QLatin1String("-:-")))) {
            own.append(surface);
            m_processedElements.insert(surface);
            // erase returns the element after the removed one, so the iterator moves on only in
            // the other branch.
            it = collected.erase(it);
        } else {
            ++it;
        }
    }
    const geometry3D::Point origin = originOf(container);
    Instance* body = builder.createBodyShape(own, origin, m_options.currentMaterials);
    Instance* placement = placementAt(parent, origin, builder);
    // When a current model is set, the namespace is taken off the id given to the product, while
    // m_productsById keeps the full id, with any ":c".
    const QString productId = m_currentModel ? basic::removeNamespace(baseId) : baseId;
    Instance* product
        = builder.createProductByIfcType(parent, type, productId, container->getName(), true);
    m_productsById.insert(id, product);
    if (body)
        builder.set(product, "Representation", IfcModelFile::ref(body));
    builder.set(product, "ObjectPlacement", IfcModelFile::ref(placement));
    setTag(container, product, builder);
    writeProperties(container, product, builder);
    // The children come last because placementAt reads this product's ObjectPlacement, which has
    // to be set by then.
    for (model::Element* object : qAsConst(collected))
        writeElement(object, product, builder);
    return product;
}

} // namespace datamodelIFC
