#pragma once

#include <model/element.h>
#include <model/repository.h>

#include <QStringList>

#include <functional>

namespace modelTestSupport {

// Every object below the node as "identifier name" and what `detail` adds of it; an object the
// repository does not find under its identifier is marked "unregistered".
inline void describeRegisteredTree(const model::IContainer* node,
    const model::Repository& repository, QStringList& objects,
    const std::function<QString(const model::Element*)>& detail = {})
{
    for (model::IContainerObject* child : node->getChildren()) {
        auto* element = dynamic_cast<model::Element*>(child);
        if (!element)
            continue;
        QString text = element->getID() + QLatin1Char(' ') + element->getName();
        if (detail)
            text += detail(element);
        if (repository.getObject(element->getID()) != element)
            text += QStringLiteral(" unregistered");
        objects << text;
        if (auto* container = dynamic_cast<model::IContainer*>(child))
            describeRegisteredTree(container, repository, objects, detail);
    }
}

} // namespace modelTestSupport
