/*
 * Implements a small domain whose projects, models, containers and elements live in memory. A
 * project creates models and remembers them; a model creates objects below its root and enters
 * them in its repository; the hierarchy presents the project's root as a table. Ownership runs
 * from project to model to object tree, so teardown follows that order and a model leaves its
 * project before it is deleted.
 */
#include "testdomain.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>

namespace modelTestSupport {

// The name doubles as the identifier, so two elements with the same name also share an identifier.
// The container base is virtual and therefore has to be initialized here, by the most derived
// class.
TestElement::TestElement(const QString& name, model::IContainer* parent, int domain)
    : model::IContainerObject(parent, true)
    , model::Element(name, name)
    , m_domain(domain)
{
}

TestContainer::TestContainer(const QString& name, model::IContainer* parent, int domain)
    : model::IContainerObject(parent, true)
    , model::Element(name, name)
    , m_domain(domain)
{
}

// Takes a separate identifier, which lets containers of equal name stay distinct.
TestContainer::TestContainer(
    const QString& id, const QString& name, model::IContainer* parent, int domain)
    : model::IContainerObject(parent, true)
    , model::Element(id, name)
    , m_domain(domain)
{
}

bool TestContainer::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

// --- TestModel -----------------------------------------------------------------------------

TestModel::TestModel(const QString& name, int domain)
    : m_name(name)
    , m_domain(domain)
    , m_root(new TestContainer(name, nullptr, domain))
{
}

TestModel::~TestModel()
{
    // The root is null after setRootContainer(nullptr); otherwise the tree below it goes first,
    // then the root itself.
    if (m_root) {
        m_root->deleteChildren();
        delete m_root;
    }
}

model::IContainer* TestModel::setRootContainer(model::IContainer* root)
{
    // The old root is neither deleted nor returned, so a caller that has to free it must fetch it
    // with getRootContainer() beforehand.
    m_root = root;
    return m_root;
}

TestElement* TestModel::addElement(const QString& name, model::IContainer* parent)
{
    // Without a parent the element goes directly below the model's root.
    auto* element = new TestElement(name, parent ? parent : m_root, m_domain);
    getRepository()->addObject(element);
    return element;
}

TestContainer* TestModel::addContainer(const QString& name, model::IContainer* parent)
{
    auto* container = new TestContainer(name, parent ? parent : m_root, m_domain);
    getRepository()->addObject(container);
    return container;
}

// --- TestHierarchy -------------------------------------------------------------------------

TestHierarchy::TestHierarchy(model::IContainer* root, model::IProject* project)
    : model::IObjectHierarchy(root, QStringLiteral("TestHierarchy"), project, nullptr)
{
}

QVariant TestHierarchy::data(const QModelIndex& index, int role) const
{
    // An invalid index carries a null pointer and ends in an empty QVariant below.
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return QVariant();
    const bool nameColumn = index.column() < getFixedColumnCount();
    if (nameColumn && role == Qt::DisplayRole)
        return object->getName();
    if (nameColumn && role == Qt::DecorationRole)
        return decorationData(object);
    // Property columns answer display and edit here; an edit request for a name column goes on to
    // the base class.
    if (!nameColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return propertyData(index, role);
    return model::IObjectHierarchy::data(index, role);
}

void TestHierarchy::showColumns(const QList<model::PropertyTypeKey>& keys)
{
    QStringList texts;
    for (const model::PropertyTypeKey& key : keys) {
        // Types that are already known are left as they are; a missing one is registered for the
        // project's own domain before its column is checked.
        if (!model::PropertyType::lookupByKey(key)) {
            model::PropertyType::registerType(key.getName(), key.getDataType(),
                getProject()->getType(), QString(), true, QString());
        }
        texts.append(key.toString());
    }
    model::PropertyTypeModel* types = getProject()->getPropertyTypeModel();
    // The provider gets its new keys before it announces them, so listeners see the current set.
    m_columnTypes.setTypes(keys);
    types->addPropertyProvider(&m_columnTypes, false);
    m_columnTypes.announce();
    model::TableColumnsModel* columns = getTableColumnsModel();
    columns->beginUpdate();
    // Clearing first makes the keys replace the earlier columns instead of adding to them.
    columns->uncheckAll();
    columns->setChecked(texts, true);
    columns->endUpdate();
}

// --- TestProject ---------------------------------------------------------------------------

TestProject::TestProject(model::IGlobalProject* globalProject, int domain)
    : model::IProject(domain, globalProject, nullptr)
    , m_root(new model::IContainer)
    , m_hierarchy(new TestHierarchy(m_root, this))
{
}

TestProject::~TestProject()
{
    // Iterates over a copy because deleteModel() takes each model out of m_ownModels. Models go
    // first, while the project is still whole, and the hierarchy goes before the root it was built
    // on.
    const QList<TestModel*> models = m_ownModels;
    for (TestModel* model : models)
        deleteModel(model);
    delete m_hierarchy;
    m_root->deleteChildren();
    delete m_root;
}

model::IContainerObject* TestProject::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    // Unlike TestModel::addContainer(), this uses a fresh GUID and the project's repository. A
    // parent that is not a container becomes null in the cast.
    auto* container = new TestContainer(
        basic::createGuid(), name, dynamic_cast<model::IContainer*>(parent), getType());
    getRepository()->addObject(container);
    return container;
}

void TestProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(-1, QStringLiteral("The test domain reads no XML."));
}

QString TestProject::expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject)
{
    // An unset function tests as false, which returns the text unchanged.
    return linkedPlaceholders ? linkedPlaceholders(text, linkedObject) : text;
}

TestModel* TestProject::createModel(const QString& name)
{
    auto* model = new TestModel(name, getType());
    m_ownModels.append(model);
    addModel(model);
    return model;
}

void TestProject::deleteModel(model::IModel* model)
{
    removeModel(model);
    // Forgetting the model here keeps the destructor from deleting it a second time. The cast
    // needs a live object, so it comes before the delete.
    m_ownModels.removeAll(dynamic_cast<TestModel*>(model));
    delete model;
}

void TestProject::getDomainNames()
{
    if (!suppliesDomainNames)
        return;
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainTest");
    names.displayName = QStringLiteral("Test");
    names.itemName = QStringLiteral("Object");
    names.itemsName = QStringLiteral("Objects");
    names.itemsDativeName = QStringLiteral("Objects");
}

} // namespace modelTestSupport
