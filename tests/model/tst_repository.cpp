/*
 * Drives model::Repository through its public calls and compares the answers with values worked
 * out by hand: identifier and type indices, ownership of stored values, update holds, observer
 * notices, inheritance along the container tree, and values stored without a value object. Small
 * helper types supply the input: elements to register, a recorder that turns notices into lines of
 * text, and a value that counts its destructions. Property types live in a registry that outlasts
 * a single case, so init resets it and the destruction counter before each test function and data
 * row. The repository holds plain pointers to elements, so the cases keep the elements themselves,
 * on the stack or in small container trees that are deleted at the end.
 */
#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/repository.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <malloc.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>

namespace {

// The plainest element that can be registered. It holds no children, so trees in the cases end in
// it.
class Leaf : public model::Element
{
public:
    // IContainerObject is a virtual base, so the most derived class has to construct it, and any
    // arguments Element would pass to it are ignored. The id serves as the name too, which lets a
    // recorded name be compared directly with an identifier.
    explicit Leaf(const QString& id, model::IContainer* parent = nullptr)
        : model::IContainerObject(parent, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
};

// A container that is an element, as domain folders are.
class Folder : public model::Element, public model::IContainer
{
public:
    // Element and IContainer share one IContainerObject, constructed here with the parent. A
    // Folder therefore has a single place in the tree, whether it is reached as an element or as a
    // container.
    explicit Folder(const QString& id, model::IContainer* parent = nullptr)
        : model::IContainerObject(parent, true)
        , model::Element(id, id)
    {
    }
    int getType() const override { return 1; }
    // Forwards to the container's own rule by its qualified name, so a Folder takes the same child
    // types as a plain container.
    bool acceptsChildType(const QString& type) const override
    {
        return model::IContainer::acceptsChildType(type);
    }
};

// A text value that counts its destructions.
class Tracked : public model::PropertyString
{
public:
    Tracked(const QString& text, model::PropertyType* type)
        : model::PropertyString(text, type)
    {
    }
    ~Tracked() override { ++destroyed; }
    // Shared by all instances. Cases compare it with absolute numbers, which works because init
    // puts it back to zero first.
    static int destroyed;
};

int Tracked::destroyed = 0;

// A QSet has no fixed order, so the names are sorted before joining: b and a give "a,b" in any
// run. An empty set gives an empty text, which the recorder shows as "[]".
QString names(const QSet<model::Element*>& objects)
{
    QStringList list;
    for (const model::Element* object : objects)
        list << object->getName();
    list.sort();
    return list.join(QLatin1Char(','));
}

// Writes every notification as one line, prefixed with the observer's tag.
class Recorder : public model::IRepositoryObserver
{
public:
    // The recorder keeps a reference to the list, which therefore has to outlive it. Several
    // recorders may write into one list under different tags; the order of the lines then shows
    // the order in which the observers were told.
    Recorder(QStringList& log, const QString& tag = QString())
        : m_log(log)
        , m_tag(tag)
    {
    }
    void objectAdded(model::Repository*, model::Element* object) override
    {
        write(QStringLiteral("added ") + object->getName());
    }
    void objectRemoved(model::Repository*, model::Element* object) override
    {
        write(QStringLiteral("removed ") + object->getName());
    }
    void repositoryCleared(model::Repository*) override { write(QStringLiteral("cleared")); }
    void propertyTypesChanged(model::Repository*) override { write(QStringLiteral("types")); }
    void objectsAdded(model::Repository*, const QSet<model::Element*>& objects) override
    {
        write(QStringLiteral("objectsAdded [%1]").arg(names(objects)));
    }
    void objectsRemoved(model::Repository*, const QSet<model::Element*>& objects) override
    {
        write(QStringLiteral("objectsRemoved [%1]").arg(names(objects)));
    }

private:
    void write(const QString& line) { m_log << m_tag + line; }

    QStringList& m_log;
    QString m_tag;
};

// Notes each announcement of changed types as provider name and change number, for example
// "Repository@1". Changes of values are ignored.
class Consumer : public model::IPropertyConsumer
{
public:
    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override
    {
        available << QStringLiteral("%1@%2").arg(providerName).arg(changeNumber);
    }
    void onPropertyValuesChanged(int, const QList<model::IObject*>&, const QString&) override { }
    QStringList available;
};

// Keeps the message texts for comparison and drops the fractions.
class Progress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    QStringList messages;
};

// Registers a type with the fixed arguments the cases do not care about. Name and data type
// together form the key by which the repository finds the type, such as "Height##xs:double" for a
// double named Height.
model::PropertyType* registered(const QString& name, int dataType, bool inheritable = true)
{
    return model::PropertyType::registerType(name, dataType, 1, QString(), inheritable, QString());
}

// Returns a value made with new and owned by nobody yet: the caller passes it to setProperty or
// holds it in a smart pointer. The inheritable flag goes to the type, not to the value, so within
// a case a name is used with one setting.
model::IProperty* text(const QString& name, const QString& value, bool inheritable = true)
{
    return new model::PropertyString(value, registered(name, model::DataTypeString, inheritable));
}

model::IProperty* number(const QString& name, double value)
{
    return new model::PropertyDouble(value, registered(name, model::DataTypeDouble));
}

QString textOf(const model::IProperty* value)
{
    return value ? value->getValue().toString() : QStringLiteral("<none>");
}

QStringList sorted(const QSet<QString>& set)
{
    QStringList list = set.values();
    list.sort();
    return list;
}

} // namespace

