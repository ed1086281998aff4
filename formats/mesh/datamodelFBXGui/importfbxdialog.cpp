#include "importfbxdialog.h"

#include <datamodelFBX/datafbx.h>
#include <datamodelFBX/factory.h>
#include <datamodelFBX/fbxdefinitions.h>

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

// The options the dialog opens with. For an FBX file picked alone: the unit and the axes its
// settings state, the file's own frame, proposed so that the user sees them and may change
// them; the reader then takes them from the options. A file whose settings cannot be read
// (and a Collada file, whose frame assimp turns itself) opens at X, Y, Z in the unit of the
// options, the reader turning the file's frame itself. A batch under "Apply to all" keeps
// what was chosen for its first file.
domainBim::FactoryGeometry* prepared(datamodelFBX::Factory* factory, const QString& fileName)
{
    datamodelFBX::FileFrame frame;
    const bool framed = !fileName.endsWith(QLatin1String(".dae"), Qt::CaseInsensitive)
        && datamodelFBX::readFileFrame(fileName, frame);
    // The batch's options are its first file's frame as the user took it.
    factory->frameInOptions = framed;
    if (factory->options.applyToAll == 1)
        return factory;
    factory->options.axisIndex[0] = 0;
    factory->options.axisIndex[1] = 1;
    factory->options.axisIndex[2] = 2;
    if (framed) {
        factory->options.scale = frame.metresPerUnit();
        frame.axisSelectors(factory->options.axisIndex);
    }
    return factory;
}

} // namespace

ImportFBXDialog::ImportFBXDialog(
    datamodelFBX::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : MeshImportDialog(prepared(factory, fileName), fileName, tr("Import FBX"), parent, flags)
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
    // Collada files show the FBX picture as well.
    datamodelZriGui::ImportFormBase::showFormatPicture(
        this, QStringLiteral(":/datamodelFBX/Resources/fileformatFBX.png"));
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
