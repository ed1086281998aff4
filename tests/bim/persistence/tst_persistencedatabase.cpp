/*
 * Rebuilds geometry models and task schedules from stored rows and checks what the readers make of
 * them. The readers work against a reads interface, so most tests feed them an in-memory
 * implementation filled row by row, while the first two go through the server database class over
 * a named Qt SQL connection. A test sets up rows, materials and representations, calls a reader,
 * checks the result code, then looks the objects up in the model's repository. Rows refer to each
 * other by record identifier, but the repository is searched by object identifier, and several
 * tests turn on that difference.
 */
#include "../testbimproject.h"

#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/servermodelreads.h>
#include <persistence/persistenceactivities.h>
#include <persistence/persistencegeometry.h>

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainRdbms/datardbms.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/storedmodeldatabase.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlDatabase>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

using domainBim::PersistenceActivities;
using domainBim::PersistenceGeometry;
using domainGeometry3D::Model;

namespace {

// A stored model held in plain fields: one model record, its rows, materials and
// representations.
class StoredModel : public domainBim::ServerModelReads
{
public:
    bool isOpen() const override { return open; }
    basic::IProgressDelegate* getProgressOutput() override { return nullptr; }
    // Logs each identifier asked for, so a test can check how many lookups were made and in which
    // spelling. Code 1 comes with the record identifier, code 0 with an empty string means no such
    // record. The geometry reader has to turn that 0 into a failure of its own with code -1 and a
    // reason.
    QString getModelRecord(basic::ErrorCode& result, const QString& id) override
    {
        lookedUp << id;
        result.code = id == modelId ? 1 : 0;
        return id == modelId ? QStringLiteral("rec-model") : QString();
    }
    // Succeeds for whatever record is asked for, so a reader that refuses here does so because of
    // the domain, not because of the code. The unnamed string output is left untouched.
    void getModelInfo(basic::ErrorCode& result, const QString&, QString& domainRecId, QString& name,
        QString&, QString& metaData) override
    {
        result.code = 1;
        domainRecId = domain;
        name = modelName;
        metaData = QStringLiteral("{\"SourceApp\": \"Planner\"}");
    }
    void getObjectHierarchyForModel(
        const QString&, QList<domainRdbms::ObjectRecord>& out, basic::ErrorCode& result) override
    {
        // On failure the output list stays untouched and the code is -1. That differs from success
        // with an empty list, which is a valid empty model.
        if (rowsFail) {
            result = basic::ErrorCode(-1, QStringLiteral("The object list could not be read."));
            return;
        }
        out = rows;
        result.code = 1;
    }
    void getMaterialsOfModel(
        basic::ErrorCode& result, const QString&, QList<domainRdbms::MaterialRecord>& out) override
    {
        out = materials;
        // Code 0 means a model without materials. It must not end up as the reader's own result:
        // the tests that add no materials still expect 1.
        result.code = materials.isEmpty() ? 0 : 1;
    }
    void getMaterial(
        basic::ErrorCode& result, const QString&, domainRdbms::MaterialRecord&) override
    {
        // Finds nothing for any identifier, so a material that is missing from the list of the
        // model cannot be fetched singly either.
        result.code = 3;
    }
    // Does nothing, as representations are handed out one object at a time from the hash.
    void getRepresentationsOfModel(const QString&, int) override { }
    domainRdbms::GeoObjectRecordPtr getRepresentationsOfObject(
        basic::ErrorCode& result, const QString& objectRecId, int) override
    {
        // An object without an entry gets code 3 and a null pointer, since the hash returns a
        // default-constructed value. Containers in these tests have no entry and are still
        // expected in the model.
        result.code = representations.contains(objectRecId) ? 1 : 3;
        return representations.value(objectRecId);
    }
    // Takes the whole string as one number instead of parsing a property format: "2.5" becomes a
    // single double property Height of 2.5. An empty string gives no properties.
    QList<model::zriPropertyData> parsePropertySet(const QString& propertySet) override
    {
        if (propertySet.isEmpty())
            return {};
        model::zriPropertyData height;
        height.name = QStringLiteral("Height");
        height.dataType = model::DataTypeDouble;
        height.value = propertySet.toDouble();
        return {height};
    }

