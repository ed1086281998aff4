/*
 * Gives scripts null-tolerant access to one object, and keeps a list of unowned observers that is
 * notified from a snapshot.
 */
#include "projectservices.h"

#include "element.h"

namespace model {

ObjectWrapper::ObjectWrapper(QObject* parent, IObject* object)
    : QObject(parent)
    , m_object(object)
{
}

ObjectWrapper::~ObjectWrapper() = default;

QString ObjectWrapper::ID() const
{
    return m_object ? m_object->getID() : QString();
}

QString ObjectWrapper::name() const
{
    return m_object ? m_object->getName() : QString();
}

IElementRefObserver::~IElementRefObserver() = default;

IElementRefObservable::~IElementRefObservable() = default;

void IElementRefObservable::addElementRefObserver(IElementRefObserver* observer)
{
    // Null is dropped here because the notifying loop calls every entry unchecked.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

int IElementRefObservable::removeElementRefObserver(IElementRefObserver* observer)
{
    // Answers 1 or 0, as adding refuses duplicates.
    return m_observers.removeAll(observer);
}

int IElementRefObservable::getElementRefObserverCount() const
{
    return m_observers.size();
}

int IElementRefObservable::notifyElementRefObservers(const QList<Element*>& elements)
{
    // The copy keeps the loop valid when a callback changes the list. If A removes B, B is still
    // called this round, so it must outlive it.
    const QList<IElementRefObserver*> observers = m_observers;
    for (IElementRefObserver* observer : observers)
        observer->onElementRefs(elements);
    return observers.size();
}

IObserver::~IObserver() = default;

IDataBaseDelegate::~IDataBaseDelegate() = default;

} // namespace model
