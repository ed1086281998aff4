/*
 * Parses a W3D stream that arrives in pieces of any size. ParseBuffer adds a piece to one buffer,
 * inflating it first while the compressed part lasts, and parseOpcodes then takes opcode after
 * opcode: the registered handler reads the payload through a BPayloadReader, and its Execute runs
 * when the record is whole. A record cut off by the end of the buffer gives TK_Pending and is read
 * again later from its first byte, so a Read method has to bear being repeated. OpenStream readies
 * the object for another stream, and CloseStream tells whether the end was reached.
 */
#include "w3dtoolkit.h"

#include "w3dedgebreaker.h"

#include <basic/filenumbers.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <zlib.h>

namespace {

// The header ";; HSF V10.00 " and the one byte that closes it (a newline, or a NUL as some
// writers put it).
constexpr char headerStart[] = ";; HSF V";
// The 8 characters of headerStart, 5 of the version, a space and the closing byte: 8 + 5 + 1 + 1 =
// 15.
constexpr int headerLength = 15;

// Compacting the buffer of delivered bytes once this much of it was handled.
constexpr int compactAt = 1 << 20;

QString opcodeName(unsigned char opcode)
{
    // Printable ASCII is shown in quotes, as 'R'; other values as two hex digits, as 0x05.
    return opcode >= 0x20 && opcode < 0x7f
        ? QStringLiteral("'%1'").arg(QChar(opcode))
        : QStringLiteral("0x%1").arg(int(opcode), 2, 16, QLatin1Char('0'));
}

} // namespace

// Tests whether count more bytes are there, without moving. When they are not, m_needed gets the
// buffer size at which the read can go on: at position 40 of 45 bytes, a request for 12 sets it to
// 52. A negative count fails and sets no such size.
bool BPayloadReader::take(qint64 count)
{
    if (count < 0)
        return false;
    if (qint64(m_data.size()) - m_position < count) {
        m_needed = qint64(m_position) + count;
        return false;
    }
    return true;
}

bool BPayloadReader::u8(unsigned char& value)
{
    if (!take(1))
        return false;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    value = static_cast<unsigned char>(m_data.at(m_position++));
    return true;
}

bool BPayloadReader::u16(quint16& value)
{
    if (!take(2))
        return false;
    value = basic::plainFromLittleEndian<quint16>(m_data.constData() + m_position);
    m_position += 2;
    return true;
}

bool BPayloadReader::u32(quint32& value)
{
    if (!take(4))
        return false;
    value = basic::plainFromLittleEndian<quint32>(m_data.constData() + m_position);
    m_position += 4;
    return true;
}

bool BPayloadReader::i32(qint32& value)
{
    quint32 bits = 0;
    if (!u32(bits))
        return false;
    value = static_cast<qint32>(bits);
    return true;
}

bool BPayloadReader::f32(float& value)
{
    quint32 bits = 0;
    if (!u32(bits))
        return false;
    value = basic::plainFromBits<float>(bits);
    return true;
}

bool BPayloadReader::floats(float* values, int count)
{
    if (!expect(count, 4))
        return false;
    // The results of f32 need no check, as expect has already found all 4 * count bytes.
    for (int i = 0; i < count; ++i)
        f32(values[i]);
    return true;
}

bool BPayloadReader::skip(qint64 count)
{
    if (!take(count))
        return false;
    m_position += int(count);
    return true;
}

bool BPayloadReader::bytes(int count, const char*& data)
{
    if (!take(count))
        return false;
    // Points into the reader's own bytes and copies nothing, so it must not be used after that
    // buffer changes.
    data = m_data.constData() + m_position;
    m_position += count;
    return true;
}

// Checks that count items of size bytes are there before the caller allocates for them, and does
// not move the position. The bound on count comes first so that the product cannot overflow: with
// size 4, more than 536870912 items are refused. A count taken from the stream thus cannot ask for
// more memory than the delivered bytes justify.
std::optional<basic::FileCount> BPayloadReader::expect(qint64 count, qint64 size)
{
    if (count < 0 || count > (qint64(1) << 31) / size || !take(count * size))
        return std::nullopt;
    return basic::fileCount(count, (qint64(m_data.size()) - m_position) / size);
}

bool BPayloadReader::text(int length, QString& value)
{
    if (!take(length))
        return false;
    value = QString::fromLatin1(m_data.constData() + m_position, length);
    m_position += length;
    return true;
}

bool BPayloadReader::shortText(QString& value)
{
    unsigned char length = 0;
    return u8(length) && text(length, value);
}

bool BPayloadReader::line(QString& value)
{
    const int end = m_data.indexOf('\n', m_position);
    if (end < 0) {
        // The length of the line is unknown, so one more byte is reason enough to try again.
        m_needed = qint64(m_data.size()) + 1;
        return false;
    }
    value = QString::fromLatin1(m_data.constData() + m_position, end - m_position);
    m_position = end + 1;
    return true;
}

bool BPayloadReader::mask(quint32& value, int& count)
{
    unsigned char byte = 0;
    if (!u8(byte))
        return false;
    // The top bit of a byte says that another follows, up to four. These bits stay in the value:
    // 0x81, 0x02 gives 0x0281 and a count of 2. The count matters to callers that have to pass
    // over a value of the same width.
    value = byte;
    count = 1;
    while ((byte & 0x80) && count < 4) {
        if (!u8(byte))
            return false;
        value |= quint32(byte) << (8 * count);
        ++count;
    }
    return true;
}

BBaseOpcodeHandler::~BBaseOpcodeHandler() = default;

// A class that overrides Read alone thereby passes over its record: the payload is consumed and
// nothing is built.
TK_Status BBaseOpcodeHandler::Execute(BStreamFileToolkit&)
{
    return TK_Normal;
}

