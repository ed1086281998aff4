/*
 * Builds DWF packages for import tests entirely from code. W3DWriter appends opcodes with their
 * operands to one byte buffer, and its methods return the writer so that calls can be chained.
 * Those bytes become a resource of a Section, and Package::write() derives the descriptors and the
 * manifest from the sections, zips everything in memory and puts the format's header in front. The
 * small append helpers fix the byte layout that the opcode methods share. Little is validated on
 * the way, so callers decide whether a stream is well formed.
 */
#include "dwfpackagewriter.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

#include <cstring>

namespace dwftest {

namespace {

void appendU32(QByteArray& bytes, quint32 value)
{
    // Byte order is fixed here, so the output is the same on any host.
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

void appendFloats(QByteArray& bytes, const QVector<float>& values)
{
    for (float value : values) {
        // Copies the bit pattern rather than converting the number: 1.0f becomes 0x3F800000,
        // stored as 00 00 80 3F.
        quint32 bits = 0;
        std::memcpy(&bits, &value, 4);
        appendU32(bytes, bits);
    }
}

void appendI32(QByteArray& bytes, qint32 value)
{
    // The cast wraps modulo 2^32, which keeps two's complement: -1 is stored as FF FF FF FF.
    appendU32(bytes, quint32(value));
}

void appendName(QByteArray& bytes, const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    // The length is a single byte, so a name may have at most 255 characters, and they must exist
    // in Latin-1.
    bytes.append(char(latin1.size()));
    bytes.append(latin1);
}

void appendRgb(QByteArray& bytes, float r, float g, float b)
{
    // Scales 0..1 to a byte with rounding and clamps the rest: 0.5 gives 127.5 + 0.5 = 128, 1.0
    // gives 255, and a negative value gives 0.
    for (float value : {r, g, b})
        bytes.append(char(qBound(0, int(value * 255.0f + 0.5f), 255)));
}

// A colour channel: a zero length and its RGB value.
void appendChannel(QByteArray& bytes, const QVector<float>& rgb)
{
    // The zero sits where a texture name would have its length, which is how the two forms of a
    // channel differ. value() yields 0 for absent entries, so an empty vector writes black.
    bytes.append(char(0));
    appendRgb(bytes, rgb.value(0), rgb.value(1), rgb.value(2));
}

} // namespace

W3DWriter& W3DWriter::record(unsigned char opcode, const QByteArray& operands)
{
    // Nothing is written between opcode and operands, nor a total length, so each caller must
    // supply operands whose extent follows from their own content.
    m_bytes.append(char(opcode));
    m_bytes.append(operands);
    return *this;
}

W3DWriter& W3DWriter::fileInfo(quint32 version, char headerEnd)
{
    // The version is split into two-digit halves: 650 gives "06.50". The text goes in directly
    // rather than through record(), since the caller chooses the character that ends it.
    m_bytes.append(QStringLiteral(";; HSF V%1.%2 ")
                       .arg(version / 100, 2, 10, QLatin1Char('0'))
                       .arg(version % 100, 2, 10, QLatin1Char('0'))
                       .toLatin1());
    m_bytes.append(headerEnd);
    QByteArray flags;
    appendU32(flags, 0);
    return record('I', flags);
}

W3DWriter& W3DWriter::comment(const QString& text)
{
    // The newline ends the comment, so the text must not contain one itself.
    return record(';', text.toLatin1() + '\n');
}

W3DWriter& W3DWriter::open(const QString& name)
{
    // The writer does not track nesting; the caller pairs each open() with a close().
    QByteArray operands;
    appendName(operands, name);
    return record('(', operands);
}
W3DWriter& W3DWriter::close()
{
    return record(')', QByteArray());
}
W3DWriter& W3DWriter::tag()
{
    return record('q', QByteArray());
}
W3DWriter& W3DWriter::end()
{
    return record(0x00, QByteArray());
}

W3DWriter& W3DWriter::matrix(const QVector<float>& values, unsigned char opcode)
{
    // Three columns of each of the four rows.
    QByteArray operands;
    // The values are 16 floats, row by row. The fourth of each row (indexes 3, 7, 11 and 15) is
    // dropped, leaving 12 floats or 48 bytes.
    for (int row = 0; row < 4; ++row)
        appendFloats(operands, values.mid(4 * row, 3));
    return record(opcode, operands);
}

W3DWriter& W3DWriter::translation(float x, float y, float z)
{
    // The offset stands in the last row, so x, y and z are the last three floats written.
    return matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

W3DWriter& W3DWriter::userOptions(const QString& text)
{
    QByteArray operands;
    const QByteArray latin1 = text.toLatin1();
    // Unlike the names, this text has a 16-bit length, which allows up to 65535 bytes.
    char length[2];
    qToLittleEndian(quint16(latin1.size()), length);
    operands.append(length, 2);
    operands.append(latin1);
    return record('U', operands);
}

W3DWriter& W3DWriter::colorRGB(unsigned char mask, float r, float g, float b)
{
    QByteArray operands;
    operands.append(char(mask));
    appendRgb(operands, r, g, b);
    return record('~', operands);
}

W3DWriter& W3DWriter::color(unsigned char mask, unsigned char channels,
    const QVector<float>& diffuse, const QString& texture, const QVector<float>& specular,
    const QVector<float>& transmission, float gloss)
{
    QByteArray operands;
    operands.append(char(mask));
    // The top bit is always cleared, leaving seven bits that announce the channels. The operands
    // below must follow in ascending bit order, as nothing else identifies them.
    operands.append(char(channels & 0x7F));
    if (channels & 1) {
        // A texture name takes the place of the diffuse colour; the diffuse argument is then
        // ignored.
        if (texture.isEmpty())
            appendChannel(operands, diffuse);
        else
            appendName(operands, texture);
    }
    if (channels & 2)
        appendChannel(operands, specular);
    if (channels & 8)
        appendChannel(operands, transmission);
    // Gloss is one plain float, without the length byte that the colour channels carry. For
    // example, channels 33 writes the diffuse channel and then the gloss.
    if (channels & 32)
        appendFloats(operands, {gloss});
    return record('"', operands);
}

W3DWriter& W3DWriter::texture(const QString& name, const QString& image)
{
    QByteArray operands;
    appendName(operands, name);
    appendName(operands, image);
    // The explicit length is required: read as a C string, the literal would end at its first zero
    // and append nothing.
    operands.append("\x00\x00", 2);
    return record('t', operands);
}

W3DWriter& W3DWriter::shell(
    const QVector<float>& points, const QVector<qint32>& faces, const QVector<float>& params)
{
    // A first-pass shell of level 0: its points and face list as they stand, the vertex
    // parameters (two per point) as an attribute.
    QByteArray operands;
    // The flag byte announces whether the attribute part follows the faces, so it must agree with
    // the condition further down.
    operands.append(char(params.isEmpty() ? 0x10 : 0x18));
    operands.append(char(0));
    appendI32(operands, points.size() / 3);
    appendFloats(operands, points);
    // Counts integers, not faces. Each face starts with its own vertex count, so a single triangle
    // {3, 0, 1, 2} is stored with the count 4.
    appendI32(operands, faces.size());
    for (qint32 value : faces)
        appendI32(operands, value);
    if (!params.isEmpty()) {
        operands.append(char(0x1B));
        // Two floats per point. No parameter count is stored, so params must hold exactly twice as
        // many values as there are points.
        operands.append(char(2));
        appendFloats(operands, params);
        operands.append(char(0));
    }
    return record('S', operands);
}

W3DWriter& W3DWriter::edgebreakerShell(const QByteArray& ops, const QVector<qint32>& table,
    const QVector<float>& points, bool quantizedPoints)
{
    // The scheme byte (bit 4: the points follow the block as floats), the block's length, the
    // block (header, op codes and table, each padded to 4 bytes, and the quantized points: one
    // byte per coordinate here), then the points as floats.
    const int pointCount = points.size() / 3;
    // The length is given because the literal contains zero bytes. With the five integers that
    // follow, the header takes 24 bytes.
    QByteArray block("\x02\x00\x00\x03", 4);
    // One byte for each of the three coordinates. In the float form this is 0, and the points come
    // after the block instead.
    const int pointsLength = quantizedPoints ? 3 * pointCount : 0;
    // The op codes are counted before padding and the table in bytes, not entries. With 5 op
    // codes, 2 table entries and 3 quantized points the values are 5, 8, 9, 3, 0.
    for (qint32 value : {ops.size(), 4 * table.size(), pointsLength, pointCount, 0})
        appendI32(block, value);
    block.append(ops);
    // The outer modulo avoids a needless full word: 5 op codes get 3 bytes of padding, 8 get none.
    block.append(QByteArray((4 - ops.size() % 4) % 4, '\0'));
    for (qint32 value : table)
        appendI32(block, value);
    // Each coordinate is the same byte, so in this form only the number of points matters, not
    // their values.
    block.append(QByteArray(pointsLength, '\x7f'));
    QByteArray operands;
    operands.append(char(0x50));
    operands.append(char(0));
    operands.append(char(quantizedPoints ? 1 : 5));
    // Covers the block alone; floats written after it are not included. The example above gives 24
    // + 8 + 8 + 9 = 49.
    appendI32(operands, block.size());
    operands.append(block);
    if (!quantizedPoints)
        appendFloats(operands, points);
    return record('S', operands);
}

W3DWriter& W3DWriter::boundingShell()
{
    QByteArray operands;
    operands.append(char(0x30));
    operands.append(char(0));
    // These six floats are the whole body: no point count and no face list follow.
    appendFloats(operands, {0, 0, 0, 1, 1, 1});
    return record('S', operands);
}

W3DWriter& W3DWriter::triangle(float z)
{
    // A right triangle with unit legs in the plane at height z, counter-clockwise seen from above.
    return shell({0, 0, z, 1, 0, z, 0, 1, z}, {3, 0, 1, 2});
}

W3DWriter& W3DWriter::cylinder(const QVector<float>& axis, float radius, unsigned char caps)
{
    QByteArray operands;
    appendFloats(operands, axis);
    appendFloats(operands, {radius});
    operands.append(char(caps));
    return record('Y', operands);
}

W3DWriter& W3DWriter::sphere(const QVector<float>& center, float radius, const QVector<float>& axis,
    const QVector<float>& ortho)
{
    QByteArray operands;
    // The flag tells whether axis and ortho follow. Without an axis, ortho is ignored and the
    // record ends after the radius.
    operands.append(char(axis.isEmpty() ? 1 : 0));
    appendFloats(operands, center);
    appendFloats(operands, {radius});
    if (!axis.isEmpty()) {
        appendFloats(operands, axis);
        appendFloats(operands, ortho);
    }
    return record(0x1A, operands);
}

W3DWriter& W3DWriter::box(const QVector<float>& low, const QVector<float>& high)
{
    QVector<float> points;
    // The bits of the corner number choose low or high per axis: bit 0 for x, bit 1 for y, bit 2
    // for z. Corner 5 (binary 101) is high x, low y, high z. The face indexes below depend on this
    // numbering.
    for (int corner = 0; corner < 8; ++corner) {
        points << (corner & 1 ? high : low).at(0) << (corner & 2 ? high : low).at(1)
               << (corner & 4 ? high : low).at(2);
    }
    // Quads of the six sides, each turning counter-clockwise seen from outside.
    return shell(points,
        {4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5});
}

W3DWriter& W3DWriter::circle(unsigned char opcode, const QVector<float>& start,
    const QVector<float>& middle, const QVector<float>& end)
{
    // The three points share one layout whatever the opcode, so the opcode alone tells the
    // variants apart.
    QByteArray operands;
    appendFloats(operands, start);
    appendFloats(operands, middle);
    appendFloats(operands, end);
    return record(opcode, operands);
}

W3DWriter& W3DWriter::line(const QVector<float>& points)
{
    // No point count is written, unlike polyline(), so the number of floats must be what the
    // opcode implies.
    QByteArray operands;
    appendFloats(operands, points);
    return record('l', operands);
}

W3DWriter& W3DWriter::polyline(const QVector<float>& points, unsigned char opcode)
{
    QByteArray operands;
    // Counts points, not floats: 9 values are stored as 3.
    appendI32(operands, points.size() / 3);
    appendFloats(operands, points);
    return record(opcode, operands);
}

W3DWriter& W3DWriter::ellipse(
    const QVector<float>& center, const QVector<float>& major, const QVector<float>& minor)
{
    QByteArray operands;
    appendFloats(operands, center);
    appendFloats(operands, major);
    appendFloats(operands, minor);
    return record('E', operands);
}

W3DWriter& W3DWriter::include(const QString& path)
{
    QByteArray operands;
    appendName(operands, path);
    return record('<', operands);
}

W3DWriter& W3DWriter::compressed(const W3DWriter& inner)
{
    // The rest of the opcodes up to the one that stops compression, deflated; the stream goes
    // on uncompressed after it.
    const QByteArray plain = inner.bytes() + 'z';
    QByteArray deflated(int(compressBound(uLong(plain.size()))), Qt::Uninitialized);
    // Passed in as the capacity and returned as the real length. compressBound() gives the worst
    // case, so the array is cut to size afterwards.
    uLongf size = uLongf(deflated.size());
    compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
        reinterpret_cast<const Bytef*>(plain.constData()), uLong(plain.size()));
    deflated.resize(int(size));
    return record('Z', deflated);
}

Section Package::modelSection(
    const QByteArray& w3d, const QStringList& instanceIds, const QString& folder)
{
    Section section;
    Resource graphics;
    graphics.role = QStringLiteral("3d streaming graphics");
    graphics.href = folder + QStringLiteral("/graphics.w3d");
    graphics.element = QStringLiteral("GraphicResource");
    graphics.data = w3d;
    section.resources << graphics;
    // Without ids the section has the graphics resource alone.
    if (!instanceIds.isEmpty()) {
        QByteArray instances = "<dwf:ContentResource xmlns:dwf=\"DWF-ContentResource:1.0\" "
                               "version=\"1.0\"><dwf:Instances>";
        // The position in the list becomes the node number: {"a", "b"} links node 0 to "a" and
        // node 1 to "b". The ids must therefore be in the order of the graphics' nodes. They are
        // inserted unescaped.
        for (int node = 0; node < instanceIds.size(); ++node)
            instances += "<dwf:Instance id=\"i" + QByteArray::number(node) + "\" renderableRef=\""
                + instanceIds.at(node).toUtf8() + "\" node=\"" + QByteArray::number(node) + "\"/>";
        instances += "</dwf:Instances></dwf:ContentResource>";
        Resource content;
        content.role = QStringLiteral("content definition");
        content.href = folder + QStringLiteral("/content.xml");
        content.element = QStringLiteral("ContentResource");
        content.data = instances;
        section.resources << content;
    }
    return section;
}

namespace {

// Moves the offsets of a zip archive that is written behind a header of the given length: the
// offsets of a DWF 6 package count from the start of the file.
bool shiftZipOffsets(QByteArray& zip, quint32 by)
{
    // Finds the end-of-central-directory record, searching backwards as it closes the archive. It
    // has at least 22 bytes, with the directory's size at 12 and its offset at 16.
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || zip.size() - end < 22)
        return false;
    const quint32 directorySize = qFromLittleEndian<quint32>(zip.constData() + end + 12);
    // The old offset is kept for the loop, because the bytes in this buffer have not moved. Behind
    // a 12-byte header, a directory at 500 is recorded as 512 but still read at 500.
    const quint32 directory = qFromLittleEndian<quint32>(zip.constData() + end + 16);
    qToLittleEndian(directory + by, zip.data() + end + 16);
    for (quint32 at = directory; at + 46 <= directory + directorySize;) {
        char* entry = zip.data() + at;
        if (qFromLittleEndian<quint32>(entry) != 0x02014b50)
            return false;
        // Offset 42 of a directory entry holds the position of its local header, which moves by
        // the same amount.
        qToLittleEndian(qFromLittleEndian<quint32>(entry + 42) + by, entry + 42);
        // An entry is 46 fixed bytes plus its name, extra field and comment, whose lengths are at
        // 28, 30 and 32.
        at += 46 + qFromLittleEndian<quint16>(entry + 28) + qFromLittleEndian<quint16>(entry + 30)
            + qFromLittleEndian<quint16>(entry + 32);
    }
    return true;
}

} // namespace

bool Package::write(const QString& path) const
{
    // DWFx parts are named from the package root; the parts of a DWF 6 package carry no
    // leading slash.
    const QString root = kind == Dwfx ? QStringLiteral("/dwf/documents/1/") : QString();
    // Collected first and zipped at the end, because the manifest is complete only after all
    // sections have been visited.
    QList<QPair<QString, QByteArray>> entries;
    QByteArray manifest = "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\""
        + manifestVersion.toUtf8() + "\"><dwf:Properties>" + manifestProperties.toUtf8()
        + "</dwf:Properties>";
    if (!content.isEmpty()) {
        manifest += "<dwf:Contents><dwf:Content href=\"" + root.toUtf8()
            + "content.xml\" contentId=\"c1\" mime=\"text/xml\"/></dwf:Contents>";
        entries << qMakePair(root + QStringLiteral("content.xml"), content);
    }
    manifest += "<dwf:Sections>";
    for (int i = 0; i < sections.size(); ++i) {
        // Descriptors are numbered from 1, but resources keep the href they were given. Sections
        // therefore need distinct folders, or the archive gets several entries of the same name.
        const Section& section = sections.at(i);
        const QString descriptor = root + QStringLiteral("section%1/descriptor.xml").arg(i + 1);
        manifest += "<dwf:Section type=\"" + section.type.toUtf8() + "\" name=\"s"
            + QByteArray::number(i + 1) + "\" title=\"" + section.title.toUtf8() + "\"><dwf:Toc>";
        QByteArray xml = "<eModel:Space xmlns:eModel=\"DWF-eModel:1.0\" version=\"1.0\">"
                         "<eModel:Units type=\""
            + section.units.toUtf8() + "\"/><eModel:Properties>" + section.properties.toUtf8()
            + "</eModel:Properties><eModel:Resources>";
        for (const Resource& resource : section.resources) {
            // The manifest, the descriptor and the archive entry must all use this same path,
            // since it is what links them.
            const QByteArray href = (root + resource.href).toUtf8();
            manifest += "<dwf:Resource dwf:role=\"" + resource.role.toUtf8() + "\" dwf:href=\""
                + href + "\"/>";
            xml += "<eModel:" + resource.element.toUtf8() + " role=\"" + resource.role.toUtf8()
                + "\" href=\"" + href + "\" title=\"" + resource.title.toUtf8() + "\"";
            // The attribute is left out, not written empty, when there is no transform.
            if (!resource.transform.isEmpty())
                xml += " transform=\"" + resource.transform.toUtf8() + "\"";
            xml += "/>";
            entries << qMakePair(root + resource.href, resource.data);
        }
        xml += "</eModel:Resources></eModel:Space>";
        manifest += "<dwf:Resource dwf:role=\"descriptor\" dwf:href=\"" + descriptor.toUtf8()
            + "\"/></dwf:Toc></dwf:Section>";
        entries << qMakePair(descriptor, xml);
    }
    manifest += "</dwf:Sections></dwf:Manifest>";
    if (kind == Dwfx) {
        // The leading slash is cut because opcPackageParts() adds one: it receives
        // "dwf/documents/1/manifest.xml".
        entries += opcPackageParts(root.mid(1) + QStringLiteral("manifest.xml"));
        entries << qMakePair(root + QStringLiteral("manifest.xml"), manifest);
    } else if (kind != PlainZip) {
        entries << qMakePair(QStringLiteral("manifest.xml"), manifest);
    }
    QFile file(path);
    // Opening truncates an existing file, so a false result from a later step leaves it without
    // its former content.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // These two kinds consist of the signature alone; the content and sections gathered above are
    // not used.
    if (kind == W2d) {
        file.write("(W2D V06.00)");
        return true;
    }
    if (kind == OldDwf) {
        file.write("(DWF V05.50)");
        return true;
    }
    const QByteArray header = kind == Dwf6 ? QByteArray("(DWF V06.00)") : QByteArray();
    QByteArray zipBytes;
    {
        // The scope ends the archive and its buffer before the bytes are patched. The central
        // directory is written on closing, so shiftZipOffsets() can run only after that.
        QBuffer buffer(&zipBytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        for (const auto& entry : entries) {
            QuaZipFile out(&zip);
            // Zip entry names have no leading slash, while the hrefs inside the XML keep theirs.
            const QString name
                = entry.first.startsWith(QLatin1Char('/')) ? entry.first.mid(1) : entry.first;
            // With encryption on, all entries share one fixed password.
            const bool opened = encrypted
                ? out.open(QIODevice::WriteOnly, QuaZipNewInfo(name), "secret", 0)
                : out.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
            if (!opened || out.write(entry.second) != entry.second.size())
                return false;
            out.close();
        }
        zip.close();
    }
    // Only the DWF 6 kind has a header, 12 bytes long. For the others the shift is 0 and the call
    // merely checks the archive's structure.
    if (!shiftZipOffsets(zipBytes, quint32(header.size())))
        return false;
    return file.write(header + zipBytes) == header.size() + zipBytes.size();
}

QList<QPair<QString, QByteArray>> opcPackageParts(const QString& manifest)
{
    // The parts form a chain: the package relationships name the document sequence, which in turn
    // names the manifest. The manifest path is expected without a leading slash.
    return {qMakePair(QStringLiteral("[Content_Types].xml"),
                QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                           "content-types\"><Default Extension=\"xml\" "
                           "ContentType=\"text/xml\"/></Types>")),
        qMakePair(QStringLiteral("_rels/.rels"),
            QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "relationships\"><Relationship Id=\"r1\" Type=\"http://"
                       "schemas.autodesk.com/dwfx/2007/relationships/documentsequence\" "
                       "Target=\"/DWFDocumentSequence.dwfseq\"/></Relationships>")),
        qMakePair(QStringLiteral("DWFDocumentSequence.dwfseq"),
            "<DWFDocumentSequence><ManifestReference href=\"/" + manifest.toUtf8()
                + "\"/></DWFDocumentSequence>")};
}

QByteArray contentXml(const QString& entities, const QString& objects)
{
    // Both arguments are XML fragments inserted as they are, so they must already be escaped and
    // well formed; property() produces pieces for them.
    return "<dwf:Content xmlns:dwf=\"DWF-Content:1.0\" version=\"1.0\"><dwf:Entities>"
        + entities.toUtf8() + "</dwf:Entities><dwf:Objects>" + objects.toUtf8()
        + "</dwf:Objects></dwf:Content>";
}

QString property(const QString& name, const QString& value, const QString& category,
    const QList<QPair<QString, QString>>& attributes)
{
    QString xml = QStringLiteral("<Property name=\"%1\" value=\"%2\" category=\"%3\">")
                      .arg(name.toHtmlEscaped(), value.toHtmlEscaped(), category.toHtmlEscaped());
    // Attribute names and values are not escaped, so they must already be valid inside quotes.
    for (const auto& attribute : attributes)
        xml += QStringLiteral("<Attribute ns=\"velmar\" name=\"%1\" value=\"%2\"/>")
                   .arg(attribute.first, attribute.second);
    return xml + QStringLiteral("</Property>");
}

} // namespace dwftest
