/*
 * Checks that resource models written to a folder by PersistenceResources come back unchanged, and
 * that return codes, modified flags, file names and progress text fit each outcome. Tests work in
 * a TempFolder with a ResourcesFixture on its path, and mostly take their content from buildModel
 * or from XML written by hand. Where a test both writes and reads a project, the writing fixture
 * leaves its scope and the singletons are reset before a second fixture reads the same folder, so
 * the result can come only from the files. PrefixProgress and StoringDatabase stand in for the
 * writer's collaborators and record what it passes to them.
 */
#include "persistencefixture.h"

#include <persistence/persistenceresources.h>

#include <domainBim/domains.h>

#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>

#include <domainRdbms/datardbms.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/propertysections.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainBim::PersistenceResources;
using domainResources::ResourceInstance;
using domainResources::ResourcesModel;
using domainResources::ResourcesProject;
using domainResources::ResourceType;

namespace {

struct ResourcesFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    ResourcesProject* resourcesProject() { return project.getDomainResources()->getProject(); }

    // Null stands for no model, for more than one, and for a model of another type, so one QVERIFY
    // on the result also proves that nothing was loaded twice.
    ResourcesModel* onlyModel()
    {
        return resourcesProject()->getModels().size() == 1
            ? dynamic_cast<ResourcesModel*>(resourcesProject()->getModels().first())
            : nullptr;
    }
};

// A progress sink that keeps the prefix and writes it before every line it records.
struct PrefixProgress : testSupport::RecordingProgress
{
    // The prefix is joined at the moment the line arrives, so a recorded line shows which prefix
    // was in force then. A later setPrefix does not alter lines already recorded.
    void message(const QString& text) override { messages << currentPrefix + text; }
    void setPrefix(const QString& prefix) override { currentPrefix = prefix; }
    QString prefix() const override { return currentPrefix; }

    // Starts non-empty so that a writer which changes the prefix and does not restore it can be
    // noticed.
    QString currentPrefix = QStringLiteral("... ");
};

// The server database as far as the resources writer hands models to it.
class StoringDatabase : public domainRdbms::DataRDBMS
{
public:
    using DataRDBMS::DataRDBMS;

    void writeModelToDatabase(
        basic::ErrorCode& result, model::IModel* model, const QString&) override
    {
        // Recorded before the code is looked at, so a model counts as handed over even when the
        // database stores nothing.
        handed << model->getID();
        if (code != 0)
            result.code = code;
    }

    // Model IDs in the order of the calls, one entry per call.
    QStringList handed;
    // Zero leaves the caller's result as it came in and plays the database that stores nothing.
    // The tests use 1 for a model that was stored.
    int code = 0;
};

// Has no seconds or milliseconds, so a text form that drops fractions still gives back an equal
// value.
const QDateTime stamp(QDate(2021, 4, 7), QTime(9, 30));

// The expected file name depends on the model ID alone. Models with the same display name, as
// buildModel creates them, therefore get different files in one folder.
QString hashName(const QString& modelId)
{
    return QString::number(basic::shortHash(modelId)) + QStringLiteral(".modRES.xml");
}

