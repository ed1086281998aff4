/*
 * Turns the selected notes into files and brings files back in. Notes leave as loose HTML files
 * with PNG images in a chosen folder, as one notes archive, or as that archive handed to an email
 * program. The folder export and the archive share the helpers that write images and HTML. One
 * overload of exportNotesArchive builds the archive in a temporary folder, and both the overload
 * with the file dialog and sendNotesArchive go through it. The notes come from selectedSets() as
 * plain pointers and are not deleted here.
 */
#include "commentwidget.h"

#include <textediting/texteditpanels.h>

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>
#include <viewpoints/commentdocumentsmodel.h>
#include <viewpoints/viewpointmodel.h>

#include <xqtgl/xqglview.h>

#include <basicGui/promptservice.h>

#include <basic/email.h>
#include <basic/fileutils.h>
#include <basic/packedstream.h>
#include <basic/tempdirectory.h>
#include <basic/wholefile.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTextFormat>
#include <QUrl>
#include <QVector>

namespace velmarCoreGui {

namespace {

// Takes the place of the folder in the links of an archived note. The file name follows it
// directly, with no slash between.
const QString RelativePathPlaceholder = QStringLiteral("[[RELPATH]]");

// The HTML file of the n-th exported note: "-n-<title>.html", with the folder separators and
// control characters of the title replaced, so that the file stays in its folder.
QString htmlFileName(int n, const QString& title)
{
    QString name = title;
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    // Title "A/B" at index 0 gives "-0-A_B.html". The index keeps notes with equal titles apart.
    // The title is put in last, so a "%1" inside it is not taken for a place marker.
    return QStringLiteral("-%1-%2.html").arg(n).arg(name);
}

// Answers true only if the file was opened, took every byte and was committed. A short write
// counts as a failure and is cancelled.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commitWhole();
}

// Writes the note's stored images that its document shows as PNG files into the folder;
// answers the paths written, in the order of the document's formats.
QStringList writeNoteImages(const velmarCore::DocumentSet& set, const QString& folder)
{
    QStringList written;
    const QVector<QTextFormat> formats = set.document->allFormats();
    for (const QTextFormat& format : formats) {
        if (!format.isImageFormat())
            continue;
        const QString name = format.toImageFormat().name();
        const QString path = basic::fileInFolder(folder, name);
        // Skips names that give no path in the folder, images the note does not store, and
        // repeats. One image shown twice in a note may have two formats with the same name but is
        // written once.
        if (path.isEmpty() || !set.images.contains(name) || written.contains(path))
            continue;
        // The image is encoded in memory first, so data that cannot be decoded or converted leaves
        // no file behind. The content is PNG whatever ending the name has, and the name stays as
        // it is because the note's HTML refers to it.
        const QImage image = QImage::fromData(set.images.value(name));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.isNull() && image.save(&buffer, "PNG") && writeWhole(path, png))
            written.append(path);
    }
    return written;
}

// The distinct link targets of the note's formats, in format order.
QStringList linkTargets(const velmarCore::DocumentSet& set)
{
    QStringList targets;
    const QVector<QTextFormat> formats = set.document->allFormats();
    for (const QTextFormat& format : formats) {
        // Image formats are character formats too, so the link of a linked picture is found as
        // well.
        if (!format.isCharFormat())
            continue;
        const QString target = format.toCharFormat().anchorHref();
        if (!target.isEmpty() && !targets.contains(target))
            targets.append(target);
    }
    return targets;
}

// Whether the file lies inside the folder once every link on the way is followed.
bool isInsideFolder(const QFileInfo& file, const QString& folder)
{
    // A canonical path is empty when the file or folder does not exist, and then the answer is
    // false. An empty project folder therefore contains nothing.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    // The added slash stops a sibling folder from matching: "/data/ab/x.txt" starts with "/data/a"
    // but not with "/data/a/".
    return !canonicalFolder.isEmpty() && !canonicalFile.isEmpty()
        && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}

// The file a link target names: the target as a path (or "file:" address), else relative to
// the project folder. Not a file when neither exists.
QFileInfo linkedFile(const QString& target, const QString& projectDirectory)
{
    const QString path = target.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
        ? QUrl(target).toLocalFile()
        : target;
    // A relative path is first looked up from the working directory of the process, and only if no
    // file is found there from the project folder. The result may still name no file, so the
    // caller has to test isFile().
    QFileInfo file(path);
    if (!file.isFile() && !projectDirectory.isEmpty())
        file = QFileInfo(projectDirectory + QLatin1Char('/') + path);
    return file;
}

} // namespace

