/*
 * Round-trips clash-detection, object-check and quantity take-off projects through XML files in a
 * temporary folder. A typical test fills the projects of one FileFixture, saves them, reads the
 * files into the projects of a second fixture and compares the two sides. Others skip the writer
 * and hand the readers XML typed out in the test, to reach layouts the writer does not produce.
 * Writers and readers report through numbers: 1 stands for success and -2 for an XML error, which
 * also raises a prompt recorded by the fixture.
 */
#include "persistencefixture.h"

#include <persistence/persistenceclashdetection.h>
#include <persistence/persistenceqa.h>
#include <persistence/persistenceqto.h>

#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainQA/checkelements.h>
#include <domainQA/checkrun.h>
#include <domainQA/objectcheckmodel.h>
#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/container.h>
#include <domainWorkScope/qtomodel.h>
#include <domainWorkScope/qtoproject.h>

#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Joins a project with a temporary folder of its own. The base class is built before the member
// folder exists, so it gets an empty path first, and the constructor body sets the real one.
struct FileFixture : bimTestSupport::PersistenceFixture
{
    FileFixture()
        : PersistenceFixture(QString())
    {
        // Needs the finished folder member, which is why it cannot move into the initialiser list
        // as an argument of the base.
        project.projectDirectory = folder.path();
    }

    // Models added to this project are the ones PersistenceClashDetection(&project) writes, and
    // those it reads turn up here.
    domainClashDetection::ClashDetectionProject* clash()
    {
        return project.getDomainClashDetection()->getProject();
    }
    domainQA::ObjectCheckProject* qa() { return project.getDomainQA()->getProject(); }

    // Takes a name relative to the folder. An empty result can mean a missing file, one that
    // cannot be opened or one without content, and the caller cannot tell these apart.
    QByteArray read(const QString& name) const
    {
        QFile file(folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Saves the take-off project into the folder and reads the files into another one.
    bool saveAndReadQto(domainQto::QtoProject& from, domainQto::QtoProject& into)
    {
        // Starts at 0, so only a writer that really sets 1 counts as success. The && keeps the
        // reader from running after a failed save, when older files in the folder could otherwise
        // pass for the result.
        int status = 0;
        domainBim::PersistenceQTO(from).writeProject(folder.path(), status);
        return status == 1 && domainBim::PersistenceQTO(into).readProject(folder.path());
    }

    // Lives as long as its fixture. A test that reads with a second fixture from writing.folder
    // must therefore keep the writing fixture in scope until the reading is done.
    testSupport::TempFolder folder;
};

} // namespace

// The clash-detection, object-check and quantity take-off files written and read back: odd
// texts and identifiers, cut-off and oddly nested files, and the files a list names.
class TestPersistenceChecksAndTakeOff : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and after every data row, also when a check has
    // ended the test early, so singleton state does not carry over into the next one.
    void cleanup() { testSupport::resetSingletons(); }

    // Each row goes into names as well as comments of both file kinds, so one text passes through
    // every place where these files hold free text in this test.
    void oddTexts_data()
    {
        QTest::addColumn<QString>("text");
        // Holds the characters with a meaning in XML, and the sequence that closes a CDATA
        // section, which XML does not allow unescaped in plain text.
        QTest::newRow("markup") << QStringLiteral("<a & b> \"q\" 'x' ]]>");
        // An XML reader turns a raw CR LF into a single LF, and raw tabs or line breaks inside an
        // attribute into spaces. The row shows whether such characters and the trailing blanks
        // survive that.
        QTest::newRow("line breaks and tabs") << QStringLiteral("one\ntwo\r\n\tthree  ");
        // Codes 7, 11 and 27 are not allowed in XML 1.0, not even as character references. The
        // blank after each escape is needed too: without it, \x0b would swallow the e of esc as a
        // further hex digit.
        QTest::newRow("control characters") << QString::fromUtf8("bell\x07 vt\x0b esc\x1b end");
        // The bytes are UTF-8: a two-byte u umlaut, then U+1F600, which a QString stores as two
        // surrogate halves. A filter that judges single QChars must keep such a pair together.
        QTest::newRow("wide characters") << QString::fromUtf8("T\xc3\xbcr \xf0\x9f\x98\x80");
    }

