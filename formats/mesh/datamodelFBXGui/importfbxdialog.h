#pragma once

#include <datamodelMeshGui/meshimportdialog.h>

namespace datamodelFBX {
class Factory;
} // namespace datamodelFBX

namespace datamodelFBXGui {

// The import dialog of an FBX or Collada file (its Collada mode for a name ending in ".dae",
// any case, changes the title and header): unit, axis selectors, textures, translation and
// rotation. The reader turns the file's own axes to the model's, so the selectors open at X, Y,
// Z for a file the user picks; the files after it in an "Apply to all" batch keep the selectors
// chosen for the first. It runs datamodelFBX::DataFBX with itself as the progress sink.
class ImportFBXDialog : public datamodelMeshGui::MeshImportDialog
{
    Q_OBJECT

public:
    ImportFBXDialog(datamodelFBX::Factory* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportFBXDialog() override;

    bool isColladaMode() const { return m_collada; }

private:
    int runReader() override;

    datamodelFBX::Factory* m_factory;
    bool m_collada;
};

// As datamodelOBJGui::execImportDialog.
int execImportDialog(datamodelFBX::Factory* factory, const QString& fileName, int& status);

} // namespace datamodelFBXGui
