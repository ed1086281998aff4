/*
 * Checks the property providers of the BIM domains: script-based ones, geometry, materials and the
 * cloud store, plus the script model and single scripts behind them. Most script tests build a
 * small check-domain project, add a script to the provider's code model and read it back through
 * getProperty, which evaluates, inherits and caches. Writes and deletions answer with a number: 1
 * for accepted, -1 for refused, 0 for nothing done. Types, change numbers and geometric caches are
 * process-wide, so most test classes reset the singletons before each test function or data row
 * and once more at the end.
 */
#include "testbimproject.h"

#include <domainBim/bimproject.h>
#include <domainBim/dataproviderdomains.h>
#include <domainBim/dataprovidergeometry.h>
#include <domainBim/dataprovidermaterial.h>
#include <domainBim/dataproviderrest.h>
#include <domainBim/geometricvaluecaches.h>
#include <domainBim/propertycode.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <basic/errorcode.h>
#include <model/contentgate.h>
#include <model/property.h>
#include <model/scripttimelimit.h>
#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QScriptEngine>
#include <QtTest>

#include <functional>
#include <memory>

using ProviderFactory = std::function<model::IPropertyProvider*(domainBim::BimProject*)>;
// Needed so that a factory can be stored in a QtTest data column and fetched again.
Q_DECLARE_METATYPE(ProviderFactory)

namespace {

// Fits providers with a default constructor into the factory signature; the project argument is
// ignored. The caller owns the new object, which nameRankAndMasks puts into a unique_ptr.
template <typename Provider> ProviderFactory makeDefault()
{
    return [](domainBim::BimProject*) -> model::IPropertyProvider* { return new Provider; };
}

// Keeps one "name@number" entry per announcement of changed types, so a test can count
// announcements by the list's size. Value changes are ignored.
class RecordingConsumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override
    {
        available << QStringLiteral("%1@%2").arg(providerName).arg(changeNumber);
    }
    void onPropertyValuesChanged(int, const QList<model::IObject*>&, const QString&) override { }

    QStringList available;
};

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

const int CheckDomain = domainBim::DataProviderQA::DomainBit;

// The object-check domain with one model: a container "Parent" holding the element "Child",
// and its provider set up as the domain's glue object sets it up.
struct CheckDomainFixture
{
    // The project must be in the global list before the provider is used, because the provider
    // finds its project through the global project. answersOnlyForObjectsOfItsDomain checks that
    // link.
    CheckDomainFixture()
        : project(&global, CheckDomain)
    {
        global.projects.append(&project);
        testModel = project.createModel(QStringLiteral("Checks"));
        parent = testModel->addContainer(QStringLiteral("Parent"));
        child = testModel->addElement(QStringLiteral("Child"), parent);
        provider.setBimProject(&global);
        project.addPropertyProvider(&provider, false);
    }

    // By default inheritance is allowed. The flag behind found reports an inherited value: it is
    // true when a value comes from an ancestor and false when the object has its own.
    model::IProperty* get(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited = true, bool* found = nullptr)
    {
        return provider.getProperty(node, name, dataType, inherited, found);
    }

    // The order of the members matters. The project is constructed with the address of global, so
    // global comes first, and on destruction the provider goes before the two projects it refers
    // to.
    bimTestSupport::TestBimProject global;
    TestProject project;
    domainBim::DataProviderQA provider;
    // These three point to objects made through the project and its model; the fixture itself
    // never deletes them.
    TestModel* testModel = nullptr;
    TestContainer* parent = nullptr;
    TestElement* child = nullptr;
};

} // namespace

