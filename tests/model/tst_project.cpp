/*
 * Exercises a project that joins several models, a repository of its own, property providers,
 * object links and an item-model hierarchy. Most tests build the same two-model fixture, act
 * through the project or its services, and then check the return value together with the
 * repositories, observers or signals that the action should have touched. Small recording
 * providers, observers and consumers stand in for real listeners and show who was called, how
 * often and in what order. Several of them live on the stack, and the tests that register those
 * with the project take them out again before they go out of scope.
 */
#include <model/domainmask.h>
#include <model/linkrulemodel.h>
#include <model/model.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/projectservices.h>
#include <model/projectstatus.h>
#include <model/property.h>

#include <basic/errorcode.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QScriptEngine>
#include <QSignalSpy>
#include <QtTest>

#include <utility>

namespace {

using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

// Puts the type in the shared registry, where lookupByName can find it. The tests mostly pass
// datatypes as bare numbers: 2 goes with xs:string, 4 with xs:int and 5 with double.
model::PropertyType* registered(const QString& name, int dataType, bool inheritable = true)
{
    return model::PropertyType::registerType(name, dataType, 1, QString(), inheritable, QString());
}

// Builds a string value on the heap along with its registered type. The tests hand the result to a
// repository's setProperty and don't delete it themselves.
model::IProperty* text(const QString& name, const QString& value, bool inheritable = true)
{
    return new model::PropertyString(value, registered(name, model::DataTypeString, inheritable));
}

QString textOf(const model::IProperty* value)
{
    return value ? value->toString() : QStringLiteral("<none>");
}

// A provider of a fixed rank that answers one property of every object and may take writes.
class FixedProvider : public model::IPropertyProvider
{
public:
    // The write answer decides whether a write stops here: 0 passes it on and 1 takes it. Building
    // m_value registers the type "Shared", so a provider has to be created after the singleton
    // reset.
    FixedProvider(const QString& name, int rank, const QString& answer, int writeAnswer = 0)
        : m_name(name)
        , m_rank(rank)
        , m_writeAnswer(writeAnswer)
        , m_value(answer, registered(QStringLiteral("Shared"), model::DataTypeString))
    {
    }
    void close() override { }
    QString getProviderName() const override { return m_name; }
    int getProviderRank() const override { return m_rank; }
    model::IProperty* getProperty(
        model::IContainerObject*, const QString& name, int, bool, bool*) override
    {
        // The object and the datatype are ignored, so a null result for "Shared" means that this
        // provider was not asked. The pointer refers to a member and is valid only while the
        // provider lives.
        return name == QLatin1String("Shared") ? &m_value : nullptr;
    }
    int setPropertyValue(const QString&, const QString&, int, const QVariant& value) override
    {
        // Recorded before answering, so the list also shows writes that the provider was offered
        // and passed on.
        writes << value.toString();
        return m_writeAnswer;
    }
    void getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>&) override { }
    int getDomainMask() const override { return 1; }
    int getSupportedDomainMask() const override { return 1; }
    int deletePropertyType(basic::ErrorCode&, const model::PropertyTypeKey&, int, int&) override
    {
        return 0;
    }
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(
        const QString&, int, QHash<QString, model::PropertyTypeKey>&) override
    {
    }
    QStringList writes;

private:
    QString m_name;
    int m_rank;
    int m_writeAnswer;
    model::PropertyString m_value;
};

// Logs single changes by name and batched ones by set size. The wording of an entry therefore
// tells which of the two callbacks delivered it.
class ProjectObserver : public model::IProjectObserver
{
public:
    void onProjectReset(model::IProject*) override { log << "reset"; }
    void onModelAdded(model::IProject*, model::IModel* m) override
    {
        log << "added " + m->getName();
    }
    void onModelRemoved(model::IProject*, model::IModel* m) override
    {
        log << "removed " + m->getName();
    }
    void onModelsAdded(model::IProject*, const QSet<model::IModel*>& models) override
    {
        log << QStringLiteral("modelsAdded %1").arg(models.size());
    }
    void onModelsRemoved(model::IProject*, const QSet<model::IModel*>& models) override
    {
        log << QStringLiteral("modelsRemoved %1").arg(models.size());
    }
    QStringList log;
};

class RepositoryLog : public model::IRepositoryObserver
{
public:
    void objectAdded(model::Repository*, model::Element*) override { log << "added"; }
    void objectRemoved(model::Repository*, model::Element*) override { log << "removed"; }
    void repositoryCleared(model::Repository*) override { }
    void propertyTypesChanged(model::Repository*) override { log << "types"; }
    void objectsAdded(model::Repository*, const QSet<model::Element*>& objects) override
    {
        // A different text from the single "added" shows whether additions arrived one by one or
        // as one set.
        log << QStringLiteral("objectsAdded %1").arg(objects.size());
    }
    void objectsRemoved(model::Repository*, const QSet<model::Element*>&) override { }
    QStringList log;
};

// Counts notifications and ignores their content, which is enough to tell one batched call from
// several.
class Consumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int, const QString&) override { ++available; }
    void onPropertyValuesChanged(int, const QList<model::IObject*>&, const QString&) override
    {
        ++values;
    }
    int available = 0;
    int values = 0;
};

class RefObserver : public model::IElementRefObserver
{
public:
    // Adds up the elements rather than the calls, so a duplicate registration would show as a
    // doubled sum.
    void onElementRefs(const QList<model::Element*>& elements) override { seen += elements.size(); }
    int seen = 0;
};

