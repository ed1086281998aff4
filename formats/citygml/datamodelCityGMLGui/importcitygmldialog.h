#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <basic/errorcode.h>

#include <QString>

class QComboBox;

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace datamodelCityGML {
class Factory;
} // namespace datamodelCityGML

namespace datamodelCityGMLGui {

// The widgets of the CityGML import dialog: the shared header, namespace and transformation
// groups with the CityGML reading options above them (maximum level of detail, properties,
// lines, face merging), the log and the bottom row.
class ImportCityGMLForm : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportCityGMLDialog)

public:
    void setupUi(QDialog* dialog);

    QComboBox* comboBoxLOD = nullptr;
    QCheckBox* checkBoxImportProperties = nullptr;
    QCheckBox* checkBoxImportLines = nullptr;
    QCheckBox* checkBoxMergeFaces = nullptr;
};

// Imports one CityGML file interactively: the reading options and the shared namespace and
// transformation settings go into the factory's options, then the reader runs with this dialog
// as its progress sink.
class ImportCityGMLDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportCityGMLDialog(domainGeometry3D::Project* project, datamodelCityGML::Factory* factory,
        const QString& fileName, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportCityGMLDialog() override;

private:
    void importFile(basic::ErrorCode& result) override;
    void readObjectFlags(domainBim::ImportOptions& options) override;

    ImportCityGMLForm m_ui;
    domainGeometry3D::Project* m_project = nullptr;
    datamodelCityGML::Factory* m_factory = nullptr;
};

// Runs the dialog for one file of a batch: 1 accepted (or imported at once with apply to all
// left set by an earlier file), 0 rejected; the reader's code and message go to status.
int execImportDialog(domainGeometry3D::Project* project, datamodelCityGML::Factory* factory,
    const QString& fileName, basic::ErrorCode& status);

} // namespace datamodelCityGMLGui
