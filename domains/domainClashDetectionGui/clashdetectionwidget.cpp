#include "clashdetectionwidget.h"

#include "clashdetectiondetailswidget.h"
#include "clashpainter.h"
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
#include <basicGui/promptservice.h>
#include <model/globalproject.h>
#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace domainClashDetectionGui {

namespace {

using domainClashDetection::ClashDetectionResultItem;
using domainClashDetection::ClashDetectionRun;

QString folderOfReports;

void resetReportFolder()
{
    folderOfReports.clear();
}

const basic::SingletonResetRegistrar registrar(&resetReportFolder);

void collectBelow(model::IContainerObject* node, QSet<model::IContainerObject*>& objects)
{
    auto* container = dynamic_cast<model::IContainer*>(node);
    if (!container)
        return;
    for (model::IContainerObject* child : container->getChildren()) {
        objects.insert(child);
        collectBelow(child, objects);
    }
}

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
    return text.replace(QLatin1Char('['), QLatin1Char('(')).replace(QLatin1Char(']'), QLatin1Char(')'));
}

QString now()
{
    return QDateTime::currentDateTime().toString(Qt::ISODate);
}

} // namespace

QString& reportFolder()
{
    return folderOfReports;
}

ClashDetectionWidget::ClashDetectionWidget(
    domainClashDetection::ClashDetectionProject* project, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_tree(new QTreeView(this))
    , m_details(new ClashDetectionDetailsWidget(project, this))
    , m_output(new QTextBrowser(this))
    , m_progressBar(new QProgressBar(this))
    , m_statusBox(new QComboBox(this))
    , m_painter(new domainClashDetectionGL::Painter)
{
    setObjectName(QStringLiteral("clashDetectionWidget"));
    m_tree->setObjectName(QStringLiteral("clashTree"));
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (m_project)
        m_tree->setModel(m_project->getObjectHierarchy());
    m_output->setObjectName(QStringLiteral("clashOutput"));
    m_progressBar->setRange(0, 1000);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto addButton = [this, buttons](const QString& name, const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    addButton(QStringLiteral("createModel"), tr("New Model"),
        &ClashDetectionWidget::onCreateModelClicked);
    addButton(
        QStringLiteral("createRun"), tr("New Run"), &ClashDetectionWidget::onCreateRunClicked);
    addButton(QStringLiteral("createContainer"), tr("New Folder"),
        &ClashDetectionWidget::onCreateContainerClicked);
    addButton(QStringLiteral("deleteRuns"), tr("Delete Runs"),
        &ClashDetectionWidget::onDeleteRunsClicked);
    addButton(
        QStringLiteral("calcSelected"), tr("Calculate"), &ClashDetectionWidget::calcSelectedRuns);
    addButton(
        QStringLiteral("calcAll"), tr("Calculate All"), &ClashDetectionWidget::onRunChecksClicked);
    addButton(
        QStringLiteral("clearSelected"), tr("Clear"), &ClashDetectionWidget::clearSelectedRuns);
    addButton(QStringLiteral("cancel"), tr("Cancel"), &ClashDetectionWidget::onCancelClicked);
    layout->addLayout(buttons);

    auto* tools = new QHBoxLayout;
    for (int status = domainQA::StatusNew; status <= domainQA::StatusIgnored; ++status)
        m_statusBox->addItem(domainQA::resultStatusToString(status), status);
    m_statusBox->setObjectName(QStringLiteral("statusBox"));
    tools->addWidget(m_statusBox);
    auto* setStatusButton = new QPushButton(tr("Set Status"), this);
    setStatusButton->setObjectName(QStringLiteral("setStatus"));
    connect(setStatusButton, &QPushButton::clicked, this,
        [this] { setStatus(m_statusBox->currentData().toInt()); });
    tools->addWidget(setStatusButton);
    auto addTool = [this, tools](const QString& name, const QString& text, auto slot) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, slot);
        tools->addWidget(button);
    };
    addTool(QStringLiteral("showConflicted"), tr("Show Objects"),
        &ClashDetectionWidget::showConflictedObjects);
    addTool(QStringLiteral("reportItems"), tr("Report"),
        &ClashDetectionWidget::createReportItemPerPage);
    addTool(QStringLiteral("reportTable"), tr("Report Table"),
        &ClashDetectionWidget::createReportTablePerPage);
    addTool(QStringLiteral("viewpoint"), tr("Viewpoint"), &ClashDetectionWidget::createViewPoint);
    addTool(QStringLiteral("viewpointEach"), tr("Viewpoint per Clash"),
        &ClashDetectionWidget::createViewPointForEachClash);
    addTool(QStringLiteral("cuttingLines"), tr("Lines as Objects"),
        &ClashDetectionWidget::createCuttingLinesAsObjects);
    addTool(QStringLiteral("groupByPairs"), tr("Group by Pairs"),
        &ClashDetectionWidget::groupResultItemsByPairs);
    addTool(QStringLiteral("exportRuns"), tr("Export"), &ClashDetectionWidget::onExportClashRuns);
    addTool(QStringLiteral("exportRules"), tr("Export Rules"),
        &ClashDetectionWidget::onExportClashRules);
    addTool(QStringLiteral("importRuns"), tr("Import"), &ClashDetectionWidget::onImportClashRuns);
    layout->addLayout(tools);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_tree, 3);
    middle->addWidget(m_details, 2);
    layout->addLayout(middle, 3);
    connect(m_tree, &QTreeView::clicked, this, &ClashDetectionWidget::onItemClicked);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_output, 1);
}