class TestDataProviderBase : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so types and caches of an earlier test
    // can't answer for this one.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void answersOnlyForObjectsOfItsDomain()
    {
        CheckDomainFixture fixture;
        QCOMPARE(fixture.provider.getProject(), &fixture.project);
        const model::IProperty* name
            = fixture.get(fixture.child, QStringLiteral("zrName"), model::DataTypeString);
        QVERIFY(name);
        QCOMPARE(name->getValue().toString(), QStringLiteral("Child"));

        // This element was not made through the fixture's project. The key that just answered for
        // the child must give null here, not a name.
        TestElement foreign(QStringLiteral("Foreign"), nullptr, 1);
        QVERIFY(!fixture.get(&foreign, QStringLiteral("zrName"), model::DataTypeString));
    }

    void countsLeavesOnly()
    {
        CheckDomainFixture fixture;
        const model::IProperty* leaf
            = fixture.get(fixture.child, QStringLiteral("zrCount"), model::DataTypeLong);
        QVERIFY(leaf);
        QCOMPARE(leaf->getValue().toLongLong(), 1LL);
        // A container has no count at all: the result is null, not 0. Its id is still readable, so
        // the limit concerns the count and not containers as such.
        QVERIFY(!fixture.get(fixture.parent, QStringLiteral("zrCount"), model::DataTypeLong));
        const model::IProperty* id
            = fixture.get(fixture.parent, QStringLiteral("zrID"), model::DataTypeID);
        QCOMPARE(id->getValue().toString(), fixture.parent->getID());
    }

    void renamesThroughTheGlobalProject()
    {
        CheckDomainFixture fixture;
        const QString id = fixture.child->getID();
        auto& metaData = fixture.testModel->getMetaData();
        // Building the tree may already have marked the model as modified. Clearing the mark first
        // makes the checks below speak about the rename alone.
        metaData.clearModified();
        // Writing the name the object already has is accepted with 1 but must not mark the model
        // as modified. The different name that follows must do so.
        QCOMPARE(fixture.provider.setPropertyValue(
                     id, QStringLiteral("zrName"), model::DataTypeString, QStringLiteral("Child")),
            1);
        QVERIFY(!metaData.isModified());
        QCOMPARE(fixture.provider.setPropertyValue(id, QStringLiteral("zrName"),
                     model::DataTypeString, QStringLiteral("Renamed")),
            1);
        QCOMPARE(fixture.child->getName(), QStringLiteral("Renamed"));
        QVERIFY(metaData.isModified());
        // An unknown object id is refused with -1, and so is a write to zrID of an existing
        // object.
        QCOMPARE(fixture.provider.setPropertyValue(QStringLiteral("no-such-id"),
                     QStringLiteral("zrName"), model::DataTypeString, QStringLiteral("X")),
            -1);
        QCOMPARE(fixture.provider.setPropertyValue(
                     id, QStringLiteral("zrID"), model::DataTypeID, QStringLiteral("X")),
            -1);

        // The script supplies Computed, so a write can't replace its value. The answer differs by
        // object: -1 for the element, 0 for the container.
        fixture.provider.getPropertyCodeModel()->addPropertyCode(QStringLiteral("Computed"),
            model::DataTypeDouble, QString(), QStringLiteral("1"), QString(), true);
        QCOMPARE(fixture.provider.setPropertyValue(
                     id, QStringLiteral("Computed"), model::DataTypeDouble, 2.0),
            -1);
        QCOMPARE(fixture.provider.setPropertyValue(fixture.parent->getID(),
                     QStringLiteral("Computed"), model::DataTypeDouble, 2.0),
            0);
    }

    void scriptValueIsInheritedFromTheParent()
    {
        CheckDomainFixture fixture;
        const QString name = QStringLiteral("ParentFive");
        // The script gives 5 for the parent and undefined for the child. Undefined means "no value
        // here", so the read goes on to the container above.
        fixture.provider.getPropertyCodeModel()->addPropertyCode(name, model::DataTypeDouble,
            QString(), QStringLiteral("velmarThis.name() == 'Parent' ? 5 : undefined"), QString(),
            true);
        bool found = false;
        const model::IProperty* value
            = fixture.get(fixture.child, name, model::DataTypeDouble, true, &found);
        QVERIFY(value);
        QCOMPARE(value->getValue().toDouble(), 5.0);
        QVERIFY(found);
        // Reset so that the next check proves the call sets the flag itself. With inheritance
        // switched off the value is withheld, yet the flag still tells that an ancestor could
        // supply one.
        found = false;
        QVERIFY(!fixture.get(fixture.child, name, model::DataTypeDouble, false, &found));
        QVERIFY(found);
    }

    // A value climbs from the top of a three-level tree; every object on the way keeps it as
    // inherited, so that the next read evaluates nothing.
    void scriptValueClimbsThreeLevels()
    {
        CheckDomainFixture fixture;
        // Places a container between the parent and the leaf, so a value from the top has to pass
        // two levels.
        TestContainer* middle
            = fixture.testModel->addContainer(QStringLiteral("Middle"), fixture.parent);
        TestElement* leaf = fixture.testModel->addElement(QStringLiteral("Leaf"), middle);
        const QString name = QStringLiteral("TopFive");
        // The script counts its runs in a global variable of the engine. The first read runs it
        // for the leaf, the middle container and the parent, which gives 3.
        fixture.provider.getPropertyCodeModel()->addPropertyCode(name, model::DataTypeDouble,
            QString(),
            QStringLiteral("runs = (typeof runs == 'undefined' ? 0 : runs) + 1;"
                           "velmarThis.name() == 'Parent' ? 5 : undefined"),
            QString(), true);
        bool found = false;
        const model::IProperty* value
            = fixture.get(leaf, name, model::DataTypeDouble, true, &found);
        QVERIFY(value);
        QCOMPARE(value->getValue().toDouble(), 5.0);
        QVERIFY(found);
        QScriptValue global = fixture.provider.getScriptEngine()->globalObject();
        QCOMPARE(global.property(QStringLiteral("runs")).toInt32(), 3);
        // The current object is taken back after evaluation, so code that runs later in the same
        // engine doesn't meet the object of the last read.
        QVERIFY(global.property(QStringLiteral("velmarThis")).isNull());
        // The middle container received the value during the first climb. It answers 5 as
        // inherited from its cache, and the run counter must stay at 3.
        QCOMPARE(
            fixture.get(middle, name, model::DataTypeDouble, true, &found)->getValue().toDouble(),
            5.0);
        QVERIFY(found);
        // The parent's value is its own. The flag is still true from the read before, so the call
        // has to set it to false.
        QVERIFY(fixture.get(fixture.parent, name, model::DataTypeDouble, true, &found));
        QVERIFY(!found);
        QCOMPARE(global.property(QStringLiteral("runs")).toInt32(), 3);
    }

    void sameValueChangeNumberClearsCachesOnce()
    {
        CheckDomainFixture fixture;
        domainBim::PropertyCodeModel* scripts = fixture.provider.getPropertyCodeModel();
        // The result equals the number of evaluations, since the count kept on `this` outlives a
        // single run. A repeated 1 therefore proves a cached answer, and a 2 proves that the cache
        // was emptied once.
        scripts->addPropertyCode(QStringLiteral("Counter"), model::DataTypeDouble, QString(),
            QStringLiteral("this.calls = (this.calls || 0) + 1"), QString(), true);
        const auto value = [&] {
            return fixture.get(fixture.child, QStringLiteral("Counter"), model::DataTypeDouble)
                ->getValue()
                .toInt();
        };
        QCOMPARE(value(), 1);
        QCOMPARE(value(), 1);
        // A new number empties the caches, and the next read gives 2. The same number again is
        // recognised and ignored. Otherwise a change that reaches a provider twice would cost a
        // second evaluation.
        const int number = model::nextPropertyValuesChangeNumber();
        fixture.provider.onPropertyValuesChanged(number, {}, QStringLiteral("other"));
        QCOMPARE(value(), 2);
        fixture.provider.onPropertyValuesChanged(number, {}, QStringLiteral("other"));
        QCOMPARE(value(), 2);

        // Closing removes the scripts themselves, not just their cached values, so the property
        // has no answer afterwards.
        fixture.provider.close();
        QCOMPARE(scripts->rowCount(), 0);
        QVERIFY(!fixture.get(fixture.child, QStringLiteral("Counter"), model::DataTypeDouble));
    }
    // Without a colour script both colours are invalid, that is, not set. The results null and
    // undefined give two different fixed foreground colours and leave the background unset. A
    // colour name is used as given for both.
    void colourScripts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::newRow("never set") << QString() << QColor() << QColor();
        QTest::newRow("null") << QStringLiteral("null") << QColor(255, 0, 0) << QColor();
        QTest::newRow("undefined")
            << QStringLiteral("undefined") << QColor(100, 50, 255) << QColor();
        QTest::newRow("colour name")
            << QStringLiteral("'#00ff00'") << QColor(Qt::green) << QColor(Qt::green);
    }

    void colourScripts()
    {
        QFETCH(QString, code);
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        CheckDomainFixture fixture;
        domainBim::PropertyCodeModel* scripts = fixture.provider.getPropertyCodeModel();
        domainBim::PropertyCode* script = scripts->getPropertyCode(scripts->addPropertyCode(
            QStringLiteral("Coloured"), model::DataTypeString, QString(), "'x'", QString(), true));
        // Foreground and background get the same code, so any difference between the two expected
        // colours comes from how each evaluation treats the result.
        script->setFgColorCode(code);
        script->setBgColorCode(code);
        QCOMPARE(fixture.provider.evaluateForegroundColorScript(fixture.child, script), foreground);
        QCOMPARE(fixture.provider.evaluateBackgroundColorScript(fixture.child, script), background);
        // The colour scripts run first and must not disturb the value, which still comes from the
        // script's own code 'x'.
        const model::IProperty* value
            = fixture.get(fixture.child, QStringLiteral("Coloured"), model::DataTypeString);
        QVERIFY(value);
        QCOMPARE(value->getValue().toString(), QStringLiteral("x"));
    }

    void valueScriptResults_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasValue");
        QTest::addColumn<int>("cachedEntries");
        // A null result leaves no cache entry, so the next read runs the script again.
        QTest::newRow("null is evaluated again")
            << int(model::DataTypeString) << QStringLiteral("null") << false << 0;
        // Every object on the way up gets the empty result: the child, its container and the
        // model's root.
        QTest::newRow("empty date counts as none")
            << int(model::DataTypeDate) << QStringLiteral("''") << false << 3;
        // An empty text is a valid result for this datatype. The search ends at the child, which
        // gets the one cache entry.
        QTest::newRow("empty date-time text stays")
            << int(model::DataTypeDateTime) << QStringLiteral("''") << true << 1;
    }

    void valueScriptResults()
    {
        QFETCH(int, dataType);
        QFETCH(QString, code);
        QFETCH(bool, hasValue);
        QFETCH(int, cachedEntries);
        CheckDomainFixture fixture;
        domainBim::PropertyCodeModel* scripts = fixture.provider.getPropertyCodeModel();
        domainBim::PropertyCode* script = scripts->getPropertyCode(scripts->addPropertyCode(
            QStringLiteral("Result"), dataType, QString(), code, QString(), true));
        // Starts as true so that the check below proves the call cleared it. None of the three
        // rows ends with an inherited value, not even the one that climbs to the root.
        bool inherited = true;
        const QVariant value
            = fixture.provider.evaluatePropertyScript(fixture.child, script, inherited);
        QCOMPARE(value.isValid(), hasValue);
        QVERIFY(!inherited);
        QCOMPARE(script->valueCache().size(), cachedEntries);
    }

    // A script that never ends is stopped: its value names the property and says so, and the
    // other objects shown next do not wait for it again.
    void scriptThatNeverEndsTimesOut()
    {
        // The limit must be in place before the first read, because the script below does not end
        // by itself.
        model::ScriptTimeLimit::setLimit(50);
        CheckDomainFixture fixture;
        domainBim::PropertyCodeModel* scripts = fixture.provider.getPropertyCodeModel();
        // The last argument switches caching off. If the script still runs just once for two
        // objects, the timeout itself was remembered and the value cache had no part in it.
        scripts->addPropertyCode(QStringLiteral("Endless"), model::DataTypeString, QString(),
            QStringLiteral("runs = (typeof runs == 'undefined' ? 0 : runs) + 1; while(true){}"),
            QString(), false);
        const QList<model::IContainerObject*> nodes {fixture.child, fixture.parent};
        for (model::IContainerObject* node : nodes) {
            const model::IProperty* value
                = fixture.get(node, QStringLiteral("Endless"), model::DataTypeString);
            QVERIFY(value);
            QCOMPARE(value->getValue().toString(), QStringLiteral("Endless: timed out"));
        }
        // The counter stands at 1 although two objects were read. The simple sum shows that the
        // engine can still evaluate other code after the forced stop.
        QScriptEngine* engine = fixture.provider.getScriptEngine();
        QCOMPARE(engine->globalObject().property(QStringLiteral("runs")).toInt32(), 1);
        QCOMPARE(engine->evaluate(QStringLiteral("1 + 1")).toInt32(), 2);
    }

    // A property script of a project read from a file runs whenever a value is shown, without
    // the user starting it: until the project is unlocked its calls look at no file (and run
    // no database statement).
    void propertyScriptReachesNothingBeforeTheUnlock()
    {
        // The file really exists, so the answer true after the unlock can only come from looking
        // at it.
        testSupport::TempFolder folder;
        const QString outside = folder.writeFile(QStringLiteral("outside.txt"), "secret");
        CheckDomainFixture fixture;
        domainBim::PropertyCodeModel* scripts = fixture.provider.getPropertyCodeModel();
        // Created without caching, so that the second evaluation runs the script again and doesn't
        // repeat the answer given while locked.
        domainBim::PropertyCode* script = scripts->getPropertyCode(scripts->addPropertyCode(
            QStringLiteral("Peek"), model::DataTypeString, QString(),
            QStringLiteral("JSON.stringify([velmarAPI.getFileInfo('%1').IsFile])").arg(outside),
            QString(), false));
        bool inherited = false;
        // The lock is static and applies to the whole process, not to this provider. The test
        // releases it before the second evaluation.
        model::ContentGate::lock();
        const auto value = [&] {
            return fixture.provider.evaluatePropertyScript(fixture.child, script, inherited)
                .toString();
        };
        // JSON.stringify writes an undefined array entry as null. The locked call thus gives no
        // information at all, which differs from the answer false for a path that is no file.
        QCOMPARE(value(), QStringLiteral("[null]"));
        model::ContentGate::unlock();
        QCOMPARE(value(), QStringLiteral("[true]"));
    }
};

class TestPropertyCodeModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void namesAreMadeUniqueAndShownFromTheRegistry()
    {
        domainBim::DataProviderDocuments provider;
        domainBim::PropertyCodeModel* scripts = provider.getPropertyCodeModel();
        RecordingConsumer consumer;
        consumer.addPropertyProvider(&provider, false);
        // The tester listens to the model and fails the test when row signals, counts and indexes
        // contradict each other during the changes below.
        QAbstractItemModelTester tester(
            scripts, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The return value is the row of the new script, which other tests pass straight to
        // getPropertyCode.
        QCOMPARE(scripts->addPropertyCode(QStringLiteral("Area"), model::DataTypeDouble,
                     QStringLiteral("Floor area"), QStringLiteral("1"), QString(), true),
            0);
        // The name is already taken, even though the datatype differs, so the script is stored as
        // "Area~(2)". Its key, its name column and its display text all use the changed name.
        QCOMPARE(scripts->addPropertyCode(QStringLiteral("Area"), model::DataTypeString, QString(),
                     QStringLiteral("'a'"), QString(), false),
            1);
        QCOMPARE(scripts->rowCount(), 2);
        // Each added script is announced once, so two scripts give two entries.
        QCOMPARE(consumer.available.size(), 2);
        QCOMPARE(scripts->columnCount(), 4);
        QCOMPARE(scripts->data(scripts->index(1, 0)).toString(), QStringLiteral("Area~(2)"));
        QCOMPARE(scripts->data(scripts->index(0, 1)).toString(), QStringLiteral("Floor area"));
        // Without a display text of its own the type shows its name. The edit role returns nothing
        // in that case, so an editor doesn't start with the substitute as if it had been entered.
        QCOMPARE(scripts->data(scripts->index(1, 1)).toString(), QStringLiteral("Area~(2)"));
        QVERIFY(!scripts->data(scripts->index(1, 1), Qt::EditRole).isValid());
        QCOMPARE(scripts->data(scripts->index(0, 3)).toString(), QStringLiteral("xs:double"));
        QVERIFY(!scripts->getPropertyCode(1)->isCached());
        QVERIFY(scripts->hasKeyText(QStringLiteral("Area~(2)##xs:string")));
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("Area"), model::DataTypeDouble);
        QVERIFY(type && type->isInheritable());
        // 4 is the mask of the documents provider, which registered the type.
        QCOMPARE(type->getDomainMask(), 4);
        // Two scripts occupy rows 0 and 1. Rows outside that range give null, so callers must
        // check the pointer.
        QVERIFY(!scripts->getPropertyCode(2));
        QVERIFY(!scripts->getPropertyCode(-1));

        // Returns the number of removed scripts. The text script is stored as "Area~(2)", so
        // "Area" with this datatype matches nothing and gives 0.
        QCOMPARE(scripts->removePropertyCode(QStringLiteral("Area"), model::DataTypeString), 0);
        // A row beyond the end is ignored. Neither this call nor the fruitless removal above is
        // announced: the third entry checked below belongs to the one real removal.
        scripts->removeRow(5);
        QCOMPARE(scripts->removePropertyCode(QStringLiteral("Area"), model::DataTypeDouble), 1);
        QCOMPARE(scripts->rowCount(), 1);
        QCOMPARE(consumer.available.size(), 3);
        QCOMPARE(scripts->data(scripts->index(0, 0)).toString(), QStringLiteral("Area~(2)"));
        // Removing a script does not remove its type from the registry, so the lookup must still
        // succeed.
        QVERIFY(model::PropertyType::lookupByName(QStringLiteral("Area"), model::DataTypeDouble));

        scripts->clear();
        QCOMPARE(scripts->rowCount(), 0);
    }

    void editsChangeTheRegisteredTypes()
    {
        domainBim::DataProviderDocuments provider;
        domainBim::PropertyCodeModel* scripts = provider.getPropertyCodeModel();
        RecordingConsumer consumer;
        consumer.addPropertyProvider(&provider, false);
        QAbstractItemModelTester tester(
            scripts, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows 0, 1 and 2 hold Width, Area and Code. The edits below address the scripts by these
        // rows, which stay fixed until the first sort.
        scripts->addPropertyCode(QStringLiteral("Width"), model::DataTypeDouble,
            QStringLiteral("zr:Width"), QStringLiteral("1"), QString(), true);
        scripts->addPropertyCode(QStringLiteral("Area"), model::DataTypeDouble, QString(),
            QStringLiteral("2"), QString(), true);
        scripts->addPropertyCode(QStringLiteral("Code"), model::DataTypeString, QString(),
            QStringLiteral("'c'"), QString(), true);
        QSignalSpy errors(scripts, &domainBim::PropertyCodeModel::dataError);
        QVERIFY(scripts->flags(scripts->index(0, 2)) & Qt::ItemIsEditable);
        // Remembers the announcements made by the three additions, so that only those of the edits
        // are counted later.
        const int announced = consumer.available.size();

        // A rename onto another script's key is refused; with another datatype it is a new key.
        QVERIFY(!scripts->setData(scripts->index(1, 0), QStringLiteral("Width")));
        QCOMPARE(errors.size(), 1);
        // The second argument of the error signal carries the key that is already in use, with its
        // datatype.
        QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("Width##xs:double"));
        QVERIFY(scripts->setData(scripts->index(2, 0), QStringLiteral("Width")));
        QCOMPARE(scripts->getPropertyCode(2)->getPropertyKey().toString(),
            QStringLiteral("Width##xs:string"));
        // Row 2 is now Width as a text. Changing its datatype to double would meet the key of row
        // 0, so this edit is refused just like the rename.
        QVERIFY(!scripts->setData(scripts->index(2, 3), QStringLiteral("xs:double")));
        QCOMPARE(errors.size(), 2);
        // The rename changes the name alone; the display text "zr:Width" moves along to the new
        // name.
        QVERIFY(scripts->setData(scripts->index(0, 0), QStringLiteral("Breadth")));
        QCOMPARE(scripts->data(scripts->index(0, 1)).toString(), QStringLiteral("zr:Width"));

        QVERIFY(scripts->setData(scripts->index(1, 1), QStringLiteral("Floor area")));
        // The same text again changes nothing, so the model returns false and doesn't announce it.
        // That is a refusal without an error.
        QVERIFY(!scripts->setData(scripts->index(1, 1), QStringLiteral("Floor area")));
        // The unit column takes free text and isn't limited to known units.
        QVERIFY(scripts->setData(scripts->index(1, 2), QStringLiteral("furlong2")));
        QCOMPARE(scripts->data(scripts->index(1, 2)).toString(), QStringLiteral("furlong2"));
        // A new datatype makes a new key, but the script behind it keeps its code, as the check
        // for "2" shows.
        QVERIFY(scripts->setData(scripts->index(1, 3), QStringLiteral("xs:long")));
        QCOMPARE(scripts->data(scripts->index(1, 3)).toString(), QStringLiteral("xs:long"));
        QCOMPARE(scripts->getPropertyCode(1)->getCode(), QStringLiteral("2"));
        // Five edits were accepted: two renames, the display text, the unit and the datatype. The
        // two refused edits and the repeated text add nothing.
        QCOMPARE(consumer.available.size(), announced + 5);

        // The names are now Breadth, Area and Width, so ascending order puts Area first and Width
        // last. Descending by datatype puts xs:string before xs:long and xs:double.
        scripts->sort(0, Qt::AscendingOrder);
        QCOMPARE(scripts->data(scripts->index(0, 0)).toString(), QStringLiteral("Area"));
        QCOMPARE(scripts->data(scripts->index(2, 0)).toString(), QStringLiteral("Width"));
        scripts->sort(3, Qt::DescendingOrder);
        QCOMPARE(scripts->data(scripts->index(0, 3)).toString(), QStringLiteral("xs:string"));
    }
};

