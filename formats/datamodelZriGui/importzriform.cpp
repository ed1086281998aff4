#include "importzriform.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace datamodelZriGui {

namespace {

QFrame* createLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QCheckBox* createCheckBox(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip = QString())
{
    auto* box = named(new QCheckBox(text, parent), name);
    box->setToolTip(toolTip);
    return box;
}

QLineEdit* createNumberEdit(QWidget* parent, const char* name, const QString& toolTip)
{
    auto* edit = named(new QLineEdit(QStringLiteral("0.0"), parent), name);
    edit->setToolTip(toolTip);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

QToolButton* createToolButton(
    QWidget* parent, const char* name, const QString& text, const QString& toolTip)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

} // namespace

void ImportZriForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import ZRI file"));
    dialog->resize(749, 801);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog));

    tabWidget = named(new QTabWidget(dialog), "tabWidget");
    tabWidget->addTab(createFilterTab(), tr("Filter"));
    tabWidget->addTab(createProgressTab(), tr("Progress"));
    tabWidget->setCurrentIndex(0);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    body->addWidget(tabWidget);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog));
}

QWidget* ImportZriForm::createHeader(QDialog* dialog)
{
    auto* header = named(new QFrame(dialog), "frameHeader");
    header->setMinimumHeight(64);
    header->setStyleSheet(
        QStringLiteral("QFrame#frameHeader { background-color: white; border: none;"
                       " border-bottom: 1px solid #cccccc; }"
                       " QLabel { background: transparent; border: none; }"));
    auto* row = new QHBoxLayout(header);
    auto* texts = new QVBoxLayout;
    auto* title = named(new QLabel(tr("Import ZRI file ..."), header), "labelTitle");
    texts->addWidget(title);
    labelFileName = named(new QLabel(header), "labelFileName");
    QFont bold = labelFileName->font();
    bold.setBold(true);
    labelFileName->setFont(bold);
    labelFileName->setMinimumWidth(1);
    texts->addWidget(labelFileName);
    row->addLayout(texts, 1);
    auto* icon = named(new QLabel(header), "labelIcon");
    icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_FileIcon).pixmap(48, 48));
    row->addWidget(icon);
    return header;
}

QWidget* ImportZriForm::createFilterTab()
{
    auto* tab = named(new QWidget, "tabIgnoreObjects");
    auto* column = new QVBoxLayout(tab);
    addObjectFlags(tab, column);
    column->addWidget(createLine(tab));
    addNamespaceGroup(tab, column);
    column->addWidget(createLine(tab));
    addTransformationGroup(tab, column);
    addRuleGroup(tab, column);
    return tab;
}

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

void ImportZriForm::addNamespaceGroup(QWidget* tab, QVBoxLayout* column)
{
    checkBoxNamespace = createCheckBox(tab, "checkBoxNamespace", tr("Use user-defined Namespace"),
        tr("Prepend namespace to element IDs. Will be valid for ALL files if option 'Apply to "
           "all' is checked!"));
    checkBoxNamespaceFromFilename
        = createCheckBox(tab, "checkBoxNamespaceFromFilename", tr("Use Filename as Namespace"),
            tr("Prepend namespace to element IDs. Blanks will be replaced by underscores!"));
    lineEditNamespace = named(new QLineEdit(tab), "lineEditNamespace");
    lineEditNamespace->setEnabled(false);
    auto* grid = new QGridLayout;
    grid->addWidget(checkBoxNamespace, 0, 0);
    grid->addWidget(checkBoxNamespaceFromFilename, 0, 1);
    grid->addWidget(new QLabel(tr("Namespace:"), tab), 1, 0);
    grid->addWidget(lineEditNamespace, 1, 1);
    column->addLayout(grid);
}

