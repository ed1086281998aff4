#pragma once

// The W3D stream reader of the DWF import. A W3D stream is a HOOPS Stream File: the text header
// ";; HSF V10.00 " (its version, closed by one byte), then opcodes, each one byte followed by
// operands whose layout the opcode fixes (numbers little-endian, coordinates single precision,
// texts with a byte or short length in front); nothing gives an opcode's length, so every
// opcode of the stream must be known to be passed over. The opcode 'Z' starts zlib compression
// of the rest of the stream, 'z' ends it and 0x00 ends the stream. Each known opcode has one
// handler object registered with the toolkit, a plain reader of its own or the import's: it
// reads the operands (Read) and acts on them (Execute). An opcode the reader does not know ends
// the reading with an error that names it; what was read before it stays. The opcodes keep
// their meaning across the versions of the format, so a stream newer than the reader was made
// for is read with the opcodes it knows.

#include <basic/filenumbers.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <optional>

enum TK_Status {
    TK_Normal = 0,
    TK_Error = 1,
    TK_Single = 3,
    TK_Pending = 4,
    TK_Revisit = 5,
    TK_Complete = 6,
    TK_Version = 7,
    TK_NotFound = 8,
    TK_Abort = 9
};

enum TKE_Object_Types : unsigned char {
    TKE_Termination = 0x00,
    TKE_Start_Compression = 'Z',
    TKE_Stop_Compression = 'z',
    TKE_Comment = ';',
    TKE_File_Info = 'I',
    TKE_Open_Segment = '(',
    TKE_Close_Segment = ')',
    TKE_Include_Segment = '<',
    TKE_Style_Segment = '{',
    TKE_Modelling_Matrix = '%',
    TKE_Texture_Matrix = '$',
    TKE_Texture = 't',
    TKE_User_Options = 'U',
    TKE_Rendering_Options = 'R',
    TKE_Color_RGB = '~',
    TKE_Color = '"',
    TKE_Image = 0xE0,
    TKE_Shell = 'S',
    TKE_Tag = 'q',
    TKE_Cylinder = 'Y',
    TKE_Sphere = 0x1A,
    TKE_Line_Weight = '=',
    TKE_Edge_Weight = 0x0E,
    TKE_Circle = 'C',
    TKE_Circular_Arc = 'c',
    TKE_Circular_Chord = '\\',
    TKE_Line = 'l',
    TKE_Polygon = 'G',
    TKE_Polyline = 'L',
    TKE_Ellipse = 'E',
    TKE_Elliptical_Arc = 'e',
    TKE_NURBS_Curve = 'N',
    TKE_View = '}',
    TKE_Camera = '>',
    TKE_Bounding = 'b',
    TKE_Bounding_Info = 'B',
    TKE_Heuristics = 'H',
    TKE_Visibility = 'V'
};

class BStreamFileToolkit;

// The operands of one opcode, read from the bytes the stream has delivered so far. A read past
// them fails and notes how many bytes the opcode needs at least: the toolkit then waits for the
// next block and reads the opcode again from its start.
class BPayloadReader
{
public:
    BPayloadReader(const QByteArray& data, int position)
        : m_data(data)
        , m_position(position)
    {
    }
    bool u8(unsigned char& value);
    bool u16(quint16& value);
    bool u32(quint32& value);
    bool i32(qint32& value);
    bool f32(float& value);
    bool floats(float* values, int count);
    bool skip(qint64 count);
    // The next count bytes as they stand; data points into the delivered bytes.
    bool bytes(int count, const char*& data);
    // A text of the given byte length (Latin-1, as the stream writes names).
    bool text(int length, QString& value);
    // A text with a byte length in front.
    bool shortText(QString& value);
    // A text up to and without the newline that ends it.
    bool line(QString& value);
    // A bit mask of one byte, extended by a further byte while the top bit of the last is set
    // (at most four bytes); count is the number of bytes read.
    bool mask(quint32& value, int& count);
    // count items of the given size as a count that the delivered bytes hold; none (as a read
    // past the end) when the stream has not delivered them yet, so that nothing is allocated
    // for them.
    std::optional<basic::FileCount> expect(qint64 count, qint64 size);
    int position() const { return m_position; }
    qint64 needed() const { return m_needed; }

private:
    bool take(qint64 count);

