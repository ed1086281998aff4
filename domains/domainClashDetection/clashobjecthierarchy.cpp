/*
 * Feeds two Qt item models: the main clash tree and the tree of one object set of a run. Both turn
 * an index into a clash element through elementOf and give an empty value, false or the base
 * class's answer where there is none. The main tree adds counts, status pictures, check boxes for
 * runs and late reading of results, for which hasChildren, canFetchMore and fetchMore share the
 * test in unreadRun. Renaming or switching in the main tree also counts a modification in the
 * element's model, while edits in the set tree only emit dataChanged. Both put their drag texts
 * under Qt::UserRole in itemData.
 */
#include "clashobjecthierarchy.h"

#include "clashdetectionelements.h"
#include "clashdetectionmodel.h"
#include "clashdetectionproject.h"
#include "clashdetectionrun.h"

#include <basic/errorcode.h>
#include <model/globalproject.h>
#include <model/metadata.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>
#include <model/tablecolumnsmodel.h>

#include <domainGeometry3D/objectpictures.h>

#include <domainQA/resultstatus.h>

#include <basic/filenumbers.h>

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace domainClashDetection {

namespace {

const QString brokenLinkPicture = QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png");

// The picture of a result's kind; a result whose objects are not both found shows the broken
// link instead, and the results of kinds without a picture none.
QString resultPicture(const ClashDetectionResultItem& result)
{
    // Kinds 1, 2, 5 and 6 need both sides for their own picture: a result of kind 5 with only its
    // left object gets the broken link.
    const bool both = result.getLeftObject() && result.getRightObject();
    const auto kindPicture = [both](const char* name) {
        return both ? QStringLiteral(":/clash/Resources/clash/") + QLatin1String(name)
                    : brokenLinkPicture;
    };
    switch (result.resultType) {
    case 0:
        // Kind 0 is looser than the others: one found object is enough to avoid the broken link,
        // and then there is no picture at all.
        return !result.getLeftObject() && !result.getRightObject() ? brokenLinkPicture : QString();
    case 1:
        return kindPicture("about_yellow_16x16.png");
    case 2:
        return kindPicture("sign_warning_16x16.png");
    case 5:
        return kindPicture("sign_equal_blue_16x16.png");
    case 6:
        return kindPicture("distance_fail_16x16.png");
    default:
        return QString();
    }
}

// Unread results in their own file, changed results, a hidden run, or a run.
QString runPicture(const ClashDetectionRun& run, model::IProject* project)
{
    if (!run.getResultFilePath().isEmpty() && run.getState() == 0)
        return QStringLiteral(":/clash/Resources/clash/gearwheels_green_16x16_popup.png");
    // The first match wins, so a hidden run in state 2 shows the yellow gears and not the hidden
    // ones.
    if (run.getState() == 2)
        return QStringLiteral(":/clash/Resources/clash/gearwheels_yellow_16x16.png");
    // A visibility below 1 counts as hidden; without a project a run is not drawn as hidden.
    if (project && project->isVisible(&run) < 1)
        return QStringLiteral(":/clash/Resources/clash/gearwheels_hidden_16x16.png");
    return QStringLiteral(":/clash/Resources/clash/gearwheels_16x16.png");
}

// The picture with the status colour in its lower right corner, so that a status set shows in
// the tree beside the kind; the colour alone where the kind has no picture.
QPixmap withStatusMark(const QString& picture, const QColor& colour)
{
    QPixmap pixmap = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    // An invalid colour means that there is nothing to mark, so the result can be a null pixmap
    // when the kind has no picture either.
    if (!colour.isValid())
        return pixmap;
    // QPainter cannot paint on a null pixmap, so a kind without a picture gets an empty one first.
    // It has to be filled, because a new pixmap has undefined content.
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.fillRect(QRect(9, 9, 7, 7), colour);
    painter.setPen(colour.darker(160));
    // An outline drawn with a pen one pixel wide comes out one pixel larger than its rectangle, so
    // 6 by 6 here runs along the edge of the 7 by 7 square, pixels 9 to 15 in both directions.
    painter.drawRect(QRect(9, 9, 6, 6));
    return pixmap;
}

// The internal pointer has lost its type, so the cast must name IContainerObject, as which the
// rows are stored; another base class could give a wrong address. Only the dynamic_cast after it
// tells whether the node's object is a clash element. An invalid index gives null, which callers
// must expect.
ClashDetectionBaseElement* elementOf(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<ClashDetectionBaseElement*>(node->getObject()) : nullptr;
}

// A model root is recognised by its place, directly below the project's root container, and not by
// its class.
bool isModelRoot(const ClashDetectionBaseElement* element, const ClashDetectionProject* project)
{
    return element && project && element->getParent() == project->getRootContainer();
}

} // namespace

// The tree has no Qt parent that would delete it, unlike the set tree below, which is given one.
ObjectHierarchy::ObjectHierarchy(model::IContainer* root, ClashDetectionProject* project)
    : model::IObjectHierarchy(root, QStringLiteral("domain-cd"), project, nullptr)
    , m_clashProject(project)
{
}

// Branches that do not return fall through to later ones, so their order counts: the name column
// first, then the alignment of property columns, then the colours of a calculating run, and
// nameAndPropertyData for the rest.
QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    ClashDetectionBaseElement* element = elementOf(index);
    if (!element)
        return QVariant();
    auto* run = dynamic_cast<ClashDetectionRun*>(element);
    if (index.column() == 0 && role == Qt::DisplayRole) {
        QString text = element->getName();
        // Both counts can follow the name: a container "Pipes" with 3 children and 2 linked
        // objects reads "Pipes (3) ( » 2)". A count of zero is left out.
        if (const auto* container = dynamic_cast<const model::IContainer*>(element)) {
            if (container->childCount() > 0)
                text += QStringLiteral(" (%1)").arg(container->childCount());
        }
        const int linked
            = m_clashProject ? m_clashProject->getLinkSet()->countLinkedObjects(element) : 0;
        if (linked > 0)
            text += QStringLiteral(" ( %1 %2)").arg(QChar(0x00BB)).arg(linked);
        return text;
    }
    // An editor has to start from the bare name; with the display text the counts would be written
    // into the name by setData.
    if (index.column() == 0 && role == Qt::EditRole)
        return element->getName();
    if (index.column() == 0 && role == Qt::ToolTipRole)
        return element->getID();
    if (index.column() == 0 && role == Qt::DecorationRole) {
        if (auto* result = dynamic_cast<ClashDetectionResultItem*>(element))
            return withStatusMark(
                resultPicture(*result), domainQA::getResultStatusColor(result->status));
        // As for runs, a visibility below 1 means hidden, and without a project the folder is
        // drawn as visible.
        if (dynamic_cast<Container*>(element))
            return QPixmap(getProject() && getProject()->isVisible(element) < 1
                    ? QStringLiteral(":/items/Resources/items/folder_open_hidden_16x16.png")
                    : QStringLiteral(":/items/Resources/items/folder_open_16x16.png"));
        if (run)
            return QPixmap(runPicture(*run, getProject()));
    }
    // The property key is asked for only past the fixed columns. Numbers with decimals go to the
    // right edge so that they can be compared down the column; other types fall through.
    if (role == Qt::TextAlignmentRole && index.column() >= getFixedColumnCount()) {
        const int dataType = getPropertyColumnKey(index.column()).getDataType();
        if (dataType == model::DataTypeDouble || dataType == model::DataTypeFloat)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        if (run)
            return run->isActive() ? Qt::Checked : Qt::Unchecked;
        // An empty value makes a view draw no check box for a model root. Elements that are
        // neither runs nor model roots go on to nameAndPropertyData.
        if (isModelRoot(element, m_clashProject))
            return QVariant();
    }
    // There is no test of the column here, so the whole row turns green with white text, ahead of
    // any colour that nameAndPropertyData would give.
    if (run && run->isCalculating()) {
        if (role == Qt::BackgroundRole)
            return QColor(0, 255, 0);
        if (role == Qt::ForegroundRole)
            return QColor(QStringLiteral("#fff"));
    }
    return nameAndPropertyData(index, role);
}

