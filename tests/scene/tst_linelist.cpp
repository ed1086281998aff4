#include <domainGeometry3D/linelist.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <vector>

using domainGeometry3D::LineList;

namespace {

using Pairs = std::vector<quint32>;

LineList listOf(const Pairs& pairs)
{
    LineList list;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        list.append(pairs[i], pairs[i + 1]);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Pairs)

class TestLineList : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the lines, they read back as appended, by walking, by position and as pairs;
    // a line that starts where the one before it ended takes one index.
    void linesReadBackAsAppended_data()
    {
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<int>("stored");
        QTest::newRow("none") << Pairs {} << 0;
        QTest::newRow("one") << Pairs {4, 9} << 2;
        QTest::newRow("apart") << Pairs {0, 1, 2, 3, 7, 5} << 6;
        QTest::newRow("chain") << Pairs {0, 1, 1, 2, 2, 3, 3, 4} << 5;
        QTest::newRow("closed ring") << Pairs {0, 1, 1, 2, 2, 0} << 4;
        QTest::newRow("chains and a single line")
            << Pairs {0, 1, 1, 2, 5, 6, 8, 9, 9, 3, 3, 8} << 9;
        QTest::newRow("back and forth") << Pairs {0, 1, 1, 0, 0, 1} << 4;
        QTest::newRow("without length") << Pairs {2, 2, 2, 2, 2, 5} << 4;
        QTest::newRow("largest index") << Pairs {0x7fffffffu, 0, 0, 0x7ffffffeu} << 3;
    }
    void linesReadBackAsAppended()
    {
        QFETCH(Pairs, pairs);
        QFETCH(int, stored);
        const LineList list = listOf(pairs);
        const int count = int(pairs.size() / 2);
        QCOMPARE(list.size(), count);
        QCOMPARE(list.isEmpty(), count == 0);
        // An index takes one to five bytes after the count and the last index.
        if (stored == 0)
            QCOMPARE(list.storedBytes(), 0);
        else
            QVERIFY(list.storedBytes() >= 8 + stored && list.storedBytes() <= 8 + 5 * stored);
        Pairs walked;
        for (const LineList::Line line : list)
            walked.insert(walked.end(), {line.first, line.second});
        QCOMPARE(walked, pairs);
        Pairs written(pairs.size());
        list.pairs(written.data());
        QCOMPARE(written, pairs);
        const QVector<LineList::Line> vector = list.toVector();
        QCOMPARE(vector.size(), count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(list.at(i).first, pairs[size_t(2 * i)]);
            QCOMPARE(list.at(i).second, pairs[size_t(2 * i + 1)]);
            QCOMPARE(list.value(i).second, pairs[size_t(2 * i + 1)]);
            QCOMPARE(vector[i].first, pairs[size_t(2 * i)]);
        }
        QCOMPARE(list.value(count).first, 0u);
        QCOMPARE(list.value(-1).second, 0u);
    }

    // An index next to the one before it takes a byte, one far from it more.
    void nearIndicesTakeAByte()
    {
        LineList chain;
        LineList apart;
        for (quint32 i = 0; i < 1000; ++i) {
            chain.append(i, i + 1);
            apart.append(200000 * i, 200000 * i + 100000);
        }
        QCOMPARE(chain.storedBytes(), 8 + 1001);
        QCOMPARE(apart.storedBytes(), 8 + 1 + 1999 * 3);
        QCOMPARE(chain.at(999).second, 1000u);
        QCOMPARE(apart.at(999).first, 199800000u);
    }

    // Lists are equal when their lines are; a copy shares the indices until it changes. A list
    // is one pointer wide, as a model holds very many.
    void copiesShareUntilChanged()
    {
        QCOMPARE(sizeof(LineList), sizeof(void*));
        const LineList chain = listOf({0, 1, 1, 2});
        LineList copy = chain;
        QVERIFY(copy.sharesWith(chain));
        QVERIFY(!chain.isDetached());
        QVERIFY(copy == chain);
        QVERIFY(listOf({0, 1, 1, 2}) == chain);
        QVERIFY(listOf({0, 1, 2, 1}) != chain);
        copy.append(2, 0);
        QVERIFY(!copy.sharesWith(chain));
        QVERIFY(chain.isDetached());
        QCOMPARE(chain.size(), 2);
        QCOMPARE(copy.size(), 3);

        copy.clear();
        QVERIFY(copy.isEmpty());
        QVERIFY(copy.begin() == copy.end());
    }
};

VELMAR_TEST(TestLineList)
#include "tst_linelist.moc"
