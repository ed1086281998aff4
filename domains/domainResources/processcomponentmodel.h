#pragma once

#include <model/computedvalues.h>
#include <model/model.h>
#include <model/property.h>

#include <map>
#include <memory>

#include <QString>

namespace domainProcessComponents {

class ProcessComponent;

// One model of the process-components project: a tree of process components and containers
// below one root process component, registered in the model's repository. The root's name is
// the model's name. The model owns the root and the tree below it.
class ProcessComponentModel : public model::IModel
{
public:
    // The root without parent, with the root identifier and the name, its order flag set;
    // registered.
    ProcessComponentModel(const QString& modelId, const QString& name, const QString& rootId);
    // The model identifier "model-" + id; the root bears the identifier (a new one when it is
    // empty) and the name "newModel", its order flag set; registered.
    explicit ProcessComponentModel(const QString& id);
    // Clears the model, then deletes the tree and the root.
    ~ProcessComponentModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override;
    void registerDefaultPropertyTypes() override;
    // A stored value wins; otherwise the component's fields, the prefix, rates, resource,
    // quantity formula, unit, order keys and trade inherited from enclosing components when
    // asked. Quantity carries its formula as the source text. The model keeps the value.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Writes the fields of components and containers; 1 for every handled name, -1 for a
    // component field written to a container.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // With the process-components bit: the stored types, then the built-in ones.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

    ProcessComponent* getRootItem() const { return m_root; }
    // Empties the repository and registers the root again: a cleared model keeps its root.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A process component leaves its parent and becomes the root; the former root and what is
    // still below it are unregistered and deleted. Any other container changes nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    ProcessComponent* m_root;
    model::ComputedValues m_computed;
    std::map<QString, std::unique_ptr<model::PropertyDoubleSource>> m_quantities;
};

} // namespace domainProcessComponents
