/*
 * Builds a project with a navigator, saves it, closes it, opens the saved files again and compares
 * what comes back with what was there before. The tests work through RoundTripFixture: construct
 * it with a storage format, fill it, save, then reopen, in that order, since opening reads what
 * the save wrote. The describe functions turn the navigator's state into text lines, so results
 * from before and after can be compared although the objects themselves are new. Some tests change
 * files between closing and opening, and then check the result code, the message and what a later
 * save leaves on disk.
 */
#include "testnavigator.h"

#include <navigator/appconfig.h>
#include <navigator/createobjectoptions.h>
#include <navigator/navigatorproject.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/factorygeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <domainBim/importoptions.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/filtermodel.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include "wallmodels.h"

#include <modelGui/filterwidgets.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/fileutils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QtTest>

#include <typeinfo>

namespace {

using domainGeometry3D::Model;

// What a reopened project is compared by: each geometry model's identifier, name, stored file
// and elements with their property values, in the order of the document list.
QStringList describeGeometry(velmarCore::NavigatorProject& navigator)
{
    // Each geometry model gives one "model" line, then one line for each object that still has a
    // property to show. Two models with three and two elements give 2 + 3 + 2 = 7 lines, the count
    // the tests below expect.
    QStringList lines;
    for (const domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
        const auto* model = dynamic_cast<const Model*>(document->model);
        // The cast of a null model gives null, so the entry of a model that could not be read is
        // passed over instead of followed.
        if (!model || document->kind != domainBim::Document::KindGeometry)
            continue;
        lines << QStringLiteral("model %1 '%2' [%3]")
                     .arg(model->getID(), model->getName(),
                         model->getMetaData().getProjectFileName());
        QHash<QString, QVector<model::IProperty*>> values;
        model->getRepository()->getAllProperties(values);
        // The hash hands out its keys in no fixed order, so they are sorted to make two
        // descriptions of the same model equal.
        QStringList ids = values.keys();
        std::sort(ids.begin(), ids.end());
        for (const QString& id : qAsConst(ids)) {
            const model::IContainerObject* object = model->getRepository()->getObject(id);
            const auto* element = dynamic_cast<const model::Element*>(object);
            QStringList texts;
            for (const model::IProperty* value : values.value(id)) {
                // The import stamps its top-level containers with the file it read.
                if (value->getKeyString().startsWith(QLatin1String("ImportFileName#")))
                    continue;
                texts << value->getKeyString() + QLatin1Char('=') + value->toString();
            }
            // An object whose properties were all skipped above gets no line, so the import stamp
            // does not change the line count either.
            if (texts.isEmpty())
                continue;
            // Sorted as well, so the order in which a repository returns the properties of an
            // object does not count as a difference.
            texts.sort();
            lines << QStringLiteral("  %1 '%2': %3")
                         .arg(id, element ? element->getName() : QString(),
                             texts.join(QStringLiteral(", ")));
        }
    }
    return lines;
}

// Every object of every domain project, the project's own and its models', by identifier with
// its name and kind, sorted: what references between objects by identifier resolve to.
QStringList describeObjects(velmarCore::NavigatorProject& navigator)
{
    QStringList lines;
    // The owner leads each line, so an object that turned up in another project or model after
    // reopening would show as a difference. The name from typeid is that of the object's actual
    // class; its spelling depends on the compiler, which does no harm as both sides of a
    // comparison come from the same run.
    const auto describe = [&lines](const QString& owner, const model::Repository& repository) {
        for (const model::Element* object : repository.getObjects())
            lines << QStringLiteral("%1 %2 '%3' %4")
                         .arg(owner, object->getID(), object->getName(),
                             QLatin1String(typeid(*object).name()));
    };
    for (model::IProject* project : navigator.getProjects(model::DomainAll)) {
        const QString name = QLatin1String(project->metaObject()->className());
        describe(name, *project->getRepository());
        for (model::IModel* model : project->getModels())
            describe(name + QLatin1Char('/') + model->getID(), *model->getRepository());
    }
    // Sorting keeps duplicates, so an object that came back twice still makes the lists differ.
    lines.sort();
    return lines;
}

// Returns the first entry with this model identifier, or null. The entry belongs to the project
// open at the time: look it up again after a reopening instead of keeping the pointer.
const domainBim::Document* documentOf(velmarCore::NavigatorProject& navigator, const QString& id)
{
    for (const domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
        if (document->modelID == id)
            return document;
    }
    return nullptr;
}

// A project built in code and saved into the folder "project" of a temporary folder: two
// geometry models with property values on their elements, a schedule, view options, project
// information and creation options.
struct RoundTripFixture
{
    // Declared first and so destroyed last: the folder object is still there while the navigator
    // working in it is torn down.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    // The navigator is given the address of this object, so changes to the configuration have to
    // be made on this member, not on a copy.
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};

