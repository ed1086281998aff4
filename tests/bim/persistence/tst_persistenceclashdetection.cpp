/*
 * Saves clash-detection projects, reopens them and checks what is kept in which file: the list in
 * site.prjCD.xml, the model files, and one result file per run in the site.clash folder. Most
 * tests save the model of buildModel, let its fixture go, reset the singletons and open the folder
 * with a second ClashFixture, so that what they see can only come from disk. Results are read
 * late: an opened run reports unread results until loadResults, the tree, a script, a calculation
 * or the save of a changed model fetches them. The other tests damage, move or hand-write files to
 * pin down errors and defaults.
 */
#include "../../scene/meshfixtures.h"
#include "../scriptharness.h"
#include "persistencefixture.h"

#include <persistence/persistenceclashdetection.h>

#include <domainBim/coreapi.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainClashDetection/clashexchange.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <model/idmapping.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>
#include <model/unreadfiles.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

using domainBim::PersistenceClashDetection;
using domainClashDetection::ClashDetectionCheckItem;
using domainClashDetection::ClashDetectionModel;
using domainClashDetection::ClashDetectionProject;
using domainClashDetection::ClashDetectionResultItem;
using domainClashDetection::ClashDetectionRun;
using domainClashDetection::Container;

namespace {

// Takes the project folder from outside, so the folder outlives the fixture and a second one can
// open what the first has written.
struct ClashFixture : bimTestSupport::PersistenceFixture
{
    using PersistenceFixture::PersistenceFixture;

