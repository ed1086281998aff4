/*
 * Drives the clash panel: buttons and pop-ups act on the nodes selected in the tree, hand the work
 * to the project, and show the outcome in the editor, the output and the 3D view. Many handlers
 * first turn the selection into a typed list in tree order, then create, delete, calculate, group,
 * export or report. Showing clashes hides and recolours geometry, so the display is held
 * beforehand and given back by resetClashPainter. Deleting, clearing and calculating call that
 * before results change, because the painter points at them. Reports and viewpoints reuse the same
 * showing for their pictures.
 */
#include "clashdetectionwidget.h"

#include "clashdetectiondetailswidget.h"
#include "clashpainter.h"
#include "clashpopups.h"
#include "clashreport.h"

#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainClashDetection/clashexchange.h>
#include <domainClashDetection/clashsetresolution.h>
#include <domainClashDetection/iclashdetectiontools.h>

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/surface.h>

#include <domainQA/resultstatus.h>

#include <basic/errorcode.h>
#include <basic/platform.h>
#include <basic/singletons.h>
#include <basic/textutils.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>
#include <model/globalproject.h>
#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <basic/filenumbers.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace domainClashDetectionGui {

namespace {

using domainClashDetection::ClashDetectionResultItem;
using domainClashDetection::ClashDetectionRun;

// Shared by the whole process, not kept per panel: createReport stores the folder of the file last
// chosen and proposes it for the next report. Empty means that no folder has been chosen yet.
QString folderOfReports;

// Passed by address to the registrar below. After it has run, the next report starts again from
// firstReportFolder().
void resetReportFolder()
{
    folderOfReports.clear();
}

// The registration happens in this object's constructor, during static initialization, so no other
// code has to call anything for it.
const basic::SingletonResetRegistrar registrar(&resetReportFolder);

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectBelow(model::IContainerObject* node, QSet<model::IContainerObject*>& objects)
{
    // A node that is no container ends the recursion, and so does null, since the cast of null
    // gives null. The starting node itself is not added: a caller that wants it inserts it first,
    // as getSelectedObjects does.
    auto* container = dynamic_cast<model::IContainer*>(node);
    if (!container)
        return;
    for (model::IContainerObject* child : container->getChildren()) {
        objects.insert(child);
        collectBelow(child, objects);
    }
}

// Fetched by name, so repeated showings ask for the same two materials instead of piling up new
// ones. The result may be null; setObjectMaterial then leaves the object as it is.
domainGeometry3D::Material* clashMaterial(
    domainGeometry3D::Project* geometry, const QString& name, const QColor& colour)
{
    domainGeometry3D::Material* material
        = geometry->getMaterialModel().getOrCreateMaterial(name, colour, 0.75);
    if (material)
        material->setShininess(0.5f);
    return material;
}

// Square brackets name colour schemes in viewpoint annotations; names use parentheses.
QString withoutBrackets(QString text)
{
    // The text is taken by value, so replacing in place changes a copy and the caller's string
    // stays as it was. "Pipe [3]" becomes "Pipe (3)".
    return text.replace(QLatin1Char('['), QLatin1Char('('))
        .replace(QLatin1Char(']'), QLatin1Char(')'));
}

// Local time to the second. Two calls in one operation can differ, so a name built from it has to
// be made once and handed on, as prepareViewpoint does with the scheme name.
QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

// The nodes below the container in the order the tree shows them, the container's children
// before their own children's children.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void appendInTreeOrder(const model::IContainer* container,
    const QSet<model::IContainerObject*>& wanted, QList<model::IContainerObject*>& ordered)
{
    for (model::IContainerObject* child : container->getChildren()) {
        // Goes below a child whether or not the child itself is wanted, so a wanted node deep
        // under an unwanted one is still found. With A holding A1 and A2, followed by B, the
        // wanted set {B, A2, A} comes out as A, A2, B. Wanted pointers are compared and not
        // followed, and one that is no longer in the tree simply drops out; calculate relies on
        // both.
        if (wanted.contains(child))
            ordered.append(child);
        if (auto* below = dynamic_cast<const model::IContainer*>(child))
            appendInTreeOrder(below, wanted, ordered);
    }
}

} // namespace

// Gives out a reference, so an assignment to the result changes the folder for later reports from
// any panel.
QString& reportFolder()
{
    return folderOfReports;
}

