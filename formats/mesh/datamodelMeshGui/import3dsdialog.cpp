/*
 * Builds the import dialog for a 3DS file on the shared mesh form, with one orientation check box
 * in place of the axis selectors, and runs the reader from it; execImportDialog hands out the
 * status the reader left.
 */
#include "import3dsdialog.h"

#include <datamodel3DS/data3ds.h>
#include <datamodel3DS/factorybase.h>

#include <QLabel>

namespace datamodel3DSGui {

Import3dsDialog::Import3dsDialog(datamodel3DS::FactoryBase* factory, const QString& fileName,
    QWidget* parent, Qt::WindowFlags flags)
    : MeshImportDialog(factory, fileName, tr("Import 3ds file"), parent, flags)
    , m_factory(factory)
{
    setUp(QCoreApplication::translate("Import3dsDialog", "Import 3ds file"),
        QCoreApplication::translate("Import3dsDialog", "Import 3ds file ..."),
        datamodelMeshGui::MeshImportForm::Options::SwapOrientation, QString(),
        QCoreApplication::translate("Import3dsDialog", "Apply to All"),
        QStringLiteral("toolButtonTranslationMode"));
    datamodelZriGui::ImportFormBase::showFormatPicture(
        this, QStringLiteral(":/DataModels3DS/Resources/fileformat3ds.png"));
    // setUp has just shown this label, so the hiding has to come after it.
    m_ui.labelProgressLine->hide();
}

Import3dsDialog::~Import3dsDialog() = default;

void Import3dsDialog::status(const QString& text)
{
    message(text);
}

int Import3dsDialog::runReader()
{
    datamodel3DS::Data3ds reader;
    int status = 0;
    // This reader reports through the status argument, not a return value; 0 stands when it leaves
    // that untouched.
    reader.importFile(m_factory, fileName(), status, this);
    return status;
}

int execImportDialog(datamodel3DS::FactoryBase* factory, const QString& fileName, int& status)
{
    Import3dsDialog dialog(factory, fileName);
    basic::ErrorCode result;
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll == 1, result);
    status = dialog.importStatus();
    return answer;
}

} // namespace datamodel3DSGui
