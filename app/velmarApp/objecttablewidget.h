#pragma once

#include <modelGui/basemodelwidget.h>

class QLabel;
class QLineEdit;
class QToolButton;

namespace modelGui {
class TableColumnsConfigWidget;
}

// The objects of the open project's geometry as a table with property columns: filters on the
// column headers, the find, filter and column bookmark popups, and the show, hide and select
// commands. Rows chosen in the table become the selection of the 3D view. The search line finds
// objects by a text in their names or in any of their property values.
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

protected slots:
    void showTableConfigWidget() override;

private slots:
    void onShowHideDetails() override;
    void onRowsChosen();

protected:
    QMenu* createContextMenu() override;

private:
    modelGui::TableColumnsConfigWidget* m_columns = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchResult = nullptr;
    QString m_searchedText;
    QList<model::IContainerObject*> m_found;
    int m_foundCursor = 0;
};
