/*
 * Runs the documents domain of a project: it creates documents and containers in the project's
 * models, imports folders, resolves stored locations to absolute ones and computes some properties
 * on demand. The creating methods share one path: choose the model and parent, build the element,
 * set its location if it has one, then register it, which may queue a request for its metadata. A
 * worker on a second thread takes these requests and hands its results back to the project, which
 * merges them into the elements. The worker starts at the first need and has to be stopped before
 * the models and the hierarchy are deleted.
 */
#include "documentproject.h"

#include "documentelements.h"
#include "documentmodel.h"
#include "documentstooltippainter.h"
#include "objecthierarchy.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/projectsupport.h>

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/linkrulemodel.h>
#include <model/objectlinks.h>
#include <model/projectstatus.h>
#include <model/propertytype.h>

#include <basic/depthfirst.h>
#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace domainDocuments {

namespace {
const QString ProjectPlaceholder = QStringLiteral("%project%");
const QString ParentRelative = QStringLiteral("../");
} // namespace

DocumentProject::DocumentProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject,
    domainBuildingStructure::BuildingStructureProject* buildingStructureProject, QObject* parent)
    : model::IProject(DomainBit, globalProject, new model::ObjectToObjectSet, parent)
    , m_geometryProject(geometryProject)
    , m_buildingStructureProject(buildingStructureProject)
{
    getDomainNames();
    registerDefaultPropertyTypes();
    // This root serves the hierarchy and is separate from the roots of the models. No model owns
    // it, so the destructor deletes it.
    m_rootContainer = new Container(nullptr, basic::createId(), QStringLiteral("OH"));
    m_hierarchy = new ObjectHierarchy(m_rootContainer, QStringLiteral("domain-documents"), this);
    addCapabilities(1);
    getPropertyTypeModel()->setTitle(QStringLiteral("DOCUMENTS"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
    getLinkRuleModel()->setLinkedProject(m_geometryProject);
}

// The order matters. The worker stops first, because a hand-over looks up elements of the models
// and because stopping also reaches into m_hierarchy. The models follow, then the hierarchy, and
// last the root container it was built on.
DocumentProject::~DocumentProject()
{
    stopMetaDataThread();
    // A list of its own, since removeModel changes what the project holds while the loop runs.
    const QList<model::IModel*> models = getModels();
    for (model::IModel* model : models) {
        removeModel(model);
        delete model;
    }
    delete m_hierarchy;
    m_rootContainer->deleteChildren();
    delete m_rootContainer;
}

void DocumentProject::reset()
{
    m_hierarchy->startReset();
    model::IProject::reset();
    // Asks the member and not getMetaDataWorker(), which would start a thread just to clear it.
    if (m_metaDataWorker)
        m_metaDataWorker->clear();
    m_hierarchy->clear();
    m_hierarchy->finishReset();
}

model::IObjectHierarchy* DocumentProject::getObjectHierarchy() const
{
    return m_hierarchy;
}

// Containers are not made through this interface. They come from the overload that takes a parent
// container, a name and an identifier.
model::IContainerObject* DocumentProject::createContainer(model::IContainerObject*, const QString&)
{
    return nullptr;
}

void DocumentProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createElementsFromXml(result, id, parent, xml);
}

void DocumentProject::getPlaceholders(QStringList& placeholders)
{
    domainBuildingStructure::appendPlaceholders(placeholders, m_geometryProject, *this, DomainBit);
}

QString DocumentProject::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    if (!m_geometryProject)
        return text;
    // A linked object that is no geometry element reaches the resolver as null.
    return m_geometryProject->resolvePlaceholders(
        text, dynamic_cast<domainGeometry3D::GeometryBaseElement*>(linkedObject));
}

void DocumentProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainDocuments");
    names.displayName = tr("Documents");
    names.itemName = tr("Document");
    names.itemsName = tr("Documents");
    names.itemsDativeName = tr("Documents", "Dative");
}

// --- Models ----------------------------------------------------------------------------------

DocumentModel* DocumentProject::createModel()
{
    auto* model = new DocumentModel;
    // From here on the project holds the model and deletes it in its destructor, so the caller
    // must not.
    addModel(model);
    return model;
}

