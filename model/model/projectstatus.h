#pragma once

#include <QList>
#include <QString>

namespace model {

class BaseDbModel;
class IProject;

// Holds the notifications of several projects, and the transaction of the property database,
// for the length of a bulk operation (property imports, document metadata), so that consumers
// hear once per project at the end. Lives on
// the stack and releases on the thread that took it.
class ProjectUpdateLock
{
public:
    ProjectUpdateLock() = default;
    ProjectUpdateLock(const ProjectUpdateLock&) = delete;
    ProjectUpdateLock& operator=(const ProjectUpdateLock&) = delete;
    ~ProjectUpdateLock();

    // Keeps the first database whose transaction begins here; the transaction is committed
    // when the lock is released. A database that refuses to begin one is not kept.
    void holdDatabaseTransaction(BaseDbModel* database);
    BaseDbModel* heldDatabase() const { return m_database; }
    // Once per project: holds its repository, its provider face and its models' repositories.
    void lock(IProject* project);
    // Ends what lock() began, for a project locked here.
    void unlock(IProject* project);
    // Commits the held transaction, then ends what every lock() began.
    void releaseAll();
    bool isLocked(const IProject* project) const;

private:
    BaseDbModel* m_database = nullptr;
    QList<IProject*> m_projects;
};

// Operations on domain masks as the property stores keep them.
namespace storedMask {

// Whether every bit of `bits` is in the mask.
bool containsAll(int mask, int bits);
// Whether every bit of the other mask is in the mask.
bool containsMask(int mask, int other);
// Whether some single domain of `bits` lies wholly in the mask.
bool containsAnyDomain(int mask, int bits);
QString toText(int mask);
// Sets the mask to the domains named in the text and answers it.
int fromText(int& mask, const QString& text);

} // namespace storedMask

} // namespace model
