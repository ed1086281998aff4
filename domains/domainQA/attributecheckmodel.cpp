/*
 * Keeps a tree of runs, groups and results, presents it to Qt views and derives the state of a
 * group from what lies below it. A hash from each referenced object to its registered results runs
 * beside the tree, so the results of an object that leaves the project are found without a walk.
 * The two are kept in step by hand: building a result joins it to its parent but does not index
 * it, and a result has to be unregistered before it is deleted or pointed at another object.
 * Clearing, deleting and destroying free the items explicitly, because a group does not own its
 * children.
 */
#include "attributecheckmodel.h"

#include "checkstate.h"

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometriccontainer.h>

#include <basic/identifiers.h>

#include <basic/filenumbers.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPixmap>

#include <algorithm>

namespace domainQABase {

namespace {

// The values are the column numbers 0 to 3 that the views pass in, so their order has to match the
// labels in getColumnLabels().
enum Column { NameColumn, StateColumn, DateColumn, CommentColumn };

// A state outside 0 to 4 gives an empty path, which data() turns into no picture.
QString stateIcon(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral(":/postprocessing/Resources/postprocess/status_question_darkgrey_light_16x16.png");
    case 1:
        return QStringLiteral(":/postprocessing/Resources/postprocess/sign_forbidden_blue_16x16.png");
    case 2:
        return QStringLiteral(":/postprocessing/Resources/postprocess/status_ok_green_light_16x16.png");
    case 3:
        return QStringLiteral(
            ":/postprocessing/Resources/postprocess/status_warning_yellow_light_16x16.png");
    case 4:
        return QStringLiteral(":/postprocessing/Resources/postprocess/status_error_red_light_16x16.png");
    default:
        return QString();
    }
}

QString itemIcon(const AttributeCheckBaseElement* item)
{
    // A run is a container as well, so it has to be tested first; otherwise it would get the
    // folder picture of a plain group.
    if (dynamic_cast<const CheckRunAttributes*>(item))
        return QString();
    if (dynamic_cast<const AttributeCheckContainer*>(item))
        return QStringLiteral(":/items/Resources/items/folder_open_16x16.png");
    const auto* result = dynamic_cast<const CheckResultAttributes*>(item);
    if (!result)
        return QString();
    if (!result->getReferencedObject())
        return QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png");
    // Only objects that are geometric containers have a picture; a result for any other object
    // shows its name alone.
    const auto* container
        = dynamic_cast<const domainGeometry3D::GeometricContainer*>(result->getReferencedObject());
    if (!container)
        return QString();
    return container->isComposite() ? QStringLiteral(":/items/Resources/items/cubes_16x16.png")
                                    : QStringLiteral(":/items/Resources/items/folder_open_16x16.png");
}

QString runSummary(int state)
{
    // The macro only marks the texts for translation; tr() looks them up at each call. The context
    // string has to stay equal to the class name that tr() uses, or the lookup finds nothing. The
    // position in the array is the state.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("domainQABase::AttributeCheckModel", "Check Run is undefined"),
        QT_TRANSLATE_NOOP(
            "domainQABase::AttributeCheckModel", "All objects were excluded from check run"),
        QT_TRANSLATE_NOOP(
            "domainQABase::AttributeCheckModel", "Check Run has no errors or warnings"),
        QT_TRANSLATE_NOOP(
            "domainQABase::AttributeCheckModel", "Check Run has at least one warning"),
        QT_TRANSLATE_NOOP("domainQABase::AttributeCheckModel", "Check Run has at least one error"),
    };
    if (state < 0 || state > 4)
        return QString();
    return AttributeCheckModel::tr(texts[state]);
}

// Appends every item below the container, depth first.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectBelow(const model::IContainer* container, QList<AttributeCheckBaseElement*>& items)
{
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* item = dynamic_cast<AttributeCheckBaseElement*>(child))
            items.append(item);
        // A group is an item and a container at once: it was appended above and is now entered
        // too, so it stands in the list before its children.
        if (auto* below = dynamic_cast<const model::IContainer*>(child))
            collectBelow(below, items);
    }
}

} // namespace

