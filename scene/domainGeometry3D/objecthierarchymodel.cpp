/*
 * Serves a view with the rows, names, icons, tooltips and colours of a geometry project's
 * hierarchy, and writes edits back into the project. A call arrives with an index; nodeOf() gives
 * the node behind it and getObject() the object shown there, which may be null, and casts on the
 * two choose the behaviour. data() passes the roles on to private helpers that rely on its check
 * for a geometry project. rowCount() may read a set's file, although it is const, and shares with
 * the reset signal the record of sets that failed. setData() renames in column 0 and hands marked
 * texts in property cells to the bulk writer.
 */
#include "objecthierarchymodel.h"

#include "genericelement.h"
#include "geometriccontainer.h"
#include "geometricproxy.h"
#include "geometrymodel.h"
#include "geometryproject.h"
#include "objectalignment.h"
#include "objectlines.h"
#include "objectpoint.h"
#include "objecttext.h"
#include "selectionsetscontainer.h"
#include "smartsetcontainer.h"
#include "surface.h"

#include <basic/errorcode.h>
#include <model/containerutils.h>
#include <model/domainmask.h>
#include <model/filtermodel.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/repository.h>

#include <QColor>
#include <QPixmap>
#include <QSet>

namespace domainGeometry3D {

namespace {

// Stands for the object name where the filter model expects a property key; filterColumn() pairs
// it with the string type.
const QString ObjectNameKey = QStringLiteral("_OBJECT_NAME_");
constexpr double NameFilterTolerance = 0.0001;
const QColor ProxyText(161, 192, 87, 255);
const QColor SelectedCompositeBackground(0, 255, 0, 255);
const QColor SelectedContainerBackground(190, 250, 140, 255);
// Letter case matters here: MM is the month and mm the minutes, so 5 March 2024, 14:07:09 is shown
// as 2024-03-05T14:07:09.
const QString DateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// The icons of a set by its state: not read, read and changed in a file of its own; open and
// changed without one.
struct SetIcons
{
    QString notLoaded;
    QString loaded;
    QString changed;
    QString open;
    QString openChanged;
};

const SetIcons& smartSetIcons()
{
    // The paths fill SetIcons by position, so they must stay in the order of its fields; two
    // swapped lines would still compile and show the wrong icon. The static is built on the first
    // call, which makes the returned reference valid for later callers.
    static const SetIcons icons {
        QStringLiteral(":/sets/Resources/sets/folder_document_notloaded_16x16_gearwheel.png"),
        QStringLiteral(":/sets/Resources/sets/folder_document_16x16_gearwheel.png"),
        QStringLiteral(":/sets/Resources/sets/folder_document_yellow_16x16_gearwheel.png"),
        QStringLiteral(":/sets/Resources/sets/folder_open_gearwheel_16x16.png"),
        QStringLiteral(":/sets/Resources/sets/folder_open_yellow_16x16_gearwheel.png")};
    return icons;
}

const SetIcons& selectionSetIcons()
{
    static const SetIcons icons {
        QStringLiteral(":/sets/Resources/sets/folder_document_notloaded_16x16.png"),
        QStringLiteral(":/sets/Resources/sets/folder_document_16x16.png"),
        QStringLiteral(":/sets/Resources/sets/folder_document_yellow_16x16.png"),
        QStringLiteral(":/sets/Resources/sets/folder_open_16x16.png"),
        QStringLiteral(":/sets/Resources/sets/folder_open_yellow_16x16.png")};
    return icons;
}

// The icon of a set by its state; empty for other objects and for a set without own file in
// state 0, whose icon is then found as for other nodes.
QString setIconPath(const model::IObject* object)
{
    // A null object fails the cast as well and gives the empty path.
    const auto* set = dynamic_cast<const SelectionSetsContainer*>(object);
    if (!set)
        return QString();
    const SetIcons& icons
        = dynamic_cast<const SmartSetContainer*>(set) ? smartSetIcons() : selectionSetIcons();
    const int state = set->getState();
    // With an own file, state 0 is not read, 1 is read, and other values count as changed. Without
    // one, 1 and 2 have icons and the rest give an empty path. State 2 thus yields changed in the
    // first case and openChanged in the second.
    if (set->getOwnFile() == 1) {
        if (state == 0)
            return icons.notLoaded;
        return state == 1 ? icons.loaded : icons.changed;
    }
    if (state == 1)
        return icons.open;
    if (state == 2)
        return icons.openChanged;
    return QString();
}

QString hiddenOr(bool hidden, const char* hiddenPath, const char* path)
{
    return QString::fromLatin1(hidden ? hiddenPath : path);
}

bool isSetMember(model::Element* object)
{
    // Refuses nested sets and accepts other elements, containers included, which
    // isContainerElement() accepts only if they are of one of its two kinds.
    return !dynamic_cast<SelectionSetsContainer*>(object);
}

bool isContainerElement(model::Element* object)
{
    return dynamic_cast<GeometricElement*>(object) || dynamic_cast<GenericElement*>(object);
}

} // namespace

ObjectHierarchyModel::ObjectHierarchyModel(
    model::IContainer* root, const QString& name, model::IProject* project, QObject* parent)
    : model::IObjectHierarchy(root, name, project, parent)
{
    // Clearing the record here is what allows another attempt at a failed file; without it such a
    // set would stay without rows for the life of the model. Passing this as context ends the
    // connection together with the model.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { m_unreadableSets.clear(); });
}

ObjectHierarchyModel::~ObjectHierarchyModel() = default;

Project* ObjectHierarchyModel::geometryProject() const
{
    // Null for a missing project and for one of another kind, so callers have to test the result
    // or run behind a caller that did.
    return dynamic_cast<Project*>(getProject());
}

bool ObjectHierarchyModel::isHidden(const model::IObject* object) const
{
    const Project* project = geometryProject();
    // Visibility is a number: 1 and above is visible, 0 and below hidden, the same limit the bulk
    // writer uses. Without a geometry project nothing counts as hidden.
    return project && project->isVisible(dynamic_cast<const model::Element*>(object)) < 1;
}

// --- Sets read on demand ---------------------------------------------------------------------

SelectionSetsContainer* ObjectHierarchyModel::unreadSet(const QModelIndex& index) const
{
    // Children hang below column 0, so other columns, and the invalid index that stands for the
    // root, are left to the base class.
    if (!index.isValid() || index.column() != 0)
        return nullptr;
    auto* set = dynamic_cast<SelectionSetsContainer*>(nodeOf(index)->getObject());
    return set && set->getOwnFile() == 1 && set->getState() == 0 ? set : nullptr;
}

int ObjectHierarchyModel::rowCount(const QModelIndex& parent) const
{
    SelectionSetsContainer* set = unreadSet(parent);
    // Sets without an own file, sets in another state and ordinary nodes take the base path; what
    // follows is for a set in state 0.
    if (!set)
        return model::IObjectHierarchy::rowCount(parent);
    // Both tests come before the read, so a set that failed costs a lookup instead of another file
    // access.
    if (!m_selectionSetFiles || m_unreadableSets.contains(set->getID()))
        return 0;
    basic::ErrorCode result;
    model::IGlobalProject* global = getProject() ? getProject()->getGlobalProject() : nullptr;
    m_selectionSetFiles->loadSelectionSetFile(result, set, global ? global->progress() : nullptr);
    // Zero and positive codes count as success. The failure is kept by identifier, not by pointer.
    if (result.code < 0) {
        m_unreadableSets.insert(set->getID());
        return 0;
    }
    // Asks the set itself, so the very call that did the reading already answers with the new
    // count.
    return set->childCount();
}

bool ObjectHierarchyModel::hasChildren(const QModelIndex& parent) const
{
    // Answers true from the set's state alone and reads nothing. Asking rowCount() here would load
    // the file of a set as soon as its expander is drawn. A set that could not be read keeps its
    // expander while its state stays 0.
    return unreadSet(parent) || model::IObjectHierarchy::hasChildren(parent);
}

// --- Cells -----------------------------------------------------------------------------------

QVariant ObjectHierarchyModel::data(const QModelIndex& index, int role) const
{
    // The helpers below depend on this check: nameData() and selectionBackground() use the project
    // without testing it again.
    if (!index.isValid() || !geometryProject())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return index.column() == 0 ? nameData(index, role) : propertyData(index, role);
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return model::IObjectHierarchy::data(index, role);
        model::IObject* object = nodeOf(index)->getObject();
        // Top-level nodes take the icon the base class supplies. Nodes without an object go on to
        // iconPath(), which has an icon for unresolved proxies.
        if (object && isTopLevelIcon(nodeOf(index), object))
            return decorationData(object);
        const QString path = iconPath(index);
        // An empty path becomes an invalid QVariant, which tells the view to draw no icon.
        return path.isEmpty() ? QVariant() : QVariant(QPixmap(path));
    }
    case Qt::ToolTipRole:
        return tooltipData(index);
    case Qt::BackgroundRole:
        return selectionBackground(index);
    case Qt::ForegroundRole:
        // Tests the node, not its object, so proxies get this colour whether or not they resolve,
        // and in property columns too.
        if (dynamic_cast<GeometricProxy*>(nodeOf(index)))
            return ProxyText;
        return foregroundData(index);
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

QVariant ObjectHierarchyModel::nameData(const QModelIndex& index, int role) const
{
    model::IContainerObject* node = nodeOf(index);
    model::IObject* object = node->getObject();
    if (!object)
        return QVariant();
    QString name = object->getName();
    // The editor must receive the bare name. With the counts added below, setData() would store
    // them as part of the name when the user confirms the edit.
    if (role != Qt::DisplayRole)
        return name;
    // The child count comes from the node, the link count from the object, and zero counts are
    // left out. An object "Wall" with 3 children and 2 links reads "Wall (3) (» 2)".
    if (const auto* container = dynamic_cast<const model::IContainer*>(node)) {
        if (const int children = container->childCount(); children > 0)
            name += QStringLiteral(" (%1)").arg(children);
    }
    if (const model::ObjectToObjectSet* links = getProject()->getLinkSet()) {
        if (const int linked = links->countLinkedObjects(object); linked > 0)
            name += QStringLiteral(" (\u00bb %1)").arg(linked);
    }
    return name;
}

QString ObjectHierarchyModel::iconPath(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() != 0)
        return QString();
    model::IContainerObject* node = nodeOf(index);
    model::IObject* object = node->getObject();
    if (!object) {
        return dynamic_cast<GeometricProxy*>(node)
            ? QStringLiteral(":/items/Resources/items/object_cube_blue_error_16x16.png")
            : QString();
    }
    // Comes before the top-level rule, so a set at the top level keeps the icon of its state.
    if (const QString path = setIconPath(object); !path.isEmpty())
        return path;
    if (node->getParent() == getRootContainer())
        return decorationPath(object);
    return objectIconPath(node, object);
}