// Two models of the project: a storey container with two walls in the first, a slab in the
// second; project-level values live in the project repository.
struct TwoModels
{
    // The project is constructed on the global project and then also added to it. The slab gets no
    // container of its own, unlike the walls, which are placed in the storey.
    TwoModels()
        : project(&global)
    {
        global.addProject(&project);
        first = project.createModel(QStringLiteral("first"));
        second = project.createModel(QStringLiteral("second"));
        storey = first->addContainer(QStringLiteral("storey"));
        wall = first->addElement(QStringLiteral("wall"), storey);
        wall2 = first->addElement(QStringLiteral("wall2"), storey);
        slab = second->addElement(QStringLiteral("slab"));
    }

    // Members are destroyed in reverse order of declaration, so the global project must stand
    // before the project that refers to it.
    TestGlobalProject global;
    TestProject project;
    // Plain pointers to what the project and its models created; the fixture doesn't delete them.
    // After a test deletes a model or its objects, the matching pointers must not be followed.
    TestModel* first;
    TestModel* second;
    TestContainer* storey;
    TestElement* wall;
    TestElement* wall2;
    TestElement* slab;
};

} // namespace

// Property writes and type deletions share one scheme of answers that the tests rely on: 1 means
// done, 0 means not handled or nothing to do, and -1 means refused.
class TestProjects : public QObject
{
    Q_OBJECT

private slots:
    // Types registered by one test would otherwise still be found by the next, for example
    // "Colour", whose absence from the registry is checked after a deletion.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // --- Property access ---

    void readsThroughRepositoryProvidersAndAncestors()
    {
        TwoModels t;
        model::IProject& project = t.project;
        FixedProvider late(QStringLiteral("late"), 40, QStringLiteral("from 40"));
        FixedProvider early(QStringLiteral("early"), 20, QStringLiteral("from 20"));
        // Added in the opposite order of their ranks, so the answer "from 20" can come only from
        // sorting by rank and not from the order of adding.
        project.addPropertyProvider(&late, false);
        project.addPropertyProvider(&early, false);

        // Providers in rank order.
        QCOMPARE(textOf(project.getProperty(t.wall, "Shared", 2, false, nullptr)),
            QStringLiteral("from 20"));
        // The project repository comes first.
        project.getRepository()->setProperty(t.wall->getID(), text("Shared", "own"));
        QCOMPARE(textOf(project.getProperty(t.wall, "Shared", 2, false, nullptr)),
            QStringLiteral("own"));
        // A model answers for its own objects.
        t.first->getRepository()->setProperty(t.wall->getID(), text("Colour", "red"));
        QCOMPARE(textOf(project.getProperty(t.wall, "Colour", 2, false, nullptr)),
            QStringLiteral("red"));
        QCOMPARE(textOf(project.getProperty(t.slab, "Colour", 2, false, nullptr)),
            QStringLiteral("<none>"));

        // An inheritable value on the container reaches its elements only with `inherited`.
        t.first->getRepository()->setProperty(t.storey->getID(), text("Level", "2"));
        // Receives whether the value came from an ancestor. It is true after the first call below,
        // so the false after the second shows that a lookup finding nothing also resets it.
        bool inherited = false;
        QCOMPARE(textOf(project.getProperty(t.wall2, "Level", 2, true, &inherited)),
            QStringLiteral("2"));
        QVERIFY(inherited);
        QCOMPARE(textOf(project.getProperty(t.wall2, "Level", 2, false, &inherited)),
            QStringLiteral("<none>"));
        QVERIFY(!inherited);
        // The last argument registers the type as not inheritable, so the value stays with the
        // storey even when the caller asks for inherited values.
        t.first->getRepository()->setProperty(t.storey->getID(), text("Flat", "x", false));
        QVERIFY(!project.getProperty(t.wall2, "Flat", 2, true, &inherited));

        // Objects of another domain ask only the providers for foreign objects.
        TestElement foreign(QStringLiteral("task"), nullptr, 2);
        QVERIFY(!project.getProperty(&foreign, "Shared", 2, false, nullptr));
        // The providers are locals declared after the fixture and are destroyed before it.
        // Removing them first keeps the project from holding pointers to dead objects.
        project.removePropertyProvider(&late);
        project.removePropertyProvider(&early);
    }

    void writesGoToTheFirstProviderThatTakesThem()
    {
        TwoModels t;
        model::IProject& project = t.project;
        FixedProvider passes(QStringLiteral("passes"), 15, QString(), 0);
        FixedProvider takes(QStringLiteral("takes"), 20, QString(), 1);
        FixedProvider after(QStringLiteral("after"), 25, QString(), 1);
        // Again added against the rank order, so the walk must go by 15, 20, 25.
        project.addPropertyProvider(&after, false);
        project.addPropertyProvider(&takes, false);
        project.addPropertyProvider(&passes, false);

        // The provider at rank 15 is offered the write and answers 0, the one at 20 answers 1 and
        // ends the walk, and the one at 25 is not reached.
        QCOMPARE(project.setPropertyValue(t.wall->getID(), "Colour", 2, "blue"), 1);
        QCOMPARE(passes.writes, QStringList({"blue"}));
        QCOMPARE(takes.writes, QStringList({"blue"}));
        QVERIFY(after.writes.isEmpty());
        // A write that a provider took must not leave a second copy in the project's own
        // repository, because that copy would hide the provider's value on reading.
        QVERIFY(!project.getRepository()->getProperty(t.wall->getID(), "Colour", 2));

        // A value the project stores already is changed there, without asking the providers.
        project.getRepository()->setProperty(t.wall->getID(), text("Colour", "red"));
        QCOMPARE(project.setPropertyValue(t.wall->getID(), "Colour", 2, "green"), 1);
        // Still the single earlier write: "green" did not go past the project's repository.
        QCOMPARE(takes.writes.size(), 1);
        QCOMPARE(textOf(project.getRepository()->getProperty(t.wall->getID(), "Colour", 2)),
            QStringLiteral("green"));

        // Unknown objects are not handled; the counts are read-only.
        QCOMPARE(project.setPropertyValue(QStringLiteral("nobody"), "Colour", 2, "x"), 0);
        // Datatype 4 selects the computed count, which is refused with -1. That differs from the 0
        // for an unknown object, where nobody was responsible.
        QCOMPARE(project.setPropertyValue(t.wall->getID(), "zrCountLinkedObjects", 4, 3), -1);
        project.removePropertyProvider(&after);
        project.removePropertyProvider(&takes);
        project.removePropertyProvider(&passes);
    }

