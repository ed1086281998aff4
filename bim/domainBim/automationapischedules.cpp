/*
 * Gives scripts access to two sub-projects of the open BIM project, the activity schedule and the
 * documents. Schedule calls resolve task IDs through the activities project and answer with a
 * small integer or a map. Document searches first gather candidates, let domainDocuments fill a
 * hash or set with the matches, and then turn these into values a script can read. Shorter
 * overloads only forward to the longer ones with default arguments, so the checks sit in one
 * place. No state is kept here between calls, and a project must be open before they are used.
 */
#include "automationapi.h"
#include "bimproject.h"
#include "domains.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskvisualisationmodel.h>
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentproject.h>
#include <domainDocuments/documentsearch.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>
#include <basic/geovalues.h>

#include <geometry/sitelimits.h>

#include <QDate>
#include <QSet>

#include <model/propertytype.h>

namespace domainBim {

namespace {

domainActivities::ActivityProject* activitiesOf(BimProject* project)
{
    return project->getDomainActivities()->getProject();
}

// The tasks of the list, parts trimmed, empty ones skipped.
QList<domainActivities::Task*> tasksOf(
    domainActivities::ActivityProject* project, const QString& list)
{
    QList<domainActivities::Task*> tasks;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        const QString id = part.trimmed();
        if (id.isEmpty())
            continue;
        // An ID that finds nothing, or finds an object that is not a task, is dropped without
        // notice. Duplicates stay, so "T1; T2;;T1" gives T1, T2, T1 when both are tasks.
        if (auto* task = dynamic_cast<domainActivities::Task*>(project->findObject(id, nullptr)))
            tasks.append(task);
    }
    return tasks;
}

} // namespace

// The "id" of an entry is what a script passes to setVisualisationByID as visID.
QVariantMap AutomationAPI::getVisualisationList()
{
    QVariantList list;
    for (const domainActivities::TaskVisualisation* style :
        activitiesOf(getBimProject())->getVisualisationModel().getVisualisations())
        list.append(QVariantMap {
            {QStringLiteral("name"), style->getName()}, {QStringLiteral("id"), style->getID()}});
    return {{QStringLiteral("list"), list}};
}

int AutomationAPI::setVisualisationByID(const QString& taskIDList, const QString& visID)
{
    domainActivities::ActivityProject* activities = activitiesOf(getBimProject());
    domainActivities::TaskVisualisationModel& styles = activities->getVisualisationModel();
    domainActivities::TaskVisualisation* style = styles.findVisualisation(visID);
    // The style is looked up before the first task is touched, so an unknown visID changes
    // nothing. Past this point the result is 1, even when no ID in the list names a task.
    if (!style)
        return -1;
    for (domainActivities::Task* task : tasksOf(activities, taskIDList))
        styles.setTaskVisualisation(task, style);
    return 1;
}

int AutomationAPI::removeVisualisation(const QString& taskIDList)
{
    domainActivities::ActivityProject* activities = activitiesOf(getBimProject());
    for (domainActivities::Task* task : tasksOf(activities, taskIDList))
        activities->getVisualisationModel().removeTaskVisualisation(task);
    return 1;
}

// Takes a single ID, not a list, and does not trim it. The result is -1 when the ID names no task,
// -2 when the project refuses the mode, and 1 otherwise.
int AutomationAPI::setTaskMode(const QString& taskID, int mode)
{
    domainActivities::ActivityProject* activities = activitiesOf(getBimProject());
    auto* task = dynamic_cast<domainActivities::Task*>(activities->findObject(taskID, nullptr));
    if (!task)
        return -1;
    basic::ErrorCode result;
    activities->setTaskMode(result, task, mode);
    // Only negative codes count as failure; zero and positive ones give 1.
    return result.code < 0 ? -2 : 1;
}

QVariantMap AutomationAPI::calcPropertyValuesOverTime(
    const QString& propName, const QString& propType, const QVariantMap& options)
{
    domainActivities::ValueOverTimeRequest request;
    request.key = model::PropertyTypeKey(propName, model::stringToDataType(propType));
    request.checkInherited = options.value(QStringLiteral("CheckInherited"), false).toBool();
    // The default of today applies only when the key is missing. A value that is present but
    // cannot be converted gives an invalid QDate instead.
    request.startDay = options.value(QStringLiteral("StartDay"), QDate::currentDate()).toDate();
    request.endDay = options.value(QStringLiteral("EndDay"), QDate::currentDate()).toDate();
    request.visibleTasksOnly = options.value(QStringLiteral("VisibleTasks"), false).toBool();
    QVector<double> values;
    activitiesOf(getBimProject())
        ->calculateValuesOverTime(
            request, values, basic::plainInteger(options.value(QStringLiteral("BaseIndex"), 0)));
    QVariantMap days;
    // The position in values is the offset in days from startDay. With a StartDay of 30 January
    // and three values, the keys end in 01-30, 01-31 and 02-01. QVariantMap sorts by key, so ISO
    // text also keeps the days in calendar order.
    for (int i = 0; i < values.size(); ++i)
        days.insert(request.startDay.addDays(i).toString(Qt::ISODate), values.at(i));
    return days;
}

// --- Documents by location and date -------------------------------------------------------

