#include <basic/namenumbers.h>

#include <testSupport/testregistry.h>

#include <QSet>
#include <QtTest>

class TestNameNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Numbered names are the first free ones, as a search from the first number finds them,
    // and many repeats of one name cost a look-up or two each, not one per earlier repeat.
    void nameNumbersGiveTheFirstFreeNumber()
    {
        QSet<QString> taken {QStringLiteral("part"), QStringLiteral("part-2")};
        int probes = 0;
        const basic::NameNumbers::Taken isTaken = [&](const QString& name) {
            ++probes;
            return taken.contains(name);
        };
        basic::NameNumbers numbers;
        const int repeats = 20000;
        QStringList given;
        for (int i = 0; i < repeats; ++i) {
            given << numbers.unique(QStringLiteral("part"), isTaken, QStringLiteral("-"));
            taken.insert(given.last());
        }
        QCOMPARE(given.first(), QStringLiteral("part-1"));
        QCOMPARE(given.at(1), QStringLiteral("part-3"));
        QCOMPARE(given.last(), QStringLiteral("part-20001"));
        QCOMPARE(QSet<QString>(given.begin(), given.end()).size(), repeats);
        QVERIFY2(probes <= 3 * repeats, qPrintable(QString::number(probes)));

        // A number given but not used is given again; after names were freed and forgotten the
        // search starts over.
        QCOMPARE(numbers.unique(QStringLiteral("wall"), isTaken, QStringLiteral("-")),
            QStringLiteral("wall"));
        taken.insert(QStringLiteral("wall"));
        QCOMPARE(numbers.unique(QStringLiteral("wall"), isTaken, QStringLiteral("-")),
            QStringLiteral("wall-1"));
        QCOMPARE(numbers.unique(QStringLiteral("wall"), isTaken, QStringLiteral("-")),
            QStringLiteral("wall-1"));
        taken.remove(QStringLiteral("part-7"));
        numbers.forget();
        QCOMPARE(numbers.unique(QStringLiteral("part"), isTaken, QStringLiteral("-")),
            QStringLiteral("part-7"));
        QCOMPARE(numbers.numbered(QStringLiteral("id:("), QStringLiteral(")"), isTaken, 2),
            QStringLiteral("id:(2)"));
    }
};

VELMAR_TEST(TestNameNumbers)
#include "tst_namenumbers.moc"
