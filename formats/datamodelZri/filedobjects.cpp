/*
 * Finds elements by identifier through two tables: a vector indexed by the position the repository
 * gives the identifier, and a map for identifiers filed apart from it. Filing in one table takes
 * the identifier out of the other, and lookups try the vector first. The tables hold plain
 * pointers that lookups dereference, so an object must be removed before it is destroyed.
 */
#include "filedobjects.h"

#include <model/element.h>
#include <model/repository.h>

#include <algorithm>

namespace datamodelZri {

void FiledObjects::clear()
{
    m_repository = nullptr;
    m_byIndex.clear();
    m_elsewhere.clear();
}

// Gives -1 unless the slot holds an object that still bears this identifier.
int FiledObjects::indexOf(const QString& id) const
{
    if (!m_repository || m_byIndex.empty())
        return -1;
    const int index = m_repository->getObjectIndex(id, false);
    if (index < 0 || size_t(index) >= m_byIndex.size())
        return -1;
    // An object filed before the repository was emptied may sit at the index of another
    // identifier now.
    const model::Element* object = m_byIndex[size_t(index)];
    return object && object->getID() == id ? index : -1;
}

model::Element* FiledObjects::value(const QString& id) const
{
    const int index = indexOf(id);
    if (index >= 0)
        return m_byIndex[size_t(index)];
    return m_elsewhere.isEmpty() ? nullptr : m_elsewhere.value(id);
}

// Returns true if an earlier entry was displaced; filing the same object again in its slot does
// not count, but moving it from the other table does.
bool FiledObjects::fileRegistered(model::Repository& repository, model::Element* object)
{
    // Those filed with another repository are no longer found.
    bool replaced = false;
    if (m_repository != &repository) {
        replaced = !m_byIndex.empty();
        m_repository = &repository;
        m_byIndex.clear();
    }
    const QString& id = object->getID();
    const int index = repository.getObjectIndex(id, false);
    // The filing stands first in the condition, so that it is carried out even if replaced is
    // already true.
    if (index < 0)
        return fileElsewhere(id, object) || replaced;
    replaced = (!m_elsewhere.isEmpty() && m_elsewhere.remove(id) > 0) || replaced;
    // Growing at least twofold keeps rising indices cheap: 8 slots and index 8 give 16, index 40
    // gives 41.
    if (m_byIndex.size() <= size_t(index))
        m_byIndex.resize(std::max(size_t(index) + 1, m_byIndex.size() * 2), nullptr);
    model::Element*& filed = m_byIndex[size_t(index)];
    replaced = replaced || (filed && filed != object);
    filed = object;
    return replaced;
}

bool FiledObjects::fileElsewhere(const QString& id, model::Element* object)
{
    const int index = indexOf(id);
    bool replaced = false;
    if (index >= 0) {
        m_byIndex[size_t(index)] = nullptr;
        replaced = true;
    }
    model::Element*& filed = m_elsewhere[id];
    replaced = replaced || (filed && filed != object);
    filed = object;
    return replaced;
}

bool FiledObjects::remove(const QString& id)
{
    const int index = indexOf(id);
    if (index >= 0) {
        m_byIndex[size_t(index)] = nullptr;
        return true;
    }
    return !m_elsewhere.isEmpty() && m_elsewhere.remove(id) > 0;
}

QStringList FiledObjects::ids() const
{
    QStringList ids;
    // Empty slots are skipped; the rest come in the repository's order.
    for (const model::Element* object : m_byIndex) {
        if (object)
            ids.append(object->getID());
    }
    for (auto it = m_elsewhere.cbegin(); it != m_elsewhere.cend(); ++it)
        ids.append(it.key());
    return ids;
}

} // namespace datamodelZri
