#pragma once

// The W3D stream reader of the DWF import. A stream is a run of records, each an opcode byte,
// a 32-bit little-endian payload length and the payload (numbers little-endian, coordinates
// single precision, texts UTF-8 with a 16-bit length in front where a record holds several).
// The record 'Z' holds a zlib-compressed run of records (its uncompressed length first); the
// record 'x' ends the stream. Each opcode has one handler object registered with the toolkit:
// it reads the payload (Read) and acts on it (Execute). Opcodes without a registered handler
// are passed over.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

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
    TKE_Termination = 'x',
    TKE_Start_Compression = 'Z',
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
    TKE_Circle = 'C',
    TKE_Circular_Arc = 'c',
    TKE_Circular_Chord = '\\',
    TKE_Line = 'l',
    TKE_Polygon = 'G',
    TKE_Polyline = 'L',
    TKE_Ellipse = 'E',
    TKE_Elliptical_Arc = 'e'
};

class BStreamFileToolkit;

// The bounded view of one record's payload.
class BPayloadReader
{
public:
    explicit BPayloadReader(const QByteArray& payload)
        : m_data(payload)
    {
    }
    bool u8(unsigned char& value);
    bool u16(quint16& value);
    bool u32(quint32& value);
    bool i32(qint32& value);
    bool f32(float& value);
    bool floats(float* values, int count);
    // A text with a 16-bit length in front.
    bool text(QString& value);
    // The rest of the payload as UTF-8.
    QString rest();
    int remaining() const { return m_data.size() - m_position; }

private:
    const QByteArray& m_data;
    int m_position = 0;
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
    // Reads the record; TK_Error for a payload that does not hold what the opcode needs.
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
    TK_Status Execute(BStreamFileToolkit& tk) override;
    quint32 GetVersion() const { return m_version; }

protected:
    quint32 m_version = 0;
};

class TK_Comment : public BBaseOpcodeHandler
{
public:
    TK_Comment()
        : BBaseOpcodeHandler(TKE_Comment)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;
    const QString& GetComment() const { return m_comment; }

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
    const QString& GetSegment() const { return m_name; }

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
    const QString& GetSegment() const { return m_path; }
    bool GetFollow() const { return m_follow; }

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
    const float* GetMatrix() const { return m_matrix; }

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
    const QString& GetOptions() const { return m_options; }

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
    quint32 GetGeometry() const { return m_mask; }
    const float* GetRGB() const { return m_rgb; }

protected:
    quint32 m_mask = 0;
    float m_rgb[3] = {0, 0, 0};
};

// Colour channels of the record: bit 1 diffuse (with a texture name), 2 specular, 8
// transmission, 32 gloss.
class TK_Color : public BBaseOpcodeHandler
{
public:
    enum Channel { Diffuse = 1, Specular = 2, Transmission = 8, Gloss = 32 };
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

// A shell: points, the face list (a count and that many point indices per face; a negative
// count for a hole), an optional colour array (three values per point) and optional vertex
// parameters (a width and width values per point). The points are written in one of the
// encodings of encodingName; only the plain one (0) is read.
class TK_Shell : public BBaseOpcodeHandler
{
public:
    enum Flags { HasColors = 1, HasParameters = 2 };
    TK_Shell()
        : BBaseOpcodeHandler(TKE_Shell)
    {
    }
    TK_Status Read(BStreamFileToolkit& tk, BPayloadReader& payload) override;
    // "plain", "edgebreaker", "quantized", "line extend"; empty for a number outside them.
    static QString encodingName(int encoding);
    bool HasVertexAttributes() const { return m_parameterWidth > 0; }
    int GetEncoding() const { return m_encoding; }

protected:
    int m_encoding = 0;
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

// Circles, arcs and chords: start, middle and end points and, with the flag 1, the centre.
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

// Feeds a stream block by block to the registered handlers.
class BStreamFileToolkit
{
public:
    // The newest stream version read (hundredths); a file-info record of a newer one gives
    // TK_Version.
    static constexpr quint32 SupportedVersion = 100;
    // The largest record and the largest uncompressed block accepted.
    static constexpr quint32 MaxRecordLength = quint32(1) << 30;

    BStreamFileToolkit();
    ~BStreamFileToolkit();
    BStreamFileToolkit(const BStreamFileToolkit&) = delete;
    BStreamFileToolkit& operator=(const BStreamFileToolkit&) = delete;

    // Takes the handler over; one replaced for the same opcode is deleted.
    void SetOpcodeHandler(unsigned char opcode, BBaseOpcodeHandler* handler);
    void OpenStream();
    // Appends the block and handles every complete record: TK_Normal when all bytes were
    // used, TK_Pending when a record waits for the next block, TK_Complete after the end
    // record, TK_Error or TK_Version when the stream cannot be read on (ErrorText says why).
    TK_Status ParseBuffer(const char* data, int size);
    // TK_Error when the stream ended inside a record or before its end record.
    TK_Status CloseStream();

    const QString& ErrorText() const { return m_error; }
    void SetErrorText(const QString& text) { m_error = text; }
    // Records handled so far and the stream offset of the record being handled.
    qint64 RecordCount() const { return m_records; }
    qint64 Offset() const { return m_offset; }
    quint32 Version() const { return m_version; }
    void SetVersion(quint32 version) { m_version = version; }

private:
    TK_Status parseRecords(const QByteArray& data, int& position, bool compressed);
    TK_Status handleRecord(unsigned char opcode, const QByteArray& payload, bool compressed);

    std::array<std::unique_ptr<BBaseOpcodeHandler>, 256> m_handlers;
    QByteArray m_pending;
    qint64 m_offset = 0;
    qint64 m_records = 0;
    quint32 m_version = 0;
    bool m_complete = false;
    QString m_error;
};
