/*
 * Checks a transformation panel at two levels. The first tests need no view: they turn input
 * values into an STR, move points with it and read the values back. The others build a PanelSite,
 * which joins a view, a project with one box, a measuring tool and the panel, then drive the panel
 * through its child widgets, found by object name, and judge the outcome by the box's bounding
 * box. They skip when the site has no view. In each of these, setTargets() comes before Apply is
 * clicked.
 */
#include "toolsite.h"

#include <domainGeometry3DGL/measurehandler.h>
#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometriccontainer.h>

#include <basicGui/promptservice.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// Lets QTest::addColumn and QFETCH carry this type through the data table.
Q_DECLARE_METATYPE(domainGeometry3DGui::InputValueSets)

using domainGeometry3DGui::InputValueSets;
using domainGeometry3DGui::ScaleTranslateRotateWidget;
using domainGeometry3DGui::TransformationInput;
using geometry3D::Point;

namespace {

using Input = TransformationInput::Input;

// Inputs are integers in millionths, except Axis, which is stored as a plain number: {FirstAngle,
// 90} becomes 90000000 while {Axis, 2} stays 2. llround keeps a decimal such as 0.29 from losing a
// unit to truncation.
InputValueSets sets(const QList<QPair<int, double>>& values)
{
    InputValueSets result;
    for (const auto& value : values)
        result[size_t(value.first)]
            = {value.first == Input::Axis ? qint64(value.second)
                                          : qint64(std::llround(value.second * 1e6))};
    return result;
}

geometry3D::STR identity()
{
    geometry3D::STR t;
    t.reset();
    return t;
}

// A shown box |x|, |y|, |z| <= 1 in the root container "rc", the measuring tool in lines
// mode and the panel on the view.
struct PanelSite : ToolSite
{
    // These three stay null when the site has no view, so a test has to check view before it uses
    // them.
    domainGeometry3D::GeometricContainer* container = nullptr;
    domainGeometry3D::Surface* box = nullptr;
    domainGeometry3DGL::MeasureHandler* tool = nullptr;
    ScaleTranslateRotateWidget panel;

    PanelSite()
        : ToolSite(300, Point(8, 5, 6.5))
    {
        if (!view)
            return;
        container = projectFixtures::Site::addContainer(model, model->getRoot(), "rc");
        box = addBox(QStringLiteral("box"), Point(-1, -1, -1), Point(1, 1, 1), container);
        load();
        panel.setGLWidget(view.get());
        tool = new domainGeometry3DGL::MeasureHandler(view.get(), site.project.get());
        view->setWidgetHandler(tool);
        redraw();
    }
    // Gives a pixel about two pixels from the drawn corner towards the middle of the top face, so
    // that a click lands on the box and not on its outline. With an offset of (30, -40), length
    // 50, the step is (1.2, -1.6), rounded to (1, -2). The corner must not project onto the same
    // pixel as (0, 0, 1), or the length is zero.
    QPoint nearCorner(const Point& corner) const
    {
        const QPointF towards = QPointF(pixelOf(Point(0, 0, 1)) - pixelOf(corner));
        return pixelOf(corner) + (towards * (2.0 / std::hypot(towards.x(), towards.y()))).toPoint();
    }
    // Null when the panel has no child of that type and name; the callers use the result
    // unchecked.
    template <typename T> T* child(const char* name) const
    {
        return panel.findChild<T*>(QLatin1String(name));
    }
};

} // namespace

