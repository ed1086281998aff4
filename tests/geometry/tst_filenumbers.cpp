/*
 * Feeds the number readers of filenumbers.h text and big-endian bytes, and checks what they
 * accept, what they refuse and what they leave in the caller's variable. The bounded readers, for
 * counts and site coordinates, are tried at their limit and beyond it; the plain ones take values
 * without such a limit. streamed() produces the bytes, so the binary checks need no files.
 */
#include <testSupport/testregistry.h>

#include <geometry/filenumbers.h>

#include <QBuffer>
#include <QtTest>

#include <limits>

using namespace basic;
using namespace geometry3D;

namespace {

// The bytes of a big-endian stream holding the value, as the binary readers' files store it.
template <typename T> QByteArray streamed(T value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << value;
    return bytes;
}

} // namespace

// The parser of numbers from files: counts within the bound the caller gives, coordinates
// within the site, whatever the file states.
class TestFileNumbers : public QObject
{
    Q_OBJECT

private slots:
    void countsStayWithinTheirBound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("count");
        QTest::newRow("within") << " 12 " << qint64(12) << true << qint64(12);
        QTest::newRow("none") << "0" << qint64(0) << true << qint64(0);
        // The bound itself is still accepted, as the first row shows with 12 of 12; 13 is the
        // first value refused.
        QTest::newRow("one beyond") << "13" << qint64(12) << false << qint64(0);
        QTest::newRow("negative") << "-1" << qint64(12) << false << qint64(0);
        // This is 2 to the power of 32. Cut down to 32 bits it would become 0 and slip under the
        // bound, so the check has to come before any narrowing.
        QTest::newRow("huge") << "4294967296" << qint64(1000) << false << qint64(0);
        QTest::newRow("beyond 64 bits")
            << "99999999999999999999" << qint64(1000) << false << qint64(0);
        QTest::newRow("no number") << "12a" << qint64(100) << false << qint64(0);
        QTest::newRow("empty") << "" << qint64(100) << false << qint64(0);
    }

    void countsStayWithinTheirBound()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bound);
        QFETCH(bool, taken);
        QFETCH(qint64, count);
        const std::optional<FileCount> read = fileCount(QStringView(text), bound);
        QCOMPARE(read.has_value(), taken);
        if (read)
            QCOMPARE(read->value(), count);
        const std::optional<FileCount> fromBytes = fileCount(text.toLatin1(), bound);
        QCOMPARE(fromBytes.has_value(), taken);
    }

    void binaryCountsStayWithinTheirBound()
    {
        QByteArray bytes = streamed(qint32(1000000)) + streamed(qint32(-5)) + streamed(qint32(7));
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        // A refused count is still consumed. Each of the first two calls moves the stream on by 4
        // bytes, otherwise the third would not arrive at the 7.
        QVERIFY(!readCount<qint32>(stream, 100));
        QVERIFY(!readCount<qint32>(stream, 100));
        const std::optional<FileCount> seven = readCount<qint32>(stream, 100);
        QVERIFY(seven);
        QCOMPARE(seven->toInt(), 7);
        // A count cut off at the end of the file is none.
        QVERIFY(!readCount<qint32>(stream, 100));
    }

    void siteNumbersStayWithinTheSite_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a grid coordinate in millimetres") << 5.6e9 << true;
        QTest::newRow("the site limit") << maxSiteCoordinate << true;
        QTest::newRow("beyond") << 1e300 << false;
        QTest::newRow("endless") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << false;
    }

    void siteNumbersStayWithinTheSite()
    {
        QFETCH(double, value);
        QFETCH(bool, taken);
        const std::optional<SiteNumber> text
            = siteNumber(QStringView(QString::number(value, 'g', 17)));
        QCOMPARE(text.has_value(), taken);
        if (text)
            QCOMPARE(text->value(), value);

        QByteArray bytes = streamed(value);
        QDataStream stream(bytes);
        stream.setVersion(QDataStream::Qt_4_8);
        // The -1 shows whether a refused value was written: readSite changes its target only on
        // success. The text above uses 17 significant digits, enough to bring back the very same
        // double.
        double read = -1.0;
        QCOMPARE(readSite(stream, read), taken);
        QCOMPARE(read, taken ? value : -1.0);
    }

    void plainNumbersReadAsQtReadsThem()
    {
        bool ok = false;
        // The site reader refuses this same value; here only the syntax decides.
        QCOMPARE(plainNumber(QStringLiteral("1e300"), &ok), 1e300);
        QVERIFY(ok);
        QCOMPARE(plainInteger(QByteArray("ff"), &ok, 16), 255);
        QVERIFY(ok);
        QCOMPARE(plainInteger(QVariant(QStringLiteral("x")), &ok), 0);
        QVERIFY(!ok);
        QCOMPARE(
            plainLocaleNumber(QLocale(QLocale::German), QStringLiteral("1.234,5"), &ok), 1234.5);
        QVERIFY(ok);

        const QByteArray bytes = streamed(2.5) + streamed(qint16(-3));
        // The double fills bytes 0 to 7, so the qint16 starts at offset 8.
        QCOMPARE(plainFromBigEndian<double>(bytes.constData()), 2.5);
        QCOMPARE(plainFromBigEndian<qint16>(bytes.constData() + 8), qint16(-3));
        QDataStream stream(bytes);
        double number = 0.0;
        qint16 whole = 0;
        QVERIFY(readPlainValues(stream, number, whole));
        QCOMPARE(number, 2.5);
        QCOMPARE(whole, qint16(-3));
        // The stream is used up by now. Unlike readSite, a failed readPlain overwrites its target,
        // and the -3 read before becomes 0.
        QVERIFY(!readPlain(stream, whole));
        QCOMPARE(whole, qint16(0));
    }
};

VELMAR_TEST(TestFileNumbers)
#include "tst_filenumbers.moc"