// The widgets get this panel as parent and are deleted by Qt with it; the painter gets no parent
// here and is dealt with in the destructor. The project may be null: the tree then stays without a
// model, and the handlers that need a project return early.
ClashDetectionWidget::ClashDetectionWidget(
    domainClashDetection::ClashDetectionProject* project, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_tree(new ClashDetectionTreeView(this))
    , m_details(new ClashDetectionDetailsWidget(project, this))
    , m_output(new QTextBrowser(this))
    , m_progressBar(new QProgressBar(this))
    , m_statusBox(new QComboBox(this))
    , m_createWidget(new AddClashDetectionElementWidget(this))
    , m_deleteWidget(new DeleteCdWidget(this))
    , m_toolsWidget(new CdToolsWidget(this))
    , m_exportWidget(new ExportCdWidget(this))
    , m_painter(new domainClashDetectionGL::Painter)
{
    setObjectName(QStringLiteral("clashDetectionWidget"));
    if (m_project)
        m_tree->setModel(m_project->getObjectHierarchy());
    m_output->setObjectName(QStringLiteral("clashOutput"));
    m_progressBar->setRange(0, 1000);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // Two rows of four, so that every text stays readable in a side panel: editing the tree
    // above, calculating below.
    auto* editing = new QHBoxLayout;
    auto* calculating = new QHBoxLayout;
    QHBoxLayout* buttons = editing;
    // Holds the row layout by reference, so the row a button lands in is the one the variable
    // points at when the lambda is called. The minimum width equals the size the text asks for,
    // which keeps a narrow panel from cutting it off. The returned button is stored where a pop-up
    // is placed at it or where it is disabled during a calculation.
    auto addButton = [this, &buttons](const QString& name, const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setMinimumWidth(button->sizeHint().width());
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    m_createButton = addButton(
        QStringLiteral("showCreate"), tr("New"), &ClashDetectionWidget::onShowCreateWidgetClicked);
    m_deleteButton = addButton(QStringLiteral("showDelete"), tr("Delete"),
        &ClashDetectionWidget::onShowDeleteWidgetClicked);
    m_toolsButton = addButton(
        QStringLiteral("showTools"), tr("Tools"), &ClashDetectionWidget::showToolsWidget);
    m_exportButton = addButton(
        QStringLiteral("showExport"), tr("Exchange"), &ClashDetectionWidget::onShowExportClicked);
    // From here on addButton, which sees this variable through its reference, fills the second
    // row; the four buttons above went into the first.
    buttons = calculating;
    m_calcButton = addButton(
        QStringLiteral("calcSelected"), tr("Calculate"), &ClashDetectionWidget::calcSelectedRuns);
    m_calcAllButton = addButton(
        QStringLiteral("calcAll"), tr("Calculate All"), &ClashDetectionWidget::onRunChecksClicked);
    addButton(
        QStringLiteral("clearSelected"), tr("Clear"), &ClashDetectionWidget::clearSelectedRuns);
    addButton(QStringLiteral("cancel"), tr("Cancel"), &ClashDetectionWidget::onCancelClicked);
    layout->addLayout(editing);
    layout->addLayout(calculating);

    // The buttons are looked up by name, so these strings have to match the names the pop-up
    // classes give their buttons. The compiler does not check that: renaming a button means
    // changing both places.
    auto connectPopup = [this](ClashPopup* popup, const QString& name, auto slot) {
        connect(popup->button(name), &QPushButton::clicked, this, slot);
    };
    connectPopup(
        m_createWidget, QStringLiteral("createModel"), &ClashDetectionWidget::onCreateModelClicked);
    connectPopup(
        m_createWidget, QStringLiteral("createRun"), &ClashDetectionWidget::onCreateRunClicked);
    connectPopup(m_createWidget, QStringLiteral("createContainer"),
        &ClashDetectionWidget::onCreateContainerClicked);
    connectPopup(m_deleteWidget, QStringLiteral("deleteModels"),
        &ClashDetectionWidget::onDeleteModelClicked);
    connectPopup(
        m_deleteWidget, QStringLiteral("deleteRuns"), &ClashDetectionWidget::onDeleteRunsClicked);
    connectPopup(m_deleteWidget, QStringLiteral("deleteContainers"),
        &ClashDetectionWidget::onDeleteContainerClicked);
    connectPopup(
        m_deleteWidget, QStringLiteral("deleteItems"), &ClashDetectionWidget::onDeleteItems);
    connectPopup(m_toolsWidget, QStringLiteral("showConflicted"),
        &ClashDetectionWidget::showConflictedObjects);
    connectPopup(m_toolsWidget, QStringLiteral("showVisibleResults"),
        &ClashDetectionWidget::showConflictedObjectsVisibleResults);
    connectPopup(
        m_toolsWidget, QStringLiteral("resetPainter"), &ClashDetectionWidget::resetClashPainter);
    connectPopup(
        m_toolsWidget, QStringLiteral("groupResults"), &ClashDetectionWidget::groupResultItems);
    connectPopup(m_toolsWidget, QStringLiteral("groupByPairs"),
        &ClashDetectionWidget::groupResultItemsByPairs);
    connectPopup(m_toolsWidget, QStringLiteral("setRunsActive"),
        &ClashDetectionWidget::onSetSelectedClashRunsActive);
    connectPopup(
        m_toolsWidget, QStringLiteral("clearAll"), &ClashDetectionWidget::onClearChecksClicked);
    connectPopup(m_toolsWidget, QStringLiteral("setRunsInactive"),
        &ClashDetectionWidget::onSetSelectedClashRunsInactive);
    connectPopup(
        m_toolsWidget, QStringLiteral("viewpoint"), &ClashDetectionWidget::createViewPoint);
    connectPopup(m_toolsWidget, QStringLiteral("viewpointEach"),
        &ClashDetectionWidget::createViewPointForEachClash);
    connectPopup(m_toolsWidget, QStringLiteral("cuttingLines"),
        &ClashDetectionWidget::createCuttingLinesAsObjects);
    connectPopup(m_toolsWidget, QStringLiteral("reportItems"),
        &ClashDetectionWidget::createReportItemPerPage);
    connectPopup(m_toolsWidget, QStringLiteral("reportTable"),
        &ClashDetectionWidget::createReportTablePerPage);
    connectPopup(
        m_exportWidget, QStringLiteral("exportRuns"), &ClashDetectionWidget::onExportClashRuns);
    connectPopup(
        m_exportWidget, QStringLiteral("exportRules"), &ClashDetectionWidget::onExportClashRules);
    connectPopup(
        m_exportWidget, QStringLiteral("importRuns"), &ClashDetectionWidget::onImportClashRuns);

    auto* tools = new QHBoxLayout;
    // Counts through the statuses by number, which relies on the values from StatusNew to
    // StatusIgnored following one another without a gap. The number is kept as the entry's data,
    // and the Set Status button reads that data, so the status does not depend on the row's
    // position in the box.
    for (int status = domainQA::StatusNew; status <= domainQA::StatusIgnored; ++status)
        m_statusBox->addItem(domainQA::resultStatusToString(status), status);
    m_statusBox->setObjectName(QStringLiteral("statusBox"));
    tools->addWidget(m_statusBox);
    auto* setStatusButton = new QPushButton(tr("Set Status"), this);
    setStatusButton->setObjectName(QStringLiteral("setStatus"));
    connect(setStatusButton, &QPushButton::clicked, this,
        [this] { setStatus(basic::plainInteger(m_statusBox->currentData())); });
    tools->addWidget(setStatusButton);
    tools->addStretch(1);
    layout->addLayout(tools);
    // The tree, the editor and the output one above the other, each the panel's full width.
    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->setObjectName(QStringLiteral("clashParts"));
    // Keeps the user from dragging a handle so far that the tree, the editor or the output
    // disappears altogether.
    parts->setChildrenCollapsible(false);
    parts->addWidget(m_tree);
    parts->addWidget(m_details);
    auto* outputArea = new QWidget(this);
    auto* outputLayout = new QVBoxLayout(outputArea);
    outputLayout->setContentsMargins(0, 0, 0, 0);
    outputLayout->addWidget(m_progressBar);
    outputLayout->addWidget(m_output, 1);
    parts->addWidget(outputArea);
    // Spare height is shared in the ratio 3 : 3 : 1, so of 700 additional pixels the tree and the
    // editor get about 300 each and the output about 100.
    parts->setStretchFactor(0, 3);
    parts->setStretchFactor(1, 3);
    parts->setStretchFactor(2, 1);
    layout->addWidget(parts, 1);
    // The signal comes from a click by the user, not from a selection made in code. A method that
    // selects through selectInTree and wants the editor to follow has to call setObject itself, as
    // onCreateRunClicked does.
    connect(m_tree, &QTreeView::clicked, this, &ClashDetectionWidget::onItemClicked);
    connect(m_details, &ClashDetectionDetailsWidget::showResultRequested, this,
        [this](ClashDetectionResultItem* result) { showClashResults({result}, true); });
}

// The delete relies on data() giving null once the painter is gone, since deleting null does
// nothing.
ClashDetectionWidget::~ClashDetectionWidget()
{
    // A view forgets a painter deleted elsewhere; a view destroyed first took the painter with
    // it.
    delete m_painter.data();
}

// Empties the output and sets the bar back to zero. A text that status() put on the bar stays
// until status() is called again.
void ClashDetectionWidget::clear()
{
    m_output->clear();
    m_progressBar->setValue(0);
}

void ClashDetectionWidget::setProgress(double fraction)
{
    // The bar runs from 0 to 1000, so the fraction is shown in thousandths and the rest is cut
    // off: 0.1234 gives 123. A change of the range in the constructor has to be matched here.
    m_progressBar->setValue(int(fraction * 1000));
}

void ClashDetectionWidget::message(const QString& text)
{
    // An HTML fragment loses a line break at its end: each break becomes a block of its own.
    static const QRegularExpression lineBreak(
        QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = text.split(lineBreak);
    // Goes to the end first, because the user may have clicked somewhere in the output and the
    // text would otherwise be inserted there.
    m_output->moveCursor(QTextCursor::End);
    QTextCursor cursor = m_output->textCursor();
    // A new block is started between two parts but not after the last one. "a<br/>b<br/>" splits
    // into "a", "b" and an empty part: a, block, b, block, nothing. The cursor then waits on an
    // empty line for the next message. A text without a break at its end leaves its line open, and
    // the next message continues it.
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            cursor.insertHtml(lines.at(i));
        if (i + 1 < lines.size())
            cursor.insertBlock();
    }
    m_output->setTextCursor(cursor);
}

void ClashDetectionWidget::status(const QString& text)
{
    // "%p%" is Qt's own pattern for the percentage, so an empty text brings the number back: at
    // 250 of 1000 the bar reads 25%.
    m_progressBar->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text);
}

QString ClashDetectionWidget::outputText() const
{
    return m_output->toPlainText();
}

// Returns a set because, with children included, a node can be both selected itself and reached
// through a selected parent; it is then counted once. The set has no order, so callers to whom
// order matters go through selected() or appendInTreeOrder.
QSet<model::IContainerObject*> ClashDetectionWidget::getSelectedObjects(bool withChildren) const
{
    QSet<model::IContainerObject*> objects;
    // A view without a model has no selection model; that is the case when the panel was made
    // without a project.
    if (!m_tree->selectionModel())
        return objects;
    // Gives one index per row, however many columns the tree has, and leaves out rows that are not
    // selected in full. That is why selectInTree selects with the Rows flag.
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows(0)) {
        // The tree model's indices point at their nodes.
        auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
        if (!node)
            continue;
        objects.insert(node);
        if (withChildren)
            collectBelow(node, objects);
    }
    return objects;
}