// Qt Test runs the private slots as test functions. One whose name ends in _data fills the table
// for the function of the same name, which then runs once for each row and reads the row with
// QFETCH.
class TestRepository : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees the
    // types or counts of another.
    void init()
    {
        testSupport::resetSingletons();
        Tracked::destroyed = 0;
    }
    // The registry holds the types of the last case until it is reset.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // A wanted identifier that is taken gets the first free number appended. The second "t"
    // becomes "t:2"; a wanted "t:2" is then taken itself and becomes "t:2:2"; the third "t" passes
    // over "t:2" and becomes "t:3".
    void fileIdentifiersNeverDisplaceAnObject()
    {
        model::Repository repository;
        model::FileObjectIds ids;
        // The repository keeps the leaves' addresses. Holding each leaf through a pointer keeps
        // its address the same when the vector grows and moves its elements.
        std::vector<std::unique_ptr<Leaf>> leaves;
        // Registers the leaf at once, so its identifier is held by an object when the next one is
        // asked for.
        const auto add = [&](const QString& id) {
            leaves.push_back(std::make_unique<Leaf>(ids.unique(repository, id)));
            repository.addObject(leaves.back().get());
            return leaves.back()->getID();
        };
        QCOMPARE(add("t"), QString("t"));
        QCOMPARE(add("t"), QString("t:2"));
        QCOMPARE(add("t:2"), QString("t:2:2"));
        QCOMPARE(add("t"), QString("t:3"));
        QCOMPARE(add("u"), QString("u"));
        // An empty identifier is replaced by a made-up one. Its form is left open; it must not be
        // empty, and a second request must give a different one.
        const QString fresh = add(QString());
        QVERIFY(!fresh.isEmpty());
        QCOMPARE(add(QString()) == fresh, false);
        // Looks up all leaves again at the end: an identifier given twice would have put a later
        // leaf in the place of an earlier one.
        for (const auto& leaf : leaves)
            QCOMPARE(repository.getObject(leaf->getID()), leaf.get());
        // Identifiers held outside the repository count as taken too.
        const auto elsewhere = [](const QString& id) { return id == QLatin1String("v"); };
        // The repository has no object "v", yet the predicate reports it as held, so the numbered
        // form is given. "w" passes both checks and stays as it is.
        QCOMPARE(ids.unique(repository, "v", elsewhere), QString("v:2"));
        QCOMPARE(ids.unique(repository, "w", elsewhere), QString("w"));
    }

    // An identifier replaced after the object was made: the object that holds the identifier
    // keeps it and its place, the renamed one gets the numbered form and, when it was
    // registered, is found under its new identifier with its values.
    void renamesNeverTakeAHeldIdentifier_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("target");
        // When set, the holder of "h" is passed as the object about to be replaced, and its hold
        // on the identifier does not count.
        QTest::addColumn<bool>("holderReplaced");
        QTest::addColumn<QString>("given");
        QTest::newRow("free, registered") << true << "n" << false << "n";
        QTest::newRow("free, not registered") << false << "n" << false << "n";
        QTest::newRow("held, registered") << true << "h" << false << "h:2";
        QTest::newRow("held, not registered") << false << "h" << false << "h:2";
        // The renamed leaf gets "h" although the holder has it too. As the renamed leaf is not
        // registered, the two do not compete for the place in the repository.
        QTest::newRow("held by the object replaced") << false << "h" << true << "h";
        QTest::newRow("its own") << true << "e" << false << "e";
    }
    void renamesNeverTakeAHeldIdentifier()
    {
        QFETCH(bool, registered);
        QFETCH(QString, target);
        QFETCH(bool, holderReplaced);
        QFETCH(QString, given);
        model::Repository repository;
        Leaf holder(QStringLiteral("h"));
        Leaf renamed(QStringLiteral("e"));
        repository.addObject(&holder);
        if (registered) {
            repository.addObject(&renamed);
            // Stored under the old identifier before the change, to show that the values move
            // along to the new one.
            repository.setProperty(QStringLiteral("e"), text(QStringLiteral("Name"), "e's"));
        }
        // The call returns the identifier actually given, which may differ from the target. With
        // "h" held by another leaf the answer is "h:2".
        QCOMPARE(
            model::changeObjectId(repository, &renamed, target, holderReplaced ? &holder : nullptr),
            given);
        QCOMPARE(renamed.getID(), given);
        QCOMPARE(holder.getID(), QStringLiteral("h"));
        if (!holderReplaced)
            QCOMPARE(repository.getObject(QStringLiteral("h")), &holder);
        // Who stands under the given identifier: the renamed leaf if it was registered, the holder
        // if its "h" was shared out, and otherwise no object, since a rename does not register a
        // leaf that was not registered before.
        model::Element* found = registered ? &renamed : holderReplaced ? &holder : nullptr;
        QCOMPARE(repository.getObject(given), found);
        if (registered) {
            QCOMPARE(repository.objectCount(), 2);
            QCOMPARE(textOf(repository.getProperty(
                         given, QStringLiteral("Name"), model::DataTypeString)),
                QStringLiteral("e's"));
        }
        // The old identifier must find nothing, except in the row where the target is the leaf's
        // own identifier and "e" remains in use.
        if (given != QLatin1String("e"))
            QCOMPARE(
                repository.getObject(QStringLiteral("e")), static_cast<model::Element*>(nullptr));
        // The leaves are declared after the repository and so are destroyed before it. They are
        // taken out while they still exist, lest it keep pointers to dead objects.
        repository.removeObject(&renamed);
        repository.removeObject(&holder);
    }

    void identifiersKeepTheirIndex()
    {
        model::Repository repository;
        // The second argument decides what happens to an unknown identifier: false answers -1 and
        // adds nothing, true gives it the next index. That is why "a" still gets 0 after the first
        // question.
        QCOMPARE(repository.getObjectIndex(QStringLiteral("a"), false), -1);
        QCOMPARE(repository.getObjectIndex(QStringLiteral("a"), true), 0);
        QCOMPARE(repository.getObjectIndex(QStringLiteral("b"), true), 1);
        QCOMPARE(repository.getObjectIndex(QStringLiteral("a"), true), 0);
        // The way back from index to identifier. An index past the last one gives an empty text.
        QCOMPARE(repository.getIdOfIndex(1), QStringLiteral("b"));
        QVERIFY(repository.getIdOfIndex(2).isEmpty());

        // Two objects with the same identifier, used to tell what belongs to the identifier from
        // what belongs to the object.
        Leaf x(QStringLiteral("c"));
        Leaf y(QStringLiteral("c"));
        repository.addObject(&x);
        QCOMPARE(repository.getObject(QStringLiteral("c")), &x);
        QCOMPARE(repository.objectCount(), 1);
        repository.removeObject(&x);
        QVERIFY(!repository.getObject(QStringLiteral("c")));
        QCOMPARE(repository.objectCount(), 0);
        repository.addObject(&y);
        // "c" got index 2 after "a" and "b" when x was added. Removing x took away the object but
        // left the identifier its index, and y stands under the same one.
        QCOMPARE(repository.getObjectIndex(QStringLiteral("c"), false), 2);
        QCOMPARE(repository.getObject(QStringLiteral("c")), &y);

        // x no longer stands under the identifier: removing it leaves y registered.
        QStringList log;
        Recorder recorder(log);
        repository.addObserver(&recorder);
        repository.removeObject(&x);
        QCOMPARE(repository.getObject(QStringLiteral("c")), &y);
        // An unknown identifier, and below it one whose object is already gone, are accepted
        // without a notice. The log ends with a single line for the one removal that took effect.
        repository.removeObjectById(QStringLiteral("unknown"));
        repository.removeObjectById(QStringLiteral("c"));
        QVERIFY(!repository.getObject(QStringLiteral("c")));
        repository.removeObjectById(QStringLiteral("c"));
        QCOMPARE(log, QStringList({"removed c"}));
    }

    void manyIdentifiersKeepTheirIndex_data()
    {
        QTest::addColumn<QVector<int>>("reserves");

        // Room made before the identifier of each index, for as many more as given.
        QTest::newRow("grown one by one") << QVector<int>();
        QTest::newRow("room for all at once") << QVector<int> {20000};
        // Entry i of the list is reserved just before index i is given out. Here room for 5 is
        // made before index 1, for 3000 before index 7 and for 17000 before index 11, so requests
        // meet an index that is already partly filled.
        QTest::newRow("room for some, then more")
            << QVector<int> {0, 5, 0, 0, 0, 0, 0, 3000, 0, 0, 0, 17000};
        // Zero and negative requests must be harmless: the indices come out as if none had been
        // made.
        QTest::newRow("room for none") << QVector<int> {0, -4};
    }

    // A drawing's model indexes hundreds of thousands of identifiers, most of them alike but
    // for their last characters: each keeps its index while the index grows, whatever room a
    // reader made ahead, and a clear forgets them all.
    void manyIdentifiersKeepTheirIndex()
    {
        QFETCH(QVector<int>, reserves);
        model::Repository repository;
        constexpr int count = 20000;
        // The number is written in hexadecimal, so 255 gives "drawing.dxf::ff". The long common
        // start makes the identifiers differ at their ends only.
        const auto id = [](int i) { return QStringLiteral("drawing.dxf::%1").arg(i, 0, 16); };
        for (int i = 0; i < count; ++i) {
            if (i < reserves.size())
                repository.reserveObjects(reserves.at(i));
            QCOMPARE(repository.getObjectIndex(id(i), true), i);
            // Looks back at an identifier from the middle of those added so far. If growing the
            // index lost or moved an entry, the loss would show near the step that caused it.
            QCOMPARE(repository.getObjectIndex(id(i / 2), false), i / 2);
        }
        // A second pass once growth is over, from the last index downwards in steps of 7, checking
        // both directions of the mapping.
        for (int i = count - 1; i >= 0; i -= 7) {
            QCOMPARE(repository.getObjectIndex(id(i), false), i);
            QCOMPARE(repository.getIdOfIndex(i), id(i));
        }
        // The identifier after the last was never added. The empty one is treated like any other:
        // unknown at first, then given the next index, 20000.
        QCOMPARE(repository.getObjectIndex(id(count), false), -1);
        QCOMPARE(repository.getObjectIndex(QString(), false), -1);
        QCOMPARE(repository.getObjectIndex(QString(), true), count);
        // After the clear, indices start at zero and follow the order of asking, not the old
        // numbers: 5 is asked for first and gets 0, then 4 gets 1.
        repository.clear(true);
        QCOMPARE(repository.getObjectIndex(id(5), false), -1);
        QCOMPARE(repository.getObjectIndex(id(5), true), 0);
        QCOMPARE(repository.getObjectIndex(id(4), true), 1);
        QCOMPARE(repository.getObjectIndex(id(5), false), 0);
    }

    // Every object has its entry of values: a drawing's hundred thousand line sets each hold a
    // few, and the entries must not take more room than the values.
    void valuesOfManyObjectsTakeLittleRoom()
    {
        model::Repository repository;
        constexpr int count = 20000;
        const auto id = [](int i) { return QStringLiteral("drawing.dxf::%1").arg(i, 0, 16); };
        // The identifiers are indexed, and below them the types registered, before the first
        // measurement. What they take is thus left out, and the difference is what the values add.
        for (int i = 0; i < count; ++i)
            repository.getObjectIndex(id(i), true);
        model::PropertyType* radius = model::PropertyType::registerType(
            QStringLiteral("AcRadius"), model::DataTypeDouble, 1, QString(), true, QString());
        model::PropertyType* layer = model::PropertyType::registerType(
            QStringLiteral("AcLayer"), model::DataTypeString, 1, QString(), true, QString());
        // Copies of one QString share their characters. A text made anew for each object would add
        // a block of its own and hide the size of the entries.
        const QString layerName = QStringLiteral("L0");
        // What the heap holds, its large blocks (mapped on their own) included.
        const auto held = [] {
            const struct mallinfo2 heap = mallinfo2();
            return heap.uordblks + heap.hblkhd;
        };
        // Taken as late as possible, right before the first value is stored.
        const size_t before = held();
        for (int i = 0; i < count; ++i) {
            repository.setValue(id(i), radius, double(i));
            repository.setValue(id(i), layer, layerName);
        }
        // Per object, 48 bytes for the block and 8 for the pointer make 56. The limit of 72 leaves
        // 16 bytes for spare room in the list of pointers, while the 87 bytes named below would
        // exceed it.
        const size_t used = held() - before;
        if (used == 0)
            QSKIP("The heap does not count through glibc's statistics here.");
        // Two slots of 16 bytes in a block of their own (48 bytes with its heap header) and
        // the pointer to it; an entry of three pointers besides gave 87 bytes an object.
        QVERIFY2(used <= size_t(count) * 72, qPrintable(QString::number(used / count)));
        // Values are asked for after the measurement, because a plain value that is asked for as a
        // property may be turned into an object, which takes memory of its own.
        QCOMPARE(repository.getProperty(id(7), QStringLiteral("AcRadius"), model::DataTypeDouble)
                     ->getValue()
                     .toDouble(),
            7.0);
        QCOMPARE(
            repository.getProperty(id(count - 1), QStringLiteral("AcLayer"), model::DataTypeString)
                ->getValue()
                .toString(),
            layerName);
    }

    void changesOutsideAHoldAreToldAtOnce()
    {
        model::Repository repository;
        QStringList log;
        Recorder first(log, QStringLiteral("1 "));
        Recorder second(log, QStringLiteral("2 "));
        repository.addObserver(&first);
        repository.addObserver(&second);
        // Adding an observer a second time has no effect: the log below shows "1 added a" once,
        // and a single removeObserver is enough to silence it.
        repository.addObserver(&first);
        QStringList hooks;
        // The hooks are separate from the observers and take the element alone. They are kept in a
        // list of their own because their order relative to the notices is not what is compared.
        repository.setObjectAddedHook(
            [&hooks](model::Element* object) { hooks << "+" + object->getName(); });
        repository.setObjectRemovedHook(
            [&hooks](model::Element* object) { hooks << "-" + object->getName(); });

        Leaf a(QStringLiteral("a"));
        repository.addObject(&a);
        repository.removeObject(&a);
        // Observers are told in the order in which they were added, and all of them hear of one
        // change before the next change is made.
        QCOMPARE(log, QStringList({"1 added a", "2 added a", "1 removed a", "2 removed a"}));
        QCOMPARE(hooks, QStringList({"+a", "-a"}));

        log.clear();
        repository.removeObserver(&first);
        repository.addObject(&a);
        QCOMPARE(log, QStringList({"2 added a"}));
    }

    void nestedHoldsDeliverOnceAtTheOutermostEnd()
    {
        model::Repository repository;
        QStringList log;
        Recorder first(log, QStringLiteral("1 "));
        Recorder second(log, QStringLiteral("2 "));
        repository.addObserver(&first);
        repository.addObserver(&second);
        // Registered beforehand, because addPropertyType accepts registered types only.
        registered(QStringLiteral("Height"), model::DataTypeDouble);
        Leaf a(QStringLiteral("a"));
        Leaf b(QStringLiteral("b"));
        QStringList hooks;
        repository.setObjectAddedHook(
            [&hooks](model::Element* object) { hooks << "+" + object->getName(); });

        // An end without a begin returns 0 and must not push the depth below zero, or the two
        // holds that follow would count wrongly.
        QCOMPARE(repository.endUpdate(), 0);
        repository.beginUpdate();
        repository.beginUpdate();
        QCOMPARE(repository.updateHoldCount(), 2);
        repository.addObject(&a);
        // Adding the same object again inside the hold still calls the hook, but the collected set
        // keeps it once: the hooks show "+a" twice, the notice lists it one time.
        repository.addObject(&a);
        repository.addObject(&b);
        // A removal does not cancel the earlier addition. At the end "a" appears in both the added
        // and the removed set.
        repository.removeObject(&a);
        QCOMPARE(repository.addPropertyType(
                     model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble)),
            1);
        // endUpdate returns the holds still open. One is left, so the log stays empty, whereas the
        // hooks have already run.
        QCOMPARE(repository.endUpdate(), 1);
        QVERIFY(log.isEmpty());
        QCOMPARE(hooks, QStringList({"+a", "+a", "+b"}));
        QCOMPARE(repository.endUpdate(), 0);
        // One observer gets all its notices, additions, removals and then types, before the next
        // observer gets its first.
        QCOMPARE(log,
            QStringList({"1 objectsAdded [a,b]", "1 objectsRemoved [a]", "1 types",
                "2 objectsAdded [a,b]", "2 objectsRemoved [a]", "2 types"}));

        // An empty hold still delivers both (empty) sets; a stray end delivers nothing.
        log.clear();
        repository.beginUpdate();
        QCOMPARE(repository.endUpdate(), 0);
        QCOMPARE(repository.endUpdate(), 0);
        // No line for types here: the two sets are delivered even when empty, but the types are
        // mentioned only when they changed.
        QCOMPARE(log,
            QStringList({"1 objectsAdded []", "1 objectsRemoved []", "2 objectsAdded []",
                "2 objectsRemoved []"}));
    }

    void observersMayLeaveWhileBeingTold()
    {
        model::Repository repository;
        QStringList log;
        auto* second = new Recorder(log, QStringLiteral("2 "));
        // An observer that, while being told of an addition, takes the next observer out and
        // destroys it. The repository must not call the destroyed one afterwards, nor skip the one
        // that follows.
        struct Remover : Recorder
        {
            using Recorder::Recorder;
            void objectAdded(model::Repository* repository, model::Element* object) override
            {
                Recorder::objectAdded(repository, object);
                // Taken out before the delete, so the repository has let go of the pointer by the
                // time it becomes invalid.
                repository->removeObserver(victim);
                delete victim;
            }
            Recorder* victim = nullptr;
        } first(log, QStringLiteral("1 "));
        // The second recorder is on the heap so that it can be destroyed in the middle of the
        // notice. Standing right after the first, it would be the next one called.
        first.victim = second;
        repository.addObserver(&first);
        repository.addObserver(second);
        Recorder third(log, QStringLiteral("3 "));
        repository.addObserver(&third);

        Leaf a(QStringLiteral("a"));
        repository.addObject(&a);
        // The "2" line is missing and the "3" line is there: neither a call to the dead observer
        // nor a gap left by it.
        QCOMPARE(log, QStringList({"1 added a", "3 added a"}));
    }

    void storedValuesAreOwned()
    {
        model::PropertyType* name = registered(QStringLiteral("Name"), model::DataTypeString);
        {
            // A scope of its own, so that the destructor's part in freeing values can be counted.
            model::Repository repository;
            repository.setProperty(QStringLiteral("a"), new Tracked(QStringLiteral("one"), name));
            auto* second = new Tracked(QStringLiteral("two"), name);
            // Replacing a value of the same type destroys the old one, hence the count of 1.
            repository.setProperty(QStringLiteral("a"), second);
            QCOMPARE(Tracked::destroyed, 1);
            // Storing the very pointer that is already stored must not free it as if it were being
            // replaced; the count stays at 1.
            repository.setProperty(QStringLiteral("a"), second);
            QCOMPARE(Tracked::destroyed, 1);
            // A null value is ignored. It neither removes nor replaces "two".
            repository.setProperty(QStringLiteral("a"), nullptr);
            QCOMPARE(repository.propertyCount(), 1);
            QCOMPARE(textOf(repository.getProperty(
                         QStringLiteral("a"), QStringLiteral("Name"), model::DataTypeString)),
                QStringLiteral("two"));
            repository.setProperty(QStringLiteral("b"), new Tracked(QStringLiteral("b"), name));
            repository.setProperty(QStringLiteral("c"), new Tracked(QStringLiteral("c"), name));
            // Three identifiers have values by now, but none has an element, and objectCount
            // counts elements.
            QCOMPARE(repository.objectCount(), 0);
        }
        // One value was freed by the replacement; "two", "b" and "c" were freed when the
        // repository ended.
        QCOMPARE(Tracked::destroyed, 4);

        model::Repository repository;
        repository.setProperty(QStringLiteral("a"), new Tracked(QStringLiteral("a"), name));
        // With true, the clear frees the stored values and forgets identifiers and types. "b" then
        // gets index 0, and the key of Name is no longer found.
        repository.clear(true);
        QCOMPARE(Tracked::destroyed, 5);
        QCOMPARE(repository.propertyCount(), 0);
        QCOMPARE(repository.getObjectIndex(QStringLiteral("b"), true), 0);
        QCOMPARE(repository.findPropertyTypeIndex(QStringLiteral("Name##xs:string")), -1);
    }

    void valuesWithoutObjectLeaveTheObjectsOut()
    {
        model::Repository repository;
        Leaf object(QStringLiteral("a"));
        repository.addObject(&object);
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("b"), text(QStringLiteral("Name"), "b"));
        repository.setProperty(QStringLiteral("b"), number(QStringLiteral("Height"), 2.5));
        // Gives "empty" an index but neither object nor value. It must not show up with an empty
        // list of values.
        repository.getObjectIndex(QStringLiteral("empty"), true);

        QHash<QString, QVector<model::IProperty*>> without;
        repository.getPropertiesWithoutObject(without);
        QCOMPARE(without.keys(), QStringList({"b"}));
        QVector<model::IProperty*> values;
        repository.getProperties(QStringLiteral("b"), values);
        // The same pointers in the same order as getProperties returns them. They still belong to
        // the repository and must not be deleted here.
        QCOMPARE(without.value(QStringLiteral("b")), values);
        repository.removeObject(&object);
    }

    void valuesAreTakenAndRemoved()
    {
        model::Repository repository;
        const model::PropertyTypeKey nameKey(QStringLiteral("Name"), model::DataTypeString);
        const model::PropertyTypeKey heightKey(QStringLiteral("Height"), model::DataTypeDouble);
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("a"), number(QStringLiteral("Height"), 2.5));
        repository.setProperty(QStringLiteral("b"), text(QStringLiteral("Name"), "b"));
        repository.setProperty(QStringLiteral("c"), number(QStringLiteral("Height"), 1));
        QCOMPARE(repository.propertyCount(), 4);

        QVector<model::IProperty*> values;
        repository.getProperties(QStringLiteral("a"), values);
        QCOMPARE(values.size(), 2);
        // Values come in the order of their type indices. Name was stored first and has the lower
        // index.
        QCOMPARE(values.at(0)->getKeyString(), QStringLiteral("Name##xs:string"));
        QCOMPARE(values.at(1)->getKeyString(), QStringLiteral("Height##xs:double"));

        QHash<QString, QVector<model::IProperty*>> all;
        // An entry that was there before the call survives it: getAllProperties adds to the table
        // without emptying it, giving "kept", "a", "b" and "c".
        all.insert(QStringLiteral("kept"), {});
        repository.getAllProperties(all);
        QCOMPARE(all.size(), 4);
        QCOMPARE(all.value(QStringLiteral("a")), values);
        QHash<QString, QVector<model::IProperty*>> some;
        // An identifier without values gets no entry at all, not an empty one.
        repository.getAllPropertiesOf(some, {QStringLiteral("b"), QStringLiteral("unknown")});
        QCOMPARE(some.keys(), QStringList({"b"}));

        // takeProperty hands the value to the caller, who must delete it; the unique_ptr does so.
        // Taking it again, or from an unknown identifier, gives null.
        std::unique_ptr<model::IProperty> taken(
            repository.takeProperty(QStringLiteral("a"), nameKey));
        QCOMPARE(textOf(taken.get()), QStringLiteral("a"));
        QVERIFY(!repository.takeProperty(QStringLiteral("a"), nameKey));
        QVERIFY(!repository.takeProperty(QStringLiteral("unknown"), nameKey));
        // This form uses the passed value only for its type. The sample holds 0, yet the stored
        // 2.5 comes back.
        std::unique_ptr<model::IProperty> sameType(number(QStringLiteral("Height"), 0));
        std::unique_ptr<model::IProperty> stored(
            repository.takeProperty(QStringLiteral("a"), sameType.get()));
        QCOMPARE(stored->getValue().toDouble(), 2.5);

        QVERIFY(repository.removeProperty(QStringLiteral("b"), nameKey));
        QVERIFY(!repository.removeProperty(QStringLiteral("b"), nameKey));
        // Height is a known type and "c" has a value of it, but "b" has none, so nothing is
        // removed.
        QVERIFY(!repository.removeProperty(QStringLiteral("b"), heightKey));

        repository.setProperty(QStringLiteral("d"), text(QStringLiteral("Name"), "d"));
        repository.setProperty(QStringLiteral("d"), number(QStringLiteral("Height"), 4));
        QSet<model::IProperty*> set;
        // The values leave the repository and belong to the caller, hence the qDeleteAll. Nothing
        // is left for removeProperties to count.
        repository.takeProperties(QStringLiteral("d"), set);
        QCOMPARE(set.size(), 2);
        qDeleteAll(set);
        QCOMPARE(repository.removeProperties(QStringLiteral("d")), 0);

        repository.setProperty(QStringLiteral("e"), text(QStringLiteral("Name"), "e"));
        Leaf c(QStringLiteral("c"));
        Leaf e(QStringLiteral("e"));
        Leaf unknown(QStringLiteral("unknown"));
        // The leaves were never added to the repository, so their values are found by identifier.
        // Height of "c" and Name of "e" make 2; "unknown" adds nothing.
        QCOMPARE(repository.removePropertiesOfObjects({&c, &e, &unknown}), 2);
        QCOMPARE(repository.propertyCount(), 0);
    }

    void valuesOfAnObjectKeepTypeOrderWhateverTheirArrival()
    {
        model::Repository repository;
        // Type indices by first use: A 0, B 1, C 2, D 3. Object "o" receives them out of order.
        for (const char* name : {"A", "B", "C", "D"})
            repository.setProperty(QStringLiteral("first"), text(QString::fromLatin1(name), "f"));
        for (const char* name : {"C", "A", "D", "B"})
            repository.setProperty(QStringLiteral("o"), text(QString::fromLatin1(name), name));
        // A second value of a type takes the place of the first, so the list shows "C2" between B
        // and D and does not grow.
        repository.setProperty(QStringLiteral("o"), text(QStringLiteral("C"), "C2"));
        // Reads the list anew on each call, so the same check can be repeated after every kind of
        // change.
        auto listed = [&repository] {
            QVector<model::IProperty*> values;
            repository.getProperties(QStringLiteral("o"), values);
            QStringList texts;
            for (const model::IProperty* value : values)
                texts << textOf(value);
            return texts;
        };
        QCOMPARE(listed(), QStringList({"A", "B", "C2", "D"}));
        const model::PropertyTypeKey b(QStringLiteral("B"), model::DataTypeString);
        std::unique_ptr<model::IProperty> taken(repository.takeProperty(QStringLiteral("o"), b));
        QCOMPARE(textOf(taken.get()), QStringLiteral("B"));
        // Removing the type removes its value from both "first" and "o", hence 2. The remaining
        // values must close up without changing their order.
        QCOMPARE(repository.removePropertyTypes({QStringLiteral("A##xs:string")}), 2);
        QCOMPARE(listed(), QStringList({"C2", "D"}));
        // Giving back spare room must leave values and order untouched.
        repository.squeeze();
        QCOMPARE(listed(), QStringList({"C2", "D"}));
        QCOMPARE(textOf(repository.getProperty(
                     QStringLiteral("o"), QStringLiteral("D"), model::DataTypeString)),
            QStringLiteral("D"));
        QVERIFY(!repository.getProperty(
            QStringLiteral("o"), QStringLiteral("B"), model::DataTypeString));
        // "first" keeps B, C and D, "o" keeps C and D.
        QCOMPARE(repository.propertyCount(), 5);
    }

    void valuesKeepTypeOrderWhileTheirListGrows()
    {
        // The list of an object's values grows one by one while short and by doubling beyond:
        // twelve values arriving out of order cross both ways of growing.
        model::Repository repository;
        QStringList names;
        for (int i = 0; i < 12; ++i) {
            // The zero padding gives T00 to T11, so the order of the texts equals the order of the
            // type indices and a plain sort yields the expected list.
            names << QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
            repository.setProperty(QStringLiteral("first"), text(names.last(), "f"));
        }
        QStringList expected;
        for (int k = 0; k < 12; ++k) {
            // Steps of 5 modulo 12 reach each name once, since 5 and 12 have no common factor: 0,
            // 5, 10, 3, 8, 1, 6, 11, 4, 9, 2, 7. The values thus arrive at the end, at the front
            // and in the middle.
            const QString& name = names.at((k * 5) % 12);
            repository.setProperty(QStringLiteral("o"), text(name, name));
            expected << name;
            std::sort(expected.begin(), expected.end());
            QVector<model::IProperty*> values;
            repository.getProperties(QStringLiteral("o"), values);
            QStringList texts;
            for (const model::IProperty* value : values)
                texts << textOf(value);
            QCOMPARE(texts, expected);
        }
        QCOMPARE(repository.propertyCount(), 24);
    }

    void typeIndicesAreDense()
    {
        model::Repository repository;
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("A##xs:string")), 0);
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("B##xs:string")), 1);
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("C##xs:string")), 2);
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("B##xs:string")), 1);
        // The return value is the number of values deleted, not of types. B had no values, so it
        // is 0 although the type goes.
        QCOMPARE(repository.removePropertyTypes({QStringLiteral("B##xs:string")}), 0);
        QVERIFY(!repository.hasPropertyType(QStringLiteral("B##xs:string")));
        // Index 1 became free with B, but it is not filled. Two entries are left, so 2 is tried
        // first; C holds it, and D gets 3. For E three entries are left, 3 is held by D, and the
        // result is 4.
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("D##xs:string")), 3);
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("E##xs:string")), 4);
        QCOMPARE(repository.findPropertyTypeIndex(QString()), -1);
        QCOMPARE(repository.findPropertyTypeIndex(QStringLiteral("C##xs:string")), 2);

        QHash<QString, model::PropertyTypeKey> types;
        repository.getPropertyTypes(types);
        QStringList keys = types.keys();
        keys.sort();
        QCOMPARE(
            keys, QStringList({"A##xs:string", "C##xs:string", "D##xs:string", "E##xs:string"}));
        // The table maps each key text to a key made of name and data type, so the text can be
        // taken apart again.
        QCOMPARE(types.value(QStringLiteral("D##xs:string")),
            model::PropertyTypeKey(QStringLiteral("D"), model::DataTypeString));
    }

    void typesAreAddedWhenRegistered()
    {
        model::Repository repository;
        QStringList log;
        Recorder recorder(log);
        repository.addObserver(&recorder);
        const model::PropertyTypeKey key(QStringLiteral("Width"), model::DataTypeDouble);

        // A type the registry does not know is refused with -1, and the repository keeps no trace
        // of the attempt: the index found at the end is 0.
        QCOMPARE(repository.addPropertyType(key), -1);
        QVERIFY(!repository.hasPropertyType(key.toString()));
        registered(QStringLiteral("Width"), model::DataTypeDouble);
        QCOMPARE(repository.addPropertyType(key), 1);
        // Adding a known type again reports success as well, but gives no second notice.
        QCOMPARE(repository.addPropertyType(key), 1);
        QCOMPARE(log, QStringList({"types"}));
        QCOMPARE(repository.findPropertyTypeIndex(key.toString()), 0);
    }

    void deletingATypeDeletesItsValues()
    {
        model::Repository repository;
        QStringList log;
        Recorder recorder(log);
        repository.addObserver(&recorder);
        Consumer consumer;
        consumer.addPropertyProvider(&repository, false);
        const model::PropertyTypeKey nameKey(QStringLiteral("Name"), model::DataTypeString);
        const model::PropertyTypeKey emptyKey(QStringLiteral("Empty"), model::DataTypeString);
        // Registered and added but never used, to compare the deletion of a type without values
        // with that of a type with values.
        registered(QStringLiteral("Empty"), model::DataTypeString);
        repository.addPropertyType(emptyKey);
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("b"), text(QStringLiteral("Name"), "b"));
        log.clear();

        int count = -1;
        // The return value says whether a type was deleted, count how many values went with it.
        // With no values gone, the provider's consumers are told nothing.
        QCOMPARE(repository.deletePropertyType(emptyKey, count, &repository), 1);
        QCOMPARE(count, 0);
        QVERIFY(!repository.hasPropertyType(emptyKey.toString()));
        QVERIFY(consumer.available.isEmpty());
        // Deleting once more, or deleting a type the registry does not know, answers 0 and adds
        // nothing to the log.
        QCOMPARE(repository.deletePropertyType(emptyKey, count, &repository), 0);
        const model::PropertyTypeKey unregistered(QStringLiteral("None"), model::DataTypeString);
        QCOMPARE(repository.deletePropertyType(unregistered, count, &repository), 0);

        basic::ErrorCode error;
        // Two values of Name go, so this time the consumer hears of it, once and not once per
        // value.
        QCOMPARE(repository.deletePropertyType(error, nameKey, 0x4, count), 1);
        QCOMPARE(count, 2);
        QCOMPARE(repository.propertyCount(), 0);
        QCOMPARE(consumer.available, QStringList({"Repository@1"}));
        // The two deletions that took effect each end like a hold, with both sets, empty here,
        // followed by the types. The two refused ones left no lines.
        QCOMPARE(log,
            QStringList({"objectsAdded []", "objectsRemoved []", "types", "objectsAdded []",
                "objectsRemoved []", "types"}));
        QCOMPARE(error.code, 0);
    }

    void removingTypesOutsideAHoldTellsOnce()
    {
        model::Repository repository;
        QStringList log;
        Recorder recorder(log);
        repository.addObserver(&recorder);
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("a"), number(QStringLiteral("Height"), 1));
        repository.setProperty(QStringLiteral("b"), number(QStringLiteral("Height"), 2));

        // Name on "a" and Height on "a" and "b" make 3. The unknown key is passed over.
        QCOMPARE(repository.removePropertyTypes({QStringLiteral("Name##xs:string"),
                     QStringLiteral("Height##xs:double"), QStringLiteral("None##xs:int")}),
            3);
        // The log has not been cleared since the values were stored, so the single line also shows
        // that the first value of a new type is stored without a notice of types.
        QCOMPARE(log.count(QStringLiteral("types")), 1);

        log.clear();
        repository.beginUpdate();
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.removePropertyTypes({QStringLiteral("Name##xs:string")});
        // Inside an outer hold the removal waits like any other change and is told at its end,
        // still just once.
        QVERIFY(log.isEmpty());
        repository.endUpdate();
        QCOMPARE(log.count(QStringLiteral("types")), 1);
    }

    // New indices against the rule itself: the number of entries, raised past every index in
    // use, over a mixed run of new keys, removals and a rebuild.
    void newTypeIndicesFollowTheRule()
    {
        model::Repository repository;
        QHash<QString, int> expected;
        // A fixed seed gives the same sequence in each run, so a failure can be repeated.
        std::mt19937 random(13);
        for (int step = 0; step < 4000; ++step) {
            // Six hundred names over four thousand steps make keys come up again after their
            // removal, while the table keeps gaps.
            const QString keyText = QStringLiteral("K%1##xs:string").arg(random() % 600);
            // About one step in three removes a key. It may be one that is not there, which must
            // change nothing.
            if (random() % 3 == 0) {
                repository.removePropertyTypes({keyText});
                expected.remove(keyText);
                continue;
            }
            if (!expected.contains(keyText)) {
                // The rule written out plainly as the reference: with entries at 0 and 2, the
                // count 2 is tried, found in use, and raised to 3.
                int candidate = expected.size();
                while (std::find(expected.cbegin(), expected.cend(), candidate) != expected.cend())
                    ++candidate;
                expected.insert(keyText, candidate);
            }
            QCOMPARE(repository.getPropertyTypeIndex(keyText), expected.value(keyText));
        }
        // After a rebuild from values only the stored types keep their indices.
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        const int nameIndex = repository.findPropertyTypeIndex(QStringLiteral("Name##xs:string"));
        // Builds the type index again from the stored values. The keys of the run above have none
        // and vanish, while Name keeps the index its value is stored under.
        repository.rebuildPropertyTypeIndex();
        QCOMPARE(repository.findPropertyTypeIndex(QStringLiteral("Name##xs:string")), nameIndex);
        // With one entry left, 1 is tried first. It is free unless Name itself holds it, in which
        // case the new key gets 2.
        QCOMPARE(repository.getPropertyTypeIndex(QStringLiteral("New##xs:string")),
            nameIndex == 1 ? 2 : 1);

        model::Repository large;
        for (int i = 0; i < 20000; ++i)
            QCOMPARE(large.getPropertyTypeIndex(QStringLiteral("L%1##xs:int").arg(i)), i);
        // With the lower half removed, every new key finds the upper half in use: the search
        // must not pass the whole half again for each of them.
        QSet<QString> lowerHalf;
        for (int i = 0; i < 10000; ++i)
            lowerHalf.insert(QStringLiteral("L%1##xs:int").arg(i));
        large.removePropertyTypes(lowerHalf);
        // Ten thousand entries remain, at 10000 to 19999. The count 10000 is in use, and the first
        // free index is 20000. Each new key moves count and answer up by one, so a search starting
        // at the count would take ten thousand steps for each of ten thousand keys.
        for (int i = 0; i < 10000; ++i)
            QCOMPARE(large.getPropertyTypeIndex(QStringLiteral("M%1##xs:int").arg(i)), 20000 + i);
    }

    void typesOfOneObjectAndIndexRebuild()
    {
        model::Repository repository;
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("b"), number(QStringLiteral("Height"), 1));
        // Gets an index but never a value, so it tells listings of keys from listings of stored
        // values.
        repository.getPropertyTypeIndex(QStringLiteral("Unused##xs:int"));

        QHash<QString, model::PropertyType*> types;
        // This form lists the types the object has values of. An unknown identifier leaves the
        // table empty.
        repository.getPropertyTypesOfObject(QStringLiteral("unknown"), types);
        QVERIFY(types.isEmpty());
        repository.getPropertyTypesOfObject(QStringLiteral("b"), types);
        QCOMPARE(types.keys(), QStringList({"Height##xs:double"}));
        // The listed type is the instance held by the registry, not a copy.
        QCOMPARE(types.value(QStringLiteral("Height##xs:double")),
            model::PropertyType::lookup(QStringLiteral("Height##xs:double")));

        // As a provider the repository lists every key for any object.
        QHash<QString, model::PropertyTypeKey> keys;
        repository.getPropertyTypesOfObject(QStringLiteral("b"), 0x1, keys);
        // Name, Height and Unused are all listed, although "b" has a Height only.
        QCOMPARE(keys.size(), 3);

        repository.rebuildPropertyTypeIndex();
        QCOMPARE(repository.findPropertyTypeIndex(QStringLiteral("Name##xs:string")), 0);
        QCOMPARE(repository.findPropertyTypeIndex(QStringLiteral("Height##xs:double")), 1);
        // Unused is gone because no value refers to it. The indices of the other two must not
        // move, since the stored values are found by them.
        QVERIFY(!repository.hasPropertyType(QStringLiteral("Unused##xs:int")));
        QCOMPARE(textOf(repository.getProperty(
                     QStringLiteral("a"), QStringLiteral("Name"), model::DataTypeString)),
            QStringLiteral("a"));
    }

    void providerLookupInheritsFromTheNearestAncestor()
    {
        // root > folder > bare container > leaf, and a proxy of the leaf elsewhere.
        Folder root(QStringLiteral("root"));
        auto* folder = new Folder(QStringLiteral("folder"), &root);
        // A container that is no element, and so has no identifier to look values up by. The
        // search has to pass through it to reach the folder.
        auto* bare = new model::IContainer(folder);
        auto* leaf = new Leaf(QStringLiteral("leaf"), bare);
        Folder elsewhere(QStringLiteral("elsewhere"));
        auto* proxy = new model::HierarchyProxy(&elsewhere);
        proxy->setObject(leaf);

        model::Repository repository;
        repository.setProperty(QStringLiteral("root"), text(QStringLiteral("Zone"), "root"));
        repository.setProperty(QStringLiteral("folder"), text(QStringLiteral("Zone"), "folder"));
        // Registered as not inheritable: the value is there on root but must not reach the leaf.
        repository.setProperty(QStringLiteral("root"), text(QStringLiteral("Code"), "root", false));
        repository.setProperty(QStringLiteral("elsewhere"), text(QStringLiteral("Other"), "x"));

        const auto get = [&repository](model::IContainerObject* node, const QString& name,
                             bool inherit, bool* inherited) {
            return textOf(
                repository.getProperty(node, name, model::DataTypeString, inherit, inherited));
        };
        bool inherited = false;
        // Both folder and root have a Zone. The nearer one wins, and the flag reports that the
        // value is not the leaf's own.
        QCOMPARE(get(leaf, QStringLiteral("Zone"), true, &inherited), QStringLiteral("folder"));
        QVERIFY(inherited);
        QCOMPARE(get(folder, QStringLiteral("Zone"), true, &inherited), QStringLiteral("folder"));
        QVERIFY(!inherited);
        // A proxy answers for the object it stands for, so the search climbs from the leaf to the
        // folder and not into the tree the proxy is placed in.
        QCOMPARE(get(proxy, QStringLiteral("Zone"), true, &inherited), QStringLiteral("folder"));
        QVERIFY(inherited);
        // "elsewhere" is the proxy's own parent, yet its value is not inherited. The flag may be
        // left out by passing null.
        QCOMPARE(get(proxy, QStringLiteral("Other"), true, nullptr), QStringLiteral("<none>"));
        QCOMPARE(get(leaf, QStringLiteral("Zone"), false, &inherited), QStringLiteral("<none>"));
        QCOMPARE(get(leaf, QStringLiteral("Code"), true, &inherited), QStringLiteral("<none>"));
        QCOMPARE(get(leaf, QStringLiteral("Unknown"), true, &inherited), QStringLiteral("<none>"));
        QCOMPARE(get(nullptr, QStringLiteral("Zone"), true, &inherited), QStringLiteral("<none>"));
        // The bare container itself gets no value, although its parent has one: the search passes
        // through such a node but does not start from it.
        QCOMPARE(get(bare, QStringLiteral("Zone"), true, &inherited), QStringLiteral("<none>"));

        root.deleteChildren();
        elsewhere.deleteChildren();
    }

    void findPropertyAsksProvidersThenParentElements()
    {
        Folder root(QStringLiteral("root"));
        auto* bare = new model::IContainer(&root);
        auto* folder = new Folder(QStringLiteral("folder"), bare);
        auto* leaf = new Leaf(QStringLiteral("leaf"), folder);

        // Two providers with overlapping values: both have Own for the leaf, while the values of
        // the parents are in the second alone.
        model::Repository first;
        model::Repository second;
        first.setProperty(QStringLiteral("leaf"), text(QStringLiteral("Own"), "first"));
        second.setProperty(QStringLiteral("leaf"), text(QStringLiteral("Own"), "second"));
        second.setProperty(QStringLiteral("folder"), text(QStringLiteral("Zone"), "folder"));
        second.setProperty(QStringLiteral("root"), text(QStringLiteral("Top"), "root"));
        second.setProperty(QStringLiteral("folder"), text(QStringLiteral("Code"), "x", false));
        const QList<model::IPropertyProvider*> providers {&first, &second};

        // Starts as true, so the check after the first call shows that the function sets the flag
        // to false and does not merely leave it alone.
        bool inherited = true;
        const auto find = [&](const QString& name, bool inherit) {
            return textOf(model::findProperty(
                providers, leaf, name, model::DataTypeString, inherit, &inherited));
        };
        // The providers are asked in the order of the list, and the first one with a value
        // decides.
        QCOMPARE(find(QStringLiteral("Own"), true), QStringLiteral("first"));
        QVERIFY(!inherited);
        // No provider has a Zone for the leaf, so its parent is tried. The folder's value is found
        // in the second provider.
        QCOMPARE(find(QStringLiteral("Zone"), true), QStringLiteral("folder"));
        QVERIFY(inherited);
        QCOMPARE(find(QStringLiteral("Zone"), false), QStringLiteral("<none>"));
        QCOMPARE(find(QStringLiteral("Code"), true), QStringLiteral("<none>"));
        // The search ends at the first parent that is no element.
        QCOMPARE(find(QStringLiteral("Top"), true), QStringLiteral("<none>"));
        // A name without a registered type has no value anywhere, and a null object below gives
        // null as well.
        QCOMPARE(find(QStringLiteral("Unregistered"), true), QStringLiteral("<none>"));
        QVERIFY(!model::findProperty(
            providers, nullptr, QStringLiteral("Own"), model::DataTypeString, true, nullptr));

        root.deleteChildren();
    }

    void collectValueTextsStopsAtTheLimit()
    {
        Folder root(QStringLiteral("root"));
        auto* a = new Leaf(QStringLiteral("a"), &root);
        auto* b = new Leaf(QStringLiteral("b"), &root);
        auto* c = new Leaf(QStringLiteral("c"), &root);
        auto* d = new Leaf(QStringLiteral("d"), &root);
        auto* e = new Leaf(QStringLiteral("e"), &root);
        model::Repository repository;
        // "a", "b" and "c" have a Name of their own. "d" and "e" have none and can only inherit
        // the one of root.
        for (Leaf* leaf : {a, b, c})
            repository.setProperty(leaf->getID(), text(QStringLiteral("Name"), leaf->getID()));
        repository.setProperty(QStringLiteral("root"), text(QStringLiteral("Name"), "root"));
        repository.setProperty(QStringLiteral("e"), number(QStringLiteral("Height"), 1));

        QSet<QString> texts;
        // Without a list of objects all stored values are candidates. With the limit of 2 the
        // search ends after "a" and "b", before "c" and "root".
        repository.collectValueTexts(
            QStringLiteral("Name"), model::DataTypeString, texts, 2, false, {});
        QCOMPARE(sorted(texts), QStringList({"a", "b"}));

        texts.clear();
        // "b" uses up the limit of 1 with its own value. "e" and "d" have none and share the one
        // inherited from root, which comes on top of the limit.
        repository.collectValueTexts(
            QStringLiteral("Name"), model::DataTypeString, texts, 1, true, {e, b, d});
        QCOMPARE(sorted(texts), QStringList({"b", "root"}));

        // c lies beyond the limit but has a value of its own: root's does not stand for it.
        texts.clear();
        repository.collectValueTexts(
            QStringLiteral("Name"), model::DataTypeString, texts, 1, true, {b, c});
        QCOMPARE(sorted(texts), QStringList({"b"}));

        texts.clear();
        // A number yields no texts, and a type nobody knows yields none either, even where
        // inheritance is asked for.
        repository.collectValueTexts(
            QStringLiteral("Height"), model::DataTypeDouble, texts, 0, false, {});
        QVERIFY(texts.isEmpty());
        repository.collectValueTexts(
            QStringLiteral("None"), model::DataTypeString, texts, 0, true, {a});
        QVERIFY(texts.isEmpty());

        root.deleteChildren();
    }

    void collectScaledValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("scaled");
        // 1.2345 times 1000 is 1234.5. The fraction is cut off toward zero, so the negative row
        // gives -1234, where rounding down would give -1235.
        QTest::newRow("positive") << 1.2345 << 1234;
        QTest::newRow("negative") << -1.2345 << -1234;
        // 1e12 times 1000 is far outside int. The result is held at the nearest limit; converting
        // such a double directly would be undefined in C++.
        QTest::newRow("beyond int") << 1e12 << std::numeric_limits<int>::max();
        QTest::newRow("below int") << -1e12 << std::numeric_limits<int>::min();
    }

    void collectScaledValues()
    {
        QFETCH(double, value);
        QFETCH(int, scaled);
        model::Repository repository;
        repository.setProperty(QStringLiteral("a"), number(QStringLiteral("Height"), value));
        repository.setProperty(QStringLiteral("b"), text(QStringLiteral("Name"), "1.5"));

        QSet<int> values;
        // The value is multiplied by 1000 before it becomes an int. The 0 after the factor sets no
        // limit, as the value is still collected.
        repository.collectScaledValues(
            QStringLiteral("Height"), model::DataTypeDouble, values, 1000, 0, false, {});
        QCOMPARE(values, QSet<int>({scaled}));
        // A text is not collected even if it reads like a number. The set, which is not emptied in
        // between, keeps its single entry.
        repository.collectScaledValues(
            QStringLiteral("Name"), model::DataTypeString, values, 1000, 0, false, {});
        QCOMPARE(values.size(), 1);
    }

    void takeObjectsHandsValuesOver()
    {
        model::Repository repository;
        QStringList log;
        Recorder recorder(log);
        repository.addObserver(&recorder);
        Leaf a(QStringLiteral("a"));
        Leaf b(QStringLiteral("b"));
        Leaf notStored(QStringLiteral("n"));
        // Has the identifier of a registered object without being that object. It must neither be
        // taken itself nor cause c to be taken.
        Leaf impostor(QStringLiteral("c"));
        Leaf c(QStringLiteral("c"));
        for (Leaf* leaf : {&a, &b, &c})
            repository.addObject(leaf);
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("a"), number(QStringLiteral("Height"), 1));
        repository.setProperty(QStringLiteral("c"), text(QStringLiteral("Name"), "c"));
        log.clear();

        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        Progress progress;
        // Of the four objects two are registered: "a" with two values and "b" with none.
        repository.takeObjects({&notStored, &b, &impostor, &a}, removed, taken, &progress);

        QCOMPARE(names(removed), QStringLiteral("a,b"));
        // "b" was removed but had no values, so it gets no entry.
        QCOMPARE(taken.keys(), QStringList({"a"}));
        QCOMPARE(taken.value(QStringLiteral("a")).size(), 2);
        // The removals come as one notice, preceded by the empty set of additions, although the
        // caller opened no hold.
        QCOMPARE(log, QStringList({"objectsAdded []", "objectsRemoved [a,b]"}));
        // The 4 is the number of objects passed in, including the two that are not registered.
        QCOMPARE(progress.messages,
            QStringList({"Collect properties from model. Object 3/4",
                "Properties removed from repository."}));
        // The value of "c" is still stored, and c is still found: the impostor changed nothing.
        QCOMPARE(repository.propertyCount(), 1);
        QCOMPARE(repository.getObject(QStringLiteral("c")), &c);
        // The values belong to the caller now. qAsConst keeps the loop from detaching, and so
        // copying, the table.
        for (const QSet<model::IProperty*>& values : qAsConst(taken))
            qDeleteAll(values);

        removed.clear();
        taken.clear();
        // Works without a progress object too, and takes c once the registered object itself is
        // passed.
        repository.takeObjects({&c}, removed, taken);
        QCOMPARE(names(removed), QStringLiteral("c"));
        qDeleteAll(taken.value(QStringLiteral("c")));
    }

    void plainValuesAnswerAsTheirObjects_data()
    {
        // Three columns: the data type of the property, the value stored first, and the value it
        // is changed to later. The variant's own type often differs from the data type on purpose,
        // to run the conversions.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("edited");
        QTest::newRow("text") << int(model::DataTypeString) << QVariant(QStringLiteral("C30/37"))
                              << QVariant(QStringLiteral("C35/45"));
        // A null text. A row further down has an empty text that is not null, as the two compare
        // equal but have to stay distinguishable.
        QTest::newRow("empty text") << int(model::DataTypeString) << QVariant(QString())
                                    << QVariant(QStringLiteral("x"));
        QTest::newRow("identifier") << int(model::DataTypeID) << QVariant(QStringLiteral("1F"))
                                    << QVariant(QStringLiteral("20"));
        QTest::newRow("reference") << int(model::DataTypeIDREF) << QVariant(QStringLiteral("a"))
                                   << QVariant(QStringLiteral("b"));
        QTest::newRow("address") << int(model::DataTypeAnyURI)
                                 << QVariant(QStringLiteral("http://x/y")) << QVariant(QString());
        // 1 shifted left by 40 does not fit an int, so a value cut to 32 bits would show.
        QTest::newRow("long") << int(model::DataTypeLong) << QVariant(qint64(1) << 40)
                              << QVariant(-7);
        QTest::newRow("int from a double") << int(model::DataTypeInt) << QVariant(41.7)
                                           << QVariant(3);
        // 0.1 + 0.2 is not exactly 0.3 in binary, so a detour through a shortened text would
        // change the value.
        QTest::newRow("double") << int(model::DataTypeDouble) << QVariant(0.1 + 0.2)
                                << QVariant(2.5);
        // A third has different nearest values in float and double, which makes a difference in
        // the precision kept visible.
        QTest::newRow("float") << int(model::DataTypeFloat) << QVariant(1.0 / 3.0)
                               << QVariant(0.25);
        QTest::newRow("flag") << int(model::DataTypeBoolean) << QVariant(true)
                              << QVariant(false);
        QTest::newRow("flag from a text") << int(model::DataTypeBoolean)
                                          << QVariant(QStringLiteral("false"))
                                          << QVariant(true);
        // A text in a number's place. It must come back the same from all three ways of storing
        // it.
        QTest::newRow("formula stays an object")
            << int(model::DataTypeDouble) << QVariant(QStringLiteral("=SUM")) << QVariant(1.5);
        QTest::newRow("number from a text") << int(model::DataTypeInt)
                                            << QVariant(QStringLiteral("12")) << QVariant(4);
        QTest::newRow("date") << int(model::DataTypeDate) << QVariant(QDate(2024, 2, 29))
                              << QVariant(QDate(2025, 1, 1));
        QTest::newRow("text, empty but not null")
            << int(model::DataTypeString) << QVariant(QStringLiteral("")) << QVariant(QString());
        QTest::newRow("text from a number")
            << int(model::DataTypeString) << QVariant(42) << QVariant(QStringLiteral("43"));
        QTest::newRow("int") << int(model::DataTypeInt) << QVariant(-41) << QVariant(3);
        QTest::newRow("long from an int")
            << int(model::DataTypeLong) << QVariant(-7) << QVariant(qint64(1) << 41);
        QTest::newRow("double from an int")
            << int(model::DataTypeDouble) << QVariant(7) << QVariant(2.5);
        QTest::newRow("flag from a number")
            << int(model::DataTypeBoolean) << QVariant(2) << QVariant(false);
    }

    // A value stored with setValue, or decoded without a variant (as a reader of a binary
    // file gives it) with setDecodedValueAt, answers every call as the value object the type
    // makes from it, stored with setProperty, does: before it is asked for as an object,
    // after, and once edited through that object.
    void plainValuesAnswerAsTheirObjects()
    {
        QFETCH(int, dataType);
        QFETCH(QVariant, value);
        QFETCH(QVariant, edited);
        model::PropertyType* type = registered(QStringLiteral("P"), dataType);
        model::Repository plain;
        model::Repository objects;
        model::Repository decoded;
        Folder parent(QStringLiteral("parent"));
        auto* child = new Leaf(QStringLiteral("child"), &parent);
        // Takes the first object index and the first type index, so that "parent" and "P" do not
        // sit at 0, where a mixed-up index could go unnoticed.
        for (model::Repository* repository : {&plain, &objects, &decoded})
            repository->setProperty(QStringLiteral("first"), text(QStringLiteral("Other"), "o"));
        plain.setValue(QStringLiteral("parent"), type, value);
        objects.setProperty(QStringLiteral("parent"), type->createProperty(value));
        const QString key = type->getKeyString();
        // Carries a value by its kind in a plain field, without a QVariant. The switch goes by the
        // type inside the variant, not by the data type of the property.
        model::ValueSlot::Decoded asRead;
        switch (value.userType()) {
        case QMetaType::QString:
            asRead.kind = model::ValueSlot::Decoded::Text;
            asRead.text = value.toString();
            break;
        case QMetaType::Bool:
            asRead.kind = model::ValueSlot::Decoded::Flag;
            asRead.flag = value.toBool();
            break;
        case QMetaType::Int:
            asRead.kind = model::ValueSlot::Decoded::Int;
            asRead.whole = value.toInt();
            break;
        case QMetaType::LongLong:
            asRead.kind = model::ValueSlot::Decoded::Long;
            asRead.integer = value.toLongLong();
            break;
        case QMetaType::Double:
            asRead.kind = model::ValueSlot::Decoded::Double;
            asRead.number = value.toDouble();
            break;
        // A date, for instance, has no kind in this switch. It stays None and is stored through
        // setValue below.
        default:
            break;
        }
        if (asRead.kind == model::ValueSlot::Decoded::None) {
            decoded.setValue(QStringLiteral("parent"), type, value);
        } else {
            // Checks the input itself first: the decoded form must stand for the same value, or
            // the later comparisons would mean nothing.
            QCOMPARE(asRead.toVariant(), value);
            // This call works with indices instead of names, so both are created here before the
            // value is stored. asRead is moved from and not used again.
            decoded.setDecodedValueAt(decoded.getObjectIndex(QStringLiteral("parent"), true),
                decoded.getPropertyTypeIndex(key), type, std::move(asRead));
        }
        // One value in each repository. A plain value counts on its type just as an object does.
        QCOMPARE(type->getValueCount(), 3);
        const int typeIndex = objects.findPropertyTypeIndex(key);
        QCOMPARE(plain.findPropertyTypeIndex(key), typeIndex);
        QCOMPARE(decoded.findPropertyTypeIndex(key), typeIndex);

        // Compares the three repositories without asking for a value object, so that the plain
        // form stays as it is. A failed QVERIFY2 returns from the lambda only; the case is marked
        // as failed, but the steps after it still run.
        const auto sameAnswers = [&](const char* when) {
            QVariant read[3];
            plain.readValues(QStringLiteral("parent"), &typeIndex, 1, &read[0]);
            objects.readValues(QStringLiteral("parent"), &typeIndex, 1, &read[1]);
            decoded.readValues(QStringLiteral("parent"), &typeIndex, 1, &read[2]);
            // Compared apart from the value, because QVariant's == may convert and find an int
            // equal to a double.
            QVERIFY2(read[0].userType() == read[1].userType(), when);
            QVERIFY2(read[0] == read[1], when);
            QVERIFY2(read[2].userType() == read[0].userType(), when);
            QVERIFY2(read[2] == read[0], when);
            // An empty and a null text compare equal, so being null needs a check of its own.
            QVERIFY2(read[2].isNull() == read[0].isNull(), when);
            QSet<QString> texts[3];
            QSet<int> scaled[3];
            int index = 0;
            for (model::Repository* repository : {&plain, &objects, &decoded}) {
                // Asks on behalf of the child, which has no value yet, so the text is the one
                // inherited from the parent.
                repository->collectValueTexts(
                    QStringLiteral("P"), dataType, texts[index], 0, true, {child});
                repository->collectScaledValues(
                    QStringLiteral("P"), dataType, scaled[index], 1000, 0, true, {});
                ++index;
            }
            QVERIFY2(texts[0] == texts[1] && texts[2] == texts[1], when);
            QVERIFY2(scaled[0] == scaled[1] && scaled[2] == scaled[1], when);
        };
        sameAnswers("stored");
        // Reading must not create or drop counted values.
        QCOMPARE(type->getValueCount(), 3);

        bool inherited = false;
        // Here the plain value is asked for as an object for the first time, and through the
        // child, so the inherited route has to produce it as well.
        model::IProperty* asked
            = plain.getProperty(child, QStringLiteral("P"), dataType, true, &inherited);
        const model::IProperty* made
            = objects.getProperty(QStringLiteral("parent"), QStringLiteral("P"), dataType);
        model::IProperty* askedDecoded
            = decoded.getProperty(child, QStringLiteral("P"), dataType, true, &inherited);
        QVERIFY(asked);
        QVERIFY(askedDecoded);
        QVERIFY(inherited);
        for (const model::IProperty* other : {asked, askedDecoded}) {
            // Compares the actual classes behind the interface: the object made on request must be
            // of the class that createProperty gives.
            QCOMPARE(typeid(*other).name(), typeid(*made).name());
            QCOMPARE(other->getPropertyType(), type);
            QCOMPARE(other->getValue(), made->getValue());
            QCOMPARE(other->toString(), made->toString());
        }
        // The object takes the place of the plain value and does not add to it, so the count is
        // still 3.
        QCOMPARE(type->getValueCount(), 3);
        // Asking again returns the same pointer. A caller may keep it and change the value through
        // it, as the next step does.
        QCOMPARE(plain.getProperty(QStringLiteral("parent"), QStringLiteral("P"), dataType), asked);
        sameAnswers("asked for");

        // Changed through the pointers received. The repository has to see the change, so it must
        // not go on answering from the former plain value.
        asked->setValue(edited);
        askedDecoded->setValue(edited);
        objects.getProperty(QStringLiteral("parent"), QStringLiteral("P"), dataType)
            ->setValue(edited);
        sameAnswers("edited");

        for (model::Repository* repository : {&plain, &objects, &decoded}) {
            repository->setValue(QStringLiteral("child"), type, edited);
            // Takes a plain value that was never asked for before. It leaves as an object of the
            // right class, owned by the caller.
            std::unique_ptr<model::IProperty> taken(repository->takeProperty(
                QStringLiteral("child"), model::PropertyTypeKey(QStringLiteral("P"), dataType)));
            QVERIFY(taken);
            const std::unique_ptr<model::IProperty> fresh(type->createProperty(edited));
            QCOMPARE(typeid(*taken).name(), typeid(*fresh).name());
            QCOMPARE(taken->getValue(), fresh->getValue());
            QVERIFY(repository->removeProperty(
                QStringLiteral("parent"), model::PropertyTypeKey(QStringLiteral("P"), dataType)));
        }
        // Taken and fresh objects died at the end of each round, and the parents' values were
        // removed, so no count may be left.
        QCOMPARE(type->getValueCount(), 0);
        parent.deleteChildren();
    }

    // A type index that a removed type gave up serves the next key; its plain values count
    // on their own type, and keep their key through the index's rebuild.
    void plainValuesFollowTheTypeOfTheirIndex()
    {
        model::Repository repository;
        model::PropertyType* old = registered(QStringLiteral("Old"), model::DataTypeDouble);
        model::PropertyType* next = registered(QStringLiteral("Next"), model::DataTypeInt);
        repository.setValue(QStringLiteral("a"), old, 1.5);
        repository.setValue(QStringLiteral("b"), old, 2.5);
        // With both values of Old gone, the table of types is empty and index 0 is free for the
        // next key.
        QCOMPARE(repository.removePropertyTypes({old->getKeyString()}), 2);
        QCOMPARE(old->getValueCount(), 0);
        // Next now uses the index Old had. If a plain value were tied to the index alone, it could
        // be taken for an Old.
        repository.setValue(QStringLiteral("a"), next, 7);
        QCOMPARE(repository.findPropertyTypeIndex(next->getKeyString()), 0);
        QCOMPARE(next->getValueCount(), 1);

        QHash<QString, model::PropertyType*> types;
        repository.getPropertyTypesOfObject(QStringLiteral("a"), types);
        QCOMPARE(types.keys(), QStringList({"Next##xs:int"}));
        QCOMPARE(types.value(QStringLiteral("Next##xs:int")), next);
        // The rebuild has to find the key of a plain value, which has no object to ask for it.
        repository.rebuildPropertyTypeIndex();
        QCOMPARE(repository.findPropertyTypeIndex(next->getKeyString()), 0);
        QVERIFY(!repository.hasPropertyType(old->getKeyString()));
        const model::IProperty* value = repository.getProperty(
            QStringLiteral("a"), QStringLiteral("Next"), model::DataTypeInt);
        QVERIFY(value);
        QCOMPARE(value->getPropertyType(), next);
        QCOMPARE(value->getValue(), QVariant(7));

        // A copy of a type is no registered instance: its values keep their objects.
        model::PropertyType copy = *next;
        // The copy has the same key and so the same type index as the registered type, but values
        // stored with it must name the copy. Its count is 1 after one value, although the original
        // had one when it was copied: the count is not copied along.
        repository.setValue(QStringLiteral("b"), &copy, 8);
        QCOMPARE(copy.getValueCount(), 1);
        QCOMPARE(repository.getProperty(QStringLiteral("b"), QStringLiteral("Next"),
                     model::DataTypeInt)->getPropertyType(),
            &copy);
        // The copy is declared after the repository and dies before it, so its value has to be
        // removed while the type still exists.
        repository.removeProperties(QStringLiteral("b"));
        QCOMPARE(copy.getValueCount(), 0);
    }

    // Removing an element hands its plain values over as objects; replacing, clearing and the
    // repository's end give their counts back to the types.
    void plainValuesLeaveWithTheirObjects()
    {
        model::PropertyType* name = registered(QStringLiteral("Name"), model::DataTypeString);
        model::PropertyType* flag = registered(QStringLiteral("Flag"), model::DataTypeBoolean);
        Leaf a(QStringLiteral("a"));
        Leaf b(QStringLiteral("b"));
        {
            // The scope ends the repository before the last checks, while a and b outlive it.
            model::Repository repository;
            repository.addObject(&a);
            repository.addObject(&b);
            repository.setValue(QStringLiteral("a"), name, QStringLiteral("first"));
            // Replaces one plain value by another. The count for Name must go back by one and up
            // by one, not just up.
            repository.setValue(QStringLiteral("a"), name, QStringLiteral("second"));
            repository.setValue(QStringLiteral("a"), flag, true);
            repository.setValue(QStringLiteral("b"), name, QStringLiteral("b"));
            // Here an object replaces a plain value of the same type.
            repository.setProperty(
                QStringLiteral("b"), new Tracked(QStringLiteral("object"), name));
            // The Name of "a", plain, and the one of "b", an object. With the Flag of "a" that
            // makes three stored values.
            QCOMPARE(name->getValueCount(), 2);
            QCOMPARE(repository.propertyCount(), 3);

            QSet<model::Element*> removed;
            QHash<QString, QSet<model::IProperty*>> taken;
            repository.takeObjects({&a}, removed, taken);
            QCOMPARE(names(removed), QStringLiteral("a"));
            QStringList texts;
            for (const model::IProperty* value : taken.value(QStringLiteral("a")))
                texts << value->getKeyString() + QLatin1Char('=') + value->toString();
            texts.sort();
            // The plain values arrive as objects that know their type, and Name carries the second
            // text, not the replaced one.
            QCOMPARE(texts, QStringList({"Flag##xs:boolean=true", "Name##xs:string=second"}));
            QCOMPARE(repository.objectCount(), 1);
            QVERIFY(!repository.getObject(QStringLiteral("a")));
            QCOMPARE(repository.getObjects(), QList<model::Element*>({&b}));
            // Still 2: a value handed over goes on counting on its type until the caller deletes
            // it.
            QCOMPARE(name->getValueCount(), 2);
            qDeleteAll(taken.value(QStringLiteral("a")));
            QCOMPARE(flag->getValueCount(), 0);
            QCOMPARE(repository.removeProperties(QStringLiteral("b")), 1);
            QCOMPARE(Tracked::destroyed, 1);
            QCOMPARE(name->getValueCount(), 0);

            repository.setValue(QStringLiteral("c"), flag, false);
            // Plain values have no object that a caller could own, so even a clear with false
            // gives their counts back.
            repository.clear(false);
            QCOMPARE(flag->getValueCount(), 0);
            // Left in place on purpose, so that the repository's destructor has plain values to
            // give back; both counts are checked after the scope.
            repository.setValue(QStringLiteral("d"), flag, false);
            repository.setValue(QStringLiteral("d"), name, QStringLiteral("d"));
            QCOMPARE(name->getValueCount(), 1);
        }
        QCOMPARE(flag->getValueCount(), 0);
        QCOMPARE(name->getValueCount(), 0);
    }

    void clearTellsObserversEvenInsideAHold()
    {
        model::Repository repository;
        QStringList log;
        Recorder recorder(log);
        repository.addObserver(&recorder);
        Leaf a(QStringLiteral("a"));
        repository.addObject(&a);
        // The case keeps ownership of this value. That fits a clear with false, which forgets the
        // stored objects without deleting them.
        std::unique_ptr<model::IProperty> value(text(QStringLiteral("Name"), "a"));
        repository.setProperty(QStringLiteral("a"), value.get());
        log.clear();

        repository.beginUpdate();
        QHash<QString, QVector<model::IProperty*>> all;
        repository.getAllProperties(all);
        repository.clear(false);
        // The clear is told at once, although a hold is open. The log is compared before
        // endUpdate, whose own notices would otherwise be in it.
        QCOMPARE(log, QStringList({"cleared"}));
        QCOMPARE(repository.objectCount(), 0);
        // The pointer collected before the clear is still valid, since the value was not freed.
        QCOMPARE(all.value(QStringLiteral("a")).value(0), value.get());
        repository.endUpdate();
    }

    void delegateAnnouncesChangedTypes()
    {
        model::Repository repository;
        Consumer consumer;
        consumer.addPropertyProvider(&repository, false);
        registered(QStringLiteral("Width"), model::DataTypeDouble);
        registered(QStringLiteral("Depth"), model::DataTypeDouble);
        {
            // Passes the repository's notice of changed types on to the consumers of the provider
            // given as second argument. The other delegate has none and stays silent, so one
            // change gives one announcement and not two.
            model::RepositoryDelegate delegate(&repository, &repository);
            model::RepositoryDelegate silent(&repository, nullptr);
            repository.addPropertyType(
                model::PropertyTypeKey(QStringLiteral("Width"), model::DataTypeDouble));
            QCOMPARE(consumer.available, QStringList({"Repository@1"}));
            Leaf a(QStringLiteral("a"));
            repository.addObject(&a);
            repository.removeObject(&a);
            repository.clear(true);
            // Adding and removing an object, and clearing, are not changes of types to be
            // announced, so the number stays at one.
            QCOMPARE(consumer.available.size(), 1);
        }
        // The delegates ended with their scope. A further type is added without any announcement,
        // so they no longer listen.
        repository.addPropertyType(
            model::PropertyTypeKey(QStringLiteral("Depth"), model::DataTypeDouble));
        QCOMPARE(consumer.available.size(), 1);
    }

    void providerFace()
    {
        model::Repository repository;
        QCOMPARE(repository.getProviderName(), QStringLiteral("Repository"));
        QCOMPARE(repository.getProviderRank(), 1);
        QCOMPARE(repository.getDomainMask(), 0);
        QCOMPARE(repository.getSupportedDomainMask(), 0);
        repository.setProperty(QStringLiteral("a"), text(QStringLiteral("Name"), "a"));
        // The answer 0 is what the repository gives as a provider, even for an identifier and a
        // type it has a value of.
        QCOMPARE(repository.setPropertyValue(QStringLiteral("a"), QStringLiteral("Name"),
                     model::DataTypeString, QStringLiteral("b")),
            0);
        QHash<QString, model::PropertyTypeKey> types;
        // The domain passed here is not in the supported mask, which is 0. The keys are listed all
        // the same.
        repository.getPropertyTypes(0x2, types);
        QCOMPARE(types.keys(), QStringList({"Name##xs:string"}));
    }
};

// The class with Q_OBJECT is declared in this source file, so the code moc generates for it is
// included at the end, where the class is complete.
VELMAR_TEST(TestRepository)
#include "tst_repository.moc"
