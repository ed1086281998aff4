#include "../../view3d/gl/toolsite.h"
#include "../domainActivities/schedulefixture.h"

#include <domainActivitiesGui/activitieswidget.h>
#include <domainActivitiesGui/timelineexportwidget.h>

#include <domainActivities/taskvisualisationmodel.h>

#include <model/objectlinks.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

using domainActivitiesGui::ActivitiesWidget;
using domainActivitiesGui::TimelineExportWidget;

namespace {

quint32 le32(const QByteArray& bytes, int position)
{
    if (position < 0 || position + 4 > bytes.size())
        return 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + position;
    return quint32(data[0]) | (quint32(data[1]) << 8) | (quint32(data[2]) << 16)
        | (quint32(data[3]) << 24);
}

// The main header of an AVI file: microseconds per frame, frames, width, height.
struct AviHeader
{
    quint32 microSecondsPerFrame = 0;
    quint32 frames = 0;
    quint32 width = 0;
    quint32 height = 0;
};

AviHeader readAviHeader(const QString& path)
{
    const QByteArray bytes = testSupport::readFile(path);
    AviHeader header;
    const int avih = bytes.indexOf("avih");
    if (!bytes.startsWith("RIFF") || avih < 0)
        return header;
    const int data = avih + 8;
    header.microSecondsPerFrame = le32(bytes, data);
    header.frames = le32(bytes, data + 16);
    header.width = le32(bytes, data + 32);
    header.height = le32(bytes, data + 36);
    return header;
}

// The schedule panel on a shown 3D view, its export page set to three whole days with a step
// of one day.
struct ExportSite : overlayViews::GeometryViewSite
{
    ScheduleProjectFixture schedule;
    testSupport::ScopedPrompts prompts;
    testSupport::TempFolder folder;
    std::unique_ptr<ActivitiesWidget> panel;

    ExportSite()
    {
        panel = std::make_unique<ActivitiesWidget>(
            &schedule.project, geometry.get(), nullptr, view.get());
        auto* form = page()->form();
        form->dateTimeEditStart->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
        form->dateTimeEditEnd->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        form->doubleSpinBoxStepSize->setValue(1);
    }

    TimelineExportWidget* page() const { return panel->timelineExport(); }
};

// The panel on a view of one box, the wall, linked to a task that runs on 3 March: hidden
// before, blue while it runs, in its own colour after.
struct LinkedExportSite : ToolSite
{
    ScheduleProjectFixture schedule;
    testSupport::ScopedPrompts prompts;
    testSupport::TempFolder folder;
    std::unique_ptr<ActivitiesWidget> panel;
    domainGeometry3D::Surface* wall = nullptr;

    LinkedExportSite()
        : ToolSite(96, geometry3D::Point(20, 0, 0))
    {
        if (!view)
            return;
        wall = addBox(QStringLiteral("wall"), {-1, -1, -1}, {1, 1, 1});
        load();
        schedule.project.setLinkedProject(site.project.get());
        domainActivities::Task* task
            = schedule.add(nullptr, QStringLiteral("A"), 0, domainActivities::Task::ModeManual);
        task->setStart(at(3, 3, 0));
        task->setFinish(at(3, 3, 23));
        auto* style = new domainActivities::TaskVisualisation(QStringLiteral("A"));
        style->before.type = domainActivities::TaskVisualisationState::TypeHide;
        style->active.type = domainActivities::TaskVisualisationState::TypeColor;
        style->active.colour = Qt::blue;
        style->after.type = domainActivities::TaskVisualisationState::TypeModelColor;
        schedule.project.getVisualisationModel().addVisualisation(style);
        schedule.project.getVisualisationModel().setTaskVisualisation(task, style);
        schedule.project.getLinkSet()->addLink(task, wall, QStringLiteral("u"), at(3, 1, 0));
        panel = std::make_unique<ActivitiesWidget>(
            &schedule.project, site.project.get(), nullptr, view.get());
        auto* form = panel->timelineExport()->form();
        form->dateTimeEditStart->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
        form->dateTimeEditEnd->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(0, 0)));
        form->doubleSpinBoxStepSize->setValue(1);
        form->comboBoxExportTarget->setCurrentIndex(1);
        form->lineEditExportFilename->setText(folder.filePath(QStringLiteral("frames")));
    }

    bool wallVisible() const { return site.project->isVisible(wall) > 0; }
    QStringList frames() const
    {
        QDir dir(folder.filePath(QStringLiteral("frames")));
        QStringList paths;
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            paths << dir.filePath(name);
        return paths;
    }
};

} // namespace