bool ObjectHierarchyModel::isTopLevelIcon(
    model::IContainerObject* node, model::IObject* object) const
{
    // Repeats the order used in iconPath(), set icon first and top level second; a change to one
    // has to be made in the other, or data() and iconPath() would disagree on a node.
    return node->getParent() == getRootContainer() && setIconPath(object).isEmpty();
}

QString ObjectHierarchyModel::objectIconPath(
    model::IContainerObject* node, model::IObject* object) const
{
    Project* project = geometryProject();
    if (!project)
        return QString();
    auto* element = dynamic_cast<model::Element*>(object);
    // Looks at the node itself, while the container test further down looks at the object the node
    // stands for.
    auto* modelContainer = dynamic_cast<GeometricContainer*>(node);
    if (modelContainer && project->isModelContainer(modelContainer)) {
        return project->hasContainerTransformation(modelContainer)
            ? QStringLiteral(":/items/Resources/items/folder_open_red_16x16_play.png")
            : QStringLiteral(":/items/Resources/items/folder_open_red_16x16.png");
    }
    // From here the first match wins. Locked comes before wired, and both before the kind of
    // object, so a locked and wired surface shows the lock.
    if (project->isLocked(element) > 0)
        return QStringLiteral(":/items/Resources/items/lock_hidden_16x16.png");
    const bool hidden = isHidden(object);
    if (project->isWired(element) > 0) {
        return hiddenOr(hidden, ":/items/Resources/items/object_cube_wired_hidden_16x16.png",
            ":/items/Resources/items/object_cube_wired_16x16.png");
    }
    // A member of a set shows what it stands for.
    if (const auto* container = dynamic_cast<const GeometricContainer*>(object)) {
        if (container->isComposite()) {
            return hiddenOr(hidden, ":/items/Resources/items/cubes_hidden_16x16.png",
                ":/items/Resources/items/cubes_composite_16x16.png");
        }
        if (dynamic_cast<const SmartSetContainer*>(container))
            return QStringLiteral(":/items/Resources/items/folder_open_gearwheel_16x16.png");
        if (container->getReference())
            return QStringLiteral(":/items/Resources/items/folder_open_cube_16x16.png");
        return QStringLiteral(":/items/Resources/items/folder_open_16x16.png");
    }
    if (const auto* surface = dynamic_cast<const Surface*>(object)) {
        // One icon serves hidden surfaces of all three sorts. Among visible ones an opening comes
        // before a composite part, so a surface that is both shows the red cube.
        if (hidden)
            return QStringLiteral(":/items/Resources/items/object_cube_hidden_16x16.png");
        if (surface->isOpening())
            return QStringLiteral(":/items/Resources/items/object_cube_red_16x16.png");
        if (surface->isCompositePart())
            return QStringLiteral(":/items/Resources/items/object_cube_part_16x16.png");
        return QStringLiteral(":/items/Resources/items/object_cube_blue_16x16.png");
    }
    if (dynamic_cast<const ObjectLines*>(object)) {
        return hiddenOr(hidden, ":/geometry/Resources/geometry/compasses_hidden_16x16.png",
            ":/geometry/Resources/geometry/compasses_16x16.png");
    }
    if (dynamic_cast<const ObjectText*>(object)) {
        return hiddenOr(hidden, ":/font/Resources/font/font_hidden_16x16.png",
            ":/font/Resources/font/font_16x16.png");
    }
    if (dynamic_cast<const ObjectPoint*>(object)) {
        return hiddenOr(hidden, ":/items/Resources/items/location_pin_hidden_16x16.png",
            ":/items/Resources/items/location_pin_16x16.png");
    }
    if (const auto* alignment = dynamic_cast<const ObjectAlignment*>(object)) {
        if (getParentAlignment(alignment)) {
            return hiddenOr(hidden, ":/items/Resources/items/vector_curve_cubic_hidden_16x16.png",
                ":/items/Resources/items/vector_curve_cubic_16x16.png");
        }
        return hiddenOr(hidden, ":/items/Resources/items/arrow_merge2_hidden_16x16.png",
            ":/items/Resources/items/arrow_merge2_16x16.png");
    }
    if (dynamic_cast<const GenericElement*>(object)) {
        return hiddenOr(hidden,
            ":/documents/Resources/documents/document_attachment_hidden_16x16.png",
            ":/documents/Resources/documents/document_attachment_16x16.png");
    }
    // What matched no kind above still gets an icon, so inside a geometry project this method does
    // not return an empty path.
    return hiddenOr(hidden, ":/items/Resources/items/cloud_points_hidden_16x16.png",
        ":/items/Resources/items/cloud_points_16x16.png");
}