    // Names and comments of every kind come back; a character that XML cannot carry is
    // dropped, and never makes the file unreadable.
    void oddTexts()
    {
        QFETCH(QString, text);
        // The expectation comes from basic::xmlSafeText and not from a literal, so a change in
        // what that function drops changes what this test expects as well.
        const QString expected = basic::xmlSafeText(text);
        FileFixture writing;
        {
            auto* m = new domainClashDetection::ClashDetectionModel(writing.clash(),
                QStringLiteral("cd"), QStringLiteral("CD"), QStringLiteral("cd-root"));
            m->getRoot()->setComment(text);
            auto* folder
                = new domainClashDetection::Container(m->getRoot(), QStringLiteral("f"), text);
            folder->setComment(text);
            m->getRepository()->addObject(folder);
            // This folder is not put into the repository, yet the reader has to find two children:
            // the constructor hangs it under its parent and the writer follows the tree. It stands
            // behind the odd text so that a reader losing its place there would lose it.
            new domainClashDetection::Container(
                m->getRoot(), QStringLiteral("after"), QStringLiteral("after"));
            writing.clash()->addModel(m);
            auto* q = new domainQA::ObjectCheckModel(
                QStringLiteral("qa"), QStringLiteral("QA"), QStringLiteral("qa-root"));
            q->getRoot()->setComment(text);
            auto* check = new domainQA::Container(q->getRoot(), QStringLiteral("f"), text);
            check->setComment(text);
            q->getRepository()->addObject(check);
            new domainQA::Container(q->getRoot(), QStringLiteral("after"), QStringLiteral("a"));
            writing.qa()->addModel(q);
        }
        QCOMPARE(domainBim::PersistenceClashDetection(&writing.project)
                     .writeProject(writing.folder.path()),
            1);
        QCOMPARE(domainBim::PersistenceQA(&writing.project).writeProject(writing.folder.path()), 1);

        FileFixture reading;
        QCOMPARE(domainBim::PersistenceClashDetection(&reading.project)
                     .readProject(writing.folder.path()),
            1);
        QCOMPARE(domainBim::PersistenceQA(&reading.project).readProject(writing.folder.path()), 1);
        // An XML error would have raised a prompt, so an empty list shows that both readers got
        // through their files without one.
        QCOMPARE(reading.prompts.askedTitles(), QStringList());

        QCOMPARE(reading.clash()->getModels().size(), 1);
        auto* m = static_cast<domainClashDetection::ClashDetectionModel*>(
            reading.clash()->getModels().first());
        QCOMPARE(m->getRoot()->getComment(), expected);
        // Two children mean that the folder after the one with the odd text came back as well.
        QCOMPARE(m->getRoot()->childCount(), 2);
        auto* folder
            = dynamic_cast<domainClashDetection::Container*>(m->getRoot()->getChildObject(0));
        QVERIFY(folder);
        QCOMPARE(folder->getName(), expected);
        QCOMPARE(folder->getComment(), expected);

        QCOMPARE(reading.qa()->getModels().size(), 1);
        auto* q = static_cast<domainQA::ObjectCheckModel*>(reading.qa()->getModels().first());
        QCOMPARE(q->getRoot()->getComment(), expected);
        QCOMPARE(q->getRoot()->childCount(), 2);
        auto* check = dynamic_cast<domainQA::Container*>(q->getRoot()->getChildObject(0));
        QVERIFY(check);
        QCOMPARE(check->getName(), expected);
        QCOMPARE(check->getComment(), expected);
    }
    // Identifiers that the files write as plain text (those the file's table does not number)
    // must not be taken for numbers of the table when they look like one.
    void plainIdentifiersThatLookLikeNumbers()
    {
        FileFixture writing;
        auto* q = new domainQA::ObjectCheckModel(
            QStringLiteral("qa"), QStringLiteral("QA"), QStringLiteral("qa-root"));
        auto* run = new domainQA::CheckRun(
            writing.qa(), q->getRoot(), QStringLiteral("run"), QStringLiteral("Run"));
        q->getRepository()->addObject(run);
        // The item gets the identifier 2 and refers to 1, and neither is added to the repository.
        // A reader that looked these up in the file's identifier table would return whatever is
        // listed there under 2 and 1 instead of the digits.
        auto* item = new domainQA::ObjectCheckItem(
            run->getRootCheckItem(), QStringLiteral("2"), QString());
        item->setReferencedId(QStringLiteral("1"));
        writing.qa()->addModel(q);
        QCOMPARE(domainBim::PersistenceQA(&writing.project).writeProject(writing.folder.path()), 1);

        FileFixture reading;
        QCOMPARE(domainBim::PersistenceQA(&reading.project).readProject(writing.folder.path()), 1);
        QCOMPARE(reading.qa()->getModels().size(), 1);
        auto* readQa = static_cast<domainQA::ObjectCheckModel*>(reading.qa()->getModels().first());
        auto* readRun = dynamic_cast<domainQA::CheckRun*>(readQa->getRoot()->getChildObject(0));
        QVERIFY(readRun);
        // The root check item is not part of this list, so a single item is expected.
        QCOMPARE(readRun->getCheckItems().size(), 1);
        QCOMPARE(readRun->getCheckItems().first()->getID(), QStringLiteral("2"));
        QCOMPARE(readRun->getCheckItems().first()->getReferencedId(), QStringLiteral("1"));
    }

