/*
 * Presents the documents tree to Qt views. Column 0 is handled here: the name with its link count,
 * the icon or thumbnail, the tooltip and renaming; the property columns mostly go to the base
 * class. What is known about files on disk comes from a FileProviderThread, asked with the
 * resolved location text as key. It answers at once with the last known state, and its signal
 * makes the views ask again, which in turn queues the visible keys for the next run. After
 * stopFileWatcher the model still works, but file states stay unknown and thumbnails empty.
 */
#include "objecthierarchy.h"

#include "documentelements.h"
#include "documentmodel.h"
#include "documentproject.h"
#include "fileproviderthread.h"
#include "webservice.h"

#include <model/containerutils.h>
#include <model/filtermodel.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <QIcon>
#include <QPixmap>

namespace domainDocuments {

namespace {

// A stored location that names a web address: a scheme, and not a drive letter ("C:").
bool isWebLink(const QUrl& url)
{
    // A path like "C:/plans/a.pdf" can be parsed as a URL with the scheme "c", so a colon as the
    // second character rules it out. Apart from that, having a scheme is enough, whichever it is.
    const QString text = locationText(url);
    return !url.scheme().isEmpty() && !(text.size() > 1 && text.at(1) == QLatin1Char(':'));
}

QIcon icon(const char* path, const char* hiddenPath, bool visible)
{
    return QIcon(QLatin1String(visible ? path : hiddenPath));
}

// The program's own pictures for each kind of item.
const char* const WebServiceIcon = ":/network/Resources/network/log_in_16x16.png";
const char* const FolderIcon = ":/items/Resources/items/folder_open_16x16.png";
const char* const FolderHiddenIcon = ":/items/Resources/items/folder_open_hidden_16x16.png";
const char* const WebLinkIcon = ":/network/Resources/network/symbol_at_16x16.png";
const char* const WebLinkHiddenIcon = ":/network/Resources/network/symbol_at_16x16.png";
const char* const LinkedFolderIcon = ":/sets/Resources/sets/folder_document_16x16.png";
const char* const LinkedFolderHiddenIcon
    = ":/sets/Resources/sets/folder_document_notloaded_16x16.png";
const char* const DocumentIcon = ":/documents/Resources/documents/document_attachment_16x16.png";
const char* const DocumentHiddenIcon
    = ":/documents/Resources/documents/document_attachment_hidden_16x16.png";
const char* const UnknownIcon = ":/clash/Resources/clash/gearwheels_16x16.png";
const char* const MissingIcon = ":/clash/Resources/clash/sign_warning_16x16.png";

} // namespace

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, DocumentProject* project)
    : model::IObjectHierarchy(root, name, project, nullptr)
    , m_documentProject(project)
{
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread.
    m_watcher = new FileProviderThread(project ? project->getGlobalProject() : nullptr);
    connect(m_watcher, &FileProviderThread::stateChanged, this, &ObjectHierarchy::onStateChanged);
    // Has to happen before the start, since run starts the timer only if the object already lives
    // in its own thread. The signal is then emitted on that thread and reaches onStateChanged
    // through the event loop of this object's thread.
    m_watcher->moveToThread(m_watcher);
    m_watcher->start(QThread::InheritPriority);
}

ObjectHierarchy::~ObjectHierarchy()
{
    stopFileWatcher();
}

void ObjectHierarchy::stopFileWatcher()
{
    if (!m_watcher)
        return;
    // The order matters: quit ends the event loop, and wait lets run stop its timer and give the
    // object back to the application's thread before it is deleted. Clearing the pointer makes a
    // second call harmless, as when the destructor follows an explicit stop.
    m_watcher->quit();
    m_watcher->wait();
    delete m_watcher;
    m_watcher = nullptr;
}

void ObjectHierarchy::onStateChanged()
{
    // The signal does not say which key changed, so the views are made to ask for the icons and
    // sizes of all visible rows again, though no row has moved.
    emit layoutChanged();
}

void ObjectHierarchy::clear()
{
    model::IObjectHierarchy::clear();
    if (m_watcher)
        m_watcher->clear();
}

QString ObjectHierarchy::resolvedText(const DocumentsBaseElement* element) const
{
    // This text is the watcher's key. Icons, thumbnails and rechecks all have to use it, or a
    // recheck would forget a different entry than the one shown.
    return locationText(m_documentProject->getAbsoluteUrl(element));
}

int ObjectHierarchy::fileState(const QString& key) const
{
    return m_watcher ? m_watcher->state(key) : FileProviderThread::Unknown;
}

void ObjectHierarchy::filterColumn(int column, const QString& pattern, bool checkInh)
{
    // The name is no property column, so the base class is bypassed and the filter runs on the key
    // that stands for the object's name.
    if (column != 0) {
        model::IObjectHierarchy::filterColumn(column, pattern, checkInh);
        return;
    }
    m_documentProject->getFilterModel()->filterElements(
        model::PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), model::DataTypeString), pattern,
        checkInh, 0.0001);
}