namespace {

// A read that ran out of delivered bytes waits for more; nothing else fails here.
TK_Status pending(bool ok)
{
    return ok ? TK_Normal : TK_Pending;
}

// A colour value of the stream: one byte per channel, 0 to 255.
bool readRgb(BPayloadReader& payload, float* rgb)
{
    for (int i = 0; i < 3; ++i) {
        unsigned char value = 0;
        if (!payload.u8(value))
            return false;
        rgb[i] = float(value) / 255.0f;
    }
    return true;
}

// A colour channel: a zero length and an RGB value, or a name of that length.
bool readChannel(BPayloadReader& payload, float* rgb, QString& name)
{
    unsigned char length = 0;
    if (!payload.u8(length))
        return false;
    // An empty name afterwards tells the caller that the channel came as an RGB value; with a
    // name, rgb is left untouched.
    name.clear();
    return length == 0 ? readRgb(payload, rgb) : payload.text(length, name);
}

// A text with a short length in front, or a long one after the short 65535.
bool readLongText(BPayloadReader& payload, QString& value)
{
    quint16 length = 0;
    if (!payload.u16(length))
        return false;
    // 65535 is no length itself but announces a 32-bit one, so a text of exactly 65535 bytes needs
    // the long form too.
    qint32 count = length;
    if (length == 65535 && !payload.i32(count))
        return false;
    return payload.expect(count, 1) && payload.text(count, value);
}

} // namespace

TK_Status TK_File_Info::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return pending(payload.u32(m_flags));
}

TK_Status TK_Comment::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return pending(payload.line(m_comment));
}

TK_Status TK_Open_Segment::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return pending(payload.shortText(m_name));
}

TK_Status TK_Close_Segment::Read(BStreamFileToolkit&, BPayloadReader&)
{
    return TK_Normal;
}

TK_Status TK_Referenced_Segment::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    // A zero length is followed by the real length, the name and a condition.
    unsigned char length = 0;
    if (!payload.u8(length))
        return TK_Pending;
    // Set for both layouts. The condition of the longer one is read to get past it and then
    // dropped.
    m_follow = true;
    if (length != 0)
        return pending(payload.text(length, m_path));
    QString condition;
    return pending(payload.shortText(m_path) && payload.shortText(condition));
}

TK_Status TK_Matrix::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    // Three columns of the four rows; the fourth column is 0, 0, 0, 1.
    float values[12];
    if (!payload.floats(values, 12))
        return TK_Pending;
    // Widens rows of three to rows of four: the translation in values[9] to values[11] goes to
    // m_matrix[12] to m_matrix[14], the row-vector layout that W3DSegment::setMatrix expects.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            m_matrix[4 * row + column] = values[3 * row + column];
        m_matrix[4 * row + 3] = row == 3 ? 1.0f : 0.0f;
    }
    return TK_Normal;
}

TK_Status TK_Texture::Read(BStreamFileToolkit& tk, BPayloadReader& payload)
{
    quint16 options = 0;
    if (!payload.shortText(m_name) || !payload.shortText(m_image) || !payload.u16(options))
        return TK_Pending;
    m_flags = options;
    // One byte each for the options up to the layout, in bit order, then the value scale and
    // the transform segment.
    for (int bit = 0; bit < 10; ++bit) {
        // A clear bit has no byte in the stream. Bits 2 and 9 are the ones whose byte is kept; the
        // others are read so that the position stays right.
        if (!(options & (1 << bit)))
            continue;
        unsigned char value = 0;
        if (!payload.u8(value))
            return TK_Pending;
        if (bit == 2)
            m_interpolation = value;
        else if (bit == 9)
            m_layout = value;
    }
    if (options & 0x400) {
        unsigned char scale[2];
        if (!payload.u8(scale[0]) || !payload.u8(scale[1]))
            return TK_Pending;
        m_scale[0] = scale[0];
        m_scale[1] = scale[1];
    }
    QString transform;
    if ((options & 0x800) && !payload.shortText(transform))
        return TK_Pending;
    // These options would add data of a length not known here, and without it the next opcode
    // cannot be found, so the stream stops.
    if (options & 0xF000) {
        tk.SetErrorText(QStringLiteral("texture options 0x%1 are not read").arg(options, 0, 16));
        return TK_Error;
    }
    return TK_Normal;
}

TK_Status TK_User_Options::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return pending(readLongText(payload, m_options));
}

TK_Status TK_Rendering_Options::Read(BStreamFileToolkit& tk, BPayloadReader&)
{
    // Nothing of the payload is read, so its end is unknown and the stream cannot go on. Execute
    // is not reached for this opcode.
    tk.SetErrorText(QStringLiteral("rendering options (opcode 'R') are not read"));
    return TK_Error;
}

TK_Status TK_Color_RGB::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    int count = 0;
    // The operands run left to right, which is the order of the bytes in the stream: the mask
    // first, then the colour.
    return pending(payload.mask(m_mask, count) && readRgb(payload, m_rgb));
}

