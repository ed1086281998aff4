/*
 * Gives objects that the factory already knows their geometry: a data element names its object by
 * "refID", and its points, corners and texts become that object's mesh, lines or text. A section
 * is read token by token, or, when it is large and its bytes are at hand, cut into pieces that
 * threads parse into plain arrays and the calling thread turns into the model in document order.
 * Both ways end in the same finish methods, which queue objects and do the costly work on threads
 * in batches. The queues must be finished, or dropped after a failure, before the section is left.
 */
#include "zriobjectdatasectionreader.h"

#include "datazri.h"
#include "factorybase.h"
#include "zriformat.h"
#include "zrinames.h"

#include <domainGeometry3D/alignmentstationparts.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <geometry/pointlist.h>

#include <basic/mathutils.h>
#include <basic/parallel.h>

#include "fastxmlreader.h"
#include "mappedarray.h"
#include "taskahead.h"
#include "zrisectionfeed.h"

#include <QXmlStreamReader>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

namespace datamodelZri {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::Surface;

namespace {

// Applies to points that are already transformed, not to the coordinates as written. Lines and
// text positions use the ten times coarser linesMergeTolerance.
const double surfaceMergeTolerance = 1e-6;
// The points and corners read before the surfaces waiting for their meshes are made.
const qint64 pendingWeightLimit = 1 << 19;
// The characters of the texts waiting for their meshes.
const qint64 pendingTextWeightLimit = 1 << 17;
// The points and corners of the line sets waiting for their lines.
const qint64 pendingLinesWeightLimit = 1 << 18;
const double linesMergeTolerance = 1e-5;

// A number of the document; what does not read as a finite number reads as 0.
double readNumber(QStringView text)
{
    // Infinity and NaN are turned into 0 here because they would spread into whatever is
    // calculated from the point, such as the origin of a box.
    const double value = readDouble(text);
    return std::isfinite(value) ? value : 0.0;
}

// Up to count numbers of a text split at single blanks, empty pieces kept; a missing or empty
// piece reads as 0.
QVector<double> readComponents(QStringView text, int count)
{
    // Starting from zeros means that missing pieces need no case of their own. With a count of 3,
    // "1  2" with two blanks splits into "1", "" and "2" and gives 1, 0, 2, while "1 2 3 4" gives
    // 1, 2, 3.
    QVector<double> values(count, 0.0);
    const QList<QStringView> pieces = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (int i = 0; i < count && i < pieces.size(); ++i)
        values[i] = readNumber(pieces.at(i));
    return values;
}

// Packs three corner numbers into one key without loss: corners 1, 2, 3 give the pair (4294967298,
// 3). The order counts, so 2, 3, 1 has another key, and a caller for whom rotations are the same
// triangle has to look up three keys.
ZriObjectDataSectionReader::TriangleKey triangleKey(quint32 a, quint32 b, quint32 c)
{
    // The cast has to come before the shift, as shifting a 32-bit value by 32 places is undefined.
    return qMakePair((quint64(a) << 32) | b, c);
}

// The pieces of a text between runs of blanks (ASCII white space), as a split at the regular
// expression "\s+" gives them: a blank at the start or the end leaves an empty piece there.
QVector<QStringView> splitAtBlanks(QStringView text)
{
    auto isBlank
        = [](QChar c) { return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13); };
    QVector<QStringView> pieces;
    int start = 0;
    int i = 0;
    while (i < text.size()) {
        if (!isBlank(text.at(i))) {
            ++i;
            continue;
        }
        pieces.append(text.mid(start, i - start));
        while (i < text.size() && isBlank(text.at(i)))
            ++i;
        start = i;
    }
    // Runs for an empty text too, so the result has at least one piece. The text " 3 4" gives "",
    // "3" and "4". The pieces are views into the text and must not outlive it.
    pieces.append(text.mid(start));
    return pieces;
}

// The alignment's own reader stops on the token after the element, which the section loop
// takes next.
bool readAlignmentElement(domainGeometry3D::ObjectAlignment& alignment, QXmlStreamReader& reader,
    bool& pendingToken, bool& withinSite)
{
    if (!alignment.readXml(reader, &withinSite))
        return false;
    // Makes readElements look at the current token instead of calling readNext first, which would
    // jump over an element that directly follows the alignment.
    pendingToken = true;
    return true;
}

// The alignment's reader reads the element's bytes; the section reader stays on its end tag.
bool readAlignmentElement(domainGeometry3D::ObjectAlignment& alignment, FastXmlReader& reader,
    bool& pendingToken, bool& withinSite)
{
    const QByteArray bytes = reader.readElementBytes();
    if (reader.hasError())
        return false;
    QXmlStreamReader element(bytes);
    while (!element.atEnd() && !element.isStartElement())
        element.readNext();
    const bool read = alignment.readXml(element, &withinSite);
    // The element was parsed by a reader of its own, so its error has to be carried over;
    // otherwise the section would go on as if the element were well formed.
    if (element.hasError())
        reader.raiseError(element.errorString());
    pendingToken = false;
    return read;
}

// The planarity a face's "shape" gives, as the surface counts it: 1 planar, 2 curved, 0 for
// one to be determined.
int facePlanarity(QStringView shape)
{
    // A missing attribute arrives here as an empty text and gives 0, like an unknown word.
    if (shape.compare(names::planar, Qt::CaseInsensitive) == 0)
        return 1;
    return shape.compare(names::curved, Qt::CaseInsensitive) == 0 ? 2 : 0;
}

// Names the same five elements that readDataElement dispatches on and findDataElementStart
// searches for. A new kind has to be added to all three: if it were unknown here, a piece would
// stop at it and leave the rest of the section to the sequential reader.
bool isDataElement(QStringView name)
{
    return name == names::data3D || name == names::dataLines || name == names::dataText
        || name == names::dataAlignment || name == names::dataContainer;
}

} // namespace

// The options are taken from the driver's factory at once, so the driver must have its factory
// before this reader is made.
ZriObjectDataSectionReader::ZriObjectDataSectionReader(DataZri& driver)
    : m_driver(driver)
    , m_options(driver.factory()->options)
{
}

QString ZriObjectDataSectionReader::logPrefix() const
{
    return m_driver.fileName();
}

// Turns a cancel into a reader error, so that the loops leave the way they do for a damaged
// document. The text "Aborted" is also raised in readInPieces and compared in readData3D, which
// does not log a cancel as an error; the three must stay equal.
template <typename Reader> bool ZriObjectDataSectionReader::cancelled(Reader& reader) const
{
    if (!m_driver.progressCanceled())
        return false;
    reader.raiseError(QStringLiteral("Aborted"));
    return true;
}

template <typename Reader> void ZriObjectDataSectionReader::reportOffset(const Reader& reader) const
{
    // A size of 0 reports nothing instead of dividing by zero.
    if (m_driver.fileSize() > 0)
        m_driver.progressValue(double(reader.characterOffset()) / double(m_driver.fileSize()));
}

// Chooses how the section is read. Without a feed, or at a section that was not cut out, the
// tokens come from the general reader. Otherwise a FastXmlReader goes over the bytes in memory, in
// pieces if the section is large enough. On success the general reader ends on the section's end
// tag in both cases, so the caller need not know which way was taken.
bool ZriObjectDataSectionReader::readObjectDataSection(QXmlStreamReader& reader)
{
    ZriSectionFeed* feed = m_driver.sectionFeed();
    if (!feed || !feed->atCutSection(reader))
        return readSection(reader);
    // The general reader stands on the start tag of a section whose content it was not given:
    // the section is read from the document's bytes, and the feed goes on after it.
    FastXmlReader fast(
        feed->sectionBegin(), feed->dataEnd(), feed->sectionLine(), feed->sectionOffset());
    fast.setReleasingPassedPages(feed->isFileMapping());
    fast.readNext();
    std::unique_ptr<FastXmlReader> rest;
    bool read = false;
    // True from readInPieces means that it took the section over, not that the reading succeeded:
    // success shows in rest being set. When it returns false it has consumed nothing, so fast
    // still stands on the start tag and readSection can begin with it.
    if (m_options.importObjectData && fast.isStartElement() && readInPieces(fast, *feed, rest)) {
        read = rest && readElements(*rest);
        if (read) {
            finishPendingSurfaces();
            m_driver.progressMessage(tr("[%1] 'objectDataSection' read.").arg(logPrefix()));
        } else {
            dropPendingSurfaces();
        }
    } else {
        read = readSection(fast);
    }
    // After a split, fast has not moved from the start tag and rest is the reader that got
    // furthest. With no rest, an error of the pieces was raised on fast itself.
    FastXmlReader& last = rest ? *rest : fast;
    if (last.hasError() || !last.isEndElement()) {
        if (!last.hasError())
            last.raiseError(tr("The section ends before its end tag."));
        m_driver.setErrorPosition(last.lineNumber(), last.columnNumber());
        reader.raiseError(last.errorString());
        return false;
    }
    // Order matters: the feed first goes on at the end tag the fast reader reached, with its line
    // number, and then skipCurrentElement closes the section that the general reader still has
    // open.
    feed->resume(last.tokenOffset(), last.tokenLineNumber());
    reader.skipCurrentElement();
    return read && !reader.hasError();
}

template <typename Reader> bool ZriObjectDataSectionReader::readSection(Reader& reader)
{
    if (!m_options.importObjectData) {
        // Without the import option the objects keep what they have, but the section still has to
        // be passed to reach its end tag.
        reader.skipCurrentElement();
        return !reader.hasError();
    }
    m_driver.progressMessage(tr("[%1] Reading 'objectDataSection' ...").arg(logPrefix()));
    if (!readElements(reader)) {
        // The model of a document that did not read to its end is not kept.
        dropPendingSurfaces();
        return false;
    }
    // The last surfaces, lines and texts have usually not reached a weight limit and still wait in
    // the queues; without this call they would get no geometry.
    finishPendingSurfaces();
    m_driver.progressMessage(tr("[%1] 'objectDataSection' read.").arg(logPrefix()));
    return true;
}

