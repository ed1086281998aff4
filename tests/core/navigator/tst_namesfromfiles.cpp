#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>

#include <persistence/persistenceautomation.h>

#include <domainBim/automationproject.h>
#include <domainBim/domains.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/mappingapi.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetfiles.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <model/metadata.h>

#include <basic/identifiers.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

namespace {

// A project "P" in the folder "project" of a temporary folder, beside which a file
// "outside.x" stands that no route may read, and where none may write.
struct Site
{
    testSupport::TempFolder root;
    velmarCore::NavigatorProject navigator;
    testSupport::RecordingProgress progress;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config;

    Site()
    {
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        QDir(root.path()).mkpath(QStringLiteral("project"));
        root.writeFile(QStringLiteral("outside.x"), "outside");
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(basic::createId()));
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(projectFile());
        navigator.setProjectInfo(info);
    }
    ~Site()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
    }

    QString folder() const { return root.filePath(QStringLiteral("project")); }
    QString projectFile() const { return root.filePath(QStringLiteral("project/P.pfs")); }
    bool save() { return navigator.saveProjectWait(0, false, false, projectFile()); }
    // What stands beside the project folder: only "outside.x" as it was written.
    QStringList besideTheFolder() const
    {
        QStringList found;
        for (const QString& name :
            QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (name != QLatin1String("project") && name != QLatin1String("outside.x"))
                found.append(name);
        QFile outside(root.filePath(QStringLiteral("outside.x")));
        if (!outside.open(QIODevice::ReadOnly) || outside.readAll() != "outside")
            found.append(QStringLiteral("outside.x changed"));
        return found;
    }
    bool told(const QString& name) const
    {
        for (const QString& line : progress.errors + navigator.getSaveReport())
            if (line.contains(name))
                return true;
        return false;
    }
};

// A route from a name that a file stores to the file it opens or writes: the name of the file it
// took inside the project folder, or an empty text when it took none.
using Route = std::function<QString(Site&, const QString& name)>;

// The name a model or schedule is written under on a save, when that file stands in the folder.
QString writtenOnSave(Site& site, const model::MetaData& metaData)
{
    if (!site.save())
        return QString();
    const QString written = metaData.getProjectFileName();
    return QFileInfo(QDir(site.folder()).filePath(written)).isFile() ? written : QString();
}

QString modelWrittenOnSave(Site& site, const QString& name)
{
    auto* model = new domainGeometry3D::Model(basic::createId());
    model->getMetaData().setExportFileName(QStringLiteral("/imports/M.ifc"));
    model->getMetaData().setProjectFileName(name);
    model->getMetaData().setModified();
    site.navigator.addModelToGeometryProject(model);
    return writtenOnSave(site, model->getMetaData());
}

QString scheduleWrittenOnSave(Site& site, const QString& name)
{
    auto* schedule = new domainActivities::TaskModel(basic::createId(), QStringLiteral("S"));
    schedule->getMetaData().setProjectFileName(name);
    schedule->getMetaData().setModified();
    site.navigator.getDomainActivities()->getProject()->addModel(schedule);
    return writtenOnSave(site, schedule->getMetaData());
}

// A bill of quantities keeps its stored name on a save while it names a file of the folder;
// "its own name" when it was written under the short hash of its identifier instead.
QString billWrittenOnSave(Site& site, const QString& name)
{
    auto* bill = new domainWorkScope::WorkScopeModel(
        QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("B-root"));
    bill->getMetaData().setProjectFileName(name);
    bill->getMetaData().setModified();
    site.navigator.getDomainBoq()->getProject()->addModel(bill);
    const QString written = writtenOnSave(site, bill->getMetaData());
    return written == QString::number(basic::shortHash(bill->getID())) + ".modBOQ.xml"
        ? QStringLiteral("its own name")
        : written;
}

QString mappingTableOfAnAutomationFile(Site& site, const QString& name)
{
    site.root.writeFile(QStringLiteral("project/P.automation/rooms.x"),
        "Key;Name\nxs:string;xs:string\nA1;Room\n");
    site.root.writeFile(QStringLiteral("outside.x"), "Key;Name\nxs:string;xs:string\nA1;Out\n");
    const QString file = site.root.writeFile(QStringLiteral("project/P.automation/a.automation.xml"),
        "<a><mappingCSV name=\"rooms\" file=\"" + name.toUtf8() + "\"/></a>");
    domainBim::AutomationProject& automation = *site.navigator.getAutomationProject();
    automation.setProgress(&site.progress);
    domainBim::PersistenceAutomation::readFile(file, automation);
    // The test's own file is written back as it was: only a read shows, in the table.
    site.root.writeFile(QStringLiteral("outside.x"), "outside");
    return automation.getMappingAPI()->table(QStringLiteral("rooms")) ? QStringLiteral("rooms.x")
                                                                      : QString();
}

