#include "w3dtoolkit.h"

#include <QtEndian>

#include <cstring>

#include <zlib.h>

bool BPayloadReader::u8(unsigned char& value)
{
    if (remaining() < 1)
        return false;
    value = static_cast<unsigned char>(m_data.at(m_position++));
    return true;
}

bool BPayloadReader::u16(quint16& value)
{
    if (remaining() < 2)
        return false;
    value = qFromLittleEndian<quint16>(m_data.constData() + m_position);
    m_position += 2;
    return true;
}

bool BPayloadReader::u32(quint32& value)
{
    if (remaining() < 4)
        return false;
    value = qFromLittleEndian<quint32>(m_data.constData() + m_position);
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
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool BPayloadReader::floats(float* values, int count)
{
    if (count < 0 || remaining() / 4 < count)
        return false;
    for (int i = 0; i < count; ++i)
        f32(values[i]);
    return true;
}

bool BPayloadReader::text(QString& value)
{
    quint16 length = 0;
    if (!u16(length) || remaining() < length)
        return false;
    value = QString::fromUtf8(m_data.constData() + m_position, length);
    m_position += length;
    return true;
}

QString BPayloadReader::rest()
{
    const QString result = QString::fromUtf8(m_data.constData() + m_position, remaining());
    m_position = m_data.size();
    return result;
}

BBaseOpcodeHandler::~BBaseOpcodeHandler() = default;

TK_Status BBaseOpcodeHandler::Execute(BStreamFileToolkit&)
{
    return TK_Normal;
}

TK_Status TK_File_Info::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.u32(m_version) ? TK_Normal : TK_Error;
}

TK_Status TK_File_Info::Execute(BStreamFileToolkit& tk)
{
    tk.SetVersion(m_version);
    if (m_version > BStreamFileToolkit::SupportedVersion) {
        tk.SetErrorText(QStringLiteral("stream version %1 is newer than %2")
                            .arg(m_version)
                            .arg(BStreamFileToolkit::SupportedVersion));
        return TK_Version;
    }
    return TK_Normal;
}

TK_Status TK_Comment::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    m_comment = payload.rest();
    return TK_Normal;
}

TK_Status TK_Open_Segment::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    m_name = payload.rest();
    return TK_Normal;
}

TK_Status TK_Close_Segment::Read(BStreamFileToolkit&, BPayloadReader&)
{
    return TK_Normal;
}

TK_Status TK_Referenced_Segment::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    unsigned char follow = 0;
    if (!payload.u8(follow))
        return TK_Error;
    m_follow = follow != 0;
    m_path = payload.rest();
    return TK_Normal;
}

TK_Status TK_Matrix::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.floats(m_matrix, 16) ? TK_Normal : TK_Error;
}

TK_Status TK_Texture::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.u32(m_flags) && payload.u8(m_interpolation) && payload.u8(m_layout)
            && payload.floats(m_scale, 2) && payload.text(m_name) && payload.text(m_image)
        ? TK_Normal
        : TK_Error;
}

TK_Status TK_User_Options::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    m_options = payload.rest();
    return TK_Normal;
}

TK_Status TK_Rendering_Options::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.u32(m_colorLockMask) && payload.u32(m_colorLockValue) ? TK_Normal : TK_Error;
}

TK_Status TK_Color_RGB::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.u32(m_mask) && payload.floats(m_rgb, 3) ? TK_Normal : TK_Error;
}

TK_Status TK_Color::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    m_diffuseName.clear();
    if (!payload.u32(m_mask) || !payload.u32(m_channels))
        return TK_Error;
    if ((m_channels & Diffuse) && !(payload.floats(m_diffuse, 3) && payload.text(m_diffuseName)))
        return TK_Error;
    if ((m_channels & Specular) && !payload.floats(m_specular, 3))
        return TK_Error;
    if ((m_channels & Transmission) && !payload.floats(m_transmission, 3))
        return TK_Error;
    if ((m_channels & Gloss) && !payload.f32(m_gloss))
        return TK_Error;
    return TK_Normal;
}