    void addRow(const QString& recId, const QString& parentRecId, const QString& kind,
        const QString& objectId, const QString& propertySet = QString(),
        const QString& internal = QString())
    {
        // The record is filled by position, so the arguments must keep the order of its fields.
        // The fifth value is the object identifier in capitals, "wall" giving "WALL". Rows are
        // handed to the reader in the order they were added, and the tests that put a child before
        // its parent depend on it.
        rows << domainRdbms::ObjectRecord {
            recId, parentRecId, kind, objectId, objectId.toUpper(), propertySet, internal};
    }

    bool open = true;
    bool rowsFail = false;
    // The one identifier the lookup knows. readGeometry asks for M1, so any other value here makes
    // the model not found.
    QString modelId = QStringLiteral("M1");
    QString modelName = QStringLiteral("Ground floor");
    // The geometry reader accepts "geometry", the schedule reader "activities". Each is tested to
    // refuse a domain that is not its own.
    QString domain = QStringLiteral("geometry");
    QStringList lookedUp;
    QList<domainRdbms::ObjectRecord> rows;
    QList<domainRdbms::MaterialRecord> materials;
    // Keyed by the record identifier of the row, such as "r2", not by its object identifier.
    QHash<QString, domainRdbms::GeoObjectRecordPtr> representations;
};

// The document receives the stored name.
std::unique_ptr<Model> readGeometry(
    StoredModel& database, basic::ErrorCode& result, QString* modelName = nullptr)
{
    // The document lives only for this call while the model goes on in the caller, so the stored
    // name has to be copied out before returning.
    domainBim::Document document;
    document.modelID = QStringLiteral("M1");
    // The reader returns a raw pointer that the caller owns, or null when it refuses the model.
    std::unique_ptr<Model> model(
        PersistenceGeometry::readModelFromDatabase(nullptr, document, database, result));
    if (modelName)
        *modelName = document.modelName;
    return model;
}

domainRdbms::GeoObjectRecordPtr representationWith(const QString& materialRecId)
{
    // Each call makes a new record, so a caller can go on to fill in its data without touching
    // that of another row.
    auto representation = domainRdbms::GeoObjectRecordPtr::create();
    representation->representation.MaterialRecID = materialRecId;
    return representation;
}

// The server database with the model lookup it does not have yet.
class LookedUpModelReads : public domainBim::RdbmsModelReads
{
public:
    using domainBim::RdbmsModelReads::RdbmsModelReads;