// Walks the tree from the project's root and keeps the selected nodes that cast to T. A subclass
// of T matches too: asking for ClashDetectionBaseElement also yields result items, so callers
// filter further where they mean one kind. Without a project the list is empty.
template <class T> QList<T*> ClashDetectionWidget::selected(bool withChildren) const
{
    QList<T*> found;
    if (!m_project)
        return found;
    // In the order of the tree, whatever order the selection holds them in.
    QList<model::IContainerObject*> ordered;
    appendInTreeOrder(m_project->getRootContainer(), getSelectedObjects(withChildren), ordered);
    for (model::IContainerObject* node : qAsConst(ordered)) {
        if (auto* object = dynamic_cast<T*>(node))
            found.append(object);
    }
    return found;
}

QString ClashDetectionWidget::newModelName() const
{
    const QString base = tr("Clash Model");
    QSet<QString> taken;
    if (m_project) {
        for (model::IContainerObject* child : m_project->getRootContainer()->getChildren())
            taken.insert(child->getObject() ? child->getObject()->getName() : QString());
    }
    QString name = base;
    // Looks for the first free name, starting with the plain one and counting from 2. With "Clash
    // Model" and "Clash Model 3" taken the result is "Clash Model 2". The comparison is
    // case-sensitive.
    for (int i = 2; taken.contains(name); ++i)
        name = QStringLiteral("%1 %2").arg(base).arg(i);
    return name;
}

