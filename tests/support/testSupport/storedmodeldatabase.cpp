/*
 * Fills an in-memory SQLite database by running a fixed list of SQL statements in order, tables
 * first and rows after them. The caller gets no handle back but reaches the data through the
 * connection name. There is no transaction around the list, so a failure part of the way leaves
 * the connection open with what was made until then.
 */
#include "storedmodeldatabase.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace testSupport {

bool openStoredModelDatabase(const QString& connectionName, const QString& domain)
{
    // The connection stays registered under its name after this local handle is gone, and the
    // in-memory data lasts as long as it is open. Closing and removing it is left to the caller,
    // also after a false result.
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    connection.setDatabaseName(QStringLiteral(":memory:"));
    if (!connection.open())
        return false;
    // Rows that leave out IsDeleted get 0 from the column default. The object O3 is flagged by an
    // update, while its row in zrtLinkModelObject stays unflagged, so a reader has to check the
    // object itself. The wall has order index 1 and its parent 2, so a child comes before its
    // container.
    const QStringList statements {
        "CREATE TABLE zrtModel (RecID varchar(36) PRIMARY KEY, ProjectVariantRecID varchar(36),"
        " DomainRecID varchar(16) NOT NULL, ModelID varchar(255) NOT NULL, Name nvarchar(255),"
        " MetaData text, ImportOptions text, IsDeleted bit NOT NULL DEFAULT 0)",
        "CREATE TABLE zrtObject (RecID varchar(36) PRIMARY KEY, ParentRecID varchar(36),"
        " ObjectTypeRecID varchar(10) NOT NULL, ObjectID varchar(255) NOT NULL, Name nvarchar(255),"
        " PropertySet text, AdditionalData text, InternalPropSet text,"
        " IsDeleted bit NOT NULL DEFAULT 0)",
        "CREATE TABLE zrtLinkModelObject (ModelRecID varchar(36) NOT NULL,"
        " ObjectRecID varchar(36) NOT NULL, OrderIndex int, IsDeleted bit NOT NULL DEFAULT 0,"
        " PRIMARY KEY (ObjectRecID, ModelRecID))",
        "CREATE TABLE zrtMaterial (RecID varchar(36) PRIMARY KEY, MaterialID varchar(255),"
        " Name nvarchar(255), Data text, Texture blob, IsDeleted bit NOT NULL DEFAULT 0)",
        "CREATE TABLE zrtRepresentation (RecID varchar(36) PRIMARY KEY, MaterialRecID varchar(36),"
        " JsonData text, BinaryData blob, IsDeleted bit NOT NULL DEFAULT 0)",
        "CREATE TABLE zrtGeoObject (ObjectRecID varchar(36), RepresentationRecID varchar(36),"
        " Transformation text, OOBB text, OOBBxy text, LOD int, IsDeleted bit NOT NULL DEFAULT 0)",
        "CREATE TABLE zrtPropertyType (RecID integer PRIMARY KEY, Name nvarchar(255) NOT NULL,"
        " Datatype varchar(20) NOT NULL, Unit varchar(64))",
        "INSERT INTO zrtPropertyType (RecID, Name, Datatype, Unit) VALUES"
        " (17, 'Height', 'xs:double', 'm')",
        "INSERT INTO zrtModel (RecID, DomainRecID, ModelID, Name, MetaData) VALUES"
        " ('R1', :domain, 'M1', 'Storey model', '{\"SourceApp\": \"Planner\"}')",
        "INSERT INTO zrtObject (RecID, ParentRecID, ObjectTypeRecID, ObjectID, Name) VALUES"
        " ('O1', NULL, 'container', 'storey', 'Storey'),"
        " ('O2', 'O1', 'surface', 'wall', 'Wall'),"
        " ('O3', 'O1', 'surface', 'gone', 'Gone')",
        "UPDATE zrtObject SET IsDeleted = 1 WHERE RecID = 'O3'",
        "UPDATE zrtObject SET PropertySet = '{\"17\": 2.5, \"999\": \"text\"}'"
        " WHERE RecID = 'O2'",
        "INSERT INTO zrtLinkModelObject (ModelRecID, ObjectRecID, OrderIndex) VALUES"
        " ('R1', 'O2', 1), ('R1', 'O1', 2), ('R1', 'O3', 3)",
        "INSERT INTO zrtMaterial (RecID, MaterialID, Name, Data, IsDeleted) VALUES"
        " ('MAT1', 'concrete', 'Concrete', '{}', 0), ('MAT2', 'old', 'Old', '{}', 1)",
        "INSERT INTO zrtRepresentation (RecID, MaterialRecID, JsonData) VALUES"
        " ('REP1', 'MAT1', '{\"Kind\": \"mesh\"}')",
        "INSERT INTO zrtGeoObject (ObjectRecID, RepresentationRecID, Transformation, LOD) VALUES"
        " ('O2', 'REP1', 'identity', 1)",
    };
    QSqlQuery query(connection);
    for (const QString& statement : statements) {
        // SQLite checks table names when it prepares a statement, so each one is prepared only
        // after those before it have run; an INSERT prepared ahead of its CREATE TABLE would fail.
        if (!query.prepare(statement))
            return false;
        // Bound as a value, the domain may hold quotes without changing the SQL.
        if (statement.contains(QLatin1String(":domain")))
            query.bindValue(QStringLiteral(":domain"), domain);
        if (!query.exec())
            return false;
    }
    return true;
}

} // namespace testSupport
