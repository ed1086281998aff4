/*
 * Checks what goes and what stays when a navigator's document is removed, its elements are deleted
 * or its selection sets are removed by name. Each test builds its own RemovalFixture, acts through
 * the document table or the navigator, and then looks the objects up again by identifier. Change
 * records and set names are turned into string lists, so that before and after can be compared as
 * a whole. The singletons are reset around each test, which keeps one test's state out of the
 * next.
 */
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainQA/attributecheckmodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/surface.h>

#include <model/changerecord.h>
#include <model/metadata.h>

#include <basic/errorcode.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

using domainGeometry3D::SelectionSetsContainer;

// A navigator with a recording progress and a geometry model "M" listed in the document table:
// its top container "top" holds the container "inner" with the elements e1 and e2, and e3.
struct RemovalFixture
{
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    // The fixture deletes none of these three objects. After a removal that takes them along the
    // pointers must not be used; look the objects up with find() instead.
    domainGeometry3D::Model* model = nullptr;
    model::IContainer* top = nullptr;
    domainGeometry3D::GeometricContainer* inner = nullptr;

    RemovalFixture()
    {
        navigator.setProgress(&progress);
        model = navigator.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        // The progress message of a removal shows this file name, while the change record shows
        // the model's name M.
        model->getMetaData().setProjectFileName(QStringLiteral("m.zr2"));
        top = navigator.getDomainGeometry()->findContainer(model->getID(), QStringLiteral("top"));
        inner = new domainGeometry3D::GeometricContainer(
            top, QStringLiteral("inner"), QStringLiteral("inner"));
        model->getRepository()->addObject(inner);
        add(inner, QStringLiteral("e1"));
        add(inner, QStringLiteral("e2"));
        add(top, QStringLiteral("e3"));
    }
    ~RemovalFixture()
    {
        // Members are destroyed in reverse order, so the progress goes before the navigator that
        // was given its address; it has to be detached first.
        navigator.removeProgress(&progress);
        navigator.getDocumentModel()->clear();
    }

    // The parent is given at construction, the repository entry follows as a second step. The
    // identifier doubles as the name, so one string serves for both.
    domainGeometry3D::Surface* add(model::IContainer* parent, const QString& id)
    {
        auto* element = new domainGeometry3D::Surface(parent, id, id);
        model->getRepository()->addObject(element);
        return element;
    }
    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    // Returns null for an identifier that is no longer there, which the tests take as proof of the
    // deletion.
    model::Element* find(const QString& id) const { return geometry()->findObject(id, nullptr); }
    domainGeometry3D::SelectionSetTree& sets() const { return geometry()->getSelectionSets(); }
    SelectionSetsContainer* addSet(model::IContainer* parent, const QString& name)
    {
        return sets().createSelectionSet(parent, QString(), name);
    }
    // Nested sets are included: A holding A and Sub, beside B holding another A, gives five names.
    QStringList setNames() const
    {
        QList<SelectionSetsContainer*> all;
        domainGeometry3D::collectSelectionSets(sets().getRoot(), all);
        QStringList names;
        for (const SelectionSetsContainer* set : all)
            names.append(set->getName());
        return names;
    }
    QStringList records() const
    {
        QStringList texts;
        for (const model::ChangeRecord& record : navigator.getChangeRecords())
            texts.append(record.getText());
        return texts;
    }
    // The full path becomes the export name and its last part the project name, so
    // "/p/props.accdb" is listed as "props.accdb". The document is handed to the document table
    // and not deleted here.
    domainBim::Document* documentOf(const QString& exportFile)
    {
        auto* document = new domainBim::Document;
        document->metaData.setExportFileName(exportFile);
        document->metaData.setProjectFileName(QFileInfo(exportFile).fileName());
        navigator.getDocumentModel()->addDocument(document);
        return document;
    }
};

} // namespace

