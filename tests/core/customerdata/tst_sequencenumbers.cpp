/*
 * Sets up objects that share a position number and checks which of them get a new sequence number,
 * either from generateSequenceNumbers or while readMorwenCsv reads a planning file. Each numbering
 * test writes properties to the objects e1 to e3 through its own CustomerFixture, calls the
 * provider once and compares what is stored afterwards. The results are read straight from the
 * database model, and the log is checked for the counts. The last test covers a provider that has
 * no open database.
 */
#include "customerfixture.h"

#include <domainDB/databasemodel.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>

#include <QtTest>

using testSupport::CustomerFixture;

class TestSequenceNumbers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after each test function. The fixture is a local of that function, so it is
    // already destroyed when the singletons are reset.
    void cleanup() { testSupport::resetSingletons(); }

    // New numbers follow the highest one of the group, by planned date; numbers given stay.
    void numbersFollowThePlannedDates()
    {
        CustomerFixture fixture;
        // All three objects get the same position number and the same TF_Achslage, so they are
        // numbered as one group.
        for (const char* id : {"e1", "e2", "e3"}) {
            fixture.setValue(QString::fromLatin1(id),
                QStringLiteral("TF_Baugruppen-Positionsnummer"), model::DataTypeString,
                QStringLiteral("A12"));
            fixture.setValue(QString::fromLatin1(id), QStringLiteral("TF_Achslage"),
                model::DataTypeString, QStringLiteral("X"));
        }
        // 4 is the highest number of the group, so the next one given is 5.
        fixture.setValue(QStringLiteral("e1"),
            QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, 4);
        // e2 is planned a month after e3, so numbering by date runs against the order of the ids.
        fixture.setValue(QStringLiteral("e2"), QStringLiteral("Fertigstellung-Soll-Datum"),
            model::DataTypeDate, QDate(2024, 5, 1));
        fixture.setValue(QStringLiteral("e3"), QStringLiteral("Fertigstellung-Soll-Datum"),
            model::DataTypeDate, QDate(2024, 4, 1));
        QVERIFY(fixture.provider->generateSequenceNumbers());
        // Looks the number up in the database model itself; -1 means that no value is stored there
        // for the object.
        auto stored = [&fixture](const char* id) {
            int mask = 1;
            auto* node = dynamic_cast<model::IContainerObject*>(
                fixture.navigator.findObject(QString::fromLatin1(id), mask));
            const model::IProperty* value = fixture.navigator.getDataBaseModel()->getProperty(node,
                QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, false,
                nullptr);
            return value ? value->getValue().toLongLong() : -1;
        };
        QCOMPARE(stored("e3"), 5);
        QCOMPARE(stored("e2"), 6);
        // The 4 was set through the fixture and is not found in the database model, so -1 shows
        // that numbering wrote nothing for e1. The log still counts it as the one pre-existing
        // number.
        QCOMPARE(stored("e1"), -1);
        QVERIFY(fixture.log().contains(
            QStringLiteral("Generated 2 Sequence Numbers (TF_Baugruppen-Positionsnummer-SeqNr), 0 "
                           "without accounting "
                           "for date; 1 pre-existing.")));
    }

    // The planning export's lines go to the position's numbered objects in the order of their
    // production dates; an object numbered 0 gets the next number and the next line.
    void planningCsvDatesAndNumbers()
    {
        // The log names the dates in the user's form: here day, month, year with dots.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        CustomerFixture fixture;
        for (const char* id : {"e1", "e2", "e3"})
            fixture.setValue(QString::fromLatin1(id),
                QStringLiteral("TF_Baugruppen-Positionsnummer"), model::DataTypeString,
                QStringLiteral("A-B-C"));
        // e1 holds 1 and e2 holds 0, while e3 has no number at all. Only the 0 asks for a new
        // number, which is why the log later counts one and not two.
        fixture.setValue(QStringLiteral("e1"),
            QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, 1);
        fixture.setValue(QStringLiteral("e2"),
            QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, 0);
        // The trailing plus does not keep the first line apart from position A-B-C. Its two lines
        // are ordered by the twelfth field: 01.02.2024 comes before 02.02.2024, so the second line
        // goes to e1 and the first to e2. The eleventh field, which ends up in Plan-Ist, would
        // give the opposite order.
        const QString file = fixture.root.writeFile(QStringLiteral("in/morwen.csv"),
            "A-B-C+;1;2;3;4;5;6;7;8;9;01.01.2024;02.02.2024;;x;03.03.2024 10:00\n"
            "A-B-C;1;2;3;4;5;6;7;8;9;05.01.2024;01.02.2024;;x;\n"
            "X-Y-Z;1;2;3;4;5;6;7;8;9;05.01.2024;01.02.2024;;x;\n"
            "short;line\n");
        QVERIFY(fixture.provider->readMorwenCsv(file));
        auto stored = [&fixture](const char* id, const char* name, int dataType) {
            int mask = 1;
            auto* node = dynamic_cast<model::IContainerObject*>(
                fixture.navigator.findObject(QString::fromLatin1(id), mask));
            const model::IProperty* value = fixture.navigator.getDataBaseModel()->getProperty(
                node, QString::fromLatin1(name), dataType, false, nullptr);
            return value ? value->getValue().toString() : QStringLiteral("none");
        };
        QCOMPARE(stored("e1", "Plan-Ist", model::DataTypeDate), QStringLiteral("2024-01-05"));
        QCOMPARE(stored("e2", "TF_Baugruppen-Positionsnummer-SeqNr", model::DataTypeLong),
            QStringLiteral("2"));
        // Both dates of e2 come from the first line: 01.01.2024 from the eleventh field and
        // 03.03.2024 from the last one, stored without its time.
        QCOMPARE(stored("e2", "Plan-Ist", model::DataTypeDate), QStringLiteral("2024-01-01"));
        QCOMPARE(stored("e2", "Montage-Soll", model::DataTypeDate), QStringLiteral("2024-03-03"));
        const QString log = fixture.provider->widget()->morwenLogBrowser()->toPlainText();
        QVERIFY(log.contains(QStringLiteral("Skip unused position number X-Y-Z")));
        // The two blanks after "from" enclose the old value, which is empty because e1 had no
        // Plan-Ist yet.
        QVERIFY(log.contains(
            QStringLiteral("Plan-Ist updated for position A-B-C/1 from  to 05.01.2024")));
        QVERIFY(log.contains(QStringLiteral("- 1 new sequence numbers created")));
        QFile numbers(
            fixture.provider->getDataDirectory() + QStringLiteral("/positionSequenceNrFile.csv"));
        // The file in the data directory records the position with 2, the number e2 has just been
        // given.
        QVERIFY(numbers.open(QIODevice::ReadOnly));
        QCOMPARE(numbers.readAll(), QByteArray("A-B-C,2\n"));
    }

    void noDatabaseNoNumbers()
    {
        // With false the fixture offers no open database; the call has to return false and log the
        // reason.
        CustomerFixture fixture(false);
        QVERIFY(!fixture.provider->generateSequenceNumbers());
        QVERIFY(fixture.log().contains(QStringLiteral("failed; DB not open?")));
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output in the same
// translation unit, hence the include that follows.
VELMAR_TEST(TestSequenceNumbers)
#include "tst_sequencenumbers.moc"
