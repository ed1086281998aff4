#pragma once

#include <model/model.h>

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

    ProcessComponent* getRootItem() const { return m_root; }
    // Empties the repository and registers the root again: a cleared model keeps its root.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A process component leaves its parent and becomes the root; the former root and what is
    // still below it are unregistered and deleted. Any other container changes nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    ProcessComponent* m_root;
};

} // namespace domainProcessComponents
