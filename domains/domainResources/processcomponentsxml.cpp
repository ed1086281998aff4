/*
 * Reads and writes process component models as XML. In readProcessComponentsXml the root element
 * gives the model's ID and name, the ID mapping prepares the IDs, the rootItem builds the model
 * with its tree and the repository section then fills that model. Links are read apart by
 * readRelations, which looks up both ends in the project and so needs the components to be there
 * first. On the way out, writeProcessComponentItems records the elements it writes, and
 * writeRelations can take such a set to leave out links that lead elsewhere.
 */
#include "processcomponentsxml.h"

#include "processcomponentmodel.h"
#include "processcomponentproject.h"
#include "processcomponentrelation.h"
#include "processcomponents.h"

#include <model/fileobjectids.h>
#include <model/propertysections.h>
#include <model/repository.h>
#include <model/xmlreading.h>

#include <basic/identifiers.h>
#include <basic/openelements.h>
#include <basic/serializable.h>
#include <basic/textutils.h>

#include <basic/filenumbers.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainProcessComponents {

namespace {

using model::attributeText;
using model::isEndOf;
using model::isStartOf;
using model::mappedAttribute;

const QString rootElement = QStringLiteral("processcomponents");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString repositoryElement = QStringLiteral("repository");
const QString rootItemElement = QStringLiteral("rootItem");
const QString itemElement = QStringLiteral("pcItem");
const QString containerElement = QStringLiteral("container");
const QString linkSectionElement = QStringLiteral("linkSection");
const QString locationLinkSectionElement = QStringLiteral("linkSectionLocation");
const QString linkElement = QStringLiteral("link");
const QString lagElement = QStringLiteral("lag");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");
const QString sourceIdAttribute = QStringLiteral("sourceID");
const QString prefixAttribute = QStringLiteral("pre");
const QString commentAttribute = QStringLiteral("cmt");
const QString tradeAttribute = QStringLiteral("trade");
const QString orderFlagAttribute = QStringLiteral("orderflag");
const QString rateAttribute = QStringLiteral("rate");
const QString rateAvgAttribute = QStringLiteral("rateAvg");
const QString rateMinAttribute = QStringLiteral("rateMin");
const QString rateMaxAttribute = QStringLiteral("rateMax");
const QString formulaAttribute = QStringLiteral("qtyFormula");
const QString unitAttribute = QStringLiteral("qtyUoM");
const QString orderAttribute = QStringLiteral("order");
const QString resourceAttribute = QStringLiteral("res");
// The same text as prefixAttribute: on a link "pre" is the predecessor's ID, on an item it is the
// prefix.
const QString predecessorAttribute = QStringLiteral("pre");
const QString successorAttribute = QStringLiteral("suc");
const QString typeAttribute = QStringLiteral("type");
const QString lagAttribute = QStringLiteral("lag");
const QString missingSide = QStringLiteral("-");

// Keeps six significant digits: 1234.5678 is written as 1234.57, so a value read back can differ
// slightly.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// A missing or unreadable number is 0.
double numberAttribute(const QXmlStreamReader& reader, const QString& name)
{
    return basic::plainNumber(reader.attributes().value(name));
}

void readBaseTexts(const QXmlStreamReader& reader, ProcessComponentBaseElement* element)
{
    element->setComment(attributeText(reader, commentAttribute));
    element->setPrefix(attributeText(reader, prefixAttribute));
}

void readComponentFields(
    const QXmlStreamReader& reader, ProcessComponent* component, const model::IdMapping& mapping)
{
    readBaseTexts(reader, component);
    component->setSourceId(mappedAttribute(reader, sourceIdAttribute, mapping));
    component->setTrade(attributeText(reader, tradeAttribute));
    // A missing attribute sets 0 and so replaces the default of the class, which is 1.0 for this
    // rate.
    component->setProductionRate(numberAttribute(reader, rateAttribute));
    component->setProductionRateAvg(numberAttribute(reader, rateAvgAttribute));
    component->setProductionRateMin(numberAttribute(reader, rateMinAttribute));
    component->setProductionRateMax(numberAttribute(reader, rateMaxAttribute));
    component->setQuantityFormula(attributeText(reader, formulaAttribute));
    component->setQuantityUnit(attributeText(reader, unitAttribute));
    component->setResource(numberAttribute(reader, resourceAttribute));
    component->setOrderKeysText(attributeText(reader, orderAttribute));
    // Switching the flag on also marks the process components above, so a parent read as off turns
    // on when a child is on. The children have to be read after this: switching a parent off later
    // would clear their flags.
    component->setOrderFlag(basic::toBool(attributeText(reader, orderFlagAttribute)));
}

// Reads the elements nested in the current one, up to its end tag, below the parent.
void readChildren(QXmlStreamReader& reader, ProcessComponentModel* model,
    ProcessComponentBaseElement* parent, model::IdMapping& mapping)
{
    // Holds the chain of open elements in place of recursion. With B nested in A, A is opened
    // below the parent and B below A; each end tag closes one level, and the loop ends when the
    // parent itself is closed.
    basic::OpenElements<ProcessComponentBaseElement*> open(parent);
    while (!open.isEmpty()) {
        // False at the end tag of the innermost open element, and after an error.
        if (!reader.readNextStartElement()) {
            // After a read error each round ends up here, so the chain still empties and the loop
            // stops.
            open.close();
            continue;
        }
        parent = open.parent();
        ProcessComponentBaseElement* element = nullptr;
        if (reader.name() == itemElement) {
            auto* component = new ProcessComponent(parent,
                model::takeObjectId(
                    mapping, attributeText(reader, idAttribute), model->getRepository()),
                attributeText(reader, nameAttribute));
            readComponentFields(reader, component, mapping);
            element = component;
        } else if (reader.name() == containerElement) {
            element = new Container(parent,
                model::takeObjectId(
                    mapping, attributeText(reader, idAttribute), model->getRepository()),
                attributeText(reader, nameAttribute));
            readBaseTexts(reader, element);
        }
        if (!element) {
            // Passes over an unknown element with all it contains. Otherwise its end tag would
            // close the wrong level and items inside it would land under the current parent.
            reader.skipCurrentElement();
            continue;
        }
        model::addFileObject(*model->getRepository(), element);
        open.open(element);
    }
}

// The model of the "rootItem" the reader stands on, with its tree.
ProcessComponentModel* readRootItem(QXmlStreamReader& reader, const QString& modelId,
    const QString& modelName, model::IdMapping& mapping)
{
    auto* model = new ProcessComponentModel(
        modelId, modelName, model::takeRootId(mapping, attributeText(reader, idAttribute)));
    model->getMetaData().clearModified();
    ProcessComponent* root = model->getRootItem();
    readComponentFields(reader, root, mapping);
    model->setName(attributeText(reader, nameAttribute));
    readChildren(reader, model, root, mapping);
    // References to components of the same file that were renewed after them follow them.
    if (!mapping.renewedIds().isEmpty()) {
        // Say A names X as its source and is read before X. If X is then renewed as Y, A still
        // holds X until this pass sets it to Y. The whole tree has to be read by then.
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (auto* component = dynamic_cast<ProcessComponent*>(object))
                component->setSourceId(mapping.renewedId(component->getSourceId()));
        }
    }
    return model;
}