class TestNavigatorRemove : public QObject
{
    Q_OBJECT

private slots:
    // QSignalSpy keeps signal arguments as variants, which needs the pointer type to be registered
    // before the first spy is made.
    void initTestCase() { qRegisterMetaType<domainBim::Document*>("domainBim::Document*"); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void removingAGeometryDocumentTakesItsModelAndSetMembers()
    {
        RemovalFixture fixture;
        SelectionSetsContainer* set = fixture.addSet(fixture.sets().getRoot(), QStringLiteral("S"));
        basic::ErrorCode result;
        fixture.sets().addObjectsToContainers(result,
            {fixture.find(QStringLiteral("e1")), fixture.find(QStringLiteral("e3"))}, {set});
        QCOMPARE(set->childCount(), 2);
        domainBim::DocumentModel* documents = fixture.navigator.getDocumentModel();
        domainBim::Document* document = documents->findDocumentByModel(fixture.model);
        QVERIFY(document);
        QSignalSpy removed(&fixture.navigator, &velmarCore::NavigatorProject::documentRemoved);
        // Building the fixture may already have written records, so the test compares with this
        // list plus one entry.
        const QStringList before = fixture.records();

        // Only the document table is told of the removal; the navigator's signal, the deletion of
        // the model and the change record all have to follow from it.
        documents->removeDocument(document);

        QCOMPARE(removed.count(), 1);
        QCOMPARE(documents->itemCount(), 0);
        QVERIFY(fixture.geometry()->getModels().isEmpty());
        QVERIFY(!fixture.find(QStringLiteral("e1")));
        QVERIFY(!fixture.find(QStringLiteral("inner")));
        // The set stays, without members that stood for the deleted elements.
        QCOMPARE(fixture.setNames(), QStringList {QStringLiteral("S")});
        QCOMPARE(set->childCount(), 0);
        QVERIFY(fixture.progress.messages.contains(
            QStringLiteral("Removing model [m.zr2]. Please wait ...")));
        QVERIFY(fixture.progress.messages.contains(QStringLiteral("Model [M] removed")));
        QCOMPARE(fixture.records(), before + QStringList {QStringLiteral("Model [M] removed.")});
    }

    // The extension decides the wording: accdb and DB are recorded as a database, bis as a model.
    // The upper case row shows that case does not matter for it.
    void removingAFileDocumentRemovesNoModel_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("record");
        QTest::newRow("access") << QStringLiteral("/p/props.accdb")
                                << QStringLiteral("Database [props.accdb] removed.");
        QTest::newRow("sqlite, upper case")
            << QStringLiteral("/p/props.DB") << QStringLiteral("Database [props.DB] removed.");
        QTest::newRow("bis") << QStringLiteral("/p/site.bis")
                             << QStringLiteral("Model [site.bis] removed.");
        // An empty text stands for no record at all: the list must stay as it was.
        QTest::newRow("other file") << QStringLiteral("/p/notes.txt") << QString();
    }
    void removingAFileDocumentRemovesNoModel()
    {
        QFETCH(QString, file);
        QFETCH(QString, record);
        RemovalFixture fixture;
        domainBim::DocumentModel* documents = fixture.navigator.getDocumentModel();
        const QStringList before = fixture.records();
        documents->removeDocument(fixture.documentOf(file));

        // The document that stays is the one of the model M; the added one is gone.
        QCOMPARE(documents->itemCount(), 1);
        QCOMPARE(fixture.geometry()->getModels().size(), 1);
        QVERIFY(fixture.find(QStringLiteral("e1")));
        QCOMPARE(fixture.records(), record.isEmpty() ? before : before + QStringList {record});
    }

    void deletingAContainerDeletesEverythingBelowOnce()
    {
        RemovalFixture fixture;
        // The list names the container and one element below it as well.
        QList<model::Element*> elements {
            fixture.find(QStringLiteral("e2")), fixture.find(QStringLiteral("inner"))};
        // Deleting "inner" takes e1 and e2 along, and e2 is also listed before it, so the call has
        // to cope with an element it meets twice. It works without a progress and empties the
        // list, which leaves no pointers to deleted objects behind.
        fixture.navigator.deleteElements(elements, static_cast<basic::IProgress*>(nullptr));

        QVERIFY(elements.isEmpty());
        for (const char* id : {"inner", "e1", "e2"})
            QVERIFY2(!fixture.find(QString::fromLatin1(id)), id);
        QVERIFY(fixture.find(QStringLiteral("e3")));
        // The top container had two children, "inner" and e3; e3 is left.
        QCOMPARE(fixture.top->childCount(), 1);
    }

