#include "serializable.h"

#include "platform.h"

#include <QDateTime>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace basic {

QString XmlKeyCounter::nextKey(const QString& name)
{
    const QString key
        = QStringLiteral("%1").arg(counter, width, 10, QLatin1Char('0')) + separator + name;
    ++counter;
    return key;
}

void removeKeys(QVariantMap& map, const QStringList& keys)
{
    for (const QString& key : keys)
        map.remove(key);
}

QString xmlEscape(const QString& text)
{
    // The ampersand goes first so that the entities put in afterwards stay as they are.
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    escaped.replace(QLatin1Char('\t'), QLatin1String("&#09;"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("&#xD;"));
    return escaped;
}

void removeInvalidXmlChars(QString& text)
{
    // Control characters other than tab, line feed and carriage return are not allowed in XML.
    const auto invalid = [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')
            && c != QLatin1Char('\r');
    };
    text.resize(std::remove_if(text.begin(), text.end(), invalid) - text.begin());
}

void writeUserAndDate(QXmlStreamWriter& writer)
{
    writer.writeAttribute(QStringLiteral("user"), currentUserName());
    writer.writeAttribute(QStringLiteral("date"),
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
}

QString xmlSchemaInstanceNamespace()
{
    static const QString name = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    return name;
}

bool writeXmlDocumentFile(const QString& path, const QString& rootElement,
    const std::function<void(QXmlStreamWriter&)>& writeContent)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(rootElement);
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), xmlSchemaInstanceNamespace());
    writeContent(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    // Without a commit the save file is discarded and the old file stays as it was.
    return !writer.hasError() && file.commit();
}

bool isWellFormedXml(const QByteArray& data, QString* error)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd())
        reader.readNext();
    if (error)
        *error = reader.errorString();
    return !reader.hasError();
}

QPair<QString, QString> readXmlRootNameAndId(const QString& xmlText)
{
    QXmlStreamReader reader(xmlText);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return qMakePair(reader.qualifiedName().toString(),
                reader.attributes().value(QStringLiteral("ID")).toString());
    }
    return {};
}

QString xmlSafeText(QString text)
{
    removeInvalidXmlChars(text);
    return text;
}

} // namespace basic
