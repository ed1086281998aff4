#include <velmarApp/addressbarwidget.h>
#include <velmarApp/closeprojectwidget.h>
#include <velmarApp/commentswidget.h>
#include <velmarApp/datasheetwidget.h>
#include <velmarApp/mainmenuwidget.h>
#include <velmarApp/objecttablewidget.h>
#include <velmarApp/projectinfopage.h>
#include <velmarApp/projectlistwidget.h>
#include <velmarApp/projectmenuwidget.h>
#include <velmarApp/redlinesettingswidget.h>
#include <velmarApp/saveprojectwidget.h>
#include <velmarApp/saveviewpointwidget.h>
#include <velmarApp/scriptswidget.h>
#include <velmarApp/sectionwidget.h>
#include <velmarApp/sensorcontrol.h>
#include <velmarApp/startoptions.h>
#include <velmarApp/velmarzenta.h>
#include <velmarApp/viewpointslistwidget.h>
#include <velmarApp/webformswidget.h>

#include "windowfixture.h"

#include "../core/navigator/testwebserver.h"

#include <navigator/createobjecthandlerzenta.h>
#include <navigator/openprojectfromurlwidget.h>
#include <navigator/scriptingmodel.h>
#include <projectapi/projectapi.h>
#include <projectapi/remote.h>
#include <viewpoints/viewpointmodel.h>

#include <domainBim/domaingeometry.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainClashDetectionGui/clashdetectionwidget.h>

#include <domainGeometry3DGL/legendpaintermms.h>
#include <domainGeometry3DGL/measurehandler.h>
#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <basic/identifiers.h>
#include <basic/scriptedcall.h>
#include <basicGui/promptservice.h>

#include <model/contentgate.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>

#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_selecthandler.h>
#include <xqtgl/xqglwidgethandlertouchselect.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTouchDevice>
#include <QtTest>

#include <cmath>

#include <unistd.h>

using namespace windowTests;

class TestStartOptions : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("gps");
        QTest::addColumn<QString>("project");
        QTest::newRow("none") << QStringList() << true << false << false << QString();
        QTest::newRow("options in any case") << QStringList {"-GPS", "-Debug", "-NoFullScreen"}
                                             << false << true << true << QString();
        QTest::newRow("last project wins")
            << QStringList {"/p/A.pfs", "-gps", "/p/B.pfs"} << true << false << true << "/p/B.pfs";
        QTest::newRow("project kept as written")
            << QStringList {"/P/Mixed Case.PFS"} << true << false << false << "/P/Mixed Case.PFS";
        QTest::newRow("nocompass is no project")
            << QStringList {"-NOCOMPASS"} << true << false << false << QString();
        QTest::newRow("web address is a project argument")
            << QStringList {"https://host/p.zra"} << true << false << false << "https://host/p.zra";
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        const StartOptions options = parseStartOptions(arguments);
        QTEST(options.fullScreen, "fullScreen");
        QTEST(options.debug, "debug");
        QTEST(options.gps, "gps");
        QTEST(options.projectArgument, "project");
    }

    void layoutModeSwitchesAbove1400()
    {
        QCOMPARE(layoutModeForDesktopWidth(1400), 1);
        QCOMPARE(layoutModeForDesktopWidth(1401), 2);
    }
};

class TestVelmarZentaWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
        // Windows with gps read sensors that never open.
        velmarZenta::setSensorControlFactory(
            [] { return new SensorControl(nullptr, nullptr, nullptr); });
    }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionReportsItsStepsInOrder_data()
    {
        QTest::addColumn<bool>("gps");
        QTest::addColumn<QStringList>("expected");
        const QStringList head {"0 - Init ...", "1 - Setup Graphics ...", "2 - Setup Dialogs ...",
            "3 - Setup WebForms ...", "4 - Setup App ...", "5 - Restore Settings ..."};
        QTest::newRow("without gps") << false << head + QStringList {"Application initialised."};
        QTest::newRow("with gps") << true
                                  << head
                + QStringList {"6 - Setup Sensors ...", "Application initialised."};
    }
    void constructionReportsItsStepsInOrder()
    {
        QFETCH(bool, gps);
        PageFolder pages;
        QLabel label;
        QStringList lines;
        // Each line resizes the label to its text; the recorder notes the texts as they come.
        struct Recorder : QObject
        {
            QLabel* label;
            QStringList* lines;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Resize && !label->text().isEmpty()
                    && (lines->isEmpty() || lines->last() != label->text()))
                    lines->append(label->text());
                return false;
            }
        } recorder;
        recorder.label = &label;
        recorder.lines = &lines;
        label.installEventFilter(&recorder);
        label.show();
        {
            velmarZenta window(testConfig(), gps, &label);
            QCOMPARE(label.text(), QStringLiteral("Application initialised."));
        }
        QTEST(lines, "expected");
    }

    void startsInSelectModeOnTheStartPage()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        QCOMPARE(window.panelState(), 1);
        QVERIFY(qobject_cast<xqtgl::xQGLWidgetHandlerTouchSelect*>(window.getTouchHandler()));
        QCOMPARE(window.getGLWidget()->currentHandler(), window.getTouchHandler());
        QVERIFY(window.getGLWidget()->testAttribute(Qt::WA_AcceptTouchEvents));
        QVERIFY(window.ui.toolButtonShowOrbit->isChecked());
        QCOMPARE(window.getNavigator().progress(), static_cast<basic::IProgress*>(&window));
        settle();
        QCOMPARE(window.getGLWidget()->pos(), QPoint(4000, 0));
        QCOMPARE(window.projectListPage->pos(), QPoint(0, window.addressBar->height()));
    }

    // The header's tools make the view measure and cut and open the transform panel; an
    // applied colour scheme gets its legend.
    void toolsSwitchTheViewIntoMeasuringCuttingAndTransforming()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        xqtgl::xQGLWidget* view = window.getGLWidget();
        const auto button = [&window](const char* name) {
            return window.findChild<QToolButton*>(QLatin1String(name));
        };
        button("toolButtonMeasure")->click();
        QCOMPARE(view->navigationMode(), QStringLiteral("measure3DGL"));
        QVERIFY(button("toolButtonMeasure")->isChecked());
        // Every kind of measuring is in the tool's menu; the one chosen stays for the next
        // click.
        QMenu* kinds = button("toolButtonMeasure")->menu();
        QVERIFY(kinds);
        QCOMPARE(kinds->actions().size(), 6);
        for (int kind = 1; kind <= 6; ++kind) {
            const QString word = domainGeometry3DGL::MeasureHandler::wordOfMode(kind);
            QAction* action = kinds->findChild<QAction*>(QStringLiteral("measure_") + word);
            QVERIFY2(action, qPrintable(word));
            action->trigger();
            auto* tool = dynamic_cast<domainGeometry3DGL::MeasureHandler*>(view->currentHandler());
            QVERIFY(tool);
            QCOMPARE(tool->measureMode(), kind);
        }
        // Pressed while measuring, the button ends the measuring; pressed again it measures
        // with the kind chosen last.
        button("toolButtonMeasure")->click();
        QVERIFY(!dynamic_cast<domainGeometry3DGL::MeasureHandler*>(view->currentHandler()));
        QVERIFY(!button("toolButtonMeasure")->isChecked());
        button("toolButtonMeasure")->click();
        auto* measuring = dynamic_cast<domainGeometry3DGL::MeasureHandler*>(view->currentHandler());
        QVERIFY(measuring);
        QCOMPARE(measuring->measureMode(), int(domainGeometry3DGL::MeasureHandler::Distance));
        QVERIFY(button("toolButtonMeasure")->isChecked());
        button("toolButtonCutting")->click();
        QCOMPARE(view->navigationMode(), QStringLiteral("cutting"));
        QVERIFY(!button("toolButtonMeasure")->isChecked());
        button("toolButtonTransform")->click();
        QWidget* panel = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<domainGeometry3DGui::ScaleTranslateRotateWidget*>(top))
                panel = top;
        }
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(panel->parentWidget(), &window);
        QCOMPARE(panel->windowType(), Qt::Tool);
        // With nothing selected the panel says what it would move.
        auto* target = panel->findChild<QLabel*>(QStringLiteral("labelRC"));
        QVERIFY(target && target->text().startsWith(QStringLiteral("Nothing to move")));
        for (QToolButton* tool : panel->findChildren<QToolButton*>())
            QVERIFY2(!tool->text().isEmpty(), qPrintable(tool->objectName()));
        // Its button pressed again closes it.
        button("toolButtonTransform")->click();
        QVERIFY(!panel->isVisible());

        domainGeometry3D::ColorSchemeModel& schemes
            = window.getNavigator().getDomainGeometry()->getProject()->getColorSchemeModel();
        const auto legends = [view]() {
            int count = 0;
            for (xqtgl::IPainter* painter : view->getPostPainterList())
                count += dynamic_cast<domainGeometry3DGL::LegendPainterMMS*>(painter) ? 1 : 0;
            return count;
        };
        schemes.addColorScheme(QStringLiteral("Fire rating"), true);
        QCOMPARE(legends(), 1);
        schemes.removeColorScheme(QStringLiteral("Fire rating"));
        QCOMPARE(legends(), 0);
    }

    void withGpsTheStartPageSortsByLastOpening()
    {
        PageFolder pages;
        QSettings().setValue(settingsKey,
            QStringList({"/p/A.pfs##2024-03-01T10:00:00", "/p/B.pfs##2024-03-02T10:00:00"}));
        velmarZenta window(testConfig(), true, nullptr);
        ProjectListModel& list = window.getProjectListModel();
        QCOMPARE(
            list.data(list.index(0), ProjectListModel::NameRole).toString(), QStringLiteral("B"));
    }

    void progressLinesGoToTheStatusLine()
    {
        WindowFixture fixture;
        fixture.window.getNavigator().progressMessage(QStringLiteral("Reading Activities ..."));
        QCOMPARE(fixture.window.ui.labelProgress->text(), QStringLiteral("Reading Activities ..."));
        fixture.window.status(QStringLiteral("busy"));
        QCOMPARE(fixture.window.ui.labelProgress->text(), QStringLiteral("busy"));
        fixture.window.error(QStringLiteral("Error opening file [x]"));
        QCOMPARE(fixture.window.ui.labelProgress->text(), QStringLiteral("Error opening file [x]"));
        QVERIFY(!fixture.window.isCanceled());
    }

    // The keyboard buttons of the address bar and of the save-viewpoint dialog start the
    // keyboard program of the configuration with its arguments, else the first Debian keyboard
    // on the PATH; when none is installed the user hears so. The stand-ins on a private PATH
    // write down how they were started.
    void keyboardButtonsStartTheConfiguredKeyboard_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("refusal");
        const QStringList arguments {QStringLiteral("--layout"), QStringLiteral("Compact; x")};
        QTest::newRow("configured with its arguments")
            << "standin-keyboard" << arguments << QStringList {"onboard", "standin-keyboard"}
            << "standin-keyboard|--layout|Compact; x" << QString();
        QTest::newRow("configured by its path") << "$PATH/standin-keyboard" << arguments
                                                << QStringList {"standin-keyboard"}
                                                << "standin-keyboard|--layout|Compact; x"
                                                << QString();
        QTest::newRow("Debian's first by default")
            << QString() << QStringList() << QStringList {"xvkbd", "matchbox-keyboard"}
            << "matchbox-keyboard" << QString();
        QTest::newRow("none installed")
            << QString() << QStringList() << QStringList() << QString()
            << "No on-screen keyboard is installed. Install one of onboard, matchbox-keyboard, "
               "xvkbd, or name the keyboard program in the configuration.";
        QTest::newRow("configured one missing")
            << "florence" << arguments << QStringList {"onboard"} << QString()
            << "The on-screen keyboard \"florence\" named in the configuration is not installed.";
    }
    void keyboardButtonsStartTheConfiguredKeyboard()
    {
        QFETCH(QString, configured);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, installed);
        QFETCH(QString, started);
        QFETCH(QString, refusal);
        testSupport::TempFolder bin;
        for (const QString& name : installed) {
            const QString path = bin.writeFile(name,
                "#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$@\" > \"$0.started\"\n");
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray previousPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        PageFolder pages;
        testSupport::ScopedPrompts prompts;
        velmarCore::AppConfig config = testConfig();
        config.screenKeyboardProgram = QString(configured).replace("$PATH", bin.path());
        config.screenKeyboardArguments = arguments;
        velmarZenta window(config, false, nullptr);
        window.saveViewpoint();
        SaveViewpointWidget* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<SaveViewpointWidget*>(widget))
                dialog = found;
        QVERIFY(dialog);
        for (QToolButton* button : {window.addressBar->ui.toolButtonOSK, dialog->ui.toolButtonOSK}) {
            button->click();
            const QString record = bin.filePath(started.section('|', 0, 0) + ".started");
            if (!started.isEmpty()) {
                QTRY_VERIFY(QFileInfo(record).size() > 0);
                QTRY_COMPARE(testSupport::readFile(record).trimmed().split('\n'),
                    started.toUtf8().split('|'));
                QVERIFY(QFile::remove(record));
            }
        }
        dialog->hide();
        qputenv("PATH", previousPath);
        const QStringList refusals = refusal.isEmpty() ? QStringList() : QStringList {refusal, refusal};
        QCOMPARE(prompts.askedTexts(), refusals);
        QCOMPARE(QDir(bin.path()).entryList({"*.started"}), QStringList());
    }

    // The keyboard toggles: a second press closes the keyboard the first one started, a third
    // starts one again, and never two stand at once. The stand-in counts its starts and runs
    // until it is told to end.
    void aSecondPressClosesTheKeyboard()
    {
        testSupport::TempFolder bin;
        const QString keyboard = bin.writeFile(QStringLiteral("standin-keyboard"),
            "#!/bin/sh\necho start >> \"$0.starts\"\ntrap 'rm -f \"$0.running\"; exit 0' TERM\n"
            "touch \"$0.running\"\nfor i in $(seq 600); do sleep 0.1; done\n");
        QFile::setPermissions(keyboard, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString starts = keyboard + QStringLiteral(".starts");
        const QString running = keyboard + QStringLiteral(".running");
        PageFolder pages;
        testSupport::ScopedPrompts prompts;
        velmarCore::AppConfig config = testConfig();
        config.screenKeyboardProgram = keyboard;
        velmarZenta window(config, false, nullptr);
        QToolButton* button = window.addressBar->ui.toolButtonOSK;
        const auto startCount = [&starts] {
            return testSupport::readFile(starts).count("start");
        };
        button->click();
        QTRY_VERIFY(QFileInfo::exists(running));
        button->click();
        QTRY_VERIFY(!QFileInfo::exists(running));
        QCOMPARE(startCount(), 1);
        button->click();
        QTRY_VERIFY(QFileInfo::exists(running));
        QCOMPARE(startCount(), 2);
        button->click();
        QTRY_VERIFY(!QFileInfo::exists(running));
        QCOMPARE(startCount(), 2);
        QCOMPARE(prompts.askedTexts(), QStringList());
    }

    void recentProjectsSurviveARestartButNotThePosition()
    {
        PageFolder pages;
        const QStringList entries {QStringLiteral("/p/A.pfs##2024-03-01T10:00:00"),
            QStringLiteral("/p/B.pfs##2024-03-02T11:30:00")};
        {
            velmarZenta first(testConfig(), false, nullptr);
            first.getProjectListModel().addProjects(entries);
            first.saveSettingsOnQuit();
        }
        QSettings settings;
        QCOMPARE(settings.value(settingsKey).toStringList(), entries);
        QVERIFY(settings.contains(QStringLiteral("lorquist-velmarZenta/lastLat")));
        velmarZenta second(testConfig(), false, nullptr);
        QCOMPARE(second.getProjectListModel().getProjectEntries(), entries);
    }
};

class TestVelmarZentaPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void openingSlidesTheProjectViewIn()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        QCOMPARE(window.getGLWidget()->pos(), QPoint(0, 0));
        QCOMPARE(window.projectListPage->pos(), QPoint(-4000, window.addressBar->height()));
        QCOMPARE(window.addressBar->pos(), QPoint(0, -window.addressBar->height()));
        QCOMPARE(window.mainMenu->pos(), QPoint(0, 0));
        // The window opens the web-form page, which slides the side panel in.
        QCOMPARE(window.panelState(), 3);
        QCOMPARE(window.sidePanel->pos(), QPoint(0, 0));
    }

    void sidePagesSlideTheSidePanelInAndOut()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        window.onViewpointsClicked();
        settle();
        QCOMPARE(window.panelState(), 3);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.viewpointsPanel));
        QCOMPARE(window.sidePanel->pos(), QPoint(0, 0));
        window.transform_State2ToObjectInfo();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.quickInfoPanel));
    }

    // The viewpoint page writes the current viewpoint into a BCF archive and reads one back.
    void viewpointPageExportsAndImportsBcf()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        xqtgl::xQGLViewModel* viewpoints = window.getNavigator().getViewPointModel();
        const QString id = QStringLiteral("a1b2c3d4-0000-4000-8000-0000000000aa");
        auto* viewpoint = new xqtgl::xQGLView(id, QStringLiteral("me"), QDateTime());
        viewpoint->setName(QStringLiteral("Roof"));
        viewpoints->addViewpoint(0, viewpoint);
        viewpoints->resetModel();

        const QString archive = fixture.projects.filePath(QStringLiteral("roof"));
        fixture.prompts.enqueue(archive);
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        window.viewpointsPanel->ui.toolButtonExportBcf->click();
        QVERIFY(QFileInfo::exists(archive + QStringLiteral(".bcf")));

        viewpoints->removeViewpoints({viewpoint});
        fixture.prompts.enqueue(archive + QStringLiteral(".bcf"));
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        window.viewpointsPanel->ui.toolButtonImportBcf->click();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(fixture.prompts.askedTitles(),
            QStringList({"BCF Export Viewpoints", "BCF Export Viewpoints", "BCF Import Viewpoints",
                "BCF Import Viewpoints"}));
        const xqtgl::xQGLView* imported = viewpoints->getViewpointById(id);
        QVERIFY(imported);
        QCOMPARE(imported->name, QStringLiteral("Roof"));
        QVERIFY(window.isViewpointsModified());
        QVERIFY2(fixture.prompts.askedTexts().last().contains(
                     QStringLiteral("1 topic with 1 viewpoint imported: 1 added, 0 already")),
            qPrintable(fixture.prompts.askedTexts().last()));

        // The archive again: its topic is the project's viewpoint, which it updates in place,
        // and the message says so instead of seeming to have brought nothing.
        fixture.prompts.clear();
        fixture.prompts.enqueue(archive + QStringLiteral(".bcf"));
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        window.viewpointsPanel->ui.toolButtonImportBcf->click();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(viewpoints->getViewpoints().size(), 1);
        QVERIFY2(
            fixture.prompts.askedTexts().last().contains(QStringLiteral(
                "1 topic with 1 viewpoint imported: 0 added, 1 already in the project updated.")),
            qPrintable(fixture.prompts.askedTexts().last()));
    }

    // With several viewpoints the export asks whether the current one goes alone, and it
    // proposes a file named after what it writes.
    void bcfExportAsksCurrentOrAll()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        xqtgl::xQGLViewModel* viewpoints = window.getNavigator().getViewPointModel();
        const QStringList ids = {QStringLiteral("a1b2c3d4-0000-4000-8000-0000000000b1"),
            QStringLiteral("a1b2c3d4-0000-4000-8000-0000000000b2")};
        const QStringList names = {QStringLiteral("Roof"), QStringLiteral("Hall")};
        for (int i = 0; i < ids.size(); ++i) {
            auto* viewpoint = new xqtgl::xQGLView(ids.at(i), QStringLiteral("me"), QDateTime());
            viewpoint->setName(names.at(i));
            viewpoints->addViewpoint(0, viewpoint);
        }
        viewpoints->resetModel();
        window.viewpointList().showViewpoint(0);
        const QString current = viewpoints->getViewpoints().first()->name;

        // The question's buttons say what they export.
        QStringList buttons;
        QTimer::singleShot(0, [&buttons] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* button : box->buttons())
                    buttons << button->text();
                box->reject();
            }
        });
        {
            basicGui::IPromptService* scripted = basicGui::setPromptService(nullptr);
            window.exportViewpointsAsBcf();
            basicGui::setPromptService(scripted);
        }
        buttons.sort();
        QCOMPARE(buttons, QStringList({"All 2 Viewpoints", "Cancel", "This Viewpoint"}));

        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("allViewpointsButton"), true}});
        fixture.prompts.enqueue(QString());
        window.exportViewpointsAsBcf();
        QVERIFY(fixture.prompts.askedTexts().first().contains(current));
        QVERIFY(fixture.prompts.proposedSaveNames().first().endsWith(QStringLiteral("/A.bcf")));

        fixture.prompts.clear();
        fixture.prompts.enqueue(QVariantMap {{QStringLiteral("thisViewpointButton"), true}});
        fixture.prompts.enqueue(QString());
        window.exportViewpointsAsBcf();
        QVERIFY(fixture.prompts.proposedSaveNames().first().endsWith(
            QLatin1Char('/') + current + QStringLiteral(".bcf")));

        // Cancelled, nothing is asked further.
        fixture.prompts.clear();
        fixture.prompts.enqueue(false);
        window.exportViewpointsAsBcf();
        QCOMPARE(fixture.prompts.askedTitles(), QStringList({"BCF Export Viewpoints"}));
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
    }

    // A viewpoint whose objects are not in the project says so on the viewpoint page.
    void viewpointPageSaysWhenObjectsAreMissing()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        xqtgl::xQGLViewModel* viewpoints = window.getNavigator().getViewPointModel();
        auto* viewpoint
            = new xqtgl::xQGLView(QStringLiteral("a1b2c3d4-0000-4000-8000-0000000000c1"),
                QStringLiteral("me"), QDateTime());
        viewpoint->setName(QStringLiteral("Topic"));
        viewpoint->getViewpointData(true)->visible.insert(QStringLiteral("not-in-this-project"));
        // Named by a received topic whose other objects are hidden by default.
        viewpoint->getViewpointData(true)->unresolved.insert(QStringLiteral("0000000000000000000000"));
        viewpoints->addViewpoint(0, viewpoint);
        viewpoints->resetModel();
        window.viewpointList().showViewpoint(0);
        QVERIFY(window.viewpointsPanel->details()->isVisibleTo(window.viewpointsPanel));
        const QString shown = window.viewpointsPanel->details()->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("2 of the 2 objects this viewpoint names are not in "
                                               "the project.")),
            qPrintable(shown));
    }

    // The main menu opens the project's scripts; a run shows its result, a throwing script
    // its line and message.
    void scriptsWindowRunsTheProjectsScripts()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        velmarCore::ScriptingModel& scripts = window.getNavigator().getScriptingModel();
        scripts.clear();
        scripts.appendScript(
            QStringLiteral("typeof velmarAPI.saveViewpoint"), QStringLiteral("api"));
        scripts.appendScript(QStringLiteral("var a = 1;\nnoSuchCall();"), QStringLiteral("broken"));
        window.mainMenu->ui.toolButtonScripts->click();
        QVERIFY(window.scriptsWindow && window.scriptsWindow->isVisible());
        QCOMPARE(window.scriptsWindow->scriptList->model()->rowCount(), 2);
        window.scriptsWindow->runButton->click();
        window.scriptsWindow->scriptList->setCurrentIndex(
            window.scriptsWindow->scriptList->model()->index(1, 0));
        window.scriptsWindow->runButton->click();
        QCOMPARE(window.scriptsWindow->console->toPlainText(),
            QStringLiteral("> api\nfunction\n> broken\nERROR\nuncaught exception at line 2\n"
                           ": ReferenceError: Can't find variable: noSuchCall"));
    }

    // Cancel on the save question that a script's opening asks is the user's choice, told as
    // one: the script ends there without an error, and the project stays open with its
    // changes.
    void aCancelledSaveQuestionEndsTheScriptAsAChoice()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString first = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QString second = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(first);
        model::ContentGate::unlock();
        window.setViewpointsModified(true);
        velmarCore::ScriptingModel& scripts = window.getNavigator().getScriptingModel();
        scripts.clear();
        scripts.appendScript(
            QStringLiteral("velmarAPI.openProject('%1', false);\n'went on'").arg(second),
            QStringLiteral("open B"));
        fixture.prompts.enqueue(QVariantMap {{"toolButtonAbort", true}});
        window.mainMenu->ui.toolButtonScripts->click();
        QVERIFY(window.scriptsWindow && window.scriptsWindow->isVisible());
        window.scriptsWindow->runButton->click();
        QCOMPARE(fixture.prompts.askedTitles().size(), 1);
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(window.scriptsWindow->console->toPlainText(),
            QStringLiteral("> open B\nOpening cancelled: the project stays open."));
        QCOMPARE(fixture.fileName(), first);
        QVERIFY(window.isViewpointsModified());
    }

    // An empty table says why Run cannot run; a script file added from the window runs and
    // is the project's to save; the window opens over the 3D view.
    void scriptsWindowAddsScriptFiles()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.getNavigator().getScriptingModel().clear();
        window.mainMenu->show();
        window.mainMenu->ui.toolButtonScripts->click();
        ScriptsWidget* scripts = window.scriptsWindow;
        QVERIFY(scripts && scripts->isVisible());
        QVERIFY(!window.mainMenu->isVisible());
        const QRect view(
            window.getGLWidget()->mapToGlobal(QPoint(0, 0)), window.getGLWidget()->size());
        QVERIFY2(view.contains(scripts->geometry()),
            qPrintable(QStringLiteral("%1,%2 in %3,%4 %5x%6")
                           .arg(scripts->x())
                           .arg(scripts->y())
                           .arg(view.x())
                           .arg(view.y())
                           .arg(view.width())
                           .arg(view.height())));

        scripts->runButton->click();
        QVERIFY(scripts->console->toPlainText().contains(QStringLiteral("no scripts")));
        QVERIFY(scripts->console->toPlainText().contains(scripts->addButton->text()));

        const QString path = fixture.projects.filePath(QStringLiteral("Count walls.js"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("6 * 7");
        }
        QVERIFY(!window.isViewpointsModified());
        fixture.prompts.enqueue(
            QStringList {path, fixture.projects.filePath(QStringLiteral("none.js"))});
        scripts->addButton->click();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(scripts->scriptList->model()->rowCount(), 1);
        QCOMPARE(
            scripts->scriptList->currentIndex().data().toString(), QStringLiteral("Count walls"));
        QVERIFY(window.isViewpointsModified());
        scripts->console->clear();
        scripts->runButton->click();
        QCOMPARE(scripts->console->toPlainText(), QStringLiteral("> Count walls\n42"));

        // "Close" hides the window; closing the project takes its runs' lines along.
        scripts->closeButton->click();
        QVERIFY(!scripts->isVisible());
        window.showScripts();
        QVERIFY(scripts->isVisible());
        window.getNavigator().closeProject(false);
        QVERIFY(!scripts->isVisible());
        QVERIFY(scripts->console->toPlainText().isEmpty());
    }

    void startToState2OnlyChangesTheState()
    {
        WindowFixture fixture;
        fixture.window.transform_StartToState2();
        settle();
        QCOMPARE(fixture.window.panelState(), 2);
        QCOMPARE(fixture.window.getGLWidget()->pos(), QPoint(4000, 0));
    }

    // Back from the side panel closes it and asks the close question at once.
    void backAsksTheCloseQuestion_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("cancel") << QVariant(QVariantMap {{"toolButtonCancel", true}}) << false;
        QTest::newRow("close") << QVariant(QVariantMap {{"toolButtonClose", true}}) << true;
    }
    void backAsksTheCloseQuestion()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, closed);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.openFromStartPage(path);
        QCOMPARE(window.panelState(), 3);
        fixture.prompts.enqueue(answer);
        window.transform_Back();
        settle();
        QCOMPARE(fixture.prompts.askedTitles().size(), 1);
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(fixture.fileName().isEmpty(), closed);
        if (closed) {
            QCOMPARE(window.panelState(), 1);
            QCOMPARE(window.getGLWidget()->pos(), QPoint(4000, 0));
            QCOMPARE(window.projectListPage->pos(), QPoint(0, window.addressBar->height()));
        } else {
            // The web-form page shows again.
            QCOMPARE(window.panelState(), 3);
            QCOMPARE(window.getGLWidget()->pos(), QPoint(0, 0));
        }
    }

    void backWithChangedViewpointsOffersToSave_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("closed");
        QTest::newRow("save") << "toolButtonSave" << true << true;
        QTest::newRow("do not save") << "toolButtonDoNotSave" << false << true;
        QTest::newRow("cancel") << "toolButtonAbort" << false << false;
    }
    void backWithChangedViewpointsOffersToSave()
    {
        QFETCH(QString, button);
        QFETCH(bool, saved);
        QFETCH(bool, closed);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.openFromStartPage(path);
        window.setViewpointsModified(true);
        fixture.prompts.enqueue(QVariantMap {{button, true}});
        window.transform_Back();
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(!window.getNavigator().getSaveReport().isEmpty(), saved);
        QCOMPARE(fixture.fileName().isEmpty(), closed);
        QCOMPARE(window.panelState(), closed ? 1 : 3);
    }

    // Back while a save runs (its progress lines let the window handle the click): no question,
    // the project stays open and shown.
    void backWhileSavingKeepsTheProject()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.openFromStartPage(path);
        window.getNavigator().beginSaving(false);
        fixture.prompts.enqueue(QVariantMap {{"toolButtonClose", true}});
        window.transform_Back();
        settle();
        window.getNavigator().endSaving();
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        QCOMPARE(fixture.fileName(), path);
        QCOMPARE(window.panelState(), 3);
    }

    // The save panel remembers a cancel only for the showing in which it was given.
    void aCancelledSaveQuestionDoesNotStickToTheNextBack()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.setViewpointsModified(true);
        fixture.prompts.enqueue(QVariantMap {{"toolButtonAbort", true}});
        window.transform_Back();
        fixture.prompts.enqueue(QVariantMap {{"toolButtonDoNotSave", true}});
        window.transform_Back();
        QVERIFY(fixture.fileName().isEmpty());
        QCOMPARE(window.panelState(), 1);
    }

    // A project whose models changed asks the one save question of the window before it is
    // left, by Back, by opening another project, by closing the window, or by a script the
    // user runs that opens another project, as changed viewpoints do; its cancel keeps the
    // project open and shown. A script of the remote channel, with nobody at the window, is
    // answered as cancelled at once: nothing is asked, and the project stays.
    void leavingAProjectWithChangedModelsAsksToSaveThem_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("left");
        QTest::newRow("back, cancel") << "back" << "toolButtonAbort" << false << false;
        QTest::newRow("back, do not save") << "back" << "toolButtonDoNotSave" << false << true;
        QTest::newRow("back, save") << "back" << "toolButtonSave" << true << true;
        QTest::newRow("another, cancel") << "another" << "toolButtonAbort" << false << false;
        QTest::newRow("another, do not save")
            << "another" << "toolButtonDoNotSave" << false << true;
        QTest::newRow("closing the window, cancel")
            << "close window" << "toolButtonAbort" << false << false;
        QTest::newRow("script, cancel") << "script" << "toolButtonAbort" << false << false;
        QTest::newRow("script, do not save")
            << "script" << "toolButtonDoNotSave" << false << true;
        QTest::newRow("script, save") << "script" << "toolButtonSave" << true << true;
        QTest::newRow("remote script") << "remote script" << QString() << false << false;
    }
    void leavingAProjectWithChangedModelsAsksToSaveThem()
    {
        QFETCH(QString, step);
        QFETCH(QString, button);
        QFETCH(bool, saved);
        QFETCH(bool, left);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QString other = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(path);
        auto* model = new domainGeometry3D::Model(basic::createId());
        model->getMetaData().setExportFileName(QStringLiteral("/imports/Bridge.ifc"));
        model->getMetaData().setModified();
        window.getNavigator().addModelToGeometryProject(model);
        if (!button.isEmpty())
            fixture.prompts.enqueue(QVariantMap {{button, true}});
        const QString script = QStringLiteral("velmarAPI.openProject('%1', false)").arg(other);
        int status = 0;

        if (step == QLatin1String("back")) {
            window.transform_Back();
        } else if (step == QLatin1String("another")) {
            window.openProject(other);
        } else if (step == QLatin1String("close window")) {
            QCloseEvent event;
            QCoreApplication::sendEvent(&window, &event);
            QVERIFY(!event.isAccepted());
        } else if (step == QLatin1String("script")) {
            // The user has let the project's scripts run.
            model::ContentGate::unlock();
            velmarCore::scriptApiOf(window.getNavigator());
            window.getNavigator().getScriptingModel().runScript(script, status);
        } else {
            model::ContentGate::unlock();
            velmarCore::scriptApiOf(window.getNavigator());
            const basic::ScriptedCall remote(basic::ScriptedCall::Attendance::Unattended);
            window.getNavigator().getScriptingModel().runScript(script, status);
        }

        const QStringList asked = button.isEmpty() ? QStringList() : QStringList {"Save Project"};
        QCOMPARE(fixture.prompts.askedTitles(), asked);
        QCOMPARE(fixture.prompts.pendingAnswers(), 0);
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(!window.getNavigator().getSaveReport().isEmpty(), saved);
        // The user's own Cancel is a choice, not the script's failure; nobody chose for a remote
        // call, which fails.
        if (step.endsWith(QLatin1String("script")))
            QCOMPARE(status, step == QLatin1String("script") || left ? 1 : -1);
        if (step == QLatin1String("back")) {
            QCOMPARE(fixture.fileName().isEmpty(), left);
            QCOMPARE(window.panelState(), left ? 1 : 3);
        } else {
            QCOMPARE(fixture.fileName(), left ? other : path);
            QCOMPARE(window.getNavigator().hasUnsavedChanges(), !left);
        }
    }

    // The user's save question stays the user's: a remote call that would leave the project
    // while the question stands on the screen is refused without it, and the question waits
    // for the user's own answer.
    void aRemoteCallLeavesTheUsersSaveQuestionStanding()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QString other = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(path);
        auto* model = new domainGeometry3D::Model(basic::createId());
        model->getMetaData().setModified();
        window.getNavigator().addModelToGeometryProject(model);
        model::ContentGate::unlock();
        velmarCore::scriptApiOf(window.getNavigator());
        basicGui::IPromptService* previous = basicGui::setPromptService(nullptr);
        int remoteStatus = 0;
        bool standing = false;
        QTimer::singleShot(0, [&] {
            SaveProjectWidget* question = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* shown = qobject_cast<SaveProjectWidget*>(widget))
                    question = shown->isVisible() ? shown : question;
            {
                const basic::ScriptedCall remote(basic::ScriptedCall::Attendance::Unattended);
                window.getNavigator().getScriptingModel().runScript(
                    QStringLiteral("velmarAPI.openProject('%1', false)").arg(other), remoteStatus);
            }
            standing = question && question->isVisible();
            // The user answers the question after all.
            if (question && question->isVisible())
                question->ui.toolButtonDoNotSave->click();
        });
        window.transform_Back();
        basicGui::setPromptService(previous);
        QCOMPARE(remoteStatus, -1);
        QVERIFY2(standing, "the remote call closed the user's save question");
        QCOMPARE(fixture.fileName(), QString());
        QCOMPARE(window.panelState(), 1);
    }

    // The browser engine of the web forms and of the schedule's details and the viewpoint
    // page's QML view are made when first shown: the start page costs none of them, nor does a
    // project without a form of its own, which shows the program's page about the project
    // instead of an empty one.
    void heavyPagesAreMadeWhenFirstShown()
    {
        const auto webViews = [] {
            int count = 0;
            for (const QWidget* widget : QApplication::allWidgets())
                count += widget->inherits("QWebView") ? 1 : 0;
            return count;
        };
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        QVERIFY(!window.webFormsPanel);
        QVERIFY(!window.viewpointsPanel->hasView());
        QCOMPARE(webViews(), 0);
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        QVERIFY(!window.webFormsPanel);
        QCOMPARE(webViews(), 0);
        QVERIFY(window.projectInfoPage);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.projectInfoPage));
        const QString about = window.projectInfoPage->browser()->toPlainText().trimmed();
        QVERIFY2(about.startsWith(QStringLiteral("A\n")), qPrintable(about));
        QVERIFY2(about.contains(QStringLiteral("Object Info")), qPrintable(about));
        QVERIFY(!window.viewpointsPanel->hasView());
        window.transform_State2ToViewPoints();
        QCOMPARE(window.viewpointsPanel->view()->status(), QQuickWidget::Ready);
        QVERIFY(window.viewpointsPanel->view()->engine()->imageProvider(QStringLiteral("vp")));

        // With a form of its own the project's form page comes.
        QVERIFY(
            !fixture.projects
                 .writeFile(QStringLiteral("DbInputForm.html"), "<html><body>Form</body></html>")
                 .isEmpty());
        window.transform_State2ToWebForms();
        QVERIFY(window.webFormsPanel);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.webFormsPanel));
        QCOMPARE(webViews(), 1);
    }

    // The project page counts the project's models: the pins' own model, made by the first
    // pin, is none of them.
    void theProjectPageCountsModelsWithoutThePins()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        domainBim::DomainGeometry* domain = window.getNavigator().getDomainGeometry();
        domain->createModel(QStringLiteral("House"), true, QString(), QStringLiteral("top"));
        domain->createModel(velmarCore::CreateObjectHandlerZenta::pinsModelName(), true,
            QString(), QString());
        domain->createModel(QStringLiteral("Drawing"), true, QString(), QStringLiteral("plan"));
        window.projectInfoPage->showProject(window.getNavigator());
        const QString about = window.projectInfoPage->browser()->toPlainText();
        QVERIFY2(about.contains(QRegularExpression(QStringLiteral("Models\\s+2\\n"))),
            qPrintable(about));
    }

    // The road of a tap ends in the quick information of what it selected.
    void aSelectionShowsItsObjectInfo()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.projectInfoPage));
        domainBim::DomainGeometry* domain = window.getNavigator().getDomainGeometry();
        domainGeometry3D::Model* model
            = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* wall = new domainGeometry3D::Surface(
            domain->findContainer(model->getID(), QStringLiteral("top")), QStringLiteral("w1"),
            QStringLiteral("Front wall"));
        wall->setTriangles(
            {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0), geometry3D::Point(0, 0, 1)},
            {0, 1, 2}, {}, 1e-5);
        model->getRepository()->addObject(wall);
        domainGeometry3D::Project* geometry = domain->getProject();
        geometry->setSelected(wall, true);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        emit window.getGLWidget()->selectionFinished();
        settle();
        QCOMPARE(window.panelState(), 3);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.quickInfoPanel));
        const QString shown = window.quickInfoPanel->ui.textBrowser->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("Front wall")), qPrintable(shown));
        // A tap on empty space clears the page and leaves it where it is.
        geometry->setSelectedAll(false);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        emit window.getGLWidget()->selectionFinished();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.quickInfoPanel));
        QVERIFY(window.quickInfoPanel->ui.textBrowser->toPlainText().contains(
            QStringLiteral("No objects selected.")));

        // A product that a tap selected whole (a composite, such as a window of its frame
        // and panes) shows its information too.
        auto* window3d = new domainGeometry3D::GeometricContainer(
            domain->findContainer(model->getID(), QStringLiteral("top")), QStringLiteral("win"),
            QStringLiteral("Window"));
        window3d->setComposite(true);
        model->getRepository()->addObject(window3d);
        auto* pane
            = new domainGeometry3D::Surface(window3d, QStringLiteral("p1"), QStringLiteral("Pane"));
        pane->setTriangles(
            {geometry3D::Point(2, 0, 0), geometry3D::Point(3, 0, 0), geometry3D::Point(2, 0, 1)},
            {0, 1, 2}, {}, 1e-5);
        model->getRepository()->addObject(pane);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        window.transform_State2ToWebForms();
        settle();
        geometry->setSelected(window3d, true);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        emit window.getGLWidget()->selectionFinished();
        settle();
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.quickInfoPanel));
        QVERIFY(window.quickInfoPanel->ui.textBrowser->toPlainText().contains(
            QStringLiteral("Window")));
        // A closed project leaves nothing of its objects on the page.
        window.getNavigator().closeProject(false);
        settle();
        QCOMPARE(window.quickInfoPanel->ui.textBrowser->toPlainText(), QString());
    }

    // The tool windows over the view belong to the project: they go when it closes, by CLOSE
    // or by opening another project, and the section's button closes its window too.
    void toolWindowsGoWithTheirProject_data()
    {
        QTest::addColumn<bool>("another");
        QTest::newRow("close") << false;
        QTest::newRow("another project") << true;
    }

    void toolWindowsGoWithTheirProject()
    {
        QFETCH(bool, another);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.show();
        const QString other = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        const auto shownWindows = [&window] {
            QStringList shown;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top != &window && top->isVisible())
                    shown << QString::fromLatin1(top->metaObject()->className());
            }
            return shown;
        };
        const auto button = [&window](const char* name) {
            return window.findChild<QToolButton*>(QLatin1String(name));
        };
        button("toolButtonSection")->click();
        QCOMPARE(shownWindows(), QStringList({QStringLiteral("SectionWidget")}));
        button("toolButtonSection")->click();
        QVERIFY(shownWindows().isEmpty());
        button("toolButtonSection")->click();
        button("toolButtonTransform")->click();
        window.ui.toolButtonShowHideRedLining->click();
        QCOMPARE(shownWindows().size(), 3);

        // CLOSE asks whether to close; another project opens without a question.
        if (another) {
            window.openProject(other);
        } else {
            fixture.prompts.enqueue(QVariantMap {{QStringLiteral("toolButtonClose"), true}});
            window.transform_Back();
        }
        QCOMPARE(fixture.prompts.askedTitles().size(), another ? 0 : 1);
        QVERIFY2(shownWindows().isEmpty(), qPrintable(shownWindows().join(QLatin1Char(' '))));
    }

    // Every button of the window and of its menus and panels says what it does, by its text or
    // its tool tip; the buttons inside Qt's own widgets (a line edit's clear button, a tab
    // bar's scroll buttons, a table's corner button) are theirs.
    void everyButtonSaysWhatItDoes()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        QSet<QWidget*> roots {&window};
        for (QWidget* top : QApplication::topLevelWidgets())
            roots.insert(top);
        QStringList silent;
        for (QWidget* root : qAsConst(roots)) {
            for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
                QWidget* owner = button->parentWidget();
                if (button->isHidden() || button->objectName().startsWith(QLatin1String("qt_"))
                    || qobject_cast<QLineEdit*>(owner) || qobject_cast<QTabBar*>(owner)
                    || qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QToolBar*>(owner)
                    || qobject_cast<QAbstractItemView*>(owner))
                    continue;
                // A tool button that shows its picture alone says it by its tool tip.
                const auto* tool = qobject_cast<QToolButton*>(button);
                const bool textShown = !button->text().trimmed().isEmpty()
                    && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly
                        && !tool->icon().isNull());
                if (!textShown && button->toolTip().trimmed().isEmpty())
                    silent << QString::fromLatin1(root->metaObject()->className())
                            + QLatin1Char('/') + button->objectName();
            }
        }
        silent.sort();
        silent.removeDuplicates();
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char('\n'))));
    }

    // Each picture of the main menu fills the place its button gives it and stands out from the
    // button: its pixels, by their opacity, mark a share of that place in colours apart from
    // the button's.
    void menuPicturesFillTheirPlaceAndStandOut()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.mainMenu->show();
        // 0 for the same colour, 1 from black to white.
        const auto apart = [](const QColor& a, const QColor& b) {
            return std::sqrt((std::pow(a.redF() - b.redF(), 2) + std::pow(a.greenF() - b.greenF(), 2)
                                 + std::pow(a.blueF() - b.blueF(), 2))
                / 3.0);
        };
        QStringList faint;
        for (QToolButton* button : window.mainMenu->findChildren<QToolButton*>()) {
            if (!button->isVisible() || button->icon().isNull())
                continue;
            const QSize place = button->iconSize();
            const QImage picture = button->icon().pixmap(place).toImage().convertToFormat(
                QImage::Format_ARGB32);
            const QColor background = button->grab().toImage().pixelColor(2, 2);
            // How much of its place the picture marks: each pixel's colour apart from the
            // button's, weighed by its opacity, over the whole place.
            double marked = 0.0;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor pixel = picture.pixelColor(x, y);
                    marked += pixel.alphaF() * apart(pixel, background);
                }
            }
            const double contrast = marked / (place.width() * place.height());
            if (picture.width() < place.width() * 3 / 4 || picture.height() < place.height() * 3 / 4
                || contrast < 0.035)
                faint << QStringLiteral("%1: %2x%3 of %4x%5, marks %6")
                             .arg(button->objectName())
                             .arg(picture.width())
                             .arg(picture.height())
                             .arg(place.width())
                             .arg(place.height())
                             .arg(contrast, 0, 'f', 2);
        }
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }

    // The section tool of the header cuts the view with a plane the user places, flips and
    // turns; switched off, nothing is cut.
    void sectionToolCutsTheView()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        xqtgl::xQGLWidget* view = window.getGLWidget();
        window.findChild<QToolButton*>(QStringLiteral("toolButtonSection"))->click();
        SectionWidget* section = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<SectionWidget*>(top))
                section = found;
        }
        QVERIFY(section && section->isVisible());
        QCOMPARE(section->parentWidget(), &window);
        QCOMPARE(section->windowType(), Qt::Tool);
        QVERIFY(!view->getOptions().hasActiveClipPlane());
        section->positionSlider()->setValue(250);
        section->sectionSwitch()->setChecked(true);
        const geometry3D::BoundingBox box = view->getBoundingBox();
        const double z = box.minZ + 0.25 * (box.maxZ - box.minZ);
        QCOMPARE(section->position(), z);
        QVERIFY(view->isPointClipped(geometry3D::Point(0, 0, z + 0.1)));
        QVERIFY(!view->isPointClipped(geometry3D::Point(0, 0, z - 0.1)));
        section->flipSwitch()->setChecked(true);
        QVERIFY(!view->isPointClipped(geometry3D::Point(0, 0, z + 0.1)));
        QVERIFY(view->isPointClipped(geometry3D::Point(0, 0, z - 0.1)));
        section->axisChoice()->setCurrentIndex(SectionWidget::AxisX);
        const double x = box.minX + 0.25 * (box.maxX - box.minX);
        QVERIFY(view->isPointClipped(geometry3D::Point(x - 0.1, 0, z + 5)));
        QVERIFY(!view->isPointClipped(geometry3D::Point(x + 0.1, 0, z + 5)));
        section->sectionSwitch()->setChecked(false);
        QVERIFY(!view->getOptions().hasActiveClipPlane());
        section->close();
    }

    // The transform panel moves the root container that holds a selected object.
    void transformTargetsHoldTheSelection()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        domainBim::DomainGeometry* domain = window.getNavigator().getDomainGeometry();
        domainGeometry3D::Model* model
            = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* top = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            domain->findContainer(model->getID(), QStringLiteral("top")));
        QVERIFY(top);
        auto* storey = new domainGeometry3D::GeometricContainer(
            top, QStringLiteral("st"), QStringLiteral("Storey"));
        auto* wall
            = new domainGeometry3D::Surface(storey, QStringLiteral("w1"), QStringLiteral("Wall"));
        model->getRepository()->addObject(storey);
        model->getRepository()->addObject(wall);
        domainGeometry3D::Project* geometry = domain->getProject();
        using Targets = QList<domainGeometry3D::GeometricContainer*>;
        QCOMPARE(transformTargets(geometry, {wall}), Targets({top}));
        QCOMPARE(transformTargets(geometry, {top}), Targets({top}));
        QCOMPARE(transformTargets(geometry, {}), Targets());
    }

    // Picking objects for the object table or a clash set keeps that panel in place.
    void pickingPanelsStayWhileObjectsAreSelected_data()
    {
        QTest::addColumn<bool>("clash");
        QTest::newRow("object table") << false;
        QTest::newRow("clash panel") << true;
    }

    void pickingPanelsStayWhileObjectsAreSelected()
    {
        QFETCH(bool, clash);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        domainBim::DomainGeometry* domain = window.getNavigator().getDomainGeometry();
        domainGeometry3D::Model* model
            = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* wall = new domainGeometry3D::Surface(
            domain->findContainer(model->getID(), QStringLiteral("top")), QStringLiteral("w1"),
            QStringLiteral("Front wall"));
        wall->setTriangles(
            {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0), geometry3D::Point(0, 0, 1)},
            {0, 1, 2}, {}, 1e-5);
        model->getRepository()->addObject(wall);
        if (clash)
            window.onClashDetectionClicked();
        else
            window.onObjectTableClicked();
        settle();
        QWidget* panel = clash ? static_cast<QWidget*>(window.clashPanel)
                               : static_cast<QWidget*>(window.objectTablePanel);
        QVERIFY(panel);
        QCOMPARE(window.currentSidePage(), panel);
        domain->getProject()->setSelected(wall, true);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        emit window.getGLWidget()->selectionFinished();
        settle();
        QCOMPARE(window.currentSidePage(), panel);
    }

    void theMainMenuReachesTheNotesPage()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        window.mainMenu->ui.toolButtonNotes->click();
        settle();
        QCOMPARE(window.panelState(), 3);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.notesPanel));
        QVERIFY(!window.mainMenu->ui.toolButtonViewpoints->isChecked());
    }

    // A project that does not open says why and leaves the user on the start page.
    void aProjectThatDoesNotOpenTellsWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.pfs" << QByteArray() << "does not exist";
        QTest::newRow("unreadable version")
            << "B.pfs" << QByteArray("<project version=\"next\"/>") << "version information";
        QTest::newRow("cut off") << "C.pfs" << QByteArray("cut") << "damaged";
        QTest::newRow("upper-case suffix") << "D.PFS" << QByteArray("copy") << ".PFS";
    }
    void aProjectThatDoesNotOpenTellsWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = fixture.projects.filePath(name);
        if (!content.isEmpty()) {
            QByteArray bytes = content;
            if (content == "cut" || content == "copy") {
                bytes = testSupport::readFile(
                    writeProjectFile(fixture.projects, QStringLiteral("whole.pfs")));
                if (content == "cut")
                    bytes.truncate(bytes.indexOf("version=") + 40);
            }
            fixture.projects.writeFile(name, bytes);
        }
        window.openProjectFromFile(path);
        settle();
        QVERIFY(fixture.fileName().isEmpty());
        QCOMPARE(window.panelState(), 1);
        const QString line = window.ui.labelProgress->text();
        QVERIFY2(line.contains(path) && line.contains(reason), qPrintable(line));
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {"Opening Project failed"});
        QVERIFY2(fixture.prompts.askedTexts().value(0).contains(reason),
            qPrintable(fixture.prompts.askedTexts().value(0)));
    }
};

