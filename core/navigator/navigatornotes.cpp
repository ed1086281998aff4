#include "navigatorproject.h"

#include <persistence/projectsidefiles.h>

#include <viewpoints/viewpointmodel.h>

#include <basicGui/promptservice.h>

#include <model/projectfilereads.h>
#include <model/unreadfiles.h>

#include <basic/fileutils.h>
#include <basic/packedstream.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>
#include <basic/zip.h>

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextStream>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace velmarCore {

namespace {

// A note read from a file: its images come from the folder of the file only, never from
// another file of the machine that an absolute name or an address in its HTML points to.
class FolderNoteDocument : public QTextDocument
{
public:
    explicit FolderNoteDocument(const QString& folder)
        : m_folder(folder)
    {
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QString relative = name.path();
        if (type != QTextDocument::ImageResource || !name.scheme().isEmpty()
            || !name.host().isEmpty() || relative.isEmpty() || QDir::isAbsolutePath(relative))
            return QVariant();
        const QString path = basic::pathInFolder(m_folder, relative);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return QVariant();
        QPixmap pixmap;
        if (!pixmap.loadFromData(file.readAll()))
            return QVariant();
        addResource(type, name, pixmap);
        return pixmap;
    }

private:
    QString m_folder;
};

const QString RelativePathPlaceholder = QStringLiteral("[[RELPATH]]");
const QString continued = QStringLiteral(" ... ");

bool isNoteTemplate(const QString& fileName)
{
    return fileName.startsWith(QLatin1String("Notes"))
        || fileName.endsWith(QLatin1String(".notes.html"));
}

QByteArray pngBytes(const QPixmap& pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

// Path order with runs of digits compared as numbers, so that "-10-" follows "-9-".
bool precedesInPathOrder(const QString& a, const QString& b)
{
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int endA = i;
            int endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Without leading zeros the longer run is the larger number.
            QStringRef digitsA = a.midRef(i, endA - i);
            QStringRef digitsB = b.midRef(j, endB - j);
            while (digitsA.size() > 1 && digitsA.at(0) == QLatin1Char('0'))
                digitsA = digitsA.mid(1);
            while (digitsB.size() > 1 && digitsB.at(0) == QLatin1Char('0'))
                digitsB = digitsB.mid(1);
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size();
            const int order = digitsA.compare(digitsB);
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    return a < b;
}

} // namespace

void NavigatorProject::readNotes(const QString& dataFile, const QString& templatesFolder)
{
    const QString read = sideFileToRead(dataFile);
    if (QFileInfo::exists(read)) {
        progressMessage(tr("Reading Notes ..."));
        readNotesData(read);
        progressMessage(tr("Reading Notes. Done."));
        return;
    }
    progressMessage(tr("Looking for Notes Templates ..."));
    QStringList templates;
    if (!templatesFolder.isEmpty()) {
        const QFileInfoList entries
            = QDir(templatesFolder)
                  .entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (isNoteTemplate(entry.fileName()))
                templates.append(entry.filePath());
        }
    }
    replaceNotesRelativePaths(templates);
}

bool NavigatorProject::readNotesData(const QString& path)
{
    const model::ProjectFileContent read = model::readProjectFile(path);
    if (read.status == 0 || read.status == -1) {
        progressError(tr("Could not open file [%1] for reading.").arg(path));
        return false;
    }
    QDataStream stream(read.data);
    stream.setVersion(QDataStream::Qt_4_8);
    std::vector<std::unique_ptr<DocumentSet>> notes;
    const bool whole = readNotesStream(stream, notes);
    if (!whole) {
        // The notes and pictures stay in the file until the user repairs or removes it.
        model::markUnreadFile(path);
        progressError(tr("The notes file [%1] is damaged; only the %n note(s) before the damage "
                         "were read.",
            nullptr, int(notes.size()))
                          .arg(path));
    }
    for (std::unique_ptr<DocumentSet>& note : notes)
        m_commentDocumentsModel->addDocumentSet(std::move(note));
    m_commentDocumentsModel->resetModel();
    return whole;
}

void NavigatorProject::replaceNotesRelativePaths(const QStringList& paths)
{
    const QString projectDirectory = getProjectDirectory();
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString html = QTextStream(&file).readAll();
        if (!basic::isHtmlNestingWithinLimit(html)) {
            progressError(tr("The note [%1] is nested too deeply and is left out.").arg(path));
            continue;
        }
        // Relative to the project folder when the file lies below it.
        QString folder = info.absolutePath() + QLatin1Char('/');
        if (!projectDirectory.isEmpty())
            folder.remove(projectDirectory + QLatin1Char('/'));
        html.replace(RelativePathPlaceholder, folder);

        auto note = std::make_unique<DocumentSet>();
        note->document = std::make_unique<FolderNoteDocument>(info.absolutePath());
        QTextDocument& document = *note->document;
        document.setMetaInformation(
            QTextDocument::DocumentUrl, QUrl::fromLocalFile(info.absoluteFilePath()).toString());
        document.setHtml(html);
        // The document loads its images relative to its address, next to the file.
        const QVector<QTextFormat> formats = document.allFormats();
        for (const QTextFormat& format : formats) {
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(name));
            const QPixmap pixmap
                = resource.canConvert<QPixmap>() ? resource.value<QPixmap>() : QPixmap();
            note->images.insert(name, pixmap.isNull() ? QByteArray() : pngBytes(pixmap));
        }
        m_commentDocumentsModel->addDocumentSet(std::move(note));
    }
    m_commentDocumentsModel->resetModel();
}

