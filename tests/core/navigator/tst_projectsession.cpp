/*
 * Checks that a navigator can store which elements are visible beside a project file and bring
 * that state back. One test writes vp.xml through the navigator and reads it again, one reads a
 * handwritten file with an ID table, and one covers a missing file and an empty project path.
 * Elements are added before session data is read, because the stored ids are matched against the
 * objects in the project. Singletons are reset around each test.
 */
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <xqtgl/xqglview.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include "testnavigator.h"
#include <testSupport/recordingprogress.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <utility>

using velmarCore::NavigatorProject;

namespace {

class SessionNavigator : public velmarCore::NavigatorProject
{
public:
    // Clears the document model while the navigator is still whole; the base destructor runs only
    // after this body.
    ~SessionNavigator() override { getDocumentModel()->clear(); }

    void addElements() { testSupport::addTestElements(*this); }

    model::Element* element(const QString& id)
    {
        return getDomainGeometry()->getProject()->findObject(id, nullptr);
    }

    QStringList visibleIds(const QSet<model::Element*>& elements) const
    {
        return testSupport::ownIds(elements);
    }
};

} // namespace

class TestProjectSession : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void sessionViewpointIsWrittenAndRestored()
    {
        testSupport::TempFolder folder;
        const QString project = folder.filePath(QStringLiteral("site.pfs"));
        SessionNavigator navigator;
        navigator.addElements();
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        geometry->setVisibleAll(true);
        // One hidden element makes the stored state differ from both all visible and none visible.
        geometry->setVisible(navigator.element(QStringLiteral("e2")), false);

        navigator.writeSessionData(project);
        const QString file = NavigatorProject::sessionFolder(project) + QStringLiteral("/vp.xml");
        QVERIFY(QFile::exists(file));
        // The check ends at the dot, so what follows in the folder name is left open: site.pfs
        // gives a folder that starts with site.session.
        QVERIFY(NavigatorProject::sessionFolder(project).startsWith(
            folder.path() + QStringLiteral("/site.session.")));

        QSet<model::Element*> visible;
        // The caller owns the returned viewpoint, hence the unique_ptr; the visible elements come
        // back through the second argument.
        std::unique_ptr<xqtgl::xQGLView> viewpoint(
            navigator.readSessionViewpoint(project, visible));
        QVERIFY(viewpoint);
        QCOMPARE(navigator.visibleIds(visible), QStringList({"e1", "e3"}));

        // Makes e2 visible again, so the final list can lack it only if applying the file hides
        // it.
        geometry->setVisibleAll(true);
        navigator.applySessionViewpoint(project);
        QSet<model::Element*> shown;
        geometry->getVisibleObjects(shown);
        QCOMPARE(navigator.visibleIds(shown), QStringList({"e1", "e3"}));
    }

    void deletedObjectsAndTheLastViewpoint()
    {
        testSupport::TempFolder folder;
        const QString project = folder.filePath(QStringLiteral("p.pfs"));
        const QString session = NavigatorProject::sessionFolder(project);
        QVERIFY(QDir().mkpath(session));
        // Cutting off the temp folder's path and one slash leaves a relative name for writeFile.
        // In the stored list "1 2 e1", 1 maps to gone, which no element has, 2 maps to e3, and e1
        // has no mapping and stands for itself, so e1 and e3 remain.
        folder.writeFile(session.mid(folder.path().size() + 1) + QStringLiteral("/vp.xml"),
            QByteArrayLiteral(
                "<?xml version=\"1.0\"?>\n"
                "<vpList>\n"
                "  <viewpointlist>\n"
                "    <vpt ID=\"first\" name=\"a\"/>\n"
                "    <vpt ID=\"second\" name=\"b\"/>\n"
                "  </viewpointlist>\n"
                "  <IDMapping><ID k=\"1\" v=\"gone\"/><ID k=\"2\" v=\"e3\"/></IDMapping>\n"
                "  <vptVEList><vptVE refID=\"second\">1 2 e1</vptVE></vptVEList>\n"
                "</vpList>\n"));
        SessionNavigator navigator;
        navigator.addElements();
        QSet<model::Element*> visible;
        std::unique_ptr<xqtgl::xQGLView> viewpoint(
            navigator.readSessionViewpoint(project, visible));
        QVERIFY(viewpoint);
        // Of the two viewpoints in the file, the last one is returned.
        QCOMPARE(viewpoint->id, QStringLiteral("second"));
        QCOMPARE(navigator.visibleIds(visible), QStringList({"e1", "e3"}));
    }

    void missingSessionFileRestoresNothing()
    {
        testSupport::TempFolder folder;
        SessionNavigator navigator;
        testSupport::RecordingProgress progress;
        navigator.setProgress(&progress);
        navigator.addElements();
        navigator.getDomainGeometry()->getProject()->setVisibleAll(true);
        navigator.applySessionViewpoint(folder.filePath(QStringLiteral("none.pfs")));
        QSet<model::Element*> shown;
        navigator.getDomainGeometry()->getProject()->getVisibleObjects(shown);
        QCOMPARE(navigator.visibleIds(shown).size(), 3);
        QCOMPARE(progress.messages.size(), 1);
        QVERIFY(progress.messages.first().startsWith(QStringLiteral("Could not open file [")));
        // progress is declared after navigator and destroyed before it, so the navigator has to
        // let go of the pointer first.
        navigator.removeProgress(&progress);

        // An empty project path is accepted, and nothing may appear in the temp folder.
        navigator.writeSessionData(QString());
        QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
};

VELMAR_TEST(TestProjectSession)
#include "tst_projectsession.moc"
