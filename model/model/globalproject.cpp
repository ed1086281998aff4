/*
 * Implements what a set of projects shares: looking up and selecting objects across them, project
 * information as typed properties, the folders next to the project, deletion of object trees and
 * the passing on of links. The constructor registers the property types first, because a project
 * property can be read only when its type is found by name and data type. Fixed information comes
 * from the getters, anything else from the property model, which this object owns. Object searches
 * go through the projects that match a domain mask, in the order getProjects gives them.
 */
#include "globalproject.h"

#include "domainmask.h"
#include "element.h"
#include "project.h"
#include "property.h"
#include "propertymodel.h"

#include <basic/fileutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace model {

namespace {

const char* const TranslationContext = "model::IGlobalProject";

const QString IdKey = QStringLiteral("ID");

// The project information properties in the order getPropertyTypeKeys lists them.
QList<PropertyTypeKey> projectInformationKeys()
{
    // Each pair of name and data type has to agree with registerProjectPropertyTypes and with the
    // comparisons in getProjectProperty. A key changed only here would be listed but not answered
    // from its getter.
    return {
        PropertyTypeKey(IdKey, DataTypeID),
        PropertyTypeKey(QStringLiteral("VariantNumber"), DataTypeLong),
        PropertyTypeKey(QStringLiteral("ShortDescription"), DataTypeString),
        PropertyTypeKey(QStringLiteral("LongDescription"), DataTypeString),
        PropertyTypeKey(QStringLiteral("NumberCode"), DataTypeString),
        PropertyTypeKey(QStringLiteral("ProjectDirectory"), DataTypeString),
        PropertyTypeKey(QStringLiteral("ProjectUser"), DataTypeString),
        PropertyTypeKey(QStringLiteral("ProjectName"), DataTypeString),
    };
}

void registerAllDomains(const QString& name, int dataType)
{
    PropertyType(dataType, name, DomainAll, QString(), false, true);
}

void registerNamed(const QString& name, int dataType, const QString& displayName)
{
    PropertyType type(dataType, name, DomainAll, QString(), false, true);
    type.setDisplayName(displayName);
    // Comes last, so that setting the display name does not leave the type marked as modified.
    type.clearModified();
}

} // namespace

ILinkHandler::~ILinkHandler() = default;

// The property model receives a pointer to an object still under construction, so its constructor
// must not count on virtual functions of a derived class.
IGlobalProject::IGlobalProject()
    : m_propertyModel(new PropertyModel(this))
{
    registerProjectPropertyTypes();
}

IGlobalProject::~IGlobalProject()
{
    delete m_propertyModel;
}

void IGlobalProject::registerProjectPropertyTypes()
{
    registerNamed(QStringLiteral("_OBJECT_NAME_"), DataTypeString,
        QCoreApplication::translate(TranslationContext, "Name"));
    registerNamed(QStringLiteral("_OBJECT_ID_"), DataTypeID,
        QCoreApplication::translate(TranslationContext, "ID"));
    registerAllDomains(QStringLiteral("ShortDescription"), DataTypeString);
    registerAllDomains(QStringLiteral("LongDescription"), DataTypeString);
    registerAllDomains(QStringLiteral("NumberCode"), DataTypeString);
    registerAllDomains(QStringLiteral("ProjectDirectory"), DataTypeString);
    registerAllDomains(QStringLiteral("VariantNumber"), DataTypeLong);
    // The identifier is looked up as xs:ID, so it is registered as xs:ID too.
    registerAllDomains(IdKey, DataTypeID);
    registerAllDomains(QStringLiteral("ProjectUser"), DataTypeString);
    registerAllDomains(QStringLiteral("ProjectName"), DataTypeString);
}

QString IGlobalProject::getBasePath() const
{
    return getProjectDirectory();
}

// Empty in this class, yet getProjectProperty still wraps the text in a property: a caller gets an
// empty value, not null.
QString IGlobalProject::getNumberCode() const
{
    return QString();
}

QString IGlobalProject::getShortDescription() const
{
    return QString();
}

QString IGlobalProject::getLongDescription() const
{
    return QString();
}

// Appends to the list without clearing it. A QSet has no dependable order, so each project's
// selection is sorted by ID to give the same result every time. The projects stay in sequence; the
// list as a whole is not sorted.
void IGlobalProject::getSelectedObjects(QList<Element*>& objects, int domainMask) const
{
    for (IProject* project : getProjects(domainMask)) {
        QSet<Element*> selected;
        project->getSelectedObjects(selected);
        QList<Element*> ordered = selected.values();
        std::sort(ordered.begin(), ordered.end(),
            [](const Element* a, const Element* b) { return a->getID() < b->getID(); });
        objects += ordered;
    }
}

