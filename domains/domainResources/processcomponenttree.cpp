/*
 * Presents the process-component tree as a Qt item model, where each index carries its tree node
 * as the internal pointer. Column 0 shows the ordinal number, column 1 the name with its links,
 * and further columns hold property values answered by the base hierarchy. A rename is handled
 * here and recorded in the element's model, while other edits pass on to the base.
 */
#include "processcomponenttree.h"

#include "processcomponentmodel.h"
#include "processcomponentproject.h"
#include "processcomponents.h"

#include <model/metadata.h>
#include <model/propertytype.h>

#include <QColor>
#include <QPixmap>

namespace domainProcessComponents {

namespace {

// The internal pointer must have been stored as an IContainerObject, because the static cast from
// void cannot check it. An invalid index, or a node whose object is of another kind, gives null,
// so callers have to test the result.
ProcessComponentBaseElement* elementAt(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<ProcessComponentBaseElement*>(node->getObject()) : nullptr;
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
    ProcessComponentBaseElement* element = elementAt(index);
    const bool container = dynamic_cast<Container*>(element) != nullptr;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return element ? QVariant(element->getOrdinalNumber()) : QVariant();
        if (column == 1) {
            return linkedName(object, role);
        }
        return propertyData(index, role);
    case Qt::DecorationRole: {
        if (column != 0 || !element)
            return QVariant();
        // Elements directly below the root container are the roots of models and take their icon
        // from decorationData, so the hidden variants apply only further down.
        if (element->getParent() == getRootContainer())
            return decorationData(element);
        // Any visibility below 1 counts as hidden; without a project nothing does.
        const bool hidden = getProject() && getProject()->isVisible(element) < 1;
        const char* path = container
            ? (hidden ? ":/items/Resources/items/folder_open_hidden_16x16.png"
                      : ":/items/Resources/items/folder_open_16x16.png")
            : (hidden ? ":/elements/Resources/elements/elementL_hidden_16x16.png"
                      : ":/elements/Resources/elements/elementL_blue_16x16.png");
        return QPixmap(QLatin1String(path));
    }
    case Qt::ToolTipRole:
        return column == 1 ? QVariant(object->getID()) : QVariant();
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(QStringLiteral("#f3f3f3"))) : backgroundData(index);
    case Qt::ForegroundRole:
        if (column == 0 && container)
            return QColor(200, 200, 200);
        return model::IObjectHierarchy::data(index, role);
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    // The ordinal number cannot be edited and an unchanged name returns false, so neither counts
    // as a modification nor emits a signal. Columns from 2 on go to the base.
    if (role == Qt::EditRole && index.column() < 2) {
        ProcessComponentBaseElement* element = elementAt(index);
        if (!element || index.column() == 0 || value.toString() == element->getName())
            return false;
        element->setName(value.toString());
        // The rename itself does not depend on finding a model; only the modification record does.
        if (model::IModel* model = getProject() ? getProject()->getModelOfObject(element) : nullptr)
            model->getMetaData().addModification();
        emit dataChanged(index, index);
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    if (ProcessComponentBaseElement* element = elementAt(index)) {
        // The same parent test as for the icons decides which of the two texts a drag carries.
        const bool modelRoot = element->getParent() == getRootContainer();
        roles.insert(Qt::UserRole,
            (modelRoot ? QStringLiteral("<pcRoot>%1</pcRoot>") : QStringLiteral("<pc>%1</pc>"))
                .arg(element->getID()));
    }
    return roles;
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return model::IObjectHierarchy::flags(index);
    Qt::ItemFlags result = model::IObjectHierarchy::flags(index) | Qt::ItemIsDragEnabled;
    // Outside a process-components project the cells get dragging on top of the base flags, but no
    // editing or dropping from here.
    if (!qobject_cast<ProcessComponentProject*>(getProject()))
        return result;
    if (index.column() == 0)
        return result | Qt::ItemIsDropEnabled;
    if (index.column() == 1)
        return result | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    return result | Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
}

QString ObjectHierarchy::ordinalNumberOf(model::IObject* object) const
{
    // Objects other than a ProcessComponent give an empty number here, whereas data() asks any
    // base element for its number.
    const auto* item = dynamic_cast<const ProcessComponent*>(object);
    return item ? item->getOrdinalNumber() : QString();
}

} // namespace domainProcessComponents
