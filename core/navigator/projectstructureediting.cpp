// The project structure's editing: new models, containers, objects and pins, and the deletion
// of elements and models.
#include "projectstructurewidget.h"

#include "createobjecthandler.h"
#include "navigatorproject.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <xqtgl/xqglwidget.h>

#include <modelGui/basetreeview.h>

#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basicGui/promptservice.h>

#include <basic/identifiers.h>

#include <QItemSelectionModel>

#include <algorithm>

namespace velmarCoreGui {

namespace {

// The write bit of the access rights.
constexpr int WriteRight = 0x4;
// How many model names the deletion of elements lists before "...".
constexpr int ListedModels = 4;

// The order of a set can differ between runs. Going by identifier makes new nodes and the names in
// warnings come out in the same order each time.
template <typename T> QList<T*> byIdentifier(const QSet<T*>& set)
{
    QList<T*> list = set.values();
    std::sort(
        list.begin(), list.end(), [](const T* a, const T* b) { return a->getID() < b->getID(); });
    return list;
}

// Gives one line per container, each ended by a line break. The names go in unescaped, unlike in
// the delete questions, which are built as HTML.
QString quotedLines(const QList<domainGeometry3D::GeometricContainer*>& containers)
{
    QString text;
    for (const domainGeometry3D::GeometricContainer* container : containers)
        text += QStringLiteral("- '") + container->getName() + QStringLiteral("'\n");
    return text;
}

} // namespace

// --- Selection and models ------------------------------------------------------------------

void ProjectStructureWidget::sortSelection(
    QSet<model::Element*>& elements, QSet<domainGeometry3D::GeometricContainer*>& containers) const
{
    // Adds to both sets without clearing them, so callers pass in empty ones.
    if (!treeView() || !treeView()->selectionModel())
        return;
    for (const QModelIndex& index : treeView()->selectionModel()->selectedIndexes()) {
        // A selected row yields an index for each selected column; column 0 stands for the row, so
        // a node is handled once.
        if (!index.isValid() || index.column() != 0)
            continue;
        // The pointer is untyped, so this cast holds only as long as the item model stores an
        // IContainerObject pointer there. Nodes of other kinds than those tested below go into
        // neither set.
        auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
        if (dynamic_cast<domainGeometry3D::GeometricElement*>(node)
            || dynamic_cast<domainGeometry3D::GenericElement*>(node))
            elements.insert(dynamic_cast<model::Element*>(node));
        else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(node))
            containers.insert(container);
    }
}

// Accepts null and then returns null, so callers can pass in the result of a failed cast and check
// afterwards.
domainGeometry3D::Model* ProjectStructureWidget::owningModel(const model::Element* object) const
{
    return m_geometry && object ? m_geometry->findModelOfObject(object) : nullptr;
}

// A model appears in the tree as its root container, so a container stands for the model exactly
// when it is that root. Containers further down give false, as does a null model.
bool ProjectStructureWidget::isModelNode(const domainGeometry3D::GeometricContainer* container,
    const domainGeometry3D::Model* model) const
{
    return model && model->getRootContainer() == container;
}

// Rights of 0x6 contain the bit 0x4 and give true; rights of 0x3 don't and give false. The model's
// default rights decide for everything in it, and a null model counts as not editable.
bool ProjectStructureWidget::isEditable(const domainGeometry3D::Model* model)
{
    return model && (model->getDefaultAccessRights() & WriteRight) != 0;
}

// Only selected root containers count. Selecting an object or a subordinate container doesn't put
// its model in the result, which is how onDeleteItems() tells the two kinds of deletion apart.
QSet<domainGeometry3D::Model*> ProjectStructureWidget::selectedModels() const
{
    QSet<model::Element*> elements;
    QSet<domainGeometry3D::GeometricContainer*> containers;
    sortSelection(elements, containers);
    QSet<domainGeometry3D::Model*> models;
    for (domainGeometry3D::GeometricContainer* container : qAsConst(containers)) {
        domainGeometry3D::Model* model = owningModel(container);
        if (isModelNode(container, model))
            models.insert(model);
    }
    return models;
}

