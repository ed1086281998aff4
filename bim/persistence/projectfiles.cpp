/*
 * Builds the paths of the project's XML files and puts one set of status codes over reading and
 * writing them. The two read functions share a core: the shorter one reads and diagnoses, the
 * other calls it and passes the outcome on to a progress that may be null. Writing consults the
 * unread marks, so what happened to a file at reading decides whether its path may be written.
 */
#include "projectfiles.h"

#include <basic/progress.h>
#include <basic/serializable.h>
#include <model/globalproject.h>
#include <model/project.h>
#include <model/projectfilereads.h>
#include <model/unreadfiles.h>

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace domainBim {

QString projectFilePath(
    const model::IProject& project, const QString& folder, const QString& suffix)
{
    const model::IGlobalProject* global = project.getGlobalProject();
    if (!global || global->getProjectName().isEmpty())
        return QString();
    return folder + QLatin1Char('/') + global->getProjectName() + suffix;
}

basic::IProgress* projectProgress(const model::IProject& project)
{
    const model::IGlobalProject* global = project.getGlobalProject();
    return global ? global->progress() : nullptr;
}

int readProjectXmlFile(const QString& requested, QByteArray& data, QString& errorText)
{
    // The opening's reader reads a side file that stays damaged from the copy a save wrote
    // beside it, and marks a damaged file unread.
    model::ProjectFileContent content = model::readProjectFile(requested, true);
    // Two outcomes fold into -1 here, and data and errorText stay as the caller passed them.
    if (content.status == 0 || content.status == -1)
        return -1;
    data = std::move(content.data);
    if (content.isRead())
        return 1;
    // The content is parsed again just to find the line and column of the first error. If this
    // pass meets none, the error text of the first read is used and the position is the end of the
    // data.
    QXmlStreamReader reader(data);
    while (!reader.atEnd())
        reader.readNext();
    errorText
        = QCoreApplication::translate("domainBim::ProjectFiles", "Error: %1, line: %2, column: %3")
              .arg(reader.hasError() ? reader.errorString() : content.error)
              .arg(reader.lineNumber())
              .arg(reader.columnNumber())
        + QLatin1Char('\n')
        + QCoreApplication::translate("domainBim::ProjectFiles", "File: %1").arg(content.source);
    return -2;
}

int readProjectXmlFile(
    const QString& path, const QString& readingLine, basic::IProgress* progress, QByteArray& data)
{
    QString errorText;
    const int status = readProjectXmlFile(path, data, errorText);
    // A file that cannot be opened leaves no line in the progress; the caller learns of it from
    // the status alone.
    if (status == -1 || !progress)
        return status;
    progress->message(readingLine.arg(model::readSource(path)));
    if (status < 0)
        progress->error(errorText);
    return status;
}

bool writeProjectXmlFile(const QString& path, const QString& rootElement,
    const std::function<void(QXmlStreamWriter&)>& writeContent)
{
    // A side file goes beside the file that stays damaged; any other such file is left alone.
    const QString target = model::sideFileTarget(path);
    // When the left side holds, true is returned without calling the writer.
    return (target == path && model::isUnreadFile(path))
        || basic::writeXmlDocumentFile(target, rootElement, writeContent);
}

} // namespace domainBim
