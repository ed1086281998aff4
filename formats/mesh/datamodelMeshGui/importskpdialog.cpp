/*
 * Builds the SketchUp import dialog in code, moves its settings between the widgets and the
 * factory's options, and runs the model builder. The form only makes the widgets and gives some of
 * them a first state; the dialog's constructor then loads the stored options over it. On import,
 * readObjectFlags carries the choices back to the options, and importFile hands the factory to the
 * builder with the dialog as progress sink. The builder's status travels in a basic::ErrorCode out
 * to execImportDialog.
 */
#include "importskpdialog.h"

#include <datamodelSKP/dataskp.h>
#include <datamodelSKP/factory.h>

#include <basic/unitcatalog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelSKPGui {

namespace {

// The style sheet is what makes the shared separator dotted; the caller places the returned line
// in a layout.
QFrame* dottedLine(QWidget* parent)
{
    QFrame* line = datamodelZriGui::createLine(parent);
    line->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
    return line;
}

} // namespace

// Fills an empty dialog: header on top, tabs, log and progress in the middle, the button row at
// the bottom. The form's own member pointers are null until this has run, so it has to be called
// before they are used.
void ImportSkpForm::setupUi(QDialog* dialog)
{
    using datamodelZriGui::createCheckBox;
    using datamodelZriGui::named;
    dialog->setWindowTitle(tr("SketchUp Import"));
    dialog->resize(749, 749);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import SKP file ...")));
    showFormatPicture(dialog, QStringLiteral(":/datamodelSKP/Resources/fileformatSKP.png"));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    tabWidget = named(new QTabWidget(dialog), "tabWidget");

    auto* importTab = new QWidget(tabWidget);
    auto* importColumn = new QVBoxLayout(importTab);
    checkBoxImportHiddenLayers = createCheckBox(importTab, "checkBoxImportHiddenLayers",
        tr("Import hidden Layers"), tr("Import objects on invisible layers too"));
    checkBoxGroupByLayer = createCheckBox(importTab, "checkBoxGroupByLayer", tr("Group by Layers"),
        tr("Automatically create Container from Layers and store all belonging objects there"));
    checkBoxGroupByLayer->setEnabled(false);
    checkBoxImportTextures
        = createCheckBox(importTab, "checkBoxImportTextures", tr("Import Textures"));
    importColumn->addWidget(checkBoxImportHiddenLayers);
    importColumn->addWidget(checkBoxGroupByLayer);
    importColumn->addWidget(checkBoxImportTextures);
    importColumn->addWidget(dottedLine(importTab));
    // The two shared groups are handed this column to add themselves to, so the order of the calls
    // is the order on screen.
    addNamespaceGroup(importTab, importColumn);
    importColumn->addWidget(dottedLine(importTab));
    addTransformationGroup(importTab, importColumn);
    importColumn->addStretch(1);
    tabWidget->addTab(importTab, tr("Import Options"));

    auto* postTab = new QWidget(tabWidget);
    auto* grid = new QGridLayout(postTab);
    checkBoxRemoveEmptyContainers = createCheckBox(postTab, "checkBoxRemoveEmptyContainers",
        tr("Remove empty containers"), tr("Remove containers from model which are empty"));
    checkBoxRemoveEmptyContainers->setChecked(true);
    checkBoxCreateBackSides
        = createCheckBox(postTab, "checkBoxCreateBackSides", tr("Create back sides"),
            tr("Create back sides of objects with different front and back materials"));
    // Greyed out for the user, yet the constructor loads it and readObjectFlags writes it back, so
    // a stored value passes through unchanged. The same holds for flattening below.
    checkBoxCreateBackSides->setEnabled(false);
    checkBoxReplaceComposites = createCheckBox(
        postTab, "checkBoxReplaceComposites", tr("Replace composites with only one part"));
    checkBoxFlattenHierarchy = createCheckBox(postTab, "checkBoxFlattenHierarchy",
        tr("Flatten hierarchy"), tr("Flatten hierarchy of nested component instances"));
    checkBoxFlattenHierarchy->setEnabled(false);
    labelFaceMergeMode = named(new QLabel(tr("Merge mode"), postTab), "labelFaceMergeMode");
    comboBoxMergeFacesMode = named(new QComboBox(postTab), "comboBoxMergeFacesMode");
    // The position in the list is the mode number that the options hold: 0 merges nothing, 1 goes
    // by material, 2 by group. A moved entry changes the meaning of stored numbers, and an added
    // one needs the bound in the constructor raised.
    comboBoxMergeFacesMode->addItems({tr("No face merging"), tr("Merge faces with same material"),
        tr("Merge faces in same group")});
    checkBoxMergeLines = createCheckBox(
        postTab, "checkBoxMergeLines", tr("Merge lines"), tr("Merge lines with same color"));
    checkBoxMergeLines->setChecked(true);
    comboBoxMergeProperties = named(new QComboBox(postTab), "comboBoxMergeProperties");
    // Stored by position as well, 0 to 2.
    comboBoxMergeProperties->addItems({tr("Keep common properties"),
        tr("Keep all, append index for different values"), tr("Skip properties")});
    checkBoxUseDictNameAsPrefix = createCheckBox(postTab, "checkBoxUseDictNameAsPrefix",
        tr("Use dictionary name as prefix"),
        tr("Use dictionary name as prefix when creating properties. Useful if there is more "
           "than one attribute dictionary."));
    checkBoxUseDictNameAsPrefix->setChecked(true);
    grid->addWidget(checkBoxRemoveEmptyContainers, 0, 0);
    grid->addWidget(checkBoxCreateBackSides, 0, 1);
    grid->addWidget(checkBoxReplaceComposites, 1, 0);
    grid->addWidget(checkBoxFlattenHierarchy, 1, 1);
    grid->addWidget(dottedLine(postTab), 2, 0, 1, 2);
    grid->addWidget(labelFaceMergeMode, 3, 0, 1, 2);
    grid->addWidget(comboBoxMergeFacesMode, 4, 0, 1, 2);
    grid->addWidget(checkBoxMergeLines, 5, 0, 1, 2);
    grid->addWidget(comboBoxMergeProperties, 6, 0, 1, 2);
    grid->addWidget(checkBoxUseDictNameAsPrefix, 7, 0, 1, 2);
    // Row 8 is empty and takes the spare height, which keeps the rows above packed at the top.
    grid->setRowStretch(8, 1);
    tabWidget->addTab(postTab, tr("Post Processing"));
    tabWidget->setCurrentIndex(0);
    body->addWidget(tabWidget);

    // Makes the log, the progress label and the bar, which the next lines place; only the log
    // stretches.
    createLogWidgets(dialog);
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to All")));
}