    // Replaces only the lookup and knows the single model M1. The other reads stay those of the
    // server class and run against the open connection.
    QString getModelRecord(basic::ErrorCode& result, const QString& modelId) override
    {
        result.code = modelId == QLatin1String("M1") ? 1 : 0;
        return result.code == 1 ? QStringLiteral("R1") : QString();
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without it. QVERIFY and QCOMPARE return from the slot when they fail, so
// whatever has to be closed or detached must be so before the checks, or be held by an owning
// object.
class TestPersistenceDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test and each data row, so state left in a singleton by one
    // that stopped halfway does not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The server database finds no model records yet: both readers answer its failure with
    // the reason, never an empty model.
    void theServerDatabaseAnswersItsMissingLookup()
    {
        domainRdbms::DataRDBMS database(nullptr);
        domainBim::RdbmsModelReads reads(database);
        domainBim::Document document;
        document.modelID = QStringLiteral("M1");
        basic::ErrorCode result;
        // No connection has been registered at this point, so the reader must fail on that alone,
        // with the exact text below.
        QVERIFY(!PersistenceGeometry::readModelFromDatabase(nullptr, document, reads, result));
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Database not open."));

        {
            // The handle is confined to this block, while Qt keeps the connection open under its
            // name. A handle still alive when its connection is removed would make Qt warn that
            // the connection is in use.
            QSqlDatabase connection = QSqlDatabase::addDatabase(
                QStringLiteral("QSQLITE"), domainRdbms::DataRDBMS::connectionName());
            connection.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(connection.open());
        }
        // The same reads object now reports open, because the connection was registered under the
        // name the database class uses.
        QVERIFY(reads.isOpen());
        // The connection is no longer the reason to fail: the database is open but empty, and the
        // lookup finds no record.
        QVERIFY(!PersistenceGeometry::readModelFromDatabase(nullptr, document, reads, result));
        QVERIFY(result.failed());
        QVERIFY(!result.text.isEmpty());
        std::unique_ptr<domainActivities::TaskModel> schedule(
            PersistenceActivities::readModelFromDatabase(reads, QStringLiteral("M2"), result));
        QVERIFY(!schedule);
        QVERIFY(result.failed());
        QVERIFY(!result.text.isEmpty());
        database.closeDB(1);
    }

    void aStoredModelIsReadFromTheServerDatabase()
    {
        // Opened under the name the database class uses, so the reads object below reaches it
        // without being handed a connection.
        QVERIFY(testSupport::openStoredModelDatabase(
            domainRdbms::DataRDBMS::connectionName(), QStringLiteral("geometry")));
        domainRdbms::DataRDBMS database(nullptr);
        LookedUpModelReads reads(database);
        domainBim::Document document;
        document.modelID = QStringLiteral("M1");
        basic::ErrorCode result;
        std::unique_ptr<Model> model(
            PersistenceGeometry::readModelFromDatabase(nullptr, document, reads, result));
        // Closed before the first check, so a failing check cannot leave the connection open. It
        // also means the model must be complete by now: nothing below can be fetched later.
        database.closeDB(1);
        QVERIFY(model);
        QCOMPARE(result.code, 1);
        QCOMPARE(document.modelName, QStringLiteral("Storey model"));
        QCOMPARE(model->getMetaData().getSourceApp(), QStringLiteral("Planner"));

        model::Repository* repository = model->getRepository();
        // A dynamic_cast of null gives null, so the one check below catches both a missing object
        // and one of the wrong type.
        auto* storey
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(repository->getObject("storey"));
        auto* wall = dynamic_cast<domainGeometry3D::Surface*>(repository->getObject("wall"));
        QVERIFY(storey && wall);
        QCOMPARE(storey->getParent(), static_cast<model::IContainer*>(model->getRoot()));
        QCOMPARE(wall->getParent(), static_cast<model::IContainer*>(storey));
        QVERIFY(wall->getMaterial());
        QCOMPARE(wall->getMaterial()->getName(), QStringLiteral("Concrete"));
        QCOMPARE(model->getMaterials().size(), 1);
        QVERIFY(!repository->getObject("gone"));
        model::IProperty* height = repository->getProperty("wall", "Height", model::DataTypeDouble);
        QVERIFY(height);
        QCOMPARE(height->getValue().toDouble(), 2.5);
    }

    void theGeometryReaderRefusesWhatItCannotRead_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("modelId");
        QTest::addColumn<bool>("rowsFail");
        QTest::newRow("a schedule") << "task"
                                    << "M1" << false;
        // The database then knows only M9 while readGeometry asks for M1, so the lookup answers 0
        // with an empty string.
        QTest::newRow("no record") << "geometry"
                                   << "M9" << false;
        QTest::newRow("the object list fails") << "geometry"
                                               << "M1" << true;
    }

    void theGeometryReaderRefusesWhatItCannotRead()
    {
        QFETCH(QString, domain);
        QFETCH(QString, modelId);
        QFETCH(bool, rowsFail);
        StoredModel database;
        database.domain = domain;
        database.modelId = modelId;
        database.rowsFail = rowsFail;
        // One valid row is present, so a null result cannot be put down to a model with nothing in
        // it, which would be accepted anyway.
        database.addRow("r1", QString(), "container", "c1");
        basic::ErrorCode result;
        QVERIFY(!readGeometry(database, result));
        // The cases fail at different steps, and the lookup itself only answers 0, yet the caller
        // gets the same -1 with a reason for each.
        QCOMPARE(result.code, -1);
        QVERIFY(!result.text.isEmpty());
    }

