#pragma once

#include <modelGui/basemodelwidget.h>

class ObjectRowsModel;
class QLabel;
class QLineEdit;
class QMenu;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace modelGui {
class TableColumnsConfigWidget;
}

// The objects of the open project's geometry as a table with property columns: one row per
// element with its name, IFC type and container, sorted by a click on a column's header, and
// the same objects as the tree the arranging commands work on ("Tree" and "Table" switch). The
// header filters (a click in the tree, the header's menu in the table), the find, filter and
// column bookmark popups, and the show, hide and select commands work in both. Rows chosen
// become the selection of the 3D view. The search line finds objects by a text in their names
// or in any of their property values.
class ObjectTableWidget : public modelGui::BaseModelWidget
{
    Q_OBJECT

public:
    ObjectTableWidget(model::IProject* geometry, QWidget* parent = nullptr);
    ~ObjectTableWidget() override;

    QWidget* getTableConfigWidget() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The objects whose name or some property value holds the text (case aside), in the
    // table's order; an empty text finds nothing.
    QList<model::IContainerObject*> findByText(const QString& text) const;
    QLineEdit* searchLine() const { return m_search; }
    QLabel* searchResult() const { return m_searchResult; }
    QTableView* tableView() const { return m_table; }
    bool isTableShown() const;

public slots:
    // A new text selects every object it finds and shows the first; the same text again steps
    // to the next one.
    void searchText();

    void showLinkedObjectsOnly() override;
    void showLinkedObjectsOnlyIncSub() override;
    void selectLinkedObjectsOnly() override;
    void selectLinkedObjectsOnlyIncSub() override;
    void showhideLinkedObjects(bool show, bool includeSub) override;
    void selectLinkedObjects(bool select, bool includeSub) override;
    void scrollToElement(model::IContainerObject* item) override;
    // The table (true) or the tree.
    void showTable(bool table);

protected slots:
    void showTableConfigWidget() override;

private slots:
    void onShowHideDetails() override;
    void onRowsChosen();
    void onTableRowsChosen();
    void onTableMenu(const QPoint& position);
    void onTableHeaderMenu(const QPoint& position);

protected:
    QMenu* createContextMenu() override;

private:
    void setupTable();

    modelGui::TableColumnsConfigWidget* m_columns = nullptr;
    ObjectRowsModel* m_rows = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    QTableView* m_table = nullptr;
    QStackedWidget* m_views = nullptr;
    QToolButton* m_treeButton = nullptr;
    QToolButton* m_tableButton = nullptr;
    QMenu* m_tableMenu = nullptr;
    bool m_mirroring = false;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchResult = nullptr;
    QString m_searchedText;
    QList<model::IContainerObject*> m_found;
    int m_foundCursor = 0;
};
