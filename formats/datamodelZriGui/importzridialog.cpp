/*
 * Lets the user set flags and import rules for one zrixml file and then runs the import. The rule
 * tree mirrors options().filterBookmarks by position: the n-th top-level row is the n-th rule, and
 * its children are that rule's conditions in the same order. Rows carry no identifier, so each
 * change must be made to both the list and the tree, or later edits reach the wrong rule. Edits in
 * the tree are written to the options at once, whereas the check boxes are copied by
 * readObjectFlags.
 */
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

// Index of the progress page; it has to match the order of the addTab calls in
// ImportZriForm::setupUi, where Filter is 0 and Progress is 1.
constexpr int ProgressTab = 1;
const QColor RuleRowBackground(230, 230, 230);
// Every row starts out editable; itemDoubleClicked narrows this for rule rows, depending on the
// column.
const Qt::ItemFlags RowFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

// The row belongs to no tree yet: the caller must insert it, and the tree then owns it. Only the
// name column has text, the grey background sets rules apart from their conditions.
QTreeWidgetItem* createRuleRow(const QString& name)
{
    auto* row = new QTreeWidgetItem({name, QString(), QString()});
    for (int column = 0; column < 3; ++column)
        row->setBackground(column, RuleRowBackground);
    row->setFlags(RowFlags);
    return row;
}

// The columns are name, data type and pattern; the switch in itemChanged relies on this order.
QTreeWidgetItem* createConditionRow(const model::Filter& condition)
{
    auto* row = new QTreeWidgetItem({condition.getKey().getName(),
        model::dataTypeToString(condition.getKey().getDataType()), condition.getPattern()});
    row->setFlags(RowFlags);
    return row;
}

// A placeholder for the user to overwrite in the tree, with the data type still unknown. The text
// goes through ImportZriDialog::tr because a free function has no tr() of its own.
model::Filter newCondition()
{
    return model::Filter(QString(),
        model::PropertyTypeKey(ImportZriDialog::tr("newPropertyName"), model::DataTypeUnknown),
        true);
}

} // namespace