    void writesNobodyTakesAreStoredWithANewType()
    {
        TwoModels t;
        model::IProject& project = t.project;
        // With no provider taking it, the project registers the type and stores the value.
        QCOMPARE(project.setPropertyValue(t.wall->getID(), "Fresh", 5, 2.5), 1);
        const model::PropertyType* type = model::PropertyType::lookupByName("Fresh", 5);
        QVERIFY(type);
        // A type created on the fly is inheritable, so a value written to a container this way can
        // also reach the objects below it.
        QVERIFY(type->isInheritable());
        QCOMPARE(textOf(project.getRepository()->getProperty(t.wall->getID(), "Fresh", 5)),
            QStringLiteral("2.5"));
        // The same name as xs:string is not the count: handled like any property.
        QCOMPARE(project.setPropertyValue(t.wall->getID(), "zrCountLinkedObjects", 2, "a"), 1);
    }

    void emptyWrites()
    {
        TwoModels t;
        model::IProject& project = t.project;
        const QString id = t.wall->getID();
        // Nothing holds the value: nothing is done, and the answer says so.
        QCOMPARE(project.setPropertyValue(id, "Colour", 2, QString()), 0);

        // The models' values of the object go, and that is done.
        t.first->getRepository()->setProperty(id, text("Colour", "red"));
        // An empty value means removal. The project itself stores nothing here, yet the answer is
        // 1 because the first model had a value to give up.
        QCOMPARE(project.setPropertyValue(id, "Colour", 2, QString()), 1);
        QVERIFY(!t.first->getRepository()->getProperty(id, "Colour", 2));

        // A value of the project is removed.
        project.getRepository()->setProperty(id, text("Colour", "red"));
        // The same call with the value in the project's repository instead, which is the other
        // place a removal has to look.
        QCOMPARE(project.setPropertyValue(id, "Colour", 2, QString()), 1);
        QVERIFY(!project.getRepository()->getProperty(id, "Colour", 2));
    }

    void numbersAreReplacedTextsChangedInPlace()
    {
        TwoModels t;
        model::IProject& project = t.project;
        const QString id = t.wall->getID();
        project.getRepository()->setProperty(
            id, new model::PropertyDouble(1.5, registered("Width", 5)));
        project.getRepository()->setProperty(id, text("Note", "a"));
        // Both pointers are kept to compare identity later: a different address means the property
        // was replaced, the same address means it was changed in place.
        const model::IProperty* width = project.getRepository()->getProperty(id, "Width", 5);
        const model::IProperty* note = project.getRepository()->getProperty(id, "Note", 2);

        QVERIFY(project.setObjectPropertyValue(id, "Width", 5, "=SUM", false));
        const model::IProperty* formula = project.getRepository()->getProperty(id, "Width", 5);
        // A formula text doesn't fit a property that holds a double, so a new object takes its
        // place. The old pointer is compared here but not read, since its object may be gone.
        QVERIFY(formula != width);
        QCOMPARE(formula->toString(), QStringLiteral("=SUM"));
        QVERIFY(project.setObjectPropertyValue(id, "Note", 2, "b", false));
        // A string property takes the new text itself, so a pointer that a caller got earlier
        // stays good and shows "b".
        QCOMPARE(project.getRepository()->getProperty(id, "Note", 2), note);
        QCOMPARE(note->toString(), QStringLiteral("b"));

        // Without a value and without createType an unknown type is refused.
        QVERIFY(!project.setObjectPropertyValue(id, "Unknown", 2, "x", false));
        // Permission to create the type doesn't help when the object itself is unknown.
        QVERIFY(!project.setObjectPropertyValue(QStringLiteral("nobody"), "Note", 2, "x", true));
    }

    void linkProperties()
    {
        TwoModels t;
        model::IProject& project = t.project;
        model::ObjectToObjectSet* links = project.getLinkSet();
        const QDateTime time = QDateTime::currentDateTime();
        // The wall gets three links and the second wall one. The slab is only ever a target, which
        // gives the case of an object without links of its own.
        links->addLinks(t.wall, {t.wall2, t.slab, t.storey}, QStringLiteral("ann"), time);
        links->addLink(t.wall2, t.slab, QStringLiteral("bob"), time);

        // Computed answers stay valid while the caller holds several of them.
        const model::IProperty* three
            = project.getProperty(t.wall, "zrCountObjects", 4, false, nullptr);
        const model::IProperty* one
            = project.getProperty(t.wall2, "zrCountLinkedObjects", 4, false, nullptr);
        const model::IProperty* users
            = project.getProperty(t.wall, "zrSetCreatedBy", 2, false, nullptr);
        QVERIFY(three && one && users);
        QCOMPARE(three->getValue(), QVariant(3));
        QCOMPARE(one->getValue(), QVariant(1));
        // Each user name is followed by a semicolon, and three links made by the same user give
        // one entry, not three.
        QCOMPARE(users->toString(), QStringLiteral("ann;"));
        // Being the target of two links is not enough to get a list of users.
        QVERIFY(!project.getProperty(t.slab, "zrSetUpdatedBy", 2, false, nullptr));

        // No links: the stored value, if any.
        QVERIFY(!project.getProperty(t.slab, "zrCountObjects", 4, false, nullptr));
        // The type is fetched rather than registered, so the name and datatype are exactly those
        // the computed count uses. The stored 7 is then returned because there is no link to
        // count.
        project.getRepository()->setProperty(t.slab->getID(),
            new model::PropertyInt(7, model::PropertyType::lookupByName("zrCountObjects", 4)));
        QCOMPARE(textOf(project.getProperty(t.slab, "zrCountObjects", 4, false, nullptr)),
            QStringLiteral("7"));
        // Another datatype is not computed.
        QVERIFY(!project.getProperty(t.wall, "zrCountObjects", 5, false, nullptr));

        // A changed count updates the answer held.
        links->removeLink(t.wall, t.slab, QStringLiteral("ann"), time);
        // The same object is handed out again, now with 3 - 1 = 2. A caller holding the pointer
        // from before sees the new count without asking again.
        QCOMPARE(project.getProperty(t.wall, "zrCountObjects", 4, false, nullptr), three);
        QCOMPARE(three->getValue(), QVariant(2));
    }

