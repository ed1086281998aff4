/*
 * Carries an object to and from XML and JSON by way of its variant map. Reading parses the text
 * into a map and hands it to fromVariantMap(); writing takes the map from toVariantMap() and
 * passes it on.
 */
#include "serializable.h"

#include <QXmlStreamReader>

namespace basic {
namespace {

QVariantMap rootedMap(const QVariantMap& map, const QString& rootName)
{
    // With the root name "Item", {a: 1} becomes {Item: {a: 1}}; an empty name leaves the map's own
    // keys at the top.
    if (rootName.isEmpty())
        return map;
    return QVariantMap {{rootName, map}};
}

} // namespace

bool ISerializable::readXml(QXmlStreamReader& reader)
{
    ErrorCode result;
    const QVariantMap map = readXmlToVariantMap(result, reader, true);
    // Codes 1 and 3 both pass, so a document whose stray text was left out still loads. On a
    // failed read or an empty map, fromVariantMap() is not called and the object stays as it was.
    return result.code > 0 && !map.isEmpty() && fromVariantMap(map);
}

bool ISerializable::readXmlFile(const QString& path)
{
    ErrorCode result;
    const QVariantMap map = readXmlFileToVariantMap(result, path, true);
    return result.code > 0 && !map.isEmpty() && fromVariantMap(map);
}

void ISerializable::writeXml(QXmlStreamWriter& writer, const QString& rootName, int precision,
    const QStringList& excludeKeys, const QStringList& attributeKeys) const
{
    writeVariantMapToXml(rootedMap(toVariantMap(excludeKeys), rootName), writer, attributeKeys,
        precision, QString());
}

bool ISerializable::writeXmlFile(const QString& path, const QString& rootName, int precision,
    const QStringList& excludeKeys, const QStringList& attributeKeys) const
{
    return writeVariantMapToXmlFile(
        rootedMap(toVariantMap(excludeKeys), rootName), path, attributeKeys, precision, QString());
}

QString ISerializable::toJson(const QStringList& excludeKeys, bool indented) const
{
    return toJsonString(toVariantMap(excludeKeys), nullptr, indented);
}

bool ISerializable::fromJson(const QString& text)
{
    return fromVariantMap(fromJsonString(text));
}

} // namespace basic