DocumentModel* DocumentProject::findDocumentModel(const DocumentsBaseElement* element) const
{
    return findModelHolding<DocumentModel>(element);
}

QList<DocumentModel*> DocumentProject::getDocumentModels() const
{
    QList<DocumentModel*> models;
    for (model::IModel* model : getModels()) {
        if (auto* documents = dynamic_cast<DocumentModel*>(model))
            models.append(documents);
    }
    return models;
}

// --- Creating documents and containers -------------------------------------------------------

bool DocumentProject::creationTarget(
    Container* container, DocumentModel*& model, model::IContainer*& parent) const
{
    // A given container decides both outputs. Without one, the new element goes below the root of
    // the first documents model.
    if (container) {
        model = findDocumentModel(container);
        parent = container;
    } else {
        const QList<DocumentModel*> models = getDocumentModels();
        model = models.isEmpty() ? nullptr : models.first();
        parent = model ? model->getRootContainer() : nullptr;
    }
    // A container that no model holds leaves parent set and model null, so the outputs count only
    // when the answer is true.
    return model && parent;
}

namespace {

// The file name that a path given as text ends in, with "\\" read as a separator; "newURL"
// without a path.
QString documentName(const QString& path)
{
    return path.isEmpty()
        ? QStringLiteral("newURL")
        : QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
}

} // namespace

Document* DocumentProject::createDocument(Container* container, const QString& path)
{
    QString location = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cuts the project directory but keeps a leading "/", which getAbsoluteUrl reads as the
    // project directory. With "/work/site" as that directory, "/work/site/plans/a.pdf" is stored
    // as "/plans/a.pdf", and the reference still holds when the project is moved.
    location.replace(projectDirectory() + QLatin1Char('/'), QStringLiteral("/"));
    return newDocument(container, basic::createId(), documentName(path), location);
}

Document* DocumentProject::createDocumentWithId(
    Container* container, const QString& id, const QString& path)
{
    // An identifier that is empty or already in use is replaced by a new one, so the caller has to
    // read the identifier from the document it gets back.
    const QString documentId = id.isEmpty() || findObject(id, nullptr) ? basic::createId() : id;
    QString location = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString directory = projectDirectory();
    if (!directory.isEmpty())
        location.remove(directory);
    return newDocument(container, documentId, documentName(path), location);
}

Document* DocumentProject::createDocumentOfFile(Container* container, const QString& fileName)
{
    // The "../" stands for the location of the container: in a container at "/work/site/plans" the
    // file "a.pdf" resolves to "/work/site/plans/a.pdf".
    return newDocument(container, basic::createId(), fileName, ParentRelative + fileName);
}

// The shared end of the three ways to create a document. The location and the target are checked
// before anything is built, so a null answer leaves the model as it was.
Document* DocumentProject::newDocument(
    Container* container, const QString& id, const QString& name, const QString& location)
{
    if (!location.isEmpty() && !staysInsideItsFolder(location))
        return nullptr;
    DocumentModel* model = nullptr;
    model::IContainer* parent = nullptr;
    if (!creationTarget(container, model, parent))
        return nullptr;
    auto* document = new Document(parent, id, name);
    if (!location.isEmpty())
        document->setUrl(locationFromText(location));
    // Registration resolves the location to decide on a metadata request, so the URL has to be set
    // before it.
    registerElement(document, model);
    m_hierarchy->sendLayoutChanged();
    if (m_tooltipPainter)
        m_tooltipPainter->onDocumentCreated(document);
    return document;
}

Container* DocumentProject::createContainer(
    Container* parent, const QString& name, const QString& id)
{
    DocumentModel* model = nullptr;
    model::IContainer* target = nullptr;
    if (!creationTarget(parent, model, target))
        return nullptr;
    // A given identifier is used as it stands, without a check for one already in use; keeping it
    // unique is up to the caller. The container has no location of its own yet.
    auto* container = new Container(target, id.isEmpty() ? basic::createId() : id, name);
    registerElement(container, model);
    m_hierarchy->sendLayoutChanged();
    return container;
}

