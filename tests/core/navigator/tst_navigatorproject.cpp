/*
 * Checks the navigator project as a whole: the process-wide objects it creates or borrows, its
 * copy of the application settings, the order in which its domains announce changes, its nested
 * begin and end calls, the message files and its reaction to edits in the model tree. Each test
 * builds its navigator on the stack, without a 3D view. Announcements made on the tick come from
 * the event loop, so the tests concerned wait for them instead of checking at once. The singletons
 * are reset around each test because the constructor acts differently when they already exist.
 */
#include <navigator/navigatorproject.h>

#include <domainBimGui/savingprogressdialog.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>

#include <xqtgl/renderbackendglcompatibility.h>

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecthierarchymodel.h>
#include <domainGeometry3D/scenegraph.h>

#include <model/element.h>
#include <model/metadata.h>
#include <model/project.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <utility>

using velmarCore::NavigatorProject;

namespace {

// The internal pointer is a void pointer, so it is first cast to the base type IContainerObject
// and only then, with a checked cast, to Element. Casting it straight to Element could give a
// wrong address where several bases are involved. A node that is no element gives null.
model::Element* elementAt(const QModelIndex& index)
{
    return dynamic_cast<model::Element*>(
        static_cast<model::IContainerObject*>(index.internalPointer()));
}

} // namespace

