#include "../windowfixture.h"
#include "samplecopy.h"

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/scenegraph.h>
#include <projectapi/navigatorprojectapi.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>

#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using namespace windowTests;

namespace {

// The union of the web-ifc boxes of the sample's products (the IFC tests' reference data), in
// metres.
geometry3D::BoundingBox referenceBox()
{
    const QJsonArray products = QJsonDocument::fromJson(
        testSupport::readFile(testSupport::dataPath(
            QStringLiteral("formats/ifc/reference/IfcOpenHouse_IFC4.boxes.json"))))
                                    .object()
                                    .value(QStringLiteral("products"))
                                    .toArray();
    geometry3D::BoundingBox box;
    for (const QJsonValue& product : products) {
        const QJsonArray b = product.toObject().value(QStringLiteral("box")).toArray();
        if (b.size() == 6) {
            box.extend(geometry3D::BoundingBox(b[0].toDouble(), b[3].toDouble(), b[1].toDouble(),
                b[4].toDouble(), b[2].toDouble(), b[5].toDouble()));
        }
    }
    return box;
}

// A log box of the opening, which shows every line at once.
class LogBox : public testSupport::RecordingProgress
{
public:
    void message(const QString& text) override
    {
        RecordingProgress::message(text);
        QTest::qWait(20);
    }
};

// Records the camera's eye at every frame the watched view draws of a scene with something in
// it.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(xqtgl::xQGLWidget* view)
        : m_view(view)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A frame of the empty scene shows no building from anywhere; a suppressed one shows
        // the image before.
        if (watched == m_view && event->type() == QEvent::Paint
            && m_view->getBoundingBox().isValid() && !m_view->isPaintingSuppressed())
            eyes.append(m_view->getCamera().getEye());
        return false;
    }

    QList<geometry3D::Point> eyes;

private:
    xqtgl::xQGLWidget* m_view;
};

} // namespace