// Starts with the project folder the first time and remembers it in lastPictureFolder. Once that
// is filled, the project is not asked again. Without a project the answer can be empty.
QString CommentWidget::dialogFolder()
{
    if (lastPictureFolder.isEmpty() && project)
        lastPictureFolder = project->getProjectDirectory();
    return lastPictureFolder;
}

void CommentWidget::exportDocuments()
{
    const QList<velmarCore::DocumentSet*> sets = selectedSets();
    if (sets.isEmpty()) {
        basicGui::information(this, tr("Export Notes"), tr("No notes selected!"));
        return;
    }
    const QString folder = basicGui::prompts().existingDirectory(
        nullptr, tr("Choose Output Directory"), dialogFolder());
    if (folder.isEmpty())
        return;
    for (int n = 0; n < sets.size(); ++n) {
        const velmarCore::DocumentSet& set = *sets.at(n);
        // The images go beside the HTML file, where the image names in it lead. The returned paths
        // are not needed here, unlike in the archive, which must list its files.
        writeNoteImages(set, folder);
        writeWhole(folder + QLatin1Char('/') + htmlFileName(n, set.title()),
            set.document->toHtml().toLocal8Bit());
    }
    basicGui::information(this, tr("Export Notes"),
        tr("Exported %1 documents to directory\n[%2].").arg(sets.size()).arg(folder));
}

// Answers the text to show the user, for success and failure alike. A caller that must know
// whether the archive exists has to look for the file, as sendNotesArchive does.
QString CommentWidget::exportNotesArchive(
    const QString& archive, const QList<velmarCore::DocumentSet*>& sets)
{
    // The copies of the notes are gathered in a private folder of their own that goes with
    // this call, whatever its outcome: nothing but the archive is left beside it.
    basic::TempDirectory stagingFolder;
    QString staging = stagingFolder.create();
    if (staging.isEmpty())
        return tr("Could not create a temporary folder for the notes archive [%1].").arg(archive);
    // Drops the last character of the folder's path, since the paths built below add their own
    // slash.
    staging.chop(1);

    const QString projectDirectory = project ? project->getProjectDirectory() : QString();
    velmarCore::ViewPointModel* viewpointModel = project ? project->getViewPointModel() : nullptr;
    QStringList files;
    QList<xqtgl::xQGLView*> viewpoints;
    QStringList leftOut;
    for (int n = 0; n < sets.size(); ++n) {
        const velmarCore::DocumentSet& set = *sets.at(n);
        files += writeNoteImages(set, staging);
        QString html = set.document->toHtml();
        for (const QString& target : linkTargets(set)) {
            // Links that begin with "vp;" name a viewpoint: "vp;Front" looks up "Front". The
            // viewpoints of all notes are collected without repeats and exported once after the
            // loop; the link text itself stays unchanged.
            if (target.startsWith(QLatin1String("vp;"))) {
                xqtgl::xQGLView* viewpoint = viewpointModel
                    ? viewpointModel->getViewpointByName(target.mid(3), true)
                    : nullptr;
                if (viewpoint && !viewpoints.contains(viewpoint))
                    viewpoints.append(viewpoint);
                continue;
            }
            if (target.startsWith(QLatin1String("cs;")))
                continue;
            const QFileInfo file = linkedFile(target, projectDirectory);
            if (!file.isFile())
                continue;
            // A note may name any file of the machine; only the project's own files travel.
            if (!isInsideFolder(file, projectDirectory)) {
                leftOut.append(target);
                continue;
            }
            const QString copy = staging + QLatin1Char('/') + file.fileName();
            if (!QFile::copy(file.filePath(), copy))
                continue;
            // The target is escaped before the search because the HTML holds it in escaped form. A
            // link to "docs/plan.pdf" becomes "[[RELPATH]]plan.pdf", as the copy lies beside the
            // note and no longer in "docs". This runs only after a successful copy, so a failed
            // one keeps its old link.
            html.replace(QStringLiteral("href=\"%1\"").arg(target.toHtmlEscaped()),
                QStringLiteral("href=\"%1%2\"")
                    .arg(RelativePathPlaceholder, file.fileName().toHtmlEscaped()));
            files.append(copy);
        }
        const QString htmlFile = staging + QLatin1Char('/') + htmlFileName(n, set.title());
        if (writeWhole(htmlFile, html.toLocal8Bit()))
            files.append(htmlFile);
    }
    const QString viewpointFile = staging + QStringLiteral("/viewpoints.vpxml");
    // Without a project there is no viewpoint model, and the archive then has no viewpoint file.
    if (viewpointModel && viewpointModel->exportViewpoints(viewpointFile, viewpoints))
        files.append(viewpointFile);

    // Stored below the staging folder, every entry is the plain name of its file.
    const basic::ErrorCode packed = basic::ZipUnzip::compressFiles(
        archive, staging + QStringLiteral("/notes"), files, false, nullptr);
    if (packed.failed())
        return tr("The notes archive [%1] could not be written.\n%2")
            .arg(archive, packed.message());
    QString message = tr("Exported\n%1 documents to file\n[%2].").arg(sets.size()).arg(archive);
    if (!leftOut.isEmpty())
        message += QStringLiteral("\n\n")
            + tr("Links to files outside the project folder were not packed:") + QLatin1Char('\n')
            + leftOut.join(QLatin1Char('\n'));
    return message;
}

