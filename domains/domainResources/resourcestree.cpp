/*
 * Answers what a tree view asks about the project's resources: cell texts, icons, tool tips,
 * renaming and drag data. A call starts from the index's internal pointer, takes the node's object
 * and casts it to a resource item, so a row that holds something else gets no ordinal number, icon
 * or drag text. Column 0 carries the ordinal number and the icon, column 1 the name, and later
 * columns are left to the property functions. A rename also looks up the model that holds the
 * item, to count the modification there.
 */
#include "resourcestree.h"

#include "resourceitems.h"
#include "resourcesmodel.h"

#include <model/metadata.h>
#include <model/project.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QColor>
#include <QPixmap>

namespace domainResources {

namespace {

// Null for an invalid index, a node without an object and an object that is no resource item, so
// callers need a single check. The cast from the void pointer is unchecked: the index must come
// from this hierarchy.
ResourceItem* itemAt(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<ResourceItem*>(node->getObject()) : nullptr;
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
    ResourceItem* item = itemAt(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return item ? QVariant(item->getOrdinalNumber()) : QVariant();
        if (column == 1) {
            if (!object)
                return QVariant();
            return linkedName(object, role);
        }
        return propertyData(index, role);
    case Qt::DecorationRole:
        return column == 0 ? iconData(index) : QVariant();
    case Qt::ToolTipRole:
        if (column == 0 && object)
            return QStringLiteral("%1 / %2").arg(object->getName(), object->getID());
        return model::IObjectHierarchy::data(index, role);
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(QStringLiteral("#f3f3f3"))) : backgroundData(index);
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

QVariant ObjectHierarchy::iconData(const QModelIndex& index) const
{
    ResourceItem* item = itemAt(index);
    if (!item)
        return QVariant();
    // An item directly below the root container takes its icon from decorationData, before the
    // choice by kind and visibility is reached.
    if (item->getParent() == getRootContainer())
        return decorationData(item);
    // Visibility is a number here, and a value below 1 counts as hidden. Without a project nothing
    // does.
    const bool hidden = getProject() && getProject()->isVisible(item) < 1;
    const bool instance = dynamic_cast<ResourceInstance*>(item) != nullptr;
    const char* path = instance
        ? (hidden ? ":/resources/Resources/resources/bulldozer_grey_16x16.png"
                  : ":/resources/Resources/resources/bulldozer_16x16.png")
        : (hidden ? ":/elements/Resources/elements/elementL_hidden_16x16.png"
                  : ":/elements/Resources/elements/elementL_blue_16x16.png");
    return QPixmap(QLatin1String(path));
}

bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::EditRole && index.column() < 2) {
        ResourceItem* item = itemAt(index);
        // An unchanged name is refused as well, so closing an editor without typing neither counts
        // a modification nor emits dataChanged.
        if (!item || index.column() == 0 || value.toString() == item->getName())
            return false;
        item->setName(value.toString());
        // An item that no model of the project holds is still renamed, but no modification is
        // counted.
        if (ResourcesModel* model = getModelOfItem(item))
            model->getMetaData().addModification();
        emit dataChanged(index, index);
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    ResourceItem* item = itemAt(index);
    if (!item)
        return roles;
    QString form;
    // The parent is tested first, so a type directly below the root container gets the root form,
    // not the type form.
    if (item->getParent() == getRootContainer())
        form = QStringLiteral("<resRoot>%1</resRoot>");
    else if (dynamic_cast<ResourceType*>(item))
        form = QStringLiteral("<resType>%1</resType>");
    else if (dynamic_cast<ResourceInstance*>(item))
        form = QStringLiteral("<resInst>%1</resInst>");
    if (!form.isEmpty())
        roles.insert(Qt::UserRole, form.arg(item->getID()));
    return roles;
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    return numberedFlags(index);
}

ResourcesModel* ObjectHierarchy::getModelOfItem(const ResourceItem* item) const
{
    if (!item || !getProject())
        return nullptr;
    for (model::IModel* model : getProject()->getModels()) {
        auto* resources = dynamic_cast<ResourcesModel*>(model);
        // The identifier finds the candidate and the pointer decides: a model with another object
        // under the same identifier is passed over.
        if (resources && resources->getRepository()->getObject(item->getID()) == item)
            return resources;
    }
    return nullptr;
}

QString ObjectHierarchy::ordinalNumberOf(model::IObject* object) const
{
    const auto* item = dynamic_cast<const ResourceItem*>(object);
    return item ? item->getOrdinalNumber() : QString();
}

} // namespace domainResources