QVariant ObjectHierarchyModel::tooltipData(const QModelIndex& index) const
{
    model::IContainerObject* node = nodeOf(index);
    model::IObject* object = node->getObject();
    if (!object)
        return QVariant();
    // Sets are handled before elements, so a tooltip override has no effect on a set.
    if (const auto* set = dynamic_cast<const SelectionSetsContainer*>(object)) {
        QString text = set->getName() + QStringLiteral(" - ") + set->getID();
        if (set->getOwnFile() == 1) {
            // Stays "N/A" when there is no store or when the file it names does not exist.
            QString fileName = QStringLiteral("N/A");
            if (m_selectionSetFiles) {
                const QFileInfo file = m_selectionSetFiles->getSelectionSetFileInfo(set->getID());
                if (file.exists())
                    fileName = file.fileName();
            }
            text += QLatin1Char('\n') + tr("External file name: %1").arg(fileName);
        }
        if (const auto* smart = dynamic_cast<const SmartSetContainer*>(set)) {
            text += QLatin1Char('\n')
                + tr("Created: %1").arg(smart->getCreated().toString(DateFormat));
            text += QLatin1Char('\n')
                + tr("Updated: %1").arg(smart->getUpdated().toString(DateFormat));
            text += QLatin1Char('\n') + tr("Rules:");
            // Without rules the word follows on the same line, "Rules: none"; otherwise each
            // description gets a line of its own.
            if (smart->getRules().empty())
                text += tr(" none");
            for (const auto& rule : smart->getRules())
                text += QLatin1Char('\n') + rule->getDescription();
        }
        return text;
    }
    if (const auto* element = dynamic_cast<const model::Element*>(object)) {
        // The key is the element's address, not its identifier. A stored empty text also counts as
        // an override and replaces the default.
        const auto found = m_tooltipOverrides.constFind(element);
        if (found != m_tooltipOverrides.constEnd())
            return found.value();
        return element->getName() + QStringLiteral(" - ") + element->getID();
    }
    return model::IObjectHierarchy::data(index, Qt::ToolTipRole);
}