class TestDataProviderIdentity : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The script providers have one mask bit each, from 1 for geometry up to 1024 for resources.
    // Materials share bit 1 with geometry but have another rank, and the cloud covers all 24 bits.
    // A mask here must agree with the numbers used in the other tests, such as 4 for documents or
    // 512 for types.
    void nameRankAndMasks_data()
    {
        using namespace domainBim;
        QTest::addColumn<ProviderFactory>("factory");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rank");
        QTest::addColumn<int>("mask");
        QTest::newRow("geometry") << makeDefault<DataProviderGeometry>()
                                  << "Geometry (DataProvider, Scripts)" << 20 << 1;
        QTest::newRow("activities")
            << makeDefault<DataProviderActivities>() << "Activities (Scripts)" << 20 << 2;
        QTest::newRow("documents")
            << makeDefault<DataProviderDocuments>() << "Documents (Scripts)" << 20 << 4;
        QTest::newRow("building structure") << makeDefault<DataProviderBuildingStructure>()
                                            << "Building Structure (Scripts)" << 20 << 8;
        QTest::newRow("object check")
            << makeDefault<DataProviderQA>() << "Object Check (Scripts)" << 20 << 16;
        QTest::newRow("bill of quantities")
            << makeDefault<DataProviderBoq>() << "Bill of Quantities (Scripts)" << 20 << 32;
        QTest::newRow("quantity take-off")
            << makeDefault<DataProviderQto>() << "Quantity Take-Off (Scripts)" << 20 << 64;
        QTest::newRow("process components") << makeDefault<DataProviderProcessComponents>()
                                            << "Process Components (Scripts)" << 20 << 128;
        QTest::newRow("clash detection") << makeDefault<DataProviderClashDetection>()
                                         << "Clash Detection (Scripts)" << 20 << 256;
        QTest::newRow("types") << makeDefault<DataProviderTypes>() << "Types (Scripts)" << 20
                               << 512;
        QTest::newRow("resources")
            << makeDefault<DataProviderResources>() << "Resources (Scripts)" << 20 << 1024;
        QTest::newRow("materials") << ProviderFactory(
            [](BimProject* project) { return new DataProviderMaterial(project); })
                                   << "Materials (DataProvider)" << 21 << 1;
        QTest::newRow("cloud") << ProviderFactory(
            [](BimProject* project) { return new DataProviderREST(project); })
                               << "VELMAR CLOUD (REST API)" << 45 << 0xffffff;
    }

    void nameRankAndMasks()
    {
        QFETCH(ProviderFactory, factory);
        QFETCH(QString, name);
        QFETCH(int, rank);
        QFETCH(int, mask);
        // Declared before the provider, so the provider is destroyed first. That matters for the
        // cloud provider, which is a QObject child of the project: deleting the child first
        // detaches it, and the project doesn't delete it again.
        bimTestSupport::TestBimProject project;
        std::unique_ptr<model::IPropertyProvider> provider(factory(&project));
        QCOMPARE(provider->getProviderName(), name);
        QCOMPARE(provider->getProviderRank(), rank);
        QCOMPARE(provider->getDomainMask(), mask);
        QCOMPARE(provider->getSupportedDomainMask(), mask);
    }

    void scriptProvidersKnowTheirProjectOnlyThroughTheGlobalProject()
    {
        domainBim::DataProviderQA provider;
        // A provider starts without a project and without a script interface, so both getters can
        // return null until setBimProject has been called.
        QVERIFY(!provider.getProject());
        QVERIFY(!provider.getApiObject());
        bimTestSupport::TestBimProject project;
        provider.setBimProject(&project);
        QCOMPARE(provider.getBimProject(), &project);
        QVERIFY(provider.getApiObject());
        QCOMPARE(provider.getApiObject()->objectName(), QStringLiteral("velmarAPI"));
        // The provider isn't told its domain project directly: it is the first one the global
        // project lists under the provider's domain bit.
        QCOMPARE(provider.getProject(),
            project.getProjects(domainBim::DataProviderQA::DomainBit).value(0));
    }

    void builtInTypesAreRegisteredForAllDomains()
    {
        // Constructing a provider registers the built-in types as a side effect. It has to exist
        // before the lookup below.
        domainBim::DataProviderTypes provider;
        const model::PropertyType* count
            = model::PropertyType::lookupByName(QStringLiteral("zrCount"), model::DataTypeLong);
        QVERIFY(count);
        // The count is registered for all 24 domain bits, although this provider's own mask is
        // 512.
        QCOMPARE(count->getDomainMask(), 0xffffff);
        QCOMPARE(count->getDisplayName(), QStringLiteral("zr:Count"));
        QCOMPARE(provider.getAccessRights(count->getKey()), 2);
        const model::PropertyTypeKey name(QStringLiteral("zrName"), model::DataTypeString);
        QCOMPARE(provider.getAccessRights(name), provider.getDefaultAccessRights());

        // Outside the provider's domain only the four identity keys.
        provider.getPropertyCodeModel()->addPropertyCode(QStringLiteral("Script Value"),
            model::DataTypeDouble, QString(), QStringLiteral("1"), QString(), true);
        QHash<QString, model::PropertyTypeKey> outside;
        // 2 is a domain other than this provider's 512, so the script stays out of the list. With
        // 512 it joins the four keys, which makes five.
        provider.getPropertyTypes(2, outside);
        QCOMPARE(outside.size(), 4);
        QHash<QString, model::PropertyTypeKey> inside;
        provider.getPropertyTypes(512, inside);
        QCOMPARE(inside.size(), 5);
        QVERIFY(inside.contains(QStringLiteral("Script Value##xs:double")));

        basic::ErrorCode error;
        // A start value that no deletion returns; the 0 below shows that the call writes the count
        // even when it refuses.
        int deleted = -5;
        QCOMPARE(provider.deletePropertyType(error, name, 512, deleted), -1);
        QCOMPARE(deleted, 0);
        // A key the provider doesn't know is answered with 0, while its own built-in key is
        // refused with -1. A caller can thus tell "not mine" from "not allowed".
        const model::PropertyTypeKey foreign(QStringLiteral("Other"), model::DataTypeDouble);
        QCOMPARE(provider.deletePropertyType(error, foreign, 512, deleted), 0);
    }

    void geometryProviderRegistersAndEmptiesCaches()
    {
        domainBim::DataProviderGeometry provider;
        QCOMPARE(domainBim::DataProviderGeometry::geometricKeys().size(), 81);
        const model::PropertyType* lateral = model::PropertyType::lookupByName(
            QStringLiteral("zrLateralArea2"), model::DataTypeDouble);
        QVERIFY(lateral);
        QCOMPARE(lateral->getDisplayName(), QStringLiteral("zr:LateralArea/2"));
        QVERIFY(lateral->isInheritable());
        QCOMPARE(lateral->getDomainMask() & 1, 1);
        QHash<QString, model::PropertyTypeKey> types;
        // 1024 is not the geometry provider's own bit, yet its keys are listed: the 81 geometric
        // ones and the four identity keys make 85.
        provider.getPropertyTypes(1024, types);
        QCOMPARE(types.size(), 85);

        const quint64 surface = 1;
        // The tables are static and hold values by property name and a number for the object. The
        // test fills one directly, without any geometry.
        domainBim::GeometricValueCaches::table(QStringLiteral("zrVolume")).insert(surface, 2.5);
        // Updates may be nested. The inner end leaves the cached value in place, and only the end
        // that matches the first begin empties the tables.
        provider.beginUpdate();
        provider.beginUpdate();
        provider.endUpdate();
        QCOMPARE(domainBim::GeometricValueCaches::valueCount(), 1);
        provider.endUpdate();
        QCOMPARE(domainBim::GeometricValueCaches::valueCount(), 0);

        // The tables outlive the provider's updates, so the reset of the singletons has to empty
        // them too; otherwise values would pass from one test to the next.
        domainBim::GeometricValueCaches::table(QStringLiteral("zrCOGx")).insert(surface, 1.0);
        testSupport::resetSingletons();
        QCOMPARE(domainBim::GeometricValueCaches::valueCount(), 0);
    }
};

