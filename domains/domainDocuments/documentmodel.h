#pragma once

#include <model/model.h>

#include <QObject>

namespace domainDocuments {

class Container;

// One documents model: a tree of containers and documents below one root container, every
// element registered in the model's repository. The model owns the root and the tree.
class DocumentModel : public QObject, public model::IModel
{
    Q_OBJECT

public:
    // A new identifier; the root is named "newDocumentModel" and identified by the model's
    // identifier followed by "-oh".
    explicit DocumentModel(QObject* parent = nullptr);
    // An empty root identifier becomes the model identifier followed by "-oh".
    DocumentModel(const QString& id, const QString& rootName, const QString& rootId,
        QObject* parent = nullptr);
    ~DocumentModel() override;

    // The model's name is its root's.
    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("DocumentModel"); }
    // The document fields that the model offers as properties of the documents domain.
    void registerDefaultPropertyTypes() override;

    // Deletes the tree below the root, empties the repository and registers the root again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A documents container leaves its parent and replaces the root, which is deleted; any
    // other node changes nothing. Answers the root held afterwards.
    model::IContainer* setRootContainer(model::IContainer* root) override;
    Container* getRoot() const { return m_root; }

private:
    Container* m_root;
};

} // namespace domainDocuments
