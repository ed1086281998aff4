#include "importfbxdialog.h"

#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>

namespace datamodelFBXGui {

namespace {

QString swapHelp()
{
    return QStringLiteral("<b>%1</b><br>%2<br>%3<br>"
                          "<font color=\"#00ff00\">X -&gt; X</font><br>"
                          "<font color=\"#0055ff\">Y -&gt; -Z</font><br>"
                          "<font color=\"#ff0000\">Z -&gt; Y</font>")
        .arg(QCoreApplication::translate("ImportFBXDialog", "Swap Coordinates"),
            QCoreApplication::translate(
                "ImportFBXDialog", "The coordinates x/y/z are possible swapped in an FBX file."),
            QCoreApplication::translate(
                "ImportFBXDialog", "Then this settings should work in most cases:"));
}

// The options the dialog opens with: the reader's own axis turn makes X, Y, Z right for a file
// the user picks; a batch under "Apply to all" keeps what was chosen for its first file.
domainBim::FactoryGeometry* prepared(datamodelFBX::Factory* factory)
{
    if (factory->options.applyToAll != 1) {
        factory->options.axisIndex[0] = 0;
        factory->options.axisIndex[1] = 1;
        factory->options.axisIndex[2] = 2;
    }
    return factory;
}

} // namespace

ImportFBXDialog::ImportFBXDialog(
    datamodelFBX::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : MeshImportDialog(prepared(factory), fileName, tr("Import FBX"), parent, flags)
    , m_factory(factory)
    , m_collada(fileName.toLower().endsWith(QLatin1String(".dae")))
{
    setUp(m_collada ? tr("Import DAE file")
                    : QCoreApplication::translate("ImportFBXDialog", "Import FBX file"),
        m_collada ? tr("Import Collada DAE file ...")
                  : QCoreApplication::translate("ImportFBXDialog", "Import FBX file ..."),
        datamodelMeshGui::MeshImportForm::Options::SwapCoordinates, swapHelp(),
        QCoreApplication::translate("ImportFBXDialog", "Apply to all"),
        QStringLiteral("toolButtonTranslationMode"));
}

ImportFBXDialog::~ImportFBXDialog() = default;

int ImportFBXDialog::runReader()
{
    datamodelFBX::DataFBX reader;
    return reader.importFile(m_factory, fileName(), this);
}

int execImportDialog(datamodelFBX::Factory* factory, const QString& fileName, int& status)
{
    ImportFBXDialog dialog(factory, fileName);
    basic::ErrorCode result;
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll == 1, result);
    status = dialog.importStatus();
    return answer;
}

} // namespace datamodelFBXGui
