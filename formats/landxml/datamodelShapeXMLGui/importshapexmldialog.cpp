/*
 * Shows the import dialog for one GIS file and lets the GeoJSON reader fill the factory's model,
 * with the status passed back as an error code.
 */
#include "importshapexmldialog.h"

#include <datamodelShapeXML/datashapexml.h>

namespace datamodelShapeXMLGui {

ImportShapeXMLDialog::ImportShapeXMLDialog(model::IProject* project,
    datamodelShapeXML::Factory* factory, const QString& fileName, QWidget* parent,
    Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import GIS Data"), parent, flags)
    , m_project(project)
    , m_factory(factory)
{
    m_ui.setupUi(this, tr("Import GIS data file"), tr("Import GIS data (GeoJSON) file ..."));
    // The base gets the form only after setupUi has built its controls, and initFromOptions comes
    // last.
    setUpForm(&m_ui);
    initFromOptions();
}

ImportShapeXMLDialog::~ImportShapeXMLDialog() = default;

void ImportShapeXMLDialog::importFile(basic::ErrorCode& result)
{
    datamodelShapeXML::DataShapeXML reader(m_project);
    int status = 0;
    // The dialog passes itself as the progress sink, so it must outlive this call.
    reader.importFile(m_factory, fileName(), status, this);
    result = basic::ErrorCode(status, QString());
}

int execImportDialog(model::IProject* project, datamodelShapeXML::Factory* factory,
    const QString& fileName, int& status)
{
    ImportShapeXMLDialog dialog(project, factory, fileName);
    return datamodelZriGui::runBatchImportDialog(dialog, factory->options.applyToAll != 0, status);
}

} // namespace datamodelShapeXMLGui
