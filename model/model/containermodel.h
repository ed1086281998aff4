#pragma once

#include <model/tablecolumnsmodel.h>

#include <QAbstractItemModel>
#include <QObject>
#include <QString>

namespace model {

class IContainer;
class IProject;

// The item model over a container tree: the root itself has no row, the rows below a node are
// its counted children and every valid index points at its tree node. The tree belongs to the
// project; the model never deletes it.
class ContainerModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    ContainerModel(IContainer* root, const QString& name, IProject* project, QObject* parent);
    ~ContainerModel() override;

    IContainer* getRootContainer() const { return m_root; }
    IProject* getProject() const { return m_project; }
    TableColumnsModel* getTableColumnsModel() { return &m_columns; }

    QModelIndex index(
        int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name column; property columns come with the column table.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;

    // Empties the column table.
    virtual void clear();

public slots:
    virtual void resetModel();
    virtual void sendLayoutChanged();
    virtual void sendLayoutAboutToBeChanged();
    // Every cell may have changed.
    virtual void sendDataChanged();
    void onVisibilityChanged();
    void onSelectionChanged();

private:
    IContainer* m_root;
    TableColumnsModel m_columns;
    IProject* m_project;
};

} // namespace model
