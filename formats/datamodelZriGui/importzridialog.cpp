#include "importzridialog.h"

#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>

#include <domainBim/importoptions.h>

#include <model/bookmark.h>
#include <model/filter.h>
#include <model/propertytype.h>

#include <basicGui/helptransformationwidget.h>
#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <basic/identifiers.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <memory>

namespace datamodelZriGui {

namespace {

constexpr int ProgressTab = 1;
constexpr int AcceptDelayMs = 3000;
const QColor RuleRowBackground(230, 230, 230);
const Qt::ItemFlags RowFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

QTreeWidgetItem* createRuleRow(const QString& name)
{
    auto* row = new QTreeWidgetItem({name, QString(), QString()});
    for (int column = 0; column < 3; ++column)
        row->setBackground(column, RuleRowBackground);
    row->setFlags(RowFlags);
    return row;
}

QTreeWidgetItem* createConditionRow(const model::Filter& condition)
{
    auto* row = new QTreeWidgetItem({condition.getKey().getName(),
        model::dataTypeToString(condition.getKey().getDataType()), condition.getPattern()});
    row->setFlags(RowFlags);
    return row;
}

model::Filter newCondition()
{
    return model::Filter(QString(),
        model::PropertyTypeKey(ImportZriDialog::tr("newPropertyName"), model::DataTypeUnknown),
        true);
}

} // namespace

ImportZriDialog::ImportZriDialog(domainBim::BimProject* project, datamodelZri::FactoryBase* factory,
    const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_german(QLocale::German)
    , m_project(project)
    , m_factory(factory)
    , m_fileName(fileName)
{
    m_ui.setupUi(this);
    // The German number form holds for this dialog's widgets only.
    setLocale(m_german);
    m_ui.labelUnit->hide();
    m_helpPopup = new basicGui::HelpTransformationWidget(this, Qt::Popup);

    m_ui.treeWidget->clear();
    connect(m_ui.treeWidget, &QTreeWidget::itemChanged, this, &ImportZriDialog::itemChanged);

    m_ui.labelFileName->installEventFilter(this);
    m_ui.textBrowserLog->installEventFilter(this);
    m_ui.textBrowserLog->viewport()->installEventFilter(this);
    m_ui.textBrowserLog->verticalScrollBar()->installEventFilter(this);
    m_ui.labelProgressLine->hide();
    showFileName();
    m_ui.lineEditNamespace->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[^\\*:\"\\s]+")), m_ui.lineEditNamespace));

    connect(m_ui.pushButtonOpen, &QPushButton::clicked, this, &ImportZriDialog::open);
    connect(m_ui.pushButtonCancel, &QPushButton::clicked, this, &ImportZriDialog::cancel);
    connect(m_ui.checkBoxNamespaceFromFilename, &QCheckBox::clicked, this,
        &ImportZriDialog::onFilenameAsNamespaceClicked);
    connect(m_ui.checkBoxNamespace, &QCheckBox::clicked, this,
        &ImportZriDialog::onUserDefinedNamespaceClicked);
    for (QCheckBox* box : {m_ui.checkBoxRemoveEmptyContainers, m_ui.checkBoxCreateBuildingStructure,
             m_ui.checkBoxImportOpenings, m_ui.checkBoxImportGenericObjects,
             m_ui.checkBoxKeepPolygonData})
        connect(box, &QCheckBox::clicked, this, &ImportZriDialog::updateOptions);
    for (QLineEdit* edit :
        {m_ui.lineEditDX, m_ui.lineEditDY, m_ui.lineEditDZ, m_ui.lineEditRotX, m_ui.lineEditRotY})
        connect(edit, &QLineEdit::editingFinished, this, &ImportZriDialog::updateOptions);
    connect(m_ui.toolButtonToggleTranslationMode, &QToolButton::clicked, this,
        &ImportZriDialog::toggleTranslationMode);
    connect(m_ui.toolButtonHelpTransformation, &QToolButton::clicked, this,
        &ImportZriDialog::showHelpTransformation);
    connect(m_ui.toolButtonImportRules, &QToolButton::clicked, this, &ImportZriDialog::importRules);
    connect(m_ui.toolButtonExportRules, &QToolButton::clicked, this, &ImportZriDialog::exportRules);
    connect(m_ui.toolButtonAddRule, &QToolButton::clicked, this, &ImportZriDialog::addRule);
    connect(m_ui.toolButtonRemoveRule, &QToolButton::clicked, this, &ImportZriDialog::removeRule);
    connect(m_ui.treeWidget, &QTreeWidget::itemDoubleClicked, this,
        &ImportZriDialog::itemDoubleClicked);

    initFromOptions();
    fillRuleTree();
}

