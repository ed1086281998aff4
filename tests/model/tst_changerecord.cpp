/*
 * Checks that a change record behaves as a plain value and that appendChangeRecord puts new
 * records at the end of the caller's list, stamped with the current local time.
 */
#include <model/changerecord.h>

#include <testSupport/testregistry.h>

#include <QtTest>

class TestChangeRecord : public QObject
{
    Q_OBJECT

private slots:
    void recordsAreValues()
    {
        const model::ChangeRecord empty;
        QVERIFY(empty.getText().isEmpty());
        QVERIFY(empty.getTime().isNull());

        const QDateTime when(QDate(2024, 2, 29), QTime(12, 0));
        model::ChangeRecord record(QStringLiteral("Model [a.ifc] removed."), when);
        // Taken before the setters run, so storage shared between the two records would show up as
        // a changed text or time in the copy.
        const model::ChangeRecord copy = record;
        record.setText(QStringLiteral("changed"));
        record.setTime(when.addDays(1));
        QCOMPARE(copy.getText(), QStringLiteral("Model [a.ifc] removed."));
        QCOMPARE(copy.getTime(), when);
    }

    void appendKeepsOrderAndStampsTheLocalTime()
    {
        QList<model::ChangeRecord> records;
        // The two clock readings bracket the calls. The bounds are inclusive because all of it can
        // happen within one millisecond.
        const QDateTime before = QDateTime::currentDateTime();
        model::appendChangeRecord(records, QStringLiteral("Model/Document [one] created."));
        model::appendChangeRecord(records, QStringLiteral("Model [two] removed."));
        const QDateTime after = QDateTime::currentDateTime();

        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(0).getText(), QStringLiteral("Model/Document [one] created."));
        QCOMPARE(records.at(1).getText(), QStringLiteral("Model [two] removed."));
        for (const model::ChangeRecord& record : records) {
            // Date-times compare by instant, so a UTC stamp would pass the range check; the time
            // spec needs its own.
            QCOMPARE(record.getTime().timeSpec(), Qt::LocalTime);
            QVERIFY(record.getTime() >= before && record.getTime() <= after);
        }
        QVERIFY(records.at(0).getTime() <= records.at(1).getTime());
    }
};

VELMAR_TEST(TestChangeRecord)
#include "tst_changerecord.moc"