// IContainerObject is a virtual base, which the most derived class constructs. That is why every
// constructor down the hierarchy repeats this call; the ones in the base classes are skipped when
// a derived object is built.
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

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
int AttributeCheckContainer::updateCheckState(bool store)
{
    // Starting at 0 makes an empty group undefined. The higher state wins: results 2 and 1 beside
    // a subgroup holding 2 and 3 give 3 for the subgroup and 3 for the whole group.
    int state = 0;
    for (int i = 0; i < childCount(); ++i) {
        model::IContainerObject* child = childAt(i);
        int contribution = 0;
        // A subgroup is computed afresh instead of read, since its stored state may be out of
        // date. The container test has to come first, because a group would also pass as a base
        // element.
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

// The object is the key of the result in the model's index, so change it only while the result is
// unregistered. For a missing object, call this with null before setReferencedId(), as null wipes
// the identifier.
void CheckResultAttributes::setReferencedObject(model::Element* object)
{
    m_object = object;
    m_referencedId = object ? object->getID() : QString();
}

// The root is created here and handed to the base class; the cast back is valid because
// getRootContainer() returns that same container.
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
    // The children go first, while the root still knows them; deleting the root alone would leave
    // them behind.
    m_root->deleteChildren();
    delete m_root;
}

void AttributeCheckModel::clear()
{
    beginResetModel();
    model::ContainerModel::clear();
    m_root->deleteChildren();
    // The results were deleted without being unregistered one by one, so the index would otherwise
    // keep dangling pointers.
    m_objectIndex.clear();
    endResetModel();
    // Sent after the reset has ended, so that receivers already see the empty model.
    emit modelCleared();
}

QList<CheckRunAttributes*> AttributeCheckModel::getCheckRuns() const
{
    // Only direct children of the root are looked at; a plain group at that level is passed over
    // and not searched.
    QList<CheckRunAttributes*> runs;
    for (int i = 0; i < m_root->childCount(); ++i) {
        if (auto* run = dynamic_cast<CheckRunAttributes*>(m_root->childAt(i)))
            runs.append(run);
    }
    return runs;
}

void AttributeCheckModel::registerResult(CheckResultAttributes* result)
{
    // Results without an object are left out, so a null key never enters the index and
    // getResultsOfObject(nullptr) returns an empty list.
    if (result && result->getReferencedObject())
        m_objectIndex.insert(result->getReferencedObject(), result);
}

void AttributeCheckModel::unregisterResult(CheckResultAttributes* result)
{
    // The key is read from the result, which therefore has to be alive and still refer to the
    // object it was registered with. Removing a pair that is not there does nothing, so a repeated
    // call is harmless.
    if (result)
        m_objectIndex.remove(result->getReferencedObject(), result);
}

QList<CheckResultAttributes*> AttributeCheckModel::getResultsOfObject(model::Element* object) const
{
    return m_objectIndex.values(object);
}

QStringList AttributeCheckModel::getColumnLabels() const
{
    // Built and translated once, at the first call, so the translator has to be installed by then.
    static const QStringList labels {
        tr("Name"), tr("Check State"), tr("Check Date"), tr("Comment")};
    return labels;
}

void AttributeCheckModel::removeObjects(const QList<model::Element*>& objects)
{
    // The results are gathered before anything is deleted, because deleteItems() changes the index
    // being read here. The set also absorbs an object that is listed twice.
    QSet<AttributeCheckBaseElement*> results;
    for (model::Element* object : objects) {
        if (!dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object))
            continue;
        for (CheckResultAttributes* result : m_objectIndex.values(object))
            results.insert(result);
    }
    deleteItems(results);
}

void AttributeCheckModel::deleteItems(QSet<AttributeCheckBaseElement*> items)
{
    beginResetModel();
    // The loop runs over a snapshot because the set grows inside it. Given a group with results A
    // and B, the snapshot holds the group alone, while the set ends up with all three.
    const QList<AttributeCheckBaseElement*> listed = items.values();
    for (AttributeCheckBaseElement* item : listed) {
        // Leaving the parent first keeps a surviving group from holding a pointer to a deleted
        // item.
        if (auto* parent = dynamic_cast<AttributeCheckContainer*>(item->getParent()))
            parent->removeChild(item);
        if (auto* result = dynamic_cast<CheckResultAttributes*>(item))
            unregisterResult(result);
        if (auto* container = dynamic_cast<AttributeCheckContainer*>(item)) {
            QList<AttributeCheckBaseElement*> below;
            collectBelow(container, below);
            for (AttributeCheckBaseElement* inner : qAsConst(below)) {
                // An item that was passed in together with its group is already in the set, so it
                // is still deleted only once.
                items.insert(inner);
                if (auto* result = dynamic_cast<CheckResultAttributes*>(inner))
                    unregisterResult(result);
            }
        }
    }
    // The items below a deleted group go with the set, not with their group.
    for (AttributeCheckBaseElement* item : qAsConst(items)) {
        // Emptying every doomed group before the first deletion matters because the set has no
        // order: a child may be destroyed before or after its group, and neither may reach the
        // other through the child list.
        if (auto* container = dynamic_cast<AttributeCheckContainer*>(item))
            container->clearChildren();
    }
    qDeleteAll(items);
    endResetModel();
}

