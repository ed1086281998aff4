#pragma once

#include "meshimportdialog.h"

namespace datamodelOBJ {
class Factory;
} // namespace datamodelOBJ

namespace datamodelOBJGui {

// The import dialog of an OBJ file: unit, axis selectors (opened with the codes the options
// bring, or with the axes and unit that the file implies, datamodelOBJ::ImportProposal, whose
// reasons the log shows), textures, translation and rotation; it runs datamodelOBJ::DataOBJ with
// itself as the progress sink.
class ImportOBJDialog : public datamodelMeshGui::MeshImportDialog
{
    Q_OBJECT

public:
    ImportOBJDialog(datamodelOBJ::Factory* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportOBJDialog() override;

private:
    int runReader() override;

    datamodelOBJ::Factory* m_factory;
};

// Runs the dialog for one file of a batch: 1 accepted (or, with apply to all in the factory's
// options, imported at once), 0 rejected; the reader's status goes to status (0 when no reader
// ran).
int execImportDialog(datamodelOBJ::Factory* factory, const QString& fileName, int& status);

} // namespace datamodelOBJGui
