#include "uniquenames.h"

namespace model {

void UniqueNames::add(const QString& name)
{
    ++m_uses[name];
}

void UniqueNames::remove(const QString& name)
{
    const auto entry = m_uses.find(name);
    if (entry == m_uses.end() || --entry.value() > 0)
        return;
    m_uses.erase(entry);
    // The freed name may lie below where a search would resume.
    m_nextCounter.clear();
}

void UniqueNames::clear()
{
    m_uses.clear();
    m_nextCounter.clear();
}

QString UniqueNames::makeUnique(const QString& name) const
{
    if (!contains(name))
        return name;
    int counter = m_nextCounter.value(name, m_firstCounter);
    // One pass of arg(), so that a "%" in the name is not taken for a placeholder.
    const auto numbered
        = [&name](int n) { return QStringLiteral("%1~(%2)").arg(name, QString::number(n)); };
    while (contains(numbered(counter)))
        ++counter;
    m_nextCounter.insert(name, counter);
    return numbered(counter);
}

} // namespace model