    // The storage format is one of the Storage values of ApplicationConfig, passed as an int
    // because that is the type of the test data column. The configuration is filled before the
    // navigator receives it.
    explicit RoundTripFixture(int storageFormat)
    {
        config.storageFormat = storageFormat;
        config.versionMajor = 2;
        config.versionMinor = 6;
        config.versionPatch = 1;
        config.versionBuild = 992;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
    }
    // The body runs before any member is destroyed, so the progress, the prompts and the
    // configuration still exist while the project closes. The progress is removed only after the
    // closing, which may still report to it.
    ~RoundTripFixture()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    // Saving and reopening both take the path from here, so they cannot drift apart.
    QString projectFile() const { return root.filePath(QStringLiteral("project/P.pfs")); }

    // The identifier becomes part of those of the elements: model-a with three elements has one
    // called model-a-e1, which other tests look up. The document entry receives the identifier and
    // name by hand because documentOf searches the entries, not the models.
    void addGeometryModel(const QString& id, const QString& name, int elements)
    {
        Model* model = testSupport::createWallModel(id, name, elements, QStringLiteral("e"));
        model->getMetaData().setExportFileName(QStringLiteral("CREATED_BY_VELMAR"));
        model->getMetaData().setModified();
        domainBim::Document* document = testSupport::listGeometryModel(navigator, model);
        document->modelID = id;
        document->modelName = name;
    }

    // Adds a schedule with the two tasks t1 and t2, named T1 and T2, directly below its root task.
    // The model joins the activity project before the tasks are created through that project.
    void addSchedule()
    {
        domainActivities::ActivityProject* activities
            = navigator.getDomainActivities()->getProject();
        auto* schedule = new domainActivities::TaskModel(
            QStringLiteral("schedule-1"), QStringLiteral("Works"));
        schedule->getMetaData().setExportFileName(QStringLiteral("CREATED_BY_VELMAR"));
        schedule->getMetaData().setModified();
        activities->addModel(schedule);
        for (const QString& id : {QStringLiteral("t1"), QStringLiteral("t2")})
            activities->createTask(schedule->getRootTask(), id, id.toUpper());
        // Without an entry in the document model the schedule would be known to the activity
        // project only; the entry ties identifier, name, kind and model together.
        auto* document = new domainBim::Document;
        document->kind = domainBim::Document::KindSchedule;
        document->modelID = schedule->getID();
        document->modelName = schedule->getName();
        document->model = schedule;
        navigator.getDocumentModel()->addDocument(document);
    }

    bool save() { return navigator.saveProjectWait(0, false, false, projectFile()); }