Container* DocumentProject::createContainerFromDirectory(
    Container* parent, const QString& directory, const QString& id)
{
    DocumentModel* model = nullptr;
    model::IContainer* target = nullptr;
    if (!creationTarget(parent, model, target))
        return nullptr;
    QString location = QDir::fromNativeSeparators(directory);
    const QString projectDir = projectDirectory();
    if (!projectDir.isEmpty())
        location.remove(projectDir);
    // The project directory itself is cut down to nothing above. An empty location would make
    // getAbsoluteUrl fall back to the remote URL, so "." is stored in its place.
    if (location.isEmpty() && !directory.isEmpty())
        location = QStringLiteral(".");
    auto* container
        = new Container(target, id.isEmpty() ? basic::createId() : id, QDir(directory).dirName());
    container->setUrl(locationFromText(location));
    registerElement(container, model);
    // Runs after the container has its URL, because the imported elements get locations relative
    // to it and are resolved while they are registered.
    importDirectory(model, container, directory);
    m_hierarchy->sendLayoutChanged();
    return container;
}

void DocumentProject::importDirectory(
    DocumentModel* model, Container* container, const QString& directory)
{
    // Each entry below the directory, with the container it joins. A folder is walked once on
    // a path: a link back into a folder open on it is cut by the open set.
    struct Entry
    {
        // Null only for the starting entry, the directory itself, which already has its container.
        Container* into = nullptr;
        QFileInfo info;
        // Stays empty unless the folder was really opened; the closing step relies on that.
        QString canonical;
    };
    // Canonical paths of the folders open between the start and the current entry. Links are
    // resolved in them, so a link and its target compare as equal.
    QSet<QString> open;
    const QString root = QFileInfo(directory).canonicalFilePath();
    basic::walkDepthFirst(
        Entry{nullptr, QFileInfo(directory), QString()},
        [&](Entry& entry, QVector<Entry>& below) {
            Container* into = container;
            if (entry.into) {
                const QString name = entry.info.fileName();
                DocumentsBaseElement* element = nullptr;
                if (entry.info.isDir())
                    element = new Container(entry.into, basic::createId(), name);
                else
                    element = new Document(entry.into, basic::createId(), name);
                // The container above was given its URL and registered before its entries were
                // added to the walk, so this relative location can already be resolved.
                element->setUrl(pathLocation(ParentRelative + name));
                registerElement(element, model);
                if (!entry.info.isDir())
                    return true;
                into = static_cast<Container*>(element);
            }
            const QString canonical = entry.info.canonicalFilePath();
            // The canonical path is empty for a target that does not exist, such as that of a
            // broken link. In this case, and for a folder already open, the container stays in the
            // model without entries.
            if (canonical.isEmpty() || open.contains(canonical))
                return true;
            open.insert(canonical);
            // Recorded only after the folder has joined the open set. An entry cut off above
            // therefore closes with an empty path and does not take out the outer folder, which is
            // still being walked.
            entry.canonical = canonical;
            const QFileInfoList entries = QDir(entry.info.absoluteFilePath())
                                              .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
            for (const QFileInfo& inside : entries) {
                // The test is made against the canonical start directory, so an entry that
                // isInsideFolder does not place under it is left out together with all below it.
                if (isInsideFolder(inside, root))
                    below.append(Entry{into, inside, QString()});
            }
            return true;
        },
        [&open](const Entry& entry) {
            // Only folders on the current path are barred. Once closed, a folder can be walked
            // again when another link leads to it.
            open.remove(entry.canonical);
            return true;
        });
}

