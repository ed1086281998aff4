/*
 * Keeps named lists of object pointers in one hash, which setList and clearLists change and the
 * script slots read; unknown names and positions give zero or empty text.
 */
#include "listapi.h"

#include <model/element.h>

#include <algorithm>

namespace domainBim {

ListAPI::ListAPI(AutomationBase* automation, QObject* parent)
    : QObject(parent)
    , m_automation(automation)
{
}

ListAPI::~ListAPI() = default;

void ListAPI::setList(const QString& name, const QList<model::IObject*>& list)
{
    m_lists.insert(name, list);
}

void ListAPI::clearLists()
{
    m_lists.clear();
}

int ListAPI::count(const QString& listName) const
{
    return int(m_lists.value(listName).size());
}

QString ListAPI::getElement(const QString& listName, int index) const
{
    const auto list = m_lists.constFind(listName);
    // The end test must come first, because the size is read through the iterator.
    if (list == m_lists.constEnd() || index < 0 || index >= list->size())
        return QString();
    // A null entry gives the same empty text as a position outside the list.
    const model::IObject* object = list->at(index);
    return object ? object->getID() : QString();
}

QStringList ListAPI::getListNames() const
{
    QStringList names = m_lists.keys();
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace domainBim
