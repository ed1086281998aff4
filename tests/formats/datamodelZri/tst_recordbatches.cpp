#include <datamodelZri/recordbatches.h>

#include <testSupport/testregistry.h>

#include <QBuffer>
#include <QtTest>

#include <functional>

using datamodelZri::RecordBatches;

namespace {

// A record of a size that the row chooses, told apart by its number and filling.
void writeRecord(int record, int size, QDataStream& stream)
{
    stream << qint32(record) << double(record) / 3.0 << QByteArray(size, char('a' + record % 26));
}

void setSettings(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

// The bytes of a header, the records one after the other and an end tag.
QByteArray oneByOne(int count, const std::function<int(int)>& size)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    setSettings(stream);
    stream << qint32(-7);
    for (int i = 0; i < count; ++i)
        writeRecord(i, size(i), stream);
    stream << qint32(-8);
    return bytes;
}

// A stream into memory in the settings above, a header written.
struct HeadedStream
{
    QByteArray bytes;
    QBuffer buffer {&bytes};
    QDataStream stream;

    HeadedStream()
    {
        buffer.open(QIODevice::WriteOnly);
        stream.setDevice(&buffer);
        setSettings(stream);
        stream << qint32(-7);
    }
};

} // namespace

class TestRecordBatches : public QObject
{
    Q_OBJECT

private slots:
    void writesTheBytesOfTheRecordsOneByOne_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("sizeEvery");
        QTest::addColumn<int>("size");
        // Batches cut by the number of records, by their weight, and a record heavier than a
        // whole batch among light ones.
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("one") << 1 << 1 << 10;
        QTest::newRow("many light") << 20000 << 1 << 3;
        QTest::newRow("heavy") << 3000 << 1 << 5000;
        QTest::newRow("one heavier than a batch") << 9000 << 4500 << 20;
    }

    void writesTheBytesOfTheRecordsOneByOne()
    {
        QFETCH(int, count);
        QFETCH(int, sizeEvery);
        QFETCH(int, size);
        // Every sizeEvery-th record is of a million bytes where sizeEvery is above 1.
        const auto sizeOf = [sizeEvery, size](int i) {
            return sizeEvery > 1 && i % sizeEvery == sizeEvery - 1 ? 1000000 : size + i % 7;
        };
        HeadedStream headed;
        QDataStream& stream = headed.stream;
        const QByteArray& bytes = headed.bytes;
        QVector<int> told;
        RecordBatches batches(stream, sizeOf,
            [&](int i, QDataStream& recordStream) { writeRecord(i, sizeOf(i), recordStream); });
        QVERIFY(batches.write(count, [&told](int first, int end) {
            told << first << end;
            return true;
        }));
        stream << qint32(-8);
        QCOMPARE(stream.status(), QDataStream::Ok);
        QCOMPARE(bytes.size(), oneByOne(count, sizeOf).size());
        QVERIFY(bytes == oneByOne(count, sizeOf));
        // Every record was told of once, in order.
        int next = 0;
        for (int i = 0; i < told.size(); i += 2) {
            QCOMPARE(told.at(i), next);
            QVERIFY(told.at(i + 1) > next);
            next = told.at(i + 1);
        }
        QCOMPARE(next, count);
    }

    // A stop after the first batch writes no later batch.
    void aStopEndsTheWriting()
    {
        const auto sizeOf = [](int) { return 100; };
        HeadedStream headed;
        QDataStream& stream = headed.stream;
        const QByteArray& bytes = headed.bytes;
        int calls = 0;
        int firstEnd = 0;
        RecordBatches batches(stream, sizeOf,
            [&](int i, QDataStream& recordStream) { writeRecord(i, sizeOf(i), recordStream); });
        QVERIFY(!batches.write(20000, [&](int, int end) {
            ++calls;
            firstEnd = end;
            return false;
        }));
        QCOMPARE(calls, 1);
        QVERIFY(firstEnd < 20000);
        QByteArray expected = oneByOne(firstEnd, sizeOf);
        expected.chop(4);
        QVERIFY(bytes == expected);
    }
};

VELMAR_TEST(TestRecordBatches)
#include "tst_recordbatches.moc"