// Walks over the section up to its end tag. It also serves as the continuation after the pieces,
// with a reader that starts in the middle of the section, so it relies on the position it is given
// and not on having seen the start tag. Running out of input without an error returns true;
// readObjectDataSection checks for the end tag itself when it used a fast reader.
template <typename Reader> bool ZriObjectDataSectionReader::readElements(Reader& reader)
{
    m_pendingToken = false;
    for (int pass = 0; !reader.atEnd(); ++pass) {
        if (cancelled(reader))
            return false;
        if (!m_pendingToken)
            reader.readNext();
        m_pendingToken = false;
        // Reports at passes 0 to 9 and then at 20, 40, 60 and so on, so that many small elements
        // do not each cause a progress call.
        if (pass < 10 || pass % 20 == 0)
            reportOffset(reader);
        if (reader.isEndElement() && reader.name() == names::objectDataSection)
            break;
        if (reader.isStartElement())
            readDataElement(reader);
    }
    return !reader.hasError();
}

// Each branch has to consume its element. An unknown element matches none and is not skipped: the
// loop in readElements enters it, so data elements inside an unknown wrapper are read as if they
// stood directly in the section.
template <typename Reader> void ZriObjectDataSectionReader::readDataElement(Reader& reader)
{
    const auto name = reader.name();
    if (name == names::data3D)
        readData3D(reader);
    else if (name == names::dataLines)
        readDataLines(reader);
    else if (name == names::dataText)
        readDataText(reader);
    else if (name == names::dataAlignment)
        readDataAlignment(reader);
    else if (name == names::dataContainer)
        readDataContainer(reader);
}

// What a piece read of one data element: read whole (a surface or a line set), or its bytes
// left to the section reader. A surface's or a line set's values are the ranges named here of
// the piece's arrays: its points as written (not transformed yet) and what readData3D makes of
// its other children, its corners numbering its own points.
struct ZriObjectDataSectionReader::PieceElement
{
    // ReadAgain is the default, so an element whose quick reading was given up needs no marking:
    // readInPieces sends it through readDataElement, which does the warnings and the partial
    // repairs.
    enum class Kind { ReadAgain, Surface, Lines, Text };
    qint64 begin = 0;
    qint64 end = 0;
    Kind kind = Kind::ReadAgain;
    // The first value and the count in the piece's texts, points, corners (three a triangle,
    // two a segment), texture records, triangles (their polygons and faces), face planarities,
    // rings and boxes.
    int refId = 0;
    int refIdLength = 0;
    // Positions are kept instead of addresses, so they hold even if an array moves while it grows.
    // A start is noted when the element begins, its count when the element has been read whole. A
    // surface that was given up halfway therefore leaves values in the arrays that no count
    // covers, and the next element simply starts after them.
    int points = 0;
    int pointCount = 0;
    int indices = 0;
    int indexCount = 0;
    int texCoords = 0;
    int texCoordCount = 0;
    int triangles = 0;
    int triangleCount = 0;
    int faces = 0;
    int faceCount = 0;
    int rings = 0;
    int ringCount = 0;
    int boxes = 0;
    int boxCount = 0;
    int textItems = 0;
    int textItemCount = 0;
    // Set as soon as one triangle stood inside a "face", whether or not that face had a shape; it
    // leads to keepFacesAsRead once the mesh is made.
    bool facesGiven = false;
};

namespace {

// One ring's corners in the piece's ring corners.
struct PieceRing
{
    // first counts from the start of the piece's ring corners, while the numbers stored there
    // count from the first point of the ring's own element.
    int first = 0;
    int count = 0;
};

// One item of a text element: its text in the piece's texts, its numbers and its position as
// written (not transformed yet).
struct PieceTextItem
{
    int text = 0;
    int textLength = 0;
    double height = 0.0;
    double rx = 0.0;
    double ry = 0.0;
    double rz = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The attribute texts of an "optOBB" (box) or "optOBBxy" element, in the piece's texts.
struct PieceBox
{
    // False means that the fourth text is a height and not a third edge. The texts are parsed and
    // transformed later, in takeSurface, once the object's root transformation is selected.
    bool box = false;
    int texts[4] = {};
    int lengths[4] = {};
};

// Reads up to the end of the element opened at the depth; false, for the piece to leave the
// element to the section reader.
bool leaveElement(FastXmlReader& reader, int elementDepth)
{
    // elementDepth has to be taken on the element's start tag. For an element at depth 2 a child
    // at depth 3 keeps the loop going, and the element's own end tag, which brings the depth to 1,
    // ends it. The reader is then behind the whole element, so readPiece can record its end and go
    // on with the next one.
    while (!reader.hasError() && reader.openDepth() >= elementDepth)
        reader.readNext();
    return false;
}

} // namespace

// What a piece read, in memory of its own: the thread that makes the model frees it whole
// once it has taken it, whatever became of the thread that read it.
struct ZriObjectDataSectionReader::PieceReading
{
    // The values of the piece's elements follow one another in shared arrays. One thread fills
    // them, and the model thread reads them after waiting for the wave, so they need no lock.
    MappedArray<PieceElement> elements;
    MappedArray<char16_t> texts;
    MappedArray<geometry3D::Point> points;
    MappedArray<quint32> indices;
    MappedArray<basic::TriangleUV> texCoords;
    MappedArray<qint32> polygonIndices;
    MappedArray<qint32> faceIndices;
    MappedArray<int> facePlanarity;
    MappedArray<PieceRing> rings;
    MappedArray<quint32> ringCorners;
    MappedArray<PieceBox> boxes;
    MappedArray<PieceTextItem> textItems;

    // The memory the arrays hold.
    size_t capacityBytes() const
    {
        // Capacity and not size, because cleared arrays keep their memory. readInPieces compares
        // this sum with its limit to decide whether the arrays are lent to another piece.
        return elements.capacityBytes() + texts.capacityBytes() + points.capacityBytes()
            + indices.capacityBytes() + texCoords.capacityBytes() + polygonIndices.capacityBytes()
            + faceIndices.capacityBytes() + facePlanarity.capacityBytes() + rings.capacityBytes()
            + ringCorners.capacityBytes() + boxes.capacityBytes() + textItems.capacityBytes();
    }

    // Empties the arrays, which keep their memory for the piece read next.
    void clear()
    {
        elements.clear();
        texts.clear();
        points.clear();
        indices.clear();
        texCoords.clear();
        polygonIndices.clear();
        faceIndices.clear();
        facePlanarity.clear();
        rings.clear();
        ringCorners.clear();
        boxes.clear();
        textItems.clear();
    }

    // Appends a text; its first character, or -1 when there was no memory for it.
    int appendText(QStringView text)
    {
        // Texts stand without separators or terminators, so a position means something only
        // together with its length, which the caller has to keep.
        const int first = texts.size();
        return texts.append(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()))
            ? first
            : -1;
    }

    // The view points into texts and ends with clear() or the next growth; what is to stay has to
    // be copied, as takeText does with toString.
    QStringView text(int first, int length) const
    {
        return QStringView(texts.data() + first, length);
    }
};

// One stretch of the section, read by one thread. The start is found by searching raw bytes and is
// at first only a guess for the pieces after the first; the piece before confirms it by arriving
// there with the section open, which landed records.
struct ZriObjectDataSectionReader::Piece
{
    // The offsets of the piece's first element and of the next piece's (-1 for the last).
    qint64 begin = 0;
    qint64 next = -1;
    PieceReading reading;
    // Where the piece stopped, and the line breaks from its start to there: at the next
    // piece's start (landed), or where the section reader takes over.
    qint64 stop = -1;
    qint64 stopLines = 0;
    bool landed = false;
};

namespace {

// The offset of the first start tag of a data element at or after from and before limit; -1
// when there is none. A start found so may stand in a comment or other markup: the piece before
// it proves that it is the start of an element.
qint64 findDataElementStart(const char* data, qint64 from, qint64 limit)
{
    static const char prefix[] = "<data";
    const qint64 prefixLength = qint64(sizeof prefix) - 1;
    const QLatin1String names[] = {names::data3D, names::dataLines, names::dataText,
        names::dataAlignment, names::dataContainer};
    while (from < limit) {
        const void* found = memmem(data + from, size_t(limit - from), prefix, size_t(prefixLength));
        if (!found)
            return -1;
        const qint64 at = static_cast<const char*>(found) - data;
        for (const QLatin1String name : names) {
            // The byte after the name has to end it. For a "<data3D" at offset 100 the name fills
            // 101 to 106 and 107 is looked at. This keeps "<dataTextItem" from being taken for
            // dataText, because its next byte is "I".
            const qint64 after = at + 1 + name.size();
            if (after < limit && std::memcmp(data + at + 1, name.data(), size_t(name.size())) == 0
                && (data[after] == ' ' || data[after] == '>' || data[after] == '/'
                    || data[after] == '\n' || data[after] == '\t' || data[after] == '\r'))
                return at;
        }
        from = at + prefixLength;
    }
    return -1;
}

// The offset of the last end tag of the section at or after from; -1 for none.
qint64 findLastSectionEnd(const char* data, qint64 from, qint64 size)
{
    // Searching from the back means that the same text in an earlier comment does not shorten the
    // range in which cuts are sought. Should the last end tag belong to a later section, the range
    // is too long, which does no harm to the result: the piece that meets this section's real end
    // tag stops there, and the pieces after it are not used.
    const QByteArray endTag = QByteArray("</") + QByteArray(names::objectDataSection.data());
    for (qint64 end = size; end > from;) {
        const void* found = memrchr(data + from, '<', size_t(end - from));
        if (!found)
            return -1;
        const qint64 at = static_cast<const char*>(found) - data;
        if (size - at >= endTag.size()
            && std::memcmp(data + at, endTag.constData(), size_t(endTag.size())) == 0)
            return at;
        // The search covers the bytes before end, so this leaves out the tag just rejected and
        // lets the loop advance.
        end = at;
    }
    return -1;
}

// The column of the offset: the bytes since the line break before it.
qint64 columnAt(const char* data, qint64 offset)
{
    // With a line break at offset 9, offset 12 gives column 2: the line begins at 10.
    qint64 from = offset;
    while (from > 0 && data[from - 1] != '\n')
        --from;
    return offset - from;
}

} // namespace