class TestAnimationExport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Three days with a step of one day give three frames of the view's size at 20 frames per
    // second; an existing video keeps its name and the new one gets "~1".
    void aviRunWritesOneFramePerStep()
    {
        ExportSite site;
        QVERIFY(site.shown());
        const QString earlier = site.folder.writeFile(QStringLiteral("Simulation.avi"), "earlier");
        site.page()->form()->lineEditExportFilename->setText(earlier);
        site.prompts.enqueue(QStringLiteral("Full Frames (Uncompressed)"));

        site.panel->runAnimationExport(true);

        const QString written = site.folder.filePath(QStringLiteral("Simulation~1.avi"));
        QCOMPARE(site.page()->form()->lineEditExportFilename->text(), written);
        QCOMPARE(testSupport::readFile(earlier), QByteArray("earlier"));
        const AviHeader header = readAviHeader(written);
        QCOMPARE(header.frames, quint32(3));
        QCOMPARE(header.microSecondsPerFrame, quint32(50000));
        QCOMPARE(header.width, quint32(site.view->width()));
        QCOMPARE(header.height, quint32(site.view->height()));
        QCOMPARE(site.prompts.askedTitles(), QStringList {QStringLiteral("Video Compression")});
        QCOMPARE(site.page()->form()->labelFrameSize->text(),
            QStringLiteral("(%1/%2)").arg(site.view->width()).arg(site.view->height()));
        // The run ended by itself: the simulation is off.
        QVERIFY(!site.panel->isSimulationActive());
        QVERIFY(!site.panel->isExportRunning());
    }

    // Above 1000 frames per second a frame still lasts one millisecond: the video is written.
    void fastFrameRateKeepsAPeriodOfOneMillisecond()
    {
        ExportSite site;
        QVERIFY(site.shown());
        const QString path = site.folder.filePath(QStringLiteral("Simulation.avi"));
        site.page()->form()->lineEditExportFilename->setText(path);
        site.page()->form()->lineEditExportFps->setText(QStringLiteral("2000"));
        site.prompts.enqueue(QStringLiteral("Full Frames (Uncompressed)"));
        site.panel->runAnimationExport(true);
        const AviHeader header = readAviHeader(path);
        QCOMPARE(header.frames, quint32(3));
        QCOMPARE(header.microSecondsPerFrame, quint32(1000));
    }

    // A cancelled compression dialog ends the run before its first frame: no video is kept.
    void cancelledCompressionWritesNothing()
    {
        ExportSite site;
        QVERIFY(site.shown());
        site.page()->form()->lineEditExportFilename->setText(
            site.folder.filePath(QStringLiteral("Simulation.avi")));
        site.panel->runAnimationExport(true);
        QVERIFY(QDir(site.folder.path()).isEmpty());
        QVERIFY(!site.panel->isSimulationActive());
    }

    // The frames run writes one upright PNG of the view per step into a folder it creates,
    // named with the run's stamp and a four-digit number from 0000.
    void framesRunWritesNumberedImages()
    {
        ExportSite site;
        QVERIFY(site.shown());
        site.page()->form()->comboBoxExportTarget->setCurrentIndex(1);
        const QString frames = site.folder.filePath(QStringLiteral("frames"));
        site.page()->form()->lineEditExportFilename->setText(frames);

        site.panel->runAnimationExport(true);

        const QStringList names = QDir(frames).entryList(QDir::Files, QDir::Name);
        QCOMPARE(names.size(), 3);
        const QRegularExpression pattern(
            QStringLiteral("^\\d{6}-\\d{6}-4dframe-000([0-2])\\.png$"));
        for (int i = 0; i < names.size(); ++i) {
            const QRegularExpressionMatch match = pattern.match(names.at(i));
            QVERIFY2(match.hasMatch(), qPrintable(names.at(i)));
            QCOMPARE(match.captured(1).toInt(), i);
            QCOMPARE(QImage(QDir(frames).filePath(names.at(i))).size(), site.view->size());
        }
        QCOMPARE(site.prompts.unexpectedPrompts(), 0);
        QVERIFY(!site.panel->isSimulationActive());
    }
    // Pressing the switch again during the run stops it before its next frame: the frames
    // written so far stay, and the simulation is ended.
    void stoppedRunKeepsTheFramesWritten()
    {
        ExportSite site;
        QVERIFY(site.shown());
        site.page()->form()->comboBoxExportTarget->setCurrentIndex(1);
        const QString frames = site.folder.filePath(QStringLiteral("frames"));
        site.page()->form()->lineEditExportFilename->setText(frames);
        int dates = 0;
        QObject::connect(site.panel.get(), &ActivitiesWidget::dateChanged, site.panel.get(),
            [&site, &dates](const QDateTime&) {
                if (++dates == 2)
                    site.panel->runAnimationExport(false);
            });

        site.panel->runAnimationExport(true);

        QCOMPARE(dates, 2);
        QCOMPARE(QDir(frames).entryList(QDir::Files).size(), 2);
        QVERIFY(!site.panel->isSimulationActive());
        QVERIFY(!site.panel->isExportRunning());
        QCOMPARE(site.page()->form()->stackedWidget->currentIndex(), 0);
    }
    // Through the panel's switch on the export page: each frame shows the model at its date
    // (the wall hidden before its task, blue while it runs), and afterwards the model is as it
    // was, whether the run ends by itself or is stopped.
    void exportThroughTheSwitchRestoresTheModel_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("switchOnAt");
        QTest::newRow("ends by itself") << 0 << 3 << 0;
        QTest::newRow("stopped at the second date") << 2 << 2 << 0;
        // A script switching the simulation on during the run starts no second run.
        QTest::newRow("switched on again at the second date") << 0 << 3 << 2;
    }

    void exportThroughTheSwitchRestoresTheModel()
    {
        QFETCH(int, stopAt);
        QFETCH(int, frames);
        QFETCH(int, switchOnAt);
        LinkedExportSite site;
        if (!site.view)
            QSKIP("no OpenGL view on this display");
        QVERIFY(site.wallVisible());
        int dates = 0;
        QObject::connect(site.panel.get(), &ActivitiesWidget::dateChanged, site.panel.get(),
            [&site, &dates, stopAt, switchOnAt](const QDateTime&) {
                ++dates;
                if (dates == stopAt)
                    site.panel->switchSimulation(false);
                if (dates == switchOnAt)
                    site.panel->switchSimulation(true);
            });
        site.panel->showPageExport();
        site.panel->switchSimulation(true);

        const QStringList written = site.frames();
        QCOMPARE(written.size(), frames);
        QCOMPARE(dates, frames);
        QVERIFY(QImage(written.at(0)) != QImage(written.at(1)));
        QVERIFY(site.wallVisible());
        QVERIFY(!site.panel->isSimulationActive());
        QVERIFY(!site.panel->isExportRunning());
    }
};

VELMAR_TEST(TestAnimationExport)
#include "tst_animationexport.moc"
