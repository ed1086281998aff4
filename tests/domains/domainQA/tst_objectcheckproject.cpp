/*
 * Exercises two kinds of quality checks: the object checks kept in a project with its models, and
 * the attribute checks kept in one item model that is read from and written to an XML file. The
 * thread through both is the identifier: results and items name their object by identifier, gain a
 * pointer to it when it is resolved or set, and fall back to the identifier when the object goes.
 * Two fixtures build the shared scenes, one for the project and tree tests and one for the
 * attribute model. The file tests write XML to a temporary folder, read it, save it and look at
 * what the file then holds. The test classes reset the singletons before each test function, so
 * that no test depends on another.
 */
#include <domainQA/attributecheckmodel.h>
#include <domainQA/checkelements.h>
#include <domainQA/checkrun.h>
#include <domainQA/objectcheckmodel.h>
#include <domainQA/objectcheckproject.h>
#include <domainQA/objecthierarchy.h>
#include <domainQA/resultstatus.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/scenegraph.h>

#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>
#include <model/unreadfiles.h>

#include <basic/errorcode.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using domainQA::CheckRun;
using domainQA::ObjectCheckItem;
using domainQA::ObjectCheckModel;
using domainQA::ObjectCheckProject;
using domainQA::ObjectCheckResult;

namespace {

// The scene, an application-wide project with a geometry project holding one model with the
// containers "wall" and "slab", an activities stand-in with the object "task", and the
// quality-check project with one model.
struct Site
{
    // The geometry project is added to the global project before the check project is built,
    // because construction() expects the new check project to know it already. The task comes
    // last, since the activities model has to exist for it.
    Site()
    {
        global.addProject(geometry.get());
        global.addProject(&activities);
        geometryModel->getRepository()->addObject(wall);
        geometryModel->getRepository()->addObject(slab);
        geometry->addModel(geometryModel.get());
        checks = std::make_unique<ObjectCheckProject>(&global);
        global.addProject(checks.get());
        model = checks->createModel();
        task = activitiesModel->addElement(QStringLiteral("task"));
    }

    ~Site()
    {
        // The check project goes first, while the geometry objects its results and links may point
        // to still exist. The geometry project follows ahead of its model, which is a member
        // declared earlier and therefore destroyed later.
        checks.reset();
        geometry.reset();
    }

    // A run in the check model with one result for each identifier.
    CheckRun* addRun(const QStringList& resultIds)
    {
        // The constructor hangs the run below the root, while adding it to the repository is a
        // separate step, and both are needed. The name is left empty, which is why the tests see
        // the default name newCheckRun.
        auto* run = new CheckRun(checks.get(), model->getRoot(), QStringLiteral("run"), QString());
        model->getRepository()->addObject(run);
        for (const QString& id : resultIds) {
            auto* result = new ObjectCheckResult(run);
            // Only the identifier is set here. A test that needs the pointer to the object has to
            // call resolveRun() or resolveAllCheckItems() first.
            result->setCheckedElementId(id);
            model->getRepository()->addObject(result);
        }
        return run;
    }

    // Declared first, so the scene graph is there before the geometry objects are built and is
    // destroyed after all the other members.
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Model> geometryModel
        = std::make_unique<domainGeometry3D::Model>();
    std::unique_ptr<domainGeometry3D::Project> geometry
        = std::make_unique<domainGeometry3D::Project>(&global);
    // The containers are created below the root of geometryModel, so they have to be declared
    // after it. The constructor body then adds them to the repository, where their identifiers are
    // looked up.
    domainGeometry3D::GeometricContainer* wall = new domainGeometry3D::GeometricContainer(
        geometryModel->getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
    domainGeometry3D::GeometricContainer* slab = new domainGeometry3D::GeometricContainer(
        geometryModel->getRoot(), QStringLiteral("slab"), QStringLiteral("Slab"));
    modelTestSupport::TestProject activities {&global, 2};
    modelTestSupport::TestModel* activitiesModel = activities.createModel(QStringLiteral("tasks"));
    // Stays null until the constructor body has run, as does the model pointer below.
    modelTestSupport::TestElement* task = nullptr;
    std::unique_ptr<ObjectCheckProject> checks;
    ObjectCheckModel* model = nullptr;
};

} // namespace

// Covers a check model, its results and its check items on their own, without a project around
// them. Objects that need a counterpart get plain test elements on the stack.
class TestObjectCheckModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and cleanupTestCase() once after the last
    // one, so each function starts from reset singletons and the class leaves none of its own
    // state behind.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void freshModelHoldsItsRoot()
    {
        ObjectCheckModel model;
        // The root is itself an object of the repository, so the list of a new model has one entry
        // and is not empty.
        QCOMPARE(model.getRepository()->getObjects(),
            QList<model::Element*>({static_cast<model::Element*>(model.getRoot())}));
        QCOMPARE(model.getName(), QStringLiteral("newObjectCheckModel"));
        QCOMPARE(model.getRoot()->getType(), 16);
        QCOMPARE(model.getProviderName(), QStringLiteral("ObjectCheckModel"));
        // The singletons were reset in init(), and still the property type has to be found as soon
        // as a model has been built, with no project involved.
        QVERIFY(model::PropertyType::lookupByName(QStringLiteral("Result:CheckedElement"), 11));

        // The three arguments are the identifier of the model, its name and the identifier of its
        // root, in this order.
        ObjectCheckModel read(QStringLiteral("m"), QStringLiteral("Checks"), QStringLiteral("r"));
        QCOMPARE(read.getID(), QStringLiteral("m"));
        QCOMPARE(read.getRoot()->getID(), QStringLiteral("r"));
        QCOMPARE(read.getName(), QStringLiteral("Checks"));
    }

    void clearKeepsTheRootAndTellsOnce()
    {
        ObjectCheckModel model;
        QSignalSpy cleared(&model, &ObjectCheckModel::modelCleared);
        auto* folder = new domainQA::Container(model.getRoot());
        model.getRepository()->addObject(folder);
        // The result sits below the folder, so clearing has to reach the second level as well. Two
        // objects go, but the signal is expected once and the repository shrinks from three
        // objects to the root alone.
        model.getRepository()->addObject(new ObjectCheckResult(folder));
        model.clear();
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(model.getRoot()->childCount(), 0);
        QCOMPARE(model.getRepository()->getObjects().size(), 1);
    }

