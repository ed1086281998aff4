/*
 * Exercises the documents domain from single elements up to folder synchronisation. Containers and
 * documents form a tree below a model's root and are also found by ID in the model's repository,
 * so many checks look at both. A project holds the models, hangs their roots below its own root
 * and works out absolute locations from the project directory and the parents' URLs. Site wires a
 * global project, a message recorder, a documents project and one model together for the tests
 * that need them all. Synchronisation reads a real temporary folder and adds what is new in it to
 * a linked container.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <model/objecthierarchy.h>
#include <model/propertytypemodel.h>

#include <basic/progress.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QtTest>

using domainDocuments::Container;
using domainDocuments::Document;
using domainDocuments::DocumentModel;
using domainDocuments::DocumentProject;

namespace {

// Keeps the messages in the order they arrive and ignores the progress values, so that a test can
// check what the user was told.
class Messages : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    QStringList lines;
};

// An application-wide project with a directory, the documents project in it and one model.
struct Site
{
    // The project directory is set before anything asks for a location. The project member takes
    // the address of global in its initialiser and is declared after global and messages, so it is
    // destroyed before both.
    explicit Site(const QString& directory = QStringLiteral("/data/site"))
    {
        global.projectDirectory = directory;
        global.addProject(&project);
        global.setProgress(&messages);
        model = project.createModel();
    }

    modelTestSupport::TestGlobalProject global;
    Messages messages;
    DocumentProject project {&global, nullptr, nullptr};
    DocumentModel* model = nullptr;
};

// The first documents model's root, as the creating operations take a null container.
Container* const noContainer = nullptr;

// The names come in child order, which lets a test check sorting and content in one comparison.
QStringList childNames(const model::IContainer* container)
{
    QStringList names;
    for (int i = 0; i < container->childCount(); ++i)
        names << container->getChildObject(i)->getName();
    return names;
}

// Looks at direct children only and returns the first match. The cast gives null for a document,
// so a document with the same name is passed over; null is the answer when nothing fits.
Container* childContainer(const model::IContainer* container, const QString& name)
{
    for (int i = 0; i < container->childCount(); ++i) {
        auto* child = dynamic_cast<Container*>(container->childAt(i));
        if (child && child->getName() == name)
            return child;
    }
    return nullptr;
}

} // namespace

// Covers elements on their own, with no model or project around them.
class TestDocumentElements : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs once after the last test, while init runs before each one. Singletons a test leaves
    // behind thus last until the next test starts.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void containerWithOnlyAParent()
    {
        Container parent(nullptr, QStringLiteral("p"), QStringLiteral("P"));
        // Giving only a parent is enough: the new container joins that parent and gets a default
        // name and a generated ID, but no location. It is made with new because the parent's
        // deleteChildren releases it at the end.
        auto* container = new Container(&parent);
        QCOMPARE(container->getParent(), static_cast<model::IContainer*>(&parent));
        QCOMPARE(container->getName(), QStringLiteral("newContainer"));
        QVERIFY(!container->getID().isEmpty());
        QVERIFY(container->getUrl().isEmpty());
        QVERIFY(container->getRemoteUrl().isEmpty());
        QVERIFY(!container->getLocationMetaData().getGeoLocation().isValid());
        QCOMPARE(container->getType(), 4);
        QCOMPARE(Document(nullptr, "d", "D").getType(), 4);
        QVERIFY(container->acceptsChildType(QStringLiteral("  ")));
        QVERIFY(!container->acceptsChildType(QStringLiteral("document")));
        parent.deleteChildren();
    }

    // The map carries the element's type and metadata beside its own fields. The optional argument
    // lists keys to leave out, for callers that want only part of them.
    void variantMapLeavesOutExcludedKeys()
    {
        Document document(nullptr, QStringLiteral("d1"), QStringLiteral("Photo"));
        document.setUrl(QUrl(QStringLiteral("../a.jpg")));
        document.setComment(QStringLiteral("north side"));
        QVariantMap map = document.toVariantMap();
        QCOMPARE(map.value("ElementType").toString(), QStringLiteral("document"));
        QCOMPARE(map.value("URL").toUrl(), QUrl(QStringLiteral("../a.jpg")));
        QCOMPARE(map.value("Comment").toString(), QStringLiteral("north side"));
        QVERIFY(map.value("MetaData").canConvert<QVariantMap>());
        QCOMPARE(map.value("ID").toString(), QStringLiteral("d1"));

        map = document.toVariantMap({"ElementType", "MetaData"});
        QVERIFY(!map.contains("ElementType"));
        QVERIFY(!map.contains("MetaData"));
        QCOMPARE(Container(nullptr, "c", "C").toVariantMap().value("ElementType").toString(),
            QStringLiteral("container"));
    }

    void variantMapReadsOnlyPresentKeys()
    {
        Document document(nullptr, QStringLiteral("d1"), QStringLiteral("Photo"));
        document.setUrl(QUrl(QStringLiteral("/a.jpg")));
        document.setComment(QStringLiteral("old"));
        document.getLocationMetaData().setType(QStringLiteral("photo"));

        // The name is not read from the map. As this map holds nothing else, the call answers
        // false and changes nothing; the name is still "Photo" further down.
        QVERIFY(!document.fromVariantMap({{"Name", "X"}}));
        QCOMPARE(document.getComment(), QStringLiteral("old"));

        // A key that is present changes its own field and leaves the others alone, here the URL.
        QVERIFY(document.fromVariantMap({{"Comment", "new"}}));
        QCOMPARE(document.getComment(), QStringLiteral("new"));
        QCOMPARE(document.getUrl(), QUrl(QStringLiteral("/a.jpg")));
        QCOMPARE(document.getName(), QStringLiteral("Photo"));

        // The metadata is replaced as a whole: keys it lacks are unset afterwards.
        QVERIFY(document.fromVariantMap({{"MetaData", QVariantMap {{"CREATEDBY", "anna"}}}}));
        QCOMPARE(document.getLocationMetaData().getCreatedBy(), QStringLiteral("anna"));
        QVERIFY(document.getLocationMetaData().getType().isEmpty());
    }
};

class TestDocumentModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The root's ID is the model's ID plus "-oh", so model "m1" has root "m1-oh". Code that looks
    // the root up in the repository relies on this rule, whether the model's ID was generated or
    // given.
    void freshModelHasItsRoot()
    {
        DocumentModel model;
        QCOMPARE(model.getName(), QStringLiteral("newDocumentModel"));
        QCOMPARE(model.getRootContainer()->getObject()->getID(), model.getID() + "-oh");
        QCOMPARE(model.getRepository()->getObject(model.getID() + "-oh"),
            static_cast<model::Element*>(model.getRoot()));
        QCOMPARE(model.getProviderName(), QStringLiteral("DocumentModel"));
        // This is the type of a model that belongs to no project; one created by a project reports
        // 4, the project's own type.
        QCOMPARE(model.getType(), 0);

        DocumentModel read(QStringLiteral("m1"), QStringLiteral("Site photos"), QString());
        QCOMPARE(read.getID(), QStringLiteral("m1"));
        QCOMPARE(read.getRoot()->getID(), QStringLiteral("m1-oh"));
        QCOMPARE(read.getName(), QStringLiteral("Site photos"));
    }

    // Elements stand in the tree and in the repository, and clear has to take them out of both.
    // The root stays in both, so the model can be used again at once.
    void clearKeepsTheRootRegistered()
    {
        DocumentModel model;
        auto* container = new Container(model.getRoot(), QStringLiteral("c"), QStringLiteral("C"));
        model.getRepository()->addObject(container);
        model.getRepository()->addObject(new Document(container, "d", "D"));
        model.clear();
        QCOMPARE(model.getRoot()->childCount(), 0);
        QCOMPARE(model.getRepository()->getObjects(),
            QList<model::Element*>({static_cast<model::Element*>(model.getRoot())}));
    }

    void setRootContainerTakesOnlyDocumentsContainers()
    {
        DocumentModel model;
        Container* old = model.getRoot();
        model::IContainer other;
        // The answer is the root in force after the call. A container of the wrong class is
        // refused and the old root comes back, so a caller compares the answer with what it passed
        // in.
        QCOMPARE(model.setRootContainer(&other), static_cast<model::IContainer*>(old));

        // The old root goes with its tree, which leaves the repository.
        model.getRepository()->addObject(
            new Container(old, QStringLiteral("o"), QStringLiteral("O")));
        // The new root still hangs below another container. Taking it over has to cut that link on
        // both sides, or the same container would belong to two trees.
        Container holder(nullptr, QStringLiteral("h"), QStringLiteral("H"));
        auto* root = new Container(&holder, QStringLiteral("r"), QStringLiteral("R"));
        QCOMPARE(model.setRootContainer(root), static_cast<model::IContainer*>(root));
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("o")));
        QVERIFY(!root->getParent());
        QCOMPARE(holder.childCount(), 0);
        QVERIFY(model.getRepository()->getObject(QStringLiteral("r")));
        // The one object left is the new root "r"; the old root and its child "o" are both gone.
        QCOMPARE(model.getRepository()->getObjects().size(), 1);
    }
};

class TestDocumentProject : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Pins the names, type and capabilities that other parts can ask a project for, and the way it
    // ties its models into one hierarchy.
    void construction()
    {
        Site site;
        DocumentProject& project = site.project;
        QCOMPARE(project.getType(), 4);
        QCOMPARE(project.domainNames().key, QStringLiteral("domainDocuments"));
        QCOMPARE(project.domainNames().displayName, QStringLiteral("Documents"));
        QCOMPARE(project.domainNames().itemName, QStringLiteral("Document"));
        QCOMPARE(project.getCapabilities(), 1);
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("DOCUMENTS"));
        QCOMPARE(project.getProjectRootContainer()->getName(), QStringLiteral("OH"));
        QVERIFY(!project.getProjectRootContainer()->getParent());
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(),
            static_cast<model::IContainer*>(project.getProjectRootContainer()));
        QCOMPARE(project.getObjectHierarchy()->objectName(), QStringLiteral("domain-documents"));
        QVERIFY(!project.getSecondObjectHierarchy());
        // The cast selects the overload for an IContainerObject, which creates nothing. The same
        // root passed as a Container is accepted in the tests below.
        QVERIFY(!project.createContainer(
            static_cast<model::IContainerObject*>(site.model->getRoot()), QStringLiteral("x")));

        // The model's root hangs below the project root; the model acts for the project.
        QCOMPARE(project.getDocumentModels(), QList<DocumentModel*>({site.model}));
        QCOMPARE(site.model->getProject(), static_cast<model::IProject*>(&project));
        // Each model's root is a child of the project's root, which is why one hierarchy can show
        // them and why its single row here is the one model.
        QCOMPARE(site.model->getRoot()->getParent(),
            static_cast<model::IContainer*>(project.getProjectRootContainer()));
        QCOMPARE(site.model->getType(), 4);
        // The tester checks the item model's indexes, parents and row counts as soon as it is
        // built, and reports a breach as a test failure.
        QAbstractItemModelTester tester(
            project.getObjectHierarchy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(project.getObjectHierarchy()->rowCount(), 1);
    }

    // There is nothing to compare: the test passes when the delete runs through. Site is not used
    // because its project is a member and could not be deleted by hand while global lives on.
    void projectDeletesTheModelsItStillLists()
    {
        modelTestSupport::TestGlobalProject global;
        auto* project = new DocumentProject(&global, nullptr, nullptr);
        DocumentModel* model = project->createModel();
        project->createDocument(model->getRoot(), QStringLiteral("/data/a.pdf"));
        delete project;
    }

    // Reset removes the models and tells the global project about each, but the project's root
    // stays the same object. Its address is compared because the hierarchy was built on that root.
    // Creating a model afterwards shows that the project is still usable.
    void resetRemovesTheModelsAndKeepsTheRoot()
    {
        Site site;
        Container* root = site.project.getProjectRootContainer();
        site.project.createContainer(site.model->getRoot(), QStringLiteral("Photos"));
        site.project.reset();
        QVERIFY(site.project.getModels().isEmpty());
        QCOMPARE(site.global.removedModels.size(), 1);
        QCOMPARE(site.project.getProjectRootContainer(), root);
        QCOMPARE(root->childCount(), 0);
        QVERIFY(site.project.createModel());
    }

    // Each row gives the parent container's URL, the document's URL and remote URL, and the
    // absolute location that should come out with "/data/site" as the project directory.
    void absoluteLocations_data()
    {
        QTest::addColumn<QString>("parentLocation");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("expected");
        // The remote URL counts only when the document has no location of its own.
        QTest::newRow("empty is the remote one") << ""
                                                 << ""
                                                 << "https://dms/x/1"
                                                 << "https://dms/x/1";
        QTest::newRow("empty without remote") << ""
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("project placeholder") << ""
                                             << "%project%/a.pdf"
                                             << ""
                                             << "/data/site/a.pdf";
        // One leading slash means below the project directory, not the root of the file system.
        QTest::newRow("project relative") << ""
                                          << "/a.pdf"
                                          << ""
                                          << "/data/site/a.pdf";
        // Two leading slashes mark a network share, which must not be taken for a path relative to
        // the project.
        QTest::newRow("network share") << ""
                                       << "//server/share/a.pdf"
                                       << ""
                                       << "//server/share/a.pdf";
        QTest::newRow("absolute") << ""
                                  << "https://host/a.pdf"
                                  << ""
                                  << "https://host/a.pdf";
        // A leading "../" means relative to the parent container's location; it does not go up one
        // folder. "/photos/" with "../a b.jpg" gives "/data/site/photos/a b.jpg", and the slash at
        // the end of the parent is not doubled.
        QTest::newRow("parent with slash") << "/photos/"
                                           << "../a b.jpg"
                                           << ""
                                           << "/data/site/photos/a b.jpg";
        // The parent's location is resolved first, here to "/data/site/p", and the rest "q/a.jpg"
        // is added to it.
        QTest::newRow("parent placeholder") << "%project%/p"
                                            << "../q/a.jpg"
                                            << ""
                                            << "/data/site/p/q/a.jpg";
        // A percent sign starts an escape in a URL. In a file name it has to come out again as a
        // plain sign, not as "%25".
        QTest::newRow("percent in name") << "/p"
                                         << "../50%.jpg"
                                         << ""
                                         << "/data/site/p/50%.jpg";
    }

    void absoluteLocations()
    {
        QFETCH(QString, parentLocation);
        QFETCH(QString, location);
        QFETCH(QString, remote);
        QFETCH(QString, expected);
        Site site;
        Container* parent
            = site.project.createContainer(site.model->getRoot(), QStringLiteral("P"));
        parent->setUrl(QUrl(parentLocation));
        // Created without a path and given its URL afterwards, so that the location under test is
        // the one from the row and not one shortened by createDocument.
        Document* document = site.project.createDocument(parent, QString());
        document->setUrl(QUrl(location));
        document->setRemoteUrl(QUrl(remote));
        QCOMPARE(domainDocuments::locationText(site.project.getAbsoluteUrl(document)), expected);
    }

    // A document without a parent has nothing to resolve "../" against, so its URL comes back
    // unchanged.
    void parentRelativeWithoutDocumentsParent()
    {
        Site site;
        Document orphan(nullptr, QStringLiteral("o"), QStringLiteral("O"));
        orphan.setUrl(QUrl(QStringLiteral("../a.pdf")));
        QCOMPARE(site.project.getAbsoluteUrl(&orphan).toString(), QStringLiteral("../a.pdf"));
    }

    void createdDocuments()
    {
        Site site;
        // A null container stands for the root of the project's first model.
        Container* photos = site.project.createContainer(noContainer, QStringLiteral("Photos"));
        QCOMPARE(photos->getParent(), static_cast<model::IContainer*>(site.model->getRoot()));
        QCOMPARE(site.project.findDocumentModel(photos), site.model);

        // Backslashes become slashes and the project directory is cut off: "/data/site/in\a.pdf"
        // is stored as "/in/a.pdf", and the last part becomes the name. Stored this way, the link
        // still holds when the project directory moves.
        Document* document
            = site.project.createDocument(photos, QStringLiteral("/data/site/in\\a.pdf"));
        QCOMPARE(document->getName(), QStringLiteral("a.pdf"));
        QCOMPARE(document->getUrl().toString(), QStringLiteral("/in/a.pdf"));
        QCOMPARE(site.model->getRepository()->getObject(document->getID()),
            static_cast<model::Element*>(document));
        // Creating elements marks the model as changed.
        QVERIFY(site.model->getMetaData().isModified());

        // With no path there is nothing to take a name from, so a default name is used and the URL
        // stays empty.
        Document* unnamed = site.project.createDocument(photos, QString());
        QCOMPARE(unnamed->getName(), QStringLiteral("newURL"));
        QVERIFY(unnamed->getUrl().isEmpty());

        Document* withId = site.project.createDocumentWithId(
            photos, QStringLiteral("doc-7"), QStringLiteral("/data/site/b.pdf"));
        QCOMPARE(withId->getID(), QStringLiteral("doc-7"));
        QCOMPARE(withId->getUrl().toString(), QStringLiteral("/b.pdf"));
        // An ID already in use is not given twice. The document is still created, but under
        // another ID, so callers have to read the ID back and not assume the one they asked for.
        Document* again = site.project.createDocumentWithId(
            photos, QStringLiteral("doc-7"), QStringLiteral("/data/site/c.pdf"));
        QVERIFY(again->getID() != QStringLiteral("doc-7"));

        // A container of no model of the project takes nothing.
        Container stray(nullptr, QStringLiteral("s"), QStringLiteral("S"));
        QVERIFY(!site.project.createDocument(&stray, QStringLiteral("x.pdf")));
        QVERIFY(!site.project.createContainer(&stray, QStringLiteral("x")));
        // The refused calls must not leave a half-made child behind in the container.
        QCOMPARE(stray.childCount(), 0);
    }

    // Without a model there is no root to fall back on. The creating calls answer null, while the
    // XML import reports the failure through its result argument.
    void nothingIsCreatedWithoutModel()
    {
        modelTestSupport::TestGlobalProject global;
        DocumentProject project(&global, nullptr, nullptr);
        QVERIFY(!project.createDocument(nullptr, QStringLiteral("a.pdf")));
        QVERIFY(!project.createContainer(noContainer, QStringLiteral("c")));
        basic::ErrorCode result;
        project.createObjectsFromXml(result, QString(), nullptr, QString());
        QVERIFY(result.failed());
    }
};

// Works on real folders, since hidden files, links and sort order come from the file system.
class TestDirectorySynchronisation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void newFilesAndFoldersJoinOnce()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("b.pdf"), "b");
        folder.writeFile(QStringLiteral("A.jpg"), "a");
        folder.writeFile(QStringLiteral(".hidden"), "h");
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("plans/old")));
        folder.writeFile(QStringLiteral("plans/p1.dwg"), "p");
        folder.writeFile(QStringLiteral("plans/p2.dwg"), "p");

        Site site(folder.path());
        Container* linked = site.project.createContainer(noContainer, QStringLiteral("Linked"));
        // The container is linked by its URL alone. The placeholder stands for the project
        // directory, which is the temporary folder here.
        linked->setUrl(QUrl(QStringLiteral("%project%")));
        site.project.synchronizeDirectory(linked);

        // The hidden file is left out. Files and folders are sorted together by name, as the
        // folder "old" ahead of "p1.dwg" shows below.
        QCOMPARE(childNames(linked), QStringList({"A.jpg", "b.pdf", "plans"}));
        Container* plans = childContainer(linked, QStringLiteral("plans"));
        QVERIFY(plans);
        // Children get locations relative to their container, so moving the link at the top moves
        // the whole tree with it.
        QCOMPARE(plans->getUrl().toString(), QStringLiteral("../plans"));
        QCOMPARE(childNames(plans), QStringList({"old", "p1.dwg", "p2.dwg"}));
        // Index 0 is the folder "old", so the first file stands at 1.
        auto* p1 = dynamic_cast<Document*>(plans->childAt(1));
        QCOMPARE(p1->getUrl().toString(), QStringLiteral("../p1.dwg"));
        // The location is put together step by step through the parents: the placeholder gives the
        // folder, then "plans", then "p1.dwg".
        QCOMPARE(site.project.getAbsoluteUrl(p1).toString(), folder.filePath("plans/p1.dwg"));
        QCOMPARE(
            site.model->getRepository()->getObject(p1->getID()), static_cast<model::Element*>(p1));
        QCOMPARE(site.messages.lines.last(), QStringLiteral("Container [Linked] synchronized."));

        // Again, with one file gone and one new in a known folder.
        QVERIFY(QFile::remove(folder.filePath("b.pdf")));
        folder.writeFile(QStringLiteral("plans/old/o.txt"), "o");
        // Counted just before the second pass, so that the difference shows exactly what that pass
        // added.
        const int objects = site.model->getRepository()->getObjects().size();
        site.project.synchronizeDirectory(linked);
        // The document "b.pdf" stays although its file is gone: synchronising adds what is new and
        // removes nothing.
        QCOMPARE(childNames(linked), QStringList({"A.jpg", "b.pdf", "plans"}));
        QCOMPARE(childNames(childContainer(plans, QStringLiteral("old"))), QStringList({"o.txt"}));
        // One more object, for "o.txt". Files and folders already known were matched and not
        // entered again, also those in the subfolders.
        QCOMPARE(site.model->getRepository()->getObjects().size(), objects + 1);
    }

    // The link in "sub" leads back to the folder at the top, so following it would find "sub"
    // again without end. The link still gets its container, but nothing is read through it.
    void aLinkBackUpIsNotFollowedRound()
    {
        testSupport::TempFolder folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(QFile::link(folder.path(), folder.filePath("sub/up")));
        Site site(folder.path());
        Container* linked = site.project.createContainer(noContainer, QStringLiteral("Linked"));
        linked->setUrl(QUrl(QStringLiteral("%project%")));
        site.project.synchronizeDirectory(linked);
        Container* sub = childContainer(linked, QStringLiteral("sub"));
        QVERIFY(sub);
        Container* up = childContainer(sub, QStringLiteral("up"));
        QVERIFY(up);
        QCOMPARE(up->childCount(), 0);
    }

    // Both cases tell the user in a message box and change nothing. The two answers have to be
    // queued before the calls, one for each box.
    void unlinkedAndMissingFoldersAreReported()
    {
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(int(QMessageBox::Ok));
        prompts.enqueue(int(QMessageBox::Ok));
        Site site;
        Container* container = site.project.createContainer(noContainer, QStringLiteral("Loose"));
        site.project.synchronizeDirectory(container);
        // The leading slash makes this relative to the project, so the message names
        // "/data/site/no/such/folder".
        container->setUrl(QUrl(QStringLiteral("/no/such/folder")));
        site.project.synchronizeDirectory(container);
        QCOMPARE(
            prompts.askedTitles(), QStringList({"Synchronize Directory", "Synchronize Directory"}));
        QCOMPARE(prompts.askedTexts(),
            QStringList({"Container Loose is not linked to a directory.",
                "Directory [/data/site/no/such/folder] does not exist."}));
        QCOMPARE(container->childCount(), 0);
        // The closing message about a synchronised container must not appear after a failed
        // attempt.
        QVERIFY(site.messages.lines.isEmpty());
    }
};

// Each class is registered by itself, so a new test class in this file also needs its own line
// here.
VELMAR_TEST(TestDocumentElements)
VELMAR_TEST(TestDocumentModel)
VELMAR_TEST(TestDocumentProject)
VELMAR_TEST(TestDirectorySynchronisation)
#include "tst_documentproject.moc"
