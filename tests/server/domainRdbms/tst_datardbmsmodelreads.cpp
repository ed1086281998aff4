/*
 * Tests how DataRDBMS reads stored models: object hierarchy, property sets, materials and
 * representations. init() fills a fresh database under DataRDBMS::connectionName() before each
 * test, and cleanup() closes it. The tests tell apart a found record (1), an empty answer and a
 * failed statement by the result code, and change rows through run() on the same connection to see
 * whether an answer comes from the database or from what the object kept.
 */
#include <domainRdbms/datardbms.h>

#include <testSupport/storedmodeldatabase.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <model/propertytype.h>

#include <QDataStream>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using domainRdbms::DataRDBMS;

namespace {

// Runs a statement on the connection the object under test uses, taken from Qt's registry by name
// and not opened here; false when the statement fails.
bool run(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(DataRDBMS::connectionName(), false));
    return query.exec(statement);
}

} // namespace

class TestDataRDBMSModelReads : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testSupport::resetSingletons();
        QVERIFY(testSupport::openStoredModelDatabase(DataRDBMS::connectionName(), "geometry"));
    }
    // A throwaway object is enough for closing, as the connection belongs to the registry name and
    // not to the object that a test used.
    void cleanup() { DataRDBMS(nullptr).closeDB(1); }

    void theObjectsComeInTheirOrderWithoutTheDeleted()
    {
        DataRDBMS database(nullptr);
        QList<domainRdbms::ObjectRecord> rows;
        basic::ErrorCode result;
        database.getObjectHierarchyForModel("R1", rows, result);
        QCOMPARE(result.code, 1);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).ObjectID, QStringLiteral("wall"));
        QCOMPARE(rows.at(0).ParentRecID, QStringLiteral("O1"));
        QCOMPARE(rows.at(0).ObjectTypeRecID, QStringLiteral("surface"));
        QCOMPARE(rows.at(1).ObjectID, QStringLiteral("storey"));
        QVERIFY(rows.at(1).ParentRecID.isEmpty());

        // The list is emptied by hand before the call, so the check shows that an unknown model
        // adds nothing. It counts as success with no rows, code 1, while the dropped table further
        // down gives -1.
        rows.clear();
        database.getObjectHierarchyForModel("R9", rows, result);
        QCOMPARE(result.code, 1);
        QVERIFY(rows.isEmpty());

        // A value that would change the statement is only a value.
        database.getObjectHierarchyForModel("R1' OR '1'='1", rows, result);
        QCOMPARE(result.code, 1);
        QVERIFY(rows.isEmpty());

        QVERIFY(run("DROP TABLE zrtLinkModelObject"));
        database.getObjectHierarchyForModel("R1", rows, result);
        QCOMPARE(result.code, -1);
    }

    void propertySetsGiveTheRecordsOfKnownTypes()
    {
        DataRDBMS database(nullptr);
        QList<domainRdbms::ObjectRecord> rows;
        basic::ErrorCode result;
        database.getObjectHierarchyForModel("R1", rows, result);
        QCOMPARE(rows.size(), 2);
        const QList<model::zriPropertyData> records
            = database.parsePropertySet(rows.at(0).PropertySet);
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).name, QStringLiteral("Height"));
        QCOMPARE(records.at(0).dataType, int(model::DataTypeDouble));
        QCOMPARE(records.at(0).unit, QStringLiteral("m"));
        QCOMPARE(records.at(0).value.toDouble(), 2.5);
        QVERIFY(records.at(0).objectId.isEmpty());
        // Text that is no JSON and an empty text both give an empty list.
        QVERIFY(database.parsePropertySet("not json").isEmpty());
        QVERIFY(database.parsePropertySet(QString()).isEmpty());
    }

    void materialsOfTheModelAndByRecord()
    {
        DataRDBMS database(nullptr);
        QList<domainRdbms::MaterialRecord> materials;
        basic::ErrorCode result;
        database.getMaterialsOfModel(result, "R1", materials);
        QCOMPARE(result.code, 1);
        QCOMPARE(materials.size(), 1);
        QCOMPARE(materials.at(0).RecID, QStringLiteral("MAT1"));
        QCOMPARE(materials.at(0).MaterialID, QStringLiteral("concrete"));
        QCOMPARE(materials.at(0).Name, QStringLiteral("Concrete"));

        // The list still holds the concrete of the call before, so an empty list shows that the
        // call clears it. No materials gives 0 here, whereas asking for a single deleted material
        // gives 3 and an empty identifier -1.
        database.getMaterialsOfModel(result, "R9", materials);
        QCOMPARE(result.code, 0);
        QVERIFY(materials.isEmpty());

        domainRdbms::MaterialRecord material;
        database.getMaterial(result, "MAT1", material);
        QCOMPARE(result.code, 1);
        QCOMPARE(material.Name, QStringLiteral("Concrete"));
        domainRdbms::MaterialRecord deleted;
        database.getMaterial(result, "MAT2", deleted);
        QCOMPARE(result.code, 3);
        QVERIFY(deleted.MaterialID.isEmpty());
        database.getMaterial(result, QString(), deleted);
        QCOMPARE(result.code, -1);
    }

    // A kept representation is handed out once; the next call reads the database again.
    void representationsAreKeptForOneRead()
    {
        DataRDBMS database(nullptr);
        basic::ErrorCode result;
        // Reads the model's representations ahead. The update after it marks the rows deleted, so
        // the first answer for O2 can only be the kept one; handing it out uses it up, and the
        // second call meets the marked rows and returns null with 3.
        database.getRepresentationsOfModel("R1", -1);
        QVERIFY(run("UPDATE zrtGeoObject SET IsDeleted = 1"));
        domainRdbms::GeoObjectRecordPtr kept = database.getRepresentationsOfObject(result, "O2", 1);
        QCOMPARE(result.code, 1);
        QVERIFY(kept);
        QCOMPARE(kept->RepresentationRecID, QStringLiteral("REP1"));
        QCOMPARE(kept->representation.MaterialRecID, QStringLiteral("MAT1"));
        QCOMPARE(kept->Transformation, QStringLiteral("identity"));
        QCOMPARE(kept->representation.data.value("Kind").toString(), QStringLiteral("mesh"));
        QVERIFY(!database.getRepresentationsOfObject(result, "O2", 1));
        QCOMPARE(result.code, 3);
    }

    void representationsByLevelAndFromBinaryData()
    {
        DataRDBMS database(nullptr);
        basic::ErrorCode result;
        QVERIFY(!database.getRepresentationsOfObject(result, "O2", 2));
        QCOMPARE(result.code, 3);

        QByteArray bytes;
        {
            // The stream version is fixed so that the bytes have the format the reader expects
            // whatever Qt the test runs with. The block destroys the stream before the bytes are
            // used.
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_4_8);
            stream << QVariantMap {{"Kind", "binary"}};
        }
        QSqlQuery query(QSqlDatabase::database(DataRDBMS::connectionName(), false));
        QVERIFY(query.prepare("UPDATE zrtRepresentation SET BinaryData = :data"));
        query.bindValue(":data", bytes);
        QVERIFY(query.exec());
        // Level -1 finds the representation although level 2 above found none: it takes a
        // representation of whatever level.
        domainRdbms::GeoObjectRecordPtr binary
            = database.getRepresentationsOfObject(result, "O2", -1);
        QVERIFY(binary);
        QCOMPARE(binary->representation.data.value("Kind").toString(), QStringLiteral("binary"));

        // A damaged stream gives no data rather than a part of it.
        query.bindValue(":data", bytes.left(bytes.size() - 3));
        QVERIFY(query.exec());
        domainRdbms::GeoObjectRecordPtr damaged
            = database.getRepresentationsOfObject(result, "O2", 1);
        QVERIFY(damaged);
        QVERIFY(damaged->representation.data.isEmpty());
    }
};

VELMAR_TEST(TestDataRDBMSModelReads)

#include "tst_datardbmsmodelreads.moc"