void writeLinks(QXmlStreamWriter& writer, const QString& sectionName,
    const ProcessComponentRelation& relation, const QSet<const model::IObject*>& objects)
{
    writer.writeStartElement(sectionName);
    for (const ProcessComponentLink* link : relation.getAllLinks()) {
        const ProcessComponent* predecessor = link->getPredecessor();
        const ProcessComponent* successor = link->getSuccessor();
        // An empty set means no filter, so each link is written. Otherwise both ends have to be in
        // the set, which drops links leading out of the chosen objects.
        if (!objects.isEmpty() && (!objects.contains(predecessor) || !objects.contains(successor)))
            continue;
        writer.writeStartElement(linkElement);
        // Links carry the IDs themselves, not the index texts that the mapper gives the items. An
        // end that is null is written as "-".
        writer.writeAttribute(
            predecessorAttribute, predecessor ? predecessor->getID() : missingSide);
        writer.writeAttribute(successorAttribute, successor ? successor->getID() : missingSide);
        link->getLag().writeXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Ignores case, so "FS" and "fs" mean the same. Other text gives LinkNotSet and no error.
int linkTypeOf(const QString& text)
{
    const QString type = text.toLower();
    if (type == QLatin1String("ss"))
        return model::LagInfo::StartToStart;
    if (type == QLatin1String("sf"))
        return model::LagInfo::StartToFinish;
    if (type == QLatin1String("fs"))
        return model::LagInfo::FinishToStart;
    if (type == QLatin1String("ff"))
        return model::LagInfo::FinishToFinish;
    return model::LagInfo::LinkNotSet;
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeProcessComponentItems(QXmlStreamWriter& writer,
    const ProcessComponentBaseElement* element, const model::IdIndexMapper& mapper,
    QSet<const model::IObject*>& written, const QString& elementName)
{
    // The element name passed in counts for this element alone, and only if it is a process
    // component. A root can thus be written as "rootItem" while the components below it become
    // "pcItem" and containers "container".
    const auto* component = dynamic_cast<const ProcessComponent*>(element);
    writer.writeStartElement(component ? elementName : containerElement);
    writer.writeAttribute(idAttribute, mapper.indexText(element->getID()));
    writer.writeAttribute(nameAttribute, basic::xmlSafeText(element->getName()));
    if (component && !component->getSourceId().isEmpty())
        writer.writeAttribute(sourceIdAttribute, mapper.indexText(component->getSourceId()));
    writer.writeAttribute(prefixAttribute, basic::xmlSafeText(element->getPrefix()));
    writer.writeAttribute(commentAttribute, basic::xmlSafeText(element->getComment()));
    // Containers have none of these fields; readChildren takes just ID, name, prefix and comment
    // from them.
    if (component) {
        writer.writeAttribute(tradeAttribute, basic::xmlSafeText(component->getTrade()));
        writer.writeAttribute(orderFlagAttribute, basic::boolToString(component->getOrderFlag()));
        writer.writeAttribute(rateAttribute, number(component->getProductionRate()));
        writer.writeAttribute(rateAvgAttribute, number(component->getProductionRateAvg()));
        writer.writeAttribute(rateMinAttribute, number(component->getProductionRateMin()));
        writer.writeAttribute(rateMaxAttribute, number(component->getProductionRateMax()));
        writer.writeAttribute(
            formulaAttribute, basic::xmlSafeText(component->getQuantityFormula()));
        writer.writeAttribute(unitAttribute, basic::xmlSafeText(component->getQuantityUnit()));
        writer.writeAttribute(orderAttribute, basic::xmlSafeText(component->getOrderKeysText()));
        writer.writeAttribute(resourceAttribute, number(component->getResource()));
    }
    // Noted for the caller, who can pass the set on to writeRelations so that no link names an
    // element that was not written.
    written.insert(element);
    for (int i = 0; i < element->childCount(); ++i) {
        if (const auto* child
            = dynamic_cast<const ProcessComponentBaseElement*>(element->getChildObject(i)))
            writeProcessComponentItems(writer, child, mapper, written, itemElement);
    }
    writer.writeEndElement();
}

ProcessComponentModel* readProcessComponentsXml(
    const QString& path, ProcessComponentProject* project, int& status)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        status = -1;
        return nullptr;
    }
    // Stays 1 unless the ID mapping reports a negative status or the XML is broken; the -2 for
    // broken XML is set last and wins. A status of 1 does not promise a model, since a document
    // without a rootItem gives null.
    status = 1;
    QXmlStreamReader reader(&file);
    model::IdMapping mapping;
    mapping.setRenewIds(project);
    ProcessComponentModel* model = nullptr;
    QString modelId;
    QString modelName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isStartOf(reader, rootElement)) {
            modelId = attributeText(reader, idAttribute);
            modelName = attributeText(reader, nameAttribute);
            // The project already has a model of this ID, so the one being read gets a new ID and
            // both can exist side by side.
            if (project && project->getModel(modelId))
                modelId = basic::createId();
        } else if (isStartOf(reader, model::idMappingElementName())) {
            // The mapping has to come before the rootItem in the document, because IDs are
            // resolved while the items are read. A negative status is kept, but reading goes on.
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
            if (mappingStatus < 0)
                status = mappingStatus;
        } else if (isStartOf(reader, rootItemElement) && !model) {
            // Only the first rootItem makes a model.
            model = readRootItem(reader, modelId, modelName, mapping);
        } else if (isStartOf(reader, repositoryElement) && model) {
            int repositoryStatus = 0;
            // Reads into the model's repository, so a repository section that comes before the
            // rootItem is passed over.
            model::readRepository(
                reader, DomainBit, mapping, *model->getRepository(), repositoryStatus);
        }
    }
    if (reader.hasError())
        status = -2;
    // The model is not added to the project here; that is left to the caller. After a read error
    // it can hold just the part of the tree read so far.
    return model;
}