QVariant ObjectHierarchyModel::selectionBackground(const QModelIndex& index) const
{
    model::IContainerObject* node = nodeOf(index);
    Project* project = geometryProject();
    // Backgrounds have a fixed order: the colour of the property value, then the selection, then
    // the base class. A coloured value therefore keeps its colour on a selected row, and a column
    // without a valid key gets no background even there.
    if (index.column() > 0) {
        const model::PropertyTypeKey key = getPropertyColumnKey(index.column());
        if (!key.isValid())
            return QVariant();
        const model::IProperty* value
            = project->getProperty(node, key.getName(), key.getDataType(), false, nullptr);
        if (value && value->getColor().isValid())
            return value->getColor();
    }
    auto* element = dynamic_cast<model::Element*>(node->getObject());
    if (element && project->isSelected(element) >= 1) {
        if (const auto* container = dynamic_cast<const GeometricContainer*>(element))
            return container->isComposite() ? SelectedCompositeBackground
                                            : SelectedContainerBackground;
        const basic::Color3& colour = project->getPainterOptions().selectionColor;
        // The components are fractions from 0.0 to 1.0, as fromRgbF() expects; the colour is made
        // fully opaque.
        return QColor::fromRgbF(colour.r, colour.g, colour.b, 1.0);
    }
    return backgroundData(index);
}

