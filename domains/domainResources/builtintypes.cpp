/*
 * Registers one described property type and passes its access rights to the given provider.
 */
#include "builtintypes.h"

#include <model/propertytype.h>

namespace domainResources {

void registerBuiltInType(
    const BuiltInType& type, int domainBit, model::PropertyAccessRights& rights)
{
    const QString name = QString::fromLatin1(type.name);
    model::PropertyType* registered = model::PropertyType::registerType(
        name, type.dataType, domainBit, QString(), type.inheritable, QString());
    // Registration may return null, and a missing or empty display name leaves the type's own one
    // in place.
    if (registered && type.displayName && *type.displayName) {
        registered->setDisplayName(QString::fromLatin1(type.displayName));
        registered->clearModified();
    }
    // Does not depend on the registration result.
    if (type.accessRights)
        rights.setAccessRights(model::PropertyTypeKey(name, type.dataType), type.accessRights);
}

} // namespace domainResources