ClashDetectionWidget::~ClashDetectionWidget()
{
    // A view forgets a painter deleted elsewhere; a view destroyed first took the painter with
    // it.
    delete m_painter.data();
}

void ClashDetectionWidget::clear()
{
    m_output->clear();
    m_progressBar->setValue(0);
}

void ClashDetectionWidget::setProgress(double fraction)
{
    m_progressBar->setValue(int(fraction * 1000));
}

void ClashDetectionWidget::message(const QString& text)
{
    m_output->moveCursor(QTextCursor::End);
    m_output->insertHtml(text);
}

void ClashDetectionWidget::status(const QString& text)
{
    m_progressBar->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text);
}

QString ClashDetectionWidget::outputText() const
{
    return m_output->toPlainText();
}

QSet<model::IContainerObject*> ClashDetectionWidget::getSelectedObjects(bool withChildren) const
{
    QSet<model::IContainerObject*> objects;
    if (!m_tree->selectionModel())
        return objects;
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

template <class T> QList<T*> ClashDetectionWidget::selected(bool withChildren) const
{
    QList<T*> found;
    for (model::IContainerObject* node : getSelectedObjects(withChildren)) {
        if (auto* object = dynamic_cast<T*>(node))
            found.append(object);
    }
    return found;
}

QList<ClashDetectionResultItem*> ClashDetectionWidget::selectedResults() const
{
    return selected<ClashDetectionResultItem>(true);
}

void ClashDetectionWidget::onItemClicked(const QModelIndex& index)
{
    auto* node = index.isValid() ? static_cast<model::IContainerObject*>(index.internalPointer())
                                 : nullptr;
    if (node && node->getObject())
        m_details->setObject(node->getObject());
}

void ClashDetectionWidget::onCreateModelClicked()
{
    if (!m_project)
        return;
    domainClashDetection::ClashDetectionModel* model = m_project->createModel();
    if (auto* hierarchy = m_project->getObjectHierarchy()) {
        const QModelIndex index = hierarchy->createIndexForObject(0, model->getRoot());
        m_tree->scrollTo(index);
        m_tree->setCurrentIndex(index);
    }
}

void ClashDetectionWidget::onCreateRunClicked()
{
    if (!m_project)
        return;
    QList<domainClashDetection::Container*> parents;
    for (domainClashDetection::Container* container :
        selected<domainClashDetection::Container>(false)) {
        if (!ClashDetectionRun::owningRun(container))
            parents.append(container);
    }
    if (parents.isEmpty()) {
        basicGui::information(this, tr("Create Clash Run"),
            tr("No or wrong parent(s) selected!") + QStringLiteral("\n\n")
                + tr("Please select at least one container or model in which a clash run should "
                     "be created. Nested clash runs are not allowed."));
        return;
    }
    ClashDetectionRun* first = nullptr;
    for (domainClashDetection::Container* parent : qAsConst(parents)) {
        ClashDetectionRun* run = m_project->createRun(parent, QString(), QString());
        if (!first)
            first = run;
    }
    if (first && m_project->getObjectHierarchy())
        m_tree->scrollTo(m_project->getObjectHierarchy()->createIndexForObject(0, first));
}

void ClashDetectionWidget::onCreateContainerClicked()
{
    if (!m_project)
        return;
    for (model::IContainerObject* node : getSelectedObjects(false))
        m_project->createContainer(node, QString(), tr("newContainer"));
}

void ClashDetectionWidget::onDeleteRunsClicked()
{
    const QList<ClashDetectionRun*> runs = selected<ClashDetectionRun>(false);
    if (!m_project || runs.isEmpty())
        return;
    QList<model::Element*> elements;
    for (ClashDetectionRun* run : runs)
        elements.append(run);
    m_details->setObject(nullptr);
    m_project->removeElements(elements);
    if (m_project->getObjectHierarchy())
        m_project->getObjectHierarchy()->sendLayoutChanged();
}

void ClashDetectionWidget::calculate(const QList<ClashDetectionRun*>& runs)
{
    if (!m_project)
        return;
    // A cancel belongs to the calculation it stopped, not to the next one.
    m_canceled = false;
    clear();
    resetClashPainter();
    m_project->calculateRuns(this, runs);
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
    calculate(selected<ClashDetectionRun>(true));
}

void ClashDetectionWidget::clearRuns(const QList<ClashDetectionRun*>& runs)
{
    if (!m_project)
        return;
    clear();
    resetClashPainter();
    m_details->setObject(nullptr);
    m_project->clearChecks(this, runs);
}

void ClashDetectionWidget::onClearChecksClicked()
{
    if (!m_project)
        return;
    QList<ClashDetectionRun*> runs;
    domainClashDetection::ClashDetectionProject::collectRuns(
        m_project->getRootContainer(), runs, 2, 0);
    clearRuns(runs);
}

void ClashDetectionWidget::clearSelectedRuns()
{
    clearRuns(selected<ClashDetectionRun>(true));
}

void ClashDetectionWidget::onCancelClicked()
{
    m_canceled = true;
    QCoreApplication::processEvents();
}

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
    QList<model::Element*> elements;
    for (domainClashDetection::Container* container :
        selected<domainClashDetection::Container>(false)) {
        if (m_project && container->getParent() != m_project->getRootContainer())
            elements.append(container);
    }
    if (!m_project || elements.isEmpty())
        return;
    m_details->setObject(nullptr);
    m_project->removeElements(elements);
}