    void setRootContainerTakesOnlyCheckFolders()
    {
        ObjectCheckModel model;
        domainQA::Container* old = model.getRoot();
        modelTestSupport::TestContainer other(QStringLiteral("x"), nullptr);
        // The call answers with the root that is in force afterwards. A container of another class
        // is refused and the old root comes back; a check folder is taken and returned itself.
        QCOMPARE(model.setRootContainer(&other), static_cast<model::IContainer*>(old));
        auto* root = new domainQA::Container(nullptr, QStringLiteral("r"), QStringLiteral("R"));
        QCOMPARE(model.setRootContainer(root), static_cast<model::IContainer*>(root));
        // The old root has left the repository with the swap, so the variable old is not used from
        // here on.
        QCOMPARE(model.getRepository()->getObjects(),
            QList<model::Element*>({static_cast<model::Element*>(root)}));
    }

    void resultLinksAndMessages()
    {
        ObjectCheckResult result(nullptr);
        QVERIFY(result.created.isValid());
        QVERIFY(!result.updated.isValid());
        QCOMPARE(result.status, 0);
        QCOMPARE(result.number, -1);
        modelTestSupport::TestElement wall(QStringLiteral("wall"), nullptr);
        modelTestSupport::TestElement slab(QStringLiteral("slab"), nullptr);
        result.setCheckedElement(&wall);
        // Releasing works only with the element that is checked at the moment. The slab is refused
        // and the wall stays linked; the wall itself is then accepted.
        QVERIFY(!result.releaseCheckedElement(&slab));
        QCOMPARE(result.getCheckedElement(), static_cast<model::Element*>(&wall));
        QVERIFY(result.releaseCheckedElement(&wall));
        QVERIFY(!result.getCheckedElement());
        // The identifier outlives the pointer. This is what lets a later resolve find the object
        // again.
        QCOMPARE(result.getCheckedElementId(), QStringLiteral("wall"));

        domainQA::CheckResultMessage first;
        first.text = QStringLiteral("x");
        domainQA::CheckResultMessage second;
        second.rule = QStringLiteral("R2");
        result.getMessages() << first << second;
        // A missing part of a message is shown as a question mark and messages are joined by a
        // semicolon. The first message has no rule and gives [?]: x, the second has no text and
        // gives [R2]: ?.
        QCOMPARE(result.getMessageText(), QStringLiteral("[?]: x;[R2]: ?"));
    }

    void checkItemNames()
    {
        CheckRun run(nullptr, nullptr, QStringLiteral("r"), QString());
        QCOMPARE(run.getName(), QStringLiteral("newCheckRun"));
        auto* item = new ObjectCheckItem(run.getRootCheckItem());
        // The name falls back step by step: the name of the referenced object if there is one,
        // otherwise the identifier in angle brackets, otherwise the word empty in the same
        // brackets.
        QCOMPARE(item->getName(), QStringLiteral("<empty>"));
        item->setReferencedId(QStringLiteral("A1"));
        QCOMPARE(item->getName(), QStringLiteral("<A1>"));
        modelTestSupport::TestElement set(QStringLiteral("Wall set"), nullptr);
        item->setReferencedObject(&set);
        QCOMPARE(item->getName(), QStringLiteral("Wall set"));
        item->setReferencedId(QStringLiteral("B"));
        // While an object is referenced it answers for the identifier too, so the B set just
        // before does not show.
        QCOMPARE(item->getReferencedId(), QStringLiteral("Wall set"));
        // The list leaves out the root check item, which only serves as the parent of the real
        // ones.
        QCOMPARE(run.getCheckItems(), QList<ObjectCheckItem*>({item}));
    }
};