// Nothing changes between start and finish: the new nodes are in the hierarchy by then, and the
// tree only has to be read again. Call it after the last change of a batch.
void ProjectStructureWidget::resetTree()
{
    if (!itemModel())
        return;
    itemModel()->startReset();
    itemModel()->finishReset();
}

void ProjectStructureWidget::scrollToNode(model::IContainerObject* node)
{
    if (!itemModel() || !treeView())
        return;
    // The index is looked up on each call, so it fits the tree as it stands after a reset.
    const QModelIndex index = itemModel()->createIndexForObject(0, node);
    if (index.isValid())
        treeView()->scrollTo(index, QAbstractItemView::EnsureVisible);
}

// --- Creating ------------------------------------------------------------------------------

void ProjectStructureWidget::onCreateModel()
{
    if (!m_navigator)
        return;
    m_navigator->getDomainGeometry()->createModel(
        QStringLiteral("UserDefined"), true, QString(), QString());
}

void ProjectStructureWidget::onCreateContainer()
{
    if (!m_navigator)
        return;
    QSet<model::Element*> elements;
    QSet<domainGeometry3D::GeometricContainer*> containers;
    sortSelection(elements, containers);
    if (elements.isEmpty() && containers.isEmpty()) {
        basicGui::warning(this, tr("Add Container"),
            tr("No Containers selected in tree view!") + QStringLiteral("\n\n")
                + tr("Please select the Containers to which the new Containers should be added."));
        return;
    }
    QList<domainGeometry3D::GeometricContainer*> readOnly;
    QList<model::IContainerObject*> scrollTo;
    bool made = false;
    // Each parent is handled by itself: the editable ones get a container even if others are
    // read-only, and those are named in one warning at the end. Model nodes are accepted as
    // parents here, unlike in onCreateObject().
    for (domainGeometry3D::GeometricContainer* parent : byIdentifier(containers)) {
        domainGeometry3D::Model* model = owningModel(parent);
        if (!model)
            continue;
        scrollTo.append(parent);
        if (!isEditable(model)) {
            readOnly.append(parent);
            continue;
        }
        auto* created = new domainGeometry3D::GeometricContainer(
            parent, basic::createId(), QStringLiteral("newContainer"));
        // The repository is that of the parent's own model, so a selection across two models adds
        // to both.
        model::addOwnObject(*model->getRepository(), created);
        scrollTo.append(created);
        model->getMetaData().addModification();
        made = true;
    }
    // The tree is reset once for the whole batch, and scrolling comes after it, since a new node
    // needs an index to be scrolled to.
    if (made) {
        resetTree();
        for (model::IContainerObject* node : qAsConst(scrollTo))
            scrollToNode(node);
    }
    if (!readOnly.isEmpty())
        basicGui::warning(this, tr("Add Container"),
            tr("Containers cannot be added to the selected elements!") + QStringLiteral("\n\n")
                + tr("These elements are read only:") + QLatin1Char('\n') + quotedLines(readOnly));
}