    // Rows may come in any order. The wall r2 names r1 before r1 has been made, so it has to wait
    // until its parent exists. The rows a and b wait for each other and orphan waits for a record
    // that is not there, so the reading must come to an end with rows still unplaced, and still
    // succeed.
    void theGeometryReaderBuildsTheTreeInPasses()
    {
        StoredModel database;
        domainRdbms::MaterialRecord concrete;
        concrete.RecID = QStringLiteral("rec-mat");
        concrete.MaterialID = QStringLiteral("concrete");
        concrete.Name = QStringLiteral("Concrete");
        database.materials << concrete;
        // The wall comes before the storey that holds it.
        database.addRow("r2", "r1", "surface", "wall", "2.5");
        database.addRow("r1", QString(), "container", "storey");
        database.addRow("r3", "r1", "line", "axis");
        database.addRow("r4", "r1", "line", "grid");
        // Has no internal data and so no refId, and is left out. The next row names its target by
        // the object identifier "wall", not by the record r2.
        database.addRow("r5", "r1", "proxy", "noref");
        database.addRow("r6", "r1", "proxy", "ref", QString(), "{\"refId\": \"wall\"}");
        // A kind the reader does not make drops this row only; the model is still read.
        database.addRow("r7", "r1", "mesh", "unknown");
        // A parent cycle and a missing parent are never made.
        database.addRow("r8", "r9", "container", "a");
        database.addRow("r9", "r8", "container", "b");
        database.addRow("r10", "gone", "container", "orphan");
        database.representations.insert("r2", representationWith("rec-mat"));
        // This record is not among the materials, and the next row names none at all. Both lines
        // must end up with the default line material.
        database.representations.insert("r3", representationWith("rec-none"));
        database.representations.insert("r4", representationWith(QString()));

        basic::ErrorCode result;
        QString modelName;
        std::unique_ptr<Model> model = readGeometry(database, result, &modelName);
        QVERIFY(model);
        QCOMPARE(result.code, 1);
        QCOMPARE(modelName, QStringLiteral("Ground floor"));
        QCOMPARE(model->getID(), QStringLiteral("M1"));
        QCOMPARE(model->getName(), QStringLiteral("Ground floor"));
        QCOMPARE(model->getMetaData().getSourceApp(), QStringLiteral("Planner"));
        // Filling in the name, objects and properties while reading must not count as an edit.
        QVERIFY(!model->getMetaData().isModified());

        model::Repository* repository = model->getRepository();
        auto* storey
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(repository->getObject("storey"));
        QVERIFY(storey);
        QCOMPARE(storey->getParent(), static_cast<model::IContainer*>(model->getRoot()));
        auto* wall = dynamic_cast<domainGeometry3D::Surface*>(repository->getObject("wall"));
        QVERIFY(wall);
        QCOMPARE(wall->getParent(), static_cast<model::IContainer*>(storey));
        // The representation refers to the material by its record "rec-mat", but the material in
        // the model carries the identifier "concrete".
        QCOMPARE(wall->getMaterial()->getID(), QStringLiteral("concrete"));
        model::IProperty* height = repository->getProperty("wall", "Height", model::DataTypeDouble);
        QVERIFY(height);
        QCOMPARE(height->getValue().toDouble(), 2.5);

        auto* axis = dynamic_cast<domainGeometry3D::ObjectLines*>(repository->getObject("axis"));
        auto* grid = dynamic_cast<domainGeometry3D::ObjectLines*>(repository->getObject("grid"));
        QVERIFY(axis && grid);
        QCOMPARE(axis->getMaterial()->getName(), QStringLiteral("default-mat-lines"));
        QCOMPARE(grid->getMaterial()->getName(), QStringLiteral("default-mat-lines"));
        // Both defaults have the same name but are separate objects, one for each line.
        QVERIFY(axis->getMaterial() != grid->getMaterial());

        QVERIFY(!repository->getObject("noref"));
        auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(repository->getObject("ref"));
        QVERIFY(proxy);
        QCOMPARE(proxy->getReferencedId(), QStringLiteral("wall"));
        for (const char* id : {"unknown", "a", "b", "orphan"})
            QVERIFY2(!repository->getObject(id), id);
    }