// The statuses and types of results and the check fields a check model answers as properties.
class TestResultProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("status");
        // Texts are matched exactly, with case and blanks. Both new and New with a leading blank
        // miss the table and give 0, while New gives 1.
        QTest::newRow("new") << "new" << 0;
        QTest::newRow("leading blank") << " New" << 0;
        QTest::newRow("unknown") << "Unknown" << 0;
        QTest::newRow("New") << "New" << 1;
        QTest::newRow("accepted") << "Resolved, Accepted" << 6;
        QTest::newRow("ignored") << "Ignored" << 7;
    }

    void statusTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, status);
        QCOMPARE(domainQA::resultStatusFromString(text), status);
        // The way back is checked only for real statuses. Every unknown text ends at 0, and 0
        // turns into Unknown, not into the text it came from.
        if (status > 0)
            QCOMPARE(domainQA::resultStatusToString(status), text);
    }

    void codesOutsideTheTables()
    {
        // Codes just below and just above the table both give the fallback text, and a status
        // without an entry has an invalid colour instead of a default one. The result types have a
        // table of their own, where 5 still has a name and 7 does not.
        QCOMPARE(domainQA::resultStatusToString(0), QStringLiteral("Unknown"));
        QCOMPARE(domainQA::resultStatusToString(8), QStringLiteral("Unknown"));
        QVERIFY(!domainQA::getResultStatusColor(0).isValid());
        QCOMPARE(domainQA::getResultStatusColor(4), QColor(QStringLiteral("#FF0000")));
        QCOMPARE(domainQA::resultTypeToString(5), QStringLiteral("EqualObjects"));
        QCOMPARE(domainQA::resultTypeToString(7), QStringLiteral("Unknown"));
    }

    void statusPropertyValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // A number is stored as it comes, even when the table has no text for it: 9 stays 9 and is
        // only shown as Unknown.
        QTest::newRow("beyond the table") << QVariant(9) << 9 << "Unknown";
        QTest::newRow("text") << QVariant(QStringLiteral("Ignored")) << 7 << "Ignored";
        // Text that is no status name may still be a number. Here 3 is read as the code 3 and
        // shown as Assigned.
        QTest::newRow("number text") << QVariant(QStringLiteral("3")) << 3 << "Assigned";
        QTest::newRow("zero") << QVariant(0) << 0 << "Unknown";
        QTest::newRow("empty") << QVariant(QString()) << 0 << "Unknown";
    }

    void statusPropertyValues()
    {
        QFETCH(QVariant, value);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        ObjectCheckModel model;
        auto* result = new ObjectCheckResult(model.getRoot(), QStringLiteral("r"), QString());
        // No row of the data expects 5, so a call that stored nothing would fail in each of them.
        result->status = 5;
        model.getRepository()->addObject(result);
        // The result is addressed by its identifier, so it has to be in the repository before this
        // call.
        QCOMPARE(model.setPropertyValue(
                     QStringLiteral("r"), QStringLiteral("Status"), model::DataTypeString, value),
            1);
        QCOMPARE(result->status, stored);
        model::IProperty* status = model.getProperty(
            result, QStringLiteral("Status"), model::DataTypeString, false, nullptr);
        QVERIFY(status);
        QCOMPARE(status->toString(), shown);
        QCOMPARE(status->getColor(), domainQA::getResultStatusColor(stored));
        QVERIFY(model.getMetaData().isModified());
        // Writing a property marks the model as modified but leaves the update time of the result
        // unset.
        QVERIFY(!result->updated.isValid());
    }

    // The return value has three meanings here: 1 for a value that was accepted, -1 for an object
    // that did not take it, and 0 for an identifier the model does not know.
    void setValueAnswers()
    {
        ObjectCheckModel model;
        auto* folder = new domainQA::Container(model.getRoot(), QStringLiteral("f"), QString());
        model.getRepository()->addObject(folder);
        auto* result = new ObjectCheckResult(folder, QStringLiteral("r"), QString());
        result->status = 2;
        model.getRepository()->addObject(result);
        const int text = model::DataTypeString;
        QCOMPARE(model.setPropertyValue(
                     QStringLiteral("f"), QStringLiteral("Comment"), text, QStringLiteral("x")),
            1);
        QCOMPARE(folder->getComment(), QStringLiteral("x"));
        // Setting the comment it already has gives -1, the same answer as for a property the
        // object does not have.
        QCOMPARE(model.setPropertyValue(
                     QStringLiteral("f"), QStringLiteral("Comment"), text, QStringLiteral("x")),
            -1);
        model.getMetaData().clearModified();
        // The status behaves differently from the comment: setting the value 2 it already has is
        // answered with 1, and only the modified mark, cleared just before, shows that nothing
        // changed.
        QCOMPARE(model.setPropertyValue(QStringLiteral("r"), QStringLiteral("Status"), text, 2), 1);
        QVERIFY(!model.getMetaData().isModified());
        // A folder has no status, so the answer is -1 although the folder itself is found.
        QCOMPARE(
            model.setPropertyValue(QStringLiteral("f"), QStringLiteral("Status"), text, 2), -1);
        QCOMPARE(
            model.setPropertyValue(QStringLiteral("zz"), QStringLiteral("Comment"), text, 1), 0);
        // The name is reached through the property zrName, and setting it renames the folder
        // itself.
        QCOMPARE(model.setPropertyValue(
                     QStringLiteral("f"), QStringLiteral("zrName"), text, QStringLiteral("Walls")),
            1);
        QCOMPARE(folder->getName(), QStringLiteral("Walls"));
    }

    // Values of two results read one after the other are both still readable (under
    // AddressSanitizer a freed one would stop the test).
    void computedValuesStayValid()
    {
        ObjectCheckModel model;
        model::PropertyType::registerType(QStringLiteral("CheckState"), model::DataTypeString,
            domainQA::DomainBit, QString(), false, QString());
        auto* first = new ObjectCheckResult(model.getRoot(), QStringLiteral("a"), QString());
        first->setCheckState(4);
        domainQA::CheckResultMessage message;
        message.text = QStringLiteral("x");
        first->getMessages() << message;
        auto* second = new ObjectCheckResult(model.getRoot(), QStringLiteral("b"), QString());
        second->status = 1;
        model.getRepository()->addObject(first);
        model.getRepository()->addObject(second);
        const int text = model::DataTypeString;

        // All four values are requested before the first one is read. If two fields or two results
        // shared one buffer, the earlier handles would show the text of a later request.
        model::IProperty* state
            = model.getProperty(first, QStringLiteral("CheckState"), text, false, nullptr);
        model::IProperty* messageText
            = model.getProperty(first, QStringLiteral("Result:Message"), text, false, nullptr);
        model::IProperty* status
            = model.getProperty(second, QStringLiteral("Status"), text, false, nullptr);
        // The link is the one value asked for with a reference type, because the data type belongs
        // to the lookup just as the name does.
        model::IProperty* link = model.getProperty(
            second, QStringLiteral("Result:CheckedElement"), model::DataTypeIDREF, false, nullptr);
        QVERIFY(state && messageText && status && link);
        QCOMPARE(state->toString(), QStringLiteral("Failed"));
        QCOMPARE(state->getColor(), QColor(QStringLiteral("#cc0000")));
        QCOMPARE(messageText->toString(), QStringLiteral("[?]: x"));
        QCOMPARE(status->toString(), QStringLiteral("New"));
        QCOMPARE(status->getColor(), QColor(QStringLiteral("#ffff00")));

        // Asking again refreshes the value in place.
        second->status = 0;
        // The same pointer comes back, so a caller that kept it sees the text go from New to
        // Unknown and the colour disappear.
        QCOMPARE(model.getProperty(second, QStringLiteral("Status"), text, false, nullptr), status);
        QCOMPARE(status->toString(), QStringLiteral("Unknown"));
        QVERIFY(!status->getColor().isValid());

        // A stored value comes first; a state outside the table and a folder's status have none.
        model.getRepository()->setProperty(QStringLiteral("a"),
            model::PropertyType::createTypedProperty(QStringLiteral("Comment"), text,
                domainQA::DomainBit, QString(), false, QStringLiteral("stored")));
        QCOMPARE(
            model.getProperty(first, QStringLiteral("Comment"), text, false, nullptr)->toString(),
            QStringLiteral("stored"));
        // A value computed for state 4 is still around from the first request. State 9 has no
        // text, and the answer has to be null and not that older value.
        first->setCheckState(9);
        QVERIFY(!model.getProperty(first, QStringLiteral("CheckState"), text, false, nullptr));
        QVERIFY(
            !model.getProperty(model.getRoot(), QStringLiteral("Status"), text, false, nullptr));
        // The status is answered as a string only. Asked for as an integer it gives null, although
        // the result stores it as a number.
        QVERIFY(!model.getProperty(
            first, QStringLiteral("Status"), model::DataTypeInt, false, nullptr));
    }

    void propertyTypesOfTheDomain()
    {
        ObjectCheckModel model;
        QHash<QString, model::PropertyTypeKey> types;
        // The first argument is a set of bits. Without the bit 16 the model adds nothing to the
        // hash; with it the types of this domain are added, even when other bits are set too.
        model.getPropertyTypes(2, types);
        QVERIFY(types.isEmpty());
        model.getPropertyTypes(16 | 2, types);
        QVERIFY(types.contains(
            model::PropertyTypeKey(QStringLiteral("Result:Created"), model::DataTypeDateTime)
                .toString()));
        QVERIFY(types.contains(
            model::PropertyTypeKey(QStringLiteral("CheckState"), model::DataTypeString)
                .toString()));
        // The count pins the whole set, so a property type added to or removed from the domain has
        // to be followed up here.
        QCOMPARE(types.size(), 9);
    }
};