    // The state of the root folder comes back like that of every other folder.
    void qaRootStateReadsBack()
    {
        FileFixture writing;
        auto* q = new domainQA::ObjectCheckModel(
            QStringLiteral("qa"), QStringLiteral("QA"), QStringLiteral("qa-root"));
        // The model's constructor made this root from its third argument. The test sets the state
        // on that object itself and adds no child folder.
        q->getRoot()->setCheckState(2);
        writing.qa()->addModel(q);
        QCOMPARE(domainBim::PersistenceQA(&writing.project).writeProject(writing.folder.path()), 1);
        FileFixture reading;
        QCOMPARE(domainBim::PersistenceQA(&reading.project).readProject(writing.folder.path()), 1);
        QCOMPARE(reading.qa()->getModels().size(), 1);
        QCOMPARE(static_cast<domainQA::ObjectCheckModel*>(reading.qa()->getModels().first())
                     ->getRoot()
                     ->getCheckState(),
            2);
    }

    // The row name is the percentage of the file that is kept. Even the 95 row loses the end tag
    // of the root element, so all rows can expect the same status.
    void truncatedModelFiles_data()
    {
        QTest::addColumn<int>("percent");
        for (int percent : {5, 20, 35, 50, 65, 80, 95})
            QTest::newRow(qPrintable(QString::number(percent))) << percent;
    }