class TestScaleTranslateRotate : public QObject
{
    Q_OBJECT

private slots:
    void rotations_data()
    {
        QTest::addColumn<InputValueSets>("inputs");
        QTest::addColumn<Point>("from");
        QTest::addColumn<Point>("to");
        QTest::newRow("about x") << sets({{Input::Axis, 1}, {Input::FirstAngle, 90}})
                                 << Point(0, 1, 0) << Point(0, 0, 1);
        QTest::newRow("about y") << sets({{Input::Axis, 2}, {Input::FirstAngle, 90}})
                                 << Point(0, 0, 1) << Point(1, 0, 0);
        QTest::newRow("about z") << sets({{Input::ZAngle, 90}}) << Point(1, 0, 0) << Point(0, 1, 0);
        // Fixes the order of the steps: (1, 0, 0) is scaled to (2, 0, 0), moved by 10 to (12, 0,
        // 0), then turned about the pivot (10, 0, 0), where the offset (2, 0, 0) becomes (0, 2,
        // 0), giving (10, 2, 0).
        QTest::newRow("scale, translate, rotate") << sets({{Input::ScaleX, 2}, {Input::ScaleY, 2},
            {Input::ScaleZ, 2}, {Input::StartX, 0}, {Input::EndX, 10}, {Input::PivotX, 10},
            {Input::PivotY, 0}, {Input::PivotZ, 0}, {Input::ZAngle, 90}})
                                                  << Point(1, 0, 0) << Point(10, 2, 0);
    }
    void rotations()
    {
        QFETCH(InputValueSets, inputs);
        QFETCH(Point, from);
        QFETCH(Point, to);
        // Inputs a row leaves out keep the values of the identity passed in.
        const geometry3D::STR t
            = ScaleTranslateRotateWidget::buildTransformation(identity(), inputs);
        Point p = from;
        t.transform(p);
        QVERIFY2(geometry3D::distance(p, to) < 1e-9,
            qPrintable(QStringLiteral("%1 %2 %3").arg(p.x).arg(p.y).arg(p.z)));
        // The record read back from the transformation gives the same transformation.
        const TransformationInput record = ScaleTranslateRotateWidget::inputOf(t);
        InputValueSets again;
        for (int i = 0; i < Input::Count; ++i)
            again[size_t(i)] = {record.values[size_t(i)]};
        // The tolerance is wider here than above because the record holds whole millionths.
        Point q = from;
        ScaleTranslateRotateWidget::buildTransformation(identity(), again).transform(q);
        QVERIFY(geometry3D::distance(q, to) < 1e-6);
    }

    void translationShownAsEndPoint()
    {
        geometry3D::STR t = identity();
        t.translation = Point(-2.3, 0, 0);
        const TransformationInput record = ScaleTranslateRotateWidget::inputOf(t);
        QCOMPARE(record.values[Input::StartX], qint64(0));
        QCOMPARE(record.values[Input::EndX], qint64(-2300000));
        // Without a rotation the axis still reads 1, with a zero angle.
        QCOMPARE(record.values[Input::Axis], qint64(1));
        QCOMPARE(record.values[Input::FirstAngle], qint64(0));
    }

    // A line measured from P to Q gives the translation's start and end: the box moves by Q - P.
    void movesTheBoxByTheMeasuredLine()
    {
        PanelSite site;
        if (!site.view)
            QSKIP("no X server");
        site.tool->setMeasureMode(domainGeometry3DGL::MeasureHandler::Lines);
        // The clicks miss the corners by about two pixels, yet the move is checked to 1e-9 below,
        // so this also requires the tool to snap to the corners.
        site.click(site.nearCorner(Point(1, -1, 1)));
        site.click(site.nearCorner(Point(1, 1, 1)));
        QCOMPARE(site.tool->lineItems().size(), 1);
        site.panel.setTargets(site.site.project.get(), {site.container});
        auto* first = site.child<QToolButton>("toolButtonCopyFromDimensionsP1");
        QVERIFY(first->isEnabled());
        auto* apply = site.child<QPushButton>("pushButtonApply");
        QVERIFY(!apply->isEnabled());
        first->click();
        site.child<QToolButton>("toolButtonCopyFromDimensionsP2")->click();
        QVERIFY(apply->isEnabled());
        // %L1 formats with the default locale, so the expected text has that locale's decimal
        // separator.
        QCOMPARE(site.child<QLineEdit>("lineEditTargetTranslateY")->text(),
            QStringLiteral("%L1").arg(1.0, 0, 'f', 6));
        apply->click();
        QVERIFY(!apply->isEnabled());
        const geometry3D::BoundingBox moved = site.box->getBoundingBox();
        // The line runs from y = -1 to y = 1, so the box's y range -1..1 becomes 1..3; the next
        // check shows that x and z stayed put.
        QVERIFY(std::abs(moved.minY - 1.0) < 1e-9 && std::abs(moved.maxY - 3.0) < 1e-9);
        QVERIFY(std::abs(moved.minX + 1.0) < 1e-9 && std::abs(moved.maxZ - 1.0) < 1e-9);
        // Reset takes it back and shows the identity.
        site.child<QPushButton>("pushButtonReset")->click();
        QVERIFY(std::abs(site.box->getBoundingBox().minY + 1.0) < 1e-9);
        QCOMPARE(site.child<QLineEdit>("lineEditSourceTranslateY")->text(),
            QStringLiteral("%L1").arg(0.0, 0, 'f', 6));
        // Off the measuring mode the point buttons are disabled.
        site.view->set_mode_orbit();
        QVERIFY(!first->isEnabled());
    }

