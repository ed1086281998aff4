/*
 * Checks two of the navigator's signal connections by sending the signal at one end and counting
 * what arrives at the other. Neither test calls the receiving model's update itself, so a lost
 * connection shows as a count of 0 and a doubled one as 2.
 */
#include "../../view3d/gl/viewtestsupport.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domains.h>
#include <domainDB/databasemodel.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainQA/objectcheckproject.h>
#include <model/objecthierarchy.h>

#include <xqtgl/xqglwidget.h>

#include <basic/messageservice.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What the navigator connects between the view, the scene and the panels' models.
class TestNavigatorConnections : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // With immediate update off a finished selection marks the form's values out of date.
    void aFinishedSelectionReachesThePropertyDatabase()
    {
        velmarCore::NavigatorProject navigator;
        std::unique_ptr<xqtgl::xQGLWidget> view = showPlainView(QSize(64, 64));
        if (!view)
            QSKIP("no X server");
        navigator.setGLWidget(view.get());
        domainDB::DataBaseModel* database = navigator.getDataBaseModel();
        database->setImmediateUpdate(false);
        QSignalSpy locked(database, &model::BaseDbModel::sigChangeLock);
        emit view->selectionFinished();
        // The count is checked first because QCOMPARE leaves the test on failure, and first() must
        // not be called on an empty list.
        QCOMPARE(locked.count(), 1);
        QCOMPARE(locked.first().first().toBool(), true);
        // The view is destroyed before the navigator, so the navigator has to let go of it here.
        navigator.setGLWidget(nullptr);
    }

    void anElementSelectedInTheSceneRefreshesTheCheckTree()
    {
        velmarCore::NavigatorProject navigator;
        domainQA::ObjectCheckProject* project = navigator.getDomainQA()->getProject();
        QVERIFY(project->createModel());
        model::IObjectHierarchy* checks = project->getObjectHierarchy();
        // An empty check tree would have no rows to announce as changed.
        QVERIFY(checks->rowCount() > 0);
        QSignalSpy changed(checks, &QAbstractItemModel::dataChanged);
        // Only the address is sent. It points to no real element, so this works as long as
        // listeners do not dereference it.
        int element = 0;
        domainGeometry3D::SceneGraph::itemMessages().emitPtr(&element);
        QCOMPARE(changed.count(), 1);
    }
};

VELMAR_TEST(TestNavigatorConnections)
#include "tst_navigatorconnections.moc"
