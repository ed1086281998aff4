#include "fileobjectids.h"

#include "containerutils.h"
#include "element.h"
#include "repository.h"

#include <basic/identifiers.h>

namespace model {

namespace {

// The one rule: a fresh identifier for an empty one, the identifier while it is free, else the
// identifier numbered ":2", ":3", ...
QString numberedId(
    basic::NameNumbers& numbers, const QString& id, const FileObjectIds::Taken& taken)
{
    if (id.isEmpty())
        return basic::createId();
    return numbers.unique(id, taken, QStringLiteral(":"), 2);
}

// Numbers the identifier of an object that would take another's place.
class TakenIdRenamer : private IDChanger
{
public:
    void rename(Element* object, const QString& id) const { changeID(object, id); }
};

} // namespace

QString FileObjectIds::unique(
    const Repository& repository, const QString& id, const Taken& alsoTaken)
{
    return numberedId(m_numbers, id, [&repository, &alsoTaken](const QString& known) {
        return repository.getObject(known) || (alsoTaken && alsoTaken(known));
    });
}

QString uniqueObjectId(
    const Repository& repository, const QString& fromFile, const FileObjectIds::Taken& alsoTaken)
{
    return FileObjectIds().unique(repository, fromFile, alsoTaken);
}

QString uniqueObjectId(const QString& fromFile, const FileObjectIds::Taken& taken)
{
    basic::NameNumbers numbers;
    return numberedId(numbers, fromFile, taken);
}

void addFileObject(Repository& repository, Element* object, const Element* replaced)
{
    if (!object)
        return;
    const Element* holder = repository.getObject(object->getID());
    if (holder && holder != object && holder != replaced)
        TakenIdRenamer().rename(object, uniqueObjectId(repository, object->getID()));
    repository.addObject(object);
}

void addOwnObject(Repository& repository, Element* object, const Element* replaced)
{
    addFileObject(repository, object, replaced);
}

} // namespace model
