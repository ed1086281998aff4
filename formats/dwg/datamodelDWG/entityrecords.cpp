#include "entityrecords.h"

namespace datamodelDWG {

Entity::~Entity() = default;

void Entity::setProperty(const QString& name, int dataType, const QVariant& value)
{
    model::zriPropertyData& data = properties[name];
    data.name = name;
    data.dataType = dataType;
    data.value = value;
}

EntityBlockRef::EntityBlockRef()
    : transform(3)
{
}

EntityBlockRef::~EntityBlockRef()
{
    qDeleteAll(attributes);
}

EntityComposite::~EntityComposite()
{
    qDeleteAll(solids);
    qDeleteAll(lines);
    qDeleteAll(texts);
}

Block::~Block()
{
    qDeleteAll(entities);
}

bool Block::addEntity(Entity* entity)
{
    if (m_entitySet.contains(entity))
        return false;
    m_entitySet.insert(entity);
    entities.append(entity);
    return true;
}

QList<Entity*> Block::takeEntities()
{
    for (auto& kind : mergeMaps) {
        for (QHash<GroupKey, Entity*>& table : kind)
            table.clear();
    }
    m_entitySet.clear();
    QList<Entity*> taken;
    taken.swap(entities);
    return taken;
}

} // namespace datamodelDWG