void ClashDetectionWidget::onDeleteItems()
{
    QList<model::Element*> elements;
    for (ClashDetectionResultItem* result : selected<ClashDetectionResultItem>(false))
        elements.append(result);
    if (!m_project || elements.isEmpty())
        return;
    m_details->setObject(nullptr);
    m_project->removeElements(elements);
}

void ClashDetectionWidget::setStatus(int status)
{
    if (!m_project)
        return;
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
}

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
    const QList<ClashDetectionResultItem*> results = selectedResults();
    if (results.isEmpty()) {
        basicGui::information(this, tr("Show Conflicted Objects"),
            tr("No clash result items selected or available!"));
        return;
    }
    showClashResults(results, true);
}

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
    m_display.hold(geometry);
    view->hideAll();
    setLinkedObjectsVisible(true, QSet<ClashDetectionResultItem*>(results.begin(), results.end()));
    geometry->forceUpdate();
    m_painter->reset();
    geometry3D::BoundingBox box;
    for (ClashDetectionResultItem* result : results) {
        m_painter->addResult(result);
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
    if (zoom && box.isValid()) {
        box.enlarge(1.0);
        view->zoomBoundingBox(box);
    }
}

void ClashDetectionWidget::resetClashPainter()
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    if (!view)
        return;
    view->removePainter(m_painter);
    m_painter->reset();
    m_display.restore(geometry);
    geometry->forceUpdate();
}

void ClashDetectionWidget::setObjectMaterial(
    model::IObject* object, domainGeometry3D::Material* material)
{
    if (!material)
        return;
    if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
        m_display.rememberMaterial(element);
        element->setMaterial(material);
        return;
    }
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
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

void ClashDetectionWidget::exportRuns(bool withResults)
{
    QList<model::IObject*> elements;
    for (model::IContainerObject* node : getSelectedObjects(false)) {
        if (dynamic_cast<ClashDetectionRun*>(node)
            || dynamic_cast<domainClashDetection::Container*>(node))
            elements.append(node->getObject());
    }
    if (!m_project || elements.isEmpty())
        return;
    const QString file = basicGui::prompts().saveFileName(
        this, tr("Export Clash Runs"), QString(), tr("Clash Runs (*.cd.xml)"));
    if (file.isEmpty())
        return;
    const basic::ErrorCode written
        = domainClashDetection::exportClashRuns(file, elements, m_project, withResults);
    if (written.code < 0)
        basicGui::warning(this, tr("Export Clash Runs"), written.message());
}

void ClashDetectionWidget::onExportClashRuns()
{
    exportRuns(true);
}

void ClashDetectionWidget::onExportClashRules()
{
    exportRuns(false);
}

void ClashDetectionWidget::onImportClashRuns()
{
    if (!m_project)
        return;
    const QString file = basicGui::prompts().openFileName(
        this, tr("Import Clash Runs"), QString(), tr("Clash Runs (*.cd.xml *.modCD.xml)"));
    if (file.isEmpty())
        return;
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
    auto add = [&elements, &seen](model::Element* element) {
        if (element && !seen.contains(element)) {
            seen.insert(element);
            elements.append(element);
        }
    };
    for (domainGeometry3D::GeometryBoundedElement* element : qAsConst(linked)) {
        add(element);
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(element);
        if (container && container->isComposite()) {
            QList<domainGeometry3D::Surface*> surfaces;
            domainGeometry3D::collectSurfaces(container, surfaces, 0, 0);
            for (domainGeometry3D::Surface* surface : qAsConst(surfaces))
                add(surface);
        }
    }
    geometry->setVisibleList(elements, visible);
}