QVariant AttributeCheckModel::data(const QModelIndex& index, int role) const
{
    // The void pointer has to be cast to the very type the index was made from. Going on to the
    // item needs a dynamic_cast, as the virtual base rules out a static one and a direct cast
    // could give a wrong address.
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    auto* item = dynamic_cast<AttributeCheckBaseElement*>(node);
    if (!item)
        return QVariant();
    auto* run = dynamic_cast<CheckRunAttributes*>(item);
    auto* result = dynamic_cast<CheckResultAttributes*>(item);
    const bool topLevel = item->getParent() == m_root;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            // A group named "Walls" with three direct children reads "Walls (3)". The edit role
            // below returns the bare name, so the count does not get into the editor and from
            // there into the stored name.
            if (auto* group = dynamic_cast<AttributeCheckContainer*>(item))
                return QStringLiteral("%1 (%2)").arg(item->getName()).arg(group->childCount());
            return item->getName();
        case StateColumn:
            return domainQA::checkStateToString(item->getCheckState(), true);
        case DateColumn:
            return run ? QVariant(run->date) : QVariant();
        case CommentColumn:
            return item->getComment();
        default:
            return QVariant();
        }
    case Qt::EditRole:
        if (column == NameColumn)
            return item->getName();
        if (column == CommentColumn)
            return item->getComment();
        return QVariant();
    case Qt::DecorationRole: {
        const QString path = column == NameColumn ? itemIcon(item)
            : column == StateColumn               ? stateIcon(item->getCheckState())
                                                  : QString();
        return path.isEmpty() ? QVariant() : QVariant(QPixmap(path));
    }
    case Qt::ToolTipRole:
        if (column == NameColumn && result && !result->getReferencedObject())
            return tr("Referenced object [%1] is missing!").arg(result->getReferencedId());
        // This is the stored state, so it is only as recent as the last updateCheckState(true) or
        // setCheckState().
        if (column == StateColumn && run)
            return runSummary(run->getCheckState());
        return QVariant();
    case Qt::FontRole:
        if (!topLevel)
            return QVariant();
        {
            QFont font = QGuiApplication::font();
            font.setBold(true);
            return font;
        }
    case Qt::BackgroundRole:
        return topLevel ? QVariant(QColor(QStringLiteral("#e5f2cc"))) : QVariant();
    // An invalid value means no check box at all, which is why other items and columns do not
    // answer Qt::Unchecked.
    case Qt::CheckStateRole:
        if (column == NameColumn && run)
            return run->active ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool AttributeCheckModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    auto* item = dynamic_cast<AttributeCheckBaseElement*>(node);
    if (!item)
        return false;
    if (role == Qt::EditRole && index.column() == NameColumn) {
        const QString name = value.toString();
        // An unchanged name counts as no edit: it returns false and sends no signal.
        if (name == item->getName())
            return false;
        item->setName(name);
        emit dataChanged(index, index);
        // Sent for any item renamed here, plain groups included, despite the name of the signal.
        emit checkRunNameChanged(name);
        return true;
    }
    if (role == Qt::EditRole && index.column() == CommentColumn) {
        const QString comment = value.toString();
        if (comment == item->getComment())
            return false;
        item->setComment(comment);
        emit dataChanged(index, index);
        return true;
    }
    auto* run = dynamic_cast<CheckRunAttributes*>(item);
    if (role == Qt::CheckStateRole && index.column() == NameColumn && run) {
        // Only Qt::Checked switches the run on; a partially checked value switches it off.
        const bool active = basic::plainInteger(value) == Qt::Checked;
        if (active == run->active)
            return false;
        run->active = active;
        emit dataChanged(index, index);
        return true;
    }
    return false;
}

Qt::ItemFlags AttributeCheckModel::flags(const QModelIndex& index) const
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    auto* item = dynamic_cast<AttributeCheckBaseElement*>(node);
    // An invalid index stands for the empty area of a view, which still accepts drops.
    if (!item)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    const bool group = dynamic_cast<AttributeCheckContainer*>(item) != nullptr;
    // The names of results stay read-only in the views, while the comment can be edited on every
    // item.
    if (index.column() == CommentColumn || (index.column() == NameColumn && group))
        flags |= Qt::ItemIsEditable;
    if (index.column() == NameColumn && dynamic_cast<CheckRunAttributes*>(item))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace domainQABase