// --- Editing ---------------------------------------------------------------------------------

bool ObjectHierarchyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return model::IObjectHierarchy::setData(index, value, role);
    Project* project = geometryProject();
    if (!index.isValid() || !project)
        return false;
    model::IContainerObject* node = nodeOf(index);
    // A node without an object, or with one of another kind, accepts no edit in any column.
    auto* object = dynamic_cast<GeometryBaseElement*>(node->getObject());
    if (!object)
        return false;
    if (index.column() == 0) {
        const QString name = value.toString();
        // An unchanged name returns before the modification is counted, so closing the editor
        // without a change leaves the model's data as it was.
        if (name == object->getName())
            return false;
        object->setName(name);
        if (Model* model = project->findModelOfObject(object))
            model->getMetaData().addModification();
        // Sent after the name is set, because views fetch the new text in response.
        emit dataChanged(index, index);
        return true;
    }
    auto* container = dynamic_cast<GeometricContainer*>(object);
    if (!container)
        return model::IObjectHierarchy::setData(index, value, role);
    const model::PropertyTypeKey key = getPropertyColumnKey(index.column());
    if (!key.isValid())
        return false;
    const QString text = value.toString().trimmed();
    // The longer mark has to be tested first, since a text with ">>>" also begins with ">>". So
    // ">>> 5" writes "5" to all members, ">>5" writes "5" to the visible ones, and ">5" goes to
    // the base class as an ordinary value for the container itself.
    const bool all = text.startsWith(QLatin1String(">>>"));
    if (!all && !text.startsWith(QLatin1String(">>")))
        return model::IObjectHierarchy::setData(index, value, role);
    // The value is passed on as text whatever the key's data type. A mark with nothing behind it
    // passes an empty text.
    const QVariant bulk = text.mid(all ? 3 : 2).trimmed();
    if (auto* set = dynamic_cast<SelectionSetsContainer*>(container))
        setPropertyForSetMembers(set, key, bulk, !all);
    else
        setPropertyForContainerElements(container, key, bulk, !all);
    return true;
}

