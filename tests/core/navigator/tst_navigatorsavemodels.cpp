/*
 * Saves whole projects into a temporary folder and checks the save report, the files on disk, the
 * metadata of the models and what a second navigator reads back. Each test builds its own
 * ModelsFixture, fills it with geometry models and schedules, and saves through the one path
 * "project/P.pfs", so a repeated save meets the files of the one before. Where a second navigator
 * opens the project, it shares the fixture's configuration and progress recorder and has to
 * unregister the recorder before it closes. Failures are provoked by cutting files in half, by
 * folders that stand where a file should go, or by a database that cannot take a model.
 */
#include "testnavigator.h"

#include "../../scene/scenefixtures.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <datamodelZri/datazri.h>
#include <datamodelZri/zriactivitysectionreader.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainRdbms/datardbms.h>

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <geometry/str.h>

#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/repository.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QtTest>

#include <utility>

using domainActivities::TaskModel;

namespace {

// Links made by these tests carry this fixed moment, so their content does not depend on the
// clock.
const QDateTime Monday(QDate(2026, 5, 4), QTime(9, 0));

// A navigator whose project is saved as "project/P.pfs" of a temporary folder, with the
// helpers that build geometry models and schedules in it.
struct ModelsFixture
{
    // Members are destroyed in reverse order of declaration. The folder therefore goes last, and
    // the configuration, whose address the navigator is given, outlives the navigator. The
    // recorder is declared after the navigator and dies before it, which is why the destructor
    // unregisters it by hand.
    testSupport::TempFolder root;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;