class TestDataProviderMaterial : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void readsTheCurrentMaterial()
    {
        // No project is needed, because the values are read from the surface's material.
        domainBim::DataProviderMaterial provider(nullptr);
        domainGeometry3D::Material material(
            nullptr, QStringLiteral("m1"), QStringLiteral("Concrete"));
        domainGeometry3D::Surface surface(nullptr, QStringLiteral("s1"), QStringLiteral("Wall"));
        // A surface without a material gives null, not an empty text.
        QVERIFY(!provider.getProperty(
            &surface, QStringLiteral("zrMaterialName"), model::DataTypeString, false, nullptr));
        material.setDiffuse(basic::Color4(1.0f, 0.5f, 0.0f, 1.0f));
        surface.setMaterial(&material);

        const model::IProperty* diffuse = provider.getProperty(
            &surface, QStringLiteral("zrMaterialDiffuse"), model::DataTypeString, false, nullptr);
        QVERIFY(diffuse);
        // The colour text joins red, green and blue with three decimals each and leaves out the
        // fourth component. Single components are separate number properties, such as the green
        // value 0.5 below.
        QCOMPARE(diffuse->getValue().toString(), QStringLiteral("1.000/0.500/0.000"));
        const model::IProperty* green = provider.getProperty(&surface,
            QStringLiteral("zrMaterialDiffuseGreen"), model::DataTypeDouble, false, nullptr);
        QCOMPARE(green->getValue().toDouble(), 0.5);
        const model::IProperty* id = provider.getProperty(
            &surface, QStringLiteral("zrMaterialID"), model::DataTypeIDREF, false, nullptr);
        QCOMPARE(id->getValue().toString(), QStringLiteral("m1"));
        // The datatype belongs to the key: the id exists as an IDREF, so asking for it as a string
        // finds nothing.
        QVERIFY(!provider.getProperty(
            &surface, QStringLiteral("zrMaterialID"), model::DataTypeString, false, nullptr));
    }

    // Every material key read together gives what a single read gives, with and without a
    // material; a key of another datatype has no prepared read.
    void preparedReadsGiveTheValuesOfSingleReads()
    {
        domainBim::DataProviderMaterial provider(nullptr);
        domainGeometry3D::Material material(
            nullptr, QStringLiteral("m1"), QStringLiteral("Concrete"));
        material.setAmbient(basic::Color4(0.25f, 0.5f, 0.75f, 1.0f));
        material.setDiffuse(basic::Color4(1.0f, 0.5f, 0.0f, 1.0f));
        material.setTransparency(0.3f);
        domainGeometry3D::Surface surface(nullptr, QStringLiteral("s1"), QStringLiteral("Wall"));
        QHash<QString, model::PropertyTypeKey> types;
        provider.getPropertyTypes(1, types);
        // A hash lists its values in no fixed order. The test therefore never relies on a
        // position, but pairs each handle with the key at the same index.
        QList<model::PropertyTypeKey> keys = types.values();
        // Appended last on purpose of position: its handle can be checked with last() and removed
        // again without shifting the others.
        keys.append(model::PropertyTypeKey(QStringLiteral("zrMaterialID"), model::DataTypeString));
        QVector<int> handles;
        // One handle comes back per key, in the order of the keys. A key that can't be prepared
        // gets -1 and keeps its place, so the sizes stay equal.
        provider.prepareValueReads(keys, handles);
        QCOMPARE(handles.size(), keys.size());
        QCOMPARE(handles.last(), -1);
        handles.removeLast();
        QVERIFY(!handles.contains(-1));
        using Material = domainGeometry3D::Material;
        // The cast gives both list entries one pointer type, which the loop needs. The first pass
        // has no material, the second has one, and the handles are prepared once for both.
        for (Material* current : {static_cast<Material*>(nullptr), &material}) {
            surface.setMaterial(current);
            // The caller provides the result array, which must have room for one value per handle.
            QVector<QVariant> values(handles.size());
            provider.readPreparedValues(
                &surface, handles.constData(), handles.size(), values.data());
            for (int i = 0; i < handles.size(); ++i) {
                const model::IProperty* single = provider.getProperty(
                    &surface, keys.at(i).getName(), keys.at(i).getDataType(), false, nullptr);
                // A single read without a material returns null, which corresponds to an invalid
                // QVariant in the prepared read.
                QCOMPARE(values.at(i), single ? single->getValue() : QVariant());
                QCOMPARE(values.at(i).isValid(), current != nullptr);
            }
        }
    }

    void isReadOnlyAndOnlyForGeometry()
    {
        domainBim::DataProviderMaterial provider(nullptr);
        // The provider knows this key and refuses the write with -1. With the datatype double it
        // isn't one of its keys, so the next answer is 0.
        QCOMPARE(provider.setPropertyValue(QStringLiteral("s1"), QStringLiteral("zrMaterialName"),
                     model::DataTypeString, QStringLiteral("Steel")),
            -1);
        QCOMPARE(provider.setPropertyValue(QStringLiteral("s1"), QStringLiteral("zrMaterialName"),
                     model::DataTypeDouble, 1.0),
            0);
        QHash<QString, model::PropertyTypeKey> types;
        provider.getPropertyTypes(2, types);
        QVERIFY(types.isEmpty());
        // Mask 3 contains the geometry bit 1 as well as bit 2. One shared bit is enough to get all
        // 11 keys, while mask 2 alone gives none.
        provider.getPropertyTypes(3, types);
        QCOMPARE(types.size(), 11);
        basic::ErrorCode error;
        // The start value shows that a refused deletion still resets the count to 0.
        int deleted = 4;
        QCOMPARE(provider.deletePropertyType(error,
                     model::PropertyTypeKey(QStringLiteral("zrMaterialID"), model::DataTypeIDREF),
                     1, deleted),
            -1);
        QCOMPARE(deleted, 0);
        QVERIFY(!provider.isPropertyTypeActive(QStringLiteral("zrMaterialID##xs:IDREF")));
    }
};

