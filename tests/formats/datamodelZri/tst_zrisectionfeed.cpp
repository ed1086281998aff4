#include <datamodelZri/fastxmlreader.h>
#include <datamodelZri/zrisectionfeed.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

using datamodelZri::FastXmlReader;
using datamodelZri::ZriSectionFeed;

namespace {

// A document whose object section holds many materials, which the feed gives the general
// reader, and a root container and a property section of many elements, which it leaves out.
QByteArray largeDocument()
{
    QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<objects>\n"
                          "  <objectSection unit=\"m\" version=\"1.4\">\n"
                          "    <materialSection version=\"1.4\">\n";
    for (int i = 0; i < 20000; ++i)
        document += "      <material ID=\"m" + QByteArray::number(i) + "\" name=\"Material "
            + QByteArray::number(i) + "\"><amb r=\"1\" g=\"2\" b=\"3\"/></material>\n";
    document += "    </materialSection>\n"
                "    <rootContainer ID=\"root\" name=\"Root\">\n";
    for (int i = 0; i < 20000; ++i)
        document += "      <object3D ID=\"e" + QByteArray::number(i) + "\" matID=\"m1\" name=\"Element "
            + QByteArray::number(i) + "\"/>\n";
    document += "    </rootContainer>\n"
                "    <propertySection version=\"1.3\">\n";
    for (int i = 0; i < 20000; ++i)
        document += "      <property refID=\"e" + QByteArray::number(i)
            + "\" name=\"Count\" datatype=\"int\" value=\"" + QByteArray::number(i) + "\"/>\n";
    document += "    </propertySection>\n  </objectSection>\n</objects>\n";
    return document;
}

// The bytes of the process's memory that the mapping starting at the address occupies, from
// /proc/self/smaps; -1 when it is not found.
qint64 residentBytes(const void* mapping)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray start = QByteArray::number(quintptr(mapping), 16) + '-';
    bool inMapping = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's own line starts with its address range; the lines of its figures with a
        // name and a colon.
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && (space < 0 || dash < space)) {
            inMapping = line.startsWith(start);
            continue;
        }
        if (inMapping && line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

// What the general reader met reading through the feed: the longest text it was given, and the
// line of each end tag.
struct GeneralReading
{
    int longestText = 0;
    QHash<QString, qint64> endLines;
};

// Reads the document through the feed as the zrixml reader does: the general reader takes what
// is fed, a section left out is read from the bytes up to its end tag and the feed resumes
// after it. The elements met by either reader are counted. With dropEach, the feed frees what
// the general reader has read at every element it starts.
int readThroughFeed(
    ZriSectionFeed& feed, bool& failed, GeneralReading* reading = nullptr, bool dropEach = false)
{
    QXmlStreamReader reader(&feed.buffer());
    int elements = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reading && reader.isCharacters())
            reading->longestText = std::max(reading->longestText, reader.text().size());
        if (reading && reader.isEndElement())
            reading->endLines.insert(reader.name().toString(), reader.lineNumber());
        if (!reader.isStartElement())
            continue;
        ++elements;
        if (dropEach)
            feed.dropRead();
        if (!feed.atCutSection(reader))
            continue;
        FastXmlReader fast(
            feed.sectionBegin(), feed.dataEnd(), feed.sectionLine(), feed.sectionOffset());
        fast.readNext();
        while (!fast.atEnd() && fast.readNext() != QXmlStreamReader::Invalid) {
            if (fast.openDepth() == 0)
                break;
            if (fast.isStartElement())
                ++elements;
        }
        if (fast.hasError() || !fast.isEndElement()) {
            failed = true;
            return elements;
        }
        feed.resume(fast.tokenOffset(), fast.tokenLineNumber());
        // The general reader passes over what was fed of the section, as skipCurrentElement
        // does.
        for (int depth = 1; depth > 0 && !reader.atEnd();) {
            reader.readNext();
            if (reading && reader.isCharacters())
                reading->longestText = std::max(reading->longestText, reader.text().size());
            depth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
        }
        if (reading)
            reading->endLines.insert(reader.name().toString(), reader.lineNumber());
    }
    failed = reader.hasError();
    return elements;
}