void ClashDetectionWidget::createReport(const QString& templateName)
{
    if (!m_project)
        return;
    QString& folder = reportFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposed = folder + QStringLiteral("/Clashes_")
        + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" _")
        + basic::currentUserName();
    QList<ClashDetectionResultItem*> items;
    for (ClashDetectionResultItem* result : selectedResults()) {
        if (m_project->isVisible(result) == 1)
            items.append(result);
    }
    const QString file = basicGui::prompts().saveFileName(
        nullptr, tr("Export Clash Report"), proposed, tr("Clash Report (*.pdf)"));
    if (file.isEmpty())
        return;
    folder = QFileInfo(file).absolutePath();
    model::IGlobalProject* global = m_project->getGlobalProject();
    const ReportTemplates templates
        = loadReportTemplates(global ? global->getProjectDirectory() : QString(),
            global ? global->getProjectName() : QString(), templateName);
    ClashReportWriter writer(m_project, m_project->getGeometryProject());
    domainGeometry3D::Project* geometry = m_project->getGeometryProject();
    xqtgl::xQGLWidget* view = geometry ? geometry->getView() : nullptr;
    const ClashReportWriter::PictureSource pictures = [this, view](ClashDetectionResultItem* item) {
        if (!view)
            return QString();
        showClashResults({item}, true);
        return view->getViewAsBase64();
    };
    if (!writer.writePdf(file, templates, items, pictures))
        basicGui::warning(
            this, tr("Export Clash Report"), tr("Could not write file [%1].").arg(file));
}

QString ClashDetectionWidget::prepareViewpoint(const QList<ClashDetectionResultItem*>& results)
{
    if (m_tools) {
        m_tools->createIntersectionObjects(results);
        m_tools->createClearanceSpaceObjects(results);
    }
    showClashResults(results, true);
    return QStringLiteral("Clashes %1").arg(now());
}

QString ClashDetectionWidget::annotationOf(
    ClashDetectionResultItem* result, const QString& scheme) const
{
    domainClashDetection::ClashDetectionModel* model
        = m_project ? m_project->getModelOfElement(result) : nullptr;
    ClashDetectionRun* run = result->getRun();
    return QStringLiteral("Clash - %1").arg(now()) + QLatin1Char('\n')
        + tr("Model: %1").arg(model ? model->getName() : QStringLiteral("./."))
        + QLatin1Char('\n') + tr("Run: %1").arg(run ? run->getName() : QStringLiteral("./."))
        + QLatin1Char('\n') + tr("Name: %1").arg(scheme) + QLatin1Char('\n')
        + QStringLiteral("[%1]").arg(scheme);
}

namespace {

void makeColourScheme(domainGeometry3D::Project* geometry, const QString& name)
{
    if (!geometry)
        return;
    if (domainGeometry3D::ColorScheme* scheme
        = geometry->getColorSchemeModel().addColorScheme(name, true))
        scheme->setLegend(false);
}

QProgressDialog* viewpointProgress(QWidget* parent, int count)
{
    auto* dialog = new QProgressDialog(QString(), ClashDetectionWidget::tr("Abort"), 0, count, parent);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowTitle(ClashDetectionWidget::tr("Creating viewpoints ..."));
    dialog->setWindowIcon(QIcon(QStringLiteral(":/view/Resources/view/telescope_16x16.png")));
    dialog->setFixedWidth(400);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace

void ClashDetectionWidget::createViewPoint()
{
    if (!m_project)
        return;
    const QList<ClashDetectionResultItem*> results = selectedResults();
    const QString scheme = prepareViewpoint(results);
    domainGeometry3D::Project* geometry = m_project->getGeometryProject();
    makeColourScheme(geometry, scheme);
    QString name = QStringLiteral("CLASHES");
    QString annotation;
    if (results.size() == 1) {
        name = withoutBrackets(results.first()->getName());
        annotation = annotationOf(results.first(), scheme);
    } else {
        QString text = QStringLiteral("Clash - %1").arg(now())
            + QStringLiteral("\n#Clashes: %2").arg(results.size());
        for (ClashDetectionResultItem* result : results)
            text += QLatin1Char('\n') + result->getName();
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
    for (int i = 0; i < results.size() && !progress->wasCanceled(); ++i) {
        ClashDetectionResultItem* result = results.at(i);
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