// Returns false, with nothing consumed, when the section gives fewer than two pieces. Otherwise
// the pieces are read in waves on threads while this thread makes the wave before into the model,
// in document order. The first piece that does not arrive exactly at its successor's start ends
// this, and rest goes on sequentially from where it stopped. A cancel or a failed element also
// returns true, but with the error on reader and rest left empty.
bool ZriObjectDataSectionReader::readInPieces(
    FastXmlReader& reader, const ZriSectionFeed& feed, std::unique_ptr<FastXmlReader>& rest)
{
    // Goes back from the section to the first byte of the document, so that token offsets, element
    // ranges and the progress count from the same origin.
    const char* data = feed.sectionBegin() - feed.sectionOffset();
    const char* dataEnd = feed.dataEnd();
    const qint64 size = dataEnd - data;
    const qint64 contentBegin = reader.characterOffset();
    // With 0 the search below would find the same start again and never end.
    const qint64 pieceBytes = std::max<qint64>(1, m_driver.objectDataPieceBytes());
    if (size - contentBegin <= pieceBytes)
        return false;
    const qint64 sectionEnd = findLastSectionEnd(data, contentBegin, size);
    const qint64 limit = sectionEnd < 0 ? size : sectionEnd;
    std::vector<Piece> pieces(1);
    pieces.back().begin = contentBegin;
    // With content from offset 100 and pieces of 1000 bytes the search starts at 1100. A start
    // found at 1130 ends the first piece and begins the second, and the next search starts at
    // 2130. An element longer than a piece is thus not cut on purpose, and a cut inside other
    // markup shows later as a missed landing.
    for (qint64 from = contentBegin + pieceBytes; from < limit;) {
        const qint64 start = findDataElementStart(data, from, limit);
        if (start < 0)
            break;
        pieces.back().next = start;
        pieces.emplace_back();
        pieces.back().begin = start;
        from = start + pieceBytes;
    }
    if (pieces.size() < 2)
        return false;

    m_driver.progressMessage(tr("[%1] Reading 'objectDataSection' ...").arg(logPrefix()));
    const int threads = m_driver.factory()->threadCount;
    const bool releasing = feed.isFileMapping();
    // A thread count of 0 or less means one piece per core, and hardware_concurrency may itself
    // return 0 when the number is unknown, hence the lower bound of 1.
    const size_t wave = threads > 0 ? size_t(threads)
                                    : size_t(std::max(1u, std::thread::hardware_concurrency()));
    qint64 line = reader.lineNumber();
    // The first piece of each wave, and the end: a wave takes a piece for each thread, but no
    // more of the document's bytes than the larger of that many pieces of the usual size and
    // the driver's wave bytes, unless it is one piece. What the pieces of large elements read
    // waits for the model in memory of its own: however many threads there are, two waves of
    // them (the one made into the model and the one read meanwhile) hold a bounded amount.
    std::vector<size_t> waves;
    const qint64 waveBytes = std::max(qint64(wave) * pieceBytes, m_driver.objectDataWaveBytes());
    for (size_t first = 0; first < pieces.size();) {
        waves.push_back(first);
        qint64 bytes = 0;
        size_t end = first;
        for (; end < pieces.size() && end - first < wave; ++end) {
            const Piece& piece = pieces[end];
            // For a limit of 4000 bytes, pieces of 1000, 1000 and 2500 bytes reach 4500 at the
            // third, which then begins the next wave. The test needs end > first, so a single
            // piece above the limit still forms a wave and the outer loop advances. The last piece
            // has no successor and is measured up to limit.
            bytes += (piece.next < 0 ? limit : piece.next) - piece.begin;
            if (end > first && bytes > waveBytes)
                break;
        }
        first = end;
    }
    // Closes the list, so that waves[w + 1] is the end of the last wave too; the loops therefore
    // stop one entry before the list ends.
    waves.push_back(pieces.size());
    // Each wave of pieces is read while the one before it is made into the model.
    const auto readWave = [&pieces, &waves, threads, data, dataEnd, releasing](size_t w) {
        // Each call works on a different Piece, which is why the threads need no lock. Neither
        // pieces nor waves may change size from here on, since the tasks hold references to them.
        const size_t first = waves[w];
        basic::forEachOnThreads(waves[w + 1] - first, 1, threads,
            [&](size_t i) { readPiece(pieces[first + i], data, dataEnd, releasing); });
    };
    // What the pieces made into the model read serves, emptied, the pieces read next: the
    // memory of two waves is taken from the system once. The memory of a piece that held a
    // large element goes back at once.
    std::vector<PieceReading> spare;
    const size_t spareBytes = size_t(4 * pieceBytes);
    // Has to run before the wave is started, while this thread alone touches its pieces. When the
    // spares run out, the remaining pieces begin with empty arrays of their own.
    const auto lend = [&pieces, &spare, &waves](size_t w) {
        for (size_t i = waves[w]; i < waves[w + 1] && !spare.empty(); ++i) {
            pieces[i].reading = std::move(spare.back());
            spare.pop_back();
        }
    };
    // Declared after pieces, waves, readWave and spare and therefore destroyed before them when
    // the method returns early; a task that is still running uses them.
    TaskAhead ahead;
    readWave(0);
    for (size_t w = 0; w + 1 < waves.size(); ++w) {
        // Wave w was started in the round before, and its readings may be touched only after this.
        // For w = 0 nothing was started, as readWave(0) ran on this thread.
        ahead.wait();
        const size_t next = w + 1;
        if (next + 1 < waves.size()) {
            lend(next);
            ahead.start([&readWave, next] { readWave(next); });
        }
        for (size_t i = waves[w]; i < waves[w + 1]; ++i) {
            Piece& piece = pieces[i];
            for (int e = 0; e < piece.reading.elements.size(); ++e) {
                const PieceElement& element = piece.reading.elements.at(e);
                if (m_driver.progressCanceled()) {
                    reader.raiseError(QStringLiteral("Aborted"));
                    return true;
                }
                if (element.kind == PieceElement::Kind::Surface) {
                    takeSurface(piece.reading, element);
                    continue;
                }
                if (element.kind == PieceElement::Kind::Lines) {
                    takeLines(piece.reading, element);
                    continue;
                }
                if (element.kind == PieceElement::Kind::Text) {
                    takeText(piece.reading, element);
                    continue;
                }
                // The reader gets just this element's bytes, and the first readNext puts it on the
                // start tag, where readDataElement expects it. Alignments and containers come this
                // way, as do surfaces, lines and texts that the quick reading gave up.
                FastXmlReader again(data + element.begin, data + element.end, line, element.begin);
                again.readNext();
                readDataElement(again);
                if (again.hasError()) {
                    reader.raiseError(again.errorString());
                    return true;
                }
            }
            if (m_driver.fileSize() > 0)
                m_driver.progressValue(double(piece.stop) / double(m_driver.fileSize()));
            // readPiece has released these pages already, but elements read again have brought
            // some of them back.
            if (releasing)
                FastXmlReader::releasePages(data + piece.begin, data + piece.stop);
            // The piece met the section's end tag, a damage or an unknown element, or ran past its
            // successor's start. Pieces after it began at places that are not confirmed, so their
            // readings are ignored. In an intact section the last piece ends here too, and rest
            // then finds little more than the end tag.
            if (!piece.landed) {
                rest = std::make_unique<FastXmlReader>(data + piece.stop, dataEnd,
                    line + piece.stopLines, piece.stop, columnAt(data, piece.stop));
                rest->setReleasingPassedPages(releasing);
                // The start tag lies before the bytes this reader is given, so it has to be told
                // that the section is open before it can match the end tag.
                rest->enterOpenElement(names::objectDataSection);
                return true;
            }
            // A landed piece stopped at the next one's start, so the sum is the line on which the
            // next piece begins.
            line += piece.stopLines;
            if (piece.reading.capacityBytes() <= spareBytes) {
                // Emptied before it is lent: old element records left in it would be made into the
                // model a second time with the next piece.
                piece.reading.clear();
                spare.push_back(std::move(piece.reading));
            } else {
                piece.reading = PieceReading();
            }
        }
    }
    // The last piece has no next one to land on.
    return true;
}

// Runs on a worker thread and therefore uses neither the driver nor the factory and logs nothing.
// What needs them is kept in the reading, or left for the model thread to read again.
void ZriObjectDataSectionReader::readPiece(
    Piece& piece, const char* data, const char* dataEnd, bool releasing)
{
    // The range goes to the document's end and not to the piece's, because the last element may
    // reach beyond next and has to be read whole. Lines count from 0, as the piece's real line is
    // not known yet; readInPieces adds the breaks up.
    FastXmlReader reader(data + piece.begin, dataEnd, 0, piece.begin);
    reader.enterOpenElement(names::objectDataSection);
    // The pages read are handed back at once: what the section reader reads again of them is
    // read from the file again.
    const auto stopAt = [&piece, data, releasing](qint64 offset, bool landed) {
        piece.stop = offset;
        piece.stopLines = std::count(data + piece.begin, data + offset, '\n');
        piece.landed = landed;
        if (releasing)
            FastXmlReader::releasePages(data + piece.begin, data + offset);
    };
    for (;;) {
        reader.readNext();
        const qint64 at = reader.tokenOffset();
        // The section's end tag, a damage, or anything but a data element: the section reader
        // goes on from there.
        if (reader.hasError() || reader.isEndElement()) {
            stopAt(at, false);
            return;
        }
        if (!reader.isStartElement())
            continue;
        // With next at 5000, a start tag at exactly 5000 confirms the cut. If 5000 lay in a
        // comment or inside an element, the first start tag of the section seen from there on is a
        // later one, say at 5210; the piece then has not landed and the section reader goes on at
        // 5210.
        if (piece.next >= 0 && at >= piece.next) {
            stopAt(at, at == piece.next);
            return;
        }
        const auto name = reader.name();
        if (!isDataElement(name)) {
            stopAt(at, false);
            return;
        }
        PieceElement element;
        element.begin = at;
        // A quick reader that returns false has already gone to the end of its element, so the
        // last branch leaves these three kinds out and skips just alignments and containers. Kind
        // stays ReadAgain in all those cases.
        if (name == names::data3D && readPieceSurface(reader, piece.reading, element))
            element.kind = PieceElement::Kind::Surface;
        else if (name == names::dataLines && readPieceLines(reader, piece.reading, element))
            element.kind = PieceElement::Kind::Lines;
        else if (name == names::dataText && readPieceText(reader, piece.reading, element))
            element.kind = PieceElement::Kind::Text;
        else if (name != names::data3D && name != names::dataLines && name != names::dataText)
            reader.skipCurrentElement();
        element.end = reader.characterOffset();
        // Without memory for the element's record the section reader reads it.
        if (reader.hasError() || !piece.reading.elements.append(element)) {
            // Stops at the element's start and not at its end, so that the section reader reads it
            // from its beginning and meets the damage itself.
            stopAt(at, false);
            return;
        }
    }
}

