#include "documentproject.h"

#include "documentelements.h"
#include "documentmodel.h"
#include "documentstooltippainter.h"
#include "objecthierarchy.h"

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/globalproject.h>
#include <model/linkrulemodel.h>
#include <model/objectlinks.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <QFileInfo>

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
    m_rootContainer = new Container(nullptr, basic::createId(), QStringLiteral("OH"));
    m_hierarchy = new ObjectHierarchy(m_rootContainer, QStringLiteral("domain-documents"), this);
    addCapabilities(1);
    getPropertyTypeModel()->setTitle(QStringLiteral("DOCUMENTS"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
    getLinkRuleModel()->setLinkedProject(m_geometryProject);
}

DocumentProject::~DocumentProject()
{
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
    m_hierarchy->clear();
    m_hierarchy->finishReset();
}

model::IObjectHierarchy* DocumentProject::getObjectHierarchy() const
{
    return m_hierarchy;
}

model::IContainerObject* DocumentProject::createContainer(model::IContainerObject*, const QString&)
{
    return nullptr;
}

void DocumentProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(-1, tr("Documents cannot be created from XML."));
}

QString DocumentProject::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    if (!m_geometryProject)
        return text;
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
    if (container) {
        model = findDocumentModel(container);
        parent = container;
    } else {
        const QList<DocumentModel*> models = getDocumentModels();
        model = models.isEmpty() ? nullptr : models.first();
        parent = model ? model->getRootContainer() : nullptr;
    }
    return model && parent;
}

Document* DocumentProject::createDocument(Container* container, const QString& path)
{
    QString location = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    location.replace(projectDirectory() + QLatin1Char('/'), QStringLiteral("/"));
    return newDocument(container, basic::createId(), path, location);
}

Document* DocumentProject::createDocumentWithId(
    Container* container, const QString& id, const QString& path)
{
    const QString documentId = id.isEmpty() || findObject(id, nullptr) ? basic::createId() : id;
    QString location = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString directory = projectDirectory();
    if (!directory.isEmpty())
        location.remove(directory);
    return newDocument(container, documentId, path, location);
}

Document* DocumentProject::newDocument(
    Container* container, const QString& id, const QString& path, const QString& location)
{
    DocumentModel* model = nullptr;
    model::IContainer* parent = nullptr;
    if (!creationTarget(container, model, parent))
        return nullptr;
    const QString name = path.isEmpty()
        ? QStringLiteral("newURL")
        : QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    auto* document = new Document(parent, id, name);
    if (!path.isEmpty())
        document->setUrl(QUrl(location));
    registerElement(document, model);
    m_hierarchy->sendLayoutChanged();
    if (m_tooltipPainter)
        m_tooltipPainter->onDocumentCreated(document);
    return document;
}

Container* DocumentProject::createContainer(Container* parent, const QString& name)
{
    DocumentModel* model = nullptr;
    model::IContainer* target = nullptr;
    if (!creationTarget(parent, model, target))
        return nullptr;
    auto* container = new Container(target, basic::createId(), name);
    registerElement(container, model);
    m_hierarchy->sendLayoutChanged();
    return container;
}

void DocumentProject::registerElement(DocumentsBaseElement* element, DocumentModel* model)
{
    model->getRepository()->addObject(element);
    model->getMetaData().setModified();
}

// --- Locations -------------------------------------------------------------------------------

QString DocumentProject::projectDirectory() const
{
    model::IGlobalProject* global = getGlobalProject();
    return global ? global->getProjectDirectory() : QString();
}

QUrl DocumentProject::getAbsoluteUrl(const DocumentsBaseElement* element) const
{
    QString text = locationText(element->getUrl());
    if (text.isEmpty())
        return element->getRemoteUrl();
    // Only a stored leading "/" means the project directory: after the replacements below an
    // absolute directory of this platform starts with "/" too.
    const bool projectRelative
        = text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//"));
    const QString directory = projectDirectory();
    text.replace(ProjectPlaceholder, directory);
    if (text.startsWith(ParentRelative)) {
        if (auto* parent = dynamic_cast<const DocumentsBaseElement*>(element->getParent())) {
            QString parentText = locationText(getAbsoluteUrl(parent));
            while (parentText.endsWith(QLatin1Char('/')))
                parentText.chop(1);
            text = parentText + text.mid(2);
        }
    }
    if (projectRelative)
        text.prepend(directory);
    return QUrl(text);
}

void DocumentProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    model::IProject::deleteObjects(elements, removed, taken, progress);
    if (m_tooltipPainter)
        m_tooltipPainter->onObjectsDeleted(QSet<model::Element*>(elements.begin(), elements.end()));
}

geometry3D::BoundingBox DocumentProject::getBoundingBox(
    const QList<model::Element*>& elements) const
{
    geometry3D::BoundingBox box;
    const domainGeometry::LocationData* location
        = m_geometryProject ? &m_geometryProject->getLocationData() : nullptr;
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
        const double z
            = gps.hasAltitude ? gps.altitude - location->modelToGlobal(0.0, 0.0, 0.0).z : 0.0;
        box.extend(geometry3D::Point(xy.x, xy.y, z));
    }
    return box;
}

} // namespace domainDocuments