    void propertyTypes()
    {
        TwoModels t;
        model::IProject& project = t.project;
        project.getRepository()->setProperty(t.wall->getID(), text("Note", "a"));
        t.second->getRepository()->setProperty(t.slab->getID(), text("Colour", "red"));

        QHash<QString, model::PropertyTypeKey> types;
        // Types are keyed by name and datatype joined with "##", so the same name with two
        // datatypes gives two entries.
        project.getPropertyTypes(model::DomainAll, types);
        QStringList keys = types.keys();
        // QHash keeps no order, so the keys must be sorted before they can be compared with a
        // fixed list.
        keys.sort();
        QCOMPARE(keys,
            QStringList({"Colour##xs:string", "Note##xs:string", "zrCountLinkedObjects##xs:int",
                "zrCountObjects##xs:int", "zrLinkRule##xs:string", "zrLinkRuleValue##xs:string",
                "zrSetCreatedBy##xs:string", "zrSetUpdatedBy##xs:string"}));
        types.clear();
        project.getPropertyTypes(model::DomainActivities, types);
        // Neither the stored nor the built-in types count as belonging to the activities domain.
        QVERIFY(types.isEmpty());

        project.getPropertyTypesOfObject(t.wall->getID(), model::DomainAll, types);
        QVERIFY(types.contains("zrCountLinkedObjects##xs:int"));
        // The list for one object has the linked-objects count but leaves this one out, although
        // the list for the whole project contains both.
        QVERIFY(!types.contains("zrCountObjects##xs:int"));
        QVERIFY(types.contains("Note##xs:string"));
        // The value sits on the slab, yet the type is offered for the wall too: the answer lists
        // types that can apply, not values that the object has.
        QVERIFY(types.contains("Colour##xs:string"));
    }

    void deletePropertyType()
    {
        TwoModels t;
        model::IProject& project = t.project;
        basic::ErrorCode error;
        int deleted = -1;
        // Computed link properties are refused with -1, whereas a type that has nothing to delete
        // gives 0.
        QCOMPARE(project.deletePropertyType(error, {"zrCountObjects", 4}, 1, deleted), -1);
        QCOMPARE(project.deletePropertyType(error, {"zrSetUpdatedBy", 2}, 1, deleted), -1);
        QCOMPARE(project.deletePropertyType(error, {"Colour", 2}, 2, deleted), 0);
        // This count answers 0 and not -1, unlike the two computed properties above, so the
        // computed properties are not all refused alike.
        QCOMPARE(project.deletePropertyType(error, {"zrCountLinkedObjects", 4}, 1, deleted), 0);
        // The link rules refuse their own properties.
        QCOMPARE(project.deletePropertyType(error, {"zrLinkRule", 2}, 1, deleted), -1);

        // Every model deletes its values of the type; the type leaves the registry when no
        // domain uses it any more.
        t.first->getRepository()->setProperty(t.wall->getID(), text("Colour", "red"));
        t.second->getRepository()->setProperty(t.slab->getID(), text("Colour", "blue"));
        QCOMPARE(project.deletePropertyType(error, {"Colour", 2}, 1, deleted), 1);
        // The count adds up over the models: one value in the first and one in the second.
        QCOMPARE(deleted, 2);
        QVERIFY(!model::PropertyType::lookupByName("Colour", 2));
    }

    void deletePropertyValues()
    {
        TwoModels t;
        model::IProject& project = t.project;
        t.first->getRepository()->setProperty(t.wall->getID(), text("Colour", "red"));
        t.first->getRepository()->setProperty(t.wall2->getID(), text("Colour", "red"));
        project.getRepository()->setProperty(t.slab->getID(), text("Colour", "x"));
        QList<model::IModel*> models;
        // The 2 covers the values of both walls in the first model. The value in the project's
        // repository is deleted as well, as the last check shows, but adds nothing to the number
        // or to the list of models.
        QCOMPARE(project.deletePropertyValues({"Colour##xs:string"}, models), 2);
        QCOMPARE(models, QList<model::IModel*>({t.first}));
        QCOMPARE(project.getRepository()->propertyCount(), 0);
    }

    // --- Status ---

