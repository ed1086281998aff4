/*
 * Builds and parses the small texts that zr2 files pack into string fields: JSON objects behind a
 * marker, pairs of fields joined by a separator, and the prefix of texture file names. The writing
 * and parsing functions share their markers and keys, so a change to one side must be made to the
 * other.
 */
#include "zr2format.h"

#include <basic/filenumbers.h>
#include <geometry/sitelimits.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace datamodelZr2 {

namespace {

const QString translationX = QStringLiteral("TranslationX");
const QString translationY = QStringLiteral("TranslationY");
const QString translationZ = QStringLiteral("TranslationZ");

} // namespace

const QString& jsonMarker()
{
    static const QString marker = QStringLiteral("_JSON_");
    return marker;
}

const QString& fieldSeparator()
{
    static const QString separator = QStringLiteral("##");
    return separator;
}

const QByteArray& textureFileMarker()
{
    static const QByteArray marker = QByteArrayLiteral("##TEXTUREFILE##");
    return marker;
}

QString translationText(const geometry3D::Point& offset)
{
    QJsonObject object;
    object.insert(translationX, offset.x);
    object.insert(translationY, offset.y);
    object.insert(translationZ, offset.z);
    return jsonMarker() + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The offset is assigned before the site check, so it may have changed although the result is
// false; use it only after true.
bool parseTranslationText(const QString& text, geometry3D::Point& offset)
{
    if (!text.startsWith(jsonMarker()))
        return false;
    QJsonParseError error;
    const QJsonDocument document
        = QJsonDocument::fromJson(text.mid(jsonMarker().size()).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    offset = geometry3D::Point(basic::plainNumber(object.value(translationX)),
        basic::plainNumber(object.value(translationY)),
        basic::plainNumber(object.value(translationZ)));
    // A translation beyond any real site would carry every element of the model there.
    return geometry3D::withinSite(offset);
}

QString alignmentNameText(const QString& name, double totalLength, int version, int type)
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("totalLength"), totalLength);
    object.insert(QStringLiteral("version"), version);
    object.insert(QStringLiteral("type"), type);
    return jsonMarker() + QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// More lenient than the translation: broken JSON behind the marker reads as an empty object, which
// gives an empty name and leaves version and type at their fallback of 1.
AlignmentName parseAlignmentNameText(const QString& text)
{
    AlignmentName result;
    if (!text.startsWith(jsonMarker())) {
        result.name = text;
        return result;
    }
    const QJsonObject object
        = QJsonDocument::fromJson(text.mid(jsonMarker().size()).toUtf8()).object();
    result.name = object.value(QStringLiteral("name")).toString();
    result.totalLength = basic::plainNumber(object.value(QStringLiteral("totalLength")));
    result.version = basic::plainInteger(object.value(QStringLiteral("version")), 1);
    result.type = basic::plainInteger(object.value(QStringLiteral("type")), 1);
    return result;
}

// "A##B" gives A and B, and "A##B##C" drops C. Pass null for the second field when it is not
// wanted.
void splitHeaderText(const QString& text, QString& first, QString* second)
{
    const QStringList parts = text.split(fieldSeparator());
    first = parts.value(0);
    if (second && parts.size() > 1)
        *second = parts.at(1);
}

} // namespace datamodelZr2