    const QByteArray& m_data;
    int m_position;
    qint64 m_needed = 0;
};

class BBaseOpcodeHandler
{
public:
    explicit BBaseOpcodeHandler(unsigned char opcode)
        : m_opcode(opcode)
    {
    }
    virtual ~BBaseOpcodeHandler();
    unsigned char Opcode() const { return m_opcode; }
    // Reads the operands: TK_Normal, TK_Pending when the stream has not delivered them all
    // yet, TK_Error for operands the reader cannot take (ErrorText says why).
    virtual TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) = 0;
    virtual TK_Status Execute(BStreamFileToolkit& tk);

private:
    unsigned char m_opcode;
};

class TK_File_Info : public BBaseOpcodeHandler
{
public:
    TK_File_Info()
        : BBaseOpcodeHandler(TKE_File_Info)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    quint32 m_flags = 0;
};

class TK_Comment : public BBaseOpcodeHandler
{
public:
    TK_Comment()
        : BBaseOpcodeHandler(TKE_Comment)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QString m_comment;
};

class TK_Open_Segment : public BBaseOpcodeHandler
{
public:
    TK_Open_Segment()
        : BBaseOpcodeHandler(TKE_Open_Segment)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QString m_name;
};

class TK_Close_Segment : public BBaseOpcodeHandler
{
public:
    TK_Close_Segment()
        : BBaseOpcodeHandler(TKE_Close_Segment)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;
};

class TK_Referenced_Segment : public BBaseOpcodeHandler
{
public:
    explicit TK_Referenced_Segment(unsigned char opcode)
        : BBaseOpcodeHandler(opcode)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QString m_path;
    bool m_follow = true;
};

class TK_Matrix : public BBaseOpcodeHandler
{
public:
    explicit TK_Matrix(unsigned char opcode)
        : BBaseOpcodeHandler(opcode)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class TK_Texture : public BBaseOpcodeHandler
{
public:
    TK_Texture()
        : BBaseOpcodeHandler(TKE_Texture)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QString m_name;
    QString m_image;
    quint32 m_flags = 0;
    unsigned char m_interpolation = 0;
    unsigned char m_layout = 0;
    float m_scale[2] = {1, 1};
};

class TK_User_Options : public BBaseOpcodeHandler
{
public:
    TK_User_Options()
        : BBaseOpcodeHandler(TKE_User_Options)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QString m_options;
};

class TK_Rendering_Options : public BBaseOpcodeHandler
{
public:
    TK_Rendering_Options()
        : BBaseOpcodeHandler(TKE_Rendering_Options)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    quint32 m_colorLockMask = 0;
    quint32 m_colorLockValue = 0;
};

class TK_Color_RGB : public BBaseOpcodeHandler
{
public:
    TK_Color_RGB()
        : BBaseOpcodeHandler(TKE_Color_RGB)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    quint32 m_mask = 0;
    float m_rgb[3] = {0, 0, 0};
};

// Colour channels: bit 1 diffuse, 2 specular, 4 mirror, 8 transmission, 16 emission (each an
// RGB value or a name), 32 gloss, 64 index of refraction, 0x100 environment and 0x200 bump (by
// name). A diffuse name is the texture's name, optionally followed by the colour it stands for
// as " (r=0.5 g=0.6 b=0.7)".
class TK_Color : public BBaseOpcodeHandler
{
public:
    enum Channel {
        Diffuse = 1,
        Specular = 2,
        Mirror = 4,
        Transmission = 8,
        Emission = 16,
        Gloss = 32,
        Index = 64,
        Environment = 0x100,
        Bump = 0x200
    };
    TK_Color()
        : BBaseOpcodeHandler(TKE_Color)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    quint32 m_mask = 0;
    quint32 m_channels = 0;
    float m_diffuse[3] = {0, 0, 0};
    QString m_diffuseName;
    float m_specular[3] = {0, 0, 0};
    float m_transmission[3] = {0, 0, 0};
    float m_gloss = 0;
};

class W3D_Image : public BBaseOpcodeHandler
{
public:
    W3D_Image()
        : BBaseOpcodeHandler(TKE_Image)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QString m_name;
};

// A shell: its suboptions say how points and faces are written. Read are the standard shells
// (points as floats, the face list as a count and that many point indices per face, a negative
// count for a hole, or as triangle strips), the shells whose connectivity is written with
// edgebreaker and whose points follow as floats, and their vertex parameters; shells in another
// encoding (EncodingText) are passed over whole and keep no points.
class TK_Shell : public BBaseOpcodeHandler
{
public:
    enum Suboptions {
        CompressedPoints = 0x01,
        CompressedFaces = 0x02,
        Tristrips = 0x04,
        HasOptionals = 0x08,
        FirstPass = 0x10,
        BoundingOnly = 0x20,
        ConnectivityCompression = 0x40,
        Expanded = 0x80
    };
    enum Encoding {
        Plain,
        Edgebreaker,
        EdgebreakerQuantizedPoints,
        EdgebreakerOtherLayout,
        QuantizedPoints,
        CompressedFaceList,
        Bounding,
        Empty
    };
    TK_Shell()
        : BBaseOpcodeHandler(TKE_Shell)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;
    // "plain", "edgebreaker", "edgebreaker with quantized points", "edgebreaker of another
    // layout", "quantized", "compressed faces", "bounding box only", "empty".
    static QString encodingName(int encoding);
    // The name of the encoding read last, with what was not read of an edgebreaker layout.
    QString EncodingText() const;
    // Whether the points and faces of the shell read last came in.
    bool IsDecoded() const { return m_encoding == Plain || m_encoding == Edgebreaker; }
    bool HasVertexAttributes() const { return m_parameterWidth > 0; }

protected:
    TK_Status readOptionals(BStreamFileToolkit& tk, BPayloadReader& payload, int pointCount);
    TK_Status readEdgebreaker(BStreamFileToolkit& tk, BPayloadReader& payload, bool optionals);

