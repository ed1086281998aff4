/*
 * Turns a catalogue identifier into a model through one replaceable reader kept for the whole
 * process, and puts the result into a project. readCatalog gives a detached model;
 * loadCatalogElements builds on it and adds the look-up of a loaded model, the question to the
 * user and the swap.
 */
#include "catalogloading.h"

#include "qtomodel.h"
#include "qtoproject.h"

#include <basicGui/promptservice.h>

#include <basic/singletons.h>

namespace domainQto {

namespace {

// The function-local static is built on first use, so a reader can be set even during another
// file's static initialisation.
CatalogReader& installedReader()
{
    static CatalogReader reader;
    return reader;
}

void resetCatalogReader()
{
    installedReader() = CatalogReader();
}

const basic::SingletonResetRegistrar registrar(&resetCatalogReader);

} // namespace

void setCatalogReader(const CatalogReader& reader)
{
    installedReader() = reader;
}

QtoModel* loadCatalogElements(QtoProject& project, const QuilletCatalogIdentifier& identifier,
    const db::ConnectionData& connection)
{
    auto* loaded = dynamic_cast<QtoModel*>(project.getModel(identifier.getModelId()));
    if (loaded) {
        if (loaded == project.getQtoModel())
            return loaded;
        const QMessageBox::StandardButton answer = basicGui::question(nullptr,
            CatalogLoading::tr("Catalog already loaded"),
            CatalogLoading::tr("The Catalog %1 is already loaded. Reload?").arg(identifier.name));
        if (answer != QMessageBox::Yes)
            return loaded;
    }
    // Read before the old model is touched, so a failed read leaves the project unchanged.
    QtoModel* model = readCatalog(identifier, connection);
    if (!model)
        return nullptr;
    if (loaded) {
        project.removeModel(loaded);
        delete loaded;
    }
    project.addModel(model);
    return model;
}

QtoModel* readCatalog(
    const QuilletCatalogIdentifier& identifier, const db::ConnectionData& connection)
{
    const CatalogReader& reader = installedReader();
    // Calling an empty std::function would throw, hence the test.
    QtoModel* model = reader ? reader(identifier, connection) : nullptr;
    if (model)
        model->setStorageType(QtoModel::LoadedFromCatalog);
    return model;
}

} // namespace domainQto
