#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <basic/errorcode.h>

#include <QString>

class QComboBox;
class QLabel;
class QTabWidget;

namespace datamodelSKP {
class Factory;
} // namespace datamodelSKP

namespace datamodelSKPGui {

// The widgets of the SketchUp import dialog: the shared header, two tabs ("Import Options"
// with hidden layers, textures, the namespace and the transformation; "Post Processing" with
// empty containers, single-part composites, face, line and property merging and the dictionary
// prefix), the log and the bottom row.
class ImportSkpForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportSkpDialog)

public:
    void setupUi(QDialog* dialog);

    QTabWidget* tabWidget = nullptr;
    QCheckBox* checkBoxImportHiddenLayers = nullptr;
    QCheckBox* checkBoxGroupByLayer = nullptr;
    QCheckBox* checkBoxImportTextures = nullptr;
    QCheckBox* checkBoxRemoveEmptyContainers = nullptr;
    QCheckBox* checkBoxCreateBackSides = nullptr;
    QCheckBox* checkBoxReplaceComposites = nullptr;
    QCheckBox* checkBoxFlattenHierarchy = nullptr;
    QLabel* labelFaceMergeMode = nullptr;
    QComboBox* comboBoxMergeFacesMode = nullptr;
    QCheckBox* checkBoxMergeLines = nullptr;
    QComboBox* comboBoxMergeProperties = nullptr;
    QCheckBox* checkBoxUseDictNameAsPrefix = nullptr;
};

// Imports one SketchUp file interactively: the choices go into the factory's options (the unit
// is always metres), then the model builder runs with this dialog as its progress sink.
class ImportSkpDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportSkpDialog(datamodelSKP::Factory* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportSkpDialog() override;

    const ImportSkpForm& form() const { return m_ui; }

private:
    void importFile(basic::ErrorCode& result) override;
    void readObjectFlags(domainBim::ImportOptions& options) override;

    ImportSkpForm m_ui;
    datamodelSKP::Factory* m_factory = nullptr;
};

// Runs the dialog for one file of a batch: 1 accepted (or imported at once with apply to all
// left set by an earlier file), 0 rejected; the builder's result goes to status.
int execImportDialog(datamodelSKP::Factory* factory, const QString& fileName, int& status);

} // namespace datamodelSKPGui
