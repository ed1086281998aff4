/*
 * Checks the binary zrb format from both ends: models are written and compared with golden bytes,
 * read back through the import driver, and streams composed by hand stand in for files that no
 * writer makes. The import tests go through Import, which runs the driver once in its constructor
 * and keeps the result, the progress messages and the model. The block tests go one level lower: a
 * small harness decodes the same bytes through QDataStream and in place, and every truncation must
 * give the same outcome both ways. Writing and reading have to agree on stream settings and field
 * order, so a change to the layout touches the hand-built streams, the byte offsets and the golden
 * files together. Global singletons are reset before each test, since imports register property
 * types that static lookups find.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zribinary.h>
#include <datamodelZri/zriwriterbinary.h>

#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <domainLaserScan/pointcloud.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <geometry/obb.h>

#include <basic/unitcatalog.h>

#include "../datamodelZr2/zr2testmodel.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <memory>

using datamodelZri::ZriWriterBinary;
using domainGeometry3D::Model;
using testSupport::RecordingProgress;

namespace {

// The export time is part of the written bytes, so a running clock would make the golden
// comparison and the comparison of two streams fail. It has no milliseconds.
const QDateTime exportTime(QDate(2026, 12, 1), QTime(8, 30, 15));

QString goldenPath(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zrb/") + name);
}

// The model as the writer streams it, at the fixed export time.
QByteArray streamOf(Model* model)
{
    // The buffer writes straight into this array, so nothing has to be copied out at the end. The
    // result is the bare stream, without the file and compression steps that fileOf goes through.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    ZriWriterBinary writer;
    writer.setExportTime(exportTime);
    writer.writeModel(model, stream, nullptr);
    return bytes;
}

// Writes through the real file path at the given level, 0 being the plain form, and reads the
// bytes back. A failed write is reported as an empty array, so a caller that needs the distinction
// has to test for that.
QByteArray fileOf(Model* model, int compressionLevel)
{
    // Declared before the QFile and therefore destroyed after it, so the file is closed by the
    // time the folder goes.
    const testSupport::TempFolder folder;
    const QString path = folder.filePath(QStringLiteral("model.zrb"));
    ZriWriterBinary writer;
    writer.setExportTime(exportTime);
    // The null progress means this write cannot be cancelled from a test; a test of cancelling
    // calls the writer itself.
    if (!writer.writeModelFile(model, path, nullptr, compressionLevel).succeeded())
        return QByteArray();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One import of a file through the driver; the model, if any, is taken out of the factory.
struct Import
{
    // Filled in by the driver. The tests read code 1 as success with the text "OK", 0 as cancelled
    // and a negative code as failure.
    basic::ErrorCode result;
    testSupport::RecordingProgress progress;
    std::unique_ptr<Model> model;
    // Whether the driver left the factory without a model. It has to be noted before the model is
    // taken out, because the factory's pointer is null afterwards in any case.
    bool factoryEmpty = false;

    // Runs the whole import, so that a finished object needs neither the file nor the factory any
    // more. The driver and factory are locals; what outlives them is the result, the progress
    // record and the model.
    explicit Import(const QString& path, const QString& nameSpace = QString(), bool cancel = false)
    {
        // 0 makes the recorder cancel from the first query on, while -1 lets the import run to its
        // end.
        progress.cancelFromQuery = cancel ? 0 : -1;
        datamodelZri::FactoryBase factory;
        factory.options.nameSpace = nameSpace;
        datamodelZri::DataZri driver(nullptr);
        driver.importFile(result, &factory, path, &progress);
        factoryEmpty = !factory.model;
        // The unique_ptr takes ownership first, then the factory's pointer is cleared, so that the
        // factory does not still refer to the model when it is destroyed at the end of the
        // constructor.
        model.reset(factory.model);
        factory.model = nullptr;
    }
};

// The folder lives for this call alone. That is enough, as the import has finished when the
// constructor returns. The name matters where a test depends on the file's suffix.
Import importBytes(const QByteArray& bytes, const QString& name = QStringLiteral("model.zrb"))
{
    const testSupport::TempFolder folder;
    return Import(folder.writeFile(name, bytes));
}

// Gives null both for an identifier the repository does not know and for an object of another
// class, so a non-null result proves presence and kind at once.
template <typename T> T* object(Model* model, const QString& id)
{
    return dynamic_cast<T*>(model->getRepository()->getObject(id));
}

// The identifier serves as the name too, which is why the stream tests can look for "s" in a
// record's name field. The parent must exist already, and the repository entry is what lets
// object() find the element later.
template <typename T> T* addElement(Model* model, model::IContainer* parent, const QString& id)
{
    auto* element = new T(parent, id, id);
    model->getRepository()->addObject(element);
    return element;
}

// The one-surface model with, below its container "c1": a composite container "cc" holding a
// generic object "g1" and the lines "l1" (three points, two segments); the text "t1" with two
// items at one place; the surface "host" (one polygon with an outline) with its opening
// "hole". Every element has the material "m1"; "host" carries a text property.
std::unique_ptr<Model> elementsModel()
{
    // Builds on the model that has container "c1", surface "s1" and a first material, all of which
    // the lines below rely on.
    auto model = zr2TestSupport::oneSurfaceModel();
    Model* m = model.get();
    domainGeometry3D::Material* material = m->getMaterials().first();
    auto* c1 = object<domainGeometry3D::GeometricContainer>(m, "c1");
    auto* composite = addElement<domainGeometry3D::GeometricContainer>(m, c1, "cc");
    composite->setComposite(true);
    addElement<domainGeometry3D::GenericElement>(m, composite, "g1");
    auto* lines = addElement<domainGeometry3D::ObjectLines>(m, composite, "l1");
    // The indices are read in pairs: 0-1 and 1-2 are the two segments, sharing the middle point,
    // so three points give two lines.
    lines->setLines(
        {geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0), geometry3D::Point(1, 1, 0)},
        {0, 1, 1, 2}, 1e-5);
    lines->setMaterial(material);
    auto* text = addElement<domainGeometry3D::ObjectText>(m, c1, "t1");
    // Both positions are equal on purpose of the later check: after the import the text must still
    // have two vertices, which a merge of equal points would reduce to one.
    text->setPositions({geometry3D::Point(1, 2, 3), geometry3D::Point(1, 2, 3)});
    for (int i = 0; i < 2; ++i) {
        domainGeometry3D::TextItem item;
        item.text = i == 0 ? QStringLiteral("A") : QStringLiteral("B");
        item.height = 0.5;
        // Item 0 gets rotation 0 and item 1 gets 0.25, so a mix-up of the items shows in the
        // rotation as well as in the text.
        item.setRotationZ(0.25 * i);
        // An index into the positions set above, so those have to hold at least as many points as
        // the loop has passes.
        item.position = i;
        text->addTextItem(item);
    }
    text->setMaterial(material);
    auto* host = addElement<domainGeometry3D::Surface>(m, c1, "host");
    // A square of side 4, split into the triangles 0-1-2 and 0-2-3. The list {0, 0} assigns both
    // to polygon 0, and {0, 1, 2, 3} is that polygon's outline, which the format does not carry.
    host->setTriangles({geometry3D::Point(0, 0, 0), geometry3D::Point(4, 0, 0),
                           geometry3D::Point(4, 4, 0), geometry3D::Point(0, 4, 0)},
        {0, 1, 2, 0, 2, 3}, {}, {0, 0}, {{0, 1, 2, 3}}, 1e-5);
    host->setMaterial(material);
    // The opening is a child of the surface, not of "c1". Its triangle lies inside the host's
    // square, and the import has to hang it below "host" again.
    auto* hole = addElement<domainGeometry3D::Surface>(m, host, "hole");
    hole->setOpening(true);
    hole->setTriangles(
        {geometry3D::Point(1, 1, 0), geometry3D::Point(2, 1, 0), geometry3D::Point(2, 2, 0)},
        {0, 1, 2}, {}, 1e-5);
    hole->setMaterial(material);
    // The repository files the value under the identifier, so the element "host" has to be found
    // by the same text.
    m->getRepository()->setProperty("host",
        model::PropertyType::createTypedProperty(
            "Label", model::DataTypeString, 1, QString(), true, QStringLiteral("north")));
    return model;
}

// A property value list as the writer streams it, after a tag: per value its position, an
// object index and the value.
QByteArray valueRecords(const QVariantList& values)
{
    // The record at place i gets position i and object index 100 + i, so the two integers differ
    // in each record and swapping them would show.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    // The same settings are applied wherever these blocks are read; with another byte order or
    // precision the fields would not line up.
    datamodelZri::setBinaryStreamSettings(stream);
    stream << qint32(602);
    for (int i = 0; i < values.size(); ++i)
        stream << qint32(i) << qint32(100 + i) << values.at(i);
    return bytes;
}

// What a read of value records gave: each record as the writer streams it again, whether all
// were read, and where the stream stood after them.
struct ReadValues
{
    // Kept as bytes rather than as QVariant values: a NaN then matches itself, and -0.0 stays
    // distinct from 0.0, neither of which holds when doubles are compared.
    QVector<QByteArray> records;
    // Stays false when a record could not be read, and otherwise takes what finish() reports.
    bool whole = false;
    // Stays -1 unless all the requested records were read, so two reads that both stop early agree
    // on it.
    qint64 end = -1;
};

// Asks for count records whatever the bytes hold. Records read before a failure are kept in the
// result, so a comparison covers how far each way of reading got.
ReadValues readValueRecords(const QByteArray& bytes, int count, bool inPlace)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    datamodelZri::setBinaryStreamSettings(stream);
    datamodelZri::StreamInput input(stream);
    qint32 tag = 0;
    ReadValues read;
    // The tag belongs to the caller of the block readers, not to them. The cut tests therefore
    // start at a length of 4, where the tag is just complete.
    if (!input.read(tag))
        return read;
    // A null pointer selects reading from the stream. With the bytes given, the reader has to
    // begin at the input's present place, after the tag, although the pointer is to the start of
    // the whole array.
    datamodelZri::PropertyValueRecords records(
        input, inPlace ? bytes.constData() : nullptr, bytes.size());
    for (int i = 0; i < count; ++i) {
        qint32 position = 0;
        qint32 objectIndex = 0;
        QVariant value;
        // Leaves whole at false and end at -1, with the records so far in place.
        if (!records.next(position, objectIndex, value))
            return read;
        QByteArray record;
        QDataStream again(&record, QIODevice::WriteOnly);
        datamodelZri::setBinaryStreamSettings(again);
        again << position << objectIndex << value << value.isNull();
        read.records.append(record);
    }
    // finish() comes before the position is taken, since an in-place reader has decoded past the
    // stream and the two ways are required to leave it at the same place.
    read.whole = records.finish();
    read.end = buffer.pos();
    return read;
}

// A text block read from the bytes (from the stream or in place), written out again with its
// outcome and the place the stream is left at.
struct ReadTexts
{
    // A RecordStatus as a number, which QCOMPARE can print; -1 stays when not even the tag
    // arrived.
    int status = -1;
    QByteArray read;
    qint64 end = -1;
};

// Runs one of the two overloads of readTextItems on the same bytes with the same 0.25, so a
// difference between the results can come from the way of reading alone.
ReadTexts readTextBlock(const QByteArray& bytes, bool inPlace)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    datamodelZri::setBinaryStreamSettings(stream);
    datamodelZri::StreamInput input(stream);
    qint32 tag = 0;
    ReadTexts texts;
    if (!input.read(tag))
        return texts;
    QVector<geometry3D::Point> positions;
    QVector<domainGeometry3D::TextItem> items;
    texts.status = int(inPlace ? datamodelZri::readTextItems(
                           input, bytes.constData(), bytes.size(), 0.25, positions, items)
                               : datamodelZri::readTextItems(input, 0.25, positions, items));
    // Written out whatever the status is, so that what a damaged block leaves in the two lists is
    // compared as well.
    QDataStream again(&texts.read, QIODevice::WriteOnly);
    datamodelZri::setBinaryStreamSettings(again);
    for (const domainGeometry3D::TextItem& item : qAsConst(items)) {
        again << item.text << item.text.isNull() << item.height << item.rx << item.ry << item.rz
              << qint32(item.position);
        // All nine coefficients of the placement go into the bytes, so a difference in any of them
        // makes the comparison fail.
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                again << item.placement.at(row, column);
        }
    }
    for (const geometry3D::Point& position : qAsConst(positions))
        again << position.x << position.y << position.z;
    // Taken on failure too. The callers compare it only when the block was read, as a damaged
    // block does not promise a place.
    texts.end = buffer.pos();
    return texts;
}

// An identifier table read from the bytes (from the stream or in place): its outcome, the
// entries by index and the place the stream is left at.
struct ReadIds
{
    int status = -1;
    // Sorted by index, unlike the hash the reader fills, so a failure message lists the entries in
    // a steady order.
    QMap<qint32, QString> ids;
    // The indices whose identifier is null. QString treats a null and an empty text as equal, so
    // comparing ids alone would not notice one turning into the other.
    QStringList nulls;
    qint64 end = -1;
};

// How a block is read: through the stream, decoded in place into a hash, or with every value
// decoded in place (the input's own reads too) into an IdTable.
enum class BlockRead { Stream, InPlace, AllInPlace };

// Starts from a table that already holds index 99, to show what a read does with earlier entries.
// After a successful read of indices 1, 2, -3, 7 and 1 again, four entries are expected, so 99
// must be gone.
ReadIds readIdBlock(const QByteArray& bytes, BlockRead how)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    datamodelZri::setBinaryStreamSettings(stream);
    // With the bytes given, the input's own reads, such as that of the tag, are decoded in place
    // as well; otherwise they go through the stream.
    datamodelZri::StreamInput input = how == BlockRead::AllInPlace
        ? datamodelZri::StreamInput(stream, bytes.constData(), bytes.size())
        : datamodelZri::StreamInput(stream);
    qint32 tag = 0;
    ReadIds read;
    if (!input.read(tag))
        return read;
    QHash<qint32, QString> ids {{99, QStringLiteral("before")}};
    if (how == BlockRead::AllInPlace) {
        datamodelZri::IdTable table;
        table.insert(99, QStringLiteral("before"));
        read.status = int(datamodelZri::readIdTable(input, bytes.constData(), bytes.size(), table));
        // Removes the seed from the hash, which from here on only collects what the IdTable holds,
        // so that a 99 found below really comes from the table.
        ids.clear();
        // The table is asked index by index. The range covers the indices used by the test (-3, 1,
        // 2, 7) and the seed 99; a test with indices outside -20 to 120 has to widen it.
        for (qint32 index = -20; index <= 120; ++index) {
            if (table.contains(index))
                ids.insert(index, table.value(index));
        }
        // Catches an entry outside the scanned range or a size that disagrees with contains(). The
        // -2 then differs from the stream's status and fails the comparison.
        if (ids.size() != table.size())
            read.status = -2;
    } else {
        read.status
            = int(how == BlockRead::InPlace
                    ? datamodelZri::readIdTable(input, bytes.constData(), bytes.size(), ids)
                    : datamodelZri::readIdTable(input, ids));
    }
    // Copies the hash in its own iteration order. For the map that is of no matter; for the list
    // of nulls it is harmless while the table has a single null entry.
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        read.ids.insert(it.key(), it.value());
        if (it.value().isNull())
            read.nulls.append(QString::number(it.key()));
    }
    read.end = buffer.pos();
    return read;
}

// The values of a block read one after the other, each with whether it arrived and the place
// the input reached after it, as text; the input reads in place when given the bytes.
QStringList readValueBlock(const QByteArray& bytes, bool inPlace)
{
    // The reads below follow the order in which valuesReadInPlaceAsFromTheStream writes its block;
    // changing one side means changing the other. No read is skipped after a failure, so the
    // behaviour of the input after damage is compared too.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    datamodelZri::setBinaryStreamSettings(stream);
    datamodelZri::StreamInput input = inPlace
        ? datamodelZri::StreamInput(stream, bytes.constData(), bytes.size())
        : datamodelZri::StreamInput(stream);
    QStringList read;
    // What the read gave, and then the value, as the place reached.
    const auto note = [&](bool arrived, const auto& value) {
        // The first field is 1 or 0 for whether the value arrived, which is what the test looks at
        // when it checks how the last line begins.
        read << QStringLiteral("%1 %2 @%3 left %4 ok %5")
                    .arg(arrived)
                    .arg(value())
                    .arg(input.position())
                    .arg(input.left())
                    .arg(input.ok());
    };
    qint32 count = 0;
    // The value is handed over as a function because the order in which arguments are evaluated is
    // not fixed: called inside note, it sees the count after the read.
    note(input.readCount(count, 4), [&] { return QString::number(count); });
    bool flag = false;
    note(input.read(flag), [&] { return QString::number(flag); });
    double real = 0.0;
    // Seventeen significant digits tell any two different doubles apart, so a difference in the
    // last bit shows in the text.
    note(input.read(real), [&] { return QString::number(real, 'g', 17); });
    float single = 0.0f;
    note(input.read(single), [&] { return QString::number(double(single), 'g', 17); });
    qint64 large = 0;
    note(input.read(large), [&] { return QString::number(large); });
    quint8 byte = 0;
    note(input.read(byte), [&] { return QString::number(byte); });
    // Three texts in a row: null, empty and one with a letter outside ASCII. Each starts as
    // "before", so that a failed read also shows whether it touched its target.
    for (int i = 0; i < 3; ++i) {
        QString text = QStringLiteral("before");
        note(input.readString(text), [&] {
            return text.isNull() ? QStringLiteral("null") : QStringLiteral("'%1'").arg(text);
        });
    }
    // A value read through the stream itself is passed by.
    qint32 direct = 0;
    // Moves the stream without the input's own methods. When reading in place, the input has to
    // notice this and go on behind the four bytes, or the reads that follow would start too early.
    input.stream() >> direct;
    note(input.ok(), [&] { return QString::number(direct); });
    // Written as hexadecimal digits, since the bytes need not be printable: 01 02 gives "0102".
    QByteArray raw;
    note(input.readBytes(raw), [&] { return QString::fromLatin1(raw.toHex()); });
    qint32 last = 0;
    note(input.read(last), [&] { return QString::number(last); });
    return read;
}

// Composes zrb streams by hand, for files that no writer makes.
class StreamBuilder
{
public:
    // The buffer is given the address of m_bytes, so the array has to be declared, and thus
    // constructed, before it.
    StreamBuilder()
        : m_buffer(&m_bytes)
    {
        // Opened before the stream is used; a closed device would take none of the values.
        m_buffer.open(QIODevice::WriteOnly);
        m_stream.setDevice(&m_buffer);
        // Version and precision are spelled out here instead of calling setBinaryStreamSettings,
        // so the hand-built streams state the expected encoding independently of it.
        m_stream.setVersion(QDataStream::Qt_4_8);
        // With this setting a float takes eight bytes as well, which the offset sums in the tests
        // count on.
        m_stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }

    // The type of the argument decides the bytes: an integer needs its width spelled out, and a
    // text has to be a QString, since a plain literal would be streamed as a char array with
    // another layout.
    template <typename T> StreamBuilder& operator<<(const T& value)
    {
        m_stream << value;
        return *this;
    }
    // A header of empty texts.
    StreamBuilder& header()
    {
        *this << qint32(1);
        // Tag 1 is followed by seven texts. An empty text is a length of zero alone, so each takes
        // four bytes.
        for (int i = 0; i < 7; ++i)
            *this << QStringLiteral("");
        return *this;
    }
    // The identifier table: index i + 1 for identifier i.
    StreamBuilder& ids(const QStringList& ids)
    {
        *this << qint32(2) << qint32(ids.size());
        // The texts {"r", "c", "s"} therefore get the indices 1, 2 and 3, which the hierarchy,
        // data and value records use to name their objects.
        for (int i = 0; i < ids.size(); ++i)
            *this << ids.at(i) << qint32(i + 1);
        return *this;
    }
    // The three sections before the hierarchy, then one root container (index 1) opened with
    // the child count.
    StreamBuilder& root(qint32 childCount)
    {
        // In order: tag 3 with no materials, tag 4 with one root, then the root's record of tag 0,
        // index 1, name and child count. The children have to be appended by the caller, as many
        // as announced unless a damaged stream is wanted.
        header().ids({"r", "c", "s"});
        return *this << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(0) << qint32(1)
                     << QStringLiteral("root") << childCount;
    }
    // The root with the container "c" (index 2) and the surface "s" (index 3), then the object
    // data section's tag.
    StreamBuilder& objects()
    {
        // The container is announced with no children of its own, so the surface record that
        // follows is its sibling, the second child of the root.
        root(2) << qint32(1) << qint32(2) << QStringLiteral("c") << false << qint32(0);
        return *this << qint32(3) << qint32(3) << QStringLiteral("s") << qint32(-1) << false
                     << qint32(-1) << qint32(5);
    }
    // The sections up to the property value list with one type "Note" (xs:string).
    StreamBuilder& values()
    {
        // Object data of count 0, tag 6, then 601 with one type record: name, datatype and unit.
        // After 602 the caller adds the value count, the records of type position, object index
        // and value, and the closing tag 7.
        objects() << qint32(0) << qint32(6) << qint32(601) << qint32(1) << QStringLiteral("Note")
                  << qint32(model::DataTypeString) << QStringLiteral("");
        return *this << qint32(602);
    }

    // A reference into the builder. For a builder that is a temporary it holds until the end of
    // the full expression, which is long enough for a test row to copy the array.
    const QByteArray& bytes() const { return m_bytes; }

private:
    // The order of these three is also the order of construction: array, buffer on the array,
    // stream. They are destroyed the other way round, so neither the buffer nor the stream
    // outlives what it writes to.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QDataStream m_stream;
};

// Adds to the model (or its container "c1", or the writer's options) one thing the format
// cannot hold.
using Setup = std::function<void(
    Model*, domainGeometry3D::GeometricContainer*, datamodelZri::ExportOptions&)>;

} // namespace

// Lets QTest keep a Setup in a data column. The macro specialises a template of the global
// namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Setup)

class TestZrb : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row. Without it a
    // property type registered by one row, with its unit, could be found by the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // The bytes are the contract with stored project models; the golden files are rewritten
    // with VELMAR_UPDATE_GOLDEN=1.
    void oneSurfaceModelGivesGoldenBytes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("golden");
        QTest::newRow("plain") << 0 << "one-surface.zrb";
        QTest::newRow("compressed") << 6 << "one-surface-compressed.zrb";
    }

    void oneSurfaceModelGivesGoldenBytes()
    {
        QFETCH(int, level);
        QFETCH(QString, golden);
        const auto model = zr2TestSupport::oneSurfaceModel();
        const QByteArray bytes = fileOf(model.get(), level);
        // fileOf returns an empty array when writing failed; the test stops here rather than hand
        // that to the golden comparison.
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(bytes, zr2TestSupport::goldenBytes(goldenPath(golden), bytes));
    }

    void streamLayout()
    {
        // A model without metadata and materials, whose surface has none either.
        Model model(QStringLiteral("bare"));
        // A container directly below the model's root, which makes it a root container of the
        // stream; the surface needs such a parent to be written.
        auto* container = addElement<domainGeometry3D::GeometricContainer>(
            &model, model.getRoot(), QStringLiteral("c"));
        addElement<domainGeometry3D::Surface>(&model, container, QStringLiteral("s"));
        StreamBuilder expected;
        expected.header();
        QByteArray bytes = streamOf(&model);
        // Empty, not null, texts; the format is "##" alone.
        const QByteArray head = expected.bytes().left(4 + 4 * 4);
        // The compared head is the tag and four texts, 4 + 4 x 4 = 20 bytes. The later texts of
        // the header are filled, so the whole of expected would not match.
        QCOMPARE(bytes.left(head.size()), head);
        // Four is the length in bytes, not in characters: "##" is two UTF-16 units of two bytes,
        // each 0023 with the high byte first.
        QVERIFY(bytes.contains(QByteArray::fromHex("00000004") + QByteArray::fromHex("00230023")));
        // No material records; the surface's material index is -1, no host.
        StreamBuilder materials;
        // Tag 3 with count 0, directly followed by tag 4 with one root container. Searching for
        // the four integers together proves that nothing stands between the two sections.
        materials << qint32(3) << qint32(0) << qint32(4) << qint32(1);
        QVERIFY(bytes.contains(materials.bytes()));
        StreamBuilder surface;
        surface << qint32(3) << qint32(2) << QStringLiteral("s") << qint32(-1) << false
                << qint32(-1);
        QVERIFY(bytes.contains(surface.bytes()));
        // The stream ends with the sets tag; nothing follows it for this model.
        QCOMPARE(bytes.right(4), QByteArray::fromHex("00000007"));

        // A material record without texture: 4 + (4 + 2 x name) + 14 x 8 + 4 bytes.
        const auto withMaterial = zr2TestSupport::oneSurfaceModel();
        bytes = streamOf(withMaterial.get());
        StreamBuilder record;
        record << qint32(3) << qint32(1) << qint32(1) << QStringLiteral("Concrete");
        // Points at the section's tag, not at the record. The header comes first in the stream, so
        // a hit at 0 would be as wrong as the -1 for no hit.
        const int at = bytes.indexOf(record.bytes());
        QVERIFY(at > 0);
        // Counted from the section's tag: 8 for tag and count, 4 for the index, 4 + 16 for
        // "Concrete" and 112 for fourteen numbers of eight bytes, 144 in all.
        const int end = at + 8 + 4 + (4 + 2 * 8) + 14 * 8;
        QCOMPARE(bytes.mid(end, 4), QByteArray(4, '\xff'));
        // The tag of the hierarchy follows at once, which proves that the record has no further
        // field.
        QCOMPARE(bytes.mid(end + 4, 4), QByteArray::fromHex("00000004"));
    }

    void fileReadsBackToTheSameModelAndBytes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << 0 << "model.zrb";
        QTest::newRow("compressed") << 6 << "model.zrb";
        // The import has to accept the suffix in either case, so only the file's name differs from
        // the first row.
        QTest::newRow("upper-case suffix") << 0 << "MODEL.ZRB";
    }

    void fileReadsBackToTheSameModelAndBytes()
    {
        QFETCH(int, level);
        QFETCH(QString, name);
        const auto original = elementsModel();
        const QByteArray bytes = fileOf(original.get(), level);
        const testSupport::TempFolder folder;
        // The namespace plays no part: the identifiers are read as stored.
        Import import(folder.writeFile(name, bytes), QStringLiteral("ns"));
        // Code and text are checked before the model, so that a failing import is reported with
        // its result and not as a null pointer later on.
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.result.text, QStringLiteral("OK"));
        QVERIFY(import.model);
        QVERIFY(import.progress.messages.contains(
            QStringLiteral("File [%1] opened.").arg(folder.filePath(name))));
        Model* model = import.model.get();

        const model::MetaData& metaData = model->getMetaData();
        QCOMPARE(metaData.getSourceModelID(), QStringLiteral("source-1"));
        QCOMPARE(metaData.getSourceApp(), QStringLiteral("Modeller"));
        QCOMPARE(metaData.getExportFormatName(), QStringLiteral("zr2"));
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("2.0"));
        // The time comes back from the file, as the fixed time set on the writer in fileOf.
        QCOMPARE(metaData.getExportCreated(), exportTime);

        auto* material = model->getMaterials().value(0);
        QVERIFY(material);
        QCOMPARE(material->getAmbient().r, 0.25f);
        QCOMPARE(material->getShininess(), 0.25f);

        auto* surface = object<domainGeometry3D::Surface>(model, "s1");
        QVERIFY(surface);
        QCOMPARE(surface->getTriangleCount(), 2);
        QCOMPARE(surface->getFaceCount(), 1);
        // Compares pointers: the surface must share the material object of the model's list, not
        // hold an equal copy.
        QCOMPARE(surface->getMaterial(), material);
        QCOMPARE(model->getRepository()
                     ->getProperty("s1", "Height", model::DataTypeDouble)
                     ->getValue()
                     .toDouble(),
            3.0);
        QVERIFY(object<domainGeometry3D::GeometricContainer>(model, "cc")->isComposite());
        QVERIFY(object<domainGeometry3D::GenericElement>(model, "g1"));
        QCOMPARE(object<domainGeometry3D::ObjectLines>(model, "l1")->getLines().size(), 2);
        // Two items at one place keep a vertex each.
        auto* text = object<domainGeometry3D::ObjectText>(model, "t1");
        QCOMPARE(text->getVertexCount(), 2);
        QCOMPARE(text->getItems().at(1).text, QStringLiteral("B"));
        QCOMPARE(text->getItems().at(1).rz, 0.25);
        // The opening hangs below its host again; the polygon keeps its triangles, not its
        // outline.
        auto* host = object<domainGeometry3D::Surface>(model, "host");
        auto* hole = object<domainGeometry3D::Surface>(model, "hole");
        QVERIFY(hole->isOpening());
        // The parent is compared by address with the host found in the repository, so the opening
        // hangs below the very object that the model knows as "host".
        QCOMPARE(hole->getParent(), host);
        QCOMPARE(host->getPolygonCount(), 1);
        QCOMPARE(host->getPolygons().at(0).triangles.size(), 2);
        QVERIFY(host->getPolygons().at(0).outline.isEmpty());
        QCOMPARE(model->getRepository()
                     ->getProperty("host", "Label", model::DataTypeString)
                     ->getValue()
                     .toString(),
            QStringLiteral("north"));

        // Writing both models again covers what the single checks above leave out. The outline
        // does not disturb this, as it is not written for the original either.
        QCOMPARE(streamOf(model), streamOf(original.get()));
    }

    void elementOutsideRootContainersIsLeftOut()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        // A surface placed directly below the model's root, beside the root container and not
        // inside one. The write and the import succeed all the same, and just this element is
        // missing.
        addElement<domainGeometry3D::Surface>(original.get(), original->getRoot(), "loose");
        const Import import = importBytes(fileOf(original.get(), 0));
        QCOMPARE(import.result.code, 1);
        QVERIFY(object<domainGeometry3D::Surface>(import.model.get(), "s1"));
        QVERIFY(!object<domainGeometry3D::Surface>(import.model.get(), "loose"));
    }

    void damagedFileFailsAndHandsOnNoModel_data()
    {
        // The error column holds a part of the expected message, so each row also proves which
        // check refused the bytes.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        QTest::newRow("empty file") << QByteArray() << "does not begin with a zrb header";
        QTest::newRow("wrong first tag")
            << (StreamBuilder() << qint32(2)).bytes() << "does not begin with a zrb header";
        // The length announces about two gigabytes and no byte follows, so the reader has to fail
        // on the missing bytes instead of trusting the number.
        QTest::newRow("forged string length")
            << (StreamBuilder() << qint32(1) << quint32(0x7ffffff0)).bytes()
            << "header is incomplete";
        // Qt's compressed form starts with the uncompressed size in four bytes, high byte first.
        // Here that size is 0x7ffffff0 for a handful of bytes.
        QTest::newRow("forged compressed size")
            << QByteArray::fromHex("7ffffff0789c0300") << "does not begin with a zrb header";
        // 268,435,456 entries are announced in a stream that ends right there; a count has to be
        // held against the bytes that are left before room is made for it.
        QTest::newRow("forged identifier count")
            << (StreamBuilder().header() << qint32(2) << qint32(0x10000000)).bytes()
            << "identifier table's count";
        QTest::newRow("forged material count")
            << (StreamBuilder().header().ids({}) << qint32(3) << qint32(1000000)).bytes()
            << "material count";
        QTest::newRow("forged child count")
            << StreamBuilder().root(100000000).bytes() << "child count does not fit";
        // The root announces one child, so a record tag is expected at this place and 9 is read as
        // one.
        QTest::newRow("unknown hierarchy tag")
            << (StreamBuilder().root(1) << qint32(9) << qint32(2) << QStringLiteral("x")).bytes()
            << "Unknown record tag 9 in the object hierarchy";
        StreamBuilder nested;
        // Each of the 600 containers announces one child, down to the last, whose child is
        // missing. The expected message shows that the depth is refused before that gap is found.
        nested.root(1);
        for (int i = 0; i < 600; ++i)
            nested << qint32(1) << qint32(2) << QStringLiteral("c") << false << qint32(1);
        QTest::newRow("nested too deeply") << nested.bytes() << "nested too deeply";
        QTest::newRow("forged data count")
            << (StreamBuilder().objects() << qint32(0x7fffffff)).bytes()
            << "object data count does not fit";
        // The identifier table holds 1 to 3, so index 99 names no object of the hierarchy.
        QTest::newRow("data of an unknown object")
            << (StreamBuilder().objects() << qint32(1) << qint32(4) << qint32(99) << qint32(501))
                   .bytes()
            << "does not hold";
        // Tag 8 carries the data of a line set, but index 3 is the surface.
        QTest::newRow("data of another kind") << (StreamBuilder().objects()
            << qint32(1) << qint32(8) << qint32(3) << qint32(0) << qint32(0))
                                                     .bytes()
                                              << "do not fit its kind";
        // Tag and object are right this time; the vertex count behind 501 is what cannot fit. The
        // message names the surface, so the object was found first.
        QTest::newRow("forged vertex count") << (StreamBuilder().objects()
            << qint32(1) << qint32(4) << qint32(3) << qint32(501) << qint32(0x10000000))
                                                    .bytes()
                                             << "geometry of surface s is damaged";
        QTest::newRow("unknown data tag")
            << (StreamBuilder().objects() << qint32(1) << qint32(13) << qint32(3) << qint32(0))
                   .bytes()
            << "Unknown record tag 13 in the object data";
        QTest::newRow("forged value count")
            << (StreamBuilder().values() << qint32(0x7fffffff)).bytes()
            << "property value count does not fit";
        // The record is complete and the closing tag is there, so the kind of the value is the one
        // thing wrong. The message counts records from 1.
        QTest::newRow("value of a list type") << (StreamBuilder().values()
            << qint32(1) << qint32(0) << qint32(3) << QVariant(QStringList {"a", "b"}) << qint32(7))
                                                     .bytes()
                                              << "Property value record 1 is damaged";
        QTest::newRow("no sets tag")
            << (StreamBuilder().values() << qint32(0)).bytes() << "ends before its sets tag";

        // Every truncation of the golden file.
        QFile golden(goldenPath(QStringLiteral("one-surface.zrb")));
        if (!golden.open(QIODevice::ReadOnly))
            return;
        const QByteArray whole = golden.readAll();
        // Length 0 is the "empty file" row above and the full length is a good file, so neither is
        // part of the loop. These rows expect no particular message, just a failure that hands on
        // no model.
        for (int length = 1; length < whole.size(); ++length) {
            QTest::addRow("truncated to %d bytes", length) << whole.left(length) << QString();
        }
    }

    void damagedFileFailsAndHandsOnNoModel()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Import import = importBytes(bytes);
        QVERIFY(import.result.code < 0);
        QVERIFY2(import.result.text.contains(error), qPrintable(import.result.text));
        // Looks at the factory as the driver left it: a half-built model must not be handed on
        // together with an error.
        QVERIFY(import.factoryEmpty);
        QVERIFY(!import.model);
        // The "opened" message announces a success, so a failed import must not have sent it.
        QVERIFY(!import.progress.messages.filter("opened.").size());
    }

    void valueOfAnUnknownTypePositionIsDropped()
    {
        StreamBuilder stream;
        // The type list has one entry, position 0. The first record names position 5 and is
        // dropped, yet its value still has to be read in full, or the second record would start at
        // the wrong byte.
        stream.values() << qint32(2) << qint32(5) << qint32(3) << QVariant(QStringLiteral("x"))
                        << qint32(0) << qint32(3) << QVariant(QStringLiteral("kept")) << qint32(7);
        const Import import = importBytes(stream.bytes());
        QCOMPARE(import.result.code, 1);
        const model::Repository* repository = import.model->getRepository();
        QCOMPARE(repository->propertyCount(), 1);
        QCOMPARE(repository->getProperty("s", "Note", model::DataTypeString)->getValue(),
            QVariant(QStringLiteral("kept")));
    }

    // Two hierarchy records under one identifier: the later line set takes the place of the
    // earlier text, which is deleted, and the object data of either record go to the lines.
    void dataOfAReplacedElementGoToTheOneInItsPlace_data()
    {
        // The object index that the data record names; the hierarchy holds both 2 and 3.
        QTest::addColumn<qint32>("dataIndex");
        QTest::newRow("of the earlier record") << qint32(2);
        QTest::newRow("of the later record") << qint32(3);
    }

    void dataOfAReplacedElementGoToTheOneInItsPlace()
    {
        QFETCH(qint32, dataIndex);
        StreamBuilder stream;
        // Indices 2 and 3 both stand for the identifier "l", so the second hierarchy record meets
        // an element that is already registered.
        stream.header().ids({"r", "l", "l"});
        stream << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(0) << qint32(1)
               << QStringLiteral("root") << qint32(2);
        // Tag 5 is a text and tag 7 a line set, each with index, name and material index -1. The
        // root announces two children although one remains in the end.
        stream << qint32(5) << qint32(2) << QStringLiteral("earlier") << qint32(-1) << qint32(7)
               << qint32(3) << QStringLiteral("later") << qint32(-1);
        // One data record of tag 8, line data, with two vertices. In the first row it names index
        // 2, the text that is gone by then, and must still reach the line set without touching the
        // deleted object.
        stream << qint32(5) << qint32(1) << qint32(8) << dataIndex << qint32(2);
        // The vertices (0, 0, 0) and (1, 2, 3), then one segment from vertex 0 to vertex 1.
        stream << 0.0 << 0.0 << 0.0 << 1.0 << 2.0 << 3.0 << qint32(1) << qint32(0) << qint32(1);
        stream << qint32(6) << qint32(601) << qint32(0) << qint32(602) << qint32(0) << qint32(7);
        const Import import = importBytes(stream.bytes());
        QCOMPARE(import.result.code, 1);
        auto* lines = object<domainGeometry3D::ObjectLines>(import.model.get(), "l");
        QVERIFY(lines);
        QCOMPARE(lines->getName(), QStringLiteral("later"));
        // The replaced element leaves the root container untouched: the model still has exactly
        // one.
        QCOMPARE(import.model->getRoot()->getChildren().size(), 1);
        QCOMPARE(lines->getVertexCount(), 2);
        QCOMPARE(lines->getLineCount(), 1);
        QCOMPARE(*lines->getVertex(1), geometry3D::Point(1.0, 2.0, 3.0));
    }

    void valueRecordsReadInPlaceAsFromTheStream_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<bool>("readable");

        QTest::newRow("flags") << QVariantList {true, false, QVariant(true)} << true;
        // The smallest 32-bit number is written as a difference, so that each part of the
        // expression fits an int. The two long values lie outside the 32-bit range.
        QTest::newRow("integers") << QVariantList {qint32(-2147483647 - 1), qint32(-1), 7,
            qlonglong(-5000000000LL), qlonglong(9000000000000000000LL)}
                                  << true;
        // Values that a detour over text or a comparison would change or lose: a negative zero, a
        // number below the smallest normal double, a NaN and an infinity.
        QTest::newRow("numbers") << QVariantList {-0.0, 1e300, 2.5e-310, qQNaN(), -qInf(), 0.1}
                                 << true;
        QTest::newRow("texts") << QVariantList {QString(), QStringLiteral(""),
            QString::fromUtf8("Z\xc3\xbcrich \xe2\x9c\x93"), QStringLiteral("=2*3"),
            QString(600, QLatin1Char('w'))}
                               << true;
        // Kinds the in-place decoder may leave to the stream stand between kinds it decodes, so it
        // has to hand over and take up again at the right byte. Null variants of a type are among
        // them.
        QTest::newRow("other kinds among them") << QVariantList {QDate(2026, 3, 4), 1,
            QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC), QStringLiteral("a"), QVariant(),
            QVariant(QVariant::Int), QVariant(QVariant::String), 3u, QByteArray("bytes"),
            QChar(0x263a), QTime(1, 2, 3), qulonglong(4), false}
                                                << true;
        // The list is the second value: the record before it is read, the one after it is not
        // reached.
        QTest::newRow("a list among them")
            << QVariantList {2, QVariant(QStringList {"a", "b"}), 3} << false;
    }

    // Every cut of the stream: in place, the records read, the damage found and the place the
    // stream is left at are those of reading from the stream.
    void valueRecordsReadInPlaceAsFromTheStream()
    {
        QFETCH(QVariantList, values);
        QFETCH(bool, readable);
        const QByteArray whole = valueRecords(values);
        const ReadValues expected = readValueRecords(whole, values.size(), false);
        // The reading from the stream is checked on its own first, since the cuts below merely
        // compare the two ways and would also pass if both failed alike.
        QCOMPARE(expected.whole, readable);
        // For the unreadable row one record is expected, the number 2 in front of the list.
        QCOMPARE(expected.records.size(), readable ? values.size() : 1);
        if (readable)
            QCOMPARE(expected.end, qint64(whole.size()));
        // Runs up to the full length, so the undamaged block is compared in place too. The
        // requested number of records stays the same for each cut.
        for (int length = 4; length <= whole.size(); ++length) {
            const QByteArray cut = whole.left(length);
            const ReadValues fromStream = readValueRecords(cut, values.size(), false);
            const ReadValues inPlace = readValueRecords(cut, values.size(), true);
            QCOMPARE(inPlace.records, fromStream.records);
            QCOMPARE(inPlace.whole, fromStream.whole);
            QCOMPARE(inPlace.end, fromStream.end);
        }
    }

    // Every cut of the table: in place, the entries read, the damage found and, when read, the
    // place the stream is left at are those of reading from the stream.
    // Indices of the identifier table beyond its size, below 0 or missing in it name their
    // identifiers as the table holds them.
    void objectsOfSparseIndicesKeepTheirIdentifiers()
    {
        StreamBuilder stream;
        // Four entries: "r" at 0, "far" at 1000, "low" at -5 and "near" at 3. The root container
        // below therefore uses index 0, not the 1 of the other streams.
        stream.header() << qint32(2) << qint32(4) << QStringLiteral("r") << qint32(0)
                        << QStringLiteral("far") << qint32(1000) << QStringLiteral("low")
                        << qint32(-5) << QStringLiteral("near") << qint32(3);
        stream << qint32(3) << qint32(0) << qint32(4) << qint32(1) << qint32(0) << qint32(0)
               << QStringLiteral("root") << qint32(4);
        // Tag 7 makes line sets. Index 2 is small enough to look ordinary but has no entry in the
        // table.
        for (const qint32 index : {1000, -5, 3, 2})
            stream << qint32(7) << index << QStringLiteral("lines") << qint32(-1);
        stream << qint32(5) << qint32(2);
        // The second vertex carries the index as its z, so 1000.0 at "far" and -5.0 at "low" prove
        // that each data record found its own element. The order differs from the hierarchy's, and
        // "near" gets no data.
        for (const qint32 index : {-5, 1000}) {
            stream << qint32(8) << index << qint32(2) << 0.0 << 0.0 << 0.0 << 1.0 << 1.0
                   << double(index) << qint32(1) << qint32(0) << qint32(1);
        }
        stream << qint32(6) << qint32(601) << qint32(0) << qint32(602) << qint32(0) << qint32(7);
        const Import import = importBytes(stream.bytes());
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.model->getRoot()->getChildren().size(), 1);
        const auto* root = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            import.model->getRoot()->getChildren().first());
        QVERIFY(root);
        // Index 2 names no identifier: its element has an empty one.
        QCOMPARE(root->getChildren().size(), 4);
        QVERIFY(object<domainGeometry3D::ObjectLines>(import.model.get(), QString()));
        for (const char* id : {"far", "low", "near"})
            QVERIFY2(object<domainGeometry3D::ObjectLines>(import.model.get(), id), id);
        QCOMPARE(object<domainGeometry3D::ObjectLines>(import.model.get(), "far")->getVertex(1)->z,
            1000.0);
        QCOMPARE(object<domainGeometry3D::ObjectLines>(import.model.get(), "low")->getVertex(1)->z,
            -5.0);
        QCOMPARE(
            object<domainGeometry3D::ObjectLines>(import.model.get(), "near")->getVertexCount(), 0);
    }

    void idTableReadInPlaceAsFromTheStream()
    {
        QByteArray whole;
        QDataStream stream(&whole, QIODevice::WriteOnly);
        datamodelZri::setBinaryStreamSettings(stream);
        // Five entries with index 1 twice, so four remain and the later "b" wins over "a". A null
        // and an empty identifier and a negative index are among them.
        stream << qint32(2) << qint32(5) << QStringLiteral("a") << qint32(1) << QString()
               << qint32(2) << QStringLiteral("") << qint32(-3)
               << QString::fromUtf8("Z\xc3\xbcrich") << qint32(7) << QStringLiteral("b")
               << qint32(1);
        const ReadIds expected = readIdBlock(whole, BlockRead::Stream);
        QCOMPARE(expected.status, int(datamodelZri::RecordStatus::Read));
        QCOMPARE(expected.ids.size(), 4);
        QCOMPARE(expected.ids.value(1), QStringLiteral("b"));
        const ReadIds inPlaceWhole = readIdBlock(whole, BlockRead::InPlace);
        QCOMPARE(inPlaceWhole.ids, expected.ids);
        // Needed beside the comparison of ids, in which the null identifier at 2 and an empty one
        // would count as equal.
        QCOMPARE(inPlaceWhole.nulls, expected.nulls);
        QCOMPARE(inPlaceWhole.end, expected.end);
        QByteArray odd = whole;
        // Bytes 0 to 3 are the tag and 4 to 7 the count, so offset 8 is the length of the first
        // text. The length counts bytes of two-byte characters, so an odd 1 cannot be right,
        // although enough bytes follow.
        odd.replace(8, 4, QByteArray::fromHex("00000001"));
        QCOMPARE(readIdBlock(odd, BlockRead::InPlace).status, int(datamodelZri::RecordStatus::Damaged));
        QCOMPARE(readIdBlock(odd, BlockRead::Stream).status, int(datamodelZri::RecordStatus::Damaged));
        for (int length = 4; length <= whole.size(); ++length) {
            const QByteArray cut = whole.left(length);
            const ReadIds fromStream = readIdBlock(cut, BlockRead::Stream);
            for (const BlockRead how : {BlockRead::InPlace, BlockRead::AllInPlace}) {
                const ReadIds inPlace = readIdBlock(cut, how);
                QCOMPARE(inPlace.status, fromStream.status);
                QCOMPARE(inPlace.ids, fromStream.ids);
                QCOMPARE(inPlace.nulls, fromStream.nulls);
                // After damage the place may differ between the ways, as the import gives up
                // there; status and entries still have to agree.
                if (fromStream.status == int(datamodelZri::RecordStatus::Read))
                    QCOMPARE(inPlace.end, fromStream.end);
            }
        }
    }

    // Every cut of a block of each kind of value: in place, the values, what arrived and the
    // places reached are those of the stream's reads.
    void valuesReadInPlaceAsFromTheStream()
    {
        QByteArray whole;
        QDataStream stream(&whole, QIODevice::WriteOnly);
        datamodelZri::setBinaryStreamSettings(stream);
        // One value of each kind that readValueBlock reads, in its order. The -42 is the one it
        // takes directly from the stream.
        stream << qint32(3) << true << -1.25e-7 << 3.5f << qint64(-1234567890123LL) << quint8(200)
               << QString() << QStringLiteral("") << QString::fromUtf8("Z\xc3\xbcrich")
               << qint32(-42) << QByteArray("\x01\x02", 2) << qint32(77);
        const QStringList expected = readValueBlock(whole, false);
        // A line starting with 0 would mean that the last value did not arrive, and that some read
        // before it took too few or too many bytes.
        QVERIFY(!expected.last().startsWith(QLatin1String("0")));
        QCOMPARE(readValueBlock(whole, true), expected);
        // The text's length follows the count (4), flag (1), double (8), float (8), 64-bit integer
        // (8) and byte (1), which makes offset 30. The float counts eight because the stream
        // writes it in double precision.
        QByteArray odd = whole;
        // The first text's length made odd.
        odd.replace(4 + 1 + 8 + 8 + 8 + 1, 4, QByteArray::fromHex("00000003"));
        QCOMPARE(readValueBlock(odd, true), readValueBlock(odd, false));
        // Starts at 0, unlike the tests of tagged blocks, because a missing first value is a case
        // of its own here: the harness goes on reading after it.
        for (int length = 0; length <= whole.size(); ++length) {
            const QByteArray cut = whole.left(length);
            QCOMPARE(readValueBlock(cut, true), readValueBlock(cut, false));
        }
    }

    void textItemsReadInPlaceAsFromTheStream_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no items") << QStringList();
        // The four rows of text are a null one, an empty one, one outside ASCII and one of 300
        // characters, 600 bytes.
        QTest::newRow("null, empty and others") << QStringList {QString(), QStringLiteral(""),
            QString::fromUtf8("Z\xc3\xbcrich \xe2\x9c\x93"), QString(300, QLatin1Char('w'))};
    }

    // Every cut of the block: in place, the items read, the damage found and, when read, the
    // place the stream is left at are those of reading from the stream.
    void textItemsReadInPlaceAsFromTheStream()
    {
        QFETCH(QStringList, texts);
        QByteArray whole;
        QDataStream stream(&whole, QIODevice::WriteOnly);
        datamodelZri::setBinaryStreamSettings(stream);
        // The tag, the item count, then per item a text and five doubles. Without items the block
        // is eight bytes long and still has to be read as whole.
        stream << qint32(6) << qint32(texts.size());
        for (int i = 0; i < texts.size(); ++i)
            stream << texts.at(i) << 0.5 * (i + 1) << 0.3 * i << 1.0 + i << -2.0 << 1e-300;
        // Status and end are checked for the stream's reading before it serves as the measure for
        // the other.
        const ReadTexts expected = readTextBlock(whole, false);
        QCOMPARE(expected.status, int(datamodelZri::RecordStatus::Read));
        QCOMPARE(expected.end, qint64(whole.size()));
        QCOMPARE(readTextBlock(whole, true).read, expected.read);
        // One odd text length makes the block damaged.
        if (!texts.isEmpty()) {
            // Offset 8 is the length of the first item's text, after tag and count.
            QByteArray odd = whole;
            odd.replace(8, 4, QByteArray::fromHex("00000003"));
            QCOMPARE(readTextBlock(odd, true).status, int(datamodelZri::RecordStatus::Damaged));
            QCOMPARE(readTextBlock(odd, false).status, int(datamodelZri::RecordStatus::Damaged));
        }
        // The shortest cut has the tag and no count, which both ways have to report alike.
        for (int length = 4; length <= whole.size(); ++length) {
            const QByteArray cut = whole.left(length);
            const ReadTexts fromStream = readTextBlock(cut, false);
            const ReadTexts inPlace = readTextBlock(cut, true);
            QCOMPARE(inPlace.status, fromStream.status);
            QCOMPARE(inPlace.read, fromStream.read);
            if (fromStream.status == int(datamodelZri::RecordStatus::Read))
                QCOMPARE(inPlace.end, fromStream.end);
        }
    }

    void valueRecordOfAnOddTextLengthIsDamaged()
    {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        datamodelZri::setBinaryStreamSettings(stream);
        // Spells out a QVariant as Qt streams it: type number, a null flag of one byte, then the
        // text with its length in bytes.
        stream << qint32(602) << qint32(0) << qint32(1) << quint32(QMetaType::QString) << qint8(0)
               << quint32(3);
        // Raw data goes in without a length of its own. Four bytes are there for a length of 3, so
        // the record fails for the odd length and not for want of bytes.
        stream.writeRawData("abcd", 4);
        for (const bool inPlace : {false, true})
            QVERIFY(!readValueRecords(bytes, 1, inPlace).whole);
    }

    void valuesAheadCountTheObjectsRecordsInARow_data()
    {
        QTest::addColumn<QVector<int>>("objects");
        QTest::addColumn<QVariantList>("values");
        // Bytes taken off the end of the block, to leave its last value incomplete.
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("ahead");

        // After the first record: how many that follow are of its object (index 5).
        QTest::newRow("every kind decoded in place")
            << QVector<int> {5, 5, 5, 5, 5, 5}
            << QVariantList {true, 7, qlonglong(1) << 40, 2.5, QStringLiteral("text"), false} << 0
            << 5;
        // The three texts after the number take different numbers of bytes, so the count has to
        // step over each by its own length.
        QTest::newRow("texts of every length")
            << QVector<int> {5, 5, 5, 5}
            << QVariantList {1, QStringLiteral(""), QString(300, QLatin1Char('t')),
                   QStringLiteral("x")}
            << 0 << 3;
        // One record follows for object 5, then one for 6. The fourth is for 5 again but no longer
        // in a row, so it does not count.
        QTest::newRow("up to another object")
            << QVector<int> {5, 5, 6, 5} << QVariantList {1, 2, 3, 4} << 0 << 1;
        QTest::newRow("another object next")
            << QVector<int> {5, 6} << QVariantList {1, 2} << 0 << 0;
        // The date ends the count, and the 4 behind it is not looked for: one record, the 2,
        // remains.
        QTest::newRow("up to a kind read from the stream")
            << QVector<int> {5, 5, 5, 5} << QVariantList {1, 2, QDate(2026, 1, 2), 4} << 0 << 1;
        // A null number is not among the values counted, even though its type is, so the count
        // ends before it starts.
        QTest::newRow("up to a null number")
            << QVector<int> {5, 5, 5} << QVariantList {1, QVariant(QVariant::Int), 3} << 0 << 0;
        QTest::newRow("up to a cut text")
            << QVector<int> {5, 5, 5} << QVariantList {1, 2, QStringLiteral("cut")} << 2 << 1;
        QTest::newRow("up to the end")
            << QVector<int> {5, 5, 5} << QVariantList {1, 2, 3} << 0 << 2;
        // The last double lacks three of its eight bytes and is left out; the 2 before it is
        // whole.
        QTest::newRow("up to a cut number")
            << QVector<int> {5, 5, 5} << QVariantList {1, 2, 3.5} << 3 << 1;
    }

    // A reader makes room for an object's values by the count that follows the first: only
    // records of that object in a row, each whole in the bytes and of a kind decoded there,
    // count, and never more than the limit.
    void valuesAheadCountTheObjectsRecordsInARow()
    {
        QFETCH(QVector<int>, objects);
        QFETCH(QVariantList, values);
        QFETCH(int, cut);
        QFETCH(int, ahead);
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        datamodelZri::setBinaryStreamSettings(stream);
        stream << qint32(602);
        for (int i = 0; i < values.size(); ++i)
            stream << qint32(0) << qint32(objects.at(i)) << values.at(i);
        // Done before the pointer to the bytes is taken in the loop, as changing the array could
        // move its data.
        bytes.chop(cut);
        for (const bool inPlace : {false, true}) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QDataStream input(&buffer);
            datamodelZri::setBinaryStreamSettings(input);
            datamodelZri::StreamInput streamInput(input);
            qint32 tag = 0;
            QVERIFY(streamInput.read(tag));
            datamodelZri::PropertyValueRecords records(
                streamInput, inPlace ? bytes.constData() : nullptr, bytes.size());
            qint32 position = 0;
            qint32 objectIndex = 0;
            QVariant value;
            QVERIFY(records.next(position, objectIndex, value));
            // A limit of 8 is above the largest expected count, 5, so the full count shows.
            // Reading from the stream cannot look ahead and answers 0.
            QCOMPARE(records.valuesAhead(objectIndex, 8), inPlace ? ahead : 0);
            // The same question with a limit that some rows exceed: of five records ahead, 2 are
            // reported.
            QCOMPARE(records.valuesAhead(objectIndex, 2), inPlace ? std::min(ahead, 2) : 0);
            // The count reads nothing: the next record is the second.
            if (values.size() > 1 && cut == 0) {
                // Limited to uncut blocks. Getting the second record with its own index and value
                // proves that both calls above left the reader where it was.
                QVERIFY(records.next(position, objectIndex, value));
                QCOMPARE(objectIndex, qint32(objects.at(1)));
                QCOMPARE(value, values.at(1));
            }
        }
    }

    void valuesRegisterTheirTypeAsRecordByRecord_data()
    {
        // Positions in the list of type records, one per value and in the order of the values; the
        // unit is that of the record named last.
        QTest::addColumn<QVector<int>>("positions");
        QTest::addColumn<QString>("unit");

        // Type records 0 and 1 are "Width" (xs:double) in m and in mm, record 2 is "Width" of
        // the unknown datatype "xs:double" in cm.
        QTest::newRow("one record") << QVector<int> {0, 0} << "m";
        QTest::newRow("the last record's unit") << QVector<int> {0, 1} << "mm";
        QTest::newRow("another record between") << QVector<int> {0, 1, 0} << "m";
        QTest::newRow("the unknown datatype between") << QVector<int> {0, 2, 0} << "m";
        // The last value names the record with the datatype given as text, whose unit cm must win
        // although the two values before it named records of a known datatype.
        QTest::newRow("the unknown datatype last") << QVector<int> {1, 0, 2} << "cm";
    }

    // The type of a value takes the unit of the record of the last value read, whichever way
    // that value's record named the type.
    void valuesRegisterTheirTypeAsRecordByRecord()
    {
        QFETCH(QVector<int>, positions);
        QFETCH(QString, unit);
        StreamBuilder stream;
        stream.objects() << qint32(0) << qint32(6) << qint32(601) << qint32(3);
        for (const char* recordUnit : {"m", "mm"})
            stream << QStringLiteral("Width") << qint32(model::DataTypeDouble)
                   << QString::fromLatin1(recordUnit);
        // A record of unknown datatype carries one more text, the datatype's name, after the unit.
        // Left out, the next field would be read as that name.
        stream << QStringLiteral("Width") << qint32(model::DataTypeUnknown) << QStringLiteral("cm")
               << QStringLiteral("xs:double");
        stream << qint32(602) << qint32(positions.size());
        // Value i is i + 0.5 for object 3 when i is even and object 2 when it is odd. For record 2
        // it is streamed as text, "2.5" for i = 2.
        for (int i = 0; i < positions.size(); ++i) {
            // The values alternate between the surface (index 3) and the container (index 2).
            stream << qint32(positions.at(i)) << qint32(3 - i % 2)
                   << (positions.at(i) == 2 ? QVariant(QString::number(i + 0.5))
                                            : QVariant(i + 0.5));
        }
        stream << qint32(7);
        const Import import = importBytes(stream.bytes());
        QCOMPARE(import.result.code, 1);
        // The lookup by the known datatype also has to find the type named through record 2, as
        // one type stands behind all three records.
        const model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("Width"), model::DataTypeDouble);
        QVERIFY(type);
        QCOMPARE(type->getUnit(), basic::UnitCatalog::findUnit(unit));
        const model::Repository* repository = import.model->getRepository();
        // Values of one object under one type replace each other, so three records leave two
        // properties: one on the surface, one on the container.
        QCOMPARE(repository->propertyCount(), positions.size() > 1 ? 2 : 1);
        // Only the last two values are still there to be read. With three positions, i = 1 checks
        // 1.5 on "c" and i = 2 checks 2.5 on "s"; the first value, 0.5 on "s", has been replaced.
        for (int i = std::max(0, int(positions.size()) - 2); i < positions.size(); ++i) {
            const QString id = i % 2 == 0 ? QStringLiteral("s") : QStringLiteral("c");
            const model::IProperty* value
                = repository->getProperty(id, QStringLiteral("Width"), model::DataTypeDouble);
            QVERIFY(value);
            QCOMPARE(value->getValue().toDouble(), i + 0.5);
        }
    }

    void valuesTakeTheFormOfTheirType_data()
    {
        // The datatype of the type record and the value as the file gives it; in many rows the two
        // do not match, which is where a conversion is due.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("text") << int(model::DataTypeString) << QVariant(QStringLiteral("C30"));
        QTest::newRow("empty text") << int(model::DataTypeString) << QVariant(QStringLiteral(""));
        QTest::newRow("identifier") << int(model::DataTypeID) << QVariant(QStringLiteral("1F"));
        QTest::newRow("flag") << int(model::DataTypeBoolean) << QVariant(true);
        QTest::newRow("int") << int(model::DataTypeInt) << QVariant(-41);
        QTest::newRow("long") << int(model::DataTypeLong) << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << int(model::DataTypeDouble) << QVariant(0.1 + 0.2);
        QTest::newRow("whole number for a real") << int(model::DataTypeDouble) << QVariant(7);
        // Neither the whole part nor a rounding is written down as the expected result: the test
        // takes whatever the type itself makes of 41.7.
        QTest::newRow("real for a whole number") << int(model::DataTypeInt) << QVariant(41.7);
        QTest::newRow("whole number for a long") << int(model::DataTypeLong) << QVariant(-7);
        QTest::newRow("long for a whole number")
            << int(model::DataTypeInt) << QVariant(qlonglong(5));
        QTest::newRow("real for a float") << int(model::DataTypeFloat) << QVariant(1.0 / 3.0);
        QTest::newRow("number for a text") << int(model::DataTypeString) << QVariant(2.5);
        QTest::newRow("flag for a text") << int(model::DataTypeString) << QVariant(true);
        QTest::newRow("number for a flag") << int(model::DataTypeBoolean) << QVariant(0);
        QTest::newRow("text for a flag")
            << int(model::DataTypeBoolean) << QVariant(QStringLiteral("false"));
        QTest::newRow("text for a number")
            << int(model::DataTypeDouble) << QVariant(QStringLiteral("12.5"));
        // A text that starts with an equals sign, given to a number type; the import must treat it
        // just as createProperty does.
        QTest::newRow("formula for a number")
            << int(model::DataTypeDouble) << QVariant(QStringLiteral("=2*3"));
        QTest::newRow("date for a text")
            << int(model::DataTypeString) << QVariant(QDate(2026, 3, 4));
    }

    // A value of a binary file is kept as the value object its record's type makes of it,
    // whatever kind the file gave it.
    void valuesTakeTheFormOfTheirType()
    {
        QFETCH(int, dataType);
        QFETCH(QVariant, value);
        StreamBuilder stream;
        stream.objects() << qint32(0) << qint32(6) << qint32(601) << qint32(1)
                         << QStringLiteral("P") << qint32(dataType) << QString();
        stream << qint32(602) << qint32(1) << qint32(0) << qint32(3) << value << qint32(7);
        const Import import = importBytes(stream.bytes());
        QCOMPARE(import.result.code, 1);
        model::PropertyType* type
            = model::PropertyType::lookupByName(QStringLiteral("P"), dataType);
        QVERIFY(type);
        // The measure is built by the type from the same value, so the test holds for any
        // conversion rule as long as the import follows it. The property belongs to the test,
        // while the one read below belongs to the model.
        const std::unique_ptr<model::IProperty> expected(type->createProperty(value));
        QVERIFY(expected);
        const model::IProperty* read = import.model->getRepository()->getProperty(
            QStringLiteral("s"), QStringLiteral("P"), dataType);
        QVERIFY(read);
        // Names are compared instead of type_info objects, so that a failure prints both classes.
        QCOMPARE(typeid(*read).name(), typeid(*expected).name());
        // Checked apart from the value, because QVariant may call two numbers of different types
        // equal, such as 7 and 7.0.
        QCOMPARE(read->getValue().userType(), expected->getValue().userType());
        QCOMPARE(read->getValue(), expected->getValue());
        QCOMPARE(read->getValue().isNull(), expected->getValue().isNull());
        QCOMPARE(read->toString(), expected->toString());
    }

    // A number read takes its place in the object's value list and no value object of its
    // own until something asks for one.
    void readNumbersTakeNoValueObjectEach()
    {
        // Large enough for the cost of each value to outweigh the fixed cost of the object's list.
        // Each value has a type of its own, "W0" to "W1999", so none replaces another on the one
        // surface.
        const int count = 2000;
        StreamBuilder stream;
        stream.objects() << qint32(0) << qint32(6) << qint32(601) << qint32(count);
        for (int i = 0; i < count; ++i)
            stream << QStringLiteral("W%1").arg(i) << qint32(model::DataTypeDouble) << QString();
        stream << qint32(602) << qint32(count);
        for (int i = 0; i < count; ++i)
            stream << qint32(i) << qint32(3) << QVariant(i + 0.5);
        stream << qint32(7);
        const Import import = importBytes(stream.bytes());
        QCOMPARE(import.result.code, 1);
        model::Repository* repository = import.model->getRepository();
        QCOMPARE(repository->propertyCount(), count);
        // The bytes glibc's allocator has in use. Taken before and after the removal, the
        // difference is what the values held on the heap.
        const size_t before = mallinfo2().uordblks;
        QCOMPARE(repository->removeProperties(QStringLiteral("s")), count);
        const size_t after = mallinfo2().uordblks;
        // Under another allocator the figure does not move, and the test would prove nothing.
        if (before <= after)
            QSKIP("The allocator does not report the heap it hands out.");
        // 2000 values may free less than 48,000 bytes. On a 64-bit system glibc's smallest block
        // is 32 bytes, so a single allocation per value would already break the limit.
        QVERIFY2(before - after < size_t(count) * 24,
            qPrintable(QStringLiteral("%1 bytes a value").arg(double(before - after) / count)));

        // A fresh import, since the first model's values have been removed. Asking for "W7" has to
        // give a proper value object with 7 + 0.5.
        const Import again = importBytes(stream.bytes());
        const model::IProperty* value = again.model->getRepository()->getProperty(
            QStringLiteral("s"), QStringLiteral("W7"), model::DataTypeDouble);
        QVERIFY(value);
        QCOMPARE(value->getValue(), QVariant(7.5));
        // One value of the type is counted: the one just asked for, and no longer that of the
        // first import.
        QCOMPARE(value->getPropertyType()->getValueCount(), 1);
    }

    void cancelledImportHandsOnNoModel()
    {
        const auto original = zr2TestSupport::oneSurfaceModel();
        const testSupport::TempFolder folder;
        // The third argument cancels from the first query on. The file itself is good, so the
        // missing model is due to the cancelling alone.
        const Import import(
            folder.writeFile("model.zrb", fileOf(original.get(), 0)), QString(), true);
        QCOMPARE(import.result.code, 0);
        QCOMPARE(import.result.text, QStringLiteral("Import aborted!"));
        QVERIFY(import.factoryEmpty);
    }

    void missingFileIsReported()
    {
        const testSupport::TempFolder folder;
        // The folder exists and the file does not, so the failure is that of opening and comes
        // before any check of the content.
        const Import import(folder.filePath(QStringLiteral("none.zrb")));
        QCOMPARE(import.result.code, -1);
        QVERIFY(import.result.text.startsWith(QStringLiteral("Could not open file [")));
        QVERIFY(!import.model);
    }

    void writeFailureIsReportedAndCancelKeepsTheOldFile()
    {
        const auto model = zr2TestSupport::oneSurfaceModel();
        const testSupport::TempFolder folder;
        ZriWriterBinary writer;
        // A folder in the place of the file cannot be written.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("taken.zrb")));
        // A folder of that name already stands there, which makes the failure independent of the
        // rights of the user running the test.
        basic::ErrorCode result
            = writer.writeModelFile(model.get(), folder.filePath("taken.zrb"), nullptr);
        QCOMPARE(result.code, -1);
        QVERIFY(result.text.startsWith(QStringLiteral("Could not write file [")));

        // Content that no writer would produce, so any touch of the old file shows in the last
        // comparison.
        const QString path = folder.writeFile(QStringLiteral("old.zrb"), "old");
        testSupport::RecordingProgress progress;
        progress.cancelFromQuery = 0;
        // Uses the writer whose last call failed, so that failure must not hinder the next call.
        // The cancelled write must leave the target as it was, which rules out emptying the file
        // before the new content is complete.
        result = writer.writeModelFile(model.get(), path, &progress);
        QCOMPARE(result.code, 0);
        QCOMPARE(result.text, QStringLiteral("Aborted"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    // What the format cannot hold is named; a model with elements it has no record for is
    // not written at all, so that no file reads back without them.
    void losesData_data()
    {
        // A step run on a fresh model, the wording of the loss it causes, and whether the model is
        // then refused as a whole.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("lost");
        QTest::addColumn<bool>("refused");

        // The explicit Setup around each lambda is needed: a row value has to have exactly the
        // column's type, and a bare lambda has one of its own.
        QTest::newRow("nothing") << Setup([](auto*, auto*, auto&) {}) << QString() << false;
        QTest::newRow("point") << Setup([](Model* model, auto* container, auto&) {
            addElement<domainGeometry3D::ObjectPoint>(model, container, "p");
        }) << "point objects" << true;
        QTest::newRow("alignment") << Setup([](Model* model, auto* container, auto&) {
            addElement<domainGeometry3D::ObjectAlignment>(model, container, "a");
        }) << "alignments" << true;
        QTest::newRow("proxy") << Setup([](Model* model, auto* container, auto&) {
            addElement<domainGeometry3D::GeometricProxy>(model, container, "x");
        }) << "proxies" << true;
        QTest::newRow("point cloud") << Setup([](Model* model, auto* container, auto&) {
            addElement<domainLaserScan::PointCloud>(model, container, "pc")
                ->addPoint(geometry3D::Point(1, 2, 3), basic::Color3());
        }) << "point clouds" << true;
        // A loss that does not stop the writing: the container itself has a record, and just its
        // reference to "s1" is dropped.
        QTest::newRow("reference element") << Setup([](Model* model, auto* container, auto&) {
            auto* inner = addElement<domainGeometry3D::GeometricContainer>(model, container, "i");
            inner->setReference(object<domainGeometry3D::Surface>(model, "s1"));
        }) << "reference elements of containers"
                                           << false;
        // The loss comes from the options and not from the model, so losesData has to look at
        // both.
        QTest::newRow("topology") << Setup(
            [](Model* model, auto*, auto& options) { options.buildingStructureModel = model; })
                                  << "topology (height references)" << false;
        QTest::newRow("container box")
            << Setup([](auto*, auto* container, auto&) { container->setOBB(geometry3D::OBB()); })
            << "optimal boxes of containers" << false;
        // A rotation about x alone is enough for the message. One about z is carried by the
        // format, as the model with two text items shows.
        QTest::newRow("text rotation") << Setup([](Model* model, auto* container, auto&) {
            auto* text = addElement<domainGeometry3D::ObjectText>(model, container, "t");
            text->setPositions({geometry3D::Point(0, 0, 0)});
            domainGeometry3D::TextItem item;
            item.position = 0;
            item.setRotationX(0.5);
            text->addTextItem(item);
        }) << "text rotations about x and y"
                                       << false;
        QTest::newRow("outline") << Setup([](Model* model, auto* container, auto&) {
            auto* surface = addElement<domainGeometry3D::Surface>(model, container, "o");
            surface->setTriangles({geometry3D::Point(0, 0, 0), geometry3D::Point(1, 0, 0),
                                      geometry3D::Point(1, 1, 0)},
                {0, 1, 2}, {}, {0}, {{0, 1, 2}}, 1e-5);
        }) << "polygon outlines" << false;
        // No element of the model has the identifier "elsewhere", so the value has no object index
        // it could be written under.
        QTest::newRow("values of other models' objects") << Setup([](Model* model, auto*, auto&) {
            model->getRepository()->setProperty(QStringLiteral("elsewhere"),
                model::PropertyType::createTypedProperty(QStringLiteral("Extra"),
                    model::DataTypeString, model::DomainAll, QString(), false,
                    QStringLiteral("hello")));
        }) << "property values of objects outside the model"
                                                         << false;
    }

    void losesData()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, lost);
        QFETCH(bool, refused);
        const auto model = zr2TestSupport::oneSurfaceModel();
        datamodelZri::ExportOptions options;
        // Runs before the options are handed to the writer, because a setup may change them
        // through the reference.
        setup(
            model.get(), object<domainGeometry3D::GeometricContainer>(model.get(), "c1"), options);
        ZriWriterBinary writer;
        writer.setExportOptions(options);
        // Each setup causes one loss, so the list has exactly one entry, or none for the row
        // "nothing". An additional message would fail here too.
        QCOMPARE(
            writer.losesData(model.get()), lost.isEmpty() ? QStringList() : QStringList {lost});

        const testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("old.zrb"), "old");
        // Called whatever losesData has reported: the writer has to make the decision to refuse by
        // itself.
        const basic::ErrorCode result = writer.writeModelFile(model.get(), path, nullptr);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (refused) {
            QCOMPARE(result.code, -1);
            QCOMPARE(result.text,
                QStringLiteral("The model '%1' holds %2 that the zrb format cannot carry; "
                               "nothing was written.")
                    .arg(model->getName(), lost));
            // A refused write leaves the earlier file in place, just as a cancelled one does.
            QCOMPARE(file.readAll(), QByteArray("old"));
        } else {
            QCOMPARE(result.code, 1);
            // It suffices that the content changed; the bytes themselves are the matter of the
            // golden files.
            QVERIFY(file.readAll() != "old");
        }
    }
};

// The test class is defined in a source file, so the moc output for its slots is included right
// after, where the class definition is already known.
VELMAR_TEST(TestZrb)
#include "tst_zrb.moc"
