/*
 * Lists the placeholders for geometry properties and replaces those in a text by an element's
 * values. Expansion first gathers a replacement for each placeholder it can answer, then
 * substitutes them together. Placeholders without a gathered replacement stay as written.
 */
#include "geometryproject.h"

#include "geometrybaseelement.h"

#include <model/formula.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <QStringList>

namespace domainGeometry3D {

namespace {

const QString PlaceholderOpen = QStringLiteral("[[");
const QString PlaceholderClose = QStringLiteral("]]");
const QString KeySeparator = QStringLiteral("##");
const QString GeometryPart = QStringLiteral("geometry");

} // namespace

void Project::getPlaceholders(QStringList& placeholders)
{
    QHash<QString, model::PropertyTypeKey> types;
    getPropertyTypes(1, types);
    // By key text, so that the list reads the same on every run.
    QStringList keys = types.keys();
    keys.sort();
    for (const QString& key : qAsConst(keys)) {
        // A key text "Area##xs:double" gives "[[Area##xs:double##geometry]]" and
        // "[[Area##xs:double]]"; resolvePlaceholders() fills only the first, as the second lacks
        // the third part.
        placeholders.append(PlaceholderOpen + key + KeySeparator + GeometryPart + PlaceholderClose);
        placeholders.append(PlaceholderOpen + key + PlaceholderClose);
    }
}

QString Project::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    // An object of another kind, or null, becomes a null element, so its placeholders get the
    // defaults for missing values.
    return resolvePlaceholders(text, dynamic_cast<GeometryBaseElement*>(linkedObject));
}

// Expands the placeholders of a formula, whose evaluation holds the formula guard.
// NOLINTNEXTLINE(misc-no-recursion)
QString Project::resolvePlaceholders(const QString& text, GeometryBaseElement* element)
{
    QHash<QString, QString> replacements;
    const QStringList placeholders
        = model::extractPlaceholders(text, PlaceholderOpen, PlaceholderClose);
    for (const QString& placeholder : placeholders) {
        const QStringList parts = placeholder.split(KeySeparator);
        // "Area##xs:double##geometry" splits into name, type and domain. Parts after the third are
        // not looked at.
        if (parts.size() < 3 || parts.at(2) != GeometryPart)
            continue;
        const model::PropertyTypeKey key(parts.at(0), model::stringToDataType(parts.at(1)));
        const int dataType = key.getDataType();
        model::IProperty* property
            = element ? getProperty(element, key.getName(), dataType, true, nullptr) : nullptr;
        if (property) {
            replacements.insert(placeholder, placeholderValue(element, property));
        } else if (model::isNumericDataType(dataType)) {
            // A missing value of a type neither numeric nor textual gets no entry.
            replacements.insert(placeholder, QStringLiteral("0.0"));
        } else if (model::isTextualDataType(dataType)) {
            replacements.insert(placeholder, QStringLiteral("''"));
        }
    }
    return model::replacePlaceholders(text, replacements);
}

} // namespace domainGeometry3D