    // A relative cutting line on the box follows it once per step: Apply, Apply again with
    // other values, Reset.
    void relativeCuttingLinesFollowOnce()
    {
        PanelSite site;
        if (!site.view)
            QSKIP("no X server");
        domainGeometry3D::CuttingObjectsModel& lines = site.site.project->getCuttingObjectsModel();
        domainGeometry3D::CuttingLine* line = lines.createCuttingLine();
        line->setStart(Point(-1, 0, 0));
        line->setEnd(Point(1, 0, 0));
        line->setObjects({site.box});
        line->setRelative(true);
        site.panel.setTargets(site.site.project.get(), {site.container});
        auto* apply = site.child<QPushButton>("pushButtonApply");
        // setText() does not emit textEdited, so the signals of a user's typing are emitted by
        // hand before Apply.
        const auto translateTo = [&](const QString& x) {
            auto* target = site.child<QLineEdit>("lineEditTargetTranslateX");
            target->setText(x);
            emit target->textEdited(target->text());
            emit target->editingFinished();
            apply->click();
        };
        translateTo(QStringLiteral("5"));
        QVERIFY(std::abs(site.box->getBoundingBox().minX - 4.0) < 1e-9);
        QVERIFY(line->getStart().distance(Point(4, 0, 0)) < 1e-9);
        // The target replaces the earlier one instead of adding to it: minX goes from 4 to -1 + 7
        // = 6, not to 11. The line's start must land on 6 too; following the step of 2 twice would
        // put it at 8.
        translateTo(QStringLiteral("7"));
        QVERIFY(std::abs(site.box->getBoundingBox().minX - 6.0) < 1e-9);
        QVERIFY(line->getStart().distance(Point(6, 0, 0)) < 1e-9);
        site.child<QPushButton>("pushButtonReset")->click();
        QVERIFY(std::abs(site.box->getBoundingBox().minX + 1.0) < 1e-9);
        QVERIFY(line->getStart().distance(Point(-1, 0, 0)) < 1e-9);
        QVERIFY(line->getEnd().distance(Point(1, 0, 0)) < 1e-9);
    }

    void zeroScaleIsRefused()
    {
        PanelSite site;
        if (!site.view)
            QSKIP("no X server");
        testSupport::ScriptedPrompts prompts;
        basicGui::IPromptService* previous = basicGui::setPromptService(&prompts);
        site.panel.setTargets(site.site.project.get(), {site.container});
        auto* scaleY = site.child<QLineEdit>("lineEditScaleY");
        scaleY->setText(QStringLiteral("0"));
        emit scaleY->textEdited(scaleY->text());
        // The edit in Y reaches Z on textEdited already, before editing is finished.
        QCOMPARE(site.child<QLineEdit>("lineEditScaleZ")->text(), QStringLiteral("0"));
        emit scaleY->editingFinished();
        site.child<QPushButton>("pushButtonApply")->click();
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the service pointing at the local prompts object.
        basicGui::setPromptService(previous);
        QCOMPARE(
            prompts.askedTexts(), QStringList({QStringLiteral("Invalid transformation data!")}));
        // The refused values must leave the box as it was.
        QVERIFY(std::abs(site.box->getBoundingBox().maxY - 1.0) < 1e-9);
    }
};

VELMAR_TEST(TestScaleTranslateRotate)

#include "tst_scaletranslaterotate.moc"
