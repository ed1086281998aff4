/*
 * Writes and reads the activities project's side file, and reads the view configuration of older
 * project files. Writing runs inside the callback of writeProjectXmlFile, which emits settings,
 * repository, task links and link rules in that order. Reading takes the bytes from
 * readProjectXmlFile and hands the start elements it recognises to their section readers, passing
 * over others. Outcomes travel in an int status, negative for failure.
 */
#include "persistenceactivities.h"
#include "projectfiles.h"
#include "projectsidefiles.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/activityprojectsettings.h>
#include <domainActivities/taskrelation.h>

#include <model/bookmarkfiles.h>
#include <model/domainmask.h>
#include <model/idmapping.h>
#include <model/listsections.h>
#include <model/objecthierarchy.h>
#include <model/propertysections.h>
#include <model/tablecolumnsmodel.h>

#include <basic/serializable.h>

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainBim {

namespace {

const QString activitiesFileSuffix = domainBim::sideFiles::scheduleModels;

// The file keeps local times without a zone: a time of another zone is written as the local
// time of the same moment.
QString dateTimeText(const QDateTime& time)
{
    // On a machine at UTC+2, 10:00 UTC is written as 12:00:00, and readSettings takes it as local
    // time again. Fractions of a second are dropped. An invalid time gives an empty text, which
    // readSettings then ignores.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

// Folds the failures -1 and -2 of writeModelList into -1, so callers that need the difference must
// call writeModelList themselves.
int PersistenceActivities::writeProject(
    domainActivities::ActivityProject& project, const QString& folder)
{
    int status = 0;
    writeModelList(project, folder, status);
    return status < 0 ? -1 : 1;
}

void PersistenceActivities::writeModelList(
    domainActivities::ActivityProject& project, const QString& folder, int& status)
{
    // An empty path skips the writing altogether and ends as status -1.
    const QString path = projectFilePath(project, folder, activitiesFileSuffix);
    int result = 0;
    const bool written = !path.isEmpty()
        && writeProjectXmlFile(
            path, QStringLiteral("domainActivities"), [&](QXmlStreamWriter& writer) {
                writeSettings(writer, project.getSettings());
                int repositoryStatus = 0;
                model::writeRepository(writer, model::IdIndexMapper(), *project.getRepository(),
                    QSet<QString>(), repositoryStatus);
                // A repository failure does not stop the callback: the links and link rules are
                // still written, and the caller learns of it through -2.
                if (repositoryStatus < 0)
                    result = -2;
                int linkStatus = 0;
                domainActivities::writeTaskLinks(writer, project, linkStatus);
                model::writeLinkRules(writer, *project.getLinkRuleModel());
            });
    // Checked after the callback has run, so a file that could not be written gives -1 even when
    // the repository had already set -2.
    if (!written)
        result = -1;
    status = result == 0 ? 1 : result;
}

void PersistenceActivities::writeSettings(
    QXmlStreamWriter& writer, const domainActivities::ActivityProjectSettings& settings)
{
    writer.writeStartElement(QStringLiteral("settings"));
    writer.writeAttribute(QStringLiteral("start"), dateTimeText(settings.getProjectStart()));
    writer.writeAttribute(QStringLiteral("finish"), dateTimeText(settings.getProjectFinish()));
    writer.writeEndElement();
}

void PersistenceActivities::readProject(
    domainActivities::ActivityProject& project, const QString& folder, int& status)
{
    status = 0;
    readModelList(project, folder, status);
    // A status still at 0 becomes 1; a negative one passes through unchanged.
    if (status == 0)
        status = 1;
}

void PersistenceActivities::readModelList(
    domainActivities::ActivityProject& project, const QString& folder, int& status)
{
    QByteArray data;
    status = readProjectXmlFile(projectFilePath(project, folder, activitiesFileSuffix),
        tr("Reading Activities Model List from [%1] ..."), projectProgress(project), data);
    // A damaged file is read up to its error, which keeps the status.
    if (status == -1)
        return;
    QXmlStreamReader reader(data);
    // atEnd also turns true at an XML error, so the loop stops at the damaged place and the
    // sections before it stay read.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("settings")) {
            readSettings(reader, project.getSettings());
        } else if (reader.name() == QLatin1String("repository")) {
            // The section has a status of its own, so that its success cannot wipe out the -2 of a
            // damaged file; a failure replaces the running status.
            int repositoryStatus = 0;
            model::readRepository(reader, model::DomainActivities, model::IdMapping(),
                *project.getRepository(), repositoryStatus);
            if (repositoryStatus < 0)
                status = repositoryStatus;
        } else if (reader.name() == QLatin1String("linkSection")) {
            domainActivities::readTaskLinks(reader, project, model::IdMapping());
        } else if (reader.name() == QLatin1String("linkRuleModel")) {
            model::readLinkRules(reader, &project, *project.getLinkRuleModel());
        }
    }
}

void PersistenceActivities::readSettings(
    QXmlStreamReader& reader, domainActivities::ActivityProjectSettings& settings)
{
    // A value that is absent, empty or no date-time leaves the setting as it is.
    const auto read = [&reader](const char* name) {
        // A text without a zone is parsed as local time, which matches what dateTimeText writes.
        return QDateTime::fromString(
            reader.attributes().value(QLatin1String(name)).toString(), Qt::ISODate);
    };
    const QDateTime start = read("start");
    const QDateTime finish = read("finish");
    // The two values are taken independently: a valid start is set even when the finish is
    // missing.
    if (start.isValid())
        settings.setProjectStart(start);
    if (finish.isValid())
        settings.setProjectFinish(finish);
}

void PersistenceActivities::readConfigV14(
    domainActivities::ActivityProject& project, const QString& projectFile, int& status)
{
    QByteArray data;
    status = readProjectXmlFile(projectFile, tr("Reading Activities Config (v1.4) from [%1] ..."),
        projectProgress(project), data);
    // Stricter than readModelList: a damaged file also ends here, before the bookmarks and visible
    // columns are touched.
    if (status < 0)
        return;
    model::TableColumnsModel* columns = project.getObjectHierarchy()->getTableColumnsModel();
    const QString bookmarksTag = QStringLiteral("cBookmarkListActivities");
    const QString visibleTag = QStringLiteral("visiblecolumnsListActivities");
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The tag is passed on as well, so the name that selects the element and the name its
        // reader works with stay the same.
        if (reader.name() == bookmarksTag)
            model::readBookmarks(*columns->getBookmarkModel(), reader, true, bookmarksTag);
        else if (reader.name() == visibleTag)
            model::readVisibleColumns(*columns, reader, visibleTag);
    }
}

} // namespace domainBim