// The bundled sample project opened in the main window as a user opens it: its first frame
// shows the whole building.
class TestSampleFirstFrame : public QObject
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

    void firstFrameShowsEveryElementOfTheSample()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture, 2);
        if (QTest::currentTestFailed())
            return;
        xqtgl::xQGLWidget* view = window.getGLWidget();
        view->updateGL();
        const QRect frame = view->rect();
        QVERIFY(frame.width() > 300 && frame.height() > 300);

        // Every element with a mesh lies wholly in the frame, in front of the camera.
        domainGeometry3D::SceneGraph* scene = domainGeometry3D::SceneGraph::instance();
        QList<quint32> meshed;
        QStringList outside;
        for (quint32 item = 1; item <= scene->count(); ++item) {
            const qint32 kind = scene->itemKind(item);
            if ((kind != domainGeometry3D::SceneGraph::KindSurface
                    && kind != domainGeometry3D::SceneGraph::KindProxy)
                || !scene->isItemVisible(item) || scene->isItemSuppressed(item))
                continue;
            const std::array<float, 6> box = scene->itemBox(item);
            if (box[3] <= 0 && box[4] <= 0 && box[5] <= 0)
                continue;
            meshed << item;
            for (const int sx : {-1, 1})
                for (const int sy : {-1, 1})
                    for (const int sz : {-1, 1}) {
                        const geometry3D::Point corner(
                            box[0] + sx * box[3], box[1] + sy * box[4], box[2] + sz * box[5]);
                        bool inFront = false;
                        const QPoint pixel = view->worldToScreenClipped(corner, &inFront);
                        if (!inFront || !frame.contains(pixel))
                            outside << QStringLiteral("item %1 at (%2, %3, %4)")
                                           .arg(item)
                                           .arg(corner.x)
                                           .arg(corner.y)
                                           .arg(corner.z);
                    }
        }
        QVERIFY2(meshed.size() >= 30, qPrintable(QString::number(meshed.size())));
        outside.removeDuplicates();
        QVERIFY2(outside.isEmpty(), qPrintable(outside.mid(0, 10).join(QLatin1Char('\n'))));

        // The pick pass over the whole frame finds a good share of them: the rest may hide
        // behind others, but not under one slab or outside the view.
        view->selectAt(0, 0, frame.width(), frame.height(), 0, true, false);
        int picked = 0;
        for (const quint32 item : qAsConst(meshed))
            picked += scene->isItemSelected(item) ? 1 : 0;
        QVERIFY2(picked * 4 >= meshed.size(),
            qPrintable(QStringLiteral("%1 of %2 picked").arg(picked).arg(meshed.size())));

        // HOME after some navigation returns to the first frame.
        const geometry3D::Point firstEye = view->getCamera().getEye();
        const geometry3D::Point firstPoint = view->getCamera().getPointOfInterest();
        view->getCamera().orbitHorizontal(40.0);
        view->getCamera().zoom(0.5);
        QVERIFY(view->getCamera().getEye().distance(firstEye) > 1.0);
        window.home();
        QVERIFY(view->getCamera().getEye().distance(firstEye) < 1e-6);
        QVERIFY(view->getCamera().getPointOfInterest().distance(firstPoint) < 1e-6);

        // The scene is the building the independent reader sees, to the centimetre.
        const geometry3D::BoundingBox box = view->getBoundingBox();
        const geometry3D::BoundingBox reference = referenceBox();
        QVERIFY(reference.isValid());
        QVERIFY2(box.isEqual(reference, 0.01),
            qPrintable(QStringLiteral("scene %1 %2 %3 %4 %5 %6")
                           .arg(box.minX)
                           .arg(box.minY)
                           .arg(box.minZ)
                           .arg(box.maxX)
                           .arg(box.maxY)
                           .arg(box.maxZ)));
    }

    // The view paints nothing of the project before it shows it framed: no frame of the camera
    // the view had before, nor of one set while the models arrive, whoever opens it (a box that
    // stands over the view meanwhile, as the extract log does, lets it paint).
    void noFrameBeforeTheFramedOne_data()
    {
        QTest::addColumn<bool>("byScript");
        QTest::newRow("window") << false;
        QTest::newRow("script") << true;
    }
    void noFrameBeforeTheFramedOne()
    {
        QFETCH(bool, byScript);
        // Outlives the window, whose closing of the project writes to it.
        LogBox box;
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        fixture.show();
        window.arrangeLayout(2, false, false);
        settle();
        xqtgl::xQGLWidget* view = window.getGLWidget();
        // The project before stands in the view, which is on the screen; what is painted of
        // it while it closes is its own.
        fixture.openFromStartPage(writeProjectFile(fixture.projects, QStringLiteral("A.pfs")));
        std::unique_ptr<PaintRecorder> paints;
        QObject::connect(&window.getNavigator(), &velmarCore::NavigatorProject::projectAboutToBeOpened,
            view, [&paints, view] { paints = std::make_unique<PaintRecorder>(view); });
        const QString copy = copySample(
            QFileInfo(QStringLiteral(VELMAR_SAMPLE_PROJECT)), fixture.projects.path());
        QVERIFY(!copy.isEmpty());
        // As while a box with the opening's log stands over the view (the extract log), the
        // event loop runs at every line of the opening.
        window.getNavigator().setProgress(&box);
        fixture.prompts.enqueue(int(QMessageBox::Ok));
        if (byScript) {
            velmarCore::NavigatorProjectAPI(&window.getNavigator()).openProject(copy, false);
        } else {
            window.openProjectFromFile(copy);
        }
        settle();
        QVERIFY(paints && !paints->eyes.isEmpty());
        const geometry3D::Point framed = view->getCamera().getEye();
        for (const geometry3D::Point& eye : qAsConst(paints->eyes))
            QVERIFY2(eye.distance(framed) < 1e-6,
                qPrintable(QStringLiteral("painted from %1 %2 %3, framed from %4 %5 %6")
                               .arg(eye.x)
                               .arg(eye.y)
                               .arg(eye.z)
                               .arg(framed.x)
                               .arg(framed.y)
                               .arg(framed.z)));
    }

    // Selecting an element, as a tap on it does, repaints the project's tree and changes no
    // model: the sample has nothing to save afterwards, so that CLOSE asks whether to close.
    void aSelectionLeavesNothingToSave()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture, 2);
        if (QTest::currentTestFailed())
            return;
        velmarCore::NavigatorProject& navigator = window.getNavigator();
        QVERIFY(!navigator.hasChangesToSave());
        domainGeometry3D::Project& geometry = *navigator.getDomainGeometry()->getProject();
        QList<domainGeometry3D::GeometricElement*> elements;
        geometry.getAllGeometricElements(elements);
        QVERIFY(!elements.isEmpty());
        for (domainGeometry3D::GeometricElement* element : {elements.first(), elements.last()}) {
            geometry.setSelected(element, true);
            settle();
            QVERIFY(geometry.isSelected(element) >= 1);
            QVERIFY2(!navigator.hasChangesToSave(), qPrintable(element->getName()));
            geometry.setSelectedAll(false);
            settle();
        }
    }

    // A stray model 5 km off, hidden and locked (so that showing all leaves it hidden): HOME
    // frames the house that is visible, not the scene with the stray.
    void homeFramesTheVisibleElements()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture, 2);
        if (QTest::currentTestFailed())
            return;
        const QString stray = fixture.projects.path() + QStringLiteral("/stray.obj");
        QFile file(stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("v 5000 5000 0\nv 5001 5000 0\nv 5000 5001 0\nf 1 2 3\n");
        file.close();
        velmarCore::NavigatorProjectAPI api(&window.getNavigator());
        const QString model = api.importModel(stray, false).toString();
        QVERIFY(!model.isEmpty() && model != QLatin1String("-1"));
        settle();
        domainGeometry3D::Project& geometry
            = *window.getNavigator().getDomainGeometry()->getProject();
        QList<domainGeometry3D::GeometricElement*> elements;
        geometry.getAllGeometricElements(elements);
        QList<domainGeometry3D::GeometricElement*> strays;
        QStringList strayIds;
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            if (element->getBoundingBox().minX > 4999.0) {
                strays << element;
                strayIds << element->getID();
            }
        }
        QVERIFY(!strays.isEmpty());
        api.hideElements(strayIds.join(QLatin1Char(';')));
        for (domainGeometry3D::GeometricElement* element : qAsConst(strays))
            geometry.setLocked(element, true);
        settle();
        xqtgl::xQGLWidget* view = window.getGLWidget();
        QVERIFY(view->getBoundingBox().maxX > 4999.0);

        window.home();
        view->updateGL();
        const geometry3D::BoundingBox house = referenceBox();
        const geometry3D::Point centre = view->getCamera().getPointOfInterest();
        QVERIFY2(centre.distance(house.center()) < 0.5,
            qPrintable(QStringLiteral("%1 %2 %3").arg(centre.x).arg(centre.y).arg(centre.z)));
        // The house fills a good part of the frame, wholly in it.
        QRect covered;
        for (const double x : {house.minX, house.maxX})
            for (const double y : {house.minY, house.maxY})
                for (const double z : {house.minZ, house.maxZ}) {
                    bool inFront = false;
                    const QPoint pixel
                        = view->worldToScreenClipped(geometry3D::Point(x, y, z), &inFront);
                    QVERIFY(inFront && view->rect().contains(pixel));
                    covered |= QRect(pixel, QSize(1, 1));
                }
        QVERIFY2(covered.width() * 2 > view->width(), qPrintable(QString::number(covered.width())));
    }
};

VELMAR_TEST(TestSampleFirstFrame)

#include "tst_samplefirstframe.moc"