// Needs an element that already has its parent and its URL. It joins the repository in any case;
// the metadata request is the optional part.
void DocumentProject::registerElement(DocumentsBaseElement* element, DocumentModel* model)
{
    model::addFileObject(*model->getRepository(), element);
    model->getMetaData().setModified();
    const QString resolved = locationText(getAbsoluteUrl(element));
    // The location is tested first, so an element without one does not start the worker thread.
    // After the thread was stopped the worker is null and no request is made.
    if (resolved.isEmpty() || !getMetaDataWorker())
        return;
    const QString suffix = QFileInfo(resolved).suffix().toLower();
    const model::LocationMetaData& metaData = element->getLocationMetaData();
    // A JPEG that already has both a position and a creation time needs no request. "A.JPG" counts
    // too, as the suffix was put in lower case.
    if ((suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        && metaData.getGeoLocation().isValid() && metaData.getCreated().isValid())
        return;
    m_metaDataWorker->addRequest(element->getID(), resolved);
}

// Unlike registerElement this asks again even when the metadata looks complete, because it follows
// a change to the element.
void DocumentProject::resetDocumentMetaData(DocumentsBaseElement* element)
{
    if (element && getMetaDataWorker())
        m_metaDataWorker->addRequest(element->getID(), locationText(getAbsoluteUrl(element)));
}

basic::GeoLocation DocumentProject::getEffectiveLocation(const DocumentsBaseElement* element) const
{
    const basic::GeoLocation& own = element->getLocationMetaData().getGeoLocation();
    // The element's own position wins. The reference to a building structure is tried only when
    // there is none, and each step that fails gives back the own, invalid position, so callers
    // test isValid() and not for an error.
    if (own.isValid() || !m_buildingStructureProject || !m_geometryProject)
        return own;
    const QString refId = element->getLocationMetaData().getBuildingStructureId();
    if (refId.isEmpty())
        return own;
    auto* structure = dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(
        m_buildingStructureProject->findObject(refId, nullptr));
    if (!structure)
        return own;
    // Only status 1 counts as a point found. The station used is x, the value offered as
    // "RefLocationFrom".
    int status = 0;
    const basic::GeoLocation found = structure->getPointAtStation(
        element->getLocationMetaData().getBuildingStructureRefPosition().x,
        m_geometryProject->getLocationData(), status);
    return status == 1 ? found : own;
}

// --- Computed properties ---------------------------------------------------------------------

namespace {

const QString GlobalUrl = QStringLiteral("GlobalURL");
const QString DocHead = QStringLiteral("doc:HEAD");
const QString DocData = QStringLiteral("doc:DATA");
const QString CountLinkedDocuments = QStringLiteral("zrCountLinkedDocuments");

// Compares the end of the stored location, with case: "plan.zrjson" and "plan.zr.json" match,
// "plan.ZRJSON" does not.
bool isLinkedProjectFile(const Document* document)
{
    const QString text = locationText(document->getUrl());
    return text.endsWith(QLatin1String("zr.json")) || text.endsWith(QLatin1String("zrjson"));
}

} // namespace

void DocumentProject::registerDefaultPropertyTypes()
{
    model::IProject::registerDefaultPropertyTypes();
    model::PropertyType::registerType(
        GlobalUrl, model::DataTypeAnyURI, DomainBit, QString(), false, QString());
    model::PropertyType::registerType(
        DocHead, model::DataTypeString, DomainBit, QString(), false, QString());
    model::PropertyType::registerType(
        DocData, model::DataTypeString, DomainBit, QString(), false, QString());
    // The count is registered under mask 1 and not under DomainBit, matching the bit that
    // getPropertyTypes tests before it offers the count. The display name is set only if a type
    // came back.
    if (model::PropertyType* count = model::PropertyType::registerType(
            CountLinkedDocuments, model::DataTypeInt, 1, QString(), false, QString()))
        count->setDisplayName(QStringLiteral("zrCountLinked:Documents"));
    setAccessRights(model::PropertyTypeKey(CountLinkedDocuments, model::DataTypeInt), 2);
}

// Reads one section of a linked project file and keeps it as text in the document, so later calls
// do not open the file. An empty answer covers another kind of file, one that does not open and a
// missing section; none of these is cached, so the next call tries again.
QString DocumentProject::linkedProjectSection(Document* document, const QString& section) const
{
    if (!isLinkedProjectFile(document))
        return QString();
    const bool head = section == QLatin1String("HEAD");
    const QString cached = head ? document->getHeadCache() : document->getDataCache();
    if (!cached.isEmpty())
        return cached;
    QFile file(locationText(getAbsoluteUrl(document)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QVariantMap map = basic::fromJsonString(QString::fromLocal8Bit(file.readAll()));
    if (!map.contains(section))
        return QString();
    // A section that is no map becomes an empty one here.
    const QString text = basic::toJsonString(map.value(section).toMap());
    if (head)
        document->setHeadCache(text);
    else
        document->setDataCache(text);
    return text;
}

model::PropertyTypeKey DocumentProject::foreignLinkCountKey() const
{
    return model::PropertyTypeKey(CountLinkedDocuments, model::DataTypeInt);
}

bool DocumentProject::computesForForeignObjects(const model::PropertyTypeKey& key) const
{
    Q_UNUSED(key)
    return false;
}

model::IProperty* DocumentProject::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (!node)
        return nullptr;
    // A local flag, because the caller may pass null for foundInherited while the choice below
    // still depends on where the value came from.
    bool fromAncestor = false;
    model::IProperty* own
        = model::IProject::getProperty(node, name, dataType, inherited, &fromAncestor);
    // A value stored at the node itself is final. One found at an ancestor is held back: the
    // computed properties below go first, so "GlobalURL" describes the node and not a container
    // above it. For other names the ancestor's value is returned at the end.
    if (own && !fromAncestor) {
        if (foundInherited)
            *foundInherited = false;
        return own;
    }
    model::IObject* object = node->getObject();
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!object || !type)
        return nullptr;
    if (foundInherited)
        *foundInherited = false;
    if (name == CountLinkedDocuments && dataType == model::DataTypeInt) {
        model::ObjectToObjectSet* links = getLinkSet();
        // Without a link set the count is 0, not null.
        return m_computed.value(
            object->getID(), type, links ? links->countLinkingObjects(object) : 0);
    }
    if (name == GlobalUrl && dataType == model::DataTypeAnyURI) {
        auto* element = dynamic_cast<DocumentsBaseElement*>(object);
        const QString text = element ? locationText(getAbsoluteUrl(element)) : QString();
        // No location means no property; the same holds for the two sections below.
        return text.isEmpty() ? nullptr : m_computed.value(object->getID(), type, text);
    }
    if ((name == DocHead || name == DocData) && dataType == model::DataTypeString) {
        auto* document = dynamic_cast<Document*>(object);
        const QString text = document ? linkedProjectSection(document,
                                 name == DocHead ? QStringLiteral("HEAD") : QStringLiteral("DATA"))
                                      : QString();
        return text.isEmpty() ? nullptr : m_computed.value(object->getID(), type, text);
    }
    if (own && foundInherited)
        *foundInherited = true;
    return own;
}

int DocumentProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // These values are computed, so a write is refused. The two sections are refused for every
    // data type, the count only as an integer.
    if (name == DocHead || name == DocData
        || (name == CountLinkedDocuments && dataType == model::DataTypeInt))
        return -1;
    return model::IProject::setPropertyValue(objectId, name, dataType, value);
}

