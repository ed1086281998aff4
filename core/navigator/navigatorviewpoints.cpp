#include "navigatorproject.h"

#include <persistence/projectsidefiles.h>

#include <viewpoints/viewpointmodel.h>

#include <model/unreadfiles.h>

#include <basic/platform.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace velmarCore {

void NavigatorProject::readViewpoints(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    progressMessage(tr("Reading View Points from [%1].").arg(path));
    // A damaged file adds the viewpoints read whole before the damage; the file keeps all of
    // them until the user repairs or removes it, and no save writes the part over the whole.
    const basic::ErrorCode result = m_viewPointModel->readViewpointDocument(path);
    if (result.failed()) {
        model::markUnreadFile(path);
        progressError(result.text);
    }
    m_viewPointModel->setModified(false);
}

void NavigatorProject::writeViewpointsFile(int& status, const QString& path)
{
    appendSavingText(
        tr("Writing viewpoints to file [%1]").arg(path.toHtmlEscaped()) + QStringLiteral(" ..."));
    const bool written = basic::writeXmlDocumentFile(
        savedFileTarget(path), QStringLiteral("vpList"), [this](QXmlStreamWriter& writer) {
            writer.writeAttribute(QStringLiteral("saved"),
                QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('#')
                    + basic::currentUserName());
            m_viewPointModel->writeViewpointFile(
                writer, m_viewPointModel->getViewpointsInKeyOrder(), nullptr);
        });
    if (!written) {
        status = -1;
        return;
    }
    m_viewPointModel->setModified(false);
    status = 1;
}

bool NavigatorProject::saveViewpointsStep(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + domainBim::sideFiles::viewpoints;
    // Without a view nothing changes the viewpoints; what was read of a file that stays
    // damaged, or from a copy in its place, is written all the same.
    const bool awaited = model::awaitsWrite(path);
    if (!getViewWidget() && !awaited)
        return true;
    addSavingLine(tr("Writing View Points") + QStringLiteral(" ... "));
    if (!m_viewPointModel->isModified() && !awaited) {
        reportSavingUpToDate();
        return true;
    }
    appendSavingBreak();
    int status = 0;
    writeViewpointsFile(status, path);
    if (status > 0) {
        reportSavingOk();
        return true;
    }
    reportSavingErrors();
    return false;
}

} // namespace velmarCore