ImportZriDialog::~ImportZriDialog() = default;

domainBim::ImportOptions& ImportZriDialog::options() const
{
    return m_factory->options;
}

void ImportZriDialog::importAtOnce()
{
    setModal(true);
    m_ui.pushButtonOpen->setEnabled(false);
    show();
    runImport();
}

// Progress ------------------------------------------------------------------------------------

void ImportZriDialog::clear()
{
}

void ImportZriDialog::setProgress(double fraction)
{
    m_ui.progressBar->setValue(int(fraction * 100.0));
    QCoreApplication::processEvents();
}

void ImportZriDialog::message(const QString& text)
{
    appendLog(text.toHtmlEscaped());
    QCoreApplication::processEvents();
}

void ImportZriDialog::error(const QString& text)
{
    appendLog(QStringLiteral("<font color=\"#f00\">%1</font>").arg(text.toHtmlEscaped()));
    QCoreApplication::processEvents();
}

void ImportZriDialog::status(const QString& text)
{
    m_ui.labelProgressLine->setText(text);
    QCoreApplication::processEvents();
}

void ImportZriDialog::setPrefix(const QString&)
{
}

QString ImportZriDialog::prefix() const
{
    return QString();
}

bool ImportZriDialog::isCanceled() const
{
    return m_abortRequested;
}

void ImportZriDialog::setBusy(bool)
{
}

void ImportZriDialog::appendLog(const QString& html)
{
    // One paragraph per line; the span keeps an escaped line from being taken as plain text.
    m_ui.textBrowserLog->append(QStringLiteral("<span>%1</span>").arg(html));
}

// Import --------------------------------------------------------------------------------------

void ImportZriDialog::runImport()
{
    m_importRunning = true;
    m_userInteracted = false;
    m_ui.tabWidget->setCurrentIndex(ProgressTab);
    auto driver = std::make_unique<datamodelZri::DataZri>(m_project);
    m_result.reset();
    driver->importFile(m_result, m_factory, m_fileName, this);
    driver.reset();
    m_importRunning = false;
}

void ImportZriDialog::open()
{
    m_ui.pushButtonOpen->setEnabled(false);
    updateOptions();
    runImport();
    if (m_abortRequested) {
        basicGui::information(this, tr("Import ZRI"), tr("Import aborted by user."));
        m_factory->deleteModel();
        reject();
        return;
    }
    if (m_result.code > 0)
        m_ui.pushButtonCancel->setText(tr("Close"));
    if (options().applyToAll || !m_userInteracted)
        accept();
    else
        QTimer::singleShot(AcceptDelayMs, this, &ImportZriDialog::acceptIfNoInteraction);
}

void ImportZriDialog::acceptIfNoInteraction()
{
    if (!m_userInteracted)
        accept();
    else
        m_userInteracted = false;
}

void ImportZriDialog::cancel()
{
    m_abortRequested = true;
    if (m_importRunning) {
        error(tr("Abort request by user, please wait ..."));
        return;
    }
    if (m_result.code >= 1)
        accept();
    else
        reject();
}

bool ImportZriDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Resize:
        showFileName();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        if (watched == m_ui.textBrowserLog || watched == m_ui.textBrowserLog->viewport()
            || watched == m_ui.textBrowserLog->verticalScrollBar())
            m_userInteracted = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ImportZriDialog::showFileName()
{
    basicGui::setElidedText(
        m_ui.labelFileName, QDir::toNativeSeparators(m_fileName), Qt::ElideLeft, true);
}

// Options -------------------------------------------------------------------------------------