class TestDataProviderREST : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void clearEmptiesStoreAndTellsConsumers()
    {
        bimTestSupport::TestBimProject project;
        // Created on the heap because the project becomes its QObject parent and deletes it. The
        // test therefore must not delete it.
        auto* provider = new domainBim::DataProviderREST(&project);
        QCOMPARE(provider->parent(), &project);
        const model::PropertyType type(
            model::DataTypeString, QStringLiteral("CloudNote"), 4, QString(), false, false);
        QCOMPARE(provider->getRepository().addPropertyType(type.getKey()), 1);
        // The write is accepted because the type was added to the repository just before; the same
        // call after clear gives 0.
        QCOMPARE(provider->setPropertyValue(QStringLiteral("obj-1"), QStringLiteral("CloudNote"),
                     model::DataTypeString, QStringLiteral("checked")),
            1);
        QCOMPARE(provider->getRepository().propertyCount(), 1);
        RecordingConsumer consumer;
        consumer.addPropertyProvider(provider, false);

        // Taken after the preparations, so that the difference of 1 belongs to clear alone. The
        // consumer's single entry must carry the same number.
        const int before = model::availablePropertiesChangeNumber();
        const basic::ErrorCode result = provider->clear();
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        QCOMPARE(model::availablePropertiesChangeNumber(), before + 1);
        QCOMPARE(consumer.available,
            QStringList {QStringLiteral("VELMAR CLOUD (REST API)@%1").arg(before + 1)});
        QCOMPARE(provider->getRepository().propertyCount(), 0);
        QHash<QString, model::PropertyTypeKey> types;
        provider->getPropertyTypes(0xffffff, types);
        QVERIFY(types.isEmpty());
        // Clearing removes the types along with the values. Nothing can be stored under this name
        // until its type has been added again.
        QCOMPARE(provider->setPropertyValue(QStringLiteral("obj-1"), QStringLiteral("CloudNote"),
                     model::DataTypeString, QStringLiteral("again")),
            0);
    }

    void storesOnlyDeliveredTypes()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DataProviderREST provider(&project);
        const QString id = QStringLiteral("obj-2");
        const QString area = QStringLiteral("CloudArea");
        const model::PropertyType type(model::DataTypeDouble, area, 1, QString(), false, false);
        // The type is not in the repository yet, so the write is not taken: 0.
        QCOMPARE(provider.setPropertyValue(id, area, model::DataTypeDouble, QString()), 0);
        provider.getRepository().addPropertyType(type.getKey());
        // The type is known now, and an empty text counts as "no value". The write is accepted,
        // but no property is created.
        QCOMPARE(provider.setPropertyValue(id, area, model::DataTypeDouble, QString()), 1);
        QCOMPARE(provider.getRepository().propertyCount(), 0);

        QCOMPARE(provider.setPropertyValue(id, area, model::DataTypeDouble, 2.5), 1);
        const model::IProperty* first
            = provider.getRepository().getProperty(id, area, model::DataTypeDouble);
        QVERIFY(first);
        QCOMPARE(provider.setPropertyValue(id, area, model::DataTypeDouble, 4.0), 1);
        // Looked up again after the second write; the test doesn't read through the earlier
        // pointer, which that write may have replaced.
        const model::IProperty* second
            = provider.getRepository().getProperty(id, area, model::DataTypeDouble);
        QCOMPARE(second->getValue().toDouble(), 4.0);

        // An empty text for an existing value removes it, so a later lookup gives null.
        QCOMPARE(provider.setPropertyValue(id, area, model::DataTypeDouble, QString()), 1);
        QVERIFY(!provider.getRepository().getProperty(id, area, model::DataTypeDouble));

        basic::ErrorCode error;
        int deleted = 3;
        // A type in the cloud store is not deleted this way. The answer is 0, the count is reset
        // from 3 to 0, and the type stays in the repository.
        QCOMPARE(provider.deletePropertyType(error, type.getKey(), 1, deleted), 0);
        QCOMPARE(deleted, 0);
        QVERIFY(provider.getRepository().hasPropertyType(type.getKeyString()));
    }
};

