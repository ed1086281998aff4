#pragma once

#include <model/element.h>

#include <QList>
#include <QString>

namespace domainActivities {

// The first object of the list whose identifier (or, with `byName`, whose name) equals the
// text exactly; null when none does.
template <typename Object>
Object* findFirstObject(const QList<Object*>& objects, const QString& text, bool byName)
{
    for (Object* object : objects) {
        const model::IObject* named = object;
        if ((byName ? named->getName() : named->getID()) == text)
            return object;
    }
    return nullptr;
}

} // namespace domainActivities