TK_Status TK_Color::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    m_diffuseName.clear();
    int count = 0;
    unsigned char low = 0;
    if (!payload.mask(m_mask, count) || !payload.u8(low))
        return TK_Pending;
    // The top bit of the low byte is a continuation mark and is taken out of the channels. With
    // 0x81 and then 0x02, m_channels becomes 0x0201. The channels after it are read in a fixed
    // order, which must not change.
    m_channels = low & 0x7F;
    if (low & 0x80) {
        unsigned char high = 0;
        if (!payload.u8(high))
            return TK_Pending;
        m_channels |= quint32(high) << 8;
    }
    float rgb[3] = {0, 0, 0};
    QString name;
    if (m_channels & Diffuse) {
        if (!readChannel(payload, m_diffuse, name))
            return TK_Pending;
        if (!name.isEmpty()) {
            // "texture (r=0.5 g=0.6 b=0.7)": the texture and the colour it stands for.
            const int open = name.lastIndexOf(QStringLiteral(" (r="));
            // An opening at 0 would leave an empty texture name, so it has to be greater. For
            // "wood (r=0.5 g=0.6 b=0.7)", of 24 characters, open is 4 and mid(6, 17) yields the
            // three parts, each cut after its equals sign. A name without this ending is kept
            // whole, and m_diffuse stays as it was.
            if (open > 0 && name.endsWith(QLatin1Char(')'))) {
                const QStringList parts = name.mid(open + 2, name.size() - open - 3)
                                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (int i = 0; i < 3 && i < parts.size(); ++i)
                    m_diffuse[i] = basic::plainFloat(parts.at(i).section(QLatin1Char('='), 1));
                name = name.left(open);
            }
            m_diffuseName = name;
        }
    }
    if ((m_channels & Specular) && !readChannel(payload, m_specular, name))
        return TK_Pending;
    // Mirror, emission, index, environment and bump go into locals that nobody uses: reading them
    // is what brings the position to the next channel. Names of channels other than diffuse are
    // dropped as well.
    if ((m_channels & Mirror) && !readChannel(payload, rgb, name))
        return TK_Pending;
    if ((m_channels & Transmission) && !readChannel(payload, m_transmission, name))
        return TK_Pending;
    if ((m_channels & Emission) && !readChannel(payload, rgb, name))
        return TK_Pending;
    if ((m_channels & Gloss) && !payload.f32(m_gloss))
        return TK_Pending;
    float index = 0;
    if ((m_channels & Index) && !payload.f32(index))
        return TK_Pending;
    if ((m_channels & Environment) && !readChannel(payload, rgb, name))
        return TK_Pending;
    if ((m_channels & Bump) && !readChannel(payload, rgb, name))
        return TK_Pending;
    return TK_Normal;
}

TK_Status W3D_Image::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    // The image's name, its two sizes and its format; its pixels are a resource of the package.
    qint32 width = 0;
    qint32 height = 0;
    unsigned char format = 0;
    return pending(payload.shortText(m_name) && payload.i32(width) && payload.i32(height)
        && payload.u8(format));
}

QString TK_Shell::encodingName(int encoding)
{
    switch (encoding) {
    case Plain:
        return QStringLiteral("plain");
    case Edgebreaker:
        return QStringLiteral("edgebreaker");
    case EdgebreakerQuantizedPoints:
        return QStringLiteral("edgebreaker with quantized points");
    case EdgebreakerOtherLayout:
        return QStringLiteral("edgebreaker of another layout");
    case QuantizedPoints:
        return QStringLiteral("quantized");
    case CompressedFaceList:
        return QStringLiteral("compressed faces");
    case Bounding:
        return QStringLiteral("bounding box only");
    case Empty:
        return QStringLiteral("empty");
    // An encoding without a name gives a null string, not an error.
    default:
        return QString();
    }
}

TK_Status TK_Shell::readOptionals(BStreamFileToolkit& tk, BPayloadReader& payload, int pointCount)
{
    // The attributes are a list of their own inside the shell record: a byte says what follows,
    // and 0x00 ends the list. Those bytes are separate from the opcodes of the stream.
    for (;;) {
        unsigned char opcode = 0;
        if (!payload.u8(opcode))
            return TK_Pending;
        switch (opcode) {
        case 0x00:
            return TK_Normal;
        case 0x03: {
            // Vertex parameters, quantized: a scheme, their box, the bits of a sample and the
            // packed samples. They are passed over.
            unsigned char scheme = 0;
            float box[6];
            unsigned char bits = 0;
            qint32 length = 0;
            if (!payload.u8(scheme) || !payload.floats(box, 6) || !payload.u8(bits)
                || !payload.i32(length))
                return TK_Pending;
            // The sign is tested here because skip fails on a negative length just as it does on
            // missing bytes, and that would be taken for a record still to be completed.
            if (length < 0) {
                tk.SetErrorText(QStringLiteral("shell parameters of %1 bytes").arg(length));
                return TK_Error;
            }
            if (!payload.skip(length))
                return TK_Pending;
            break;
        }
        case 0x1B: {
            // Vertex parameters as floats: the width, then width values per point.
            unsigned char width = 0;
            if (!payload.u8(width))
                return TK_Pending;
            if (width < 2 || width > 3) {
                tk.SetErrorText(QStringLiteral("shell parameters of width %1").arg(width));
                return TK_Error;
            }
            // Multiplied in 64 bits, since width times pointCount can pass the range of an int.
            // For 100 points of width 2, 200 floats or 800 bytes have to be there before the array
            // is resized.
            const auto values = payload.expect(qint64(width) * pointCount, 4);
            if (!values)
                return TK_Pending;
            m_parameterWidth = width;
            m_parameters.resize(values->toInt());
            payload.floats(m_parameters.data(), m_parameters.size());
            break;
        }
        // An unknown attribute has no known length, so the rest of the shell cannot be found and
        // the stream stops.
        default:
            tk.SetErrorText(
                QStringLiteral("shell attribute 0x%1 is not read").arg(int(opcode), 2, 16));
            return TK_Error;
        }
    }
}

QString TK_Shell::EncodingText() const
{
    return m_encoding == EdgebreakerOtherLayout
        ? QStringLiteral("%1 (%2)").arg(encodingName(m_encoding), m_unreadLayout)
        : encodingName(m_encoding);
}

