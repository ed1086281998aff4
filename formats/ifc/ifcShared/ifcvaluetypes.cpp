/*
 * Keeps one table from property key text to type name for the whole process, each access under its
 * mutex, and hands its clearing to the singleton reset.
 */
#include "ifcvaluetypes.h"

#include <basic/singletons.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace datamodelIFC {

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, QByteArray> types;
};

Registry& registry()
{
    // Built on first use, so it does not depend on the order in which static objects are
    // initialised.
    static Registry instance;
    return instance;
}

void resetRegistry()
{
    IfcValueTypes::reset();
}

const basic::SingletonResetRegistrar registrar(&resetRegistry);

} // namespace

void IfcValueTypes::record(const QString& keyText, const QByteArray& typeName)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.types.insert(keyText, typeName);
}

QByteArray IfcValueTypes::typeOf(const QString& keyText)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.types.value(keyText);
}

void IfcValueTypes::reset()
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.types.clear();
}

} // namespace datamodelIFC
