/*
 * Checks that object-check models survive being written to XML and read back, and that the reader
 * copes with sparse, older and broken files. For the round trip, a model is built in memory, saved
 * by one project and loaded by a second one on the same folder, with the singletons reset in
 * between. The hand-written files go either through a whole project load or straight through the
 * reader for a single model file, whose result the test owns itself. The status is 1 for success
 * and negative for failure, but a file with an XML error can still deliver a model.
 */
#include "persistencefixture.h"

#include <persistence/persistenceqa.h>

#include <domainBim/domains.h>

#include <domainQA/checkelements.h>
#include <domainQA/checkrun.h>
#include <domainQA/objectcheckmodel.h>

#include <basic/identifiers.h>
#include <model/linkrule.h>
#include <model/linkrulemodel.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBim::PersistenceQA;
using domainQA::CheckRun;
using domainQA::Container;
using domainQA::ObjectCheckItem;
using domainQA::ObjectCheckModel;
using domainQA::ObjectCheckProject;
using domainQA::ObjectCheckResult;

namespace {

// Adds access to the object-check project to the shared fixture and inherits its constructors,
// which take the project folder.
struct QaFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    ObjectCheckProject* qaProject() { return project.getDomainQA()->getProject(); }

    // Gives null when the project holds no model or several, or when its single model is of
    // another type. A test that verifies the pointer therefore also verifies that exactly one
    // model was loaded.
    ObjectCheckModel* onlyModel()
    {
        return qaProject()->getModels().size() == 1
            ? dynamic_cast<ObjectCheckModel*>(qaProject()->getModels().first())
            : nullptr;
    }
};

// A fixed time without seconds or milliseconds, so it compares equal after a trip through text
// even if the written form drops fractions.
const QDateTime stamp(QDate(2016, 5, 3), QTime(14, 20));