int NavigatorProject::writeNotesFile(const QFileInfo& projectFile)
{
    const QFileInfo file = projectFile.fileName().isEmpty()
        ? QFileInfo(getProjectInfo().getFileName())
        : projectFile;
    if (file.fileName().isEmpty())
        return 0;
    const QString path = file.absolutePath() + QLatin1Char('/') + file.completeBaseName()
        + domainBim::sideFiles::notes;
    return writeNotesData(path) ? 1 : -1;
}

bool NavigatorProject::writeNotesData(const QString& path)
{
    // A project that never had notes gets no file, so it reads the templates again; once a file
    // exists it follows the list, also when every note was deleted.
    if (m_commentDocumentsModel->itemCount() == 0 && !QFileInfo::exists(path))
        return true;
    basic::WholeFile file(savedFileTarget(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_4_8);
    writeNotesStream(stream, *m_commentDocumentsModel, progress());
    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commitWhole();
}

namespace {

// The file name an archive entry is written under: its last component, whichever of the two
// folder separators the exporter used.
QString entryFileName(const QString& entryPath)
{
    QString path = entryPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.section(QLatin1Char('/'), -1);
}

} // namespace

void NavigatorProject::importNotes(const QString& archive)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString projectDirectory = getProjectDirectory();
    const QString folder = projectDirectory + QLatin1Char('/')
        + QFileInfo(archive).completeBaseName() + QStringLiteral(".import-") + stamp
        + QStringLiteral(".notes");
    // Without a project folder the notes would land in the root of the file system.
    if (projectDirectory.isEmpty() || !QDir().mkdir(folder)) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
            tr("Import Notes"), tr("Could not create directory [%1]").arg(folder), QMessageBox::Ok,
            QMessageBox::Ok);
        return;
    }
    // The archive is read through once to prove it whole before a file is written, then
    // again to stream each entry to its file; no entry is ever held in memory.
    QString refused;
    bool sound = false;
    {
        basic::PackedArchiveReader reader(archive);
        if (reader.open(folder, &refused) == 1) {
            QString entryPath;
            qint64 size = 0;
            for (qint32 i = 0; i < reader.count() && reader.next(entryPath, size); ++i) { }
            sound = reader.atCleanEnd();
        }
    }
    if (!refused.isEmpty())
        progressError(refused);
    else if (!sound)
        progressError(tr("The notes archive [%1] is damaged; no note was read.").arg(archive));
    QStringList notes;
    QSet<QString> noted;
    QStringList written;
    basic::PackedArchiveReader reader(archive);
    if (sound && reader.open(folder) == 1) {
        QString entryPath;
        qint64 size = 0;
        for (qint32 i = 0; i < reader.count() && reader.next(entryPath, size); ++i) {
            const QString name = entryFileName(entryPath);
            const QString target = basic::fileInFolder(folder, name);
            if (target.isEmpty()) {
                progressError(
                    tr("Archive entry [%1] names no file and is left out.").arg(entryPath));
                continue;
            }
            basic::WholeFile out(target);
            const bool copied = out.open(QIODevice::WriteOnly) && reader.copyTo(out);
            if (reader.isDamaged())
                break;
            if (!copied || !out.commitWhole()) {
                progressError(tr("Could not write file [%1].").arg(target));
                continue;
            }
            written.append(target);
            // A later entry of the same name replaces the file, so the file is one note.
            if (name.startsWith(QLatin1Char('-'))
                && QFileInfo(name).suffix() == QLatin1String("html") && !noted.contains(target)) {
                noted.insert(target);
                notes.append(target);
            }
        }
        // An archive that changed since it was proven whole takes back what it wrote.
        if (!reader.atCleanEnd()) {
            progressError(tr("The notes archive [%1] is damaged; no note was read.").arg(archive));
            basic::removeFiles(written);
            notes.clear();
        }
    }
    basic::ErrorCode imported;
    m_viewPointModel->importViewpoints(imported, folder + QStringLiteral("/viewpoints.vpxml"));
    // The exported notes are numbered in their order, whatever the order of the entries.
    std::sort(notes.begin(), notes.end(), precedesInPathOrder);
    replaceNotesRelativePaths(notes);
}

bool NavigatorProject::writeNotesStep(const QFileInfo& projectFile)
{
    addSavingLine(tr("Writing Notes Documents") + continued);
    const int status = writeNotesFile(projectFile);
    reportSavingResult(status);
    return status >= 1;
}

} // namespace velmarCore
