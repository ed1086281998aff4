/*
 * Gives tests a navigator with a project that can be filled, saved, opened again and compared on
 * disk. Construction only connects the configuration and the progress to the navigator and makes
 * the target folder. After that build() fills the domains, save() and open() go through the
 * project file, and taskLinks() and runs() read the state back for checks. The helpers work on the
 * one shared navigator, so their results depend on what was built or opened before. filesBelow()
 * stands apart and turns a folder into a map that can be compared with another.
 */
#pragma once

#include "testnavigator.h"

#include <navigator/scriptingmodel.h>
#include <navigator/webformsmanager.h>
#include <viewpoints/commentdocumentsmodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/quickinfomodel.h>

#include <model/objectlinks.h>
#include <model/repository.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testsupport.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QMap>

namespace testSupport {

// A project that holds something of every kind its files keep: a geometry model with elements,
// a schedule with tasks linked to them, links between objects, a clash run with its results, a
// note, scripts, web-form bookmarks, a quick-info template, colour schemes and top views, saved
// as "project/P.pfs" of a temporary folder.
struct RichProject
{
    TempFolder root;
    // Declared before the navigator, which is given its address, so it is destroyed after it.
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    velmarCore::NavigatorProject navigator;
    RecordingProgress progress;
    ScopedPrompts prompts;

    // A fixed time, so the links built here carry the same stamp in each run.
    static QDateTime monday() { return QDateTime(QDate(2026, 5, 4), QTime(9, 0)); }