// An unchanged value returns false, so that neither a modification is counted nor dataChanged
// emitted for it. Columns and roles not handled here go to the base class.
bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ClashDetectionBaseElement* element = elementOf(index);
    if (!element)
        return false;
    // An element without a model, or a tree without a project, is still changed, only nothing is
    // counted.
    auto countChange = [this, element] {
        if (ClashDetectionModel* model
            = m_clashProject ? m_clashProject->getModelOfElement(element) : nullptr)
            model->getMetaData().addModification();
    };
    if (index.column() == 0 && role == Qt::EditRole) {
        const QString name = value.toString();
        if (name == element->getName())
            return false;
        element->setName(name);
        countChange();
        emit dataChanged(index, index);
        return true;
    }
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        auto* run = dynamic_cast<ClashDetectionRun*>(element);
        // Anything but Qt::Checked, the partly checked state included, switches the run off.
        const bool active = basic::plainInteger(value) == Qt::Checked;
        // An element that is not a run ends here and does not reach the base class.
        if (!run || active == run->isActive())
            return false;
        run->setActive(active);
        countChange();
        emit dataChanged(index, index);
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = model::IObjectHierarchy::flags(index);
    ClashDetectionBaseElement* element = elementOf(index);
    // Columns beside the name keep just what the base class allows.
    if (!element || index.column() != 0)
        return flags;
    flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // A view lets the user click a check box only with this flag, whatever state data returns.
    if (dynamic_cast<ClashDetectionRun*>(element))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    ClashDetectionBaseElement* element = elementOf(index);
    if (!element)
        return roles;
    QString tag;
    // The first match wins: a model root is tagged as such whatever its class, and the general
    // Container is asked last.
    if (isModelRoot(element, m_clashProject))
        tag = QStringLiteral("cdRoot");
    else if (dynamic_cast<ClashDetectionRun*>(element))
        tag = QStringLiteral("cdRun");
    else if (dynamic_cast<ClashDetectionResultItem*>(element))
        tag = QStringLiteral("cdResult");
    else if (dynamic_cast<Container*>(element))
        tag = QStringLiteral("cdC");
    // Both places of %1 take the tag, so a run with the identifier a7 gets a7 between an opening
    // and a closing cdRun. Passing both values in one call keeps a percent sign in the identifier
    // from being read as a place. An element of another kind keeps the base class's roles.
    if (!tag.isEmpty())
        roles.insert(Qt::UserRole, QStringLiteral("<%1>%2</%1>").arg(tag, element->getID()));
    return roles;
}

