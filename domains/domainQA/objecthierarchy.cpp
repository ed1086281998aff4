/*
 * Presents the quality-check elements to Qt views through two tree models, one for the project's
 * check tree and one for check items. Both first turn the index into a CheckBaseElement and then
 * answer by role and column. Edits go straight into that element and are announced with
 * dataChanged; the first tree also records the edit on the check model that findCheckModelOf()
 * returns. Selection, visibility and link counts are asked from the project on each call and not
 * kept here, so a change made elsewhere shows only after the views are told to refresh.
 */
#include "objecthierarchy.h"

#include "checkelements.h"
#include "checkrun.h"
#include "checkstate.h"
#include "objectcheckmodel.h"
#include "objectcheckproject.h"

#include <domainGeometry3D/objectpictures.h>

#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/tablecolumnsmodel.h>

#include <basic/filenumbers.h>

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPixmap>

namespace domainQA {

namespace {

// Shared by the type registration, the fixed second column and the background lookup. The three
// must agree on this key and on the string data type, or the state column loses its colour.
const QString checkStateKeyName = QStringLiteral("CheckState");

// Gives null for an invalid index, for a node without an object and for an object of another kind,
// so callers need only one test.
CheckBaseElement* elementOf(const QModelIndex& index)
{
    // The internal pointer is untyped, so it is read as the container node type first. Casting it
    // directly to CheckBaseElement would skip the pointer adjustment that dynamic_cast does from
    // the node's object.
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<CheckBaseElement*>(node->getObject()) : nullptr;
}

// True for the direct children of the root, not for the root itself. An invalid index carries a
// null pointer and gives false.
bool isTopLevel(const QModelIndex& index, const model::IContainer* root)
{
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    return node && node->getParent() == root;
}

// Three links give " ( » 3)". Without a project, a link set or links the text is empty, so it can
// be appended unconditionally.
QString linkSuffix(const model::IProject* project, model::IObject* object)
{
    const int linked
        = project && project->getLinkSet() ? project->getLinkSet()->countLinkedObjects(object) : 0;
    return linked > 0 ? QStringLiteral(" ( %1 %2)").arg(QChar(0x00BB)).arg(linked) : QString();
}

// The program's pictures for a result: the broken link without a checked element, a marked
// cube for a failed one; the other states show by the colour of the state column.
QString resultIcon(const ObjectCheckResult* result)
{
    // Tested before the state, so a failed result without a checked element shows the broken link
    // and not the failed cube.
    if (!result->getCheckedElement())
        return QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png");
    if (result->getCheckState() == Failed)
        return QStringLiteral(":/items/Resources/items/object_cube_blue_error_16x16.png");
    // An empty path is the signal to data() to use the base model's decoration.
    return QString();
}

// Does nothing when the project is of another kind or when no check model holds the element.
void markModified(model::IProject* project, CheckBaseElement* element)
{
    auto* checks = dynamic_cast<ObjectCheckProject*>(project);
    if (ObjectCheckModel* model = checks ? checks->findCheckModelOf(element) : nullptr)
        model->getMetaData().addModification();
}

} // namespace

// Passes no parent to the base, so Qt's parent ownership does not delete this tree.
ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project)
    : model::IObjectHierarchy(root, name, project, nullptr)
{
    model::PropertyType* state = model::PropertyType::registerType(
        checkStateKeyName, model::DataTypeString, DomainBit, QString(), false, QString());
    // The translated text is for display only; the key stays untranslated, so lookups by name work
    // in every language.
    if (state)
        state->setDisplayName(
            QCoreApplication::translate("domainQA::ObjectHierarchy", "CheckState"));
    // This order makes the name column 0 and the check state column 1. data(), setData() and
    // flags() test for these numbers, so reordering the keys means changing them too.
    getTableColumnsModel()->getVisibleModel()->setFixedKeys(
        {model::PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString),
            model::PropertyTypeKey(checkStateKeyName, model::DataTypeString)});
}

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    CheckBaseElement* element = elementOf(index);
    if (!element)
        return QVariant();
    const int column = index.column();
    const bool topLevel = isTopLevel(index, getRootContainer());
    // Any visibility below 1 counts as hidden; without a project nothing does.
    const bool hidden = getProject() && getProject()->isVisible(element) < 1;
    auto* run = dynamic_cast<CheckRun*>(element);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0) {
            QString text = element->getName();
            // The counts belong to the display text only. A folder "Walls" with 4 children and 2
            // links shows "Walls (4) ( » 2)", while the editor gets "Walls"; otherwise setData()
            // would store the counts as part of the name.
            if (role == Qt::DisplayRole) {
                if (const auto* container = dynamic_cast<const model::IContainer*>(element)) {
                    if (container->childCount() > 0)
                        text += QStringLiteral(" (%1)").arg(container->childCount());
                }
                text += linkSuffix(getProject(), element);
            }
            return text;
        }
        // Top-level rows leave the state column without text.
        if (column == 1)
            return topLevel ? QVariant()
                            : QVariant(checkStateToString(element->getCheckState(), false));
        return propertyData(index, role);
    case Qt::DecorationRole: {
        if (column != 0)
            return model::IObjectHierarchy::data(index, role);
        if (topLevel)
            return decorationData(element);
        QString path;
        // The first match wins: run, then result, then folder, then the plain cube. An element
        // that fits two kinds takes the earlier picture, so the order matters.
        if (run) {
            path = hidden
                ? QStringLiteral(
                    ":/documents/Resources/documents/document_attachment_hidden_16x16.png")
                : QStringLiteral(":/items/Resources/items/folder_open_gearwheel_16x16.png");
        } else if (auto* result = dynamic_cast<ObjectCheckResult*>(element)) {
            path = resultIcon(result);
            if (path.isEmpty())
                return model::IObjectHierarchy::data(index, role);
        } else if (dynamic_cast<Container*>(element)) {
            path = QStringLiteral(":/items/Resources/items/folder_open_16x16.png");
        } else {
            path = hidden ? QStringLiteral(":/items/Resources/items/cubes_hidden_16x16.png")
                          : QStringLiteral(":/items/Resources/items/object_cube_blue_16x16.png");
        }
        return QPixmap(path);
    }
    case Qt::ToolTipRole:
        if (column != 1)
            return model::IObjectHierarchy::data(index, role);
        if (run) {
            // The state is the index into this array, so the texts must stay in the order of the
            // state values up to Failed, and a new state needs its text here. QT_TRANSLATE_NOOP
            // only marks the texts; they are translated on each call, after the static array has
            // been built.
            static const char* const texts[] = {
                QT_TRANSLATE_NOOP("domainQA::ObjectHierarchy", "Check Run is undefined"),
                QT_TRANSLATE_NOOP(
                    "domainQA::ObjectHierarchy", "All objects were excluded from Check Run"),
                QT_TRANSLATE_NOOP(
                    "domainQA::ObjectHierarchy", "Check Run has passed without errors or warnings"),
                QT_TRANSLATE_NOOP(
                    "domainQA::ObjectHierarchy", "Check Run has at least one warning"),
                QT_TRANSLATE_NOOP("domainQA::ObjectHierarchy", "Check Run has at least one error")};
            const int state = run->getCheckState();
            // Keeps an unexpected state from reading outside the array.
            if (state < Undefined || state > Failed)
                return model::IObjectHierarchy::data(index, role);
            return QCoreApplication::translate("domainQA::ObjectHierarchy", texts[state]);
        }
        return checkStateToString(element->getCheckState(), true);
    case Qt::FontRole:
        if (column == 0 && topLevel) {
            QFont font = QGuiApplication::font();
            font.setBold(true);
            return font;
        }
        return QVariant();
    case Qt::BackgroundRole:
        // The state column takes its colour from the CheckState property and returns before the
        // selection test, so a selected row turns yellow everywhere except in this column.
        if (column == 1) {
            model::IProject* project = getProject();
            model::IProperty* value = project ? project->getProperty(element, checkStateKeyName,
                                          model::DataTypeString, false, nullptr)
                                              : nullptr;
            return value && value->getColor().isValid() ? QVariant(value->getColor()) : QVariant();
        }
        if (getProject() && getProject()->isSelected(element) >= 1)
            return QColor(255, 255, 0);
        return backgroundData(index);
    case Qt::ForegroundRole:
        return foregroundData(index);
    case Qt::CheckStateRole:
        // For rows other than runs the invalid value below keeps views from drawing a check box.
        if (column == 0 && run)
            return run->isActive() ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

