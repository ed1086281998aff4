/*
 * Lays out the zrixml import form as two tab pages between the shared header and button row: one
 * for flags, namespace, transformation and rules, one for the log and progress. setupUi builds the
 * pages through the create functions, which fill the widget pointers as they go, so the pointers
 * may be used only after it has run. Connecting the widgets and loading their values is left to
 * ImportZriDialog.
 */
#include "importzriform.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace datamodelZriGui {

void ImportZriForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import ZRI file"));
    dialog->resize(749, 801);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import ZRI file ...")));

    tabWidget = named(new QTabWidget(dialog), "tabWidget");
    // The order of the two pages is fixed by ImportZriDialog::showLog, which switches to the
    // progress page by its index.
    tabWidget->addTab(createFilterTab(), tr("Filter"));
    tabWidget->addTab(createProgressTab(), tr("Progress"));
    tabWidget->setCurrentIndex(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    body->addWidget(tabWidget);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to All")));
}

QWidget* ImportZriForm::createFilterTab()
{
    // Created without a parent; addTab in setupUi makes the page a child of the tab widget, which
    // then deletes it.
    auto* tab = named(new QWidget, "tabIgnoreObjects");
    auto* column = new QVBoxLayout(tab);
    addObjectFlags(tab, column);
    column->addWidget(createLine(tab));
    addNamespaceGroup(tab, column);
    column->addWidget(createLine(tab));
    QGridLayout* transformation = addTransformationGroup(tab, column);
    labelUnit = named(new QLabel(QStringLiteral("..."), tab), "labelUnit");
    labelUnit->setToolTip(tr("Unit"));
    // Row 1 holds the translation fields in columns 1 to 3, so column 4 is the free cell right
    // after dZ.
    transformation->addWidget(labelUnit, 1, 4);
    addRuleGroup(tab, column);
    return tab;
}

// Creates the five object flags unticked; their starting values come from the dialog's
// constructor.
void ImportZriForm::addObjectFlags(QWidget* tab, QVBoxLayout* column)
{
    checkBoxRemoveEmptyContainers
        = createCheckBox(tab, "checkBoxRemoveEmptyContainers", tr("Remove Empty Containers"));
    checkBoxCreateBuildingStructure = createCheckBox(tab, "checkBoxCreateBuildingStructure",
        tr("Create Building Structure"),
        tr("Create building structure if zrixml file contains topology section with href data"));
    checkBoxImportOpenings = createCheckBox(tab, "checkBoxImportOpenings", tr("Import Openings"));
    checkBoxImportGenericObjects
        = createCheckBox(tab, "checkBoxImportGenericObjects", tr("Import Generic Objects"));
    checkBoxKeepPolygonData = createCheckBox(tab, "checkBoxKeepPolygonData",
        tr("Keep Polygon Data"), tr("Check this option when zrixml file is used with iTWO"));
    auto* grid = new QGridLayout;
    grid->addWidget(checkBoxRemoveEmptyContainers, 0, 0);
    grid->addWidget(checkBoxCreateBuildingStructure, 0, 1);
    grid->addWidget(checkBoxImportOpenings, 1, 0);
    grid->addWidget(checkBoxImportGenericObjects, 1, 1);
    grid->addWidget(checkBoxKeepPolygonData, 2, 0);
    column->addLayout(grid);
}

// Builds the rule list under a title line that carries the file buttons, with the add and remove
// buttons below it.
void ImportZriForm::addRuleGroup(QWidget* tab, QVBoxLayout* column)
{
    toolButtonImportRules = createToolButton(tab, "toolButtonImportRules", QStringLiteral("..."),
        tr("Import Options and Rules from File"));
    toolButtonExportRules = createToolButton(tab, "toolButtonExportRules", QStringLiteral("..."),
        tr("Export Options and Rules to File"));
    toolButtonAddRule
        = createToolButton(tab, "toolButtonAddRule", QStringLiteral("+"), tr("Add Filter Rule"));
    toolButtonRemoveRule = createToolButton(
        tab, "toolButtonRemoveRule", QStringLiteral("-"), tr("Remove Selected Filter Rules"));

    treeWidget = named(new QTreeWidget(tab), "treeWidget");
    // These headers name the columns that createConditionRow fills and itemChanged reads by
    // number, so the three must change together.
    treeWidget->setHeaderLabels({tr("Property Name"), tr("Datatype"), tr("Pattern")});
    // Several rows can be selected at once, which addRule and removeRule are written for. The
    // default would allow a single row.
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeWidget->setIndentation(15);
    treeWidget->setItemsExpandable(true);

    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(tr("Ignore Objects:"), tab), 1);
    title->addWidget(toolButtonImportRules);
    title->addWidget(toolButtonExportRules);
    column->addLayout(title);
    // The tree takes the spare height of the page; the groups above it keep theirs.
    column->addWidget(treeWidget, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(toolButtonAddRule);
    buttons->addWidget(toolButtonRemoveRule);
    column->addLayout(buttons);
}

// Puts the log on a page of its own, with the status line and progress bar below it.
QWidget* ImportZriForm::createProgressTab()
{
    auto* tab = named(new QWidget, "tab");
    auto* column = new QVBoxLayout(tab);
    // The widgets must exist before the lines below can place them; the page becomes their parent.
    createLogWidgets(tab);
    column->addWidget(textBrowserLog, 1);
    column->addWidget(labelProgressLine);
    column->addWidget(progressBar);
    return tab;
}

} // namespace datamodelZriGui
