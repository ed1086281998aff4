/*
 * Builds the documents panel and carries out its commands on the row that is current in the tree.
 * Each button, and a double click on a row, runs a slot that takes no argument and looks up the
 * current element again through the tree's index. The commands that add something first settle on
 * a target container, then ask the user, then create the element, register it with the project and
 * have the hierarchy announce its new layout. Synchronising, caching and opening work on the
 * current element itself and do nothing without one.
 */
#include "documentswidget.h"

#include "documentelements.h"
#include "documentmodel.h"
#include "documentproject.h"
#include "objecthierarchy.h"
#include "sharepoint.h"

#include <model/globalproject.h>

#include <basic/identifiers.h>
#include <basicGui/promptservice.h>

#include <QGridLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace domainDocumentsGui {

using domainDocuments::Container;
using domainDocuments::DocumentsBaseElement;

DocumentsWidget::DocumentsWidget(domainDocuments::DocumentProject* project, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_tree(new QTreeView(this))
{
    setObjectName(QStringLiteral("DocumentsWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The commands in rows of two, so that a narrow side page shows each whole.
    auto* bar = new QGridLayout;
    layout->addLayout(bar);
    // The number of buttons already in the grid gives the next cell, so the order of the calls
    // below is the order on screen: the third button finds a count of 2 and goes to row 1, column
    // 0. The count has to be taken before addWidget changes it.
    const auto add
        = [this, bar](const char* name, const QString& text, void (DocumentsWidget::*slot)()) {
              constexpr int PerRow = 2;
              QToolButton* button = addButton(QLatin1String(name), text);
              button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
              const int place = bar->count();
              bar->addWidget(button, place / PerRow, place % PerRow);
              connect(button, &QToolButton::clicked, this, slot);
          };
    add("toolButtonAddModel", tr("New Model"), &DocumentsWidget::addModel);
    add("toolButtonAddFolder", tr("Add Folder"), &DocumentsWidget::addFolder);
    add("toolButtonAddStatusService", tr("Status Service"), &DocumentsWidget::addStatusService);
    add("toolButtonAddSharePoint", tr("SharePoint"), &DocumentsWidget::addSharePointLibrary);
    add("toolButtonSynchronize", tr("Synchronize"), &DocumentsWidget::synchronizeCurrent);
    add("toolButtonCache", tr("Cache"), &DocumentsWidget::cacheCurrent);
    add("toolButtonOpen", tr("Open"), &DocumentsWidget::openCurrent);
    m_tree->setObjectName(QStringLiteral("treeViewDocuments"));
    m_tree->setModel(project ? project->getObjectHierarchy() : nullptr);
    // Editing starts with the edit key alone, which leaves the double click free for opening the
    // document.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree->header()->setStretchLastSection(true);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeView::doubleClicked, this, &DocumentsWidget::openCurrent);
}

QToolButton* DocumentsWidget::addButton(const QString& name, const QString& text)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    return button;
}

DocumentsBaseElement* DocumentsWidget::currentElement() const
{
    const QModelIndex index = m_tree->currentIndex();
    // The index carries an untyped pointer, so this cast holds as long as the hierarchy model
    // stores exactly a model::IContainerObject pointer in its indexes. The dynamic_cast after it
    // gives null for a row whose object is not a documents element.
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    return node ? dynamic_cast<DocumentsBaseElement*>(node->getObject()) : nullptr;
}

// With a document chosen, the new element goes beside it, into the document's parent. Without a
// current element the first model's root serves, and addModel runs beforehand because first()
// needs a list that is not empty.
Container* DocumentsWidget::targetContainer()
{
    DocumentsBaseElement* element = currentElement();
    if (auto* container = dynamic_cast<Container*>(element))
        return container;
    if (element)
        return dynamic_cast<Container*>(element->getParent());
    if (m_project->getDocumentModels().isEmpty())
        addModel();
    return m_project->getDocumentModels().first()->getRoot();
}

void DocumentsWidget::addModel()
{
    domainDocuments::DocumentModel* model = m_project->createModel();
    model->setName(tr("Documents"));
}

void DocumentsWidget::addFolder()
{
    Container* target = targetContainer();
    const QString folder = basicGui::prompts().existingDirectory(this, tr("Add Folder"),
        m_project->getGlobalProject() ? m_project->getGlobalProject()->getProjectDirectory()
                                      : QString());
    // An empty path means that no folder was chosen, and nothing is created.
    if (!folder.isEmpty())
        m_project->createContainerFromDirectory(target, folder);
}

void DocumentsWidget::addStatusService()
{
    Container* target = targetContainer();
    domainDocuments::DocumentModel* model = m_project->findDocumentModel(target);
    bool ok = false;
    const QString address = basicGui::prompts().text(
        this, tr("Status Service"), tr("Address of the document-status service:"), QString(), &ok);
    if (!ok || address.trimmed().isEmpty() || !model)
        return;
    // The new service starts without a name and with automatic synchronisation off; the last
    // argument is its address, trimmed of surrounding blanks.
    auto* service = new domainDocuments::WebServiceTorFanekPMI(target, basic::createId(), QString(),
        model, m_project->getGlobalProject(), false, address.trimmed());
    m_project->registerElement(service, model);
    m_project->getObjectHierarchy()->sendLayoutChanged();
}

void DocumentsWidget::addSharePointLibrary()
{
    Container* target = targetContainer();
    domainDocuments::DocumentModel* model = m_project->findDocumentModel(target);
    bool ok = false;
    const QString address = basicGui::prompts().text(
        this, tr("SharePoint"), tr("REST address of the library's root folder:"), QString(), &ok);
    if (!ok || address.trimmed().isEmpty() || !model)
        return;
    model::IGlobalProject* global = m_project->getGlobalProject();
    // Unlike the status service, the library takes a reference text composed around the address,
    // not the bare address.
    auto* library = new domainDocuments::WebServiceBrunot(target, basic::createId(), QString(),
        model, global, false,
        domainDocuments::WebServiceBrunot::reference(
            QStringLiteral("1"), QString(), address.trimmed()));
    m_project->registerElement(library, model);
    // The library is also entered as a link handler, as is done for a SharePoint container read
    // from a file, so that the global project can pass links to it.
    if (global)
        global->addLinkHandler(library);
    m_project->getObjectHierarchy()->sendLayoutChanged();
}

void DocumentsWidget::synchronizeCurrent()
{
    // A chosen document is ignored here; its parent container is not synchronised in its place.
    if (auto* container = dynamic_cast<Container*>(currentElement()))
        m_project->synchronizeDirectory(container);
}

void DocumentsWidget::cacheCurrent()
{
    DocumentsBaseElement* element = currentElement();
    // Climbs from the element itself to the nearest enclosing web service, which is then asked for
    // the chosen element's identifier and not its own. Outside a web service the loop ends without
    // effect.
    for (model::IContainerObject* up = element; up; up = up->getParent()) {
        if (auto* service = dynamic_cast<domainDocuments::WebService*>(up)) {
            service->cacheDocuments(element->getID());
            return;
        }
    }
}

void DocumentsWidget::openCurrent()
{
    DocumentsBaseElement* element = currentElement();
    model::IGlobalProject* global = m_project->getGlobalProject();
    // The link handlers get the first chance, by identifier. Only a result of 0 leads on to
    // opening the element's absolute location; another result ends the command here.
    if (!element || !global || global->handleLink(element->getID()) != 0)
        return;
    const QString location = domainDocuments::locationText(m_project->getAbsoluteUrl(element));
    if (!location.isEmpty())
        global->openLink(location, element->getName());
}

} // namespace domainDocumentsGui
