/*
 * Tests a light's default values, change signals, copying, comparison and exchange with a
 * QVariantMap. Where signals matter, a test attaches a SignalLog to a light, acts on the light and
 * compares the whole log, so the number and the order of signals both count. Two tests run from
 * tables: the slot ending in _data fills the rows, and the slot of the same name without that
 * ending runs once for each row. The lights live on the stack inside the tests, so no state passes
 * from one test to the next.
 */
#include <xqtglData/xqgllight.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <functional>

using xqtgl::xQGLLight;

using LightChange = std::function<void(xQGLLight&)>;

// The test table stores its cells by meta-type, so addColumn<LightChange>() and QFETCH need this
// declaration, at global scope and ahead of their use.
Q_DECLARE_METATYPE(LightChange)

namespace {

// Records the order of a light's signals as "changed" and "position" entries.
class SignalLog
{
public:
    // The connections name no context object and capture this, so they last as long as the light.
    // The light must not emit either signal once its log is gone.
    explicit SignalLog(xQGLLight& light)
    {
        QObject::connect(&light, &xQGLLight::changed, [this] { entries << "changed"; });
        QObject::connect(
            &light, &xQGLLight::positionChanged, [this](xQGLLight*, const geometry3D::Point& p) {
                // arg() formats a double in the short "g" style, so 9.0 is logged as "9" and
                // expected entries carry no decimals for whole numbers.
                entries << QStringLiteral("position %1 %2 %3").arg(p.x).arg(p.y).arg(p.z);
            });
    }

    QStringList entries;
};

} // namespace

class TestXQGLLight : public QObject
{
    Q_OBJECT

private slots:
    void newLightHasTheDefaults()
    {
        const xQGLLight light(0x4001);
        QCOMPARE(light.glID(), 0x4001);
        QVERIFY(!light.isEnabled());
        QVERIFY(!light.followsCamera());
        QVERIFY(light.position() == geometry3D::Point(5.0, 5.0, 100.0));
        QVERIFY(light.direction() == vmp::Vector(0.0, 0.0, 0.0));
        QVERIFY(light.diffuse() == basic::Color3(0.85f, 0.85f, 0.85f));
        QVERIFY(light.specular() == basic::Color3(0.1f, 0.1f, 0.1f));
        QVERIFY(light.ambient() == basic::Color3(0.1f, 0.1f, 0.1f));
        QVERIFY(light.parent() == nullptr);
        // 0.85 * 255 = 216.75, truncated.
        QCOMPARE(light.getDiffuse(), QColor(216, 216, 216, 255));
    }

    void settersAnnounceOnlyRealChanges()
    {
        xQGLLight light(0x4000);
        SignalLog log(light);
        light.setEnabled(false);
        light.setFollowsCamera(false);
        light.setPosition(geometry3D::Point(5.0, 5.0, 100.0));
        // A new light reports 216 for its diffuse colour, but storing 216 gives about 0.847, so
        // even writing back the value just read is a change.
        light.setDiffuse(QColor(216, 216, 216));
        QCOMPARE(log.entries, QStringList {"changed"}); // 216 / 255 is not 0.85

        log.entries.clear();
        light.setEnabled(true);
        light.setEnabled(true);
        light.setDiffuse(QColor(255, 0, 0, 10));
        // Differs from the line before in alpha alone, which the light does not keep, so it adds
        // no entry. The six calls from enabling to moving give three entries, and moving gives no
        // "changed".
        light.setDiffuse(QColor(255, 0, 0));
        light.setPosition(geometry3D::Point(1.0, 2.0, 3.0));
        QCOMPARE(log.entries, (QStringList {"changed", "changed", "position 1 2 3"}));
        QVERIFY(light.diffuse() == basic::Color3(1.0f, 0.0f, 0.0f));
    }

    void assignmentSignalsOnce_data()
    {
        // Each row holds a change made to a source light and the log expected when that light is
        // assigned to one with default values.
        QTest::addColumn<LightChange>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << LightChange([](xQGLLight&) {}) << QStringList();
        QTest::newRow("followsCamera and colour") << LightChange([](xQGLLight& l) {
            l.setFollowsCamera(true);
            l.setAmbient(Qt::blue);
        }) << QStringList {"changed"};
        QTest::newRow("direction only") << LightChange([](xQGLLight& l) {
            l.fromVariantMap({{"direction", QVariantList {1, 0, 0}}});
        }) << QStringList {"changed"};
        QTest::newRow("position only")
            << LightChange([](xQGLLight& l) { l.setPosition(geometry3D::Point(0.0, 0.0, 9.0)); })
            << QStringList {"position 0 0 9"};
        // Several differences in one assignment share a single "changed", which comes before the
        // position entry.
        QTest::newRow("colour and position") << LightChange([](xQGLLight& l) {
            l.setSpecular(Qt::white);
            l.setPosition(geometry3D::Point(0.0, 0.0, 9.0));
        }) << QStringList {"changed", "position 0 0 9"};
    }

    void assignmentSignalsOnce()
    {
        QFETCH(LightChange, change);
        QFETCH(QStringList, expected);
        xQGLLight source(0x4000);
        change(source);
        // Has the same id as the source, so the row's change is the only difference between the
        // two.
        xQGLLight target(0x4000);
        SignalLog log(target);
        target = source;
        QCOMPARE(log.entries, expected);
        QCOMPARE(target.toVariantMap(), source.toVariantMap());
        // Self-assignment must stay silent. The log is not cleared in between, so an extra entry
        // would break the second comparison.
        target = target;
        QCOMPARE(log.entries, expected);
    }

