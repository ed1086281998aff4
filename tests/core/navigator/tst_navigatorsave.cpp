/*
 * Saves projects built in memory into a temporary folder and compares the files, the save report
 * and the navigator's state with what is expected. The central rule is that a save puts its whole
 * file set in place or leaves the last one as it was. SaveFixture serves the tests of names,
 * formats and reported errors; SampleLikeProject has two distinct states, so that a save stopped
 * by a size limit or a kill can be matched with the old or the new one. The helpers turn folders
 * into maps for that comparison.
 */
#include <navigator/navigatorproject.h>

#include <navigator/appconfig.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainBim/domains.h>

#include <domainDB/databasemodel.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <db/connectiondata.h>
#include <domainBim/projectlifecycleinfo.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecttext.h>
#include <model/repository.h>

#include <model/metadata.h>

#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include "testnavigator.h"
#include "wallmodels.h"
#include <testSupport/childprocess.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <utility>

namespace {

using FileSet = QMap<QString, QByteArray>;

// Every file below the folder, hidden ones included, by relative path.
FileSet filesBelow(const QString& folder)
{
    FileSet files;
    // Only files are listed, so an empty folder leaves no trace in the map and cannot make two
    // states differ.
    QDirIterator it(
        folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be read gets a content of its own, which sets it apart from an empty
        // or a missing one.
        files.insert(QDir(folder).relativeFilePath(path),
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// The files with the times of writing blanked out: two saves of one state compare equal. The
// user's session folder is left out: its viewpoint gets a new identifier with every save.
FileSet fingerprint(const QString& folder)
{
    // Day and time may be joined by T or a blank, and seconds and their fraction are optional: a
    // day followed by 03:04 or by 03:04:05.678 is blanked out as a whole.
    static const QRegularExpression time(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?"));
    FileSet files = filesBelow(folder);
    // erase() returns the iterator behind the removed entry, so each round advances exactly once;
    // incrementing the erased iterator would be invalid.
    for (auto it = files.begin(); it != files.end();)
        it = it.key().contains(QLatin1String(".session.")) ? files.erase(it) : std::next(it);
    // Latin-1 maps one byte to one character and back, so text in UTF-8 comes through unchanged
    // apart from the times.
    for (QByteArray& content : files)
        content = QString::fromLatin1(content).replace(time, QStringLiteral("<time>")).toLatin1();
    return files;
}

// The files of state that are neither as in the first nor as in the second state.
QString mixedFiles(const FileSet& state, const FileSet& first, const FileSet& second)
{
    QStringList names;
    // The names of all three sets are joined, so that a file missing from the state, or one that
    // only the state has, is compared as well.
    QSet<QString> all;
    for (const FileSet* set : {&state, &first, &second})
        for (auto it = set->cbegin(); it != set->cend(); ++it)
            all.insert(it.key());
    QStringList sorted(all.cbegin(), all.cend());
    sorted.sort();
    for (const QString& name : qAsConst(sorted)) {
        const bool asFirst = state.value(name, "<none>") == first.value(name, "<none>");
        const bool asSecond = state.value(name, "<none>") == second.value(name, "<none>");
        // A file that equals both states says nothing and is left out. One that equals a single
        // state is listed with its mark, so a mixture shows as "(first)" next to "(second)".
        if (!asFirst || !asSecond)
            names << name
                    + (asFirst         ? QStringLiteral(" (first)")
                            : asSecond ? QStringLiteral(" (second)")
                                       : QStringLiteral(" (neither)"));
    }
    return names.join(QStringLiteral(", "));
}

// The folder is removed first, so that nothing in it outlives the last round, such as files the
// map does not know. Since the map holds files only, the parent folders are made anew for each
// entry.
void replaceFiles(const QString& folder, const FileSet& files)
{
    QDir(folder).removeRecursively();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
}

// A project like the sample: a default model and one geometry model of walls with property
// values, listed as a document, saved as "project/P.pfs". The second state renames the model and
// changes every wall's height, so that the project data file and the model file both change.
struct SampleLikeProject
{
    // Declared first and therefore destroyed last: the folder object outlives the navigator that
    // saves into it.
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;
    domainGeometry3D::Model* walls = nullptr;
    domainBim::Document* document = nullptr;

    explicit SampleLikeProject(int wallCount)
    {
        // The XML format is chosen for the walls, which keeps the model file readable as text for
        // the comparison with blanked times.
        config.storageFormat = domainBim::ApplicationConfig::StorageZrixml;
        config.versionMajor = 2;
        config.versionMinor = 6;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(QStringLiteral("default")));
        walls = testSupport::createWallModel(
            QStringLiteral("walls"), QStringLiteral("Walls"), wallCount);
        walls->getMetaData().setExportFileName(QStringLiteral("/imports/House.ifc"));
        document = testSupport::listGeometryModel(navigator, walls);
        // The document repeats the model's identifier and name. Whoever renames the model has to
        // update the document too, as changeToSecondState() does.
        document->modelID = walls->getID();
        document->modelName = walls->getName();
        markChanged();
    }
    // The project is closed while progress and prompts still exist; both are destroyed before the
    // navigator. The argument is the same as in the tests that close without saving.
    ~SampleLikeProject()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    QString folder() const { return root.filePath(QStringLiteral("project")); }
    QString file() const { return root.filePath(QStringLiteral("project/P.pfs")); }
    bool save() { return navigator.saveProjectWait(0, false, false, file()); }

    // A save skips a model that is not marked as modified and reports it as up to date. Both
    // models are marked, so that the next save has to write both files.
    void markChanged()
    {
        walls->getMetaData().setModified();
        geometry()->getDefaultModel()->getMetaData().setModified();
    }
    void changeToSecondState()
    {
        walls->setName(QStringLiteral("Walls, second state"));
        document->modelName = walls->getName();
        for (const model::Element* element : walls->getRepository()->getObjects()) {
            if (!dynamic_cast<const domainGeometry3D::Surface*>(element))
                continue;
            // One height for all walls is enough, as the state only has to differ from the first;
            // the kill test checks that it does.
            walls->getRepository()->setProperty(element->getID(),
                model::PropertyType::createTypedProperty(
                    QStringLiteral("Height"), model::DataTypeDouble, 1, QString(), true, 99.0));
        }
        markChanged();
    }
};

// A project built in code: one imported geometry model per source name, saved into the
// folder "project" of a temporary folder.
struct SaveFixture
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;
    QList<domainGeometry3D::Model*> models;

    // Without an argument the binary format zr2 is used, so tests that name no format expect model
    // files ending in ".velmar.zr2".
    explicit SaveFixture(int storageFormat = domainBim::ApplicationConfig::StorageZr2)
    {
        config.storageFormat = storageFormat;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        geometry()->setDefaultModel(new domainGeometry3D::Model(basic::createId()));
    }
    // The models are taken out of the geometry project before they are deleted, so that the
    // navigator, which is destroyed later, meets no deleted model.
    ~SaveFixture()
    {
        navigator.removeProgress(&progress);
        for (domainGeometry3D::Model* model : std::as_const(models)) {
            geometry()->removeModel(model);
            delete model;
        }
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }

    // The source path later supplies the name of the model file: "/imports/Bridge.ifc" becomes
    // "Bridge.velmar.zr2". The model is marked as modified, or the save would pass it over, and is
    // kept in the list from which the destructor deletes it.
    domainGeometry3D::Model* addModel(const QString& source)
    {
        auto* model = new domainGeometry3D::Model(basic::createId());
        model->getMetaData().setExportFileName(source);
        model->getMetaData().setModified();
        navigator.addModelToGeometryProject(model);
        models.append(model);
        return model;
    }
    QString folder() const { return root.filePath(QStringLiteral("project")); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    bool save()
    {
        return navigator.saveProjectWait(0, false, false, file(QStringLiteral("P.pfs")));
    }
    // The report line that begins with the text.
    QString line(const QString& begin) const
    {
        return testSupport::saveReportLine(navigator, begin);
    }
};

} // namespace

class TestNavigatorSave : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The number is the storage format given to the configuration; the model file's extension has
    // to follow it.
    void writesFileSetInStorageFormat_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("modelFile");
        QTest::newRow("zrixml") << 0 << QStringLiteral("Bridge.velmar.zrixml");
        QTest::newRow("zrb") << 1 << QStringLiteral("Bridge.velmar.zrb");
        QTest::newRow("zr2") << 2 << QStringLiteral("Bridge.velmar.zr2");
    }
    void writesFileSetInStorageFormat()
    {
        QFETCH(int, format);
        QFETCH(QString, modelFile);
        SaveFixture project(format);
        domainGeometry3D::Model* model = project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        // The spy is connected before the save, as it only counts signals sent after its
        // construction.
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);

        QVERIFY(project.save());
        QCOMPARE(model->getMetaData().getProjectFileName(), modelFile);
        // A successful save clears the mark, and the second save below relies on that.
        QVERIFY(!model->getMetaData().isModified());
        // The default model goes to "P.velmar.zrixml" in all three rows; only the geometry model's
        // file follows the format.
        for (const QString& name :
            {QStringLiteral("P.pfs"), QStringLiteral("P.velmar.zrixml"), modelFile})
            QVERIFY2(QFileInfo(project.file(name)).size() > 0, qPrintable(name));
        QCOMPARE(project.line(QStringLiteral("Preparing data")),
            QStringLiteral("Preparing data ... OK"));
        QCOMPARE(project.line(QStringLiteral("Writing Project Model")),
            QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... OK"));
        QCOMPARE(project.line(QStringLiteral("Writing Model [")),
            QStringLiteral("Writing Model [%1] OK").arg(modelFile));
        const QStringList& report = project.navigator.getSaveReport();
        QVERIFY(report.contains(QStringLiteral("Writing Selection Sets ... OK")));
        QVERIFY(report.contains(QStringLiteral("Writing Property Types ... OK")));
        QVERIFY(QFile::exists(project.file(QStringLiteral("P.ptype.xml"))));
        QCOMPARE(project.line(QStringLiteral("Writing project data file")),
            QStringLiteral("Writing project data file [P.pfs] ... OK"));
        QCOMPARE(project.navigator.getSaveReport().last(),
            QStringLiteral("Project %1 saved.").arg(project.file(QStringLiteral("P.pfs"))));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(project.navigator.getProjectInfo().getFileName(),
            project.file(QStringLiteral("P.pfs")));
        QVERIFY(!project.navigator.getProjectInfo().getProjectID().isEmpty());

        // Unchanged, the model is not written again.
        QFile::remove(project.file(modelFile));
        QVERIFY(project.save());
        QCOMPARE(project.line(QStringLiteral("Writing Model [")),
            QStringLiteral("Writing Model [%1] Up to date").arg(modelFile));
        // The file was deleted before this save, so its absence proves that no write took place,
        // beyond what the report says.
        QVERIFY(!QFile::exists(project.file(modelFile)));
    }

    void modelsABinaryFormatCannotHoldAreWrittenAsZrixml_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("zrb") << int(domainBim::ApplicationConfig::StorageZrb);
        QTest::newRow("zr2") << int(domainBim::ApplicationConfig::StorageZr2);
    }
    // Both binary formats keep a text item's rotation about z only: a model with a text
    // turned about x is stored in the XML format, which keeps it.
    void modelsABinaryFormatCannotHoldAreWrittenAsZrixml()
    {
        QFETCH(int, format);
        SaveFixture project(format);
        domainGeometry3D::Model* model = project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        auto* text = new domainGeometry3D::ObjectText(
            model->getRootContainer(), QStringLiteral("t"), QStringLiteral("t"));
        model->getRepository()->addObject(text);
        text->setPositions({geometry3D::Point(0, 0, 0)});
        domainGeometry3D::TextItem item;
        item.position = 0;
        item.text = QStringLiteral("North");
        // This rotation alone decides: without it the row's binary format would be used, as
        // writesFileSetInStorageFormat shows for a model from the same source.
        item.setRotationX(0.5);
        text->addTextItem(item);

        QVERIFY(project.save());
        QCOMPARE(model->getMetaData().getProjectFileName(), QStringLiteral("Bridge.velmar.zrixml"));
        QVERIFY(QFileInfo(project.file(QStringLiteral("Bridge.velmar.zrixml"))).size() > 0);
    }

