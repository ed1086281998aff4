/*
 * Exercises a model together with its repository and project, and checks return values, stored
 * property values, the modified flag and the notifications that go out. Small recorder classes
 * note the callbacks they receive, so a test attaches one, acts on the model and compares the
 * recorded list with the exact one expected. Property types are registered through static
 * functions and not per model, so the shared singletons are reset before each test function. Tests
 * that look at the modified flag clear it first, because building up a model sets it.
 */
#include <model/domainmask.h>
#include <model/model.h>
#include <model/property.h>
#include <model/propertysections.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <modelTestSupport/testdomain.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamWriter>
#include <QtTest>

namespace {

using modelTestSupport::TestModel;
using modelTestSupport::TestProject;

class Consumer : public model::IPropertyConsumer
{
public:
    // Each announcement adds one entry, so the size of the list tells how often the consumer was
    // told about new property types.
    void onAvailablePropertiesChanged(int changeNumber, const QString&) override
    {
        available << changeNumber;
    }
    // Value changes are left out of the record, so a test that also stores a value still counts
    // only the announcements of types.
    void onPropertyValuesChanged(int, const QList<model::IObject*>&, const QString&) override { }
    QList<int> available;
};

// Takes the name inside the callback, so the record shows which model was cleared as well as how
// often.
class Listener : public model::IModelListener
{
public:
    void modelCleared(model::IModel* model) override { cleared << model->getName(); }
    QStringList cleared;
};

// Logs single and batched callbacks under different words, so an exact comparison of the log also
// proves that no other kind of notification arrived.
class Observer : public model::IRepositoryObserver
{
public:
    void objectAdded(model::Repository*, model::Element*) override { log << "added"; }
    void objectRemoved(model::Repository*, model::Element*) override { log << "removed"; }
    void repositoryCleared(model::Repository*) override { log << "cleared"; }
    void propertyTypesChanged(model::Repository*) override { log << "types"; }
    void objectsAdded(model::Repository*, const QSet<model::Element*>& objects) override
    {
        // An empty batch leaves no entry, so the expected logs hold whether or not a release also
        // reports empty sets.
        if (!objects.isEmpty())
            log << QStringLiteral("objectsAdded %1").arg(objects.size());
    }
    void objectsRemoved(model::Repository*, const QSet<model::Element*>& objects) override
    {
        if (!objects.isEmpty())
            log << QStringLiteral("objectsRemoved %1").arg(objects.size());
    }
    QStringList log;
};

// The default mask 1 is the domain mask that TestModel reports, so types registered without a mask
// belong to the domain of the models in these tests.
model::PropertyType* registered(const QString& name, int dataType, int mask = 1)
{
    return model::PropertyType::registerType(name, dataType, mask, QString(), true, QString());
}

QString valueText(model::IModel& model, const QString& id, const QString& name, int dataType)
{
    const model::IProperty* value = model.getRepository()->getProperty(id, name, dataType);
    return value ? value->toString() : QStringLiteral("<none>");
}

} // namespace

