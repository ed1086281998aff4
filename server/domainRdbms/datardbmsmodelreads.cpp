/*
 * Reads the objects, materials and representations of a model into records, and turns an object's
 * stored property set into named, typed values. The reads of objects and materials report through
 * an ErrorCode: -1 for a refused or failed read, 1 for success, and 3 where a single row was asked
 * for and none exists. The model-wide read of representations reports nothing to its caller and
 * fills m_representationCache instead. The read for a single object takes its record out of that
 * cache before it turns to the database, so the model-wide read has to come first to be of use.
 */
#include "datardbms.h"
#include "schema.h"

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/serializable.h>
#include <basic/unitcatalog.h>
#include <db/sqlhelpers.h>
#include <model/propertytype.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

// The link of objects to models, and what every read of a model's objects joins.
const char* const objectsOfModel
    = " FROM zrtObject INNER JOIN zrtLinkModelObject"
      " ON zrtObject.RecID = zrtLinkModelObject.ObjectRecID"
      " WHERE zrtLinkModelObject.ModelRecID = :modelRecId"
      " AND zrtObject.IsDeleted = 0 AND zrtLinkModelObject.IsDeleted = 0";

// readGeoObject reads these seven columns by position, at offsets 0 to 6, so a change of their
// order or number has to be made there too. A statement that uses the list must name its tables go
// and rep.
const char* const geoObjectColumns = "go.RepresentationRecID, go.Transformation, go.OOBB, "
                                     "go.OOBBxy, rep.MaterialRecID, rep.JsonData, rep.BinaryData";

// A negative level means any level of detail and adds no condition: 2 gives " AND go.LOD = :lod",
// -1 gives nothing. The callers bind :lod under the same test, because the placeholder is in the
// statement only then.
QString levelCondition(int levelOfDetail)
{
    return levelOfDetail >= 0 ? QStringLiteral(" AND go.LOD = :lod") : QString();
}

} // namespace

// Builds a record from the row the query stands on; first is the position of the first of
// geoObjectColumns in that row. It is 0 when the statement selects nothing else and 1 when the
// object's RecID comes before them, which puts the material at 5, the JSON text at 6 and the
// binary data at 7. The caller must have moved the query to a row.
GeoObjectRecordPtr DataRDBMS::readGeoObject(const QSqlQuery& query, int first)
{
    auto record = GeoObjectRecordPtr::create();
    record->RepresentationRecID = query.value(first).toString();
    record->Transformation = query.value(first + 1).toString();
    record->OOBB = query.value(first + 2).toString();
    record->OOBBxy = query.value(first + 3).toString();
    // The binary form when there is one, else the JSON text.
    const QVariant binary = query.value(first + 6);
    record->representation = RepresentationRecord(query.value(first + 4).toString(),
        binary.isNull() ? QVariant(query.value(first + 5).toString())
                        : QVariant(binary.toByteArray()));
    return record;
}

// Appends to rows without clearing them, so a caller that reuses a list must empty it first. The
// objects come in the order of the link's OrderIndex, not sorted so that parents precede children;
// the tree has to be built from ParentRecID.
void DataRDBMS::getObjectHierarchyForModel(
    const QString& modelRecId, QList<ObjectRecord>& rows, basic::ErrorCode& result)
{
    result.reset();
    if (!isOpen()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return;
    }
    QSqlQuery query(connection());
    query.prepare(statementFor(connection(),
        QStringLiteral("SELECT zrtObject.RecID, zrtObject.ParentRecID, "
                       "zrtObject.ObjectTypeRecID, zrtObject.ObjectID, zrtObject.Name, "
                       "zrtObject.PropertySet, zrtObject.InternalPropSet")
            + QLatin1String(objectsOfModel)
            + QStringLiteral(" ORDER BY zrtLinkModelObject.OrderIndex")));
    query.bindValue(QStringLiteral(":modelRecId"), modelRecId);
    if (!query.exec()) {
        progressError(logQueryError(query));
        result = basic::ErrorCode(-1, tr("The objects of the model could not be read."));
        return;
    }
    while (query.next()) {
        // The record is filled by position, in the order of the SELECT list. All seven values are
        // passed as texts, so a swapped pair of columns would still compile.
        rows << ObjectRecord {query.value(0).toString(), query.value(1).toString(),
            query.value(2).toString(), query.value(3).toString(), query.value(4).toString(),
            query.value(5).toString(), query.value(6).toString()};
    }
    // A model without objects is a success too: the code is 1 and rows stays as it was.
    result.code = 1;
}

