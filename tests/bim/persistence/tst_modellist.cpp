/*
 * Tries out ModelList, which reads and writes a project's list file together with the model files
 * it names. ListFixture supplies a ModelListDomain whose file functions handle a two-line format,
 * so the results depend on what the list does: which files it opens, which names it gives, and
 * what it reports. The tests either save models or write a list by hand, then compare the models
 * in the project, the names recorded in `written`, and the messages and errors collected by the
 * fixture's progress. Tests that check a round trip keep the folder outside the first fixture and
 * reset the singletons before they build the second.
 */
#include "persistencefixture.h"

#include <persistence/modellist.h>

#include <domainBim/importedproperty.h>

#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>

#include <basic/identifiers.h>
#include <model/idmapping.h>
#include <model/property.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>
#include <model/unreadfiles.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QtTest>

using domainBim::ModelList;
using domainBim::ModelListDomain;
using domainClashDetection::ClashDetectionModel;
using domainClashDetection::ClashDetectionProject;
using domainClashDetection::Container;

namespace {

// A BIM project in a temporary folder whose clash list runs with model files that hold only the
// model's identifier and name, so that the list operations are tried on their own.
struct ListFixture : bimTestSupport::PersistenceFixture
{
    // The base class is built before the member `folder` exists, so it gets an empty path and the
    // directory is set in the body.
    ListFixture()
        : PersistenceFixture(QString())
    {
        project.projectDirectory = folder.path();
    }

    ClashDetectionProject* clashProject()
    {
        return project.getDomainClashDetection()->getProject();
    }

    // Each call returns a separate value that a test may alter before handing it to ModelList. Its
    // functions hold `this` and the project pointer, so it must not outlive the fixture.
    ModelListDomain domain()
    {
        ModelListDomain row;
        row.bimProject = &project;
        row.project = clashProject();
        row.listSuffix = QStringLiteral(".prjCD.xml");
        // Reading does not depend on this name: the hand-written lists below have other root
        // elements and are read all the same.
        row.rootElement = QStringLiteral("domainCD");
        // The placeholder takes the hash of the model's identifier, with a number such as "_2"
        // behind it when names clash; hashName() builds the same form for comparison.
        row.fileNamePattern = QStringLiteral("%1.modCD.xml");
        row.readingLine = QStringLiteral("Reading list [%1]");
        // The "Phase" property in writtenListReadsBack() carries the same bit, 256, and comes back
        // through the list.
        row.repositoryBit = 256;
        // writtenListReadsBack() relies on this when it expects the model to be unmodified after
        // the save.
        row.clearModifiedAfterWrite = true;
        // The pointer converts to bool, so a model of another class gives null and hence false.
        row.isDomainModel
            = [](const model::IModel* m) { return dynamic_cast<const ClashDetectionModel*>(m); };
        ClashDetectionProject* target = clashProject();
        // Gives back a new model and leaves adding it to the caller. A file that cannot be opened
        // yields null and -1. The content "two\nTwo" gives a model "two" named "Two" with the root
        // "two-root".
        row.readModelFile = [target](const basic::FolderPath& path, int& status) -> model::IModel* {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                status = -1;
                return nullptr;
            }
            // value() returns an empty string for a line that is absent, so a file with just an
            // identifier still gives a model, without a name.
            const QStringList parts = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            status = 1;
            return new ClashDetectionModel(
                target, parts.value(0), parts.value(1), parts.value(0) + QStringLiteral("-root"));
        };
        // The name is recorded before the file is opened, so failed attempts appear in `written`
        // as well. The path comes from the model's metadata, which means ModelList has to store
        // the chosen name there before it calls this.
        row.writeModelFile = [this](const QString& folderPath, model::IModel* m, int& status) {
            written << m->getMetaData().getProjectFileName();
            QFile file(folderPath + QLatin1Char('/') + m->getMetaData().getProjectFileName());
            // The write is attempted only if the file opened, and at least one byte must go out
            // for the status 1.
            status = file.open(QIODevice::WriteOnly)
                    && file.write((m->getID() + QLatin1Char('\n') + m->getName()).toUtf8()) > 0
                ? 1
                : -1;
        };
        return row;
    }

    // The root identifier follows the same rule as in readModelFile, so "model-a-root" names the
    // root both before saving and after reading back.
    ClashDetectionModel* addModel(const QString& id, const QString& name)
    {
        auto* m = new ClashDetectionModel(clashProject(), id, name, id + QStringLiteral("-root"));
        clashProject()->addModel(m);
        return m;
    }

    // The name ends in the listSuffix of domain(). ModelList saves to this same name in the tests
    // below, so a list written by hand is the one a later save replaces.
    QString writeList(const QByteArray& content)
    {
        return folder.writeFile(QStringLiteral("site.prjCD.xml"), content);
    }

    // Keeps the project's order, so comparing with this also checks the order in which entries
    // were read.
    QStringList modelIds()
    {
        QStringList ids;
        for (const model::IModel* m : clashProject()->getModels())
            ids << m->getID();
        return ids;
    }

    // Tests that need the files after the fixture is gone point projectDirectory at a folder of
    // their own instead.
    testSupport::TempFolder folder;
    // File names in the order of the write calls. They add up over several saves until a test
    // clears them.
    QStringList written;
};

// The suffix goes between the hash and the extension: a hash of 1234 with "_2" gives
// "1234_2.modCD.xml".
QString hashName(const QString& id, const QString& suffix = QString())
{
    return QString::number(basic::shortHash(id)) + suffix + QStringLiteral(".modCD.xml");
}

} // namespace