    void statusSignalsAreBatchedPerTick()
    {
        TwoModels t;
        TestProject& project = t.project;
        // Collects signal names in the order they arrive. The second slot on the selection signal
        // copies the project's own log at that moment, which shows that onSelectionChanged had run
        // before the signal went out.
        QStringList order;
        connect(&project, &model::IProject::selectionChangeFinished, this,
            [&] { order << "selection"; });
        connect(&project, &model::IProject::visibilityChangeFinished, this,
            [&] { order << "visibility"; });
        connect(&project, &model::IProject::lockChangeFinished, this, [&] { order << "lock"; });
        connect(&project, &model::IProject::selectionChangeFinished, this,
            [&] { order << project.log; });

        // Ten changes that end with the wall unselected, as the last i is 9. One signal still
        // follows, because any change in between marks the selection as changed.
        for (int i = 0; i < 10; ++i)
            project.setSelected(t.wall, i % 2 == 0);
        project.setWired(t.slab, true);
        // Nothing goes out until the tick, however many changes have been made.
        QVERIFY(order.isEmpty());
        project.updateTick(0.016);
        QCOMPARE(order, QStringList({"selection", "onSelectionChanged"}));
        // The first tick used up the pending change, so an idle tick adds nothing.
        project.updateTick(0.016);
        QCOMPARE(order.size(), 2);
        // The status itself is set on the object; batching concerns the signals.
        QVERIFY(t.slab->isWired());

        order.clear();
        // The slot copies the whole log each time, so old entries would turn up again in the next
        // comparison.
        project.log.clear();
        // Made as lock, visibility, selection but announced as selection, visibility, lock: the
        // order of the signals is fixed and doesn't follow the calls. Hiding the slab twice still
        // gives one signal.
        project.setLocked(t.wall, true);
        project.setVisible(t.slab, false);
        project.setSelected(t.wall2, true);
        project.setVisible(t.slab, false);
        // Delivers what is pending at once, without waiting for a tick.
        project.forceUpdate();
        QCOMPARE(order, QStringList({"selection", "onSelectionChanged", "visibility", "lock"}));

        // A receiver that changes the selection again gets its signal on the next tick.
        order.clear();
        project.log.clear();
        bool reselect = true;
        // Connected last and therefore run last. The exchange lets it act only once; otherwise it
        // could ask for a further signal on every tick.
        connect(&project, &model::IProject::selectionChangeFinished, this, [&] {
            if (std::exchange(reselect, false))
                project.setSelected(t.wall2, false);
        });
        project.setSelected(t.wall, true);
        project.updateTick(0.016);
        QCOMPARE(order, QStringList({"selection", "onSelectionChanged"}));
        project.updateTick(0.016);
        // One entry from the first tick and one from the second. A flag cleared after the signal
        // instead of before it would lose the change made by the receiver.
        QCOMPARE(order.count("selection"), 2);
    }

    void statusQueries()
    {
        TwoModels t;
        TestProject& project = t.project;
        project.setVisible(t.wall, false);
        project.setSelected(t.slab, true);
        project.setLocked(t.wall2, true);
        // These queries answer 1 or -1, not a bool. Since -1 converts to true, callers have to
        // compare the number and not test it directly.
        QCOMPARE(project.isVisible(t.wall), -1);
        QCOMPARE(project.isVisible(t.slab), 1);
        QCOMPARE(project.isSelected(t.wall), -1);
        QCOMPARE(project.isLocked(t.wall2), 1);
        QCOMPARE(project.isWired(t.wall2), -1);

        QSet<model::Element*> hidden;
        project.getHiddenObjects(hidden);
        QCOMPARE(hidden, QSet<model::Element*>({t.wall}));
        QSet<model::Element*> visible;
        project.getVisibleObjects(visible);
        QCOMPARE(visible.size(), 5); // two model roots, storey, wall2, slab
        QVERIFY(project.hasSelectedObjects());
        QVERIFY(project.hasLockedObjects());
        QVERIFY(!project.hasWiredObjects());

        QList<model::IContainerObject*> shown;
        // The start container is not part of the result, and the hidden wall is left out while its
        // sibling stays.
        project.collectVisibleTreeItems(t.first->getRootContainer(), shown);
        QCOMPARE(shown, QList<model::IContainerObject*>({t.storey, t.wall2}));

        // Depth limits: the storey's children lie at depth 3 below the project root.
        QSet<model::Element*> shallow;
        // The model roots lie at depth 1, the storey at 2 and the walls at 3, so a limit of 2
        // still takes the storey in.
        project.collectObjectsByStatus(
            project.root(), shallow, model::IStatusObject::Visible, true, 2);
        QVERIFY(shallow.contains(t.storey));
        QVERIFY(!shallow.contains(t.wall2));

        project.hideAll();
        QVERIFY(!project.hasVisibleObjects());
        QSignalSpy filterChanged(project.getFilterModel(), &model::FilterModel::filterChanged);
        // Showing everything again announces the filter once, not once per object.
        project.showAll();
        QCOMPARE(filterChanged.count(), 1);
        // The expected set comes from the project itself, so the wall hidden at the start must be
        // back along with everything that hideAll hid.
        QSet<model::Element*> all;
        project.getAllElements(all);
        QSet<model::Element*> shownAgain;
        project.getVisibleObjects(shownAgain);
        QCOMPARE(shownAgain, all);

        // An empty list doesn't clear the selection: the slab selected at the start is still the
        // only one.
        project.setSelectedList({}, true);
        QSet<model::Element*> selected;
        project.getSelectedObjects(selected);
        QCOMPARE(selected, QSet<model::Element*>({t.slab}));
    }

    // --- Models and holds ---

