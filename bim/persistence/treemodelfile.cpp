/*
 * Writes and reads the common frame of a model file and leaves the domain's own sections to
 * callbacks. On writing, the identifiers are numbered first, then the table, the sections and the
 * repository are written with those numbers. On reading, one loop over the start tags collects the
 * model's identifier, name and mapping, and hands them to the callback that builds the model. The
 * callbacks move the same reader, so whatever they consume is not seen by the loop.
 */
#include "treemodelfile.h"

#include "modellist.h"

#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

const QString elementSectionElement = QStringLiteral("elementSection");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");

} // namespace

bool isModelFileCurrent(const QString& folder, const model::IModel* model)
{
    return !model->getMetaData().isModified()
        && QFileInfo::exists(folder + QLatin1Char('/') + model->getMetaData().getProjectFileName());
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void registerSourceIds(
    const model::IContainer* container, model::IdIndexMapper& mapper, const SourceIdOf& sourceIdOf)
{
    // The container passed in may be an object itself; its reference is numbered here, before
    // those of its children. The number is not needed yet, getIndex is called for the entry it
    // makes in the table.
    if (const auto* object = dynamic_cast<const model::IObject*>(container)) {
        const QString sourceId = sourceIdOf(object);
        if (!sourceId.isEmpty())
            mapper.getIndex(sourceId);
    }
    for (int i = 0; i < container->childCount(); ++i) {
        model::IObject* object = container->getChildObject(i);
        // A child container handles its own reference in the recursive call, so only children that
        // are no containers are numbered in this loop.
        if (const auto* child = dynamic_cast<const model::IContainer*>(object)) {
            registerSourceIds(child, mapper, sourceIdOf);
        } else if (object) {
            const QString sourceId = sourceIdOf(object);
            if (!sourceId.isEmpty())
                mapper.getIndex(sourceId);
        }
    }
}

int writeTreeModelFile(const QString& folder, model::IModel* model, const QString& rootElement,
    const QString& name,
    const std::function<void(QXmlStreamWriter&, const model::IdIndexMapper&)>& writeSections,
    const std::function<void(model::IdIndexMapper&)>& registerMoreIds)
{
    const model::IContainer* root = model->getRootContainer();
    model::IdIndexMapper mapper;
    mapper.getIndex(dynamic_cast<const model::IObject*>(root)->getID());
    registerTreeIds(root, mapper);
    // The last chance to add identifiers: the table is written before the sections, and
    // writeSections gets the mapper as const.
    if (registerMoreIds)
        registerMoreIds(mapper);
    int repositoryStatus = 0;
    const bool saved = basic::writeXmlDocumentFile(
        folder + QLatin1Char('/') + model->getMetaData().getProjectFileName(), rootElement,
        [&](QXmlStreamWriter& writer) {
            writer.writeAttribute(idAttribute, model->getID());
            writer.writeAttribute(nameAttribute, basic::xmlSafeText(name));
            mapper.writeIdMapping(writer);
            writeSections(writer, mapper);
            model::writeRepository(
                writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
        });
    if (!saved)
        return -1;
    // A negative repository status gives -2 although the document itself was saved; zero and above
    // count as success.
    return repositoryStatus < 0 ? -2 : 1;
}

model::IModel* readTreeModelFile(QXmlStreamReader& reader, const QString& rootElement,
    const QString& rootItemElement,
    const std::function<model::IModel*(QXmlStreamReader&, const QString& modelId,
        const QString& modelName, model::IdMapping&)>& createModel,
    const std::function<void(QXmlStreamReader&, const model::IdMapping&, model::IModel*)>&
        readElement,
    model::IProject* renewFor)
{
    model::IdMapping mapping;
    // Set before the table is read, so that its identifiers are already subject to renewal.
    mapping.setRenewIds(renewFor);
    model::IModel* model = nullptr;
    QString modelId;
    QString modelName;
    // A parse error also ends the loop, since atEnd is then true. A model built before the error
    // is still returned, so the caller has to ask the reader whether the file was read to its end.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == rootElement) {
            modelId = model::attributeText(reader, idAttribute);
            modelName = model::attributeText(reader, nameAttribute);
            // Reading a file into a project that already has its model gives the copy a fresh
            // identifier; otherwise the one in the file is kept.
            if (renewFor && renewFor->getModel(modelId))
                modelId = basic::createId();
        } else if (reader.name() == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (reader.name() == elementSectionElement && !model) {
            // Stops at the section's end tag, so an empty section builds nothing. If createModel
            // returns null, model stays null and a later section gets another try.
            while (!reader.atEnd() && !model::isEndOf(reader, elementSectionElement)) {
                reader.readNext();
                if (model::isStartOf(reader, rootItemElement)) {
                    model = createModel(reader, modelId, modelName, mapping);
                    break;
                }
            }
        } else {
            // Once a model exists, the start tag of a further elementSection and the tags inside
            // it arrive here too, so readElement must ignore names it does not know.
            readElement(reader, mapping, model);
        }
    }
    return model;
}

} // namespace domainBim
