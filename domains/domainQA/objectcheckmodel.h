#pragma once

#include <model/computedvalues.h>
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
    // A stored value first; else the computed check fields of a check element ("Active",
    // "CheckState", "Comment", "Status" and the "Result:" fields), each value kept by the model
    // and valid while it lives.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Names as every model; "Comment" (-1 when unchanged) and "Status" (-1 on anything but a
    // result) of the model's elements; 0 for anything else.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;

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
    model::IProperty* computedProperty(const model::Element* element, const QString& name,
        int dataType, model::PropertyType* type);

    Container* m_root;
    model::ComputedValues m_computed;
};

} // namespace domainQA
