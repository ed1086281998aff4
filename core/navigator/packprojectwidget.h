#pragma once

#include <basic/progress.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmarCore {
class NavigatorProject;
}

namespace velmarCoreGui {

// The window that packs a saved project into a packed archive: the project folder as a tree
// of check boxes (the project's own files locked, its usual companions checked, everything
// else offered unchecked), the archive to write, and named selections kept as bookmarks of
// the project. The writer's report lines appear one after the other in the footer.
class PackProjectWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit PackProjectWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Binds the navigator whose pack bookmarks the bookmark box lists; none until called.
    void setProjectNavigator(velmarCore::NavigatorProject* navigator);

    // Lists the folder of the project file afresh and proposes the archive beside the folder.
    // An entry directly in the folder whose name is one of extraFileNames is always packed.
    void fillFileTree(const QString& projectFile, const QStringList& extraFileNames);

    // Append the paths of the checked and of the unchecked file items, respectively of the
    // top-level folder items, in item-list order; partially checked items go to neither.
    void collectFileSelection(QStringList& checked, QStringList& unchecked) const;
    void collectFolderSelection(QStringList& checked, QStringList& unchecked) const;
    // Checks the items whose path is in checked, else unchecks those whose path is in
    // unchecked; a changed folder passes its state on to its content.
    void applySelection(const QStringList& checked, const QStringList& unchecked);

    QString outputFile() const { return m_outputFile; }
    // The reason why the last writing failed; empty after a written archive, and from the
    // filling of the tree until the next writing.
    QString writeFailure() const { return m_writeFailure; }
    QString projectFile() const { return m_projectFile; }
    // Every item of the last filling, each after everything below it.
    const QList<QTreeWidgetItem*>& itemList() const { return m_itemList; }

    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;

public slots:
    void chooseOutputFile();
    void writeProject();
    void createBookmark();
    void deleteBookmark();
    void activateBookmark(const QString& name);
    void updateBookmark();

private slots:
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onSectionClicked(int column);

private:
    void buildForm();
    // The content of a folder below a top-level folder, at any depth, below parent.
    void addFolderItems(QTreeWidgetItem* parent, const QString& folder, const QString& baseName);
    void collectSelection(int column, QStringList& checked, QStringList& unchecked) const;

    QString m_outputFile;
    QString m_projectFile;
    QString m_writeFailure;
    QList<QTreeWidgetItem*> m_itemList;
    velmarCore::NavigatorProject* m_navigator = nullptr;

    QLabel* m_labelProjectFileName = nullptr;
    QLineEdit* m_lineEditOutputFile = nullptr;
    QPushButton* m_pushButtonChooseOutputFile = nullptr;
    QCheckBox* m_checkBoxGlobalBookmark = nullptr;
    QToolButton* m_toolButtonCreateBookmark = nullptr;
    QToolButton* m_toolButtonDeleteBookmark = nullptr;
    QComboBox* m_comboBoxBookmarks = nullptr;
    QToolButton* m_toolButtonUpdateBookmark = nullptr;
    QTreeWidget* m_treeWidget = nullptr;
    QLabel* m_labelProgress = nullptr;
    QPushButton* m_pushButtonOK = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
};

} // namespace velmarCoreGui
