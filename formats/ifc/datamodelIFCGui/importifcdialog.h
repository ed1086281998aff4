#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <QString>

class QComboBox;
class QTabWidget;

namespace datamodelIFC {
class Factory;
} // namespace datamodelIFC

namespace datamodelIFCGui {

// The widgets of the IFC import dialog: the shared header, namespace, transformation, log and
// button row, with the IFC object flags on the tab "Import Settings" and the geometry kernel's
// and character decoding's settings on the tab "Extended Options".
class ImportIfcForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportIFCDialog)

public:
    void setupUi(QDialog* dialog);

    QTabWidget* tabWidget = nullptr;
    QCheckBox* checkBoxReadOpenings = nullptr;
    QCheckBox* checkBoxReadAllProperties = nullptr;
    QCheckBox* checkBoxReadGenericObjects = nullptr;
    QCheckBox* checkBoxImportAnnotations = nullptr;
    QCheckBox* checkBoxImportAlignments = nullptr;
    QCheckBox* checkBoxCreateBuildingStructure = nullptr;
    QCheckBox* checkBoxUseTag = nullptr;
    QCheckBox* checkBoxCreateTypes = nullptr;
    QCheckBox* checkBoxSetNamespaceForContainersOnly = nullptr;

    QCheckBox* checkBoxSimplifyReinforcingbar = nullptr;
    QCheckBox* checkBoxFasterBooleans = nullptr;
    QCheckBox* checkBoxDisableOpeningSubtractions = nullptr;
    QCheckBox* checkBoxFixShapes = nullptr;
    QCheckBox* checkBoxMergeParts = nullptr;
    QComboBox* comboBoxModelingPrecision = nullptr;
    QDoubleSpinBox* doubleSpinBoxScaleFactor = nullptr;
    QCheckBox* checkBoxCompatibilityMode = nullptr;

private:
    QWidget* createImportSettingsTab(QWidget* parent);
    QWidget* createExtendedOptionsTab(QWidget* parent);
};

// Shows the import options of one IFC file, writes them into the factory's options and runs
// the import with itself as the progress sink; it closes by itself when the import finished,
// unless the user clicked or scrolled in the log meanwhile. Numbers in the coordinate fields
// are shown and read in the German form (decimal comma, thousands grouping), a decimal point
// read too; only this dialog's locale is German, the application's default stays as it was.
class ImportIfcDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportIfcDialog(datamodelIFC::Factory* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportIfcDialog() override;

    // Busy: the bar runs without a range; otherwise 0 to 100. The value starts at 0.
    void setBusy(bool busy) override;

private:
    void initIfcOptions();
    void readObjectFlags(domainBim::ImportOptions& options) override;
    void importFile(basic::ErrorCode& result) override;

    ImportIfcForm m_ui;
    datamodelIFC::Factory* m_factory = nullptr;
};

// Runs the dialog for one file of a batch: 1 accepted, 0 rejected; with apply to all set in
// the factory's options the import runs at once, without waiting for the user, and the answer
// is 1 whatever the import gave. The import's code and message go to result.
int showImportDialog(
    basic::ErrorCode& result, datamodelIFC::Factory* factory, const QString& fileName);

} // namespace datamodelIFCGui
