#pragma once

#include <functional>

#include <model/propertytype.h>
#include <model/tablecolumnsmodel.h>

#include <QAbstractItemModel>

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace model {
class ContainerModel;
} // namespace model

namespace modelGui {

class CreatePropertyTypeWidget;

// The window in which the user chooses the property columns of a domain tree: the available
// property types with their flags on the left, the visible columns in their order on the
// right, named column bookmarks (global for the project or the user's own) with their files,
// and the creation and deletion of property types. It works only on the column model; the
// tree follows the model's signals.
class TableColumnsConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TableColumnsConfigWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TableColumnsConfigWidget() override;

    void setColumnsModel(model::TableColumnsModel* columns);
    void setHeaderText(const QString& text);
    void setHeaderPixmap(const QPixmap& picture);
    QTableView* getPropertyListView() const { return m_available; }
    QTableView* getVisiblePropertyListView() const { return m_visible; }
    CreatePropertyTypeWidget* creationPopup() const { return m_creation; }
    QString messageText() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void widgetHidden();

public slots:
    void hideSelected();
    void hideAll();
    void showSelected();
    void showAll();
    void toggleVisibility();
    void toggleIsActive();
    void moveSelectedUp();
    void moveSelectedDown();
    void setFilter(const QString& text);
    void itemClicked(const QModelIndex& index);
    void addBookmark();
    void removeBookmark();
    void updateBookmark();
    void activateBookmark(const QString& name);
    void onBookmarkActivated(const QString& name);
    void onBookmarkUpdated(const QString& name);
    void message(const QString& text);
    void importBookmarks();
    void exportBookmarks();

private slots:
    void clearFilter();
    void onCreatePropertyTypesClicked();
    void onDeletePropertyTypesClicked();
    void onPropertyTypeCreated(const model::PropertyTypeKey& key);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    // The rows of whole selected rows, in the selection's order.
    QList<int> selectedRows(QTableView* view) const;
    QModelIndexList selectedRowIndexes(QTableView* view) const;
    void reselect(QTableView* view, const QList<int>& rows, const QModelIndex& current);
    // Applies the change to the view's selected rows, or tells the user to select rows first;
    // the rows stay selected afterwards when asked.
    void changeSelectedRows(QTableView* view, const QString& title, const QString& text,
        bool keepSelection, const std::function<void(const QModelIndexList&)>& change);
    // Moves the selected rows of the visible columns one up (step -1) or down (step 1), the
    // selection and current row with them.
    void moveSelectedRows(int step, const QString& title);
    void failure(const QString& text);
    int bookmarkType() const;

    QPointer<model::TableColumnsModel> m_columns;
    CreatePropertyTypeWidget* m_creation = nullptr;

    QLabel* m_headerPixmap = nullptr;
    QLabel* m_header = nullptr;
    QLineEdit* m_filter = nullptr;
    QTableView* m_available = nullptr;
    QTableView* m_visible = nullptr;
    QCheckBox* m_global = nullptr;
    QComboBox* m_bookmarks = nullptr;
    QToolButton* m_addPropertyType = nullptr;
    QLabel* m_message = nullptr;
};

// The bookmark popup of a domain panel: the same column bookmarks as the configuration
// window, quickly chosen, created and deleted.
class ConfigColumnsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ConfigColumnsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    // The hierarchy whose column model's bookmarks the popup serves.
    void setHierarchy(model::ContainerModel* hierarchy);
    QToolButton* getConfigureColumnsButton() const { return m_configure; }
    QComboBox* bookmarkBox() const { return m_bookmarks; }
    QCheckBox* globalBox() const { return m_global; }

public slots:
    void createBookmark();
    void deleteBookmark();
    void activateBookmark(const QString& name);
    void onBookmarkActivated(const QString& name);
    void onBookmarkUpdated(const QString& name);

private:
    QPointer<QObject> m_hierarchy;
    QPointer<model::TableColumnsModel> m_columns;
    QToolButton* m_configure = nullptr;
    QComboBox* m_bookmarks = nullptr;
    QCheckBox* m_global = nullptr;
};

} // namespace modelGui