TK_Status TK_Shell::readEdgebreaker(BStreamFileToolkit& tk, BPayloadReader& payload, bool optionals)
{
    // The edgebreaker block (its length first; its header counts the points), the points as
    // floats when the scheme byte's bit 4 says so, then the attributes. The block is decoded once
    // all of the shell has come.
    unsigned char scheme = 0;
    qint32 length = 0;
    if (!payload.u8(scheme) || !payload.i32(length))
        return TK_Pending;
    const char* block = nullptr;
    // A negative length leaves block null, which makes the point count -1 below and ends in an
    // error instead of a wait for bytes that cannot come.
    if (length >= 0 && !payload.bytes(length, block))
        return TK_Pending;
    const qint32 pointCount = block ? W3DEdgebreaker::headerPointCount(block, length) : -1;
    if (pointCount < 0) {
        tk.SetErrorText(QStringLiteral("edgebreaker block of %1 bytes").arg(length));
        return TK_Error;
    }
    const bool floatPoints = (scheme & 4) != 0;
    if (floatPoints) {
        const auto coordinates = payload.expect(qint64(pointCount) * 3, 4);
        if (!coordinates)
            return TK_Pending;
        m_points.resize(coordinates->toInt());
        payload.floats(m_points.data(), m_points.size());
    }
    if (optionals) {
        // The attributes come before the decoding because Read starts over after each TK_Pending;
        // decoding earlier would repeat that work with every piece delivered.
        const TK_Status status = readOptionals(tk, payload, pointCount);
        if (status != TK_Normal)
            return status;
    }
    // The record has been read to its end, so the stream can go on. The shell just has no points
    // and faces, and m_encoding says why.
    if (!floatPoints) {
        m_encoding = EdgebreakerQuantizedPoints;
        m_points.clear();
        return TK_Normal;
    }
    W3DEdgebreaker decoder;
    switch (decoder.decode(block, length, pointCount)) {
    case W3DEdgebreaker::Decoded:
        m_encoding = Edgebreaker;
        m_faces = decoder.faces();
        return TK_Normal;
    // A layout the decoder does not know costs this one shell, not the stream: TK_Normal is
    // returned with the points cleared, and the reason is kept for EncodingText. Damaged data, in
    // contrast, stops the stream below.
    case W3DEdgebreaker::Unread:
        m_encoding = EdgebreakerOtherLayout;
        m_unreadLayout = decoder.reason();
        m_points.clear();
        return TK_Normal;
    case W3DEdgebreaker::Damaged:
        break;
    }
    tk.SetErrorText(decoder.reason());
    return TK_Error;
}

TK_Status TK_Shell::Read(BStreamFileToolkit& tk, BPayloadReader& payload)
{
    // One handler object serves all shells of the stream, and Read may run several times for the
    // same shell, so what an earlier run left must go first.
    m_points.clear();
    m_faces.clear();
    m_colors.clear();
    m_parameters.clear();
    m_parameterWidth = 0;
    m_encoding = Plain;
    m_unreadLayout.clear();
    unsigned char suboptions = 0;
    quint16 suboptions2 = 0;
    qint32 index = 0;
    unsigned char lod = 0;
    if (!payload.u8(suboptions))
        return TK_Pending;
    // Without Expanded, suboptions2 stays 0 and the tests on it below fail.
    if ((suboptions & Expanded) && !payload.u16(suboptions2))
        return TK_Pending;
    if (suboptions2 & 0x0001) {
        tk.SetErrorText(QStringLiteral("shell collections are not read"));
        return TK_Error;
    }
    // A first pass has no index in the stream. The index is read into a local to get past it, as
    // is the level after it.
    if (!(suboptions & FirstPass) && !payload.i32(index))
        return TK_Pending;
    if (!payload.u8(lod))
        return TK_Pending;
    // An empty shell ends after the level byte, so this has to be tested before any of the
    // geometry is read.
    if (suboptions2 & 0x0002) {
        m_encoding = Empty;
        return TK_Normal;
    }
    if (suboptions & BoundingOnly) {
        float box[6];
        m_encoding = Bounding;
        return pending(payload.floats(box, 6));
    }
    // Tested before the two other compressions, since this block has its own layout for points and
    // faces and the flags below do not apply to it.
    if (suboptions & ConnectivityCompression)
        return readEdgebreaker(tk, payload, suboptions & HasOptionals);
    // The length of this data is not worked out here, so the next opcode cannot be found. The
    // encoding is set for the report before the stream stops.
    if (suboptions & CompressedPoints) {
        m_encoding = QuantizedPoints;
        tk.SetErrorText(QStringLiteral("quantized shell points cannot be passed over"));
        return TK_Error;
    }
    if (suboptions & CompressedFaces) {
        m_encoding = CompressedFaceList;
        tk.SetErrorText(QStringLiteral("compressed shell faces cannot be passed over"));
        return TK_Error;
    }
    qint32 pointCount = 0;
    if (!payload.i32(pointCount))
        return TK_Pending;
    if (pointCount < 0) {
        tk.SetErrorText(QStringLiteral("shell with %1 points").arg(pointCount));
        return TK_Error;
    }
    // Three floats of 4 bytes per point; the product is formed in 64 bits so that a large count
    // cannot wrap round.
    const auto coordinates = payload.expect(qint64(pointCount) * 3, 4);
    if (!coordinates)
        return TK_Pending;
    m_points.resize(coordinates->toInt());
    payload.floats(m_points.data(), m_points.size());
    qint32 faceLength = 0;
    if (!payload.i32(faceLength))
        return TK_Pending;
    if (faceLength < 0) {
        tk.SetErrorText(QStringLiteral("shell face list of %1 values").arg(faceLength));
        return TK_Error;
    }
    const auto faceValues = payload.expect(faceLength, 4);
    if (!faceValues)
        return TK_Pending;
    // The size was confirmed by expect, so the reads below cannot run short.
    QVector<qint32> list(faceValues->toInt());
    for (qint32& value : list)
        payload.i32(value);
    if (suboptions & Tristrips) {
        // Strips of a count and that many points: every three consecutive points a triangle,
        // turned every second time.
        for (int at = 0; at < list.size();) {
            const int count = list.at(at);
            // The strip has to fit into what is left of the list after its count. This also guards
            // the at(...) calls below; a strip of fewer than three points is allowed and yields no
            // triangle.
            if (count < 0 || count > list.size() - at - 1) {
                tk.SetErrorText(QStringLiteral("triangle strip of %1 points").arg(count));
                return TK_Error;
            }
            for (int k = 0; k + 2 < count; ++k) {
                const int a = list.at(at + 1 + k);
                const int b = list.at(at + 2 + k);
                const int c = list.at(at + 3 + k);
                // Swapping the first two points on odd k keeps the winding the same along the
                // strip. The strip 4, 10, 11, 12, 13 gives 3, 10, 11, 12 and 3, 12, 11, 13.
                m_faces << 3 << (k % 2 ? b : a) << (k % 2 ? a : b) << c;
            }
            at += count + 1;
        }
    } else {
        // Without strips the list is taken over as it came from the stream.
        m_faces = list;
    }
    if (suboptions & HasOptionals)
        return readOptionals(tk, payload, pointCount);
    return TK_Normal;
}