    // A model file cut off anywhere reads what it can, reports the XML error once and never
    // crashes.
    void truncatedModelFiles()
    {
        QFETCH(int, percent);
        FileFixture writing;
        // The model gets a run, a check item, a result and a property value, so that its file has
        // several sections in which a cut can fall.
        auto* m = new domainClashDetection::ClashDetectionModel(
            writing.clash(), QStringLiteral("cd"), QStringLiteral("CD"), QStringLiteral("cd-root"));
        auto* run = new domainClashDetection::ClashDetectionRun(
            writing.clash(), m->getRoot(), QStringLiteral("run"), QStringLiteral("R"));
        m->getRepository()->addObject(run);
        auto* left = new domainClashDetection::ClashDetectionCheckItem(run->getLeftRoot());
        left->setRefID(QStringLiteral("geo"));
        auto* result = new domainClashDetection::ClashDetectionResultItem(
            run, QStringLiteral("res"), QStringLiteral("Res"));
        result->setLines({geometry3D::Line()});
        m->getRepository()->addObject(result);
        m->getRepository()->setProperty(QStringLiteral("res"),
            model::PropertyType::createTypedProperty(QStringLiteral("Note"), model::DataTypeString,
                256, QString(), true, QStringLiteral("n")));
        writing.clash()->addModel(m);
        auto* q = new domainQA::ObjectCheckModel(
            QStringLiteral("qa"), QStringLiteral("QA"), QStringLiteral("qa-root"));
        auto* checkRun = new domainQA::CheckRun(
            writing.qa(), q->getRoot(), QStringLiteral("run"), QStringLiteral("Run"));
        q->getRepository()->addObject(checkRun);
        new domainQA::ObjectCheckItem(checkRun->getRootCheckItem(), QStringLiteral("i"), QString());
        auto* checkResult
            = new domainQA::ObjectCheckResult(checkRun, QStringLiteral("r"), QStringLiteral("R"));
        domainQA::CheckResultMessage message;
        message.text = QStringLiteral("m");
        checkResult->getMessages() << message;
        q->getRepository()->addObject(checkResult);
        writing.qa()->addModel(q);
        QCOMPARE(domainBim::PersistenceClashDetection(&writing.project)
                     .writeProject(writing.folder.path()),
            1);
        QCOMPARE(domainBim::PersistenceQA(&writing.project).writeProject(writing.folder.path()), 1);

        // Both pointers are cast to model::IModel because a braced list in a range-for needs one
        // common type. The files are cut only after both saves, and only the model files are
        // touched.
        for (model::IModel* written :
            {static_cast<model::IModel*>(m), static_cast<model::IModel*>(q)}) {
            const QString name = written->getMetaData().getProjectFileName();
            const QByteArray whole = writing.read(name);
            // Multiplies before dividing, since the division is an integer one: 420 bytes at 35
            // percent give 14700 / 100 = 147 bytes, whereas 35 / 100 on its own would be 0.
            writing.folder.writeFile(name, whole.left(whole.size() * percent / 100));
        }
        FileFixture reading;
        int status = 0;
        // The test owns what readModelFile returns, because that call, unlike readProject, does
        // not hand the model to the project. The unique_ptr also copes with a null result, which
        // is not checked here.
        std::unique_ptr<domainClashDetection::ClashDetectionModel> readClash(
            domainBim::PersistenceClashDetection(&reading.project)
                .readModelFile(writing.folder.filePath(m->getMetaData().getProjectFileName()),
                    reading.clash(), status));
        QCOMPARE(status, -2);
        // Reset so that the -2 of the clash file cannot stand in for the status of the second
        // read.
        status = 0;
        std::unique_ptr<domainQA::ObjectCheckModel> readQa(
            domainBim::PersistenceQA(&reading.project)
                .readModelFile(writing.folder.filePath(q->getMetaData().getProjectFileName()),
                    reading.qa(), status));
        QCOMPARE(status, -2);
        // One title per file, in the order of the two reads. A reader that reported the same error
        // twice would add a third entry.
        QCOMPARE(reading.prompts.askedTitles(),
            QStringList({"Read Clash Detection Project", "Read QA Model From File"}));
    }