TK_Status W3D_Image::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.text(m_name) ? TK_Normal : TK_Error;
}

QString TK_Shell::encodingName(int encoding)
{
    switch (encoding) {
    case 0:
        return QStringLiteral("plain");
    case 1:
        return QStringLiteral("edgebreaker");
    case 2:
        return QStringLiteral("quantized");
    case 3:
        return QStringLiteral("line extend");
    default:
        return QString();
    }
}

TK_Status TK_Shell::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    m_points.clear();
    m_faces.clear();
    m_colors.clear();
    m_parameters.clear();
    m_parameterWidth = 0;
    unsigned char encoding = 0;
    if (!payload.u8(encoding))
        return TK_Error;
    m_encoding = encoding;
    // A shell in an encoding that is not read keeps its bytes unread; the handler reports it.
    if (encoding != 0)
        return TK_Normal;
    quint32 pointCount = 0;
    if (!payload.u32(pointCount) || pointCount > quint32(payload.remaining() / 12))
        return TK_Error;
    m_points.resize(int(pointCount) * 3);
    payload.floats(m_points.data(), m_points.size());
    quint32 faceLength = 0;
    if (!payload.u32(faceLength) || faceLength > quint32(payload.remaining() / 4))
        return TK_Error;
    m_faces.resize(int(faceLength));
    for (qint32& value : m_faces)
        payload.i32(value);
    unsigned char flags = 0;
    if (!payload.u8(flags))
        return TK_Error;
    if (flags & HasColors) {
        m_colors.resize(int(pointCount) * 3);
        if (!payload.floats(m_colors.data(), m_colors.size()))
            return TK_Error;
    }
    if (flags & HasParameters) {
        quint32 width = 0;
        if (!payload.u32(width) || width < 2 || width > 4
            || quint64(width) * pointCount > quint64(payload.remaining() / 4))
            return TK_Error;
        m_parameterWidth = int(width);
        m_parameters.resize(int(width * pointCount));
        payload.floats(m_parameters.data(), m_parameters.size());
    }
    return TK_Normal;
}

TK_Status TK_Tag::Read(BStreamFileToolkit&, BPayloadReader&)
{
    return TK_Normal;
}

TK_Status TK_Cylinder::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.floats(m_axis, 6) && payload.f32(m_radius) && payload.u8(m_caps) ? TK_Normal
                                                                                    : TK_Error;
}

TK_Status TK_Circle::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    unsigned char flags = 0;
    if (!payload.u8(flags) || !payload.floats(m_start, 3) || !payload.floats(m_middle, 3)
        || !payload.floats(m_end, 3))
        return TK_Error;
    m_hasCenter = (flags & 1) != 0;
    if (m_hasCenter && !payload.floats(m_center, 3))
        return TK_Error;
    return TK_Normal;
}

TK_Status TK_Line::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    return payload.floats(m_points, 6) ? TK_Normal : TK_Error;
}

TK_Status TK_Polypoint::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    quint32 count = 0;
    if (!payload.u32(count) || count > quint32(payload.remaining() / 12))
        return TK_Error;
    m_points.resize(int(count) * 3);
    payload.floats(m_points.data(), m_points.size());
    return TK_Normal;
}

TK_Status TK_Ellipse::Read(BStreamFileToolkit&, BPayloadReader& payload)
{
    if (!payload.floats(m_center, 3) || !payload.floats(m_major, 3) || !payload.floats(m_minor, 3))
        return TK_Error;
    if (Opcode() == TKE_Elliptical_Arc && !payload.floats(m_limits, 2))
        return TK_Error;
    return TK_Normal;
}

BStreamFileToolkit::BStreamFileToolkit() = default;
BStreamFileToolkit::~BStreamFileToolkit() = default;