// The attribute-check file of a project.
class TestAttributeCheckFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A file that could not be read stays as it was at the next save.
    void unreadFileIsNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The text ends inside three open elements, which an XML reader reports as an error. The
        // empty file in the next row fails differently, as it has no root element at all.
        QTest::newRow("cut short") << QByteArray("<objectcheck><checkruns><checkrun name=\"A\">");
        QTest::newRow("empty") << QByteArray();
    }

    void unreadFileIsNotOverwritten()
    {
        QFETCH(QByteArray, content);
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("P.qa.xml"), content);
        const QString path = folder.path() + QStringLiteral("/P.qa.xml");
        modelTestSupport::TestGlobalProject global;
        domainQABase::AttributeCheckModel model(
            QStringLiteral("checks"), nullptr, &global, nullptr);
        QVERIFY(!model.readFromFile(path));
        QVERIFY(model::isUnreadFile(path));
        // Saving reports success although it leaves the file alone, so the return value does not
        // tell a caller whether anything was written. The comparison of the bytes does.
        QVERIFY(model.writeToFile(path));
        QCOMPARE(testSupport::readFile(path), content);
    }

    // A run whose rule is of another type, or of none, keeps its groups and results; the file,
    // not read whole, stays as it is at the next save.
    void runWithAnUnknownRuleIsKept_data()
    {
        QTest::addColumn<QByteArray>("rule");
        QTest::newRow("another type") << QByteArray("<rule type=\"Other\"><x/></rule>");
        QTest::newRow("no type") << QByteArray("<rule/>");
    }
    void runWithAnUnknownRuleIsKept()
    {
        QFETCH(QByteArray, rule);
        testSupport::TempFolder folder;
        // Run A carries the unfamiliar rule in front of a group with one result. Run B has a rule
        // of the type Attributes and shows that reading goes on after A.
        const QByteArray content = "<objectcheck><checkruns>"
                                   "<checkrun name=\"A\" active=\"1\">"
            + rule
            + "<c name=\"Walls\"><results>w1;2</results></c></checkrun>"
              "<checkrun name=\"B\"><rule type=\"Attributes\"/></checkrun>"
              "</checkruns></objectcheck>";
        const QString path = folder.writeFile(QStringLiteral("P.qa.xml"), content);
        modelTestSupport::TestGlobalProject global;
        domainQABase::AttributeCheckModel model(
            QStringLiteral("checks"), nullptr, &global, nullptr);
        // Unlike with a broken file, reading succeeds here and both runs can be used. The path is
        // marked as unread all the same, because saving the model would lose the content of the
        // rule.
        QVERIFY(model.readFromFile(path));
        const QList<domainQABase::CheckRunAttributes*> runs = model.getCheckRuns();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0)->getName(), QStringLiteral("A"));
        // The one child is the group Walls. The rule does not count as a child of the run.
        QCOMPARE(runs.at(0)->childCount(), 1);
        QVERIFY(model::isUnreadFile(path));
        QVERIFY(model.writeToFile(path));
        QCOMPARE(testSupport::readFile(path), content);
    }

    // Results whose objects are not loaded keep their objects through a save, whatever the
    // objects' identifiers look like, and their comments stay with them.
    void resultsOfObjectsNotLoadedKeepTheirObjects()
    {
        testSupport::TempFolder folder;
        // The results are pairs of identifier and state, separated by blanks: 1 with 2, 2 with 4
        // and w9 with 2. Two of the identifiers look like numbers and could be mistaken for
        // states. The comments name their result by identifier, so the middle one has none.
        const QString path = folder.writeFile(QStringLiteral("P.qa.xml"),
            "<objectcheck><checkruns><checkrun name=\"A\" active=\"1\">"
            "<rule type=\"Attributes\"/><c name=\"Walls\"><results>1;2 2;4 w9;2</results>"
            "<cmt k=\"1\">first</cmt><cmt k=\"w9\">last</cmt></c></checkrun></checkruns>"
            "</objectcheck>");
        modelTestSupport::TestGlobalProject global;
        QStringList expected;
        // The first round reads the text written above and saves it, the second reads what the
        // first has saved. The model is created inside the loop, so the file is the only thing
        // that passes from one round to the next.
        for (int round = 0; round < 2; ++round) {
            domainQABase::AttributeCheckModel model(
                QStringLiteral("checks"), nullptr, &global, nullptr);
            QVERIFY(model.readFromFile(path));
            QCOMPARE(model.getCheckRuns().size(), 1);
            auto* group = dynamic_cast<model::IContainer*>(model.getCheckRuns().first()->childAt(0));
            QVERIFY(group);
            QStringList found;
            for (int i = 0; i < group->childCount(); ++i) {
                auto* result
                    = dynamic_cast<domainQABase::CheckResultAttributes*>(group->childAt(i));
                QVERIFY(result);
                // Identifier, state and comment are put into one string, so that a single
                // comparison covers all three. A result without a comment ends in a blank.
                found << QStringLiteral("%1 %2 %3")
                             .arg(result->getReferencedId())
                             .arg(result->getCheckState())
                             .arg(result->getComment());
            }
            // In the first round the comparison below is met by definition. What the file was read
            // as is pinned by the checks on the count, the first and the last entry.
            if (round == 0)
                expected = found;
            QCOMPARE(found, expected);
            QCOMPARE(found.size(), 3);
            QVERIFY(found.first().startsWith(QStringLiteral("1 ")));
            QVERIFY(found.first().endsWith(QStringLiteral(" first")));
            QVERIFY(found.last().startsWith(QStringLiteral("w9 ")));
            QVERIFY(model.writeToFile(path));
        }
    }

    void fileThatCannotBeOpenedIsKept()
    {
        testSupport::TempFolder folder;
        // A folder with the name of the file makes opening it fail while the path exists.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("P.qa.xml")));
        const QString path = folder.path() + QStringLiteral("/P.qa.xml");
        modelTestSupport::TestGlobalProject global;
        domainQABase::AttributeCheckModel model(
            QStringLiteral("checks"), nullptr, &global, nullptr);
        // This run is there before reading starts. A file that cannot even be opened must not
        // empty the model, so the run has to be there afterwards as well.
        new domainQABase::CheckRunAttributes(model.getRoot());
        QVERIFY(!model.readFromFile(path));
        QCOMPARE(model.getCheckRuns().size(), 1);
        QVERIFY(model::isUnreadFile(path));
    }
};