QString ImportZriDialog::namespaceFromFileName() const
{
    return QFileInfo(m_fileName).completeBaseName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

void ImportZriDialog::setFlagsFromOptions()
{
    m_ui.checkBoxImportOpenings->setChecked(options().importOpenings);
    m_ui.checkBoxImportGenericObjects->setChecked(options().importGenericObjects);
    m_ui.checkBoxRemoveEmptyContainers->setChecked(options().removeEmptyContainers);
    m_ui.checkBoxCreateBuildingStructure->setChecked(options().createBuildingStructure);
    m_ui.checkBoxKeepPolygonData->setChecked(options().keepPolygonData);
}

void ImportZriDialog::initFromOptions()
{
    const domainBim::ImportOptions& current = options();
    m_ui.checkBoxApplyToAll->setChecked(current.applyToAll != 0);
    m_ui.checkBoxImportOpenings->setChecked(current.importOpenings);
    m_ui.checkBoxImportGenericObjects->setChecked(current.importGenericObjects);
    m_ui.checkBoxRemoveEmptyContainers->setChecked(current.removeEmptyContainers);
    m_ui.checkBoxCreateBuildingStructure->setChecked(false);
    m_ui.checkBoxKeepPolygonData->setChecked(false);

    if (current.namespaceFromFileName) {
        m_ui.lineEditNamespace->setText(namespaceFromFileName());
        m_ui.lineEditNamespace->setEnabled(false);
        m_ui.checkBoxNamespaceFromFilename->setChecked(true);
        m_ui.checkBoxNamespace->setChecked(false);
    } else if (!current.nameSpace.isEmpty()) {
        m_ui.lineEditNamespace->setText(current.nameSpace);
        m_ui.lineEditNamespace->setEnabled(true);
        m_ui.checkBoxNamespace->setChecked(true);
        m_ui.checkBoxNamespaceFromFilename->setChecked(false);
    }
    updateTransformationFields(tr("Move by dX/dY/dZ"));
}

void ImportZriDialog::updateTransformationFields(const QString& moveByLabel)
{
    const domainBim::ImportOptions& current = options();
    const auto show = [this](QLineEdit* edit, double value) {
        edit->setText(m_german.toString(value, 'f', 6));
    };
    // Adding to 0.0 keeps a zero offset from showing as -0.
    const double sign = m_translationToOrigin ? 1.0 : -1.0;
    show(m_ui.lineEditDX, 0.0 + sign * current.offset.x);
    show(m_ui.lineEditDY, 0.0 + sign * current.offset.y);
    show(m_ui.lineEditDZ, 0.0 + sign * current.offset.z);
    if (m_translationToOrigin) {
        m_ui.labelMoveRefPoint->setText(tr("(X/Y/Z) to Origin"));
        m_ui.lineEditDX->setToolTip(tr("Reference Point X-Coordinate"));
        m_ui.lineEditDY->setToolTip(tr("Reference Point Y-Coordinate"));
        m_ui.lineEditDZ->setToolTip(tr("Reference Point Z-Coordinate"));
        m_helpPopup->setPage(0);
    } else {
        m_ui.labelMoveRefPoint->setText(moveByLabel);
        m_ui.lineEditDX->setToolTip(tr("Translation dX"));
        m_ui.lineEditDY->setToolTip(tr("Translation dY"));
        m_ui.lineEditDZ->setToolTip(tr("Translation dZ"));
        m_helpPopup->setPage(1);
    }
    show(m_ui.lineEditRotX, current.rotationPoint.x);
    show(m_ui.lineEditRotY, current.rotationPoint.y);
    m_ui.doubleSpinBoxRotation->setValue(current.rotationAngle);
}

void ImportZriDialog::updateOptions()
{
    domainBim::ImportOptions& current = options();
    current.applyToAll = m_ui.checkBoxApplyToAll->isChecked() ? 1 : 0;

    // German form first, then a decimal point; anything else is 0.
    const auto read = [this](const QLineEdit* edit) {
        bool ok = false;
        double value = m_german.toDouble(edit->text(), &ok);
        if (!ok)
            value = QLocale::c().toDouble(edit->text(), &ok);
        return ok && std::isfinite(value) ? value : 0.0;
    };
    const double sign = m_translationToOrigin ? 1.0 : -1.0;
    current.offset = geometry3D::Point(0.0 + sign * read(m_ui.lineEditDX),
        0.0 + sign * read(m_ui.lineEditDY), 0.0 + sign * read(m_ui.lineEditDZ));
    current.rotationPoint
        = geometry3D::Point(read(m_ui.lineEditRotX), read(m_ui.lineEditRotY), 0.0);
    current.setRotationAngle(m_ui.doubleSpinBoxRotation->value());
    updateTransformationFields(tr("Move by dX/dY/dZ"));

    current.importOpenings = m_ui.checkBoxImportOpenings->isChecked();
    current.importGenericObjects = m_ui.checkBoxImportGenericObjects->isChecked();
    current.removeEmptyContainers = m_ui.checkBoxRemoveEmptyContainers->isChecked();
    current.createBuildingStructure = m_ui.checkBoxCreateBuildingStructure->isChecked();
    current.keepPolygonData = m_ui.checkBoxKeepPolygonData->isChecked();

    current.namespaceFromFileName = m_ui.checkBoxNamespaceFromFilename->isChecked();
    if (m_ui.checkBoxNamespace->isChecked()) {
        m_ui.lineEditNamespace->setEnabled(true);
        current.nameSpace = m_ui.lineEditNamespace->text();
    } else {
        m_ui.lineEditNamespace->setEnabled(false);
        current.nameSpace = current.namespaceFromFileName ? namespaceFromFileName() : QString();
    }
}

void ImportZriDialog::toggleTranslationMode()
{
    m_translationToOrigin = !m_translationToOrigin;
    updateTransformationFields(tr("Move by dX/dY/dZ"));
}

void ImportZriDialog::showHelpTransformation()
{
    m_helpPopup->move(m_ui.toolButtonHelpTransformation->mapToGlobal(QPoint(-20, 10)));
    m_helpPopup->show();
}

void ImportZriDialog::onFilenameAsNamespaceClicked()
{
    if (m_ui.checkBoxNamespaceFromFilename->isChecked()) {
        m_ui.lineEditNamespace->setEnabled(false);
        m_ui.checkBoxNamespace->setChecked(false);
    }
    updateOptions();
}

void ImportZriDialog::onUserDefinedNamespaceClicked()
{
    if (m_ui.checkBoxNamespace->isChecked())
        m_ui.checkBoxNamespaceFromFilename->setChecked(false);
    updateOptions();
}

// Import rules --------------------------------------------------------------------------------

void ImportZriDialog::fillRuleTree()
{
    m_ui.treeWidget->clear();
    for (const model::FilterBookmark& rule : options().filterBookmarks) {
        QTreeWidgetItem* ruleRow = createRuleRow(rule.getName());
        for (const model::Filter& condition : rule.getFilters())
            ruleRow->addChild(createConditionRow(condition));
        m_ui.treeWidget->addTopLevelItem(ruleRow);
    }
}

int ImportZriDialog::ruleIndex(QTreeWidgetItem* item) const
{
    QTreeWidgetItem* ruleRow = item->parent() ? item->parent() : item;
    return m_ui.treeWidget->indexOfTopLevelItem(ruleRow);
}

int ImportZriDialog::conditionIndex(QTreeWidgetItem* item) const
{
    return item->parent() ? item->parent()->indexOfChild(item) : -1;
}

void ImportZriDialog::itemChanged(QTreeWidgetItem* item, int column)
{
    qDebug() << "ImportZriDialog::itemChanged";
    if (m_addingRule)
        return;
    const int rule = ruleIndex(item);
    if (rule < 0 || rule >= options().filterBookmarks.size())
        return;
    const int condition = conditionIndex(item);
    if (condition < 0) {
        if (column != 0)
            return;
        model::FilterBookmark renamed = options().filterBookmarks.at(rule);
        renamed.setName(item->text(0));
        options().setImportRule(rule, renamed);
        return;
    }
    const QList<model::Filter>& conditions = options().filterBookmarks.at(rule).getFilters();
    if (condition >= conditions.size())
        return;
    model::Filter changed = conditions.at(condition);
    const model::PropertyTypeKey& key = changed.getKey();
    switch (column) {
    case 0:
        changed.setKey(model::PropertyTypeKey(item->text(0), key.getDataType()));
        break;
    case 1:
        changed.setKey(
            model::PropertyTypeKey(key.getName(), model::stringToDataType(item->text(1))));
        break;
    case 2:
        changed.setPattern(item->text(2));
        break;
    default:
        return;
    }
    options().setImportRuleCondition(rule, condition, changed);
}

void ImportZriDialog::itemDoubleClicked(QTreeWidgetItem* item, int column)
{
    qDebug() << "ImportZriDialog::itemDoubleClicked";
    // A rule is edited in its name only, a condition in all its columns.
    const bool editable = item->parent() || column == 0;
    item->setFlags(
        editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

void ImportZriDialog::addRule()
{
    const QList<QTreeWidgetItem*> selection = m_ui.treeWidget->selectedItems();
    if (selection.isEmpty()) {
        m_addingRule = true;
        model::FilterBookmark rule(basic::createId(), tr("newFilter"), 0);
        rule.addFilter(newCondition());
        options().filterBookmarks.append(rule);
        QTreeWidgetItem* ruleRow = createRuleRow(rule.getName());
        ruleRow->addChild(createConditionRow(rule.getFilters().constFirst()));
        m_ui.treeWidget->addTopLevelItem(ruleRow);
        ruleRow->setExpanded(true);
        m_addingRule = false;
        return;
    }
    for (QTreeWidgetItem* row : selection) {
        if (row->parent())
            continue;
        const model::Filter condition = newCondition();
        if (options().addImportRuleCondition(ruleIndex(row), condition))
            row->addChild(createConditionRow(condition));
    }
}

void ImportZriDialog::removeRule()
{
    // A condition row whose rule row is selected too goes with its rule: it is never handled
    // on its own, so no row is touched after it was deleted.
    const QList<QTreeWidgetItem*> selection = m_ui.treeWidget->selectedItems();
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItem* row : selection)
        if (!row->parent() || !selection.contains(row->parent()))
            rows.append(row);
    for (QTreeWidgetItem* row : rows) {
        const int rule = ruleIndex(row);
        const int condition = conditionIndex(row);
        if (condition >= 0)
            options().removeImportRuleCondition(rule, condition);
        else if (rule >= 0 && rule < options().filterBookmarks.size())
            options().filterBookmarks.removeAt(rule);
        delete row;
    }
}

void ImportZriDialog::importRules()
{
    m_ui.treeWidget->clear();
    const QString fileName = basicGui::prompts().openFileName(
        nullptr, tr("Open Import Rules"), m_lastRuleFolder, tr("ZRI Import Rules (*.zrr);;"));
    if (!fileName.isEmpty()) {
        m_lastRuleFolder = QFileInfo(fileName).absolutePath();
        const basic::ErrorCode read = options().readImportRules(fileName);
        if (read.failed())
            basicGui::warning(this, tr("Import ZRI"), read.text);
    }
    setFlagsFromOptions();
    updateTransformationFields(tr("Move dX/dY/dZ"));
    fillRuleTree();
}

void ImportZriDialog::exportRules()
{
    const QString fileName = basicGui::prompts().saveFileName(
        nullptr, tr("Save Import Rules"), QDir::rootPath(), tr("ZRI Import Rules (*.zrr);;"));
    if (fileName.isEmpty())
        return;
    updateOptions();
    const basic::ErrorCode written = options().writeImportRules(fileName);
    if (written.failed())
        basicGui::warning(this, tr("Import ZRI"), written.text);
}

// Launcher ------------------------------------------------------------------------------------

int showImportDialog(basic::ErrorCode& result, domainBim::BimProject* project,
    datamodelZri::FactoryBase* factory, const QString& fileName)
{
    auto dialog = std::make_unique<ImportZriDialog>(project, factory, fileName);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    int answer = 1;
    if (factory->options.applyToAll)
        dialog->importAtOnce();
    else
        answer = basicGui::prompts().runDialog(dialog.get());
    result = dialog->importResult();
    return answer;
}

} // namespace datamodelZriGui