// The statuses expected throughout are 1 for success, -1 when a file is missing, refused or fails
// to be read or written, and -2 for a broken list. A duplicate entry is reported as an error but
// leaves the status at 1.
class TestModelList : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row. Tests that need a clean state halfway through
    // call the reset themselves as well.
    void cleanup() { testSupport::resetSingletons(); }

    void treeIdsAreNumberedDepthFirst()
    {
        ListFixture fixture;
        ClashDetectionModel* m = fixture.addModel(QStringLiteral("m"), QStringLiteral("M"));
        auto* k = new Container(m->getRoot(), QStringLiteral("K"), QStringLiteral("k"));
        new Container(k, QStringLiteral("x"), QStringLiteral("x"));
        new Container(k, QStringLiteral("y"), QStringLiteral("y"));
        new Container(m->getRoot(), QStringLiteral("empty"), QStringLiteral("e"));
        new Container(m->getRoot(), QStringLiteral("z"), QStringLiteral("z"));

        // Two nodes are registered ahead of the walk, "z" and then the root, to show that the walk
        // leaves known identifiers with the numbers they have.
        model::IdIndexMapper mapper;
        mapper.getIndex(QStringLiteral("z"));
        mapper.getIndex(m->getRoot()->getID());
        domainBim::registerTreeIds(m->getRoot(), mapper);

        // "z" keeps the number it had; the root comes next.
        const int first = mapper.indexOf(QStringLiteral("z"));
        QCOMPARE(mapper.indexOf(QStringLiteral("m-root")), first + 1);
        // The children of "K" are numbered before its sibling "empty". A walk level by level would
        // give "empty" first + 3 instead of first + 5.
        QCOMPARE(mapper.indexOf(QStringLiteral("K")), first + 2);
        QCOMPARE(mapper.indexOf(QStringLiteral("x")), first + 3);
        QCOMPARE(mapper.indexOf(QStringLiteral("y")), first + 4);
        QCOMPARE(mapper.indexOf(QStringLiteral("empty")), first + 5);
        // One number for each of the six nodes: meeting "z" and the root again in the walk adds
        // nothing.
        QCOMPARE(mapper.count(), 6);
    }

    void propertyFromRecord()
    {
        ListFixture fixture;
        ClashDetectionModel* m = fixture.addModel(QStringLiteral("m"), QStringLiteral("M"));
        model::zriPropertyData record;
        record.name = QStringLiteral("Width");
        // The record holds type and value as text; the lookup at the end asks for a double, so the
        // type name has to be translated and the value converted.
        record.dataTypeName = QStringLiteral("xs:double");
        record.value = QStringLiteral("2.5");
        record.objectId = QStringLiteral("m-root");
        // Without a model there is nowhere to store the property, and the call must say so with
        // false.
        QVERIFY(!domainBim::setPropertyFromRecord(record, nullptr));
        QVERIFY(domainBim::setPropertyFromRecord(record, m));
        // A second record for the same object and name has to replace the value: 3.5 is expected
        // below, not 2.5.
        record.value = QStringLiteral("3.5");
        domainBim::setPropertyFromRecord(record, m);

        model::IProperty* width = m->getRepository()->getProperty(
            QStringLiteral("m-root"), QStringLiteral("Width"), model::DataTypeDouble);
        QVERIFY(width);
        QCOMPARE(width->getValue().toDouble(), 3.5);
    }

    void writtenListReadsBack()
    {
        // Declared outside the block so that the files survive the first fixture, whose own folder
        // goes with it.
        testSupport::TempFolder folder;
        {
            ListFixture fixture;
            fixture.project.projectDirectory = folder.path();
            ClashDetectionModel* first
                = fixture.addModel(QStringLiteral("model-a"), QStringLiteral("A"));
            fixture.addModel(QStringLiteral("model-b"), QStringLiteral("B"));
            first->getMetaData().addModification();
            // The value sits in the project's repository under the root of a model. The fixture's
            // model files hold just identifier and name, so it can return only by way of the list
            // file.
            fixture.clashProject()->getRepository()->setProperty(QStringLiteral("model-a-root"),
                model::PropertyType::createTypedProperty(QStringLiteral("Phase"),
                    model::DataTypeString, 256, QString(), true, QStringLiteral("north")));

            ModelList list(fixture.domain());
            int status = 0;
            list.writeModelList(folder.path(), status);
            QCOMPARE(status, 1);
            // Both files are expected, although only the first model was marked as modified above.
            QCOMPARE(fixture.written,
                QStringList(
                    {hashName(QStringLiteral("model-a")), hashName(QStringLiteral("model-b"))}));
            QCOMPARE(
                first->getMetaData().getProjectFileName(), hashName(QStringLiteral("model-a")));
            QVERIFY(!first->getMetaData().isModified());
        }
        // The second fixture has to get its models and values from the files, not from anything
        // the first one left in the singletons.
        testSupport::resetSingletons();

        ListFixture fixture;
        fixture.project.projectDirectory = folder.path();
        int status = 0;
        ModelList(fixture.domain()).readModelList(folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(fixture.modelIds(), QStringList({"model-a", "model-b"}));
        // The fixture's read function sets no file name, so this one must have been stored by the
        // list while reading.
        QCOMPARE(fixture.clashProject()->getModels().at(1)->getMetaData().getProjectFileName(),
            hashName(QStringLiteral("model-b")));
        QCOMPARE(fixture.progress.messages,
            QStringList({"Reading list [" + folder.path() + "/site.prjCD.xml]"}));
        model::IProperty* phase = fixture.clashProject()->getRepository()->getProperty(
            QStringLiteral("model-a-root"), QStringLiteral("Phase"), model::DataTypeString);
        QVERIFY(phase);
        QCOMPARE(phase->toString(), QStringLiteral("north"));
    }

    // Two models whose identifiers hash alike get two files; a later save keeps the names.
    void collidingHashesGetDistinctFiles()
    {
        // Two different identifiers with an equal short hash, which is why hashName(ids.first) can
        // stand for the file names of both models below.
        const auto ids = bimTestSupport::collidingIds();
        testSupport::TempFolder folder;
        {
            ListFixture fixture;
            fixture.project.projectDirectory = folder.path();
            fixture.addModel(ids.first, QStringLiteral("first"));
            ClashDetectionModel* second = fixture.addModel(ids.second, QStringLiteral("second"));
            ModelList list(fixture.domain());
            int status = 0;
            list.writeModelList(folder.path(), status);
            QCOMPARE(status, 1);
            const QStringList expected
                = {hashName(ids.first), hashName(ids.first, QStringLiteral("_2"))};
            QCOMPARE(fixture.written, expected);
            QCOMPARE(second->getMetaData().getProjectFileName(), expected.at(1));

            // The second model now stores the name ending in "_2". Saving again has to arrive at
            // the same two names rather than count on to "_3".
            fixture.written.clear();
            list.writeModelList(folder.path(), status);
            QCOMPARE(fixture.written, expected);
        }
        testSupport::resetSingletons();

        ListFixture fixture;
        fixture.project.projectDirectory = folder.path();
        int status = 0;
        ModelList(fixture.domain()).readModelList(folder.path(), status);
        QCOMPARE(status, 1);
        QCOMPARE(fixture.modelIds(), QStringList({ids.first, ids.second}));
    }

    // The second of two models that stored the same numbered name takes the next free number.
    void storedNumberedNameIsKeptOnlyWhileFree()
    {
        const auto ids = bimTestSupport::collidingIds();
        ListFixture fixture;
        fixture.addModel(ids.first, QStringLiteral("first"));
        ClashDetectionModel* second = fixture.addModel(ids.second, QStringLiteral("second"));
        // The stored name has the second model's own hash and a free number, so "_7" stays even
        // though "_2" is free too.
        second->getMetaData().setProjectFileName(hashName(ids.first, QStringLiteral("_7")));
        QHash<QString, QString> names = ModelList(fixture.domain()).modelFileNames();
        QCOMPARE(names.value(ids.second), hashName(ids.first, QStringLiteral("_7")));

        // Both models now lay claim to the plain name. The first in the project gets it, and the
        // second falls to "_2".
        second->getMetaData().setProjectFileName(hashName(ids.first));
        names = ModelList(fixture.domain()).modelFileNames();
        QCOMPARE(names.value(ids.first), hashName(ids.first));
        QCOMPARE(names.value(ids.second), hashName(ids.first, QStringLiteral("_2")));

        // A kept name never leads out of the folder.
        ModelListDomain keeping = fixture.domain();
        // Under this setting a stored name need not come from the hash, as "kept.modCD.xml" shows
        // below.
        keeping.naming = ModelListDomain::Naming::KeepStored;
        second->getMetaData().setProjectFileName(QStringLiteral("../elsewhere.modCD.xml"));
        // The fallback is "_2" because the first model, whose hash is equal, already has the plain
        // name.
        QCOMPARE(ModelList(keeping).modelFileNames().value(ids.second),
            hashName(ids.first, QStringLiteral("_2")));
        second->getMetaData().setProjectFileName(QStringLiteral("kept.modCD.xml"));
        QCOMPARE(ModelList(keeping).modelFileNames().value(ids.second),
            QStringLiteral("kept.modCD.xml"));
    }

    // A stored name that the save keeps leads to a file of the folder: one that climbs out,
    // is absolute or goes through a link out of the folder gives way to the hashed name, and
    // nothing is written outside.
    void keptNamesLeavingTheFolderGiveWay_data()
    {
        // "<outside>" in a stored name is a placeholder: the path of the temporary folder is not
        // known until the test itself runs.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("climbing") << "../x.modCD.xml" << false;
        QTest::newRow("absolute") << "<outside>/x.modCD.xml" << false;
        // The text of this name looks like any path into a subfolder; it shows as leaving the
        // folder only once the link "out" is resolved.
        QTest::newRow("through a link") << "out/x.modCD.xml" << false;
        QTest::newRow("plain") << "x.modCD.xml" << true;
        QTest::newRow("in a subfolder") << "sub/x.modCD.xml" << true;
    }
    void keptNamesLeavingTheFolderGiveWay()
    {
        QFETCH(QString, stored);
        QFETCH(bool, kept);
        ListFixture fixture;
        testSupport::TempFolder outside;
        // The link must be in place before the save, since that is when the names are checked
        // against the folder.
        QVERIFY(QFile::link(outside.path(), fixture.folder.filePath(QStringLiteral("out"))));
        // The fixture's write function opens files without creating folders, so the row with
        // "sub/" needs this one beforehand.
        QVERIFY(QDir(fixture.folder.path()).mkdir(QStringLiteral("sub")));
        stored.replace(QLatin1String("<outside>"), outside.path());
        fixture.addModel(QStringLiteral("m"), QStringLiteral("M"))
            ->getMetaData()
            .setProjectFileName(stored);
        ModelListDomain keeping = fixture.domain();
        keeping.naming = ModelListDomain::Naming::KeepStored;

        QCOMPARE(ModelList::writeProject(keeping, fixture.folder.path()), 1);
        // When the stored name gives way, the model "m" gets its plain hashed name, as no other
        // model competes for it.
        QCOMPARE(fixture.written, QStringList {kept ? stored : hashName(QStringLiteral("m"))});
        // Catches a stray file in the outside folder even if the recorded name looks right.
        QCOMPARE(
            QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFileInfo(fixture.folder.filePath(fixture.written.value(0))).isFile());
    }

    void handWrittenLists_data()
    {
        // The models are listed in the order expected in the project, and "%1" in an error stands
        // for the folder, filled in by the test.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QStringList>("errors");

        // Entries count at any depth, inside or outside a modellist element, and the blanks around
        // " one.mod " are dropped.
        QTest::newRow("odd root, nested entries")
            << QByteArray("<?xml version=\"1.0\"?><whatever><a><model><file> one.mod </file>"
                          "</model></a><modellist><b><model><file>two.mod</file></model></b>"
                          "</modellist></whatever>")
            << 1 << QStringList({"one", "two"}) << QStringList();
        // The repeated entry brings an error, yet the status stays 1 because the model itself was
        // read.
        QTest::newRow("same file twice")
            << QByteArray("<l><modellist><model><file>one.mod</file></model>"
                          "<model><file>one.mod</file></model></modellist></l>")
            << 1 << QStringList({"one"})
            << QStringList({"Model file [one.mod] already added to project!"});
        // The missing file turns the status to -1 but does not stop the list: "two" is still read.
        // The list adds no error line of its own for it.
        QTest::newRow("missing model file")
            << QByteArray("<l><modellist><model><file>gone.mod</file></model>"
                          "<model><file>two.mod</file></model></modellist></l>")
            << -1 << QStringList({"two"}) << QStringList();
        // "./two.mod" stays within the folder and is read, so a leading dot alone is no ground for
        // refusal. One refused entry is enough for -1.
        QTest::newRow("names leaving the folder")
            << QByteArray("<l><model><file>../one.mod</file></model>"
                          "<model><file>/etc/two.mod</file></model>"
                          "<model><file>./two.mod</file></model></l>")
            << -1 << QStringList({"two"})
            << QStringList({"Model file [../one.mod] lies outside the project folder and is "
                            "not read!",
                   "Model file [/etc/two.mod] lies outside the project folder and is not read!"});
        // The test does create three.mod behind the link, so the empty result comes from the
        // refusal and not from an absent file.
        QTest::newRow("name through a link out of the folder")
            << QByteArray("<l><model><file>out/three.mod</file></model></l>") << -1 << QStringList()
            << QStringList(
                   {"Model file [out/three.mod] lies outside the project folder and is not read!"});
        // The files differ but hold the same identifier "one", so the duplicate shows only after
        // the second file is read. The model read first stays.
        QTest::newRow("one model in two files")
            << QByteArray("<l><model><file>one.mod</file></model>"
                          "<model><file>again.mod</file></model></l>")
            << 1 << QStringList({"one"}) << QStringList({"Model [one] already added to project!"});
        QTest::newRow("two files in one entry")
            << QByteArray("<l><model><file>one.mod</file><file>two.mod</file></model></l>") << 1
            << QStringList({"one", "two"}) << QStringList();
        // The first entry is complete before the error and is kept. The second file name never
        // gets its proper end tag, so "two" is not read. Column 64 is the full length of this
        // list, where the wrong end tag closes.
        QTest::newRow("xml error keeps what was read")
            << QByteArray("<l><model><file>one.mod</file></model><model><file>two.mod</fil>") << -2
            << QStringList({"one"})
            << QStringList({"Error: Opening and ending tag mismatch., line: 1, column: 64\n"
                            "File: %1/site.prjCD.xml"});
    }

    void handWrittenLists()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, status);
        QFETCH(QStringList, models);
        QFETCH(QStringList, errors);

        ListFixture fixture;
        fixture.folder.writeFile(QStringLiteral("one.mod"), "one\nOne");
        fixture.folder.writeFile(QStringLiteral("two.mod"), "two\nTwo");
        // Has the same identifier as one.mod under another name, for the row with one model in two
        // files.
        fixture.folder.writeFile(QStringLiteral("again.mod"), "one\nOne again");
        testSupport::TempFolder outside;
        outside.writeFile(QStringLiteral("three.mod"), "three\nThree");
        QVERIFY(QFile::link(outside.path(), fixture.folder.filePath(QStringLiteral("out"))));
        fixture.writeList(list);
        int result = 0;
        ModelList(fixture.domain()).readModelList(fixture.folder.path(), result);
        QCOMPARE(result, status);
        QCOMPARE(fixture.modelIds(), models);
        // The temporary folder differs from run to run, so its path goes into the expected errors
        // here.
        for (QString& error : errors)
            error.replace(QLatin1String("%1"), fixture.folder.path());
        QCOMPARE(fixture.progress.errors, errors);
        // The reading line is logged once per list, even when the list turns out to be broken.
        QCOMPARE(fixture.progress.messages.size(), 1);
    }

    void deferredEntryKeepsItsFileNameForTheDuplicateTest()
    {
        // Metadata without a stored file name: the entry's own name counts.
        ListFixture fixture;
        fixture.folder.writeFile(QStringLiteral("one.mod"), "one\nOne");
        // The metadata follow the file name inside the entry and are an empty object. They must
        // not wipe out the name, or the second entry for one.mod would pass as new.
        fixture.writeList("<l><model><file>one.mod</file><metadata><![CDATA[{}]]></metadata>"
                          "</model><model><file>one.mod</file></model></l>");
        ModelListDomain row = fixture.domain();
        row.entryForm = ModelListDomain::EntryForm::Deferred;
        int result = 0;
        ModelList(row).readModelList(fixture.folder.path(), result);
        QCOMPARE(result, 1);
        QCOMPARE(fixture.modelIds(), QStringList({"one"}));
        QCOMPARE(fixture.clashProject()->getModels().value(0)->getMetaData().getProjectFileName(),
            QStringLiteral("one.mod"));
        QCOMPARE(fixture.progress.errors,
            QStringList({"Model file [one.mod] already added to project!"}));
    }

    // The entry of a model whose file could not be read is written again, with its metadata,
    // and no model of the list takes its file; a model read only in part leaves its file as it
    // was. Once the file is back, the model is read again.
    void unreadModelKeepsItsEntry_data()
    {
        QTest::addColumn<bool>("deferred");
        QTest::newRow("immediate") << false;
        QTest::newRow("deferred") << true;
    }
    void unreadModelKeepsItsEntry()
    {
        QFETCH(bool, deferred);
        ListFixture fixture;
        fixture.folder.writeFile(QStringLiteral("one.mod"), "one\nOne");
        fixture.folder.writeFile(QStringLiteral("part.mod"), "part\nPart");
        // Named by the hash of "gone", so that a new model with that identifier would by rule want
        // exactly this file.
        const QString gone = hashName(QStringLiteral("gone"));
        const QByteArray metadata = deferred ? "<metadata><![CDATA[{\"SourceApp\":\"kept\"}]]>"
                                               "</metadata>"
                                             : "";
        fixture.writeList("<l><model><file>" + gone.toUtf8() + "</file>" + metadata
            + "</model><model><file>one.mod</file></model><model><file>part.mod</file></model>"
              "</l>");
        ModelListDomain row = fixture.domain();
        row.entryForm = deferred ? ModelListDomain::EntryForm::Deferred
                                 : ModelListDomain::EntryForm::Immediate;
        row.writesMetadata = deferred;
        // Copied first because the next statement replaces the member; a wrapper calling
        // row.readModelFile itself would end up calling the wrapper.
        const auto readFile = row.readModelFile;
        // Hands back a model together with -2 for part.mod, which is how a model read only in part
        // looks to the list.
        row.readModelFile = [readFile](const basic::FolderPath& path, int& status) {
            model::IModel* read = readFile(path, status);
            if (path.path().endsWith(QLatin1String("part.mod")))
                status = -2;
            return read;
        };
        int status = 0;
        ModelList(row).readModelList(fixture.folder.path(), status);
        // The partly read model joins the project in spite of its status, while the one without a
        // file does not.
        QCOMPARE(fixture.modelIds(), QStringList({"one", "part"}));
        // A model added later with the identifier of the unread one gets a file of its own.
        fixture.addModel(QStringLiteral("gone"), QStringLiteral("Gone again"));

        ModelList(row).writeModelList(fixture.folder.path(), status);
        // part.mod is absent from the written names, so the incomplete model does not overwrite
        // its file. The new "gone" moves to "_2" because the plain name stays reserved for the
        // unread entry.
        QCOMPARE(fixture.written, QStringList({hashName("one"), hashName("gone", "_2")}));
        QCOMPARE(testSupport::readFile(fixture.folder.filePath(QStringLiteral("part.mod"))),
            QByteArray("part\nPart"));
        const QString list = QString::fromUtf8(
            testSupport::readFile(fixture.folder.filePath(QStringLiteral("site.prjCD.xml"))));
        // Exactly one entry: neither dropped with its unread model nor written twice beside the
        // newer one.
        QCOMPARE(list.count(QStringLiteral("<file>") + gone + QStringLiteral("</file>")), 1);
        // The immediate row put no metadata into the list, so none are expected there.
        QCOMPARE(list.contains(QLatin1String("\"SourceApp\":\"kept\"")), deferred);

        testSupport::resetSingletons();
        // Otherwise two files would offer a model with the identifier "gone", and the last check
        // could meet the wrong one.
        QVERIFY(QFile::remove(fixture.folder.filePath(hashName("gone", "_2"))));
        // The loop runs over a copy, as removeModel() changes the project's own list. Each model
        // is taken out before it is deleted, so the project keeps no pointer to it.
        const QList<model::IModel*> models = fixture.clashProject()->getModels();
        for (model::IModel* m : models) {
            fixture.clashProject()->removeModel(m);
            delete m;
        }
        fixture.folder.writeFile(gone, "gone\nGone");
        ModelList(row).readModelList(fixture.folder.path(), status);
        const model::IModel* back = fixture.clashProject()->getModel(QStringLiteral("gone"));
        QVERIFY(back);
        // The name tells the two apart: "Gone" comes from the restored file, "Gone again" was the
        // model added in between.
        QCOMPARE(back->getName(), QStringLiteral("Gone"));
    }

    void missingListLogsNothing()
    {
        ListFixture fixture;
        int status = 0;
        ModelList(fixture.domain()).readModelList(fixture.folder.path(), status);
        QCOMPARE(status, -1);
        // The reading line belongs to a list that was found; without one only the status of -1
        // tells the caller.
        QVERIFY(fixture.progress.messages.isEmpty());
        QCOMPARE(ModelList::readProject(fixture.domain(), fixture.folder.path()), -1);
    }

    void failingModelFileFailsTheListButNotTheOthers()
    {
        ListFixture fixture;
        fixture.addModel(QStringLiteral("model-a"), QStringLiteral("A"));
        fixture.addModel(QStringLiteral("model-b"), QStringLiteral("B"));
        ModelListDomain row = fixture.domain();
        QStringList tried;
        // Writes nothing and fails for the first model, recording each attempt. The captured
        // `tried` has to live as long as the row is in use.
        row.writeModelFile = [&tried](const QString&, model::IModel* m, int& status) {
            tried << m->getID();
            status = m->getID() == QLatin1String("model-a") ? -1 : 1;
        };
        int status = 0;
        ModelList(row).writeModelList(fixture.folder.path(), status);
        QCOMPARE(status, -1);
        // The second model is still tried after the first has failed, and the list file is written
        // as well; the failure remains visible in the status.
        QCOMPARE(tried, QStringList({"model-a", "model-b"}));
        QVERIFY(QFile::exists(fixture.folder.filePath(QStringLiteral("site.prjCD.xml"))));
        QCOMPARE(ModelList::writeProject(row, fixture.folder.path()), -1);

        // Set back so that the -1 checked below must come from the save into a folder that does
        // not exist.
        status = 0;
        ModelList(fixture.domain())
            .writeModelList(fixture.folder.filePath(QStringLiteral("missing")), status);
        QCOMPARE(status, -1);
    }
};

VELMAR_TEST(TestModelList)
#include "tst_modellist.moc"