    // The flag selects the reader for the row. None of these files has an identifier table, so
    // their identifiers are plain text.
    void oddNesting_data()
    {
        QTest::addColumn<bool>("clashFile");
        QTest::addColumn<QByteArray>("content");
        // The result a hangs in the root instead of a run and holds a folder, run b holds a folder
        // and another run, and folder e sits in an element of unknown name.
        QTest::newRow("clash: folder and run inside a run, result in the root")
            << true
            << QByteArray("<cditems ID=\"m\"><elementSection><container ID=\"r\">"
                          "<resultItem ID=\"a\"><container ID=\"lost\"/></resultItem>"
                          "<cdRun ID=\"b\"><container ID=\"c\"/><cdRun ID=\"d\"/></cdRun>"
                          "<unknown><container ID=\"e\"/></unknown>"
                          "</container></elementSection></cditems>");
        // Folder x appears twice, a child repeats the identifier r of the root, and the run data
        // refers to x, which names folders and no run.
        QTest::newRow("clash: same identifier twice")
            << true
            << QByteArray("<cditems ID=\"m\"><elementSection><container ID=\"r\">"
                          "<container ID=\"x\"/><container ID=\"x\"/><container ID=\"r\"/>"
                          "</container></elementSection><dataSection><cdRunData refID=\"x\"/>"
                          "</dataSection></cditems>");
        // The data section fills run c, which the file nests inside run b, so the reader meets
        // data for a run in a place of its own kind. Folder r repeats the root's identifier twice.
        QTest::newRow("qa: run inside a run, folder inside a result")
            << false
            << QByteArray("<objectcheck ID=\"m\"><elementSection><container ID=\"r\">"
                          "<result ID=\"a\"><container ID=\"lost\"/></result>"
                          "<checkrun ID=\"b\"><checkrun ID=\"c\"/><container ID=\"d\"/>"
                          "</checkrun><container ID=\"r\"/><container ID=\"r\"/>"
                          "</container></elementSection><dataSection>"
                          "<checkRunData refID=\"c\"><checkSet><checkItem ID=\"i\"/>"
                          "</checkSet></checkRunData></dataSection></objectcheck>");
    }

    // Elements in places the writer never puts them are read without crash or leak.
    void oddNesting()
    {
        // Only a model and status 1 are demanded. Where the misplaced elements end up is left
        // open, so a reader may drop or keep them.
        QFETCH(bool, clashFile);
        QFETCH(QByteArray, content);
        FileFixture fixture;
        const QString path = fixture.folder.writeFile(QStringLiteral("m.xml"), content);
        int status = 0;
        if (clashFile) {
            std::unique_ptr<domainClashDetection::ClashDetectionModel> m(
                domainBim::PersistenceClashDetection(&fixture.project)
                    .readModelFile(path, fixture.clash(), status));
            QVERIFY(m);
        } else {
            std::unique_ptr<domainQA::ObjectCheckModel> m(
                domainBim::PersistenceQA(&fixture.project)
                    .readModelFile(path, fixture.qa(), status));
            QVERIFY(m);
        }
        // Odd as they are, the files are well-formed XML, so the status must not be the -2 of a
        // broken one.
        QCOMPARE(status, 1);
    }

