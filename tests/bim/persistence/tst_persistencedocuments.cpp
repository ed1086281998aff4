/*
 * Checks that document models survive being saved to a project folder and read back. buildModel
 * makes a small tree in memory, PersistenceDocuments writes it, and a second fixture on the same
 * folder reads it, so the comparison rests on the files and not on objects still in memory. Other
 * tests feed hand-written or old-format XML to the readers and look at the resulting tree, the
 * return value and the error lines gathered by the fixture's progress object. The tests share
 * singletons, which are reset between fixtures and after each test.
 */
#include "persistencefixture.h"

#include <persistence/persistencedocuments.h>

#include <domainBim/domains.h>

#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <basic/identifiers.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBim::PersistenceDocuments;
using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::DocumentModel;
using domainDocuments::DocumentProject;

namespace {

struct DocumentsFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    // The project is fetched through the document domain on every call, so tests hold no pointer
    // that could outlive the fixture.
    DocumentProject* documents() { return project.getDomainDocuments()->getProject(); }

    // Gives null when the project holds no model, more than one, or one of another type. A plain
    // QVERIFY on the result therefore also checks that a single model was loaded.
    DocumentModel* onlyModel()
    {
        return documents()->getModels().size() == 1
            ? dynamic_cast<DocumentModel*>(documents()->getModels().first())
            : nullptr;
    }
};

// Fixed in UTC and on a whole second, so the comparison after reading does not depend on the time
// zone of the machine or on fractions of a second lost in text.
const QDateTime stamp(QDate(2019, 6, 2), QTime(9, 30), Qt::UTC);

// Lists the direct children in tree order and does not descend. Comparing the list thus checks
// number, order and identity at one level; deeper levels need a call of their own.
QStringList childIds(const model::IContainer* container)
{
    QStringList ids;
    for (int i = 0; i < container->childCount(); ++i)
        ids << container->getChildObject(i)->getID();
    return ids;
}

// A root holding a folder with one located document, then a second document.
DocumentModel* buildModel(DocumentProject* project)
{
    // The third argument becomes the identifier of the root container, which modelRoundTrip later
    // finds as the first entry of the file's identifier table.
    auto* m = new DocumentModel(
        QStringLiteral("model-doc"), QStringLiteral("Plans"), QStringLiteral("root-doc"));
    m->getRoot()->setComment(QStringLiteral("root note"));
    // An element names its parent in the constructor and is then registered with the model it
    // belongs to. Keep both steps when adding elements here.
    auto* folder = new Container(m->getRoot(), QStringLiteral("folder"), QStringLiteral("Folder"));
    folder->setUrl(QUrl(QStringLiteral("/plans")));
    folder->getLocationMetaData().setCreatedBy(QStringLiteral("anna"));
    project->registerElement(folder, m);
    auto* plan = new Document(folder, QStringLiteral("plan"), QStringLiteral("Plan.pdf"));
    // A relative address on purpose: it has to come back as "../plan.pdf", not resolved against
    // the folder of the model file.
    plan->setUrl(QUrl(QStringLiteral("../plan.pdf")));
    plan->setRemoteUrl(QUrl(QStringLiteral("https://example.com/plan.pdf")));
    plan->setComment(QStringLiteral("issued"));
    model::LocationMetaData& data = plan->getLocationMetaData();
    // 47.5, 8.5 and 410.25 all have exact binary forms, so writing them as decimals loses nothing.
    // The altitude has its own flag, which is set here by hand and checked after reading along
    // with the number.
    basic::GeoLocation location(47.5, 8.5);
    location.altitude = 410.25;
    location.hasAltitude = true;
    data.setGeoLocation(location);
    data.setCreated(stamp);
    data.setCreatedBy(QStringLiteral("ben"));
    // No end date is set. modelRoundTrip expects the end date read back to equal this one.
    data.setReferenceDate(stamp);
    data.setModelRefPoint(geometry3D::Point(1, 2, 3));
    data.setBuildingStructureId(QStringLiteral("storey-1"));
    data.setType(QStringLiteral("photo"));
    model::zriPropertyData entry;
    entry.name = QStringLiteral("Sheet");
    entry.dataType = model::DataTypeString;
    entry.value = QStringLiteral("A1");
    data.addPropertyEntry(entry);
    project->registerElement(plan, m);
    // This document gets no location, which lets the round trip show that a missing location stays
    // missing instead of turning into a valid position at zero.
    auto* note = new Document(m->getRoot(), QStringLiteral("note"), QStringLiteral("Note"));
    project->registerElement(note, m);
    // The property is stored in the repository under the identifier "plan", not on the document
    // object, so it tests a different path through the file than the entry "Sheet" above.
    m->getRepository()->setProperty(QStringLiteral("plan"),
        model::PropertyType::createTypedProperty(QStringLiteral("Revision"), model::DataTypeString,
            4, QString(), true, QStringLiteral("C")));
    project->addModel(m);
    return m;
}

} // namespace

