#pragma once

#include <modelGui/basemodelwidget.h>

class QToolButton;

namespace modelGui {
class TableColumnsConfigWidget;
}

// The objects of the open project's geometry as a table with property columns: filters on the
// column headers, the find, filter and column bookmark popups, and the show, hide and select
// commands. Rows chosen in the table become the selection of the 3D view.
class ObjectTableWidget : public modelGui::BaseModelWidget
{
    Q_OBJECT

public:
    ObjectTableWidget(model::IProject* geometry, QWidget* parent = nullptr);
    ~ObjectTableWidget() override;

    QWidget* getTableConfigWidget() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void showLinkedObjectsOnly() override;
    void showLinkedObjectsOnlyIncSub() override;
    void selectLinkedObjectsOnly() override;
    void selectLinkedObjectsOnlyIncSub() override;
    void showhideLinkedObjects(bool show, bool includeSub) override;
    void selectLinkedObjects(bool select, bool includeSub) override;

protected slots:
    void showTableConfigWidget() override;

private slots:
    void onShowHideDetails() override;
    void onRowsChosen();

protected:
    QMenu* createContextMenu() override;

private:
    modelGui::TableColumnsConfigWidget* m_columns = nullptr;
};