    // The same model file named twice in one list, in two spellings, is read once.
    void sameFileInTwoSpellings()
    {
        // The list holds three entries. With the dot parts resolved, ./a.modCD.xml and
        // sub/../a.modCD.xml both name a.modCD.xml, so one model is expected; comparing the raw
        // texts would give three. The folder sub is not created.
        FileFixture fixture;
        fixture.folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\"><elementSection><container ID=\"r\"/></elementSection></cditems>");
        fixture.folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<l><model><file>a.modCD.xml</file></model><model><file>./a.modCD.xml</file>"
            "</model><model><file>sub/../a.modCD.xml</file></model></l>");
        domainBim::PersistenceClashDetection(&fixture.project).readProject(fixture.folder.path());
        QCOMPARE(fixture.clash()->getModels().size(), 1);
    }

    // The values need many digits or extreme exponents: 0.1 + 0.2 is 0.30000000000000004 as a
    // double, and 5e-324 is the smallest positive one, which is easily lost to 0.
    void qtoCosts_data()
    {
        QTest::addColumn<double>("cost");
        QTest::newRow("sum") << 0.1 + 0.2;
        QTest::newRow("large") << 1e300;
        QTest::newRow("tiny") << 5e-324;
        QTest::newRow("negative") << -1234567.891;
        QTest::newRow("many digits") << 123456789.12345678;
    }

    void qtoCosts()
    {
        QFETCH(double, cost);
        FileFixture fixture;
        // Both take-off projects are declared after the fixture whose project they point to, so
        // they are destroyed before it.
        domainQto::QtoProject project(&fixture.project, nullptr);
        domainQto::QuilletCatalogIdentifier identifier;
        identifier.catalogBusinessKey = QStringLiteral("c");
        identifier.licenseeBusinessKey = QStringLiteral("l");
        identifier.organizationBusinessKey = QStringLiteral("o");
        identifier.type = 1;
        auto* qto = new domainQto::QtoModel(identifier, 0);
        auto* element = new domainQto::ConstructionElement(qto->getRootItem(), QStringLiteral("e"),
            QStringLiteral("E"), QString(), QString(), QString(), QString(), QString(), false);
        // The reading side looks the element up by this identifier, e, through the repository of
        // the model it read.
        qto->getRepository()->addObject(element);
        domainQto::BuildingElementDetail detail;
        detail.objectId = QStringLiteral("d");
        detail.cost = cost;
        element->addDetail(detail);
        project.addModel(qto);
        domainQto::QtoProject again(&fixture.project, nullptr);
        QVERIFY(fixture.saveAndReadQto(project, again));
        QCOMPARE(again.getModels().size(), 1);
        auto* read = dynamic_cast<domainQto::ConstructionElement*>(
            again.getModels().first()->getRepository()->getObject(QStringLiteral("e")));
        QVERIFY(read);
        QCOMPARE(read->readDetails().size(), 1);
        // QCOMPARE treats doubles as equal within a relative difference of about 1e-12. A cost of
        // 123456789.12345678 written with six significant digits would come back as 123457000 and
        // fail.
        QCOMPARE(read->readDetails().first().cost, cost);
    }

    // A model read from a file stays a model kept in a file, whatever storage number the file
    // gives, so that the next save writes it again.
    void qtoFileModelKeepsItsFile()
    {
        // The list gives the storage number 0 and the model file gives 2, and neither may decide
        // whether the model is written on the next save.
        FileFixture fixture;
        fixture.folder.writeFile(QStringLiteral("site.prjQTO.xml"),
            "<domainQto><modellist><model storageType=\"0\" file=\"a.modQTO.xml\"/></modellist>"
            "</domainQto>");
        fixture.folder.writeFile(QStringLiteral("a.modQTO.xml"),
            "<qto name=\"A\" catalogBusinessKey=\"c\" licenseeBusinessKey=\"l\" "
            "organizationBusinessKey=\"o\" modelSourceType=\"1\" storageType=\"2\">"
            "<elementSection><container><element id=\"e\" name=\"E\"/></container>"
            "</elementSection></qto>");
        domainQto::QtoProject project(&fixture.project, nullptr);
        QVERIFY(domainBim::PersistenceQTO(project).readProject(fixture.folder.path()));
        QCOMPARE(project.getModels().size(), 1);
        domainQto::QtoProject again(&fixture.project, nullptr);
        // Saving over the hand-written files and reading them into a fresh project shows the
        // effect: a model left out of the saved list would be missing from again.
        QVERIFY(fixture.saveAndReadQto(project, again));
        QCOMPARE(again.getModels().size(), 1);
    }
};

// A class with Q_OBJECT that is defined in a .cpp needs its moc output included in that file,
// below the class definition.
VELMAR_TEST(TestPersistenceChecksAndTakeOff)
#include "tst_persistencechecksandtakeoff.moc"