void DocumentProject::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    const auto add = [&types](const QString& name, int dataType) {
        types.insert(model::PropertyTypeKey::makeKeyString(name, dataType),
            model::PropertyTypeKey(name, dataType));
    };
    if (domainMask & 1)
        add(CountLinkedDocuments, model::DataTypeInt);
    if (domainMask & DomainBit) {
        add(GlobalUrl, model::DataTypeAnyURI);
        add(DocHead, model::DataTypeString);
        add(DocData, model::DataTypeString);
    }
}

void DocumentProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypesOfObject(objectId, domainMask, types);
    if (domainMask & 1) {
        types.insert(
            model::PropertyTypeKey::makeKeyString(CountLinkedDocuments, model::DataTypeInt),
            model::PropertyTypeKey(CountLinkedDocuments, model::DataTypeInt));
    }
}

// --- Metadata worker -------------------------------------------------------------------------

MetaDataThreadWorker* DocumentProject::getMetaDataWorker()
{
    // Starts the thread on the first call. After stopMetaDataThread the flag keeps it from
    // starting again and the answer is null, so callers have to test it.
    if (!m_metaDataStopped)
        startMetaDataThread();
    return m_metaDataWorker;
}

void DocumentProject::startMetaDataThread()
{
    if (m_metaDataWorker)
        return;
    m_metaDataStopped = false;
    m_metaDataThread = new QThread;
    m_metaDataWorker = new MetaDataThreadWorker(getGlobalProject());
    // The worker has to belong to the new thread before that starts; its init() then runs there
    // and not in the project's thread.
    m_metaDataWorker->moveToThread(m_metaDataThread);
    connect(m_metaDataThread, &QThread::started, m_metaDataWorker, &MetaDataThreadWorker::init);
    // The worker is deleted as its thread ends, which is why stopMetaDataThread deletes the thread
    // but only forgets the worker.
    connect(m_metaDataThread, &QThread::finished, m_metaDataWorker, &QObject::deleteLater);
    // A queued signal needs its argument type registered under the name used in the signature.
    qRegisterMetaType<TypeLocationMetaDataHash>("TypeLocationMetaDataHash");
    // The worker waits until onMetaDataReceived has returned. The project's thread must therefore
    // never simply block on the worker's thread, as each would then wait for the other.
    connect(m_metaDataWorker, &MetaDataThreadWorker::metaDataReceived, this,
        &DocumentProject::onMetaDataReceived, Qt::BlockingQueuedConnection);
    m_metaDataThread->start(QThread::InheritPriority);
}

