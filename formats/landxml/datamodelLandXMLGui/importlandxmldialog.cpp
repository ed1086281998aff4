/*
 * Connects the LandXML reader to the shared import dialog, which shows the form, supplies the file
 * name and receives the reader's progress.
 */
#include "importlandxmldialog.h"

#include <datamodelLandXML/datalandxml.h>

namespace datamodelLandXMLGui {

ImportLandXMLDialog::ImportLandXMLDialog(model::IProject* project,
    datamodelLandXML::Factory* factory, const QString& fileName, QWidget* parent,
    Qt::WindowFlags flags)
    : ImportDialogBase(factory, fileName, tr("Import LandXML"), parent, flags)
    , m_project(project)
    , m_factory(factory)
{
    m_ui.setupUi(this, tr("Import LandXML file"), tr("Import LandXML file ..."));
    // Takes the form that setupUi has filled, hence the order.
    setUpForm(&m_ui);
    initFromOptions();
}

ImportLandXMLDialog::~ImportLandXMLDialog() = default;

void ImportLandXMLDialog::importFile(basic::ErrorCode& result)
{
    datamodelLandXML::DataLandXML reader(m_project);
    int status = 0;
    reader.importFile(m_factory, fileName(), status, this);
    // The reader's status goes through unchanged (1 read, 0 cancelled, negative failed) with no
    // text; the reader gets this dialog as its progress target for messages.
    result = basic::ErrorCode(status, QString());
}

int execImportDialog(model::IProject* project, datamodelLandXML::Factory* factory,
    const QString& fileName, int& status)
{
    ImportLandXMLDialog dialog(project, factory, fileName);
    return datamodelZriGui::runBatchImportDialog(dialog, factory->options.applyToAll != 0, status);
}

} // namespace datamodelLandXMLGui
