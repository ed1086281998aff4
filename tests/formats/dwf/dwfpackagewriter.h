#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// Writes the fixtures of the DWF tests: W3D streams (HOOPS stream opcodes with their operands)
// and DWF 6 or DWFx packages laid out as published packages are: the zip offsets of a DWF 6
// package count from the start of the file, the manifest lists each section's resources in
// its table of contents and the package's contents under Contents.
namespace dwftest {

class W3DWriter
{
public:
    // Bytes as they stand after the opcode (for damaged streams).
    W3DWriter& record(unsigned char opcode, const QByteArray& operands);
    // The stream header of the version (hundredths), closed by headerEnd, and the file info.
    W3DWriter& fileInfo(quint32 version = 1000, char headerEnd = '\n');
    W3DWriter& comment(const QString& text);
    W3DWriter& open(const QString& name);
    W3DWriter& close();
    W3DWriter& tag();
    // A row-major 4 x 4 matrix with the translation in the last row.
    W3DWriter& matrix(const QVector<float>& values, unsigned char opcode = '%');
    W3DWriter& translation(float x, float y, float z);
    W3DWriter& userOptions(const QString& text);
    W3DWriter& colorRGB(unsigned char mask, float r, float g, float b);
    // Channels: 1 diffuse (the texture name when given), 2 specular, 8 transmission, 32 gloss.
    W3DWriter& color(unsigned char mask, unsigned char channels, const QVector<float>& diffuse,
        const QString& texture = QString(), const QVector<float>& specular = {},
        const QVector<float>& transmission = {}, float gloss = 0.5f);
    W3DWriter& texture(const QString& name, const QString& image);
    // A standard shell; params are two per point.
    W3DWriter& shell(const QVector<float>& points, const QVector<qint32>& faces,
        const QVector<float>& params = {});
    // A shell of edgebreaker connectivity: its op codes (0 C, 1 L, 2 E, 3 R, 4 S), its table
    // (the flags first) and its points, as floats after the block or quantized in it (which the
    // reader does not decode).
    W3DWriter& edgebreakerShell(const QByteArray& ops, const QVector<qint32>& table,
        const QVector<float>& points, bool quantizedPoints = false);
    // A shell that is only its bounding box.
    W3DWriter& boundingShell();
    W3DWriter& cylinder(const QVector<float>& axis, float radius, unsigned char caps);
    // A sphere; without axis and start direction when they are empty.
    W3DWriter& sphere(const QVector<float>& center, float radius, const QVector<float>& axis = {},
        const QVector<float>& ortho = {});
    // A closed box of two triangles a side, corners counter-clockwise seen from outside.
    W3DWriter& box(const QVector<float>& low, const QVector<float>& high);
    // Circles, arcs and chords through the three points.
    W3DWriter& circle(unsigned char opcode, const QVector<float>& start,
        const QVector<float>& middle, const QVector<float>& end);
    W3DWriter& line(const QVector<float>& points);
    W3DWriter& polyline(const QVector<float>& points, unsigned char opcode = 'L');
    W3DWriter& ellipse(
        const QVector<float>& center, const QVector<float>& major, const QVector<float>& minor);
    W3DWriter& include(const QString& path);
    // The inner opcodes compressed; the stream goes on uncompressed after them.
    W3DWriter& compressed(const W3DWriter& inner);
    W3DWriter& end();
    // A unit triangle shell in the segment.
    W3DWriter& triangle(float z = 0.0f);

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

struct Resource
{
    QString role;
    QString href;
    QByteArray data;
    QString element = QStringLiteral("Resource");
    QString title;
    QString transform;
};

struct Section
{
    QString type = QStringLiteral("com.autodesk.dwf.eModel");
    QString title = QStringLiteral("Model");
    QString units = QStringLiteral("m");
    QString properties;
    QList<Resource> resources;
};

struct Package
{
    enum Kind { Dwf6, Dwfx, W2d, OldDwf, PlainZip };
    Kind kind = Dwf6;
    QString manifestVersion = QStringLiteral("6.0");
    QString manifestProperties;
    // The package's main content (entities, objects); empty for none.
    QByteArray content;
    QList<Section> sections;
    // Entries written with a password (an encrypted package).
    bool encrypted = false;

    // A section with a W3D stream and a section content of instances node i -> ids[i], its
    // parts in the folder given.
    static Section modelSection(const QByteArray& w3d, const QStringList& instanceIds,
        const QString& folder = QStringLiteral("section1"));
    bool write(const QString& path) const;
};

// The parts that make a zip archive an Open Packaging (DWFx) package whose one document has
// the manifest part given (named from the package root, without the leading slash): content
// types, package relationships and the document sequence.
QList<QPair<QString, QByteArray>> opcPackageParts(const QString& manifest);
// The content part: entities and objects as given in XML.
QByteArray contentXml(const QString& entities, const QString& objects);
// A property element; attributes as name/value pairs of the customized attributes.
QString property(const QString& name, const QString& value, const QString& category = QString(),
    const QList<QPair<QString, QString>>& attributes = {});

} // namespace dwftest