void DocumentProject::stopMetaDataThread()
{
    // Set before all else, so that getMetaDataWorker cannot start a new thread from here on.
    m_metaDataStopped = true;
    if (m_metaDataWorker && m_metaDataThread) {
        m_metaDataWorker->setProcessingEnabled(false);
        m_metaDataThread->quit();
        // A hand-over the worker began before the switch blocks it until this thread serves
        // it: serve it between short waits instead of waiting on it. The thread is never
        // terminated.
        QElapsedTimer waited;
        waited.start();
        // Waits 20 ms a round during the first 3 seconds and 100 ms after that. Between rounds
        // only queued calls to this object are delivered, which lets a waiting hand-over finish.
        while (!m_metaDataThread->wait(waited.elapsed() < 3000 ? 20 : 100))
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        delete m_metaDataThread;
        m_metaDataThread = nullptr;
        m_metaDataWorker = nullptr;
    }
    // Runs even if no thread was ever started, so the hierarchy must still exist when this method
    // is called.
    m_hierarchy->stopFileWatcher();
}

// Merges what the worker found. As a rule the element's own values stay and received ones only
// fill gaps; the identifier, the structure stations and the listed properties are taken over
// regardless.
void DocumentProject::onMetaDataReceived(TypeLocationMetaDataHash hash)
{
    model::ProjectUpdateLock lock;
    lock.lock(this);
    for (auto entry = hash.constBegin(); entry != hash.constEnd(); ++entry) {
        auto* element = dynamic_cast<DocumentsBaseElement*>(findObject(entry.key(), nullptr));
        // The element may have been deleted between the request and its answer.
        if (!element)
            continue;
        const model::LocationMetaData& received = entry.value();
        model::LocationMetaData& own = element->getLocationMetaData();
        if (!own.getGeoLocation().isValid() && received.getGeoLocation().isValid())
            own.setGeoLocation(received.getGeoLocation());
        if (!own.getDirection().isValid() && received.getDirection().isValid())
            own.setDirection(received.getDirection());
        if (!own.getCreated().isValid())
            own.setCreated(received.getCreated());
        own.setID(received.getID());
        if (own.getCreatedBy().isEmpty())
            own.setCreatedBy(received.getCreatedBy());
        if (!own.getReferenceDate().isValid())
            own.setReferenceDate(received.getReferenceDate());
        // An end equal to the start counts as none of its own, so the received end replaces it. An
        // end that differs is kept.
        if (own.getReferenceDate() == own.getReferenceEndDate())
            own.setReferenceEndDate(received.getReferenceEndDate());
        if (own.getBuildingStructureId().isEmpty())
            own.setBuildingStructureId(received.getBuildingStructureId());
        own.setBuildingStructureRefPosition(received.getBuildingStructureRefPosition());
        if (own.getType().isEmpty())
            own.setType(received.getType());
        for (const model::zriPropertyData& property : received.getPropertyEntries()) {
            // This entry replaces the creator even if one was kept above. The others take the
            // usual way through setPropertyValue, with its checks; a refused one is skipped
            // without notice.
            if (property.name == QLatin1String("FA"))
                own.setCreatedBy(property.value.toString());
            else
                setPropertyValue(
                    element->getID(), property.name, property.dataType, property.value);
        }
    }
}