    // A stored surface with a vertex beyond any real site, or one that is no number, is left
    // out when the model read from the team database joins the geometry project, with the
    // warning a file's model gives; the other objects stay.
    void storedGeometryBeyondAnySiteIsLeftOut_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("kept");
        QTest::newRow("good") << 2.0 << true;
        // Every ordered comparison with NaN is false, so a check of the form "larger than the
        // limit" would let it through.
        QTest::newRow("no number") << std::nan("") << false;
        QTest::newRow("endless") << -std::numeric_limits<double>::infinity() << false;
        // A finite number, so testing for finiteness alone would not be enough.
        QTest::newRow("beyond any site") << 1e300 << false;
    }
    void storedGeometryBeyondAnySiteIsLeftOut()
    {
        QFETCH(double, x);
        QFETCH(bool, kept);
        // Builds a triangle with the corners (first, 0, 0), (0, 1, 0) and (0, 0, 1). Only the
        // first x coordinate varies, so it alone decides whether the surface is kept.
        const auto surface = [](double first) {
            auto stored = representationWith(QString());
            stored->representation.data = QVariantMap {
                {QStringLiteral("vertexList"), QVariantList {first, 0, 0, 0, 1, 0, 0, 0, 1}},
                {QStringLiteral("triangleList"), QVariantList {0, 1, 2}}};
            return stored;
        };
        StoredModel database;
        database.addRow("r1", QString(), "container", "storey");
        // The two surfaces differ only in that coordinate, so the second shows that a bad
        // neighbour does not take it along.
        database.addRow("r2", "r1", "surface", "far");
        database.addRow("r3", "r1", "surface", "near");
        database.representations.insert("r2", surface(x));
        database.representations.insert("r3", surface(1.0));
        basic::ErrorCode result;
        std::unique_ptr<Model> model = readGeometry(database, result);
        QVERIFY(model);

        bimTestSupport::TestBimProject project;
        testSupport::RecordingProgress progress;
        project.setProgress(&progress);
        domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
        // The project gets a plain pointer and the unique_ptr stays the owner, so the model has to
        // be taken out again before it is destroyed.
        geometry->addModel(model.get());
        // The answers are kept in variables so that the model and the progress can be detached
        // before the first check. The progress is declared after the project and destroyed before
        // it, so an early return would otherwise leave the project pointing at a dead object.
        const bool farKept = model->getRepository()->getObject("far") != nullptr;
        const bool nearKept = model->getRepository()->getObject("near") != nullptr;
        geometry->removeModel(model.get());
        project.removeProgress(&progress);
        QCOMPARE(farKept, kept);
        QVERIFY(nearKept);
        // One message covers the whole model and gives the number of objects left out, here 1.
        QCOMPARE(progress.errors.size(), kept ? 0 : 1);
        if (!kept)
            QVERIFY2(progress.errors.first().contains(QStringLiteral("1 object(s) with coordinates "
                                                                     "beyond any real site")),
                qPrintable(progress.errors.first()));
    }

    // A stored text whose point or height is beyond any real site or no number is left out of
    // its element, with its point; the other texts of the element are read.
    void storedTextsBeyondAnySiteAreLeftOut()
    {
        StoredModel database;
        database.addRow("r1", QString(), "text", "labels");
        const domainRdbms::GeoObjectRecordPtr representation = representationWith(QString());
        // The points are 0: (1, 2, 3), 1: (1e300, 0, 0) and 2: (4, 5, 6). A stands on point 0 and
        // is kept, "far" goes because of point 1, "flat" and "nan" go because of their heights,
        // and B stays on point 2. JSON has no literal for NaN, so that height is given as a
        // string.
        representation->representation.data = basic::fromJsonString(QStringLiteral(
            "{\"vertexList\": [1, 2, 3, 1e300, 0, 0, 4, 5, 6], \"text\": ["
            "{\"c\": \"A\", \"h\": 2, \"vIndex\": 0}, {\"c\": \"far\", \"h\": 2, \"vIndex\": 1},"
            "{\"c\": \"flat\", \"h\": 0, \"vIndex\": 2}, {\"c\": \"nan\", \"h\": \"nan\", "
            "\"vIndex\": 2}, {\"c\": \"B\", \"h\": 1.5, \"rz\": 0.5, \"vIndex\": 2}]}"));
        database.representations.insert("r1", representation);

        basic::ErrorCode result;
        const std::unique_ptr<Model> model = readGeometry(database, result);
        QVERIFY(model);
        auto* labels = dynamic_cast<domainGeometry3D::ObjectText*>(
            model->getRepository()->getObject("labels"));
        QVERIFY(labels);
        QCOMPARE(labels->getVertexCount(), 2);
        QCOMPARE(labels->getItems().size(), 2);
        QCOMPARE(labels->getItems().at(0).text, QStringLiteral("A"));
        QCOMPARE(labels->getItems().at(1).text, QStringLiteral("B"));
        // With point 1 gone two points remain, so the stored index 2 of B is no longer valid. The
        // item must carry the new position of its point, which still has to lead to (4, 5, 6).
        QCOMPARE(*labels->getVertex(labels->getItems().at(1).position), geometry3D::Point(4, 5, 6));
        QCOMPARE(labels->getItems().at(1).height, 1.5);
    }