    int m_encoding = Plain;
    QString m_unreadLayout;
    QVector<float> m_points;
    QVector<qint32> m_faces;
    QVector<float> m_colors;
    QVector<float> m_parameters;
    int m_parameterWidth = 0;
};

class TK_Tag : public BBaseOpcodeHandler
{
public:
    TK_Tag()
        : BBaseOpcodeHandler(TKE_Tag)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;
};

// A cylinder: axis start and end, radius, caps (1 first end, 2 second end).
class TK_Cylinder : public BBaseOpcodeHandler
{
public:
    TK_Cylinder()
        : BBaseOpcodeHandler(TKE_Cylinder)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    float m_axis[6] = {0, 0, 0, 0, 0, 0};
    float m_radius = 0;
    unsigned char m_caps = 0;
};

// A sphere: centre, radius and, unless the low bit of its options is set, the axis and the
// direction its tessellation starts from (else the y and the x axis).
class TK_Sphere : public BBaseOpcodeHandler
{
public:
    TK_Sphere()
        : BBaseOpcodeHandler(TKE_Sphere)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    float m_center[3] = {0, 0, 0};
    float m_radius = 0;
    float m_axis[3] = {0, 1, 0};
    float m_ortho[3] = {1, 0, 0};
};

// Circles, arcs and chords: the start, middle and end points on the curve, and the centre of
// the circle through them (when they are not on one line). For a circle the reader puts the
// middle point a quarter turn after the start.
class TK_Circle : public BBaseOpcodeHandler
{
public:
    explicit TK_Circle(unsigned char opcode)
        : BBaseOpcodeHandler(opcode)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    float m_start[3] = {0, 0, 0};
    float m_middle[3] = {0, 0, 0};
    float m_end[3] = {0, 0, 0};
    float m_center[3] = {0, 0, 0};
    bool m_hasCenter = false;
};

class TK_Line : public BBaseOpcodeHandler
{
public:
    TK_Line()
        : BBaseOpcodeHandler(TKE_Line)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    float m_points[6] = {0, 0, 0, 0, 0, 0};
};

class TK_Polypoint : public BBaseOpcodeHandler
{
public:
    explicit TK_Polypoint(unsigned char opcode)
        : BBaseOpcodeHandler(opcode)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    QVector<float> m_points;
};

// Ellipses and elliptical arcs: centre, major and minor axis points and, for arcs, the two
// limits as fractions of a full turn.
class TK_Ellipse : public BBaseOpcodeHandler
{
public:
    explicit TK_Ellipse(unsigned char opcode)
        : BBaseOpcodeHandler(opcode)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;

protected:
    float m_center[3] = {0, 0, 0};
    float m_major[3] = {0, 0, 0};
    float m_minor[3] = {0, 0, 0};
    float m_limits[2] = {0, 1};
};

// Opcodes that are read and passed over: views and cameras, bounding volumes, heuristics,
// visibilities and line and edge weights (a weight, and its unit when the weight is negative).
// NURBS curves are passed over too, and counted as geometry that is not imported.
class TK_Passed_Over : public BBaseOpcodeHandler
{
public:
    explicit TK_Passed_Over(unsigned char opcode)
        : BBaseOpcodeHandler(opcode)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;
    TK_Status Execute(BStreamFileToolkit& tk) override;
};

// Feeds a stream block by block to the registered handlers. Every opcode it knows has a plain
// reader registered from the start; SetOpcodeHandler puts another in its place.
class BStreamFileToolkit
{
public:
    // The newest stream version the reader was made for (hundredths: 1000 for 10.00); a newer
    // stream is read on with the opcodes the reader knows.
    static constexpr quint32 SupportedVersion = 1000;
    // The most bytes the compressed part of a stream may inflate to.
    static constexpr qint64 MaxInflatedSize = qint64(1) << 30;

