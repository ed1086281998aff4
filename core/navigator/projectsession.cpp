/*
 * Saves and restores a user's last view of a project: the camera, the clip planes and the visible
 * objects. Writing numbers the identifiers of the visible objects and stores them with the
 * viewpoint in one XML file, in a folder beside the project file that differs by user name.
 * Restoring parses that file completely first and touches the display only if a viewpoint came out
 * of it, so a missing or malformed file leaves the display as it was. Both directions build the
 * same path from the project file name.
 */
#include "navigatorproject.h"

#include <domainBim/domaingeometry.h>

#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqgldelegate.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/element.h>
#include <model/idmapping.h>
#include <model/projectfilereads.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>

namespace velmarCore {

namespace {

const QString ViewpointFileName = QStringLiteral("vp.xml");

QString sessionText(const char* text)
{
    return QCoreApplication::translate("ProjectSession", text);
}

} // namespace

// For /work/house.v2.abc and the user name user1 this gives /work/house.v2.session.user1, as only
// the last suffix is dropped. Projects in one folder whose names differ only in that suffix share
// a session folder.
QString NavigatorProject::sessionFolder(const QString& projectFileName)
{
    const QFileInfo info(projectFileName);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".session.") + basic::currentUserName();
}

// Without a progress the text is dropped.
void NavigatorProject::sessionMessage(const QString& text)
{
    if (basic::IProgress* out = progress())
        out->message(text);
}

