#pragma once

#include <QPointer>
#include <QWidget>

class QTableView;

namespace model {
class PropertyModel;
}

namespace modelGui {

// The editor of the project's property list: adds, deletes, exports and imports the
// project-wide properties ("*.prjProp.xml").
class PropertyModelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyModelWidget(QWidget* parent = nullptr);

    void setPropertyModel(model::PropertyModel* properties);
    QTableView* view() const { return m_view; }

public slots:
    void addProperty();
    void removeSelectedProperty();
    void exportPropertyList();
    void importPropertyList();

private slots:
    void onDataError(const QModelIndex& index, const QString& keyText);

private:
    QPointer<model::PropertyModel> m_properties;
    QTableView* m_view;
};

} // namespace modelGui