namespace {

} // namespace

// Records the mouse presses and releases a widget gets and keeps them from it.
class MouseRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress
            && event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        events.append({int(event->type()), int(mouse->button())});
        positions.append(mouse->pos());
        return true;
    }

    QList<QPair<int, int>> events;
    QList<QPoint> positions;
};

class TestVelmarZentaTouch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void oneFingerOrbitsAfterADeadZone()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        placeCamera(view);
        const xqtgl::xQGLCamera start(view->getCamera());
        const QPointF from(300, 300);
        touch(view, QEvent::TouchBegin, {{from, from}});
        touch(view, QEvent::TouchUpdate, {{from, from + QPointF(0.5, 0.5)}});
        QVERIFY(view->getCamera() == start);
        QVERIFY(!view->isFastPaint());

        touch(view, QEvent::TouchUpdate, {{from, from + QPointF(60, 0)}});
        xqtgl::xQGLCamera expected(start);
        expected.orbitHorizontal(0.1 * -2 * 3.141592653589793);
        expected.orbitVertical(0);
        QVERIFY(view->getCamera() == expected);
        // Each step starts again from the camera of the touch's begin, also back near the start.
        touch(view, QEvent::TouchUpdate, {{from, from + QPointF(0, 0.4)}});
        QVERIFY(view->getCamera() == start);
        QVERIFY(view->isFastPaint());

        touch(view, QEvent::TouchEnd, {{from, from}});
        QVERIFY(!view->isFastPaint());
    }

    void twoFingersSpreadingZoom()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        placeCamera(view);
        const xqtgl::xQGLCamera start(view->getCamera());
        touch(view, QEvent::TouchBegin, {{{200, 300}, {200, 300}}, {{400, 300}, {400, 300}}});
        touch(view, QEvent::TouchUpdate, {{{200, 300}, {170, 300}}, {{400, 300}, {430, 300}}});
        xqtgl::xQGLCamera expected(start);
        expected.zoom(60.0 * 2 / 600);
        QVERIFY(view->getCamera() == expected);
        // A one-finger move after two fingers does not orbit.
        touch(view, QEvent::TouchUpdate, {{{200, 300}, {260, 300}}});
        QVERIFY(view->getCamera() == expected);
    }

    void twoFingersPanBeyondTheThresholdAndStayAPan()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        placeCamera(view);
        const xqtgl::xQGLCamera start(view->getCamera());
        const QPointF a(200, 300);
        const QPointF b(400, 300);
        touch(view, QEvent::TouchBegin, {{a, a}, {b, b}});
        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(20, 0)}, {b, b + QPointF(20, 0)}});
        QVERIFY(view->getCamera() == start);

        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(60, 30)}, {b, b + QPointF(60, 30)}});
        // Nothing is hit in the empty scene: the pan scale is the eye's distance to the ground
        // point straight ahead.
        const double scale = std::sqrt(200.0);
        xqtgl::xQGLCamera expected(start);
        expected.moveSideways(-0.1 * scale);
        expected.moveAlongCameraUp(0.05 * scale);
        QVERIFY(view->getCamera() == expected);

        // Spreading the fingers now keeps panning after finger 0.
        touch(view, QEvent::TouchUpdate, {{a, a + QPointF(60, 30)}, {b, b + QPointF(160, 30)}});
        QVERIFY(view->getCamera() == expected);
    }

    void mouseEventsMadeFromTouchesAreSwallowed()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        auto* handler
            = qobject_cast<xqtgl::xQGLWidgetHandlerTouchSelect*>(fixture.window.getTouchHandler());
        QVERIFY(handler);
        const QPointF at(300, 300);
        touch(view, QEvent::TouchBegin, {{at, at}});
        QVERIFY(handler->isTouchActive());
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, {});
        QVERIFY(fixture.window.eventFilter(view, &press));
        touch(view, QEvent::TouchEnd, {{at, at}});
        QVERIFY(!handler->isTouchActive());
        // The release that follows the touch is swallowed until the next press.
        QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, {}, {});
        QVERIFY(fixture.window.eventFilter(view, &release));
        QVERIFY(fixture.window.eventFilter(view, &release));
        QVERIFY(!fixture.window.eventFilter(view, &press));
        QVERIFY(!fixture.window.eventFilter(view, &release));
    }

    // A lifted finger that did not move the view is the user's click: the view's handler gets
    // a left click there, with the cursor at the finger, as the handlers read it.
    void aTapReachesTheHandlerAsALeftClick_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("tap") << "tap" << true;
        QTest::newRow("one finger orbits") << "orbit" << false;
        QTest::newRow("two fingers") << "two" << false;
    }

    void aTapReachesTheHandlerAsALeftClick()
    {
        QFETCH(QString, gesture);
        QFETCH(bool, clicked);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.setPinMode();
        xqtgl::xQGLWidget* view = window.getGLWidget();
        // Installed last, the recorder sees the view's events first and keeps them.
        MouseRecorder recorder;
        view->installEventFilter(&recorder);
        const QPointF at(200, 300);
        if (gesture == QLatin1String("two")) {
            touch(
                view, QEvent::TouchBegin, {{at, at}, {at + QPointF(200, 0), at + QPointF(200, 0)}});
            touch(view, QEvent::TouchEnd, {{at, at}, {at + QPointF(200, 0), at + QPointF(200, 0)}});
        } else {
            touch(view, QEvent::TouchBegin, {{at, at}});
            if (gesture == QLatin1String("orbit"))
                touch(view, QEvent::TouchUpdate, {{at, at + QPointF(40, 0)}});
            touch(view, QEvent::TouchEnd, {{at, at}});
        }
        // The click follows once the touch sequence is over.
        QVERIFY(recorder.events.isEmpty());
        QCoreApplication::processEvents();
        view->removeEventFilter(&recorder);
        if (!clicked) {
            QVERIFY(recorder.events.isEmpty());
            return;
        }
        QCOMPARE(recorder.events,
            (QList<QPair<int, int>> {{QEvent::MouseButtonPress, Qt::LeftButton},
                {QEvent::MouseButtonRelease, Qt::LeftButton}}));
        QCOMPARE(recorder.positions, (QList<QPoint> {QPoint(200, 300), QPoint(200, 300)}));
        QCOMPARE(view->mapFromGlobal(QCursor::pos()), QPoint(200, 300));
    }

    void liftingTwoFingersInPinModePlacesNoPin()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.setPinMode();
        auto* pins = qobject_cast<velmarCore::CreateObjectHandlerZenta*>(window.getTouchHandler());
        QVERIFY(pins);
        QCOMPARE(window.getGLWidget()->currentHandler(), window.getTouchHandler());
        QVERIFY(window.ui.toolButtonPinHandler->isChecked());
        QVERIFY(!window.ui.toolButtonShowOrbit->isChecked());
        xqtgl::xQGLWidget* view = window.getGLWidget();
        touch(view, QEvent::TouchBegin, {{{200, 300}, {200, 300}}, {{400, 300}, {400, 300}}});
        touch(view, QEvent::TouchUpdate, {{{200, 300}, {205, 300}}, {{400, 300}, {405, 300}}});
        QVERIFY(pins->skipsNextRelease());
        // The window stays ahead of the new handler: the mouse made from the touch is its own.
        QMouseEvent press(
            QEvent::MouseButtonPress, QPointF(200, 300), Qt::LeftButton, Qt::LeftButton, {});
        QVERIFY(QCoreApplication::sendEvent(view, &press));
    }

    void withoutTouchHandlerTouchesReachTheView()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.setMultiSelectMode();
        QVERIFY(!window.getTouchHandler());
        auto* select = qobject_cast<xqtgl::xQGLWidget_SelectHandler*>(
            window.getGLWidget()->currentHandler());
        QVERIFY(select);
        QVERIFY(select->toggleOnClick());
        QTouchEvent begin(QEvent::TouchBegin, QTest::createTouchDevice());
        QVERIFY(!window.eventFilter(window.getGLWidget(), &begin));
    }
};

class TestVelmarZentaProjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void openingFromTheStartPageAsksNothingAndRecordsTheProject()
    {
        WindowFixture fixture;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.openFromStartPage(path);
        QCOMPARE(fixture.prompts.askedTitles(), QStringList());
        QCOMPARE(fixture.fileName(), path);
        QCOMPARE(fixture.recentPaths(), QStringList {path});
        const QString entry = fixture.window.getProjectListModel().getProjectEntries().first();
        QVERIFY(QDateTime::fromString(entry.section("##", 1), Qt::ISODate).isValid());
    }

    // A project that the user's own script opens is the one the user works in from then on:
    // the start page lists it as it lists one opened there or saved under another name.
    void aProjectAScriptOpensIsListedOnTheStartPage()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QString other = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(path);
        model::ContentGate::unlock();
        velmarCore::scriptApiOf(window.getNavigator());
        int status = 0;
        window.getNavigator().getScriptingModel().runScript(
            QStringLiteral("velmarAPI.openProject('%1', false)").arg(other), status);
        QCOMPARE(status, 1);
        QCOMPARE(fixture.fileName(), other);
        QCOMPARE(fixture.recentPaths(), QStringList({path, other}));
    }

    // However a project comes, by the window's own opening, the URL window, the user's script
    // or the companion program, the window shows it alike: the project's page beside the view,
    // and nothing of the project before it on the viewpoint page.
    void everyOpeningEndsOnTheProjectPage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("window") << "window";
        QTest::newRow("URL window") << "url";
        QTest::newRow("script") << "script";
        QTest::newRow("remote") << "remote";
    }
    void everyOpeningEndsOnTheProjectPage()
    {
        QFETCH(QString, route);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        const QString first = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QString second = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(first);
        auto* viewpoint
            = new xqtgl::xQGLView(QStringLiteral("a1b2c3d4-0000-4000-8000-0000000000d1"),
                QStringLiteral("me"), QDateTime());
        viewpoint->setName(QStringLiteral("South side"));
        window.getNavigator().getViewPointModel()->addViewpoint(0, viewpoint);
        window.getNavigator().getViewPointModel()->resetModel();
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        window.onViewpointsClicked();
        window.viewpointList().showViewpoint(0);
        QVERIFY(window.viewpointsPanel->details()->toPlainText().contains("South side"));
        window.setViewpointsModified(false);

        QString opened = second;
        const testSupport::TempFolder downloads;
        testSupport::TestWebServer server;
        const QByteArray project = testSupport::readFile(second);
        server.respond = [&project](const QByteArray&) {
            return testSupport::httpAnswer("200 OK", project);
        };
        if (route == QLatin1String("window")) {
            window.openProjectFromFile(second);
        } else if (route == QLatin1String("url")) {
            window.addressBar->ui.lineEditProjectFileName->setText(QStringLiteral("http://"));
            window.addressBar->ui.toolButtonReturn->click();
            velmarCoreGui::OpenProjectFromUrlWidget* widget = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<velmarCoreGui::OpenProjectFromUrlWidget*>(top))
                    widget = found;
            QVERIFY(widget);
            widget->findChild<QLineEdit*>(QStringLiteral("lineEditUrl"))
                ->setText(server.url(QStringLiteral("/Tower.pfs")).toString());
            widget->findChild<QLineEdit*>(QStringLiteral("lineEditOutputDirectory"))
                ->setText(downloads.path());
            opened = downloads.filePath(QStringLiteral("Tower.pfs"));
            widget->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
            QTRY_COMPARE_WITH_TIMEOUT(fixture.fileName(), opened, 20000);
        } else {
            model::ContentGate::unlock();
            const QString script
                = QStringLiteral("velmarAPI.openProject('%1', false)").arg(second);
            if (route == QLatin1String("script")) {
                int status = 0;
                velmarCore::scriptApiOf(window.getNavigator());
                window.getNavigator().getScriptingModel().runScript(script, status);
                QCOMPARE(status, 1);
            } else {
                velmarCore::Remote remote(&window.getNavigator(),
                    velmarCore::scriptApiOf(window.getNavigator()), nullptr, nullptr, 0,
                    QStringLiteral("i"));
                QCOMPARE(remote
                             .executeCommand(QStringLiteral("<cmdRunScript>%1</cmdRunScript>")
                                                 .arg(script.toHtmlEscaped()))
                             .code,
                    1);
            }
        }
        settle();
        QCOMPARE(fixture.fileName(), opened);
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(window.panelState(), 3);
        QVERIFY(window.projectInfoPage);
        QCOMPARE(window.currentSidePage(), static_cast<QWidget*>(window.projectInfoPage));
        QCOMPARE(window.sidePanel->pos(), QPoint(0, 0));
        QVERIFY(!window.mainMenu->ui.toolButtonViewpoints->isChecked());
        QVERIFY(window.viewpointsPanel->details()->toPlainText().isEmpty());
        QVERIFY(!window.viewpointsPanel->details()->isVisibleTo(window.viewpointsPanel));
    }

    // With the target folder asked for, an archive that does not open ends on the start page
    // with its reason, not on an empty side page.
    void archiveThatDoesNotOpenReturnsToTheStartPage()
    {
        PageFolder pages;
        testSupport::ScopedPrompts prompts;
        testSupport::TempFolder projects;
        velmarCore::AppConfig config = testConfig();
        config.askForTargetPath = true;
        velmarZenta window(config, false, nullptr);
        const QString archive = projects.writeFile("B.zra", "no archive");
        window.openProjectFromFile(archive);
        QCOMPARE(window.panelState(), 1);
        QVERIFY(window.ui.labelProgress->text().contains(archive));
        QCOMPARE(prompts.askedTitles().size(), 1);
    }

    // Opening another project from the project view asks first when there are changes to lose,
    // with the one save question; a cancel keeps the open project and records nothing. Without
    // changes the opening asks nothing: only CLOSE asks whether to close.
    void openingAnotherProjectAsksFirst_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("opened");
        QTest::newRow("unchanged") << false << QString() << true;
        QTest::newRow("changed, cancel") << true << "toolButtonAbort" << false;
        QTest::newRow("changed, do not save") << true << "toolButtonDoNotSave" << true;
    }
    void openingAnotherProjectAsksFirst()
    {
        QFETCH(bool, changed);
        QFETCH(QString, button);
        QFETCH(bool, opened);
        WindowFixture fixture;
        const QString first = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QString second = writeProjectFile(fixture.projects, QStringLiteral("B.pfs"));
        fixture.openFromStartPage(first);
        fixture.window.setViewpointsModified(changed);
        if (!button.isEmpty())
            fixture.prompts.enqueue(QVariantMap {{button, true}});
        fixture.window.openProject(second);
        QCOMPARE(fixture.prompts.askedTitles(),
            button.isEmpty() ? QStringList() : QStringList {"Save Project"});
        QCOMPARE(fixture.prompts.unexpectedPrompts(), 0);
        QCOMPARE(fixture.fileName(), opened ? second : first);
        QCOMPARE(fixture.recentPaths().contains(second), opened);
    }

    void openingTheOpenProjectAgainReadsItAgain()
    {
        WindowFixture fixture;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.openFromStartPage(path);
        QSignalSpy closed(
            &fixture.window.getNavigator(), &velmarCore::NavigatorProject::projectClosed);
        QSignalSpy opened(
            &fixture.window.getNavigator(), &velmarCore::NavigatorProject::projectOpened);
        fixture.window.openProjectFromFile(path);
        QVERIFY(closed.count() >= 1);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(fixture.recentPaths(), QStringList {path});
    }

    // The window's prefix test is case-sensitive, and so is its test of the archive suffix.
    void addressesAndArchivesByTheirExactSpelling()
    {
        WindowFixture fixture;
        const QString upper = fixture.projects.filePath(QStringLiteral("P.ZRA"));
        fixture.window.openProject(QStringLiteral("HTTP://host/p.zra"));
        QCOMPARE(fixture.recentPaths(), QStringList {"HTTP://host/p.zra"});
        fixture.window.openProject(upper);
        QCOMPARE(fixture.recentPaths().last(), upper);
        // Neither names a project that could be opened.
        QVERIFY(fixture.fileName().isEmpty());
    }

    void webAddressesAreDownloadedAndRecordedAsTyped()
    {
        WindowFixture fixture;
        const QString address = QStringLiteral("http://127.0.0.1:9/p.zra");
        fixture.window.openProject(address);
        QCOMPARE(fixture.recentPaths(), QStringList {address});
        QCOMPARE(fixture.window.panelState(), 2);
        QVERIFY2(fixture.window.ui.labelProgress->text().contains(velmarZenta::unpackFolder()),
            qPrintable(fixture.window.ui.labelProgress->text()));
    }

    // The address bar's bare "http://" names no server: the navigator's URL window asks for
    // the address and the folder, and the project it brings leaves the start page.
    void anAddressWithoutServerAsksInTheUrlWindow()
    {
        WindowFixture fixture;
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        const QByteArray project = testSupport::readFile(path);
        testSupport::TestWebServer server;
        server.respond = [&project](const QByteArray&) {
            return testSupport::httpAnswer("200 OK", project);
        };
        fixture.window.addressBar->ui.lineEditProjectFileName->setText(QStringLiteral("http://"));
        fixture.window.addressBar->ui.toolButtonReturn->click();
        velmarCoreGui::OpenProjectFromUrlWidget* widget = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<velmarCoreGui::OpenProjectFromUrlWidget*>(window))
                widget = found;
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        QCOMPARE(fixture.window.panelState(), 1);
        QCOMPARE(fixture.recentPaths(), QStringList());

        const testSupport::TempFolder downloads;
        widget->findChild<QLineEdit*>(QStringLiteral("lineEditUrl"))
            ->setText(server.url(QStringLiteral("/Tower.pfs")).toString());
        widget->findChild<QLineEdit*>(QStringLiteral("lineEditOutputDirectory"))
            ->setText(downloads.path());
        // From the start page nothing is open that a question could keep: none is asked (the
        // window's one save question comes only for a project with changes).
        widget->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.fileName(), downloads.filePath("Tower.pfs"), 20000);
        QCOMPARE(fixture.prompts.askedTitles(), QStringList());
        QVERIFY(!widget->isVisible());
        QCOMPARE(fixture.window.panelState(), 3);
        QCOMPARE(fixture.window.currentSidePage(),
            static_cast<QWidget*>(fixture.window.projectInfoPage));
    }

    // The recent-project list, and with it the settings file, never holds a typed password.
    void addressesAreRecordedWithoutTheirPassword()
    {
        WindowFixture fixture;
        fixture.window.openProject(QStringLiteral("http://alice:S3cretPw@127.0.0.1:9/house.zra"));
        QCOMPARE(fixture.recentPaths(), QStringList {"http://alice@127.0.0.1:9/house.zra"});
        fixture.window.saveSettingsOnQuit();
        QSettings settings;
        settings.sync();
        QVERIFY(!testSupport::readFile(settings.fileName()).contains("S3cretPw"));
        QVERIFY(!fixture.window.ui.labelProgress->text().contains(QLatin1String("S3cretPw")));
    }

    void unpackFolderIsPrivate_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("nothing there") << "";
        QTest::newRow("folder open to all") << "open";
        QTest::newRow("link to a folder elsewhere") << "link";
        QTest::newRow("file") << "file";
    }
    // Archives and downloads go to a folder only the user can enter, never into one that
    // someone made first under the fixed name, nor through a link.
    void unpackFolderIsPrivate()
    {
        QFETCH(QString, planted);
        testSupport::TempFolder temp;
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toLocal8Bit());
        const QString fixed = temp.filePath(QStringLiteral("velmarZenta-%1").arg(::geteuid()));
        const QString elsewhere = temp.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        if (planted == QLatin1String("open")) {
            QVERIFY(QDir().mkdir(fixed));
            QVERIFY(QFile::setPermissions(fixed, QFileDevice::Permissions(0x7777)));
        } else if (planted == QLatin1String("link")) {
            QVERIFY(QFile::link(elsewhere, fixed));
        } else if (planted == QLatin1String("file")) {
            temp.writeFile(QFileInfo(fixed).fileName(), "x");
        }

        const QString folder = velmarZenta::unpackFolder();
        const QString again = velmarZenta::unpackFolder();
        qputenv("TMPDIR", previous);

        QCOMPARE(folder == fixed, planted.isEmpty());
        QCOMPARE(again, folder);
        QVERIFY(folder.startsWith(temp.path() + QLatin1Char('/')));
        const QFileInfo info(folder);
        QVERIFY(info.isDir() && !info.isSymLink());
        QCOMPARE(info.permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void loadFromTheAddressBarNeedsAnExistingFile()
    {
        WindowFixture fixture;
        fixture.window.addressBar->ui.lineEditProjectFileName->setText(
            fixture.projects.filePath(QStringLiteral("missing.pfs")));
        fixture.window.onLoadProject();
        QCOMPARE(fixture.recentPaths(), QStringList());
        QCOMPARE(fixture.window.panelState(), 1);
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.window.addressBar->ui.lineEditProjectFileName->setText(path);
        fixture.window.onLoadProject();
        QCOMPARE(fixture.fileName(), path);
    }

    void chooserOpensThePickedFileAndCancelDoesNothing()
    {
        WindowFixture fixture;
        fixture.prompts.enqueue(QString());
        fixture.window.onChooseProject();
        QCOMPARE(fixture.recentPaths(), QStringList());
        const QString path = writeProjectFile(fixture.projects, QStringLiteral("A.pfs"));
        fixture.prompts.enqueue(path);
        fixture.window.onChooseProject();
        QCOMPARE(fixture.prompts.askedTitles(), QStringList({"Open Project", "Open Project"}));
        QCOMPARE(fixture.fileName(), path);
        // The first dialog starts in a folder of the user's, the next in the last project's.
        QCOMPARE(fixture.prompts.openFolders().size(), 2);
        QVERIFY(!fixture.prompts.openFolders().first().isEmpty());
        fixture.prompts.enqueue(QString());
        fixture.window.onChooseProject();
        QCOMPARE(fixture.prompts.openFolders().last(), QFileInfo(path).absolutePath());
    }

    void openedProjectWithoutHomeViewpointShowsTheWholeScene()
    {
        WindowFixture fixture;
        xqtgl::xQGLWidget* view = fixture.window.getGLWidget();
        placeCamera(view);
        domainBim::ProjectOpenedInfo info;
        info.fileName = fixture.projects.filePath(QStringLiteral("A.pfs"));
        fixture.window.setViewpointsModified(true);
        fixture.window.onProjectOpened(info);
        QVERIFY(seesTheWholeScene(view));
        QVERIFY(!fixture.window.isViewpointsModified());
    }

    void closingReturnsToSelectMode()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.setPinMode();
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        window.onProjectClosed(domainBim::ProjectClosedInfo());
        QVERIFY(qobject_cast<xqtgl::xQGLWidgetHandlerTouchSelect*>(window.getTouchHandler()));
        QVERIFY(!qobject_cast<velmarCore::CreateObjectHandlerZenta*>(window.getTouchHandler()));
        QVERIFY(window.ui.toolButtonShowOrbit->isChecked());
        QVERIFY(!window.mainMenu->ui.toolButtonViewpoints->isChecked());
    }
};

class TestVelmarZentaCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        testSupport::resetSingletons();
        QSettings().remove(settingsKey);
    }
    void cleanup() { testSupport::resetSingletons(); }

    void annotationMarkersApplyTheColourScheme_data()
    {
        QTest::addColumn<QString>("annotation");
        QTest::addColumn<QString>("active");
        QTest::newRow("scheme and wire mode") << "Level 2 [status] {Structure}"
                                              << "Status";
        QTest::newRow("reset in any case") << "[RESET]"
                                           << "";
        QTest::newRow("closing mark first") << "]x["
                                            << "Other";
        QTest::newRow("unknown scheme") << "[Nothing]"
                                        << "Other";
    }
    void annotationMarkersApplyTheColourScheme()
    {
        QFETCH(QString, annotation);
        WindowFixture fixture;
        domainGeometry3D::ColorSchemeModel& schemes = fixture.window.getNavigator()
                                                          .getDomainGeometry()
                                                          ->getProject()
                                                          ->getColorSchemeModel();
        QVERIFY(schemes.addColorScheme(QStringLiteral("Status"), false));
        QVERIFY(schemes.addColorScheme(QStringLiteral("Other"), false));
        QCOMPARE(schemes.getActiveSchemeName(), QStringLiteral("Other"));
        xqtgl::xQGLView view(QStringLiteral("V"), QStringLiteral("tester"), QDateTime());
        view.setAnnotation(annotation);
        fixture.window.viewpointActivated(&view);
        QTEST(schemes.getActiveSchemeName(), "active");
    }

    void sortButtonsFlipTheirOrderOnEveryClick()
    {
        WindowFixture fixture;
        ProjectListModel& list = fixture.window.getProjectListModel();
        list.addProjects({QStringLiteral("/p/B.pfs##2024-03-01T10:00:00"),
            QStringLiteral("/p/A.pfs##2024-03-02T10:00:00"),
            QStringLiteral("/p/C.pfs##2024-03-03T10:00:00")});
        auto firstName
            = [&list] { return list.data(list.index(0), ProjectListModel::NameRole).toString(); };
        fixture.window.sortProjectListByName();
        QCOMPARE(firstName(), QStringLiteral("C"));
        fixture.window.sortProjectListByName();
        QCOMPARE(firstName(), QStringLiteral("A"));
        fixture.window.sortProjectListByName();
        QCOMPARE(firstName(), QStringLiteral("C"));
        // The first sort by last opening shows the newest first.
        fixture.window.sortProjectListByLastOpen();
        QCOMPARE(firstName(), QStringLiteral("C"));
    }

    void homeWithoutHomeViewpointFitsTheSceneAndShowsTheSidePanel()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        window.mainMenu->ui.toolButtonViewpoints->setChecked(true);
        xqtgl::xQGLWidget* view = window.getGLWidget();
        placeCamera(view);
        window.home();
        QVERIFY(seesTheWholeScene(view));
        QVERIFY(!window.mainMenu->ui.toolButtonViewpoints->isChecked());
        QCOMPARE(window.panelState(), 3);
    }

    void projectInfoOfAMissingFileShowsTheErrorAsText()
    {
        WindowFixture fixture;
        const QString path = fixture.projects.filePath(QStringLiteral("<b>x</b>.pfs"));
        fixture.window.showProjectInfo(path);
        const QString text
            = fixture.window.projectListPage->ui.textBrowserProjectInfo->toPlainText();
        QCOMPARE(text, QStringLiteral("File %1 not found").arg(path));
    }

    void redliningTakesNoTouchesAndSelectModeTakesThemAgain()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        window.showRedLining();
        QVERIFY(!window.getTouchHandler());
        QCOMPARE(window.getGLWidget()->navigationMode(), QStringLiteral("redline"));
        QVERIFY(!window.getGLWidget()->testAttribute(Qt::WA_AcceptTouchEvents));
        QVERIFY(window.ui.toolButtonShowHideRedLining->isChecked());
        QVERIFY(!window.ui.toolButtonShowOrbit->isChecked());
        window.redlineSettings->hide();
        window.setSelectMode();
        QVERIFY(window.getGLWidget()->testAttribute(Qt::WA_AcceptTouchEvents));
        QVERIFY(!window.ui.toolButtonShowHideRedLining->isChecked());
    }

    // The pen button starts the drawing and, pressed again, leaves it for the selection.
    void thePenButtonTogglesTheDrawing()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        QToolButton* pen = window.ui.toolButtonShowHideRedLining;
        pen->click();
        QCOMPARE(window.getGLWidget()->navigationMode(), QStringLiteral("redline"));
        QVERIFY(pen->isChecked());
        pen->click();
        QVERIFY(window.getGLWidget()->navigationMode() != QLatin1String("redline"));
        QVERIFY(!pen->isChecked());
        QVERIFY(window.ui.toolButtonShowOrbit->isChecked());
        QVERIFY(!window.redlineSettings->isVisible());
        QVERIFY(window.getTouchHandler());
    }
};

VELMAR_TEST(TestStartOptions)
VELMAR_TEST(TestVelmarZentaWindow)
VELMAR_TEST(TestVelmarZentaPanels)
VELMAR_TEST(TestVelmarZentaTouch)
VELMAR_TEST(TestVelmarZentaProjects)
VELMAR_TEST(TestVelmarZentaCommands)

#include "tst_velmarzenta.moc"