// For names and active flags the result is true only when something changed. An unchanged value
// returns false with no signal and no modification.
bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    CheckBaseElement* element = elementOf(index);
    if (index.column() == 0 && role == Qt::EditRole) {
        if (!element || value.toString() == element->getName())
            return false;
        element->setName(value.toString());
        markModified(getProject(), element);
        emit dataChanged(index, index);
        return true;
    }
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        auto* run = dynamic_cast<CheckRun*>(element);
        // Only Qt::Checked switches a run on. A partially checked value counts as off, like an
        // unchecked one.
        const bool active = basic::plainInteger(value) == Qt::Checked;
        // An element that is not a run, or no element at all, leaves the cast null and is refused
        // here.
        if (!run || active == run->isActive())
            return false;
        run->setActive(active);
        markModified(getProject(), element);
        emit dataChanged(index, index);
        return true;
    }
    // Reached for check states outside the name column; those with an element behind them go on to
    // the base model.
    if (role == Qt::CheckStateRole && !element)
        return false;
    return model::IObjectHierarchy::setData(index, value, role);
}

// Widens the base flags for the name column only; other columns keep what the base model allows.
Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = model::IObjectHierarchy::flags(index);
    if (!index.isValid() || index.column() != 0)
        return flags;
    flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Must match the check-state role in data() and setData(), which also accept runs alone.
    if (dynamic_cast<CheckRun*>(elementOf(index)))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