    void modelsAndObservers()
    {
        TwoModels t;
        TestProject& project = t.project;
        ProjectObserver observer;
        // Registered after the fixture has made its two models, so the log starts with the third.
        project.observers().append(&observer);
        Consumer consumer;
        consumer.addPropertyProvider(&project, false);

        TestModel* third = project.createModel(QStringLiteral("third"));
        QCOMPARE(observer.log, QStringList({"added third"}));
        QCOMPARE(consumer.available, 1);
        QCOMPARE(project.getModelIDs().size(), 3);
        QCOMPARE(project.getModelsByName(QStringLiteral("third")), QList<model::IModel*>({third}));
        QCOMPARE(project.getModel(third->getID()), third);
        model::IModel* found = nullptr;
        // The model is handed back through the second argument, which may be null when the caller
        // wants just the yes or no, as in the check on the storey.
        QVERIFY(project.isModelRoot(third->getRootContainer(), &found));
        QCOMPARE(found, third);
        QVERIFY(!project.isModelRoot(t.storey, nullptr));

        // Index 5 lies outside the three models, so the call leaves the order alone.
        project.swapModels(0, 5);
        QCOMPARE(project.getModels().first(), t.first);
        // Exchanges the two places and doesn't shift the rest: first, second, third becomes third,
        // second, first.
        project.swapModels(2, 0);
        QCOMPARE(project.getModels().first(), third);
        QCOMPARE(project.getModels().last(), t.first);

        // A hold of the project's notifications delivers the sets once, at the outermost end.
        observer.log.clear();
        // Holds are counted, so two calls need two releases and the log stays empty after the
        // first of them.
        project.holdNotifications();
        project.holdNotifications();
        TestModel* fourth = project.createModel(QStringLiteral("fourth"));
        project.deleteModel(third);
        project.releaseNotifications();
        QVERIFY(observer.log.isEmpty());
        project.releaseNotifications();
        // One model came and one went during the hold, so each set has one member and no single
        // "added" or "removed" entry appears. Three models plus one minus one leaves three.
        QCOMPARE(observer.log, QStringList({"modelsAdded 1", "modelsRemoved 1"}));
        QCOMPARE(project.getModels().size(), 3);
        QVERIFY(project.getModels().contains(fourth));
        project.observers().removeAll(&observer);
    }

    void findObject()
    {
        TwoModels t;
        TestProject& project = t.project;
        model::IModel* model = nullptr;
        QCOMPARE(project.findObject(t.slab->getID(), &model), t.slab);
        QCOMPARE(model, t.second);
        QCOMPARE(project.getModelOfObject(t.wall), t.first);

        // Carries the slab's ID on purpose, so the lookup has two candidates and must prefer the
        // one in the project's repository.
        TestElement projectLevel(t.slab->getID(), nullptr);
        project.getRepository()->addObject(&projectLevel);
        QCOMPARE(project.findObject(t.slab->getID(), &model), &projectLevel);
        // The pointer still held the second model from the earlier call. Null shows that the
        // lookup writes it even when the object belongs to no model.
        QVERIFY(!model);
        QVERIFY(!project.findObject(QStringLiteral("nobody"), &model));
        // The element lives on the stack and has to leave the repository before the function ends.
        project.getRepository()->removeObject(&projectLevel);
    }

    void modelRootReplacement()
    {
        TwoModels t;
        TestProject& project = t.project;
        model::IContainer* old = t.second->getRootContainer();
        // Setting the container that is already the root changes nothing and returns it.
        QCOMPARE(project.setModelRootContainer(t.second, old), old);
        auto* replacement = new TestContainer(QStringLiteral("new root"), nullptr);
        QCOMPARE(project.setModelRootContainer(t.second, replacement), replacement);
        // The project's tree must follow the swap; otherwise the hierarchy would go on showing the
        // old root next to the new one.
        QCOMPARE(project.root()->indexOf(old), -1);
        QVERIFY(project.root()->indexOf(replacement) >= 0);
        // The replaced root is no longer in the tree, so the test frees it. The slab still hangs
        // below it and is taken out of the repository first, then the children are deleted, then
        // the root.
        t.second->getRepository()->removeObject(t.slab);
        old->deleteChildren();
        delete old;
    }

    void updateLockHoldsOnce()
    {
        TwoModels t;
        TestProject& project = t.project;
        RepositoryLog log;
        t.first->getRepository()->addObserver(&log);
        {
            model::ProjectUpdateLock lock;
            lock.lock(&project);
            // A second lock on the same project adds no further hold, so the end of the scope has
            // just one to release.
            lock.lock(&project);
            QVERIFY(lock.isLocked(&project));
            QCOMPARE(project.updateHoldCount(), 1);
            // The hold on the project extends to its repository, and, as the empty log shows, to
            // those of its models.
            QCOMPARE(project.getRepository()->updateHoldCount(), 1);
            t.first->addElement(QStringLiteral("a"));
            t.first->addElement(QStringLiteral("b"));
            QVERIFY(log.log.isEmpty());
        }
        // Leaving the scope releases the hold, and the two additions arrive as one set with no
        // single entries.
        QCOMPARE(log.log, QStringList({"objectsAdded 2"}));
        QCOMPARE(project.updateHoldCount(), 0);
        QCOMPARE(project.getRepository()->updateHoldCount(), 0);
        t.first->getRepository()->removeObserver(&log);
    }

    void removeModelTakesItsObjectsOut()
    {
        TwoModels t;
        TestProject& project = t.project;
        const QDateTime time = QDateTime::currentDateTime();
        // The link runs from the model that stays to the one that goes, so a leftover would show
        // up as a count on the slab.
        project.getLinkSet()->addLink(t.slab, t.wall, QStringLiteral("ann"), time);
        project.getRepository()->setProperty(t.wall->getID(), text("Note", "a"));
        t.first->getRepository()->setProperty(t.wall->getID(), text("Colour", "red"));
        // Placed directly under the project root but standing for an object of the first model, so
        // it has to go with that model.
        auto* proxy = new model::HierarchyProxy(project.root());
        proxy->setObject(t.wall);
        ProjectObserver observer;
        project.observers().append(&observer);

        project.deleteModel(t.first);
        QCOMPARE(observer.log, QStringList({"removed first"}));
        QCOMPARE(project.getModels(), QList<model::IModel*>({t.second}));
        QCOMPARE(project.getLinkSet()->countLinkedObjects(t.slab), 0);
        QCOMPARE(project.getRepository()->propertyCount(), 0);
        // Two model roots and the proxy made three children; only the second model's root remains.
        QCOMPARE(project.root()->childCount(), 1);
        // Models also serve as property providers, so a deleted one must leave that list or later
        // lookups would still call it.
        QVERIFY(!project.getPropertyProviders().contains(t.first));
        project.observers().removeAll(&observer);
    }