    void modelFromOneSourceGetFreeNames()
    {
        SaveFixture project;
        domainGeometry3D::Model* first = project.addModel(QStringLiteral("/a/Bridge.ifc"));
        domainGeometry3D::Model* second = project.addModel(QStringLiteral("/b/Bridge.ifc"));
        domainGeometry3D::Model* third = project.addModel(QStringLiteral("/c/P.velmar.ifc"));
        QVERIFY(project.save());
        QCOMPARE(first->getMetaData().getProjectFileName(), QStringLiteral("Bridge.velmar.zr2"));
        // The source folders /a and /b do not count, only the file name does. The model added
        // first keeps the plain name and the next one gets the number 2.
        QCOMPARE(
            second->getMetaData().getProjectFileName(), QStringLiteral("Bridge(2).velmar.zr2"));
        // The default model's name is taken.
        QCOMPARE(third->getMetaData().getProjectFileName(), QStringLiteral("P(2).velmar.zr2"));
        // Three distinct names must also mean three files, so that no model has overwritten
        // another.
        for (const domainGeometry3D::Model* model : {first, second, third})
            QVERIFY(QFile::exists(project.file(model->getMetaData().getProjectFileName())));
    }

    // A failing model write keeps the model changed, marks its line and the save, and puts
    // none of the files in place.
    void failingModelWriteIsReported_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("failedLine");
        QTest::newRow("geometry model") << QStringLiteral(
            "Bridge.velmar.zr2") << QStringLiteral("Writing Model [Bridge.velmar.zr2] ERRORS");
        QTest::newRow("default model")
            << QStringLiteral("P.velmar.zrixml")
            << QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... ERRORS");
    }
    void failingModelWriteIsReported()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, failedLine);
        SaveFixture project;
        domainGeometry3D::Model* model = project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        // A folder where the file should go: nothing can replace it.
        QVERIFY(QDir(project.folder()).mkdir(blocked));

        QVERIFY(!project.save());
        QVERIFY(project.navigator.getSaveReport().contains(failedLine));
        // The mark has to survive the failure, or the next save would report the model as up to
        // date and never write it.
        QVERIFY(model->getMetaData().isModified());
        // Nothing blocked the project data file itself. It is missing because the files are put in
        // place together or not at all.
        QVERIFY(!QFile::exists(project.file(QStringLiteral("P.pfs"))));
        // Folders a save makes may stay; no file takes its place.
        QCOMPARE(QDir(project.folder()).entryList(QDir::Files), QStringList());
        const QString finalLine = QStringLiteral("Error(s) saving Project %1 !")
                                      .arg(project.file(QStringLiteral("P.pfs")));
        QCOMPARE(project.navigator.getSaveReport().last(), finalLine);
        // The closing line goes to the report and to the progress, so the user sees the failure
        // without opening the report.
        QCOMPARE(project.progress.errors.last(), finalLine);
    }

    void unwritableTargetFolderFailsEveryStep()
    {
        SaveFixture project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        // The target's folder is a file.
        const QString target
            = project.root.writeFile(QStringLiteral("plain"), "x") + QStringLiteral("/P.pfs");
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);
        // No folder can be made below a plain file, whatever rights the user has; a
        // write-protected folder might still accept files from an administrator.
        QVERIFY(!project.navigator.saveProjectWait(0, true, false, target));
        // Without its project data file the project is not saved.
        QCOMPARE(saved.count(), 0);
        const QStringList& report = project.navigator.getSaveReport();
        // The first failure does not end the save: the default model, the geometry model and the
        // project data file are each tried and get their own line.
        QVERIFY(report.contains(
            QStringLiteral("Writing Project Model to File [P.velmar.zrixml] ... ERRORS")));
        QVERIFY(report.contains(QStringLiteral("Writing Model [Bridge.velmar.zr2] ERRORS")));
        QVERIFY(report.contains(QStringLiteral("Writing project data file [P.pfs] ... ERRORS")));
        QCOMPARE(report.last(), QStringLiteral("Error(s) saving Project %1 !").arg(target));
    }

    // A staging name beside the project taken by a link to a folder of the user's (as another
    // user may plant in a shared folder) is left as it is: the save is refused with the reason
    // and writes nothing, opening reports it, and the folder behind the link keeps its files.
    void linkAtTheStagingNameIsLeftAlone()
    {
        SaveFixture project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        const QString kept = project.root.writeFile(QStringLiteral("victim/keep.txt"), "keep");
        const QString target = project.file(QStringLiteral("P.pfs"));
        // The name comes from the function of the journal itself, so the test stays right if the
        // naming changes.
        const QString staging = basic::SaveJournal::stagingFolderFor(target);
        const QString refusal
            = QStringLiteral("The staging folder [%1] is a link; it is not followed and stays as "
                             "it is.")
                  .arg(staging);
        QVERIFY(QFile::link(QFileInfo(kept).absolutePath(), staging));
        QSignalSpy saved(&project.navigator, &domainBim::BimProject::projectSaved);
        QVERIFY(!project.save());
        QCOMPARE(saved.count(), 0);
        QVERIFY(QDir(project.folder()).entryList(QDir::Files).isEmpty());
        // The report holds exactly the reason and the closing line, which shows that the refusal
        // comes before any step of writing.
        QCOMPARE(project.navigator.getSaveReport(),
            QStringList({refusal, QStringLiteral("Error(s) saving Project %1 !").arg(target)}));
        QVERIFY(project.progress.errors.contains(refusal));

        // This removes the link and not the folder behind it. The save that follows then succeeds
        // and leaves a real project, beside which the link is planted again.
        QVERIFY(QFile::remove(staging));
        QVERIFY(project.save());
        QVERIFY(QFile::link(QFileInfo(kept).absolutePath(), staging));
        // Cleared, so that the exact comparison below sees only the error of the opening step.
        project.progress.errors.clear();
        // The code -2 tells the refusal from a finished clean-up, for which the kill test expects
        // a code above 1.
        QCOMPARE(project.navigator.finishInterruptedSave(target), -2);
        QCOMPARE(project.progress.errors, QStringList {refusal});
        QCOMPARE(testSupport::readFile(kept), QByteArray("keep"));
        QVERIFY(QFileInfo(staging).isSymLink());
    }

    // The project's property database moves along with the project; a database already beside
    // the target is replaced by the copy, and a copy that cannot be made is reported while the
    // old database stays open.
    void propertyDatabaseMovesWithTheProject_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("new name") << true;
        QTest::newRow("unwritable target") << false;
    }
    void propertyDatabaseMovesWithTheProject()
    {
        QFETCH(bool, writable);
        SaveFixture project;
        QVERIFY(testSupport::openProjectDatabase(project.navigator,
            project.file(QStringLiteral("P.pfs")), project.file(QStringLiteral("P.db"))));
        const QString target = writable
            ? project.file(QStringLiteral("Q.pfs"))
            : project.root.writeFile(QStringLiteral("plain"), "x") + QStringLiteral("/Q.pfs");
        // The database takes its name and folder from the project file: "Q.pfs" leads to "Q.db"
        // beside it.
        const QString targetDatabase = QFileInfo(target).absolutePath() + QStringLiteral("/Q.db");
        if (writable)
            project.root.writeFile(QStringLiteral("project/Q.db"), "stale");

        QCOMPARE(project.navigator.saveProjectWait(0, false, false, target), writable);
        const QString mark = writable ? QStringLiteral("OK") : QStringLiteral("ERRORS");
        QVERIFY(project.navigator.getSaveReport().contains(
            QStringLiteral("Saving project database ... ") + mark));
        domainDB::DataBaseModel* database = project.navigator.getDataBaseModel();
        QVERIFY(database->isOpen());
        // The connection shows which file is in use: the copy after a success, the old database
        // after a failure. The database is open in both cases.
        QCOMPARE(database->getConnectionData().FileName,
            writable ? targetDatabase : project.file(QStringLiteral("P.db")));
        // The database is copied, so the old project keeps its own file even when the save
        // succeeds.
        QVERIFY(QFile::exists(project.file(QStringLiteral("P.db"))));
        // The planted file "stale" has 5 bytes; a larger file shows that the copy has replaced it.
        if (writable)
            QVERIFY(QFileInfo(targetDatabase).size() > 5);
        else
            QVERIFY(!project.progress.errors.filter(QStringLiteral("project database")).isEmpty());
        database->closeDB(0);
    }

    void billsOfQuantitiesOfOneHashGetFreeNames()
    {
        SaveFixture project;
        // Two identifiers of one short hash.
        QHash<quint16, QString> seen;
        QString first;
        QString second;
        // A 16-bit hash has 65536 values, so a repeated one turns up after at most 65537
        // identifiers, and usually after a few hundred. The loop ends as soon as the second
        // identifier is set.
        for (int n = 0; second.isEmpty(); ++n) {
            const QString id = QStringLiteral("boq-%1").arg(n);
            const quint16 hash = basic::shortHash(id);
            if (seen.contains(hash)) {
                first = seen.value(hash);
                second = id;
            }
            seen.insert(hash, id);
        }
        model::IProject* boq = project.navigator.getDomainBoq()->getProject();
        auto* a = new domainWorkScope::WorkScopeModel(first, QStringLiteral("A"), first + 'r');
        auto* b = new domainWorkScope::WorkScopeModel(second, QStringLiteral("B"), second + 'r');
        boq->addModel(a);
        boq->addModel(b);
        project.navigator.assignBoqFileNames();
        // Both identifiers share this hash, so one number serves for both expected names; the
        // second bill gets "_2" behind it.
        const QString hash = QString::number(basic::shortHash(first));
        QCOMPARE(a->getMetaData().getProjectFileName(), hash + QStringLiteral(".modBOQ.xml"));
        QCOMPARE(b->getMetaData().getProjectFileName(), hash + QStringLiteral("_2.modBOQ.xml"));
        for (model::IModel* model :
            {static_cast<model::IModel*>(a), static_cast<model::IModel*>(b)}) {
            // The project gives the model up before it is deleted, so it keeps no pointer to it.
            boq->removeModel(model);
            delete model;
        }
    }

    // A full disk (a file size limit in a child process): the save reports failure and every
    // file of the last save stays as it was, also when each failing file is small enough to be
    // written only in the final flush, and when only one file beside the project data file
    // fails.
    void fullDiskKeepsTheLastSave_data()
    {
        QTest::addColumn<int>("walls");
        QTest::addColumn<bool>("dataFileFits");
        QTest::newRow("small files, one write each") << 3 << false;
        QTest::newRow("large model file") << 400 << false;
        QTest::newRow("only the model file too large") << 400 << true;
    }
    void fullDiskKeepsTheLastSave()
    {
        QFETCH(int, walls);
        QFETCH(bool, dataFileFits);
        SampleLikeProject project(walls);
        QVERIFY(project.save());
        const FileSet saved = filesBelow(project.folder());
        QVERIFY(saved.contains(QStringLiteral("P.pfs")));
        const int dataFileSize = saved.value(QStringLiteral("P.pfs")).size();
        // With 1500 bytes the project data file itself is too large. With four times its size it
        // fits, and only a larger file beside it can fail.
        const int limit = dataFileFits ? 4 * dataFileSize : 1500;
        // Checks that the row does what its name says: the data file must exceed the limit exactly
        // when it is not meant to fit.
        QVERIFY((dataFileSize > limit) != dataFileFits);
        int largest = 0;
        for (const QByteArray& content : saved)
            largest = qMax(largest, content.size());
        // At least one file has to exceed the limit, or the save would succeed and the test would
        // prove nothing.
        QVERIFY(largest > limit);
        project.changeToSecondState();
        const int result = testSupport::runInChild(
            [&project] {
                const bool ok = project.save();
                // value() returns an empty string for an index out of range, so an empty report
                // gives the result 2 here, where last() would be invalid.
                const QString last = project.navigator.getSaveReport().value(
                    project.navigator.getSaveReport().size() - 1);
                // The child hands back a number: 1 for a save that succeeded, 0 for a failure
                // reported by the closing line, 2 for a failure without it.
                return ok ? 1 : last.startsWith(QLatin1String("Error(s) saving Project")) ? 0 : 2;
            },
            limit);
        QCOMPARE(result, 0);
        // The contents are compared byte for byte with no times blanked out, since the old files
        // must not have been written at all. Files left over in the folder would show as well.
        QCOMPARE(filesBelow(project.folder()), saved);
    }

    // A save killed at random moments leaves the project as the last save or as the new one,
    // never a mixture, once the next opening finished or discarded what the kill left.
    void killedSaveLeavesTheOldOrTheNewProject()
    {
        SampleLikeProject project(150);
        QVERIFY(project.save());
        // The exact contents are kept to restore the folder before each round; the fingerprint
        // beside them is kept for the comparison.
        const FileSet first = filesBelow(project.folder());
        const FileSet firstState = fingerprint(project.folder());
        project.changeToSecondState();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(project.save());
        // The time of one full save, in microseconds, sets the scale for the random delays, so the
        // test adapts to the speed of the machine.
        const qint64 saveUs = timer.nsecsElapsed() / 1000;
        const FileSet secondState = fingerprint(project.folder());
        QVERIFY(firstState != secondState);

        // The fixed seed repeats the same sequence of fractions in every run; the delays still
        // vary with the measured time.
        QRandomGenerator random(20261219);
        int cutOff = 0;
        int finishedOrDiscarded = 0;
        for (int round = 0; round < 20; ++round) {
            replaceFiles(project.folder(), first);
            // The files are those of the first state while the memory holds the second. The full
            // save above cleared the marks, so without this call the child would find the models
            // up to date and write neither.
            project.markChanged();
            // The delays reach up to one and a half times the save: at 30000 microseconds they
            // stay below 45000. Some kills therefore come after the end of the save, where the new
            // state must be complete.
            const qint64 delay = qint64(random.bounded(double(saveUs) * 1.5));
            cutOff += testSupport::killChildAfter([&project] { project.save(); }, delay) ? 1 : 0;
            // This has to come before the fingerprint, as the folder may still hold a
            // half-finished save. Codes above 1 are counted as something finished or discarded.
            finishedOrDiscarded += project.navigator.finishInterruptedSave(project.file()) > 1;
            const FileSet state = fingerprint(project.folder());
            QVERIFY2(state == firstState || state == secondState,
                qPrintable(QStringLiteral("round %1 (%2 us): a mixture of both saves: %3")
                               .arg(round)
                               .arg(delay)
                               .arg(mixedFiles(state, firstState, secondState))));
        }
        // Both counters guard against an empty success: at least one kill must have hit a running
        // save, and at least one clean-up must have had something to do.
        QVERIFY(cutOff > 0);
        QVERIFY(finishedOrDiscarded > 0);

        // Opening the project does the same: a save cut off half-way leaves its staging folder,
        // and the opening finishes or discards it before it reads anything.
        replaceFiles(project.folder(), first);
        project.markChanged();
        const QString staging = basic::SaveJournal::stagingFolderFor(project.file());
        // Starts at half the save's time and halves the delay until a kill leaves the staging
        // folder: 20000, 10000, 5000 and so on. Each try begins with the first state's files
        // again, and the loop gives up at 0.
        for (qint64 delay = saveUs / 2; !QFileInfo::exists(staging) && delay > 0; delay /= 2) {
            replaceFiles(project.folder(), first);
            testSupport::killChildAfter([&project] { project.save(); }, delay);
        }
        QVERIFY(QFileInfo::exists(staging));
        // The project is still open in memory from the rounds above and has to be closed before it
        // is read from the files.
        QVERIFY(project.navigator.closeProject(false));
        QCOMPARE(
            project.navigator.readProjectFile(project.file(), model::OpenProjectOptions()).code, 1);
        QVERIFY(!QFileInfo::exists(staging));
        const FileSet opened = fingerprint(project.folder());
        QVERIFY(opened == firstState || opened == secondState);
    }

    // While a save runs (the window handles events on every progress line), closing, opening,
    // a new project and another save are refused with the saving status; the save writes the
    // whole project.
    void saveInProgressRefusesCloseOpenAndSave()
    {
        SampleLikeProject project(5);
        QVERIFY(project.save());
        project.markChanged();
        // Counted before the save, as the model is gone once the project is closed and read again.
        const int objects = project.walls->getRepository()->getObjects().size();
        struct Intruder : testSupport::RecordingProgress
        {
            std::function<void()> act;
            void message(const QString& text) override
            {
                if (act && text == QLatin1String("Handle model ..."))
                    std::exchange(act, nullptr)();
            }
        } intruder;
        // Both flags begin as true and are expected to be false, so the test also fails when the
        // progress line never comes and nothing is tried.
        bool closed = true;
        basic::ErrorCode opened;
        bool savedAgain = true;
        intruder.act = [&] {
            closed = project.navigator.closeProject(false);
            opened = project.navigator.readProjectFile(project.file(), model::OpenProjectOptions());
            project.navigator.newProject(velmarCore::NewProjectOptions());
            savedAgain = project.navigator.saveProjectWait(0, false, false, project.file());
        };
        // The save calls message() from within its own run, which places the four calls in the
        // middle of it.
        project.navigator.setProgress(&intruder);
        QVERIFY(project.save());
        // The intruder is declared after the project and is destroyed before it, so the navigator
        // gets the fixture's progress back here.
        project.navigator.setProgress(&project.progress);
        QVERIFY(!closed);
        QCOMPARE(opened.code, int(velmarCore::NavigatorProject::SavingBusy));
        QCOMPARE(opened.message(), QStringLiteral("Project saving is in progress!"));
        QVERIFY(!savedAgain);
        QVERIFY(intruder.errors.contains(QStringLiteral("Project saving is in progress!")));

        // The same call that was refused during the save succeeds now, which shows that the saving
        // status has ended.
        QVERIFY(project.navigator.closeProject(false));
        QCOMPARE(
            project.navigator.readProjectFile(project.file(), model::OpenProjectOptions()).code, 1);
        const QList<domainGeometry3D::Model*> models = project.geometry()->getGeometricModels();
        QCOMPARE(models.size(), 1);
        // An equal number of objects after reading shows that the disturbed save wrote the whole
        // model.
        QCOMPARE(models.first()->getRepository()->getObjects().size(), objects);
    }

    void busyNavigatorDoesNotSave()
    {
        SaveFixture project;
        // Until endOpening() the navigator counts as busy, and a save is refused and writes
        // nothing. The two calls belong together.
        project.navigator.beginOpening();
        QVERIFY(!project.save());
        project.navigator.endOpening();
        QVERIFY(!QFile::exists(project.file(QStringLiteral("P.pfs"))));
    }

    void saveBeforeCloseSaves()
    {
        SaveFixture project;
        project.addModel(QStringLiteral("/imports/Bridge.ifc"));
        // The file name is passed in, so no question is needed and the call returns the success of
        // the save.
        QVERIFY(project.navigator.saveBeforeClose(project.file(QStringLiteral("P.pfs"))));
        QVERIFY(QFile::exists(project.file(QStringLiteral("Bridge.velmar.zr2"))));
        // Without a file it asks for one; cancelled, nothing is saved.
        QVERIFY(!project.navigator.saveBeforeClose(QString()));
    }
};

VELMAR_TEST(TestNavigatorSave)
#include "tst_navigatorsave.moc"
