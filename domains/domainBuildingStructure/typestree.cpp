/*
 * Supplies the cells, tool tips, drag texts and edits of the tree over the types project. Each
 * index carries its container object as internal pointer, from which the type item is found.
 * Columns 0 and 1 are answered here, while the property columns go through the base hierarchy.
 * Edits also update the neighbours: a rename counts a change in the item's model, a written
 * property refreshes the geometry tree.
 */
#include "typestree.h"

#include "typeitem.h"
#include "typemodel.h"
#include "typeproject.h"

#include <domainGeometry3D/geometryproject.h>

#include <model/metadata.h>
#include <model/propertytype.h>

#include <QColor>

namespace domainTypes {

namespace {

// Null for an invalid index and for a node whose object is no type item. The void pointer has to
// be cast to the container object type that the tree stores, before the dynamic cast.
TypeItem* itemAt(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<TypeItem*>(node->getObject()) : nullptr;
}

bool isNumeric(int dataType)
{
    return dataType == model::DataTypeLong || dataType == model::DataTypeInt
        || dataType == model::DataTypeDouble || dataType == model::DataTypeFloat;
}

} // namespace

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project, QObject* parent)
    : model::NumberedObjectHierarchy(root, name, project, parent)
{
    fixOrdinalAndNameColumns(DomainBit);
}

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return QVariant();
    TypeItem* item = itemAt(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return item ? QVariant(item->getOrdinalNumber()) : QVariant();
        // The role is handed on, so display and edit can give different texts.
        if (column == 1) {
            return linkedName(object, role);
        }
        return propertyData(index, role);
    case Qt::DecorationRole:
        // Only nodes directly below the root container, the roots of the models, carry an icon;
        // other rows and columns get none.
        return column == 0 && node->getParent() == getRootContainer() ? decorationData(object)
                                                                      : QVariant();
    case Qt::ToolTipRole: {
        if (column != 1)
            return QVariant();
        // With the prefix "A" the tool tip shows "A" on a first line and the identifier on a
        // second; without prefix, or for an object that is no type item, just the identifier.
        const QString prefix = item ? item->getEffectivePrefix(true, nullptr) : QString();
        return prefix.isEmpty() ? object->getID()
                                : QStringLiteral("%1\n%2").arg(prefix, object->getID());
    }
    case Qt::TextAlignmentRole: {
        if (column < 2)
            return QVariant();
        const model::PropertyTypeKey key = getPropertyColumnKey(column);
        if (!key.isValid())
            return QVariant();
        // Numbers stand to the right so that their digits line up; for other types the base
        // decides.
        if (isNumeric(key.getDataType()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return model::IObjectHierarchy::data(index, role);
    }
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(QStringLiteral("#f3f3f3"))) : backgroundData(index);
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role != Qt::EditRole)
        return model::IObjectHierarchy::setData(index, value, role);
    TypeItem* item = itemAt(index);
    if (!item)
        return false;
    auto* project = qobject_cast<TypeProject*>(getProject());
    if (index.column() == 1) {
        // An unchanged name ends here, so merely opening and closing the editor does not mark the
        // model as modified.
        if (value.toString() == item->getName())
            return false;
        item->setName(value.toString());
        // The change is counted on the model that holds the item; without a types project or a
        // holding model the rename still stands.
        if (TypeModel* model = project ? project->findTypeModel(item) : nullptr)
            model->getMetaData().addModification();
        emit dataChanged(index, index);
        return true;
    }
    const bool written = model::IObjectHierarchy::setData(index, value, role);
    // Geometric objects show values of their linked types, so their tree has to be redrawn
    // although none of its own data changed. A refused write skips this.
    domainGeometry3D::Project* geometry = project ? project->getLinkedProject() : nullptr;
    if (written && geometry && geometry->getObjectHierarchy())
        geometry->getObjectHierarchy()->sendDataChanged();
    return written;
}

QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    model::IObject* object = node ? node->getObject() : nullptr;
    if (object) {
        // Without a project the node counts as an ordinary item.
        const bool modelRoot = getProject() && getProject()->isModelRoot(node, nullptr);
        roles.insert(Qt::UserRole,
            (modelRoot ? QStringLiteral("<typeRoot>%1</typeRoot>")
                       : QStringLiteral("<type>%1</type>"))
                .arg(object->getID()));
    }
    return roles;
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    return numberedFlags(index);
}

QString ObjectHierarchy::ordinalNumberOf(model::IObject* object) const
{
    // An object of another class, or null, gives an empty text, as the cast yields null for both.
    const auto* item = dynamic_cast<const TypeItem*>(object);
    return item ? item->getOrdinalNumber() : QString();
}

} // namespace domainTypes