// Replaces the tree's selection by the given nodes. An empty list just clears it, and null entries
// are skipped. If the first entry is null, no node is made the current one.
void ClashDetectionWidget::selectInTree(const QList<model::IContainerObject*>& nodes)
{
    model::IObjectHierarchy* hierarchy = m_project ? m_project->getObjectHierarchy() : nullptr;
    if (!hierarchy || !m_tree->selectionModel())
        return;
    m_tree->selectionModel()->clearSelection();
    for (model::IContainerObject* node : nodes) {
        if (!node)
            continue;
        const QModelIndex index = hierarchy->createIndexForObject(0, node);
        m_tree->scrollTo(index);
        // Making an index current can replace what is selected, so it is done for the first node
        // alone and before the nodes are added one by one. Done for a later node, it could drop
        // the ones selected before it.
        if (node == nodes.first())
            m_tree->setCurrentIndex(index);
        m_tree->selectionModel()->select(
            index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QList<ClashDetectionResultItem*> ClashDetectionWidget::selectedResults() const
{
    // Takes in what lies below, so a selected run, container or model stands for the results under
    // it. Results that a run has not yet read from its file are not fetched here;
    // showConflictedObjects does that for itself.
    return selected<ClashDetectionResultItem>(true);
}

void ClashDetectionWidget::onItemClicked(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    // A click on a node without an object leaves the editor on what it showed before instead of
    // emptying it.
    if (node && node->getObject())
        m_details->setObject(node->getObject());
}

void ClashDetectionWidget::onCreateModelClicked()
{
    if (!m_project)
        return;
    // Worked out before the model exists, so that the name the new model starts with cannot count
    // as taken.
    const QString name = newModelName();
    domainClashDetection::ClashDetectionModel* model = m_project->createModel();
    model->setName(name);
    selectInTree({model->getRoot()});
}

void ClashDetectionWidget::onCreateRunClicked()
{
    if (!m_project)
        return;
    QList<domainClashDetection::Container*> parents;
    for (domainClashDetection::Container* container :
        selected<domainClashDetection::Container>(false)) {
        // A container inside a run is left out, since a run created there would be nested in
        // another one.
        if (!ClashDetectionRun::owningRun(container))
            parents.append(container);
    }
    // With nothing selected the run goes into the first model, made for it when there is none.
    if (getSelectedObjects(false).isEmpty()) {
        QList<model::IContainerObject*> models = m_project->getRootContainer()->getChildren();
        auto* first = models.isEmpty()
            ? nullptr
            : dynamic_cast<domainClashDetection::Container*>(models.first());
        // Covers both a project without models and one whose first top-level node is not a
        // Container. In either case a model is created and its root takes the run.
        if (!first) {
            const QString name = newModelName();
            domainClashDetection::ClashDetectionModel* model = m_project->createModel();
            model->setName(name);
            first = model->getRoot();
        }
        parents.append(first);
    }
    // With nothing selected a parent was added above, so the list is empty here just when the
    // selection holds nothing that can take a run. The user is told, rather than the run ending up
    // in the first model unasked.
    if (parents.isEmpty()) {
        basicGui::information(this, tr("Create Clash Run"),
            tr("No or wrong parent(s) selected!") + QStringLiteral("\n\n")
                + tr("Please select at least one container or model in which a clash run should "
                     "be created. Nested clash runs are not allowed.")
                + whereANewRunGoes());
        return;
    }
    ClashDetectionRun* first = nullptr;
    // One run is created per parent, but the first one that was really made is the one selected
    // and shown.
    for (domainClashDetection::Container* parent : qAsConst(parents)) {
        ClashDetectionRun* run = m_project->createRun(parent, QString(), QString());
        if (!first)
            first = run;
    }
    if (!first)
        return;
    // The new run is shown at once, on its sets, ready to be filled.
    selectInTree({first});
    // The editor is set by hand because selecting in code does not reach onItemClicked. The sets
    // page comes second, since it is a page of the run the editor then holds.
    m_details->setObject(first);
    m_details->showSetsPage();
}

// Gives a sentence to append to the message, or an empty string when no selected node lies in a
// run whose parent is a named object. The first match decides, and the selection is an unordered
// set, so with several runs selected any of them may be the one named.
QString ClashDetectionWidget::whereANewRunGoes() const
{
    // The user who selected a run (or something in it) is told where its new neighbour goes.
    for (model::IContainerObject* node : getSelectedObjects(false)) {
        const ClashDetectionRun* run = ClashDetectionRun::owningRun(node->getObject());
        const auto* holder = run ? dynamic_cast<const model::IObject*>(run->getParent()) : nullptr;
        if (!holder)
            continue;
        return QStringLiteral("\n\n")
            + tr("A new run goes beside \"%1\" when you select \"%2\", which holds it, and "
                 "choose New Run again.")
                  .arg(run->getName(), holder->getName());
    }
    return QString();
}

void ClashDetectionWidget::onCreateContainerClicked()
{
    if (!m_project)
        return;
    QList<model::IContainerObject*> parents;
    for (model::IContainerObject* node : getSelectedObjects(false)) {
        // Containers may be created inside a run as well, which is where this differs from
        // creating runs. There is also no fallback: with nothing suitable selected, no model is
        // made and the user gets the message.
        if (dynamic_cast<ClashDetectionRun*>(node)
            || dynamic_cast<domainClashDetection::Container*>(node))
            parents.append(node);
    }
    if (parents.isEmpty()) {
        basicGui::information(this, tr("Create Container"),
            tr("No parent selected.\nPlease select at least one clash run or container in which "
               "a new container should be created."));
        return;
    }
    domainClashDetection::Container* first = nullptr;
    for (model::IContainerObject* parent : qAsConst(parents)) {
        domainClashDetection::Container* container
            = m_project->createContainer(parent, QString(), QStringLiteral("newContainer"));
        if (!first)
            first = container;
    }
    // Scrolls to the first new container without selecting it and without changing the editor,
    // unlike the creation of a run.
    if (first && m_project->getObjectHierarchy())
        m_tree->scrollTo(m_project->getObjectHierarchy()->createIndexForObject(0, first));
}

QTreeView* ClashDetectionWidget::treeView() const
{
    return m_tree;
}

// The project's directory serves until an import or export has stored a folder of its own. The
// result can be empty when there is no project. Reports use the separate folder behind
// reportFolder().
QString ClashDetectionWidget::getLastFolder() const
{
    if (m_lastFolder.isEmpty() && m_project && m_project->getGlobalProject())
        return m_project->getGlobalProject()->getProjectDirectory();
    return m_lastFolder;
}

void ClashDetectionWidget::showToolsWidget()
{
    basicGui::placePopup(m_toolsButton, m_toolsWidget, 2, QPoint(0, 0));
    m_toolsWidget->show();
}

void ClashDetectionWidget::onShowCreateWidgetClicked()
{
    basicGui::placePopup(m_createButton, m_createWidget, 1, QPoint(0, 0));
    m_createWidget->show();
}

void ClashDetectionWidget::onShowDeleteWidgetClicked()
{
    basicGui::placePopup(m_deleteButton, m_deleteWidget, 1, QPoint(0, 0));
    m_deleteWidget->show();
}

void ClashDetectionWidget::onShowExportClicked()
{
    basicGui::placePopup(m_exportButton, m_exportWidget, 0, QPoint(0, 0));
    m_exportWidget->show();
}

// Asks before a deletion and returns true just when the user agrees, so a caller needs one check
// for "nothing selected" and "refused". The names decide the wording: one name gives "Delete model
// <b>X</b>?", three give "Delete <b>3</b> selected models?". Callers therefore add one name per
// object to be deleted.
bool ClashDetectionWidget::confirmDeletion(const QString& title, const QString& noneTitle,
    const QString& noneText, const QString& one, const QString& several, const QStringList& names)
{
    if (names.isEmpty()) {
        basicGui::information(this, title, noneTitle + QLatin1Char('\n') + noneText);
        return false;
    }
    // The question is shown as HTML, so the name is escaped: a name such as "A<B" would otherwise
    // be taken for markup.
    const QString first
        = names.size() == 1 ? one.arg(names.first().toHtmlEscaped()) : several.arg(names.size());
    const QString text = QStringLiteral("<html>") + first + QStringLiteral("<br><br>")
        + tr("Contained items are also deleted.") + QStringLiteral("<br>")
        + tr("This action cannot be undone!") + QStringLiteral("</html>");
    return basicGui::question(this, title, text) == QMessageBox::Yes;
}

void ClashDetectionWidget::onDeleteModelClicked()
{
    if (!m_project)
        return;
    QList<domainClashDetection::ClashDetectionModel*> models;
    QStringList names;
    for (auto* element : selected<domainClashDetection::ClashDetectionBaseElement>(false)) {
        // Takes just the nodes directly under the project's root. A run selected inside a model
        // does not put that model on the list.
        if (element->getParent() != m_project->getRootContainer())
            continue;
        domainClashDetection::ClashDetectionModel* model = m_project->getModelOfElement(element);
        if (model && !models.contains(model)) {
            models.append(model);
            names.append(model->getName());
        }
    }
    if (!confirmDeletion(tr("Delete Models"), tr("No models selected!"),
            tr("Please select the models which should be deleted."), tr("Delete model <b>%1</b>?"),
            tr("Delete <b>%1</b> selected models?"), names))
        return;
    // The painter and the display it changed must not outlive the results it shows.
    resetClashPainter();
    // The editor keeps pointers to the object it shows, which may belong to one of these models,
    // so it is emptied before they are removed.
    m_details->setObject(nullptr);
    model::IGlobalProject* global = m_project->getGlobalProject();
    for (domainClashDetection::ClashDetectionModel* model : qAsConst(models)) {
        if (global)
            global->removeModel(model, false);
    }
}

void ClashDetectionWidget::onDeleteRunsClicked()
{
    const QList<ClashDetectionRun*> runs = selected<ClashDetectionRun>(false);
    QStringList names;
    QList<model::Element*> elements;
    for (ClashDetectionRun* run : runs) {
        elements.append(run);
        names.append(run->getName());
    }
    if (!m_project
        || !confirmDeletion(tr("Delete Clash Runs"), tr("No clash runs selected!"),
            tr("Please select the clash runs which should be deleted."),
            tr("Delete clash run <b>%1</b>?"), tr("Delete <b>%1</b> selected clash runs?"), names))
        return;
    // The painter and the editor may both point into the runs about to go, so both let go before
    // removeElements. Deleting containers and items keeps the same order.
    resetClashPainter();
    m_details->setObject(nullptr);
    m_project->removeElements(elements);
    if (m_project->getObjectHierarchy())
        m_project->getObjectHierarchy()->sendLayoutChanged();
}

// Locks the two buttons that start a calculation while one is running. Cancel stays enabled, or
// there would be no way to stop it from the panel.
void ClashDetectionWidget::setCalculating(bool on)
{
    m_calcButton->setEnabled(!on);
    m_calcAllButton->setEnabled(!on);
}

void ClashDetectionWidget::calculate(const QList<ClashDetectionRun*>& runs)
{
    if (!m_project)
        return;
    // A cancel belongs to the calculation it stopped, not to the next one.
    m_canceled = false;
    clear();
    m_output->show();
    // Done before the calculation touches the results, because the painter points at the present
    // ones, and the hidden and recoloured objects get their own look back.
    resetClashPainter();
    // Placeholders while the runs are being calculated; showSetCounts at the end writes the real
    // numbers over them.
    m_details->leftSetLabel()->setText(QStringLiteral("..."));
    m_details->rightSetLabel()->setText(QStringLiteral("..."));
    setCalculating(true);
    // The calculation rebuilds the tree: what was selected in it is selected again, so that
    // the next Calculate recalculates the same runs.
    QList<model::IContainerObject*> selection;
    appendInTreeOrder(m_project->getRootContainer(), getSelectedObjects(false), selection);
    m_project->calculateRuns(this, runs);
    QList<model::IContainerObject*> kept;
    // Nodes from before the calculation may no longer exist, so the old pointers are just compared
    // with those now in the tree. If a run and one of its results were selected and the result was
    // replaced, the run alone is selected again.
    appendInTreeOrder(m_project->getRootContainer(),
        QSet<model::IContainerObject*>(selection.cbegin(), selection.cend()), kept);
    selectInTree(kept);
    setCalculating(false);
    // The run the editor shows keeps its sets: their counts come back.
    m_details->showSetCounts();
}

void ClashDetectionWidget::onRunChecksClicked()
{
    if (!m_project)
        return;
    QList<ClashDetectionRun*> runs;
    domainClashDetection::ClashDetectionProject::collectRuns(
        m_project->getRootContainer(), runs, 2, 0);
    calculate(runs);
}

void ClashDetectionWidget::calcSelectedRuns()
{
    // Children count, so a selected model or container stands for the runs below it, and so does
    // clearSelectedRuns.
    calculate(selected<ClashDetectionRun>(true));
}

void ClashDetectionWidget::clearRuns(const QList<ClashDetectionRun*>& runs)
{
    if (!m_project)
        return;
    clear();
    resetClashPainter();
    // The editor may be showing one of the results that are about to be cleared, so it is emptied
    // first.
    m_details->setObject(nullptr);
    m_project->clearChecks(this, runs);
}

// Works on the whole project whatever is selected in the tree and asks no question first.
void ClashDetectionWidget::onClearChecksClicked()
{
    if (!m_project)
        return;
    clear();
    resetClashPainter();
    m_details->setObject(nullptr);
    m_project->clearAllChecks(this);
}

void ClashDetectionWidget::clearSelectedRuns()
{
    clearRuns(selected<ClashDetectionRun>(true));
}

// Sets a flag and does not stop anything by itself: the work ends when it next looks at the flag.
// calculate() takes the flag back at its start.
void ClashDetectionWidget::onCancelClicked()
{
    m_canceled = true;
    QCoreApplication::processEvents();
}

// Changes just the runs that are selected themselves; a selected container does not pass the
// setting on to the runs in it. The tree is told once, after the loop, instead of once per run.
void ClashDetectionWidget::setRunsActive(bool active)
{
    for (ClashDetectionRun* run : selected<ClashDetectionRun>(false))
        run->setActive(active);
    if (m_project && m_project->getObjectHierarchy())
        m_project->getObjectHierarchy()->sendDataChanged();
}

void ClashDetectionWidget::onSetSelectedClashRunsActive()
{
    setRunsActive(true);
}

void ClashDetectionWidget::onSetSelectedClashRunsInactive()
{
    setRunsActive(false);
}

// A slot without argument for one fixed status, like the six that follow. The panel's own Set
// Status button takes the status from the box instead.
void ClashDetectionWidget::setStatusNew()
{
    setStatus(domainQA::StatusNew);
}

void ClashDetectionWidget::setStatusOpen()
{
    setStatus(domainQA::StatusOpen);
}

void ClashDetectionWidget::setStatusAssigned()
{
    setStatus(domainQA::StatusAssigned);
}

void ClashDetectionWidget::setStatusCritical()
{
    setStatus(domainQA::StatusCritical);
}

void ClashDetectionWidget::setStatusResolved()
{
    setStatus(domainQA::StatusResolved);
}

void ClashDetectionWidget::setStatusResolvedAccepted()
{
    setStatus(domainQA::StatusResolvedAccepted);
}

void ClashDetectionWidget::setStatusIgnored()
{
    setStatus(domainQA::StatusIgnored);
}

void ClashDetectionWidget::showConflictedObjectsVisibleResults()
{
    QList<ClashDetectionResultItem*> results;
    for (ClashDetectionResultItem* result : selectedResults()) {
        // isVisible answers with a number, and 1 alone counts as visible; any other value leaves
        // the result out. reportedResults applies the same test.
        if (m_project && m_project->isVisible(result) == 1)
            results.append(result);
    }
    if (results.isEmpty()) {
        basicGui::information(this, tr("Show Conflicted Objects"),
            tr("No clash result items selected or available!"));
        return;
    }
    showClashResults(results, true);
}

void ClashDetectionWidget::onDeleteContainerClicked()
{
    if (!m_project)
        return;
    QList<model::Element*> elements;
    QStringList names;
    for (domainClashDetection::Container* container :
        selected<domainClashDetection::Container>(false)) {
        // A model's root is a Container too. It is skipped here because removing a whole model
        // goes through the global project in onDeleteModelClicked.
        if (m_project->isModelRoot(container, nullptr))
            continue;
        elements.append(container);
        names.append(container->getName());
    }
    if (!confirmDeletion(tr("Delete Containers"), tr("No containers selected!"),
            tr("Please select the containers which should be deleted."),
            tr("Delete container <b>%1</b>?"), tr("Delete <b>%1</b> selected container?"), names))
        return;
    resetClashPainter();
    m_details->setObject(nullptr);
    m_project->removeElements(elements);
}

void ClashDetectionWidget::onDeleteItems()
{
    if (!m_project)
        return;
    QList<model::Element*> elements;
    QStringList names;
    for (auto* element : selected<domainClashDetection::ClashDetectionBaseElement>(false)) {
        // Elements directly under the project's root are left to onDeleteModelClicked; anything
        // deeper may be deleted here, whatever its kind.
        if (element->getParent() == m_project->getRootContainer())
            continue;
        elements.append(element);
        names.append(element->getName());
    }
    if (!confirmDeletion(tr("Delete Items"), tr("No items selected!"),
            tr("Please select the items which should be deleted."),
            tr("Delete Items") + QStringLiteral("<br><b>%1</b>?"),
            tr("Delete <b>%1</b> selected items?"), names))
        return;
    resetClashPainter();
    m_details->setObject(nullptr);
    m_project->removeElements(elements);
}

void ClashDetectionWidget::groupResultItems()
{
    if (!m_project)
        return;
    const QList<ClashDetectionResultItem*> results = selectedResults();
    if (results.isEmpty())
        return;
    // The group is created in the parent of the last selected result. Results lying under other
    // parents are moved into it as well.
    model::IContainer* parent = results.last()->getParent();
    int index = -1;
    for (ClashDetectionResultItem* result : results) {
        const int at = result->indexInParent();
        // Finds the smallest position among the results, so that the group appears where the
        // topmost one was: positions 4, 2 and 7 give 2. A negative position means none and is
        // passed over.
        if (at >= 0 && (index < 0 || at < index))
            index = at;
    }
    auto* parentNode = dynamic_cast<model::IContainerObject*>(parent);
    // Checked before the reset begins, because a return after startReset() would leave the tree in
    // the middle of it.
    if (!parentNode)
        return;
    m_project->startReset();
    domainClashDetection::Container* group
        = m_project->createContainer(parentNode, QString(), QStringLiteral("Group"));
    // Tested with a block instead of a return, so that finishReset() below is reached even when no
    // group was created.
    if (group) {
        // The group gets its place while the results are still in theirs, since the position was
        // counted with them present. Moving them out first would shift it.
        parent->moveChild(group, qMax(index, 0));
        for (ClashDetectionResultItem* result : results)
            result->moveTo(group);
    }
    m_project->finishReset();
    if (group && m_project->getObjectHierarchy()) {
        // Made after the reset, since model indexes do not outlive one.
        const QModelIndex at = m_project->getObjectHierarchy()->createIndexForObject(0, group);
        m_tree->scrollTo(at);
        m_tree->expand(at);
    }
}

void ClashDetectionWidget::setStatus(int status)
{
    if (!m_project)
        return;
    // Gathers the models in a set, so that each gets one modification entry however many of its
    // results changed: fifty results of one model add one entry.
    QSet<domainClashDetection::ClashDetectionModel*> models;
    for (ClashDetectionResultItem* result : selectedResults()) {
        result->status = status;
        if (auto* model = m_project->getModelOfElement(result))
            models.insert(model);
    }
    for (domainClashDetection::ClashDetectionModel* model : qAsConst(models))
        model->getMetaData().addModification();
    if (m_project->getObjectHierarchy())
        m_project->getObjectHierarchy()->sendDataChanged();
    m_details->refresh();
    // The painter keys its lines by status colour: the shown results are added anew.
    domainGeometry3D::Project* geometry = m_project->getGeometryProject();
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    if (view && view->getPainters().contains(m_painter)) {
        // Copied before the reset, which empties the painter. When the painter is not in the view
        // there is nothing to redraw, and the block is skipped.
        const QSet<ClashDetectionResultItem*> shown = m_painter->shownResults();
        m_painter->reset();
        for (ClashDetectionResultItem* result : shown)
            m_painter->addResult(result);
        view->update();
    }
}

// Hands the project the containers found at any depth of the selection and leaves the grouping to
// it.
void ClashDetectionWidget::groupResultItemsByPairs()
{
    if (!m_project)
        return;
    QList<model::IContainer*> containers;
    for (model::IContainerObject* node : getSelectedObjects(true)) {
        if (auto* container = dynamic_cast<model::IContainer*>(node))
            containers.append(container);
    }
    m_project->groupResultsByPairs(containers);
}

void ClashDetectionWidget::showConflictedObjects()
{
    // Kept apart from the set the loop below walks over. The loop adds the results just read to
    // this one, and inserting into a set while iterating over it would invalidate the iteration.
    QSet<model::IContainerObject*> selection = getSelectedObjects(true);
    // Runs whose results still wait in their file read them first; a run that cannot be read
    // adds no results (its messages go to the output).
    for (model::IContainerObject* node : getSelectedObjects(true)) {
        auto* run = dynamic_cast<ClashDetectionRun*>(node);
        if (!run || !run->hasUnreadResults())
            continue;
        // The run tells the tree about the rows it adds.
        run->loadResults(this);
        // The set was collected before the run had read its results, so what now lies below the
        // run is added here.
        collectBelow(run, selection);
    }
    QList<ClashDetectionResultItem*> results;
    for (model::IContainerObject* node : qAsConst(selection)) {
        if (auto* result = dynamic_cast<ClashDetectionResultItem*>(node))
            results.append(result);
    }
    if (results.isEmpty()) {
        basicGui::information(this, tr("Show Conflicted Objects"),
            tr("No clash result items selected or available!"));
        return;
    }
    showClashResults(results, true);
}

// Shows the results alone in the 3D view: everything else is hidden, the left and right objects
// get their two materials, and the painter draws the clashes. Each call replaces what the previous
// one showed, so reports and viewpoints can call it result after result. The display stays changed
// until resetClashPainter. Without a view nothing happens.
void ClashDetectionWidget::showClashResults(
    const QList<ClashDetectionResultItem*>& results, bool zoom)
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    if (!view)
        return;
    domainGeometry3D::Material* left
        = clashMaterial(geometry, QStringLiteral("CLASH A"), QColor(255, 150, 0, 255));
    domainGeometry3D::Material* right
        = clashMaterial(geometry, QStringLiteral("CLASH B"), QColor(0, 170, 255, 255));
    // Without the painter in the view the display held belongs to a closed project.
    if (!view->getPainters().contains(m_painter))
        m_display.forget();
    // Has to come before hideAll() and the recolouring, because the display held is the one
    // resetClashPainter restores.
    m_display.hold(geometry);
    view->hideAll();
    setLinkedObjectsVisible(true, QSet<ClashDetectionResultItem*>(results.begin(), results.end()));
    geometry->forceUpdate();
    m_painter->reset();
    geometry3D::BoundingBox box;
    for (ClashDetectionResultItem* result : results) {
        m_painter->addResult(result);
        // Takes the object the result already has and looks it up in the geometry project
        // otherwise. If that fails too, the missing ID goes to the output and the remaining work
        // carries on, so one lost object does not keep the other clashes from being shown.
        domainGeometry3D::GeometryBoundedElement* leftObject
            = result->getLeftObject() ? result->getLeftObject() : result->resolveLeft(geometry);
        if (leftObject)
            setObjectMaterial(leftObject, left);
        else
            message(tr("LEFT Clash Object is missing [%1]").arg(result->getLeftID().toHtmlEscaped())
                + QStringLiteral("<br/>"));
        domainGeometry3D::GeometryBoundedElement* rightObject
            = result->getRightObject() ? result->getRightObject() : result->resolveRight(geometry);
        if (rightObject)
            setObjectMaterial(rightObject, right);
        else
            message(
                tr("RIGHT Clash Object is missing [%1]").arg(result->getRightID().toHtmlEscaped())
                + QStringLiteral("<br/>"));
        box.extend(result->getBoundingBox());
    }
    view->addPainter(m_painter);
    // The box is not valid when no result contributed to it, and the camera then stays put. The
    // enlarging leaves a margin around the clashes.
    if (zoom && box.isValid()) {
        box.enlarge(1.0);
        view->zoomBoundingBox(box);
    }
}

void ClashDetectionWidget::objectsRemoved(const QSet<model::Element*>& removed)
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    if (!view || !view->getPainters().contains(m_painter))
        return;
    QList<ClashDetectionResultItem*> remaining;
    for (ClashDetectionResultItem* result : m_painter->shownResults()) {
        // Only compared: a removed result may be deleted already.
        auto* element = static_cast<domainClashDetection::ClashDetectionBaseElement*>(result);
        if (!removed.contains(element))
            remaining.append(result);
    }
    // None of the results shown was among the removed ones: the display and the camera are left
    // untouched.
    if (remaining.size() == m_painter->shownResults().size())
        return;
    // With nothing left to show, the display goes back to normal. Otherwise the rest is shown
    // anew, which also takes the removed results out of the painter; without zooming, the user's
    // camera stays where it is.
    if (remaining.isEmpty())
        resetClashPainter();
    else
        showClashResults(remaining, false);
}

void ClashDetectionWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous event comes from the window system, for instance when the window is minimised,
    // and the clashes stay shown. When the program itself hides the panel, the model gets its
    // normal look back.
    if (!event->spontaneous())
        resetClashPainter();
}

