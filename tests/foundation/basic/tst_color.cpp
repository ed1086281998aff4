/*
 * Checks the float colours Color3 and Color4, from construction and the reading of components to
 * comparison and copying. The slots build their own values and share no state, so they can run in
 * any order.
 */
#include <basic/color.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <limits>

class TestColor : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreBlackAndTransparent()
    {
        QCOMPARE(basic::Color3(), basic::Color3(0.0f, 0.0f, 0.0f));
        QCOMPARE(basic::Color4(), basic::Color4(0.0f, 0.0f, 0.0f, 0.0f));
    }

    void byteComponentsAreDividedBy255()
    {
        const basic::Color3 grey(128, 255, 0);
        QCOMPARE(grey.r, 128.0f / 255.0f);
        QCOMPARE(grey.g, 1.0f);
        QCOMPARE(grey.b, 0.0f);

        const basic::Color4 red(255, 0, 0, 0.5f);
        QCOMPARE(red.r, 1.0f);
        QCOMPARE(red.g, 0.0f);
        QCOMPARE(red.a, 0.5f);

        // Out-of-range values are kept as given.
        const basic::Color3 bright(510, -255, 0);
        QCOMPARE(bright.r, 2.0f);
        QCOMPARE(bright.g, -1.0f);
    }

    void equalityComparesComponentsExactly()
    {
        const basic::Color4 opaque(1.0f, 0.5f, 0.0f, 1.0f);
        const basic::Color4 clear(1.0f, 0.5f, 0.0f, 0.0f);
        QVERIFY(opaque != clear);
        // The casts bind both to their Color3 base, so alpha drops out of the comparison and the
        // two colours, which differ only there, are equal.
        QVERIFY(
            static_cast<const basic::Color3&>(opaque) == static_cast<const basic::Color3&>(clear));
        QVERIFY(basic::Color3(1.0f, 0.5f, 0.0f) != basic::Color3(1.0f, 0.5f, 0.0001f));

        basic::Color4 copy(opaque);
        QCOMPARE(copy, opaque);
        copy = clear;
        QCOMPARE(copy, clear);

        const float nan = std::numeric_limits<float>::quiet_NaN();
        const basic::Color3 undefined(nan, 0.0f, 0.0f);
        // NaN differs from itself as a float, so component values alone can't make this true: an
        // object must equal itself, while a copy with the same NaN must differ.
        QVERIFY(undefined == undefined);
        QVERIFY(undefined != basic::Color3(undefined));
    }
};

VELMAR_TEST(TestColor)
#include "tst_color.moc"