    // Closes the project, clears what the project data file restores and the error lines, and
    // opens the file again with its model sources checked; true when it opened.
    bool closeAndReopen()
    {
        if (!navigator.closeProject(false))
            return false;
        // These values were set in memory by buildProject. Left in place, they would make a
        // comparison after reopening succeed even if the file held none of them. They are cleared
        // after the closing and before the reading, so that whatever is seen later came from the
        // file.
        navigator.getStoredViewOptions() = xqtgl::xQGLWidgetOptions();
        navigator.setActiveMaterialMapping(QString());
        navigator.getRemoteData().url.clear();
        velmarCore::CreateObjectOptions::instance() = velmarCore::CreateObjectOptions();
        // From here on the list holds only what the reopening reports, which lets a test demand
        // that it is empty.
        progress.errors.clear();
        model::OpenProjectOptions options;
        options.flags[1] = true;
        // Only code 1 counts as opened here. A project that opens with a file it could not read
        // gives code 2, so this returns false for it; tests that expect such damage call
        // readProjectFile themselves.
        return navigator.readProjectFile(projectFile(), options).code == 1;
    }

    // Kept out of buildProject, so only a test that asks for a bill has one. Call it before
    // saving. The entry gets its kind and model, while its own identifier and name fields are not
    // filled in here.
    void addBillOfQuantities()
    {
        domainWorkScope::WorkScopeProject* boq = navigator.getDomainBoq()->getProject();
        auto* model = new domainWorkScope::WorkScopeModel(
            QStringLiteral("boq-1"), QStringLiteral("Costs"), QStringLiteral("boq-root"));
        model->getMetaData().setModified();
        boq->addModel(model);
        auto* document = new domainBim::Document;
        document->kind = domainBim::Document::KindWorkScope;
        document->model = model;
        navigator.getDocumentModel()->addDocument(document);
    }

    void buildProject()
    {
        // The default model gets no document entry, so describeGeometry does not list it and the
        // expected counts leave it out.
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new Model(QStringLiteral("default-model")));
        addGeometryModel(QStringLiteral("model-a"), QStringLiteral("Structure"), 3);
        addGeometryModel(QStringLiteral("model-b"), QStringLiteral("Services"), 2);
        addSchedule();

        // This is a copy: the changes reach the project only through setProjectInfo below.
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setProjectID(QStringLiteral("project-7"));
        info.setNumberCode(QStringLiteral("P-7"));
        info.setShortDescription(QStringLiteral("Harbour office"));
        // The ampersand is a character that XML has to escape, so the text also shows whether it
        // comes back as a single plain "&".
        info.setLongDescription(QStringLiteral("Four storeys & a basement"));
        navigator.setProjectInfo(info);

        xqtgl::xQGLWidgetOptions& view = navigator.getStoredViewOptions();
        view.setDrawGrid(true);
        view.setGridDistanceFine(0.25);
        view.setBgColor(basic::Color3(10, 20, 30));
        // Neither this nor the address below is empty, whereas closeAndReopen empties both, so a
        // value lost in the file cannot go unnoticed.
        navigator.setActiveMaterialMapping(QStringLiteral("mapping-1"));
        navigator.getRemoteData().url = QStringLiteral("http://remote/data");
        // The creation options are one instance for the whole process and not part of the fixture,
        // so they would last beyond this test if cleanup did not reset them.
        velmarCore::CreateObjectOptions::instance().type = velmarCore::CreateObjectOptions::Box;
        velmarCore::CreateObjectOptions::instance().scale = 1.5;
    }
};

} // namespace