void BStreamFileToolkit::SetOpcodeHandler(unsigned char opcode, BBaseOpcodeHandler* handler)
{
    m_handlers[opcode].reset(handler);
}

void BStreamFileToolkit::OpenStream()
{
    m_pending.clear();
    m_offset = 0;
    m_records = 0;
    m_version = 0;
    m_complete = false;
    m_error.clear();
}

TK_Status BStreamFileToolkit::handleRecord(
    unsigned char opcode, const QByteArray& payload, bool compressed)
{
    ++m_records;
    if (opcode == TKE_Termination) {
        m_complete = true;
        return TK_Complete;
    }
    if (opcode == TKE_Start_Compression) {
        if (compressed) {
            m_error = QStringLiteral("compressed block inside a compressed block");
            return TK_Error;
        }
        BPayloadReader reader(payload);
        quint32 size = 0;
        // zlib inflates at most about 1032 to 1: a larger claim is a damaged record, not an
        // allocation to make.
        if (!reader.u32(size) || size > MaxRecordLength
            || quint64(size) > quint64(payload.size()) * 1032 + 64) {
            m_error = QStringLiteral("compressed block does not inflate to its length");
            return TK_Error;
        }
        QByteArray inflated(int(size), Qt::Uninitialized);
        uLongf inflatedSize = size;
        const int result = uncompress(reinterpret_cast<Bytef*>(inflated.data()), &inflatedSize,
            reinterpret_cast<const Bytef*>(payload.constData() + 4), uLong(payload.size() - 4));
        if (result != Z_OK || inflatedSize != size) {
            m_error = QStringLiteral("compressed block does not inflate to its length");
            return TK_Error;
        }
        int position = 0;
        const TK_Status status = parseRecords(inflated, position, true);
        if (status == TK_Pending) {
            m_error = QStringLiteral("compressed block ends inside a record");
            return TK_Error;
        }
        return status;
    }
    BBaseOpcodeHandler* handler = m_handlers[opcode].get();
    if (!handler)
        return TK_Normal;
    BPayloadReader reader(payload);
    TK_Status status = handler->Read(*this, reader);
    if (status != TK_Normal) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("record '%1' is damaged").arg(QChar(opcode));
        return status;
    }
    status = handler->Execute(*this);
    if (status != TK_Normal && m_error.isEmpty())
        m_error = QStringLiteral("record '%1' was refused").arg(QChar(opcode));
    return status;
}

TK_Status BStreamFileToolkit::parseRecords(const QByteArray& data, int& position, bool compressed)
{
    while (!m_complete) {
        if (data.size() - position < 5)
            return position == data.size() ? TK_Normal : TK_Pending;
        const auto opcode = static_cast<unsigned char>(data.at(position));
        const quint32 length = qFromLittleEndian<quint32>(data.constData() + position + 1);
        if (length > MaxRecordLength) {
            m_error = QStringLiteral("record '%1' claims %2 bytes").arg(QChar(opcode)).arg(length);
            return TK_Error;
        }
        if (quint32(data.size() - position - 5) < length)
            return TK_Pending;
        const QByteArray payload = data.mid(position + 5, int(length));
        position += 5 + int(length);
        const TK_Status status = handleRecord(opcode, payload, compressed);
        if (!compressed)
            m_offset += 5 + qint64(length);
        if (status != TK_Normal)
            return status;
    }
    return TK_Complete;
}

TK_Status BStreamFileToolkit::ParseBuffer(const char* data, int size)
{
    if (m_complete)
        return TK_Complete;
    m_pending.append(data, size);
    int position = 0;
    const TK_Status status = parseRecords(m_pending, position, false);
    m_pending.remove(0, position);
    return status;
}

TK_Status BStreamFileToolkit::CloseStream()
{
    if (m_complete)
        return TK_Normal;
    m_error = m_pending.isEmpty() ? QStringLiteral("the stream ends before its end record")
                                  : QStringLiteral("the stream ends inside a record");
    return TK_Error;
}