// Fills material only when a live row is found; on an error or code 3 the caller's record keeps
// its content.
void DataRDBMS::getMaterial(
    basic::ErrorCode& result, const QString& materialRecId, MaterialRecord& material)
{
    result.reset();
    if (!isOpen() || materialRecId.isEmpty()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return;
    }
    QSqlQuery query(connection());
    query.prepare(statementFor(connection(),
        QStringLiteral("SELECT MaterialID, Name, Data, Texture FROM zrtMaterial "
                       "WHERE RecID = :matRecID AND IsDeleted = 0")));
    query.bindValue(QStringLiteral(":matRecID"), materialRecId);
    if (!query.exec()) {
        progressError(logQueryError(query));
        result = basic::ErrorCode(-1, tr("The material could not be read."));
        return;
    }
    if (!query.next()) {
        // No error of the database: the material does not exist or is marked deleted.
        result.code = 3;
        return;
    }
    material.RecID = materialRecId;
    material.MaterialID = query.value(0).toString();
    material.Name = query.value(1).toString();
    material.Data = query.value(2).toString();
    material.Texture = query.value(3).toByteArray();
    result.code = 1;
}

// Reaches the materials through the whole chain from model to object, geo object, representation
// and material, where a row marked deleted at any step hides what hangs on it. The join yields one
// row for each path, so a material shared by three geo objects is listed three times.
void DataRDBMS::getMaterialsOfModel(
    basic::ErrorCode& result, const QString& modelRecId, QList<MaterialRecord>& materials)
{
    result.reset();
    if (!isOpen() || modelRecId.isEmpty()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return;
    }
    materials.clear();
    QSqlQuery query(connection());
    query.prepare(statementFor(connection(),
        QStringLiteral(
            "SELECT zrtMaterial.RecID, zrtMaterial.MaterialID, zrtMaterial.Name, zrtMaterial.Data, "
            "zrtMaterial.Texture FROM zrtMaterial"
            " INNER JOIN zrtRepresentation ON zrtMaterial.RecID = zrtRepresentation.MaterialRecID"
            " INNER JOIN zrtGeoObject ON zrtRepresentation.RecID = zrtGeoObject.RepresentationRecID"
            " INNER JOIN zrtObject ON zrtGeoObject.ObjectRecID = zrtObject.RecID"
            " INNER JOIN zrtLinkModelObject ON zrtObject.RecID = zrtLinkModelObject.ObjectRecID"
            " WHERE zrtLinkModelObject.ModelRecID = :modelRecID AND zrtMaterial.IsDeleted = 0"
            " AND zrtRepresentation.IsDeleted = 0 AND zrtGeoObject.IsDeleted = 0"
            " AND zrtObject.IsDeleted = 0 AND zrtLinkModelObject.IsDeleted = 0")));
    query.bindValue(QStringLiteral(":modelRecID"), modelRecId);
    if (!query.exec()) {
        progressError(logQueryError(query));
        result = basic::ErrorCode(-1, tr("The materials of the model could not be read."));
        return;
    }
    while (query.next()) {
        MaterialRecord material;
        material.RecID = query.value(0).toString();
        material.MaterialID = query.value(1).toString();
        material.Name = query.value(2).toString();
        material.Data = query.value(3).toString();
        material.Texture = query.value(4).toByteArray();
        materials << material;
    }
    // With no rows the code stays as reset left it, so a caller can tell an empty result from a
    // filled one; materials is empty then.
    if (!materials.isEmpty())
        result.code = 1;
}

