#pragma once

#include <model/idmapping.h>
#include <model/relationlag.h>
#include <model/relations.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainActivities {

class ActivityProject;
class Task;

// The predecessor/successor links between the tasks of a project, each with its link type and
// lag. A link whose tasks are not (yet) loaded is kept by their identifiers, so that it is
// written back unchanged.
class TaskRelation : public model::ObjectRelation
{
public:
    struct TaskLink
    {
        QString predecessorId;
        QString successorId;
        model::LagInfo lag;
    };

    explicit TaskRelation(model::IProject* project);

    // Links the two tasks; a link between them that exists takes the new lag.
    void addSuccessor(Task* predecessor, Task* successor, const model::LagInfo& lag);
    // Keeps a link whose tasks are not at hand.
    void addUnresolvedLink(
        const QString& predecessorId, const QString& successorId, const model::LagInfo& lag);
    // Every link, resolved or not, in the text order of predecessor and successor identifiers.
    QList<TaskLink> getTaskLinks() const;
    // Takes the tasks out of every link.
    void removeTasks(const QList<Task*>& tasks);
    void clear();

private:
    QMap<QPair<QString, QString>, model::LagInfo> m_lags;
};

// "linkSection": one "link" per task link with the identifiers "pre" and "suc" as they are and
// a child "lag". The status becomes 0.
void writeTaskLinks(QXmlStreamWriter& writer, const ActivityProject& project, int& status);
// Reads the "link" elements up to the end tag of "linkSection", the reader standing on its start
// tag: "pre" and "suc" through the identifier map, an optional "type" ("ff", "fs", "sf", "ss" in
// any case) with an integer "lag" in minutes, and a child "lag" that replaces them. A link whose
// two tasks the project holds joins them; any other is kept by its identifiers.
void readTaskLinks(
    QXmlStreamReader& reader, ActivityProject& project, const model::IdMapping& mapping);

} // namespace domainActivities
