/*
 * Tests how an animation turns timed keyframes into a camera for a requested time, and how
 * viewpoints react to renaming and assignment. The helpers build a keyframe from a time, an eye
 * and a point of interest and feed it to the animation, which sorts by time. Between keyframes
 * cameraAtTime interpolates both points, and outside their range it holds the nearest end. Each
 * test builds its own objects, so no state passes from one test to the next.
 */
#include <xqtgl/xqglanimation.h>
#include <xqtglData/redliningitems.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

using geometry3D::Point;
using xqtgl::AnimationKeyframe;
using xqtgl::xQGLAnimation;
using xqtgl::xQGLCamera;
using xqtgl::xQGLView;

namespace {

struct Key
{
    double time;
    Point eye;
    Point poi;
};

// The keyframe is made on the heap without a parent; the tests hand it to addCamera and never
// delete it themselves.
AnimationKeyframe* keyframe(const Key& key)
{
    auto* frame = new AnimationKeyframe;
    frame->time = key.time;
    xQGLCamera camera;
    // Out of the way of any eye the tests use.
    camera.setPointOfInterest(Point(1000, 1000, 1000));
    // The setters ignore a move that would put eye and point of interest together. For eye (0, 0,
    // 0) and point of interest (15, 10, 5), the exact swap of the defaults, neither could be set
    // first; with the point of interest parked far off, both moves go through.
    camera.setEye(key.eye);
    camera.setPointOfInterest(key.poi);
    frame->viewpoint.setCamera(camera);
    // A refused or nudged move raises no error, hence the exact comparison. A key looking straight
    // down, such as eye (0, 0, 10) over (0, 0, 0), would stop a debug build here, because the
    // camera shifts its point of interest slightly.
    Q_ASSERT(camera.getEye() == key.eye && camera.getPointOfInterest() == key.poi);
    return frame;
}

void addKeys(xQGLAnimation& animation, const QVector<Key>& keys)
{
    for (const Key& key : keys)
        animation.addCamera(keyframe(key));
}

QByteArray describe(const Point& p)
{
    // QByteArray::number gives six significant digits by default, so a very small miss can print
    // the same text as the expected value.
    return QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + ' ' + QByteArray::number(p.z);
}

} // namespace

Q_DECLARE_METATYPE(geometry3D::Point)

