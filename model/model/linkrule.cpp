/*
 * Builds link rules, either blank or from a project's variant map, and orders them by datatype
 * text. The map constructor takes the plain values in its initialisers and leaves the two property
 * keys to readKey, which changes a key only when the map has an entry for it.
 */
#include <model/linkrule.h>

namespace model {

namespace {

// A nested map of "Name" and "Datatype"; a datatype text that names no datatype gives
// DataTypeUnknown.
void readKey(const QVariantMap& map, const QString& key, PropertyTypeKey& target)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return;
    const QVariantMap nested = it.value().toMap();
    target = PropertyTypeKey(nested.value(QStringLiteral("Name")).toString(),
        stringToDataType(nested.value(QStringLiteral("Datatype")).toString()));
}

} // namespace

LinkRule::LinkRule(int domainType, const QString& id)
    : m_id(id)
    , m_domainType(domainType)
{
}

// An absent "active" converts to false and so overrides the member's default of true.
LinkRule::LinkRule(int domainType, const QVariantMap& map)
    : m_id(map.value(QStringLiteral("ID")).toString())
    , m_name(map.value(QStringLiteral("Name")).toString())
    , m_active(map.value(QStringLiteral("active")).toBool())
    , m_domainType(domainType)
{
    readKey(map, QStringLiteral("PropertyRight"), m_right);
    readKey(map, QStringLiteral("PropertyLeft"), m_left);
}

// Compares texts, so rules with equal datatypes are equivalent and their order is left to the
// sort.
bool LinkRule::lessByRightDatatype(const LinkRule& a, const LinkRule& b)
{
    return dataTypeToString(a.m_right.getDataType()) < dataTypeToString(b.m_right.getDataType());
}

bool LinkRule::lessByLeftDatatype(const LinkRule& a, const LinkRule& b)
{
    return dataTypeToString(a.m_left.getDataType()) < dataTypeToString(b.m_left.getDataType());
}

} // namespace model
