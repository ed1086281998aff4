#include <basicGui/colors.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <limits>

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void everyByteSurvivesTheRoundTrip()
    {
        for (int i = 0; i <= 255; ++i) {
            const basic::Color3 grey(i, i, i);
            const QString byte = QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
            QCOMPARE(basicGui::colorToHexString(basic::Color4(i, i, i, 1.0f)),
                QStringLiteral("#") + byte + byte + byte + QStringLiteral("ff"));
            QCOMPARE(basicGui::toQColor(grey), QColor(i, i, i));
            QCOMPARE(basicGui::toColor3(QColor(i, i, i)), grey);
            QCOMPARE(basicGui::toColor4(QColor(i, 0, 0, i)), basic::Color4(i, 0, 0, i / 255.0f));
        }
    }

    void hexString_data()
    {
        QTest::addColumn<float>("r");
        QTest::addColumn<float>("g");
        QTest::addColumn<float>("b");
        QTest::addColumn<float>("a");
        QTest::addColumn<QString>("text");
        QTest::newRow("opaque orange") << 1.0f << 0.5f << 0.0f << 1.0f << "#ff7f00ff";
        QTest::newRow("half is cut, not rounded") << 0.5f << 0.5f << 0.5f << 0.5f << "#7f7f7f7f";
        QTest::newRow("transparent black") << 0.0f << 0.0f << 0.0f << 0.0f << "#00000000";
        QTest::newRow("above one") << 2.0f << 1.0f << 0.0f << 1.0f << "#1feff00ff";
        QTest::newRow("below zero") << -0.1f << 0.0f << 0.0f << 1.0f << "#-190000ff";
        QTest::newRow("not a number")
            << std::numeric_limits<float>::quiet_NaN() << 0.0f << 0.0f << 1.0f << "#000000ff";
    }

    void hexString()
    {
        QFETCH(float, r);
        QFETCH(float, g);
        QFETCH(float, b);
        QFETCH(float, a);
        QFETCH(QString, text);
        QCOMPARE(basicGui::colorToHexString(basic::Color4(r, g, b, a)), text);
    }

    void qtColoursTruncateAndKeepOutOfRangeInvalid()
    {
        QCOMPARE(basicGui::toQColor(basic::Color3(1.0f, 0.999f, 0.5f)), QColor(255, 254, 127, 255));
        QCOMPARE(basicGui::toQColor(basic::Color4(1.0f, 0.0f, 0.0f, 0.5f)), QColor(255, 0, 0, 127));
        QVERIFY(!basicGui::toQColor(basic::Color3(1.5f, 0.0f, 0.0f)).isValid());
        QVERIFY(!basicGui::toQColor(basic::Color4(0.0f, 0.0f, 0.0f, -1.0f)).isValid());
        QVERIFY(
            !basicGui::toQColor(basic::Color3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f))
                 .isValid());
    }
};

VELMAR_TEST(TestColors)
#include "tst_colors.moc"
