/*
 * Both lookups refresh the value object already stored for the object id and type, and go on to
 * keep() when there is none or when the stored one is of the other kind, plain against coloured.
 * keep() takes ownership of the new object, so callers get a pointer they must not delete.
 */
#include "computedvalues.h"

#include "property.h"
#include "propertytype.h"

namespace model {

ComputedValues::ComputedValues() = default;

ComputedValues::~ComputedValues() = default;

IProperty* ComputedValues::value(const QString& objectId, PropertyType* type, const QVariant& value)
{
    if (!type)
        return nullptr;
    const Key key(objectId, type);
    auto it = m_values.find(key);
    if (it != m_values.end() && !it->second.colored) {
        it->second.property->setValue(value);
        return it->second.property.get();
    }
    return keep(key, type->createProperty(value), false);
}

IProperty* ComputedValues::colorValue(const QString& objectId, PropertyType* type,
    const QVariant& value, const QColor& background, const QColor& text)
{
    if (!type)
        return nullptr;
    const Key key(objectId, type);
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second.colored) {
        IProperty* property = it->second.property.get();
        property->setValue(value);
        property->setColor(background);
        property->setColor2(text);
        return property;
    }
    // createColorProperty takes the text colour before the background, the reverse of this
    // method's own parameters.
    return keep(key, type->createColorProperty(value, text, background), true);
}

IProperty* ComputedValues::keep(const Key& key, IProperty* created, bool colored)
{
    if (!created)
        return nullptr;
    // A failed creation has returned by now and left the old entry in force. The old object is
    // moved out first, because reset() below would delete it.
    auto it = m_values.find(key);
    if (it != m_values.end())
        m_retired.push_back(std::move(it->second.property));
    Entry& entry = m_values[key];
    entry.property.reset(created);
    entry.colored = colored;
    return created;
}

void ComputedValues::clear()
{
    m_values.clear();
    m_retired.clear();
}

} // namespace model
