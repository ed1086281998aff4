/*
 * Checks that a wrapper object passes each by-name slot call on to the matching operation of a
 * sensor it is given by pointer. A fake sensor returns a distinct number per operation and counts
 * calls; a data table pairs slot name, counter index and expected number. A second test inspects
 * the wrapper's meta-object and its lifetime relative to the sensor.
 */
#include <basic/velmarsensor.h>

#include <testSupport/testregistry.h>

#include <QMetaMethod>
#include <QtTest>

#include <memory>

namespace {

// Answers each operation with its own value and counts the calls, so a wrong forwarding shows.
class FakeSensor : public basic::IVelmarSensor
{
public:
    double gpsLongitude() const override { return record(0, 7.25); }
    double gpsLatitude() const override { return record(1, 51.5); }
    double compassDegrees() const override { return record(2, 271.0); }
    double inclinometerDegrees() const override { return record(3, -12.5); }

    // Mutable because the overridden operations are const yet must count. The index is the table's
    // operation column, 0 to 3.
    mutable int calls[4] = {0, 0, 0, 0};

private:
    double record(int operation, double value) const
    {
        ++calls[operation];
        return value;
    }
};

} // namespace

class TestVelmarSensor : public QObject
{
    Q_OBJECT

private slots:
    void slotsForwardToTheirOperation_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("operation");
        QTest::addColumn<double>("expected");
        QTest::newRow("longitude") << QByteArray("getGpsLongitude") << 0 << 7.25;
        QTest::newRow("latitude") << QByteArray("getGpsLatitude") << 1 << 51.5;
        QTest::newRow("compass") << QByteArray("getCompassDegrees") << 2 << 271.0;
        QTest::newRow("inclinometer") << QByteArray("getInclinometerDegrees") << 3 << -12.5;
    }

    void slotsForwardToTheirOperation()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, operation);
        QFETCH(double, expected);

        FakeSensor sensor;
        basic::VelmarSensor wrapper(&sensor);

        // Differs from every expected value, so a result that was never written fails the
        // comparison.
        double answer = 0.0;
        // A direct connection runs the slot before invokeMethod returns, so the answer can be read
        // at once. An unknown slot name makes it return false.
        QVERIFY(QMetaObject::invokeMethod(
            &wrapper, slot.constData(), Qt::DirectConnection, Q_RETURN_ARG(double, answer)));
        QCOMPARE(answer, expected);

        // Without a place for the result the forwarder still runs.
        QVERIFY(QMetaObject::invokeMethod(&wrapper, slot.constData(), Qt::DirectConnection));
        // Two invocations were made, so the inclinometer row must end with counts 0, 0, 0, 2.
        for (int other = 0; other < 4; ++other)
            QCOMPARE(sensor.calls[other], other == operation ? 2 : 0);
    }

    // Scripts see the wrapper through its meta-object: the class name, the four slots in this
    // order, and nothing else of its own.
    void metaObjectOffersTheFourSlotsOnly()
    {
        FakeSensor sensor;
        {
            auto wrapper = std::make_unique<basic::VelmarSensor>(&sensor);
            QVERIFY(!wrapper->parent());
            const QMetaObject* meta = wrapper->metaObject();
            QCOMPARE(meta->className(), "basic::VelmarSensor");
            // The offset equals the number of inherited properties, so equality means the class
            // adds none.
            QCOMPARE(meta->propertyCount(), meta->propertyOffset());

            QStringList signatures;
            // Starting at the offset skips the methods inherited from QObject.
            for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                QCOMPARE(method.methodType(), QMetaMethod::Slot);
                QCOMPARE(method.access(), QMetaMethod::Public);
                QCOMPARE(method.returnType(), int(QMetaType::Double));
                // The signature leaves out the return type, which is why that is compared
                // separately.
                signatures.append(QString::fromLatin1(method.methodSignature()));
            }
            QCOMPARE(signatures,
                QStringList({QStringLiteral("getGpsLongitude()"),
                    QStringLiteral("getGpsLatitude()"), QStringLiteral("getCompassDegrees()"),
                    QStringLiteral("getInclinometerDegrees()")}));
        }
        // The sensor outlives the wrapper and is still usable after it is gone.
        QCOMPARE(sensor.compassDegrees(), 271.0);
    }
};

VELMAR_TEST(TestVelmarSensor)
#include "tst_velmarsensor.moc"
