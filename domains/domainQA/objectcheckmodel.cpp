#include "objectcheckmodel.h"

#include "checkelements.h"

#include <model/propertytype.h>

#include <basic/identifiers.h>

namespace domainQA {

ObjectCheckModel::ObjectCheckModel(QObject* parent)
    : QObject(parent)
    , m_root(new Container(nullptr, basic::createId(), tr("newObjectCheckModel")))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ObjectCheckModel::ObjectCheckModel(
    const QString& id, const QString& name, const QString& rootId, QObject* parent)
    : QObject(parent)
    , model::IModel(id)
    , m_root(new Container(nullptr, rootId, name))
{
    getRepository()->addObject(m_root);
    registerDefaultPropertyTypes();
}

ObjectCheckModel::~ObjectCheckModel()
{
    clear();
    getRepository()->removeObject(m_root);
    model::detachAndDelete(m_root);
}

const QString& ObjectCheckModel::getName() const
{
    return m_root->getName();
}

void ObjectCheckModel::setName(const QString& name)
{
    m_root->setName(name);
}

void ObjectCheckModel::registerDefaultPropertyTypes()
{
    const struct
    {
        const char* name;
        int dataType;
    } types[] = {
        {QT_TR_NOOP("Status"), model::DataTypeString},
        {QT_TR_NOOP("Comment"), model::DataTypeString},
        {QT_TR_NOOP("Result:Message"), model::DataTypeString},
        {QT_TR_NOOP("Result:Created"), model::DataTypeDateTime},
        {QT_TR_NOOP("Result:CreatedBy"), model::DataTypeString},
        {QT_TR_NOOP("Result:Updated"), model::DataTypeDateTime},
        {QT_TR_NOOP("Result:UpdatedBy"), model::DataTypeString},
        {QT_TR_NOOP("Result:CheckedElement"), model::DataTypeIDREF},
    };
    for (const auto& type : types) {
        model::PropertyType* registered = model::PropertyType::registerType(
            QLatin1String(type.name), type.dataType, DomainBit, QString(), false, QString());
        registered->setDisplayName(tr(type.name));
    }
}

void ObjectCheckModel::clear()
{
    m_root->deleteChildren();
    model::IModel::clear();
    getRepository()->addObject(m_root);
    emit modelCleared();
}

model::IContainer* ObjectCheckModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ObjectCheckModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainQA
