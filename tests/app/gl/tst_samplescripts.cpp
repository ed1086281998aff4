#include "../windowfixture.h"
#include "samplecopy.h"

#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/projectinfopage.h>
#include <velmarApp/scriptswidget.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <navigator/scriptingmodel.h>
#include <projectapi/navigatorprojectapi.h>

#include <model/scripttimelimit.h>

#include <testSupport/testregistry.h>

#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QtTest>

using namespace windowTests;

namespace {

QString ifcTypeOf(domainGeometry3D::Project& geometry, model::Element* element)
{
    return geometry
        .getPropertyValue(element,
            model::PropertyTypeKey(QStringLiteral("ifcType"), model::DataTypeString), false, false,
            nullptr, false, {})
        .toString();
}

// The number of the project page's row of that label, -1 when the page has no such row.
int pageCount(const QString& page, const QString& label)
{
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("(^|\\n)%1\\s+(\\d+)").arg(QRegularExpression::escape(label)))
              .match(page);
    return match.hasMatch() ? match.captured(2).toInt() : -1;
}

} // namespace

// The scripts that the sample project brings, run from the scripts window as a user runs
// them: each does what its name says on the house.
class TestSampleScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
        QSettings().remove(QStringLiteral("ProjectAPI/lastFileDialogFolder"));
    }
    void cleanup() { testSupport::resetSingletons(); }

    void eachCountSaysWhatItCounts()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        if (QTest::currentTestFailed())
            return;
        unlockTheProject();
        // The house as its IFC file holds it: 4 walls, a footing, 2 roof slabs, a stair flight,
        // a door, the site's terrain and 5 windows of 4 frame members and a pane each are its
        // 35 objects with geometry; the 4 openings are voids in the walls. The project, the
        // site, the building, the storey, the roof, the 5 windows and the model's root are its
        // 11 containers. Below the storey stand all of them but the terrain, the roof and the
        // windows.
        const int objects = 35;
        const int containers = 11;
        const int belowStorey = objects - 1 + 1 + 5;

        window.home();
        QVERIFY(window.projectInfoPage && window.projectInfoPage->isVisible());
        const QString page = window.projectInfoPage->browser()->toPlainText();
        QCOMPARE(pageCount(page, QStringLiteral("Objects with geometry")), objects);
        QCOMPARE(pageCount(page, QStringLiteral("Elements, containers included")),
            objects + containers);

        // A web form and a script ask the same interface: all elements are the page's elements,
        // containers included, and all of them are visible.
        velmarCore::NavigatorProjectAPI api(&window.getNavigator());
        QCOMPARE(api.getAllElements(QStringLiteral("geometry")).size(), objects + containers);
        QCOMPARE(api.countVisible(QStringLiteral("geometry")), objects + containers);

        window.mainMenu->ui.toolButtonScripts->click();
        ScriptsWidget* scripts = window.scriptsWindow;
        QVERIFY(scripts);
        QStringList names;
        for (const velmarCore::ScriptEntry& script :
            window.getNavigator().getScriptingModel().getScripts())
            names << script.name;
        scripts->console->clear();
        scripts->scriptList->setCurrentIndex(
            scripts->scriptList->model()->index(names.indexOf(QStringLiteral("List the storeys")), 0));
        scripts->runButton->click();
        const QString storeys = scripts->console->toPlainText();
        // The storey has no Name in the file: it is listed by the name the project gives it.
        QVERIFY2(storeys.contains(QStringLiteral("\nBuildingStorey: ")), qPrintable(storeys));
        QVERIFY2(storeys.endsWith(
                     QStringLiteral(": %1 elements below it, containers included").arg(belowStorey)),
            qPrintable(storeys));
    }

    void theSampleScriptsDoWhatTheyName()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        if (QTest::currentTestFailed())
            return;
        unlockTheProject();
        QStringList names;
        for (const velmarCore::ScriptEntry& script :
            window.getNavigator().getScriptingModel().getScripts())
            names << script.name;
        QCOMPARE(names,
            QStringList({"Add a model file...", "Colour by type", "List the storeys",
                "Reset the colours", "Select the walls"}));

        window.mainMenu->ui.toolButtonScripts->click();
        ScriptsWidget* scripts = window.scriptsWindow;
        QVERIFY(scripts);
        const auto run = [&](const QString& name) {
            scripts->console->clear();
            scripts->scriptList->setCurrentIndex(
                scripts->scriptList->model()->index(names.indexOf(name), 0));
            scripts->runButton->click();
            return scripts->console->toPlainText();
        };

        domainGeometry3D::Project& geometry
            = *window.getNavigator().getDomainGeometry()->getProject();
        QList<domainGeometry3D::GeometricElement*> elements;
        geometry.getAllGeometricElements(elements);
        QSet<model::Element*> walls;
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            if (ifcTypeOf(geometry, element).startsWith(QLatin1String("IfcWall")))
                walls.insert(element);
        }
        QVERIFY(walls.size() >= 4);

        QCOMPARE(run(QStringLiteral("Select the walls")),
            QStringLiteral("> Select the walls\nWalls selected: %1").arg(walls.size()));
        QSet<model::Element*> selected;
        geometry.getSelectedObjects(selected);
        QCOMPARE(selected, walls);

        const QString storeys = run(QStringLiteral("List the storeys"));
        QVERIFY2(storeys.contains(QRegularExpression(QStringLiteral("\n.+: [1-9][0-9]* elements below it"))),
            qPrintable(storeys));

        const QString colours = run(QStringLiteral("Colour by type"));
        QVERIFY2(colours.contains(QStringLiteral("IfcWall")), qPrintable(colours));
        domainGeometry3D::GeometricElement* wall
            = dynamic_cast<domainGeometry3D::GeometricElement*>(*walls.begin());
        QVERIFY(wall);
        QVERIFY(wall->getMaterial() != wall->getOriginalMaterial());
        run(QStringLiteral("Reset the colours"));
        QCOMPARE(wall->getMaterial(), wall->getOriginalMaterial());

        // A model file joins the project through the file dialog and the format's import. The
        // dialog offers the formats read and starts in the project's folder, then in the
        // folder of the file chosen last; the project page counts the new model at once.
        window.home();
        QVERIFY(window.projectInfoPage && window.projectInfoPage->isVisible());
        const int models = geometry.getGeometricModels().size();
        const int listed
            = pageCount(window.projectInfoPage->browser()->toPlainText(), QStringLiteral("Models"));
        QVERIFY(listed > 0);
        fixture.prompts.enqueue(QString()); // cancelled
        QCOMPARE(run(QStringLiteral("Add a model file...")),
            QStringLiteral("> Add a model file...\nNo file chosen."));
        QCOMPARE(fixture.prompts.openFolders().value(0),
            window.getNavigator().getProjectDirectory());
        const QString filter = fixture.prompts.openFilters().value(0);
        for (const char* pattern : {"*.ifc", "*.obj", "*.dxf", "*.e57", "*.gml", "*.mpp", "*.x83",
                 "*.xml"})
            QVERIFY2(filter.contains(QLatin1String(pattern)), qPrintable(filter));
        const QString obj
            = QFINDTESTDATA("../../data/formats/mesh/samples/obj/cornell_box/cornell_box.obj");
        QVERIFY(!obj.isEmpty());
        fixture.prompts.enqueue(obj);
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        const QString added = run(QStringLiteral("Add a model file..."));
        QVERIFY2(added.contains(QStringLiteral("Added [%1] as the model OBJ [cornell_box.obj].")
                                    .arg(obj)),
            qPrintable(added));
        QCOMPARE(geometry.getGeometricModels().size(), models + 1);
        QCOMPARE(pageCount(window.projectInfoPage->browser()->toPlainText(), QStringLiteral("Models")),
            listed + 1);
        fixture.prompts.enqueue(QString());
        run(QStringLiteral("Add a model file..."));
        QCOMPARE(fixture.prompts.openFolders().value(2), QFileInfo(obj).absolutePath());
    }

    // A user who thinks in the file dialog and in the import dialog longer than the scripts'
    // time limit gets the model; a script that never ends is still stopped there, and runs
    // again when the user asks.
    void aUserWhoThinksInTheDialogsGetsTheModel()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        if (QTest::currentTestFailed())
            return;
        unlockTheProject();
        // Short enough for the user's thinking to pass it, long enough for the import itself
        // under a sanitizer on a loaded machine.
        model::ScriptTimeLimit::setLimit(1000);
        velmarCore::ScriptingModel& scripts = window.getNavigator().getScriptingModel();
        // The count lives in a global of a run before: what the stopped run made itself goes.
        int status = 0;
        scripts.runScript(QStringLiteral("var runs = 0;"), status);
        scripts.appendScript(
            QStringLiteral("runs = runs + 1; if (runs == 1) while (true) {}; 'run ' + runs"),
            QStringLiteral("Endless at first"));
        window.mainMenu->ui.toolButtonScripts->click();
        ScriptsWidget* widget = window.scriptsWindow;
        QVERIFY(widget);
        const auto run = [&](const QString& name) {
            widget->console->clear();
            for (int row = 0; row < scripts.rowCount(); ++row) {
                if (scripts.getScripts().at(row).name == name)
                    widget->scriptList->setCurrentIndex(scripts.index(row, 0));
            }
            widget->runButton->click();
            return widget->console->toPlainText();
        };
        domainGeometry3D::Project& geometry
            = *window.getNavigator().getDomainGeometry()->getProject();
        const int models = geometry.getGeometricModels().size();
        const QString obj
            = QFINDTESTDATA("../../data/formats/mesh/samples/obj/cornell_box/cornell_box.obj");
        QVERIFY(!obj.isEmpty());
        fixture.prompts.setThinkingTime(1500);
        fixture.prompts.enqueue(obj);
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("pushButtonOpen"), true}});
        // The box, 556 units across and taken as metres, is told where it overlaps the house.
        const QString added = run(QStringLiteral("Add a model file..."));
        QVERIFY2(added.startsWith(QStringLiteral(
                     "> Add a model file...\nModel Placement: The model 'OBJ [cornell_box.obj]' "
                     "overlaps the model 'IFC Model [IfcOpenHouse_IFC4.ifc]'")),
            qPrintable(added));
        QVERIFY2(added.endsWith(
                     QStringLiteral("\nAdded [%1] as the model OBJ [cornell_box.obj].").arg(obj)),
            qPrintable(added));
        QCOMPARE(geometry.getGeometricModels().size(), models + 1);
        fixture.prompts.setThinkingTime(0);

        const QString stopped = run(QStringLiteral("Endless at first"));
        QVERIFY2(stopped.contains(QStringLiteral("timed out")), qPrintable(stopped));
        QCOMPARE(
            run(QStringLiteral("Endless at first")), QStringLiteral("> Endless at first\nrun 2"));
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
    }

    // A failed export that a script starts answers the script with its error at once; the
    // window shows the same message without holding the script.
    void failedExportsAnswerTheScriptWithoutWaiting_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("notice");
        QTest::newRow("SketchUp file that cannot be written")
            << "velmarAPI.exportModels(['%1'], '/nonexistent/folder/house.skp')"
            << "Something went wrong. Export fails.";
        QTest::newRow("properties without a database")
            << "velmarAPI.exportPropertiesToDb('%1')"
            << "Export to Database: The project is not connected to a database.";
    }
    void failedExportsAnswerTheScriptWithoutWaiting()
    {
        QFETCH(QString, call);
        QFETCH(QString, notice);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        if (QTest::currentTestFailed())
            return;
        unlockTheProject();
        domainGeometry3D::Project& geometry
            = *window.getNavigator().getDomainGeometry()->getProject();
        QVERIFY(!geometry.getGeometricModels().isEmpty());
        velmarCore::ScriptingModel& scripts = window.getNavigator().getScriptingModel();
        scripts.appendScript(
            call.arg(geometry.getGeometricModels().first()->getID()), QStringLiteral("Export"));
        window.mainMenu->ui.toolButtonScripts->click();
        ScriptsWidget* widget = window.scriptsWindow;
        QVERIFY(widget);
        widget->scriptList->setCurrentIndex(scripts.index(scripts.rowCount() - 1, 0));
        widget->console->clear();
        widget->runButton->click();
        const QString console = widget->console->toPlainText();
        QVERIFY2(console.contains(notice), qPrintable(console));
        // The script's answer, the export's negative code, follows the message.
        QVERIFY2(QRegularExpression(QStringLiteral("\n-[0-9]+$")).match(console).hasMatch(),
            qPrintable(console));
        QCOMPARE(fixture.prompts.notices().size(), 1);
        QVERIFY2(fixture.prompts.notices().first().contains(notice),
            qPrintable(fixture.prompts.notices().first()));
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
    }
};

VELMAR_TEST(TestSampleScripts)

#include "tst_samplescripts.moc"
