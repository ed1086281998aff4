#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <QString>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace datamodelZr2 {
class Factory;
} // namespace datamodelZr2

namespace datamodelZr2Gui {

// The widgets of the zr2 import dialog: the header with the file name, the namespace and
// transformation settings, the progress bar and the log, all on one page, and the bottom row
// of buttons.
class ImportZr2Form : public datamodelZriGui::ImportFormBase
{
    Q_DECLARE_TR_FUNCTIONS(ImportZr2Dialog)

public:
    void setupUi(QDialog* dialog);
};

// Imports one zr2 file interactively with the shared namespace and transformation settings;
// the object flags and import rules of the options are left as they are handed in.
class ImportZr2Dialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportZr2Dialog(domainGeometry3D::Project* project, datamodelZr2::Factory* factory,
        const QString& fileName, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportZr2Dialog() override;

private:
    void importFile(basic::ErrorCode& result) override;

    ImportZr2Form m_ui;
    domainGeometry3D::Project* m_project = nullptr;
    datamodelZr2::Factory* m_factory = nullptr;
};

// Runs the zr2 import dialog for one file of a batch, as the zrixml launcher does: 1 accepted
// (or imported at once with apply to all), 0 rejected; the import's code and message go to
// result.
int showImportDialog(basic::ErrorCode& result, domainGeometry3D::Project* project,
    datamodelZr2::Factory* factory, const QString& fileName);

} // namespace datamodelZr2Gui
