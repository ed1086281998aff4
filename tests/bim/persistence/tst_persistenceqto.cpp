/*
 * Tests how a take-off project is saved to a folder and read back, with real XML files in a
 * temporary folder. Most tests build models in a QtoFixture or write XML by hand, run writeProject
 * or readProject of PersistenceQTO, and compare the models, the file names and the recorded
 * errors. A project is stored as one list, site.prjQTO.xml, plus a .modQTO.xml file for each
 * stored model, while a catalogue model is only an entry in the list. Catalogue reads go through a
 * process-wide reader that StubCatalogs installs, and an open server is simulated by OpenServer.
 * That shared state is why singletons are reset before each test and again in the middle of two of
 * them.
 */
#include "../testbimproject.h"

#include <persistence/persistenceqto.h>

#include <domainBim/applicationconfig.h>
#include <domainBim/domainqto.h>

#include <domainRdbms/datardbms.h>
#include <domainWorkScope/catalogloading.h>
#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/container.h>
#include <domainWorkScope/qtomodel.h>
#include <domainWorkScope/qtoproject.h>

#include <basic/identifiers.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using domainBim::PersistenceQTO;
using domainQto::BuildingElementDetail;
using domainQto::ConstructionElement;
using domainQto::Container;
using domainQto::QtoModel;
using domainQto::QtoProject;
using domainQto::QuilletCatalogIdentifier;
using domainQto::VariableHeader;

namespace {

// The type, licensee, organization and key make up the model identifier: the tests below expect
// type 1, "l", "o" and "c" to give "qto:1#l#o#c". The name is not part of it, so catalogues with
// different names but equal keys mean the same model.
QuilletCatalogIdentifier catalog(const QString& key, const QString& name, int type = 2)
{
    QuilletCatalogIdentifier identifier;
    identifier.catalogBusinessKey = key;
    identifier.licenseeBusinessKey = QStringLiteral("lic");
    identifier.organizationBusinessKey = QStringLiteral("org");
    identifier.name = name;
    identifier.type = type;
    return identifier;
}

// The one text in extra fills five constructor fields and also decides the dynamic flag: "x" gives
// a dynamic element with all five set, an empty string a plain element with none. The element must
// also be added to the repository, since having a parent alone does not make it findable by
// identifier; describe() would report it as "lost".
ConstructionElement* addElement(QtoModel& model, model::IContainer* parent, const QString& id,
    const QString& name, const QString& extra)
{
    auto* element = new ConstructionElement(
        parent, id, name, extra, extra, extra, extra, extra, !extra.isEmpty());
    model.getRepository()->addObject(element);
    return element;
}

QString valueText(
    const model::Repository& repository, const QString& id, const QString& name, int dataType)
{
    const model::IProperty* value = repository.getProperty(id, name, dataType);
    return value ? value->getValue().toString() : QStringLiteral("<none>");
}

// One line per object of the model, depth first, with every field the files keep.
QStringList describe(const QtoModel& model)
{
    const QuilletCatalogIdentifier identifier = model.getCatalogIdentifier();
    // The first line is the model itself, so callers that want only the objects skip it with
    // mid(1). The storage type is left out on purpose of comparison: a current model written with
    // type 0 reads back with type 1 and must still give equal lines.
    QStringList lines {QStringList {model.getID(), model.getName(), identifier.catalogBusinessKey,
        identifier.licenseeBusinessKey, identifier.organizationBusinessKey,
        QString::number(identifier.type)}
                           .join(QLatin1Char('|'))};
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(model.getRootContainer(), nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        // The cast result is used without a check, so each object below the root has to be a
        // QtoBaseElement.
        const auto* element = dynamic_cast<const domainQto::QtoBaseElement*>(node);
        // The position of these fields matters: repeatedIdentifiersKeepBothElements() cuts out
        // fields 1 and 2 (identifier, name) and field 7 (the registered mark) by index. New fields
        // belong at the end. The last one compares pointers, so an object whose identifier leads
        // to another object in the repository shows as "lost".
        QStringList fields {QString::number(model::levelBelowRoot(node, model.getRootContainer())),
            element->getID(), element->getName(), element->getBusinessKey(), element->getOriginId(),
            element->getOriginCatalogId(), element->getOriginCatalogBusinessKey(),
            model.getRepository()->getObject(element->getID()) == element ? "registered" : "lost"};
        if (const auto* container = dynamic_cast<const Container*>(node))
            fields << QStringLiteral("container") << container->getShortName();
        if (const auto* construction = dynamic_cast<const ConstructionElement*>(node)) {
            fields << construction->getComponentGroupName() << construction->getReferencedObjectId()
                   << construction->getReferencedModelId()
                   << QString::number(construction->isDynamic());
            for (const BuildingElementDetail& detail : construction->readDetails()) {
                // Seventeen significant digits are enough to tell any two doubles apart, so a cost
                // that changes in its last bit on the way through the file makes the lines differ.
                fields << QStringLiteral("detail") << detail.objectId
                       << QString::number(detail.active) << detail.mainKey << detail.shortName
                       << detail.generationCondition << detail.calculationApproach << detail.unit
                       << QString::number(detail.cost, 'g', 17);
            }
            for (const VariableHeader& variable : construction->readVariables()) {
                fields << QStringLiteral("variable") << variable.id << variable.businessKey
                       << variable.name << variable.function;
            }
        }
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

// A take-off project of a BIM project in a temporary folder, named "site".
struct QtoFixture
{
    QtoFixture()
    {
        bim.projectDirectory = folder.path();
        bim.projectName = QStringLiteral("site");
        bim.setProgress(&progress);
    }
    // The body runs before the members are destroyed, so bim no longer refers to the recorder
    // while the project and bim are torn down.
    ~QtoFixture() { bim.setProgress(nullptr); }

    // The storage type decides what a save produces: in these tests, models of type 0 or 1 get a
    // file of their own, and type 2 only gets an entry in the list. The model is handed to the
    // project, and the returned pointer is for filling it further.
    QtoModel* addModel(const QuilletCatalogIdentifier& identifier, int storageType)
    {
        auto* model = new QtoModel(identifier, storageType);
        project->addModel(model);
        return model;
    }

    // A file that cannot be opened reads as empty text, so a missing file shows up as a failed
    // contains() or comparison in the test.
    QString read(const QString& name) const
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Only regular files count. failedModelFileFailsTheSave() relies on this, as it puts a folder
    // under a model's file name.
    QStringList modelFiles() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("*.modQTO.xml")}, QDir::Files);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // project goes before the bim project it points to, and the folder goes after both.
    testSupport::TempFolder folder;
    testSupport::RecordingProgress progress;
    bimTestSupport::TestBimProject bim;
    std::unique_ptr<QtoProject> project = std::make_unique<QtoProject>(&bim, nullptr);
};

// A server database on an SQLite connection in memory, closed with the object.
struct OpenServer
{
    // The member database is built before this body runs, and the connection is registered under
    // the name that DataRDBMS uses. The local handle may go out of scope, because Qt keeps the
    // connection under its name. An SQLite database in memory lasts only as long as its connection
    // is open.
    OpenServer()
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(
            QStringLiteral("QSQLITE"), domainRdbms::DataRDBMS::connectionName());
        connection.setDatabaseName(QStringLiteral(":memory:"));
        connection.open();
    }
    ~OpenServer() { database.closeDB(1); }
    domainRdbms::DataRDBMS database {nullptr};
};

