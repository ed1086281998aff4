/*
 * Reads a single property value for a script, either from the global project under its reserved id
 * or from the project that holds the object. An unknown object or property gives an invalid
 * QVariant, and the short overload includes inherited values.
 */
#include "bimproject.h"
#include "coreapi.h"

#include <model/element.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>

namespace domainBim {

namespace {

const QString GlobalProjectId = QStringLiteral("GlobalProject");
constexpr int AllDomains = 0xffffff;

} // namespace

QVariant CoreAPI::getPropertyValue(
    const QString& objId, const QString& propName, const QString& propType, bool inh)
{
    const int dataType = model::stringToDataType(propType);
    if (objId == GlobalProjectId) {
        // Owned by this block and released on return, after the value has been taken out.
        const std::unique_ptr<model::IProperty> property
            = m_project->getProjectProperty(propName, dataType);
        return property ? property->getValue() : QVariant();
    }
    model::IProject* project = nullptr;
    model::IObject* object = m_project->findObjectAndProject(objId, AllDomains, project);
    // Null for an unknown id as well as for an object that cannot carry properties as a container
    // object.
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    if (!node || !project)
        return QVariant();
    // `inh` decides whether a value from a parent may be used.
    return project->getPropertyValue(node, model::PropertyTypeKey(propName, dataType), true, inh,
        nullptr, false, QSet<QString>());
}

QVariant CoreAPI::getPropertyValue(
    const QString& objId, const QString& propName, const QString& propType)
{
    return getPropertyValue(objId, propName, propType, true);
}

} // namespace domainBim