// A folder holding a run with a check item and a result with two messages, a property value of
// the result, a link from the result to the folder and a link rule.
ObjectCheckModel* buildModel(ObjectCheckProject* project)
{
    // No project file name is set on the model; the round trip relies on the save to choose one.
    auto* m = new ObjectCheckModel(
        QStringLiteral("model-qa"), QStringLiteral("Checks"), QStringLiteral("root"));
    m->getRoot()->setComment(QStringLiteral("root note"));
    auto* folder = new Container(m->getRoot(), QStringLiteral("folder"), QStringLiteral("Doors"));
    folder->setCheckState(2);
    // Folder, run and result are each built on their parent and then given to the repository in a
    // separate call. The check item further down is not; it hangs below the run's root check item
    // only.
    m->getRepository()->addObject(folder);
    auto* run = new CheckRun(project, folder, QStringLiteral("run"), QStringLiteral("Widths"));
    run->setComment(QStringLiteral("door widths"));
    run->setSourceID(QStringLiteral("template-run"));
    run->setActive(false);
    run->setUser(QStringLiteral("anna"));
    run->setDate(stamp);
    // The less-than sign, the ampersands and the end mark of a CDATA section would each break the
    // XML if written as they are.
    run->setCode(QStringLiteral("width < 0.8 && ]]> end"));
    // These five values are the opposite of what the reader assumes for missing attributes (1, 0,
    // true, false, false), so a flag lost on the way shows up as a wrong value after loading.
    run->setObjectsOnly(0);
    run->setPartsOfComposites(1);
    run->setCreateFailed(false);
    run->setCreateIgnored(true);
    run->setCreateUndefined(true);
    // The two rules differ in what they leave at its default: wide does not touch active, off does
    // not touch resume. After loading, these are expected to be true and false.
    domainQA::AttributeRule wide;
    wide.name = QStringLiteral("wide");
    wide.code = QStringLiteral("w > 1");
    wide.resume = true;
    domainQA::AttributeRule off;
    off.name = QStringLiteral("off");
    off.active = false;
    run->setAttributeRules({wide, off});
    run->getPatternList().addPattern(QStringLiteral("D-*"), QStringLiteral("door names"));
    run->getFilterList().addDefaultFilter();
    m->getRepository()->addObject(run);
    auto* item = new ObjectCheckItem(run->getRootCheckItem(), QStringLiteral("item"), QString());
    // A plain identifier: no element called geo-door is created here, and the text has to come
    // back without one.
    item->setReferencedId(QStringLiteral("geo-door"));
    item->setComment(QStringLiteral("all doors"));
    auto* result = new ObjectCheckResult(run, QStringLiteral("result"), QStringLiteral("Door 1"));
    result->setCheckedElementId(QStringLiteral("geo-door"));
    result->setCheckState(3);
    // The reader takes 1 when the status is missing, so 0 proves that the value was stored.
    result->status = 0;
    result->created = stamp;
    result->createdBy = QStringLiteral("anna");
    // The updating user is set but the time of the update is not, which checks that an unset time
    // stays unset.
    result->updatedBy = QStringLiteral("ben");
    domainQA::CheckResultMessage tooNarrow;
    tooNarrow.text = QStringLiteral("too narrow");
    tooNarrow.rule = QStringLiteral("width");
    tooNarrow.state = 3;
    // Its state is not set, so the default of -1 has to survive the file.
    domainQA::CheckResultMessage note;
    note.text = QStringLiteral("note");
    result->getMessages() << tooNarrow << note;
    m->getRepository()->addObject(result);
    // The value is attached through the repository under the identifier of the result, not to the
    // result object itself.
    m->getRepository()->setProperty(QStringLiteral("result"),
        model::PropertyType::createTypedProperty(QStringLiteral("Reviewed"), model::DataTypeString,
            16, QString(), true, QStringLiteral("yes")));
    project->addModel(m);
    // Links and link rules are held by the project and not by the model, so they take another way
    // through the save than the elements above.
    project->getLinkSet()->addLink(result, folder, QStringLiteral("anna"), stamp);
    auto* rule = new model::LinkRule(16, QStringLiteral("rule-1"));
    rule->setName(QStringLiteral("By name"));
    project->getLinkRuleModel()->addLinkRule(rule);
    return m;
}

} // namespace