// The first project that knows the ID wins. The optional project pointer is written only on a hit,
// so callers set it to null beforehand.
Element* IGlobalProject::findObject(const QString& id, int domainMask, IProject** project) const
{
    for (IProject* candidate : getProjects(domainMask)) {
        if (Element* object = candidate->findObject(id, nullptr)) {
            if (project)
                *project = candidate;
            return object;
        }
    }
    return nullptr;
}

// The mask is both input and output: it limits the search, and on a hit it is replaced by the type
// of the project that holds the object. Without a hit it keeps its value.
Element* IGlobalProject::findObjectById(const QString& id, int& domainMask) const
{
    IProject* project = nullptr;
    Element* object = findObject(id, domainMask, &project);
    if (object && project)
        domainMask = project->getType();
    return object;
}

void IGlobalProject::setVisibleById(const QString& id, bool on)
{
    IProject* project = nullptr;
    if (Element* object = findObject(id, DomainGeometry, &project))
        project->setVisible(object, on);
}

void IGlobalProject::setSelectedById(const QString& id, bool on)
{
    IProject* project = nullptr;
    if (Element* object = findObject(id, DomainGeometry, &project))
        project->setSelected(object, on);
}

QList<PropertyTypeKey> IGlobalProject::getPropertyTypeKeys() const
{
    return projectInformationKeys() + m_propertyModel->getPropertyKeys();
}

// The caller owns the result. Null means that the type is not registered or that the property
// model has no value. Name and data type must both match: "ID" asked for as a string passes the
// fixed rows by and is looked up in the property model, if such a type is registered.
std::unique_ptr<IProperty> IGlobalProject::getProjectProperty(
    const QString& name, int dataType) const
{
    PropertyType* type = PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    const auto is = [&name, dataType](const char* rowName, int rowType) {
        return dataType == rowType && name == QLatin1String(rowName);
    };
    const auto text = [type](const QString& value) {
        return std::unique_ptr<IProperty>(new PropertyString(value, type));
    };
    if (is("ShortDescription", DataTypeString))
        return text(getShortDescription());
    if (is("LongDescription", DataTypeString))
        return text(getLongDescription());
    if (is("NumberCode", DataTypeString))
        return text(getNumberCode());
    if (is("ProjectDirectory", DataTypeString))
        return text(getProjectDirectory());
    if (is("VariantNumber", DataTypeLong))
        return std::unique_ptr<IProperty>(new PropertyLong(getVariantNumber(), type));
    if (is("ID", DataTypeID))
        return std::unique_ptr<IProperty>(new PropertyID(getProjectId(), type));
    if (is("ProjectUser", DataTypeString))
        return text(getProjectUser());
    if (is("ProjectName", DataTypeString))
        return text(getProjectName());
    const IProperty* value = m_propertyModel->findValue(name, dataType);
    // A copy is handed out, so the caller can destroy it without touching the model's own value.
    return std::unique_ptr<IProperty>(value ? value->clone() : nullptr);
}

QString IGlobalProject::getProjectPropertyText(const QString& name) const
{
    const std::unique_ptr<IProperty> value
        = getProjectProperty(name, name == IdKey ? DataTypeID : DataTypeString);
    return value ? value->toString() : QString();
}

void IGlobalProject::clearProjectInformation()
{
    m_propertyModel->clearRecords();
    m_changeRecords.clear();
}

// Only builds the path and creates nothing, unlike getTemplatesFolder. Directory "D:/work",
// project "Tower" and file "a.html" give "D:/work/Tower.templates/a.html".
QString IGlobalProject::getTemplatePath(const QString& fileName) const
{
    return getProjectDirectory() + QLatin1Char('/') + getProjectName()
        + QLatin1String(".templates/") + fileName;
}

// Creates the folder if needed; mkpath also succeeds when it already exists. The result is empty
// when the directory or name is empty or the folder cannot be made, so callers must check before
// appending a file name.
QString IGlobalProject::projectFolder(const QString& suffix) const
{
    const QString directory = getProjectDirectory();
    const QString name = getProjectName();
    if (directory.isEmpty() || name.isEmpty())
        return QString();
    const QString path = directory + QLatin1Char('/') + name + suffix;
    return QDir().mkpath(path) ? path : QString();
}

QString IGlobalProject::getViewpointsFolder() const
{
    return projectFolder(QStringLiteral(".viewpoints"));
}

QString IGlobalProject::getTexturesFolder() const
{
    return projectFolder(QStringLiteral(".textures"));
}

