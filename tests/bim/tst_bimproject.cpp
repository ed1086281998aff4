/*
 * Checks how a global project ties its domains together: which providers a bit mask selects and in
 * what order, how notices raise the project version, how new models get names, files and document
 * entries, and how deletion and proxy references work across models. Each test builds its own
 * project. Models made through a domain's createModel() may be listed in the document model, so
 * such tests set deletesDocuments first and clear the document model at the end. A model added
 * straight to a geometry project is removed and deleted by the test itself.
 */
#include "testbimproject.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainBim/objectdeleter.h>

#include <basic/identifiers.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainDocuments/documentelements.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <model/projectservices.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainBim::BimProject;

namespace {

// Keeps the order of the providers, so comparing the names checks the order as well.
QStringList providerNames(const QList<model::IPropertyProvider*>& providers)
{
    QStringList names;
    for (const model::IPropertyProvider* provider : providers)
        names.append(provider->getProviderName());
    return names;
}

} // namespace

class TestGlobalProjectDomains : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void providersFollowTheDomainOrder()
    {
        bimTestSupport::TestBimProject project;
        // A mask selects by domain bit. Zero selects nothing, and 64 selects nothing yet because
        // its domain does not exist before the configuration asks for it.
        QVERIFY(project.getDataProviders(0).isEmpty());
        QVERIFY(project.getDataProviders(64).isEmpty());
        // The mask has 24 bits set and so covers the domain bits 1 to 1024. That makes eleven
        // bits, less the absent 64, which leaves ten providers.
        const QList<model::IPropertyProvider*> all = project.getDataProviders(0xffffff);
        QCOMPARE(all.size(), 10);
        // 3 is 1 | 2, so geometry comes first and activities second.
        QCOMPARE(project.getDataProviders(3),
            (QList<model::IPropertyProvider*> {project.getDomainGeometry()->getDataProvider(),
                project.getDomainActivities()->getDataProvider()}));
        // The order is not that of the bits: clash detection has 256 and still comes after the
        // domains with 512 and 1024.
        QCOMPARE(all.last(), project.getDomainClashDetection()->getDataProvider());

        domainBim::ApplicationConfig config;
        project.setApplicationConfig(&config);
        // A configuration with default values does not create this domain; setting
        // costingInterface10 and passing the configuration again does.
        QVERIFY(!project.getDomainQto());
        config.costingInterface10 = true;
        project.setApplicationConfig(&config);
        domainBim::DomainQto* qto = project.getDomainQto();
        QVERIFY(qto);
        // Setting the same configuration once more must keep the existing object, or pointers
        // taken before would no longer match.
        project.setApplicationConfig(&config);
        QCOMPARE(project.getDomainQto(), qto);
        const QList<model::IPropertyProvider*> withQto = project.getDataProviders(0xffffff);
        QCOMPARE(withQto.size(), 11);
        // The new provider takes the fifth place instead of being appended, so positions behind it
        // move by one.
        QCOMPARE(withQto.at(4), qto->getDataProvider());
        QCOMPARE(providerNames(project.getDataProviders(64)),
            QStringList {qto->getDataProvider()->getProviderName()});
    }

    void glueObjectsAnswerTheirDomainBits()
    {
        bimTestSupport::TestBimProject project;
        domainBim::ApplicationConfig config;
        // Without this flag getDomainQto() gives null, and the loop below would call a method on a
        // null pointer.
        config.costingInterface10 = true;
        project.setApplicationConfig(&config);
        const QList<domainBim::DomainBase*> glue
            = {project.getDomainGeometry(), project.getDomainActivities(),
                project.getDomainDocuments(), project.getDomainBuildingStructure(),
                project.getDomainQA(), project.getDomainBoq(), project.getDomainQto(),
                project.getDomainProcessComponents(), project.getDomainClashDetection(),
                project.getDomainTypes(), project.getDomainResources(), project.getDomainRdbms()};
        QList<int> bits;
        for (const domainBim::DomainBase* domain : glue)
            bits.append(domain->getDomainType());
        // The bits double from 1 to 1024 in the order of the list above. The last domain,
        // getDomainRdbms(), has 0, so no mask can select it.
        QCOMPARE(bits, (QList<int> {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 0}));

        testSupport::TempFolder folder;
        // These eight domains report success, 0, for both calls and yet leave the folder empty.
        // The casts give the braced list one element type, which the loop needs to deduce it. The
        // documents, building structure, quantity and database domains are not part of this check.
        for (domainBim::DomainBase* domain :
            {static_cast<domainBim::DomainBase*>(project.getDomainGeometry()),
                static_cast<domainBim::DomainBase*>(project.getDomainActivities()),
                static_cast<domainBim::DomainBase*>(project.getDomainQA()),
                static_cast<domainBim::DomainBase*>(project.getDomainBoq()),
                static_cast<domainBim::DomainBase*>(project.getDomainTypes()),
                static_cast<domainBim::DomainBase*>(project.getDomainProcessComponents()),
                static_cast<domainBim::DomainBase*>(project.getDomainResources()),
                static_cast<domainBim::DomainBase*>(project.getDomainClashDetection())}) {
            QCOMPARE(domain->writeProject(folder.path(), nullptr), 0);
            QCOMPARE(domain->writePropertyPrograms(folder.path()), 0);
        }
        // The filter leaves out the "." and ".." entries, which would otherwise keep the list from
        // being empty.
        QVERIFY(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
        // qobject_cast relies on the meta-object chain, unlike static_cast. If the class did not
        // name its base there, the cast would give null and the comparison would fail.
        QCOMPARE(qobject_cast<domainBim::DomainBase*>(project.getDomainBuildingStructure()),
            static_cast<domainBim::DomainBase*>(project.getDomainBuildingStructure()));
    }

    void everyProjectNoticeRaisesTheVersion()
    {
        bimTestSupport::TestBimProject project;
        domainGeometry3D::Project* geometry = project.getDomainGeometry()->getProject();
        const int before = project.getProjectInfo().getVersionNumber();
        auto* model = new domainGeometry3D::Model(basic::createId());
        // The model goes straight into the geometry project, so the version can rise only because
        // the global project observes it. The check asks for more, not for exactly one more, as
        // adding may send several notices.
        geometry->addModel(model);
        QVERIFY(project.getProjectInfo().getVersionNumber() > before);

        const int counted = project.getProjectInfo().getVersionNumber();
        // The notice is called by hand while the model stays in place, so exactly one step is
        // expected.
        project.onModelRemoved(geometry, model);
        QCOMPARE(project.getProjectInfo().getVersionNumber(), counted + 1);
        // While disabled, the project ignores notices but stays registered as an observer, and
        // only once.
        project.setEnabled(false);
        project.onProjectReset(geometry);
        project.onModelsAdded(geometry, {});
        QCOMPARE(project.getProjectInfo().getVersionNumber(), counted + 1);
        QCOMPARE(geometry->observers().count(&project), 1);
        // Taking the model out of the project does not delete it here, so the test does.
        geometry->removeModel(model);
        delete model;
    }

    void buildingStructurePainters()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DomainBuildingStructure* domain = project.getDomainBuildingStructure();
        QVERIFY(!domain->isPainterEnabled());
        QVERIFY(!domain->isPlanUnderlayActive());
        QSignalSpy enabled(domain, &domainBim::DomainBuildingStructure::painterEnabled);
        // The signal is sent even though the painter was already off: clear() reports false each
        // time it is called here, not just on a change. The first argument of the first emission
        // is the flag.
        domain->clear();
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(enabled.first().first().toBool(), false);
    }

    void synchronizeContainerStatuses()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DomainDocuments* documents = project.getDomainDocuments();
        // Starts at a value that is neither success nor failure, so that -1 can only have been
        // written by the call.
        int status = 7;
        documents->synchronizeContainer(QStringLiteral("no such object"), status);
        QCOMPARE(status, -1);
    }

    void createdModelsKeepDefaultNames()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        // An empty name is replaced by a default one, while a given name is kept as it is.
        model::IModel* types = project.getDomainTypes()->createModel(QString());
        QVERIFY(types && !types->getName().isEmpty());
        QCOMPARE(project.getDomainTypes()->createModel(QStringLiteral("Mine"))->getName(),
            QStringLiteral("Mine"));

        // With neither name nor identifier given, the root task gets a generated GUID. The
        // document refers to the schedule by that root task's identifier.
        domainActivities::TaskModel* schedule
            = project.getDomainActivities()->createModel(QString(), QString());
        QVERIFY(basic::isGuid(schedule->getRootTask()->getID()));
        domainBim::Document* listed = project.getDocumentModel()->findDocumentByModel(schedule);
        QVERIFY(listed);
        QCOMPARE(listed->kind, 5);
        QCOMPARE(listed->getModelID(), schedule->getRootTask()->getID());
        QVERIFY(listed->getMetaData().getProjectFileName().endsWith(QLatin1String(".modTS.tsxml")));
        // Three models were made above, but only one change record exists.
        QCOMPARE(project.getChangeRecords().size(), 1);
        project.getDocumentModel()->clear();
    }

    // Two identifiers of one short hash give two schedule files.
    void schedulesOfOneShortHashGetTwoFiles()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        QHash<quint16, QString> seen;
        QString first;
        QString second;
        // The hash has 16 bits, so at most 65536 different values exist and a repeat must turn up
        // by the 65537th identifier. Setting "first" ends the loop after that pass.
        for (int i = 0; first.isEmpty(); ++i) {
            const QString id = QStringLiteral("schedule-%1").arg(i);
            // The file is named after the model's identifier, "model-" and the given one.
            const quint16 hash = basic::shortHash(QStringLiteral("model-") + id);
            if (seen.contains(hash)) {
                first = seen.value(hash);
                second = id;
            }
            seen.insert(hash, id);
        }
        // The model made first gets the plain hash as its file name, the second a "-2" behind it.
        // With a hash of 4711 these would be 4711.modTS.tsxml and 4711-2.modTS.tsxml. Without the
        // suffix, saving one schedule would overwrite the other.
        domainActivities::TaskModel* a = project.getDomainActivities()->createModel(QString(), first);
        domainActivities::TaskModel* b = project.getDomainActivities()->createModel(QString(), second);
        const QString aFile = a->getMetaData().getProjectFileName();
        const QString bFile = b->getMetaData().getProjectFileName();
        // Computed again from the real identifier of the model, which also checks the "model-"
        // prefix assumed in the search above.
        const quint16 hash = basic::shortHash(a->getID());
        QCOMPARE(basic::shortHash(b->getID()), hash);
        QCOMPARE(aFile, QStringLiteral("%1.modTS.tsxml").arg(hash));
        QCOMPARE(bFile, QStringLiteral("%1-2.modTS.tsxml").arg(hash));
        project.getDocumentModel()->clear();
    }

    void geometryModelIsListedAndNamed()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        domainBim::ApplicationConfig config;
        // The storage format decides the extension of the model file, here .zrb.
        config.storageFormat = domainBim::ApplicationConfig::StorageZrb;
        project.setApplicationConfig(&config);
        const QString id = basic::createId();
        domainGeometry3D::Model* created
            = project.getDomainGeometry()->createModel(QStringLiteral("Pins"), true, id, QString());
        QCOMPARE(created->getID(), id);
        QCOMPARE(created->getName(), QStringLiteral("Pins"));
        // The hash is taken from the given identifier itself; unlike a schedule, a geometry model
        // adds no prefix.
        QCOMPARE(created->getMetaData().getProjectFileName(),
            QStringLiteral("%1.modGEO.zrb").arg(basic::shortHash(id)));
        // A model made this way already has one container below its root. Other tests fetch it
        // with childAt(0) as the parent for their elements.
        QCOMPARE(created->getRootContainer()->childCount(), 1);
        QCOMPARE(project.getDomainGeometry()->getProject()->getModel(id), created);

        domainBim::DocumentModel* table = project.getDocumentModel();
        QCOMPARE(table->itemCount(), 1);
        QCOMPARE(table->data(table->index(0, 2)).toString(), QStringLiteral("CREATED_BY_VELMAR"));
        QCOMPARE(table->countGeometryModels(), 1);
        table->clear();
    }

    void projectWideDeletionGoesThroughTheGlobalProject()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        domainBim::DomainGeometry* geometry = project.getDomainGeometry();
        domainGeometry3D::Model* model
            = geometry->createModel(QStringLiteral("A"), true, QString(), QString());
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        const QString id = basic::createId();
        // The element gets its parent in the constructor and is added to the repository as a
        // separate step; the lookup by identifier below depends on it being registered.
        auto* element = new domainGeometry3D::GenericElement(top, id, QStringLiteral("e"));
        model->getRepository()->addObject(element);
        // Puts the element into the iterator first, so that a pointer left behind after the
        // deletion would show up in the count.
        QCOMPARE(project.itByObjectList(id), 1);

        // The deleter is given only the geometry project. That the iterator of the global project
        // is empty afterwards shows that the removal passed through the global project.
        domainBim::ObjectDeleter deleter(geometry->getProject());
        deleter.setObjects({element});
        QSet<model::Element*> created;
        QVERIFY(deleter.run(false, created));
        QVERIFY(!geometry->getProject()->findObject(id, nullptr));
        // The global project's removal also let go of the script iterator's pointer.
        QCOMPARE(project.itCount(), 0);
        project.getDocumentModel()->clear();
    }

    void geometryDocumentResolvesProxies()
    {
        bimTestSupport::TestBimProject project;
        project.deletesDocuments = true;
        domainBim::DomainGeometry* geometry = project.getDomainGeometry();
        domainGeometry3D::Model* first
            = geometry->createModel(QStringLiteral("A"), true, QString(), QString());
        auto* top = dynamic_cast<model::IContainer*>(first->getRootContainer()->childAt(0));
        auto* proxy
            = new domainGeometry3D::GeometricProxy(top, basic::createId(), QStringLiteral("p"));
        first->getRepository()->addObject(proxy);
        const QString targetId = basic::createId();
        // The proxy stores just an identifier at this point; no object with it exists yet.
        proxy->setReferencedId(targetId);

        domainGeometry3D::Model* second
            = geometry->createModel(QStringLiteral("B"), true, QString(), QString());
        auto* secondTop = dynamic_cast<model::IContainer*>(second->getRootContainer()->childAt(0));
        auto* target
            = new domainGeometry3D::GenericElement(secondTop, targetId, QStringLiteral("t"));
        second->getRepository()->addObject(target);
        // The target now exists in another model, but the proxy does not look for it by itself.
        // The search starts when a geometry document is added.
        QVERIFY(!proxy->getReferencedObject());

        // Inside a transaction the references wait for its end.
        domainBim::DocumentModel* documents = project.getDocumentModel();
        documents->startTransaction();
        // The document carries only its kind and no model. That is enough to have the references
        // resolved, and it must not happen before the transaction ends.
        auto* document = new domainBim::Document;
        document->kind = domainBim::Document::KindGeometry;
        documents->addDocument(document);
        QVERIFY(!proxy->getReferencedObject());
        documents->finishTransaction();
        QCOMPARE(proxy->getReferencedObject(), target);
        documents->clear();
    }
};

VELMAR_TEST(TestGlobalProjectDomains)
#include "tst_bimproject.moc"