TK_Status TK_Tag::Read(BStreamFileToolkit&, BPayloadReader&)
{
    return TK_Normal;
}

TK_Status TK_Cylinder::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return pending(payload.floats(m_axis, 6) && payload.f32(m_radius) && payload.u8(m_caps));
}

TK_Status TK_Sphere::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    unsigned char options = 0;
    if (!payload.u8(options) || !payload.floats(m_center, 3) || !payload.f32(m_radius))
        return TK_Pending;
    // With this bit the stream holds no axes, and the y axis and the x axis stand in for them;
    // otherwise both follow as three floats each.
    if (options & 1) {
        const float axis[3] = {0, 1, 0};
        const float ortho[3] = {1, 0, 0};
        std::copy(axis, axis + 3, m_axis);
        std::copy(ortho, ortho + 3, m_ortho);
        return TK_Normal;
    }
    return pending(payload.floats(m_axis, 3) && payload.floats(m_ortho, 3));
}

TK_Status TK_Circle::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    if (!payload.floats(m_start, 3) || !payload.floats(m_middle, 3) || !payload.floats(m_end, 3))
        return TK_Pending;
    m_hasCenter = false;
    // The centre of the circle through the three points and, for a full circle, the point a
    // quarter turn after the start.
    double a[3];
    double b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = double(m_middle[i]) - double(m_start[i]);
        b[i] = double(m_end[i]) - double(m_start[i]);
    }
    // The normal of the circle's plane, a x b. Its length is twice the area of the triangle of the
    // three points, so it vanishes when they lie on one line or coincide.
    const double n[3]
        = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // Written as a negation so that a NaN is caught as well. Without a circle the record still
    // counts as read; m_hasCenter stays false, and m_center then holds nothing of use.
    if (!(nn > 1e-24))
        return TK_Normal;
    const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2];
    const double bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    // centre = start + ((|a|^2 b - |b|^2 a) x n) / (2 |n|^2)
    double w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = aa * b[i] - bb * a[i];
    // For start (1,0,0), middle (-1,0,0) and end (0,-1,0), n is (0,0,2), nn is 4 and w is
    // (0,-4,0). That makes c (-8,0,0), and the centre's x is 1 - 8 / (2 * 4) = 0.
    const double c[3]
        = {w[1] * n[2] - w[2] * n[1], w[2] * n[0] - w[0] * n[2], w[0] * n[1] - w[1] * n[0]};
    double u[3];
    for (int i = 0; i < 3; ++i) {
        m_center[i] = float(double(m_start[i]) + c[i] / (2.0 * nn));
        u[i] = double(m_start[i]) - double(m_center[i]);
    }
    m_hasCenter = true;
    // Arcs and chords keep the middle point of the stream, as it tells which way round they run.
    if (Opcode() != TKE_Circle)
        return TK_Normal;
    const double length = std::sqrt(nn);
    // n is at right angles to u, so n x u divided by |n| is u turned by 90 degrees, with the
    // length of the radius. In the example above u is (1,0,0) and v is (0,1,0), so m_middle
    // changes from (-1,0,0) to (0,1,0).
    const double v[3] = {(n[1] * u[2] - n[2] * u[1]) / length, (n[2] * u[0] - n[0] * u[2]) / length,
        (n[0] * u[1] - n[1] * u[0]) / length};
    for (int i = 0; i < 3; ++i)
        m_middle[i] = float(double(m_center[i]) + v[i]);
    return TK_Normal;
}

TK_Status TK_Line::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return pending(payload.floats(m_points, 6));
}

TK_Status TK_Polypoint::Read(BStreamFileToolkit& tk, BPayloadReader& payload)
{
    qint32 count = 0;
    if (!payload.i32(count))
        return TK_Pending;
    if (count < 0) {
        tk.SetErrorText(QStringLiteral("polyline of %1 points").arg(count));
        return TK_Error;
    }
    // Checked before the resize, so a count that does not match the delivered bytes cannot cause a
    // large allocation.
    const auto coordinates = payload.expect(qint64(count) * 3, 4);
    if (!coordinates)
        return TK_Pending;
    m_points.resize(coordinates->toInt());
    payload.floats(m_points.data(), m_points.size());
    return TK_Normal;
}

