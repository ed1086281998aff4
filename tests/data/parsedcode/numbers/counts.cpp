// Counts read from a file that size an allocation, and counts that come checked.
#include <basic/filenumbers.h>

#include <QIODevice>
#include <QVector>
#include <QWidget>

#include <memory>
#include <vector>

struct Input
{
    template <typename T> bool read(T& value) { return basic::readPlainValue(*stream, value); }
    int readSize() { return basic::plainInteger(line); }
    bool readCount(qint32& count)
    {
        read(count);
        return count >= 0;
    }
    QDataStream* stream;
    QString line;
};

struct Header
{
    qint32 vertices = 0;
    qint32 faces = 0;
};

void readAtOnce(const QString& text)
{
    QVector<double> values;
    values.reserve(basic::plainInteger(text)); // expect: QVector::reserve sized by a plain read
}

// A window laid out from a peer's numbers allocates nothing they could make huge.
void placeWindow(QWidget& window, const QString& width, const QString& height)
{
    window.resize(basic::plainInteger(width), basic::plainInteger(height));
}

void readTwoLinesAbove(QDataStream& stream)
{
    qint32 n = 0;
    basic::readPlain(stream, n);
    QVector<float> values;
    values.resize(n); // expect: QVector::resize sized by a plain read
}

void readThroughArithmetic(const QStringList& words)
{
    const int points = basic::plainInteger(words.value(0));
    int values = 0;
    values = points * 3 + 1;
    std::vector<double> coordinates(values); // expect: vector(n) sized by a plain read
    auto* indices = new int[points]; // expect: new[] sized by a plain read
    delete[] indices;
    QByteArray bytes(points, '\0'); // expect: QByteArray(n) sized by a plain read
    std::unique_ptr<char[]> buffer(new char[values]); // expect: new[] sized by a plain read
    auto block = std::make_unique<char[]>(points); // expect: make_unique sized by a plain read
}

void readThroughHelpers(Input& input, QIODevice& device)
{
    qint32 length = 0;
    input.read(length);
    const QByteArray block = device.read(length); // expect: QIODevice::read sized by a plain read
    QVector<int> items;
    items.fill(0, input.readSize()); // expect: QVector::fill sized by a plain read
    qint32 count = 0;
    if (input.readCount(count))
        items.reserve(count); // expect: QVector::reserve sized by a plain read
}

void readHeader(QDataStream& stream)
{
    Header header;
    basic::readPlainValues(stream, header.vertices, header.faces);
    QVector<int> faces;
    faces.reserve(header.faces); // expect: QVector::reserve sized by a plain read
}

// Counts held to a bound, sizes from the program itself, and plain numbers that size nothing.
void readChecked(QDataStream& stream, const QString& text, qint64 bytesLeft)
{
    QVector<double> values;
    if (const auto count = basic::readCount<qint32>(stream, bytesLeft / 8))
        values.reserve(count->toInt());
    qint32 n = 0;
    basic::readPlain(stream, n);
    if (const auto count = basic::fileCount(n, bytesLeft / 12))
        values.resize(count->value() * 3);
    const int colour = basic::plainInteger(text, nullptr, 16);
    QVector<int> palette(256, colour);
    palette.fill(colour);
    values.resize(palette.size());
    QByteArray copy(16, char(colour));
    Q_UNUSED(copy);
    const auto kept = std::make_unique<QVector<int>>(1, colour);
    Q_UNUSED(kept);
}

// A table of the caller's type, its reserve unresolved until the template is used.
template <typename Table> void readTable(const QByteArray& bytes, Table& table)
{
    const qint32 count = basic::plainFromBigEndian<qint32>(bytes.constData());
    table.reserve(count); // expect: reserve sized by a plain read
}
