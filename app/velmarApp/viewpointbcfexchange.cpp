/*
 * Runs the dialogs around writing viewpoints to a BCF archive and reading them from one, while the
 * view model does the file work. Both functions ask for a path, remember its folder for the next
 * dialog, call the model with an ErrorCode and report the result. They share only that folder,
 * which lasts until the program ends.
 */
#include "viewpointbcfexchange.h"

#include <xqtgl/xqglviewmodel.h>

#include <basicGui/promptservice.h>

#include <basic/errorcode.h>
#include <basic/textutils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ViewpointBcfExchange", text);
}

// One folder for the program's run, starting in the user's documents folder.
QString& lastFolder()
{
    // Initialized on the first call; the reference returned lets the callers replace the folder.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

} // namespace

bool exportViewpointsToBcf(QWidget* parent, xqtgl::xQGLViewModel* model,
    const QList<xqtgl::xQGLView*>& viewpoints, const QString& proposedName)
{
    const QString title = tr("BCF Export Viewpoints");
    if (!model || viewpoints.isEmpty()) {
        basicGui::information(parent, title, tr("There are no viewpoints to export."));
        return false;
    }
    const QString filter21 = tr("BCF 2.1 (*.bcf)");
    const QString filter20 = tr("BCF 2.0 (*.bcfzip)");
    const QString filter10 = tr("BCF 1.0 (*.bcfzip)");
    QString chosenFilter = filter21;
    const QString name = basic::toValidFileName(proposedName);
    const QString proposed = lastFolder() + QLatin1Char('/')
        + (name.isEmpty() ? QStringLiteral("Viewpoints") : name) + QStringLiteral(".bcf");
    QString path = basicGui::prompts().saveFileName(parent, title, proposed,
        QStringList({filter21, filter20, filter10}).join(QStringLiteral(";;")), &chosenFilter);
    if (path.isEmpty())
        return false;
    // Stored before the export runs, so the next dialog opens here even if writing fails.
    lastFolder() = QFileInfo(path).absolutePath();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The filter gives the version first, then a known suffix can overrule it. "a.bcf" is written
    // as 2.1 under any filter, and "a.bcfzip" under the 2.1 filter becomes 2.0 but stays 1.0 under
    // the 1.0 filter. Another suffix is kept and extended: "plan.v2" under the 2.0 filter becomes
    // "plan.v2.bcfzip".
    int version = chosenFilter == filter10 ? 10 : chosenFilter == filter20 ? 20 : 21;
    if (suffix == QLatin1String("bcf"))
        version = 21;
    else if (suffix == QLatin1String("bcfzip") && version == 21)
        version = 20;
    else if (suffix != QLatin1String("bcfzip"))
        path += version == 21 ? QStringLiteral(".bcf") : QStringLiteral(".bcfzip");

    basic::ErrorCode result;
    model->exportBcfTopics(result, viewpoints, path, version);
    if (result.failed()) {
        basicGui::warning(parent, title, result.message());
        return false;
    }
    // The path is filled in last, so a "%1" within a file name is not taken for a placeholder.
    basicGui::information(parent, title,
        tr("%1 viewpoint(s) exported to %2.")
            .arg(viewpoints.size())
            .arg(QDir::toNativeSeparators(path)));
    return true;
}

bool importBcfArchive(QWidget* parent, xqtgl::xQGLViewModel* model)
{
    const QString title = tr("BCF Import Viewpoints");
    if (!model)
        return false;
    const QString path = basicGui::prompts().openFileName(
        parent, title, lastFolder(), tr("BCF archives (*.bcf *.bcfzip)"));
    if (path.isEmpty())
        return false;
    lastFolder() = QFileInfo(path).absolutePath();
    basic::ErrorCode result;
    model->importViewpoints(result, path);
    if (result.failed()) {
        basicGui::warning(parent, title, result.message());
        return false;
    }
    QString text = tr("Viewpoints imported from %1.").arg(QDir::toNativeSeparators(path));
    // An import that succeeded can still carry a message, which is added on a line of its own.
    if (!result.message().isEmpty())
        text += QLatin1Char('\n') + result.message();
    basicGui::information(parent, title, text);
    return true;
}
