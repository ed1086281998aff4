/*
 * Packs the files of a project into an archive and opens a project back out of one. The outcome of
 * an extraction travels through m_lastArchiveResult: openArchive resets it and runs the dialog,
 * uncompressAndOpen writes it after unpacking and again after reading the project, and openArchive
 * turns it into its own return code. The extract dialog is created on first use and kept for later
 * archives. Pack bookmarks choose which files go into an archive, and they are read and written
 * here too.
 */
#include "extractprojectdialog.h"
#include "navigatorproject.h"
#include "projectarchive.h"

#include <xqtgl/xqglwidget.h>

#include <basicGui/promptservice.h>

#include <basic/progress.h>

#include <QTemporaryFile>

namespace velmarCore {

// Defined where the dialog's header is included, because delete needs the complete type to run the
// destructor.
void NavigatorProject::ExtractDialogDeleter::operator()(
    velmarCoreGui::ExtractProjectDialog* dialog) const
{
    delete dialog;
}

void NavigatorProject::compressProject(
    basic::ErrorCode& result, QString archive, QString bookmarkName)
{
    result.reset();
    const QString folder = getProjectDirectory();
    if (folder.isEmpty()) {
        result = basic::ErrorCode(-1, tr("The project has no project file to pack."));
        return;
    }
    // A null bookmark, from an empty name or a lookup that gave none, falls back to the whole
    // project file list.
    const PackProjectBookmark* bookmark
        = bookmarkName.isEmpty() ? nullptr : m_packBookmarks->findBookmark(bookmarkName);
    const QStringList files
        = bookmark ? bookmark->checkedFiles() : m_packBookmarks->projectFileList();
    // An archive goes to other people: a file outside the project goes in only when the user
    // picked it, never because a received project names it.
    QStringList packed;
    QStringList outside;
    for (const QString& file : ProjectArchive::absoluteFiles(files, folder))
        (m_packBookmarks->mayPack(file, folder) ? packed : outside).append(file);
    result = ProjectArchive::pack(ProjectArchive::archivePath(archive, folder),
        getProjectInfo().getFileName(), packed, progress());
    // A failed pack returns its own error, and the files left out are then not reported.
    if (outside.isEmpty() || result.failed())
        return;
    for (const QString& file : qAsConst(outside))
        progressError(
            tr("File [%1] lies outside the project folder and was not packed.").arg(file));
    const QString omitted = tr("Files outside the project folder were not packed: %1")
                                .arg(outside.join(QStringLiteral(", ")));
    // A result of 2 already carries a message, so the list is appended to it; with another success
    // code the list becomes the whole message. Packing that gave 1 with a.pdf left out ends as
    // code 2 naming a.pdf.
    result = basic::ErrorCode(
        2, result.code == 2 ? result.message() + QLatin1Char(' ') + omitted : omitted);
}

// Opens the extracted project once, which asks nothing to extract again: one level.
// NOLINTNEXTLINE(misc-no-recursion)
QStringList NavigatorProject::uncompressAndOpen(
    QString archive, QString folder, basic::IProgress* progress, model::OpenProjectOptions options)
{
    // Cleared first, so that a failed unpack returns an empty list and not the members of the
    // archive before.
    m_packedFiles.clear();
    const ProjectArchive::Unpacked unpacked = ProjectArchive::unpack(archive, folder, progress);
    m_lastArchiveResult = unpacked.result;
    if (unpacked.result.failed())
        return m_packedFiles;
    m_packedFiles = unpacked.members;

    if (progress)
        progress->message(tr("Opening Project [%1] ...").arg(unpacked.projectDataFile));
    // The options are a copy, so the change holds for this one open.
    options.flags[6] = false;
    // Replaces the result of the unpacking. The member list is returned even when this read fails,
    // so success has to be judged by m_lastArchiveResult.
    m_lastArchiveResult = readProjectFile(unpacked.projectDataFile, options);
    if (progress)
        progress->message(QStringLiteral("<b>")
            + (m_lastArchiveResult.succeeded() ? tr("Project [%1] extracted and opened.")
                                               : tr("Project [%1] not opened."))
                  .arg(archive)
                  .toHtmlEscaped()
            + QStringLiteral("</b>"));
    return m_packedFiles;
}

QString NavigatorProject::readArchiveProjectVersion(const QString& archive)
{
    QByteArray contents;
    if (!ProjectArchive::projectDataFileContents(archive, contents))
        return QString();
    // A file of its own in the temporary folder: no name from the archive reaches the disk.
    QTemporaryFile file;
    // The reader opens the file by name, so the contents must be flushed out of the buffer first.
    // The temporary file is removed when this method returns.
    if (!file.open() || file.write(contents) != contents.size() || !file.flush())
        return QString();
    return readProjectFileVersion(file.fileName());
}

bool NavigatorProject::runExtractDialog(const QString& archive)
{
    if (!m_extractDialog)
        m_extractDialog.reset(new velmarCoreGui::ExtractProjectDialog(
            this, nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint));
    m_extractDialog->setProjectArchive(archive);
    xqtgl::centerWidgetOnScreen(m_extractDialog.get());
    return basicGui::prompts().runDialog(m_extractDialog.get()) == QDialog::Accepted;
}

basic::ErrorCode NavigatorProject::openArchive(const QString& archive)
{
    // Without the reset, the outcome of an earlier archive could be taken for this one.
    m_lastArchiveResult = basic::ErrorCode();
    const bool extracted = runExtractDialog(archive);
    if (!m_extractDialog->isExtractionStarted())
        return basic::ErrorCode(-2, tr("Aborted by User."));
    // An accepted dialog is not enough; the project read must have succeeded as well.
    if (extracted && m_lastArchiveResult.succeeded())
        return basic::ErrorCode(1, QString());
    // The user declined to close the current project: it stays open as it was.
    if (m_lastArchiveResult.code == -2)
        return m_lastArchiveResult;
    return basic::ErrorCode(-8, tr("Error extracting project from ZRA"));
}

void NavigatorProject::readPackBookmarks()
{
    int status = 0;
    m_packBookmarks->read(status, progress());
}

int NavigatorProject::writePackBookmarks()
{
    addSavingLine(tr("Writing 'Pack Project' Bookmarks") + QStringLiteral(" ... "));
    int status = 0;
    m_packBookmarks->write(status);
    reportSavingResult(status);
    return status;
}

} // namespace velmarCore