// Keeps the id as text because finding its object needs the driver, which belongs to the model
// thread. False means there was no memory for it.
bool ZriObjectDataSectionReader::keepRefId(
    FastXmlReader& reader, PieceReading& reading, PieceElement& read)
{
    const QStringView refId = reader.attributes().value(names::refId);
    read.refId = reading.appendText(refId);
    read.refIdLength = int(refId.size());
    return read.refId >= 0;
}

// The quick counterpart of readData3D. It follows the same structure but repairs nothing: a bad
// corner, a doubled triangle, a faulty ring or nested data gives the whole element up, so that
// readData3D handles it with its warnings. A rule changed in one has to be changed in the other,
// or the result would depend on whether the section was cut into pieces.
bool ZriObjectDataSectionReader::readPieceSurface(
    FastXmlReader& reader, PieceReading& reading, PieceElement& read)
{
    const int elementDepth = reader.openDepth();
    const auto leave = [&reader, elementDepth] { return leaveElement(reader, elementDepth); };
    if (!keepRefId(reader, reading, read))
        return leave();
    read.points = reading.points.size();
    read.indices = reading.indices.size();
    read.texCoords = reading.texCoords.size();
    read.triangles = reading.polygonIndices.size();
    read.faces = reading.facePlanarity.size();
    read.rings = reading.rings.size();
    read.boxes = reading.boxes.size();
    // The counts of the element's values, once it is read whole.
    const auto counted = [&reading, &read] {
        read.pointCount = reading.points.size() - read.points;
        read.indexCount = reading.indices.size() - read.indices;
        read.texCoordCount = reading.texCoords.size() - read.texCoords;
        read.triangleCount = reading.polygonIndices.size() - read.triangles;
        read.faceCount = reading.facePlanarity.size() - read.faces;
        read.ringCount = reading.rings.size() - read.rings;
        read.boxCount = reading.boxes.size() - read.boxes;
        return true;
    };
    QSet<TriangleKey> keys;
    qint32 face = -1;
    int faceDepth = -1;
    bool insidePolygon = false;
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            // depth counts the wrappers entered inside the element. Points, triangles and boxes
            // are consumed whole and do not count, so an end tag at depth 0 is that of the element
            // itself.
            if (depth == 0)
                return counted();
            if (depth == faceDepth) {
                face = -1;
                faceDepth = -1;
            }
            --depth;
            if (reader.name() == names::polyline)
                insidePolygon = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        const auto attributes = reader.attributes();
        // Counts the points of this element read so far, since the array also holds those of
        // earlier elements. A corner can therefore refer only to a point that stands before its
        // triangle.
        const int pointCount = reading.points.size() - read.points;
        if (name == names::point) {
            if (!reading.points.append(
                    geometry3D::Point(readNumber(attributes.value(names::pointX)),
                        readNumber(attributes.value(names::pointY)),
                        readNumber(attributes.value(names::pointZ)))))
                return leave();
            reader.skipCurrentElement();
        } else if (name == names::triangle) {
            const QLatin1String cornerNames[] = {names::corner1, names::corner2, names::corner3};
            quint32 corners[3];
            for (int i = 0; i < 3; ++i) {
                uint value = 0;
                if (!readUnsigned(attributes.value(cornerNames[i]), value)
                    || value >= uint(pointCount))
                    return leave();
                corners[i] = value;
            }
            basic::TriangleUV record;
            bool stored = true;
            if (parseTexCoords(attributes.value(names::triangleTexture), record))
                stored = reading.texCoords.append(record);
            while (reader.readNextStartElement()) {
                if (reader.name() == names::triangleTexture
                    && parseTexCoords(reader.attributes().value(names::textureCoords), record))
                    stored = reading.texCoords.append(record) && stored;
                reader.skipCurrentElement();
            }
            if (!stored)
                return leave();
            qint32 polygon = -1;
            if (insidePolygon && reading.rings.size() > read.rings) {
                const quint32(&c)[3] = corners;
                // The triangle 1, 2, 3 may return as 2, 3, 1 or 3, 1, 2, which is the same one
                // with the same winding. With the opposite winding, 1, 3, 2, it counts as another
                // triangle.
                if (keys.contains(triangleKey(c[0], c[1], c[2]))
                    || keys.contains(triangleKey(c[1], c[2], c[0]))
                    || keys.contains(triangleKey(c[2], c[0], c[1])))
                    return leave();
                keys.insert(triangleKey(c[0], c[1], c[2]));
                // Rings are numbered from 0 within the element: with 5 rings from earlier elements
                // and 7 now, the newest is 7 - 5 - 1 = 1.
                polygon = reading.rings.size() - read.rings - 1;
            }
            const qint32 triangleFace = polygon < 0 ? face : -1;
            if (!reading.polygonIndices.append(polygon) || !reading.faceIndices.append(triangleFace)
                || !reading.indices.append(corners, 3))
                return leave();
            read.facesGiven = read.facesGiven || faceDepth >= 0;
        } else if (name == names::polyline) {
            insidePolygon = true;
            const QVector<QStringView> pieces
                = splitAtBlanks(attributes.value(names::polylinePoints));
            if (pieces.size() < 2)
                return leave();
            PieceRing ring;
            ring.first = reading.ringCorners.size();
            qint64 previous = -1;
            for (int i = 0; i < pieces.size(); ++i) {
                const qint64 number = readLong(pieces.at(i));
                // Direct repetitions are dropped, so "0 1 1 2" gives the ring 0, 1, 2. The test of
                // i is needed because previous starts at -1: a first number of -1 would otherwise
                // pass as a repetition instead of being refused.
                const bool repeated = i > 0 && number == previous;
                previous = number;
                if (repeated)
                    continue;
                if (number < 0 || number >= pointCount
                    || !reading.ringCorners.append(quint32(number)))
                    return leave();
            }
            ring.count = reading.ringCorners.size() - ring.first;
            if (ring.count < 2 || !reading.rings.append(ring))
                return leave();
            ++depth;
        } else if (name == names::optObb || name == names::optObbXY) {
            PieceBox box;
            box.box = name == names::optObb;
            const QLatin1String textNames[] = {names::obbReference, names::obbEdgeX,
                names::obbEdgeY, box.box ? names::obbEdgeZ : names::obbHeight};
            for (int i = 0; i < 4; ++i) {
                const QStringView text = attributes.value(textNames[i]);
                box.texts[i] = reading.appendText(text);
                box.lengths[i] = int(text.size());
                if (box.texts[i] < 0)
                    return leave();
            }
            if (!reading.boxes.append(box))
                return leave();
            reader.skipCurrentElement();
        } else if (isDataElement(name)) {
            return leave();
        } else {
            ++depth;
            if (name == names::face && faceDepth < 0) {
                face = -1;
                if (attributes.hasAttribute(names::shape)) {
                    // The face's number is the count before the append, measured from this
                    // element's first face.
                    face = reading.facePlanarity.size() - read.faces;
                    if (!reading.facePlanarity.append(
                            facePlanarity(attributes.value(names::shape))))
                        return leave();
                }
                faceDepth = depth;
            }
        }
    }
    return false;
}

// Keeps a line set's points and segments. One corner that does not read, or is not below the
// number of points read so far, gives up the whole element; readDataLines then reads it again and
// leaves out just that segment, with a warning.
bool ZriObjectDataSectionReader::readPieceLines(
    FastXmlReader& reader, PieceReading& reading, PieceElement& read)
{
    const int elementDepth = reader.openDepth();
    const auto leave = [&reader, elementDepth] { return leaveElement(reader, elementDepth); };
    if (!keepRefId(reader, reading, read))
        return leave();
    read.points = reading.points.size();
    read.indices = reading.indices.size();
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            // The old value is compared: at depth 1 the end tag closes a wrapper and leaves 0, at
            // depth 0 it closes the element.
            if (depth-- > 0)
                continue;
            read.pointCount = reading.points.size() - read.points;
            read.indexCount = reading.indices.size() - read.indices;
            return true;
        }
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        const auto attributes = reader.attributes();
        const uint pointCount = uint(reading.points.size() - read.points);
        if (name == names::point) {
            if (!reading.points.append(
                    geometry3D::Point(readNumber(attributes.value(names::pointX)),
                        readNumber(attributes.value(names::pointY)),
                        readNumber(attributes.value(names::pointZ)))))
                return leave();
            reader.skipCurrentElement();
        } else if (name == names::line) {
            uint corners[2] = {0, 0};
            // Both corners are checked before the append, so no half segment gets into the array.
            if (!readUnsigned(attributes.value(names::corner1), corners[0])
                || corners[0] >= pointCount
                || !readUnsigned(attributes.value(names::corner2), corners[1])
                || corners[1] >= pointCount || !reading.indices.append(corners, 2))
                return leave();
            reader.skipCurrentElement();
        } else if (isDataElement(name)) {
            return leave();
        } else {
            ++depth;
        }
    }
    return false;
}

