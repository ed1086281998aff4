/*
 * Keeps two sessions from opening the same project unawares, by means of a lock file beside the
 * project file. lockOnOpening is the way in when a project opens: it tries lockProject and, if
 * that fails, asks the user whether to go on and whether to set the old lock aside.
 * removeProjectLock gives the lock up again, but only for the session named in it. The methods
 * report through a code, where negative values mean failure, and they agree on the file's three
 * lines: user, session, time.
 */
#include "navigatorproject.h"

#include "openprojectdialog.h"

#include <xqtgl/xqglwidget.h>

#include <basicGui/promptservice.h>

#include <basic/displaydates.h>
#include <basic/platform.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>

namespace velmarCore {

namespace {

// Drops just the last extension: "/p/bridge.v2.pfs" gives "/p/bridge.v2", and so the lock
// "/p/bridge.v2.lock". Projects in one folder that differ only in extension share a lock.
QString lockFileBase(const QString& projectFile)
{
    const QFileInfo file(projectFile);
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
}

QString lockFilePath(const QString& projectFile)
{
    return lockFileBase(projectFile) + QStringLiteral(".lock");
}

// The user, the session and the time of locking, as the lock file's lines hold them; empty
// lines where the file has fewer.
QStringList readLockLines(const QString& path)
{
    QStringList lines;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        for (int i = 0; i < 3 && !stream.atEnd(); ++i)
            lines.append(stream.readLine());
    }
    // Padding to three lines lets callers use at(1) and at(2) without a size check, even if the
    // file could not be read.
    while (lines.size() < 3)
        lines.append(QString());
    return lines;
}

} // namespace

// Sets code to 0 when the lock was taken, -1 without a project file, -2 when the lock could not be
// written and -3 when a lock file already exists. For -2 and -3, text holds the reason, already
// escaped for rich text.
bool NavigatorProject::lockProject(const QString& projectFile, int& code, QString& text)
{
    text.clear();
    if (projectFile.isEmpty()) {
        code = -1;
        return false;
    }
    const QString path = lockFilePath(projectFile);
    QFile file(path);
    // Created only when no lock file exists, so that of two sessions opening at once only one
    // takes the lock.
    if (file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) {
        const QByteArray content
            = (basic::currentUserName() + QLatin1Char('\n') + getSessionId() + QLatin1Char('\n')
                + QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\n'))
                  .toUtf8();
        // write may only fill a buffer, so flush is needed to notice a full disk here.
        const bool written = file.write(content) == content.size() && file.flush();
        file.close();
        if (written) {
            code = 0;
            return true;
        }
        // A partly written lock must not stay behind, or later attempts would find it and report
        // the project as open.
        file.remove();
    } else if (QFileInfo::exists(path)) {
        const QStringList lines = readLockLines(path);
        const QDateTime since = QDateTime::fromString(lines.at(2), Qt::ISODate);
        text = QStringLiteral("<tr><td>") + tr("Project already opened by")
            + QStringLiteral("</td><td><b>%1</b></td></tr>").arg(lines.at(0).toHtmlEscaped())
            + QStringLiteral("<tr><td>") + tr("Project was opened on")
            + QStringLiteral("</td><td><tt>%1</tt></td></tr>")
                  .arg(basic::displayDateTime(since));
        code = -3;
        return false;
    }
    text = tr("Could not open [%1] for writing.").arg(path).toHtmlEscaped();
    code = -2;
    return false;
}

// Renames the lock to "bridge~yyyyMMdd-hhmm.lock", with the current time filled in. QFile::rename
// does not overwrite, so a second move within the same minute gives -2.
void NavigatorProject::moveProjectLockAside(const QString& projectFile, int& code)
{
    if (projectFile.isEmpty()) {
        code = -1;
        return;
    }
    const QString target = lockFileBase(projectFile) + QLatin1Char('~')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmm"))
        + QStringLiteral(".lock");
    code = QFile::rename(lockFilePath(projectFile), target) ? 1 : -2;
}

// Sets code to 1 when the lock was removed, 0 when there was none, -2 when deleting failed and -3
// when it belongs to another session.
void NavigatorProject::removeProjectLock(const QString& projectFile, int& code, QString& message)
{
    message.clear();
    const QString path = lockFilePath(projectFile);
    if (projectFile.isEmpty() || !QFileInfo::exists(path)) {
        code = 0;
        return;
    }
    // Another session's lock stays: that session still has the project open.
    if (readLockLines(path).at(1) != getSessionId()) {
        code = -3;
        message = tr("Locked by a different user or session.");
        return;
    }
    if (!QFile::remove(path)) {
        code = -2;
        message = tr("Lockfile [%1] could not be removed.").arg(path);
        return;
    }
    code = 1;
}

bool NavigatorProject::lockOnOpening(const QString& projectFile)
{
    if (!m_projectLocking)
        return true;
    int code = 0;
    QString reason;
    // Code -1, no project file, also lets the opening go on, since there is nothing to lock. Only
    // -2 and -3 lead to the dialog.
    if (lockProject(projectFile, code, reason) || code >= -1)
        return true;
    emit signalCloseSplashScreen();
    velmarCoreGui::OpenProjectDialog dialog(getViewWidget(), Qt::Tool);
    dialog.messageLabel()->setTextFormat(Qt::RichText);
    // The file name is escaped here, while reason goes in as it is because lockProject has escaped
    // its variable parts.
    dialog.messageLabel()->setText(
        QStringLiteral("<table cellpadding=\"2\" cellspacing=\"2\"><tr><td>")
        + tr("Could not lock project")
        + QStringLiteral("</td><td><b>%1</b></td></tr>")
              .arg(QFileInfo(projectFile).fileName().toHtmlEscaped())
        + reason + QStringLiteral("<tr/><tr><td><b>") + tr("Continue?")
        + QStringLiteral("</b></td><td/></tr></table>"));
    if (basicGui::prompts().runDialog(&dialog) != QDialog::Accepted) {
        progressMessage(tr("Opening Project aborted by User."));
        return false;
    }
    // Moving the old lock away frees its path, so that lockProject can create a new file there.
    // Without the tick the project opens with the existing lock left in place.
    if (dialog.removeLockCheckBox()->isChecked()) {
        moveProjectLockAside(projectFile, code);
        if (code < 1)
            progressError(tr("Could not remove lock file."));
        lockProject(projectFile, code, reason);
    }
    return true;
}

} // namespace velmarCore
