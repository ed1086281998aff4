#pragma once

#include <domainWorkScope/boqinfo.h>
#include <domainWorkScope/workscopebaseelement.h>

#include <model/model.h>

#include <QObject>

namespace domainWorkScope {

class WorkScopeItem;

// One bill of quantities: the tree of its items below a root item that stands for the whole
// bill, and the repository of its objects and values. The model's name is its root item's. It
// owns its tree; the root item is registered in the repository.
class WorkScopeModel : public QObject, public model::IModel
{
    Q_OBJECT

public:
    // A new model identifier and a root item named "newBoQModel" with a new identifier.
    explicit WorkScopeModel(QObject* parent = nullptr);
    WorkScopeModel(const QString& modelId, const QString& rootName, const QString& rootId,
        QObject* parent = nullptr);
    ~WorkScopeModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;
    int getType() const override { return WorkScopeDomain; }
    void close() override { }
    QString getProviderName() const override { return getName(); }
    void registerDefaultPropertyTypes() override { }

    // Empties the repository, deletes the tree below the root item and registers the root
    // item again.
    void clear() override;
    model::IContainer* getRootContainer() const override;
    WorkScopeItem* getRootItem() const { return m_root; }
    // The structure of the bill.
    const BoQInfo& getBoQInfo() const { return m_boqInfo; }
    void setBoQInfo(const BoQInfo& info) { m_boqInfo = info; }
    BoQInfo& boqInfo() { return m_boqInfo; }
    // The ordinal number that precedes the element's own: its parent's (empty below the root
    // item), for items and markup items that sit fewer levels deep than the bill has "lot" and
    // section levels followed by one run of the fill character per missing level, as wide as
    // that level, joined by ".".
    QString getOrdinalNumber(const WorkScopeItem* item, QChar fill) const;
    // Takes a work-scope item only: the old root item is unregistered, let go of the nodes it
    // still holds (which stay their owners') and deleted; the new one is detached from its
    // parent and registered. Other arguments change nothing.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    WorkScopeItem* m_root;
    BoQInfo m_boqInfo;
};

} // namespace domainWorkScope
