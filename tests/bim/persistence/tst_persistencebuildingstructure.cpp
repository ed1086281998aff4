/*
 * Checks how building structures are stored in a project folder: elements with their geometry,
 * properties and links, the rule for skipping unchanged models, and the handling of odd or broken
 * files. The list site.prjBS.xml names the *.modBS.xml model files and also holds the links, which
 * belong to the project and not to a model. Reading and writing take an optional database as well;
 * most tests pass null and use the folder alone. Where a test writes and then reads with a new
 * fixture, the first fixture ends and the singletons are reset in between.
 */
#include "persistencefixture.h"

#include <persistence/persistencebuildingstructure.h>

#include <domainBim/domainbuildingstructure.h>

#include <domainBuildingStructure/bsrelation.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainRdbms/datardbms.h>

#include <basic/identifiers.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlDatabase>
#include <QtTest>

using domainBim::PersistenceBuildingStructure;
using domainBuildingStructure::BsLink;
using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

namespace {

// A new project starts without any building-structure model, so the tests have nothing to remove
// first and can expect exactly the models they add or read.
struct StructureFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    BuildingStructureProject* structure()
    {
        return project.getDomainBuildingStructure()->getProject();
    }

    // Returns the model only if the project has exactly one, and null if there are none, several,
    // or one of another type. Checking the result therefore checks the number of models too.
    BuildingStructureModel* onlyModel()
    {
        return structure()->getModels().size() == 1
            ? dynamic_cast<BuildingStructureModel*>(structure()->getModels().first())
            : nullptr;
    }
};

// Hangs a new element below its parent and registers it in the model's repository, which the
// lookups by ID rely on. Children keep the order in which they are added, and the tests compare
// that order.
BuildingStructureElement* addElement(BuildingStructureModel* model,
    BuildingStructureElement* parent, int type, const QString& id, const QString& name)
{
    auto* element = new BuildingStructureElement(type, parent, id, name);
    model->getRepository()->addObject(element);
    return element;
}

// Lists the IDs of the direct children in order, without going deeper, so a single comparison
// covers number, identity and order.
QStringList childIds(const model::IContainer* container)
{
    QStringList ids;
    for (int i = 0; i < container->childCount(); ++i)
        ids << container->getChildObject(i)->getID();
    return ids;
}

// The name a model's file should get on its first save: the short hash of the model ID as a
// decimal number, plus the suffix.
QString modelFileName(const QString& modelId)
{
    return QString::number(basic::shortHash(modelId)) + QStringLiteral(".modBS.xml");
}

} // namespace

