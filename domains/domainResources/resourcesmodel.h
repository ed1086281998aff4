#pragma once

#include <model/computedvalues.h>
#include <model/model.h>

#include <QString>

namespace domainResources {

class ResourceItem;
class ResourceType;

// One model of the resources project: a tree of resource types and instances below one root
// type, registered in the model's repository. The root's name is the model's name. The model
// owns the root and the tree below it.
class ResourcesModel : public model::IModel
{
public:
    // A new identifier; the root type bears that identifier followed by "-oh" and the name
    // "newResourcesModel".
    ResourcesModel();
    // The root type without parent, with the root identifier and the name; registered.
    ResourcesModel(const QString& modelId, const QString& name, const QString& rootId);
    // Clears the model, then deletes the root.
    ~ResourcesModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override;
    void registerDefaultPropertyTypes() override;
    // A stored value wins; otherwise the item's comment, prefix (with inheritance) and ordinal
    // number, and the positions of instances. The model keeps the value.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Writes the item's fields; -1 for an unchanged comment or prefix, a position that is not
    // valid, or a position of an item that is no instance.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;

    ResourceType* getRootType() const { return m_root; }
    // Deletes the tree below the root, empties the repository and registers the root again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A resource type leaves its parent and becomes the root; the former root and what is still
    // below it are unregistered and deleted. Any other container changes nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    int setStringValue(ResourceItem* item, const QString& name, const QString& text, bool& handled);

    ResourceType* m_root;
    model::ComputedValues m_computed;
};

} // namespace domainResources
