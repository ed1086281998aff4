#include "taskrelation.h"

#include "activityproject.h"
#include "task.h"

#include <basic/platform.h>

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainActivities {

namespace {

const QLatin1String linkTag("link");
const QLatin1String lagTag("lag");

// 1 to 4 for "ff", "fs", "sf", "ss" in any case; 0 for anything else.
int linkTypeOf(const QString& text)
{
    static const QStringList names {
        QStringLiteral("ff"), QStringLiteral("fs"), QStringLiteral("sf"), QStringLiteral("ss")};
    return names.indexOf(text.toLower()) + 1;
}

} // namespace

TaskRelation::TaskRelation(model::IProject* project)
    : model::ObjectRelation(project)
{
}

void TaskRelation::addSuccessor(Task* predecessor, Task* successor, const model::LagInfo& lag)
{
    getLinks()->addLink(
        predecessor, successor, basic::currentUserName(), QDateTime::currentDateTime());
    m_lags.insert(qMakePair(predecessor->getID(), successor->getID()), lag);
}

void TaskRelation::addUnresolvedLink(
    const QString& predecessorId, const QString& successorId, const model::LagInfo& lag)
{
    getLinks()->addUnresolvedLink(predecessorId, successorId);
    m_lags.insert(qMakePair(predecessorId, successorId), lag);
}

QList<TaskRelation::TaskLink> TaskRelation::getTaskLinks() const
{
    QList<TaskLink> links;
    for (auto it = m_lags.cbegin(); it != m_lags.cend(); ++it)
        links.append(TaskLink {it.key().first, it.key().second, it.value()});
    return links;
}

void TaskRelation::removeTasks(const QList<Task*>& tasks)
{
    if (tasks.isEmpty())
        return;
    QList<model::IObject*> objects;
    QSet<QString> ids;
    for (Task* task : tasks) {
        objects.append(task);
        ids.insert(task->getID());
    }
    getLinks()->removeObjects(objects, basic::currentUserName(), QDateTime::currentDateTime());
    for (auto it = m_lags.begin(); it != m_lags.end();) {
        if (ids.contains(it.key().first) || ids.contains(it.key().second))
            it = m_lags.erase(it);
        else
            ++it;
    }
}

void TaskRelation::clear()
{
    getLinks()->clear();
    m_lags.clear();
}

void writeTaskLinks(QXmlStreamWriter& writer, const ActivityProject& project, int& status)
{
    status = 0;
    writer.writeStartElement(QStringLiteral("linkSection"));
    const QList<TaskRelation::TaskLink> links = project.getTaskRelation().getTaskLinks();
    for (const TaskRelation::TaskLink& link : links) {
        writer.writeStartElement(linkTag);
        writer.writeAttribute(QStringLiteral("pre"), link.predecessorId);
        writer.writeAttribute(QStringLiteral("suc"), link.successorId);
        link.lag.writeXml(writer);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void readTaskLinks(
    QXmlStreamReader& reader, ActivityProject& project, const model::IdMapping& mapping)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != linkTag) {
            reader.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString predecessorId
            = model::mapId(mapping, attributes.value(QLatin1String("pre")).toString());
        const QString successorId
            = model::mapId(mapping, attributes.value(QLatin1String("suc")).toString());
        model::LagInfo lag;
        if (attributes.hasAttribute(QLatin1String("type"))) {
            lag.type = linkTypeOf(attributes.value(QLatin1String("type")).toString());
            lag.value = attributes.value(QLatin1String("lag")).toInt();
            lag.unit = model::LagInfo::UnitMinutes;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == lagTag)
                lag.readXml(reader);
            reader.skipCurrentElement();
        }
        auto* predecessor = dynamic_cast<Task*>(project.findObject(predecessorId, nullptr));
        auto* successor = dynamic_cast<Task*>(project.findObject(successorId, nullptr));
        if (predecessor && successor)
            project.getTaskRelation().addSuccessor(predecessor, successor, lag);
        else if (!predecessorId.isEmpty() && !successorId.isEmpty())
            project.getTaskRelation().addUnresolvedLink(predecessorId, successorId, lag);
    }
}

} // namespace domainActivities