// A root with a type holding a located crane, a bare crane and a sub-type, an instance
// directly below the root, and a property value of the located crane.
ResourcesModel* buildModel(
    ResourcesProject* project, const QString& id = QStringLiteral("model-res"))
{
    // The root type's ID is derived from the model ID, for example "kept" gives "kept-oh", so two
    // models in one project differ in both. The IDs further down, such as "crane-1", are the same
    // in every model built here.
    auto* m = new ResourcesModel(id, QStringLiteral("Site resources"), id + QStringLiteral("-oh"));
    m->getRootType()->setPrefix(QStringLiteral("R"));
    m->getRootType()->setComment(QStringLiteral("all of them"));
    auto* cranes
        = new ResourceType(m->getRootType(), QStringLiteral("cranes"), QStringLiteral("Cranes"));
    cranes->setPrefix(QStringLiteral("CR"));
    cranes->setComment(QStringLiteral("heavy"));
    // Each object gets its parent in the constructor and is then entered in the repository as a
    // separate step. The order of these steps matters to the tests, which expect the children as
    // crane-1, crane-2, small.
    m->getRepository()->addObject(cranes);
    auto* located
        = new ResourceInstance(cranes, QStringLiteral("crane-1"), QStringLiteral("Tower crane"));
    basic::GeoLocation position(48.1372, 11.5756);
    position.altitude = 520.5;
    // The altitude has its own flag beside the value, and the round trip checks both.
    position.hasAltitude = true;
    located->location().setGeoLocation(position);
    located->location().setModelRefPoint(geometry3D::Point(1.5, -2.25, 3.0));
    located->location().setReferenceDate(stamp);
    m->getRepository()->addObject(located);
    auto* bare
        = new ResourceInstance(cranes, QStringLiteral("crane-2"), QStringLiteral("Mobile crane"));
    m->getRepository()->addObject(bare);
    auto* small = new ResourceType(cranes, QStringLiteral("small"), QStringLiteral("Small"));
    m->getRepository()->addObject(small);
    auto* worker = new ResourceInstance(
        m->getRootType(), QStringLiteral("worker"), QStringLiteral("Worker"));
    worker->setComment(QStringLiteral("day shift"));
    m->getRepository()->addObject(worker);
    // The value is attached by the object's ID and not by its pointer, which is also how the tests
    // look it up after reading.
    m->getRepository()->setProperty(QStringLiteral("crane-1"),
        model::PropertyType::createTypedProperty(QStringLiteral("Load"), model::DataTypeString,
            domainResources::DomainBit, QString(), true, QStringLiteral("12 t")));
    project->addModel(m);
    // Comes last so that the model is returned as unmodified. A test that wants it treated as
    // changed must call addModification itself.
    m->getMetaData().clearModified();
    return m;
}

} // namespace

