#include "navigatorproject.h"

#include <basic/progress.h>

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTextFormat>
#include <QTextStream>
#include <QUrl>
#include <QVector>

#include <algorithm>

namespace velmarCore {

namespace {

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

} // namespace

void NavigatorProject::readNotes(const QString& dataFile, const QString& templatesFolder)
{
    if (QFileInfo::exists(dataFile)) {
        progressMessage(tr("Reading Notes ..."));
        readNotesData(dataFile);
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        progressError(tr("Could not open file [%1] for reading.").arg(path));
        return false;
    }
    const QByteArray contents = file.readAll();
    file.close();
    QDataStream stream(contents);
    stream.setVersion(QDataStream::Qt_4_8);
    std::vector<std::unique_ptr<DocumentSet>> notes;
    if (!readNotesStream(stream, notes)) {
        progressError(tr("The notes file [%1] is damaged; no note was read.").arg(path));
        return false;
    }
    for (std::unique_ptr<DocumentSet>& note : notes)
        m_commentDocumentsModel->addDocumentSet(std::move(note));
    m_commentDocumentsModel->resetModel();
    return true;
}

void NavigatorProject::replaceNotesRelativePaths(const QStringList& paths)
{
    QStringList sorted = paths;
    std::sort(sorted.begin(), sorted.end());
    const QString projectDirectory = getProjectDirectory();
    for (const QString& path : qAsConst(sorted)) {
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString html = QTextStream(&file).readAll();
        // Relative to the project folder when the file lies below it.
        QString folder = info.absolutePath() + QLatin1Char('/');
        if (!projectDirectory.isEmpty())
            folder.remove(projectDirectory + QLatin1Char('/'));
        html.replace(RelativePathPlaceholder, folder);

        auto note = std::make_unique<DocumentSet>();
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
        + QStringLiteral(".cdoc");
    return writeNotesData(path) ? 1 : -1;
}

bool NavigatorProject::writeNotesData(const QString& path)
{
    // A project that never had notes gets no file, so it reads the templates again; once a file
    // exists it follows the list, also when every note was deleted.
    if (m_commentDocumentsModel->itemCount() == 0 && !QFileInfo::exists(path))
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_4_8);
    writeNotesStream(stream, *m_commentDocumentsModel, progress());
    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool NavigatorProject::writeNotesStep(const QFileInfo& projectFile)
{
    addSavingLine(tr("Writing Notes Documents") + continued);
    const int status = writeNotesFile(projectFile);
    reportSavingResult(status);
    return status >= 1;
}

} // namespace velmarCore
