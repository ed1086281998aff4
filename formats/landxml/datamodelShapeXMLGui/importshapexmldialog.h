#pragma once

#include <datamodelZriGui/importdialogbase.h>
#include <datamodelZriGui/importformbase.h>

#include <basic/errorcode.h>

#include <QString>

namespace model {
class IProject;
} // namespace model

namespace datamodelShapeXML {
class Factory;
} // namespace datamodelShapeXML

namespace datamodelShapeXMLGui {

// Imports one GIS data file interactively: the namespace and transformation settings go into
// the factory's options, then the reader runs with this dialog as its progress sink.
class ImportShapeXMLDialog : public datamodelZriGui::ImportDialogBase
{
    Q_OBJECT

public:
    ImportShapeXMLDialog(model::IProject* project, datamodelShapeXML::Factory* factory,
        const QString& fileName, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ImportShapeXMLDialog() override;

private:
    void importFile(basic::ErrorCode& result) override;

    datamodelZriGui::ImportSettingsForm m_ui;
    model::IProject* m_project = nullptr;
    datamodelShapeXML::Factory* m_factory = nullptr;
};

// Runs the dialog for one file of a batch: 1 accepted, or with apply to all left set by an
// earlier file imported at once and succeeded; otherwise 0. The reader's status goes to status
// (0 when it never ran).
int execImportDialog(model::IProject* project, datamodelShapeXML::Factory* factory,
    const QString& fileName, int& status);

} // namespace datamodelShapeXMLGui