// Qt's default mimeData() encodes the roles returned here, which is how the identifier travels
// with a dragged row.
QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    CheckBaseElement* element = elementOf(index);
    if (!element)
        return roles;
    QString tag;
    // The position is tested before the kind, so a folder directly below the root is tagged
    // "qaRoot" and not "qaC".
    if (isTopLevel(index, getRootContainer()))
        tag = QStringLiteral("qaRoot");
    else if (dynamic_cast<CheckRun*>(element))
        tag = QStringLiteral("qaRun");
    else if (dynamic_cast<ObjectCheckResult*>(element))
        tag = QStringLiteral("qaResult");
    else if (dynamic_cast<Container*>(element))
        tag = QStringLiteral("qaC");
    // A run with identifier "R1" gives "<qaRun>R1</qaRun>". Both arguments go into one arg() call,
    // so a percent sign followed by a digit in the identifier is not taken for a placeholder.
    // Elements of other kinds keep the base roles unchanged.
    if (!tag.isEmpty())
        roles.insert(Qt::UserRole, QStringLiteral("<%1>%2</%1>").arg(tag, element->getID()));
    return roles;
}

void ObjectHierarchy::graphicsItemChanged(void*)
{
    sendDataChanged();
}

ObjectHierarchyCheckItems::ObjectHierarchyCheckItems(
    model::IContainer* root, const QString& name, model::IProject* project, QObject* parent)
    : model::IObjectHierarchy(root, name, project, parent)
{
    // Column 0 is the name and column 1 the comment; data(), setData() and flags() rely on these
    // positions.
    getTableColumnsModel()->getVisibleModel()->setFixedKeys(
        {model::PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString),
            model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString)});
}

// Roles not listed here give an invalid value instead of going to the base model, unlike in the
// check tree.
QVariant ObjectHierarchyCheckItems::data(const QModelIndex& index, int role) const
{
    CheckBaseElement* element = elementOf(index);
    if (!element)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0) {
            // The link suffix is left out of the edit text so that it cannot end up in the stored
            // name.
            return role == Qt::DisplayRole ? element->getName() + linkSuffix(getProject(), element)
                                           : element->getName();
        }
        if (column == 1)
            return element->getComment();
        return propertyData(index, role);
    case Qt::DecorationRole: {
        auto* item = dynamic_cast<ObjectCheckItem*>(element);
        if (column != 0 || !item)
            return QVariant();
        // The picture depends on the object the item refers to, so it can change when the items
        // are resolved again.
        return QPixmap(domainGeometry3D::referencedObjectPicture(item->getReferencedObject()));
    }
    case Qt::ToolTipRole:
        return column == 0 ? QVariant(element->getID()) : QVariant();
    case Qt::BackgroundRole:
        // There is no state colour to preserve in this tree, so the selection colours every
        // column.
        return getProject() && getProject()->isSelected(element) >= 1
            ? QVariant(QColor(255, 255, 0))
            : QVariant();
    case Qt::ForegroundRole:
        return foregroundData(index);
    default:
        return QVariant();
    }
}

bool ObjectHierarchyCheckItems::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    CheckBaseElement* element = elementOf(index);
    // Returns true even when the text is unchanged; in that case nothing is written and no
    // dataChanged is sent.
    if (role == Qt::EditRole && element && (index.column() == 0 || index.column() == 1)) {
        const QString text = value.toString();
        if (index.column() == 0 && text != element->getName()) {
            element->setName(text);
            emit dataChanged(index, index);
        } else if (index.column() == 1 && text != element->getComment()) {
            element->setComment(text);
            emit dataChanged(index, index);
        }
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

Qt::ItemFlags ObjectHierarchyCheckItems::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = model::IObjectHierarchy::flags(index);
    // Covers both fixed columns, because the comment is edited in place just like the name.
    if (index.isValid() && index.column() <= 1)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QMap<int, QVariant> ObjectHierarchyCheckItems::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    // An invalid index gives a null element, which the cast passes on as null, so such rows keep
    // only the base roles.
    if (auto* item = dynamic_cast<ObjectCheckItem*>(elementOf(index)))
        roles.insert(
            Qt::UserRole, QStringLiteral("<qaCheckItem>%1</qaCheckItem>").arg(item->getID()));
    return roles;
}

} // namespace domainQA