    void deleteObjectsAcrossTheProject()
    {
        TwoModels t;
        TestProject& project = t.project;
        t.first->getRepository()->setProperty(t.wall->getID(), text("Colour", "red"));
        project.getLinkSet()->addLink(t.slab, t.wall, QStringLiteral("ann"), QDateTime());
        auto* proxy = new model::HierarchyProxy(project.root());
        proxy->setObject(t.wall);

        // Names the storey alone. The result 3 counts it together with the two walls below it.
        QSet<model::IContainerObject*> nodes {t.storey};
        QCOMPARE(t.global.deleteObjects(nodes), 3);
        // The caller's set is emptied, so no pointers to deleted objects are left in it.
        QVERIFY(nodes.isEmpty());
        QCOMPARE(t.first->getRepository()->objectCount(), 0);
        QCOMPARE(t.first->getRepository()->propertyCount(), 0);
        QCOMPARE(project.getLinkSet()->countLinkedObjects(t.slab), 0);
        // The proxy of the deleted wall is gone, while both model roots stay, even the one that is
        // now empty.
        QCOMPARE(project.root()->childCount(), 2);
        QCOMPARE(t.first->getRootContainer()->childCount(), 0);
    }

    void resetEmptiesTheProject()
    {
        TwoModels t;
        TestProject& project = t.project;
        ProjectObserver observer;
        project.observers().append(&observer);
        project.getRepository()->setProperty(t.wall->getID(), text("Note", "a"));
        project.reset();
        QVERIFY(project.getModels().isEmpty());
        // The global project is told about both removed models.
        QCOMPARE(t.global.removedModels.size(), 2);
        QCOMPARE(project.getRepository()->propertyCount(), 0);
        QCOMPARE(project.root()->childCount(), 0);
        // Comes after whatever the removal of the models logged, so an observer that hears it
        // finds the project already empty.
        QCOMPARE(observer.log.last(), QStringLiteral("reset"));
        project.observers().removeAll(&observer);
    }

    // --- Hierarchy ---

