#include "navigatorproject.h"

#include <viewpoints/viewpointmodel.h>

#include <basic/platform.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmarCore {

void NavigatorProject::readViewpoints(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    progressMessage(tr("Reading View Points from [%1].").arg(path));
    // A damaged file adds nothing, so that no half of it is saved over the whole.
    const QByteArray content = file.readAll();
    QString error;
    if (basic::isWellFormedXml(content, &error)) {
        QXmlStreamReader reader(content);
        m_viewPointModel->readViewpointFile(reader);
        m_viewPointModel->resetModel();
    } else {
        progressError(tr("Could not read file [%1]: %2").arg(path, error));
    }
    m_viewPointModel->setModified(false);
}

void NavigatorProject::writeViewpointsFile(int& status, const QString& path)
{
    appendSavingText(
        tr("Writing viewpoints to file [%1]").arg(path.toHtmlEscaped()) + QStringLiteral(" ..."));
    const bool written = basic::writeXmlDocumentFile(
        path, QStringLiteral("vpList"), [this](QXmlStreamWriter& writer) {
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
    if (!getViewWidget())
        return true;
    addSavingLine(tr("Writing View Points") + QStringLiteral(" ... "));
    if (!m_viewPointModel->isModified()) {
        reportSavingUpToDate();
        return true;
    }
    appendSavingBreak();
    int status = 0;
    writeViewpointsFile(status, folder + QLatin1Char('/') + name + QStringLiteral(".vp.xml"));
    if (status > 0) {
        reportSavingOk();
        return true;
    }
    reportSavingErrors();
    return false;
}

} // namespace velmarCore