// Each test makes its own fixture, so folders and navigators are not shared between tests; the
// singletons are. Two of the data functions call savedProjectReopensAlike_data, so a storage
// format added there is run by three tests.
class TestProjectRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row and also after a failed check, so one row's settings
    // do not reach the next.
    void cleanup() { testSupport::resetSingletons(); }

    // A smart set made from the filter in the filter settings keeps its filter in the project.
    void aSmartSetOfTheFilterReopens()
    {
        RoundTripFixture project(int(domainBim::ApplicationConfig::StorageZrixml));
        project.addGeometryModel(QStringLiteral("model-a"), QStringLiteral("Structure"), 3);
        domainGeometry3D::Project* geometry = project.navigator.getDomainGeometry()->getProject();
        const model::PropertyTypeKey height(QStringLiteral("Height"), model::DataTypeDouble);
        // The filter is set on the filter model only; the widget below works on the same model and
        // makes the smart set from it.
        geometry->getFilterModel()->filterElements(height, QStringLiteral(">3.5"), true, 0.0001);
        modelGui::FilterSettingsWidget settings(nullptr, Qt::Window);
        settings.setFilterModel(geometry->getFilterModel());
        // Called by its name through the meta object, so the compiler does not notice a renaming.
        // invokeMethod returns false when there is no such invokable method, and the check turns
        // that into a failure.
        QVERIFY(QMetaObject::invokeMethod(&settings, "createSmartSetFromFilter"));
        QVERIFY(project.save());
        QVERIFY(project.closeAndReopen());

        // Fetched again, because the pointer from before belongs to the project that was closed.
        geometry = project.navigator.getDomainGeometry()->getProject();
        domainGeometry3D::SelectionSetsContainer* root = geometry->getSelectionSets().getRoot();
        domainGeometry3D::SmartSetContainer* smart = nullptr;
        // Stops at the first smart set among the root's children. A missing root or a root without
        // smart sets leaves the pointer null, which the next check reports.
        for (int i = 0; root && i < root->childCount() && !smart; ++i)
            smart = dynamic_cast<domainGeometry3D::SmartSetContainer*>(root->childAt(i));
        QVERIFY(smart);
        // The set is also looked up by its identifier, and the rules are read from what that
        // finds. If the lookup finds nothing, the child found above is used; if it finds another
        // kind of set, the cast gives null and the check below fails.
        if (auto* found = geometry->getSelectionSets().findSelectionSet(smart->getID()))
            smart = dynamic_cast<domainGeometry3D::SmartSetContainer*>(found);
        QVERIFY(smart);
        // The size is cast to int because QCOMPARE needs both sides to be of the same type.
        QCOMPARE(int(smart->getRules().size()), 1);
        const auto* rule
            = dynamic_cast<const domainGeometry3D::RuleFilter*>(smart->getRules().front().get());
        QVERIFY(rule);
        QCOMPARE(rule->getFilterItems().size(), 1);
        // The key covers name and data type, the pattern the comparison and its limit: together
        // they are the filter that was set before saving.
        QCOMPARE(rule->getFilterItems().first().getKey(), height);
        QCOMPARE(rule->getFilterItems().first().getPattern(), QStringLiteral(">3.5"));
    }

    // The offset, scale, rotation and namespace the models were imported with are in their
    // stored files already: a reopened model stands where it stood, under its identifiers.
    void importChoicesAreNotAppliedAgain_data() { savedProjectReopensAlike_data(); }
    void importChoicesAreNotAppliedAgain()
    {
        QFETCH(int, format);
        RoundTripFixture project(format);
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        // The options are only noted on the entries after the models were built; the geometry
        // itself is not changed by this. Applied on reopening, they would shift, turn and enlarge
        // model-a a thousandfold and so change its box, and a prefixed namespace would change the
        // identifiers in the description.
        for (domainBim::Document* document : navigator.getDocumentModel()->getDocuments()) {
            domainBim::ImportOptions& options = document->importOptions;
            options.offset = geometry3D::Point(10.0, 20.0, 0.0);
            options.scale = 1000.0;
            options.setRotationAngle(30.0);
            options.nameSpace = QStringLiteral("ns");
        }
        // Looks the model up on each call, so it serves before and after the reopening. An unknown
        // model gives an empty string. The boxes are brought up to date before they are read, and
        // the numbers are written with six significant digits, so smaller rounding differences do
        // not count.
        const auto boxOf = [&navigator](const QString& id) {
            auto* model
                = dynamic_cast<Model*>(navigator.getDomainGeometry()->getProject()->getModel(id));
            if (!model)
                return QString();
            model->updateBoundingBoxes();
            const geometry3D::BoundingBox box = model->getBoundingBox();
            return QStringLiteral("%1 %2 %3 %4 %5 %6")
                .arg(box.minX)
                .arg(box.minY)
                .arg(box.minZ)
                .arg(box.maxX)
                .arg(box.maxY)
                .arg(box.maxZ);
        };
        const QString box = boxOf(QStringLiteral("model-a"));
        // Rules out that two empty strings, from a model missing both times, compare as equal.
        QVERIFY(!box.isEmpty());

        QVERIFY2(project.save(), qPrintable(navigator.getSaveReport().join(QLatin1Char('\n'))));
        const QStringList geometry = describeGeometry(navigator);
        QVERIFY(project.closeAndReopen());
        QCOMPARE(
            describeGeometry(navigator).join(QLatin1Char('\n')), geometry.join(QLatin1Char('\n')));
        // The box was taken before the save, so this covers the save as well as the reopening.
        QCOMPARE(boxOf(QStringLiteral("model-a")), box);
    }

    // The objects listed for an Object Info template come back with the project.
    void objectInfoListsReopen()
    {
        RoundTripFixture project(int(domainBim::ApplicationConfig::StorageZr2));
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        model::Element* wall = geometry->findObject(QStringLiteral("model-a-e1"), nullptr);
        QVERIFY(wall);
        // The list is attached by the template's index, 0, but looked up after the reopening by
        // the template's identifier, so it does not matter at which index the template comes back.
        geometry->getTooltipModel().addObjectList(0, {wall});
        const QString templateId = geometry->getTooltipModel().getTemplateId(0);
        QVERIFY2(project.save(), qPrintable(navigator.getSaveReport().join(QLatin1Char('\n'))));
        // The lists are kept in a file of their own beside the project file, which has to exist
        // before the reopening can read it.
        QVERIFY(QFileInfo::exists(project.root.filePath(QStringLiteral("project/P.tip.xml"))));
        QVERIFY(project.closeAndReopen());
        geometry = navigator.getDomainGeometry()->getProject();
        const QSet<model::Element*> listed = geometry->getTooltipModel().getObjectList(templateId);
        QCOMPARE(listed.size(), 1);
        // Compared by identifier: the wall pointer from above belongs to the closed project, and
        // the listed element is a new object.
        QCOMPARE((*listed.cbegin())->getID(), QStringLiteral("model-a-e1"));
    }

    // One row for each storage format. The enumerators are cast to int to match the type of the
    // column.
    void savedProjectReopensAlike_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("zrixml") << int(domainBim::ApplicationConfig::StorageZrixml);
        QTest::newRow("zrb") << int(domainBim::ApplicationConfig::StorageZrb);
        QTest::newRow("zr2") << int(domainBim::ApplicationConfig::StorageZr2);
    }
    void savedProjectReopensAlike()
    {
        QFETCH(int, format);
        RoundTripFixture project(format);
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        // The information and the view options are held as copies, so closing the project and
        // clearing the options leaves the expected values as they are.
        const domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        const QVariantMap viewOptions = navigator.getStoredViewOptions().toVariantMap();

        QVERIFY2(project.save(), qPrintable(navigator.getSaveReport().join(QLatin1Char('\n'))));
        // Described after saving, which gives each model its stored file name.
        const QStringList geometry = describeGeometry(navigator);
        // Two model lines, three elements of model-a and two of model-b. The fixed count also
        // prevents an empty description from matching another empty one below.
        QCOMPARE(geometry.size(), 2 + 3 + 2);
        QVERIFY(project.closeAndReopen());

        QCOMPARE(
            describeGeometry(navigator).join(QLatin1Char('\n')), geometry.join(QLatin1Char('\n')));
        const domainBim::NavigatorProjectInfo reopened = navigator.getProjectInfo();
        QCOMPARE(reopened.getProjectID(), info.getProjectID());
        QCOMPARE(reopened.getNumberCode(), info.getNumberCode());
        QCOMPARE(reopened.getShortDescription(), info.getShortDescription());
        QCOMPARE(reopened.getLongDescription(), info.getLongDescription());
        QCOMPARE(navigator.getStoredViewOptions().toVariantMap(), viewOptions);
        QCOMPARE(navigator.getActiveMaterialMapping(), QStringLiteral("mapping-1"));
        QCOMPARE(navigator.getRemoteData().url, QStringLiteral("http://remote/data"));
        QCOMPARE(velmarCore::CreateObjectOptions::instance().type,
            int(velmarCore::CreateObjectOptions::Box));
        QCOMPARE(velmarCore::CreateObjectOptions::instance().scale, 1.5);

        // Saving again without a change finds every model up to date.
        QVERIFY(project.save());
        // The count is checked first, because the loop below would pass on an empty list. The
        // lines with this wording number two, although the project also has a schedule.
        QCOMPARE(navigator.getSaveReport().filter(QStringLiteral("Writing Model [")).size(), 2);
        for (const QString& line :
            navigator.getSaveReport().filter(QStringLiteral("Writing Model [")))
            QVERIFY2(line.endsWith(QLatin1String("Up to date")), qPrintable(line));
    }

    // The sample project, saved in each storage format and opened again, holds every object
    // of every domain under the identifier it had: none is numbered as a taken one would be.
    void theSampleKeepsEveryIdentifier_data() { savedProjectReopensAlike_data(); }
    void theSampleKeepsEveryIdentifier()
    {
        QFETCH(int, format);
        RoundTripFixture project(format);
        const QFileInfo sample(QStringLiteral(VELMAR_SAMPLE_PROJECT));
        const QString folder = project.root.filePath(QStringLiteral("sample"));
        // The test works on a copy, because it saves over the project file it opened.
        QVERIFY(basic::copyDirectory(sample.absolutePath(), folder));
        // Lock files copied along with the sample are removed before the project is opened, so the
        // copy starts without any.
        for (const QString& lock : QDir(folder).entryList({QStringLiteral("*.lck.xml")}))
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + lock));
        const QString file = folder + QLatin1Char('/') + sample.fileName();
        velmarCore::NavigatorProject& navigator = project.navigator;
        QVERIFY(navigator.closeProject(false));
        // On a failure the message also lists the titles of the prompts that came up, since an
        // unexpected question can be what stopped the opening.
        const basic::ErrorCode opened = navigator.readProjectFile(file, model::OpenProjectOptions());
        QVERIFY2(opened.code == 1,
            qPrintable(opened.message() + project.prompts.askedTitles().join(QLatin1Char('\n'))));
        const QStringList objects = describeObjects(navigator);
        // A sample that opened almost empty would pass the comparisons below without showing
        // anything; this demands a real number of objects.
        QVERIFY(objects.size() > 50);
        // Every model is written anew, in the format of the row.
        for (model::IProject* domain : navigator.getProjects(model::DomainAll)) {
            // A model not marked as modified can be found up to date by the save, and its file
            // would then stay in the format it had, whatever the row says.
            for (model::IModel* model : domain->getModels())
                model->getMetaData().setModified();
        }

        QVERIFY2(navigator.saveProjectWait(0, false, false, file),
            qPrintable(navigator.getSaveReport().join(QLatin1Char('\n'))));
        // Compared right after the save and once more after the reopening, so a failure tells
        // whether the writing or the reading changed an identifier.
        QCOMPARE(describeObjects(navigator), objects);
        QVERIFY(navigator.closeProject(false));
        QCOMPARE(navigator.readProjectFile(file, model::OpenProjectOptions()).code, 1);
        QCOMPARE(describeObjects(navigator), objects);
    }

    void savedBillOfQuantitiesReopensOnce()
    {
        RoundTripFixture project(domainBim::ApplicationConfig::StorageZr2);
        project.buildProject();
        project.addBillOfQuantities();
        QVERIFY(project.save());
        QVERIFY(project.closeAndReopen());

        const QList<model::IModel*>& bills
            = project.navigator.getDomainBoq()->getProject()->getModels();
        // Counts the models with this identifier: 0 would mean that the bill was lost, 2 that it
        // was loaded twice.
        QCOMPARE(std::count_if(bills.begin(), bills.end(),
                     [](const model::IModel* bill) { return bill->getID() == "boq-1"; }),
            1);
        // closeAndReopen emptied the list, so only lines from the reopening can appear. Joining
        // them makes a failure print their text.
        QCOMPARE(project.progress.errors.join(QLatin1Char('\n')), QString());
    }

    void savedScheduleReopens()
    {
        RoundTripFixture project(domainBim::ApplicationConfig::StorageZr2);
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        QVERIFY(project.save());
        QVERIFY(project.closeAndReopen());

        const QList<model::IModel*> schedules
            = navigator.getDomainActivities()->getProject()->getModels();
        QCOMPARE(schedules.size(), 1);
        auto* schedule = dynamic_cast<domainActivities::TaskModel*>(schedules.first());
        QVERIFY(schedule);
        // The identifier is not the one the schedule was created with: schedule-1 comes back as
        // model-schedule-1, while the name is unchanged. A lookup after reopening has to use the
        // longer form.
        QCOMPARE(schedule->getID(), QStringLiteral("model-schedule-1"));
        QCOMPARE(schedule->getName(), QStringLiteral("Works"));
        // The two tasks t1 and t2 that addSchedule put below the root task.
        QCOMPARE(schedule->getRootTask()->getChildren().size(), 2);
    }

    // The updated mark of a property type says that the open project's type file names it:
    // a reopening whose file no longer names the type clears it.
    void openingMarksOnlyTheTypesItsFileNames()
    {
        RoundTripFixture project(domainBim::ApplicationConfig::StorageZr2);
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        QVERIFY(project.save());
        const model::PropertyTypeKey key(QStringLiteral("Named once"), model::DataTypeDouble);
        const QByteArray naming = "<?xml version=\"1.0\"?>\n<ptypes><ptypedata><pt key=\""
            + key.toString().toUtf8() + "\" displayName=\"N\"/></ptypedata></ptypes>\n";
        const QByteArray empty = "<?xml version=\"1.0\"?>\n<ptypes><ptypedata/></ptypes>\n";
        // Registered once and used through both openings, so the test relies on a registered type
        // outliving the project that is closed.
        const model::PropertyType* type = model::PropertyType::registerType(
            key.getName(), key.getDataType(), model::DomainGeometry, {}, true, {});
        // The order matters: the first opening has to set the mark so that the second, whose file
        // names no type, has one to clear. With the two swapped, the clearing would not be tested.
        for (const QByteArray& content : {naming, empty}) {
            QVERIFY(navigator.closeProject(false));
            // Written while the project is closed, in place of the type file from before, so that
            // the next opening reads exactly this content.
            project.root.writeFile(QStringLiteral("project/P.ptype.xml"), content);
            QVERIFY(navigator.readProjectFile(project.projectFile(), model::OpenProjectOptions())
                        .succeeded());
            // Expects true in the first pass and false in the second.
            QCOMPARE(type->isUpdated(), content == naming);
        }
    }

    // The opening names a configuration file it could not read whole, and saving leaves it.
    void damagedConfigurationFileIsNamedAndKept()
    {
        RoundTripFixture project(domainBim::ApplicationConfig::StorageZr2);
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        QVERIFY(project.save());
        QVERIFY(navigator.closeProject(false));
        // Ends in the middle of an attribute, so an XML reader meets the end of the text before
        // the element is complete.
        const QByteArray broken = "<?xml version=\"1.0\"?>\n<ptypes><ptypedata><pt key=";
        const QString path = project.root.writeFile(QStringLiteral("project/P.ptype.xml"), broken);

        const basic::ErrorCode opened
            = navigator.readProjectFile(project.projectFile(), model::OpenProjectOptions());
        // Code 2 stands beside the 1 of a complete opening: the project is open, but the message
        // has something to name. Here the path has to be the last line of that message.
        QCOMPARE(opened.code, 2);
        QVERIFY2(opened.message().endsWith(QLatin1Char('\n') + path), qPrintable(opened.message()));
        QVERIFY(project.save());
        // The bytes have to be the same as before: the save must not replace the damaged file with
        // the types known in memory, or whatever could still be recovered from it would be gone.
        QCOMPARE(testSupport::readFile(path), broken);
        // All seven lines are there, so a damaged type file costs no model and no element.
        QCOMPARE(describeGeometry(navigator).size(), 2 + 3 + 2);
    }

    // A model whose file cannot be read keeps its entry and its file through a save; the
    // opening names the file, and the repaired file brings the model back.
    void unreadModelKeepsItsEntryAndFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut in half") << QStringLiteral("cut in half");
        QTest::newRow("missing") << QStringLiteral("missing");
    }
    void unreadModelKeepsItsEntryAndFile()
    {
        QFETCH(QString, damage);
        RoundTripFixture project(domainBim::ApplicationConfig::StorageZrixml);
        project.buildProject();
        velmarCore::NavigatorProject& navigator = project.navigator;
        QVERIFY(project.save());
        const QStringList geometry = describeGeometry(navigator);
        // The entry is needed for the stored file name, which the save assigned. It has to be read
        // before the project closes, as the entry belongs to the open project.
        const domainBim::Document* saved = documentOf(navigator, QStringLiteral("model-a"));
        QVERIFY(saved);
        const QString path = QFileInfo(project.projectFile()).absolutePath() + QLatin1Char('/')
            + saved->getMetaData().getProjectFileName();
        const QByteArray intact = testSupport::readFile(path);
        QVERIFY(!intact.isEmpty());
        QVERIFY(navigator.closeProject(false));
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(path));
            // Answers the question that comes up when a model file is missing. The other row
            // queues no answer, as its file is present.
            project.prompts.enqueue(int(QMessageBox::Yes));
        } else {
            project.root.writeFile(QStringLiteral("project/") + QFileInfo(path).fileName(),
                intact.left(intact.size() / 2));
        }
        // What the path holds after the damage: half of the file, or for the missing one whatever
        // readFile returns when there is no file. The same call after the save has to give the
        // same result.
        const QByteArray broken = testSupport::readFile(path);

        const basic::ErrorCode opened
            = navigator.readProjectFile(project.projectFile(), model::OpenProjectOptions());
        QCOMPARE(opened.code, 2);
        QVERIFY2(opened.message().contains(path), qPrintable(opened.message()));
        // Only model-b was loaded. The entry of model-a is still listed, but its model pointer is
        // null, so code that walks the documents has to expect that.
        QCOMPARE(navigator.getDomainGeometry()->getProject()->getGeometricModels().size(), 1);
        const domainBim::Document* kept = documentOf(navigator, QStringLiteral("model-a"));
        QVERIFY(kept);
        QVERIFY(!kept->model);

        QVERIFY(project.save());
        // The save must neither create a file for the missing model nor write over the half one;
        // the check of the content follows.
        QCOMPARE(QFile::exists(path), damage != QLatin1String("missing"));
        QCOMPARE(testSupport::readFile(path), broken);

        QVERIFY(navigator.closeProject(false));
        project.root.writeFile(QStringLiteral("project/") + QFileInfo(path).fileName(), intact);
        // The project is closed already, and closeAndReopen closes it once more, so closing
        // without an open project has to succeed too. The strict code 1 inside shows that the
        // repaired file leaves nothing to report.
        QVERIFY(project.closeAndReopen());
        // The kept entry now follows those of the loaded models.
        QStringList reopened = describeGeometry(navigator);
        // Both sides are sorted because the order of the entries changed. Sorted lines no longer
        // stand below their model, but identifiers such as model-a-e1 still tell where an element
        // belongs.
        QStringList expected = geometry;
        reopened.sort();
        expected.sort();
        QCOMPARE(reopened.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header; its meta object code has to be compiled where the class is visible.
VELMAR_TEST(TestProjectRoundTrip)
#include "tst_projectroundtrip.moc"