    // The format is set before the configuration is handed to the navigator. Tests that do not
    // care about it get the zr2 format.
    explicit ModelsFixture(int storageFormat = domainBim::ApplicationConfig::StorageZr2)
    {
        config.versionMajor = 3;
        config.storageFormat = storageFormat;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        // The folder has to exist before a test puts anything into it: QDir::mkdir, used to block
        // a file, creates one level only and fails without its parent.
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
    }
    ~ModelsFixture()
    {
        // Unregistered first, so that closing the project does not report to a recorder that is
        // about to be destroyed.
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
    // A created geometry model with one top container "top" holding the elements.
    domainGeometry3D::Model* addGeometryModel(const QStringList& elementIds)
    {
        // The last argument names the container that is created together with the model. It
        // becomes the first child of the root container, where the next line fetches it as the
        // parent of the elements.
        domainGeometry3D::Model* model = navigator.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        for (const QString& id : elementIds)
            model->getRepository()->addObject(new domainGeometry3D::GenericElement(top, id, id));
        // The elements went straight into the repository, so the model is marked changed here to
        // give the next save something to write. addCubeModel leaves that mark to its caller.
        model->getMetaData().setModified();
        return model;
    }
    // A created geometry model whose top container "top" + id holds a unit cube at x.
    domainGeometry3D::Model* addCubeModel(const QString& id, double x)
    {
        // The container's name includes the model's identifier because a test puts two such models
        // into one project: "wall" gives "topwall" and "beam" gives "topbeam".
        domainGeometry3D::Model* model = navigator.getDomainGeometry()->createModel(
            id, true, QString(), QStringLiteral("top") + id);
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        model->getRepository()->addObject(sceneFixtures::cube(top, x, 0, 0, 1, id));
        return model;
    }
    // A schedule whose stored name comes from its source file, with one task per identifier.
    TaskModel* addSchedule(const QString& name, const QString& source, const QStringList& taskIds)
    {
        // The name given here becomes the name of the root task, not of the file. With the project
        // file name emptied, the save derives one from the source: "Fit-out" read from
        // "/plans/Fit.mpp" is written as "Fit.tsxml" and "Fit.tsmap".
        TaskModel* schedule = navigator.getDomainActivities()->createModel(name, QString());
        schedule->getMetaData().setProjectFileName(QString());
        schedule->getMetaData().setExportFileName(source);
        // The tasks become direct children of the root task and are found again by their
        // identifier through the schedule's repository. An empty list leaves a schedule of the
        // root task alone.
        for (const QString& id : taskIds)
            activities()->createTask(schedule->getRootTask(), id, QStringLiteral("Task ") + id);
        return schedule;
    }
    model::Element* object(const QString& id) const { return geometry()->findObject(id, nullptr); }

    QString folder() const { return root.filePath(QStringLiteral("project")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    bool save()
    {
        return navigator.saveProjectWait(0, false, false, file(QStringLiteral("P.pfs")));
    }
    // The report is a string list, so contains() compares whole entries and not parts of them. A
    // line has to be given in full, including any markup in front of it.
    bool reported(const QString& line) const { return navigator.getSaveReport().contains(line); }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for its
// namesake, which then runs once per row, and cleanup runs after each of these runs.
class TestNavigatorSaveModels : public QObject
{
    Q_OBJECT

private slots:
    // The fixture is a local of the test function, so its navigator is already gone when the
    // singletons are reset.
    void cleanup() { testSupport::resetSingletons(); }

    // Two schedules and the links of tasks and objects are saved, and a second navigator reads
    // them all back from the project's files.
    void schedulesAndLinksComeBack()
    {
        ModelsFixture project;
        project.addGeometryModel({QStringLiteral("wall"), QStringLiteral("slab")});
        TaskModel* first
            = project.addSchedule(QStringLiteral("Build"), QStringLiteral("/plans/Build.mpp"),
                {QStringLiteral("t-dig"), QStringLiteral("t-pour")});
        project.addSchedule(QStringLiteral("Fit-out"), QStringLiteral("/plans/Fit.mpp"),
            {QStringLiteral("t-paint")});
        // The repository hands out general objects, while createTask needs a task as parent. The
        // cast gives null if the identifier were unknown, and the check stops the test before that
        // pointer is used.
        domainActivities::Task* pour = dynamic_cast<domainActivities::Task*>(
            first->getRepository()->getObject(QStringLiteral("t-pour")));
        QVERIFY(pour);
        // A task below another task, so that the reading has a nesting to restore and not just a
        // flat list.
        project.activities()->createTask(pour, QStringLiteral("t-cure"), QStringLiteral("Cure"));
        // There are two link sets with separate files. Links between tasks and objects belong to
        // the activities and go to the schedule's "Build.tsmap"; links between two objects belong
        // to the geometry and go to "P.objMap.xml".
        project.activities()->getLinkSet()->addLink(
            pour, project.object(QStringLiteral("wall")), QStringLiteral("ann"), Monday);
        project.geometry()->getLinkSet()->addLink(project.object(QStringLiteral("wall")),
            project.object(QStringLiteral("slab")), QStringLiteral("ann"), Monday);
        // The style is added to the visualisation model and then assigned to the task. The file
        // keeps the assignment as a pair of identifiers, "t-pour" and "vis-1", which is checked in
        // "P.vis.xml" below.
        auto* style = new domainActivities::TaskVisualisation(QStringLiteral("vis-1"));
        project.activities()->getVisualisationModel().addVisualisation(style);
        project.activities()->getVisualisationModel().setTaskVisualisation(pour, style);

        QVERIFY(project.save());
        for (const QString& line : {QStringLiteral("Writing Schedule [Build.tsxml] OK"),
                 QStringLiteral("Writing Relations [Build.tsmap] OK"),
                 QStringLiteral("Writing Schedule [Fit.tsxml] OK"),
                 QStringLiteral("Writing Relations [Fit.tsmap] OK"),
                 QStringLiteral("Writing Relations ... OK"),
                 QStringLiteral("Writing Activities Project ... OK"),
                 QStringLiteral("Writing Global Project Properties ... OK"),
                 QStringLiteral("Writing Task Visualisation and Configuration ... OK"),
                 QStringLiteral("Writing Task Restrictions ... OK")})
            QVERIFY2(project.reported(line), qPrintable(line));
        // The geometry and the activities domain's property programs, and the project's scripts.
        QCOMPARE(
            project.navigator.getSaveReport().count(QStringLiteral("Writing Scripts ... OK")), 3);
        // The save clears the changed mark. The second save below relies on that when it reports
        // the schedule as up to date.
        QVERIFY(!first->getMetaData().isModified());
        for (const QString& name : {QStringLiteral("Build.tsxml"), QStringLiteral("Build.tsmap"),
                 QStringLiteral("Fit.tsxml"), QStringLiteral("Fit.tsmap"),
                 QStringLiteral("P.objMap.xml"), QStringLiteral("P.prjProp.xml"),
                 QStringLiteral("P.restr.xml")})
            QVERIFY2(QFileInfo(project.file(name)).size() > 0, qPrintable(name));
        QFile styles(project.file(QStringLiteral("P.vis.xml")));
        QVERIFY(styles.open(QIODevice::ReadOnly));
        QVERIFY(styles.readAll().contains("<mapItem k=\"t-pour\" v=\"vis-1\"/>"));

        // Unchanged, a schedule is not written again, but its links are.
        QFile::remove(project.file(QStringLiteral("Build.tsxml")));
        QFile::remove(project.file(QStringLiteral("Build.tsmap")));
        QVERIFY(project.save());
        QVERIFY(project.reported(QStringLiteral("Writing Schedule [Build.tsxml] Up to date")));
        // The changed mark alone decides about a schedule: its file is gone from the disk, yet it
        // is not written again while the mark is clear.
        QVERIFY(!QFile::exists(project.file(QStringLiteral("Build.tsxml"))));
        QVERIFY(QFile::exists(project.file(QStringLiteral("Build.tsmap"))));
        // Marked changed by hand so that the third save restores "Build.tsxml", which the second
        // navigator needs for opening the project.
        first->getMetaData().setModified();
        QVERIFY(project.save());

        velmarCore::NavigatorProject reader;
        reader.setApplicationConfig(&project.config);
        reader.setProgress(&project.progress);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        // Code 1 stands for a project read without remarks. The same call answers 2 when a mapping
        // file is damaged, as aDamagedMappingFileIsKept shows.
        QCOMPARE(reader.readProjectFile(project.file(QStringLiteral("P.pfs")), options).code, 1);
        domainActivities::ActivityProject* activities = reader.getDomainActivities()->getProject();
        QCOMPARE(activities->getModels().size(), 2);
        // The schedules come back in the order in which they were created: "Build" at 0 and the
        // one from "Fit.mpp" at 1.
        auto* build = dynamic_cast<TaskModel*>(activities->getModels().at(0));
        QVERIFY(build);
        QCOMPARE(build->getRootTask()->getName(), QStringLiteral("Build"));
        auto* cure = dynamic_cast<domainActivities::Task*>(
            build->getRepository()->getObject(QStringLiteral("t-cure")));
        QVERIFY(cure);
        // The repository finds a task at whatever depth it lies, so finding "t-cure" says nothing
        // about the nesting. Its parent does.
        QCOMPARE(cure->getParentTask()->getID(), QStringLiteral("t-pour"));
        QVERIFY(
            activities->getModels().at(1)->getRepository()->getObject(QStringLiteral("t-paint")));

        domainGeometry3D::Project* geometry = reader.getDomainGeometry()->getProject();
        datamodelZri::ZriActivitySectionReader mappings;
        // The mapping file is imported directly into the reader's own schedule and domains, so the
        // check covers the content of the file whatever the opening did with it.
        QVERIFY(mappings.importMappingFile(project.file(QStringLiteral("Build.tsmap")), QString(),
            build, geometry, activities, &project.progress));
        QSet<model::IObject*> linked;
        activities->getLinkSet()->getLinkedObjects(
            build->getRepository()->getObject(QStringLiteral("t-pour")), linked);
        // A set holds an object once however often it is linked. Size 1 therefore says that the
        // wall is the only partner of the task, not that there is a single link.
        QCOMPARE(linked.size(), 1);
        QCOMPARE((*linked.begin())->getID(), QStringLiteral("wall"));
        // Built on the reader, so the links between objects arrive in the reader's geometry
        // project, whose link set is asked next.
        datamodelZri::DataZri objectMappings(&reader);
        QVERIFY(objectMappings.importObjectMappingFile(
            project.file(QStringLiteral("P.objMap.xml")), &project.progress));
        // Emptied so that the wall found by the first query cannot count in the second one.
        linked.clear();
        geometry->getLinkSet()->getLinkedObjects(
            geometry->findObject(QStringLiteral("wall"), nullptr), linked);
        QCOMPARE(linked.size(), 1);
        QCOMPARE((*linked.begin())->getID(), QStringLiteral("slab"));
        // The same order as in the fixture's destructor: first unregister the shared recorder,
        // then close. The fixture goes on using the recorder afterwards.
        reader.removeProgress(&project.progress);
        reader.closeProject(false);
    }

    // A mapping file that ends before its own structure does is named and kept as it is: the
    // next save writes the rest of the project, and the links the project holds beside it.
    void aDamagedMappingFileIsKept()
    {
        const QStringList tasks {
            QStringLiteral("t-dig"), QStringLiteral("t-pour"), QStringLiteral("t-roof")};
        const QStringList objects {
            QStringLiteral("wall"), QStringLiteral("slab"), QStringLiteral("door")};
        ModelsFixture project;
        project.addGeometryModel(objects);
        TaskModel* schedule = project.addSchedule(
            QStringLiteral("Build"), QStringLiteral("/plans/Build.mpp"), tasks);
        // Three tasks times three objects give nine links, which go into the one mapping file that
        // is cut below.
        for (const QString& task : tasks) {
            for (const QString& object : objects)
                project.activities()->getLinkSet()->addLink(
                    schedule->getRepository()->getObject(task), project.object(object),
                    QStringLiteral("ann"), Monday);
        }
        QVERIFY(project.save());
        const QString mapping = project.file(QStringLiteral("Build.tsmap"));
        const QByteArray whole = testSupport::readFile(mapping);
        // The first half of an XML document lacks the end tag of its root, so the parser has to
        // fail on it. The division rounds down: 1001 bytes would leave 500.
        const QByteArray damaged = whole.left(whole.size() / 2);
        QFile file(mapping);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(damaged), qint64(damaged.size()));
        // Closing flushes the buffered bytes. Without it the reader could meet a file still
        // shorter than the damaged text it is compared with later.
        file.close();

        velmarCore::NavigatorProject reader;
        reader.setApplicationConfig(&project.config);
        reader.setProgress(&project.progress);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        // This has to be announced before the call that logs it. Qt Test also fails a test whose
        // announced message does not come, so this line checks that the parser did report an
        // error. The pattern leaves the arguments in the function's signature open.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("^<bool datamodelZri::ZriActivitySectionReader::"
                               "importMappingFile\\(.*\\)> \\*\\*\\* XML PARSE ERROR "));
        const basic::ErrorCode opened
            = reader.readProjectFile(project.file(QStringLiteral("P.pfs")), options);
        // The project opens in spite of the damage, but with code 2 instead of 1, and the text
        // names the file that was not read whole.
        QCOMPARE(opened.code, 2);
        QVERIFY2(opened.text.contains(mapping), qPrintable(opened.text));
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("The object-activity mappings [%1] could not be read whole; the file "
                           "is kept as it is.")
                .arg(mapping)));