    BStreamFileToolkit();
    ~BStreamFileToolkit();
    BStreamFileToolkit(const BStreamFileToolkit&) = delete;
    BStreamFileToolkit& operator=(const BStreamFileToolkit&) = delete;

    // Takes the handler over; the one it replaces is deleted.
    void SetOpcodeHandler(unsigned char opcode, BBaseOpcodeHandler* handler);
    void OpenStream();
    // Appends the block and handles every opcode it completes: TK_Normal when all bytes were
    // used, TK_Pending when an opcode waits for the next block, TK_Complete after the end of
    // the stream, TK_Error when the stream cannot be read on (ErrorText says why).
    TK_Status ParseBuffer(const char* data, int size);
    // TK_Error when the stream ended inside an opcode or before its end.
    TK_Status CloseStream();

    const QString& ErrorText() const { return m_error; }
    void SetErrorText(const QString& text) { m_error = text; }
    // Opcodes handled so far and the offset, in the stream as it reads after inflating, of the
    // opcode being handled.
    qint64 RecordCount() const { return m_records; }
    qint64 Offset() const { return m_base + m_position; }
    // The version the header names (hundredths); 0 before the header was read.
    quint32 Version() const { return m_version; }
    bool IsNewerThanSupported() const { return m_version > SupportedVersion; }
    // The opcode that stopped the reading as the error names it: "'P'" or "0x1a"; empty when
    // no opcode stopped it.
    const QString& StoppingOpcode() const { return m_stoppingOpcode; }
    // Geometry read and passed over, by kind ("NURBS curves"), in the order first met.
    void CountPassedOverGeometry(const QString& kind);
    const QList<QPair<QString, int>>& PassedOverGeometry() const { return m_passedOver; }

private:
    TK_Status readHeader();
    TK_Status inflate(const char* data, int size);
    TK_Status parseOpcodes();
    TK_Status handleOpcode(unsigned char opcode, qint64& needed);

    std::array<std::unique_ptr<BBaseOpcodeHandler>, 256> m_handlers;
    // The bytes delivered and not yet handled, inflated where the stream is compressed.
    QByteArray m_data;
    int m_position = 0;
    qint64 m_base = 0;
    // Bytes the opcode at m_position needs at least before it is read again.
    qint64 m_needed = 0;
    bool m_headerRead = false;
    std::unique_ptr<struct z_stream_s> m_zlib;
    bool m_compressed = false;
    qint64 m_inflated = 0;
    qint64 m_records = 0;
    quint32 m_version = 0;
    bool m_complete = false;
    QString m_error;
    QString m_stoppingOpcode;
    QList<QPair<QString, int>> m_passedOver;
};