#pragma once

#include <model/model.h>

#include <QString>

namespace domainClashDetection {

class ClashDetectionProject;
class Container;

// One model of the clash-detection project: the repository of one tree of clash elements and
// the root container of that tree, whose name is the model's name. The model owns the root and
// the tree below it.
class ClashDetectionModel : public model::IModel
{
public:
    // The root without parent, with the root identifier and the name; registered.
    ClashDetectionModel(ClashDetectionProject* project, const QString& modelId, const QString& name,
        const QString& rootId);
    // The model identifier "model-" + id; the root bears the identifier and the name
    // "newCdModel".
    ClashDetectionModel(ClashDetectionProject* project, const QString& id);
    // Clears the model, then deletes the tree and the root.
    ~ClashDetectionModel() override;

    // The root container's name.
    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override;
    void registerDefaultPropertyTypes() override;

    ClashDetectionProject* getClashProject() const { return m_project; }
    Container* getRoot() const { return m_root; }

    // Empties the repository and registers the root again: a cleared model keeps its root.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A clash container leaves its parent and becomes the root; the former root and what is
    // still below it are unregistered and deleted. Any other container changes nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    ClashDetectionProject* m_project;
    Container* m_root;
};

} // namespace domainClashDetection
