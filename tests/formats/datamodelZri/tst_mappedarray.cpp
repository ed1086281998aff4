#include <datamodelZri/mappedarray.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <utility>

using datamodelZri::MappedArray;

namespace {

struct Record
{
    double x;
    quint32 index;
};

} // namespace

class TestMappedArray : public QObject
{
    Q_OBJECT

private slots:
    // Values appended one by one and in runs keep their order and values across the growths
    // of the array, far past its first memory.
    void growingKeepsEveryValue()
    {
        MappedArray<Record> records;
        QCOMPARE(records.size(), 0);
        QCOMPARE(records.capacityBytes(), size_t(0));
        const int count = 200000;
        for (int i = 0; i < count; i += 2) {
            const Record pair[2] = {{i * 0.5, quint32(i)}, {(i + 1) * 0.5, quint32(i + 1)}};
            if (i % 4 == 0) {
                QVERIFY(records.append(pair, 2));
            } else {
                QVERIFY(records.append(pair[0]));
                QVERIFY(records.append(pair[1]));
            }
        }
        QCOMPARE(records.size(), count);
        QVERIFY(records.capacityBytes() >= size_t(count) * sizeof(Record));
        for (int i = 0; i < count; ++i) {
            QCOMPARE(records.at(i).index, quint32(i));
            QCOMPARE(records.at(i).x, i * 0.5);
        }
        QVERIFY(records.append(nullptr, 0));
        QCOMPARE(records.size(), count);
    }

    // A moved array leaves its source empty; an emptied one keeps its memory for what is
    // appended next.
    void moveAndClear()
    {
        MappedArray<quint32> values;
        for (quint32 i = 0; i < 5000; ++i)
            QVERIFY(values.append(i));
        const size_t bytes = values.capacityBytes();
        MappedArray<quint32> moved(std::move(values));
        QCOMPARE(values.size(), 0);
        QCOMPARE(values.capacityBytes(), size_t(0));
        QCOMPARE(moved.size(), 5000);
        QCOMPARE(moved.at(4999), 4999u);

        MappedArray<quint32> assigned;
        QVERIFY(assigned.append(7u));
        assigned = std::move(moved);
        QCOMPARE(assigned.size(), 5000);
        QCOMPARE(assigned.at(0), 0u);

        assigned.clear();
        QCOMPARE(assigned.size(), 0);
        QCOMPARE(assigned.capacityBytes(), bytes);
        QVERIFY(assigned.append(42u));
        QCOMPARE(assigned.at(0), 42u);
        QCOMPARE(assigned.capacityBytes(), bytes);
    }
};

VELMAR_TEST(TestMappedArray)
#include "tst_mappedarray.moc"