class TestXQGLAnimation : public QObject
{
    Q_OBJECT

private slots:
    void cameraAtTimeFollowsTheKeyframes_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("poi");
        // Keyframes at 0, 1 and 3 (see the test).
        QTest::newRow("before the first") << -5.0 << Point(10, 0, 0) << Point(0, 0, 0);
        // This row and the next two hit a keyframe exactly, where the curve must pass through the
        // stored values; the outer rows ask beyond the range and expect the end keyframes.
        QTest::newRow("at the first") << 0.0 << Point(10, 0, 0) << Point(0, 0, 0);
        QTest::newRow("at an inner one") << 1.0 << Point(0, 10, 2) << Point(1, 1, 0);
        QTest::newRow("at the last") << 3.0 << Point(-10, 0, 4) << Point(0, 0, 0);
        QTest::newRow("after the last") << 7.5 << Point(-10, 0, 4) << Point(0, 0, 0);
    }

    void cameraAtTimeFollowsTheKeyframes()
    {
        QFETCH(double, t);
        QFETCH(Point, eye);
        QFETCH(Point, poi);
        xQGLAnimation animation;
        // Added in the order 3, 0, 1, so the rows hold only if the animation sorts by time.
        addKeys(animation,
            {{3.0, Point(-10, 0, 4), Point(0, 0, 0)}, {0.0, Point(10, 0, 0), Point(0, 0, 0)},
                {1.0, Point(0, 10, 2), Point(1, 1, 0)}});
        const xQGLCamera camera = animation.cameraAtTime(t);
        QVERIFY2(camera.getEye().distance(eye) < 1e-9, describe(camera.getEye()).constData());
        QVERIFY2(camera.getPointOfInterest().distance(poi) < 1e-9,
            describe(camera.getPointOfInterest()).constData());
        // Everything else is the default camera's.
        const xQGLCamera defaults;
        QCOMPARE(camera.getAngle(), defaults.getAngle());
        QCOMPARE(camera.getUp().z, 1.0);
        QCOMPARE(camera.getProjection(), 0);
    }

    // Eye x on [0, 1]: values 10 and 0, slopes -10 (the interval's own, at the start of the
    // list) and (-10 - 10) / 3 (central, over the keyframes at 0 and 3).
    void betweenKeyframesTheCurveIsACubicHermite()
    {
        xQGLAnimation animation;
        addKeys(animation,
            {{0.0, Point(10, 0, 0), Point(0, 0, 0)}, {1.0, Point(0, 10, 2), Point(1, 1, 0)},
                {3.0, Point(-10, 0, 4), Point(0, 0, 0)}});
        // Halfway through the interval the Hermite weights are 0.5 for each value, 0.125 for the
        // first slope and -0.125 for the second. The second value is 0 and drops out, and the
        // interval length of 1 leaves the slopes unscaled: 5 - 1.25 + 0.8333 = 4.5833, where a
        // straight line would give 5.
        const double expected = 0.5 * 10.0 + 0.125 * -10.0 - 0.125 * (-20.0 / 3.0);
        QCOMPARE(animation.cameraAtTime(0.5).getEye().x, expected);
    }

    // With two keyframes both slopes are the interval's own and the cubic becomes a straight line.
    // Time 0.5 is a quarter of [0, 2], so eye x is 0.25 * 8 = 2. The slope of 4 per time unit has
    // to be scaled by the interval length 2; unscaled, x would come out as 1.625.
    void twoKeyframesInterpolateLinearly()
    {
        xQGLAnimation animation;
        addKeys(animation,
            {{0.0, Point(0, 0, 10), Point(1, 0, 0)}, {2.0, Point(8, 4, 10), Point(1, 8, 0)}});
        const xQGLCamera camera = animation.cameraAtTime(0.5);
        QVERIFY2(camera.getEye().distance(Point(2, 1, 10)) < 1e-9,
            describe(camera.getEye()).constData());
        QVERIFY(camera.getPointOfInterest().distance(Point(1, 2, 0)) < 1e-9);
    }

    // Each answer is the keyframe's own, whatever was asked before: an eye on the point of
    // interest of an earlier answer, or on the default camera's point of interest while the
    // point of interest is the default eye.
    void cameraAtTimeDependsOnTheTimeAlone()
    {
        const QVector<Key> keys
            = {{0.0, Point(10, 0, 0), Point(5, 5, 5)}, {1.0, Point(5, 5, 5), Point(0, 0, 0)},
                {2.0, Point(0, 0, 0), Point(15, 10, 5)}, {3.0, Point(15, 10, 5), Point(0, 0, 0)}};
        xQGLAnimation animation;
        addKeys(animation, keys);
        // The order jumps back and repeats. If one camera were moved from answer to answer,
        // keyframe 1 would want its eye at (5, 5, 5), just where keyframe 0 left the point of
        // interest, and that move would be refused.
        for (int index : {0, 1, 2, 3, 1, 0, 2}) {
            const xQGLCamera camera = animation.cameraAtTime(keys[index].time);
            QVERIFY2(camera.getEye().distance(keys[index].eye) < 1e-9,
                (QByteArray::number(index) + ": " + describe(camera.getEye())).constData());
            QVERIFY2(camera.getPointOfInterest().distance(keys[index].poi) < 1e-9,
                (QByteArray::number(index) + ": " + describe(camera.getPointOfInterest()))
                    .constData());
        }
    }

    void addCameraSortsAndSignals()
    {
        xQGLAnimation animation;
        QSignalSpy changed(&animation, &xQGLAnimation::changed);
        addKeys(animation,
            {{1.0, Point(10, 0, 0), Point(0, 0, 0)}, {2.0, Point(10, 1, 0), Point(0, 0, 0)}});
        // A null keyframe is ignored without a signal, so the count below stays at 2.
        animation.addCamera(nullptr);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).value<xQGLAnimation*>(), &animation);
        AnimationKeyframe* earliest = keyframe({-1.0, Point(3, 0, 0), Point(0, 0, 0)});
        animation.addCamera(earliest);
        QCOMPARE(animation.keyframeCount(), 3);
        // Comparing pointers shows that the animation keeps the very object it was given, here
        // moved to the front because its time is -1.
        QCOMPARE(animation.cameraAt(0), earliest);
        QCOMPARE(animation.cameraAt(1)->time, 1.0);
        QCOMPARE(animation.cameraAt(2)->time, 2.0);
    }

    void settersSignalOnlyChanges()
    {
        xQGLAnimation animation;
        QCOMPARE(animation.getNrFrames(), 30);
        QSignalSpy changed(&animation, &xQGLAnimation::changed);
        animation.setName(QString());
        animation.setNrFrames(30);
        QCOMPARE(changed.count(), 0);
        animation.setName(QStringLiteral("Flight"));
        animation.setName(QStringLiteral("Flight"));
        animation.setNrFrames(12);
        QCOMPARE(changed.count(), 2);
    }

    void aCopyOwnsKeyframesOfItsOwn()
    {
        xQGLAnimation animation;
        animation.setName(QStringLiteral("Flight"));
        animation.setNrFrames(60);
        addKeys(animation,
            {{0.0, Point(10, 0, 0), Point(0, 0, 0)}, {4.0, Point(0, 10, 0), Point(0, 0, 0)}});
        animation.cameraAt(1)->viewpoint.setName(QStringLiteral("Gate"));

        const xQGLAnimation copy(animation);
        QCOMPARE(copy.getName(), QStringLiteral("Flight"));
        QCOMPARE(copy.getNrFrames(), 60);
        QCOMPARE(copy.keyframeCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const AnimationKeyframe* original = animation.cameraAt(i);
            const AnimationKeyframe* copied = copy.cameraAt(i);
            QVERIFY(copied != original);
            QCOMPARE(copied->time, original->time);
            QCOMPARE(copied->viewpoint.id, original->viewpoint.id);
            QCOMPARE(copied->viewpoint.name, original->viewpoint.name);
            QVERIFY(copied->viewpoint.camera == original->viewpoint.camera);
        }
        // The original's eye y goes from 10 to 20 after copying; a shared keyframe would show 20
        // in the copy too.
        animation.cameraAt(1)->viewpoint.camera.setEye(Point(0, 20, 0));
        QCOMPARE(copy.cameraAt(1)->viewpoint.camera.getEye().y, 10.0);
    }

    void aNewKeyframeIsStampedAndNamed()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const AnimationKeyframe frame;
        QVERIFY(basic::isGuid(frame.viewpoint.id));
        QCOMPARE(frame.viewpoint.createdBy, basic::currentUserName());
        // One second of slack lets a stamp cut to whole seconds pass, since it can lie just before
        // the time taken above.
        QVERIFY(frame.viewpoint.created >= before.addSecs(-1));
        QVERIFY(frame.viewpoint.created <= QDateTime::currentDateTime());
        QVERIFY(frame.viewpoint.id != AnimationKeyframe().viewpoint.id);
    }
};

