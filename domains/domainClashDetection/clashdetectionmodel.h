#pragma once

#include <model/computedvalues.h>
#include <model/model.h>

#include <QString>

namespace domainClashDetection {

class ClashDetectionBaseElement;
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
    // A stored value first; else "Comment" of every clash element and the result fields of a
    // result item, each value kept by the model and valid while it lives.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Names as every model; "Comment", "Priority" and "Status" (1), "Result:Number" and
    // "Result:Type" read-only (-1), "Status" of anything but a result -1; otherwise 0.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // With the clash bit in the mask: the repository's keys and the fifteen result fields.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;

    ClashDetectionProject* getClashProject() const { return m_project; }
    Container* getRoot() const { return m_root; }

    // Empties the repository and registers the root again: a cleared model keeps its root.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A clash container leaves its parent and becomes the root; the former root and what is
    // still below it are unregistered and deleted. Any other container changes nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    model::IProperty* computedProperty(
        ClashDetectionBaseElement* element, const QString& name, model::PropertyType* type);

    ClashDetectionProject* m_project;
    Container* m_root;
    model::ComputedValues m_computed;
};

} // namespace domainClashDetection
