/*
 * Shows the options of a CityGML import and runs the import from the dialog. The form builds the
 * widgets, the constructor fills them from the options stored in the factory, and readObjectFlags
 * carries the user's choices back into an options record. The import itself is left to a reader
 * that gets the dialog's factory and file name. Project and factory are borrowed and must outlive
 * the dialog.
 */
#include "importcitygmldialog.h"

#include <datamodelCityGML/datacitygml.h>
#include <datamodelCityGML/factory.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace datamodelCityGMLGui {

// Builds the whole form in code and sets the member pointers that the dialog uses later, so it has
// to run before any of them is touched. The widgets get the dialog or the settings frame as
// parent, which deletes them with it.
void ImportCityGMLForm::setupUi(QDialog* dialog)
{
    dialog->setWindowTitle(tr("Import CityGML file"));
    dialog->resize(749, 749);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(createHeader(dialog, tr("Import CityGML file ...")));
    showFormatPicture(
        dialog, QStringLiteral(":/datamodelCityGML/Resources/fileformatCityGML.png"));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(9, 0, 9, 0);
    auto* settings = datamodelZriGui::named(new QFrame(dialog), "frameSettings");
    auto* settingsColumn = new QVBoxLayout(settings);
    settingsColumn->addWidget(new QLabel(tr("Options:"), settings));
    auto* options = new QGridLayout;
    auto* lodLabel = new QLabel(tr("Max. Level Of Detail:"), settings);
    comboBoxLOD = datamodelZriGui::named(new QComboBox(settings), "comboBoxLOD");
    // The items are added in ascending order from 0, so an item's index is its level. The
    // constructor and readObjectFlags rely on this and exchange the index directly; another item
    // or order here would shift the stored level.
    for (int level = 0; level <= 4; ++level)
        comboBoxLOD->addItem(tr("LOD %1").arg(level));
    comboBoxLOD->setToolTip(tr("If file contains many level of details for an object, at most "
                               "this level is chosen."));
    // Starts at the highest level, which sets no limit within the list; the constructor then puts
    // the stored level in its place.
    comboBoxLOD->setCurrentIndex(4);
    options->addWidget(lodLabel, 0, 0);
    options->addWidget(comboBoxLOD, 0, 1);
    checkBoxImportProperties = datamodelZriGui::createCheckBox(settings, "checkBoxImportProperties",
        tr("Import Properties"),
        tr("Import properties. Uncheck this option if the model is only needed for decorative "
           "purposes."));
    checkBoxImportProperties->setChecked(true);
    checkBoxImportLines = datamodelZriGui::createCheckBox(settings, "checkBoxImportLines",
        tr("Import Lines"), tr("Import lines, terrain intersections, ..."));
    checkBoxMergeFaces = datamodelZriGui::createCheckBox(settings, "checkBoxMergeFaces",
        tr("Merge Faces"), tr("Merge faces of objects with same type and materials"));
    options->addWidget(checkBoxImportProperties, 1, 0, 1, 2);
    options->addWidget(checkBoxImportLines, 2, 0, 1, 2);
    options->addWidget(checkBoxMergeFaces, 3, 0, 1, 2);
    settingsColumn->addLayout(options);
    // Two rounds, each with a dotted line above its group: first the namespace settings, then the
    // transformation.
    for (int group = 0; group < 2; ++group) {
        QFrame* dotted = datamodelZriGui::createLine(settings);
        dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #999999;"));
        settingsColumn->addWidget(dotted);
        if (group == 0)
            addNamespaceGroup(settings, settingsColumn);
        else
            addTransformationGroup(settings, settingsColumn);
    }
    body->addWidget(settings);

    // Has to come before the next lines, which place the log, the progress label and the bar in
    // the layout. The log has the stretch factor 1, so it takes the extra height when the dialog
    // grows.
    createLogWidgets(dialog);
    body->addWidget(textBrowserLog, 1);
    body->addWidget(labelProgressLine);
    body->addWidget(progressBar);
    column->addLayout(body, 1);
    column->addWidget(createButtonRow(dialog, tr("Apply to All")));
}

ImportCityGMLDialog::ImportCityGMLDialog(domainGeometry3D::Project* project,
    datamodelCityGML::Factory* factory, const QString& fileName, QWidget* parent,
    Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import CityGML"), parent, flags)
    , m_project(project)
    , m_factory(factory)
{
    // The order counts: setupUi creates the widgets, setUpForm receives the finished form, and
    // only then can the stored options be shown in it.
    m_ui.setupUi(this);
    setUpForm(&m_ui);
    const domainBim::ImportOptions& stored = factory->options;
    m_ui.checkBoxImportProperties->setChecked(stored.readAllProperties);
    m_ui.checkBoxImportLines->setChecked(stored.import2DGeometry);
    // The stored choice is shown, so that taking the options keeps it unless the user changes
    // it.
    m_ui.checkBoxMergeFaces->setChecked(stored.mergeFacesMode != 0);
    // A stored level outside the list falls back to the highest: -1 and 7 both select index 4,
    // while 0 to 4 are taken as they are.
    m_ui.comboBoxLOD->setCurrentIndex(
        stored.levelOfDetail < 0 || stored.levelOfDetail > 4 ? 4 : stored.levelOfDetail);
    initFromOptions();
}

ImportCityGMLDialog::~ImportCityGMLDialog() = default;

// The counterpart of the constructor: each option shown there is written back here, so a new
// option needs a line in both. The merge mode passes through a check box, so a nonzero mode comes
// back as 1.
void ImportCityGMLDialog::readObjectFlags(domainBim::ImportOptions& options)
{
    options.readAllProperties = m_ui.checkBoxImportProperties->isChecked();
    options.mergeFacesMode = m_ui.checkBoxMergeFaces->isChecked() ? 1 : 0;
    options.levelOfDetail = m_ui.comboBoxLOD->currentIndex();
    options.import2DGeometry = m_ui.checkBoxImportLines->isChecked();
}

// The reader lives for this one call. The result is reset first, so that an error left from an
// earlier run is not mistaken for one of this import.
void ImportCityGMLDialog::importFile(basic::ErrorCode& result)
{
    datamodelCityGML::DataCityGML reader(m_project);
    result.reset();
    reader.importFile(m_factory, fileName(), result, this);
}

// The dialog lives on the stack and is gone on return, so what the caller learns of the run comes
// through the return value, the status and the factory. The stored "apply to all" choice is turned
// into a flag before the dialog runs.
int execImportDialog(domainGeometry3D::Project* project, datamodelCityGML::Factory* factory,
    const QString& fileName, basic::ErrorCode& status)
{
    ImportCityGMLDialog dialog(project, factory, fileName);
    return datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll != 0, status);
}

} // namespace datamodelCityGMLGui
