#pragma once

#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/propertyprovider.h>
#include <model/repository.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class QXmlStreamWriter;

namespace basic {
class IProgress;
}

namespace model {

class IdIndexMapper;
class IModel;
class IProject;

// Hears that a model was emptied.
class IModelListener
{
public:
    virtual ~IModelListener();
    virtual void modelCleared(IModel* model) = 0;
};

// The base of every loaded model of a domain: an identifier, metadata, a repository of the
// model's objects and values, and a root container that the domain provides. As a provider of
// rank 50 it answers the properties of objects of its project's domain. Holding its
// notifications holds its repository's.
//
// The model owns neither its objects nor its root container: the domain deletes them.
class IModel : public IPropertyProvider, public IObservable, public IObject
{
public:
    // A new identifier.
    IModel();
    explicit IModel(const QString& id);
    IModel(const IModel&) = delete;
    IModel& operator=(const IModel&) = delete;
    // Deletes the repository's values; objects and root stay with the domain.
    ~IModel() override;

    const QString& getID() const override { return m_id; }
    // The project's domain bit; 0 without project.
    int getType() const override;

    int getProviderRank() const override { return RankModel; }
    // Answers from the repository for objects of the project's domain only.
    IProperty* getProperty(IContainerObject* node, const QString& name, int dataType, bool inherit,
        bool* inherited) override;
    // Renames objects through "_OBJECT_NAME_" and "zrName": 1 for an object of the model
    // (counting a change when the name changes), otherwise 0.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // Every key of the repository when a single domain of the mask lies in the model's domain.
    void getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types) override;
    int getDomainMask() const override { return getType(); }
    int getSupportedDomainMask() const override { return getType(); }
    int deletePropertyType(basic::ErrorCode& error, const PropertyTypeKey& key, int domainMask,
        int& deletedCount) override;
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(
        const QString& objectId, int domainMask, QHash<QString, PropertyTypeKey>& types) override;

    // Empties the repository, values included, and tells the listeners in order.
    virtual void clear();
    virtual IContainer* getRootContainer() const = 0;
    // Unregisters the objects from the repository (see Repository::takeObjects), detaches the
    // removed ones from their parents and counts a change when objects were removed and one
    // more when values were taken.
    virtual void deleteObjects(const QList<Element*>& objects, QSet<Element*>& removed,
        QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress = nullptr);
    // Gives the model a new root container; answers the root the model then holds.
    virtual IContainer* setRootContainer(IContainer* root) = 0;

    // Writes the object's value into the repository; an empty text removes it. A type that is
    // not registered is registered only with `create`; the type's domains must contain the
    // mask. Counts a change and announces changed available types through the project.
    bool setObjectPropertyValue(const QString& objectId, const QString& name, int dataType,
        int domainMask, const QVariant& value, bool create, bool inheritable);

    // A null project is ignored.
    void setProject(IProject* project);
    // The model no longer belongs to, nor acts for, the project (which leaves it or goes).
    void forgetProject(const IProject* project);
    IProject* getProject() const { return m_project; }
    // With a project, lets the model act for it until swapProject(nullptr) restores the owner.
    void swapProject(IProject* project);

    MetaData& getMetaData() { return m_metaData; }
    const MetaData& getMetaData() const { return m_metaData; }
    Repository* getRepository() { return &m_repository; }
    const Repository* getRepository() const { return &m_repository; }

    // The self-describing "propertySection" of every value of the repository, objects numbered
    // through the mapper, reporting to the progress when given (see propertysections.h).
    void writePropertySection(QXmlStreamWriter& writer, const IdIndexMapper& objectMapper,
        basic::IProgress* progress = nullptr) const;

    void addModelListener(IModelListener* listener);
    void removeModelListener(IModelListener* listener);

protected:
    // The hold of the model's notifications is its repository's.
    void startUpdate() override;
    void finishUpdate() override;

private:
    QString m_id;
    MetaData m_metaData;
    Repository m_repository;
    RepositoryDelegate* m_repositoryObserver;
    QList<IModelListener*> m_listeners;
    IProject* m_project = nullptr;
    IProject* m_savedProject = nullptr;
};

// Takes the root and the elements below it out of the model's repository, detaches the root
// from its parent and deletes it with its counted subtree: for models that own their tree.
void deleteModelTree(IModel& model, IContainer* root);

// The candidate becomes the model's root when it is a T other than the current root: it leaves
// its parent, the current root goes as deleteModelTree does and the new root is registered.
// Answers the root the model then holds.
template <class T> T* replaceModelRoot(IModel& model, T* root, IContainer* candidate)
{
    auto* replacement = dynamic_cast<T*>(candidate);
    if (!replacement || replacement == root)
        return root;
    if (IContainer* parent = replacement->getParent())
        parent->removeChild(replacement);
    deleteModelTree(model, root);
    addOwnObject(*model.getRepository(), replacement);
    return replacement;
}

} // namespace model