class TestPersistenceResources : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every test function and every data row, also when a check has failed
    // and the function returned early, so no singleton state leaks into the next test.
    void cleanup() { testSupport::resetSingletons(); }

    void modelRoundTrip()
    {
        testSupport::TempFolder folder;
        {
            // The inner scope destroys this fixture and its project before the folder is read
            // again.
            ResourcesFixture fixture(folder.path());
            ResourcesModel* m = buildModel(fixture.resourcesProject());
            m->getMetaData().addModification();
            QCOMPARE(PersistenceResources(&fixture.project)
                         .writeProject(folder.path(), nullptr, nullptr),
                1);
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(m->getMetaData().getProjectFileName(), hashName(QStringLiteral("model-res")));
            // The document on its own is the file's content.
            QByteArray document;
            // The formatting has to match that of the written file, since the comparison below is
            // byte for byte. Another indent would make it fail although the content is the same.
            QXmlStreamWriter writer(&document);
            writer.setAutoFormatting(true);
            writer.setAutoFormattingIndent(2);
            PersistenceResources::writeModelXml(writer, m);
            QCOMPARE(document,
                bimTestSupport::fileBytes(folder.filePath(hashName(QStringLiteral("model-res")))));
        }
        const QByteArray written
            = bimTestSupport::fileBytes(folder.filePath(hashName(QStringLiteral("model-res"))));
        // Latitude and longitude are written with twelve decimals and the altitude with six, so
        // 48.1372 becomes 48.137200000000 and 520.5 becomes 520.500000.
        QVERIFY(written.contains(
            "GpsLat=\"48.137200000000\" GpsLon=\"11.575600000000\" GpsAlt=\"520.500000\""));
        // The bare crane has no position, reference point or date.
        QCOMPARE(written.count("GpsLat"), 1);
        QCOMPARE(written.count("mrefX"), 1);
        QCOMPARE(written.count("Date="), 1);
        testSupport::resetSingletons();

        ResourcesFixture fixture(folder.path());
        QCOMPARE(PersistenceResources(&fixture.project).readProject(folder.path()), 1);
        ResourcesModel* m = fixture.onlyModel();
        QVERIFY(m);
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(m->getMetaData().getProjectFileName(), hashName(QStringLiteral("model-res")));
        QCOMPARE(m->getID(), QStringLiteral("model-res"));
        QCOMPARE(m->getName(), QStringLiteral("Site resources"));
        ResourceType* root = m->getRootType();
        QCOMPARE(root->getID(), QStringLiteral("model-res-oh"));
        QCOMPARE(root->getPrefix(), QStringLiteral("R"));
        QCOMPARE(root->getComment(), QStringLiteral("all of them"));
        // The type comes before the instance because it was added first. The index-based lookups
        // below rely on this order.
        QCOMPARE(bimTestSupport::childIds(root), QStringList({"cranes", "worker"}));
        auto* cranes = dynamic_cast<ResourceType*>(root->getChildObject(0));
        QVERIFY(cranes);
        QCOMPARE(cranes->getName(), QStringLiteral("Cranes"));
        QCOMPARE(cranes->getPrefix(), QStringLiteral("CR"));
        QCOMPARE(cranes->getComment(), QStringLiteral("heavy"));
        QCOMPARE(bimTestSupport::childIds(cranes), QStringList({"crane-1", "crane-2", "small"}));
        QVERIFY(dynamic_cast<ResourceType*>(cranes->getChildObject(2)));

        auto* located = dynamic_cast<ResourceInstance*>(cranes->getChildObject(0));
        QVERIFY(located);
        const model::LocationMetaData& location = located->getLocation();
        QCOMPARE(location.getGeoLocation().latitude, 48.1372);
        QCOMPARE(location.getGeoLocation().longitude, 11.5756);
        QVERIFY(location.getGeoLocation().hasAltitude);
        QCOMPARE(location.getGeoLocation().altitude, 520.5);
        QVERIFY(location.hasModelRefPoint());
        // The negative coordinate shows that the sign survives as well as the fraction.
        QCOMPARE(location.getModelRefPoint().y, -2.25);
        QCOMPARE(location.getReferenceDate(), stamp);
        auto* bare = dynamic_cast<ResourceInstance*>(cranes->getChildObject(1));
        QVERIFY(bare);
        QVERIFY(!bare->getLocation().getGeoLocation().isValid());
        QVERIFY(!bare->getLocation().hasModelRefPoint());
        QVERIFY(bare->getLocation().getReferenceDate().isNull());
        auto* worker = dynamic_cast<ResourceInstance*>(root->getChildObject(1));
        QVERIFY(worker);
        QCOMPARE(worker->getComment(), QStringLiteral("day shift"));
        // Compares pointers: the object found by ID has to be the very one that hangs in the tree,
        // not a second copy.
        QCOMPARE(m->getRepository()->getObject(QStringLiteral("small")), cranes->getChildObject(2));

        QCOMPARE(bimTestSupport::stringValue(
                     m->getRepository(), QStringLiteral("crane-1"), QStringLiteral("Load")),
            QStringLiteral("12 t"));
    }

    void statusLines()
    {
        testSupport::TempFolder folder;
        ResourcesFixture fixture(folder.path());
        ResourcesModel* changed = buildModel(fixture.resourcesProject(), QStringLiteral("changed"));
        ResourcesModel* kept = buildModel(fixture.resourcesProject(), QStringLiteral("kept"));
        // An unmodified model whose recorded file name equals its hash name is what the writer
        // reports as up to date. With a different name it would be written, as
        // modelUnderAnotherNameIsWritten shows.
        kept->getMetaData().setProjectFileName(hashName(QStringLiteral("kept")));
        // The content is deliberately not a model document, so any rewrite of this file would show
        // in the byte comparison further down.
        const QString keptFile = folder.writeFile(hashName(QStringLiteral("kept")), "kept");
        changed->getMetaData().addModification();
        // A file that cannot be replaced: a folder stands in its place.
        QVERIFY(QDir(folder.path()).mkdir(hashName(QStringLiteral("changed"))));
        PrefixProgress progress;
        PersistenceResources persistence(&fixture.project);

        // One failed model makes the whole result -1, yet the loop goes on: the messages below
        // also cover the second model.
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, &progress), -1);
        // Two lines per model, a heading and an outcome. Only the headings carry "... ", so the
        // prefix must be empty while the outcome is reported and be put back afterwards.
        QCOMPARE(progress.messages,
            QStringList({"... Writing Resource Model 'Site resources' ... ",
                "<font color=\"#ff0000\">ERRORS</font><br>",
                "... Writing Resource Model 'Site resources' ... ",
                "<font color=\"#4d82b8\">Up to date</font><br/>"}));
        QCOMPARE(progress.currentPrefix, QStringLiteral("... "));
        // A failed write leaves the flag set, which lets the next writeProject try this model
        // again.
        QVERIFY(changed->getMetaData().isModified());
        QCOMPARE(bimTestSupport::fileBytes(keptFile), QByteArray("kept"));

        QVERIFY(QDir(folder.path()).rmdir(hashName(QStringLiteral("changed"))));
        progress.messages.clear();
        QCOMPARE(persistence.writeProject(folder.path(), nullptr, &progress), 1);
        // Index 0 is the heading of the first model and index 1 its outcome, so this is the line
        // for the model that failed before.
        QCOMPARE(progress.messages.at(1), QStringLiteral("<font color=\"#32cd32\">OK</font><br>"));
        QVERIFY(!changed->getMetaData().isModified());
    }

    void modelUnderAnotherNameIsWritten()
    {
        testSupport::TempFolder folder;
        {
            ResourcesFixture fixture(folder.path());
            ResourcesModel* m = buildModel(fixture.resourcesProject());
            m->getMetaData().setProjectFileName(QStringLiteral("old.modRES.xml"));
            // Makes sure that the differing file name is the only reason left for the model to be
            // written.
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(PersistenceResources(&fixture.project)
                         .writeProject(folder.path(), nullptr, nullptr),
                1);
            QCOMPARE(m->getMetaData().getProjectFileName(), hashName(QStringLiteral("model-res")));
        }
        testSupport::resetSingletons();
        ResourcesFixture fixture(folder.path());
        // Reading goes by the project, so this also shows that the model is found under its new
        // name.
        QCOMPARE(PersistenceResources(&fixture.project).readProject(folder.path()), 1);
        QVERIFY(fixture.onlyModel());
        QCOMPARE(fixture.onlyModel()->getID(), QStringLiteral("model-res"));
    }

    void databaseModel_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::addColumn<int>("databaseCode");
        QTest::addColumn<int>("result");
        // The values follow the column order: database present, code it reports, expected result
        // of writeProject. With code 0 the project write as a whole fails.
        QTest::newRow("database stores nothing") << true << 0 << -1;
        QTest::newRow("database stores the model") << true << 1 << 1;
        // Without a database the record ID on the model does no harm: it goes to a file and the
        // write succeeds.
        QTest::newRow("no database") << false << 0 << 1;
    }

    void databaseModel()
    {
        QFETCH(bool, withDatabase);
        QFETCH(int, databaseCode);
        QFETCH(int, result);

        testSupport::TempFolder folder;
        ResourcesFixture fixture(folder.path());
        ResourcesModel* stored = buildModel(fixture.resourcesProject(), QStringLiteral("stored"));
        // The record ID is what sets this model apart from "plain" below. Both are modified, but
        // only this one is expected to reach the database.
        stored->getMetaData().setProjectModelRecID(QStringLiteral("rec-7"));
        stored->getMetaData().addModification();
        buildModel(fixture.resourcesProject(), QStringLiteral("plain"))
            ->getMetaData()
            .addModification();
        StoringDatabase database(&fixture.project);
        database.code = databaseCode;

        QCOMPARE(PersistenceResources(&fixture.project)
                     .writeProject(folder.path(), withDatabase ? &database : nullptr, nullptr),
            result);
        QCOMPARE(database.handed, withDatabase ? QStringList({"stored"}) : QStringList());
        const QByteArray list
            = bimTestSupport::fileBytes(folder.filePath(QStringLiteral("site.prjRES.xml")));
        // The entry is expected in both database rows, so it is listed even when the database
        // reported 0 and the result is -1.
        QCOMPARE(list.count("<db>stored</db>"), withDatabase ? 1 : 0);
        // Together with the line above this proves that "plain" gets no database entry.
        QCOMPARE(list.count("<db>"), withDatabase ? 1 : 0);
        // The file is written in all three rows, whether or not the database took the model.
        QVERIFY(QFile::exists(folder.filePath(hashName(QStringLiteral("stored")))));
    }

    void handWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rootChildren");

        // The mapping turns section 1 into "m-oh" and instance 2 into "i", while "j" has no entry
        // and is taken as it stands. The nested section "x-oh" does not become a child: its name
        // replaces "Old" and its instance moves up to the root, which gives the children i, j.
        QTest::newRow("older root name, merged root section") << QByteArray(
            "<resource ID=\"m\" name=\"Old\"><IDMapping><ID k=\"1\" v=\"m-oh\"/>"
            "<ID k=\"2\" v=\"i\"/></IDMapping><elementSection><section ID=\"1\">"
            "<section ID=\"x-oh\" name=\"Merged\"><instance ID=\"2\" name=\"I\" "
            "mrefZ=\"4.5\"/></section><instance ID=\"j\"/></section></elementSection>"
            "</resource>") << 1 << QStringLiteral("Merged") << QStringList({"i", "j"});
        // An instance outside any section has no type to belong to. The read still returns 1, but
        // no model is added to the project.
        QTest::newRow("no section")
            << QByteArray("<resources ID=\"m\"><elementSection><instance ID=\"i\"/>"
                          "</elementSection></resources>")
            << 1 << QString() << QStringList();
        // The wrong end tag breaks the parse after "kept" and "s" were read. The status is -2, and
        // what was read up to that point stays in the project.
        QTest::newRow("xml error keeps the model")
            << QByteArray("<resources ID=\"m\" name=\"Cut\"><elementSection><section ID=\"r\">"
                          "<instance ID=\"kept\"/><section ID=\"s\"></sect>")
            << -2 << QStringLiteral("Cut") << QStringList({"kept", "s"});
    }

    void handWrittenFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QStringList, rootChildren);

        testSupport::TempFolder folder;
        // The list uses an unexpected root name, an extra level around the first model and blanks
        // around its file name, all of which the reader has to accept. It names the same file
        // twice on purpose, for the error checked at the end.
        folder.writeFile(QStringLiteral("site.prjRES.xml"),
            "<other><a><model><db>ignored</db><file> a.modRES.xml </file></model></a>"
            "<model><file>a.modRES.xml</file></model></other>");
        folder.writeFile(QStringLiteral("a.modRES.xml"), modelFile);
        ResourcesFixture fixture(folder.path());
        // A negative status of a model file becomes the result of the whole project read;
        // otherwise 1 is expected.
        QCOMPARE(PersistenceResources(&fixture.project).readProject(folder.path()),
            status < 0 ? status : 1);
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        ResourcesModel* m = fixture.onlyModel();
        // An empty list marks a row that expects no model at all, not a model with an empty root.
        if (rootChildren.isEmpty()) {
            QVERIFY(!m);
            return;
        }
        QVERIFY(m);
        QVERIFY(!m->getMetaData().isModified());
        QCOMPARE(m->getName(), name);
        QCOMPARE(bimTestSupport::childIds(m->getRootType()), rootChildren);
        // The second entry of the list is refused, and the first one stays the only model.
        QCOMPARE(fixture.progress.errors.last(),
            QStringLiteral("Model file [a.modRES.xml] already added to project!"));
    }

    void barePropertySectionAndReferencePoint()
    {
        testSupport::TempFolder folder;
        ResourcesFixture fixture(folder.path());
        // The property values of an older file stand in a "propertySection" of their own.
        QByteArray text;
        {
            // Only serves as the source of the property section. It holds a value for "i" without
            // holding an object of that ID; the instance itself is written by hand below.
            ResourcesModel source(
                QStringLiteral("m"), QStringLiteral("Old"), QStringLiteral("m-oh"));
            source.getRepository()->setProperty(QStringLiteral("i"),
                model::PropertyType::createTypedProperty(QStringLiteral("Load"),
                    model::DataTypeString, domainResources::DomainBit, QString(), true,
                    QStringLiteral("3 t")));
            QXmlStreamWriter writer(&text);
            writer.writeStartElement(QStringLiteral("resource"));
            writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("m"));
            writer.writeStartElement(QStringLiteral("elementSection"));
            writer.writeStartElement(QStringLiteral("section"));
            writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("m-oh"));
            writer.writeStartElement(QStringLiteral("instance"));
            writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("i"));
            // Only one of the three coordinates is given. That is enough for a reference point,
            // and the absent x is read as 0.
            writer.writeAttribute(QStringLiteral("mrefZ"), QStringLiteral("4.5"));
            // Zero for both latitude and longitude counts as no position, so the location is
            // expected to be invalid although the attributes are present.
            writer.writeAttribute(QStringLiteral("GpsLat"), QStringLiteral("0"));
            writer.writeAttribute(QStringLiteral("GpsLon"), QStringLiteral("0"));
            writer.writeEndElement();
            writer.writeEndElement();
            writer.writeEndElement();
            // The section goes after the closed elementSection, directly below the root element.
            // The mapper is empty, in keeping with a document that has no IDMapping.
            model::writePropertySection(
                writer, model::IdIndexMapper(), *source.getRepository(), nullptr);
            writer.writeEndElement();
        }
        folder.writeFile(QStringLiteral("a.modRES.xml"), text);
        int status = 0;
        // The test takes ownership of the model that readModelFile returns.
        std::unique_ptr<ResourcesModel> m(PersistenceResources(&fixture.project)
                                              .readModelFile(folder.filePath("a.modRES.xml"),
                                                  fixture.resourcesProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(m);
        // Called directly, readModelFile records the path exactly as it was passed. After
        // readProject, modelRoundTrip finds the bare file name instead.
        QCOMPARE(m->getMetaData().getProjectFileName(), folder.filePath("a.modRES.xml"));
        auto* instance = dynamic_cast<ResourceInstance*>(m->getRootType()->getChildObject(0));
        QVERIFY(instance);
        QVERIFY(instance->getLocation().hasModelRefPoint());
        QCOMPARE(instance->getLocation().getModelRefPoint().x, 0.0);
        QCOMPARE(instance->getLocation().getModelRefPoint().z, 4.5);
        QVERIFY(!instance->getLocation().getGeoLocation().isValid());
        QCOMPARE(bimTestSupport::stringValue(
                     m->getRepository(), QStringLiteral("i"), QStringLiteral("Load")),
            QStringLiteral("3 t"));
    }

    // Nesting of any depth reads, each section below the one before.
    void deepNestingReads()
    {
        // Deep enough that a reader calling itself once per level would risk running out of stack.
        // The ID expected at the end is the innermost section, depth - 1 = 19999, and must be
        // changed along with this number.
        const int depth = 20000;
        QByteArray text = "<resources ID=\"m\"><elementSection>";
        for (int i = 0; i < depth; ++i)
            text += "<section ID=\"s" + QByteArray::number(i) + "\">";
        text += "<instance ID=\"i\" name=\"Crane\"/>";
        for (int i = 0; i < depth; ++i)
            text += "</section>";
        text += "</elementSection></resources>";
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("deep.modRES.xml"), text);
        ResourcesFixture fixture(folder.path());
        int status = 0;
        std::unique_ptr<ResourcesModel> m(PersistenceResources(&fixture.project)
                                              .readModelFile(folder.filePath("deep.modRES.xml"),
                                                  fixture.resourcesProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(m);
        model::Element* crane = m->getRepository()->getObject(QStringLiteral("i"));
        QVERIFY(crane);
        QCOMPARE(
            dynamic_cast<model::Element*>(crane->getParent())->getID(), QStringLiteral("s19999"));
    }

    void missingFileAndUnwritableFolder()
    {
        testSupport::TempFolder folder;
        ResourcesFixture fixture(folder.path());
        int status = 0;
        QVERIFY(!PersistenceResources(&fixture.project)
                     .readModelFile(
                         folder.filePath("none.modRES.xml"), fixture.resourcesProject(), status));
        QCOMPARE(status, -1);
        // The folder is empty, so there is no project list to read either.
        QCOMPARE(PersistenceResources(&fixture.project).readProject(folder.path()), -1);

        ResourcesModel model(QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
        model.getMetaData().setProjectFileName(QStringLiteral("m.modRES.xml"));
        model.getMetaData().addModification();
        // The subfolder was never created, so the file cannot be opened for writing.
        PersistenceResources::writeModelFile(folder.filePath("missing"), &model, status);
        QCOMPARE(status, -1);
        // The change has not reached the disk, so the model must still count as modified.
        QVERIFY(model.getMetaData().isModified());
    }
};

// The moc include that follows is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
VELMAR_TEST(TestPersistenceResources)
#include "tst_persistenceresources.moc"