namespace {

// The documents of the list that the documents project holds, or all of its tree.
QList<domainDocuments::DocumentsBaseElement*> candidatesOf(
    BimProject* bim, const QStringList& idList)
{
    domainDocuments::DocumentProject* documents = bim->getDomainDocuments()->getProject();
    // Only an empty list selects the whole tree. A list whose IDs are all unknown gives no
    // candidates, so a mistyped ID does not widen the search.
    if (idList.isEmpty())
        return domainDocuments::collectSearchCandidates(documents->getProjectRootContainer());
    QList<domainDocuments::DocumentsBaseElement*> listed;
    for (const QString& id : idList)
        if (auto* document = dynamic_cast<domainDocuments::DocumentsBaseElement*>(
                documents->findObject(id, nullptr)))
            if (!listed.contains(document))
                listed.append(document);
    return listed;
}

// Whether the search point and distance a script gives are numbers within any site.
bool withinSite(double x, double y, double distance)
{
    // The geometry3D:: prefix is needed, because the bare name would find this three-argument
    // function instead of the single-value test.
    return geometry3D::withinSite(x) && geometry3D::withinSite(y)
        && geometry3D::withinSite(distance);
}

// QHash has no defined order, so hits are not sorted by distance; a script that wants the nearest
// first must sort by "d" itself. Each document appears once because it is the hash key.
QVariantList hitList(const QHash<domainDocuments::DocumentsBaseElement*, double>& hits)
{
    QVariantList list;
    for (auto it = hits.cbegin(); it != hits.cend(); ++it)
        list.append(QVariantMap {
            {QStringLiteral("ID"), it.key()->getID()}, {QStringLiteral("d"), it.value()}});
    return list;
}

} // namespace

QVariantList AutomationAPI::findDocumentsByLocationGps(
    double lat, double lon, double distance, const QStringList& idList)
{
    // Input out of range gives the same empty list as a search without hits, so a script cannot
    // tell the two apart.
    if (!withinSite(lat, lon, distance))
        return QVariantList();
    QHash<domainDocuments::DocumentsBaseElement*, double> hits;
    domainDocuments::findDocumentsNearPosition(
        basic::GeoLocation(lat, lon), distance, candidatesOf(getBimProject(), idList), hits);
    return hitList(hits);
}

QVariantList AutomationAPI::findDocumentsByLocationGps(double lat, double lon, double distance)
{
    return findDocumentsByLocationGps(lat, lon, distance, QStringList());
}

QVariantList AutomationAPI::findDocumentsByLocationRangeGps(
    const QStringList& gpsCoordinates, double distance, const QStringList& idList)
{
    if (idList.isEmpty() || !geometry3D::withinSite(distance))
        return QVariantList();
    QList<basic::GeoLocation> points;
    for (const QString& entry : gpsCoordinates) {
        // An entry has the form "lat#lon". In "48.1#11.5#7" the third part is ignored, and value()
        // returns an empty string for a missing part where at() would need a valid index.
        const QStringList parts = entry.split(QLatin1Char('#'));
        double lat = 0.0;
        double lon = 0.0;
        // One unreadable number rejects the whole request, rather than searching along the points
        // that remain.
        if (!geometry3D::readOptionalSiteNumber(parts.value(0), lat)
            || !geometry3D::readOptionalSiteNumber(parts.value(1), lon))
            return QVariantList();
        points.append(basic::GeoLocation(lat, lon));
    }
    QHash<domainDocuments::DocumentsBaseElement*, double> hits;
    domainDocuments::findDocumentsInRange(
        points, distance, candidatesOf(getBimProject(), idList), hits);
    return hitList(hits);
}

QVariantList AutomationAPI::findDocumentsByLocationRangeGps(
    const QStringList& gpsCoordinates, double distance)
{
    return findDocumentsByLocationRangeGps(gpsCoordinates, distance, QStringList());
}

QVariantList AutomationAPI::findDocumentsByLocationGk(
    double rw, double hw, double distance, const QStringList& idList)
{
    // Planar coordinates pass the same range test as degrees do, but then go on as plain numbers
    // and not as a GeoLocation.
    if (!withinSite(rw, hw, distance))
        return QVariantList();
    QHash<domainDocuments::DocumentsBaseElement*, double> hits;
    domainDocuments::findDocumentsNearPositionGk(
        rw, hw, distance, candidatesOf(getBimProject(), idList), hits);
    return hitList(hits);
}

QVariantList AutomationAPI::findDocumentsByLocationGk(double rw, double hw, double distance)
{
    return findDocumentsByLocationGk(rw, hw, distance, QStringList());
}

QStringList AutomationAPI::findDocumentsByDate(
    const QDateTime& start, const QDateTime& end, const QStringList& idList, bool useRef)
{
    // The set holds each document once but has no defined order, so the returned IDs are not
    // sorted by date.
    QSet<domainDocuments::DocumentsBaseElement*> found;
    domainDocuments::collectDocumentsByDate(
        start, end, candidatesOf(getBimProject(), idList), useRef, found);
    QStringList ids;
    // std::as_const keeps the range loop from detaching the shared set.
    for (const domainDocuments::DocumentsBaseElement* document : std::as_const(found))
        ids.append(document->getID());
    return ids;
}

QStringList AutomationAPI::findDocumentsByDate(
    const QDateTime& start, const QDateTime& end, const QStringList& idList)
{
    return findDocumentsByDate(start, end, idList, false);
}

QStringList AutomationAPI::findDocumentsByDate(const QDateTime& start, const QDateTime& end)
{
    return findDocumentsByDate(start, end, QStringList());
}

} // namespace domainBim