// The line of the document on which the text starts, counted from 1.
qint64 lineOf(const QByteArray& document, const QByteArray& text)
{
    return 1 + document.left(document.indexOf(text)).count('\n');
}

} // namespace

class TestZriSectionFeed : public QObject
{
    Q_OBJECT

private slots:
    // The pages of a file mapping that the feed and the readers of the sections it left out
    // have passed go back to the system: reading a document does not keep the whole file in
    // memory on top of the model made from it.
    void passedBytesOfAFileMappingLeaveMemory()
    {
        const QByteArray document = largeDocument();
        testSupport::TempFolder folder;
        QFile file(folder.writeFile(QStringLiteral("large.zrixml"), document));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const uchar* mapped = file.map(0, file.size());
        QVERIFY(mapped);
        const char* data = reinterpret_cast<const char*>(mapped);
        QVERIFY(ZriSectionFeed::canFeed(data, file.size()));
        ZriSectionFeed feed(data, file.size(), true, true);
        bool failed = false;
        QCOMPARE(readThroughFeed(feed, failed), 1 + 1 + 1 + 2 * 20000 + 1 + 20000 + 1 + 20000);
        QVERIFY(!failed);
        const qint64 resident = residentBytes(mapped);
        QVERIFY(resident >= 0);
        QVERIFY2(resident < document.size() / 16,
            qPrintable(QStringLiteral("%1 of %2 bytes").arg(resident).arg(document.size())));
    }

    // The line ends of a section left out reach the general reader in runs: it holds no text
    // of the whole section's size, and its lines stay those of the file. What it has read of
    // the buffer goes when the feed resumes.
    void leftOutLinesReachTheGeneralReaderInRuns()
    {
        const QByteArray document = largeDocument();
        ZriSectionFeed feed(document.constData(), document.size(), false, true);
        bool failed = false;
        GeneralReading reading;
        QCOMPARE(
            readThroughFeed(feed, failed, &reading), 1 + 1 + 1 + 2 * 20000 + 1 + 20000 + 1 + 20000);
        QVERIFY(!failed);
        QVERIFY2(reading.longestText <= 4096, qPrintable(QString::number(reading.longestText)));
        for (const char* name : {"rootContainer", "propertySection", "objectSection", "objects"}) {
            QCOMPARE(reading.endLines.value(QLatin1String(name)),
                lineOf(document, QByteArray("</") + name + '>'));
        }
        // The materials fed before the first section left out are gone; the line ends of the
        // last one are left.
        QVERIFY2(
            feed.buffer().size() < 64 * 1024, qPrintable(QString::number(feed.buffer().size())));
    }

    // Freeing what the general reader has read, at any element, changes nothing it reads next.
    void droppingWhatWasReadLeavesTheRest()
    {
        const QByteArray document = largeDocument();
        ZriSectionFeed feed(document.constData(), document.size(), false, true);
        bool failed = false;
        GeneralReading reading;
        QCOMPARE(readThroughFeed(feed, failed, &reading, true),
            1 + 1 + 1 + 2 * 20000 + 1 + 20000 + 1 + 20000);
        QVERIFY(!failed);
        QCOMPARE(reading.endLines.value(QStringLiteral("objects")),
            lineOf(document, QByteArray("</objects>")));
        QCOMPARE(reading.endLines.value(QStringLiteral("materialSection")),
            lineOf(document, QByteArray("</materialSection>")));
        feed.dropRead();
        QCOMPARE(feed.buffer().size(), 0);
    }

    // Bytes in memory that are no file mapping are the caller's: the feed reads them all the
    // same and leaves them as they are.
    void bytesInMemoryReadTheSame()
    {
        const QByteArray document = largeDocument();
        ZriSectionFeed feed(document.constData(), document.size(), false, true);
        bool failed = false;
        QCOMPARE(readThroughFeed(feed, failed), 1 + 1 + 1 + 2 * 20000 + 1 + 20000 + 1 + 20000);
        QVERIFY(!failed);
        QCOMPARE(document, largeDocument());
    }
};

VELMAR_TEST(TestZriSectionFeed)
#include "tst_zrisectionfeed.moc"