// Keeps a text element's items with their numbers as written; the transformation and the import's
// rotation are added in takeText.
bool ZriObjectDataSectionReader::readPieceText(
    FastXmlReader& reader, PieceReading& reading, PieceElement& read)
{
    const int elementDepth = reader.openDepth();
    const auto leave = [&reader, elementDepth] { return leaveElement(reader, elementDepth); };
    if (!keepRefId(reader, reading, read))
        return leave();
    read.textItems = reading.textItems.size();
    const auto keepItem
        = [&reading](const FastXmlAttributes& attributes, double rx, double ry, double rz) {
              const QStringView text = attributes.value(names::textContent);
              PieceTextItem item;
              item.text = reading.appendText(text);
              item.textLength = int(text.size());
              item.height = readNumber(attributes.value(names::textHeight));
              item.rx = rx;
              item.ry = ry;
              item.rz = rz;
              item.x = readNumber(attributes.value(names::pointX));
              item.y = readNumber(attributes.value(names::pointY));
              item.z = readNumber(attributes.value(names::pointZ));
              return item.text >= 0 && reading.textItems.append(item);
          };
    // The element's own attributes describe one item, when they give a text.
    const FastXmlAttributes own = reader.attributes();
    // The element counts as an item only if its text is not empty, whereas a "dataTextItem" is
    // kept even without text.
    if (!own.value(names::textContent).isEmpty()
        && !keepItem(own, 0.0, 0.0, readNumber(own.value(names::textRotation))))
        return leave();
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (depth-- > 0)
                continue;
            read.textItemCount = reading.textItems.size() - read.textItems;
            return true;
        }
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name != names::dataTextItem) {
            if (isDataElement(name))
                return leave();
            ++depth;
            continue;
        }
        const FastXmlAttributes attributes = reader.attributes();
        // Presence decides here, not the value: with r="0" and rz="1" the rotation is 0.
        const double rz = attributes.hasAttribute(names::textRotation)
            ? readNumber(attributes.value(names::textRotation))
            : readNumber(attributes.value(names::textRotationZ));
        if (!keepItem(attributes, readNumber(attributes.value(names::textRotationX)),
                readNumber(attributes.value(names::textRotationY)), rz))
            return leave();
        reader.skipCurrentElement();
    }
    return false;
}

namespace {

// A copy of count values of an array from first on, allocated on the calling thread.
template <typename T> QVector<T> copied(const MappedArray<T>& values, int first, int count)
{
    // The copy belongs to the model's side, so the piece's arrays can be lent or freed as soon as
    // the piece has been taken.
    return QVector<T>(values.data() + first, values.data() + first + count);
}

} // namespace

// Completes on the model thread what readPieceLines kept. findObject has to come before the
// transformation, because it selects the root container whose transformation the driver uses.
void ZriObjectDataSectionReader::takeLines(const PieceReading& reading, const PieceElement& read)
{
    auto* lines
        = findObject<domainGeometry3D::ObjectLines>(reading.text(read.refId, read.refIdLength),
            "datamodelZri::ZriObjectDataSectionReader::readDataLines");
    if (!lines)
        return;
    QVector<geometry3D::Point> points = copied(reading.points, read.points, read.pointCount);
    for (geometry3D::Point& point : points)
        m_driver.transformPoint(m_options, point.x, point.y, point.z);
    finishLines(lines, std::move(points), copied(reading.indices, read.indices, read.indexCount));
}

void ZriObjectDataSectionReader::takeText(const PieceReading& reading, const PieceElement& read)
{
    auto* text
        = findObject<domainGeometry3D::ObjectText>(reading.text(read.refId, read.refIdLength),
            "datamodelZri::ZriObjectDataSectionReader::readDataText");
    if (!text)
        return;
    // The import's angle is given in degrees and is added in radians to the item's own angle about
    // Z; the angles about X and Y stay as written.
    const double importRotation = basic::degToRad(m_options.rotationAngle);
    geometry3D::PointList points;
    QVector<domainGeometry3D::TextItem> items;
    items.reserve(read.textItemCount);
    for (int i = read.textItems; i < read.textItems + read.textItemCount; ++i) {
        const PieceTextItem& kept = reading.textItems.at(i);
        domainGeometry3D::TextItem item;
        item.height = kept.height;
        item.text = reading.text(kept.text, kept.textLength).toString();
        item.setRotationX(kept.rx);
        item.setRotationY(kept.ry);
        item.setRotationZ(importRotation + kept.rz);
        double x = kept.x;
        double y = kept.y;
        double z = kept.z;
        m_driver.transformPoint(m_options, x, y, z);
        // Point and item are added together, so both have the same index, on which setTextItems
        // relies.
        points.add(geometry3D::Point(x, y, z));
        items.append(item);
    }
    setTextItems(text, points, items);
}

// Loads one kept surface into the buffers that readData3D fills, so that finishSurface works the
// same for both ways. The triangle keys stay empty, since doubled triangles were already sought
// while the piece was read.
void ZriObjectDataSectionReader::takeSurface(const PieceReading& reading, const PieceElement& read)
{
    m_surface = findObject<Surface>(reading.text(read.refId, read.refIdLength),
        "datamodelZri::ZriObjectDataSectionReader::readData3D");
    if (!m_surface)
        return;
    clearSurfaceBuffers();
    m_points = copied(reading.points, read.points, read.pointCount);
    for (geometry3D::Point& point : m_points)
        m_driver.transformPoint(m_options, point.x, point.y, point.z);
    m_indices = copied(reading.indices, read.indices, read.indexCount);
    m_texCoords = copied(reading.texCoords, read.texCoords, read.texCoordCount);
    m_polygonIndices = copied(reading.polygonIndices, read.triangles, read.triangleCount);
    m_faceIndices = copied(reading.faceIndices, read.triangles, read.triangleCount);
    m_facePlanarity = copied(reading.facePlanarity, read.faces, read.faceCount);
    for (int i = read.rings; i < read.rings + read.ringCount; ++i) {
        const PieceRing& ring = reading.rings.at(i);
        // The corner numbers already count from the element's own first point, so they are taken
        // over without a shift.
        m_rings.append(copied(reading.ringCorners, ring.first, ring.count));
    }
    m_facesGiven = read.facesGiven;
    for (int i = read.boxes; i < read.boxes + read.boxCount; ++i) {
        const PieceBox& box = reading.boxes.at(i);
        const QStringView texts[4] = {reading.text(box.texts[0], box.lengths[0]),
            reading.text(box.texts[1], box.lengths[1]), reading.text(box.texts[2], box.lengths[2]),
            reading.text(box.texts[3], box.lengths[3])};
        if (box.box)
            setOptObb(texts, m_surface);
        else
            setOptObbXY(texts, m_surface);
    }
    finishSurface();
    m_surface = nullptr;
}

template <typename T, typename Reader>
T* ZriObjectDataSectionReader::findObject(Reader& reader, const char* function)
{
    return findObject<T>(reader.attributes().value(names::refId), function);
}