void ObjectHierarchy::getColumnValues(int column, QStringList& values, int maxValues,
    bool& limitReached, bool& hasHidden, bool withInherited, basic::IProgress* progress)
{
    if (column != 0) {
        model::IObjectHierarchy::getColumnValues(
            column, values, maxValues, limitReached, hasHidden, withInherited, progress);
        return;
    }
    limitReached = false;
    hasHidden = false;
    model::IContainer* root = getRootContainer();
    QSet<model::IContainerObject*> visible;
    QSet<model::IContainerObject*> hidden;
    // Only the two sets are wanted; the result tree that the filter returns belongs to the caller
    // and is deleted at once.
    model::FilterModel::deleteResultTree(m_documentProject->getFilterModel()->filterByStatus(
        root, model::IStatusObject::Visible, true, visible, hidden, true));
    // The root is taken out of both sets, so that it neither counts as a hidden element nor offers
    // its name as a value.
    hidden.remove(root);
    hasHidden = !hidden.isEmpty();
    visible.remove(root);
    QSet<QString> names;
    for (model::IContainerObject* node : visible) {
        model::IObject* object = node->getObject();
        if (object && !object->getName().isEmpty())
            names.insert(object->getName());
        // The limit counts different names, and 0 or less means no limit. With a limit of 3,
        // elements named A, A, B and C reach it at C, and limitReached is set even if nothing
        // follows.
        if (maxValues > 0 && names.size() >= maxValues) {
            limitReached = true;
            break;
        }
    }
    // Sorting comes after the limit, so a list cut short holds the names met first in the set, not
    // the first ones of the alphabet. They are added to what the caller's list already holds.
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    values.append(sorted);
}

QImage ObjectHierarchy::getThumbnail(const DocumentsBaseElement* element) const
{
    return m_watcher && element ? m_watcher->thumbnail(resolvedText(element)) : QImage();
}

void ObjectHierarchy::recheckFile(const DocumentsBaseElement* element)
{
    if (m_watcher && element)
        m_watcher->recheck(resolvedText(element));
}

QVariant ObjectHierarchy::decoration(model::IContainerObject* node) const
{
    auto* element = dynamic_cast<DocumentsBaseElement*>(node->getObject());
    if (!element)
        return QVariant();
    // Items directly below the root get their icon from the base class.
    if (node->getParent() == getRootContainer())
        return decorationData(element);
    const bool visible = m_documentProject->isVisible(element) >= 1;
    // Tested before Container, because a container can be a web service as well and would
    // otherwise get a folder icon.
    if (dynamic_cast<WebService*>(element))
        return QIcon(QLatin1String(WebServiceIcon));
    const QString resolved = resolvedText(element);
    if (dynamic_cast<Container*>(element)) {
        // A container without a location is an ordinary folder of the tree, not a missing one.
        if (resolved.isEmpty())
            return icon(FolderIcon, FolderHiddenIcon, visible);
        // Web and remote locations are settled before fileState is called, so that for containers
        // the watcher is asked about local paths only.
        if (isWebLink(element->getUrl()))
            return icon(WebLinkIcon, WebLinkHiddenIcon, visible);
        if (!locationText(element->getRemoteUrl()).isEmpty())
            return icon(LinkedFolderIcon, LinkedFolderHiddenIcon, visible);
        switch (fileState(resolved)) {
        case FileProviderThread::Exists:
            return icon(LinkedFolderIcon, LinkedFolderHiddenIcon, visible);
        case FileProviderThread::Missing:
            return QIcon(QLatin1String(MissingIcon));
        // Not checked yet: the call has queued the path, and the icon changes after the watcher's
        // next run.
        default:
            return QIcon(QLatin1String(UnknownIcon));
        }
    }
    // A document with only a remote location is shown as a web link; one with neither location has
    // nothing to open and gets the warning sign.
    if (locationText(element->getUrl()).isEmpty()) {
        if (locationText(element->getRemoteUrl()).isEmpty())
            return QIcon(QLatin1String(MissingIcon));
        return icon(WebLinkIcon, WebLinkHiddenIcon, visible);
    }
    // Asked for first, so a picture that has loaded replaces the icon, whether the element is
    // visible or hidden. A null answer also queues the path unless it is known to be missing.
    const QImage thumbnail = m_watcher ? m_watcher->thumbnail(resolved) : QImage();
    if (!thumbnail.isNull())
        return QPixmap::fromImage(thumbnail);
    if (isWebLink(element->getUrl()))
        return icon(WebLinkIcon, WebLinkHiddenIcon, visible);
    switch (fileState(resolved)) {
    case FileProviderThread::Exists:
        return icon(DocumentIcon, DocumentHiddenIcon, visible);
    case FileProviderThread::Missing:
        return QIcon(QLatin1String(MissingIcon));
    default:
        return QIcon(QLatin1String(UnknownIcon));
    }
}

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    model::IContainerObject* node = nodeOf(index);
    auto* element = node ? dynamic_cast<DocumentsBaseElement*>(node->getObject()) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0 && element) {
            model::ObjectToObjectSet* links = m_documentProject->getLinkSet();
            // The document is the source of its links: the objects it documents.
            const int count = links ? links->countLinkedObjects(element) : 0;
            // Three links turn "Plan.pdf" into "Plan.pdf ( » 3)". This applies to the display role
            // only: setData stores the edited text as the name, so the suffix must not get into
            // the editor.
            if (count > 0) {
                return element->getName() + QStringLiteral(" ( ") + QChar(0x00BB) + QLatin1Char(' ')
                    + QString::number(count) + QLatin1Char(')');
            }
        }
        break;
    case Qt::DecorationRole:
        return index.column() == 0 && node ? decoration(node) : QVariant();
    case Qt::ToolTipRole:
        if (index.column() <= 1) {
            if (!element)
                return QVariant();
            QString text = locationText(element->getUrl());
            const model::LocationMetaData& metaData = element->getLocationMetaData();
            const basic::GeoLocation& gps = metaData.getGeoLocation();
            // Position and date are added only when valid. A latitude of 47.3769 and a longitude
            // of 8.5417 appear as "Lat: 47.376900, Lon: 8.541700".
            if (gps.isValid()) {
                text += QStringLiteral("\nLat: %1, Lon: %2")
                            .arg(gps.latitude, 0, 'f', 6)
                            .arg(gps.longitude, 0, 'f', 6);
            }
            if (metaData.getCreated().isValid())
                text += QLatin1Char('\n') + metaData.getCreated().toString(Qt::ISODate);
            return text;
        }
        break;
    case Qt::SizeHintRole:
        if (index.column() == 0) {
            if (!element)
                return QVariant();
            const QString resolved = resolvedText(element);
            // An empty value leaves the size to the view's delegate, which measures the row by its
            // contents, so the row grows with the thumbnail. Rows without one get the size from
            // nameAndPropertyData.
            if (!resolved.isEmpty() && m_watcher && !m_watcher->thumbnail(resolved).isNull())
                return QVariant();
        }
        break;
    default:
        break;
    }
    // Reached by each role and column not answered above, including a name without links.
    return nameAndPropertyData(index, role);
}

bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::EditRole && index.column() == 0) {
        model::IContainerObject* node = nodeOf(index);
        auto* element = node ? dynamic_cast<DocumentsBaseElement*>(node->getObject()) : nullptr;
        if (!element)
            return false;
        const QString name = value.toString();
        // Closing the editor without a change must not mark the document model as modified.
        if (name == element->getName())
            return false;
        element->setName(name);
        if (DocumentModel* model = m_documentProject->findDocumentModel(element))
            model->getMetaData().setModified();
        // Qt expects the model to announce its own changes; other views of the same item would
        // keep the old name without it.
        emit dataChanged(index, index);
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    model::IContainerObject* node = index.isValid() ? nodeOf(index) : nullptr;
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return roles;
    bool modelRoot = false;
    // Compared by object, because the root of a document model may be a container too; the check
    // below therefore tries the root first and gives it its own tag.
    for (DocumentModel* model : m_documentProject->getDocumentModels())
        modelRoot = modelRoot || model->getRoot() == object;
    QString text;
    if (modelRoot)
        text = QStringLiteral("<docRoot>%1</docRoot>");
    else if (dynamic_cast<Container*>(object))
        text = QStringLiteral("<docC>%1</docC>");
    else if (dynamic_cast<Document*>(object))
        text = QStringLiteral("<docD>%1</docD>");
    // The tag tells the kind and the identifier apart from the display text: a document with the
    // identifier 42 gives "<docD>42</docD>". Other kinds of objects get no such entry.
    if (!text.isEmpty())
        roles.insert(Qt::UserRole, text.arg(object->getID()));
    return roles;
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = model::IObjectHierarchy::flags(index);
    if (!index.isValid())
        return flags;
    // The name can be edited and dragged and takes drops on each item, without asking the node.
    if (index.column() == 0)
        return flags | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // The other columns are judged by property name, not by position: these three can be edited
    // here in addition to what the base class allows.
    const QString name = getPropertyColumnKey(index.column()).getName();
    if (name == QLatin1String("URL") || name == QLatin1String("RemoteURL")
        || name == QLatin1String("Comment"))
        flags |= Qt::ItemIsEditable;
    model::IContainerObject* node = nodeOf(index);
    // Here the node itself decides, by property, whether something may be dropped on the cell.
    if (node && node->acceptsDrop(name))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

} // namespace domainDocuments
