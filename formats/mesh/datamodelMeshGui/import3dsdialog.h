#pragma once

#include "meshimportdialog.h"

namespace datamodel3DS {
class FactoryBase;
} // namespace datamodel3DS

namespace datamodel3DSGui {

// The import dialog of a 3DS file: unit, orientation switch, textures, translation and
// rotation; status texts go to the log. It runs datamodel3DS::Data3ds with itself as the
// progress sink.
class Import3dsDialog : public datamodelMeshGui::MeshImportDialog
{
    Q_OBJECT

public:
    Import3dsDialog(datamodel3DS::FactoryBase* factory, const QString& fileName,
        QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~Import3dsDialog() override;

    void status(const QString& text) override;

private:
    int runReader() override;

    datamodel3DS::FactoryBase* m_factory;
};

// As datamodelOBJGui::execImportDialog.
int execImportDialog(datamodel3DS::FactoryBase* factory, const QString& fileName, int& status);

} // namespace datamodel3DSGui