void CommentWidget::exportNotesArchive()
{
    const QList<velmarCore::DocumentSet*> sets = selectedSets();
    if (sets.isEmpty()) {
        basicGui::information(this, tr("Export Notes"), tr("No notes selected!"));
        return;
    }
    const QString archive = basicGui::prompts().saveFileName(
        nullptr, tr("Write Notes"), dialogFolder(), tr("velmar Notes (*.nts)"));
    if (archive.isEmpty())
        return;
    basicGui::information(this, tr("Export Notes"), exportNotesArchive(archive, sets));
}

// Needs a project with a folder, because the archive is written there under a fixed name and the
// mail settings come from the project. Each run replaces the archive of the run before.
void CommentWidget::sendNotesArchive()
{
    const QList<velmarCore::DocumentSet*> sets = selectedSets();
    if (sets.isEmpty()) {
        basicGui::information(this, tr("Send Notes by Email"), tr("No notes selected!"));
        return;
    }
    const QString directory = project ? project->getProjectDirectory() : QString();
    if (directory.isEmpty()) {
        basicGui::warning(this, tr("Send Notes by Email"), tr("Please save project first."));
        return;
    }
    const QString archive = directory + QStringLiteral("/notes-export.nts");
    // An archive that was not written is not sent, and an older one is not sent in its place.
    QFile::remove(archive);
    const QString message = exportNotesArchive(archive, sets);
    // The text from exportNotesArchive does not tell success from failure, so the file itself
    // decides. This works because any older archive was removed first. On success the text is not
    // shown.
    if (!QFileInfo::exists(archive)) {
        basicGui::warning(this, tr("Send Notes by Email"), message);
        return;
    }
    basic::Email email = project->getEmail();
    const velmarCore::AppConfig& config = project->getAppConfig();
    email.setProgram(config.emailProgram);
    email.setArguments(config.emailArguments);
    email.setMessage(QString(), config.emailSubject, config.emailBody);
    // The filled-in settings are stored back in the project before the mail is sent, so they stay
    // there even if sending fails.
    project->setEmail(email);
    int status = 0;
    email.sendViaTemplate(archive, status);
    // Only -1 and -2 lead to a warning; any other status ends silently. Both texts are HTML, which
    // is why the program and the path are escaped.
    if (status == -1)
        basicGui::warning(this, tr("Send Notes by Email"),
            QStringLiteral("<html>") + tr("Could not start email client.") + QStringLiteral("<br>")
                + QStringLiteral("[%1]").arg(config.emailProgram.toHtmlEscaped()));
    else if (status == -2)
        basicGui::warning(this, tr("Send Notes by Email"),
            QStringLiteral("<html>") + tr("Attached file does not exist") + QStringLiteral("<br>.")
                + QStringLiteral("[%1]").arg(archive.toHtmlEscaped()));
}

void CommentWidget::importDocuments()
{
    if (!project)
        return;
    const QStringList files
        = basicGui::prompts().openFileNames(nullptr, tr("Import Notes"), dialogFolder(),
            tr("Template HTML") + QStringLiteral(" (*.html);;") + tr("velmar Notes")
                + QStringLiteral(" (*.nts)"));
    if (files.isEmpty())
        return;
    // The first file's suffix decides for the whole selection, and the comparison is
    // case-sensitive. HTML files are passed on as one list, archives one by one.
    const QString suffix = QFileInfo(files.first()).suffix();
    if (suffix == QLatin1String("html")) {
        project->replaceNotesRelativePaths(files);
    } else if (suffix == QLatin1String("nts")) {
        for (const QString& file : files)
            project->importNotes(file);
    }
}

} // namespace velmarCoreGui