// Returns true only once the file is committed. An empty project file name gives false without a
// message, as there is no place to write to.
bool NavigatorProject::writeSessionData(const QString& projectFileName)
{
    if (projectFileName.isEmpty())
        return false;
    const QString folder = sessionFolder(projectFileName);
    // mkpath() also succeeds for a folder that exists already, so later saves pass here too.
    if (!QDir().mkpath(folder)) {
        sessionMessage(sessionText("Could not create directory [%1]").arg(folder));
        return false;
    }

    xqtgl::xQGLView viewpoint(
        basic::createGuid(), basic::currentUserName(), QDateTime::currentDateTime());
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->updateViewpoint(&viewpoint, false);

    QSet<model::Element*> visible;
    getDomainGeometry()->getProject()->getVisibleObjects(visible);
    QStringList ids;
    ids.reserve(visible.size());
    for (const model::Element* element : qAsConst(visible))
        ids.append(element->getID());
    // The same view gives the same file: the identifiers in order, numbered from 1. Sorted
    // first, the table is built in one pass.
    std::sort(ids.begin(), ids.end());
    // Two objects with the same identifier must not take two numbers: a, a, b would give the
    // numbers 1 2 3 while the map keeps only 2 for a, which leaves 1 without an entry. With the
    // duplicates gone it is a = 1, b = 2.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QMap<QString, int> indexes;
    QStringList numbers;
    numbers.reserve(ids.size());
    for (int index = 0; index < ids.size(); ++index) {
        indexes.insert(indexes.cend(), ids.at(index), index + 1);
        numbers.append(QString::number(index + 1));
    }

    basic::WholeFile file(folder + QLatin1Char('/') + ViewpointFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        sessionMessage(sessionText("Could not write file [%1]").arg(file.target()));
        return false;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("vpList"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    xqtgl::writeViewpointList({&viewpoint}, &writer);
    // The mapping has to come before the list of visible objects, because the reader translates
    // the numbers as soon as it meets them.
    model::writeIdMapping(writer, indexes);
    writer.writeStartElement(QStringLiteral("vptVEList"));
    writer.writeStartElement(QStringLiteral("vptVE"));
    writer.writeAttribute(QStringLiteral("refID"), viewpoint.id);
    writer.writeCharacters(numbers.join(QLatin1Char(' ')));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    // The writer is checked first, so a document that failed halfway never gets as far as the
    // commit.
    if (writer.hasError() || !file.commitWhole()) {
        sessionMessage(sessionText("Could not write file [%1]").arg(file.target()));
        return false;
    }
    return true;
}

// Returns a new viewpoint that the caller owns, or null. The set is added to only after the whole
// document was parsed without error, so a broken file leaves it alone.
xqtgl::xQGLView* NavigatorProject::readSessionViewpoint(
    const QString& projectFileName, QSet<model::Element*>& visible)
{
    const QString fileName = sessionFolder(projectFileName) + QLatin1Char('/') + ViewpointFileName;
    const model::ProjectFileContent content = model::readProjectFile(fileName);
    if (!content.isRead()) {
        sessionMessage(sessionText("Could not open file [%1]").arg(fileName));
        return nullptr;
    }

    std::unique_ptr<xqtgl::xQGLView> result;
    model::IdMapping mapping;
    QStringList visibleIds;
    QXmlStreamReader reader(content.data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("vpList"))
            break;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("vpt")) {
            auto viewpoint = std::make_unique<xqtgl::xQGLView>(
                reader.attributes().value(QStringLiteral("ID")).toString(),
                basic::currentUserName(), QDateTime::currentDateTime());
            // A viewpoint that can't be read is dropped; of several readable ones the last wins.
            if (xqtgl::readViewpoint(&reader, viewpoint.get()))
                result = std::move(viewpoint);
        } else if (reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (reader.name() == QLatin1String("vptVE")) {
            const QStringList parts
                = reader.readElementText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // With 1 = a and 3 = c in the mapping read so far, the text "1 3" adds a and c.
            for (const QString& part : parts)
                visibleIds.append(model::mapId(mapping, part));
        }
    }
    // An error also ends the loop above, since atEnd() turns true on one, so it has to be told
    // apart from a normal end here.
    if (reader.hasError()) {
        sessionMessage(
            sessionText("Error reading file [%1]: %2").arg(fileName, reader.errorString()));
        return nullptr;
    }

    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    for (const QString& id : qAsConst(visibleIds)) {
        // Objects deleted since are skipped.
        if (model::Element* element = geometry->findObject(id, nullptr))
            visible.insert(element);
    }
    return result.release();
}

// Only has the file read, through the same path and call as a restore. Nothing is parsed, and the
// result isn't looked at.
void NavigatorProject::checkSessionViewpoint(const QString& projectFileName)
{
    model::readProjectFile(sessionFolder(projectFileName) + QLatin1Char('/') + ViewpointFileName);
}

void NavigatorProject::applySessionViewpoint(const QString& projectFileName)
{
    QSet<model::Element*> visible;
    std::unique_ptr<xqtgl::xQGLView> viewpoint(readSessionViewpoint(projectFileName, visible));
    if (!viewpoint)
        return;
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    if (xqtgl::xQGLWidget* view = getViewWidget()) {
        // The camera and the planes change as one step, not one repaint each.
        view->getDelegate()->setBusy(true);
        xqtgl::xQGLCamera camera = viewpoint->camera;
        // The stored aspect ratio belongs to the window at the time of saving, so it is replaced
        // by the current one: 1600 by 800 gives 2.0. A view of height zero keeps the stored ratio,
        // which avoids a division by zero.
        if (view->height() > 0)
            camera.setAspectRatio(double(view->width()) / double(view->height()));
        view->getCamera() = camera;
        xqtgl::xQGLWidgetOptions& options = view->getOptions();
        for (int i = 0; i < xqtgl::xQGLWidgetOptions::ClipPlaneCount; ++i) {
            options.setClipPlane(viewpoint->getClipPlane(i), i);
            options.setClipPlaneActive(viewpoint->isClipPlaneActive(i), i);
        }
        view->getDelegate()->setBusy(false);
        // Both branches hide everything first. The list below only switches objects on, so what is
        // visible now would otherwise stay visible beside the saved objects.
        view->hideAll();
    } else {
        geometry->setVisibleAll(false);
    }
    QList<model::Element*> shown(visible.begin(), visible.end());
    geometry->setVisibleList(shown, true);
}

} // namespace velmarCore
