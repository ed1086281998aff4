/*
 * Connects the tree model files with the model lists and the save log. Reading wraps the group's
 * tree reader so that a new model starts out unchanged and then receives its repository. Saving
 * calls the group's writer, turns its status into a log line and clears the modified flag after a
 * successful write. The hooks set on a list bring these together, and the same database test
 * decides both the list entry and the way a model is saved.
 */
#include "treemodelfiles.h"

#include "modellist.h"
#include "treemodelfile.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>

#include <domainRdbms/datardbms.h>

#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <model/idmapping.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/propertysections.h>
#include <model/xmlreading.h>

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

void message(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

} // namespace

bool isUsableDatabase(const domainRdbms::DataRDBMS* database)
{
    return database && database->isOpen();
}

bool isDatabaseModel(const model::IModel* model, const domainRdbms::DataRDBMS* database)
{
    // Both conditions are needed: while the database is closed or absent, a model of the database
    // kind is treated like any file model.
    return model->getMetaData().getProjectStorageKind() == model::MetaData::StorageDatabase
        && isUsableDatabase(database);
}

model::IModel* readTreeModel(QXmlStreamReader& reader, const QString& rootElement,
    const QString& rootItem, int domainBit, const TreeReader& readTree, model::IProject* renewFor)
{
    return readTreeModelFile(
        reader, rootElement, rootItem,
        [&readTree](QXmlStreamReader& treeReader, const QString& modelId, const QString& modelName,
            model::IdMapping& mapping) {
            model::IModel* model = readTree(treeReader, modelId, modelName, mapping);
            // The modified flag is what a later save looks at to decide whether the file is still
            // current, so a model fresh from its file must not carry it.
            if (model)
                model->getMetaData().clearModified();
            return model;
        },
        [domainBit](QXmlStreamReader& sectionReader, const model::IdMapping& mapping,
            model::IModel* model) {
            // A repository that stands before the tree is skipped, because there is no model yet
            // to take its values.
            if (!model || sectionReader.name() != QLatin1String("repository"))
                return;
            int repositoryStatus = 0;
            model::readRepository(
                sectionReader, domainBit, mapping, *model->getRepository(), repositoryStatus);
        },
        renewFor);
}

void saveTreeModel(const TreeModelSaveTexts& texts, basic::IProgress* progress,
    const domainRdbms::DataRDBMS* database, const QString& folder, model::IModel* model,
    const std::function<int(const QString& folder, model::IModel*)>& writeModel, int& status)
{
    if (isDatabaseModel(model, database)) {
        message(progress, texts.databaseLine.arg(model->getName()));
        const int written = writeModel(folder, model);
        // The server database stores no models of these domains: it refuses the model.
        status = written < 1 ? written : -1;
        // Results 1 and 2 of the writer both end as -1, while 0 and below pass through. The
        // modified flag is not cleared on this path, so a changed model still counts as changed at
        // the next save.
        return;
    }
    message(progress, texts.writingLine.arg(model->getName()));
    // The writer leaves a model alone that is unchanged and has its file; one whose file is
    // missing (a new name, another folder) is written although unchanged.
    status = writeModel(folder, model);
    // The writer's 2 means that nothing had to be written. The line begun above is completed by
    // one of three endings; 0 and negative results share the last.
    if (status == 2) {
        message(progress,
            QStringLiteral("<font color=\"#4d82b8\">") + texts.upToDate
                + QStringLiteral("</font><br/>"));
    } else if (status == 1) {
        message(progress, QStringLiteral("<font color=\"#32cd32\">OK</font><br>"));
        // Cleared only after a successful write, so that a model whose write failed is tried again
        // by the next save.
        model->getMetaData().clearModified();
    } else {
        message(progress,
            QStringLiteral("<font color=\"#ff0000\">") + texts.errors
                + QStringLiteral("</font><br>"));
    }
}

void setTreeListHooks(ModelListDomain& domain, domainRdbms::DataRDBMS* database,
    basic::IProgress* progress, const TreeModelSaveTexts& texts,
    const std::function<model::IModel*(const QString& modelId)>& readFromDatabase,
    const std::function<int(const QString& folder, model::IModel*)>& writeModel)
{
    // The row must name its BIM project before this call, as the geometry project is fetched
    // through it right away.
    domain.relationTarget = domain.bimProject->getDomainGeometry()->getProject();
    // A model that takes another file name than the one it was read from or last written to
    // is written, although unchanged: the file of the new name may hold another model.
    domain.naming = ModelListDomain::Naming::HashMarkChanged;
    domain.otherModelIsError = false;
    domain.writeRootAttributes = [](QXmlStreamWriter& writer) { basic::writeUserAndDate(writer); };
    // The test runs when the list is written, not when the hook is set, so the state of the
    // connection at that moment decides whether the entry appears.
    domain.writeDatabaseEntry = [database](QXmlStreamWriter& writer, model::IModel* model) {
        if (isDatabaseModel(model, database))
            writer.writeTextElement(QStringLiteral("db"), model->getID());
    };
    // The texts and the writer are copied into the hook, which may run long after this call. The
    // progress and the database are held as plain pointers and must live as long as the hook is
    // used.
    domain.writeModelFile = [texts, progress, database, writeModel](
                                const QString& folder, model::IModel* model, int& status) {
        saveTreeModel(texts, progress, database, folder, model, writeModel, status);
    };
    // Only the pointer is tested: a database that is given but closed still gets the read hook,
    // and without one the hook keeps the value it had.
    if (!database)
        return;
    domain.readModelFromDatabase = [readFromDatabase](const QString& modelId, int& status) {
        model::IModel* model = readFromDatabase(modelId);
        status = model ? 1 : 0;
        return model;
    };
}

} // namespace domainBim
