/*
 * Writes the object section and the extended object section of a zrixml document from the geometry
 * models. Section tags, materials and properties go straight to the QXmlStreamWriter, while the
 * object hierarchy and the reference elements are built as bytes by an XmlBytesWriter and spliced
 * into the same document by a HierarchyBytes scope. That scope has to end before the stream writer
 * is used again, or the output would come out of order. The walk goes from root containers through
 * writeChild, which applies the export options and cuts the bytes into pieces, to one method per
 * kind of element. Cancelling stops the walk between elements, yet the walk still closes each
 * element it has opened.
 */
#include <datamodelZri/zriwriter.h>

#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrinames.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <QDebug>
#include <QXmlStreamWriter>

namespace datamodelZri {

using domainGeometry3D::GenericElement;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::ObjectAlignment;
using domainGeometry3D::ObjectLines;
using domainGeometry3D::ObjectPoint;
using domainGeometry3D::ObjectText;
using domainGeometry3D::Surface;

namespace {

// The names mix two kinds: composite, negative and mRot are attributes, the others are elements.
const QLatin1String containerElement("container");
const QLatin1String composite("composite");
const QLatin1String object3D("object3D");
const QLatin1String negative("negative");
const QLatin1String objectLines("objectLines");
const QLatin1String objectText("objectText");
const QLatin1String objectPoint("objectPoint");
const QLatin1String objectAlignment("objectAlignment");
const QLatin1String genericObject("genericObject");
const QLatin1String objectProxy("objectProxy");
const QLatin1String mRot("mRot");

// The surfaces among the element's children, openings included, in child order.
QList<Surface*> childSurfaces(const Surface& surface)
{
    QList<Surface*> surfaces;
    for (int i = 0; i < surface.countedChildCount(); ++i) {
        // The cast gives null for a child of another kind, which is left out of the list.
        if (auto* child = dynamic_cast<Surface*>(surface.childAt(i)))
            surfaces.append(child);
    }
    return surfaces;
}

Surface* parentSurface(const Surface& surface)
{
    // Null for a surface without a parent and for one whose parent is no surface, such as a
    // surface directly in a container. writeObject3D then writes no reference to a host.
    model::IContainer* parent = surface.getParent();
    return parent ? dynamic_cast<Surface*>(parent->getObject()) : nullptr;
}

} // namespace

// The elements of a part of the object section (the hierarchy below the root containers, the
// reference elements), written as bytes and put into the document in pieces as they grow, at
// the depth of the section's children. At the end the stream writer stands after them, where
// a sibling of theirs follows, unless the section ends first (finishSection).
struct ZriWriter::HierarchyBytes
{
    // One value serves both uses, so the object section and the extended object section have to
    // sit at the same depth in the document.
    static const int depth = 2;

    // The members are initialized in the order of their declaration, the insertion before the
    // bytes writer.
    HierarchyBytes(ZriWriter& owner, QXmlStreamWriter& stream)
        : owner(owner)
        , insertion(stream, depth)
        , writer(XmlBytesWriter::forStream(stream, depth))
    {
        // This lets writeChild hand over pieces while the hierarchy is still growing. The pointer
        // leads into this object, so only one HierarchyBytes may live per ZriWriter at a time: a
        // second one would replace the pointer and clear it at its own end.
        owner.m_hierarchyInsertion = &insertion;
    }
    ~HierarchyBytes()
    {
        // The insertion dies with this object, so the writer must not keep pointing at it.
        owner.m_hierarchyInsertion = nullptr;
        // An element begun with writeEmptyElement still takes attributes after the call, so the
        // last one has to be closed here before the remaining bytes are taken.
        writer.finishEmptyElement();
        insertion.insert(writer.takeBytes());
        if (sectionEnds)
            insertion.finish();
        else
            insertion.finishBeforeSibling();
        if (writer.hasEncodingError())
            insertion.reportEncodingError();
    }
    // Call this before the scope ends, when the section's end tag is the next thing the stream
    // writes.
    void finishSection() { sectionEnds = true; }