TK_Status TK_Ellipse::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    if (!payload.floats(m_center, 3) || !payload.floats(m_major, 3) || !payload.floats(m_minor, 3))
        return TK_Pending;
    // Start and end limits are in the stream for the arc only; reading them for a full ellipse
    // would eat into the next opcode.
    if (Opcode() == TKE_Elliptical_Arc && !payload.floats(m_limits, 2))
        return TK_Pending;
    return TK_Normal;
}

// Works out the length of records that the import has no use for. The values are not kept, but a
// length that is wrong by one byte would make the next opcode wrong, so the optional parts have to
// be followed exactly.
TK_Status TK_Passed_Over::Read(BStreamFileToolkit& tk, BPayloadReader& payload)
{
    switch (Opcode()) {
    case TKE_View:
    case TKE_Camera: {
        // Projection, position, target, up vector, field; the oblique angles and the near limit
        // when the projection says so; a view has its name last.
        unsigned char projection = 0;
        float values[11];
        if (!payload.u8(projection) || !payload.floats(values, 11))
            return TK_Pending;
        // Each of the bits 4, 8 and 16 stands for one more float: a projection byte with 4 and 16
        // set means 8 more bytes.
        const int extra
            = ((projection & 4) ? 1 : 0) + ((projection & 8) ? 1 : 0) + ((projection & 16) ? 1 : 0);
        if (!payload.skip(4 * extra))
            return TK_Pending;
        QString name;
        return pending(Opcode() == TKE_Camera || payload.shortText(name));
    }
    case TKE_Bounding:
    case TKE_Bounding_Info: {
        unsigned char type = 0;
        if (!payload.u8(type))
            return TK_Pending;
        if (type > 1) {
            tk.SetErrorText(QStringLiteral("bounding volume of type %1").arg(type));
            return TK_Error;
        }
        // Six floats for type 0 and four for type 1.
        return pending(payload.skip(type == 0 ? 24 : 16));
    }
    case TKE_Heuristics:
        // A mask and a value of two bytes each.
        return pending(payload.skip(4));
    case TKE_Line_Weight:
    case TKE_Edge_Weight: {
        float weight = 0;
        if (!payload.f32(weight))
            return TK_Pending;
        // A weight below 0 is followed by one more byte.
        return pending(weight >= 0 || payload.skip(1));
    }
    case TKE_Visibility: {
        // A mask and a value of as many bytes.
        quint32 mask = 0;
        int count = 0;
        return pending(payload.mask(mask, count) && payload.skip(count));
    }
    case TKE_NURBS_Curve: {
        // Options, degree, the control points, then weights, knots, start and end as the
        // options say.
        unsigned char options = 0;
        unsigned char degree = 0;
        qint32 count = 0;
        if (!payload.u8(options) || !payload.u8(degree) || !payload.i32(count))
            return TK_Pending;
        if (count < 0) {
            tk.SetErrorText(QStringLiteral("NURBS curve of %1 control points").arg(count));
            return TK_Error;
        }
        // Counted in floats and in 64 bits. Four control points of degree 3 with weights and knots
        // (options 3) give 12 + 4 + 8 = 24 values, which is 96 bytes.
        qint64 values = qint64(count) * 3;
        if (options & 1)
            values += count;
        if (options & 2)
            values += qint64(count) + degree + 1;
        values += ((options & 4) ? 1 : 0) + ((options & 8) ? 1 : 0);
        return pending(payload.expect(values, 4) && payload.skip(values * 4));
    }
    default:
        return TK_Normal;
    }
}

TK_Status TK_Passed_Over::Execute(BStreamFileToolkit& tk)
{
    // Of the opcodes passed over, the NURBS curve is the one that drops visible geometry, so it is
    // counted; the others pass silently.
    if (Opcode() == TKE_NURBS_Curve)
        tk.CountPassedOverGeometry(QStringLiteral("NURBS curves"));
    return TK_Normal;
}

// Fills the table with handlers that read their record and, with the Execute of the base class,
// mostly build nothing. An opcode the caller does not replace is thus still passed over correctly,
// while one without an entry stops the stream.
BStreamFileToolkit::BStreamFileToolkit()
{
    SetOpcodeHandler(TKE_Comment, new TK_Comment);
    SetOpcodeHandler(TKE_File_Info, new TK_File_Info);
    SetOpcodeHandler(TKE_Open_Segment, new TK_Open_Segment);
    SetOpcodeHandler(TKE_Close_Segment, new TK_Close_Segment);
    SetOpcodeHandler(TKE_Include_Segment, new TK_Referenced_Segment(TKE_Include_Segment));
    SetOpcodeHandler(TKE_Style_Segment, new TK_Referenced_Segment(TKE_Style_Segment));
    SetOpcodeHandler(TKE_Modelling_Matrix, new TK_Matrix(TKE_Modelling_Matrix));
    SetOpcodeHandler(TKE_Texture_Matrix, new TK_Matrix(TKE_Texture_Matrix));
    SetOpcodeHandler(TKE_Texture, new TK_Texture);
    SetOpcodeHandler(TKE_User_Options, new TK_User_Options);
    SetOpcodeHandler(TKE_Rendering_Options, new TK_Rendering_Options);
    SetOpcodeHandler(TKE_Color_RGB, new TK_Color_RGB);
    SetOpcodeHandler(TKE_Color, new TK_Color);
    SetOpcodeHandler(TKE_Image, new W3D_Image);
    SetOpcodeHandler(TKE_Shell, new TK_Shell);
    SetOpcodeHandler(TKE_Tag, new TK_Tag);
    SetOpcodeHandler(TKE_Cylinder, new TK_Cylinder);
    SetOpcodeHandler(TKE_Sphere, new TK_Sphere);
    for (unsigned char opcode : {TKE_Circle, TKE_Circular_Arc, TKE_Circular_Chord})
        SetOpcodeHandler(opcode, new TK_Circle(opcode));
    SetOpcodeHandler(TKE_Line, new TK_Line);
    SetOpcodeHandler(TKE_Polyline, new TK_Polypoint(TKE_Polyline));
    SetOpcodeHandler(TKE_Polygon, new TK_Polypoint(TKE_Polygon));
    SetOpcodeHandler(TKE_Ellipse, new TK_Ellipse(TKE_Ellipse));
    SetOpcodeHandler(TKE_Elliptical_Arc, new TK_Ellipse(TKE_Elliptical_Arc));
    for (unsigned char opcode : {TKE_NURBS_Curve, TKE_View, TKE_Camera, TKE_Bounding,
             TKE_Bounding_Info, TKE_Heuristics, TKE_Visibility, TKE_Line_Weight, TKE_Edge_Weight})
        SetOpcodeHandler(opcode, new TK_Passed_Over(opcode));
}