// Tests of what destruction does keep the navigator in an inner block and check again after it.
class TestNavigatorProject : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionCreatesTheProcessWideObjects()
    {
        // The precondition of this test: had either object existed already, the navigator would
        // have kept it instead of making its own.
        QVERIFY(!xqtgl::RenderBackend::instance());
        QVERIFY(!domainGeometry3D::SceneGraph::instance());
        {
            NavigatorProject navigator;
            QVERIFY(dynamic_cast<xqtgl::RenderBackendGLCompatibility*>(
                xqtgl::RenderBackend::instance()));
            QVERIFY(domainGeometry3D::SceneGraph::instance());
            // Compares addresses: the scene graph refers to the project's own painter options, so
            // a change made there needs no copying.
            QCOMPARE(&domainGeometry3D::SceneGraph::instance()->options(),
                &navigator.getDomainGeometry()->getProject()->getPainterOptions());
            QCOMPARE(navigator.getProjectCommands(),
                QStringList({QStringLiteral("changeShortDescription"), QStringLiteral("vp"),
                    QStringLiteral("cs"), QStringLiteral("showEqualObjects")}));
            QVERIFY(!navigator.getSessionId().isEmpty());
            QCOMPARE(navigator.getProductName(), QStringLiteral("VELMAR"));
            QCOMPARE(navigator.getApplicationConfig(),
                static_cast<const domainBim::ApplicationConfig*>(&navigator.getAppConfig()));
            QCOMPARE(navigator.busyStatus(), NavigatorProject::NotBusy);
            QVERIFY(!navigator.isProjectLocking());
            QVERIFY(!navigator.getViewWidget());
            QVERIFY(navigator.getVersionText().isEmpty());
            // qobject_cast finds an interface only if the class declares it to Qt's meta-object
            // system, which a plain C++ cast would not show.
            QCOMPARE(qobject_cast<domainGeometry3D::IProjectVersion*>(&navigator),
                static_cast<domainGeometry3D::IProjectVersion*>(&navigator));
            // This navigator finds the process-wide objects of the first one in place. Locals are
            // destroyed in reverse order, so it goes first, and after the block both objects must
            // be gone.
            NavigatorProject second;
            QVERIFY(second.getSessionId() != navigator.getSessionId());
        }
        QVERIFY(!xqtgl::RenderBackend::instance());
        QVERIFY(!domainGeometry3D::SceneGraph::instance());
    }

    void existingProcessWideObjectsAreKept()
    {
        // Both objects live on the stack and outlast the navigator, so it must not delete them.
        // Constructing them is enough to make them the instances.
        xqtgl::RenderBackendGLCompatibility backend;
        domainGeometry3D::SceneGraph graph;
        const domainGeometry3DGL::PainterOptions* projectOptions = nullptr;
        {
            NavigatorProject navigator;
            QCOMPARE(xqtgl::RenderBackend::instance(), &backend);
            QCOMPARE(domainGeometry3D::SceneGraph::instance(), &graph);
            // Kept for its address only. Once the navigator is gone it is compared but never
            // dereferenced.
            projectOptions = &navigator.getDomainGeometry()->getProject()->getPainterOptions();
            QCOMPARE(&graph.options(), projectOptions);
        }
        // Not the navigator's to delete, and free of its project's options.
        QCOMPARE(xqtgl::RenderBackend::instance(), &backend);
        QCOMPARE(domainGeometry3D::SceneGraph::instance(), &graph);
        QVERIFY(&graph.options() != projectOptions);
    }

    void applicationConfigIsCopiedWithTheMailSettings()
    {
        NavigatorProject navigator;
        velmarCore::AppConfig config(QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta"));
        config.versionMajor = 2;
        config.versionMinor = 6;
        config.versionPatch = 1;
        config.versionBuild = 992;
        config.keyboardLayout = 3;
        config.costingInterface10 = true;
        config.emailProgram = QStringLiteral("mailer");
        config.emailArguments = QStringList {QStringLiteral("-a"), QStringLiteral("$TMPFILE")};
        config.emailSubject = QStringLiteral("Subject");
        config.emailBody = QStringLiteral("Body");
        navigator.setApplicationConfig(&config);
        // Changes the caller's object after the call; the 3 expected below shows that the
        // navigator works on its own copy.
        config.keyboardLayout = 9;

        QCOMPARE(navigator.getKeyboardLayout(), 3);
        QCOMPARE(navigator.getProductName(), QStringLiteral("VELMAR zenta"));
        QCOMPARE(navigator.getApplicationVersionText(false), QStringLiteral("2.6.1"));
        // The flag adds the build number as a fourth part to the three of the short form.
        QCOMPARE(navigator.getApplicationVersionText(true), QStringLiteral("2.6.1.992"));
        // The take-off domain is there because costingInterface10 was set above.
        QVERIFY(navigator.getDomainQto());
        QCOMPARE(navigator.getApplicationConfig(),
            static_cast<const domainBim::ApplicationConfig*>(&navigator.getAppConfig()));
        const basic::Email email = navigator.getEmail();
        QCOMPARE(email.program(), QStringLiteral("mailer"));
        QCOMPARE(email.arguments(), config.emailArguments);
        QCOMPARE(email.subject(), QStringLiteral("Subject"));
        QCOMPARE(email.body(), QStringLiteral("Body"));
        QVERIFY(email.to().isEmpty());
    }

    void tickLetsTheDomainsAnnounceInOrder_data()
    {
        QTest::addColumn<bool>("withQto");
        QTest::newRow("without take-off") << false;
        QTest::newRow("with take-off") << true;
    }

    void tickLetsTheDomainsAnnounceInOrder()
    {
        QFETCH(bool, withQto);
        NavigatorProject navigator;
        if (withQto) {
            domainBim::ApplicationConfig config;
            config.costingInterface10 = true;
            navigator.setApplicationConfig(&config);
        }
        // The order of this list is the order of the tick. Take-off comes fourth, after the
        // building structure, so there are 10 projects without it and 11 with it. A new domain has
        // to be entered here at its place in the tick.
        QList<model::IProject*> expected {navigator.getDomainGeometry()->getProject(),
            navigator.getDomainActivities()->getProject(),
            navigator.getDomainBuildingStructure()->getProject()};
        if (withQto)
            expected.append(navigator.getDomainQto()->getProject());
        expected << navigator.getDomainBoq()->getProject()
                 << navigator.getDomainDocuments()->getProject()
                 << navigator.getDomainQA()->getProject()
                 << navigator.getDomainTypes()->getProject()
                 << navigator.getDomainProcessComponents()->getProject()
                 << navigator.getDomainClashDetection()->getProject()
                 << navigator.getDomainResources()->getProject();
        QCOMPARE(navigator.getTickProjects(), expected);

        // Each project announces a selection change on the next tick, in the tick's order (the
        // geometry project's selection lives in the scene, which has no items here).
        expected.removeFirst();
        QList<model::IProject*> announced;
        for (model::IProject* project : expected) {
            // The project is captured by value because the loop variable changes, the list by
            // reference so that all the handlers append to the same one.
            connect(project, &model::IProject::selectionChangeFinished, this,
                [&announced, project] { announced.append(project); });
            // Naming no element is enough to mark the selection as changed, and the signal follows
            // on the next tick.
            project->setSelected(nullptr, true);
        }
        // Waits for the number first, because nothing has been announced yet at this point, and
        // compares the order only then.
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), expected.size(), 2000);
        QCOMPARE(announced, expected);
    }

    void tickRunsAgainAndAgain()
    {
        NavigatorProject navigator;
        model::IProject* activities = navigator.getDomainActivities()->getProject();
        QSignalSpy spy(activities, &model::IProject::visibilityChangeFinished);
        // A tick that fired only once would pass the first round and time out in the second. The
        // count of 3 after the loop also rules out a second signal for one change.
        for (int i = 0; i < 3; ++i) {
            activities->setVisible(nullptr, true);
            QVERIFY(spy.wait(2000));
        }
        QCOMPARE(spy.count(), 3);
    }

    void depthsGuardLongOperations()
    {
        NavigatorProject navigator;
        navigator.beginExport();
        QCOMPARE(navigator.busyStatus(), NavigatorProject::ExportBusy);
        navigator.beginOpening();
        QCOMPARE(navigator.busyStatus(), NavigatorProject::OpeningBusy);
        navigator.beginSaving(false);
        QCOMPARE(navigator.busyStatus(), NavigatorProject::SavingBusy);
        // Ending the saving and the opening brings the export back into view. The operations are
        // thus counted separately, and an inner one does not overwrite the state of the one around
        // it.
        navigator.endSaving();
        navigator.endOpening();
        QCOMPARE(navigator.busyStatus(), NavigatorProject::ExportBusy);
        navigator.endExport();
        QCOMPARE(navigator.busyStatus(), NavigatorProject::NotBusy);
    }

    void openingSilencesTheObserverUntilTheOutermostEnd()
    {
        NavigatorProject navigator;
        auto* observer = static_cast<model::IProjectObserver*>(&navigator);
        navigator.beginOpening();
        navigator.beginOpening();
        QVERIFY(!observer->isEnabled());
        // Takes the depth from 2 to 1, so the observer stays silent. Only the step from 1 to 0
        // enables it again.
        navigator.endOpening();
        QVERIFY(!observer->isEnabled());
        navigator.endOpening();
        QVERIFY(observer->isEnabled());
        QCOMPARE(navigator.getOpeningDepth(), 0);
    }

    void savingDialogOnlyForTheOutermostSave()
    {
        NavigatorProject navigator;
        navigator.beginSaving(false);
        // The outermost call decides: it asked for no dialog, so the nested request for one is
        // ignored.
        navigator.beginSaving(true);
        QVERIFY(!navigator.getSavingDialog());
        navigator.endSaving();
        navigator.endSaving();

        navigator.beginSaving(true);
        // A QPointer turns null when its object is deleted, so the last checks show that the
        // dialog is really gone after the outermost end and not merely hidden.
        QPointer<domainBimGui::SavingProgressDialog> dialog = navigator.getSavingDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        navigator.beginSaving(true);
        // Ends the nested save only; the dialog has to outlast it.
        navigator.endSaving();
        QVERIFY(dialog);
        navigator.endSaving();
        QVERIFY(!dialog);
        QVERIFY(!navigator.getSavingDialog());
    }

    void messageFiles()
    {
        testSupport::TempFolder folder;
        NavigatorProject navigator;
        QSignalSpy spy(&navigator, &NavigatorProject::projectLogMessagesChanged);
        // No project file is set yet: the list stays empty, but the change is announced all the
        // same.
        navigator.readMessageFiles();
        QCOMPARE(spy.count(), 1);
        QVERIFY(navigator.getMessageFiles().isEmpty());

        domainBim::NavigatorProjectInfo info;
        info.setFileName(folder.filePath(QStringLiteral("Site.pfs")));
        navigator.setProjectInfo(info);
        navigator.readMessageFiles();
        QCOMPARE(spy.count(), 2);
        // Reading must not create the message folder when it is missing.
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("Site.messages"))));

        // Computed at run time, so that the file of the current day counts as current whenever the
        // test runs.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // A listed name starts with a lower-case msg_, which rules out note_msg.txt and Msg_a.txt.
        // A date in the fourth part must not have passed: 2000-01-01 is dropped with or without
        // .html, today is kept. Names without a date there, such as msg_a_b_c.html and msg_a.txt,
        // stay.
        for (const QString& name : {QStringLiteral("msg_a_b_2000-01-01"),
                 QStringLiteral("msg_a_b_c.html"), QStringLiteral("msg_a.txt"),
                 QStringLiteral("msg_a_b_") + today, QStringLiteral("msg_t_u_2000-01-01.html"),
                 QStringLiteral("msg_t_u_") + today + QStringLiteral(".html"),
                 QStringLiteral("note_msg.txt"), QStringLiteral("Msg_a.txt")})
            folder.writeFile(QStringLiteral("Site.messages/") + name, "x");
        navigator.readMessageFiles();
        QCOMPARE(spy.count(), 3);
        QStringList listed = navigator.getMessageFiles();
        // Makes the comparison independent of the order in which the files are found. By character
        // code the dot sorts before the underscore and digits before letters, which gives the
        // order expected below.
        listed.sort();
        const QString messages = folder.filePath(QStringLiteral("Site.messages/"));
        QCOMPARE(listed,
            QStringList({messages + QStringLiteral("msg_a.txt"),
                messages + QStringLiteral("msg_a_b_") + today,
                messages + QStringLiteral("msg_a_b_c.html"),
                messages + QStringLiteral("msg_t_u_") + today + QStringLiteral(".html")}));
    }

    void projectContent()
    {
        NavigatorProject navigator;
        domainBim::NavigatorProjectInfo info;
        // The test only names this file and does not create it; setting the project info is enough
        // for the three answers below.
        info.setFileName(QStringLiteral("/p/Site.pfs"));
        navigator.setProjectInfo(info);
        QVERIFY(navigator.hasProjectContent());
        QCOMPARE(navigator.getProjectName(), QStringLiteral("Site"));
        QCOMPARE(navigator.getProjectDirectory(), QStringLiteral("/p"));
    }

    void visibilityChangeMakesSchemesCountAgain()
    {
        NavigatorProject navigator;
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        domainGeometry3D::ColorScheme* scheme
            = geometry->getColorSchemeModel().addColorScheme(QStringLiteral("Levels"), false);
        QVERIFY(scheme);
        // Clears the dirty mark first, since otherwise the last check could pass without the
        // navigator doing anything.
        scheme->computeCounts(*geometry);
        QVERIFY(!scheme->areCountsDirty());
        // Calls the slot by its name, whatever its access. The result is false if no such slot
        // exists, so a renamed slot fails here.
        QVERIFY(QMetaObject::invokeMethod(&navigator, "visibilityChanged"));
        QVERIFY(scheme->areCountsDirty());
    }

    void viewlessServicesSkipTheView()
    {
        NavigatorProject navigator;
        // With no view set, both calls have to return without touching one, and no colour scheme
        // may become active.
        navigator.resetToolNavigationMode();
        navigator.__resetMaterials();
        QVERIFY(navigator.getDomainGeometry()
                    ->getProject()
                    ->getColorSchemeModel()
                    .getActiveSchemeName()
                    .isEmpty());
    }

    void structureChangeOfATopNodeRenamesItsModel()
    {
        NavigatorProject navigator;
        domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
        domainGeometry3D::Model* created
            = domain->createModel(QStringLiteral("Old"), true, QString(), QString());
        domainGeometry3D::ObjectHierarchyModel* tree
            = domain->getProject()->getProjectStructureModel();
        QCOMPARE(tree->rowCount(), 1);
        const QModelIndex top = tree->index(0, 0);
        QVERIFY(tree->rowCount(top) > 0);
        const QModelIndex below = tree->index(0, 0, top);
        model::Element* topElement = elementAt(below.parent());
        model::Element* belowElement = elementAt(below);
        QVERIFY(topElement && belowElement);

        belowElement->setName(QStringLiteral("Inner"));
        // Cleared after the element was renamed, so the flag checked below can only have been set
        // by the handling of dataChanged.
        created->getMetaData().clearModified();
        // Emitted by hand to stand for an edit in the tree. A node below the top marks the model
        // as modified but leaves its name alone.
        emit tree->dataChanged(below, below);
        QCOMPARE(created->getName(), QStringLiteral("Old"));
        QVERIFY(created->getMetaData().isModified());

        // The name of the top node is also that of the model, so after the signal both the model's
        // name and its source model id have to follow.
        topElement->setName(QStringLiteral("New"));
        created->getMetaData().clearModified();
        emit tree->dataChanged(top, top);
        QCOMPARE(created->getName(), QStringLiteral("New"));
        QCOMPARE(created->getMetaData().getSourceModelID(), QStringLiteral("New"));
        QVERIFY(created->getMetaData().isModified());
        // Clears the documents while the navigator is still alive.
        navigator.getDocumentModel()->clear();
    }

    void elementVisibilityByUnknownIdChangesNothing()
    {
        NavigatorProject navigator;
        model::IProject* geometry = navigator.getDomainGeometry()->getProject();
        QSignalSpy spy(geometry, &model::IProject::visibilityChangeFinished);
        navigator.setElementVisibleById(QStringLiteral("no-such-id"), false);
        // A signal that must not come cannot be waited for, so three tick intervals pass instead,
        // time enough for a pending change to be announced.
        QTest::qWait(3 * NavigatorProject::TickInterval);
        QCOMPARE(spy.count(), 0);
    }
};

VELMAR_TEST(TestNavigatorProject)
#include "tst_navigatorproject.moc"