// The one test behind hasChildren, canFetchMore and fetchMore, so that they cannot disagree.
// Children hang below the first column only; the invalid root index has column -1, passes the
// first line and gets null from elementOf.
ClashDetectionRun* ObjectHierarchy::unreadRun(const QModelIndex& index) const
{
    if (index.column() > 0)
        return nullptr;
    auto* run = dynamic_cast<ClashDetectionRun*>(elementOf(index));
    // Failed runs are remembered by identifier, so no pointer to a run that may be deleted is
    // kept.
    return run && run->hasUnreadResults() && !m_unreadableRuns.contains(run->getID()) ? run
                                                                                      : nullptr;
}

bool ObjectHierarchy::hasChildren(const QModelIndex& parent) const
{
    // An unread run counts as having children even while it has no rows; otherwise a view would
    // draw no expander and nobody could open it.
    return unreadRun(parent) || model::IObjectHierarchy::hasChildren(parent);
}

bool ObjectHierarchy::canFetchMore(const QModelIndex& parent) const
{
    return unreadRun(parent) != nullptr;
}

void ObjectHierarchy::fetchMore(const QModelIndex& parent)
{
    ClashDetectionRun* run = unreadRun(parent);
    if (!run)
        return;
    model::IGlobalProject* global = m_clashProject ? m_clashProject->getGlobalProject() : nullptr;
    // After a failure unreadRun gives null for this run, so a view is not told again that there is
    // more to fetch, and hasChildren goes by the base class.
    if (run->loadResults(global ? global->progress() : nullptr).failed())
        m_unreadableRuns.insert(run->getID());
}

ObjectHierarchyCheckItems::ObjectHierarchyCheckItems(
    model::IContainer* root, ClashDetectionProject* project, QObject* parent)
    : model::IObjectHierarchy(root, QStringLiteral("domain-cd-set"), project, parent)
    , m_clashProject(project)
{
    // This order makes column 0 the name and column 1 the comment; data, setData and flags test
    // for these numbers.
    getTableColumnsModel()->getVisibleModel()->setFixedKeys(
        {model::PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString),
            model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString)});
}

// Works from a closed list of roles: one that is not named here, such as the check state, gives an
// empty value instead of the base class's.
QVariant ObjectHierarchyCheckItems::data(const QModelIndex& index, int role) const
{
    ClashDetectionBaseElement* element = elementOf(index);
    if (!element)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0) {
            QString text = element->getName();
            const int linked
                = m_clashProject ? m_clashProject->getLinkSet()->countLinkedObjects(element) : 0;
            // The count belongs to the display text only, since the same branch also fills the
            // editor.
            if (role == Qt::DisplayRole && linked > 0)
                text += QStringLiteral(" ( %1 %2)").arg(QChar(0x00BB)).arg(linked);
            return text;
        }
        if (column == 1)
            return element->getComment();
        return propertyData(index, role);
    case Qt::DecorationRole: {
        auto* item = dynamic_cast<ClashDetectionCheckItem*>(element);
        if (column != 0 || !item)
            return QVariant();
        return QPixmap(domainGeometry3D::referencedObjectPicture(item->getReferencedObject()));
    }
    case Qt::ToolTipRole:
        return column == 0 ? QVariant(element->getID()) : QVariant();
    // Without a test of the column, the whole row of a selected element turns yellow.
    case Qt::BackgroundRole:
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
    ClashDetectionBaseElement* element = elementOf(index);
    // The else branch below takes column 1 for granted, so other columns must be kept out here.
    if (role == Qt::EditRole && element && (index.column() == 0 || index.column() == 1)) {
        const QString text = value.toString();
        if (index.column() == 0) {
            if (text == element->getName())
                return false;
            element->setName(text);
        } else {
            if (text == element->getComment())
                return false;
            element->setComment(text);
        }
        emit dataChanged(index, index);
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

Qt::ItemFlags ObjectHierarchyCheckItems::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = model::IObjectHierarchy::flags(index);
    // An invalid index has column -1 and would pass the second test, so its validity has to be
    // asked first. Unlike in the main tree the second column is editable as well.
    if (index.isValid() && index.column() <= 1)
        flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QMap<int, QVariant> ObjectHierarchyCheckItems::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    if (auto* item = dynamic_cast<ClashDetectionCheckItem*>(elementOf(index)))
        roles.insert(
            Qt::UserRole, QStringLiteral("<cdCheckItem>%1</cdCheckItem>").arg(item->getID()));
    return roles;
}

} // namespace domainClashDetection