        // The save succeeds and even reports the relations as written, because they are: only the
        // target is another file. The comparison of the bytes below shows that the damaged one was
        // left alone.
        QVERIFY(reader.saveProjectWait(0, false, false, project.file(QStringLiteral("P.pfs"))));
        QVERIFY(
            reader.getSaveReport().contains(QStringLiteral("Writing Relations [Build.tsmap] OK")));
        QCOMPARE(testSupport::readFile(mapping), damaged);
        // What the project holds now, links made since the opening too, goes beside it.
        QVERIFY(project.progress.errors.last().contains(mapping + ".new"));
        QVERIFY(testSupport::readFile(mapping + ".new").contains("t-dig"));
        reader.removeProgress(&project.progress);
        reader.closeProject(false);
    }

    // A changed mapping file beside the schedule's source that cannot be read whole is named,
    // and the project's own links are read as well: none of them is lost.
    void aDamagedSourceMappingLosesNoLinks()
    {
        const QStringList objects {QStringLiteral("wall"), QStringLiteral("slab")};
        ModelsFixture project;
        project.addGeometryModel(objects);
        // The source lies inside the temporary folder here, unlike the made-up paths of the other
        // tests, because a real mapping file has to be placed beside it.
        TaskModel* schedule = project.addSchedule(QStringLiteral("Build"),
            project.root.filePath(QStringLiteral("sources/Build.tsxml")),
            {QStringLiteral("t-dig")});
        model::IObject* dig = schedule->getRepository()->getObject(QStringLiteral("t-dig"));
        for (const QString& object : objects)
            project.activities()->getLinkSet()->addLink(
                dig, project.object(object), QStringLiteral("ann"), Monday);
        QVERIFY(project.save());
        // The project's own mapping stays whole; a half copy of it is placed beside the source.
        // That copy differs from what the project saved, which is what raises the question about a
        // changed file.
        const QByteArray whole = testSupport::readFile(project.file(QStringLiteral("Build.tsmap")));
        const QString source = project.root.writeFile(
            QStringLiteral("sources/Build.tsmap"), whole.left(whole.size() / 2));

        velmarCore::NavigatorProject reader;
        reader.setApplicationConfig(&project.config);
        reader.setProgress(&project.progress);
        model::OpenProjectOptions options;
        options.flags[0] = false;
        options.flags[3] = true;
        // The answer is queued before the opening, since the question is asked while
        // readProjectFile runs.
        project.prompts.enqueue(int(QMessageBox::Yes));
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("^<bool datamodelZri::ZriActivitySectionReader::"
                               "importMappingFile\\(.*\\)> \\*\\*\\* XML PARSE ERROR "));
        reader.readProjectFile(project.file(QStringLiteral("P.pfs")), options);
        // Comparing the whole list of titles also fails if any further question was asked.
        QCOMPARE(project.prompts.askedTitles(),
            QStringList {QStringLiteral("Mapping File changed since last import")});
        QVERIFY(project.progress.errors.contains(
            QStringLiteral("The mapping file [%1] could not be read whole; the project's own "
                           "mappings are read as well.")
                .arg(source)));
        domainActivities::ActivityProject* activities = reader.getDomainActivities()->getProject();
        // value() gives null for an empty list where at() would assert, so a schedule that was not
        // read ends in the check below.
        auto* read = dynamic_cast<TaskModel*>(activities->getModels().value(0));
        QVERIFY(read);
        QSet<model::IObject*> linked;
        activities->getLinkSet()->getLinkedObjects(
            read->getRepository()->getObject(QStringLiteral("t-dig")), linked);
        // Both objects are linked, as before the save. Half a mapping file cannot be relied on for
        // both, so the project's own file must have been read too.
        QCOMPARE(linked.size(), objects.size());
        reader.removeProgress(&project.progress);
        reader.closeProject(false);
    }

    // Each storage format names the model files by its suffix; switching the format renames
    // the model, which is then written anew. Schedules keep "tsxml" whatever the format.
    void storageFormatNamesModelFiles_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("own XML") << 0 << QStringLiteral("zrixml");
        QTest::newRow("zrb") << 1 << QStringLiteral("zrb");
        QTest::newRow("zr2") << 2 << QStringLiteral("zr2");
    }
    void storageFormatNamesModelFiles()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        // The project starts with another format than the row asks for, so that the later switch
        // is a real one: 0 starts with 1, 1 with 2 and 2 with 0.
        ModelsFixture project((format + 1) % 3);
        domainGeometry3D::Model* model = project.addGeometryModel({QStringLiteral("wall")});
        model->getMetaData().setProjectFileName(QString());
        // The base name comes from this source and the ending from the format: "Bridge.ifc" is
        // saved as "Bridge.velmar.zr2" in the row for zr2.
        model->getMetaData().setExportFileName(QStringLiteral("/imports/Bridge.ifc"));
        TaskModel* schedule
            = project.addSchedule(QStringLiteral("S"), QStringLiteral("/p/Plan.mpp"), {});
        QVERIFY(project.save());
        QVERIFY(!model->getMetaData().isModified());
        // A schedule of its root task alone: one task element, one number.
        QFile scheduleFile(project.file(QStringLiteral("Plan.tsxml")));
        QVERIFY(scheduleFile.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(scheduleFile.readAll());
        // The file lists each identifier once with a number and refers to it by that number
        // afterwards. The root task gets number 1, and its task element below carries ID="1".
        QVERIFY(text.contains(
            QStringLiteral("<ID k=\"1\" v=\"%1\"/>").arg(schedule->getRootTask()->getID())));
        QCOMPARE(text.count(QStringLiteral("<ID ")), 1);
        QCOMPARE(text.count(QStringLiteral("<task ")), 1);
        QVERIFY(text.contains(QStringLiteral("<task ID=\"1\" name=\"S\" wbs=\"\" d=\"0\"")));
        QVERIFY(text.contains(QStringLiteral("<section name=\"activitySection\"/>")));

        auto* top = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            model->getRootContainer()->childAt(0));
        QVERIFY(top);
        geometry3D::STR moved;
        moved.translation = geometry3D::Point(5, 0, 0);
        model->applyTransformation(top, moved);

        // The first save was made in the starting format. The new one is set in the same
        // configuration object, which is then handed to the navigator again.
        project.config.storageFormat = format;
        project.navigator.setApplicationConfig(&project.config);
        QVERIFY(project.save());
        const QString name = QStringLiteral("Bridge.velmar.") + suffix;
        QCOMPARE(model->getMetaData().getProjectFileName(), name);
        QVERIFY(project.reported(QStringLiteral("Writing Model [%1] OK").arg(name)));
        QVERIFY(QFileInfo(project.file(name)).size() > 0);
        // The schedule was written by the first save and keeps its name under the new format, so
        // the second save has no reason to write it.
        QCOMPARE(schedule->getMetaData().getProjectFileName(), QStringLiteral("Plan.tsxml"));
        QVERIFY(project.reported(QStringLiteral("Writing Schedule [Plan.tsxml] Up to date")));
        // The model was written untransformed and keeps its transformation in the scene.
        QVERIFY(project.progress.messages.contains(QStringLiteral("Reset transformations.")));
        QVERIFY(model->hasTransformation(top));
        QCOMPARE(model->getTransformation(top).translation.x, 5.0);
    }

    // Writing a model untransformed is the save's own detour: a relative cutting line over
    // a moved model and another one stays one line with its points, and the moved model's
    // elements stand where they stood.
    void aSaveLeavesCuttingLinesAsTheyAre()
    {
        ModelsFixture project;
        domainGeometry3D::Model* model = project.addCubeModel(QStringLiteral("wall"), 0);
        project.addCubeModel(QStringLiteral("beam"), 3);
        // The cutting line takes geometry elements while the fixture looks up general ones. Both
        // casts are checked together before either pointer is used.
        auto* wall
            = dynamic_cast<domainGeometry3D::Surface*>(project.object(QStringLiteral("wall")));
        auto* beam
            = dynamic_cast<domainGeometry3D::Surface*>(project.object(QStringLiteral("beam")));
        QVERIFY(wall && beam);
        auto* top = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            model->getRootContainer()->childAt(0));
        QVERIFY(top);
        geometry3D::STR moved;
        moved.reset();
        moved.translation = geometry3D::Point(5, 0, 0);
        model->applyTransformation(top, moved);
        // addCubeModel does not mark the model. Without a change the save might pass it over, and
        // the detour under test would not happen.
        model->getMetaData().setModified();

        domainGeometry3D::CuttingObjectsModel& cuttings
            = project.geometry()->getCuttingObjectsModel();
        domainGeometry3D::CuttingLine* line = cuttings.createCuttingLine();
        // The line runs between the two cubes as they stand after the move: from x 5.5, by the
        // wall shifted from 0 to 5, to x 3.5, by the beam at 3.
        line->setStart(geometry3D::Point(5.5, -1, 0.5));
        line->setEnd(geometry3D::Point(3.5, 1, 0.5));
        line->setRelative(true);
        line->setObjects({wall, beam});
        // A copy taken after the move and before the save. It is the place to which the wall has
        // to return.
        const geometry3D::BoundingBox box = wall->getBoundingBox();

        QVERIFY(project.save());
        // This shows that the model really was written. If it had been skipped, the checks below
        // would hold without proving anything.
        QVERIFY(project.reported(QStringLiteral("Writing Model [%1] OK")
                                     .arg(model->getMetaData().getProjectFileName())));
        QCOMPARE(cuttings.itemCount(), 1);
        // Pointers are compared, so a line that was deleted and made anew with the same points
        // would fail.
        QCOMPARE(cuttings.cuttingLineAt(0), line);
        // The extra parentheses are needed: the comma between the braces would otherwise split the
        // macro's arguments.
        QCOMPARE(line->getObjects(), (QSet<domainGeometry3D::GeometryBaseElement*> {wall, beam}));
        QCOMPARE(line->getStart(), geometry3D::Point(5.5, -1, 0.5));
        QCOMPARE(line->getEnd(), geometry3D::Point(3.5, 1, 0.5));
        // Taking a transformation off and putting it on again may round, so the centre is compared
        // with a tolerance and not for equality.
        QVERIFY(wall->getBoundingBox().center().distance(box.center()) < 1e-9);
        QCOMPARE(model->getTransformation(top).translation.x, 5.0);
    }

    // A schedule or relations file that cannot be written fails its line and the save; the
    // schedule stays changed, the later steps still run and no file takes its place.
    void failingScheduleWriteIsReported_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("failedLine");
        QTest::newRow("schedule file") << QStringLiteral("Plan.tsxml")
                                       << QStringLiteral("Writing Schedule [Plan.tsxml] ERRORS");
        QTest::newRow("relations file") << QStringLiteral("Plan.tsmap")
                                        << QStringLiteral("Writing Relations [Plan.tsmap] ERRORS");
    }
    void failingScheduleWriteIsReported()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, failedLine);
        ModelsFixture project;
        TaskModel* schedule = project.addSchedule(
            QStringLiteral("S"), QStringLiteral("/p/Plan.mpp"), {QStringLiteral("t1")});
        // A folder where the file should go: nothing can replace it.
        QVERIFY(QDir(project.folder()).mkdir(blocked));

        QVERIFY(!project.save());
        QVERIFY(project.reported(failedLine));
        // This holds for both rows. Even when only the relations file fails, the schedule stays
        // marked, and the next save tries the schedule again.
        QVERIFY(schedule->getMetaData().isModified());
        // The block marks after the failure tell of it.
        QVERIFY(project.reported(QStringLiteral("ERRORS")));
        QVERIFY(project.reported(QStringLiteral("Writing Activities Project ... OK")));
        // This is the project's first save, so a project file found here could only come from the
        // save that failed.
        QVERIFY(!QFile::exists(project.file(QStringLiteral("P.pfs"))));
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Error(s) saving Project %1 !")
                .arg(project.file(QStringLiteral("P.pfs"))));
    }

    // Schedules of one base name get free names, and one that was kept in a server database
    // that is not connected becomes a file: each under its new name is written.
    void clashingScheduleNamesGetFreeNames()
    {
        ModelsFixture project;
        TaskModel* first = project.addSchedule(
            QStringLiteral("A"), QStringLiteral("/a/Plan.mpp"), {QStringLiteral("a1")});
        // The names are compared without regard to case, so "PLAN" clashes with "Plan". It keeps
        // its own spelling and gets the number 2; the third schedule finds both taken and becomes
        // "Plan(3)".
        TaskModel* second = project.addSchedule(
            QStringLiteral("B"), QStringLiteral("/b/PLAN.xml"), {QStringLiteral("b1")});
        TaskModel* stored = project.addSchedule(
            QStringLiteral("C"), QStringLiteral("/c/Plan.mpp"), {QStringLiteral("c1")});
        // This replaces the empty name set by addSchedule. The ending and the record identifier
        // say that the schedule is kept in the database; both are gone after the save, as it is
        // then a file.
        stored->getMetaData().setProjectFileName(QStringLiteral("Plan.tsdb"));
        stored->getMetaData().setProjectModelRecID(QStringLiteral("R7"));
        // Written only because their names change.
        for (TaskModel* schedule : {first, second, stored})
            schedule->getMetaData().clearModified();
        QVERIFY(project.save());

        QCOMPARE(first->getMetaData().getProjectFileName(), QStringLiteral("Plan.tsxml"));
        QCOMPARE(second->getMetaData().getProjectFileName(), QStringLiteral("PLAN(2).tsxml"));
        QCOMPARE(stored->getMetaData().getProjectFileName(), QStringLiteral("Plan(3).tsxml"));
        QVERIFY(stored->getMetaData().getProjectModelRecID().isEmpty());
        for (const TaskModel* schedule : {first, second, stored}) {
            const QString name = schedule->getMetaData().getProjectFileName();
            QVERIFY2(QFileInfo(project.file(name)).size() > 0, qPrintable(name));
            QVERIFY(project.reported(QStringLiteral("Writing Schedule [%1] OK").arg(name)));
        }
        // The relations files follow the new names of their schedules.
        QVERIFY(QFile::exists(project.file(QStringLiteral("PLAN(2).tsmap"))));
        QVERIFY(QFile::exists(project.file(QStringLiteral("Plan(3).tsmap"))));
    }

    // With the server database connected the save runs in its transaction; a model kept there
    // cannot be stored and fails its line, the relations count as written.
    void serverDatabaseSave()
    {
        ModelsFixture project;
        testSupport::TempFolder server;
        {
            // An SQLite file takes the place of the server under the connection name that the data
            // layer looks up. The inner block ends the local handle, while Qt keeps the connection
            // open under its name.
            QSqlDatabase connection = QSqlDatabase::addDatabase(
                QStringLiteral("QSQLITE"), domainRdbms::DataRDBMS::connectionName());
            connection.setDatabaseName(server.filePath(QStringLiteral("server.sqlite")));
            QVERIFY(connection.open());
        }
        domainGeometry3D::Model* model = project.addGeometryModel({QStringLiteral("wall")});
        // Longer than the 50 characters that the report shows of a name: the line carries 50
        // letters and dots, while the metadata keeps all 60 and the ending.
        const QString longName = QString(60, QLatin1Char('m'));
        model->getMetaData().setProjectFileName(longName + QStringLiteral(".geodb"));
        model->getMetaData().setProjectModelRecID(QStringLiteral("R1"));
        project.addSchedule(QStringLiteral("S"), QStringLiteral("/p/Plan.mpp"), {});

        QVERIFY(!project.save());
        QCOMPARE(model->getMetaData().getProjectFileName(), longName + QStringLiteral(".geodb"));
        QVERIFY(project.reported(QStringLiteral("Preparing RDBMS project ... OK")));
        QVERIFY(project.reported(QStringLiteral("Writing Model [%1...] to DB ... ERRORS")
                                     .arg(QString(50, QLatin1Char('m')))));
        // The report is compared by whole entries, so the line break markup in front belongs to
        // the expected text.
        QVERIFY(project.reported(QStringLiteral("<br/>Writing Relations ... OK")));
        QVERIFY(project.reported(QStringLiteral("Finish DB Transaction ... OK")));
        // The writing state has to end after a failed save too, or the next save would find the
        // database still busy with this one.
        QVERIFY(!project.navigator.getDomainRdbms()->getDataRDBMS()->isWritingProject());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc file has to be included after it
// to supply its meta-object.
VELMAR_TEST(TestNavigatorSaveModels)
#include "tst_navigatorsavemodels.moc"
