#include "attributecheckmodel.h"

#include "checkstate.h"

#include <basic/identifiers.h>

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
    endResetModel();
    emit modelCleared();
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
