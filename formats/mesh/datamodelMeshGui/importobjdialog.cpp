/*
 * Builds the import dialog for one OBJ file and runs the reader from it. The constructor first
 * lets the file propose axes and unit, which go into the factory's options, and only then fills
 * the form from those same options. The user's choices return to the options as well, and the
 * reader gets them with the factory. execImportDialog ties this together for one file and hands
 * out the reader's status.
 */
#include "importobjdialog.h"

#include <datamodelOBJ/dataobj.h>
#include <datamodelOBJ/factory.h>
#include <datamodelOBJ/importproposal.h>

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

// The options the dialog opens with: the axes and the unit that the file implies where it
// states them (a batch under "Apply to all" keeps what was chosen for its first file); what the
// dialog proposed, and why.
QStringList proposeFromFile(datamodelOBJ::Factory* factory, const QString& fileName)
{
    // No proposal and no log lines for the later files of a batch: applying one here would
    // overwrite the choices made for the first.
    if (factory->options.applyToAll == 1)
        return QStringList();
    return datamodelOBJ::ImportProposal::ofFile(fileName).applyTo(factory->options);
}

} // namespace

ImportOBJDialog::ImportOBJDialog(
    datamodelOBJ::Factory* factory, const QString& fileName, QWidget* parent, Qt::WindowFlags flags)
    : MeshImportDialog(factory, fileName, tr("Import OBJ"), parent, flags)
    , m_factory(factory)
{
    // Has to come before setUp, which loads the unit and the axis selectors from the options this
    // call changes.
    const QStringList proposed = proposeFromFile(factory, fileName);
    setUp(QCoreApplication::translate("ImportOBJDialog", "Import OBJ file"),
        QCoreApplication::translate("ImportOBJDialog", "Import OBJ file ..."),
        datamodelMeshGui::MeshImportForm::Options::SwapCoordinates, swapHelp(),
        QCoreApplication::translate("ImportOBJDialog", "Apply to all"),
        QStringLiteral("toolButtonToggleTranslationMode"));
    datamodelZriGui::ImportFormBase::showFormatPicture(
        this, QStringLiteral(":/datamodelOBJ/Resources/fileformatOBJ.png"));
    // The log widget exists only once setUp has built the form, so the reasons wait until here.
    for (const QString& line : proposed)
        message(line);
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
