/*
 * Exercises the list of named scripts kept by a project and the API object that shows the project
 * to a page. Table tests work on a bare ScriptingModel, while the others build a NavigatorProject
 * first and then a NavigatorProjectAPI on it, so that script calls and change signals cross from
 * one to the other. Scripts called through the page and scripts run by the table share one engine,
 * which lets a test set a global one way and read it the other. Signal tests gather what the page
 * emits in a single list and compare its order as well as its content.
 */
#include <navigator/navigatorproject.h>
#include <navigator/scriptingmodel.h>
#include <projectapi/navigatorprojectapi.h>
#include <projectapi/projectapi.h>

#include <domainBim/domaingeometry.h>

#include <domainBim/domains.h>

#include <model/basedbmodel.h>
#include <model/domainmask.h>
#include <model/project.h>
#include <model/scripttimelimit.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

// Collects the names in row order, so one comparison checks both which scripts are there and how
// they are arranged.
QStringList names(const velmarCore::ScriptingModel& scripts)
{
    QStringList list;
    for (const velmarCore::ScriptEntry& entry : scripts.getScripts())
        list << entry.name;
    return list;
}

} // namespace

class TestScriptingModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init before and cleanup after every data row as well as every plain test, so no
    // row starts with singletons that an earlier row changed.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Selected rows move as a block, and a block that touches the edge does not move at all.
    void moves_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("expected");
        // Row 0 cannot go up, and row 1 must not jump over it: swapping row 1 alone would give b,
        // a, c, d.
        QTest::newRow("up with the top row stays")
            << true << QList<int> {0, 1} << QStringList {"a", "b", "c", "d"};
        QTest::newRow("up with row 2")
            << true << QList<int> {2} << QStringList {"a", "c", "b", "d"};
        QTest::newRow("down with the last row stays")
            << false << QList<int> {3} << QStringList {"a", "b", "c", "d"};
        // b and c each go down one place and d ends above them. Swapping row 1 first and row 2
        // next would carry b along twice and give a, c, d, b, so the order in which rows are
        // handled matters.
        QTest::newRow("down with rows 1 and 2")
            << false << QList<int> {1, 2} << QStringList {"a", "d", "b", "c"};
    }

    void moves()
    {
        QFETCH(bool, up);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, expected);
        velmarCore::ScriptingModel scripts(nullptr);
        for (const char* name : {"a", "b", "c", "d"})
            scripts.appendScript(QString(), QString::fromLatin1(name));
        // Indexes are made after the last append, so they refer to rows of the finished list.
        QModelIndexList indexes;
        for (int row : rows)
            indexes << scripts.index(row, 0);
        if (up)
            scripts.moveUp(indexes);
        else
            scripts.moveDown(indexes);
        QCOMPARE(names(scripts), expected);
    }

    void editingAndSorting()
    {
        velmarCore::ScriptingModel scripts(nullptr);
        for (const char* name : {"b", "B", "a"})
            scripts.appendScript(QString(), QString::fromLatin1(name));
        // The spy is attached once the rows are filled, so its count covers the edits alone.
        QSignalSpy changed(&scripts, &QAbstractItemModel::dataChanged);
        // Setting the name a row already has counts as success but emits nothing.
        QVERIFY(scripts.setData(scripts.index(0, 0), QStringLiteral("b")));
        QCOMPARE(changed.count(), 0);
        // Only the role differs from an ordinary edit here: setData defaults to Qt::EditRole, and
        // a write under the display role is refused.
        QVERIFY(!scripts.setData(scripts.index(0, 0), QStringLiteral("x"), Qt::DisplayRole));
        QVERIFY(scripts.setData(scripts.index(0, 0), QStringLiteral("c")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(scripts.flags(scripts.index(0, 0)) & Qt::ItemIsEditable);
        // All three scripts have empty code, and sorting by column 1 must leave them in the order
        // they had, with the edited name first.
        scripts.sort(1);
        QCOMPARE(names(scripts), QStringList({"c", "B", "a"}));
        // Names sort by character code, so the capital B (66) comes before a (97) and c (99).
        scripts.sort(0);
        QCOMPARE(names(scripts), QStringList({"B", "a", "c"}));
        // The list is now B, a, c, a. The lookup must return the first match, row 1 and not row 3,
        // as a pointer to the entry the model itself holds. It also respects case, so "A" finds
        // nothing.
        scripts.appendScript(QStringLiteral("1"), QStringLiteral("a"));
        QCOMPARE(scripts.findScriptByName(QStringLiteral("a")), &scripts.getScripts().at(1));
        QVERIFY(!scripts.findScriptByName(QStringLiteral("A")));
    }

    void callingByName_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<QStringList>("lines");
        // The prefix runs ahead of the script in the same scope: n is 5 when the code is
        // evaluated, which gives 10.
        QTest::newRow("a prefix hands values over")
            << "var n = 5;"
            << "n * 2" << QVariant(10) << QStringList {"10"};
        // The fault is on the script's own second line, and the empty prefix must not shift that
        // number. The caller gets one joined string, while the progress receives the same message
        // in three pieces.
        QTest::newRow("a throwing script names its line")
            << ""
            << "var a = 1;\nnope();"
            << QVariant(
                   "ERROR:uncaught exception at line 2: ReferenceError: Can't find variable: nope")
            << QStringList {"ERROR", "uncaught exception at line 2",
                   ": ReferenceError: Can't find variable: nope"};
        QTest::newRow("a script that never ends is stopped")
            << ""
            << "while (true) {}" << QVariant("ERROR:timed out")
            << QStringList {"ERROR", "timed out"};
    }

    // A page runs a table script in the table's engine; its lines go to the page's progress.
    void callingByName()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, code);
        QFETCH(QVariant, result);
        QFETCH(QStringList, lines);
        // The limit is static, not tied to a project, and is set before any script runs. A small
        // value lets the endless loop end soon.
        model::ScriptTimeLimit::setLimit(50);
        velmarCore::NavigatorProject navigator;
        navigator.getScriptingModel().appendScript(code, QStringLiteral("s"));
        velmarCore::NavigatorProjectAPI page(&navigator);
        testSupport::RecordingProgress progress;
        // The page is given a pointer to a local object that is destroyed before the page is,
        // which is why the test takes it back at the end.
        page.setProgress(&progress);
        // Both sides are compared as text, so 10 matches whether the engine hands back an integer
        // or a floating-point number.
        QCOMPARE(page.callScriptByName(QStringLiteral("s"), prefix).toString(), result.toString());
        QCOMPARE(progress.errors, lines);
        QCOMPARE(page.callScriptByName(QStringLiteral("none")).toString(),
            QStringLiteral("ERROR: Script does not exist."));
        page.removeProgress(&progress);
    }

    // Globals a called script sets stay in the table's engine, where the table's API is.
    void calledScriptsShareTheTablesEngine()
    {
        // The script assigns kept without var, which makes it a global. Reading it back through
        // the table's own runScript proves that the page did not use an engine of its own.
        velmarCore::NavigatorProject navigator;
        navigator.getScriptingModel().appendScript(
            QStringLiteral("kept = typeof velmarAPI.showViewpoint; kept"), QStringLiteral("s"));
        velmarCore::NavigatorProjectAPI page(&navigator);
        QCOMPARE(page.callScriptByName(QStringLiteral("s")).toString(), QStringLiteral("function"));
        int status = 0;
        QCOMPARE(navigator.getScriptingModel().runScript(QStringLiteral("kept"), status).toString(),
            QStringLiteral("function"));
        // runScript reports through this argument: 1 after a run that finished, -1 after one that
        // was stopped. Starting from 0 shows that the call wrote it.
        QCOMPARE(status, 1);
    }

    // A run stopped at a limit leaves nothing behind: the globals it made go, and the runs after
    // it are stopped at the same bound; the globals of the runs before stay.
    void stoppedRunLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("answer");
        // Each join yields 99,999 × 8 = 799,992 characters, so at one byte per character about 84
        // strings pass 67,108,864 bytes.
        QTest::newRow("past the memory limit")
            << "var a = []; while (true) { a.push(new Array(100000).join('xxxxxxxx')); }"
            << "ERROR:stopped: it used more than 64 MB of memory";
        // Twenty such strings come to about 16 million characters, which stays below the memory
        // limit even at two bytes each. The run therefore holds a good deal of memory when the
        // time limit ends it.
        QTest::newRow("past the time limit")
            << "var a = []; for (var i = 0; i < 20; ++i)"
               " a.push(new Array(100000).join('xxxxxxxx')); while (true) {}"
            << "ERROR:timed out";
    }
    void stoppedRunLeavesNothingBehind()
    {
        QFETCH(QString, code);
        QFETCH(QString, answer);
        // The time limit must leave the first row enough time to reach its memory limit, or that
        // row would answer "timed out" instead.
        model::ScriptTimeLimit::setLimit(2000);
        model::ScriptTimeLimit::setMemoryLimit(64 * 1024 * 1024);
        velmarCore::NavigatorProject navigator;
        velmarCore::ScriptingModel& table = navigator.getScriptingModel();
        int status = 0;
        table.runScript(QStringLiteral("var before = 'kept';"), status);
        QCOMPARE(table.runScript(code, status).toString(), answer);
        QCOMPARE(status, -1);
        // typeof gives "undefined" for a name that does not exist instead of throwing, so the
        // check still runs once the global a is gone.
        QCOMPARE(table.runScript(QStringLiteral("typeof a + ' ' + before"), status).toString(),
            QStringLiteral("undefined kept"));
        // The same code runs again to show that the limits still hold after a stop and that the
        // earlier global survives a second one.
        QCOMPARE(table.runScript(code, status).toString(), answer);
        QCOMPARE(table.runScript(QStringLiteral("typeof a + ' ' + before"), status).toString(),
            QStringLiteral("undefined kept"));
    }

    // A selection change of the schedules reaches the page once on the tick, by its domain's
    // name only.
    void selectionSignalsOnTheTick()
    {
        velmarCore::NavigatorProject navigator;
        velmarCore::NavigatorProjectAPI page(&navigator);
        QStringList heard;
        connect(&page, &velmarCore::NavigatorProjectAPI::selectionChanged, this,
            [&heard] { heard << QStringLiteral("selection"); });
        connect(&page, &velmarCore::NavigatorProjectAPI::selectionChangedByDomain, this,
            [&heard](const QString& name) { heard << name; });
        connect(&page, &velmarCore::NavigatorProjectAPI::visibilityChangedByDomain, this,
            [&heard](const QString& name) { heard << QStringLiteral("visibility ") + name; });
        model::IProject* activities = navigator.getDomainActivities()->getProject();
        // Two calls with opposite values still give a single "activities" entry, so calls made
        // before a tick are merged but do not cancel out.
        activities->setSelected(nullptr, true);
        activities->setSelected(nullptr, false);
        activities->setVisible(nullptr, true);
        activities->updateTick(0);
        QCOMPARE(heard, QStringList({"activities", "visibility activities"}));
        // The first tick used up the pending changes, so a second one without new changes adds
        // nothing.
        activities->updateTick(0);
        QCOMPARE(heard, QStringList({"activities", "visibility activities"}));
    }

    // Each domain's changes reach the page by the domain's name; only the geometry domain
    // sends the plain signals too, each before its by-domain one.
    void changeSignalsByDomain_data()
    {
        QTest::addColumn<int>("domain");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("geometry") << int(model::DomainGeometry)
                                  << QStringList({"selection", "geometry", "visibility",
                                         "visibility geometry"});
        const struct
        {
            int mask;
            const char* name;
        } others[] = {{model::DomainActivities, "activities"},
            {model::DomainProcessComponents, "pc"}, {model::DomainBuilding, "building"},
            {model::DomainDocuments, "documents"}, {model::DomainBillOfQuantities, "boq"},
            {model::DomainTypes, "type"}, {model::DomainResources, "res"}};
        // Each of these domains expects exactly two entries, selection and then visibility, both
        // carrying the short name that the page receives.
        for (const auto& other : others) {
            const QString name = QLatin1String(other.name);
            QTest::newRow(other.name)
                << other.mask << QStringList({name, QStringLiteral("visibility ") + name});
        }
    }

    void changeSignalsByDomain()
    {
        QFETCH(int, domain);
        QFETCH(QStringList, expected);
        velmarCore::NavigatorProject navigator;
        velmarCore::NavigatorProjectAPI page(&navigator);
        // All four handlers append to the same list, because separate spies would lose the order
        // between a plain signal and its by-domain partner.
        QStringList heard;
        connect(&page, &velmarCore::NavigatorProjectAPI::selectionChanged, this,
            [&heard] { heard << QStringLiteral("selection"); });
        connect(&page, &velmarCore::NavigatorProjectAPI::visibilityChanged, this,
            [&heard] { heard << QStringLiteral("visibility"); });
        connect(&page, &velmarCore::NavigatorProjectAPI::selectionChangedByDomain, this,
            [&heard](const QString& name) { heard << name; });
        connect(&page, &velmarCore::NavigatorProjectAPI::visibilityChangedByDomain, this,
            [&heard](const QString& name) { heard << QStringLiteral("visibility ") + name; });
        // A mask with a single domain must yield exactly one project. The size is checked first
        // because first() needs a list that is not empty.
        const QList<model::IProject*> projects = navigator.getProjects(domain);
        QCOMPARE(projects.size(), 1);
        // The project's finished signals are emitted directly, so this covers the forwarding alone
        // and needs no tick.
        emit projects.first()->selectionChangeFinished();
        emit projects.first()->visibilityChangeFinished();
        QCOMPARE(heard, expected);
    }

    // The end of a property database update reaches the page.
    void databaseUpdatesReachThePage()
    {
        velmarCore::NavigatorProject navigator;
        velmarCore::NavigatorProjectAPI page(&navigator);
        QSignalSpy updated(&page, &velmarCore::NavigatorProjectAPI::dataUpdated);
        model::BaseDbModel* database = navigator.getPropertyDatabaseModel();
        QVERIFY(database);
        // Qt signals are public members, so the test can raise the end of an update without
        // touching any data.
        emit database->sigUpdateFinished();
        QCOMPARE(updated.count(), 1);
    }
};

// The test class is defined in a .cpp file, so the moc output has to be included below it for its
// meta-object to be built.
VELMAR_TEST(TestScriptingModel)
#include "tst_scriptingmodel.moc"
