#include "attributecheckmodel.h"

#include "checkstate.h"

#include <basic/identifiers.h>

#include <algorithm>

namespace domainQABase {

namespace {
enum Column { NameColumn, StateColumn, DateColumn, CommentColumn };
} // namespace

AttributeCheckBaseElement::AttributeCheckBaseElement(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
{
}

AttributeCheckContainer::AttributeCheckContainer(model::IContainer* parent)
    : AttributeCheckContainer(parent, basic::createId(), QStringLiteral("newContainer"))
{
}

AttributeCheckContainer::AttributeCheckContainer(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , AttributeCheckBaseElement(parent, id, name)
{
}

bool AttributeCheckContainer::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

int AttributeCheckContainer::updateCheckState(bool store)
{
    int state = 0;
    for (int i = 0; i < childCount(); ++i) {
        model::IContainerObject* child = childAt(i);
        int contribution = 0;
        if (auto* group = dynamic_cast<AttributeCheckContainer*>(child))
            contribution = group->updateCheckState(store);
        else if (auto* item = dynamic_cast<AttributeCheckBaseElement*>(child))
            contribution = item->getCheckState();
        state = std::max(state, contribution);
    }
    if (store)
        setCheckState(state);
    return state;
}

CheckRunAttributes::CheckRunAttributes(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , AttributeCheckContainer(parent)
{
}

CheckResultAttributes::CheckResultAttributes(model::IContainer* parent)
    : model::IContainerObject(parent, true)
    , AttributeCheckBaseElement(parent, basic::createId(), QString())
{
}

void CheckResultAttributes::setReferencedObject(model::Element* object)
{
    m_object = object;
    m_referencedId = object ? object->getID() : QString();
}

AttributeCheckModel::AttributeCheckModel(const QString& name, model::IProject* geometryProject,
    model::IGlobalProject* globalProject, domainDB::DataBaseModel* propertyDatabase)
    : model::ContainerModel(
        new AttributeCheckContainer(nullptr, basic::createId(), QStringLiteral("rootContainer")),
        name, nullptr, nullptr)
    , m_root(static_cast<AttributeCheckContainer*>(getRootContainer()))
    , m_geometryProject(geometryProject)
    , m_globalProject(globalProject)
    , m_propertyDatabase(propertyDatabase)
{
    setObjectName(name);
}

AttributeCheckModel::~AttributeCheckModel()
{
    m_root->deleteChildren();
    delete m_root;
}

void AttributeCheckModel::clear()
{
    beginResetModel();
    model::ContainerModel::clear();
    m_root->deleteChildren();
    m_objectIndex.clear();
    endResetModel();
    emit modelCleared();
}

QList<CheckRunAttributes*> AttributeCheckModel::getCheckRuns() const
{
    QList<CheckRunAttributes*> runs;
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (auto* run = dynamic_cast<CheckRunAttributes*>(m_root->childAt(i)))
            runs.append(run);
    }
    return runs;
}

void AttributeCheckModel::registerResult(CheckResultAttributes* result)
{
    if (result && result->getReferencedObject())
        m_objectIndex.insert(result->getReferencedObject(), result);
}

void AttributeCheckModel::unregisterResult(CheckResultAttributes* result)
{
    if (result)
        m_objectIndex.remove(result->getReferencedObject(), result);
}

QList<CheckResultAttributes*> AttributeCheckModel::getResultsOfObject(model::Element* object) const
{
    return m_objectIndex.values(object);
}

QStringList AttributeCheckModel::getColumnLabels() const
{
    static const QStringList labels {
        tr("Name"), tr("Check State"), tr("Check Date"), tr("Comment")};
    return labels;
}

QVariant AttributeCheckModel::data(const QModelIndex& index, int role) const
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    auto* item = dynamic_cast<AttributeCheckBaseElement*>(node);
    if (!item)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case NameColumn:
            if (auto* group = dynamic_cast<AttributeCheckContainer*>(item))
                return QStringLiteral("%1 (%2)").arg(item->getName()).arg(group->childCount());
            return item->getName();
        case StateColumn:
            return domainQA::checkStateToString(item->getCheckState(), true);
        case CommentColumn:
            return item->getComment();
        default:
            return QVariant();
        }
    }
    if (role == Qt::EditRole) {
        if (index.column() == NameColumn)
            return item->getName();
        if (index.column() == CommentColumn)
            return item->getComment();
    }
    return QVariant();
}

} // namespace domainQABase