// The check tree and the check-items tree of a run.
class TestCheckTrees : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void checkTree()
    {
        Site site;
        // The third result names an object that does not exist. It still counts as a child of the
        // run.
        CheckRun* run
            = site.addRun({QStringLiteral("wall"), QStringLiteral("slab"), QStringLiteral("x")});
        run->setCheckState(1);
        site.checks->getLinkSet()->addLink(run, site.wall, QStringLiteral("u"), QDateTime());
        site.checks->getLinkSet()->addLink(run, site.slab, QStringLiteral("u"), QDateTime());
        model::IObjectHierarchy* tree = site.checks->getObjectHierarchy();
        // The tester watches the tree from here on and reports a breach of the item model rules as
        // a test failure, also during the edits further down.
        QAbstractItemModelTester tester(
            tree, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(tree->columnCount(), 2);
        const QModelIndex runIndex = tree->createIndexForObject(0, run);
        // The label is put together from the name, the number of children and, behind the arrow
        // sign, the number of linked objects: three results and two links. The edit role gives the
        // bare name, so that the counts do not end up in an edited name.
        QCOMPARE(runIndex.data().toString(), QStringLiteral("newCheckRun (3) ( \u00bb 2)"));
        QCOMPARE(runIndex.data(Qt::EditRole).toString(), QStringLiteral("newCheckRun"));
        QCOMPARE(tree->index(runIndex.row(), 1, runIndex.parent()).data().toString(),
            QStringLiteral("Ignored"));
        QCOMPARE(tree->index(runIndex.row(), 1, runIndex.parent()).data(Qt::ToolTipRole).toString(),
            QStringLiteral("All objects were excluded from Check Run"));
        // The user role carries the identifier wrapped in a tag that tells the kind of object. A
        // run and the root have different tags.
        QCOMPARE(tree->itemData(runIndex).value(Qt::UserRole).toString(),
            QStringLiteral("<qaRun>run</qaRun>"));
        const QModelIndex rootIndex = tree->createIndexForObject(0, site.model->getRoot());
        // The root has no check state, so its second column is empty. It is set apart from the
        // runs by its bold font.
        QVERIFY(!tree->index(rootIndex.row(), 1).data().isValid());
        QVERIFY(rootIndex.data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(tree->itemData(rootIndex)
                    .value(Qt::UserRole)
                    .toString()
                    .startsWith(QStringLiteral("<qaRoot>")));

        // Building the scene may have marked the model as modified, so the mark is cleared to see
        // the effect of the edit alone.
        site.model->getMetaData().clearModified();
        QSignalSpy changed(tree, &QAbstractItemModel::dataChanged);
        QVERIFY(tree->setData(runIndex, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!run->isActive());
        QVERIFY(site.model->getMetaData().isModified());
        QCOMPARE(changed.count(), 1);
        // Repeating a value is refused. The run is already inactive and already has this name, so
        // both calls return false before the new name is accepted.
        QVERIFY(!tree->setData(runIndex, Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!tree->setData(runIndex, QStringLiteral("newCheckRun"), Qt::EditRole));
        QVERIFY(tree->setData(runIndex, QStringLiteral("Doors"), Qt::EditRole));
        QCOMPARE(run->getName(), QStringLiteral("Doors"));
    }

    void checkItemsTree()
    {
        Site site;
        CheckRun* run = site.addRun({});
        // The item is attached to the run before the tree is fetched, so the test does not rely on
        // the tree being told about new items.
        auto* item = new ObjectCheckItem(run->getRootCheckItem(), QStringLiteral("i"), QString());
        item->setReferencedId(QStringLiteral("A1"));
        item->setComment(QStringLiteral("walls"));
        domainQA::ObjectHierarchyCheckItems* tree = run->getCheckItemsModel();
        QCOMPARE(tree->columnCount(), 2);
        const QModelIndex name = tree->index(0, 0);
        QCOMPARE(name.data().toString(), QStringLiteral("<A1>"));
        QCOMPARE(tree->index(0, 1).data().toString(), QStringLiteral("walls"));
        QCOMPARE(tree->itemData(name).value(Qt::UserRole).toString(),
            QStringLiteral("<qaCheckItem>i</qaCheckItem>"));
        site.model->getMetaData().clearModified();
        QSignalSpy changed(tree, &QAbstractItemModel::dataChanged);
        // Setting the same comment succeeds here, while the check tree refuses a value that does
        // not change. Only the missing signal shows that nothing happened.
        QVERIFY(tree->setData(tree->index(0, 1), QStringLiteral("walls"), Qt::EditRole));
        QCOMPARE(changed.count(), 0);
        QVERIFY(tree->setData(tree->index(0, 1), QStringLiteral("slabs"), Qt::EditRole));
        QCOMPARE(item->getComment(), QStringLiteral("slabs"));
        QCOMPARE(changed.count(), 1);
        // An edited comment reaches the item and sends one signal, but does not mark the check
        // model as modified.
        QVERIFY(!site.model->getMetaData().isModified());
    }
};

// Covers the project around the check models: folders, resolving identifiers against the other
// projects, deleting objects and resetting. The fixture gives it objects in two further projects
// to find.
class TestObjectCheckProject : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void construction()
    {
        Site site;
        ObjectCheckProject& project = *site.checks;
        QCOMPARE(project.getType(), 16);
        QCOMPARE(project.domainNames().key, QStringLiteral("domainQA"));
        QCOMPARE(project.domainNames().displayName, QStringLiteral("Quality Check"));
        QCOMPARE(project.domainNames().itemsName, QStringLiteral("Check Runs"));
        QCOMPARE(project.getGeometryProject(), site.geometry.get());
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("MODEL CHECK"));
        QCOMPARE(project.getHierarchyRoot()->getName(), QStringLiteral("OH"));
        QCOMPARE(project.getObjectHierarchy()->objectName(), QStringLiteral("domain-QA"));
        QVERIFY(!project.getPostProcess());
        QVERIFY(!project.getRuleEvaluator());
        QCOMPARE(project.getCheckModels(), QList<ObjectCheckModel*>({site.model}));
        // The root of each model hangs below the root of the project hierarchy, so one tree can
        // show all the check models together.
        QCOMPARE(site.model->getRoot()->getParent(),
            static_cast<model::IContainer*>(project.getHierarchyRoot()));
        QAbstractItemModelTester tester(
            project.getObjectHierarchy(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        // The error code starts with values of its own, so that the test sees both the code and
        // the text being replaced by the call.
        basic::ErrorCode result(1, QStringLiteral("x"));
        project.createObjectsFromXml(result, QString(), nullptr, QString());
        QCOMPARE(result.code, 0);
        QCOMPARE(result.text, QStringLiteral("Not implemented"));

        // Without a global project there is no geometry project.
        ObjectCheckProject alone(nullptr);
        QVERIFY(!alone.getGeometryProject());
    }

    void foldersOnlyBelowRunsAndFolders()
    {
        Site site;
        CheckRun* run = site.addRun({QStringLiteral("wall")});
        auto* result = dynamic_cast<ObjectCheckResult*>(run->childAt(0));
        // Neither a result nor an object of another project can hold a folder. Both calls return
        // null, and the child count below shows that nothing was attached on the way.
        QVERIFY(!site.checks->createContainer(result, QStringLiteral("x")));
        QVERIFY(!site.checks->createContainer(site.wall, QStringLiteral("x")));
        QCOMPARE(run->childCount(), 1);

        site.model->getMetaData().clearModified();
        model::IContainerObject* folder = site.checks->createContainer(run, QStringLiteral("F"));
        QVERIFY(dynamic_cast<domainQA::Container*>(folder));
        QCOMPARE(folder->getParent(), static_cast<model::IContainer*>(run));
        // A new folder belongs to the model of the run it was created in, and creating it marks
        // that model as modified.
        QCOMPARE(site.checks->findCheckModelOf(dynamic_cast<model::Element*>(folder)), site.model);
        QVERIFY(site.model->getMetaData().isModified());
        QVERIFY(site.checks->createContainer(folder, QStringLiteral("G")));
    }

    void resolvedRunGivesOne()
    {
        Site site;
        CheckRun* run = site.addRun({QStringLiteral("wall"), QStringLiteral("slab")});
        // The item names an object of the activities project while the results name geometry
        // objects, so resolving has to look through all the projects of the global project.
        auto* item = new ObjectCheckItem(run->getRootCheckItem());
        item->setReferencedId(QStringLiteral("task"));
        basic::ErrorCode result;
        site.checks->resolveRun(result, run);
        // Success is the code 1 with an empty text, not 0.
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(dynamic_cast<ObjectCheckResult*>(run->childAt(0))->getCheckedElement(),
            static_cast<model::Element*>(site.wall));
        QCOMPARE(item->getReferencedObject(), static_cast<model::IObject*>(site.task));
    }

    void unresolvedIdentifiersAreListed()
    {
        Site site;
        // The first identifier can be resolved and must not appear in the message. The second
        // contains angle brackets because the message is HTML and has to show them escaped.
        CheckRun* run = site.addRun({QStringLiteral("wall"), QStringLiteral("<X>")});
        basic::ErrorCode result;
        site.checks->resolveRun(result, run);
        // One identifier that is not found is enough for the code -1.
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text,
            QStringLiteral("Could not resolve the following items:<br>[&lt;X&gt;]<br/>"
                           "Please check if the objects and sets are loaded.<br>"));
    }

    void deletedObjectsAreReleasedAndFoundAgain()
    {
        Site site;
        CheckRun* run = site.addRun({QStringLiteral("wall"), QStringLiteral("slab")});
        auto* item = new ObjectCheckItem(run->getRootCheckItem());
        item->setReferencedId(QStringLiteral("wall"));
        // This one call fills in the objects of the results and of the check items, without a run
        // being named.
        site.checks->resolveAllCheckItems();
        auto* wallResult = dynamic_cast<ObjectCheckResult*>(run->childAt(0));
        QCOMPARE(wallResult->getCheckedElement(), static_cast<model::Element*>(site.wall));
        QCOMPARE(item->getReferencedObject(), static_cast<model::IObject*>(site.wall));

        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        // The project only lets go of its pointers. The wall itself stays alive in the geometry
        // model, which is why the test may go on using it.
        site.checks->deleteObjects({site.wall}, removed, taken);
        QVERIFY(removed.contains(site.wall));
        QVERIFY(!wallResult->getCheckedElement());
        QCOMPARE(wallResult->getCheckedElementId(), QStringLiteral("wall"));
        QVERIFY(!item->getReferencedObject());
        // Without its object the item falls back to the identifier in angle brackets, just as
        // before it was resolved.
        QCOMPARE(item->getName(), QStringLiteral("<wall>"));
        // The result of the slab, which was not deleted, keeps its object.
        QVERIFY(dynamic_cast<ObjectCheckResult*>(run->childAt(1))->getCheckedElement());

        // The kept identifiers and the wall still in its repository are all that is needed to link
        // both again.
        site.checks->resolveAllCheckItems();
        QCOMPARE(wallResult->getCheckedElement(), static_cast<model::Element*>(site.wall));
        QCOMPARE(item->getReferencedObject(), static_cast<model::IObject*>(site.wall));
    }

    void resetRemovesModelsAndKeepsTheRoot()
    {
        Site site;
        site.addRun({QStringLiteral("wall")});
        domainQA::Container* root = site.checks->getHierarchyRoot();
        site.checks->reset();
        // The model the fixture points to has left the project with the reset, so the test does
        // not use that pointer any more.
        QVERIFY(site.checks->getModels().isEmpty());
        QCOMPARE(site.global.removedModels.size(), 1);
        // The root is the same object as before and has only lost its children, so pointers to it
        // stay usable and a new model can be created below it.
        QCOMPARE(site.checks->getHierarchyRoot(), root);
        QCOMPARE(root->childCount(), 0);
        QVERIFY(site.checks->createModel());
    }

    void collectorsWalkDepthFirst()
    {
        // The tree is built by the constructors alone, with neither project nor model: a run
        // inside a run, and next to it a run inside a plain folder.
        domainQA::Container root(nullptr);
        auto* outer = new CheckRun(nullptr, &root, QStringLiteral("outer"), QStringLiteral("O"));
        auto* inner = new CheckRun(nullptr, outer, QStringLiteral("inner"), QStringLiteral("I"));
        auto* folder = new domainQA::Container(&root);
        auto* last = new CheckRun(nullptr, folder, QStringLiteral("last"), QStringLiteral("L"));
        QList<CheckRun*> runs;
        domainQA::collectCheckRuns(&root, runs, 2, 0);
        // A parent comes before its children and a branch is finished before the next begins,
        // hence outer, inner, last. The folder is walked through but not listed.
        QCOMPARE(runs, QList<CheckRun*>({outer, inner, last}));
        runs.clear();
        // Starting with 1 as the last argument gives nothing, not even the run directly below the
        // root. The list is not cleared by the function, so the test does it.
        domainQA::collectCheckRuns(&root, runs, 2, 1);
        QVERIFY(runs.isEmpty());
        domainQA::collectCheckRuns(nullptr, runs, 2, 0);
        QVERIFY(runs.isEmpty());
        // The root lives on the stack and its children on the heap, so they are deleted while the
        // root still exists.
        root.deleteChildren();
    }
};

namespace {

// A model with the run "Run" (Warning, dated) holding the group "Walls" with a Passed result of
// the composite container "first" and a result of the missing object "gone", and an Ignored
// result of "second".
struct AttributeSite
{
    AttributeSite()
    {
        // A composite container is shown with another icon than a plain one, which
        // cellsOfRunsGroupsAndResults() relies on to tell first from second.
        first.setComposite(true);
        run = new domainQABase::CheckRunAttributes(model.getRoot());
        run->setName(QStringLiteral("Run"));
        run->date = date;
        group = new domainQABase::AttributeCheckContainer(run, QStringLiteral("g"), QStringLiteral("Walls"));
        passed = result(group, &first, 2);
        // A result of a missing object has a null pointer and only an identifier, which therefore
        // has to be set after the object.
        result(group, nullptr, 3)->setReferencedId(QStringLiteral("gone"));
        ignored = result(run, &second, 1);
        // The state of the run is derived from what lies below it, so it is computed once the
        // results are complete. From Passed (2) and Warning (3) in the group and Ignored (1)
        // beside it the run gets Warning.
        run->updateCheckState(true);
        // The objects were created with plain constructors, so the item model is reset before a
        // test asks it for indexes.
        model.resetModel();
    }

    // The object may be null. The result is registered after its object has been set, so that it
    // can be looked up by that object later.
    domainQABase::CheckResultAttributes* result(model::IContainer* parent, model::Element* object,
        int state)
    {
        auto* item = new domainQABase::CheckResultAttributes(parent);
        item->setReferencedObject(object);
        item->setCheckState(state);
        model.registerResult(item);
        return item;
    }

    // The projects and containers are declared before the model because the model takes the
    // projects' addresses and its results point to the containers. At the end the model is
    // destroyed first.
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject geometry {&global};
    domainGeometry3D::GeometricContainer first {nullptr, QStringLiteral("first"), QStringLiteral("first")};
    domainGeometry3D::GeometricContainer second {nullptr, QStringLiteral("second"), QStringLiteral("second")};
    domainQABase::AttributeCheckModel model {QStringLiteral("Attribute Check"), &geometry, &global, nullptr};
    // Declared after the model but set before the constructor body runs, which gives it to the
    // run.
    const QDateTime date {QDate(2024, 5, 6), QTime(7, 8)};
    domainQABase::CheckRunAttributes* run = nullptr;
    domainQABase::AttributeCheckContainer* group = nullptr;
    domainQABase::CheckResultAttributes* passed = nullptr;
    domainQABase::CheckResultAttributes* ignored = nullptr;
};

} // namespace

// Covers the attribute-check model as the item model a view works with: cells, edits, flags and
// the removal of objects together with their results.
class TestAttributeCheckModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void constructionAndClear()
    {
        modelTestSupport::TestGlobalProject global;
        modelTestSupport::TestProject geometry(&global);
        domainQABase::AttributeCheckModel model(
            QStringLiteral("Attribute Check"), &geometry, &global, nullptr);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.objectName(), QStringLiteral("Attribute Check"));
        QCOMPARE(model.getRoot()->getName(), QStringLiteral("rootContainer"));
        QCOMPARE(model.getGeometryProject(), static_cast<model::IProject*>(&geometry));
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Check State"));

        auto* group = new domainQABase::AttributeCheckContainer(model.getRoot());
        group->setCheckState(3);
        group->setComment(QStringLiteral("look"));
        // The nested group is there to give the first one a child, which shows as the 1 behind its
        // name below.
        new domainQABase::AttributeCheckContainer(group);
        model.resetModel();
        const QModelIndex row = model.index(0, 0);
        // The count belongs to the displayed text only. The edit role leaves it out, so an editor
        // starts with the plain name.
        QCOMPARE(row.data().toString(), QStringLiteral("newContainer (1)"));
        QCOMPARE(row.data(Qt::EditRole).toString(), QStringLiteral("newContainer"));
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Warning"));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("look"));

        QSignalSpy cleared(&model, &domainQABase::AttributeCheckModel::modelCleared);
        model.clear();
        // Clearing tells its listeners once and leaves no rows, although a nested group was in the
        // model.
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(model.rowCount(), 0);
    }

    // A run with a group and results of Passed, Warning and Ignored, one of them without its
    // object: the cells the tree shows.
    void cellsOfRunsGroupsAndResults()
    {
        AttributeSite site;
        const QModelIndex run = site.model.index(0, 0);
        // The number counts direct children only: the group and the ignored result. The two
        // results inside the group are counted by the group, in its own label.
        QCOMPARE(run.data().toString(), QStringLiteral("Run (2)"));
        QCOMPARE(run.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(run.data(Qt::FontRole).value<QFont>().bold(), true);
        QCOMPARE(run.data(Qt::BackgroundRole).value<QColor>(), QColor(QStringLiteral("#e5f2cc")));
        // The run has no icon beside its name. Its icon is in the state column, together with a
        // tooltip that explains the state.
        QVERIFY(!run.data(Qt::DecorationRole).isValid());
        const QModelIndex runState = site.model.index(0, 1);
        QCOMPARE(runState.data().toString(), QStringLiteral("Warning"));
        QCOMPARE(runState.data(Qt::ToolTipRole).toString(),
            QStringLiteral("Check Run has at least one warning"));
        // Pixmaps are turned into images to be compared, because QPixmap offers no comparison of
        // its content.
        QCOMPARE(runState.data(Qt::DecorationRole).value<QPixmap>().toImage(),
            QPixmap(QStringLiteral(
                ":/postprocessing/Resources/postprocess/status_warning_yellow_light_16x16.png"))
                .toImage());
        QCOMPARE(site.model.index(0, 2).data().toDateTime(), site.date);

        const QModelIndex group = site.model.index(0, 0, run);
        QCOMPARE(group.data().toString(), QStringLiteral("Walls (2)"));
        // The bold font, the check box and the date belong to runs alone, so a group leaves these
        // roles and the date column empty.
        QVERIFY(!group.data(Qt::FontRole).isValid());
        QVERIFY(!group.data(Qt::CheckStateRole).isValid());
        QVERIFY(!site.model.index(0, 2, run).data().isValid());
        // The second result of the group has an identifier but no object. Its tooltip names the
        // identifier and its icon is that of a broken link, not one for a kind of object.
        const QModelIndex missing = site.model.index(1, 0, group);
        QCOMPARE(missing.data(Qt::ToolTipRole).toString(),
            QStringLiteral("Referenced object [gone] is missing!"));
        QCOMPARE(missing.data(Qt::DecorationRole).value<QPixmap>().toImage(),
            QPixmap(QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png")).toImage());
        QCOMPARE(site.model.index(0, 0, group).data(Qt::DecorationRole).value<QPixmap>().toImage(),
            QPixmap(QStringLiteral(":/items/Resources/items/cubes_16x16.png")).toImage());
        QCOMPARE(site.model.index(1, 0, run).data(Qt::DecorationRole).value<QPixmap>().toImage(),
            QPixmap(QStringLiteral(":/items/Resources/items/folder_open_16x16.png")).toImage());
        // The same result is put through the states 0 to 4, and each of them needs an icon that
        // can really be loaded.
        for (int state = 0; state <= 4; ++state) {
            site.passed->setCheckState(state);
            QVERIFY(!site.model.index(0, 1, group).data(Qt::DecorationRole).value<QPixmap>().isNull());
        }
    }

    // Names and comments are edited, runs switched; other cells stay as they are.
    void editsAndFlags()
    {
        AttributeSite site;
        QAbstractItemModelTester tester(
            &site.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&site.model, &QAbstractItemModel::dataChanged);
        QSignalSpy renamed(&site.model, &domainQABase::AttributeCheckModel::checkRunNameChanged);
        const QModelIndex run = site.model.index(0, 0);
        const QModelIndex group = site.model.index(0, 0, run);
        const QModelIndex result = site.model.index(1, 0, run);

        // The run already has this name, so the edit is refused. It must not send a signal either,
        // which the count further down confirms.
        QVERIFY(!site.model.setData(run, QStringLiteral("Run")));
        QVERIFY(site.model.setData(group, QStringLiteral("Slabs")));
        QCOMPARE(site.group->getName(), QStringLiteral("Slabs"));
        // The signal is sent for a renamed group as well as for a run. Taking the entry out
        // empties the spy, so the later check sees whether the comment edit has sent another one.
        QCOMPARE(renamed.takeFirst().at(0).toString(), QStringLiteral("Slabs"));
        QVERIFY(site.model.setData(site.model.index(1, 3, run), QStringLiteral("seen")));
        QCOMPARE(site.ignored->getComment(), QStringLiteral("seen"));
        QVERIFY(renamed.isEmpty());
        // Two changes were accepted, the new group name and the comment, and each has sent one
        // signal.
        QCOMPARE(changed.count(), 2);
        QVERIFY(site.model.setData(run, int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(!site.run->active);
        // Only runs can be switched, the state column is never typed in, and an index that points
        // nowhere is refused as well.
        QVERIFY(!site.model.setData(group, int(Qt::Unchecked), Qt::CheckStateRole));
        QVERIFY(!site.model.setData(site.model.index(0, 1, run), QStringLiteral("x")));
        QVERIFY(!site.model.setData(QModelIndex(), QStringLiteral("x")));

        const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        QCOMPARE(site.model.flags(run), base | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        QCOMPARE(site.model.flags(group), base | Qt::ItemIsEditable);
        // The name of a result comes from its object and cannot be edited. Its comment in the last
        // column can.
        QCOMPARE(site.model.flags(result), base);
        QCOMPARE(site.model.flags(site.model.index(1, 3, run)), base | Qt::ItemIsEditable);
        QCOMPARE(site.model.flags(site.model.index(0, 1)), base);
        // The invalid index stands for the empty area of a view, which takes drops but cannot be
        // selected.
        QCOMPARE(site.model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    }

    // Removing an object deletes every result of it, in all runs, and nothing else; the
    // states of the runs stay. Results without object and other elements are left alone.
    void removedObjectsTakeTheirResults()
    {
        AttributeSite site;
        // A second run holds a result of the same object, so the removal has to reach across runs
        // and not stop at the first match.
        auto* second = new domainQABase::CheckRunAttributes(site.model.getRoot());
        auto* again = new domainQABase::CheckResultAttributes(second);
        again->setReferencedObject(&site.first);
        site.model.registerResult(again);
        site.model.resetModel();
        // The spy is created after the reset above, so it counts only what the removal itself
        // causes.
        QSignalSpy reset(&site.model, &QAbstractItemModel::modelReset);

        modelTestSupport::TestProject plain(&site.global);
        // This element comes from another kind of project and has no results. It goes into the
        // same call to show that such objects are passed over.
        model::Element* other = plain.createModel(QStringLiteral("P"))->addElement(QStringLiteral("o"));
        site.model.removeObjects({&site.first, other});
        // The whole list is handled with a single reset, not with one for each object or result.
        QCOMPARE(reset.count(), 1);
        QVERIFY(site.model.getResultsOfObject(&site.first).isEmpty());
        // The result of the missing object stays in the group, because its null pointer matches
        // none of the removed objects.
        QCOMPARE(site.group->childCount(), 1);
        QCOMPARE(second->childCount(), 0);
        QCOMPARE(site.run->getCheckState(), 3);
        QCOMPARE(site.model.getResultsOfObject(&site.second).size(), 1);

        // A run goes with everything below it; the index keeps nothing of it.
        site.model.deleteItems({site.run});
        QCOMPARE(site.model.getCheckRuns(), QList<domainQABase::CheckRunAttributes*> {second});
        QVERIFY(site.model.getResultsOfObject(&site.second).isEmpty());
        site.model.clear();
        // Removing an object from a model that has just been cleared has to find nothing and
        // change nothing.
        site.model.removeObjects({&site.second});
        QCOMPARE(site.model.rowCount(), 0);
    }
};

// Each test class above has its line here. The classes use Q_OBJECT in a source file, so the
// generated moc code is included at the very end, after all their definitions.
VELMAR_TEST(TestObjectCheckModel)
VELMAR_TEST(TestResultProperties)
VELMAR_TEST(TestAttributeCheckFile)
VELMAR_TEST(TestCheckTrees)
VELMAR_TEST(TestObjectCheckProject)
VELMAR_TEST(TestAttributeCheckModel)
#include "tst_objectcheckproject.moc"