    void nestedResets()
    {
        TwoModels t;
        model::IObjectHierarchy* hierarchy = t.project.getObjectHierarchy();
        QSignalSpy aboutToReset(hierarchy, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy reset(hierarchy, &QAbstractItemModel::modelReset);
        QSignalSpy finished(hierarchy, &model::IObjectHierarchy::modelResetFinished);
        // Finishing without a start is ignored, and so is the surplus call further down. If the
        // depth fell below zero, a later start would no longer begin a reset.
        hierarchy->finishReset();
        QCOMPARE(finished.count(), 0);
        hierarchy->startReset();
        hierarchy->startReset();
        hierarchy->finishReset();
        // The inner finish only lowers the depth. The outer one ends the reset, so two starts give
        // one pair of Qt reset signals.
        QCOMPARE(reset.count(), 0);
        hierarchy->finishReset();
        hierarchy->finishReset();
        QCOMPARE(aboutToReset.count(), 1);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(finished.count(), 1);

        // The top rows are the models, here two. The project root has no index of its own, which
        // is why the parent of a model's row is invalid.
        QCOMPARE(hierarchy->rowCount(), 2);
        const QModelIndex first = hierarchy->index(0, 0);
        QCOMPARE(hierarchy->data(first).toString(), QStringLiteral("first"));
        const QModelIndex storey = hierarchy->index(0, 0, first);
        QCOMPARE(hierarchy->data(storey).toString(), QStringLiteral("storey"));
        QCOMPARE(hierarchy->parent(storey), first);
        QCOMPARE(hierarchy->rowCount(storey), 2);
        QVERIFY(!hierarchy->parent(first).isValid());
    }

    void evaluateFormulasAndModified()
    {
        TwoModels t;
        model::IObjectHierarchy* hierarchy = t.project.getObjectHierarchy();
        QSignalSpy dataChanged(hierarchy, &QAbstractItemModel::dataChanged);
        QSignalSpy announced(hierarchy, &model::IObjectHierarchy::evaluateFormulasChanged);
        hierarchy->setEvaluateFormulas(true, false);
        // Setting the same value again causes no second repaint. The false as second argument
        // keeps the change from being announced.
        hierarchy->setEvaluateFormulas(true, false);
        QCOMPARE(dataChanged.count(), 1);
        QCOMPARE(announced.count(), 0);
        hierarchy->clear();
        // Clearing the hierarchy also switches formula evaluation off, again without an
        // announcement.
        QVERIFY(!hierarchy->isEvaluateFormulas());
        QCOMPARE(announced.count(), 0);
        hierarchy->setEvaluateFormulas(true, true);
        QCOMPARE(announced.count(), 1);

        // Building the fixture may have marked the model already, so the mark is cleared to make
        // sure that the next call sets it.
        t.second->getMetaData().clearModified();
        hierarchy->setObjectModified(t.slab);
        QVERIFY(t.second->getMetaData().isModified());

        // Every status change repaints.
        dataChanged.clear();
        t.project.setVisible(t.slab, false);
        t.project.setSelected(t.slab, true);
        // Two status changes give two repaints, one each, even with a tick of zero length.
        t.project.updateTick(0);
        QCOMPARE(dataChanged.count(), 2);
    }

    // --- Project services ---

    void projectFaces()
    {
        TestProject project;
        QVERIFY(project.inherits("model::IProject"));
        // A class with several bases has a different address for each of them. Both casts must
        // arrive at the same one, or callers using qobject_cast would work on a wrong pointer.
        QCOMPARE(qobject_cast<model::IObject*>(&project), static_cast<model::IObject*>(&project));
        QCOMPARE(qobject_cast<model::IPropertyProvider*>(&project),
            static_cast<model::IPropertyProvider*>(&project));
        QCOMPARE(project.getProviderRank(), 30);
        QCOMPARE(project.getType(), 1);
        QCOMPARE(project.getID().size(), 36);
        // The link rules stand first in both lists without having been added by the test.
        QCOMPARE(project.getPropertyProviders().first(), project.getLinkRuleModel());
        QCOMPARE(project.getForeignPropertyProviders().first(), project.getLinkRuleModel());
        QCOMPARE(project.addCapabilities(0x4), 0x4);
        // Capabilities add up and the call returns the total: 0x4 with 0x1 gives 0x5.
        QCOMPARE(project.addCapabilities(0x1), 0x5);

        QScriptEngine* engine = project.getScriptEngine();
        // A second request returns the same engine, so whatever scripts define in it is still
        // there on the next use.
        QCOMPARE(project.getScriptEngine(), engine);
        QCOMPARE(engine->evaluate(QStringLiteral("1 + 2")).toInt32(), 3);

        const model::DomainNames& names = project.domainNames();
        QCOMPARE(QStringList({names.key, names.displayName, names.itemName, names.itemsName,
                     names.itemsDativeName}),
            QStringList(
                {"generic", "generic Domain", "generic Item", "generic Items", "generic Items"}));
        project.suppliesDomainNames = true;
        // The generic names apply until the project supplies its own. The switch takes effect on
        // the next call.
        QCOMPARE(project.domainNames().key, QStringLiteral("domainTest"));
    }

    void linkSetChangesReachConsumers()
    {
        TwoModels t;
        Consumer consumer;
        consumer.addPropertyProvider(&t.project, false);
        model::ObjectToObjectSet* links = t.project.getLinkSet();
        // Two links added inside one transaction reach the consumer as one change of values.
        links->startTransaction();
        links->addLink(t.wall, t.slab, QStringLiteral("ann"), QDateTime());
        links->addLink(t.wall2, t.slab, QStringLiteral("ann"), QDateTime());
        links->finishTransaction();
        QCOMPARE(consumer.values, 1);
    }

    void linkRuleModel()
    {
        TwoModels t;
        model::LinkRuleModel* rules = t.project.getLinkRuleModel();
        QCOMPARE(rules->getProviderName(), QStringLiteral("LinkRules (geometry-###)"));
        // The three refusals differ: the computed value can't be written and gives -1, a foreign
        // property gives 0 so that others may handle it, and an unknown rule name gives -1.
        QCOMPARE(rules->setPropertyValue(t.wall->getID(), "zrLinkRuleValue", 2, "x"), -1);
        QCOMPARE(rules->setPropertyValue(t.wall->getID(), "Other", 2, "x"), 0);
        QCOMPARE(rules->setPropertyValue(t.wall->getID(), "zrLinkRule", 2, "no such rule"), -1);
        QSignalSpy removed(rules, &model::LinkRuleModel::linkruleRemovedFromElement);
        // Cleared first, so the mark checked at the end can come only from removing the rule.
        t.first->getMetaData().clearModified();
        // Empty text takes the rule off the element. The wall had none here, yet the signal is
        // sent and the model is marked as modified.
        QCOMPARE(rules->setPropertyValue(t.wall->getID(), "zrLinkRule", 2, QString()), 1);
        QCOMPARE(removed.count(), 1);
        QVERIFY(t.first->getMetaData().isModified());
    }

    void servicesInterfaces()
    {
        model::ObjectWrapper empty;
        // A wrapper without an object answers with empty strings instead of following a null
        // pointer.
        QCOMPARE(empty.ID(), QString());
        QCOMPARE(empty.name(), QString());
        TestElement wall(QStringLiteral("wall"), nullptr);
        // Works without a project for ID and name. Both are "wall" because the test element uses
        // its one string for the two.
        model::ObjectWrapper wrapper(nullptr, &wall);
        QCOMPARE(wrapper.name(), QStringLiteral("wall"));
        QCOMPARE(wrapper.ID(), QStringLiteral("wall"));

        model::IElementRefObservable observable;
        RefObserver observer;
        observable.addElementRefObserver(&observer);
        // Adding the same observer again is ignored, so the count stays 1 and it hears of the
        // element once.
        observable.addElementRefObserver(&observer);
        QCOMPARE(observable.getElementRefObserverCount(), 1);
        // Returns the number of observers told, not the number of elements, so it drops to 0 once
        // the observer is removed.
        QCOMPARE(observable.notifyElementRefObservers({&wall}), 1);
        QCOMPARE(observer.seen, 1);
        QCOMPARE(observable.removeElementRefObserver(&observer), 1);
        QCOMPARE(observable.notifyElementRefObservers({&wall}), 0);
    }

    void storedMasks()
    {
        using namespace model::storedMask;
        // The second mask must lie wholly in the first: 0x5 is part of 0x7, but 0x7 has the bit
        // 0x2 that 0x5 lacks, so the reverse fails.
        QVERIFY(containsAll(0x7, 0x5));
        QVERIFY(!containsAll(0x5, 0x7));
        QVERIFY(containsMask(0x7, 0x3));
        // One shared bit is enough: 0x1 and 0x3 have 0x1 in common, while 0x4 and 0x3 share
        // nothing.
        QVERIFY(containsAnyDomain(0x1, 0x3));
        QVERIFY(!containsAnyDomain(0x4, 0x3));
        // 0x9 is 0x1 with 0x8, and the two names are joined with a semicolon in order of rising
        // bits.
        QCOMPARE(toText(0x9), QStringLiteral("geometry;building"));
        int mask = 0;
        // The mask is both returned and written to the first argument, so the two checks compare
        // the same value.
        QCOMPARE(fromText(mask, QStringLiteral("activities;documents")), 0x6);
        QCOMPARE(mask, 0x6);
    }
};

VELMAR_TEST(TestProjects)
#include "tst_project.moc"