// Ends the showing of clashes. It may be called when none are shown, as the deleting and
// calculating methods do without checking.
void ClashDetectionWidget::resetClashPainter()
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    if (!view)
        return;
    // The painter being in the view is the sign that the display held belongs to this project;
    // otherwise it is dropped, not applied to the wrong one. The test must come before
    // removePainter(), after which it would fail every time.
    if (view->getPainters().contains(m_painter))
        m_display.restore(geometry);
    else
        m_display.forget();
    view->removePainter(m_painter);
    m_painter->reset();
    geometry->forceUpdate();
}

// Gives an object its clash material and notes the old one for the restore. An object that occurs
// in several of the results shown ends up with the material set last.
void ClashDetectionWidget::setObjectMaterial(
    model::IObject* object, domainGeometry3D::Material* material)
{
    if (!material)
        return;
    if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
        // Remembered before the change, since afterwards the element no longer knows its former
        // material.
        m_display.rememberMaterial(element);
        element->setMaterial(material);
        return;
    }
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
    // Just a composite is coloured through its parts. A container that is no composite is left as
    // it is, so its contents keep their own materials.
    if (!container || !container->isComposite())
        return;
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(container, nodes);
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(node)) {
            m_display.rememberMaterial(element);
            element->setMaterial(material);
        }
    }
}