// Returns one record, or a null pointer with the code telling why: -1 for an error, 3 for no
// match.
GeoObjectRecordPtr DataRDBMS::getRepresentationsOfObject(
    basic::ErrorCode& result, const QString& objectRecId, int levelOfDetail)
{
    result.reset();
    // A record prepared by getRepresentationsOfModel is handed out once and leaves the cache with
    // take, so a second call for the object goes to the database. The cached record has the level
    // the model was read with; levelOfDetail matters only for the query below.
    if (m_representationCache.contains(objectRecId)) {
        result.code = 1;
        return m_representationCache.take(objectRecId);
    }
    if (!isOpen() || objectRecId.isEmpty()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return {};
    }
    QSqlQuery query(connection());
    query.prepare(statementFor(connection(),
        QStringLiteral("SELECT ") + QLatin1String(geoObjectColumns)
            + QStringLiteral(" FROM zrtGeoObject go INNER JOIN zrtRepresentation AS rep"
                             " ON go.RepresentationRecID = rep.RecID WHERE go.ObjectRecID = :recId"
                             " AND go.IsDeleted = 0 AND rep.IsDeleted = 0")
            + levelCondition(levelOfDetail)));
    query.bindValue(QStringLiteral(":recId"), objectRecId);
    if (levelOfDetail >= 0)
        query.bindValue(QStringLiteral(":lod"), levelOfDetail);
    if (!query.exec()) {
        progressError(logQueryError(query));
        result = basic::ErrorCode(-1, tr("The representation could not be read."));
        return {};
    }
    if (!query.next()) {
        result.code = 3;
        return {};
    }
    result.code = 1;
    return readGeoObject(query, 0);
}

void DataRDBMS::getRepresentationsOfModel(const QString& modelRecId, int levelOfDetail)
{
    if (!isOpen())
        return;
    QSqlQuery query(connection());
    query.prepare(statementFor(connection(),
        QStringLiteral("SELECT o.RecID, ") + QLatin1String(geoObjectColumns)
            + QStringLiteral(
                " FROM zrtGeoObject AS go INNER JOIN zrtObject o ON go.ObjectRecID = o.RecID"
                " INNER JOIN zrtLinkModelObject AS mo ON o.RecID = mo.ObjectRecID"
                " INNER JOIN zrtRepresentation AS rep ON go.RepresentationRecID = rep.RecID"
                " WHERE mo.ModelRecID = :modelRecId AND go.IsDeleted = 0"
                " AND o.IsDeleted = 0 AND mo.IsDeleted = 0 AND rep.IsDeleted = 0")
            + levelCondition(levelOfDetail)));
    query.bindValue(QStringLiteral(":modelRecId"), modelRecId);
    if (levelOfDetail >= 0)
        query.bindValue(QStringLiteral(":lod"), levelOfDetail);
    if (!query.exec()) {
        progressError(logQueryError(query));
        return;
    }
    // Cleared only after the query has succeeded, so a closed database or a failed read leaves the
    // earlier records in place. After success the cache holds this model's records alone.
    m_representationCache.clear();
    // Column 0 is the object's RecID, the cache key, so the geo object columns start at 1.
    while (query.next())
        m_representationCache.insert(query.value(0).toString(), readGeoObject(query, 1));
}

// Expects a JSON object whose keys are RecIDs of property types. Keys that are no number or name
// no known type are left out without an error, so the list can be shorter than the set.
QList<model::zriPropertyData> DataRDBMS::parsePropertySet(const QString& propertySet)
{
    QList<model::zriPropertyData> records;
    const QVariantMap values = basic::fromJsonString(propertySet);
    if (values.isEmpty())
        return records;
    // The types are read once, at the first set that is not empty, and kept for later calls. The
    // flag is set only after the query succeeded, so a failure is tried again by the next call.
    if (!m_propertyTypesRead && isOpen()) {
        QSqlQuery query(connection());
        if (query.exec(statementFor(connection(),
                QStringLiteral("SELECT RecID, Name, Datatype, Unit FROM zrtPropertyType")))) {
            m_propertyTypesRead = true;
            while (query.next()) {
                m_propertyTypes.insert(basic::plainLong(query.value(0)),
                    {query.value(1).toString(), query.value(2).toString(),
                        query.value(3).toString()});
            }
        } else {
            progressError(logQueryError(query));
        }
    }
    // QVariantMap runs in the order of its text keys, so the type "10" comes before "9".
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        bool isNumber = false;
        const qint64 recId = basic::plainLong(it.key(), &isNumber, 10);
        if (!isNumber || !m_propertyTypes.contains(recId))
            continue;
        const ParsedPropertyType& type = m_propertyTypes[recId];
        model::zriPropertyData record;
        record.name = type.name;
        record.dataTypeName = type.dataType;
        record.dataType = model::stringToDataType(type.dataType);
        record.unit = basic::UnitCatalog::ensureUnit(type.unit);
        record.value = it.value();
        records << record;
    }
    return records;
}

} // namespace domainRdbms
