/*
 * Checks the values the provider works out for a status instead of storing them: the deviation in
 * days under the status name plus "-Abw", and the text of the fitting interval under the name plus
 * "-AbwIntervall". Planned and actual dates are set on an object and the result is read back as a
 * property, or as a colour from the status definition. Rules are tried before dates, and an object
 * that lacks dates gets a special text and colour. Further tests cover rules that refer back to
 * their own status, and the property types the provider announces.
 */
#include "customerfixture.h"

#include <testSupport/testregistry.h>

#include <QtTest>

using testSupport::CustomerFixture;

namespace {

// One status "Montage" on the planned date "Soll" and the actual date "Ist", with the
// bounds -5, 0 and 5 and a rule interval on the text property "Phase".
const QByteArray montage = "<intList name=\"Montage\" active=\"true\" csv=\"true\">\n"
                           " <prop prefix=\"M:\" cadSOLL=\"Soll\" cadIST=\"Ist\"/>\n"
                           " <interval text=\"late\" abw=\"-5\" color=\"200 0 0\" trans=\"0.5\"/>\n"
                           " <interval text=\"ontime\" abw=\"0\" color=\"0 200 0\"/>\n"
                           " <interval text=\"twin\" abw=\"0\" color=\"0 0 9\"/>\n"
                           " <interval text=\"early\" abw=\"5\" color=\"0 0 200\"/>\n"
                           " <interval text=\"blocked\" rule=\"Phase = B*\" color=\"9 9 9\"/>\n"
                           "</intList>\n";

} // namespace

class TestStatusProperties : public QObject
{
    Q_OBJECT

private slots:
    // QtTest also runs this after each data row, so the rows of a table do not share singleton
    // state.
    void cleanup() { testSupport::resetSingletons(); }

    // Deviation = planned - actual in days; the interval is the one with the largest bound
    // below the deviation.
    void deviationAndInterval_data()
    {
        // In the two text columns "none" means that the property has no value.
        QTest::addColumn<QDate>("planned");
        QTest::addColumn<QDate>("actual");
        QTest::addColumn<QString>("abw");
        QTest::addColumn<QString>("interval");
        const QDate planned(2024, 3, 10);
        // 10 minus 7 gives 3. The bounds below it are -5 and 0, and 0 is the largest. "ontime" and
        // "twin" both have it, and the first in the list wins. The prefix "M:" is put before the
        // text.
        QTest::newRow("three days early") << planned << QDate(2024, 3, 7) << "3"
                                          << "M:ontime";
        // 10 minus 12 gives -2, and only -5 lies below that.
        QTest::newRow("two days late") << planned << QDate(2024, 3, 12) << "-2"
                                       << "M:late";
        // The deviation is 0, and a bound has to be strictly smaller, so the intervals at 0 do not
        // count and -5 is the next one down.
        QTest::newRow("on a bound: the next lower interval") << planned << planned << "0"
                                                             << "M:late";
        // 10 minus 4 gives 6, which is above all bounds, so the largest one, 5, is taken.
        QTest::newRow("above the highest bound") << planned << QDate(2024, 3, 4) << "6"
                                                 << "M:early";
        // The deviation is -5, and no bound is smaller than that. The number is still given, but
        // there is no interval, although "late" has this very bound.
        QTest::newRow("at the lowest bound: none") << planned << QDate(2024, 3, 15) << "-5"
                                                   << "none";
        // The difference is -10158 days. A delay that large is not given as a deviation, and the
        // interval stays empty as well.
        QTest::newRow("far too late: no value") << planned << QDate(2052, 1, 1) << "none"
                                                << "none";
        // Without a planned date there is no deviation, but the interval property still answers
        // with a special text, which carries no prefix.
        QTest::newRow("no planned date") << QDate() << planned << "none"
                                         << "n.v. (SOLL)";
        QTest::newRow("no dates") << QDate() << QDate() << "none"
                                  << "n.v. (SOLL/IST)";
    }
    void deviationAndInterval()
    {
        QFETCH(QDate, planned);
        QFETCH(QDate, actual);
        QFETCH(QString, abw);
        QFETCH(QString, interval);
        CustomerFixture fixture;
        fixture.loadIntervalList(montage, "SOLL=\"1 2 3\" SOLLIST=\"4 5 6\"");
        // An invalid date stands for a property that is not set at all, so nothing is stored for
        // it.
        if (planned.isValid())
            fixture.setValue(
                QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, planned);
        if (actual.isValid())
            fixture.setValue(
                QStringLiteral("e1"), QStringLiteral("Ist"), model::DataTypeDate, actual);
        QCOMPARE(
            fixture.value(QStringLiteral("e1"), QStringLiteral("Montage-Abw"), model::DataTypeInt),
            abw);
        QCOMPARE(fixture.value(QStringLiteral("e1"), QStringLiteral("Montage-AbwIntervall"),
                     model::DataTypeString),
            interval);
    }

