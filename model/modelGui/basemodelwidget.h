#pragma once

#include <basic/progress.h>

#include <model/hierarchyexport.h>
#include <model/objecthierarchy.h>
#include <model/projectservices.h>
#include <model/propertytype.h>

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QAction;
class QEvent;
class QMenu;
class QStringListModel;
class QStyledItemDelegate;

namespace model {
class Element;
class IContainer;
class IContainerObject;
class IDataBaseDelegate;
class IModel;
class IObject;
class IProject;
} // namespace model

namespace modelGui {

class BaseTreeView;
class ConfigColumnsWidget;
class ExportPreviewWidget;
class ExportReportDialog;
class FilterSettingsWidget;
class FilterWidget;
class FindElementsWidget;
class PropertyEditDelegate;
class TableActionsWidget;

// The base of a domain panel: the domain project's objects as a tree with property columns,
// and, as public slots, every command of the domain: showing, hiding and selecting its
// objects and the objects linked to them, editing links, stepping to selected or visible
// items, keeping the tree state across resets, arranging the tree, exporting and reporting.
// The subclass creates the tree view in setupTreeView and supplies the linked-object workers.
class BaseModelWidget : public QWidget,
                        public basic::IProgressDelegate,
                        public model::IProjectObserver
{
    Q_OBJECT

public:
    // The widget owns the database delegate (may be null); the linked project may be null.
    BaseModelWidget(model::IObjectHierarchy* itemModel, model::IProject* project,
        model::IProject* linkedProject, model::IDataBaseDelegate* database,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~BaseModelWidget() override;

    BaseTreeView* treeView() const { return m_treeView; }
    model::IObjectHierarchy* itemModel() const { return m_itemModel; }
    model::IProject* project() const { return m_project; }
    model::IProject* linkedProject() const { return m_linkedProject; }
    ExportPreviewWidget* exportPreview() const { return m_exportPreview; }
    ExportReportDialog* reportDialog() const { return m_reportDialog; }
    FilterWidget* columnFilter() const { return m_columnFilter; }
    FilterSettingsWidget* filterSettings() const { return m_filterSettings; }
    ConfigColumnsWidget* columnBookmarks() const { return m_columnBookmarks; }
    TableActionsWidget* tableActions() const { return m_tableActions; }
    // Every action of the widget, by its slot's name.
    QAction* action(const char* slot) const;
    void updateColumnActionTexts(int column);

    virtual void updateDetailsWidget();

    // A reset of the project and removed models bring the details up to date; added ones
    // change nothing here.
    void onProjectReset(model::IProject* project) override;
    void onModelAdded(model::IProject* project, model::IModel* model) override;
    void onModelRemoved(model::IProject* project, model::IModel* model) override;
    void onModelsAdded(model::IProject* project, const QSet<model::IModel*>& models) override;
    void onModelsRemoved(model::IProject* project, const QSet<model::IModel*>& models) override;
    virtual QWidget* getTableConfigWidget() = 0;
    virtual void collectSelectedItems(QSet<model::IContainerObject*>& items, bool includeSub);
    virtual void collectSelectedElements(QSet<model::Element*>& elements, bool includeSub);
    virtual void collectSelectedModels(QList<model::IModel*>& models);
    // The items of the selected rows in selection order; with includeSub each container is
    // followed by everything below it, depth first.
    void getSelectedItemList(QList<model::IContainerObject*>& items, bool includeSub);
    virtual QStyledItemDelegate* getDelegateForColumn(const model::PropertyTypeKey& key);
    // The objects of the linked project that the commands may link; the base links none.
    virtual void collectLinkableObjects(
        const QSet<model::Element*>& objects, QList<model::IObject*>& linkable);
    virtual void collectElementsLinkedTo(
        const QSet<model::Element*>& objects, QList<model::Element*>& elements);
    virtual void collectLinkedObjectsOfVisible(QSet<model::Element*>& objects);
    // The items below the root, depth first, whose elements are selected or visible.
    QList<model::IContainerObject*> selectedTreeItems() const;
    QList<model::IContainerObject*> visibleTreeItems() const;

public slots:
    virtual void showLinkedObjects();
    virtual void showLinkedObjectsIncSub();
    virtual void showLinkedObjectsOnly() = 0;
    virtual void showLinkedObjectsOnlyIncSub() = 0;
    virtual void hideLinkedObjects();
    virtual void hideLinkedObjectsIncSub();
    virtual void selectLinkedObjects();
    virtual void selectLinkedObjectsIncSub();
    virtual void selectLinkedObjectsOnly() = 0;
    virtual void selectLinkedObjectsOnlyIncSub() = 0;
    virtual void unselectLinkedObjects();
    virtual void unselectLinkedObjectsIncSub();
    virtual void showhideLinkedObjects(bool show, bool includeSub) = 0;
    virtual void selectLinkedObjects(bool select, bool includeSub) = 0;

    virtual void addVisible();
    virtual void removeVisible();
    virtual void removeVisibleIncSub();
    virtual void removeVisible(bool includeSub);
    virtual void addSelected();
    virtual void removeSelected();
    virtual void removeAll();
    virtual void removeAllIncSub();
    virtual void removeAll(bool includeSub);

    virtual void showDomainObjects();
    virtual void showDomainObjectsIncSub();
    virtual void showDomainObjectsOnly();
    virtual void showDomainObjectsOnlyIncSub();
    virtual void hideDomainObjects();
    virtual void hideDomainObjectsIncSub();
    virtual void showAllDomainObjects();
    virtual void selectDomainObjects();
    virtual void selectDomainObjectsIncSub();
    virtual void selectDomainObjectsOnly();
    virtual void selectDomainObjectsOnlyIncSub();
    virtual void unselectDomainObjects();
    virtual void unselectDomainObjectsIncSub();
    virtual void clearSelectionDomainObjects();

    virtual void scrollToFirstSelected();
    virtual void scrollToFirstSelected(bool searchAll);
    virtual void scrollToNextSelected();
    virtual void scrollToLastSelected();
    virtual void scrollToPreviousSelected();
    virtual void scrollToFirstVisible();
    virtual void scrollToFirstVisible(bool searchAll);
    virtual void scrollToNextVisible();
    virtual void scrollToLastVisible();
    virtual void scrollToPreviousVisible();
    virtual void scrollToElement(model::IContainerObject* item);

    void saveState();
    void applyState();
    void moveSelectedUp();
    void moveSelectedDown();
    void indentSelected();
    void outdentSelected();
    void sortContainersByPropertyAsc();
    void sortContainersByPropertyDesc();
    void sortContainersByPropertyAscOneLevel();
    void sortContainersByPropertyDescOneLevel();

    void exportHtml();
    void exportCsv();
    void exportReport();

    void evaluateFormulas(bool on);
    virtual void headerClicked(int column);
    void clearCacheDomainProject();

protected slots:
    virtual void showTableConfigWidget() = 0;
    void showConfigColumnsWidget();
    void showFindElementsWidget();
    void showFilterSettingsWidget();
    virtual void customContextMenuRequestedTreeviewHeader(const QPoint& position);
    virtual void customContextMenuRequestedTreeview(const QPoint& position);
    void collapseTreeItems();
    void expandTreeItems();
    virtual void onVisibleColumnsChanged();
    virtual void onColumnsOrderChanged();
    void groupContainersByPropertyValues();
    void ungroupContainers();
    void onIsolateTreeItemsOfSelectedObjects();
    void onSelectTreeItemsOfSelectedObjects();
    void onShowLinkedObjectsOfVisibleObjects();

private slots:
    virtual void onShowHideDetails() = 0;

protected:
    // The subclass creates the tree view and calls this base part on it.
    virtual void setupTreeView(BaseTreeView* treeView);
    virtual void showhideDomainObjects(bool show, bool includeSub);
    virtual void selectDomainObjects(bool select, bool includeSub);
    virtual QMenu* createContextMenu() = 0;
    void connectPanelButtons(QWidget* columnBookmarks, QWidget* find, QWidget* filterSettings);
    // The key commands of the tree; true when the key was one of them.
    bool handleTreeViewKeyPress(QObject* watched, QEvent* event);
    QMenu* addLinkedObjectsMenu(QMenu* parent);
    QMenu* addExportMenu(QMenu* parent);
    QMenu* addSortingMenu(QMenu* parent);
    // The elements that the domain project's link set links from the items' objects.
    QList<model::Element*> linkedObjectsOf(const QSet<model::IContainerObject*>& items) const;
    QString getLastDirectory() const;
    void setLastDirectory(const QString& folder) { m_lastDirectory = folder; }

private:
    void createActions();
    void connectPanels();
    void updateCompleterLists();
    void fitColumnsToWidth();
    void columnsChanged(bool visibility);
    void showItem(model::IContainerObject* item);
    // The found elements of the linked project's selection: the tree scrolls to each, from the
    // last to the first so that the first ends in view, and the count goes to the progress.
    void reportElementsFound(const QList<model::Element*>& elements);
    void stepTo(const QList<model::IContainerObject*>& items, int& cursor, int step);
    void scrollToFirst(bool searchAll, bool selected);
    void editLinks(bool add, bool selectedObjects, bool includeSub);
    void sortSelected(bool descending, bool oneLevel);
    QList<model::IContainer*> selectedContainers();
    QList<model::PropertyTypeKey> exportColumns(bool withFixed) const;
    void triggerAction(const char* slot);

    BaseTreeView* m_treeView = nullptr;
    QList<QAction*> m_actions;
    bool m_headerMenuEnabled = true;
    bool m_headerFilterEnabled = true;
    int m_filterColumn = -1;
    int m_contextColumn = -1;
    FilterWidget* m_columnFilter = nullptr;
    FilterSettingsWidget* m_filterSettings = nullptr;
    FindElementsWidget* m_findPanel = nullptr;
    ConfigColumnsWidget* m_columnBookmarks = nullptr;
    TableActionsWidget* m_tableActions = nullptr;
    QPointer<QWidget> m_columnBookmarkButton;
    QPointer<QWidget> m_findButton;
    QPointer<QWidget> m_filterSettingsButton;
    QPointer<model::IObjectHierarchy> m_itemModel;
    model::IProject* m_project;
    model::IProject* m_linkedProject;
    QSet<model::IContainerObject*> m_savedExpanded;
    int m_selectedCursor = -1;
    int m_visibleCursor = -1;
    bool m_treeMenuEnabled = true;
    QMenu* m_contextMenu = nullptr;
    ExportPreviewWidget* m_exportPreview = nullptr;
    ExportReportDialog* m_reportDialog = nullptr;
    QString m_lastDirectory;
    PropertyEditDelegate* m_plainDelegate = nullptr;
    PropertyEditDelegate* m_formulaDelegate = nullptr;
    PropertyEditDelegate* m_textDelegate = nullptr;
    QStringListModel* m_formulaWords = nullptr;
    QStringListModel* m_textWords = nullptr;
    QStyledItemDelegate* m_dateDelegate = nullptr;
    QStyledItemDelegate* m_dateTimeDelegate = nullptr;
    bool m_searchAllItems = true;
    model::IDataBaseDelegate* m_database;
    QModelIndex m_savedCurrent;
    QModelIndex m_savedTop;
};

} // namespace modelGui