void ClashDetectionWidget::exportSelected(bool withResults)
{
    if (!m_project)
        return;
    const QSet<model::IContainerObject*> selection = getSelectedObjects(false);
    QList<model::IObject*> elements;
    for (model::IContainerObject* node : selection) {
        // Reduces each node to its topmost selected ancestor, so nothing is exported twice. With a
        // model and one of its runs selected, both lead to the model, and the second is dropped by
        // the contains test. A result item whose topmost selected node is itself is skipped, as
        // results go out with their run.
        model::IContainerObject* top = model::topmostAncestorInSet(selection, node);
        auto* element = dynamic_cast<domainClashDetection::ClashDetectionBaseElement*>(top);
        if (!element || dynamic_cast<ClashDetectionResultItem*>(element)
            || elements.contains(element))
            continue;
        elements.append(element);
    }
    const QString title = tr("Export Clash Runs");
    if (elements.isEmpty()) {
        basicGui::information(nullptr, title,
            tr("No Clash Runs selected!") + QLatin1Char('\n')
                + tr("Please select the Clash Runs which should be exported."));
        return;
    }
    QString text = QStringLiteral("<html>") + tr("Export Clash Runs:") + QStringLiteral("<br><br>");
    for (int i = 0; i < elements.size(); ++i) {
        text += QStringLiteral("%1. [").arg(i + 1) + elements.at(i)->getName().toHtmlEscaped()
            + QStringLiteral("]<br/>");
    }
    text += QStringLiteral("<br></html>");
    if (basicGui::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::Cancel)
        != QMessageBox::Yes)
        return;
    QString proposed = getLastFolder();
    // A file name is proposed for a single element: folder "/p" and run "A" give "/p/A.cd.xml".
    // For several elements the folder alone is proposed. The slash is left out when there is no
    // folder, as the path would otherwise start at the root directory.
    if (elements.size() == 1) {
        if (!proposed.isEmpty())
            proposed += QLatin1Char('/');
        proposed += basic::toValidFileName(elements.first()->getName()) + QStringLiteral(".cd.xml");
    }
    const QString file = basicGui::prompts().saveFileName(
        nullptr, title, proposed, tr("Clash Runs") + QStringLiteral(" (*.cd.xml)"));
    if (file.isEmpty())
        return;
    // Remembered as soon as a file is chosen, so the next dialog opens there even if the writing
    // fails.
    setLastFolder(QFileInfo(file).absolutePath());
    const basic::ErrorCode written
        = domainClashDetection::exportClashRuns(file, elements, m_project, withResults);
    // Success is 1 or more here, while importClashRuns reports failure with a negative number. The
    // two conditions are not interchangeable.
    if (written.code < 1)
        basicGui::warning(
            nullptr, title, tr("Error\nClash Runs could not be exported to '%1'.").arg(file));
    else
        basicGui::information(nullptr, title, tr("Clash Runs exported to '%1'.").arg(file));
}