// Finds the object that the data belongs to and selects its root container, so later calls of
// transformPoint fit this object until the next one is found. It returns null silently for an
// object the driver skips, and with a warning for one that is unknown or of another type; the
// callers then pass over the element.
template <typename T>
T* ZriObjectDataSectionReader::findObject(QStringView refId, const char* function)
{
    const QString id = m_driver.objectId(refId);
    if (m_driver.isSkipped(id))
        return nullptr;
    model::Element* object = m_driver.factory()->getObject(id);
    // A surface read before and not finished yet is finished first: what it became counts.
    if (object && m_pendingObjects.contains(object)) {
        // Finishing may replace a surface by a generic object or by lines and delete it, so the
        // pointer has to be fetched again. This also keeps an object from standing twice in the
        // queues, where two threads could work on it at the same time.
        finishPendingSurfaces();
        object = m_driver.factory()->getObject(id);
    }
    if (!object) {
        qWarning().noquote() << QStringLiteral("<%1> NO OBJECT!").arg(QLatin1String(function));
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(object);
    if (!typed) {
        qWarning().noquote()
            << QStringLiteral("<%1> WRONG OBJECT TYPE!").arg(QLatin1String(function));
        return nullptr;
    }
    GeometricContainer* root = m_driver.rootContainer(typed);
    if (!root) {
        if (auto* container = dynamic_cast<GeometricContainer*>(typed))
            root = containerRoot(container);
    }
    selectRoot(root);
    return typed;
}

// Climbs until the parent is the model's root: for root, A, B, C it goes from C over B to A and
// returns A. Without a model or a root there is nothing to stop at and the result is null, as it
// is when a parent is no container object or the found one no GeometricContainer.
GeometricContainer* ZriObjectDataSectionReader::containerRoot(GeometricContainer* container) const
{
    // Containers that are not composite are not entered in the driver's table: their root
    // container is the one directly below the model's root that holds them.
    const domainGeometry3D::Model* target = m_driver.factory()->model;
    const model::IContainer* top = target ? target->getRoot() : nullptr;
    model::IContainerObject* node = container;
    while (node && node->getParent() && node->getParent() != top)
        node = dynamic_cast<model::IContainerObject*>(node->getParent());
    return node && top ? dynamic_cast<GeometricContainer*>(node) : nullptr;
}

void ZriObjectDataSectionReader::selectRoot(GeometricContainer* root)
{
    // Null is a possible root, so a flag of its own records that a selection has been made.
    // Neighbouring objects under the same root do not set the driver's transformation again.
    if (m_rootSelected && root == m_root)
        return;
    m_root = root;
    m_rootSelected = true;
    m_driver.selectRootTransformation(root);
}

// After true the reader has passed the nested element and the caller must not count a level for
// it. After false it still stands on the start tag, which the caller enters.
template <typename Reader>
bool ZriObjectDataSectionReader::skipNestedData(Reader& reader, const char* function) const
{
    if (!isDataElement(reader.name()))
        return false;
    qWarning().noquote() << QStringLiteral("WARNING: %1() nested <%2> skipped !!!")
                                .arg(QLatin1String(function), reader.name());
    reader.skipCurrentElement();
    return true;
}

template <typename Reader>
geometry3D::Point ZriObjectDataSectionReader::readTransformedPoint(const Reader& reader) const
{
    const auto attributes = reader.attributes();
    double x = readNumber(attributes.value(names::pointX));
    double y = readNumber(attributes.value(names::pointY));
    double z = readNumber(attributes.value(names::pointZ));
    m_driver.transformPoint(m_options, x, y, z);
    return geometry3D::Point(x, y, z);
}

// corner counts from 1, as in the attribute names. The number has to be below the count of points
// read so far: with 8 points 7 is the highest. On failure number stays unchanged and the reader is
// not moved, so the caller has to skip the element.
template <typename Reader>
bool ZriObjectDataSectionReader::readCorner(
    const Reader& reader, const char* function, int corner, quint32& number) const
{
    const QLatin1String names3[] = {names::corner1, names::corner2, names::corner3};
    const auto text = reader.attributes().value(names3[corner - 1]);
    uint value = 0;
    if (!readUnsigned(text, value)) {
        qWarning().noquote() << QStringLiteral(
            "ERROR: ZriObjectSectionReader::%1() point #%2 index [%3] is no "
            "number !!!")
                                    .arg(QLatin1String(function))
                                    .arg(corner)
                                    .arg(text);
        return false;
    }
    const int count = m_points.size();
    if (value >= uint(count)) {
        qWarning().noquote() << QStringLiteral(
            "ERROR: ZriObjectSectionReader::%1() point #%2 index %3 out of bounds [0 - "
            "%4] !!!")
                                    .arg(QLatin1String(function))
                                    .arg(corner)
                                    .arg(value)
                                    .arg(count);
        return false;
    }
    number = value;
    return true;
}

void ZriObjectDataSectionReader::clearSurfaceBuffers()
{
    m_points.clear();
    m_indices.clear();
    m_texCoords.clear();
    m_polygonIndices.clear();
    m_faceIndices.clear();
    m_facePlanarity.clear();
    m_face = -1;
    m_faceDepth = -1;
    m_facesGiven = false;
    m_rings.clear();
    m_insidePolygon = false;
    m_triangleKeys.clear();
}

// Reads a surface directly from the section's tokens; it also gets the elements that
// readPieceSurface gave up. The surface is queued only at its own end tag. After a damage or a
// cancel nothing of it is queued, and the buffers are cleared when the next surface begins.
template <typename Reader> void ZriObjectDataSectionReader::readData3D(Reader& reader)
{
    static const char function[] = "datamodelZri::ZriObjectDataSectionReader::readData3D";
    m_surface = findObject<Surface>(reader, function);
    if (!m_surface) {
        reader.skipCurrentElement();
        return;
    }
    clearSurfaceBuffers();
    // "solid", "face", "tess" and other wrappers are entered: their triangles belong to the
    // surface as if they stood directly in the element.
    int depth = 0;
    while (!reader.atEnd()) {
        if (cancelled(reader))
            break;
        reader.readNext();
        if (reader.isEndElement()) {
            if (depth == 0) {
                finishSurface();
                m_surface = nullptr;
                return;
            }
            // In solid, face, tess the face is entered at depth 2. The end tag of "tess" at depth
            // 3 leaves the face open, the one at depth 2 closes it, and the following triangles
            // belong to no face.
            if (depth == m_faceDepth) {
                m_face = -1;
                m_faceDepth = -1;
            }
            --depth;
            if (reader.name() == names::polyline)
                m_insidePolygon = false;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == names::point) {
            readPoint(reader);
            if (m_points.size() % 1000 == 1)
                reportOffset(reader);
        } else if (name == names::triangle) {
            readTriangle(reader);
            // The corners grow by three, so the remainder 1 first occurs at 2001, after 667
            // triangles, and then after each further 1000.
            if (m_indices.size() % 1000 == 1)
                reportOffset(reader);
        } else if (name == names::polyline) {
            m_insidePolygon = true;
            // Reads just the attributes and leaves the reader on the start tag. The level is
            // counted even if the ring was refused, because the triangles inside and the end tag
            // still follow.
            readPolyline(reader);
            ++depth;
        } else if (name == names::optObb) {
            readOptObb(reader, m_surface);
        } else if (name == names::optObbXY) {
            readOptObbXY(reader, m_surface);
        } else if (!skipNestedData(reader, function)) {
            ++depth;
            // The faces the writer forms are kept: one with a shape is a face, one without holds
            // the triangles of no face; a face in a face is not a face of its own.
            if (name == names::face && m_faceDepth < 0) {
                const auto attributes = reader.attributes();
                m_face = -1;
                if (attributes.hasAttribute(names::shape)) {
                    m_face = m_facePlanarity.size();
                    m_facePlanarity.append(facePlanarity(attributes.value(names::shape)));
                }
                m_faceDepth = depth;
            }
        }
    }
    // A cancel has its own error text and is not logged as an error.
    if (!reader.hasError() || reader.errorString() != QLatin1String("Aborted"))
        qWarning().noquote() << QStringLiteral("ERROR");
    m_surface = nullptr;
}

template <typename Reader> void ZriObjectDataSectionReader::readPoint(Reader& reader)
{
    // A point's number is its position in m_points, counted from 0; the number attribute is not
    // read. The point is transformed before it is stored.
    m_points.append(readTransformedPoint(reader));
    reader.skipCurrentElement();
}

bool ZriObjectDataSectionReader::parseTexCoords(QStringView text, basic::TriangleUV& record)
{
    // Exactly six numbers make a record: "0 0 1 0 1 1" gives the corners (0, 0), (1, 0) and (1,
    // 1). With another count the record stays as it was. Runs of blanks do not matter here, unlike
    // in readComponents.
    const QList<QStringView> pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 6)
        return false;
    for (int i = 0; i < 3; ++i) {
        record.corners[i].u = float(readNumber(pieces.at(2 * i)));
        record.corners[i].v = float(readNumber(pieces.at(2 * i + 1)));
    }
    return true;
}

template <typename Reader>
void ZriObjectDataSectionReader::readTexCoords(Reader& reader, QVector<basic::TriangleUV>& records)
{
    basic::TriangleUV record;
    if (parseTexCoords(reader.attributes().value(names::textureCoords), record))
        records.append(record);
    reader.skipCurrentElement();
}

template <typename Reader> void ZriObjectDataSectionReader::readTriangle(Reader& reader)
{
    quint32 corners[3];
    for (int i = 0; i < 3; ++i) {
        if (!readCorner(reader, "readTriangle", i + 1, corners[i])) {
            reader.skipCurrentElement();
            return;
        }
    }
    const quint32 p1 = corners[0];
    const quint32 p2 = corners[1];
    const quint32 p3 = corners[2];

    QVector<basic::TriangleUV> records;
    basic::TriangleUV record;
    if (parseTexCoords(reader.attributes().value(names::triangleTexture), record))
        records.append(record);
    // Reads to the triangle's end tag, so the returns for doubled triangles further down need no
    // skipping. The records are collected apart until the triangle is accepted.
    while (reader.readNextStartElement()) {
        if (reader.name() == names::triangleTexture)
            readTexCoords(reader, records);
        else
            reader.skipCurrentElement();
    }

    qint32 polygon = -1;
    // A polyline can be open without a ring, when its list of points was refused; with no ring at
    // all the triangle is an ordinary one.
    if (m_insidePolygon && !m_rings.isEmpty()) {
        const TriangleKey key = triangleKey(p1, p2, p3);
        if (m_triangleKeys.contains(key)) {
            qWarning().noquote() << QStringLiteral(
                "WARNING: ZriObjectSectionReader::readTriangle() Triangle %1/%2/%3 already "
                "defined !!!")
                                        .arg(p1)
                                        .arg(p2)
                                        .arg(p3);
            return;
        }
        const quint32 rotations[2][3] = {{p2, p3, p1}, {p3, p1, p2}};
        for (const auto& r : rotations) {
            if (m_triangleKeys.contains(triangleKey(r[0], r[1], r[2]))) {
                qWarning().noquote() << QStringLiteral(
                    "WARNING: ZriObjectSectionReader::readTriangle() Triangle %1/%2/%3 already "
                    "defined as %4/%5/%6 !!!")
                                            .arg(p1)
                                            .arg(p2)
                                            .arg(p3)
                                            .arg(r[0])
                                            .arg(r[1])
                                            .arg(r[2]);
                return;
            }
        }
        m_triangleKeys.insert(key);
        polygon = m_rings.size() - 1;
    }
    // The polygon and face arrays get one entry for each accepted triangle and m_indices gets
    // three, so they have to grow together. A triangle that belongs to a ring is given no face,
    // even inside one.
    m_polygonIndices.append(polygon);
    m_faceIndices.append(polygon < 0 ? m_face : -1);
    m_facesGiven = m_facesGiven || m_faceDepth >= 0;
    m_indices << p1 << p2 << p3;
    // The texture records of a rejected triangle are dropped with it, so that the surface keeps
    // one record per triangle.
    m_texCoords += records;
}

template <typename Reader> void ZriObjectDataSectionReader::readPolyline(Reader& reader)
{
    const QVector<QStringView> pieces
        = splitAtBlanks(reader.attributes().value(names::polylinePoints));
    if (pieces.size() < 2) {
        qWarning().noquote() << QStringLiteral(
            "ERROR: ZriObjectSectionReader::readPolyline() less then 2 point indices "
            "specified!!!");
        return;
    }
    const qint64 count = m_points.size();
    QVector<quint32> ring;
    qint64 previous = -1;
    for (int i = 0; i < pieces.size(); ++i) {
        // Unlike the quick reading, a number out of range loses just itself: with 4 points, "0 1 1
        // 9 2" gives a warning for 9 and the ring 0, 1, 2.
        const qint64 number = readLong(pieces.at(i));
        const bool repeated = i > 0 && number == previous;
        previous = number;
        if (repeated)
            continue;
        if (number < 0 || number >= count) {
            qWarning().noquote() << QStringLiteral(
                "WARNING: ZriObjectSectionReader::readPolyline() point index %1 out of bounds "
                "[0 - %2], skip !!!")
                                        .arg(number)
                                        .arg(count);
            continue;
        }
        ring.append(quint32(number));
    }
    if (ring.size() < 2) {
        qWarning().noquote() << QStringLiteral(
            "WARNING: ZriObjectSectionReader::readPolyline() less than 2 valid indices !!!");
        return;
    }
    m_rings.append(ring);
}