BStreamFileToolkit::~BStreamFileToolkit()
{
    // Frees the buffers zlib allocated for itself; deleting the structure alone would leak them.
    if (m_zlib)
        inflateEnd(m_zlib.get());
}

void BStreamFileToolkit::SetOpcodeHandler(unsigned char opcode, BBaseOpcodeHandler* handler)
{
    // Takes ownership and deletes the handler held for this opcode before. A handler therefore
    // must not replace its own entry while its Read or Execute is running.
    m_handlers[opcode].reset(handler);
}

// Puts the stream state back to its start so that the toolkit can be used again. The registered
// handlers stay, with whatever fields their last record left.
void BStreamFileToolkit::OpenStream()
{
    if (m_zlib)
        inflateEnd(m_zlib.get());
    m_zlib.reset();
    m_data.clear();
    m_position = 0;
    m_base = 0;
    m_needed = 0;
    m_headerRead = false;
    m_compressed = false;
    m_inflated = 0;
    m_records = 0;
    m_version = 0;
    m_complete = false;
    m_error.clear();
    m_stoppingOpcode.clear();
    m_passedOver.clear();
}

void BStreamFileToolkit::CountPassedOverGeometry(const QString& kind)
{
    // A linear search keeps the kinds in the order they were first met.
    for (auto& entry : m_passedOver) {
        if (entry.first == kind) {
            ++entry.second;
            return;
        }
    }
    m_passedOver.append({kind, 1});
}

TK_Status BStreamFileToolkit::readHeader()
{
    if (m_data.size() < headerLength)
        return TK_Pending;
    if (!m_data.startsWith(headerStart)) {
        m_error = QStringLiteral("the stream does not start with the header \"%1\"")
                      .arg(QLatin1String(headerStart));
        return TK_Error;
    }
    bool ok = false;
    const double version
        = basic::plainNumber(QString::fromLatin1(m_data.mid(int(sizeof headerStart) - 1, 5)), &ok);
    // Index 13 is the space behind the version. The closing byte after it is not tested, since
    // writers differ there.
    if (!ok || m_data.at(headerLength - 2) != ' ' || version <= 0) {
        m_error = QStringLiteral("the stream header \"%1\" names no version")
                      .arg(QString::fromLatin1(m_data.left(headerLength - 1)));
        return TK_Error;
    }
    // Stored in hundredths, so 10.00 becomes 1000. Rounding is needed because the product of a
    // decimal fraction can lie just below the whole number.
    m_version = quint32(std::lround(version * 100));
    m_position = headerLength;
    m_headerRead = true;
    ++m_records;
    return TK_Normal;
}

TK_Status BStreamFileToolkit::inflate(const char* data, int size)
{
    // Inflated bytes join the bytes to handle; what follows the end of the compressed part is
    // taken as it stands.
    m_zlib->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_zlib->avail_in = uInt(size);
    char block[65536];
    // Each round writes at most 64 KB into block, so a small input that inflates to a lot of data
    // is handled in steps.
    while (m_zlib->avail_in > 0) {
        m_zlib->next_out = reinterpret_cast<Bytef*>(block);
        m_zlib->avail_out = sizeof block;
        const int result = ::inflate(m_zlib.get(), Z_NO_FLUSH);
        const int produced = int(sizeof block - m_zlib->avail_out);
        m_inflated += produced;
        // Tested before the append and over the whole stream, which keeps a small but highly
        // compressed input from filling the memory.
        if (m_inflated > MaxInflatedSize) {
            m_error = QStringLiteral("the compressed part inflates to more than %1 bytes")
                          .arg(MaxInflatedSize);
            return TK_Error;
        }
        m_data.append(block, produced);
        // zlib finds the end of the compressed part itself. The input it has not used is plain
        // stream data and must be copied before inflateEnd. With m_compressed false, the next
        // piece from ParseBuffer goes straight into the buffer.
        if (result == Z_STREAM_END) {
            m_compressed = false;
            m_data.append(reinterpret_cast<const char*>(m_zlib->next_in), int(m_zlib->avail_in));
            inflateEnd(m_zlib.get());
            m_zlib.reset();
            return TK_Normal;
        }
        // Z_BUF_ERROR means that zlib could make no progress with what it has, which is no damage:
        // the next piece may help.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            m_error = QStringLiteral("the compressed part does not inflate (%1)")
                          .arg(QString::fromLatin1(m_zlib->msg ? m_zlib->msg : "zlib error"));
            return TK_Error;
        }
        if (result == Z_BUF_ERROR && produced == 0)
            break;
    }
    return TK_Normal;
}

