/*
 * Makes one project, then a second from the first as template, and checks that the view follows
 * the program's configuration both times. The configuration is switched between the two, so the
 * setting the template was made under and the one now valid differ.
 */
#include "../../view3d/gl/viewtestsupport.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <xqtgl/xqglwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFileInfo>
#include <QtTest>

#include <memory>

// A project made from a template shows in the 3D view with the program's own settings.
class TestNavigatorTemplateView : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void aTemplatedProjectTakesTheProgramsRenderingSwitch()
    {
        testSupport::TempFolder root;
        testSupport::ScopedPrompts prompts;
        velmarCore::NavigatorProject navigator;
        velmarCore::AppConfig config;
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        std::unique_ptr<xqtgl::xQGLWidget> view = showPlainView(QSize(64, 64));
        if (!view)
            QSKIP("no X server");
        navigator.setGLWidget(view.get());
        // Folder and project share one name, which puts the project file at Site/Site.pfs under
        // the temporary folder.
        const auto options = [&root](const QString& name) {
            velmarCore::NewProjectOptions made;
            made.parentFolder = root.path();
            made.folderName = name;
            made.projectName = name;
            return made;
        };
        navigator.newProject(options(QStringLiteral("Site")));
        QVERIFY(view->getOptions().multisampling());

        // The changed configuration is handed over again before the second project is made.
        config.multisampling = false;
        navigator.setApplicationConfig(&config);
        velmarCore::NewProjectOptions tower = options(QStringLiteral("Tower"));
        // The first project's own file serves as the template, so the first newProject() must have
        // written it.
        tower.templatePath = root.filePath(QStringLiteral("Site/Site.pfs"));
        navigator.newProject(tower);
        QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("Tower/Tower.pfs"))));
        // Site was made with the switch on, so off must come from the configuration.
        QVERIFY(!view->getOptions().multisampling());
        navigator.closeProject(false, false);
        navigator.setGLWidget(nullptr);
    }
};

VELMAR_TEST(TestNavigatorTemplateView)
#include "tst_navigatortemplateview.moc"