void writeRelations(int& status, QXmlStreamWriter& writer, ProcessComponentProject* project,
    const QSet<const model::IObject*>& objects)
{
    status = 0;
    // Both sections have the same form and are written even without links; the section name alone
    // tells the two relations apart.
    writeLinks(writer, linkSectionElement, project->getRelation(), objects);
    writeLinks(writer, locationLinkSectionElement, project->getLocationRelation(), objects);
}

void readRelations(QXmlStreamReader& reader, ProcessComponentProject* project,
    const QString& sectionName, ProcessComponentRelation& relation, const model::IdMapping& mapping)
{
    // Expects the reader at or before the links of the section and stops at the section's end tag,
    // at the end of the document or on an error.
    while (!reader.atEnd() && !isEndOf(reader, sectionName)) {
        reader.readNext();
        if (!isStartOf(reader, linkElement))
            continue;
        model::LagInfo lag;
        const QString type = attributeText(reader, typeAttribute);
        // A link can give its lag in attributes: type="fs" with lag="30" is finish-start with 30
        // minutes. A nested lag element is read afterwards into the same variable.
        if (!type.isEmpty()) {
            lag.unit = model::LagInfo::UnitMinutes;
            lag.value = basic::plainInteger(reader.attributes().value(lagAttribute));
            lag.type = linkTypeOf(type);
        }
        // Both ends are looked up now, because the link's attributes are gone once the reader
        // moves on to the nested elements.
        model::IObject* predecessor
            = project->findObject(mappedAttribute(reader, predecessorAttribute, mapping), nullptr);
        model::IObject* successor
            = project->findObject(mappedAttribute(reader, successorAttribute, mapping), nullptr);
        while (!reader.atEnd() && !isEndOf(reader, linkElement)) {
            reader.readNext();
            if (isStartOf(reader, lagElement))
                lag.readXml(reader);
        }
        if (predecessor && successor) {
            // An object of another kind becomes null in the cast, and addSuccessor then adds
            // nothing. A pair listed twice ends up as one link with the later lag.
            relation.addSuccessor(dynamic_cast<ProcessComponent*>(predecessor),
                dynamic_cast<ProcessComponent*>(successor), lag);
        }
    }
}

} // namespace domainProcessComponents
