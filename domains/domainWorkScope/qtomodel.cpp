/*
 * Ties a take-off model to its root container, which is made with the model, registered in the
 * repository and holds the model's name. Clearing drops the tree below the root but keeps the root
 * itself.
 */
#include "qtomodel.h"

#include "container.h"

#include <model/fileobjectids.h>

namespace domainQto {

QtoModel::QtoModel(const QuilletCatalogIdentifier& identifier, int storageType)
    : model::IModel(identifier.getModelId())
    , m_identifier(identifier)
    , m_storageType(storageType)
    , m_root(new Container(nullptr, getID() + QStringLiteral("-oh"), identifier.name, QString(),
          QString(), QString(), QString(), QString()))
{
    model::addOwnObject(*getRepository(), m_root);
}

QtoModel::~QtoModel()
{
    clear();
    model::deleteModelTree(*this, m_root);
}

const QString& QtoModel::getName() const
{
    return m_root->getName();
}

void QtoModel::setName(const QString& name)
{
    m_root->setName(name);
}

QuilletCatalogIdentifier QtoModel::getCatalogIdentifier() const
{
    // m_identifier keeps the name it was built with; after setName only the root has the current
    // one, so the copy is corrected.
    QuilletCatalogIdentifier identifier = m_identifier;
    identifier.name = getName();
    return identifier;
}

void QtoModel::clear()
{
    m_root->deleteChildren();
    model::IModel::clear();
    // The base class has just emptied the repository, so the surviving root must be registered
    // again.
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* QtoModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* QtoModel::setRootContainer(model::IContainer* root)
{
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

} // namespace domainQto