void ZriObjectDataSectionReader::finishSurface()
{
    // Polygons survive only with the option, or on surfaces that have no triangles.
    if (!m_options.keepPolygonData && !m_indices.isEmpty()) {
        // The polygon numbers refer to the rings and have to go with them. The triangles stay;
        // they merely no longer belong to a polygon.
        m_rings.clear();
        m_polygonIndices.clear();
    }
    PendingSurface pending {m_surface, std::move(m_points), std::move(m_indices),
        std::move(m_texCoords), std::move(m_polygonIndices), std::move(m_faceIndices),
        std::move(m_facePlanarity), std::move(m_rings), m_facesGiven};
    clearSurfaceBuffers();
    // A surface without triangles may become lines, which reports on its rings: it is
    // finished at once, after the ones before it.
    const bool atOnce = pending.indices.isEmpty();
    // A surface with 1000 points and 2000 triangles weighs 1000 + 6000 = 7000, so the
    // seventy-fifth of this size in a row reaches the limit of 524288 and starts the work.
    m_pendingWeight += pending.points.size() + pending.indices.size();
    m_pendingSurfaces.push_back(std::move(pending));
    // Lets findObject notice that this surface is still waiting and finish it before it is used
    // again.
    m_pendingObjects.insert(m_surface);
    if (atOnce || m_pendingWeight >= pendingWeightLimit)
        finishPendingSurfaces();
}

void ZriObjectDataSectionReader::finishText(domainGeometry3D::ObjectText* text, qint64 weight)
{
    // The text's render data must be held already, as setTextItems does, because
    // finishPendingTexts releases it once for each entry.
    m_pendingTexts.push_back(text);
    m_pendingObjects.insert(text);
    m_pendingTextWeight += weight;
    if (m_pendingTextWeight >= pendingTextWeightLimit)
        finishPendingTexts();
}

void ZriObjectDataSectionReader::finishPendingTexts()
{
    // The arrays' memory is taken here, so that it does not stay with the threads that fill it.
    for (domainGeometry3D::ObjectText* text : m_pendingTexts)
        text->reserveHeldRenderData();
    basic::forEachOnThreads(m_pendingTexts.size(), 16, m_driver.factory()->threadCount,
        [this](size_t i) { m_pendingTexts[i]->prepareHeldRenderData(); });
    for (domainGeometry3D::ObjectText* text : m_pendingTexts) {
        // Removed one by one, since the set also holds the surfaces and line sets that go on
        // waiting.
        m_pendingObjects.remove(text);
        text->releaseRenderData();
    }
    m_pendingTexts.clear();
    m_pendingTextWeight = 0;
}

void ZriObjectDataSectionReader::finishLines(domainGeometry3D::ObjectLines* lines,
    QVector<geometry3D::Point> points, QVector<quint32> indices)
{
    // The 1 gives weight to empty line sets too, so that many of them cannot lengthen the queue
    // without end.
    m_pendingLinesWeight += points.size() + indices.size() + 1;
    m_pendingLines.push_back({lines, std::move(points), std::move(indices)});
    m_pendingObjects.insert(lines);
    if (m_pendingLinesWeight >= pendingLinesWeightLimit)
        finishPendingLines();
}

void ZriObjectDataSectionReader::finishPendingLines()
{
    // Holding comes before the threads and releasing after them, both on this thread; in between,
    // each thread works on one line set and its own buffers.
    for (PendingLines& pending : m_pendingLines)
        pending.lines->holdRenderData();
    basic::forEachOnThreads(
        m_pendingLines.size(), 64, m_driver.factory()->threadCount, [this](size_t i) {
            PendingLines& pending = m_pendingLines[i];
            pending.lines->setLines(pending.points, pending.indices, linesMergeTolerance);
        });
    for (PendingLines& pending : m_pendingLines) {
        m_pendingObjects.remove(pending.lines);
        pending.lines->releaseRenderData();
    }
    m_pendingLines.clear();
    m_pendingLinesWeight = 0;
}

void ZriObjectDataSectionReader::finishPendingSurfaces()
{
    // The queues of lines and texts are finished first, so this call empties all three.
    finishPendingLines();
    finishPendingTexts();
    // The meshes are made on all cores, their render data held; what each surface becomes
    // then follows here, in the order of the document.
    for (PendingSurface& pending : m_pendingSurfaces)
        pending.surface->holdRenderData();
    basic::forEachOnThreads(
        m_pendingSurfaces.size(), 1, m_driver.factory()->threadCount, [this](size_t i) {
            PendingSurface& pending = m_pendingSurfaces[i];
            pending.surface->setTriangles(pending.points, pending.indices, pending.texCoords,
                pending.polygonIndices, pending.faceIndices, pending.facePlanarity, pending.rings,
                surfaceMergeTolerance);
            pending.surface->prepareHeldRenderData();
            pending.points.clear();
            // clear() may keep the capacity, and squeeze() gives it back, so that a batch's source
            // arrays do not all wait for the last mesh. The rings stay, because settleSurface is
            // told below whether there were some.
            pending.points.squeeze();
            pending.indices.clear();
            pending.indices.squeeze();
            pending.texCoords = {};
            pending.polygonIndices = {};
            pending.faceIndices = {};
        });
    std::vector<PendingSurface> surfaces;
    // The queue is taken out and the set of waiting objects emptied before the surfaces are
    // settled, since settling can delete a surface and the members must not go on pointing to it.
    surfaces.swap(m_pendingSurfaces);
    m_pendingObjects.clear();
    m_pendingWeight = 0;
    for (PendingSurface& pending : surfaces) {
        pending.surface->releaseRenderData();
        // The id is needed before settleSurface, after which the surface may no longer exist.
        if (pending.facesGiven)
            m_driver.factory()->keepFacesAsRead(pending.surface->getID());
        settleSurface(pending.surface, pending.rings.isEmpty());
    }
}

// Forgets the waiting work after a failed or cancelled reading. The queues just point to the
// objects, which are not deleted here.
void ZriObjectDataSectionReader::dropPendingSurfaces()
{
    m_pendingLines.clear();
    m_pendingLinesWeight = 0;
    m_pendingTexts.clear();
    m_pendingTextWeight = 0;
    m_pendingSurfaces.clear();
    m_pendingObjects.clear();
    m_pendingWeight = 0;
}

// Decides what a surface without openings or parts becomes. With triangles it stays a surface.
// With neither triangles nor rings it turns into a generic object if it has no vertices, and stays
// as it is if it has some. With rings alone it turns into lines. If a conversion gives no object,
// the surface stays.
void ZriObjectDataSectionReader::settleSurface(Surface* surface, bool withoutRings)
{
    // A surface that already holds openings or parts keeps its place.
    if (!surface->getChildren().isEmpty())
        return;
    if (surface->getTriangleCount() > 0 || withoutRings) {
        if (surface->getVertexCount() < 1) {
            if (domainGeometry3D::GenericElement* generic
                = m_driver.factory()->convertToGenericObject(surface))
                replaceElement(surface, generic);
        }
        return;
    }
    replaceByLines(surface);
}

void ZriObjectDataSectionReader::replaceByLines(Surface* surface)
{
    domainGeometry3D::ObjectLines* lines = m_driver.factory()->convertToObjectLines(surface);
    if (!lines)
        return;
    // Each ring becomes the segments between its consecutive points, not closed.
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    for (const Surface::Polygon& polygon : surface->getPolygons()) {
        for (int i = 1; i < polygon.outline.size(); ++i) {
            const quint32 a = polygon.outline.at(i - 1);
            const quint32 b = polygon.outline.at(i);
            if (a == b) {
                qWarning().noquote() << QStringLiteral(
                    "WARNING: ZriObjectSectionReader::readData3d() skip line %1 (equal points) "
                    "!!!")
                                            .arg(i);
                continue;
            }
            const geometry3D::Point* start = surface->getVertex(int(a));
            const geometry3D::Point* end = surface->getVertex(int(b));
            if (!start || !end)
                continue;
            // The indices have to be written before the points are added, as they are taken from
            // the count so far: with 4 points present the segment is 4, 5. Each segment brings its
            // own two end points, and setLines receives the tolerance for merging.
            indices << quint32(points.size()) << quint32(points.size() + 1);
            points << *start << *end;
        }
    }
    lines->setLines(points, indices, linesMergeTolerance);
    replaceElement(surface, lines);
}

void ZriObjectDataSectionReader::replaceElement(GeometricElement* old, model::Element* replacement)
{
    // The replacement takes over the root container while old can still be looked up. The factory
    // then forgets old before it is deleted, so that getObject cannot hand out a dangling pointer.
    m_driver.setRootContainer(replacement, m_driver.rootContainer(old));
    m_driver.factory()->forgetObject(old);
    delete old;
}

template <typename Reader>
void ZriObjectDataSectionReader::readOptObb(
    Reader& reader, domainGeometry3D::GeometryBoundedElement* target)
{
    const auto attributes = reader.attributes();
    const QStringView texts[] = {attributes.value(names::obbReference),
        attributes.value(names::obbEdgeX), attributes.value(names::obbEdgeY),
        attributes.value(names::obbEdgeZ)};
    setOptObb(texts, target);
    reader.skipCurrentElement();
}

void ZriObjectDataSectionReader::setOptObb(
    const QStringView (&texts)[4], domainGeometry3D::GeometryBoundedElement* target)
{
    // An element whose four texts are empty leaves the object's box as it is; one text is enough
    // to set it, with zeros for the others.
    const bool given = std::any_of(
        std::begin(texts), std::end(texts), [](QStringView text) { return !text.isEmpty(); });
    if (!given || !target)
        return;
    QVector<double> values = readComponents(texts[0], 3);
    double cx = values[0], cy = values[1], cz = values[2];
    m_driver.transformPoint(m_options, cx, cy, cz);
    geometry3D::OBB box;
    for (int i = 0; i < 3; ++i) {
        values = readComponents(texts[i + 1], 3);
        // An edge is a direction with a length and not a place, so it goes through transformVector
        // and not through transformPoint like the centre.
        m_driver.transformVector(m_options, values[0], values[1], values[2]);
        box.setAxis(i, values[0], values[1], values[2]);
    }
    // "ref" is the centre of the box.
    const geometry3D::Point origin
        = geometry3D::Point(cx, cy, cz) - (box.axis(0) + box.axis(1) + box.axis(2)) * 0.5;
    // The origin is the corner from which the three full edges start: a centre of (5, 5, 5) with
    // edges of 10 along x, y and z gives (0, 0, 0).
    box.setOrigin(origin.x, origin.y, origin.z);
    target->setOBB(box);
}