    ClashDetectionProject* clashProject()
    {
        return project.getDomainClashDetection()->getProject();
    }
};

// A model with a folder holding a run with its sets and one result, and a property value.
ClashDetectionModel* buildModel(ClashDetectionProject* project)
{
    // Tests find these objects by their fixed identifiers, and the names of the model file and the
    // result file are derived from model-cd and run. Changing one here changes the expected file
    // names.
    auto* m = new ClashDetectionModel(
        project, QStringLiteral("model-cd"), QStringLiteral("Checks"), QStringLiteral("root"));
    m->getRoot()->setComment(QStringLiteral("root note"));
    auto* folder = new Container(m->getRoot(), QStringLiteral("folder"), QStringLiteral("Walls"));
    folder->setComment(QStringLiteral("all walls"));
    // The constructor only hangs the folder under its parent. Lookups by identifier go through the
    // repository, so folder, run and result are added there one by one.
    m->getRepository()->addObject(folder);
    auto* run = new ClashDetectionRun(project, folder, QStringLiteral("run"), QStringLiteral("R1"));
    // The values from here on differ from those of a new run where they can, so that a lost
    // attribute shows. A run read without them is active, keeps composites on both sides and has a
    // minDist of 1.0.
    run->setActive(false);
    run->setSourceID(QStringLiteral("template"));
    run->setRunStart(QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
    run->setLastNr(4);
    // The two ampersands have to be escaped in the file and come back as typed.
    run->setCode(QStringLiteral("mark(result) && done"));
    run->options().checkDistances = true;
    run->options().horizontalOnly = true;
    run->options().minDist = 0.25;
    run->options().clspCreationMode = 1;
    run->options().contact_ckTop = false;
    run->setRightKeepComposites(false);
    // Only the left side gets a filter, as only the right side gives up its composites.
    run->getLeftFilters().addDefaultFilter();
    m->getRepository()->addObject(run);
    // Check items hang under the run's left or right root and are not added to the repository.
    // geo-left is just a reference text here: no geometry object of that name exists in the
    // project.
    auto* left = new ClashDetectionCheckItem(run->getLeftRoot());
    left->setRefID(QStringLiteral("geo-left"));
    left->setComment(QStringLiteral("left wall"));
    auto* right = new ClashDetectionCheckItem(run->getRightRoot());
    right->setRefID(QStringLiteral("geo-right"));
    // With the run as its parent, the result counts as the run's child, which is what childCount()
    // of a run reports in these tests.
    auto* result
        = new ClashDetectionResultItem(run, QStringLiteral("result"), QStringLiteral("Clash 1"));
    result->setLeftID(QStringLiteral("geo-left"));
    result->setRightID(QStringLiteral("geo-right"));
    result->resultType = 2;
    result->status = 3;
    result->priority = 2;
    result->number = 4;
    result->createdBy = QStringLiteral("anna");
    result->updated = QDateTime(QDate(2024, 3, 6), QTime(9, 0));
    result->setGeoElementId(QStringLiteral("face-1"));
    geometry3D::Line line;
    // p1 keeps its default. The three coordinates of p2 differ, so a reader that mixed up the axes
    // would not return 3.0 for z.
    line.p2 = geometry3D::Point(1.0, 2.0, 3.0);
    result->setLines({line});
    m->getRepository()->addObject(result);
    // The value is attached by the identifier of the result and not by its pointer, so it can be
    // found again once a result with that identifier has been read.
    m->getRepository()->setProperty(QStringLiteral("result"),
        model::PropertyType::createTypedProperty(QStringLiteral("Checked by"),
            model::DataTypeString, 256, QString(), true, QStringLiteral("anna")));
    // The project holds the model from here on, and the tests do not delete it. The model is not
    // marked as modified here; a test that needs the result file written calls addModification()
    // before it saves.
    project->addModel(m);
    return m;
}

QString modelFileName()
{
    // The writer names a model's file after the short hash of its identifier in decimal. As that
    // hash has 16 bits, the number lies between 0 and 65535.
    return QString::number(basic::shortHash(QStringLiteral("model-cd")))
        + QStringLiteral(".modCD.xml");
}

// The result file of the run "run" of buildModel, relative to the project folder.
QString runResultName()
{
    // The folder is the project name followed by .clash, here for a project named site. The hash
    // of the run's identifier gives the file name in decimal.
    return QStringLiteral("site.clash/%1.runResult.xml")
        .arg(basic::shortHash(QStringLiteral("run")));
}

// The name the run's result file has while another run shares its short hash.
QString runResultDigestName()
{
    // Puts the first 12 of the 32 hex digits of the identifier's MD5 behind the short hash, which
    // tells apart runs that have the hash in common. The first arg() fills %1 with a number, so it
    // cannot bring in a stray placeholder for the second.
    return QStringLiteral("site.clash/%1-%2.runResult.xml")
        .arg(basic::shortHash(QStringLiteral("run")))
        .arg(QString::fromLatin1(
            QCryptographicHash::hash("run", QCryptographicHash::Md5).toHex().left(12)));
}

// Joined with a plain slash because tests also compare this path with the text of error messages.
QString runResultFile(const QString& folder)
{
    return folder + QLatin1Char('/') + runResultName();
}

// Empty for a file that is missing or cannot be opened. A check that some text is absent would
// pass then too, so the tests pair it with one for text that must be there.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPersistenceClashDetection : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, also when a failed QCOMPARE has returned from it early, so the next
    // test starts with fresh singletons.
    void cleanup() { testSupport::resetSingletons(); }

    void modelRoundTrip()
    {
        // Declared outside the inner block: the first fixture ends there, while its files stay for
        // the second one.
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            ClashDetectionModel* m = buildModel(fixture.clashProject());
            // Marks the model as changed, so that the save writes the result file too and the
            // check after the save can see the mark being cleared.
            m->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
            QVERIFY(!m->getMetaData().isModified());
            QCOMPARE(m->getMetaData().getProjectFileName(), modelFileName());
        }
        testSupport::resetSingletons();

        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        QCOMPARE(fixture.clashProject()->getModels().size(), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        QVERIFY(m);
        QCOMPARE(m->getID(), QStringLiteral("model-cd"));
        QCOMPARE(m->getName(), QStringLiteral("Checks"));
        QCOMPARE(m->getRoot()->getID(), QStringLiteral("root"));
        QCOMPARE(m->getRoot()->getComment(), QStringLiteral("root note"));
        QCOMPARE(m->getMetaData().getProjectFileName(), modelFileName());
        QVERIFY(!m->getMetaData().isModified());

        // The order of the checks follows the tree of buildModel, from the root over the folder
        // down to the run.
        QCOMPARE(m->getRoot()->childCount(), 1);
        auto* folderElement = dynamic_cast<Container*>(m->getRoot()->getChildObject(0));
        QVERIFY(folderElement);
        QCOMPARE(folderElement->getID(), QStringLiteral("folder"));
        QCOMPARE(folderElement->getComment(), QStringLiteral("all walls"));
        auto* run = dynamic_cast<ClashDetectionRun*>(folderElement->getChildObject(0));
        QVERIFY(run);
        QCOMPARE(run->getID(), QStringLiteral("run"));
        QCOMPARE(run->getName(), QStringLiteral("R1"));
        QVERIFY(!run->isActive());
        QCOMPARE(run->getSourceID(), QStringLiteral("template"));
        QCOMPARE(run->getRunStart(), QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        // buildModel sets no finish time, and the gap must come back as an invalid date instead of
        // some default one.
        QVERIFY(!run->getRunFinish().isValid());
        QCOMPARE(run->getLastNr(), 4);
        QCOMPARE(run->getCode(), QStringLiteral("mark(result) && done"));
        const domainClashDetection::ClashDetectionRunOptions& options = run->getOptions();
        // Mixes values that buildModel sets, such as checkDistances and minDist, with untouched
        // ones such as cutLines and epsClash, so a reader that shifted or skipped an attribute
        // would be noticed.
        QVERIFY(options.checkClashes && options.cutLines && options.checkDistances);
        QVERIFY(options.horizontalOnly && options.checkMinDist && !options.contact_ckTop);
        QCOMPARE(options.minDist, 0.25);
        QCOMPARE(options.epsClash, -0.01);
        QCOMPARE(options.contact_angleDev, 5.0);
        QCOMPARE(options.clspCreationMode, 1);
        QVERIFY(run->getLeftKeepComposites());
        QVERIFY(!run->getRightKeepComposites());
        QCOMPARE(run->getLeftFilters().getFilters().size(), 1);
        QCOMPARE(run->getLeftRoot()->childCount(), 1);
        auto* left = dynamic_cast<ClashDetectionCheckItem*>(run->getLeftRoot()->getChildObject(0));
        QCOMPARE(left->getRefID(), QStringLiteral("geo-left"));
        QCOMPARE(left->getComment(), QStringLiteral("left wall"));
        auto* right
            = dynamic_cast<ClashDetectionCheckItem*>(run->getRightRoot()->getChildObject(0));
        QCOMPARE(right->getRefID(), QStringLiteral("geo-right"));

        // The results wait in the run's own file until the tree expands the run.
        const QByteArray modelText = fileText(folder.filePath(modelFileName()));
        // The attribute holds the bare file name without the clash folder, so the folder can take
        // a new name with the project while the model file stays as it is.
        QVERIFY(modelText.contains("fn=\"" + QFileInfo(runResultName()).fileName().toUtf8() + '"'));
        QVERIFY(!modelText.contains("resultItem"));
        QVERIFY(fileText(runResultFile(folder.path())).contains("<resultItem"));
        // No children and state 0 are the signs of a run whose results have not been read; loading
        // turns them into one child and state 1.
        QCOMPARE(run->childCount(), 0);
        QCOMPARE(run->getState(), 0);
        model::IObjectHierarchy* tree = fixture.clashProject()->getObjectHierarchy();
        // Read from the inside out: the first top-level row is the model's root, its first child
        // the folder, and the folder's first child the run. The tool tip, which shows the
        // identifier, confirms that the run was hit.
        const QModelIndex runIndex = tree->index(0, 0, tree->index(0, 0, tree->index(0, 0)));
        QCOMPARE(tree->data(runIndex, Qt::ToolTipRole), QVariant(QStringLiteral("run")));
        // Must be true although childCount() is still 0. A view draws no expander for an item
        // without children and would then not ask for the results.
        QVERIFY(tree->hasChildren(runIndex));
        QVERIFY(tree->canFetchMore(runIndex));
        // This is what a view calls when the user expands the run. canFetchMore() must be false
        // afterwards, or the view would ask again.
        tree->fetchMore(runIndex);
        QVERIFY(!tree->canFetchMore(runIndex));
        QCOMPARE(tree->rowCount(runIndex), 1);
        QCOMPARE(run->getState(), 1);
        // Reading results is no change to the model. If it marked the model, merely expanding a
        // run would make the next save rewrite its files.
        QVERIFY(!m->getMetaData().isModified());

        auto* result = dynamic_cast<ClashDetectionResultItem*>(run->getChildObject(0));
        QVERIFY(result);
        QCOMPARE(result->getID(), QStringLiteral("result"));
        QCOMPARE(result->getLeftID(), QStringLiteral("geo-left"));
        QCOMPARE(result->getRightID(), QStringLiteral("geo-right"));
        QCOMPARE(result->getLines().size(), 1);
        QCOMPARE(result->getLines().first().p2.z, 3.0);
        QCOMPARE(result->resultType, 2);
        QCOMPARE(result->status, 3);
        QCOMPARE(result->priority, 2);
        QCOMPARE(result->number, 4);
        QCOMPARE(result->createdBy, QStringLiteral("anna"));
        QCOMPARE(result->updated, QDateTime(QDate(2024, 3, 6), QTime(9, 0)));
        QCOMPARE(result->getGeoElementId(), QStringLiteral("face-1"));
        // Loading also registers the result in the repository, which did not hold it while the
        // results were unread.
        QCOMPARE(m->getRepository()->getObject(QStringLiteral("result")), result);
        // The lookup needs the object's identifier, the property's name and its data type
        // together.
        model::IProperty* checkedBy = m->getRepository()->getProperty(
            QStringLiteral("result"), QStringLiteral("Checked by"), model::DataTypeString);
        QVERIFY(checkedBy);
        QCOMPARE(checkedBy->toString(), QStringLiteral("anna"));
    }

    // A project's own model file imported again makes runs of their own: saving them leaves the
    // results of the runs they were written from where they are.
    void importedModelFileKeepsTheOriginalsResults()
    {
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            // Without the mark the save would leave the result file alone, and the originals to be
            // protected would not exist.
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        {
            ClashFixture fixture(folder.path());
            QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
            // Imports the very file that the open project has just been read from, so the same
            // identifiers arrive a second time.
            QCOMPARE(domainClashDetection::importClashRuns(
                         folder.filePath(modelFileName()), fixture.clashProject()),
                1);
            QCOMPARE(fixture.clashProject()->getModels().size(), 2);
            auto* imported
                = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().last());
            QList<ClashDetectionRun*> runs;
            ClashDetectionProject::collectRuns(imported->getRoot(), runs, 2, 0);
            QCOMPARE(runs.size(), 1);
            // The result file is named after the run's identifier. With the old one kept, both
            // runs would point to the same file, and saving the import would write over the
            // original's results.
            QVERIFY(runs.first()->getID() != QStringLiteral("run"));
            QVERIFY(runs.first()->getResultFileName() != QFileInfo(runResultName()).fileName());
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        // The original model is the first in the list, as it was before the import added a second
        // one.
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        QVERIFY(run);
        // Passes no progress object, which loadResults accepts. Code 1 and one child show that the
        // original's file still holds its result.
        QCOMPARE(run->loadResults(nullptr).code, 1);
        QCOMPARE(run->childCount(), 1);
        QVERIFY(fileText(runResultFile(folder.path())).contains("<resultItem"));
    }

    // An unchanged model leaves the result files alone; a changed one rewrites them, reading
    // the results of runs that were never expanded first. A missing file leaves the run unread.
    void resultFilesFollowTheModelsChanges()
    {
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        const QByteArray written = fileText(runResultFile(folder.path()));
        QVERIFY(written.contains("<clashRun"));

        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        // The file is there but nothing has needed it so far, which is the state that both halves
        // of this test start from.
        QVERIFY(run && run->hasUnreadResults());
        // Serves as a marker, not as XML: any write to the file would replace the word, and any
        // attempt to load it would fail.
        folder.writeFile(runResultName(), "kept");
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        QCOMPARE(fileText(runResultFile(folder.path())), QByteArray("kept"));

        // The real content has to be back before the next save, because a changed model first
        // reads the results it is about to write.
        folder.writeFile(runResultName(), written);
        m->getMetaData().addModification();
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        // The save itself loaded the result. Had it written the run as it stood, with no children,
        // the file would have lost what it held.
        QCOMPARE(run->childCount(), 1);
        QVERIFY(fileText(runResultFile(folder.path())).contains("<resultItem"));

        // A run made in memory has no result file yet, so it has nothing unread, and an explicit
        // load fails with -1 and names the path it tried.
        ClashDetectionRun* fresh
            = fixture.clashProject()->createRun(m->getRoot(), QStringLiteral("fresh"), QString());
        QVERIFY(!fresh->hasUnreadResults());
        const basic::ErrorCode missing = fresh->loadResults(&fixture.progress);
        QCOMPARE(missing.code, -1);
        QCOMPARE(missing.text,
            QStringLiteral("Could not open file: [%1]").arg(fresh->getResultFilePath()));
        // The path is built from the project folder, the clash folder and the run's file name.
        QCOMPARE(fresh->getResultFilePath(),
            folder.filePath(QStringLiteral("site.clash/") + fresh->getResultFileName()));
        // A failed load leaves the run in state 0, as if it had not been tried.
        QCOMPARE(fresh->getState(), 0);
    }

    // A script that counts the content of a reopened run reads its results from the file
    // first, unless it asks not to load.
    void scriptsReadTheResultsOfAReopenedRun()
    {
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        domainBim::CoreAPI api(&fixture.project);
        bimTestSupport::ScriptHarness harness(&api);
        // The order of the three calls matters, and a script array is evaluated from left to
        // right. The count with false comes first and finds 0 because nothing is loaded yet; the
        // second call loads the results, and by the third the result is known and belongs to the
        // domain cd.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.countContainedElements('run', 0, false),"
                     " velmarAPI.getContainedElements('run', 0).indexOf('result') >= 0,"
                     " velmarAPI.getDomainByElement('result')]")),
            QStringLiteral("[0,true,\"cd\"]"));
    }

    // A result file that cannot be written fails the save and keeps the model marked changed,
    // so that the next save tries again.
    // A set without "keepComposites" keeps its flag (true for a new run); check items append
    // with their mapped references.
    void runDataReadsOnlyTheFlagsItFinds()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<domainCD><modellist><model><file>a.modCD.xml</file></model></modellist>"
            "</domainCD>");
        // The table maps 1 to root, 2 to run and 3 to geo-a, so the element with ID 2 is found as
        // run and the item's refID 3 reads as geo-a. The second cdRunData refers to 99, which
        // matches no run, so its item must not show up anywhere.
        folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\" name=\"M\"><IDMapping><ID k=\"1\" v=\"root\"/>"
            "<ID k=\"2\" v=\"run\"/><ID k=\"3\" v=\"geo-a\"/></IDMapping><elementSection>"
            "<container ID=\"1\" name=\"M\"><cdRun ID=\"2\" name=\"R\"><code/></cdRun>"
            "</container></elementSection><dataSection><cdRunData refID=\"2\"><leftSet>"
            "<checkItem ID=\"7\" refID=\"3\" cmt=\"wall\"/></leftSet>"
            "<rightSet keepComposites=\"false\"/></cdRunData>"
            "<cdRunData refID=\"99\"><leftSet><checkItem refID=\"3\"/></leftSet></cdRunData>"
            "</dataSection></cditems>");
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        QVERIFY(run);
        // The left set has no keepComposites attribute and stays at true, while the right one
        // names false.
        QVERIFY(run->getLeftKeepComposites());
        QVERIFY(!run->getRightKeepComposites());
        // One item and not two: the data for the unknown run 99 was not added to this one.
        QCOMPARE(run->getLeftRoot()->childCount(), 1);
        auto* item = dynamic_cast<ClashDetectionCheckItem*>(run->getLeftRoot()->childAt(0));
        QCOMPARE(item->getRefID(), QStringLiteral("geo-a"));
        QCOMPARE(item->getComment(), QStringLiteral("wall"));
        QCOMPARE(run->getRightRoot()->childCount(), 0);
    }

    // A run element read from a file takes the options it names; those it lacks, or that are
    // no numbers, keep the defaults of a new run.
    void runAttributesMissingFromTheFileKeepTheirDefaults()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<domainCD><modellist><model><file>a.modCD.xml</file></model></modellist>"
            "</domainCD>");
        // The short names cC and epsIn in the file stand for checkClashes and epsInclusion in the
        // options. The value far for minDist is no number on purpose.
        folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\" name=\"M\"><elementSection><container ID=\"root\" name=\"M\">"
            "<cdRun ID=\"run\" name=\"R\" cC=\"false\" epsIn=\"0.5\" contact_ckTop=\"false\""
            " minDist=\"far\"><code/></cdRun></container></elementSection></cditems>");
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        QVERIFY(run);
        // The element says nothing about being active, so the default of a new run, true, holds.
        QVERIFY(run->isActive());
        const domainClashDetection::ClashDetectionRunOptions& options = run->getOptions();
        QVERIFY(!options.checkClashes);
        QCOMPARE(options.epsInclusion, 0.5);
        QVERIFY(!options.contact_ckTop);
        QVERIFY(options.cutLines);
        QVERIFY(options.contact_ckBottom);
        QVERIFY(options.clspAutosize);
        QCOMPARE(options.epsClash, -0.01);
        QCOMPARE(options.epsEqualObjects, 0.01);
        QCOMPARE(options.clspExtrusion, 1.0);
        QCOMPARE(options.minDist, 1.0);
        QCOMPARE(options.maxDist, 5.0);
    }

    // Links of results that were not loaded when the project file was read come back when the
    // results are: the relation section is read again.
    void resultLinksComeBackWithTheResults()
    {
        testSupport::TempFolder folder;
        // Lives on the stack and serves both fixtures in turn, so it is taken out of each geometry
        // project again before that project is destroyed.
        domainGeometry3D::Model geometry(QStringLiteral("geo"));
        auto* face = new domainGeometry3D::Surface(
            geometry.getRoot(), QStringLiteral("face-1"), QStringLiteral("Face"));
        // In the repository, the face can be found by its identifier when the saved link is turned
        // back into a pointer.
        geometry.getRepository()->addObject(face);
        {
            ClashFixture fixture(folder.path());
            fixture.project.getDomainGeometry()->getProject()->addModel(&geometry);
            ClashDetectionModel* m = buildModel(fixture.clashProject());
            m->getMetaData().addModification();
            auto* result = m->getRepository()->getObject(QStringLiteral("result"));
            // Links belong to the clash project and are saved in its project file, not in the
            // result file. This is why loading the results alone would not bring them back.
            fixture.clashProject()->getLinkSet()->addLink(
                result, face, QStringLiteral("anna"), QDateTime::currentDateTime());
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
            fixture.project.getDomainGeometry()->getProject()->removeModel(&geometry);
        }
        testSupport::resetSingletons();
        ClashFixture fixture(folder.path());
        // Has to come before the clash project is read and the results are loaded, since the link
        // needs the face object as its other end.
        fixture.project.getDomainGeometry()->getProject()->addModel(&geometry);
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        // At this point the project file has been read, but the result at one end of the link does
        // not exist yet.
        QVERIFY(run->hasUnreadResults());
        QCOMPARE(run->loadResults(&fixture.progress).code, 1);
        model::IObject* result = m->getRepository()->getObject(QStringLiteral("result"));
        QSet<model::IObject*> linked;
        fixture.clashProject()->getLinkSet()->getLinkedObjects(result, linked);
        QVERIFY(linked.contains(face));
        // The message names the project file and so shows that the links were fetched from there a
        // second time, after the results.
        QVERIFY(fixture.progress.messages.join(QString()).contains(
            QStringLiteral("Read Relationships between Clash Results and 3D-Objects from file [")
            + folder.filePath(QStringLiteral("site.prjCD.xml")) + QLatin1Char(']')));
        fixture.project.getDomainGeometry()->getProject()->removeModel(&geometry);
    }

    // A run calculated, saved and opened again, then calculated before its results were
    // expanded, finds its saved clash again instead of adding a second one.
    void recalculationAfterReopeningFindsTheSavedResults()
    {
        testSupport::TempFolder folder;
        domainGeometry3D::Model geometry(QStringLiteral("geo"));
        auto* wall = new domainGeometry3D::Surface(
            geometry.getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
        auto* duct = new domainGeometry3D::Surface(
            geometry.getRoot(), QStringLiteral("duct"), QStringLiteral("Duct"));
        // The wall fills 0 to 1 on each axis and the duct 0.5 to 1.5, so they share the cube from
        // 0.5 to 1, a volume of 0.125. The pair gives exactly one clash.
        meshFixtures::makeBox(*wall, geometry3D::Point(0, 0, 0), geometry3D::Point(1, 1, 1));
        meshFixtures::makeBox(
            *duct, geometry3D::Point(0.5, 0.5, 0.5), geometry3D::Point(1.5, 1.5, 1.5));
        for (domainGeometry3D::Surface* surface : {wall, duct}) {
            // Follows makeBox, since a bounding box can only be computed from points that are
            // already there.
            surface->computeBoundingBox();
            geometry.getRepository()->addObject(surface);
        }
        {
            ClashFixture fixture(folder.path());
            fixture.project.getDomainGeometry()->getProject()->addModel(&geometry);
            ClashDetectionModel* m = fixture.clashProject()->createModel();
            ClashDetectionRun* run = fixture.clashProject()->createRun(
                m->getRoot(), QStringLiteral("run"), QStringLiteral("Run"));
            (new ClashDetectionCheckItem(run->getLeftRoot()))->setReferencedObject(wall);
            (new ClashDetectionCheckItem(run->getRightRoot()))->setReferencedObject(duct);
            run->calculate(fixture.clashProject(), nullptr, nullptr);
            // Makes sure that there is a clash to save; without it the comparison after reopening
            // would prove nothing.
            QCOMPARE(run->childCount(), 1);
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
            fixture.project.getDomainGeometry()->getProject()->removeModel(&geometry);
        }
        testSupport::resetSingletons();
        ClashFixture fixture(folder.path());
        fixture.project.getDomainGeometry()->getProject()->addModel(&geometry);
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        // States the case under test: the saved clash is on disk but not yet among the run's
        // children.
        QVERIFY(run->hasUnreadResults());
        // The calculation has to load the saved results first in order to recognise the pair.
        // Starting from the empty run, it could not know about the clash stored earlier.
        run->calculate(fixture.clashProject(), nullptr, nullptr);
        QCOMPARE(run->childCount(), 1);
        auto* clash = dynamic_cast<ClashDetectionResultItem*>(run->getChildObject(0));
        // The name still carries number 1, and getLastNr() below is still 1, so the second
        // calculation used up no new number.
        QCOMPARE(clash->getName(), QStringLiteral("CLASH [1]: Wall - Duct"));
        QCOMPARE(clash->status, 2);
        QCOMPARE(run->getLastNr(), 1);
        fixture.project.getDomainGeometry()->getProject()->removeModel(&geometry);
    }

    // Saved under a new name, the project takes the result files of the old clash folder
    // along; files already in the new folder stay.
    void resultFilesCopiedToTheNewClashFolder()
    {
        testSupport::TempFolder folder;
        ClashFixture fixture(folder.filePath(QStringLiteral("old")));
        // The project folder old lies below the temporary one and has to be created before the
        // save.
        QDir().mkpath(folder.filePath(QStringLiteral("old")));
        ClashDetectionModel* m = buildModel(fixture.clashProject());
        m->getMetaData().addModification();
        QCOMPARE(PersistenceClashDetection(&fixture.project)
                     .writeProject(folder.filePath(QStringLiteral("old"))),
            1);
        // Created after the save, so it has no result file of its own. The next two lines plant
        // files with its name in both clash folders to force a conflict.
        ClashDetectionRun* second
            = fixture.clashProject()->createRun(m->getRoot(), QStringLiteral("second"), QString());
        folder.writeFile(QStringLiteral("old/site.clash/") + second->getResultFileName(), "old");
        folder.writeFile(QStringLiteral("new/other.clash/") + second->getResultFileName(), "mine");
        // Folder and name change before the copy, because the target is taken from the current
        // project, while the old place is passed as arguments.
        fixture.project.projectDirectory = folder.filePath(QStringLiteral("new"));
        fixture.project.projectName = QStringLiteral("other");
        fixture.clashProject()->copyResultFiles(
            folder.filePath(QStringLiteral("old")), QStringLiteral("site"));
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        QCOMPARE(fileText(run->getResultFilePath()),
            fileText(
                folder.filePath(QStringLiteral("old/site.clash/")) + run->getResultFileName()));
        // Comparing the two files is not enough, since fileText() returns the same empty text for
        // two missing files.
        QVERIFY(fileText(run->getResultFilePath()).contains("<resultItem"));
        // The content planted in the new folder won over the old one.
        QCOMPARE(fileText(second->getResultFilePath()), QByteArray("mine"));
        // No old clash folder: nothing to copy.
        fixture.clashProject()->copyResultFiles(
            folder.filePath(QStringLiteral("none")), QStringLiteral("x"));
    }

    // Two runs whose identifiers share the 16-bit short hash keep their results apart.
    void runsOfAlikeHashesGetTheirOwnResultFiles()
    {
        const auto ids = bimTestSupport::collidingIds();
        // Checks the premise first: if the short hash changed and the two identifiers no longer
        // met, the rest would pass without testing anything.
        QCOMPARE(basic::shortHash(ids.first), basic::shortHash(ids.second));
        testSupport::TempFolder folder;
        ClashFixture fixture(folder.path());
        ClashDetectionProject* project = fixture.clashProject();
        // The model is not added to the project, so the test deletes it itself at the end.
        auto* m = new ClashDetectionModel(
            project, QStringLiteral("model-cd"), QStringLiteral("Checks"), QStringLiteral("root"));
        auto* first = new ClashDetectionRun(project, m->getRoot(), ids.first, QStringLiteral("A"));
        auto* second
            = new ClashDetectionRun(project, m->getRoot(), ids.second, QStringLiteral("B"));
        QVERIFY(first->getResultFileName() != second->getResultFileName());
        QVERIFY(
            first->getResultFileName().startsWith(QString::number(basic::shortHash(ids.first))));
        // The run is taken from its parent before it is deleted, so the root does not keep a
        // pointer to a dead child.
        m->getRoot()->removeChild(second);
        delete second;
        // The name follows the present state of the tree: with no other run of the same hash left,
        // the short form without digest is used again.
        QCOMPARE(first->getResultFileName(),
            QStringLiteral("%1.runResult.xml").arg(basic::shortHash(ids.first)));
        delete m;
    }

    // The model file names the run's result file, in either form: a file written under the
    // digest name is read from there.
    void resultFileNamedByTheModelFileIsRead()
    {
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        // Moves the results to the digest name although no second run shares the hash. Left to
        // itself the run would take the short name, so only the model file can lead to the moved
        // one.
        QVERIFY(
            QFile::rename(runResultFile(folder.path()), folder.filePath(runResultDigestName())));
        QByteArray modelText = fileText(folder.filePath(modelFileName()));
        // Both sides are bare file names, as in the fn attribute, and no other part of the model
        // file is meant to change.
        modelText.replace(QFileInfo(runResultName()).fileName().toUtf8(),
            QFileInfo(runResultDigestName()).fileName().toUtf8());
        folder.writeFile(modelFileName(), modelText);

        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* run = dynamic_cast<ClashDetectionRun*>(
            fixture.clashProject()->getModels().first()->getRepository()->getObject(
                QStringLiteral("run")));
        QCOMPARE(run->getResultFilePath(), folder.filePath(runResultDigestName()));
        QCOMPARE(run->loadResults(nullptr).code, 1);
        QCOMPARE(run->childCount(), 1);
    }

    // A folder is put in the place of the result file, which keeps it from being opened for
    // writing. The rest of the save still takes place.
    void unwritableResultFileFailsTheSave()
    {
        testSupport::TempFolder folder;
        ClashFixture fixture(folder.path());
        ClashDetectionModel* m = buildModel(fixture.clashProject());
        m->getMetaData().addModification();
        // mkpath creates the clash folder on the way and then the folder that bears the result
        // file's name.
        QVERIFY(QDir().mkpath(runResultFile(folder.path())));
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), -1);
        // The model file was written, but the changed mark must stay: an unmarked model would not
        // have its results written on the next save.
        QVERIFY(m->getMetaData().isModified());
        QCOMPARE(fixture.progress.errors,
            QStringList({"could not open file [" + runResultFile(folder.path()) + "]"}));
        QVERIFY(QFile::exists(folder.filePath(modelFileName())));
    }

    // A result file that cannot be read in full keeps the project open, tells the user, and
    // is not overwritten by a save, nor is the run calculated on top of it, until the user
    // clears the run's results.
    void damagedResultFileIsKept_data()
    {
        // The number is an offset from the first resultItem element, and 0 is set aside for
        // content that is no XML at all.
        QTest::addColumn<int>("cut");
        QTest::newRow("cut inside a result") << 60;
        QTest::newRow("cut before the first result") << -40;
        QTest::newRow("not a result file") << 0;
    }

    void damagedResultFileIsKept()
    {
        QFETCH(int, cut);
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        const QByteArray written = fileText(runResultFile(folder.path()));
        // Should the first result start at byte 300, then 60 keeps 360 bytes and ends inside it,
        // while -40 keeps 260 and ends ahead of it.
        const QByteArray damaged = cut == 0 ? QByteArray("\x89garbage\x01\x02")
                                            : written.left(written.indexOf("<resultItem") + cut);
        folder.writeFile(runResultName(), damaged);

        // The opening names the file before anything needs the results.
        ClashFixture fixture(folder.path());
        // A damaged result file does not fail the opening: the return value is still 1.
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        // Listed before loadResults is called, so the file has been checked while the project was
        // opened.
        QCOMPARE(model::unreadFiles(), QStringList {runResultFile(folder.path())});
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        QVERIFY(run->hasUnreadResults());
        // Only the attempt to load turns the run from one with unread results into one whose
        // results are known to be unreadable.
        QVERIFY(run->loadResults(&fixture.progress).failed());
        QVERIFY(run->hasUnreadableResults());
        QVERIFY(model::isUnreadFile(runResultFile(folder.path())));
        QVERIFY(fixture.progress.messages.join(QString()).contains(QStringLiteral("ERROR: [")));

        // An export with results writes nothing rather than a run without its results.
        const QString exported = folder.filePath(QStringLiteral("R1.cd.xml"));
        // The last argument asks for the results to be exported too. With false, the same run
        // exports without trouble, since its definition is complete.
        const basic::ErrorCode exportedWithResults
            = domainClashDetection::exportClashRuns(exported, {run}, fixture.clashProject(), true);
        QCOMPARE(exportedWithResults.code, -1);
        QCOMPARE(
            exportedWithResults.text, QStringLiteral("The results of run [R1] could not be read"));
        QVERIFY(!QFile::exists(exported));
        QCOMPARE(
            domainClashDetection::exportClashRuns(exported, {run}, fixture.clashProject(), false)
                .code,
            1);

        // buildModel leaves the run inactive. It is switched on so that the refusal below is due
        // to the unreadable results and not to that flag.
        run->setActive(true);
        const QDateTime started = run->getRunStart();
        run->calculate(fixture.clashProject(), nullptr, &fixture.progress);
        QVERIFY(fixture.progress.messages.join(QString()).contains(
            QStringLiteral("The results of run <b>R1</b> could not be read")));
        // An unchanged start time shows that the calculation stopped before it began its work on
        // the run.
        QCOMPARE(run->getRunStart(), started);

        // The save writes everything else and keeps the file.
        m->getMetaData().addModification();
        // The save succeeds without reporting an error: skipping the damaged file is intended here
        // and no failure.
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        QCOMPARE(fileText(runResultFile(folder.path())), damaged);
        QVERIFY(fixture.progress.errors.isEmpty());
        // The model file still names the result file, so the run keeps its tie to the damaged data
        // after the next opening.
        QVERIFY(fileText(folder.filePath(modelFileName())).contains("fn=\""));

        // Clearing is the user's decision to give up the old data. No addModification() follows,
        // so clearing must itself lead the save to replace the file.
        run->clearResults(fixture.clashProject());
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        QVERIFY(!fileText(runResultFile(folder.path())).contains("<resultItem"));
        // The file is written anew with its root element and no results; it is not deleted.
        QVERIFY(fileText(runResultFile(folder.path())).contains("<clashRun"));
    }

    // A result file nested deeper than any reader follows (containers in containers) is
    // refused with a clear error and kept, like any file that could not be read whole.
    void deeplyNestedResultFileIsRefused()
    {
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        // The text is well-formed XML, so the refusal can only come from its depth. With 2000
        // containers it goes well past the limit of 1024 that the error text names.
        QByteArray nested = "<clashRun><resultList>";
        for (int level = 0; level < 2000; ++level)
            nested += "<container ID=\"c\">";
        for (int level = 0; level < 2000; ++level)
            nested += "</container>";
        nested += "</resultList></clashRun>";
        folder.writeFile(runResultName(), nested);

        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        const basic::ErrorCode read = run->loadResults(&fixture.progress);
        QCOMPARE(read.code, -1);
        QVERIFY2(
            read.text.contains(QStringLiteral("nested deeper than 1024")), qPrintable(read.text));
        // Being on the list of unread files is what marks it as one to keep.
        QVERIFY(model::isUnreadFile(runResultFile(folder.path())));
    }

    // Without a project folder a run has no result file: nothing is written at the root.
    void runWithoutProjectFolderWritesNoResultFile()
    {
        // With an empty folder and an empty name, the parts of the path would join to /.clash at
        // the root of the disk. The machine may already have such an entry, so the state before is
        // compared with the one after.
        const bool existedBefore = QFileInfo::exists(QStringLiteral("/.clash"));
        // The braces matter: with round brackets, this line would declare a function that returns
        // a ClashFixture.
        ClashFixture fixture {QString()};
        fixture.project.projectName.clear();
        ClashDetectionModel* m = buildModel(fixture.clashProject());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        // An empty path is the sign that there is no result file. Reading and writing have to
        // respect it: nothing counts as unread, and writeResults fails.
        QVERIFY(run->getResultFilePath().isEmpty());
        QVERIFY(!run->hasUnreadResults());
        QVERIFY(run->writeResults(model::IdIndexMapper()).failed());
        QCOMPARE(QFileInfo::exists(QStringLiteral("/.clash")), existedBefore);
        // The failed write leaves the result in memory untouched.
        QCOMPARE(run->childCount(), 1);
    }

    // Results cleared before they were ever read stay cleared: the save writes the run's
    // empty result file.
    void resultsClearedUnreadStayCleared()
    {
        testSupport::TempFolder folder;
        {
            ClashFixture fixture(folder.path());
            buildModel(fixture.clashProject())->getMetaData().addModification();
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        }
        testSupport::resetSingletons();
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        // The results are still on disk only, so there is no child object that the clearing could
        // remove.
        QVERIFY(run->hasUnreadResults());
        fixture.clashProject()->clearChecks(nullptr, {run});
        // The run must no longer point to its old file. Otherwise the save would load the old
        // results first and write them back.
        QVERIFY(!run->hasUnreadResults());
        // The test does not mark the model itself; clearing the checks has to be enough for the
        // save to rewrite the file.
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
        QVERIFY(fileText(runResultFile(folder.path())).contains("<clashRun"));
        QVERIFY(!fileText(runResultFile(folder.path())).contains("<resultItem"));
    }

    // Model files of older versions hold the results inline: they are read with the run, and
    // the next save moves them into the run's own file.
    void inlineResultsOfOlderFilesMoveToTheirFile()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<domainCD><modellist><model><file>a.modCD.xml</file></model></modellist>"
            "</domainCD>");
        // The result holds three lines: one ahead of the line list, one inside it and one after
        // it. The table turns ID 3 into hit, and nr becomes the result's number 7.
        folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\" name=\"M\"><IDMapping><ID k=\"1\" v=\"root\"/>"
            "<ID k=\"2\" v=\"run\"/><ID k=\"3\" v=\"hit\"/></IDMapping><elementSection>"
            "<container ID=\"1\" name=\"M\"><cdRun ID=\"2\" name=\"R\"><code/>"
            "<resultItem ID=\"3\" name=\"Clash 1\" nr=\"7\">"
            "<geo3dLine X1=\"9\" Y1=\"9\" Z1=\"9\" X2=\"9\" Y2=\"9\" Z2=\"8\"/><lineList>"
            "<geo3dLine X1=\"0\" Y1=\"0\" Z1=\"0\" X2=\"1\" Y2=\"0\" Z2=\"0\"/></lineList>"
            "<geo3dLine X1=\"7\" Y1=\"7\" Z1=\"7\" X2=\"7\" Y2=\"7\" Z2=\"6\"/>"
            "</resultItem></cdRun></container>"
            "</elementSection></cditems>");
        {
            ClashFixture fixture(folder.path());
            QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
            auto* m
                = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
            auto* run = dynamic_cast<ClashDetectionRun*>(
                m->getRepository()->getObject(QStringLiteral("run")));
            QVERIFY(run);
            QCOMPARE(run->childCount(), 1);
            // The results came with the model file, so the run counts as loaded at once and has
            // nothing left to fetch.
            QCOMPARE(run->getState(), 1);
            // Reading alone marks the model as changed here. Without the mark, the next save would
            // not write the result file, and the results would not move.
            QVERIFY(m->getMetaData().isModified());
            QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), 1);
            // The name is taken from the model after the save instead of assuming that it is still
            // a.modCD.xml.
            const QString written = folder.filePath(m->getMetaData().getProjectFileName());
            QVERIFY(fileText(written).contains("<cdRun"));
            QVERIFY(!fileText(written).contains("resultItem"));
        }
        testSupport::resetSingletons();

        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        auto* run = dynamic_cast<ClashDetectionRun*>(
            m->getRepository()->getObject(QStringLiteral("run")));
        QVERIFY(run->hasUnreadResults());
        // A script's clash list reads the results it names.
        const QList<ClashDetectionResultItem*> listed
            = fixture.clashProject()->collectResultsByIds(QStringLiteral("run"));
        QCOMPARE(listed.size(), 1);
        ClashDetectionResultItem* result = listed.first();
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(result->getParent(), static_cast<model::IContainer*>(run));
        QCOMPARE(result->getID(), QStringLiteral("hit"));
        QCOMPARE(result->number, 7);
        // Only the line inside the line list is the result's.
        QCOMPARE(result->getLines().size(), 1);
        // Of the three lines only the one in the list ends at x = 1; the others end at 9 and 7.
        QCOMPARE(result->getLines().first().p2.x, 1.0);
    }

    // A second root element adds its children to the first root and leaves its name alone.
    void secondRootAddsChildren()
    {
        testSupport::TempFolder folder;
        // The root element is called any here, so the list must be found by the elements inside it
        // and not by the name of the root.
        folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<any><modellist><model><file>a.modCD.xml</file></model></modellist></any>");
        // IDs 1 and 2 are translated to root-id and c-id, while 9 and r are not in the table. The
        // file holds two containers at the top level, each with one child.
        folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\" name=\"M\"><repository><propertySection/></repository>"
            "<IDMapping><ID k=\"1\" v=\"root-id\"/><ID k=\"2\" v=\"c-id\"/></IDMapping>"
            "<elementSection><container ID=\"1\" name=\"first\" cmt=\"c1\">"
            "<container ID=\"2\" name=\"a\"/></container>"
            "<container ID=\"9\" name=\"second\" cmt=\"c2\"><cdRun ID=\"r\" name=\"b\"/>"
            "</container></elementSection></cditems>");
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), 1);
        // value(0) returns a null pointer for an empty list, where first() must not be called, so
        // the QVERIFY below can report the failure.
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().value(0));
        QVERIFY(m);
        QCOMPARE(m->getRoot()->getID(), QStringLiteral("root-id"));
        // The model is named after its first root container, first, and not after the name M of
        // the outer element.
        QCOMPARE(m->getName(), QStringLiteral("first"));
        QCOMPARE(m->getRoot()->getComment(), QStringLiteral("c1"));
        // Folder a from the first container comes before run b from the second, in the order of
        // the file.
        QCOMPARE(m->getRoot()->childCount(), 2);
        QCOMPARE(m->getRoot()->getChildObject(0)->getID(), QStringLiteral("c-id"));
        QVERIFY(dynamic_cast<ClashDetectionRun*>(m->getRoot()->getChildObject(1)));
    }

    void damagedAndMissingModelFiles()
    {
        testSupport::TempFolder folder;
        // The three entries are a file that does not exist, one with a syntax error and the same
        // one again.
        folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<domainCD><modellist><model><file>gone.modCD.xml</file></model>"
            "<model><file>bad.modCD.xml</file></model>"
            "<model><file>bad.modCD.xml</file></model></modellist></domainCD>");
        // The end tag cont matches no open element, so the parser stops there, after folder c has
        // been read completely.
        folder.writeFile(QStringLiteral("bad.modCD.xml"),
            "<cditems ID=\"m\" name=\"M\"><elementSection><container ID=\"r\" name=\"R\">"
            "<container ID=\"c\" name=\"kept\"/><container ID=\"d\"></cont>");
        ClashFixture fixture(folder.path());
        // Supplies the answer to the one message box that the XML error is expected to raise.
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        // Of the two failures the XML error decides the result: the missing file alone would give
        // -1.
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), -2);
        QCOMPARE(fixture.prompts.askedTitles(), QStringList({"Read Clash Detection Project"}));
        QVERIFY(fixture.prompts.askedTexts().first().startsWith(
            QLatin1String("XmlStreamReader has encountered an error:\n")));
        // The model read up to the error stays, and the duplicate entry adds nothing.
        QCOMPARE(fixture.clashProject()->getModels().size(), 1);
        auto* m = dynamic_cast<ClashDetectionModel*>(fixture.clashProject()->getModels().first());
        QCOMPARE(m->getRoot()->getChildObject(0)->getID(), QStringLiteral("c"));
        QCOMPARE(m->getMetaData().getProjectFileName(), QStringLiteral("bad.modCD.xml"));
        // One entry for the XML error and one for the duplicate. The missing file adds none and
        // shows only in the return value.
        QCOMPARE(fixture.progress.errors.size(), 2);
        QVERIFY(fixture.progress.errors.at(0).startsWith(
            QLatin1String("File: ") + folder.path() + QLatin1String("/bad.modCD.xml, Error: ")));
        QCOMPARE(fixture.progress.errors.at(1),
            QStringLiteral("Model file [bad.modCD.xml] already added to project!"));
    }

    // The missing file stands first in the list, so the test also shows that the reader goes on to
    // the next entry instead of giving up.
    void missingModelFileGivesMinusOne()
    {
        testSupport::TempFolder folder;
        folder.writeFile(QStringLiteral("site.prjCD.xml"),
            "<domainCD><modellist><model><file>gone.modCD.xml</file></model>"
            "<model><file>a.modCD.xml</file></model></modellist></domainCD>");
        folder.writeFile(QStringLiteral("a.modCD.xml"),
            "<cditems ID=\"m\" name=\"M\"><elementSection><container ID=\"r\" name=\"R\"/>"
            "</elementSection></cditems>");
        ClashFixture fixture(folder.path());
        QCOMPARE(PersistenceClashDetection(&fixture.project).readProject(folder.path()), -1);
        QCOMPARE(fixture.clashProject()->getModels().size(), 1);
        // A missing file is reported by the return value alone, with no line among the progress
        // errors.
        QVERIFY(fixture.progress.errors.isEmpty());
    }

    void unwritableModelFileFailsTheSave()
    {
        testSupport::TempFolder folder;
        ClashFixture fixture(folder.path());
        buildModel(fixture.clashProject());
        // A folder in the place of the model file keeps it from being written.
        QVERIFY(QDir(folder.path()).mkdir(modelFileName()));
        QCOMPARE(PersistenceClashDetection(&fixture.project).writeProject(folder.path()), -1);
        // The project list is written even though the model file could not be.
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("site.prjCD.xml"))));
        QCOMPARE(fixture.progress.errors,
            QStringList({"Could not open file [" + folder.filePath(modelFileName()) + "]"}));
    }
};

// The moc output of the class above is included last, as it needs the class definition.
VELMAR_TEST(TestPersistenceClashDetection)
#include "tst_persistenceclashdetection.moc"