    // An object with a fitting interval takes that interval's colour; one without takes the
    // special colour from the attributes of the config element, chosen by which dates it lacks.
    void intervalColoursAndSpecialColours()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(montage, "SOLL=\"1 2 3\" SOLLIST=\"4 5 6\"");
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Ist"), model::DataTypeDate, QDate(2024, 3, 4));
        // e2 gets only an actual date and e3 none, which covers both special colours.
        fixture.setValue(
            QStringLiteral("e2"), QStringLiteral("Ist"), model::DataTypeDate, QDate(2024, 3, 4));
        velmarCore::StatusDefinition* status = fixture.provider->getStatuses().value(0);
        QVERIFY(status);
        int mask = 1;
        model::IObject* e1 = fixture.navigator.findObject(QStringLiteral("e1"), mask);
        model::IObject* e2 = fixture.navigator.findObject(QStringLiteral("e2"), mask);
        model::IObject* e3 = fixture.navigator.findObject(QStringLiteral("e3"), mask);
        // e1 is 10 - 4 = 6 days early, above the bound 5, and so has the colour of "early". e2
        // lacks the planned date and takes SOLL; e3 lacks both and takes SOLLIST.
        QCOMPARE(status->intervalColor(e1), QColor(0, 0, 200));
        QCOMPARE(status->intervalColor(e2), QColor(1, 2, 3));
        QCOMPARE(status->intervalColor(e3), QColor(4, 5, 6));
        // Without an actual date the object is measured against today.
        fixture.setValue(QStringLiteral("e3"), QStringLiteral("Soll"), model::DataTypeDate,
            QDate::currentDate().addDays(7));
        // Planned in seven days and measured against today, so the deviation is 7.
        QCOMPARE(status->deviation(e3), 7);
    }

    // A rule interval wins over the deviation; a text condition with "*" matches by pattern.
    void ruleIntervalComesFirst()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(montage);
        // By its dates alone e1 would be 6 days early and read "M:early"; this makes the effect of
        // the rule visible.
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Ist"), model::DataTypeDate, QDate(2024, 3, 4));
        fixture.setValue(QStringLiteral("e1"), QStringLiteral("Phase"), model::DataTypeString,
            QStringLiteral("Bau"));
        // "Ab" does not start with B, so "B*" fails for e2. It has no dates either, which leaves
        // the special text.
        fixture.setValue(QStringLiteral("e2"), QStringLiteral("Phase"), model::DataTypeString,
            QStringLiteral("Ab"));
        QCOMPARE(fixture.value(QStringLiteral("e1"), QStringLiteral("Montage-AbwIntervall"),
                     model::DataTypeString),
            QStringLiteral("M:blocked"));
        QCOMPARE(fixture.value(QStringLiteral("e2"), QStringLiteral("Montage-AbwIntervall"),
                     model::DataTypeString),
            QStringLiteral("n.v. (SOLL/IST)"));
        // A rule of fewer than three parts never matches.
        QVERIFY(!fixture.provider->ruleMatches(QStringLiteral("Phase Bau"), nullptr));
    }

    // A configuration's rule may read a status's own interval, directly or over another status
    // and back: the value being worked out reads as none, so the rule does not match and the
    // dates decide. Before, each read asked the next without end.
    void rulesReadingTheirOwnStatusEnd_data()
    {
        QTest::addColumn<QByteArray>("statuses");
        // To try the rule, the provider needs the very value it is working out. That reads as
        // none, "M*" does not match it, and the dates are used.
        QTest::newRow("its own interval")
            << QByteArray("<intList name=\"Montage\" active=\"true\">\n"
                          " <prop prefix=\"M:\" cadSOLL=\"Soll\" cadIST=\"Ist\"/>\n"
                          " <interval text=\"early\" abw=\"0\" color=\"0 0 200\"/>\n"
                          " <interval text=\"self\" rule=\"Montage-AbwIntervall = M*\""
                          " color=\"9 9 9\"/>\n"
                          "</intList>\n");
        // Montage asks for Lieferung, whose only interval asks for Montage again. Montage is still
        // being worked out and reads as none, so "back" does not match. Lieferung then gives
        // nothing that fits "L*", and Montage falls back to its dates.
        QTest::newRow("over another status")
            << QByteArray("<intList name=\"Montage\" active=\"true\">\n"
                          " <prop prefix=\"M:\" cadSOLL=\"Soll\" cadIST=\"Ist\"/>\n"
                          " <interval text=\"early\" abw=\"0\" color=\"0 0 200\"/>\n"
                          " <interval text=\"other\" rule=\"Lieferung-AbwIntervall = L*\""
                          " color=\"9 9 9\"/>\n"
                          "</intList>\n"
                          "<intList name=\"Lieferung\" active=\"true\">\n"
                          " <prop prefix=\"L:\" cadSOLL=\"Soll\" cadIST=\"Ist\"/>\n"
                          " <interval text=\"back\" rule=\"Montage-AbwIntervall = M*\""
                          " color=\"9 9 9\"/>\n"
                          "</intList>\n");
    }
    void rulesReadingTheirOwnStatusEnd()
    {
        QFETCH(QByteArray, statuses);
        CustomerFixture fixture;
        fixture.loadIntervalList(statuses);
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Ist"), model::DataTypeDate, QDate(2024, 3, 4));
        // 10 - 4 = 6 is above the bound 0, hence "early". A matching rule would have given
        // "M:self" or "M:other".
        QCOMPARE(fixture.value(QStringLiteral("e1"), QStringLiteral("Montage-AbwIntervall"),
                     model::DataTypeString),
            QStringLiteral("M:early"));
    }

    void typesFollowTheStatuses()
    {
        CustomerFixture fixture;
        fixture.loadIntervalList(montage);
        QHash<QString, model::PropertyTypeKey> types;
        // The same hash is passed twice, so the call that must add nothing has to come first.
        fixture.provider->getPropertyTypes(2, types);
        QVERIFY(types.isEmpty());
        fixture.provider->getPropertyTypes(1, types);
        // One status announces two types. The hash key joins the property name and the datatype
        // with "##".
        QCOMPARE(types.keys().size(), 2);
        QVERIFY(types.contains(QStringLiteral("Montage-Abw##xs:int")));
        QVERIFY(types.contains(QStringLiteral("Montage-AbwIntervall##xs:string")));
        // The wrong datatype gives no value.
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        // "Montage-Abw" is announced as an int, so asking for it as a string finds nothing,
        // whatever dates the object has.
        QCOMPARE(fixture.value(
                     QStringLiteral("e1"), QStringLiteral("Montage-Abw"), model::DataTypeString),
            QStringLiteral("none"));
        // The deviation follows from the dates and cannot be set directly; the attempt returns 0.
        QCOMPARE(fixture.provider->setPropertyValue(
                     QStringLiteral("e1"), QStringLiteral("Montage-Abw"), model::DataTypeInt, 3),
            0);
    }
};

VELMAR_TEST(TestStatusProperties)
#include "tst_statusproperties.moc"
