#include "treemodelfiles.h"

#include "modellist.h"

#include <domainRdbms/datardbms.h>

#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <model/idmapping.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/propertysections.h>

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

// The project storage kind of a model kept as a record of the server database.
constexpr int StorageDatabaseRecord = 3;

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
    return model->getMetaData().getProjectStorageKind() == StorageDatabaseRecord
        && isUsableDatabase(database);
}

void setDatabaseListHooks(ModelListDomain& domain, domainRdbms::DataRDBMS* database,
    const std::function<model::IModel*(const QString& modelId)>& readFromDatabase)
{
    domain.writeRootAttributes = [](QXmlStreamWriter& writer) { basic::writeUserAndDate(writer); };
    domain.writeDatabaseEntry = [database](QXmlStreamWriter& writer, model::IModel* model) {
        if (isDatabaseModel(model, database))
            writer.writeTextElement(QStringLiteral("db"), model->getID());
    };
    if (!database)
        return;
    domain.readModelFromDatabase = [readFromDatabase](const QString& modelId, int& status) {
        model::IModel* model = readFromDatabase(modelId);
        status = model ? 1 : 0;
        return model;
    };
}

int writeTreeModelFile(const QString& folder, model::IModel* model, const QString& rootElement,
    const std::function<void(QXmlStreamWriter&, const model::IdIndexMapper&)>& writeElements)
{
    const QString path = folder + QLatin1Char('/') + model->getMetaData().getProjectFileName();
    if (!model->getMetaData().isModified() && QFileInfo::exists(path))
        return 2;
    model::IContainer* root = model->getRootContainer();
    model::IdIndexMapper mapper;
    mapper.getIndex(root->getObject()->getID());
    registerTreeIds(root, mapper);
    const bool saved
        = basic::writeXmlDocumentFile(path, rootElement, [&](QXmlStreamWriter& writer) {
              writer.writeAttribute(QStringLiteral("ID"), model->getID());
              writer.writeAttribute(QStringLiteral("name"), root->getObject()->getName());
              mapper.writeIdMapping(writer);
              writer.writeStartElement(QStringLiteral("elementSection"));
              writeElements(writer, mapper);
              writer.writeEndElement();
              int repositoryStatus = 0;
              model::writeRepository(
                  writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
          });
    return saved ? 1 : -1;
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
        return;
    }
    message(progress, texts.writingLine.arg(model->getName()));
    // The writer leaves a model alone that is unchanged and has its file; one whose file is
    // missing (a new name, another folder) is written although unchanged.
    status = writeModel(folder, model);
    if (status == 2) {
        message(progress,
            QStringLiteral("<font color=\"#4d82b8\">") + texts.upToDate
                + QStringLiteral("</font><br/>"));
    } else if (status == 1) {
        message(progress, QStringLiteral("<font color=\"#32cd32\">OK</font><br>"));
        model->getMetaData().clearModified();
    } else {
        message(progress,
            QStringLiteral("<font color=\"#ff0000\">") + texts.errors
                + QStringLiteral("</font><br>"));
    }
}

} // namespace domainBim