ImportZriDialog::ImportZriDialog(domainBim::BimProject* project, datamodelZri::FactoryBase* factory,
    const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import ZRI"), parent, flags)
    , m_project(project)
{
    m_ui.setupUi(this);
    // The form places this label beside the dZ field; this dialog does not show it.
    m_ui.labelUnit->hide();
    m_ui.treeWidget->clear();
    connect(m_ui.treeWidget, &QTreeWidget::itemChanged, this, &ImportZriDialog::itemChanged);
    setUpForm(&m_ui);

    // clicked is sent for the user's clicks but not for setChecked. Loading options into the boxes
    // therefore does not run updateOptions halfway through, when some boxes still show old values.
    for (QCheckBox* box : {m_ui.checkBoxRemoveEmptyContainers, m_ui.checkBoxCreateBuildingStructure,
             m_ui.checkBoxImportOpenings, m_ui.checkBoxImportGenericObjects,
             m_ui.checkBoxKeepPolygonData})
        connect(box, &QCheckBox::clicked, this, &ImportZriDialog::updateOptions);
    connect(m_ui.toolButtonImportRules, &QToolButton::clicked, this, &ImportZriDialog::importRules);
    connect(m_ui.toolButtonExportRules, &QToolButton::clicked, this, &ImportZriDialog::exportRules);
    connect(m_ui.toolButtonAddRule, &QToolButton::clicked, this, &ImportZriDialog::addRule);
    connect(m_ui.toolButtonRemoveRule, &QToolButton::clicked, this, &ImportZriDialog::removeRule);
    connect(m_ui.treeWidget, &QTreeWidget::itemDoubleClicked, this,
        &ImportZriDialog::itemDoubleClicked);

    const domainBim::ImportOptions& current = options();
    m_ui.checkBoxImportOpenings->setChecked(current.importOpenings);
    m_ui.checkBoxImportGenericObjects->setChecked(current.importGenericObjects);
    m_ui.checkBoxRemoveEmptyContainers->setChecked(current.removeEmptyContainers);
    // These two start unticked whatever the options hold; the three above follow the options.
    // After importRules, setFlagsFromOptions sets all five from the options.
    m_ui.checkBoxCreateBuildingStructure->setChecked(false);
    m_ui.checkBoxKeepPolygonData->setChecked(false);
    initFromOptions();
    fillRuleTree();
}

ImportZriDialog::~ImportZriDialog() = default;

// Import --------------------------------------------------------------------------------------

void ImportZriDialog::showLog()
{
    m_ui.tabWidget->setCurrentIndex(ProgressTab);
}

void ImportZriDialog::importFile(basic::ErrorCode& result)
{
    auto driver = std::make_unique<datamodelZri::DataZri>(m_project);
    driver->importFile(result, factory(), fileName(), this);
}

// Options -------------------------------------------------------------------------------------

void ImportZriDialog::setFlagsFromOptions()
{
    m_ui.checkBoxImportOpenings->setChecked(options().importOpenings);
    m_ui.checkBoxImportGenericObjects->setChecked(options().importGenericObjects);
    m_ui.checkBoxRemoveEmptyContainers->setChecked(options().removeEmptyContainers);
    m_ui.checkBoxCreateBuildingStructure->setChecked(options().createBuildingStructure);
    m_ui.checkBoxKeepPolygonData->setChecked(options().keepPolygonData);
}

// The counterpart of setFlagsFromOptions. A new flag needs a line in both, or it would be shown
// without being stored, or stored without being shown.
void ImportZriDialog::readObjectFlags(domainBim::ImportOptions& current)
{
    current.importOpenings = m_ui.checkBoxImportOpenings->isChecked();
    current.importGenericObjects = m_ui.checkBoxImportGenericObjects->isChecked();
    current.removeEmptyContainers = m_ui.checkBoxRemoveEmptyContainers->isChecked();
    current.createBuildingStructure = m_ui.checkBoxCreateBuildingStructure->isChecked();
    current.keepPolygonData = m_ui.checkBoxKeepPolygonData->isChecked();
}

// Import rules --------------------------------------------------------------------------------

void ImportZriDialog::fillRuleTree()
{
    // Deletes all rows, so no row pointer may be kept across a call.
    m_ui.treeWidget->clear();
    for (const model::FilterBookmark& rule : options().filterBookmarks) {
        QTreeWidgetItem* ruleRow = createRuleRow(rule.getName());
        for (const model::Filter& condition : rule.getFilters())
            ruleRow->addChild(createConditionRow(condition));
        // The row goes in only when it is complete. Changing the text of a row already in the tree
        // would send itemChanged and write the value back to the options.
        m_ui.treeWidget->addTopLevelItem(ruleRow);
    }
}

// Takes any row of the two-level tree, which must not be null. For the second condition of the
// third rule it climbs to the parent and gives 2, while conditionIndex gives 1; for the rule row
// itself the results are 2 and -1.
int ImportZriDialog::ruleIndex(QTreeWidgetItem* item) const
{
    QTreeWidgetItem* ruleRow = item->parent() ? item->parent() : item;
    return m_ui.treeWidget->indexOfTopLevelItem(ruleRow);
}

int ImportZriDialog::conditionIndex(QTreeWidgetItem* item) const
{
    return item->parent() ? item->parent()->indexOfChild(item) : -1;
}

// Writes an edited cell back to the options. The row's position selects the rule and condition,
// and the column selects the part to change; positions with no entry in the options are ignored.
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
        // The entry is copied, changed and handed back through the setter, as are the conditions
        // further down.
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
    // Name and data type together form one key, which is replaced as a whole. The part that was
    // not edited is taken from the old key: a new name in column 0 keeps the data type, and a new
    // type in column 1 keeps the name.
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
    // The flag holds for the whole row, not for one cell, so it is set anew on each double click.
    // On a rule row, a double click in column 2 takes it away and the next one in column 0 gives
    // it back. The view sends this signal before it tries to open an editor, so the flag already
    // counts for the same click.
    item->setFlags(
        editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// With nothing selected, appends a new rule holding one placeholder condition. Otherwise each
// selected rule gets one more condition; selected condition rows are skipped, so a selection of
// conditions alone adds nothing.
void ImportZriDialog::addRule()
{
    const QList<QTreeWidgetItem*> selection = m_ui.treeWidget->selectedItems();
    if (selection.isEmpty()) {
        // While this is set, itemChanged returns at once and does not write the rows being built
        // back to the options.
        m_addingRule = true;
        model::FilterBookmark rule(basic::createId(), tr("newFilter"), 0);
        rule.addFilter(newCondition());
        // The rule is appended to the list and its row to the end of the tree, so both get the
        // same index.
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
        // The row is added only if the options took the condition; otherwise the tree would have a
        // child without a counterpart.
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
    // The indices are looked up afresh for each row, because every removal shifts those behind it.
    // With rules 0 and 1 selected, the first pass removes index 0, and the second rule is then
    // found at index 0 as well.
    for (QTreeWidgetItem* row : rows) {
        const int rule = ruleIndex(row);
        const int condition = conditionIndex(row);
        if (condition >= 0)
            options().removeImportRuleCondition(rule, condition);
        else if (rule >= 0 && rule < options().filterBookmarks.size())
            options().filterBookmarks.removeAt(rule);
        // Deleting the item also takes it out of the tree, together with its children. It comes
        // last because the index lookups need the row in place.
        delete row;
    }
}

void ImportZriDialog::importRules()
{
    // The tree is emptied before the user picks a file. If the choice is cancelled, the options
    // stay as they were and fillRuleTree at the end brings the same rules back.
    m_ui.treeWidget->clear();
    const QString fileName = basicGui::prompts().openFileName(
        nullptr, tr("Open Import Rules"), m_lastRuleFolder, tr("ZRI Import Rules (*.zrr);;"));
    if (!fileName.isEmpty()) {
        // Kept in the dialog object, so the folder is offered again only as long as this dialog
        // exists.
        m_lastRuleFolder = QFileInfo(fileName).absolutePath();
        // A file read whole may still bring a warning.
        const basic::ErrorCode read = options().readImportRules(fileName);
        if (!read.text.isEmpty())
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
    // Comes after the cancel check and before the write, so that the file is written from updated
    // options and cancelling leaves them untouched.
    updateOptions();
    const basic::ErrorCode written = options().writeImportRules(fileName);
    if (written.failed())
        basicGui::warning(this, tr("Import ZRI"), written.text);
}

// Launcher ------------------------------------------------------------------------------------

int showImportDialog(basic::ErrorCode& result, domainBim::BimProject* project,
    datamodelZri::FactoryBase* factory, const QString& fileName)
{
    // The dialog and its widgets end with this call; what carries over to the next file of a batch
    // is the factory's options.
    ImportZriDialog dialog(project, factory, fileName);
    return runImportDialog(dialog, factory->options.applyToAll != 0, result);
}

} // namespace datamodelZriGui