void ClashDetectionWidget::onExportClashRuns()
{
    exportSelected(true);
}

void ClashDetectionWidget::onExportClashRules()
{
    exportSelected(false);
}

void ClashDetectionWidget::onImportClashRuns()
{
    if (!m_project)
        return;
    const QString file = basicGui::prompts().openFileName(this, tr("Import Clash Runs"),
        getLastFolder(), tr("Clash Runs") + QStringLiteral(" (*.cd.xml *.modCD.xml)"));
    if (file.isEmpty())
        return;
    setLastFolder(QFileInfo(file).absolutePath());
    if (domainClashDetection::importClashRuns(file, m_project) < 0)
        basicGui::warning(
            this, tr("Import Clash Runs"), tr("The file [%1] could not be read whole.").arg(file));
}

void ClashDetectionWidget::setLinkedObjectsVisible(
    bool visible, const QSet<ClashDetectionResultItem*>& results)
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    if (!geometry)
        return;
    domainClashDetection::ElementSet linked;
    for (ClashDetectionResultItem* result : results)
        domainClashDetection::collectLinkedGeometry(m_project->getLinkSet(), result, linked);
    QList<model::Element*> elements;
    QSet<model::Element*> seen;
    // Keeps the list free of null and duplicates: a surface that is linked directly and also
    // belongs to a linked composite is listed once.
    auto add = [&elements, &seen](model::Element* element) {
        if (element && !seen.contains(element)) {
            seen.insert(element);
            elements.append(element);
        }
    };
    for (domainGeometry3D::GeometryBoundedElement* element : qAsConst(linked)) {
        add(element);
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(element);
        // For a composite its surfaces are listed beside the container itself, so that they change
        // visibility together with it.
        if (container && container->isComposite()) {
            QList<domainGeometry3D::Surface*> surfaces;
            domainGeometry3D::collectSurfaces(container, surfaces, 0, 0);
            for (domainGeometry3D::Surface* surface : qAsConst(surfaces))
                add(surface);
        }
    }
    geometry->setVisibleList(elements, visible);
}

// Picks the results and the file, writes the report and opens it. Both kinds of report come
// through here and differ in the template name alone.
void ClashDetectionWidget::createReport(const QString& templateName)
{
    if (!m_project)
        return;
    // A reference to the shared folder: the assignments to it below are what the next report
    // finds. A remembered folder that has since been removed is replaced by a fresh choice.
    QString& folder = reportFolder();
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = firstReportFolder();
    const QString proposed = QDir(folder).filePath(QStringLiteral("Clashes_")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("_")
        + basic::currentUserName() + QStringLiteral(".pdf"));
    const QList<ClashDetectionResultItem*> items = reportedResults();
    // A calculated run that found nothing has its report too: it says so.
    QList<ClashDetectionRun*> runs = selected<ClashDetectionRun>(true);
    if (runs.isEmpty())
        domainClashDetection::ClashDetectionProject::collectRuns(
            m_project->getRootContainer(), runs, 2, 0);
    const bool calculated = std::any_of(runs.cbegin(), runs.cend(),
        [](const ClashDetectionRun* run) { return run->getState() == 2; });
    if (items.isEmpty() && !calculated) {
        basicGui::information(this, tr("Export Clash Report"),
            tr("There are no results to report: calculate a run first."));
        return;
    }
    QString file = basicGui::prompts().saveFileName(
        nullptr, tr("Export Clash Report"), proposed, tr("Clash Report (*.pdf)"));
    if (file.isEmpty())
        return;
    // A dialog that adds no suffix of its own still gives a file the desktop opens as PDF.
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !QFileInfo(file).isDir())
        file += QStringLiteral(".pdf");
    // Stored before the writing, so a second try after a failure starts in the folder the user
    // chose.
    folder = QFileInfo(file).absolutePath();
    if (!writeReport(items, file, templateName)) {
        const QString failed = tr("Could not write file [%1].").arg(file);
        // The output takes HTML and gets the text escaped; the message box gets the same text as
        // it is.
        logLine(failed.toHtmlEscaped());
        basicGui::warning(this, tr("Export Clash Report"), failed);
        return;
    }
    // tr() fills %n from its last argument, then arg() fills %1 with the path, written with the
    // separators the platform uses.
    const QString written
        = tr("Clash report with %n result(s) written to '%1'.", nullptr, items.size())
              .arg(QDir::toNativeSeparators(file));
    logLine(written.toHtmlEscaped());
    // The report is the user's own new file: the desktop shows it, and only when it cannot
    // is the user told, in one box, where the report is.
    if (!m_viewer(QUrl::fromLocalFile(file)))
        basicGui::information(this, tr("Export Clash Report"),
            written + QLatin1Char('\n')
                + tr("It could not be shown: no program opens PDF files on this desktop."));
}

// Needs a project, which createReport has checked before calling. The visibility test applies both
// to highlighted results and to those collected from the runs.
QList<ClashDetectionResultItem*> ClashDetectionWidget::reportedResults() const
{
    QList<ClashDetectionResultItem*> results = selectedResults();
    // Nothing highlighted: the report is that of every run, in the order of the tree. A run
    // highlighted that found nothing reports that.
    if (results.isEmpty() && getSelectedObjects(false).isEmpty()) {
        QList<ClashDetectionRun*> runs;
        domainClashDetection::ClashDetectionProject::collectRuns(
            m_project->getRootContainer(), runs, 2, 0);
        for (ClashDetectionRun* run : qAsConst(runs))
            ClashDetectionRun::collectResultItems(run, results);
    }
    QList<ClashDetectionResultItem*> visible;
    for (ClashDetectionResultItem* result : qAsConst(results)) {
        if (m_project->isVisible(result) == 1)
            visible.append(result);
    }
    return visible;
}

QList<ClashDetectionRun*> ClashDetectionWidget::reportedRuns(
    const QList<ClashDetectionResultItem*>& results) const
{
    QList<ClashDetectionRun*> runs;
    domainClashDetection::ClashDetectionProject::collectRuns(
        m_project->getRootContainer(), runs, 2, 0);
    // Nothing highlighted: the report is that of every run.
    const QSet<model::IContainerObject*> selected = getSelectedObjects(true);
    if (selected.isEmpty())
        return runs;
    QList<ClashDetectionRun*> reported;
    for (ClashDetectionRun* run : qAsConst(runs)) {
        // A run is reported when one of the results belongs to it or when it is selected, directly
        // or through a node above it. With run 1 selected and empty, and one result of run 2
        // selected, runs 1 and 2 are reported and run 3 is not. An empty run thus still gets its
        // place in the report.
        const bool hasResult = std::any_of(results.begin(), results.end(),
            [run](const ClashDetectionResultItem* result) { return result->getRun() == run; });
        if (hasResult || selected.contains(run))
            reported.append(run);
    }
    return reported;
}

// Tries the documents folder, then the project's directory, and takes the home directory last.
// Existence is tested because the platform can name a documents folder that was not created.
QString ClashDetectionWidget::firstReportFolder() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    model::IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr;
    const QString project = global ? global->getProjectDirectory() : QString();
    if (!project.isEmpty() && QDir(project).exists())
        return project;
    return QDir::homePath();
}

void ClashDetectionWidget::logLine(const QString& html)
{
    QTextCursor cursor = m_output->textCursor();
    cursor.movePosition(QTextCursor::End);
    // An earlier message without a break at its end leaves its line open; the new block keeps this
    // text from being joined to it. On an empty last line no block is added, so no blank line
    // appears.
    if (!cursor.block().text().isEmpty())
        cursor.insertBlock();
    m_output->setTextCursor(cursor);
    message(html + QStringLiteral("<br/>"));
}