QString IGlobalProject::getAutomationFolder() const
{
    return projectFolder(QStringLiteral(".automation"));
}

QString IGlobalProject::getMessagesFolder() const
{
    return projectFolder(QStringLiteral(".messages"));
}

QString IGlobalProject::getScriptsFolder() const
{
    return projectFolder(QStringLiteral(".scripts"));
}

QString IGlobalProject::getTemplatesFolder() const
{
    return projectFolder(QStringLiteral(".templates"));
}

// Deletes the given nodes with everything below them and returns how many went. Afterwards the set
// holds the elements that deleteElements left in its list and any nodes that are neither elements
// nor proxies. With 2 proxies and 5 elements of which 1 is left, the result is 2 + 5 - 1 = 6.
int IGlobalProject::deleteObjects(QSet<IContainerObject*>& nodes)
{
    // The loop runs over a copy because it inserts into the set. A child that was also given
    // itself is still there only once, so it is not deleted twice.
    const QList<IContainerObject*> given = nodes.values();
    for (IContainerObject* node : given) {
        if (const auto* container = dynamic_cast<const IContainer*>(node)) {
            QList<IContainerObject*> subtree;
            collectChildObjects(container, subtree, 0);
            for (IContainerObject* child : qAsConst(subtree))
                nodes.insert(child);
        }
    }

    // Nodes are detached from their parents inside the reset and deleted after it, so no parent
    // keeps a child pointer to a destroyed object.
    startReset();
    QList<Element*> elements;
    QList<HierarchyProxy*> proxies;
    const QList<IContainerObject*> all = nodes.values();
    for (IContainerObject* node : all) {
        if (IContainer* parent = node->getParent())
            parent->removeChild(node);
        if (auto* element = dynamic_cast<Element*>(node)) {
            nodes.remove(node);
            elements.append(element);
        } else if (auto* proxy = dynamic_cast<HierarchyProxy*>(node)) {
            nodes.remove(node);
            proxies.append(proxy);
        }
    }
    finishReset();

    qDeleteAll(proxies);
    const int elementCount = elements.size();
    deleteElements(elements, false);
    for (Element* element : qAsConst(elements))
        nodes.insert(element);
    // qDeleteAll leaves the list's entries in place, so its size still counts the deleted proxies;
    // the pointers themselves must not be used any more.
    return proxies.size() + elementCount - elements.size();
}

QString IGlobalProject::getTemplate(const QString& name, QTextDocument& document) const
{
    // Template names reach here from scripts and links: one that leads out of the templates
    // folder names no template.
    if (name.isEmpty() || !basic::staysInsideByName(name))
        return QString();
    const QString cleaned = QDir::cleanPath(name);
    QString path = getTemplatePath(cleaned);
    if (!QFileInfo::exists(path))
        path = QStringLiteral(":/templates/Resources/templates/") + cleaned;
    const bool resource = path.startsWith(QLatin1Char(':'));
    // Set before the file is opened, so the document has its URL even when reading fails. A
    // resource path ":/templates/x" becomes "qrc:/templates/x".
    document.setMetaInformation(QTextDocument::DocumentUrl,
        resource ? QUrl(QStringLiteral("qrc") + path).toString()
                 : QUrl::fromLocalFile(path).toString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Null and repeated handlers are ignored. The destructor here deletes no handlers, so one has to
// be removed before it is destroyed, or handleLink would call a dangling pointer.
void IGlobalProject::addLinkHandler(ILinkHandler* handler)
{
    if (handler && !m_linkHandlers.contains(handler))
        m_linkHandlers.append(handler);
}

bool IGlobalProject::removeLinkHandler(ILinkHandler* handler)
{
    return m_linkHandlers.removeAll(handler) > 0;
}

bool IGlobalProject::openLink(const QString&, const QString&)
{
    return false;
}

IModel* IGlobalProject::createModelByType(int)
{
    return nullptr;
}

BaseDbModel* IGlobalProject::getPropertyDatabaseModel() const
{
    return nullptr;
}

// Handlers are asked in the order they were added. An answer of 1 or -1 ends the search; any other
// value passes the link on, and 0 means that none settled it.
int IGlobalProject::handleLink(const QString& link) const
{
    for (ILinkHandler* handler : m_linkHandlers) {
        const int answer = handler->handleLink(link);
        if (answer == 1 || answer == -1)
            return answer;
    }
    return 0;
}

void appendChangeRecord(IGlobalProject* project, const QString& text)
{
    if (project)
        appendChangeRecord(project->changeRecords(), text);
}

} // namespace model