// A catalogue database that holds every catalogue with one element, "<key>-e"; counts reads.
struct StubCatalogs
{
    // The reader captures this, so the object must stay in place while it is installed, and the
    // destructor takes the reader out again. There is only one reader at a time: a second stub
    // replaces the first, whose counter then stands still.
    StubCatalogs()
    {
        domainQto::setCatalogReader([this](const QuilletCatalogIdentifier& identifier,
                                        const db::ConnectionData&) -> QtoModel* {
            ++reads;
            // The model is built with storage type 0. The tests expect LoadedFromCatalog or
            // StoredAsCurrent after reading, so the type has to be set by the loading code and not
            // by the reader.
            auto* model = new QtoModel(identifier, 0);
            addElement(*model, model->getRootItem(), identifier.catalogBusinessKey + "-e",
                QStringLiteral("from the catalogue"), QString());
            return model;
        });
    }
    ~StubCatalogs() { domainQto::setCatalogReader({}); }
    int reads = 0;
};

// The "model" entries of a list file, each as its attribute text.
QStringList listEntries(const QString& list)
{
    // Gives the attributes in file order without the id, so lists can be compared even if their
    // entry identifiers differ. For example, <model id="x" storageType="0" file="a"/> becomes
    // "storageType=0 file=a". The reader also counts as at its end after an XML error, so a
    // damaged list gives the entries before the damage.
    QStringList entries;
    QXmlStreamReader reader(list);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement
            || reader.name() != QLatin1String("model"))
            continue;
        QStringList attributes;
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            if (attribute.name() != QLatin1String("id"))
                attributes << attribute.name() + QLatin1Char('=') + attribute.value();
        }
        entries << attributes.join(QLatin1Char(' '));
    }
    return entries;
}

