#pragma once

#include <model/computedvalues.h>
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
    // The types domain bit while the model belongs to a project, else 0.
    int getDomainMask() const override;
    int getSupportedDomainMask() const override { return getDomainMask(); }
    // Of a type item: its comment (also empty), its prefix (inherited on request; none when
    // empty), its ordinal number, else the stored value.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Renames through the base; "Comment" and "Prefix" of a type item are written (1), an
    // unchanged text answers -1; anything else 0. A new prefix tells the consumers that the
    // available properties changed.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // With the types bit: the stored types, then Comment, Prefix and OrdinalNumber.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;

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
    model::ComputedValues m_computed;
};

} // namespace domainTypes
