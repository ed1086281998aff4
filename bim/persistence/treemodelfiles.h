#pragma once

// What the building-structure and documents groups share: their model lists carry a "db"
// child for models kept in the server database, their list roots a user and a date, and each
// of their models is written by a model-file writer that leaves an unchanged model alone, with
// a line of the save log per model.

#include <model/idmapping.h>

#include <QString>

#include <functional>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class IProgress;
} // namespace basic

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace model {
class IContainer;
class IModel;
class IdIndexMapper;
class IProject;
} // namespace model

namespace domainBim {

struct ModelListDomain;

// The server database counts when it is given and open.
bool isUsableDatabase(const domainRdbms::DataRDBMS* database);

// A model kept as a record of the usable server database.
bool isDatabaseModel(const model::IModel* model, const domainRdbms::DataRDBMS* database);

// Makes the model at the start tag of the root item that the reader stands on, from the model
// identifier and name of the file's root element and the file's identifier mapping, and reads
// the tree up to the end tag of "elementSection".
using TreeReader = std::function<model::IModel*(QXmlStreamReader& reader, const QString& modelId,
    const QString& modelName, model::IdMapping& mapping)>;

// Reads the tokens of a model file in the form that writeTreeModelFile writes: the root
// element's "ID" and "name", the identifier table, the first "elementSection" whose root item
// (`rootItem`) `readTree` turns into the model, which then counts as unchanged, and, once the
// model exists, its "repository" with the domain bit. Null when no root item was found. With a
// project, identifiers that it holds already are renewed (readTreeModelFile).
model::IModel* readTreeModel(QXmlStreamReader& reader, const QString& rootElement,
    const QString& rootItem, int domainBit, const TreeReader& readTree,
    model::IProject* renewFor = nullptr);

// The texts of a group's lines of the save log.
struct TreeModelSaveTexts
{
    // A model kept in the server database; %1 the model name.
    QString databaseLine;
    // The start of the line of any other model; %1 the model name.
    QString writingLine;
    // The translated "ERRORS" and "Up to date".
    QString errors;
    QString upToDate;
};

// Sets what the two groups' lists share on a row that names its BIM project: relations to the
// geometry, models of other classes passed over, the root's "user" and "date", the "db" child
// of a model kept in the server database and the read of such a model by its identifier
// (`readFromDatabase`, only with a database), and the model files saved by saveTreeModel with
// `writeModel` and the group's texts.
void setTreeListHooks(ModelListDomain& domain, domainRdbms::DataRDBMS* database,
    basic::IProgress* progress, const TreeModelSaveTexts& texts,
    const std::function<model::IModel*(const QString& modelId)>& readFromDatabase,
    const std::function<int(const QString& folder, model::IModel*)>& writeModel);

// Saves one model of the list with `writeModel` (a writer in the form of writeTreeModelFile):
// a model kept in the server database gets its file written when it changed, and is then
// refused by the database, which stores no models of these domains (-1); any other model is
// written when it changed or its file is missing (and is unchanged after success), and its
// line ends with "OK", "ERRORS" or "Up to date". The status is the writer's result.
void saveTreeModel(const TreeModelSaveTexts& texts, basic::IProgress* progress,
    const domainRdbms::DataRDBMS* database, const QString& folder, model::IModel* model,
    const std::function<int(const QString& folder, model::IModel*)>& writeModel, int& status);

} // namespace domainBim
