/*
 * Prepares a server project for tests and the in-memory elements whose values they save. The
 * constructor runs the whole setup in order, from the empty database to the project login, and
 * leaves its outcome in two members instead of throwing. Tests then edit the model's property hash
 * and read the table back over the database's own admin connection, so what was stored is checked
 * independently of the model. The keys at the end connect the types inserted at setup with the
 * lookups in the hash.
 */
#pragma once

#include "serverdatabase.h"

#include <domainRdbms/datardbms.h>
#include <domainRdbms/propertyvalue.h>
#include <domainRdbms/rdbmserror.h>
#include <domainRdbms/schema.h>
#include <model/element.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QSqlDatabase>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace serverTest {

using domainRdbms::DataRDBMS;
using domainRdbms::PropertyValueEntry;
using testSupport::ServerDatabase;

// serverclient.cpp spells out the same ID, password and project "P-1", so a change has to be made
// in both places.
constexpr char AdminId[] = "admin@example.com";
constexpr char AdminPassword[] = "Admin-Pass-1";

// A server project "P-1" whose scope has the types Length (xs:double), Count (xs:long) and
// Note (xs:string), not linked to its variant, and a model logged in to it as the
// administrator.
struct PropertyProject
{
    explicit PropertyProject(bool odbc, model::IGlobalProject* global = nullptr)
        : database(odbc)
        , model(global)
    {
        // In this case failure stays empty; ready is the flag to test.
        if (!database.isReady())
            return;
        basic::ErrorCode result;
        // A copy, so that the scope, project user and connection name set for the initialisation
        // don't reach the record the model opens with.
        db::ConnectionData init = database.connection;
        init.ConnectionName = QStringLiteral("serverInitialise");
        init.Scope = QStringLiteral("Site A");
        init.ProjectUserName = QLatin1String(AdminId);
        init.ProjectUserPassword = QLatin1String(AdminPassword);
        db::openConnection(result, init, nullptr);
        if (result.code >= 1)
            DataRDBMS::initialiseDatabase(result, init, nullptr);
        // The handle is a temporary that ends with its statement: Qt wants no handle left on a
        // connection when it is removed.
        QSqlDatabase::database(init.ConnectionName, false).close();
        QSqlDatabase::removeDatabase(init.ConnectionName);
        model.openDB(result, database.connection, false);
        model.login(result, QLatin1String(AdminId), QLatin1String(AdminPassword));
        model.createProject(result, QStringLiteral("P-1"), QStringLiteral("Bridge"), QString());
        if (result.code != 1) {
            failure = result.text;
            return;
        }
        // The schema reports errors by throwing DbError, unlike the model calls, which fill
        // result. The types go in before the project login, after which three saved types are
        // expected.
        try {
            for (const auto& [name, datatype] : {std::pair {"Length", model::DataTypeDouble},
                     std::pair {"Count", model::DataTypeLong},
                     std::pair {"Note", model::DataTypeString}}) {
                domainRdbms::PropertyTypeData data;
                data.name = QLatin1String(name);
                data.datatype = datatype;
                data.domains = 1;
                data.inheritable = domainRdbms::PropertyTypeOverwritableData::InheritableTrue;
                model.getSchema()->insertPropertyType(
                    model.getCurrentUser(), data, model.getCurrentUser()->ScopeRecID);
            }
        } catch (const domainRdbms::DbError& error) {
            failure = error.message() + QLatin1Char(' ') + error.details();
            return;
        }
        model.projectLogin(result, QStringLiteral("P-1"), 1);
        // Filled on success too: code 1 with an empty text and three types gives "1  with 3
        // types".
        failure = QStringLiteral("%1 %2 with %3 types")
                      .arg(result.code)
                      .arg(result.text)
                      .arg(model.propertyTypeModel()->getSavedTypes().size());
        ready = result.code == 1 && model.propertyTypeModel()->getSavedTypes().size() == 3;
    }

    // Sets a value in the model's hash, as an edit does.
    PropertyValueEntry& set(const QString& typeKey, const QString& objectId, const QVariant& value)
    {
        // Creates the entry if it is missing. The reference points into the hash, so use it before
        // other entries are added.
        PropertyValueEntry& entry = model.getPropertyHash()[typeKey][objectId];
        entry.typeKey = typeKey;
        entry.value = value;
        entry.changed = true;
        return entry;
    }
    // Links the types to the variant and reads the variant's types again.
    bool link(const QStringList& typeKeys)
    {
        // Each key has to be among the saved types, since its entry is dereferenced directly. An
        // exception at one key skips the remaining keys and the rebuilding of the cache.
        try {
            for (const QString& key : typeKeys)
                model.getSchema()->setProjectVariantPropertyTypeLink(model.getCurrentUser(),
                    model.getActiveProject()->variant.RecID,
                    model.propertyTypeModel()->getSavedTypes().value(key)->recId,
                    domainRdbms::PropertyTypeOverwritableData(), false);
        } catch (const domainRdbms::DbError& error) {
            failure = error.message() + QLatin1Char(' ') + error.details();
            return false;
        }
        basic::ErrorCode result;
        model.buildProjectVariantCache(result);
        failure = result.text;
        return result.code == 1;
    }
    // Looking up a missing entry adds a default one; unlike set(), this doesn't mark it as
    // changed.
    PropertyValueEntry& entry(const QString& typeKey, const QString& objectId)
    {
        return model.getPropertyHash()[typeKey][objectId];
    }
    QVariant stored(const QString& column, const QString& objectId)
    {
        // The object ID alone selects the row, so the answer is definite only for an object with
        // one row; without a row it is an invalid QVariant.
        return database.value(QStringLiteral("SELECT %1 FROM zrtProperty WHERE ObjectID = '%2'")
                                  .arg(column, objectId));
    }

    // Declared before the model, so the model is destroyed first and the database is dropped after
    // it.
    ServerDatabase database;
    DataRDBMS model;
    bool ready = false;
    QString failure;
};

class Item : public model::Element
{
public:
    // IContainerObject is a virtual base, so the most derived class has to initialise it itself.
    explicit Item(const QString& id, model::IContainer* parent = nullptr)
        : model::IContainerObject(parent, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

// Element and IContainer share a single IContainerObject here.
class Folder : public model::Element, public model::IContainer
{
public:
    explicit Folder(const QString& id)
        : model::IContainerObject(nullptr, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 2; }
    bool acceptsChildType(const QString&) const override { return true; }
};

// Unselected objects of the identifiers, owned by the list.
struct Items
{
    Items(const QStringList& ids)
    {
        for (const QString& id : ids) {
            owned.push_back(std::make_unique<Item>(id));
            // The raw pointer stays valid when the vector grows, because only the unique_ptr
            // moves, and lasts as long as owned keeps the item.
            objects.append(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<Item>> owned;
    QList<model::Element*> objects;
};

// Name, "##" and datatype: these must match the types the constructor inserts.
const QString LengthKey = QStringLiteral("Length##xs:double");
const QString CountKey = QStringLiteral("Count##xs:long");
const QString NoteKey = QStringLiteral("Note##xs:string");

} // namespace serverTest