    ZriWriter& owner;
    XmlBytesInsertion insertion;
    XmlBytesWriter writer;
    // False suits the object section, where the properties follow the hierarchy as a sibling.
    bool sectionEnds = false;
};

// --- Material section ---

void ZriWriter::writeMaterialSection(Model* model, QXmlStreamWriter& writer)
{
    // Stays empty in a full export, where writeMaterials does not look at it.
    QSet<Material*> visibleMaterials;
    if (m_exportOptions.visibleOnly) {
        // A visible-only export without a model writes no material section at all, not even an
        // empty one. A full export needs no model here, since the materials come from
        // m_materialList.
        if (!model)
            return;
        collectVisibleMaterials(model, visibleMaterials);
    }
    progressStatus(tr("[%1] Writing 'materialSection' ... ")
                       .arg(model ? model->getMetaData().getProjectFileName() : QString()));
    writeMaterials(visibleMaterials, writer);
}

// The materials visible in any of the models are gathered in one set, so a material that several
// models share is still written once per entry of m_materialList.
void ZriWriter::writeMaterialSection(const QList<Model*>& models, QXmlStreamWriter& writer)
{
    QSet<Material*> visibleMaterials;
    if (m_exportOptions.visibleOnly) {
        for (Model* model : models)
            collectVisibleMaterials(model, visibleMaterials);
    }
    progressStatus(tr("Writing Material Section ... "));
    writeMaterials(visibleMaterials, writer);
}

void ZriWriter::writeMaterials(const QSet<Material*>& visibleMaterials, QXmlStreamWriter& writer)
{
    writer.writeStartElement(names::materialSection);
    writer.writeAttribute(names::version, QStringLiteral("1.4"));
    // m_materialList decides both content and order: a visible material that is not in the list is
    // not written. The list therefore has to be filled before this call.
    for (Material* material : qAsConst(m_materialList)) {
        if (m_exportOptions.visibleOnly && !visibleMaterials.contains(material))
            continue;
        domainGeometry3D::writeMaterialXml(indexText(material->getID()), *material, writer);
    }
    writer.writeEndElement();
}

// --- Object section ---

void ZriWriter::writeObjectSection(Model* model, QXmlStreamWriter& writer)
{
    writeObjectSectionStart(writer);
    progressMessage(tr("- Writing materials ..."));
    writeMaterialSection(model, writer);
    progressMessage(tr("- Writing object hierarchy ..."));
    {
        // The block ends the hierarchy's scope before the properties are written: its destructor
        // puts the remaining bytes into the document and leaves the stream behind them.
        HierarchyBytes hierarchy(*this, writer);
        writeRootContainers(model, hierarchy.writer);
    }
    progressMessage(tr("- Writing properties ..."));
    writeProperties(model, writer);
    writer.writeEndElement();
}

void ZriWriter::writeObjectSection(
    const QList<Model*>& models, QXmlStreamWriter& writer, const QString& commonRootId)
{
    writeObjectSectionStart(writer);
    progressMessage(tr("- Writing materials ..."));
    writeMaterialSection(models, writer);
    progressMessage(tr("- Writing object hierarchy ..."));
    {
        HierarchyBytes hierarchy(*this, writer);
        // Without a common root id, each model keeps its own root containers. With one, they all
        // become plain containers below a single root container.
        if (commonRootId.isEmpty()) {
            for (Model* model : models)
                writeRootContainers(model, hierarchy.writer);
        } else {
            writeCommonRoot(models, hierarchy.writer, commonRootId);
        }
    }
    progressMessage(tr("- Writing properties ..."));
    writeProperties(models, writer);
    writer.writeEndElement();
}

// Leaves the section element open; both forms of writeObjectSection close it after the properties.
void ZriWriter::writeObjectSectionStart(QXmlStreamWriter& writer)
{
    writer.writeStartElement(names::objectSection);
    writer.writeAttribute(names::unit, QStringLiteral("m"));
    writer.writeAttribute(names::version, QStringLiteral("1.4"));
}

void ZriWriter::writeCommonRoot(
    const QList<Model*>& models, XmlBytesWriter& writer, const QString& commonRootId)
{
    writer.writeStartElement(names::rootContainer);
    writer.writeAttribute(names::id, indexText(commonRootId));
    writer.writeAttribute(names::name, QStringLiteral("CommonRoot"));
    writeRootPlacement(writer);
    // Turns false when the export is cancelled. The remaining models then add nothing, but the
    // common root still gets its end tag.
    bool going = true;
    for (Model* model : models) {
        const model::IContainer* root = model->getRootContainer();
        const int count = root->countedChildCount();
        for (int i = 0; going && i < count; ++i) {
            auto* child = dynamic_cast<GeometricContainer*>(root->childAt(i));
            if (!child) {
                qDebug() << "ERROR: not a container!";
                continue;
            }
            // An empty root container is left out here, whereas writeRootContainers writes it.
            if (child->countedChildCount() == 0)
                continue;
            // The model's name replaces that of its root container. The number is the position
            // among all root children, skipped ones included: a model "A" with three roots, the
            // second of them empty, gives "A 1" and "A 3", and a model with a single root gives
            // just "A".
            const QString name = count < 2
                ? model->getName()
                : QStringLiteral("%1 %2").arg(model->getName()).arg(i + 1);
            going = writeContainer(child, writer, name);
        }
    }
    writer.writeEndElement();
}

void ZriWriter::writeRootContainers(Model* model, XmlBytesWriter& writer)
{
    const model::IContainer* root = model->getRootContainer();
    for (int i = 0; i < root->countedChildCount(); ++i) {
        if (isBeyondFirstRoot(root, i))
            continue;
        // Each root container is closed by its own call, so returning here leaves no element open.
        if (isCancelled())
            return;
        if (auto* container = dynamic_cast<GeometricContainer*>(root->childAt(i)))
            writeRootContainer(container, writer);
        else
            qDebug() << "ERROR: not a root container!";
    }
}

void ZriWriter::writeRootContainer(GeometricContainer* container, XmlBytesWriter& writer)
{
    writer.writeStartElement(names::rootContainer);
    writeIdAndName(*container, writer);
    writeRootPlacement(writer);
    for (int i = 0; i < container->countedChildCount(); ++i) {
        // False means cancelled: the loop ends, but the end tag below is still written.
        if (!writeChild(container->childAt(i), writer))
            break;
    }
    writer.writeEndElement();
}

void ZriWriter::writeRootPlacement(XmlBytesWriter& writer)
{
    // The rotation is the identity matrix, so only the translation places the root.
    writer.writeAttribute(mRot, QLatin1String("1 0 0 0 1 0 0 0 1"));
    QString translation = QStringLiteral("0 0 0");
    if (m_exportOptions.writeTranslation && m_geometryProject) {
        const domainGeometry::LocationData& location = m_geometryProject->getLocationData();
        if (location.globalRefPointSet()) {
            // The offset leads from the model's reference point to the global one. With a global
            // point of (1000, 2000, 50) and a model point of (100, 0, 0) it is (900, 2000, 50).
            // Without the option, a geometry project or a global point it stays "0 0 0".
            const geometry3D::Point offset = location.globalRefPoint() - location.modelRefPoint();
            translation
                = QStringLiteral("%1 %2 %3")
                      .arg(formatFixed(offset.x), formatFixed(offset.y), formatFixed(offset.z));
        }
    }
    writer.writeAttribute(names::vTrans, translation);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool ZriWriter::writeChild(model::IContainerObject* child, XmlBytesWriter& writer)
{
    // The result tells the caller whether to go on with the next child. It is false only after
    // cancelling; a child that was filtered out still gives true.
    if (isCancelled())
        return false;
    // Finished bytes move into the document once they reach the piece size, which keeps the buffer
    // from growing with the whole model. The check comes before the child is written, so a piece
    // can exceed that size by what the previous child added.
    if (m_hierarchyInsertion && writer.byteCount() >= XmlBytesInsertion::pieceBytes)
        m_hierarchyInsertion->insert(writer.takeBytes());
    if (auto* proxy = dynamic_cast<GeometricProxy*>(child)) {
        // Every proxy is written, whether its target is shown or resolved: the file must not
        // depend on the view. Visible-only exports leave proxies out altogether.
        if (!m_exportOptions.visibleOnly && m_exportOptions.exportProxies)
            writeObjectProxy(proxy, writer);
        return !isCancelled();
    }
    if (auto* subContainer = dynamic_cast<GeometricContainer*>(child))
        return passesExportFilter(child) ? writeContainer(subContainer, writer) : true;
    if (auto* surface = dynamic_cast<Surface*>(child)) {
        // The child surfaces are written from within their host's call, so passing over a host
        // would drop them too. A host that fails the filter is therefore still written when
        // m_visibleContainers holds it.
        if (passesExportFilter(child) || m_visibleContainers.contains(child))
            writeSurface(surface, writer);
        return true;
    }
    if (passesExportFilter(child))
        writeElement(child, writer);
    return true;
}

// Picks the method by the element's kind and applies no filter of its own, so callers have to
// filter first. False means that the node is of no kind handled here, a container for example, and
// that nothing was written.
bool ZriWriter::writeElement(model::IContainerObject* node, XmlBytesWriter& writer)
{
    if (auto* surface = dynamic_cast<Surface*>(node))
        writeSurface(surface, writer);
    else if (auto* lines = dynamic_cast<ObjectLines*>(node))
        writeObjectLines(lines, writer);
    else if (auto* text = dynamic_cast<ObjectText*>(node))
        writeObjectText(text, writer);
    else if (auto* point = dynamic_cast<ObjectPoint*>(node))
        writeObjectPoint(point, writer);
    else if (auto* alignment = dynamic_cast<ObjectAlignment*>(node))
        writeObjectAlignment(alignment, writer);
    else if (auto* generic = dynamic_cast<GenericElement*>(node))
        writeGenericObject(generic, writer);
    else
        return false;
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool ZriWriter::writeContainer(GeometricContainer* container, XmlBytesWriter& writer)
{
    // The form with a name exists for writeCommonRoot, which names containers after their model.
    return writeContainer(container, writer, container->getName());
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool ZriWriter::writeContainer(
    GeometricContainer* container, XmlBytesWriter& writer, const QString& name)
{
    writer.writeStartElement(containerElement);
    writer.writeAttribute(names::id, indexText(container->getID()));
    writer.writeAttribute(names::name, name);
    if (container->isComposite())
        writer.writeAttribute(composite, names::trueText);
    // The reference element is no child of the container. Only its id is given here; the element
    // itself comes from writeReferenceElements.
    if (const GeometricElement* reference = container->getReference())
        writer.writeAttribute(names::refId, indexText(reference->getID()));
    bool going = true;
    for (int i = 0; going && i < container->countedChildCount(); ++i)
        going = writeChild(container->childAt(i), writer);
    // Reached after cancelling as well, so the tags stay balanced while false travels up through
    // the enclosing containers.
    writer.writeEndElement();
    return going;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::writeSurface(Surface* surface, XmlBytesWriter& writer)
{
    // Take a host H with a part P and an opening O that is no part. Mode 1 writes a container H
    // holding P and O, with O referring to P. Mode 2 writes H and O and skips P. Any other mode
    // writes H, P and O, the latter two referring to H.
    if (m_exportOptions.surfaceMode == 1 && surface->hasCompositeParts())
        writeCompositeSurface(surface, writer);
    else
        writeObject3D(surface, writer);
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
bool ZriWriter::writeObject3D(Surface* surface, XmlBytesWriter& writer)
{
    // Returning here also leaves out whatever hangs below the part.
    if (m_exportOptions.surfaceMode == 2 && surface->isCompositePart()) {
        qDebug("<%s> INFO: sub part skipped!", Q_FUNC_INFO);
        return true;
    }
    writer.writeEmptyElement(object3D);
    writeIdAndMaterial(*surface, writer);
    // These attributes have to precede the loop over the children, as they belong to the element
    // started last. A part that is no opening also refers to its host, with a negative flag of
    // false.
    if (const Surface* host = parentSurface(*surface)) {
        writer.writeAttribute(negative, formatBool(surface->isOpening()));
        writer.writeAttribute(names::refId, indexText(host->getID()));
    }
    const QList<Surface*> children = childSurfaces(*surface);
    // The object3D element is empty, so child surfaces follow it as siblings and only their refId
    // tells the nesting. A host thus always comes before the surfaces that refer to it.
    for (Surface* child : children) {
        // A hidden child is passed over together with everything below it.
        if (m_exportOptions.visibleOnly && isHidden(child))
            continue;
        writeSurface(child, writer);
    }
    return true;
}

// The surface itself becomes a container carrying its id and name, and its child surfaces become
// the object3D elements inside.
bool ZriWriter::writeCompositeSurface(Surface* surface, XmlBytesWriter& writer)
{
    writer.writeStartElement(containerElement);
    writeIdAndName(*surface, writer);
    writer.writeAttribute(composite, names::trueText);
    const Surface* reference = nullptr;
    QList<Surface*> openings;
    const QList<Surface*> children = childSurfaces(*surface);
    for (Surface* child : children) {
        if (m_exportOptions.visibleOnly && isHidden(child))
            continue;
        // Openings wait until all parts are written, because they need a part to refer to and may
        // come before it among the children.
        if (child->isOpening()) {
            openings.append(child);
            continue;
        }
        writer.writeEmptyElement(object3D);
        writeIdAndMaterial(*child, writer);
        // The first part written serves all openings. Children opening 5, part 6 and part 7 come
        // out as 6, 7 and then 5 with a refId of 6.
        if (!reference)
            reference = child;
    }
    // With openings but no part written, the openings are left out and the container stays without
    // them. With neither, the loop below does not run, so the null reference is not touched.
    if (!reference && !openings.isEmpty()) {
        qDebug("<%s> ERROR, cannot assign opening to new reference surface!", Q_FUNC_INFO);
    } else {
        for (const Surface* opening : qAsConst(openings)) {
            writer.writeEmptyElement(object3D);
            writeIdAndMaterial(*opening, writer);
            writer.writeAttribute(negative, names::trueText);
            writer.writeAttribute(names::refId, indexText(reference->getID()));
        }
    }
    writer.writeEndElement();
    return true;
}

bool ZriWriter::writeObjectLines(ObjectLines* element, XmlBytesWriter& writer)
{
    writer.writeEmptyElement(objectLines);
    // The name comes before the material here, while writeIdAndMaterial puts it after. Parsers see
    // no difference, but changing the order changes the bytes of the files.
    writeIdAndName(*element, writer);
    writer.writeAttribute(names::matId, materialIndexText(*element));
    return true;
}

bool ZriWriter::writeObjectText(ObjectText* element, XmlBytesWriter& writer)
{
    writer.writeEmptyElement(objectText);
    writeIdAndMaterial(*element, writer);
    return true;
}

bool ZriWriter::writeObjectPoint(ObjectPoint* element, XmlBytesWriter& writer)
{
    writer.writeEmptyElement(objectPoint);
    writeIdAndName(*element, writer);
    writer.writeAttribute(names::matId, materialIndexText(*element));
    const geometry3D::Point* point = element->getPoint();
    // An element without a point gets the coordinates of a default Point, so the three attributes
    // are always present.
    const geometry3D::Point position = point ? *point : geometry3D::Point();
    writer.writeAttribute(QLatin1String("x"), formatFixed(position.x));
    writer.writeAttribute(QLatin1String("y"), formatFixed(position.y));
    writer.writeAttribute(QLatin1String("z"), formatFixed(position.z));
    return true;
}

bool ZriWriter::writeObjectAlignment(ObjectAlignment* element, XmlBytesWriter& writer)
{
    writer.writeEmptyElement(objectAlignment);
    writeIdAndName(*element, writer);
    writer.writeAttribute(QLatin1String("len"), formatGeneral(element->getLength()));
    // This is the alignment's own version, under the same attribute name that the sections use for
    // theirs.
    writer.writeAttribute(names::version, QString::number(element->getVersion()));
    writer.writeAttribute(QLatin1String("type"), QString::number(element->getAlignmentType()));
    writer.writeAttribute(QLatin1String("staStart"), formatGeneral(element->getStationStart()));
    writer.writeAttribute(names::matId, materialIndexText(*element));
    return true;
}

bool ZriWriter::writeGenericObject(GenericElement* element, XmlBytesWriter& writer)
{
    writer.writeEmptyElement(genericObject);
    writeIdAndName(*element, writer);
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::writeObjectProxy(GeometricProxy* proxy, XmlBytesWriter& writer)
{
    writer.writeStartElement(objectProxy);
    writeIdAndName(*proxy, writer);
    const model::Element* target = proxy->getReferencedObject();
    // An unresolved proxy falls back on the id it keeps for its target, so the link survives in
    // the file.
    writer.writeAttribute(
        names::refId, indexText(target ? target->getID() : proxy->getReferencedId()));
    // Nothing is handed to the document inside a proxy, because the piece size is checked in
    // writeChild alone. The proxy's bytes wait for the next call of it or for the end of the
    // scope.
    for (int i = 0; i < proxy->countedChildCount() && !isCancelled(); ++i) {
        model::IContainerObject* child = proxy->childAt(i);
        if (auto* nested = dynamic_cast<GeometricProxy*>(child)) {
            if (m_exportOptions.exportProxies)
                writeObjectProxy(nested, writer);
        } else {
            // The children of a proxy are not tested against the export filter. A container among
            // them is passed over, since writeElement does not know that kind.
            writeElement(child, writer);
        }
    }
    writer.writeEndElement();
}

// --- Extended object section ---

void ZriWriter::writeExtendedObjectSection(Model* model, QXmlStreamWriter& writer)
{
    progressStatus(tr("[%1] Writing 'extendedObjectSection' ... ").arg(m_writerLabel));
    writeReferenceSection({model}, writer);
}

void ZriWriter::writeExtendedObjectSection(const QList<Model*>& models, QXmlStreamWriter& writer)
{
    progressStatus(tr("Writing Extended Object Section ... "));
    writeReferenceSection(models, writer);
}

void ZriWriter::writeReferenceSection(const QList<Model*>& models, QXmlStreamWriter& stream)
{
    stream.writeStartElement(names::extendedObjectSection);
    stream.writeAttribute(names::version, QStringLiteral("1.5"));
    {
        HierarchyBytes references(*this, stream);
        for (Model* model : models)
            writeReferenceElements(model->getRoot(), references.writer);
        // The section's end tag comes next and no sibling does, unlike in the object section. This
        // has to be set before the block ends, as the destructor acts on it.
        references.finishSection();
    }
    stream.writeEndElement();
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::writeReferenceElements(GeometricContainer* container, XmlBytesWriter& writer)
{
    // A container's own reference comes first, then those of the containers below it, depth first.
    // Children that are no containers are passed over, since only containers have references.
    GeometricElement* reference = container->getReference();
    if (reference && !(m_exportOptions.visibleOnly && isHidden(reference)))
        writeElement(reference, writer);
    for (int i = 0; i < container->countedChildCount() && !isCancelled(); ++i) {
        if (auto* child = dynamic_cast<GeometricContainer*>(container->childAt(i)))
            writeReferenceElements(child, writer);
    }
}

// --- Attributes ---

QString ZriWriter::materialIndexText(const GeometricElement& element) const
{
    // The option chooses between the material an element has now and its original one; every matId
    // written here follows that choice.
    const Material* material
        = m_exportOptions.currentMaterials ? element.getMaterial() : element.getOriginalMaterial();
    // An element without a material, or with the stand-in that a reader gave it for none, is
    // written as the files have always written it; the readers give it the default of its kind.
    return material && !material->isStandIn() ? indexText(material->getID())
                                              : QStringLiteral("ERROR");
}

void ZriWriter::writeIdAndName(const model::IObject& object, XmlBytesWriter& writer)
{
    // Call this directly after starting the element: attributes go to the element started last.
    writer.writeAttribute(names::id, indexText(object.getID()));
    writer.writeAttribute(names::name, object.getName());
}

void ZriWriter::writeIdAndMaterial(const GeometricElement& element, XmlBytesWriter& writer)
{
    writer.writeAttribute(names::id, indexText(element.getID()));
    writer.writeAttribute(names::matId, materialIndexText(element));
    writer.writeAttribute(names::name, element.getName());
}

} // namespace datamodelZri