template <typename Reader>
void ZriObjectDataSectionReader::readOptObbXY(
    Reader& reader, domainGeometry3D::GeometryBoundedElement* target)
{
    const auto attributes = reader.attributes();
    const QStringView texts[] = {attributes.value(names::obbReference),
        attributes.value(names::obbEdgeX), attributes.value(names::obbEdgeY),
        attributes.value(names::obbHeight)};
    setOptObbXY(texts, target);
    reader.skipCurrentElement();
}

void ZriObjectDataSectionReader::setOptObbXY(
    const QStringView (&texts)[4], domainGeometry3D::GeometryBoundedElement* target)
{
    // The height alone gives no plan box.
    const bool given = std::any_of(
        std::begin(texts), std::begin(texts) + 3, [](QStringView text) { return !text.isEmpty(); });
    if (!given || !target)
        return;
    QVector<double> values = readComponents(texts[0], 2);
    double cx = values[0], cy = values[1], cz = 0.0;
    m_driver.transformPoint(m_options, cx, cy, cz);
    geometry2D::OBB box;
    for (int i = 0; i < 2; ++i) {
        values = readComponents(texts[i + 1], 2);
        double z = 0.0;
        // The transformation works in three dimensions; what it puts into z is dropped, since the
        // plan box has just two coordinates.
        m_driver.transformVector(m_options, values[0], values[1], z);
        box.setAxis(i, values[0], values[1]);
    }
    // "ref" is the centre of the plan box.
    box.setOrigin(
        cx - (box.axis(0).x + box.axis(1).x) * 0.5, cy - (box.axis(0).y + box.axis(1).y) * 0.5);
    // The height is a plain length that passes through no transformation, so the unit has to be
    // applied here. A missing text gives 0.
    box.height = readNumber(texts[3]) * m_driver.unitScale();
    target->setOBB2D(box);
}

// Shares m_points and m_indices with the surfaces, which works because data elements inside one
// another are skipped. The line set is queued only at its own end tag, so a damaged one is not
// changed.
template <typename Reader> void ZriObjectDataSectionReader::readDataLines(Reader& reader)
{
    static const char function[] = "datamodelZri::ZriObjectDataSectionReader::readDataLines";
    auto* lines = findObject<domainGeometry3D::ObjectLines>(reader, function);
    if (!lines) {
        reader.skipCurrentElement();
        return;
    }
    m_points.clear();
    m_indices.clear();
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (depth-- > 0)
                continue;
            finishLines(lines, std::move(m_points), std::move(m_indices));
            // Moved-from vectors are valid but need not be empty, and the next element counts its
            // points from 0.
            m_points.clear();
            m_indices.clear();
            return;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() == names::point)
            readPoint(reader);
        else if (reader.name() == names::line)
            readLine(reader);
        else if (!skipNestedData(reader, function))
            ++depth;
    }
    qWarning().noquote() << QStringLiteral("ERROR");
}

template <typename Reader> void ZriObjectDataSectionReader::readLine(Reader& reader)
{
    quint32 first = 0;
    quint32 second = 0;
    // A segment is stored only when both corners are valid. The second is not examined if the
    // first one fails, so a refused segment gives one warning.
    if (readCorner(reader, "readLine", 1, first) && readCorner(reader, "readLine", 2, second))
        m_indices << first << second;
    reader.skipCurrentElement();
}

template <typename Reader> void ZriObjectDataSectionReader::readDataText(Reader& reader)
{
    static const char function[] = "datamodelZri::ZriObjectDataSectionReader::readDataText";
    auto* text = findObject<domainGeometry3D::ObjectText>(reader, function);
    if (!text) {
        reader.skipCurrentElement();
        return;
    }
    const double importRotation = basic::degToRad(m_options.rotationAngle);
    geometry3D::PointList points;
    QVector<domainGeometry3D::TextItem> items;
    // The element's own attributes describe one item, when they give a text.
    const auto own = reader.attributes();
    if (!own.value(names::textContent).isEmpty()) {
        domainGeometry3D::TextItem item;
        item.text = own.value(names::textContent).toString();
        // The written angle is added to one in radians, so it is itself taken as radians.
        item.setRotationZ(importRotation + readNumber(own.value(names::textRotation)));
        item.height = readNumber(own.value(names::textHeight));
        points.add(readTransformedPoint(reader));
        items.append(item);
    }
    int depth = 0;
    bool complete = false;
    while (!reader.atEnd() && !complete) {
        reader.readNext();
        if (reader.isEndElement()) {
            // The comparison uses the depth before the decrement: only the end tag of the element
            // itself completes the text. Without it the method returns before setTextItems and the
            // object keeps its state.
            complete = depth-- == 0;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() != names::dataTextItem) {
            if (!skipNestedData(reader, function))
                ++depth;
            continue;
        }
        const auto attributes = reader.attributes();
        domainGeometry3D::TextItem item;
        item.height = readNumber(attributes.value(names::textHeight));
        const double rz = attributes.hasAttribute(names::textRotation)
            ? readNumber(attributes.value(names::textRotation))
            : readNumber(attributes.value(names::textRotationZ));
        item.text = attributes.value(names::textContent).toString();
        item.setRotationX(readNumber(attributes.value(names::textRotationX)));
        item.setRotationY(readNumber(attributes.value(names::textRotationY)));
        item.setRotationZ(importRotation + rz);
        points.add(readTransformedPoint(reader));
        items.append(item);
        reader.skipCurrentElement();
    }
    if (!complete) {
        qWarning().noquote() << QStringLiteral("ERROR");
        return;
    }
    setTextItems(text, points, items);
}

// Expects points and items in the same order. Points within the tolerance become one position, and
// mergedIndex tells which: three items of which the first and the last share a place may get the
// positions 0, 1 and 0.
void ZriObjectDataSectionReader::setTextItems(domainGeometry3D::ObjectText* text,
    geometry3D::PointList& points, QVector<domainGeometry3D::TextItem>& items)
{
    int count = 0;
    // merge hands over an array made for the caller, which the pointer frees after the positions
    // are copied out; count receives its length.
    const std::unique_ptr<geometry3D::Point[]> merged(points.merge(count, linesMergeTolerance));
    text->setPositions(QVector<geometry3D::Point>(merged.get(), merged.get() + count));
    // Held from here until finishPendingTexts releases it, so the render data is prepared on the
    // threads and not while the items are added.
    text->holdRenderData();
    qint64 weight = 1;
    for (int i = 0; i < items.size(); ++i) {
        const int position = points.mergedIndex(i);
        if (position < 0 || position >= count) {
            qWarning().noquote() << QStringLiteral(
                "ZriObjectSectionReader::readDataText() wrong index of location pointer");
            continue;
        }
        items[i].position = position;
        text->addTextItem(items.at(i));
        weight += items.at(i).text.size();
    }
    finishText(text, weight);
}

template <typename Reader>
bool ZriObjectDataSectionReader::readAlignment(
    domainGeometry3D::ObjectAlignment& alignment, Reader& reader, bool& withinSite)
{
    // The type of the reader picks the overload. The two leave the reader in different places,
    // which m_pendingToken evens out for readElements.
    return readAlignmentElement(alignment, reader, m_pendingToken, withinSite);
}

template <typename Reader> void ZriObjectDataSectionReader::readDataAlignment(Reader& reader)
{
    static const char function[] = "datamodelZri::ZriObjectDataSectionReader::readDataAlignment";
    qDebug().noquote() << QStringLiteral("<%1>").arg(QLatin1String(function));
    auto* alignment = findObject<domainGeometry3D::ObjectAlignment>(reader, function);
    if (!alignment) {
        reader.skipCurrentElement();
        return;
    }
    // The alignment's points are taken as written, without any transformation.
    bool withinSite = true;
    // A failed reading ends here, before station parts are made; if it raised an error on the
    // reader, the section loop stops at it.
    if (!readAlignment(*alignment, reader, withinSite))
        return;
    FactoryBase* factory = m_driver.factory();
    if (!withinSite) {
        m_driver.countBeyondSite();
        // An alignment beyond the site is counted and handed to the factory to be left out; it
        // gets no station parts and is not touched afterwards.
        factory->leaveOut(alignment);
        return;
    }
    if (!factory->model)
        return;
    // The station parts replace the point objects beside the alignment, which the factory
    // must forget before they are deleted.
    if (alignment->getVersion() != 1) {
        // Looks at the direct children of the alignment's parent and forgets just the point
        // objects among them. With version 1 this step does not take place.
        if (auto* container = dynamic_cast<GeometricContainer*>(alignment->getParent())) {
            for (model::IContainerObject* child : container->getChildren()) {
                if (auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(child))
                    factory->forgetObject(point);
            }
        }
    }
    domainGeometry3D::createStationParts(alignment, *factory->model);
}

// A container takes nothing but its boxes from here. They are set at once and not queued, using
// the transformation of the root that findObject selected, so a box read before a damage stays
// set.
template <typename Reader> void ZriObjectDataSectionReader::readDataContainer(Reader& reader)
{
    static const char function[] = "datamodelZri::ZriObjectDataSectionReader::readDataContainer";
    auto* container = findObject<GeometricContainer>(reader, function);
    if (!container) {
        reader.skipCurrentElement();
        return;
    }
    int depth = 0;
    while (!reader.atEnd()) {
        // The cancel has put an error on the reader, and readElements ends with it.
        if (cancelled(reader))
            return;
        reader.readNext();
        if (reader.isEndElement()) {
            if (depth-- == 0)
                return;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (reader.name() == names::optObb)
            readOptObb(reader, container);
        else if (reader.name() == names::optObbXY)
            readOptObbXY(reader, container);
        else if (!skipNestedData(reader, function))
            ++depth;
    }
    qWarning().noquote() << QStringLiteral("ERROR");
}

} // namespace datamodelZri
