#include "customerfixture.h"

#include <domainDB/databasemodel.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using testSupport::CustomerFixture;

class TestSequenceNumbers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // New numbers follow the highest one of the group, by planned date; numbers given stay.
    void numbersFollowThePlannedDates()
    {
        CustomerFixture fixture;
        for (const char* id : {"e1", "e2", "e3"}) {
            fixture.setValue(QString::fromLatin1(id),
                QStringLiteral("TF_Baugruppen-Positionsnummer"), model::DataTypeString,
                QStringLiteral("A12"));
            fixture.setValue(QString::fromLatin1(id), QStringLiteral("TF_Achslage"),
                model::DataTypeString, QStringLiteral("X"));
        }
        fixture.setValue(QStringLiteral("e1"),
            QStringLiteral("TF_Baugruppen-Positionsnummer-SeqNr"), model::DataTypeLong, 4);
        fixture.setValue(QStringLiteral("e2"), QStringLiteral("Fertigstellung-Soll-Datum"),
            model::DataTypeDate, QDate(2024, 5, 1));
        fixture.setValue(QStringLiteral("e3"), QStringLiteral("Fertigstellung-Soll-Datum"),
            model::DataTypeDate, QDate(2024, 4, 1));
        QVERIFY(fixture.provider->generateSequenceNumbers());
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
        QCOMPARE(stored("e1"), -1);
        QVERIFY(fixture.log().contains(
            QStringLiteral("Generated 2 Sequence Numbers (TF_Baugruppen-Positionsnummer-SeqNr), 0 "
                           "without accounting "
                           "for date; 1 pre-existing.")));
    }

    void noDatabaseNoNumbers()
    {
        CustomerFixture fixture(false);
        QVERIFY(!fixture.provider->generateSequenceNumbers());
        QVERIFY(fixture.log().contains(QStringLiteral("failed; DB not open?")));
    }
};

VELMAR_TEST(TestSequenceNumbers)
#include "tst_sequencenumbers.moc"
