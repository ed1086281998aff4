/*
 * Settles which identifier an object gets when the one it brings may already be taken in a
 * repository. The unique functions work out a text and leave the repository alone; changeObjectId
 * also writes it to the element and moves the element's registration, and the two add functions
 * pass through it before they register the object.
 */
#include "fileobjectids.h"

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

QString changeObjectId(
    Repository& repository, Element* element, const QString& id, const Element* replaced)
{
    if (!element)
        return QString();
    const Element* holder = repository.getObject(id);
    const QString given
        = holder && holder != element && holder != replaced ? uniqueObjectId(repository, id) : id;
    const QString old = element->getID();
    if (given == old)
        return given;
    // Compared by pointer, because another object may be registered under the old identifier, as
    // when a reader brings a duplicate; going by the identifier alone would strip that other
    // object of its values.
    const bool registered = repository.getObject(old) == element;
    QSet<IProperty*> values;
    if (registered) {
        repository.takeProperties(old, values);
        repository.removeObject(element);
    }
    // Runs between removal and re-adding, so the repository lets go of the element while it still
    // answers its old identifier and takes it up again under the new one.
    element->setID(IDChanger(), given);
    if (registered) {
        repository.addObject(element);
        for (IProperty* value : qAsConst(values))
            repository.setProperty(given, value);
    }
    return given;
}

void Element::setID(const IDChanger&, const QString& id)
{
    m_id = id;
    identifierChanged();
}

void addFileObject(Repository& repository, Element* object, const Element* replaced)
{
    if (!object)
        return;
    changeObjectId(repository, object, object->getID(), replaced);
    repository.addObject(object);
}

void addOwnObject(Repository& repository, Element* object, const Element* replaced)
{
    addFileObject(repository, object, replaced);
}

} // namespace model
