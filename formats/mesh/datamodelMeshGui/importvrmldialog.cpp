/*
 * Builds the import dialog for one VRML file and runs the reader from it. The starting axes go
 * into the factory's options before the base class is constructed, setUp then shows them in the
 * selectors, and the reader gets the options through the factory. execImportDialog runs this for
 * one file and hands out the reader's status.
 */
#include "importvrmldialog.h"

#include <datamodelVRML/datavrml.h>
#include <datamodelVRML/factory.h>

namespace datamodelVRMLGui {

namespace {

QString swapHelp()
{
    return QStringLiteral("<b>%1</b><br>%2<br>"
                          "<font color=\"#00ff00\">X -&gt; X</font><br>"
                          "<font color=\"#0055ff\">Y -&gt; -Z</font><br>"
                          "<font color=\"#ff0000\">Z -&gt; Y</font>")
        .arg(QCoreApplication::translate("ImportVRMLDialog", "Swap Coordinates"),
            QCoreApplication::translate(
                "ImportVRMLDialog", "VRML scenes are Y up; these settings turn them Z up:"));
}

// Returns the factory it got so that it can run inside the constructor's initialiser list, ahead
// of the base class.
domainBim::FactoryGeometry* prepared(datamodelVRML::Factory* factory)
{
    if (factory->options.applyToAll != 1) {
        // Axis codes as in MeshImportDialog: 0 is X, -3 is -Z, 1 is Y. The scene point (1, 2, 3)
        // so becomes (1, -3, 2), its height 2 moving from Y to Z.
        factory->options.axisIndex[0] = 0;
        factory->options.axisIndex[1] = -3;
        factory->options.axisIndex[2] = 1;
    }
    return factory;
}

} // namespace

ImportVRMLDialog::ImportVRMLDialog(datamodelVRML::Factory* factory, const QString& fileName,
    QWidget* parent, Qt::WindowFlags flags)
    : MeshImportDialog(prepared(factory), fileName, tr("Import VRML"), parent, flags)
    , m_factory(factory)
{
    setUp(QCoreApplication::translate("ImportVRMLDialog", "Import VRML file"),
        QCoreApplication::translate("ImportVRMLDialog", "Import VRML file ..."),
        datamodelMeshGui::MeshImportForm::Options::SwapCoordinates, swapHelp(),
        QCoreApplication::translate("ImportVRMLDialog", "Apply to all"),
        QStringLiteral("toolButtonTranslationMode"));
    datamodelZriGui::ImportFormBase::showFormatPicture(
        this, QStringLiteral(":/datamodelVRML/Resources/fileformatVRML.png"));
}

ImportVRMLDialog::~ImportVRMLDialog() = default;

int ImportVRMLDialog::runReader()
{
    datamodelVRML::DataVRML reader;
    return reader.importFile(m_factory, fileName(), this);
}

int execImportDialog(datamodelVRML::Factory* factory, const QString& fileName, int& status)
{
    ImportVRMLDialog dialog(factory, fileName);
    basic::ErrorCode result;
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll == 1, result);
    status = dialog.importStatus();
    return answer;
}

} // namespace datamodelVRMLGui