int ObjectHierarchyModel::setPropertyForSetMembers(SelectionSetsContainer* set,
    const model::PropertyTypeKey& key, const QVariant& value, bool visibleOnly)
{
    return setPropertyForMembers(set, key, value, visibleOnly, &isSetMember);
}

int ObjectHierarchyModel::setPropertyForContainerElements(GeometricContainer* container,
    const model::PropertyTypeKey& key, const QVariant& value, bool visibleOnly)
{
    return setPropertyForMembers(container, key, value, visibleOnly, &isContainerElement);
}

int ObjectHierarchyModel::setPropertyForMembers(model::IContainer* container,
    const model::PropertyTypeKey& key, const QVariant& value, bool visibleOnly,
    bool (*accepts)(model::Element*))
{
    Project* project = geometryProject();
    if (!project || !container)
        return 0;
    // Collecting into a set means an element reached by several routes is written once.
    QSet<model::Element*> below;
    model::collectChildElements(container, below);
    QList<model::Element*> objects;
    for (model::Element* object : qAsConst(below)) {
        if (!visibleOnly || project->isVisible(object) >= 1)
            objects.append(object);
    }
    // The same order on every run.
    std::sort(objects.begin(), objects.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });

    model::IGlobalProject* global = project->getGlobalProject();
    auto* sets = dynamic_cast<model::IObjectHierarchy*>(project->getSecondObjectHierarchy());
    // The reset encloses the repository update, and both are closed below in reverse order. A
    // return added between here and finishReset() would leave them open.
    if (sets)
        sets->startReset();
    project->getRepository()->beginUpdate();
    int written = 0;
    for (int i = 0; i < objects.size(); ++i) {
        // Reports the first 25 objects one by one, then those at multiples of 50: 0 to 24, 50, 100
        // and so on. Objects that are then refused count in this progress, but not in the number
        // written.
        if (global && (i < 25 || i % 50 == 0))
            global->progressStatus(QStringLiteral("%1 / %2").arg(i).arg(objects.size()));
        model::Element* object = objects.at(i);
        if (!accepts(object))
            continue;
        project->setPropertyValue(object->getID(), key.getName(), key.getDataType(), value);
        ++written;
    }
    project->getRepository()->endUpdate();
    if (sets)
        sets->finishReset();
    if (global)
        global->progressStatus(tr("%1 values changed.").arg(written));
    return written;
}

// --- Drag and flags --------------------------------------------------------------------------

QString ObjectHierarchyModel::dragText(const QModelIndex& index) const
{
    model::IContainerObject* node = index.isValid() ? nodeOf(index) : nullptr;
    Project* project = geometryProject();
    if (!node || !project)
        return QString();
    model::IObject* object = node->getObject();
    // Tested before the object's kind, so such a node drags as itself and not as what it stands
    // for.
    if (dynamic_cast<model::HierarchyProxy*>(node)) {
        if (!object)
            return QStringLiteral("<hp></hp>");
        // The node's address: it means something only inside this running program.
        return QStringLiteral("<hp domain=\"%1\">%2</hp>")
            .arg(model::domainsToString(1))
            .arg(quintptr(node));
    }
    auto* proxy = dynamic_cast<GeometricProxy*>(node);
    if (proxy && !object)
        return QStringLiteral("<gproxy></gproxy>");
    if (!object)
        return QString();
    // A resolved proxy of a container drags as that container.
    const QString id = object->getID();
    // The order decides where an object fits several kinds: smart set, other set, then container,
    // the last split into composite, model root and plain.
    if (dynamic_cast<SmartSetContainer*>(object))
        return QStringLiteral("<sm>%1</sm>").arg(id);
    if (dynamic_cast<SelectionSetsContainer*>(object))
        return QStringLiteral("<sc>%1</sc>").arg(id);
    if (auto* container = dynamic_cast<GeometricContainer*>(object)) {
        if (container->isComposite())
            return QStringLiteral("<comp>%1</comp>").arg(id);
        if (project->isModelRoot(container, nullptr))
            return QStringLiteral("<root>%1</root>").arg(id);
        return QStringLiteral("<c>%1</c>").arg(id);
    }
    // Reached for objects that are not containers. The text carries both identifiers: object "a"
    // behind proxy "b" gives <gproxy ID="b">a</gproxy>. Passing both to one arg() call keeps a
    // percent sign in the first from being taken for a placeholder.
    if (proxy)
        return QStringLiteral("<gproxy ID=\"%2\">%1</gproxy>").arg(id, proxy->getID());
    if (dynamic_cast<GeometricElement*>(object))
        return QStringLiteral("<ge>%1</ge>").arg(id);
    if (dynamic_cast<GenericElement*>(object))
        return QStringLiteral("<gen>%1</gen>").arg(id);
    return QStringLiteral("<e>%1</e>").arg(id);
}

