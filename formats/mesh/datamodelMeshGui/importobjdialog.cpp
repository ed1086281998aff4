#include "importobjdialog.h"

#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>

namespace datamodelOBJGui {

namespace {

QString swapHelp()
{
    return QStringLiteral("<b>%1</b><br>%2<br>%3<br>"
                          "<font color=\"#00ff00\">X -&gt; X</font><br>"
                          "<font color=\"#0055ff\">Y -&gt; -Z</font><br>"
                          "<font color=\"#ff0000\">Z -&gt; Y</font>")
        .arg(QCoreApplication::translate("ImportOBJDialog", "Swap Coordinates"),
            QCoreApplication::translate(
                "ImportOBJDialog", "The coordinates x/y/z are usually swapped in an OBJ file."),
            QCoreApplication::translate(
                "ImportOBJDialog", "This settings should work in most cases:"));
}

} // namespace

ImportOBJDialog::ImportOBJDialog(
    datamodelOBJ::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : MeshImportDialog(factory, fileName, tr("Import OBJ"), parent, flags)
    , m_factory(factory)
{
    setUp(QCoreApplication::translate("ImportOBJDialog", "Import OBJ file"),
        QCoreApplication::translate("ImportOBJDialog", "Import OBJ file ..."),
        datamodelMeshGui::MeshImportForm::Options::SwapCoordinates, swapHelp(),
        QCoreApplication::translate("ImportOBJDialog", "Apply to all"),
        QStringLiteral("toolButtonToggleTranslationMode"));
}

ImportOBJDialog::~ImportOBJDialog() = default;

int ImportOBJDialog::runReader()
{
    datamodelOBJ::DataOBJ reader;
    return reader.importFile(m_factory, fileName(), this);
}

int execImportDialog(datamodelOBJ::Factory* factory, const QString& fileName, int& status)
{
    ImportOBJDialog dialog(factory, fileName);
    basic::ErrorCode result;
    const int answer
        = datamodelZriGui::runImportDialog(dialog, factory->options.applyToAll == 1, result);
    status = dialog.importStatus();
    return answer;
}

} // namespace datamodelOBJGui