class TestPersistenceQA : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and data row. The round trip makes one more reset in its
    // middle, between saving and loading.
    void cleanup() { testSupport::resetSingletons(); }

    void modelRoundTrip()
    {
        testSupport::TempFolder folder;
        // The expected name is the short hash of the model's identifier as a decimal number,
        // followed by .modQA.xml.
        const QString fileName = QString::number(basic::shortHash(QStringLiteral("model-qa")))
            + QStringLiteral(".modQA.xml");
        {
            // The block ends the first project before the second is opened, so the loaded model
            // cannot be the one built here.
            QaFixture fixture(folder.path());
            ObjectCheckModel* m = buildModel(fixture.qaProject());
            // Marks the model as changed, so the check after the save can show that saving clears
            // the mark.
            m->getMetaData().addModification();
            QCOMPARE(PersistenceQA(&fixture.project).writeProject(folder.path()), 1);
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        }
        testSupport::resetSingletons();

        QaFixture fixture(folder.path());
        QCOMPARE(PersistenceQA(&fixture.project).readProject(folder.path()), 1);
        ObjectCheckModel* m = fixture.onlyModel();
        QVERIFY(m);
        QCOMPARE(m->getID(), QStringLiteral("model-qa"));
        QCOMPARE(m->getName(), QStringLiteral("Checks"));
        QCOMPARE(m->getRoot()->getID(), QStringLiteral("root"));
        QCOMPARE(m->getRoot()->getComment(), QStringLiteral("root note"));
        QCOMPARE(m->getMetaData().getProjectFileName(), fileName);
        // Building the model from the file must not count as a change.
        QVERIFY(!m->getMetaData().isModified());

        // The casts check the kind of each element as well as its place in the tree. QVERIFY
        // leaves the test when a pointer is null, which protects the calls that follow it.
        auto* folderElement = dynamic_cast<Container*>(m->getRoot()->getChildObject(0));
        QVERIFY(folderElement);
        QCOMPARE(folderElement->getID(), QStringLiteral("folder"));
        QCOMPARE(folderElement->getCheckState(), 2);
        auto* run = dynamic_cast<CheckRun*>(folderElement->getChildObject(0));
        QVERIFY(run);
        QCOMPARE(run->getID(), QStringLiteral("run"));
        QCOMPARE(run->getComment(), QStringLiteral("door widths"));
        QCOMPARE(run->getSourceID(), QStringLiteral("template-run"));
        QVERIFY(!run->isActive());
        // The user set on the run does not come back, while its date does.
        QVERIFY(run->getUser().isEmpty());
        QCOMPARE(run->getDate(), stamp);
        QCOMPARE(run->getCode(), QStringLiteral("width < 0.8 && ]]> end"));
        // Converted to int because QCOMPARE wants both sides to have the same type.
        QCOMPARE(int(run->getObjectsOnly()), 0);
        QCOMPARE(int(run->getPartsOfComposites()), 1);
        QVERIFY(!run->getCreateFailed());
        QVERIFY(run->getCreateWarnings());
        QVERIFY(run->getCreateIgnored());
        // The flag was not touched when the model was built, and a missing attribute would read as
        // false, so true here comes from the file.
        QVERIFY(run->getCreatePassed());
        QVERIFY(run->getCreateUndefined());
        QCOMPARE(run->getAttributeRules().size(), 2);
        QCOMPARE(run->getAttributeRules().at(0).name, QStringLiteral("wide"));
        QCOMPARE(run->getAttributeRules().at(0).code, QStringLiteral("w > 1"));
        QVERIFY(run->getAttributeRules().at(0).resume);
        QVERIFY(run->getAttributeRules().at(0).active);
        QVERIFY(!run->getAttributeRules().at(1).active);
        QVERIFY(!run->getAttributeRules().at(1).resume);
        QCOMPARE(run->getPatternList().getPatterns().size(), 1);
        QCOMPARE(run->getPatternList().getPatterns().first().comment, QStringLiteral("door names"));
        QCOMPARE(run->getFilterList().getFilters().size(), 1);
        // Check items are a list of their own and do not count as child objects; the first child
        // of the run is therefore the result.
        const QList<ObjectCheckItem*> items = run->getCheckItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->getID(), QStringLiteral("item"));
        QCOMPARE(items.first()->getReferencedId(), QStringLiteral("geo-door"));
        QCOMPARE(items.first()->getComment(), QStringLiteral("all doors"));

        auto* result = dynamic_cast<ObjectCheckResult*>(run->getChildObject(0));
        QVERIFY(result);
        QCOMPARE(result->getCheckedElementId(), QStringLiteral("geo-door"));
        QCOMPARE(result->getCheckState(), 3);
        QCOMPARE(result->status, 0);
        QCOMPARE(result->created, stamp);
        QCOMPARE(result->createdBy, QStringLiteral("anna"));
        // An update time that was not set has to stay invalid and not turn into some date.
        QVERIFY(!result->updated.isValid());
        QCOMPARE(result->updatedBy, QStringLiteral("ben"));
        QCOMPARE(result->getMessages().size(), 2);
        QCOMPARE(result->getMessages().at(0).rule, QStringLiteral("width"));
        QCOMPARE(result->getMessages().at(0).state, 3);
        QCOMPARE(result->getMessages().at(1).text, QStringLiteral("note"));
        QCOMPARE(result->getMessages().at(1).state, -1);

        model::IProperty* reviewed = m->getRepository()->getProperty(
            QStringLiteral("result"), QStringLiteral("Reviewed"), model::DataTypeString);
        QVERIFY(reviewed);
        QCOMPARE(reviewed->toString(), QStringLiteral("yes"));
        // Both ends are the newly loaded objects, so the link was tied to this project's elements
        // again.
        QVERIFY(fixture.qaProject()->getLinkSet()->hasLink(result, folderElement));
        QCOMPARE(fixture.qaProject()->getLinkRuleModel()->getLinkRules().size(), 1);
        QCOMPARE(fixture.qaProject()->getLinkRuleModel()->getLinkRules().first()->getName(),
            QStringLiteral("By name"));
    }

    // Each row gives the text of a model file, the expected status, the identifiers of the root's
    // children and the number of message boxes. An empty list of children stands for a file that
    // yields no model.
    void handWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("modelFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rootChildren");
        QTest::addColumn<int>("prompts");

        // The container uses the ID 1, which the mapping above it lists as a key with the value r.
        QTest::newRow("odd attributes and older messages")
            << QByteArray("<objectcheck ID=\"m\" name=\"M\"><IDMapping><ID k=\"1\" v=\"r\"/>"
                          "</IDMapping><elementSection><container ID=\"1\" cmt=\"c\">"
                          "<result ID=\"a\" messages=\"x;;y\" state=\"7\"/><result ID=\"b\"/>"
                          "</container></elementSection></objectcheck>")
            << 1 << QStringList({"a", "b"}) << 0;
        // The run stands directly in the section, where a container is expected as root. There is
        // nothing to build a model on, yet this does not count as an error: the status stays 1 and
        // nobody is asked.
        QTest::newRow("section without root container")
            << QByteArray("<objectcheck ID=\"m\"><elementSection><checkrun ID=\"x\"/>"
                          "</elementSection></objectcheck>")
            << 1 << QStringList() << 0;
        // The closing tag resul does not match result, so parsing stops there. Both elements
        // started before that point are kept, the result cut off by the error included, and the
        // user is told once.
        QTest::newRow("xml error keeps the model")
            << QByteArray("<objectcheck ID=\"m\"><elementSection><container ID=\"r\">"
                          "<container ID=\"kept\"/><result ID=\"cut\"></resul>")
            << -2 << QStringList({"kept", "cut"}) << 1;
    }

    void handWrittenFiles()
    {
        QFETCH(QByteArray, modelFile);
        QFETCH(int, status);
        QFETCH(QStringList, rootChildren);
        QFETCH(int, prompts);

        testSupport::TempFolder folder;
        // The project file names the same model twice, once nested in another element and once
        // directly below the root. Both entries are found whatever surrounds them, and the second
        // is turned down as a duplicate.
        folder.writeFile(QStringLiteral("site.prjQA.xml"),
            "<whatever><a><model><file>a.modQA.xml</file></model></a>"
            "<model><file>a.modQA.xml</file></model></whatever>");
        folder.writeFile(QStringLiteral("a.modQA.xml"), modelFile);
        QaFixture fixture(folder.path());
        // Prepares the answer for a message box before the load starts; just the row with the XML
        // error uses it.
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        // A negative status of a model file becomes the result of the whole project load.
        QCOMPARE(
            PersistenceQA(&fixture.project).readProject(folder.path()), status < 0 ? status : 1);
        QCOMPARE(fixture.prompts.askedTitles().size(), prompts);
        ObjectCheckModel* m = fixture.onlyModel();
        // Ends the test before the check for the duplicate message, which needs a model that was
        // added by the first entry.
        if (rootChildren.isEmpty()) {
            QVERIFY(!m);
            return;
        }
        QVERIFY(m);
        QStringList ids;
        for (int i = 0; i < m->getRoot()->childCount(); ++i)
            ids << m->getRoot()->getChildObject(i)->getID();
        QCOMPARE(ids, rootChildren);
        // This also holds for the row with the XML error: the partly read model counts as added,
        // so its second entry is refused.
        QCOMPARE(fixture.progress.errors.last(),
            QStringLiteral("Model file [a.modQA.xml] already added to project!"));
    }

    void olderMessagesAndDefaults()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("a.modQA.xml"),
            "<objectcheck ID=\"m\"><elementSection><container ID=\"r\">"
            "<result ID=\"a\" messages=\"x;;y\" state=\"7\"/>"
            "<result ID=\"b\" messages=\"old\" pStatus=\"0\"><messages><msg text=\"new\" "
            "state=\"2\"/></messages></result></container></elementSection></objectcheck>");
        QaFixture fixture(folder.path());
        int status = 0;
        // The returned model is not added to the project, so the test owns it. It is declared
        // after the fixture and is thus destroyed before it.
        std::unique_ptr<ObjectCheckModel> m(
            PersistenceQA(&fixture.project)
                .readModelFile(folder.filePath("a.modQA.xml"), fixture.qaProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(m);
        auto* a = dynamic_cast<ObjectCheckResult*>(m->getRoot()->getChildObject(0));
        auto* b = dynamic_cast<ObjectCheckResult*>(m->getRoot()->getChildObject(1));
        QVERIFY(a && b);
        // The older form keeps the messages in one attribute, separated by two semicolons: x;;y
        // gives x and y.
        QCOMPARE(a->getMessages().size(), 2);
        QCOMPARE(a->getMessages().at(1).text, QStringLiteral("y"));
        // The file says 7, which is not taken over; the state falls back to 0.
        QCOMPARE(a->getCheckState(), 0);
        // Without the pStatus attribute the status is 1; the second result sets it to 0.
        QCOMPARE(a->status, 1);
        QCOMPARE(b->status, 0);
        // The second result has both forms. The message elements win and the text old from the
        // attribute is dropped, not added.
        QCOMPARE(b->getMessages().size(), 1);
        QCOMPARE(b->getMessages().first().text, QStringLiteral("new"));
        QCOMPARE(b->getMessages().first().state, 2);
    }

    // A run without its optional attributes takes the defaults; a second list of a kind replaces
    // the first; the script keeps its text; runs are not nested.
    void handWrittenRun()
    {
        testSupport::TempFolder folder;
        // The run is described in two places: its rules, script and result stand in the element
        // section, its check items and filters in the data section, joined by refID x. The word
        // TRUE has spaces around it and capitals, to show that flags are read without regard to
        // either.
        folder.writeFile(QStringLiteral("a.modQA.xml"),
            "<objectcheck ID=\"m\"><elementSection><container ID=\"r\"><checkrun ID=\"x\">"
            "<rule type=\"Attributes\"><attributeRuleList><ruleScript name=\"first\"/>"
            "</attributeRuleList></rule><rule type=\"UniquePattern\"><attributeRuleList>"
            "<ruleScript name=\"second\" resume=\" TRUE "
            "\"><code><![CDATA[a<b]]></code></ruleScript>"
            "</attributeRuleList><patternList><pattern pattern=\"P\" comment=\"c\"/></patternList>"
            "</rule><code><![CDATA[run();]]></code><result ID=\"a\"/><checkrun ID=\"inner\"/>"
            "</checkrun></container></elementSection><dataSection><checkRunData refID=\"x\">"
            "<checkSet><checkItem ID=\"i\" refID=\"geo\"/></checkSet><filterList>"
            "<filter name=\"zrName\" dt=\"xs:string\" pattern=\"W*\"/></filterList>"
            "</checkRunData></dataSection></objectcheck>");
        QaFixture fixture(folder.path());
        int status = 0;
        std::unique_ptr<ObjectCheckModel> m(
            PersistenceQA(&fixture.project)
                .readModelFile(folder.filePath("a.modQA.xml"), fixture.qaProject(), status));
        QCOMPARE(status, 1);
        QVERIFY(m);
        auto* run = dynamic_cast<CheckRun*>(m->getRoot()->getChildObject(0));
        QVERIFY(run);
        // A run whose file says nothing about being active is read as inactive. The checks below
        // list the other defaults of the reader.
        QVERIFY(!run->isActive());
        QCOMPARE(int(run->getObjectsOnly()), 1);
        QCOMPARE(int(run->getPartsOfComposites()), 0);
        QVERIFY(run->getCreateFailed() && run->getCreateWarnings());
        QVERIFY(!run->getCreatePassed() && !run->getCreateIgnored() && !run->getCreateUndefined());
        QCOMPARE(run->getCheckState(), 0);
        QVERIFY(!run->getDate().isValid());
        // Each of the two rule elements brings a list with one script. The second list replaces
        // the first, so one rule remains and not two.
        QCOMPARE(run->getAttributeRules().size(), 1);
        const domainQA::AttributeRule& rule = run->getAttributeRules().first();
        QCOMPARE(rule.name, QStringLiteral("second"));
        QCOMPARE(rule.code, QStringLiteral("a<b"));
        QVERIFY(rule.resume);
        // A rule made in memory starts active, as the round trip shows, but one without the
        // attribute in the file is read as inactive.
        QVERIFY(!rule.active);
        QCOMPARE(run->getPatternList().getPatterns().size(), 1);
        // The rule script has a code element as well; its text stays with the rule and does not
        // end up in the run.
        QCOMPARE(run->getCode(), QStringLiteral("run();"));
        QCOMPARE(run->getFilterList().getFilters().size(), 1);
        QCOMPARE(run->getFilterList().getFilters().first().getPattern(), QStringLiteral("W*"));
        QCOMPARE(run->getCheckItems().size(), 1);
        // The one child is the result. The inner run is left out, and the check item is not a
        // child object.
        QCOMPARE(run->childCount(), 1);

        // Written again, the lists stay.
        const QString copy = folder.filePath(QStringLiteral("b.modQA.xml"));
        // The target is the given folder plus the file name in the model's metadata, so changing
        // the name writes a copy beside the file that was read.
        m->getMetaData().setProjectFileName(QStringLiteral("b.modQA.xml"));
        PersistenceQA::writeModelFile(folder.path(), m.get(), status);
        QCOMPARE(status, 1);
        const QByteArray written = testSupport::readFile(copy);
        // The list types are written out again from the loaded run: attribute rules and patterns
        // both appear.
        QVERIFY(written.contains("<rule type=\"Attributes\">"));
        QVERIFY(written.contains("<pattern pattern=\"P\" comment=\"c\"/>"));
    }

    void missingFileAndUnwritableFolder()
    {
        testSupport::TempFolder folder;
        QaFixture fixture(folder.path());
        int status = 0;
        // A missing file gives a null model and the status -1, so a caller has to check the
        // pointer before using it.
        QVERIFY(
            !PersistenceQA(&fixture.project)
                 .readModelFile(folder.filePath("none.modQA.xml"), fixture.qaProject(), status));
        QCOMPARE(status, -1);
        // The folder holds no project file either, which makes the load of the whole project
        // return -1 too.
        QCOMPARE(PersistenceQA(&fixture.project).readProject(folder.path()), -1);

        // A model on the stack that belongs to no project is enough here, since writeModelFile is
        // static and takes the folder and the model.
        ObjectCheckModel model(QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
        model.getMetaData().setProjectFileName(QStringLiteral("m.modQA.xml"));
        // The folder does not exist and is not created by the write, so the file cannot be opened
        // and the status becomes -1.
        PersistenceQA::writeModelFile(folder.filePath("missing"), &model, status);
        QCOMPARE(status, -1);
    }
};

VELMAR_TEST(TestPersistenceQA)
#include "tst_persistenceqa.moc"
