#pragma once

#include <model/element.h>
#include <model/model.h>
#include <model/objecthierarchy.h>
#include <model/project.h>

#include <modelTestSupport/typeprovider.h>

#include <QStringList>

#include <functional>

namespace modelTestSupport {

// The domain bit of the test domain (the geometry bit, which most callers ask for).
constexpr int TestDomain = 0x1;

// An object of a test domain.
class TestElement : public model::Element
{
public:
    TestElement(const QString& name, model::IContainer* parent, int domain = TestDomain);
    int getType() const override { return m_domain; }

private:
    int m_domain;
};

// A container that is an object of a test domain.
class TestContainer : public model::Element, public model::IContainer
{
public:
    TestContainer(const QString& name, model::IContainer* parent, int domain = TestDomain);
    TestContainer(const QString& id, const QString& name, model::IContainer* parent, int domain);
    int getType() const override { return m_domain; }
    bool acceptsChildType(const QString& type) const override;

private:
    int m_domain;
};

// A model of the test domain. It owns its root container and the tree below it, as a domain
// does, and registers the objects it creates in its repository.
class TestModel : public model::IModel
{
public:
    explicit TestModel(const QString& name, int domain = TestDomain);
    ~TestModel() override;

    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("TestModel"); }
    void registerDefaultPropertyTypes() override { }
    model::IContainer* getRootContainer() const override { return m_root; }
    // Takes the new root over; the former root and its tree are the caller's.
    model::IContainer* setRootContainer(model::IContainer* root) override;

    TestElement* addElement(const QString& name, model::IContainer* parent = nullptr);
    TestContainer* addContainer(const QString& name, model::IContainer* parent = nullptr);

private:
    QString m_name;
    int m_domain;
    model::IContainer* m_root;
};

// The tree model of the test domain: the object names in the name column, then the property
// columns that a test shows, filled as a domain fills them.
class TestHierarchy : public model::IObjectHierarchy
{
    Q_OBJECT

public:
    TestHierarchy(model::IContainer* root, model::IProject* project);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Offers the keys to the project's property type model (registering types for the test
    // domain where needed) and shows them as the property columns, in this order.
    void showColumns(const QList<model::PropertyTypeKey>& keys);

private:
    TypeProvider m_columnTypes;
};

// A domain project for tests. It owns the models made with createModel, its hierarchy and its
// root; every model still in it is removed and deleted with it.
class TestProject : public model::IProject
{
    Q_OBJECT

public:
    explicit TestProject(model::IGlobalProject* globalProject = nullptr, int domain = TestDomain);
    ~TestProject() override;

    model::IObjectHierarchy* getObjectHierarchy() const override { return m_hierarchy; }
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // A container with a new identifier, registered in the project's repository.
    model::IContainerObject* createContainer(
        model::IContainerObject* parent, const QString& name) override;
    void createObjectsFromXml(basic::ErrorCode& result, const QString& text, model::Element* parent,
        const QString& xml) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("TestProject"); }
    // Through `linkedPlaceholders` when a test sets it; otherwise the text stays as it is.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;

    TestModel* createModel(const QString& name);
    // Removes the model from the project and deletes it.
    void deleteModel(model::IModel* model);
    model::IContainer* root() const { return m_root; }
    TestHierarchy* hierarchy() const { return m_hierarchy; }

    // Lines of what the project's hooks saw, in order.
    QStringList log;
    // When set, the domain names the domain supplies.
    bool suppliesDomainNames = false;
    // Stands in for a domain's replacement of the placeholders of linked objects.
    std::function<QString(const QString& text, model::IObject* linkedObject)> linkedPlaceholders;

protected:
    void getDomainNames() override;
    void onSelectionChanged() override { log << QStringLiteral("onSelectionChanged"); }

private:
    model::IContainer* m_root;
    TestHierarchy* m_hierarchy;
    QList<TestModel*> m_ownModels;
};

} // namespace modelTestSupport