void ImportZriForm::addTransformationGroup(QWidget* tab, QVBoxLayout* column)
{
    labelMoveRefPoint = named(new QLabel(tr("Move by dX/dY/dZ"), tab), "labelMoveRefPoint");
    labelUnit = named(new QLabel(QStringLiteral("..."), tab), "labelUnit");
    labelUnit->setToolTip(tr("Unit"));
    toolButtonToggleTranslationMode = createToolButton(
        tab, "toolButtonToggleTranslationMode", QString(), tr("Toggle Translation Mode"));
    toolButtonToggleTranslationMode->setIcon(tab->style()->standardIcon(QStyle::SP_BrowserReload));
    toolButtonHelpTransformation = createToolButton(
        tab, "toolButtonHelpTransformation", QStringLiteral("..."), tr("Show Description"));
    lineEditDX = createNumberEdit(tab, "lineEditDX", tr("Translation dX"));
    lineEditDY = createNumberEdit(tab, "lineEditDY", tr("Translation dY"));
    lineEditDZ = createNumberEdit(tab, "lineEditDZ", tr("Translation dZ"));
    lineEditRotX = createNumberEdit(tab, "lineEditRotX", tr("Rotation Point X-Coordinate"));
    lineEditRotY = createNumberEdit(tab, "lineEditRotY", tr("Rotation Point Y-Coordinate"));
    doubleSpinBoxRotation = named(new QDoubleSpinBox(tab), "doubleSpinBoxRotation");
    doubleSpinBoxRotation->setSuffix(QStringLiteral(" \u00b0"));
    doubleSpinBoxRotation->setDecimals(4);
    doubleSpinBoxRotation->setRange(-360.0, 360.0);
    doubleSpinBoxRotation->setToolTip(tr("Rotation around Z-Axis"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Translation and Rotation:"), tab), 0, 0, 1, 4);
    auto* mode = new QHBoxLayout;
    mode->addWidget(labelMoveRefPoint, 1);
    mode->addWidget(toolButtonToggleTranslationMode);
    mode->addWidget(toolButtonHelpTransformation);
    grid->addLayout(mode, 1, 0);
    grid->addWidget(lineEditDX, 1, 1);
    grid->addWidget(lineEditDY, 1, 2);
    grid->addWidget(lineEditDZ, 1, 3);
    grid->addWidget(labelUnit, 1, 4);
    grid->addWidget(new QLabel(tr("Rotation Point (X/Y)"), tab), 2, 0);
    grid->addWidget(lineEditRotX, 2, 1);
    grid->addWidget(lineEditRotY, 2, 2);
    grid->addWidget(new QLabel(tr("Rotation Angle"), tab), 3, 0);
    grid->addWidget(doubleSpinBoxRotation, 3, 1);
    column->addLayout(grid);
}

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
    treeWidget->setHeaderLabels({tr("Property Name"), tr("Datatype"), tr("Pattern")});
    treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    treeWidget->setIndentation(15);
    treeWidget->setItemsExpandable(true);

    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(tr("Ignore Objects:"), tab), 1);
    title->addWidget(toolButtonImportRules);
    title->addWidget(toolButtonExportRules);
    column->addLayout(title);
    column->addWidget(treeWidget, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(toolButtonAddRule);
    buttons->addWidget(toolButtonRemoveRule);
    column->addLayout(buttons);
}

QWidget* ImportZriForm::createProgressTab()
{
    auto* tab = named(new QWidget, "tab");
    auto* column = new QVBoxLayout(tab);
    textBrowserLog = named(new QTextBrowser(tab), "textBrowserLog");
    textBrowserLog->setReadOnly(true);
    column->addWidget(textBrowserLog, 1);
    labelProgressLine = named(new QLabel(tab), "labelProgressLine");
    column->addWidget(labelProgressLine);
    progressBar = named(new QProgressBar(tab), "progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    column->addWidget(progressBar);
    return tab;
}

QWidget* ImportZriForm::createButtonRow(QDialog* dialog)
{
    auto* footer = new QWidget(dialog);
    auto* row = new QHBoxLayout(footer);
    checkBoxApplyToAll = createCheckBox(footer, "checkBoxApplyToAll", tr("Apply to All"));
    pushButtonOpen = named(new QPushButton(tr("Open"), footer), "pushButtonOpen");
    pushButtonCancel = named(new QPushButton(tr("Cancel"), footer), "pushButtonCancel");
    // Return confirms a number field; it never starts the import or closes the dialog.
    pushButtonOpen->setAutoDefault(false);
    pushButtonCancel->setAutoDefault(false);
    row->addWidget(checkBoxApplyToAll);
    row->addStretch(1);
    row->addWidget(pushButtonOpen);
    row->addWidget(pushButtonCancel);
    return footer;
}

} // namespace datamodelZriGui
