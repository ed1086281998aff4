/*
 * Checks how a BIM project ties its domain objects together: documents, building structure, clash
 * detection, bill of quantities, quantity take-off and geometry. Each test takes a domain from a
 * fresh TestBimProject, creates models or elements through it, and then looks for the effect
 * elsewhere, such as in the project's change records, its document table, a repository or a
 * registered panel. Two further groups cover the progress receiver passed on to the data providers
 * and the document table's removals and lookups. Tests whose documents are created inside the
 * project set deletesDocuments and clear the table before they end.
 */
#include "testbimproject.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/dataproviderdomains.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <basic/identifiers.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainWorkScope/workscopemodel.h>
#include <model/changerecord.h>
#include <model/propertytypetree.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A progress receiver that drops what it is told. The test compares only its address, to see which
// providers were given it.
class Sink : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString&) override { }
};

} // namespace

// Probes of the glue objects' wiring, their model creation and the document list's removals.
class TestDomainGlue : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void synchronizeContainerStatuses()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("linked/plan.pdf"), "x");
        bimTestSupport::TestBimProject project;
        // Set before the container is synchronized, because the container's address /linked names
        // a folder below the project directory, the one that holds plan.pdf.
        project.projectDirectory = folder.path();
        domainBim::DomainDocuments* domain = project.getDomainDocuments();
        domainDocuments::DocumentProject* documents = domain->getProject();
        domain->createModel(QStringLiteral("Docs"));
        domainDocuments::Container* container = documents->createContainer(
            static_cast<domainDocuments::Container*>(nullptr), QStringLiteral("linked"));
        QVERIFY(container);
        container->setUrl(QUrl(QStringLiteral("/linked")));
        domainDocuments::Document* listed
            = documents->createDocument(nullptr, folder.filePath(QStringLiteral("other.pdf")));
        QVERIFY(listed);

        // Starts at a value that neither call is expected to produce, so an untouched status would
        // fail the first comparison.
        int status = 5;
        // The ID belongs to a document, not to a container, and the status reports that with -2
        // instead of leaving the old value.
        domain->synchronizeContainer(listed->getID(), status);
        QCOMPARE(status, -2);
        domain->synchronizeContainer(container->getID(), status);
        QCOMPARE(status, 1);
        // The folder holds one file, plan.pdf, and the container had no children before, so the
        // single child comes from the synchronization.
        QCOMPARE(container->childCount(), 1);
    }

    void buildingStructureModelsAndElements()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DomainBuildingStructure* domain = project.getDomainBuildingStructure();
        // An empty name is allowed and replaced by a default; a given name such as Tower is kept
        // as it is.
        domainBuildingStructure::BuildingStructureModel* unnamed = domain->createModel(QString());
        QCOMPARE(unnamed->getName(), QStringLiteral("newBuildingStructureModel"));
        QVERIFY(domain->getProject()->getModels().contains(unnamed));
        // The project file name is built from a short hash of the model's ID and not from its
        // name, so models with the same default name still get different files.
        QCOMPARE(unnamed->getMetaData().getProjectFileName(),
            QStringLiteral("%1.modBS.xml").arg(basic::shortHash(unnamed->getID())));
        QVERIFY(unnamed->getMetaData().isModified());
        QCOMPARE(domain->createModel(QStringLiteral("Tower"))->getName(), QStringLiteral("Tower"));
        // One record for each of the two models created. The first belongs to the unnamed model
        // and carries its file name, not its display name.
        QCOMPARE(project.getChangeRecords().size(), 2);
        QCOMPARE(project.getChangeRecords().first().getText(),
            QStringLiteral("Model/Document [%1] created.")
                .arg(unnamed->getMetaData().getProjectFileName()));

        // Without a parent no element is made, and the caller gets null instead of an element that
        // hangs nowhere.
        QVERIFY(!domain->createElement(nullptr, QStringLiteral("e"), QString()));
        domainBuildingStructure::BuildingStructureElement* element = domain->createElement(
            unnamed->getRootElement(), QStringLiteral("Level 1"), QString());
        QVERIFY(element);
        QVERIFY(basic::isGuid(element->getID()));
        QCOMPARE(element->getName(), QStringLiteral("Level 1"));
        // createElement() also registers the element: the repository returns the same object under
        // the new ID. The cast gives both sides of the comparison the same pointer type.
        QCOMPARE(unnamed->getRepository()->getObject(element->getID()),
            static_cast<model::Element*>(element));
    }

    // The scripts' clash lists reach the clash panel once the window made one known.
    void clashListsGoToThePanel()
    {
        // Stands in for the window's panel. It keeps the arguments of the last call and counts the
        // calls, so a list shown twice would be noticed.
        struct RecordingPanel : domainClashDetection::IClashPanel
        {
            void objectsRemoved(const QSet<model::Element*>&) override { }
            void showClashResults(
                const QList<domainClashDetection::ClashDetectionResultItem*>& results,
                bool zoom) override
            {
                shown = results;
                zoomed = zoom;
                ++calls;
            }
            QList<domainClashDetection::ClashDetectionResultItem*> shown;
            bool zoomed = false;
            int calls = 0;
        };
        bimTestSupport::TestBimProject project;
        domainBim::DomainClashDetection* domain = project.getDomainClashDetection();
        // No panel is set yet, so this call has nowhere to deliver a list. There is nothing to
        // compare; it only has to return.
        domain->showClashList(QStringLiteral("nothing"));
        domainClashDetection::ClashDetectionProject* clash = domain->getProject();
        domainClashDetection::ClashDetectionModel* model = clash->createModel();
        domainClashDetection::ClashDetectionRun* run
            = clash->createRun(model->getRoot(), QStringLiteral("r"), QString());
        auto* result = new domainClashDetection::ClashDetectionResultItem(
            run, QStringLiteral("a"), QString());
        // The result has to be in the model's repository before the list is shown, as the domain
        // gets only text and must find the object itself.
        model->getRepository()->addObject(result);
        RecordingPanel panel;
        domain->setClashPanel(&panel);
        // The text joins the strings given to the run and to the result with a semicolon. The
        // panel receives the one result, not the run, and is asked to zoom.
        domain->showClashList(QStringLiteral("r;a"));
        QCOMPARE(panel.calls, 1);
        QCOMPARE(panel.shown, QList<domainClashDetection::ClashDetectionResultItem*>({result}));
        QVERIFY(panel.zoomed);
        // The panel is a local declared after the project and is destroyed first, so the domain
        // must let go of its pointer before that.
        domain->setClashPanel(nullptr);
    }

    void billOfQuantitiesModelIsListed()
    {
        bimTestSupport::TestBimProject project;
        // The document is created inside createModel() and not owned by this test, so the project
        // has to delete it once the table hands it over.
        project.deletesDocuments = true;
        model::IModel* created = project.getDomainBoq()->createModel(QString());
        QVERIFY(!created->getName().isEmpty());
        // Creating the model also lists it: the document table finds an entry that points to this
        // very model.
        domainBim::Document* listed = project.getDocumentModel()->findDocumentByModel(created);
        QVERIFY(listed);
        QCOMPARE(listed->kind, 6);
        QVERIFY(created->getMetaData().isModified());
        QCOMPARE(project.getChangeRecords().size(), 1);
        // Hands the listed document over while the project is still alive to delete it.
        project.getDocumentModel()->clear();
    }

    void progressReachesEveryDomainButQuantityTakeOff()
    {
        // Declared before the project, so it outlives everything that may still hold its address.
        Sink sink;
        bimTestSupport::TestBimProject project;
        domainBim::ApplicationConfig config;
        config.costingInterface10 = true;
        project.setApplicationConfig(&config);
        domainBim::DomainQto* qto = project.getDomainQto();
        const int typeRows = project.getPropertyTypeModel()->rowCount();
        // Applying the same configuration again must not build the domains anew or fill the
        // property types twice; the two comparisons that follow check the object's address and the
        // row count.
        project.setApplicationConfig(&config);
        QCOMPARE(project.getDomainQto(), qto);
        QCOMPARE(project.getPropertyTypeModel()->rowCount(), typeRows);
        project.setProgress(&sink);
        QCOMPARE(project.progress(), static_cast<basic::IProgress*>(&sink));
        QCOMPARE(project.getDataProviders(0xffffff).size(), 11);
        for (model::IPropertyProvider* provider : project.getDataProviders(0xffffff)) {
            // The cast yields null for a provider that takes no progress receiver, so the check
            // has to come before the pointer is used.
            auto* delegate = dynamic_cast<basic::IProgressDelegate*>(provider);
            QVERIFY(delegate);
            const bool quantities = provider == qto->getDataProvider();
            // Tests both directions at once: the quantity take-off provider must not hold the
            // sink, and each other provider must.
            QCOMPARE(delegate->progress() == &sink, !quantities);
        }
        project.setProgress(nullptr);
    }

    void castByBaseName()
    {
        bimTestSupport::TestBimProject project;
        // With several base classes, each base may sit at its own offset in the object. The
        // expected pointer is therefore cast to the interface first and only then to void*, as the
        // bare object address could differ.
        QCOMPARE(project.qt_metacast("model::IGlobalProject"),
            static_cast<void*>(static_cast<model::IGlobalProject*>(&project)));
        QCOMPARE(project.qt_metacast("model::IElementRefObservable"),
            static_cast<void*>(static_cast<model::IElementRefObservable*>(&project)));
        QCOMPARE(project.qt_metacast("model::IProjectObserver"),
            static_cast<void*>(static_cast<model::IProjectObserver*>(&project)));
    }

    void removalsHandEachDocumentOverOnce()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DocumentModel table(&project);
        QAbstractItemModelTester tester(&table);
        // These documents live on the stack, so deletesDocuments must stay unset here: the project
        // may record them but not delete them.
        domainBim::Document twice;
        domainBim::Document upper;
        upper.metaData.setExportFileName(QStringLiteral("/data/Hall.IFC"));
        domainBim::Document lower;
        lower.metaData.setExportFileName(QStringLiteral("/data/hall.ifc"));
        // The order gives rows twice, upper, twice, lower, so the repeated document is not in
        // neighbouring rows.
        table.addDocument(&twice);
        table.addDocument(&upper);
        table.addDocument(&twice);
        table.addDocument(&lower);

        // The base name Hall leads to /data/Hall.IFC although the directory and the case of the
        // extension differ.
        QCOMPARE(table.findDocumentByModelFileName(QStringLiteral("/elsewhere/Hall.ifc")), &upper);
        // The upper-case entry comes earlier in the table but is passed over, so the case of the
        // file name counts in this search.
        QCOMPARE(table.findDocumentByFileName(QStringLiteral("hall.ifc"), false), &lower);
        QCOMPARE(table.getDocumentsBySuffix(QStringLiteral("ifc")),
            QList<domainBim::Document*> {&lower});

        QSignalSpy finished(&table, &domainBim::DocumentModel::transactionFinished);
        // One call takes out both rows of the document, four down to two, within a single
        // transaction and with a single hand-over.
        table.removeDocument(&twice);
        QCOMPARE(table.itemCount(), 2);
        QCOMPARE(project.deletedDocuments, QList<domainBim::Document*> {&twice});
        QCOMPARE(finished.count(), 1);
        table.removeDocumentByExtension(QStringLiteral("IFC"));
        QCOMPARE(table.getDocuments(), QList<domainBim::Document*> {&lower});
        // Only row 0 is left by now, so this index is invalid and the table stays as it is.
        table.removeItem(table.index(3, 0));
        QCOMPARE(table.itemCount(), 1);
        // Empties the table before the documents, which were declared after it, go out of scope.
        // The final list shows that the repeated document was not handed over again.
        table.clear();
        QCOMPARE(project.deletedDocuments, (QList<domainBim::Document*> {&twice, &upper, &lower}));
        QCOMPARE(table.getTransactionDepth(), 0);
    }

    void geometryLookups()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        domainBim::DomainGeometry* geometry = project.getDomainGeometry();
        domainGeometry3D::Model* created
            = geometry->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* top = geometry->findContainer(created->getID(), QStringLiteral("top"));
        QVERIFY(top);
        // An unknown container or an unknown model gives null, so both parts of the lookup are
        // checked separately.
        QVERIFY(!geometry->findContainer(created->getID(), QStringLiteral("none")));
        QVERIFY(!geometry->findContainer(QStringLiteral("none"), QStringLiteral("top")));
        // Builds a chain below the container made with the model: top, then inner, then deep. Each
        // new container is also added to the repository.
        auto* inner = new domainGeometry3D::GeometricContainer(
            top, QStringLiteral("inner"), QStringLiteral("inner"));
        created->getRepository()->addObject(inner);
        created->getRepository()->addObject(new domainGeometry3D::GeometricContainer(
            inner, QStringLiteral("deep"), QStringLiteral("deep")));

        QList<model::IObject*> objects;
        // A last argument of 0 sets no limit and yields all three containers of the chain. With 1
        // the walk stops one level earlier and yields two.
        domainBim::DomainGeometry::collectObjects(created->getRootContainer(), objects, 0, 0);
        QCOMPARE(objects.size(), 3);
        // Emptied so that the second count does not include objects from the first walk.
        objects.clear();
        domainBim::DomainGeometry::collectObjects(created->getRootContainer(), objects, 0, 1);
        QCOMPARE(objects.size(), 2);
        QVERIFY(!geometry->getGLWidget());
        project.getDocumentModel()->clear();
    }

    void geometryClearThenCreateAgain()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        domainBim::DomainGeometry* geometry = project.getDomainGeometry();
        geometry->createModel(QStringLiteral("Before"), true, QString(), QString());
        // Must leave the domain usable: the model list is empty afterwards, and the next
        // createModel() puts in just the new model, with no trace of the one before.
        geometry->clear();
        QVERIFY(geometry->getProject()->getModels().isEmpty());
        domainGeometry3D::Model* after
            = geometry->createModel(QStringLiteral("After"), true, QString(), QString());
        QCOMPARE(geometry->getProject()->getModels(), QList<model::IModel*> {after});
        project.getDocumentModel()->clear();
        // Runs after the table has been cleared and its documents handed over, so it has to cope
        // with their absence. Nothing is compared; the call only has to return.
        project.resolveGeometryProxies();
    }
};

VELMAR_TEST(TestDomainGlue)
#include "tst_domainglue.moc"