    // Rows under one object identifier keep every object, the later ones numbered; a row
    // without one gets a fresh identifier; children and property sets follow their own rows.
    void repeatedObjectIdentifiersKeepEveryRow()
    {
        StoredModel database;
        database.addRow("r1", QString(), "container", "storey");
        database.addRow("r2", QString(), "container", "storey");
        // Names its parent by record r2, so it belongs to the second storey although both storeys
        // were stored under the same object identifier.
        database.addRow("r3", "r2", "surface", "wall", "2.5");
        database.addRow("r4", "r1", "surface", "wall", "3");
        database.addRow("r5", "r1", "line", QString());
        basic::ErrorCode result;
        std::unique_ptr<Model> model = readGeometry(database, result);
        QVERIFY(model);
        QCOMPARE(result.code, 1);

        model::Repository* repository = model->getRepository();
        auto* first
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(repository->getObject("storey"));
        auto* second = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            repository->getObject("storey:2"));
        QVERIFY(first && second);
        // The wall of the second storey comes first and keeps the identifier.
        auto* upper = dynamic_cast<domainGeometry3D::Surface*>(repository->getObject("wall"));
        auto* lower = dynamic_cast<domainGeometry3D::Surface*>(repository->getObject("wall:2"));
        QVERIFY(upper && lower);
        QCOMPARE(upper->getParent(), static_cast<model::IContainer*>(second));
        QCOMPARE(lower->getParent(), static_cast<model::IContainer*>(first));
        // The value 2.5 comes from r3 and 3 from r4. Assigning property sets by the stored
        // identifier "wall" would mix up the two.
        QCOMPARE(repository->getProperty("wall", "Height", model::DataTypeDouble)->getValue(),
            QVariant(2.5));
        QCOMPARE(repository->getProperty("wall:2", "Height", model::DataTypeDouble)->getValue(),
            QVariant(3.0));
        domainGeometry3D::ObjectLines* line = nullptr;
        // The fresh identifier is not known in advance, so the line is found by its type; the
        // other child of this storey is a surface.
        for (model::IContainerObject* child : first->getChildren()) {
            if (auto* found = dynamic_cast<domainGeometry3D::ObjectLines*>(child))
                line = found;
        }
        QVERIFY(line);
        QVERIFY(!line->getID().isEmpty());
        // The fresh identifier must also be the one the repository knows the object by.
        QCOMPARE(repository->getObject(line->getID()), static_cast<model::Element*>(line));
    }

    void anEmptyStoredModelIsAnEmptyModel()
    {
        StoredModel database;
        basic::ErrorCode result;
        std::unique_ptr<Model> model = readGeometry(database, result);
        QVERIFY(model);
        // The material query answered 0 for this model, yet the reading as a whole reports
        // success, with a root that has no children.
        QCOMPARE(result.code, 1);
        QCOMPARE(model->getName(), QStringLiteral("Ground floor"));
        QCOMPARE(model->getRoot()->childCount(), 0);
    }

    void theScheduleReaderTakesBothFormsOfTheIdentifier_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("with the prefix") << "model-S1";
        QTest::newRow("without the prefix") << "S1";
    }

    // Either spelling must end in the same single lookup and the same schedule. The rows also
    // cover a child stored before its parent, a row that is no task and a task without an
    // identifier.
    void theScheduleReaderTakesBothFormsOfTheIdentifier()
    {
        QFETCH(QString, given);
        StoredModel database;
        database.modelId = QStringLiteral("model-S1");
        database.modelName = QStringLiteral("Schedule");
        database.domain = QStringLiteral("activities");
        database.addRow("t2", "t1", "task", "dig", "3", "{\"WBS\": \"1.1\"}");
        database.addRow("t1", QString(), "task", "phase");
        database.addRow("t3", QString(), "surface", "wall");
        database.addRow("t4", QString(), "task", QString());
        basic::ErrorCode result;
        std::unique_ptr<domainActivities::TaskModel> schedule(
            PersistenceActivities::readModelFromDatabase(database, given, result));
        QVERIFY(schedule);
        QCOMPARE(result.code, 1);
        // Exactly one lookup, with the prefixed form: "S1" is completed before the database is
        // asked, not tried first and then retried.
        QCOMPARE(database.lookedUp, QStringList({"model-S1"}));
        QCOMPARE(schedule->getID(), QStringLiteral("model-S1"));
        // The root task carries the identifier without the prefix, while the model itself keeps
        // it.
        QCOMPARE(schedule->getRootTask()->getID(), QStringLiteral("S1"));
        QCOMPARE(schedule->getMetaData().getProjectModelRecID(), QStringLiteral("rec-model"));
        QVERIFY(!schedule->getMetaData().isModified());

        model::Repository* repository = schedule->getRepository();
        auto* phase = dynamic_cast<domainActivities::Task*>(repository->getObject("phase"));
        auto* dig = dynamic_cast<domainActivities::Task*>(repository->getObject("dig"));
        QVERIFY(phase && dig);
        QCOMPARE(phase->getParent(), static_cast<model::IContainer*>(schedule->getRootTask()));
        QCOMPARE(dig->getParent(), static_cast<model::IContainer*>(phase));
        QCOMPARE(dig->getWbs(), QStringLiteral("1.1"));
        // A surface row does not belong in a schedule and is passed over without failing the read.
        QVERIFY(!repository->getObject("wall"));
        // The task row without identifier is made under a fresh one.
        QCOMPARE(schedule->getRootTask()->childCount(), 2);

        // Only the domain changes, so the refusal can have no other cause. The result still holds
        // 1 from the first read and must be overwritten.
        database.domain = QStringLiteral("geometry");
        std::unique_ptr<domainActivities::TaskModel> wrong(
            PersistenceActivities::readModelFromDatabase(database, given, result));
        QVERIFY(!wrong);
        QVERIFY(result.failed());
    }

    // Task rows under one identifier keep every task, the later ones numbered; children and
    // property sets follow their own rows.
    void theScheduleReaderKeepsRepeatedTaskIdentifiers()
    {
        StoredModel database;
        database.modelId = QStringLiteral("model-S1");
        database.domain = QStringLiteral("activities");
        // The task t3 has to wait for t2. In the meantime t1 becomes "phase", t2 "phase:2" and t4
        // takes "dig", so t3 is left with "dig:2". Numbers follow the order in which tasks are
        // made, not the order of the rows.
        database.addRow("t3", "t2", "task", "dig", "3");
        database.addRow("t1", QString(), "task", "phase");
        database.addRow("t2", QString(), "task", "phase");
        database.addRow("t4", "t1", "task", "dig", "4");
        basic::ErrorCode result;
        std::unique_ptr<domainActivities::TaskModel> schedule(
            PersistenceActivities::readModelFromDatabase(database, QStringLiteral("S1"), result));
        QVERIFY(schedule);
        model::Repository* repository = schedule->getRepository();
        auto* first = dynamic_cast<domainActivities::Task*>(repository->getObject("phase"));
        auto* second = dynamic_cast<domainActivities::Task*>(repository->getObject("phase:2"));
        // The first row waits for its parent: the last row's task is made first.
        auto* early = dynamic_cast<domainActivities::Task*>(repository->getObject("dig"));
        auto* late = dynamic_cast<domainActivities::Task*>(repository->getObject("dig:2"));
        QVERIFY(first && second && early && late);
        QCOMPARE(early->getParent(), static_cast<model::IContainer*>(first));
        QCOMPARE(late->getParent(), static_cast<model::IContainer*>(second));
        QCOMPARE(repository->getProperty("dig", "Height", model::DataTypeDouble)->getValue(),
            QVariant(4.0));
        QCOMPARE(repository->getProperty("dig:2", "Height", model::DataTypeDouble)->getValue(),
            QVariant(3.0));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for its meta-object code to be compiled.
VELMAR_TEST(TestPersistenceDatabase)

#include "tst_persistencedatabase.moc"