// Needs a project, as its caller has made sure. The writer calls back for pictures and progress,
// so both lambdas have to stay alive until writePdf returns, as do the dialog and the view they
// use.
bool ClashDetectionWidget::writeReport(
    const QList<ClashDetectionResultItem*>& items, const QString& file, const QString& templateName)
{
    model::IGlobalProject* global = m_project->getGlobalProject();
    const ReportTemplates templates
        = loadReportTemplates(global ? global->getProjectDirectory() : QString(),
            global ? global->getProjectName() : QString(), templateName);
    ClashReportWriter writer(m_project, m_project->getGeometryProject());
    writer.setRuns(reportedRuns(items));
    domainGeometry3D::Project* geometry = m_project->getGeometryProject();
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    const ClashReportWriter::PictureSource pictures = [this, view](ClashDetectionResultItem* item) {
        if (!view)
            return QString();
        // The picture is taken from the live view, so the clash has to be shown there first. After
        // the report the view therefore still shows the last result pictured, until
        // resetClashPainter is called. Without a view the picture is an empty string.
        showClashResults({item}, true);
        return view->getViewAsBase64();
    };
    QProgressDialog progress(QString(), tr("Abort"), 0, items.size(), this);
    progress.setWindowFlags(progress.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress.setWindowTitle(tr("Creating Report ..."));
    progress.setWindowIcon(QIcon(QStringLiteral(":/print/Resources/print/printer_32x32.png")));
    progress.setFixedWidth(400);
    auto* label = new QLabel(&progress);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    progress.setLabel(label);
    progress.setWindowModality(Qt::WindowModal);
    // Answers false once the user has pressed Abort. With a modal dialog setValue() also processes
    // pending events, which is how the press is noticed during the work. An index of 0 is shown as
    // one item done.
    const ClashReportWriter::ItemStep step
        = [&progress](int index, ClashDetectionResultItem* item) {
              if (progress.wasCanceled())
                  return false;
              progress.setValue(index + 1);
              progress.setLabelText(item->getName());
              return true;
          };
    return writer.writePdf(file, templates, items, pictures, step);
}

// Shows the results and returns a name made from the current time. The colour scheme and the
// bracketed line of the annotation must both use this one string, or the annotation would name a
// scheme that does not exist.
QString ClashDetectionWidget::prepareViewpoint(const QList<ClashDetectionResultItem*>& results)
{
    if (m_tools) {
        m_tools->createIntersectionObjects(results);
        m_tools->createClearanceSpaceObjects(results);
    }
    showClashResults(results, true);
    return QStringLiteral("Clashes %1").arg(now());
}

// Ends with the scheme in square brackets, the form in which an annotation names its colour
// scheme. "./." stands for a model or run that is not known. The scheme should hold no brackets of
// its own, which is why results' names go through withoutBrackets first.
QString ClashDetectionWidget::annotationOf(
    ClashDetectionResultItem* result, const QString& scheme) const
{
    domainClashDetection::ClashDetectionModel* model
        = m_project ? m_project->getModelOfElement(result) : nullptr;
    ClashDetectionRun* run = result->getRun();
    return QStringLiteral("Clash - %1").arg(now()) + QLatin1Char('\n')
        + tr("Model: %1").arg(model ? model->getName() : QStringLiteral("./.")) + QLatin1Char('\n')
        + tr("Run: %1").arg(run ? run->getName() : QStringLiteral("./.")) + QLatin1Char('\n')
        + tr("Name: %1").arg(scheme) + QLatin1Char('\n') + QStringLiteral("[%1]").arg(scheme);
}

namespace {

void makeColourScheme(domainGeometry3D::Project* geometry, const QString& name)
{
    // createViewPoint calls this before it has looked for a view, so a missing geometry project
    // has to be accepted here.
    if (!geometry)
        return;
    if (domainGeometry3D::ColorScheme* scheme
        = geometry->getColorSchemeModel().addColorScheme(name, true))
        scheme->setLegend(false);
}

// The caller owns the dialog and deletes it when done, which also takes it off its parent. Left to
// the parent alone, it would stay until the panel is closed.
QProgressDialog* viewpointProgress(QWidget* parent, int count)
{
    auto* dialog
        = new QProgressDialog(QString(), ClashDetectionWidget::tr("Abort"), 0, count, parent);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowTitle(ClashDetectionWidget::tr("Creating viewpoints ..."));
    dialog->setWindowIcon(QIcon(QStringLiteral(":/view/Resources/view/telescope_32x32.png")));
    dialog->setFixedWidth(400);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace

// Makes one viewpoint for the selected results together. A single result gives it its name and
// full annotation; several share the name CLASHES and are listed by name.
void ClashDetectionWidget::createViewPoint()
{
    if (!m_project)
        return;
    const QList<ClashDetectionResultItem*> results = selectedResults();
    // Without a clash the showing would hide the whole model into an empty viewpoint.
    if (results.isEmpty())
        return;
    const QString scheme = prepareViewpoint(results);
    domainGeometry3D::Project* geometry = m_project->getGeometryProject();
    makeColourScheme(geometry, scheme);
    QString name = QStringLiteral("CLASHES");
    QString annotation;
    if (results.size() == 1) {
        name = withoutBrackets(results.first()->getName());
        annotation = annotationOf(results.first(), scheme);
    } else {
        // arg() fills the lowest-numbered marker in its own string, so %2 takes the count although
        // that string has no %1: three results give "#Clashes: 3".
        QString text = QStringLiteral("Clash - %1").arg(now())
            + QStringLiteral("\n#Clashes: %2").arg(results.size());
        for (ClashDetectionResultItem* result : results)
            text += QLatin1Char('\n') + result->getName();
        // Brackets are replaced in the collected text before the scheme's line is added. Done
        // afterwards, the scheme would lose its own brackets; left out, a bracketed result name
        // could be taken for a scheme.
        annotation = withoutBrackets(text) + QLatin1Char('\n') + QStringLiteral("[%1]").arg(scheme);
    }
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    if (!view)
        return;
    if (xqtgl::xQGLView* viewpoint = view->createViewpoint(name, true, false, false, false))
        viewpoint->setAnnotation(annotation);
}

void ClashDetectionWidget::createViewPointForEachClash()
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    const QList<ClashDetectionResultItem*> results = selectedResults();
    if (!view || results.isEmpty())
        return;
    std::unique_ptr<QProgressDialog> progress(viewpointProgress(this, results.size()));
    xqtgl::xQGLViewModel* viewpoints = view->getViewpointModel();
    if (viewpoints)
        viewpoints->beginUpdate();
    // Abort ends the loop through its condition, not by a return, so endUpdate() below still
    // matches beginUpdate(). Viewpoints created up to then are kept.
    for (int i = 0; i < results.size() && !progress->wasCanceled(); ++i) {
        ClashDetectionResultItem* result = results.at(i);
        // The name returned is not used: here the scheme is named after the result, and the
        // annotation gets that same name.
        prepareViewpoint({result});
        const QString name = withoutBrackets(result->getName());
        progress->setValue(i + 1);
        progress->setLabelText(name);
        makeColourScheme(geometry, name);
        if (xqtgl::xQGLView* viewpoint = view->createViewpoint(name, true, false, false, false))
            viewpoint->setAnnotation(annotationOf(result, name));
    }
    if (viewpoints)
        viewpoints->endUpdate();
}

void ClashDetectionWidget::createCuttingLinesAsObjects()
{
    // Does nothing until m_tools is set. prepareViewpoint makes the same kind of objects as part
    // of a viewpoint, while this leaves the display alone.
    if (m_tools)
        m_tools->createIntersectionObjects(selectedResults());
}

void ClashDetectionWidget::createReportItemPerPage()
{
    createReport(QStringLiteral("cd/cdPrintTemplateItemView"));
}

void ClashDetectionWidget::createReportTablePerPage()
{
    createReport(QStringLiteral("cd/cdPrintTemplateTableView"));
}

} // namespace domainClashDetectionGui
