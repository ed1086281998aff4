#pragma once

#include <QHash>
#include <QString>

namespace model {

// The names in use in one list of named entries, each with the number of entries that bear
// it, for naming new entries: a free name stays as it is, any other becomes the first free
// "name~(2)", "name~(3)", ... (or from another first counter) Per base name the search resumes
// where it stopped last time, so that naming many entries of one name takes linear time. The owner
// of the list reports every name that comes or goes.
class UniqueNames
{
public:
    explicit UniqueNames(int firstCounter = 2)
        : m_firstCounter(firstCounter)
    {
    }

    void add(const QString& name);
    void remove(const QString& name);
    void clear();
    bool contains(const QString& name) const { return m_uses.contains(name); }
    // The name to give; it is not added.
    QString makeUnique(const QString& name) const;

private:
    int m_firstCounter;
    QHash<QString, int> m_uses;
    // Per base name: every numbered name below this counter is in use.
    mutable QHash<QString, int> m_nextCounter;
};

} // namespace model