QString scriptNamedInTheScriptList(Site& site, const QString& name)
{
    site.root.writeFile(QStringLiteral("project/rooms.x"), "inside();");
    site.root.writeFile(QStringLiteral("outside.x"), "outside();");
    site.root.writeFile(QStringLiteral("project/scriptFiles.xml"),
        "<scriptFiles><file>" + name.toUtf8() + "</file></scriptFiles>");
    velmarCore::ScriptingModel& scripts = site.navigator.getScriptingModel();
    scripts.readScripts(site.folder());
    site.root.writeFile(QStringLiteral("outside.x"), "outside");
    QString taken;
    for (const velmarCore::ScriptEntry& script : scripts.getScripts())
        taken += script.code == QLatin1String("inside();") ? QStringLiteral("rooms.x")
                                                           : QStringLiteral("outside.x");
    return taken;
}

// A set kept in a file of its own, named by its parent's file, is read from the set folder
// "P.set": "rooms.x" when its content came from the set's own file there, "outside.x" when
// from the file beside the project folder.
QString setFileNamedInItsParentsFile(Site& site, const QString& name)
{
    const QByteArray setFile = "<selectionSets><container ID=\"s\" name=\"S\"><container ID=\"%1\" "
                               "name=\"%1\"/></container></selectionSets>";
    site.root.writeFile(QStringLiteral("outside.x"), QByteArray(setFile).replace("%1", "out"));
    domainGeometry3D::SelectionSetTree& sets
        = site.navigator.getDomainGeometry()->getProject()->getSelectionSets();
    domainGeometry3D::SelectionSetFiles& files = sets.getFiles();
    QXmlStreamReader reader("<container ID=\"s\" name=\"S\" fn=\"" + name + "\"/>");
    reader.readNextStartElement();
    model::IdMapping mapping;
    QHash<QString, domainGeometry3D::SmartSetContainer*> smartSets;
    int missing = 0;
    domainGeometry3D::SelectionSetsContainer* set
        = files.readSelectionSetContainer(reader, mapping, sets.getRoot(), smartSets, missing);
    if (!set)
        return QString();
    site.root.writeFile(QStringLiteral("project/P.set/")
            + files.getSelectionSetFileInfo(QStringLiteral("s")).fileName(),
        QByteArray(setFile).replace("%1", "in"));
    basic::ErrorCode result;
    files.loadSelectionSetFile(result, set, &site.progress);
    site.root.writeFile(QStringLiteral("outside.x"), "outside");
    QString taken;
    if (sets.findSelectionSet(QStringLiteral("in")))
        taken += QStringLiteral("rooms.x");
    if (sets.findSelectionSet(QStringLiteral("out")))
        taken += QStringLiteral("outside.x");
    return taken;
}

} // namespace

Q_DECLARE_METATYPE(Route)

// Every route on which a file names another file, one row for each name: one that climbs out
// of the project folder and an absolute one open or write nothing outside it and the user is
// told, a plain name inside the folder works.
class TestNamesFromFilesStayInTheirFolder : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void aNameLeavingItsFolderOpensNothing_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("told");
        // A save writes each model and schedule under a name of its own making from the stored
        // name's base, inside the folder: nothing to tell.
        struct Row
        {
            const char* route;
            Route run;
            const char* climbing;
            const char* plain;
            bool told;
        };
        const QVector<Row> rows {
            {"model written on save", modelWrittenOnSave, "outside.zr2", "rooms.zr2", false},
            {"schedule written on save", scheduleWrittenOnSave, "outside.tsxml", "rooms.tsxml",
                false},
            {"bill of quantities written on save", billWrittenOnSave, "its own name", "rooms.x",
                false},
            {"mapping table of an automation file", mappingTableOfAnAutomationFile, "", "rooms.x",
                true},
            {"script named in the script list", scriptNamedInTheScriptList, "", "rooms.x", true},
            // A name that is not one of the set's own file names gives way to its first one.
            {"set file named in its parent's set file", setFileNamedInItsParentsFile, "rooms.x",
                "rooms.x", false},
        };
        for (const Row& row : rows) {
            QTest::addRow("%s: climbing out", row.route)
                << row.run << QStringLiteral("../outside.x") << QString::fromLatin1(row.climbing)
                << row.told;
            QTest::addRow("%s: absolute", row.route)
                << row.run << QStringLiteral("<root>/outside.x")
                << QString::fromLatin1(row.climbing) << row.told;
            QTest::addRow("%s: plain", row.route)
                << row.run << QStringLiteral("rooms.x") << QString::fromLatin1(row.plain) << false;
        }
    }
    void aNameLeavingItsFolderOpensNothing()
    {
        QFETCH(Route, route);
        QFETCH(QString, name);
        QFETCH(QString, taken);
        QFETCH(bool, told);
        Site site;
        name.replace(QLatin1String("<root>"), site.root.path());

        QCOMPARE(route(site, name), taken);
        QCOMPARE(site.besideTheFolder(), QStringList());
        QVERIFY2(site.told(name) == told, qPrintable(site.progress.errors.join(QLatin1Char('\n'))));
    }
};

VELMAR_TEST(TestNamesFromFilesStayInTheirFolder)
#include "tst_namesfromfiles.moc"
