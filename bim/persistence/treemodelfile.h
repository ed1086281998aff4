#pragma once

#include <model/idmapping.h>
#include <model/repository.h>

#include <QString>

#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IContainer;
class IModel;
class IObject;
class IProject;
} // namespace model

namespace domainBim {

// The frame of the model files that hold one tree of a model: the root element with the model's
// "ID" and "name", the "IDMapping" of the tree (the root item first, then everything below it
// depth first), the domain's sections with the "elementSection" of the tree, and the "repository"
// with the values of the model's repository, written with the same numbers.

// The model is unchanged and its file stands in the folder under its ProjectFileName. A model
// whose file is missing (another folder, a file taken away) must be written although unchanged,
// so that its list names no missing file.
bool isModelFileCurrent(const QString& folder, const model::IModel* model);

// The identifier an object of a tree refers to (empty for none).
using SourceIdOf = std::function<QString(const model::IObject*)>;

// Numbers the identifiers that the objects of the tree refer to, after those of the tree, so that
// a reference that looks like a number of the table is not read back as that number's object.
void registerSourceIds(
    const model::IContainer* container, model::IdIndexMapper& mapper, const SourceIdOf& sourceIdOf);

// Writes the model's file into the folder under its ProjectFileName: the root element with the
// model's "ID" and `name`, the identifier table (the root first, the tree depth first, then what
// `registerMoreIds` adds), what `writeSections` writes and the model's repository. Status 1; -1
// when the file cannot be written (the old file stays); -2 when the values could not be written.
int writeTreeModelFile(const QString& folder, model::IModel* model, const QString& rootElement,
    const QString& name,
    const std::function<void(QXmlStreamWriter&, const model::IdIndexMapper&)>& writeSections,
    const std::function<void(model::IdIndexMapper&)>& registerMoreIds = {});

// Reads the frame: the "ID" and "name" of `rootElement` and the "IDMapping", wherever they stand.
// At the first start tag `rootItemElement` inside an "elementSection", `createModel` builds the
// model, the reader standing on that tag, and reads the rest of the section; later sections are
// passed over. Every other start element goes to `readElement` with the mapping and the model
// built so far (null before). Returns the model built. With a project, the mapping renews the
// identifiers that the project holds already, the model's own among them.
model::IModel* readTreeModelFile(QXmlStreamReader& reader, const QString& rootElement,
    const QString& rootItemElement,
    const std::function<model::IModel*(QXmlStreamReader&, const QString& modelId,
        const QString& modelName, model::IdMapping&)>& createModel,
    const std::function<void(QXmlStreamReader&, const model::IdMapping&, model::IModel*)>&
        readElement,
    model::IProject* renewFor = nullptr);

// After a read that renewed identifiers: the references of the repository's objects of the
// class to objects of the same file follow those to their new identifiers.
template <class T>
void followRenewedSourceIds(model::Repository* repository, const model::IdMapping& mapping)
{
    if (mapping.renewedIds().isEmpty())
        return;
    for (model::Element* object : repository->getObjects()) {
        if (auto* item = dynamic_cast<T*>(object))
            item->setSourceId(mapping.renewedId(item->getSourceId()));
    }
}

} // namespace domainBim
