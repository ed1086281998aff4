#pragma once

#include "meshimportdialog.h"

namespace datamodelVRML {
class Factory;
} // namespace datamodelVRML

namespace datamodelVRMLGui {

// The import dialog of a VRML file: unit and axis selectors, the log and the bottom row. The
// selectors open at X, -Z, Y (the Y-up coordinates of a VRML scene come out Z up) for a file
// the user picks; the files after it in an "Apply to all" batch keep what was chosen for the
// first. It runs datamodelVRML::DataVRML with itself as the progress sink.
class ImportVRMLDialog : public datamodelMeshGui::MeshImportDialog
{
    Q_OBJECT

public:
    ImportVRMLDialog(datamodelVRML::Factory* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportVRMLDialog() override;

private:
    int runReader() override;

    datamodelVRML::Factory* m_factory;
};

// As datamodelOBJGui::execImportDialog.
int execImportDialog(datamodelVRML::Factory* factory, const QString& fileName, int& status);

} // namespace datamodelVRMLGui
