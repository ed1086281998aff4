#include "propertytypemodel.h"

namespace model {

PropertyTypeModel::PropertyTypeModel(int domainMask)
    : m_domainMask(domainMask)
{
}

PropertyTypeModel::~PropertyTypeModel() = default;

bool PropertyTypeModel::isActive(const QString& keyText) const
{
    return !m_inactive.contains(keyText);
}

bool PropertyTypeModel::isEqualCheck(const QString& keyText) const
{
    return m_equalCheck.contains(keyText);
}

void PropertyTypeModel::setActive(const QString& keyText, bool active)
{
    if (active)
        m_inactive.remove(keyText);
    else
        m_inactive.insert(keyText);
}

void PropertyTypeModel::setEqualCheck(const QString& keyText, bool marked)
{
    if (marked)
        m_equalCheck.insert(keyText);
    else
        m_equalCheck.remove(keyText);
}

} // namespace model
