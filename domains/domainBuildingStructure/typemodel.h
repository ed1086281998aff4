#pragma once

#include <model/model.h>

#include <QString>

namespace domainTypes {

class TypeItem;

// One model of the types domain: a tree of type items below one root item, which the model
// owns and keeps registered in its repository. The model's name is its root item's name.
class TypeModel : public model::IModel
{
public:
    // The identifier "model-" followed by the text; the root "newModel" bears the text as its
    // identifier, or a new one when the text is empty.
    explicit TypeModel(const QString& id);
    TypeModel(const QString& modelId, const QString& name, const QString& rootId);
    // Deletes the whole tree, root included.
    ~TypeModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }

    QString getProviderName() const override { return QStringLiteral("TypeModel"); }
    // Comment, Prefix and OrdinalNumber of type items, in the registry of property types.
    void registerDefaultPropertyTypes() override;

    TypeItem* getRootItem() const { return m_root; }
    model::IContainer* getRootContainer() const override;
    // Empties the repository; afterwards the root alone is registered again.
    void clear() override;
    // A type item other than the root becomes the root (detached from its parent, registered
    // alone); the former root and what is left below it are unregistered and deleted. Any
    // other container is ignored.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    TypeItem* m_root;
};

} // namespace domainTypes