void ProjectStructureWidget::onCreateObject()
{
    if (!m_navigator || !treeView())
        return;
    const QModelIndex current = treeView()->currentIndex();
    QSet<model::Element*> elements;
    QSet<domainGeometry3D::GeometricContainer*> containers;
    sortSelection(elements, containers);
    if (elements.isEmpty() && containers.isEmpty()) {
        basicGui::warning(this, tr("Add Object"),
            tr("No Containers selected in tree view!") + QStringLiteral("\n\n")
                + tr("Please select the Containers to which the new Objects should be added."));
        return;
    }
    QList<domainGeometry3D::GeometricContainer*> readOnly;
    QList<domainGeometry3D::GeometricContainer*> modelNodes;
    QList<model::IContainerObject*> containersToShow;
    QList<model::IContainerObject*> objectsToShow;
    bool made = false;
    for (domainGeometry3D::GeometricContainer* parent : byIdentifier(containers)) {
        domainGeometry3D::Model* model = owningModel(parent);
        if (!model)
            continue;
        // Tested before the rights, so the root of a read-only model is reported as a model and
        // not as read-only.
        if (isModelNode(parent, model)) {
            modelNodes.append(parent);
            continue;
        }
        containersToShow.append(parent);
        if (!isEditable(model)) {
            readOnly.append(parent);
            continue;
        }
        auto* created = new domainGeometry3D::GenericElement(
            parent, basic::createId(), QStringLiteral("newObject"));
        model::addOwnObject(*model->getRepository(), created);
        objectsToShow.append(created);
        model->getMetaData().addModification();
        model->getRepository()->setProperty(created->getID(),
            model::PropertyType::createTypedProperty(QStringLiteral("zriComponentType"),
                model::DataTypeString, model::DomainGeometry, QString(), false,
                QStringLiteral("Attribute")));
        made = true;
    }
    if (made) {
        resetTree();
        // Parents first, then the new objects: the last scroll decides what is in view, so the
        // tree ends up at the last object made.
        for (model::IContainerObject* node : qAsConst(containersToShow))
            scrollToNode(node);
        for (model::IContainerObject* node : qAsConst(objectsToShow))
            scrollToNode(node);
    }
    // Also reached when some objects were made, so the warning covers only the refused containers.
    // A group that is empty leaves out its paragraph.
    if (!readOnly.isEmpty() || !modelNodes.isEmpty()) {
        QString text
            = tr("Objects cannot be added to the selected elements.") + QStringLiteral("\n\n");
        if (!readOnly.isEmpty())
            text += tr("These elements are read only:") + QLatin1Char('\n') + quotedLines(readOnly);
        if (!modelNodes.isEmpty()) {
            text += tr("These elements are models:") + QLatin1Char('\n');
            for (const domainGeometry3D::GeometricContainer* node : qAsConst(modelNodes))
                text += QStringLiteral("- '") + node->getName() + QStringLiteral("'\n\n");
            text += tr("An object cannot be added on top level of a model. Please choose a "
                       "subordinate container.");
        }
        basicGui::warning(this, tr("Add Object"), text);
    }
    treeView()->setCurrentIndex(current);
}

