/*
 * Checks the services that work across all domains of a project: finding projects, models and
 * objects by bit mask, walking a list of objects, filtering it, reading property values from it,
 * and deleting elements and models. The object list with its position is state shared by the it...
 * calls: one call fills or narrows it, itNext() moves through it, and a deletion must take its
 * objects out without losing the place. Small helper structs build a schedule or a geometry model
 * inside the project under test. Models listed as documents are released through the document
 * model, others by removeModel() or by the test.
 */
#include "testbimproject.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/propertycodemodel.h>

#include <basic/identifiers.h>
#include <basic/progress.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <model/projectservices.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

namespace {

// Keeps messages and status lines apart, since tests compare each list on its own. The numeric
// progress is dropped.
class StatusRecorder : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages.append(text); }
    void status(const QString& text) override { statuses.append(text); }

    QStringList messages;
    QStringList statuses;
};

class RefObserver : public model::IElementRefObserver
{
public:
    // Stores the number of elements and not the pointers, because the elements are deleted
    // afterwards and the pointers would dangle.
    void onElementRefs(const QList<model::Element*>& elements) override
    {
        calls.append(elements.size());
    }

    QList<int> calls;
};

// A schedule of three tasks below the root task, listed as a document.
struct Schedule
{
    // 2 is the activities bit. The tasks are named t0, t1 and t2, which the filters and scripts
    // below rely on. The schedule is listed as a document, so a test using it sets
    // deletesDocuments before and clears the document model at the end.
    explicit Schedule(bimTestSupport::TestBimProject& project)
        : model(dynamic_cast<domainActivities::TaskModel*>(project.createModelByType(2)))
    {
        for (int i = 0; i < 3; ++i) {
            auto* task = new domainActivities::Task(
                model->getRootTask(), basic::createId(), QStringLiteral("t%1").arg(i));
            model->getRepository()->addObject(task);
            tasks.append(task);
        }
    }

    // Gives "id;id;id;" with a closing semicolon, the form that itByObjectList() reads and
    // itGetObjectList() returns.
    QString ids() const
    {
        QString text;
        for (const model::Element* task : tasks)
            text += task->getID() + QLatin1Char(';');
        return text;
    }

    // The member has the name of the namespace. In front of "::" a variable is not considered, so
    // model::Element still means the type in the namespace.
    domainActivities::TaskModel* model;
    QList<model::Element*> tasks;
};

// A geometry model with one top container holding one element.
struct GeometryModel
{
    // Members are initialised in the order of their declaration, and the element needs "top" as
    // its parent, so "top" must stay declared before "element". The model is not added to a
    // project here; that is up to the caller.
    explicit GeometryModel(domainGeometry3D::Model* created)
        : model(created)
        , top(new domainGeometry3D::GeometricContainer(
              created->getRootContainer(), basic::createId(), QStringLiteral("top")))
        , element(new domainGeometry3D::GenericElement(top, basic::createId(), QStringLiteral("e")))
    {
        model->getRepository()->addObject(top);
        model->getRepository()->addObject(element);
    }

    domainGeometry3D::Model* model;
    domainGeometry3D::GeometricContainer* top;
    domainGeometry3D::GenericElement* element;
};

// A surface that records its own deletion by name.
class RecordedSurface : public domainGeometry3D::Surface
{
public:
    // IContainerObject is a virtual base, so the most derived class has to construct it itself;
    // the arguments Surface passes to it are not used. The list is held by reference and must
    // outlive the surface.
    RecordedSurface(model::IContainer* parent, const QString& name, QStringList& deleted)
        : model::IContainerObject(parent, true)
        , Surface(parent, basic::createId(), name)
        , m_deleted(deleted)
    {
    }
    // The Surface part still exists while this body runs, so its name can still be read.
    ~RecordedSurface() override { m_deleted.append(getName()); }

private:
    QStringList& m_deleted;
};

} // namespace