QMap<int, QVariant> ObjectHierarchyModel::itemData(const QModelIndex& index) const
{
    // Qt's own version gathers the valid results of data() for the roles below Qt::UserRole, so
    // the drag text has to be added separately. Qt's stock mimeData() packs this map, which is how
    // the text can travel with a drag.
    QMap<int, QVariant> roles = QAbstractItemModel::itemData(index);
    if (index.isValid())
        roles.insert(Qt::UserRole, dragText(index));
    return roles;
}

Qt::ItemFlags ObjectHierarchyModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = model::IObjectHierarchy::flags(index);
    Project* project = geometryProject();
    if (!index.isValid() || !project)
        return flags;
    if (index.column() == 0)
        return flags | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    const model::PropertyTypeKey key = getPropertyColumnKey(index.column());
    // A property cell becomes editable and a drop target by the access right for this node and
    // key; the validity test comes first so that no rights are asked for an invalid key.
    if (key.isValid()
        && (project->getObjectAccessRights(nodeOf(index), key)
            & model::PropertyAccessRights::AccessChangeValues))
        flags |= Qt::ItemIsEditable | Qt::ItemIsDropEnabled;
    return flags;
}

// --- Column filter ---------------------------------------------------------------------------

void ObjectHierarchyModel::filterColumn(int column, const QString& pattern, bool checkInh)
{
    Project* project = geometryProject();
    if (column != 0 || !project) {
        model::IObjectHierarchy::filterColumn(column, pattern, checkInh);
        return;
    }
    project->getFilterModel()->filterElements(
        model::PropertyTypeKey(ObjectNameKey, model::DataTypeString), pattern, checkInh,
        NameFilterTolerance);
}

void ObjectHierarchyModel::getColumnValues(int column, QStringList& values, int maxValues,
    bool& more, bool& hiddenExist, bool withInherited, basic::IProgress* progress)
{
    Project* project = geometryProject();
    if (column != 0 || !project) {
        model::IObjectHierarchy::getColumnValues(
            column, values, maxValues, more, hiddenExist, withInherited, progress);
        return;
    }
    more = false;
    hiddenExist = false;
    model::IContainer* root = getRootContainer();
    QSet<model::IContainerObject*> visible;
    QSet<model::IContainerObject*> others;
    // The two sets filled here are what is needed; the result tree that comes back with them is
    // released at once.
    model::FilterModel::deleteResultTree(project->getFilterModel()->filterByStatus(
        root, model::IStatusObject::Visible, true, visible, others, true));
    // The root is no entry of the list, and left in it would report hidden objects when nothing
    // else is hidden.
    others.remove(root);
    hiddenExist = !others.isEmpty();
    visible.remove(root);

    // Tree order, so that a limit cuts the same names on every run.
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(root, nodes);
    QSet<QString> names;
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (!visible.contains(node))
            continue;
        if (const model::IObject* object = node->getObject()) {
            if (!object->getName().isEmpty())
                names.insert(object->getName());
        }
        // Counts distinct names, not nodes. With maxValues 2 and visible names A, A, B, C the loop
        // stops at B, sets more, and C is not listed.
        if (names.size() >= maxValues) {
            more = true;
            break;
        }
    }
    // The set removes duplicates but has no order, hence the sort. The names are appended, so
    // entries already in values stay in front.
    QStringList distinct(names.cbegin(), names.cend());
    distinct.sort();
    values.append(distinct);
}

} // namespace domainGeometry3D