class TestModels : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // init() resets only before a test, so without this the state of the last one would remain
    // after the class has run.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void newModelIsChanged()
    {
        TestModel model(QStringLiteral("m"));
        // A new model counts as modified before anything is done to it. This is why later tests
        // call clearModified() before the step they want to observe.
        QVERIFY(model.getMetaData().isModified());
        QCOMPARE(model.getID().size(), 36);
        QCOMPARE(model.getType(), 0);
        QCOMPARE(model.getProviderRank(), 50);
        TestModel other(QStringLiteral("n"));
        QVERIFY(model.getID() != other.getID());
    }

    void renamesThroughNameProperties()
    {
        TestModel model(QStringLiteral("m"));
        model::Element* wall = model.addElement(QStringLiteral("wall"));
        model.getMetaData().clearModified();

        // Setting the name the element already has returns 1 just like a real rename, but leaves
        // the model unmodified.
        QCOMPARE(model.setPropertyValue(wall->getID(), QStringLiteral("zrName"), 2, "wall"), 1);
        QVERIFY(!model.getMetaData().isModified());
        QCOMPARE(
            model.setPropertyValue(wall->getID(), QStringLiteral("_OBJECT_NAME_"), 2, "w2"), 1);
        QCOMPARE(wall->getName(), QStringLiteral("w2"));
        QVERIFY(model.getMetaData().isModified());
        // A property that is not one of the name properties returns 0 here, and so does an ID that
        // belongs to no object.
        QCOMPARE(model.setPropertyValue(wall->getID(), QStringLiteral("Height"), 5, 3.0), 0);
        QCOMPARE(
            model.setPropertyValue(QStringLiteral("nobody"), QStringLiteral("zrName"), 2, "x"), 0);
    }

    void setObjectPropertyValue()
    {
        TestProject project;
        TestModel* model = project.createModel(QStringLiteral("m"));
        model::Element* wall = model->addElement(QStringLiteral("wall"));
        const QString id = wall->getID();
        Consumer consumer;
        // The consumer listens to the project and not to the model, so an entry shows that the
        // model passed the news on to its project.
        consumer.addPropertyProvider(&project, false);

        // Unregistered without create: refused.
        QVERIFY(!model->setObjectPropertyValue(id, "Height", 5, 1, 2.5, false, true));
        QVERIFY(consumer.available.isEmpty());
        // With create it is registered and stored, and the project's consumers hear of it.
        model->getMetaData().clearModified();
        QVERIFY(model->setObjectPropertyValue(id, "Height", 5, 1, 2.5, true, false));
        QCOMPARE(valueText(*model, id, "Height", 5), QStringLiteral("2.5"));
        // The creating call passed false as its last argument, and the type it registered carries
        // that as its inheritable flag.
        QVERIFY(!model::PropertyType::lookupByName("Height", 5)->isInheritable());
        QVERIFY(model->getMetaData().isModified());
        QCOMPARE(consumer.available.size(), 1);

        // A domain mask outside the type's domains stores nothing.
        QVERIFY(!model->setObjectPropertyValue(id, "Height", 5, 3, 7.0, false, true));
        // Mask 3 is made of the bits 1 and 2, while the type was created with mask 1. Bit 2 lies
        // outside, so the call is refused although bit 1 would fit, and the old 2.5 stays.
        QCOMPARE(valueText(*model, id, "Height", 5), QStringLiteral("2.5"));

        // An empty text removes a value that exists, and is refused for one that does not.
        QVERIFY(model->setObjectPropertyValue(id, "Height", 5, 1, QString(), false, true));
        QCOMPARE(valueText(*model, id, "Height", 5), QStringLiteral("<none>"));
        QVERIFY(!model->setObjectPropertyValue(id, "Height", 5, 1, QString(), false, true));
    }

    void answersOnlyItsDomain()
    {
        TestProject project;
        TestModel* model = project.createModel(QStringLiteral("m"));
        model::Element* wall = model->addElement(QStringLiteral("wall"));
        // Not added to the model. It repeats the ID of the stored element, so a lookup by ID alone
        // would wrongly find "red" for it.
        modelTestSupport::TestElement foreign(QStringLiteral("wall"), nullptr, 2);
        model->getRepository()->setProperty(
            wall->getID(), new model::PropertyString("red", registered("Colour", 2)));

        const model::IProperty* value = model->getProperty(wall, "Colour", 2, false, nullptr);
        QVERIFY(value);
        QCOMPARE(value->toString(), QStringLiteral("red"));
        // Same identifier, other domain: never answered by the model.
        QVERIFY(!model->getProperty(&foreign, "Colour", 2, false, nullptr));
        // A plain container that is no element of the domain has to give null as well.
        model::IContainer bare;
        QVERIFY(!model->getProperty(&bare, "Colour", 2, false, nullptr));
    }

    void propertyTypesByDomain()
    {
        TestProject project;
        TestModel* model = project.createModel(QStringLiteral("m"));
        model::Element* wall = model->addElement(QStringLiteral("wall"));
        model->getRepository()->setProperty(
            wall->getID(), new model::PropertyString("red", registered("Colour", 2)));

        QHash<QString, model::PropertyTypeKey> types;
        model->getPropertyTypes(model::DomainAll, types);
        QCOMPARE(types.keys(), QStringList({"Colour##xs:string"}));
        // The hash is emptied by hand between the queries, so an entry from the first cannot pass
        // for a result of the second.
        types.clear();
        model->getPropertyTypes(model::DomainActivities, types);
        QVERIFY(types.isEmpty());
        // No object of this model has the ID "any", and still one type comes back: the answer
        // follows the domain mask and not the object.
        model->getPropertyTypesOfObject(QStringLiteral("any"), model::DomainGeometry, types);
        QCOMPARE(types.size(), 1);
        QCOMPARE(model->getDomainMask(), 1);
    }

    void deletePropertyTypeCountsAChange()
    {
        TestModel model(QStringLiteral("m"));
        model::Element* wall = model.addElement(QStringLiteral("wall"));
        model.getRepository()->setProperty(
            wall->getID(), new model::PropertyString("red", registered("Colour", 2)));
        model.getMetaData().clearModified();
        basic::ErrorCode error;
        // Starts at -1 so that the later comparison with 1 proves the call wrote the number of
        // deleted values.
        int deleted = -1;
        QCOMPARE(model.deletePropertyType(error, {"Colour", 2}, 1, deleted), 1);
        QCOMPARE(deleted, 1);
        QVERIFY(model.getMetaData().isModified());
        model.getMetaData().clearModified();
        // The type is gone from the repository after the first call, so the second returns 0 and
        // must not mark the model as modified.
        QCOMPARE(model.deletePropertyType(error, {"Colour", 2}, 1, deleted), 0);
        QVERIFY(!model.getMetaData().isModified());
    }

    void swapProject()
    {
        TestProject first;
        TestProject second;
        TestModel model(QStringLiteral("m"));
        model.setProject(&first);
        // A null project is ignored by setProject(). For swapProject() null has a meaning of its
        // own: it goes back to the project that was set before the swap, so the sequence here is
        // first, second, first.
        model.setProject(nullptr);
        QCOMPARE(model.getProject(), &first);
        model.swapProject(&second);
        QCOMPARE(model.getProject(), &second);
        model.swapProject(nullptr);
        QCOMPARE(model.getProject(), &first);
    }

    void clearTellsListeners()
    {
        TestModel model(QStringLiteral("m"));
        model::Element* wall = model.addElement(QStringLiteral("wall"));
        model.getRepository()->setProperty(
            wall->getID(), new model::PropertyString("red", registered("Colour", 2)));
        Listener first;
        Listener second;
        Observer observer;
        model.addModelListener(&first);
        model.addModelListener(&second);
        // Adding the same listener again has no effect: first.cleared holds "m" once and not
        // twice.
        model.addModelListener(&first);
        // Attached only after the model was filled, so the log starts empty. Clearing then reports
        // a single "cleared" and no separate removal of the wall.
        model.getRepository()->addObserver(&observer);
        model.clear();
        QCOMPARE(first.cleared, QStringList({"m"}));
        QCOMPARE(second.cleared, QStringList({"m"}));
        QCOMPARE(observer.log, QStringList({"cleared"}));
        QCOMPARE(model.getRepository()->propertyCount(), 0);
        // The observer was declared after the model and is destroyed before it, so it is taken off
        // while both still exist.
        model.getRepository()->removeObserver(&observer);
    }

    void holdingTheModelHoldsItsRepository()
    {
        TestModel model(QStringLiteral("m"));
        Observer observer;
        model.getRepository()->addObserver(&observer);
        // Holds are counted, and releaseNotifications() returns how many remain: 2 holds give 1,
        // then 0. Only the release that reaches 0 lets notifications out, with both additions
        // merged into one batch of 2.
        model.holdNotifications();
        model.holdNotifications();
        model.addElement(QStringLiteral("a"));
        model.addElement(QStringLiteral("b"));
        QCOMPARE(model.releaseNotifications(), 1);
        QVERIFY(observer.log.isEmpty());
        QCOMPARE(model.releaseNotifications(), 0);
        QCOMPARE(observer.log, QStringList({"objectsAdded 2"}));
        model.getRepository()->removeObserver(&observer);
    }

    void deleteObjects()
    {
        TestModel model(QStringLiteral("m"));
        modelTestSupport::TestContainer* storey = model.addContainer(QStringLiteral("storey"));
        model::Element* wall = model.addElement(QStringLiteral("wall"), storey);
        model::Element* door = model.addElement(QStringLiteral("door"), storey);
        model.getRepository()->setProperty(
            wall->getID(), new model::PropertyString("red", registered("Colour", 2)));
        model.getMetaData().clearModified();

        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        // Fills both containers for the caller: the elements that were taken out, and their
        // property values grouped by object ID.
        model.deleteObjects({wall, door}, removed, taken);
        QCOMPARE(removed.size(), 2);
        QVERIFY(!wall->getParent());
        QVERIFY(!door->getParent());
        QCOMPARE(storey->childCount(), 0);
        // Only the wall had a value, so the door gets no entry, not even an empty one.
        QCOMPARE(taken.keys(), QStringList({wall->getID()}));
        QVERIFY(!model.getRepository()->getObject(wall->getID()));
        QCOMPARE(model.getMetaData().getModificationState(), int(model::MetaData::Changed));
        // The removed values and elements now belong to the caller. The elements have no parent
        // left that could delete them, so the test does it, after the last use of wall->getID().
        for (const auto& values : qAsConst(taken))
            qDeleteAll(values);
        delete wall;
        delete door;

        // Objects the model does not hold change nothing.
        model.getMetaData().clearModified();
        modelTestSupport::TestElement stranger(QStringLiteral("x"), nullptr);
        QSet<model::Element*> none;
        QHash<QString, QSet<model::IProperty*>> noValues;
        model.deleteObjects({&stranger}, none, noValues);
        QVERIFY(none.isEmpty());
        QVERIFY(!model.getMetaData().isModified());
    }

    void newTypesReachTheModelsConsumers()
    {
        TestModel model(QStringLiteral("m"));
        Consumer consumer;
        // This time the consumer is attached to the model itself, which has no project here. One
        // announcement is expected after the type is registered and its key added to the
        // repository.
        consumer.addPropertyProvider(&model, false);
        model::Element* wall = model.addElement(QStringLiteral("wall"));
        registered("Colour", 2);
        QCOMPARE(model.getRepository()->addPropertyType({"Colour", 2}), 1);
        QCOMPARE(consumer.available.size(), 1);
        Q_UNUSED(wall)
    }

    // The model writes its repository's values in the self-describing form.
    void writesItsPropertySection()
    {
        class Lines : public basic::IProgress
        {
        public:
            void setProgress(double) override { }
            void message(const QString& text) override { lines << text; }
            QStringList lines;
        };

        TestModel model(QStringLiteral("m"));
        const QString id = model.addElement(QStringLiteral("wall"))->getID();
        model.getRepository()->setProperty(id, registered("Colour", 2)->createProperty("red"));
        model::IdIndexMapper mapper;
        // Gives the object its index before anything is written. It is the first one asked for and
        // gets 1, which appears as refID in the expected text.
        mapper.getIndex(id);

        QString xml;
        QXmlStreamWriter writer(&xml);
        Lines progress;
        model.writePropertySection(writer, mapper, &progress);
        QCOMPARE(xml,
            QStringLiteral("<propertySection version=\"1.3\"><property refID=\"1\" "
                           "name=\"Colour\" datatype=\"xs:string\">red</property>"
                           "</propertySection>"));
        QCOMPARE(progress.lines, QStringList({"Writing 'propertySection' ..."}));
    }

    void replacingTheRootTakesOnlyTheRootClass()
    {
        TestModel model(QStringLiteral("m"));
        auto* root = dynamic_cast<modelTestSupport::TestContainer*>(model.getRootContainer());
        // The root is put into the repository explicitly, so that the later failed lookup of "m"
        // shows a real removal.
        model.getRepository()->addObject(root);
        modelTestSupport::TestContainer* keep = model.addContainer(QStringLiteral("keep"));
        model.addElement(QStringLiteral("inner"), keep);
        model.addElement(QStringLiteral("gone"));

        model::IContainer bare;
        // A candidate that is not of the root's class leaves the old root in place, and so does
        // the root itself. The return value is the root to use from then on, so callers pass it to
        // setRootContainer().
        QCOMPARE(model::replaceModelRoot(model, root, &bare), root);
        QCOMPARE(model::replaceModelRoot(model, root, root), root);

        model.setRootContainer(model::replaceModelRoot(model, root, keep));
        QCOMPARE(model.getRootContainer(), keep);
        QVERIFY(!keep->getParent());
        // The former root and what stayed below it left the repository with it.
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("m")));
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("gone")));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("keep")), keep);
        QVERIFY(model.getRepository()->getObject(QStringLiteral("inner")));
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc file included after the class definition, so
// the include below has to stay at the end.
VELMAR_TEST(TestModels)
#include "tst_model.moc"
