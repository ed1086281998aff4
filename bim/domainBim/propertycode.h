#pragma once

#include <model/propertytype.h>

#include <QColor>
#include <QHash>
#include <QScriptProgram>
#include <QString>
#include <QVariant>

namespace model {
class IObject;
}

namespace domainBim {

// One computed property: the script that yields an object's value and the two scripts that
// yield the colours in which the value is shown, with the values computed so far. The caches
// are keyed by the object itself, not by its identifier.
class PropertyCode
{
public:
    // A computed value and whether it came from an ancestor.
    struct CachedValue
    {
        bool inherited = false;
        QVariant value;
    };

    PropertyCode() = default;
    PropertyCode(const PropertyCode&) = delete;
    PropertyCode& operator=(const PropertyCode&) = delete;

    const model::PropertyTypeKey& getPropertyKey() const { return m_key; }
    // Keeps the caches.
    void setPropertyKey(const model::PropertyTypeKey& key) { m_key = key; }

    const QString& getCode() const { return m_code; }
    const QString& getFgColorCode() const { return m_fgColorCode; }
    const QString& getBgColorCode() const { return m_bgColorCode; }
    // A different text is parsed anew and drops the values computed with the old one.
    void setCode(const QString& code);
    void setFgColorCode(const QString& code);
    void setBgColorCode(const QString& code);
    const QScriptProgram& getCodeProgram() const { return m_codeProgram; }
    const QScriptProgram& getFgColorProgram() const { return m_fgColorProgram; }
    const QScriptProgram& getBgColorProgram() const { return m_bgColorProgram; }

    bool isCached() const { return m_cached; }
    // A change of the flag drops every cached value and colour.
    void setCached(bool cached);
    void clearCache();

    QHash<const model::IObject*, CachedValue>& valueCache() { return m_valueCache; }
    QHash<const model::IObject*, QColor>& fgColorCache() { return m_fgColorCache; }
    QHash<const model::IObject*, QColor>& bgColorCache() { return m_bgColorCache; }

private:
    model::PropertyTypeKey m_key;
    bool m_cached = true;
    QString m_code;
    QScriptProgram m_codeProgram;
    QString m_fgColorCode;
    QScriptProgram m_fgColorProgram;
    QString m_bgColorCode;
    QScriptProgram m_bgColorProgram;
    QHash<const model::IObject*, CachedValue> m_valueCache;
    QHash<const model::IObject*, QColor> m_fgColorCache;
    QHash<const model::IObject*, QColor> m_bgColorCache;
};

} // namespace domainBim
