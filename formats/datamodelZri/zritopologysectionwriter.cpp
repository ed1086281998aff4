#include <datamodelZri/zriwriter.h>

#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrinames.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <model/objectlinks.h>

#include <QXmlStreamWriter>
#include <QtDebug>

#include <algorithm>

namespace datamodelZri {

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;

namespace {

const int reportEvery = 50;
const QLatin1String metre("m");

bool byId(const model::IObject* a, const model::IObject* b)
{
    return a->getID() < b->getID();
}

// The level with the lowest identifier among the written levels linking to the object, or
// null. Levels of other structures are not in the document: a relation to one would be lost.
model::IObject* firstLinking(const model::ObjectToObjectSet& links, model::IObject* object,
    const QSet<model::IObject*>& writtenLevels)
{
    QSet<model::IObject*> levels;
    links.getLinkingObjects(object, levels);
    levels.intersect(writtenLevels);
    return levels.isEmpty() ? nullptr : *std::min_element(levels.cbegin(), levels.cend(), byId);
}

// The building-structure elements below the container, depth first.
// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectElements(const model::IContainer* container, QList<BuildingStructureElement*>& elements)
{
    for (int i = 0; i < container->countedChildCount(); ++i) {
        if (auto* element = dynamic_cast<BuildingStructureElement*>(container->childAt(i))) {
            elements.append(element);
            collectElements(element, elements);
        }
    }
}

// The height of a level: its plane, else the bottom of its box; false when it has neither.
bool levelHeight(const BuildingStructureElement& element, double& height)
{
    if (const geometry3D::Plane* plane = element.getPlane()) {
        height = plane->d;
        return true;
    }
    if (const geometry3D::BoundingBox* box = element.getBoundingBox()) {
        if (box->isValid()) {
            height = box->minZ;
            return true;
        }
    }
    return false;
}

} // namespace

void ZriWriter::writeTopologySection(BuildingStructureModel* model, QXmlStreamWriter& writer)
{
    progressStatus(
        tr("[%1] Writing 'topologySection' ... ").arg(model->getMetaData().getProjectFileName()));
    writer.writeStartElement(names::topologySection);
    writer.writeAttribute(names::version, names::topologyVersion);
    writer.writeStartElement(names::hRefs);
    writer.writeAttribute(names::unit, metre);

    progressMessage(tr("  - Writing HRef List ... "));
    const BuildingStructureElement* root = model->getRootElement();
    for (int i = 0; i < root->countedChildCount(); ++i) {
        if (auto* element = dynamic_cast<BuildingStructureElement*>(root->childAt(i)))
            writeHRef(element, writer);
    }
    progressMessage(tr("  - Writing HRefRel List ... "));
    writeHRefRelations(model, writer);

    writer.writeEndElement();
    writer.writeEndElement();
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriter::writeHRef(BuildingStructureElement* element, QXmlStreamWriter& writer)
{
    writer.writeEmptyElement(names::hRef);
    writer.writeAttribute(names::id, indexText(element->getID()));
    writer.writeAttribute(names::name, element->getName());
    double height = 0.0;
    if (levelHeight(*element, height))
        writer.writeAttribute(names::z, formatGeneral(height));
    for (int i = 0; i < element->countedChildCount(); ++i) {
        if (auto* child = dynamic_cast<BuildingStructureElement*>(element->childAt(i)))
            writeHRef(child, writer);
    }
}

void ZriWriter::writeHRefRelations(BuildingStructureModel* model, QXmlStreamWriter& writer)
{
    auto* project
        = dynamic_cast<domainBuildingStructure::BuildingStructureProject*>(model->getProject());
    if (!project)
        return;
    const model::ObjectToObjectSet& lowerLinks = *project->getLinkSet();
    const model::ObjectToObjectSet& upperLinks = *project->getSecondLinkSet();

    QList<BuildingStructureElement*> elements;
    collectElements(model->getRootElement(), elements);
    qDebug().noquote() << QStringLiteral("%1 hrefrel").arg(elements.size());
    QSet<model::IObject*> linked;
    QSet<model::IObject*> levels;
    for (BuildingStructureElement* element : qAsConst(elements)) {
        levels.insert(element);
        lowerLinks.getLinkedObjects(element, linked);
        upperLinks.getLinkedObjects(element, linked);
    }
    QList<model::IObject*> objects;
    // In identifier order, so that the file does not depend on the order of a set.
    // A hidden surface whose parts are shown is written for them, and so is its relation.
    for (model::IObject* object : model::sortedById(linked)) {
        if (!m_exportOptions.visibleOnly || isShown(dynamic_cast<model::Element*>(object))
            || m_visibleContainers.contains(dynamic_cast<model::IContainerObject*>(object)))
            objects.append(object);
    }

    const int count = objects.size();
    for (int i = 0; i < count; ++i) {
        if (i % reportEvery == 0) {
            progressStatus(tr("Writing href %1/%2 ... ").arg(i).arg(count));
            progressValue(double(i + 1) / count);
        }
        model::IObject* object = objects.at(i);
        writeHRefRel(object, firstLinking(lowerLinks, object, levels),
            firstLinking(upperLinks, object, levels), writer);
    }
}

void ZriWriter::writeHRefRel(
    model::IObject* object, model::IObject* lower, model::IObject* upper, QXmlStreamWriter& writer)
{
    writer.writeEmptyElement(names::hRefRel);
    writer.writeAttribute(names::refId, indexText(object->getID()));
    if (lower)
        writer.writeAttribute(names::hRefLower, indexText(lower->getID()));
    if (upper)
        writer.writeAttribute(names::hRefUpper, indexText(upper->getID()));
}

} // namespace datamodelZri
