#pragma once

#include <QWidget>

class QToolButton;
class QTreeView;

namespace domainDocuments {
class Container;
class DocumentProject;
class DocumentsBaseElement;
} // namespace domainDocuments

namespace domainDocumentsGui {

// The documents panel of the main window: the documents tree, and the commands that add a
// documents model, a folder mirrored as a container, a document-status service or a SharePoint
// library, synchronise the chosen container, cache a SharePoint folder or file and open a
// document.
class DocumentsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentsWidget(domainDocuments::DocumentProject* project, QWidget* parent = nullptr);

    QTreeView* treeView() const { return m_tree; }
    // The element of the current row; null without one.
    domainDocuments::DocumentsBaseElement* currentElement() const;

public slots:
    void addModel();
    // Asks for a folder and mirrors it below the chosen container (or the first model).
    void addFolder();
    // Asks for the service's address.
    void addStatusService();
    // Asks for the REST address of the library's root folder.
    void addSharePointLibrary();
    void synchronizeCurrent();
    void cacheCurrent();
    void openCurrent();

private:
    // The chosen container, or the root of the first documents model (made when none exists).
    domainDocuments::Container* targetContainer();
    QToolButton* addButton(const QString& name, const QString& text);

    domainDocuments::DocumentProject* m_project;
    QTreeView* m_tree;
};

} // namespace domainDocumentsGui