TK_Status BStreamFileToolkit::handleOpcode(unsigned char opcode, qint64& needed)
{
    if (opcode == TKE_Termination) {
        m_complete = true;
        ++m_position;
        ++m_records;
        return TK_Complete;
    }
    // A mere marker without payload; inflating ends in inflate, when zlib reports the end of its
    // data.
    if (opcode == TKE_Stop_Compression) {
        ++m_position;
        ++m_records;
        return TK_Normal;
    }
    if (opcode == TKE_Start_Compression) {
        // Data inflated earlier is parsed by this same method, so a second start opcode could turn
        // up in it while the first zlib state is still in use.
        if (m_compressed || m_zlib) {
            m_error = QStringLiteral("compression started inside the compressed part");
            return TK_Error;
        }
        m_zlib = std::make_unique<z_stream_s>();
        std::memset(m_zlib.get(), 0, sizeof(z_stream_s));
        if (inflateInit(m_zlib.get()) != Z_OK) {
            m_zlib.reset();
            m_error = QStringLiteral("the compressed part cannot be inflated");
            return TK_Error;
        }
        m_compressed = true;
        ++m_records;
        // The bytes behind the opcode are already compressed and must not be parsed as opcodes.
        // They are copied out, the buffer is emptied, and inflate fills it again with their plain
        // form. m_base advances by the bytes dropped, the opcode included.
        const QByteArray rest = m_data.mid(m_position + 1);
        m_base += m_position + 1;
        m_data.clear();
        m_position = 0;
        return inflate(rest.constData(), rest.size());
    }
    BBaseOpcodeHandler* handler = m_handlers[opcode].get();
    // Without a handler the length of the payload is unknown, so the record cannot be skipped.
    if (!handler) {
        m_stoppingOpcode = opcodeName(opcode);
        m_error = QStringLiteral("opcode %1 is not known").arg(m_stoppingOpcode);
        return TK_Error;
    }
    // Starts behind the opcode byte. The reader moves its own position, and m_position stays on
    // the opcode until the record is done.
    BPayloadReader reader(m_data, m_position + 1);
    TK_Status status = handler->Read(*this, reader);
    if (status == TK_Pending) {
        needed = reader.needed();
        return TK_Pending;
    }
    if (status != TK_Normal) {
        m_stoppingOpcode = opcodeName(opcode);
        // Wraps the text that Read left through SetErrorText, so the message names both the opcode
        // and the cause.
        m_error = QStringLiteral("opcode %1 is damaged: %2").arg(m_stoppingOpcode, m_error);
        return status;
    }
    ++m_records;
    status = handler->Execute(*this);
    if (status != TK_Normal) {
        m_stoppingOpcode = opcodeName(opcode);
        // A handler that set its own text in Execute keeps it; the general one is for a refusal
        // without a reason.
        if (m_error.isEmpty())
            m_error = QStringLiteral("opcode %1 was refused").arg(m_stoppingOpcode);
        return status;
    }
    // Moved on only after Execute succeeded. A pending record is therefore read again from its
    // opcode, and after an error the position still points at the opcode that caused it.
    m_position = reader.position();
    return TK_Normal;
}

TK_Status BStreamFileToolkit::parseOpcodes()
{
    while (!m_complete) {
        if (m_position >= m_data.size())
            return TK_Normal;
        // Without this test a large shell delivered in small pieces would be read from its start
        // with every piece. m_needed is a size of the whole buffer, so it can be compared
        // directly.
        if (m_needed > m_data.size())
            return TK_Pending;
        m_needed = 0;
        const auto opcode = static_cast<unsigned char>(m_data.at(m_position));
        qint64 needed = 0;
        const TK_Status status = handleOpcode(opcode, needed);
        if (status == TK_Pending) {
            m_needed = needed;
            return TK_Pending;
        }
        if (status != TK_Normal)
            return status;
        // remove shifts the remaining bytes to the front, which would be costly after every
        // opcode, so it waits for 1 MB. At this point no record is pending and m_needed is 0, so
        // no stored offset becomes wrong.
        if (m_position >= compactAt) {
            m_data.remove(0, m_position);
            m_base += m_position;
            m_position = 0;
        }
    }
    return TK_Complete;
}

TK_Status BStreamFileToolkit::ParseBuffer(const char* data, int size)
{
    // Bytes behind the termination opcode are ignored.
    if (m_complete)
        return TK_Complete;
    // TK_Normal means that the delivered bytes are used up, TK_Pending that the header or a record
    // is still incomplete; in both cases the caller goes on with the next piece. TK_Complete means
    // that the end was reached.
    if (m_compressed) {
        const TK_Status status = inflate(data, size);
        if (status != TK_Normal)
            return status;
    } else {
        m_data.append(data, size);
    }
    // While fewer than 15 bytes have come, readHeader returns TK_Pending and the bytes stay in the
    // buffer for the next call.
    if (!m_headerRead) {
        const TK_Status status = readHeader();
        if (status != TK_Normal)
            return status;
    }
    const TK_Status status = parseOpcodes();
    if (status == TK_Normal && m_position < m_data.size())
        return TK_Pending;
    return status;
}

TK_Status BStreamFileToolkit::CloseStream()
{
    if (m_complete)
        return TK_Normal;
    // Bytes left over or an unfinished compressed part mean that the stream was cut inside a
    // record. With neither, the cut lies between two opcodes and just the termination is missing;
    // both are errors.
    m_error = m_position < m_data.size() || m_compressed
        ? QStringLiteral("the stream ends inside an opcode")
        : QStringLiteral("the stream ends before its end");
    return TK_Error;
}
