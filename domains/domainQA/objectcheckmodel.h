#pragma once

#include <model/model.h>

#include <QObject>

namespace domainQA {

class Container;

// One quality-check model: a tree of folders, check runs and results below one root folder,
// every element registered in the model's repository. The model owns the root and the tree.
class ObjectCheckModel : public QObject, public model::IModel
{
    Q_OBJECT

public:
    // A new identifier and a root with a new identifier named "newObjectCheckModel".
    explicit ObjectCheckModel(QObject* parent = nullptr);
    ObjectCheckModel(
        const QString& id, const QString& name, const QString& rootId, QObject* parent = nullptr);
    // Clears the model, then deletes the root.
    ~ObjectCheckModel() override;

    // The model's name is its root's.
    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }
    QString getProviderName() const override { return QStringLiteral("ObjectCheckModel"); }
    // The check fields that the model offers as properties of the quality-check domain.
    void registerDefaultPropertyTypes() override;

    // Deletes the tree below the root, empties the repository, registers the root again and
    // emits modelCleared().
    void clear() override;
    model::IContainer* getRootContainer() const override;
    // A check folder leaves its parent and replaces the root, which is deleted; any other node
    // changes nothing. Answers the root held afterwards.
    model::IContainer* setRootContainer(model::IContainer* root) override;
    Container* getRoot() const { return m_root; }

signals:
    void modelCleared();

private:
    Container* m_root;
};

} // namespace domainQA
