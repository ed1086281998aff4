/*
 * Puts a locale in place for the length of a test and compares what displayDate and
 * displayDateTime give for fixed dates with literal texts. One date text is also read back through
 * displayDateFormat, so the forms for output and input must agree.
 */
#include <basic/displaydates.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>

#include <QtTest>

// Every date the program shows takes one form, the user's locale's, with a four-digit year.
class TestDisplayDates : public QObject
{
    Q_OBJECT

private slots:
    void datesTakeTheFormOfTheUsersLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        QTest::newRow("German")
            << QLocale(QLocale::German, QLocale::Germany) << "08.01.2027" << "08.01.2027 14:05";
        QTest::newRow("British")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << "08/01/2027"
            << "08/01/2027 14:05";
        QTest::newRow("American")
            << QLocale(QLocale::English, QLocale::UnitedStates) << "1/8/2027" << "1/8/2027 2:05 PM";
        QTest::newRow("Japanese")
            << QLocale(QLocale::Japanese, QLocale::Japan) << "2027/01/08" << "2027/01/08 14:05";
        QTest::newRow("C") << QLocale::c() << "8 Jan 2027" << "8 Jan 2027 14:05:00";
    }
    void datesTakeTheFormOfTheUsersLocale()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        // Named, so that it lives until the function ends; an unnamed temporary would be gone
        // before the first comparison.
        const testSupport::ScopedLocale users(locale);
        // Day and month have one digit each and differ, so a wrong leading zero or a swapped order
        // shows: 08/01 against 1/8.
        const QDate day(2027, 1, 8);
        QCOMPARE(basic::displayDate(day), date);
        QCOMPARE(basic::displayDateTime(QDateTime(day, QTime(14, 5))), dateTime);
        // A date field shows the same form.
        QCOMPARE(QDate::fromString(date, basic::displayDateFormat()), day);
    }

    // A year far from today keeps its century.
    void theYearHasFourDigits()
    {
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        // With two-digit years, 1927 and 2127 would both end in 27.
        QCOMPARE(basic::displayDate(QDate(1927, 12, 31)), QStringLiteral("31.12.1927"));
        QCOMPARE(basic::displayDate(QDate(2127, 2, 28)), QStringLiteral("28.02.2127"));
    }

    void anInvalidDateShowsNothing()
    {
        // A default-constructed QDate or QDateTime is invalid, and its text must be empty.
        QVERIFY(basic::displayDate(QDate()).isEmpty());
        QVERIFY(basic::displayDateTime(QDateTime()).isEmpty());
    }
};

VELMAR_TEST(TestDisplayDates)
#include "tst_displaydates.moc"
