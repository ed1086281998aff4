/*
 * Converts variant maps to JSON text and JSON text to variants through Qt's JSON classes, with
 * UTF-8 in between.
 */
#include "serializable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace basic {

QString toJsonString(const QVariantMap& map, const QStringList* onlyKeys, bool indented)
{
    QVariantMap chosen;
    if (onlyKeys) {
        const QStringList keys = map.uniqueKeys();
        for (const QString& key : keys) {
            if (onlyKeys->contains(key))
                chosen.insert(key, map.value(key));
        }
        // A key filter that matches nothing gives an empty text, whereas an empty map without a
        // filter gives an empty JSON object.
        if (chosen.isEmpty())
            return QString();
    }
    const QJsonDocument document(QJsonObject::fromVariantMap(onlyKeys ? chosen : map));
    return QString::fromUtf8(
        document.toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact));
}

QVariantMap fromJsonString(const QString& text)
{
    // Malformed text and a top-level array both give an empty map, since object() is empty for
    // them.
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

QVariant jsonToVariant(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isObject())
        return document.object().toVariantMap();
    if (document.isArray())
        return document.array().toVariantList();
    return QVariant();
}

} // namespace basic