class TestPersistenceDocuments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also after a failed one.
    // The fixtures are locals of the test, so they are already destroyed by then.
    void cleanup() { testSupport::resetSingletons(); }

    void modelRoundTrip()
    {
        // Declared before the fixtures, so it is destroyed after them and the folder exists for as
        // long as they do.
        testSupport::TempFolder folder;
        // buildModel sets no file name, so the writer has to choose one. The expected name comes
        // from a hash of the identifier "model-doc", not from the model's name "Plans".
        const QString fileName = QString::number(basic::shortHash(QStringLiteral("model-doc")))
            + QStringLiteral(".modDOC.xml");
        {
            // The inner block destroys the writing fixture before the singletons are reset and the
            // reading fixture is built.
            DocumentsFixture fixture(folder.path());
            DocumentModel* m = buildModel(fixture.documents());
            QVERIFY(m->getMetaData().isModified());
            QCOMPARE(PersistenceDocuments(&fixture.project)
                         .writeProject(folder.path(), nullptr, &fixture.progress),
                1);
            QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
            // A successful save clears the modified flag that was set before it; the read further
            // down must leave the flag clear as well.
            QVERIFY(!m->getMetaData().isModified());
        }
        QFile file(folder.filePath(fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The root first, then the tree depth first.
        QVERIFY(text.contains("<ID k=\"1\" v=\"root-doc\"/>"));
        // These are comparisons of raw text, so attribute order, quoting and spacing count: a
        // writer that puts v before k fails here even though the XML means the same.
        QVERIFY(text.contains("<ID k=\"2\" v=\"folder\"/>"));
        QVERIFY(text.contains("<ID k=\"3\" v=\"plan\"/>"));
        QVERIFY(text.contains("<ID k=\"4\" v=\"note\"/>"));
        // The latitude 47.5 is stored twice with different precision: 15 decimals in the GpsLat
        // attribute and 12 in the lat attribute.
        QVERIFY(text.contains("GpsLat=\"47.500000000000000\""));
        QVERIFY(text.contains("lat=\"47.500000000000\""));
        // Without this reset the second fixture could meet state left by the first, and the read
        // would no longer prove what the file holds.
        testSupport::resetSingletons();

        DocumentsFixture fixture(folder.path());
        QCOMPARE(PersistenceDocuments(&fixture.project).readProject(folder.path(), nullptr), 1);
        DocumentModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getID(), QStringLiteral("model-doc"));
        QCOMPARE(m->getName(), QStringLiteral("Plans"));
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(m->getRoot()->getID(), QStringLiteral("root-doc"));
        QCOMPARE(m->getRoot()->getComment(), QStringLiteral("root note"));
        QCOMPARE(childIds(m->getRoot()), QStringList({"folder", "note"}));

        auto* folderElement = dynamic_cast<Container*>(m->getRoot()->getChildObject(0));
        QVERIFY(folderElement);
        QCOMPARE(folderElement->getUrl(), QUrl(QStringLiteral("/plans")));
        QCOMPARE(folderElement->getLocationMetaData().getCreatedBy(), QStringLiteral("anna"));
        QCOMPARE(childIds(folderElement), QStringList({"plan"}));
        auto* plan = dynamic_cast<Document*>(folderElement->getChildObject(0));
        QVERIFY(plan);
        QCOMPARE(plan->getName(), QStringLiteral("Plan.pdf"));
        QCOMPARE(plan->getUrl(), QUrl(QStringLiteral("../plan.pdf")));
        QCOMPARE(plan->getRemoteUrl(), QUrl(QStringLiteral("https://example.com/plan.pdf")));
        QCOMPARE(plan->getComment(), QStringLiteral("issued"));
        const model::LocationMetaData& data = plan->getLocationMetaData();
        QCOMPARE(data.getGeoLocation().latitude, 47.5);
        QCOMPARE(data.getGeoLocation().longitude, 8.5);
        QVERIFY(data.getGeoLocation().hasAltitude);
        QCOMPARE(data.getGeoLocation().altitude, 410.25);
        QCOMPARE(data.getCreated(), stamp);
        QCOMPARE(data.getCreatedBy(), QStringLiteral("ben"));
        QCOMPARE(data.getReferenceDate(), stamp);
        QCOMPARE(data.getReferenceEndDate(), stamp);
        QVERIFY(data.hasModelRefPoint());
        QCOMPARE(data.getModelRefPoint(), geometry3D::Point(1, 2, 3));
        QCOMPARE(data.getBuildingStructureId(), QStringLiteral("storey-1"));
        QCOMPARE(data.getType(), QStringLiteral("photo"));
        QCOMPARE(data.getPropertyEntries().size(), 1);
        QCOMPARE(data.getPropertyEntries().first().name, QStringLiteral("Sheet"));
        QCOMPARE(data.getPropertyEntries().first().value.toString(), QStringLiteral("A1"));
        // The cast gives both sides of QCOMPARE the same type, which its template needs: dataType
        // is an int and the constant an enumerator.
        QCOMPARE(data.getPropertyEntries().first().dataType, int(model::DataTypeString));

        auto* note = dynamic_cast<Document*>(m->getRoot()->getChildObject(1));
        QVERIFY(note);
        QVERIFY(!note->getLocationMetaData().getGeoLocation().isValid());
        // The lookup takes the owner's identifier, the property name and the data type together.
        model::IProperty* revision = m->getRepository()->getProperty(
            QStringLiteral("plan"), QStringLiteral("Revision"), model::DataTypeString);
        QVERIFY(revision);
        QCOMPARE(revision->toString(), QStringLiteral("C"));
    }

    void legacyDocumentList()
    {
        testSupport::TempFolder folder;
        DocumentsFixture fixture(folder.path());
        PersistenceDocuments persistence(&fixture.project);
        const QString legacy = testSupport::dataPath(QStringLiteral("persistence/legacy.doc.xml"));
        DocumentModel* m = persistence.readLegacyDocuments(legacy, fixture.documents());
        QVERIFY(m);
        // The legacy reader is given the project, yet the test adds the returned model itself; the
        // save below works on the project's models.
        fixture.documents()->addModel(m);
        QCOMPARE(m->getName(), QStringLiteral("newDocumentModel"));
        QCOMPARE(m->getRoot()->getComment(), QStringLiteral("imported from velmar QUON 1.4.x"));
        QCOMPARE(childIds(m->getRoot()), QStringList({"old-folder", "old-photo"}));
        auto* photo = dynamic_cast<Document*>(m->getRoot()->getChildObject(1));
        QCOMPARE(photo->getLocationMetaData().getGeoLocation().latitude, 47.5);
        QCOMPARE(photo->getLocationMetaData().getCreated(),
            QDateTime(QDate(2012, 4, 1), QTime(10, 0), Qt::UTC));
        // "old-plan" is not among the root's children listed above. The repository finds the
        // property by identifier, wherever the element sits in the tree.
        model::IProperty* revision = m->getRepository()->getProperty(
            QStringLiteral("old-plan"), QStringLiteral("Revision"), model::DataTypeString);
        QVERIFY(revision);
        QCOMPARE(revision->toString(), QStringLiteral("C"));

        // The converted list reaches a model file at the next save.
        QVERIFY(m->getMetaData().isModified());
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, nullptr), 1);
        QVERIFY(QFile::exists(folder.filePath(m->getMetaData().getProjectFileName())));
        QVERIFY(!m->getMetaData().isModified());

        // Both the data file empty.doc.xml and a path that does not exist give a null model, so
        // callers have to test the result before adding it.
        QVERIFY(!persistence.readLegacyDocuments(
            testSupport::dataPath(QStringLiteral("persistence/empty.doc.xml")),
            fixture.documents()));
        QVERIFY(
            !persistence.readLegacyDocuments(folder.filePath("none.doc.xml"), fixture.documents()));
    }

    // A document whose location lies beyond any real site is kept without it, with one error
    // line naming the file; the save that follows writes no such value.
    void locationsBeyondAnySiteAreLeftOut()
    {
        testSupport::TempFolder folder;
        // The position 47.5, 8.5 is plausible by itself; the altitude of 1e300 is what rules it
        // out. The same element also carries a NaN and an infinity, while "near" is ordinary and
        // shows that its neighbour is unaffected.
        folder.writeFile(QStringLiteral("a.modDOC.xml"),
            "<documents ID=\"m\" name=\"M\"><elementSection><container ID=\"r\">"
            "<element ID=\"far\" name=\"far.pdf\" GpsLat=\"47.5\" GpsLon=\"8.5\" GpsAlt=\"1e300\">"
            "<locMetaData lat=\"47.5\" lon=\"8.5\" alt=\"1e300\" mrefX=\"nan\" mrefY=\"0\" "
            "mrefZ=\"0\" refLocFrom=\"-inf\" refLocTo=\"1\" typeDesc=\"photo\"/></element>"
            "<element ID=\"near\" name=\"near.pdf\"><locMetaData lat=\"46\" lon=\"7\"/>"
            "</element></container></elementSection></documents>");
        folder.writeFile(QStringLiteral("site.prjDOC.xml"),
            "<other><model><file>a.modDOC.xml</file></model></other>");
        DocumentsFixture fixture(folder.path());
        PersistenceDocuments persistence(&fixture.project);
        QCOMPARE(persistence.readProject(folder.path(), nullptr), 1);
        // The count is per document and not per value: "far" has two bad altitudes, a NaN and an
        // infinity, and still adds 1. Reading succeeds all the same with a return value of 1.
        QCOMPARE(fixture.progress.errors,
            QStringList {folder.filePath(QStringLiteral("a.modDOC.xml"))
                + QStringLiteral(": 1 location beyond any real site left out")});
        DocumentModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(childIds(m->getRoot()), QStringList({"far", "near"}));
        auto* far = dynamic_cast<Document*>(m->getRoot()->getChildObject(0));
        QVERIFY(far);
        const model::LocationMetaData& data = far->getLocationMetaData();
        // The location is dropped as a whole, including its usable latitude and longitude, and the
        // two reference positions return to their defaults. The type text beside them is kept.
        QVERIFY(!data.getGeoLocation().isValid());
        QVERIFY(!data.hasModelRefPoint());
        QCOMPARE(data.getBuildingStructureRefPosition(), geometry2D::Point());
        QCOMPARE(data.getType(), QStringLiteral("photo"));

        // A model just read counts as unchanged, so it is marked by hand to make the save write
        // its contents anew.
        m->getMetaData().setModified();
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, &fixture.progress), 1);
        QFile file(folder.filePath(m->getMetaData().getProjectFileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Finding the latitude of "near" proves that locations were written at all; without it the
        // next check would also pass on a file that holds none.
        QVERIFY(text.contains(QLatin1String("lat=\"46.000000000000\"")));
        // 1e300 in fixed notation has 301 digits and so matches the run of 20, while
        // 46.000000000000 has 12 at most. The pattern searches the whole file, so new test names
        // must not contain "nan" or "inf".
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\d{20}|nan|inf"))),
            qPrintable(text));
    }

    void handWrittenFiles_data()
    {
        // Column names and types have to match the QFETCH calls in handWrittenFiles exactly, since
        // Qt looks them up by name at run time.
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<QString>("rootId");
        QTest::addColumn<QStringList>("rootChildren");

        // The empty root identifier is replaced by one made from the model's: "m" gives "m-oh".
        // The container "w" keeps its place before "e" although its type is unknown.
        QTest::newRow("empty root identifier, unknown web-service kind")
            << QByteArray(
                   "<documents ID=\"m\" name=\"M\"><elementSection><container ID=\"\">"
                   "<container ID=\"w\" type=\"webserviceOther\"><element ID=\"d\"/>"
                   "</container><element ID=\"e\"/></container></elementSection></documents>")
            << QStringLiteral("m-oh") << QStringList({"w", "e"});
        // The closing tag "elemen" does not match "element", so parsing stops there. "cut" was
        // opened before the error and is expected in the tree next to "kept".
        QTest::newRow("xml error keeps the model")
            << QByteArray("<documents ID=\"m\"><elementSection><container ID=\"r\">"
                          "<element ID=\"kept\"/><element ID=\"cut\"></elemen>")
            << QStringLiteral("r") << QStringList({"kept", "cut"});
    }

    void handWrittenFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(QString, rootId);
        QFETCH(QStringList, rootChildren);

        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("a.modDOC.xml"), modelFile);
        // The list names one file twice and then one that does not exist. The repeat must give an
        // error line without a second model, and the missing file must not discard the model
        // already read.
        folder.writeFile(QStringLiteral("site.prjDOC.xml"),
            "<other><model><file>a.modDOC.xml</file></model>"
            "<model><file>a.modDOC.xml</file></model><model><file>gone.modDOC.xml</file></model>"
            "</other>");
        DocumentsFixture fixture(folder.path());
        // The missing file of the last entry fails the list.
        QCOMPARE(PersistenceDocuments(&fixture.project).readProject(folder.path(), nullptr), -1);
        DocumentModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getRoot()->getID(), rootId);
        QCOMPARE(childIds(m->getRoot()), rootChildren);
        // The error lines are joined before the search, so the test does not depend on how many
        // there are or in which order they came.
        QVERIFY(fixture.progress.errors.join(QString()).contains(
            QLatin1String("Model file [a.modDOC.xml] already added to project!")));
    }
};

// The include below is needed because a Q_OBJECT class is defined in this .cpp; its name has to
// follow the name of the source file.
VELMAR_TEST(TestPersistenceDocuments)
#include "tst_persistencedocuments.moc"
