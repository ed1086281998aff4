#pragma once

#include <QColor>
#include <QPair>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

namespace model {

class IProperty;
class PropertyType;

// The values a provider computes for the properties of its objects. Each pair of object and
// property type keeps one value object until the holder is cleared; a later lookup of the same
// pair refreshes that object in place. A caller may so hold the values of several objects and
// properties at once, and each stays valid while the provider lives.
class ComputedValues
{
public:
    ComputedValues();
    ComputedValues(const ComputedValues&) = delete;
    ComputedValues& operator=(const ComputedValues&) = delete;
    ~ComputedValues();

    // A plain value of the type; null when the type makes none.
    IProperty* value(const QString& objectId, PropertyType* type, const QVariant& value);
    // A value with a background and a text colour; null when the type makes none.
    IProperty* colorValue(const QString& objectId, PropertyType* type, const QVariant& value,
        const QColor& background, const QColor& text = QColor());
    // Deletes every value: only for when no caller can hold one any more.
    void clear();
    int size() const { return int(m_values.size()); }

private:
    struct Entry
    {
        std::unique_ptr<IProperty> property;
        bool colored = false;
    };
    using Key = QPair<QString, PropertyType*>;

    IProperty* keep(const Key& key, IProperty* created, bool colored);

    std::map<Key, Entry> m_values;
    // Values of a key that changed its kind: kept, as callers may still hold them.
    std::vector<std::unique_ptr<IProperty>> m_retired;
};

} // namespace model