// Two catalogue identifiers whose model identifiers have the same short hash.
QPair<QuilletCatalogIdentifier, QuilletCatalogIdentifier> clashingCatalogs()
{
    // Maps each hash to the first key that produced it. A quint16 has 65536 values, so with
    // distinct identifiers a repeat must come by the 65537th key and the endless loop stops. The
    // returned catalogues carry other names than the hashed ones, which works because the name
    // does not enter the identifier.
    QHash<quint16, QString> seen;
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("cat-%1").arg(i);
        const quint16 hash = basic::shortHash(catalog(key, key).getModelId());
        if (seen.contains(hash))
            return {catalog(seen.value(hash), QStringLiteral("first")),
                catalog(key, QStringLiteral("second"))};
        seen.insert(hash, key);
    }
}

} // namespace

class TestPersistenceQTO : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before each test function and cleanupTestCase() once after the last, so
    // no test starts with the state of the one before it, and none is left when the class is done.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The catalogue of the current model goes to the server; an incomplete one is not sent, a
    // missing or closed server fails the step.
    void catalogueStepReportsTheServersAnswer()
    {
        QtoFixture fixture;
        PersistenceQTO persistence(*fixture.project);
        domainRdbms::DataRDBMS closed(nullptr);
        // Starts at the opposite of the expected result, so the call has to set -1 itself.
        int status = 1;
        persistence.writeCatalogToDatabase(nullptr, fixture.folder.path(), status);
        QCOMPARE(status, -1);
        persistence.writeCatalogToDatabase(&closed, fixture.folder.path(), status);
        // The server is closed, yet the step succeeds: no current model is set, so there is
        // nothing to send. A null database fails even then, as the check before shows.
        QCOMPARE(status, 1);
        // Type 0 is what makes this catalogue incomplete; its keys are all filled.
        QtoModel* incomplete
            = fixture.addModel(catalog(QStringLiteral("cat-a"), QStringLiteral("A"), 0), 0);
        fixture.project->setQtoModel(incomplete);
        persistence.writeCatalogToDatabase(&closed, fixture.folder.path(), status);
        QCOMPARE(status, 1);
        fixture.project->setQtoModel(
            fixture.addModel(catalog(QStringLiteral("cat-b"), QStringLiteral("B")), 0));
        persistence.writeCatalogToDatabase(&closed, fixture.folder.path(), status);
        // Only now is there a complete catalogue to send, so the closed server finally matters.
        QCOMPARE(status, -1);
    }

    // A current model with groups, elements, details, variables and values, a second stored
    // model it refers to and a catalogue model: written, then read into a fresh project.
    void writtenProjectReadsBack()
    {
        QtoFixture fixture;
        QtoModel* main = fixture.addModel(catalog(QStringLiteral("cat-a"), QStringLiteral("A")), 0);
        Container* group = new Container(main->getRootItem(), QStringLiteral("g-1"),
            QStringLiteral("Walls"), QStringLiteral("W"), QStringLiteral("bk-g"),
            QStringLiteral("origin-g"), QStringLiteral("ocat-g"), QStringLiteral("ocbk-g"));
        main->getRepository()->addObject(group);
        // The angle brackets in the name, and the ampersand in the generation condition below,
        // must be escaped in the XML and come back unchanged.
        ConstructionElement* wall = addElement(
            *main, group, QStringLiteral("e-1"), QStringLiteral("Wall <24>"), QStringLiteral("x"));
        wall->setReferencedObjectId(QStringLiteral("e-9"));
        // Two of these costs have more than six significant digits, which Qt's default number
        // format would round: 123456.7 would become 123457. The value 0.00001 covers very small
        // numbers and is also the only one that gives an inactive detail.
        for (double cost : {123456.7, 12.5, 0.00001, 1234567.891}) {
            BuildingElementDetail detail;
            detail.active = cost > 1;
            detail.objectId = QStringLiteral("d-%1").arg(cost);
            detail.mainKey = QStringLiteral("mk");
            detail.shortName = QStringLiteral("sn");
            detail.generationCondition = QStringLiteral("a & b");
            detail.calculationApproach = QStringLiteral("ca");
            detail.unit = QStringLiteral("m2");
            detail.cost = cost;
            wall->addDetail(detail);
        }
        wall->addVariable({QStringLiteral("v-1"), QStringLiteral("bk-v1"), QStringLiteral("Height"),
            QStringLiteral("h()")});
        // Empty business key and function: a variable with only some of its fields set has to
        // survive as well.
        wall->addVariable({QStringLiteral("v-2"), QString(), QStringLiteral("Width"), QString()});
        addElement(
            *main, main->getRootItem(), QStringLiteral("e-2"), QStringLiteral("Bare"), QString());
        fixture.project->setQtoModel(main);

        QtoModel* other
            = fixture.addModel(catalog(QStringLiteral("cat-b"), QStringLiteral("B"), 1), 0);
        ConstructionElement* target = addElement(*other, other->getRootItem(),
            QStringLiteral("e-9"), QStringLiteral("Referenced"), QString());
        target->setReferencedObjectId(QStringLiteral("e-1"));
        target->setReferencedModelId(main->getID());
        // Has storage type 2, so it adds an entry to the list but no model file.
        fixture.addModel(catalog(QStringLiteral("cat-c"), QStringLiteral("C")), 2);

        QVERIFY(main->setObjectPropertyValue(QStringLiteral("e-1"), QStringLiteral("Thickness"),
            model::DataTypeDouble, 64, 0.24, true, false));
        QVERIFY(other->setObjectPropertyValue(QStringLiteral("e-9"), QStringLiteral("Remark"),
            model::DataTypeString, 64, QStringLiteral("kept"), true, false));
        // Set on the project rather than on a model, so it is looked up in the project's own
        // repository after reading.
        QVERIFY(fixture.project->setObjectPropertyValue(QStringLiteral("e-2"),
            QStringLiteral("Phase"), model::DataTypeString, QStringLiteral("two"), true));
        // Taken before the save, so the comparison after reading would also show a change that the
        // save itself made to the models.
        const QStringList mainLines = describe(*main);
        const QStringList otherLines = describe(*other);

        int status = 0;
        PersistenceQTO(*fixture.project).writeProject(fixture.folder.path(), status);
        QCOMPARE(status, 1);
        // The file name is the decimal short hash of the model identifier, and the save records it
        // in the model's meta data.
        const QString mainFile = QString::number(basic::shortHash(main->getID())) + ".modQTO.xml";
        QCOMPARE(main->getMetaData().getProjectFileName(), mainFile);
        // Three models but two files, and likewise two file attributes in the list: the catalogue
        // model has none.
        QCOMPARE(fixture.modelFiles().size(), 2);
        const QString list = fixture.read(QStringLiteral("site.prjQTO.xml"));
        QVERIFY(list.contains(QStringLiteral("storageType=\"2\"")));
        QCOMPARE(list.count(QStringLiteral("file=")), 2);
        // Money values keep every digit.
        QVERIFY(fixture.read(mainFile).contains(QStringLiteral("cost=\"123456.7\"")));
        // Small values may be written with an exponent; the comparison of all lines below shows
        // that they read back as the same number.
        QVERIFY(fixture.read(mainFile).contains(QStringLiteral("cost=\"1e-05\"")));

        // Read into the take-off domain of a second BIM project.
        domainBim::ApplicationConfig config;
        config.costingInterface10 = true;
        // Declared after config, which it points to, so it is destroyed first.
        bimTestSupport::TestBimProject bim;
        bim.projectName = QStringLiteral("site");
        bim.setApplicationConfig(&config);
        domainBim::DomainQto* domain = bim.getDomainQto();
        QtoProject& project = *domain->getProject();
        QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path()));
        // No server database was passed to readProject(), so the catalogue model is not loaded and
        // two of the three models remain.
        QCOMPARE(project.getModels().size(), 2);
        auto* readMain = dynamic_cast<QtoModel*>(project.getModel(main->getID()));
        auto* readOther = dynamic_cast<QtoModel*>(project.getModel(other->getID()));
        QVERIFY(readMain && readOther);
        QCOMPARE(project.getQtoModel(), readMain);
        // Written from a model of storage type 0, but as the current model it comes back with type
        // 1, while the other stays at 0.
        QCOMPARE(readMain->getStorageType(), 1);
        QCOMPARE(readOther->getStorageType(), 0);
        QCOMPARE(readMain->getMetaData().getProjectFileName(), mainFile);
        QCOMPARE(describe(*readMain), mainLines);
        QCOMPARE(describe(*readOther), otherLines);

        // The values of the models and of the project come back.
        QCOMPARE(valueText(*readMain->getRepository(), "e-1", "Thickness", model::DataTypeDouble),
            QStringLiteral("0.24"));
        QCOMPARE(valueText(*readOther->getRepository(), "e-9", "Remark", model::DataTypeString),
            QStringLiteral("kept"));
        QCOMPARE(valueText(*project.getRepository(), "e-2", "Phase", model::DataTypeString),
            QStringLiteral("two"));

        // The current model's reference is linked both ways.
        auto* readWall
            = dynamic_cast<ConstructionElement*>(readMain->getRepository()->getObject("e-1"));
        auto* readTarget
            = dynamic_cast<ConstructionElement*>(readOther->getRepository()->getObject("e-9"));
        // Compares pointers and not identifiers: the two elements live in different models, so the
        // link can only be complete once both models have been read.
        QCOMPARE(readWall->getReferencedElement(), readTarget);
        QCOMPARE(readTarget->getReferencedElement(), readWall);

        // Clearing the domain deletes the linked models.
        domain->clear();
        // The project object itself outlives the clearing; only its models and the pointer to the
        // current one are gone.
        QVERIFY(project.getModels().isEmpty());
        QVERIFY(!project.getQtoModel());
    }

    // The first model added gets the bare hash as its name and the next one a suffix: hash 1234
    // would give 1234.modQTO.xml and 1234_2.modQTO.xml. Without the suffix the second save would
    // overwrite the first.
    void modelsOfOneShortHashGetSeparateFiles()
    {
        QtoFixture fixture;
        const auto catalogs = clashingCatalogs();
        QtoModel* first = fixture.addModel(catalogs.first, 0);
        QtoModel* second = fixture.addModel(catalogs.second, 0);
        addElement(*second, second->getRootItem(), QStringLiteral("s-1"), QStringLiteral("only"),
            QString());

        int status = 0;
        PersistenceQTO(*fixture.project).writeProject(fixture.folder.path(), status);
        QCOMPARE(status, 1);
        const QString hash = QString::number(basic::shortHash(first->getID()));
        QCOMPARE(first->getMetaData().getProjectFileName(), hash + ".modQTO.xml");
        QCOMPARE(second->getMetaData().getProjectFileName(), hash + "_2.modQTO.xml");

        // A separate project, so the models that were written stay alive for the comparison.
        QtoProject project(&fixture.bim, nullptr);
        QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path()));
        QCOMPARE(project.getModels().size(), 2);
        auto* readSecond = dynamic_cast<QtoModel*>(project.getModel(second->getID()));
        QVERIFY(readSecond);
        QCOMPARE(describe(*readSecond), describe(*second));
    }

    // A hand-written list: another root name, entries nested anywhere, files outside the
    // folder (climbing out or absolute), a missing file, a file listed twice, a catalogue entry
    // and a model file without identifier table whose catalogue is incomplete or whose details
    // lack identifiers.
    void handWrittenListIsReadWhereItCan()
    {
        QtoFixture fixture;
        // Of the seven entries only the first gives a model. The blanks around its file name are
        // trimmed, and it is found although it sits in an extra wrapper element. The second names
        // the same file once more, the next two point outside the folder, then come a missing
        // file, one with an unusable catalogue, and a catalogue entry that cannot be loaded
        // without a server.
        fixture.folder.writeFile(QStringLiteral("site.prjQTO.xml"),
            "<?xml version=\"1.0\"?>\n<otherRoot><wrapper>\n"
            "<model id=\"x\" storageType=\"0\" modelType=\"1\" file=\" good.modQTO.xml \"/>\n"
            "</wrapper>\n"
            "<model storageType=\"1\" file=\"good.modQTO.xml\"/>\n"
            "<model storageType=\"0\" file=\"../escape.modQTO.xml\"/>\n"
            "<model storageType=\"0\" file=\"/etc/escape.modQTO.xml\"/>\n"
            "<model storageType=\"0\" file=\"missing.modQTO.xml\"/>\n"
            "<model storageType=\"0\" file=\"invalid.modQTO.xml\"/>\n"
            "<model storageType=\"2\" name=\"C\" catalogBusinessKey=\"c\" "
            "licenseeBusinessKey=\"l\" organizationBusinessKey=\"o\" modelSourceType=\"2\"/>\n"
            "</otherRoot>\n");
        // The outermost container stands for the root, so its identifier and name are dropped. The
        // two active values test the limits of reading flags: case does not matter, so "True" is
        // true, but blanks are not trimmed, so " TRUE" is false. A cost that is no number reads as
        // 0.
        fixture.folder.writeFile(QStringLiteral("good.modQTO.xml"),
            "<qto name=\"Good\" catalogBusinessKey=\"c\" licenseeBusinessKey=\"l\" "
            "organizationBusinessKey=\"o\" modelSourceType=\"1\" storageType=\"0\">"
            "<elementSection><container id=\"ignored\" name=\"ignored\">"
            "<element id=\"e-1\" name=\"plain\" isDynamic=\"true\">"
            "<elementVariablesSection><variable id=\"v\" name=\"n\"/></elementVariablesSection>"
            "<elementDetailsSection><detail active=\" TRUE\" cost=\"2.5\"/>"
            "<detail active=\"True\" cost=\"x\"/></elementDetailsSection>"
            "</element><container id=\"g\" name=\"group\"><element id=\"e-2\" name=\"inner\"/>"
            "</container><element id=\"e-3\" name=\"after\"/></container></elementSection></qto>");
        // The source type 3 makes the catalogue unusable here, so the file is skipped although its
        // XML is well formed.
        fixture.folder.writeFile(QStringLiteral("invalid.modQTO.xml"),
            "<qto name=\"Bad\" catalogBusinessKey=\"c\" licenseeBusinessKey=\"l\" "
            "organizationBusinessKey=\"o\" modelSourceType=\"3\"><elementSection><container/>"
            "</elementSection></qto>");

        PersistenceQTO persistence(*fixture.project);
        // Skipped entries do not fail the read; it succeeds as long as the list itself can be
        // read.
        QVERIFY(persistence.readProject(fixture.folder.path()));
        QCOMPARE(fixture.project->getModels().size(), 1);
        auto* model = dynamic_cast<QtoModel*>(fixture.project->getModels().constFirst());
        QCOMPARE(model->getID(), QStringLiteral("qto:1#l#o#c"));
        // The root gets its identifier from the model identifier plus "-oh", not from the file.
        QCOMPARE(model->getRootItem()->getID(), QStringLiteral("qto:1#l#o#c-oh"));
        QCOMPARE(model->getName(), QStringLiteral("Good"));
        QCOMPARE(fixture.project->getQtoModel(), model);
        QCOMPARE(model->getMetaData().getProjectFileName(), QStringLiteral("good.modQTO.xml"));
        // The whole list is compared, in the order of the entries, so it also shows that the
        // missing file, the unusable catalogue and the catalogue entry report no error.
        QCOMPARE(fixture.progress.errors,
            QStringList({"Model file [good.modQTO.xml] already added to project!",
                "Model file [../escape.modQTO.xml] lies outside the project folder.",
                "Model file [/etc/escape.modQTO.xml] lies outside the project folder."}));

        QStringList names;
        QList<model::IContainerObject*> nodes;
        model::collectChildObjects(model->getRootContainer(), nodes);
        for (model::IContainerObject* node : qAsConst(nodes))
            names << dynamic_cast<model::Element*>(node)->getName();
        // Depth first, so "inner" comes before "after", which follows its group in the file.
        QCOMPARE(names, QStringList({"plain", "group", "inner", "after"}));
        auto* plain = dynamic_cast<ConstructionElement*>(model->getRepository()->getObject("e-1"));
        // The file says isDynamic="true", which is not taken as true here, unlike the "True" of a
        // detail's active flag.
        QVERIFY(!plain->isDynamic());
        QCOMPARE(plain->readDetails().size(), 2);
        QVERIFY(!plain->readDetails().at(0).active);
        QVERIFY(plain->readDetails().at(1).active);
        QCOMPARE(plain->readDetails().at(0).cost, 2.5);
        QCOMPARE(plain->readDetails().at(1).cost, 0.0);
        // A detail without identifier gets a new one.
        QVERIFY(!plain->readDetails().at(0).objectId.isEmpty());
        QVERIFY(plain->readDetails().at(0).objectId != plain->readDetails().at(1).objectId);
        QCOMPARE(plain->readVariables().size(), 1);
    }

    // A container and two elements share the identifier "a" at different depths. The first in the
    // document keeps it, and the later ones become "a:2" and "a:3", so the numbering runs through
    // the whole model, whatever the type or parent.
    void repeatedIdentifiersKeepBothElements()
    {
        QtoFixture fixture;
        fixture.folder.writeFile(QStringLiteral("site.prjQTO.xml"),
            "<?xml version=\"1.0\"?>\n<qtoProject>"
            "<model storageType=\"0\" file=\"twice.modQTO.xml\"/></qtoProject>\n");
        fixture.folder.writeFile(QStringLiteral("twice.modQTO.xml"),
            "<qto name=\"Twice\" catalogBusinessKey=\"c\" licenseeBusinessKey=\"l\" "
            "organizationBusinessKey=\"o\" modelSourceType=\"1\" storageType=\"0\">"
            "<elementSection><container id=\"root\" name=\"root\">"
            "<container id=\"a\" name=\"A\"><element id=\"a\" name=\"B\"/></container>"
            "<element id=\"a\" name=\"C\"/></container></elementSection></qto>");
        QVERIFY(PersistenceQTO(*fixture.project).readProject(fixture.folder.path()));
        QCOMPARE(fixture.project->getModels().size(), 1);
        auto* model = dynamic_cast<QtoModel*>(fixture.project->getModels().constFirst());
        QStringList kept;
        // Keeps identifier, name and registered mark from the lines of describe(). The line of the
        // container, "1|a|A|" and so on, becomes "a|A|registered".
        for (const QString& line : describe(*model).mid(1))
            kept << line.section(QLatin1Char('|'), 1, 2) + QLatin1Char('|')
                    + line.section(QLatin1Char('|'), 7, 7);
        QCOMPARE(kept, QStringList({"a|A|registered", "a:2|B|registered", "a:3|C|registered"}));
    }

    // Goes through three steps in one folder: a cut-off model file is skipped, a later save keeps
    // that file and its entry, and a cut-off list stops the whole read. All projects here share
    // one recorder, so the error counts add up from step to step.
    void damagedFilesChangeNothing()
    {
        QtoFixture fixture;
        QtoModel* kept = fixture.addModel(catalog(QStringLiteral("cat-a"), QStringLiteral("A")), 0);
        const auto clash = clashingCatalogs();
        // Its clashing partner is added later, as the newcomer that would otherwise take the same
        // file name.
        QtoModel* broken = fixture.addModel(clash.first, 0);
        addElement(
            *broken, broken->getRootItem(), QStringLiteral("e-1"), QStringLiteral("w"), QString());
        int status = 0;
        PersistenceQTO(*fixture.project).writeProject(fixture.folder.path(), status);
        QCOMPARE(status, 1);
        const QString brokenFile = broken->getMetaData().getProjectFileName();
        const QString text = fixture.read(brokenFile);
        // Cuts the text before the first closing element tag, which leaves the XML unfinished. The
        // model needs an element for this: without the tag, indexOf() gives -1 and left(-1)
        // returns the whole text, so nothing would be damaged.
        fixture.folder.writeFile(brokenFile, text.left(text.indexOf("</element>")).toUtf8());

        QtoProject project(&fixture.bim, nullptr);
        QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path()));
        QCOMPARE(project.getModelIDs(), QStringList({kept->getID()}));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.constFirst().contains(brokenFile));
        // The next save names the damaged file again and leaves it as it is, also to a new
        // model whose file name would be the same.
        const QByteArray damaged = fixture.read(brokenFile).toUtf8();
        // Has the same short hash as the damaged model, which is not in this project. The name
        // must therefore count as taken because of the kept list entry, not because of a loaded
        // model.
        auto* newcomer = new QtoModel(clash.second, 0);
        project.addModel(newcomer);
        status = 0;
        PersistenceQTO(project).writeProject(fixture.folder.path(), status);
        QCOMPARE(status, 1);
        // Compares the content, so the save may not even rewrite the file in a repaired form.
        QCOMPARE(fixture.read(brokenFile).toUtf8(), damaged);
        QVERIFY(newcomer->getMetaData().getProjectFileName() != brokenFile);
        QVERIFY(fixture.read(QStringLiteral("site.prjQTO.xml"))
                    .contains(QStringLiteral("file=\"%1\"").arg(brokenFile)));

        // A damaged list reads nothing at all.
        const QString list = fixture.read(QStringLiteral("site.prjQTO.xml"));
        // The entries before the cut are complete, yet none of them may be loaded.
        fixture.folder.writeFile(
            QStringLiteral("site.prjQTO.xml"), list.left(list.indexOf("</modellist>")).toUtf8());
        QtoProject again(&fixture.bim, nullptr);
        QVERIFY(!PersistenceQTO(again).readProject(fixture.folder.path()));
        QVERIFY(again.getModels().isEmpty());
        // One error from the damaged model file and one from the damaged list; the save in between
        // added none.
        QCOMPARE(fixture.progress.errors.size(), 2);
    }

    // A folder without a list is no error: the read returns false but reports nothing, while a
    // damaged list does report one.
    void missingListReadsNothing()
    {
        QtoFixture fixture;
        QVERIFY(!PersistenceQTO(*fixture.project).readProject(fixture.folder.path()));
        QVERIFY(fixture.progress.messages.isEmpty());
        QVERIFY(fixture.progress.errors.isEmpty());
    }

    // A catalogue model comes from the catalogue database while the server database is open;
    // without it, its entry is kept as it was and written again, so no save loses it.
    void catalogueModelsAreLoadedOrKept()
    {
        QtoFixture fixture;
        QtoModel* main = fixture.addModel(catalog(QStringLiteral("cat-a"), QStringLiteral("A")), 0);
        fixture.project->setQtoModel(main);
        QtoModel* loaded
            = fixture.addModel(catalog(QStringLiteral("cat-c"), QStringLiteral("C")), 2);
        int status = 0;
        PersistenceQTO(*fixture.project).writeProject(fixture.folder.path(), status);
        QCOMPARE(status, 1);
        const QString list = fixture.read(QStringLiteral("site.prjQTO.xml"));
        // Kept as the reference: both later saves, without and with the catalogue model loaded,
        // must give the same entries.
        const QStringList entries = listEntries(list);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(fixture.modelFiles().size(), 1);

        StubCatalogs catalogs;
        {
            // Closed: nothing is loaded, and the next save writes the same list.
            QtoProject project(&fixture.bim, nullptr);
            domainRdbms::DataRDBMS closed(nullptr);
            QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path(), &closed));
            QCOMPARE(project.getModelIDs(), QStringList({main->getID()}));
            // With a closed server the reader is not even asked.
            QCOMPARE(catalogs.reads, 0);
            PersistenceQTO(project).writeProject(fixture.folder.path(), status);
            QCOMPARE(status, 1);
            QCOMPARE(listEntries(fixture.read(QStringLiteral("site.prjQTO.xml"))), entries);
            QCOMPARE(fixture.modelFiles().size(), 1);
        }
        testSupport::resetSingletons();
        // A new stub after the reset makes sure that a reader is installed for the second half,
        // and its counter starts at 0.
        StubCatalogs reopened;
        OpenServer server;
        QtoProject project(&fixture.bim, nullptr);
        QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path(), &server.database));
        QCOMPARE(reopened.reads, 1);
        QCOMPARE(project.getModels().size(), 2);
        auto* catalogue = dynamic_cast<QtoModel*>(project.getModel(loaded->getID()));
        QVERIFY(catalogue);
        QCOMPARE(catalogue->getStorageType(), int(QtoModel::LoadedFromCatalog));
        // Only the stub creates this element, so the content did come from the catalogue and not
        // from the list entry.
        QVERIFY(catalogue->getRepository()->getObject(QStringLiteral("cat-c-e")));
        QCOMPARE(project.getQtoModel()->getID(), main->getID());
        QCOMPARE(project.getQtoModel()->getStorageType(), int(QtoModel::StoredAsCurrent));
        PersistenceQTO(project).writeProject(fixture.folder.path(), status);
        // The loaded model is again written as an entry only, so loading it leaves no trace in the
        // list.
        QCOMPARE(listEntries(fixture.read(QStringLiteral("site.prjQTO.xml"))), entries);
    }

    // A current catalogue model is loaded in place of the current model read before it; one
    // whose catalogue cannot be read leaves the current model as it is.
    void currentCatalogueReplacesTheCurrentModel()
    {
        QtoFixture fixture;
        // Both entries have modelType 1, so each claims to be the current model, and the later one
        // wins if its catalogue can be read.
        fixture.folder.writeFile(QStringLiteral("site.prjQTO.xml"),
            "<?xml version=\"1.0\"?>\n<domainQto><modellist>\n"
            "<model storageType=\"1\" modelType=\"1\" file=\"good.modQTO.xml\"/>\n"
            "<model storageType=\"2\" modelType=\"1\" name=\"C\" catalogBusinessKey=\"c\" "
            "licenseeBusinessKey=\"l\" organizationBusinessKey=\"o\" modelSourceType=\"2\"/>\n"
            "</modellist></domainQto>\n");
        fixture.folder.writeFile(QStringLiteral("good.modQTO.xml"),
            "<qto name=\"Good\" catalogBusinessKey=\"g\" licenseeBusinessKey=\"l\" "
            "organizationBusinessKey=\"o\" modelSourceType=\"1\" storageType=\"1\">"
            "<elementSection><container/></elementSection></qto>");
        OpenServer server;
        {
            // The server is open but no stub is installed yet, so the catalogue cannot be read and
            // the model from the file stays current.
            QtoProject project(&fixture.bim, nullptr);
            QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path(), &server.database));
            QCOMPARE(project.getModelIDs(), QStringList({"qto:1#l#o#g"}));
            QCOMPARE(project.getQtoModel()->getID(), QStringLiteral("qto:1#l#o#g"));
        }
        testSupport::resetSingletons();
        StubCatalogs catalogs;
        QtoProject project(&fixture.bim, nullptr);
        QVERIFY(PersistenceQTO(project).readProject(fixture.folder.path(), &server.database));
        // The model from the file is not just no longer current, it has left the project.
        QCOMPARE(project.getModelIDs(), QStringList({"qto:2#l#o#c"}));
        QCOMPARE(project.getQtoModel()->getID(), QStringLiteral("qto:2#l#o#c"));
        // As the current model it gets StoredAsCurrent, while a catalogue model that is not
        // current keeps LoadedFromCatalog.
        QCOMPARE(project.getQtoModel()->getStorageType(), int(QtoModel::StoredAsCurrent));
    }

    // A model file that cannot be written fails the save; the list and the other files are
    // still written.
    void failedModelFileFailsTheSave()
    {
        QtoFixture fixture;
        QtoModel* blocked
            = fixture.addModel(catalog(QStringLiteral("cat-a"), QStringLiteral("A")), 0);
        fixture.addModel(catalog(QStringLiteral("cat-b"), QStringLiteral("B")), 1);
        PersistenceQTO persistence(*fixture.project);
        // A folder with the name of the model file makes opening that file for writing fail,
        // whatever the user's rights are. modelFileNames() gives the name before anything is
        // saved, by model identifier.
        QVERIFY(QDir(fixture.folder.path())
                    .mkdir(persistence.modelFileNames().value(blocked->getID())));
        int status = 0;
        persistence.writeProject(fixture.folder.path(), status);
        QCOMPARE(status, -1);
        // This is the file of the second model; the blocking folder is not counted.
        QCOMPARE(fixture.modelFiles().size(), 1);
        QVERIFY(QFile::exists(fixture.folder.filePath(QStringLiteral("site.prjQTO.xml"))));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its generated code comes in through the
// .moc include below, which must stay after the class.
VELMAR_TEST(TestPersistenceQTO)
#include "tst_persistenceqto.moc"
