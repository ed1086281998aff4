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
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

void appendFloats(QByteArray& bytes, const QVector<float>& values)
{
    for (float value : values) {
        quint32 bits = 0;
        std::memcpy(&bits, &value, 4);
        appendU32(bytes, bits);
    }
}

void appendText(QByteArray& bytes, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    char data[2];
    qToLittleEndian(quint16(utf8.size()), data);
    bytes.append(data, 2);
    bytes.append(utf8);
}

} // namespace

W3DWriter& W3DWriter::record(unsigned char opcode, const QByteArray& payload)
{
    m_bytes.append(char(opcode));
    appendU32(m_bytes, quint32(payload.size()));
    m_bytes.append(payload);
    return *this;
}

W3DWriter& W3DWriter::fileInfo(quint32 version)
{
    QByteArray payload;
    appendU32(payload, version);
    return record('I', payload);
}

W3DWriter& W3DWriter::open(const QString& name)
{
    return record('(', name.toUtf8());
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
    return record('x', QByteArray());
}

W3DWriter& W3DWriter::matrix(const QVector<float>& values, unsigned char opcode)
{
    QByteArray payload;
    appendFloats(payload, values);
    return record(opcode, payload);
}

W3DWriter& W3DWriter::translation(float x, float y, float z)
{
    return matrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

W3DWriter& W3DWriter::userOptions(const QString& text)
{
    return record('U', text.toUtf8());
}

W3DWriter& W3DWriter::colorRGB(quint32 mask, float r, float g, float b)
{
    QByteArray payload;
    appendU32(payload, mask);
    appendFloats(payload, {r, g, b});
    return record('~', payload);
}

W3DWriter& W3DWriter::color(quint32 mask, quint32 channels, const QVector<float>& diffuse,
    const QString& texture, const QVector<float>& specular, const QVector<float>& transmission,
    float gloss)
{
    QByteArray payload;
    appendU32(payload, mask);
    appendU32(payload, channels);
    if (channels & 1) {
        appendFloats(payload, diffuse);
        appendText(payload, texture);
    }
    if (channels & 2)
        appendFloats(payload, specular);
    if (channels & 8)
        appendFloats(payload, transmission);
    if (channels & 32)
        appendFloats(payload, {gloss});
    return record('"', payload);
}

W3DWriter& W3DWriter::texture(const QString& name, const QString& image)
{
    QByteArray payload;
    appendU32(payload, 0);
    payload.append(char(0));
    payload.append(char(0));
    appendFloats(payload, {1, 1});
    appendText(payload, name);
    appendText(payload, image);
    return record('t', payload);
}

W3DWriter& W3DWriter::shell(const QVector<float>& points, const QVector<qint32>& faces,
    const QVector<float>& colors, const QVector<float>& params, int paramWidth)
{
    QByteArray payload;
    payload.append(char(0));
    appendU32(payload, quint32(points.size() / 3));
    appendFloats(payload, points);
    appendU32(payload, quint32(faces.size()));
    for (qint32 value : faces)
        appendU32(payload, quint32(value));
    payload.append(char((colors.isEmpty() ? 0 : 1) | (params.isEmpty() ? 0 : 2)));
    appendFloats(payload, colors);
    if (!params.isEmpty()) {
        appendU32(payload, quint32(paramWidth));
        appendFloats(payload, params);
    }
    return record('S', payload);
}

W3DWriter& W3DWriter::encodedShell(unsigned char encoding)
{
    QByteArray payload;
    payload.append(char(encoding));
    payload.append("\x01\x02\x03\x04", 4);
    return record('S', payload);
}

W3DWriter& W3DWriter::triangle(float z)
{
    return shell({0, 0, z, 1, 0, z, 0, 1, z}, {3, 0, 1, 2});
}

W3DWriter& W3DWriter::cylinder(const QVector<float>& axis, float radius, unsigned char caps)
{
    QByteArray payload;
    appendFloats(payload, axis);
    appendFloats(payload, {radius});
    payload.append(char(caps));
    return record('Y', payload);
}

W3DWriter& W3DWriter::circle(unsigned char opcode, const QVector<float>& start,
    const QVector<float>& middle, const QVector<float>& end, const QVector<float>& center)
{
    QByteArray payload;
    payload.append(char(center.isEmpty() ? 0 : 1));
    appendFloats(payload, start);
    appendFloats(payload, middle);
    appendFloats(payload, end);
    appendFloats(payload, center);
    return record(opcode, payload);
}

W3DWriter& W3DWriter::line(const QVector<float>& points)
{
    QByteArray payload;
    appendFloats(payload, points);
    return record('l', payload);
}

W3DWriter& W3DWriter::polyline(const QVector<float>& points, unsigned char opcode)
{
    QByteArray payload;
    appendU32(payload, quint32(points.size() / 3));
    appendFloats(payload, points);
    return record(opcode, payload);
}

W3DWriter& W3DWriter::ellipse(
    const QVector<float>& center, const QVector<float>& major, const QVector<float>& minor)
{
    QByteArray payload;
    appendFloats(payload, center);
    appendFloats(payload, major);
    appendFloats(payload, minor);
    return record('E', payload);
}

W3DWriter& W3DWriter::include(const QString& path)
{
    QByteArray payload;
    payload.append(char(1));
    payload.append(path.toUtf8());
    return record('<', payload);
}

W3DWriter& W3DWriter::compressed(const W3DWriter& inner)
{
    QByteArray deflated(int(compressBound(uLong(inner.bytes().size()))), Qt::Uninitialized);
    uLongf size = uLongf(deflated.size());
    compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
        reinterpret_cast<const Bytef*>(inner.bytes().constData()), uLong(inner.bytes().size()));
    deflated.resize(int(size));
    QByteArray payload;
    appendU32(payload, quint32(inner.bytes().size()));
    payload.append(deflated);
    return record('Z', payload);
}