// Works on all or nothing: with two editable containers and one read-only one selected, no pin is
// made at all. Selected objects that aren't containers play no part.
void ProjectStructureWidget::createPinsInSelectedContainers(
    const geometry3D::Point& point, const velmarCore::CreateObjectOptions& options)
{
    if (!m_navigator)
        return;
    QSet<model::Element*> elements;
    QSet<domainGeometry3D::GeometricContainer*> containers;
    sortSelection(elements, containers);
    if (containers.isEmpty()) {
        basicGui::warning(this, tr("Create Pin"),
            tr("No Container selected!") + QStringLiteral("\n\n")
                + tr("Please select a Container to which the new Pins should be added."));
        return;
    }
    QList<model::IContainerObject*> editable;
    QList<domainGeometry3D::GeometricContainer*> readOnly;
    for (domainGeometry3D::GeometricContainer* container : byIdentifier(containers)) {
        domainGeometry3D::Model* model = owningModel(container);
        // Model nodes are left out without being listed. If nothing else is selected, the editable
        // list stays empty and the warning below is shown.
        if (!model || isModelNode(container, model))
            continue;
        if (isEditable(model))
            editable.append(container);
        else
            readOnly.append(container);
    }
    if (!readOnly.isEmpty() || editable.isEmpty()) {
        basicGui::warning(this, tr("Create Pin"),
            tr("At least one of the current selected Containers is readonly!")
                + QStringLiteral("\n\n")
                + tr("Please select only editable Containers to which the new Pins should be "
                     "added.")
                + QStringLiteral("\n\n")
                + tr("Note: Containers imported from a CAD file are readonly,")
                + tr("only Containers which have been created by the user are editable."));
        return;
    }
    QList<model::Element*> created;
    int status = 0;
    // The tree is reset only if pins were made; they come back in the list and are scrolled to
    // afterwards.
    if (m_navigator->createPins(editable, point, options, created, status) > 0) {
        resetTree();
        for (model::Element* object : qAsConst(created))
            scrollToNode(object);
    }
    if (!itemModel() || !treeView() || !treeView()->selectionModel())
        return;
    // Runs whether or not pins were made. The containers are looked up afresh and added to the
    // selection, so a further call finds them selected again.
    for (model::IContainerObject* container : qAsConst(editable)) {
        const QModelIndex index = itemModel()->createIndexForObject(0, container);
        if (index.isValid())
            treeView()->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void ProjectStructureWidget::activateCreateObjectHandler()
{
    if (!m_navigator)
        return;
    xqtgl::xQGLWidget* view = m_navigator->getViewWidget();
    if (!view)
        return;
    // The navigator and the panel are set before the handler is installed, so it has both by the
    // time the view uses it.
    auto* handler = new velmarCore::CreateObjectHandler(view);
    handler->setNavigator(m_navigator);
    handler->setPanel(this);
    view->setWidgetHandler(handler);
}

// --- Deleting ------------------------------------------------------------------------------

void ProjectStructureWidget::onDeleteItems()
{
    if (!m_navigator)
        return;
    m_navigator->resetToolNavigationMode();
    // One selected model node is enough to choose the deletion of models, and other selected
    // elements are then ignored: with one model node and three objects selected, only the model is
    // asked about.
    if (selectedModels().isEmpty())
        onDeleteElements();
    else
        onDeleteModels();
}

void ProjectStructureWidget::onDeleteElements()
{
    if (!m_navigator)
        return;
    m_navigator->resetToolNavigationMode();
    QList<model::IContainerObject*> selected;
    getSelectedItemList(selected, false);
    if (selected.isEmpty()) {
        basicGui::information(this, tr("Delete Elements"),
            tr("No elements selected!") + QLatin1Char('\n')
                + tr("Please select the elements which should be deleted."));
        return;
    }
    QList<model::Element*> deletable;
    QList<model::Element*> readOnly;
    QList<domainGeometry3D::Model*> models;
    // Splits the selection three ways: elements of editable models can be deleted, while read-only
    // elements and model nodes are only reported. Nodes that aren't geometry elements or belong to
    // no model drop out silently.
    for (model::IContainerObject* node : qAsConst(selected)) {
        auto* element = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(node);
        domainGeometry3D::Model* model = owningModel(element);
        if (!element || !model)
            continue;
        // Root containers are picked out before the rights are tested, so a model node never gets
        // into the deletable list, however editable its model is.
        if (model->getRootContainer() == dynamic_cast<model::IContainer*>(element)) {
            if (!models.contains(model))
                models.append(model);
        } else if (isEditable(model)) {
            deletable.append(element);
        } else {
            readOnly.append(element);
        }
    }
    // The message has up to three paragraphs, one per group that isn't empty. Two deletable items
    // and one read-only item give the question about 2 items, followed by the note on 1.
    QString text;
    if (!deletable.isEmpty()) {
        // The text is HTML, so names are escaped; angle brackets in a name would otherwise be
        // taken for tags.
        text = deletable.size() == 1
            ? tr("<b>Remove Item '%1'?</b>").arg(deletable.first()->getName().toHtmlEscaped())
            : tr("<b>Remove %1 selected items?</b>").arg(deletable.size());
        text += QStringLiteral("<br/><br/>") + tr("Contained elements are also deleted.")
            + QStringLiteral("<br/>") + tr("This action cannot be undone!");
    }
    if (!readOnly.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("<br/><br/>");
        text += tr("%1 items are part of read-only models and cannot be deleted!")
                    .arg(readOnly.size());
    }
    if (!models.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral("<br/><br/>");
        text += tr("These items are models and cannot be deleted by removing elements:")
            + QStringLiteral("<br/><br/>");
        int listed = 0;
        for (const domainGeometry3D::Model* model : qAsConst(models)) {
            text += QStringLiteral("<b>- ") + model->getName().toHtmlEscaped()
                + QStringLiteral("</b><br/>");
            if (++listed == ListedModels) {
                text += QStringLiteral("...");
                break;
            }
        }
        text += QStringLiteral("<br/>")
            + tr("To remove a user defined model, choose 'Delete Model' from the tool menu.")
            + QStringLiteral("<br/>")
            + tr("To remove a read-only model, go to the model list (see Application Menu, "
                 "'Project Info').");
    }
    // With nothing to delete there is nothing to ask, so the notes are shown as information only.
    if (deletable.isEmpty()) {
        basicGui::information(this, tr("Delete Elements"), text);
        return;
    }
    // A dismissed question deletes nothing.
    if (basicGui::question(this, tr("Delete Elements"), text) != QMessageBox::Yes)
        return;
    m_navigator->deleteElements(deletable, m_progress);
}

void ProjectStructureWidget::onDeleteModels()
{
    if (!m_navigator || !m_geometry)
        return;
    m_navigator->resetToolNavigationMode();
    // Collected before the first question, so the choice stays the same whatever happens to the
    // selection while documents are removed.
    const QSet<domainGeometry3D::Model*> chosen = selectedModels();
    if (chosen.isEmpty()) {
        basicGui::information(this, tr("Delete Models"),
            tr("No models selected!") + QLatin1Char('\n')
                + tr("Please select the models which should be deleted."));
        return;
    }
    const bool several = chosen.size() > 1;
    const QString title = several ? tr("Delete %1 Models").arg(chosen.size()) : tr("Delete Model");
    // One model gives the title "Delete Model" with Yes and No. Three give "Delete 3 Models" and
    // also offer Yes to All and Cancel, which only matter when more models follow.
    const QMessageBox::StandardButtons buttons = several
        ? QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel
        : QMessageBox::Yes | QMessageBox::No;
    domainBim::DocumentModel* documents = m_navigator->getDocumentModel();
    bool toAll = false;
    // Walks the project's list and not the set, so the questions follow the order of that list.
    for (domainGeometry3D::Model* model : m_geometry->getGeometricModels()) {
        if (!chosen.contains(model))
            continue;
        domainBim::Document* document = documents->findDocumentByModel(model);
        // For models A, B, C and D answered with Yes, No and Yes to All, the documents of A and C
        // are removed, B stays, and D follows without a question.
        if (!toAll) {
            const QMessageBox::StandardButton answer = basicGui::warning(this, title,
                QStringLiteral("<html>")
                    + tr("Are you sure you want to remove model<br><b>%1</b>?")
                          .arg(model->getName().toHtmlEscaped())
                    + QStringLiteral("<br><br>")
                    + tr("Objects contained in this document are removed from all Selection "
                         "Sets, Color Scheme, Links etc.")
                    + QStringLiteral("<br><br>") + tr("This action cannot be undone!")
                    + QStringLiteral("</html>"),
                buttons, QMessageBox::NoButton);
            // Cancel ends the loop but takes nothing back: models confirmed before it are already
            // removed.
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::No)
                continue;
            // Yes to All covers the current model too, as control goes on to the removal below. An
            // answer other than the four offered ends the loop just as Cancel does.
            if (answer == QMessageBox::YesToAll)
                toAll = true;
            else if (answer != QMessageBox::Yes)
                return;
        }
        if (document)
            documents->removeDocument(document);
    }
}

} // namespace velmarCoreGui