    RichProject()
    {
        // Set before the configuration is handed over, so the navigator starts with these values.
        config.versionMajor = 3;
        config.storageFormat = domainBim::ApplicationConfig::StorageZr2;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
    }
    ~RichProject()
    {
        // The progress is declared after the navigator and so destroyed before it; it has to be
        // taken out while both still exist.
        navigator.removeProgress(&progress);
        navigator.closeProject(false);
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    domainActivities::ActivityProject* activities() const
    {
        return navigator.getDomainActivities()->getProject();
    }
    domainClashDetection::ClashDetectionProject* clashes() const
    {
        return navigator.getDomainClashDetection()->getProject();
    }
    QString folder() const { return root.filePath(QStringLiteral("project")); }
    QString projectFile() const { return folder() + QStringLiteral("/P.pfs"); }
    bool save() { return navigator.saveProjectWait(0, false, false, projectFile()); }
    // An empty name means projectFile(), so open() after save() reads back what was just written.
    // Apart from flag 0 the options keep their defaults.
    basic::ErrorCode open(const QString& file = QString())
    {
        model::OpenProjectOptions options;
        options.flags[0] = false;
        return navigator.readProjectFile(file.isEmpty() ? projectFile() : file, options);
    }
    // The links of the schedule's tasks to objects.
    int taskLinks() const
    {
        // Counts in two steps, first the objects that have links, then the links of each. build()
        // adds one link for each of its four tasks.
        QList<model::IObject*> sources;
        activities()->getLinkSet()->getStampedObjects(sources);
        int count = 0;
        for (model::IObject* source : qAsConst(sources))
            count += activities()->getLinkSet()->countLinkedObjects(source);
        return count;
    }
    // The clash runs of the project.
    QList<domainClashDetection::ClashDetectionRun*> runs() const
    {
        QList<domainClashDetection::ClashDetectionRun*> found;
        // Models of another type are skipped; the same list is passed on for each clash model.
        for (model::IModel* model : clashes()->getModels()) {
            if (auto* clashModel = dynamic_cast<domainClashDetection::ClashDetectionModel*>(model))
                domainClashDetection::ClashDetectionProject::collectRuns(
                    clashModel->getRoot(), found, 2, 0);
        }
        return found;
    }
    void addNote(const QString& title)
    {
        // The title goes into the HTML as it is, so it should be plain text without < or &. The
        // model takes over the set.
        auto set = std::make_unique<velmarCore::DocumentSet>();
        set->document->setHtml(QStringLiteral("<p>") + title + QStringLiteral("</p>"));
        set->setTitle(title);
        navigator.getCommentDocumentsModel()->addDocumentSet(std::move(set));
    }
    // A clash result of the first run, which marks its model changed.
    void addClashResult(const QString& name)
    {
        // Only the first clash model gets the result; without one nothing is added and nothing is
        // reported.
        for (model::IModel* model : clashes()->getModels()) {
            if (!dynamic_cast<domainClashDetection::ClashDetectionModel*>(model))
                continue;
            // first() needs a non-empty list, so a run must be in the project already. The run is
            // searched over all clash models, and it belongs to this one as long as the first
            // clash model holds a run.
            model->getRepository()->addObject(new domainClashDetection::ClashDetectionResultItem(
                runs().first(), basic::createId(), name));
            model->getMetaData().addModification();
            return;
        }
    }

    // Meant for one call on an empty project, because the identifiers are fixed. The order counts:
    // elements come before the links that look them up, and the run before its results.
    void build()
    {
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
        domainGeometry3D::Model* model = navigator.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        // The elements go below the root's first child, so the new model must already have that
        // container.
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        QStringList elements;
        for (int index = 0; index < 4; ++index) {
            elements << QStringLiteral("e%1").arg(index);
            model->getRepository()->addObject(
                new domainGeometry3D::GenericElement(top, elements.last(), elements.last()));
        }
        model->getMetaData().setModified();

        domainActivities::TaskModel* schedule
            = navigator.getDomainActivities()->createModel(QStringLiteral("Build"), QString());
        // The export path is only a stored text; no file is created there.
        schedule->getMetaData().setProjectFileName(QString());
        schedule->getMetaData().setExportFileName(QStringLiteral("/plans/Build.mpp"));
        for (const QString& element : qAsConst(elements)) {
            auto* task = activities()->createTask(
                schedule->getRootTask(), QStringLiteral("t-") + element, element);
            // The element is looked up again by its identifier, which works because it was added
            // to the repository above.
            activities()->getLinkSet()->addLink(
                task, geometry()->findObject(element, nullptr), QStringLiteral("ann"), monday());
        }
        // This link goes into the geometry's own set, so taskLinks() does not count it.
        geometry()->getLinkSet()->addLink(geometry()->findObject(QStringLiteral("e0"), nullptr),
            geometry()->findObject(QStringLiteral("e1"), nullptr), QStringLiteral("ann"), monday());

        auto* checks = new domainClashDetection::ClashDetectionModel(clashes(),
            QStringLiteral("model-cd"), QStringLiteral("Checks"), QStringLiteral("root"));
        auto* run = new domainClashDetection::ClashDetectionRun(
            clashes(), checks->getRoot(), QStringLiteral("run"), QStringLiteral("R1"));
        checks->getRepository()->addObject(run);
        // The run is in the repository before the model joins the project, so the calls below find
        // it through runs().
        clashes()->addModel(checks);
        addClashResult(QStringLiteral("Clash 1"));
        addClashResult(QStringLiteral("Clash 2"));
        addNote(QStringLiteral("First note"));

        navigator.getScriptingModel().appendScript(
            QStringLiteral("check();"), QStringLiteral("Check"));
        navigator.getWebFormsManager().setBookmark(
            QStringLiteral("https://forms.example/a"), QStringLiteral("A"));
        // This folder lives only until build() ends, so the template has to be read before that.
        TempFolder templates;
        templates.writeFile(QStringLiteral("QuickInfo.html"), "<p>[[zrName]]</p>");
        geometry()->getQuickInfoModel().readTemplateFolder(templates.path());
        geometry()->getColorSchemeModel().setModified(true);
        navigator.setTopViewsChanged(true);
    }
};

// Every file below folder, by its path relative to it.
inline QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    // The map sorts by path, so the order in which the folder is walked has no effect on a
    // comparison.
    QMap<QString, QByteArray> files;
    // Hidden files count too, while links and empty folders do not show up.
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative paths make copies in different folders comparable: "/a/project/P.pfs" below
        // "/a/project" becomes "P.pfs".
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

} // namespace testSupport