class TestPersistenceBuildingStructure : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Sends a site with two buildings, a property and a link through the folder. Each kind of
    // optional value is set on just some elements, so a value that ended up on the wrong element
    // would show.
    void modelRoundTrip()
    {
        testSupport::TempFolder folder;
        const QString fileName = modelFileName(QStringLiteral("model-bs"));
        {
            StructureFixture fixture(folder.path());
            auto* m = new BuildingStructureModel(
                QStringLiteral("model-bs"), QStringLiteral("Campus"), QStringLiteral("root-bs"));
            BuildingStructureElement* root = m->getRootElement();
            root->setPrefix(QStringLiteral("CA"));
            root->setComment(QStringLiteral("root note"));
            // One entry of the takt text: a name, a data type and a further part, separated by ##
            // and closed by a semicolon. It should come back as a single key with the name Takt
            // and the string type.
            root->setTaktText(QStringLiteral("[[Takt##xs:string##geometry]];"));
            BuildingStructureElement* site
                = addElement(m, root, domainBuildingStructure::typeBsSite, QStringLiteral("site"),
                    QStringLiteral("Site"));
            site->setKey(QStringLiteral("S1"));
            site->setComment(QStringLiteral("north"));
            site->setSourceId(QStringLiteral("root-bs"));
            // No reference point is set on the site. The one expected after reading is worked out
            // from this box.
            const geometry3D::BoundingBox box(
                geometry3D::Point(0, 0, 0), geometry3D::Point(10, 20, 3));
            site->setBoundingBox(&box);
            // This building gets no key, unlike the site; after reading, its key is expected to
            // equal its name.
            BuildingStructureElement* first
                = addElement(m, site, domainBuildingStructure::typeBsBuilding, QStringLiteral("b1"),
                    QStringLiteral("B1"));
            const geometry3D::Point point(1.5, 2.5, 0);
            first->setPoint(&point);
            first->setReferenceLocationFrom(1234.5);
            BuildingStructureElement* second
                = addElement(m, site, domainBuildingStructure::typeBsBuilding, QStringLiteral("b2"),
                    QStringLiteral("B2"));
            second->setPrefix(QStringLiteral("B2-"));
            m->getRepository()->setProperty(QStringLiteral("b1"),
                model::PropertyType::createTypedProperty(QStringLiteral("Height"),
                    model::DataTypeDouble, 8, QStringLiteral("m"), true, 12.5));
            m->getMetaData().addModification();
            fixture.structure()->addModel(m);
            // The link is kept in the relation of the project, not in the model, so it has to come
            // through the list file. Both ends must already exist as elements.
            fixture.structure()->getRelation()->addSuccessor(first, second,
                model::LagInfo(model::LagInfo::FinishToStart, 3, model::LagInfo::UnitDays));

            // The null argument stands for the database, so the model goes to the folder.
            QCOMPARE(PersistenceBuildingStructure(&fixture.project)
                         .writeProject(folder.path(), nullptr, &fixture.progress),
                1);
            // The model had no file name before; the save derives it from the ID and stores it in
            // the metadata.
            QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
            QVERIFY(!m->getMetaData().isModified());
            QVERIFY(fixture.progress.messages.join(QString()).contains(QLatin1String("OK")));
        }
        // Called here as well as in cleanup(), since the second half must not find anything the
        // first half left in a singleton.
        testSupport::resetSingletons();

        StructureFixture fixture(folder.path());
        QCOMPARE(
            PersistenceBuildingStructure(&fixture.project).readProject(folder.path(), nullptr), 1);
        BuildingStructureModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getID(), QStringLiteral("model-bs"));
        QCOMPARE(m->getName(), QStringLiteral("Campus"));
        QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        QVERIFY(!m->getMetaData().isModified());
        BuildingStructureElement* root = m->getRootElement();
        QCOMPARE(root->getID(), QStringLiteral("root-bs"));
        // Both sides are turned into int because QCOMPARE needs arguments of one type.
        QCOMPARE(root->getBsType(), int(domainBuildingStructure::typeBsContainer));
        QCOMPARE(root->getPrefix(), QStringLiteral("CA"));
        QCOMPARE(root->getComment(), QStringLiteral("root note"));
        QCOMPARE(root->getTaktKeys().size(), 1);
        QCOMPARE(root->getTaktKeys().first(),
            model::PropertyTypeKey(QStringLiteral("Takt"), model::DataTypeString));
        // Also proves that a first child exists, which the cast below then uses without a further
        // check.
        QCOMPARE(childIds(root), QStringList({"site"}));

        auto* site = dynamic_cast<BuildingStructureElement*>(root->getChildObject(0));
        QCOMPARE(site->getBsType(), int(domainBuildingStructure::typeBsSite));
        QCOMPARE(site->getKey(), QStringLiteral("S1"));
        QCOMPARE(site->getComment(), QStringLiteral("north"));
        QCOMPARE(site->getSourceId(), QStringLiteral("root-bs"));
        QVERIFY(site->getBoundingBox());
        QCOMPARE(site->getBoundingBox()->maxY, 20.0);
        // The reference point computed from the box was written and is held again.
        QVERIFY(site->hasReferencePoint());
        // The point is the middle of the box: (0 + 10) / 2 = 5, (0 + 20) / 2 = 10 and (0 + 3) / 2
        // = 1.5.
        QCOMPARE(*site->getReferencePoint(), geometry3D::Point(5, 10, 1.5));
        QCOMPARE(childIds(site), QStringList({"b1", "b2"}));

        auto* first = dynamic_cast<BuildingStructureElement*>(site->getChildObject(0));
        auto* second = dynamic_cast<BuildingStructureElement*>(site->getChildObject(1));
        QVERIFY(first->getPoint());
        QCOMPARE(*first->getPoint(), geometry3D::Point(1.5, 2.5, 0));
        QVERIFY(first->hasReferenceLocationFrom());
        QCOMPARE(first->getReferenceLocationFrom(), 1234.5);
        // The fallback mentioned above: no key was given to b1, so its name B1 stands in.
        QCOMPARE(first->getKey(), QStringLiteral("B1"));
        QCOMPARE(second->getPrefix(), QStringLiteral("B2-"));
        QVERIFY(m->getRepository()->getObject(QStringLiteral("b2")));

        // Unlike the bill-of-quantities test, which asks the project's repository, this one finds
        // the value in the model's own. Element ID, name and data type together select it.
        model::IProperty* height = m->getRepository()->getProperty(
            QStringLiteral("b1"), QStringLiteral("Height"), model::DataTypeDouble);
        QVERIFY(height);
        QCOMPARE(height->toString(), QStringLiteral("12.5"));

        const QList<BsLink*>& links = fixture.structure()->getRelation()->getLinkList();
        QCOMPARE(links.size(), 1);
        // The ends are compared as pointers, so the link must refer to the elements of the tree
        // that was read, not to copies.
        QCOMPARE(links.first()->getPredecessor(), first);
        QCOMPARE(links.first()->getSuccessor(), second);
        QCOMPARE(links.first()->getLag(),
            model::LagInfo(model::LagInfo::FinishToStart, 3, model::LagInfo::UnitDays));
    }

    // Replaces the saved file with a marker text to see whether a later save touches it. Comparing
    // real content would prove little, because a rewrite could produce the same bytes.
    void unchangedModelIsLeftAlone()
    {
        testSupport::TempFolder folder;
        StructureFixture fixture(folder.path());
        BuildingStructureModel* m = fixture.structure()->createModel();
        PersistenceBuildingStructure persistence(&fixture.project);
        // The first save gives the model its file and leaves it unmodified, which is the state the
        // rest of the test starts from.
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, &fixture.progress), 1);
        // The file name is taken after the save, by which time it is stored in the metadata.
        const QString path = folder.filePath(m->getMetaData().getProjectFileName());
        folder.writeFile(m->getMetaData().getProjectFileName(), "kept");

        // Without this, a text left by the first save could satisfy the search for "Up to date".
        fixture.progress.messages.clear();
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, &fixture.progress), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
        QVERIFY(fixture.progress.messages.join(QString()).contains(QLatin1String("Up to date")));

        // An unchanged model whose file is gone is written again.
        file.close();
        // The file was closed first because Windows refuses to delete a file that is still open.
        QVERIFY(QFile::remove(path));
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, &fixture.progress), 1);
        QVERIFY(QFile::exists(path));
    }

    // The server database keeps no building-structure models: a model kept there is listed
    // with "db" and its save fails; on reading, the entry's file stands in for it.
    void modelKeptInTheServerDatabase()
    {
        testSupport::TempFolder folder;
        {
            // Registers an in-memory SQLite connection under the name DataRDBMS looks for, so no
            // server is needed. Qt keeps the connection by its name after this handle goes out of
            // scope. The block drops the handle early, since Qt warns when a connection is removed
            // while handles to it exist.
            QSqlDatabase connection = QSqlDatabase::addDatabase(
                QStringLiteral("QSQLITE"), domainRdbms::DataRDBMS::connectionName());
            connection.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(connection.open());
        }
        // Created outside the two fixtures because the save and the later read use the same
        // database object.
        domainRdbms::DataRDBMS database(nullptr);
        QVERIFY(database.isOpen());
        {
            StructureFixture fixture(folder.path());
            BuildingStructureModel* m = fixture.structure()->createModel();
            // The record ID is what marks the model as one kept in the database.
            m->getMetaData().setProjectModelRecID(QStringLiteral("record-1"));
            // The save reports -1 for the database, but the file is written all the same, as the
            // next check shows. That file is what the second half reads.
            QCOMPARE(PersistenceBuildingStructure(&fixture.project)
                         .writeProject(folder.path(), &database, &fixture.progress),
                -1);
            QVERIFY(QFile::exists(folder.filePath(m->getMetaData().getProjectFileName())));
            QFile list(folder.filePath("site.prjBS.xml"));
            QVERIFY(list.open(QIODevice::ReadOnly));
            // The entry carries the model ID in its db element, not the record ID set above.
            QVERIFY(list.readAll().contains("<db>" + m->getID().toUtf8() + "</db>"));
        }
        testSupport::resetSingletons();

        StructureFixture fixture(folder.path());
        QCOMPARE(
            PersistenceBuildingStructure(&fixture.project).readProject(folder.path(), &database),
            1);
        QVERIFY(fixture.onlyModel());
        // The database has nothing to offer for the entry, which gives one error line. As the file
        // fills in, the result of the read is still 1.
        QCOMPARE(fixture.progress.errors.size(), 1);
        database.closeDB(1);
    }

    // Each row holds a model file and what should come of it: the status, the ID of the root, its
    // direct children, the number of takt keys and, if not empty, an element expected below the
    // root's second child.
    void handWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rootId");
        QTest::addColumn<QStringList>("rootChildren");
        QTest::addColumn<int>("taktKeys");
        QTest::addColumn<QString>("nested");

        // The root has an empty ID, so one is made from the model ID: m becomes m-oh. The second
        // top-level section b is moved below that root, next to a, and keeps its own child c.
        // Empty bbox and point elements must do no harm.
        QTest::newRow("empty root identifier, second top-level section")
            << QByteArray(
                   "<buildingstructure ID=\"m\" name=\"M\"><elementSection>"
                   "<section ID=\"\" takt=\"\"><bbox/><section ID=\"a\" type=\"typeBsSite\"/>"
                   "</section><section ID=\"b\"><bbox/><point></point>"
                   "<section ID=\"c\"/></section></elementSection></buildingstructure>")
            << 1 << QStringLiteral("m-oh") << QStringList({"a", "b"}) << 0 << QStringLiteral("c");
        // Index 1 is mapped to r, while 7 has no entry and is used as the ID itself. Of the takt
        // text's three pieces, the first names A, the second is empty and the third has no name,
        // so one key remains.
        QTest::newRow("takt keys, unmapped index")
            << QByteArray("<buildingstructure ID=\"m\" name=\"M\"><IDMapping><ID k=\"1\" v=\"r\"/>"
                          "</IDMapping><elementSection><section ID=\"1\" takt=\"[[A##xs:string"
                          "##geometry]];;[[##geometry]];\"><section ID=\"7\"/></section>"
                          "</elementSection></buildingstructure>")
            << 1 << QStringLiteral("r") << QStringList({"7"}) << 1 << QString();
        // Parsing stops at the closing tag that does not match. The sections opened up to there
        // stay in the model, including the unfinished "cut".
        QTest::newRow("xml error keeps the model")
            << QByteArray("<buildingstructure ID=\"m\"><elementSection><section ID=\"r\">"
                          "<section ID=\"kept\"/><section ID=\"cut\"></sectio>")
            << -2 << QStringLiteral("r") << QStringList({"kept", "cut"}) << 0 << QString();
    }

    void handWrittenFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(int, status);
        QFETCH(QString, rootId);
        QFETCH(QStringList, rootChildren);
        QFETCH(int, taktKeys);
        QFETCH(QString, nested);

        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("a.modBS.xml"), modelFile);
        // The list is odd on purpose: unknown tag names, a model entry nested deeper than usual,
        // blanks around the file name and the same file listed twice. Of the links, the first has
        // the short form without a unit; the second starts at "-", an ID that no element has.
        folder.writeFile(QStringLiteral("site.prjBS.xml"),
            "<whatever><a><model><file> a.modBS.xml </file></model></a>"
            "<model><file>a.modBS.xml</file></model>"
            "<linkSection><link pre=\"a\" suc=\"b\" type=\"FS\" lag=\"3\"/>"
            "<link pre=\"-\" suc=\"b\"><lag type=\"2\" v=\"1\" unit=\"12\"/></link>"
            "</linkSection></whatever>");
        StructureFixture fixture(folder.path());
        // A file listed twice does not lower the result, so the outcome is that of the model file
        // itself.
        QCOMPARE(PersistenceBuildingStructure(&fixture.project).readProject(folder.path(), nullptr),
            status < 0 ? status : 1);
        BuildingStructureModel* m = fixture.onlyModel();
        // Also shows that the second entry for the same file did not add another model.
        QVERIFY(m);
        QCOMPARE(m->getRootElement()->getID(), rootId);
        QCOMPARE(childIds(m->getRootElement()), rootChildren);
        QCOMPARE(m->getRootElement()->getTaktKeys().size(), taktKeys);
        if (!nested.isEmpty()) {
            model::Element* element = m->getRepository()->getObject(nested);
            QVERIFY(element);
            // Index 1 is the second child of the root. In the one row that uses this, c must have
            // b as its parent, although b itself was moved.
            QCOMPARE(dynamic_cast<model::IContainerObject*>(element)->getParent(),
                dynamic_cast<model::IContainer*>(m->getRootElement()->getChildObject(1)));
        }
        QVERIFY(fixture.progress.errors.join(QString()).contains(
            QLatin1String("Model file [a.modBS.xml] already added to project!")));

        const QList<BsLink*>& links = fixture.structure()->getRelation()->getLinkList();
        // Only the first row has both a and b, so only there can the first link find its two ends.
        // The second link is dropped in all rows.
        QCOMPARE(links.size(), rootChildren == QStringList({"a", "b"}) ? 1 : 0);
        if (!links.isEmpty()) {
            // A lag without a unit is read as minutes, and FS as finish-to-start.
            QCOMPARE(links.first()->getLag(),
                model::LagInfo(model::LagInfo::FinishToStart, 3, model::LagInfo::UnitMinutes));
        }
    }

    // The storey keeps its place and its room; one error line names the file and the count, and
    // the save that follows writes none of the numbers back.
    void numbersBeyondAnySiteAreLeftOut()
    {
        testSupport::TempFolder folder;
        // Three numbers are unusable: 1e300 is finite but far too large, the other two are nan and
        // inf. The room's 7 is an ordinary value and must survive.
        folder.writeFile(QStringLiteral("a.modBS.xml"),
            "<buildingstructure ID=\"m\" name=\"M\"><elementSection><section ID=\"r\">"
            "<section ID=\"s\" name=\"Level 1\" type=\"typeBsBuildingStorey\" "
            "refLocFrom=\"1e300\" refLocTo=\"nan\"><point><geo3dPoint X=\"inf\" Y=\"0\" "
            "Z=\"0\"/></point><section ID=\"c\" name=\"Room\" type=\"typeBsSpace\" "
            "refLocFrom=\"7\"/></section></section></elementSection></buildingstructure>");
        folder.writeFile(QStringLiteral("site.prjBS.xml"),
            "<domainBuildingStructure><modellist><model><file>a.modBS.xml</file></model>"
            "</modellist></domainBuildingStructure>");
        StructureFixture fixture(folder.path());
        // Dropping numbers is not a failure; the result stays 1 and the loss is told through an
        // error line.
        QCOMPARE(
            PersistenceBuildingStructure(&fixture.project).readProject(folder.path(), nullptr), 1);
        BuildingStructureModel* m = fixture.onlyModel();
        QVERIFY(m);
        auto* storey = dynamic_cast<BuildingStructureElement*>(
            m->getRepository()->getObject(QStringLiteral("s")));
        QVERIFY(storey);
        QCOMPARE(childIds(m->getRootElement()), QStringList({"s"}));
        QCOMPARE(childIds(storey), QStringList({"c"}));
        QVERIFY(!storey->hasReferenceLocationFrom());
        QVERIFY(!storey->hasReferenceLocationTo());
        // One bad coordinate discards the point as a whole, even though Y and Z are valid.
        QVERIFY(!storey->getPoint());
        // Filters for the wording of this warning, so other error lines would not disturb the
        // count.
        const QStringList warnings = fixture.progress.errors.filter(QStringLiteral("left out"));
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.first().contains(QLatin1String("a.modBS.xml")));
        // The count covers refLocFrom, refLocTo and X of the storey: 3.
        QVERIFY(warnings.first().contains(QLatin1String(": 3 ")));

        // A second folder makes sure that the bytes checked come from this write and not from the
        // file read above.
        testSupport::TempFolder saved;
        QCOMPARE(PersistenceBuildingStructure::writeModel(m, saved.path()), 1);
        const QByteArray written
            = bimTestSupport::fileBytes(saved.filePath(m->getMetaData().getProjectFileName()));
        QVERIFY(written.contains("refLocFrom=\"7\""));
        // The whole file is searched, so no ID or name in this test's input may contain the
        // letters nan or inf. The last check looks for the exponent form in which 1e300 would be
        // printed.
        QVERIFY(!written.contains("nan"));
        QVERIFY(!written.contains("inf"));
        QVERIFY(!written.contains("e+300"));
    }

    // Distinguishes a model file that cannot be read from one that can but holds no element.
    // Neither yields a model; only the first is a failure.
    void missingOrEmptyModelFiles()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("empty.modBS.xml"),
            "<buildingstructure ID=\"m\"><elementSection/><repository/></buildingstructure>");
        // The list names a file that does not exist, one without elements, and one whose path
        // leads out of the project folder. None of them may add a model, and the project as a
        // whole reports -1.
        folder.writeFile(QStringLiteral("site.prjBS.xml"),
            "<domainBuildingStructure><modellist><model><file>gone.modBS.xml</file></model>"
            "<model><file>empty.modBS.xml</file></model>"
            "<model><file>../outside.modBS.xml</file></model></modellist>"
            "</domainBuildingStructure>");
        StructureFixture fixture(folder.path());
        PersistenceBuildingStructure persistence(&fixture.project);
        QCOMPARE(persistence.readProject(folder.path(), nullptr), -1);
        QVERIFY(fixture.structure()->getModels().isEmpty());

        int status = 0;
        // Read on its own, the file without elements gives no model but status 1, so the -1 above
        // is due to the other entries.
        QVERIFY(!persistence.readModelFile(
            folder.filePath("empty.modBS.xml"), fixture.structure(), status));
        QCOMPARE(status, 1);
        // A folder that does not exist has no list to read either, which counts as a failure and
        // not as an empty project.
        QCOMPARE(PersistenceBuildingStructure(&fixture.project)
                     .readProject(folder.filePath("none"), nullptr),
            -1);
    }
};

// As the class with Q_OBJECT lives in a .cpp file, its moc output has to be included at the end of
// it.
VELMAR_TEST(TestPersistenceBuildingStructure)
#include "tst_persistencebuildingstructure.moc"