Section Package::modelSection(const QByteArray& w3d, const QStringList& instanceIds)
{
    Section section;
    Resource graphics;
    graphics.role = QStringLiteral("3d streaming graphics");
    graphics.href = QStringLiteral("section1/graphics.w3d");
    graphics.element = QStringLiteral("GraphicResource");
    graphics.data = w3d;
    section.resources << graphics;
    if (!instanceIds.isEmpty()) {
        QByteArray instances = "<SectionContent><Instances>";
        for (int node = 0; node < instanceIds.size(); ++node)
            instances += "<Instance node=\"" + QByteArray::number(node) + "\" rendered=\""
                + instanceIds.at(node).toUtf8() + "\"/>";
        instances += "</Instances></SectionContent>";
        Resource content;
        content.role = QStringLiteral("content definition");
        content.href = QStringLiteral("section1/content.xml");
        content.data = instances;
        section.resources << content;
    }
    return section;
}

bool Package::write(const QString& path) const
{
    QList<QPair<QString, QByteArray>> entries;
    QByteArray manifest = "<dwf:Manifest xmlns:dwf=\"urn:velmar-test\" version=\""
        + manifestVersion.toUtf8() + "\"><dwf:Properties>" + manifestProperties.toUtf8()
        + "</dwf:Properties>";
    if (!content.isEmpty()) {
        manifest += "<dwf:Content href=\"content.xml\"/>";
        entries << qMakePair(QStringLiteral("content.xml"), content);
    }
    manifest += "<dwf:Sections>";
    for (int i = 0; i < sections.size(); ++i) {
        const Section& section = sections.at(i);
        const QString descriptor = QStringLiteral("section%1/descriptor.xml").arg(i + 1);
        manifest += "<dwf:Section type=\"" + section.type.toUtf8() + "\" name=\"s"
            + QByteArray::number(i + 1) + "\" title=\"" + section.title.toUtf8() + "\" href=\""
            + descriptor.toUtf8() + "\"/>";
        QByteArray xml = "<Space><Units type=\"" + section.units.toUtf8() + "\"/><Properties>"
            + section.properties.toUtf8() + "</Properties><Resources>";
        for (const Resource& resource : section.resources) {
            xml += "<" + resource.element.toUtf8() + " role=\"" + resource.role.toUtf8()
                + "\" href=\"" + resource.href.toUtf8() + "\" title=\"" + resource.title.toUtf8()
                + "\"";
            if (!resource.transform.isEmpty())
                xml += " transform=\"" + resource.transform.toUtf8() + "\"";
            xml += "/>";
            entries << qMakePair(resource.href, resource.data);
        }
        xml += "</Resources></Space>";
        entries << qMakePair(descriptor, xml);
    }
    manifest += "</dwf:Sections></dwf:Manifest>";
    if (kind == Dwfx) {
        entries << qMakePair(QStringLiteral("[Content_Types].xml"),
            QByteArray("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "content-types\"/>"));
        entries << qMakePair(QStringLiteral("_rels/.rels"),
            QByteArray("<Relationships><Relationship Id=\"r1\" "
                       "Type=\"urn:velmar-test/manifest\" Target=\"/dwf/manifest.xml\"/>"
                       "</Relationships>"));
        entries << qMakePair(QStringLiteral("dwf/manifest.xml"), manifest);
    } else if (kind != PlainZip) {
        entries << qMakePair(QStringLiteral("manifest.xml"), manifest);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (kind == W2d) {
        file.write("(W2D V06.00)");
        return true;
    }
    if (kind == OldDwf) {
        file.write("(DWF V05.50)");
        return true;
    }
    if (kind == Dwf6)
        file.write("(DWF V06.00)");
    QByteArray zipBytes;
    {
        QBuffer buffer(&zipBytes);
        QuaZip zip(&buffer);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        for (const auto& entry : entries) {
            QuaZipFile out(&zip);
            const bool opened = encrypted
                ? out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first), "secret", 0)
                : out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
            if (!opened || out.write(entry.second) != entry.second.size())
                return false;
            out.close();
        }
        zip.close();
    }
    return file.write(zipBytes) == zipBytes.size();
}

QByteArray contentXml(const QString& entities, const QString& objects)
{
    return "<Content version=\"1.0\"><Entities>" + entities.toUtf8() + "</Entities><Objects>"
        + objects.toUtf8() + "</Objects></Content>";
}

QString property(const QString& name, const QString& value, const QString& category,
    const QList<QPair<QString, QString>>& attributes)
{
    QString xml = QStringLiteral("<Property name=\"%1\" value=\"%2\" category=\"%3\">")
                      .arg(name.toHtmlEscaped(), value.toHtmlEscaped(), category.toHtmlEscaped());
    for (const auto& attribute : attributes)
        xml += QStringLiteral("<Attribute ns=\"velmar\" name=\"%1\" value=\"%2\"/>")
                   .arg(attribute.first, attribute.second);
    return xml + QStringLiteral("</Property>");
}

} // namespace dwftest
