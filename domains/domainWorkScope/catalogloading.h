#pragma once

#include <domainWorkScope/quilletcatalogidentifier.h>

#include <QCoreApplication>

#include <functional>

namespace db {
class ConnectionData;
} // namespace db

namespace domainQto {

class QtoModel;
class QtoProject;

// Reads the building elements and classifications of one catalogue from the costing program's
// catalogue database into a new model that is not yet in a project, or gives null when the
// catalogue could not be read. The catalogue database's access installs its reader here; until
// one is installed no catalogue is read.
using CatalogReader
    = std::function<QtoModel*(const QuilletCatalogIdentifier&, const db::ConnectionData&)>;
void setCatalogReader(const CatalogReader& reader);

// A new model of the catalogue (storage type 2), not in a project, read by the installed
// reader; null without a reader or when the catalogue could not be read.
QtoModel* readCatalog(
    const QuilletCatalogIdentifier& identifier, const db::ConnectionData& connection);

// Loads the catalogue as a model of the project (storage type 2) and gives it, or null when
// it could not be read. A model of the catalogue that the project holds already is given as it
// is when it is the current model; otherwise the user is asked whether to reload it: No keeps
// it, Yes reads the catalogue anew in its place (the old model stays when that fails).
QtoModel* loadCatalogElements(QtoProject& project, const QuilletCatalogIdentifier& identifier,
    const db::ConnectionData& connection);

// The translation context of the catalogue loading.
class CatalogLoading
{
    Q_DECLARE_TR_FUNCTIONS(CatalogLoading)
};

} // namespace domainQto