// --- Locations -------------------------------------------------------------------------------

QString DocumentProject::projectDirectory() const
{
    model::IGlobalProject* global = getGlobalProject();
    return global ? global->getProjectDirectory() : QString();
}

// NOLINTNEXTLINE(misc-no-recursion): climbs the model tree
QUrl DocumentProject::getAbsoluteUrl(const DocumentsBaseElement* element) const
{
    // A location of its own comes first; the remote URL serves only an element that has none.
    QString text = locationText(element->getUrl());
    if (text.isEmpty())
        return element->getRemoteUrl();
    // Only a stored leading "/" means the project directory: after the replacements below an
    // absolute directory of this platform starts with "/" too. A copy in the program's own
    // documents cache is recorded by its full path.
    const bool projectRelative = text.startsWith(QLatin1Char('/'))
        && !text.startsWith(QLatin1String("//")) && !isInDocumentsCache(text);
    const QString directory = projectDirectory();
    // With "/work/site" as the directory, "%project%/a.pdf" becomes "/work/site/a.pdf". It is not
    // prefixed again below, because projectRelative was settled before.
    text.replace(ProjectPlaceholder, directory);
    if (text.startsWith(ParentRelative)) {
        if (auto* parent = dynamic_cast<const DocumentsBaseElement*>(element->getParent())) {
            // The parent is resolved in the same way, up to the first container whose location is
            // not relative to its own parent. Trailing slashes go because mid(2) keeps the one
            // after "..": "/work/site/plans/" and "../a.pdf" give "/work/site/plans/a.pdf".
            QString parentText = locationText(getAbsoluteUrl(parent));
            while (parentText.endsWith(QLatin1Char('/')))
                parentText.chop(1);
            text = parentText + text.mid(2);
        }
    }
    if (projectRelative)
        text.prepend(directory);
    // A file path keeps every character of its name; only a text with a scheme is an address.
    return locationFromText(text);
}

void DocumentProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    model::IProject::deleteObjects(elements, removed, taken, progress);
    if (m_tooltipPainter)
        m_tooltipPainter->onObjectsDeleted(QSet<model::Element*>(elements.begin(), elements.end()));
}

// Takes in one point for each documents element that has a position. The model reference point is
// preferred, and the geographic position is used only if there is none. Other elements add
// nothing, so the box may come back as it was constructed.
geometry3D::BoundingBox DocumentProject::getBoundingBox(
    const QList<model::Element*>& elements) const
{
    geometry3D::BoundingBox box;
    const domainGeometry::LocationData* location
        = m_geometryProject ? &m_geometryProject->getLocationData() : nullptr;
    // Both coordinates of the global reference point have to exceed 1e-5. With one at zero,
    // geographic positions cannot be placed in the model and are left out.
    const bool georeferenced
        = location && location->globalRefPoint().x > 1e-5 && location->globalRefPoint().y > 1e-5;
    for (model::Element* element : elements) {
        const auto* documentsElement = dynamic_cast<const DocumentsBaseElement*>(element);
        if (!documentsElement)
            continue;
        const model::LocationMetaData& metaData = documentsElement->getLocationMetaData();
        if (metaData.hasModelRefPoint()) {
            box.extend(metaData.getModelRefPoint());
            continue;
        }
        const basic::GeoLocation& gps = metaData.getGeoLocation();
        if (!georeferenced || !gps.isValid())
            continue;
        const geometry2D::Point xy = location->geographicToModel(gps.latitude, gps.longitude);
        // Turns the altitude into a height above the model origin: 120 with the origin at a global
        // height of 100 gives 20. Without an altitude the point lies at height 0.
        const double z
            = gps.hasAltitude ? gps.altitude - location->modelToGlobal(0.0, 0.0, 0.0).z : 0.0;
        box.extend(geometry3D::Point(xy.x, xy.y, z));
    }
    return box;
}

} // namespace domainDocuments
