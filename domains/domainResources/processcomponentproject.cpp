/*
 * Builds and edits the element trees of the process-components domain and keeps the models, the
 * two relations and the tree model in step. New elements, including those read from XML, end up in
 * addElement, which registers them in their parent's model, counts the change and announces a new
 * layout. Removal runs in the opposite order: both relations let go of the elements before the
 * base class removes or deletes them. A reset and a deletion each happen inside one
 * startReset/finishReset pair of the tree model.
 */
#include "processcomponentproject.h"

#include "processcomponentmodel.h"
#include "processcomponents.h"
#include "processcomponenttree.h"
#include "xmlfragment.h"

#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/linkrulemodel.h>
#include <model/model.h>
#include <model/objecthierarchy.h>
#include <model/repository.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <QXmlStreamReader>

namespace domainProcessComponents {

ProcessComponentProject::ProcessComponentProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject, QObject* parent)
    : model::IProject(DomainBit, globalProject, nullptr, parent)
    , m_root(new ProcessComponent(nullptr))
    , m_geometryProject(geometryProject)
    , m_relation(this)
    , m_locationRelation(this)
{
    // A virtual call inside a constructor runs this class's version, so an override in a derived
    // class would not be reached from here.
    registerDefaultPropertyTypes();
    m_root->setName(QStringLiteral("pc-root"));
    // The tree model is built on m_root, which therefore has to exist before it and to outlive it;
    // the destructor keeps to that order.
    m_hierarchy = new ObjectHierarchy(m_root, QStringLiteral("domain-pc"), this);
    getPropertyTypeModel()->setTitle(QStringLiteral("PROCESS COMPONENTS"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
    getLinkRuleModel()->setLinkedProject(geometryProject);
}

ProcessComponentProject::~ProcessComponentProject()
{
    // The models go first, while the tree model and the root still exist, and the root goes last
    // because the tree model was built on it.
    model::deleteProjectModels(*this);
    delete m_hierarchy;
    delete m_root;
}

void ProcessComponentProject::reset()
{
    // The pair encloses every step that empties the project, so the tree model is not left open to
    // use between the base reset and its own clear().
    m_hierarchy->startReset();
    model::IProject::reset();
    m_relation.clear();
    m_locationRelation.clear();
    m_hierarchy->clear();
    m_hierarchy->finishReset();
}

void ProcessComponentProject::removeModel(model::IModel* model)
{
    if (model) {
        // The element list is read from the repository before the base class takes the model out,
        // since both relations need these pointers to find what to drop. A null model skips this
        // step and is passed on to the base class.
        const QList<model::Element*> elements = model->getRepository()->getObjects();
        m_relation.removeElements(elements);
        m_locationRelation.removeElements(elements);
    }
    model::IProject::removeModel(model);
}

void ProcessComponentProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    m_hierarchy->startReset();
    // Both relations are cleaned while the elements still exist; after the base call they would be
    // handed pointers to deleted objects.
    m_relation.removeElements(elements);
    m_locationRelation.removeElements(elements);
    model::IProject::deleteObjects(elements, removed, taken, progress);
    m_hierarchy->finishReset();
}

model::IContainerObject* ProcessComponentProject::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    // A parent that is null or no IContainer becomes null in the cast, and the overload with an
    // identifier then returns null.
    return createContainer(dynamic_cast<model::IContainer*>(parent), basic::createId(), name);
}

void ProcessComponentProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createObjectFromXml(result, id, parent, xml);
}

model::Element* ProcessComponentProject::createObjectFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    result.reset();
    // Components and containers are both accepted as parents, because the check is against their
    // common base type.
    auto* parentElement = dynamic_cast<ProcessComponentBaseElement*>(parent);
    if (!parentElement) {
        result = basic::ErrorCode(
            -2, tr("Process components can only be created below a process component."));
        return nullptr;
    }
    // The callback judges an XML element by its tag: it sets `recognised` for the two known tags
    // and returns null for others without setting it.
    model::Element* created
        = domainResources::createElementFromXml(result, xml, staticMetaObject.className(),
            [&](const QXmlStreamReader& reader, bool& recognised) -> model::Element* {
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString name = attributes.value(QStringLiteral("name")).toString();
                ProcessComponentBaseElement* element = nullptr;
                if (reader.name() == QLatin1String("pcItem")) {
                    recognised = true;
                    // An empty identifier is replaced by a new one in the create method, so
                    // imported elements do not need to bring their own.
                    element = createProcessComponent(parentElement, id, name);
                } else if (reader.name() == QLatin1String("pcContainer")) {
                    recognised = true;
                    element = createContainer(parentElement, id, name);
                }
                if (element) {
                    element->setComment(attributes.value(QStringLiteral("comment")).toString());
                    element->setPrefix(attributes.value(QStringLiteral("prefix")).toString());
                }
                return element;
            });
    // addElement has already counted the creation if the parent belongs to a model; this second
    // count follows the setting of comment and prefix, which happens after registration.
    if (created) {
        if (model::IModel* model = getModelOfObject(parentElement))
            model->getMetaData().addModification();
    }
    return created;
}

QString ProcessComponentProject::expandLinkedPlaceholders(
    const QString& text, model::IObject* linkedObject)
{
    return m_geometryProject ? m_geometryProject->expandLinkedPlaceholders(text, linkedObject)
                             : text;
}

QString ProcessComponentProject::getProviderName() const
{
    return QStringLiteral("ProcessComponent Project");
}

ProcessComponentModel* ProcessComponentProject::createModel()
{
    auto* model = new ProcessComponentModel(basic::createId());
    addModel(model);
    return model;
}

ProcessComponentModel* ProcessComponentProject::getModelOfElement(
    const model::Element* element) const
{
    return findModelHolding<ProcessComponentModel>(element);
}

ProcessComponent* ProcessComponentProject::createProcessComponent(
    model::IContainer* parent, const QString& id, const QString& name)
{
    if (!parent)
        return nullptr;
    // The name is used as given, even when empty, whereas createContainer substitutes a default
    // name.
    auto* component = new ProcessComponent(parent, id.isEmpty() ? basic::createId() : id, name);
    addElement(parent, component);
    return component;
}

Container* ProcessComponentProject::createContainer(
    model::IContainer* parent, const QString& id, const QString& name)
{
    // Being a container is not enough: the object behind the parent must also be a model element.
    if (!parent || !dynamic_cast<model::Element*>(parent->getObject()))
        return nullptr;
    auto* container = new Container(parent, id.isEmpty() ? basic::createGuid() : id,
        name.isEmpty() ? QStringLiteral("newPcContainer") : name);
    addElement(parent, container);
    return container;
}

void ProcessComponentProject::addElement(model::IContainer* parent, model::Element* element)
{
    // The model is found through the parent, not through the new element, which no repository
    // holds yet. If no model is found, registration and count are skipped, but the tree model is
    // still told.
    if (model::IModel* model = getModelOfObject(dynamic_cast<model::Element*>(parent))) {
        model::addOwnObject(*model->getRepository(), element);
        model->getMetaData().addModification();
    }
    m_hierarchy->sendLayoutChanged();
}

void ProcessComponentProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainProcessComponents");
    names.displayName = tr("Process Components");
    names.itemName = tr("Process Component");
    names.itemsName = tr("Process Components");
    // The second argument of tr() is a disambiguation, so a translation can give the dative a form
    // of its own although the source text equals the plural above.
    names.itemsDativeName = tr("Process Components", "Dative");
}

} // namespace domainProcessComponents