ImportSkpDialog::ImportSkpDialog(
    datamodelSKP::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import SKP"), parent, flags)
    , m_factory(factory)
{
    // The widgets have to exist before the base class is given the form and before any setting is
    // loaded into them.
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    const domainBim::ImportOptions& stored = factory->options;
    m_ui.checkBoxImportHiddenLayers->setChecked(stored.importHiddenLayers);
    m_ui.checkBoxImportTextures->setChecked(stored.importTextures);
    // "Merge lines" opens checked whatever the options hold.
    m_ui.checkBoxMergeLines->setChecked(true);
    // An index outside the list would leave the box without a selection, so a stored 7 becomes 2
    // and a stored -1 becomes 0.
    m_ui.comboBoxMergeFacesMode->setCurrentIndex(qBound(0, stored.mergeFacesMode, 2));
    m_ui.comboBoxMergeProperties->setCurrentIndex(qBound(0, stored.mergePropertiesMode, 2));
    m_ui.checkBoxUseDictNameAsPrefix->setChecked(stored.groupProperties);
    m_ui.checkBoxRemoveEmptyContainers->setChecked(stored.removeEmptyContainers);
    m_ui.checkBoxReplaceComposites->setChecked(stored.replaceComposites);
    m_ui.checkBoxCreateBackSides->setChecked(stored.createBackSides);
    m_ui.checkBoxFlattenHierarchy->setChecked(stored.flattenHierarchy);
    initFromOptions();
}

ImportSkpDialog::~ImportSkpDialog() = default;

void ImportSkpDialog::readObjectFlags(domainBim::ImportOptions& options)
{
    // This form offers no choice of unit, so metres is set here whatever the options held before;
    // the catalogue is asked for it first.
    const QString metres = QStringLiteral("m");
    basic::UnitCatalog::ensureUnit(metres);
    options.unit = metres;
    options.mergeLines = m_ui.checkBoxMergeLines->isChecked();
    options.mergeFacesMode = m_ui.comboBoxMergeFacesMode->currentIndex();
    options.mergePropertiesMode = m_ui.comboBoxMergeProperties->currentIndex();
    options.groupProperties = m_ui.checkBoxUseDictNameAsPrefix->isChecked();
    options.importHiddenLayers = m_ui.checkBoxImportHiddenLayers->isChecked();
    options.importTextures = m_ui.checkBoxImportTextures->isChecked();
    options.removeEmptyContainers = m_ui.checkBoxRemoveEmptyContainers->isChecked();
    options.replaceComposites = m_ui.checkBoxReplaceComposites->isChecked();
    options.createBackSides = m_ui.checkBoxCreateBackSides->isChecked();
    options.flattenHierarchy = m_ui.checkBoxFlattenHierarchy->isChecked();
}

// Passes the builder's number on as the result's code, with no text; execImportDialog reads it
// back from there.
void ImportSkpDialog::importFile(basic::ErrorCode& result)
{
    datamodelSKP::DataSKP builder;
    const int status = builder.importFile(m_factory, fileName(), this);
    result = basic::ErrorCode(status, QString());
}

int execImportDialog(datamodelSKP::Factory* factory, const QString& fileName, int& status)
{
    ImportSkpDialog dialog(factory, fileName);
    basic::ErrorCode result;
    // Any value but 0 counts as apply to all here.
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll != 0, result);
    status = result.code;
    return answer;
}

} // namespace datamodelSKPGui
