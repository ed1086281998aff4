#include <basic/platform.h>

#include <testSupport/testregistry.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <QtTest>

#include <ctime>

namespace {

// Local date-times through the year, with the hours on either side of where summer time
// begins and ends in most zones, as instants.
QVector<qint64> instants()
{
    QVector<qint64> result;
    for (int month = 1; month <= 12; ++month) {
        for (int day : {1, 15, 25, 26, 27, 28, 29, 30, 31}) {
            const QDate date(2026, month, day);
            if (!date.isValid())
                continue;
            for (int hour : {0, 1, 2, 3, 12, 23})
                result.append(QDateTime(date, QTime(hour, 30)).toMSecsSinceEpoch());
        }
    }
    return result;
}

} // namespace

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_zone = qgetenv("TZ");
        m_zoneSet = qEnvironmentVariableIsSet("TZ");
    }

    void cleanup()
    {
        if (m_zoneSet)
            qputenv("TZ", m_zone);
        else
            qunsetenv("TZ");
        tzset();
    }

    void setZoneIsKept_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("named zone") << QByteArray("Europe/Berlin");
        QTest::newRow("empty, which is UTC") << QByteArray("");
        QTest::newRow("a file") << QByteArray(":/usr/share/zoneinfo/Asia/Tokyo");
    }

    void setZoneIsKept()
    {
        QFETCH(QByteArray, zone);
        qputenv("TZ", zone);
        tzset();
        QVERIFY(!basic::pinLocalTimeZone());
        QVERIFY(qEnvironmentVariableIsSet("TZ"));
        QCOMPARE(qgetenv("TZ"), zone);
    }

    // The pinned zone is the one the system gave without TZ: the same local times give the same
    // instants, and Qt names the same zone.
    void unsetZoneIsPinnedToTheSameZone()
    {
        qunsetenv("TZ");
        tzset();
        const QVector<qint64> before = instants();
        const QByteArray zoneId = QTimeZone::systemTimeZoneId();
        const bool pinned = basic::pinLocalTimeZone();
        QCOMPARE(pinned, QFileInfo(QStringLiteral("/etc/localtime")).isReadable());
        if (!pinned) {
            QVERIFY(!qEnvironmentVariableIsSet("TZ"));
            return;
        }
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        QCOMPARE(instants(), before);
        QCOMPARE(QTimeZone::systemTimeZoneId(), zoneId);
        QVERIFY(!basic::pinLocalTimeZone());
    }

private:
    QByteArray m_zone;
    bool m_zoneSet = false;
};

VELMAR_TEST(TestLocalTimeZone)
#include "tst_localtimezone.moc"
