/*
 * Presents the building structure as a numbered tree for Qt item views: texts, icons, colours,
 * tool tips, renaming and the identifier text of each element. An index carries its tree node as
 * internal pointer, and elementAt turns that into the element or null, which its callers check
 * before use. The data method answers the roles it knows and leaves the rest to the base class. A
 * rename goes through setData, which changes the element itself, records the modification in its
 * model and then tells the views.
 */
#include "elementtree.h"

#include "buildingstructureelement.h"
#include "buildingstructureproject.h"

#include <model/element.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <QColor>
#include <QPixmap>

namespace domainBuildingStructure {

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project)
    : model::NumberedObjectHierarchy(root, name, project, nullptr)
{
    fixOrdinalAndNameColumns(DomainBit);
}

namespace {

// The internal pointer is untyped, so the cast has to name the node type the tree works with. Null
// comes back for an invalid index, a node without object and an object of another class.
BuildingStructureElement* elementAt(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<BuildingStructureElement*>(node->getObject()) : nullptr;
}

// Set "L" with 3 links gives " (L » 3)". A count of zero gives an empty text, so the caller can
// append the result unconditionally.
QString linkCount(const QString& set, int count)
{
    return count > 0 ? QStringLiteral(" (%1 %2 %3)").arg(set, QChar(0x00BB)).arg(count) : QString();
}

} // namespace

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    model::IObject* object = node ? node->getObject() : nullptr;
    BuildingStructureElement* element = elementAt(index);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return element ? QVariant(element->getOrdinalNumber()) : QVariant();
        if (column == 1) {
            if (!object)
                return QVariant();
            QString text = object->getName();
            // The editor gets the bare name. With the counts below included, setData would store
            // them as part of the name.
            if (role == Qt::EditRole)
                return text;
            // The count is that of the tree node's children. A node "Hall" with 4 children, 2
            // links in the first set and a line list reads "Hall (4) (L » 2) #".
            if (auto* container = dynamic_cast<model::IContainer*>(node)) {
                if (container->childCount() > 0)
                    text += QStringLiteral(" (%1)").arg(container->childCount());
            }
            auto* project = dynamic_cast<BuildingStructureProject*>(getProject());
            if (project) {
                text += linkCount(
                    QStringLiteral("L"), project->getLinkSet()->countLinkedObjects(object));
                text += linkCount(
                    QStringLiteral("U"), project->getSecondLinkSet()->countLinkedObjects(object));
            }
            if (element && !element->getLineList().isEmpty())
                text += QStringLiteral(" #");
            return text;
        }
        return propertyData(index, role);
    case Qt::DecorationRole:
        return column == 0 ? iconData(index) : QVariant();
    case Qt::ToolTipRole:
        return element
            ? QVariant(QStringLiteral("%1 / %2").arg(element->getName(), element->getID()))
            : QVariant();
    case Qt::BackgroundRole:
        return column == 0 ? QVariant(QColor(QStringLiteral("#f3f3f3"))) : backgroundData(index);
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

// The first match decides: place in the tree, then type, then geometry. An element with both a
// bounding box and a plane therefore shows the box icon.
QVariant ObjectHierarchy::iconData(const QModelIndex& index) const
{
    BuildingStructureElement* element = elementAt(index);
    if (!element)
        return QVariant();
    if (element->getParent() == getRootContainer())
        return decorationData(element);
    // Without a project the element counts as visible; with one, an answer below 1 selects the
    // hidden icon.
    const bool hidden = getProject() && getProject()->isVisible(element) < 1;
    const auto icon = [hidden](const char* visible, const char* invisible) {
        return QVariant(QPixmap(QLatin1String(hidden ? invisible : visible)));
    };
    switch (element->getBsType()) {
    case typeBsSite:
        return icon(":/misc/Resources/misc/map_location2_16x16.png",
            ":/misc/Resources/misc/map_location2_hidden_16x16.png");
    case typeBsBuilding:
        return icon(":/misc/Resources/misc/building_16x16.png",
            ":/misc/Resources/misc/building_hidden_16x16.png");
    case typeBsBuildingStorey:
        return icon(":/misc/Resources/misc/storey2_16x16.png",
            ":/misc/Resources/misc/storey2_hidden_16x16.png");
    case typeBsSpace:
        return icon(":/items/Resources/items/object_cube_no_shadow_light_blue_16x16.png",
            ":/items/Resources/items/object_cube_hidden_16x16.png");
    default:
        break;
    }
    if (element->getBoundingBox())
        return icon(":/items/Resources/items/object_cube_no_shadow_16x16.png",
            ":/items/Resources/items/object_cube_no_shadow_hidden_16x16.png");
    if (element->getPlane())
        return icon(":/misc/Resources/misc/level_16x16.png",
            ":/misc/Resources/misc/level_hidden_16x16.png");
    if (element->getAlignment())
        return icon(":/items/Resources/items/arrow_merge2_16x16.png",
            ":/items/Resources/items/arrow_merge2_hidden_16x16.png");
    if (element->hasShapeGeometry())
        return icon(":/misc/Resources/misc/map_route_16x16.png",
            ":/misc/Resources/misc/map_route_hidden_16x16.png");
    return icon(":/elements/Resources/elements/elements4_green_16x16.png",
        ":/elements/Resources/elements/elements4_hidden_16x16.png");
}

bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::EditRole && index.column() < 2) {
        BuildingStructureElement* element = elementAt(index);
        // The ordinal number cannot be edited, and an unchanged name is refused so that it does
        // not count as a modification.
        if (!element || index.column() == 0 || value.toString() == element->getName())
            return false;
        element->setName(value.toString());
        // The rename stands even when no project or model is found; only the modification record
        // is then skipped.
        if (model::IModel* model = getProject() ? getProject()->getModelOfObject(element) : nullptr)
            model->getMetaData().addModification();
        emit dataChanged(index, index);
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

// Adds the identifier under the user role, wrapped in "bsRoot" for an element directly below the
// root container and in "bs" for one deeper down. Qt's default drag data is built from these
// roles.
QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    if (BuildingStructureElement* element = elementAt(index)) {
        const bool modelRoot = element->getParent() == getRootContainer();
        roles.insert(Qt::UserRole,
            (modelRoot ? QStringLiteral("<bsRoot>%1</bsRoot>") : QStringLiteral("<bs>%1</bs>"))
                .arg(element->getID()));
    }
    return roles;
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    // An invalid index keeps the base flags, which Qt consults for drops on the empty area.
    const Qt::ItemFlags result = numberedFlags(index);
    // The property columns take no drops.
    return index.isValid() && index.column() > 1 ? result & ~Qt::ItemIsDropEnabled : result;
}

// Null or an object of another class gives an empty text.
QString ObjectHierarchy::ordinalNumberOf(model::IObject* object) const
{
    const auto* item = dynamic_cast<const BuildingStructureElement*>(object);
    return item ? item->getOrdinalNumber() : QString();
}

} // namespace domainBuildingStructure
