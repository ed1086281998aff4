#pragma once

#include <domainWorkScope/quilletcatalogidentifier.h>

#include <model/model.h>

namespace domainQto {

class Container;

// One take-off model: the groups and construction elements of one catalogue below a root
// container, registered in the model's repository. The model's identifier comes from the
// catalogue identifier, its name is the root's. The model owns the root and the tree below it.
class QtoModel : public model::IModel
{
public:
    // Where a model is kept.
    enum StorageType {
        // In a model file of the project.
        StoredInFile = 0,
        // In a model file of the project; the project's current model.
        StoredAsCurrent = 1,
        // Not in the project: loaded from the catalogue database when the project opens.
        LoadedFromCatalog = 2
    };

    // The root container bears the model identifier followed by "-oh" and the identifier's name.
    QtoModel(const QuilletCatalogIdentifier& identifier, int storageType);
    ~QtoModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("QtoModel"); }
    void registerDefaultPropertyTypes() override { }

    // The catalogue identifier; its name is the model's.
    QuilletCatalogIdentifier getCatalogIdentifier() const;
    int getStorageType() const { return m_storageType; }
    void setStorageType(int storageType) { m_storageType = storageType; }

    Container* getRootItem() const { return m_root; }
    // Deletes the tree below the root, empties the repository and registers the root again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A take-off container leaves its parent and becomes the root; the former root and what is
    // still below it are unregistered and deleted. Any other container changes nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    QuilletCatalogIdentifier m_identifier;
    int m_storageType;
    Container* m_root;
};

} // namespace domainQto