    void componentsOutsideTheRangeGiveValidColours()
    {
        xQGLLight light(0x4000);
        // 2.0 is limited to 255 and -1.0 to 0, while 0.5 * 255 = 127.5 is truncated to 127.
        light.fromVariantMap({{"specular", QVariantMap {{"r", 2.0}, {"g", -1.0}, {"b", 0.5}}}});
        QCOMPARE(light.getSpecular(), QColor(255, 0, 127, 255));
    }

    void copyIsIndependentAndSilent()
    {
        xQGLLight light(0x4002);
        light.setParent(this);
        light.setEnabled(true);
        SignalLog log(light);
        const xQGLLight copy(light);
        QVERIFY(copy.parent() == nullptr);
        QVERIFY(copy == light);
        QVERIFY(log.entries.isEmpty());
        // A QObject deletes its children, which must not happen to a light on the stack, so the
        // parent is taken away again before the scope ends.
        light.setParent(nullptr);
    }

    // Because == skips these two values, a check that must cover them compares the maps instead,
    // as assignmentSignalsOnce() does. The enabled state and the id do count.
    void equalityIgnoresDirectionAndFollowsCamera()
    {
        xQGLLight a(0x4000);
        xQGLLight b(0x4000);
        b.setFollowsCamera(true);
        b.fromVariantMap({{"direction", QVariantList {0, 0, -1}}});
        QVERIFY(a == b);
        b.setEnabled(true);
        QVERIFY(a != b);
        QVERIFY(xQGLLight(0x4000) != xQGLLight(0x4001));
    }

    void mapRoundTrip()
    {
        xQGLLight light(0x4003);
        light.setEnabled(true);
        light.setFollowsCamera(true);
        light.setPosition(geometry3D::Point(1.5, -2.0, 30.0));
        light.setAmbient(QColor(10, 20, 30));
        light.fromVariantMap({{"direction", QVariantList {0.0, 1.0, 0.0}}});
        const QVariantMap map = light.toVariantMap();
        QCOMPARE(map.value("glID"), QVariant(0x4003));
        QCOMPARE(map.value("position"), QVariant(QVariantList {1.5, -2.0, 30.0}));
        QCOMPARE(map.value("ambient").toMap().value("g").userType(), int(QMetaType::Float));

        xQGLLight other(0x4000);
        SignalLog log(other);
        QVERIFY(other.fromVariantMap(map));
        // Reading a map is silent, although here it changes the position, a colour and even the
        // id, from 0x4000 to 0x4003.
        QVERIFY(log.entries.isEmpty());
        QCOMPARE(other.toVariantMap(), map);
        // The argument names the keys to leave out. A QVariantMap keeps its keys sorted, hence the
        // alphabetical list.
        QCOMPARE(light.toVariantMap({"glID", "ambient"}).keys(),
            (QStringList {
                "diffuse", "direction", "enabled", "followsCamera", "position", "specular"}));
    }

    void readingTheMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("taken");
        // Holds just the keys that differ from a new light after reading; "taken" is the return
        // value of fromVariantMap().
        QTest::addColumn<QVariantMap>("expectedChanges");
        const QVariantMap zeroColour {{"r", 0.0f}, {"g", 0.0f}, {"b", 0.0f}};
        QTest::newRow("empty") << QVariantMap() << false << QVariantMap();
        QTest::newRow("enabled only")
            << QVariantMap {{"enabled", true}} << true << QVariantMap {{"enabled", true}};
        // One missing component discards the whole colour, including the valid r, and leaves zeros
        // rather than the default 0.85.
        QTest::newRow("incomplete colour resets it")
            << QVariantMap {{"diffuse", QVariantMap {{"r", 1}, {"g", 0}}}} << false
            << QVariantMap {{"diffuse", zeroColour}};
        QTest::newRow("short position resets it")
            << QVariantMap {{"position", QVariantList {1.0, 2.0}}} << false
            << QVariantMap {{"position", QVariantList {0.0, 0.0, 0.0}}};
        QTest::newRow("colour that is not finite resets it")
            << QVariantMap {{"ambient", QVariantMap {{"r", 1}, {"g", qQNaN()}, {"b", 0}}}} << false
            << QVariantMap {{"ambient", zeroColour}};
        QTest::newRow("position that is not finite resets it")
            << QVariantMap {{"position", QVariantList {1.0, qInf(), 2.0}}} << false
            << QVariantMap {{"position", QVariantList {0.0, 0.0, 0.0}}};
        QTest::newRow("position beyond any site resets it")
            << QVariantMap {{"position", QVariantList {1.0, 1e300, 2.0}}} << false
            << QVariantMap {{"position", QVariantList {0.0, 0.0, 0.0}}};
        // Unlike a damaged colour or position, an unusable id leaves the old one in place.
        QTest::newRow("glID that is no number")
            << QVariantMap {{"glID", "light"}} << false << QVariantMap();
        QTest::newRow("unknown key") << QVariantMap {{"colour", 1}} << false << QVariantMap();
    }

    void readingTheMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, taken);
        QFETCH(QVariantMap, expectedChanges);
        xQGLLight light(0x4000);
        // Starts from all values of a new light and lays the row's changes over them, so a row
        // also fails if reading touches another key.
        QVariantMap expected = light.toVariantMap();
        for (auto it = expectedChanges.cbegin(); it != expectedChanges.cend(); ++it)
            expected.insert(it.key(), it.value());
        QCOMPARE(light.fromVariantMap(map), taken);
        QCOMPARE(light.toVariantMap(), expected);
    }
};

VELMAR_TEST(TestXQGLLight)
#include "tst_xqgllight.moc"
