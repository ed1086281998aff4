/*
 * Checks the conversions between an int mask of model domains and its text, list and name forms,
 * and the comparison of two masks. A slot ending in _data fills a table, and Qt Test runs the slot
 * of the same name without that ending once for each row. Eleven bits, 0x1 to 0x400, stand for
 * domains, and bits above them are expected to have no effect. A mask with all eleven set is
 * written as "all", which reads back as 0xffffff.
 */
#include <model/domainmask.h>

#include <testSupport/testregistry.h>

#include <QtTest>

class TestDomainMask : public QObject
{
    Q_OBJECT

private slots:
    void writesMasks_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("text");

        QTest::newRow("none") << 0 << QStringLiteral("unknown");
        QTest::newRow("two domains") << 0x101 << QStringLiteral("geometry;cd");
        // The text lists domains by rising bit: 0x10 is qa and 0x20 is boq. domainsToList returns
        // the same two the other way round.
        QTest::newRow("bit order") << 0x30 << QStringLiteral("qa;boq");
        QTest::newRow("last domain") << 0x400 << QStringLiteral("res");
        QTest::newRow("eleven bits") << 0x7ff << QStringLiteral("all");
        QTest::newRow("all") << 0xffffff << QStringLiteral("all");
        // 0x800 is the first bit above the eleven domains, so the mask counts as empty.
        QTest::newRow("no domain bit") << 0x800 << QStringLiteral("unknown");
        QTest::newRow("higher bits ignored") << 0x1801 << QStringLiteral("geometry");
        QTest::newRow("eleven bits and more") << 0xfff << QStringLiteral("all");
    }

    void writesMasks()
    {
        QFETCH(int, mask);
        QFETCH(QString, text);
        QCOMPARE(model::domainsToString(mask), text);
    }

    void readsTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mask");

        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("as written") << QStringLiteral("geometry;cd") << 0x101;
        // Neither the order nor the separator matters: cd gives 0x100 and geometry 0x1, together
        // 0x101.
        QTest::newRow("other order and separator") << QStringLiteral("cd geometry") << 0x101;
        QTest::newRow("case matters") << QStringLiteral("Geometry") << 0;
        QTest::newRow("all") << QStringLiteral("all") << 0xffffff;
        // Names are found anywhere in the text, not as whole words, so the "all" at the end of
        // "overall" is enough.
        QTest::newRow("all inside a word") << QStringLiteral("overall") << 0xffffff;
        QTest::newRow("plural") << QStringLiteral("types") << 0x200;
        QTest::newRow("longer word") << QStringLiteral("resources") << 0x400;
        QTest::newRow("unknown") << QStringLiteral("unknown") << 0;
    }

    void readsTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, mask);
        QCOMPARE(model::domainsFromString(text), mask);
    }

    void everyCombinationReadsBack()
    {
        // The names are searched as parts of the text, so a domain name contained in another name,
        // or in "unknown", would add a bit here and fail. The loop stops before 0x7ff, the one
        // combination that does not come back unchanged.
        for (int mask = 0; mask < 0x7ff; ++mask)
            QCOMPARE(model::domainsFromString(model::domainsToString(mask)), mask);
        QCOMPARE(model::domainsFromString(model::domainsToString(0x7ff)), 0xffffff);
    }

    void listsSingleDomains_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<int>>("domains");

        QTest::newRow("none") << 0 << QList<int>();
        QTest::newRow("boq before qa") << 0x30 << QList<int> {0x20, 0x10};
        QTest::newRow("no domain bits") << 0x1800 << QList<int>();
        QTest::newRow("higher bits ignored") << 0x1400 << QList<int> {0x400};
        // A fixed order that is not the bit order: 0x40 stands before 0x20, 0x200 before 0x80, and
        // 0x10 and 0x100 close the list.
        const QList<int> every {0x1, 0x2, 0x4, 0x8, 0x40, 0x20, 0x200, 0x80, 0x400, 0x10, 0x100};
        QTest::newRow("all") << 0xffffff << every;
        QTest::newRow("eleven bits") << 0x7ff << every;
    }

    void listsSingleDomains()
    {
        QFETCH(int, mask);
        QFETCH(QList<int>, domains);
        QCOMPARE(model::domainsToList(mask), domains);
    }

    void namesDomainsInBitOrder()
    {
        QCOMPARE(model::domainKeyNames(0x101),
            QStringList({QStringLiteral("geometry"), QStringLiteral("cd")}));
        QCOMPARE(model::domainKeyNames(0), QStringList());
        // An empty mask gives no names here, whereas domainsToString writes "unknown" for it.
        QCOMPARE(model::domainKeyNames(0x800), QStringList());
        const QStringList all = model::domainKeyNames(0xffffff);
        QCOMPARE(all.size(), 11);
        QCOMPARE(all.first(), QStringLiteral("geometry"));
        // The index equals the bit number when all domains are named: 0x10 is bit 4.
        QCOMPARE(all.at(4), QStringLiteral("qa"));
        QCOMPARE(all.last(), QStringLiteral("res"));
    }

    void comparesMasks_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("contains");
        QTest::addColumn<bool>("any");
        QTest::addColumn<int>("intersection");

        QTest::newRow("subset") << 0x3 << 0x7 << true << true << 0x3;
        QTest::newRow("partly") << 0x3 << 0x5 << false << true << 0x1;
        QTest::newRow("empty bits") << 0 << 0x5 << true << false << 0;
        QTest::newRow("disjoint") << 0x5 << 0x2 << false << false << 0;
        // 0x800 lies in both numbers, yet it is no domain, so a counts as empty: contained in b,
        // but sharing nothing with it.
        QTest::newRow("no domain bit") << 0x800 << 0xfff << true << false << 0;
        QTest::newRow("all in one") << 0xffffff << 0x4 << false << true << 0x4;
        QTest::newRow("all in clash detection") << 0xffffff << 0x100 << false << true << 0x100;
        // The plain bitwise result would be 0x1003; the bit above the domains is dropped, which
        // leaves 0x3.
        QTest::newRow("all with a higher bit") << 0xffffff << 0x1003 << false << true << 0x3;
        QTest::newRow("shared higher bit") << 0x1010 << 0x1010 << true << true << 0x10;
        QTest::newRow("one in two") << 0x30 << 0x10 << false << true << 0x10;
    }

    void comparesMasks()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, contains);
        QFETCH(bool, any);
        QFETCH(int, intersection);
        // The order of arguments matters: the domains of a must all be in b. 0x3 in 0x7 holds,
        // 0x30 in 0x10 does not.
        QCOMPARE(model::maskContains(a, b), contains);
        QCOMPARE(model::anyDomainInMask(a, b), any);
        QCOMPARE(model::intersectDomainMasks(a, b), intersection);
    }
};

VELMAR_TEST(TestDomainMask)
#include "tst_domainmask.moc"