class TestPropertyCode : public QObject
{
    Q_OBJECT

private slots:
    void cachingFlagDropsCachesOnlyWhenItChanges()
    {
        domainBim::PropertyCode script;
        QVERIFY(script.isCached());
        // The caches use the object's address merely as a key. The address of a plain int is
        // enough here, as long as nothing in the test looks behind it.
        int object = 0;
        const auto* key = reinterpret_cast<const model::IObject*>(&object);
        script.valueCache().insert(key, {false, 3});
        script.fgColorCache().insert(key, Qt::red);
        script.bgColorCache().insert(key, Qt::blue);

        // Setting the flag to the value it already has must keep the caches. Otherwise an
        // unchanged setting would force all values to be evaluated again.
        script.setCached(true);
        QCOMPARE(script.valueCache().size(), 1);
        // Switching caching off empties the value cache and both colour caches, so no old entry
        // can be found later.
        script.setCached(false);
        QVERIFY(!script.isCached());
        QVERIFY(script.valueCache().isEmpty());
        QVERIFY(script.fgColorCache().isEmpty());
        QVERIFY(script.bgColorCache().isEmpty());
    }

    void codeChangeDropsOnlyItsOwnCache()
    {
        domainBim::PropertyCode script;
        int object = 0;
        const auto* key = reinterpret_cast<const model::IObject*>(&object);
        // Setting the code also prepares the program for it. The colour program stays null,
        // because no colour code has been set.
        script.setCode(QStringLiteral("1 + 1"));
        QVERIFY(!script.getCodeProgram().isNull());
        QVERIFY(script.getFgColorProgram().isNull());
        script.valueCache().insert(key, {false, 2});
        script.fgColorCache().insert(key, Qt::red);

        // The same text keeps the cached value. Different text drops it, since the value came from
        // the old code, but leaves the colour entry, which doesn't depend on that code.
        script.setCode(QStringLiteral("1 + 1"));
        QCOMPARE(script.valueCache().size(), 1);
        script.setCode(QStringLiteral("2 + 2"));
        QVERIFY(script.valueCache().isEmpty());
        QCOMPARE(script.fgColorCache().size(), 1);

        // In contrast to a change of the code, this call reaches the colour cache too.
        script.clearCache();
        QVERIFY(script.fgColorCache().isEmpty());
    }
};

VELMAR_TEST(TestDataProviderBase)
VELMAR_TEST(TestDataProviderIdentity)
VELMAR_TEST(TestDataProviderMaterial)
VELMAR_TEST(TestDataProviderREST)
VELMAR_TEST(TestPropertyCode)
VELMAR_TEST(TestPropertyCodeModel)
#include "tst_dataproviders.moc"