VELMAR_TEST(TestXQGLAnimation)

// The core of a viewpoint that animations and the view's redlining overlay use.
class TestXQGLView : public QObject
{
    Q_OBJECT

private slots:
    void renamingToHomeClearsTheMarkup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("itemsLeft");
        QTest::newRow("home") << QStringLiteral("home") << 0;
        QTest::newRow("HOME") << QStringLiteral("HOME") << 0;
        QTest::newRow("Home") << QStringLiteral("Home") << 0;
        // Case does not matter, but the whole name has to match: Homestead begins with home and
        // keeps its two items.
        QTest::newRow("other") << QStringLiteral("Homestead") << 2;
    }

    void renamingToHomeClearsTheMarkup()
    {
        QFETCH(QString, name);
        QFETCH(int, itemsLeft);
        xQGLView viewpoint(basic::createGuid(), QStringLiteral("me"), QDateTime());
        viewpoint.addRedliningItem(new xqtgl::RedliningLine(0, 0, 10, 10));
        viewpoint.addRedliningItem(new xqtgl::RedliningRect(0, 0, 10, 10));
        viewpoint.setName(name);
        QCOMPARE(viewpoint.name, name);
        QCOMPARE(viewpoint.redliningItems.size(), itemsLeft);
    }

    void renamingToTheSameHomeNameKeepsTheMarkup()
    {
        xQGLView viewpoint(basic::createGuid(), QStringLiteral("me"), QDateTime());
        viewpoint.setName(QStringLiteral("Home"));
        viewpoint.addRedliningItem(new xqtgl::RedliningLine(0, 0, 10, 10));
        // The name does not change here, so the clearing that goes with a rename to home is not
        // triggered.
        viewpoint.setName(QStringLiteral("Home"));
        QCOMPARE(viewpoint.redliningItems.size(), 1);
    }

    void assignmentCopiesTheStateButNotTheMarkup()
    {
        const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
        xQGLView source(QStringLiteral("id-1"), QStringLiteral("ann"), when);
        source.setName(QStringLiteral("North"));
        source.camera.setEye(Point(1, 2, 3));
        source.sw = 800;
        source.sh = 600;
        source.addRedliningItem(new xqtgl::RedliningLine(0, 0, 10, 10));

        xQGLView target(QStringLiteral("id-2"), QStringLiteral("bob"), QDateTime());
        // The id is copied with the rest, so target gives up id-2 and both viewpoints then carry
        // the same one.
        target = source;
        QCOMPARE(target.id, QStringLiteral("id-1"));
        QCOMPARE(target.name, QStringLiteral("North"));
        QCOMPARE(target.createdBy, QStringLiteral("ann"));
        QCOMPARE(target.created, when);
        QVERIFY(target.camera == source.camera);
        QCOMPARE(target.sw, 800);
        QCOMPARE(target.sh, 600);
        QVERIFY(target.redliningItems.isEmpty());

        const xQGLView& alias = target;
        target = alias;
        QCOMPARE(target.id, QStringLiteral("id-1"));
    }
};

VELMAR_TEST(TestXQGLView)

#include "tst_xqglanimation.moc"