class TestBimProjectServices : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void projectsFollowTheMask()
    {
        bimTestSupport::TestBimProject project;
        QVERIFY(project.getProjects(0).isEmpty());
        QVERIFY(!project.getFirstProject(0));
        // Ten projects without the quantity domain, eleven once the configuration has created it.
        QCOMPARE(project.getProjects(0xffffff).size(), 10);
        domainBim::ApplicationConfig config;
        config.costingInterface10 = true;
        project.setApplicationConfig(&config);
        QCOMPARE(project.getProjects(0xffffff).size(), 11);
        QCOMPARE(project.getFirstProject(0xffffff),
            static_cast<model::IProject*>(project.getDomainGeometry()->getProject()));
        // The first project is the first match in domain order: 2 | 256 allows activities and
        // clash detection, and activities comes first.
        QCOMPARE(project.getFirstProject(2 | 256),
            static_cast<model::IProject*>(project.getDomainActivities()->getProject()));
    }

    void findsObjectsAndTheirModels()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        Schedule schedule(project);
        const QString id = schedule.tasks.at(1)->getID();
        // The mask goes in as the domains to search and comes out as the domain of the hit.
        // Searching geometry alone finds no task and leaves the mask at 1; searching everywhere
        // turns 0xffffff into 2. It has to be set again before each search.
        int mask = 1;
        QVERIFY(!project.findObject(id, mask));
        QCOMPARE(mask, 1);
        mask = 0xffffff;
        QCOMPARE(project.findObject(id, mask), schedule.tasks.at(1));
        QCOMPARE(mask, 2);
        QCOMPARE(project.getDomainOfObject(id), 2);
        // An unknown identifier gives 0, which is no domain's bit in a search.
        QCOMPARE(project.getDomainOfObject(QStringLiteral("none")), 0);
        model::IProject* owner = nullptr;
        QCOMPARE(project.findObjectAndProject(id, 0xffffff, owner), schedule.tasks.at(1));
        QCOMPARE(owner, static_cast<model::IProject*>(project.getDomainActivities()->getProject()));
        QCOMPARE(project.getModelOfObject(id), schedule.model);
        QCOMPARE(project.getModelById(schedule.model->getID()), schedule.model);
        QCOMPARE(project.getModelIds(2), QStringList {schedule.model->getID()});
        QVERIFY(project.getModelIds(1).isEmpty());
        QVERIFY(project.getModels(0xffffff).contains(schedule.model));
        project.getDocumentModel()->clear();
    }

    void createModelByTypeKnowsItsDomains_data()
    {
        // An empty name stands for "no model expected". Geometry and quantity take-off have valid
        // bits, but this call creates no model for them, just as for 0.
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("name");
        QTest::newRow("geometry") << 1 << QString();
        QTest::newRow("quantity take-off") << 64 << QString();
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("types") << 512 << QStringLiteral("newTypeModel");
        QTest::newRow("bill of quantities") << 32 << QStringLiteral("newBoqModel");
    }

    void createModelByTypeKnowsItsDomains()
    {
        QFETCH(int, bit);
        QFETCH(QString, name);
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        model::IModel* created = project.createModelByType(bit);
        // One comparison for both directions: a model must exist exactly when the row names one.
        QCOMPARE(created != nullptr, !name.isEmpty());
        if (created) {
            QCOMPARE(created->getName(), name);
            QVERIFY(project.getModels(bit).contains(created));
        }
        project.getDocumentModel()->clear();
    }

    void objectListIteration()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        Schedule schedule(project);
        // On a fresh project the calls are harmless: no next object, counts of 0, and 0 from the
        // operations too. Even an unknown material gives 0 here, because there is no object to
        // apply it to.
        QVERIFY(!project.itNext());
        QCOMPARE(project.itCount(), 0);
        QVERIFY(!project.itHasNext());
        QCOMPARE(project.itByObjectList(QStringLiteral("  ")), 0);
        QCOMPARE(project.itCount(), 0);
        QCOMPARE(project.itSetMaterial(QStringLiteral("none")), 0);
        QCOMPARE(project.itCalcOOBB(0.1, true), 0);
        QVERIFY(project.itGetObjectList().isEmpty());

        const QString first = schedule.tasks.at(0)->getID();
        const QString third = schedule.tasks.at(2)->getID();
        // Empty parts and unknown identifiers are skipped, so four parts give two objects. The
        // list written back holds just those two, in the given order.
        QCOMPARE(project.itByObjectList(first + QStringLiteral(";;unknown;") + third), 2);
        QCOMPARE(project.itGetObjectList(), first + QLatin1Char(';') + third + QLatin1Char(';'));
        // Blank text returns 0 but does not replace the list, so the two objects are still there.
        // A caller must not read the 0 as the new size.
        QCOMPARE(project.itByObjectList(QStringLiteral(" \t")), 0);
        QCOMPARE(project.itCount(), 2);

        // With objects in the list the unknown material is an error, unlike the 0 for the empty
        // list above.
        QCOMPARE(project.itSetMaterial(QStringLiteral("no such material")), -1);
        QCOMPARE(project.itCalcOOBBxy(0.1, true), 0);

        // A new list replaces the old one and starts at its front. At the end itNext() gives null
        // until itToFront() goes back.
        QCOMPARE(project.itByObjectList(first), 1);
        QVERIFY(project.itHasNext());
        QCOMPARE(project.itNext(), schedule.tasks.at(0));
        QVERIFY(!project.itHasNext());
        QVERIFY(!project.itNext());
        project.itToFront();
        QCOMPARE(project.itNext(), schedule.tasks.at(0));
        project.getDocumentModel()->clear();
    }

    void filterAndStatusNarrowTheList()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        Schedule schedule(project);
        // The list is empty, so the filter searches the whole domain 2. A blank in the pattern
        // separates alternatives: "t1 t2" finds both tasks.
        QCOMPARE(project.itByFilter(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString,
                     QStringLiteral("t1 t2"), true, 2),
            2);
        const model::IObject* first = project.itNext();
        // The order of the hits is not fixed, so either task may come first.
        QVERIFY(first == schedule.tasks.at(1) || first == schedule.tasks.at(2));
        // Now the list holds t1 and t2, and the filter works on these alone. Of "t2 t0" only t2 is
        // in it, so one object remains; t0 is not fetched from the domain again.
        QCOMPARE(project.itByFilter(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString,
                     QStringLiteral("t2 t0"), true, 2),
            1);

        // A mask without domains and a status of 0 are both refused with -1, and the list keeps
        // its one object. The next call is valid and finds nothing hidden, which gives 0.
        QCOMPARE(project.itFilterByStatus(model::IStatusObject::Visible, true, 0), -1);
        QCOMPARE(project.itFilterByStatus(0, true, 2), -1);
        QCOMPARE(project.itCount(), 1);
        QCOMPARE(project.itFilterByStatus(model::IStatusObject::Visible, false, 2), 0);

        // After clearing, the status filter starts from the whole domain again and finds the
        // selected third task, which the narrowed list would not have needed to hold.
        project.itClear();
        project.getDomainActivities()->getProject()->setSelected(schedule.tasks.at(2), true);
        QCOMPARE(project.itFilterByStatus(model::IStatusObject::Selected, true, 2), 1);
        QCOMPARE(project.itNext(), schedule.tasks.at(2));
        project.getDocumentModel()->clear();
    }

    void filterReportsEveryFiveHundredObjects()
    {
        bimTestSupport::TestBimProject project;
        StatusRecorder recorder;
        project.setProgress(&recorder);
        // The tasks belong to no model; this vector owns them and the object list only points to
        // them, so it must live as long as the filter runs.
        std::vector<std::unique_ptr<domainActivities::Task>> tasks;
        QList<model::IObject*> objects;
        for (int i = 0; i < 1001; ++i) {
            tasks.push_back(std::make_unique<domainActivities::Task>(
                nullptr, basic::createId(), QStringLiteral("n%1").arg(i % 2)));
            objects.append(tasks.back().get());
        }
        QList<model::IObject*> result;
        project.filterObjects(
            model::Filter(QStringLiteral("n1"),
                model::PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString)),
            objects, result, true, 0xffffff);
        // Names alternate between n0 and n1. The odd numbers from 1 to 999 get n1, which makes 500
        // of 1001.
        QCOMPARE(result.size(), 500);
        // A status is written at the first object and after each 500, so 1001 objects are just
        // enough for a third line at 1000.
        QCOMPARE(recorder.statuses,
            (QStringList {QStringLiteral("Check 0 / 1001"), QStringLiteral("Check 500 / 1001"),
                QStringLiteral("Check 1000 / 1001")}));
        // The recorder is destroyed before the project, so the project must let go of it first.
        project.setProgress(nullptr);
    }

    void temporaryValues()
    {
        bimTestSupport::TestBimProject project;
        // A key that was not set gives an invalid variant, not an error.
        QVERIFY(!project.getTempValue(QStringLiteral("never")).isValid());
        project.setTempValue(QStringLiteral("b"), 2);
        project.setTempValue(QStringLiteral("a"), QStringLiteral("x"));
        // Replaces the first value of "b" and adds no second key. The keys come back sorted,
        // although "b" was set before "a".
        project.setTempValue(QStringLiteral("b"), 3);
        QCOMPARE(
            project.getTempValueKeys(), (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(project.getTempValue(QStringLiteral("b")).toInt(), 3);
        // Clearing the project drops the temporary values too; clearTempValues() below drops them
        // on its own.
        project.clear();
        QVERIFY(project.getTempValueKeys().isEmpty());
        project.setTempValue(QStringLiteral("c"), 1);
        project.clearTempValues();
        QVERIFY(!project.getTempValue(QStringLiteral("c")).isValid());
    }

    void deleteElementsEmptiesTheListAndTheIterator()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        Schedule schedule(project);
        RefObserver observer;
        project.addElementRefObserver(&observer);
        StatusRecorder recorder;
        QCOMPARE(project.itByObjectList(schedule.ids()), 3);
        // Moves the position behind the first task. That task and the next one are then deleted,
        // so the position has to be corrected for the removed objects.
        QCOMPARE(project.itNext(), schedule.tasks.at(0));

        QList<model::Element*> doomed {schedule.tasks.at(0), schedule.tasks.at(1)};
        // The call empties the list it is given, so the caller keeps no pointers to deleted
        // elements. The observer hears once about both elements, not once for each.
        project.deleteElements(doomed, &recorder);
        QVERIFY(doomed.isEmpty());
        QCOMPARE(observer.calls, QList<int> {2});
        QCOMPARE(recorder.messages.first(), QStringLiteral("Remove elements ..."));
        QCOMPARE(recorder.messages.mid(recorder.messages.size() - 2),
            (QStringList {
                QStringLiteral("Delete elements ..."), QStringLiteral("Elements deleted.")}));
        // The deleted objects left the iterator; the next object is still the third task.
        QCOMPARE(project.itCount(), 1);
        QCOMPARE(project.itNext(), schedule.tasks.at(2));
        QVERIFY(!project.itNext());
        // The schedule held one object before its three tasks were added: 1 + 3 - 2 leaves 2.
        QCOMPARE(schedule.model->getRepository()->getObjects().size(), 2);
        // The observer is destroyed before the project, so it has to be taken off the list here.
        project.removeElementRefObserver(&observer);
        project.getDocumentModel()->clear();
    }

    void removeModelGoesThroughTheDocumentList()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        domainBim::DomainGeometry* geometry = project.getDomainGeometry();
        // createModel() also lists the model as a document, unlike a model added straight to the
        // geometry project in the next test.
        GeometryModel listed(
            geometry->createModel(QStringLiteral("A"), false, QString(), QString()));
        QCOMPARE(project.itByObjectList(listed.element->getID()), 1);
        domainBim::Document* document
            = project.getDocumentModel()->findDocumentByModel(listed.model);
        QVERIFY(document);
        // For a listed model the removal is carried out by deleting its document. The iterator
        // must lose the element as well.
        project.removeModel(listed.model, false);
        QCOMPARE(project.deletedDocuments, QList<domainBim::Document*> {document});
        QVERIFY(geometry->getProject()->getModels().isEmpty());
        QCOMPARE(project.itCount(), 0);
        QVERIFY(!project.itNext());
    }

    void removeModelOfAnUnlistedGeometryModel()
    {
        bimTestSupport::TestBimProject project;
        domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
        GeometryModel kept(new domainGeometry3D::Model(basic::createId()));
        GeometryModel gone(new domainGeometry3D::Model(basic::createId()));
        geometry->addModel(kept.model);
        geometry->addModel(gone.model);
        // Two objects of the doomed model stand in front of the one that stays. The position is
        // moved behind the first of them before the removal.
        QCOMPARE(project.itByObjectList(gone.element->getID() + QLatin1Char(';') + gone.top->getID()
                     + QLatin1Char(';') + kept.element->getID()),
            3);
        QCOMPARE(project.itNext(), gone.element);

        // Copied now, because the element is gone after the next call.
        const QString goneId = gone.element->getID();
        project.removeModel(gone.model, false);
        QCOMPARE(geometry->getModels(), QList<model::IModel*> {kept.model});
        QVERIFY(project.deletedDocuments.isEmpty());
        // Both objects of the removed model have left the list, and the next object is the kept
        // element: it is neither skipped nor preceded by a dead pointer.
        QCOMPARE(project.itGetObjectList(), kept.element->getID() + QLatin1Char(';'));
        QCOMPARE(project.itNext(), kept.element);
        int mask = 0xffffff;
        QVERIFY(!project.findObject(goneId, mask));
        // Only the kept model is left for the test to remove and delete; removeModel() has already
        // disposed of the other.
        geometry->removeModel(kept.model);
        delete kept.model;
    }

    // The openings of a surface are hidden from its child count, and a part added after an
    // opening stands behind it: all of them go with the model.
    void removeModelDeletesTheOpeningsAndPartsOfItsSurfaces()
    {
        bimTestSupport::TestBimProject project;
        domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
        GeometryModel gone(new domainGeometry3D::Model(basic::createId()));
        geometry->addModel(gone.model);
        QStringList deleted;
        // An opening is made without a parent, as addOpening() attaches it to its surface. Each
        // surface is added to the repository of the model, openings included.
        const auto surface = [&](model::IContainer* parent, const char* name) {
            auto* made = new RecordedSurface(parent, QLatin1String(name), deleted);
            gone.model->getRepository()->addObject(made);
            return made;
        };
        RecordedSurface* wall = surface(gone.top, "wall");
        wall->addOpening(surface(nullptr, "door"));
        RecordedSurface* slab = surface(gone.top, "slab");
        slab->addOpening(surface(nullptr, "shaft"));
        surface(slab, "screed");
        // The wall has only an opening and counts 0 children. The slab has an opening and then a
        // part, and counts 1. A deletion that goes by these counts would miss both openings, or
        // the screed behind the shaft.
        QCOMPARE(wall->childCount(), 0);
        QCOMPARE(slab->childCount(), 1);

        project.removeModel(gone.model, false);
        // Sorted because the order of deletion is not fixed. The joined text holds each of the
        // five names once, so it would show a missing deletion as well as a double one.
        deleted.sort();
        QCOMPARE(deleted.join(QLatin1Char(' ')), QStringLiteral("door screed shaft slab wall"));
        QVERIFY(geometry->getModels().isEmpty());
    }

    void removeModelOfAnotherDomain()
    {
        bimTestSupport::TestBimProject project;
        // A type model gets no document, so the removal cannot go through the document list and no
        // document may be reported as deleted.
        model::IModel* types = project.createModelByType(512);
        QVERIFY(!project.getDocumentModel()->findDocumentByModel(types));
        const QString id = types->getID();
        project.removeModel(types, false);
        QVERIFY(!project.getModelById(id));
        QVERIFY(project.deletedDocuments.isEmpty());
    }

    void availableValuesKeepLargeQuantities()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        Schedule schedule(project);
        // The property is computed by a script for each task: 300000.25 for t0 and 12.5 for t1 and
        // t2.
        project.getDomainActivities()->getDataProvider()->getPropertyCodeModel()->addPropertyCode(
            QStringLiteral("Quantity"), model::DataTypeDouble, QString(),
            QStringLiteral("velmarThis.name() == 't0' ? 300000.25 : 12.5"), QString(), false);
        QSet<qint64> numbers;
        // The values are taken from the objects in the iterator. With nothing in it there are
        // none, although the schedule exists.
        project.getAvailablePropertyValues(
            QStringLiteral("Quantity"), model::DataTypeDouble, numbers, 0, true, 10000.0);
        QVERIFY(numbers.isEmpty());

        QCOMPARE(project.itByObjectList(schedule.ids()), 3);
        project.getAvailablePropertyValues(
            QStringLiteral("Quantity"), model::DataTypeDouble, numbers, 0, true, 10000.0);
        // Each value is multiplied by the factor and kept as a 64-bit integer: 300000.25 * 10000
        // is 3000002500, more than the 2147483647 a signed 32-bit number can hold. 12.5 gives
        // 125000, once for two tasks, because a set keeps no duplicates.
        QCOMPARE(numbers, (QSet<qint64> {Q_INT64_C(3000002500), Q_INT64_C(125000)}));

        QSet<qint64> limited;
        // A limit of 1 stops after the value of the first task, while 0 in the calls above means
        // no limit.
        project.getAvailablePropertyValues(
            QStringLiteral("Quantity"), model::DataTypeDouble, limited, 1, true, 10000.0);
        QCOMPARE(limited, QSet<qint64> {Q_INT64_C(3000002500)});
        // 300000.25 * 1e300 is still a finite double but far beyond 64 bits. Converting it would
        // be undefined, so such values are left out of the set.
        QSet<qint64> huge;
        project.getAvailablePropertyValues(
            QStringLiteral("Quantity"), model::DataTypeDouble, huge, 0, true, 1e300);
        QVERIFY(huge.isEmpty());

        QSet<QString> texts;
        // The overload for texts takes no factor and finds the same two different values.
        project.getAvailablePropertyValues(
            QStringLiteral("Quantity"), model::DataTypeDouble, texts, 0, true);
        QCOMPARE(texts.size(), 2);
        project.getDocumentModel()->clear();
    }
};

VELMAR_TEST(TestBimProjectServices)
#include "tst_bimprojectservices.moc"