    // The results of the deleted objects leave the attribute checks before the objects go;
    // the checks of other objects stay.
    void deletedObjectsLeaveTheAttributeChecks()
    {
        RemovalFixture fixture;
        domainQABase::AttributeCheckModel* checks = fixture.navigator.getAttributeCheckModel();
        auto* run = new domainQABase::CheckRunAttributes(checks->getRoot());
        for (const char* id : {"e1", "e3"}) {
            auto* result = new domainQABase::CheckResultAttributes(run);
            // The object is set first, so the result already refers to it when it is registered.
            result->setReferencedObject(fixture.find(QString::fromLatin1(id)));
            checks->registerResult(result);
        }
        // Only the container is listed, while the check refers to e1 below it: the clean-up has to
        // cover the descendants too.
        QList<model::Element*> elements {fixture.find(QStringLiteral("inner"))};
        fixture.navigator.deleteElements(elements, &fixture.progress);

        QCOMPARE(run->childCount(), 1);
        QCOMPARE(dynamic_cast<domainQABase::CheckResultAttributes*>(run->childAt(0))->getReferencedId(),
            QStringLiteral("e3"));
        QVERIFY(fixture.progress.messages.contains(
            QStringLiteral("Removing objects from attribute checks ...")));
    }

    // The last two arguments are the depth of the first level and the maximum depth, where 0 means
    // no limit. Below "top" lie "inner", e1, e2 and e3, which makes 4; a maximum of 1 keeps the
    // direct children "inner" and e3, which makes 2. Starting at depth 2 with a maximum of 1 adds
    // nothing, and neither does a null container.
    void collectingElementsStopsAtTheMaximumDepth()
    {
        RemovalFixture fixture;
        QList<model::Element*> all;
        velmarCore::collectElements(fixture.top, all, 1, 0);
        QCOMPARE(all.size(), 4);
        QList<model::Element*> first;
        velmarCore::collectElements(fixture.top, first, 1, 1);
        QCOMPARE(first.size(), 2);
        QList<model::Element*> none;
        velmarCore::collectElements(fixture.top, none, 2, 1);
        QVERIFY(none.isEmpty());
        velmarCore::collectElements(nullptr, none, 1, 0);
        QVERIFY(none.isEmpty());
    }

    void selectionSetsGoByName()
    {
        RemovalFixture fixture;
        model::IContainer* root = fixture.sets().getRoot();
        SelectionSetsContainer* outer = fixture.addSet(root, QStringLiteral("A"));
        // A set of the same name inside the other goes with it, once.
        fixture.addSet(outer, QStringLiteral("A"));
        fixture.addSet(outer, QStringLiteral("Sub"));
        SelectionSetsContainer* kept = fixture.addSet(root, QStringLiteral("B"));
        fixture.addSet(kept, QStringLiteral("A"));
        basic::ErrorCode result;
        // The set gets a member so that the test can show that removing a set leaves the element
        // itself alone.
        fixture.sets().addObjectsToContainers(
            result, {fixture.find(QStringLiteral("e1"))}, {outer});

        // Names are compared with regard to case: "a" matches none of the five sets.
        fixture.navigator.removeSelectionSets(QStringLiteral("a"));
        QCOMPARE(fixture.setNames().size(), 5);

        fixture.navigator.removeSelectionSets(QStringLiteral("A"));
        // Four sets go: the outer A, the A and Sub inside it, and the A inside B. Sub goes only
        // because its parent does.
        QCOMPARE(fixture.setNames(), QStringList {QStringLiteral("B")});
        QVERIFY(fixture.find(QStringLiteral("e1")));
        QCOMPARE(kept->childCount(), 0);
    }
};

VELMAR_TEST(TestNavigatorRemove)
#include "tst_navigatorremove.moc"
