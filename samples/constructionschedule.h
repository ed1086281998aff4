#pragma once

#include <QDate>
#include <QString>

namespace domainBim {
class BimProject;
}

// The construction schedule of a building imported from IFC: one task per building phase
// (footing, walls, floor slab, stair, roof, windows and door), each linked to the geometry
// objects of its IFC types, the tasks one after another on the working days of the default
// calendar from the start day, joined by finish-to-start links and shown in the 4D simulation
// by a style of their own: hidden before the task, in the task's colour while it runs and in
// the model colour once it is finished. A phase whose IFC types the building lacks gets no task.
class ConstructionSchedule
{
public:
    ConstructionSchedule(const QString& name, const QDate& startDay);

    // The number of tasks made; 0 (and no schedule) when no geometry object fits any phase. The
    // links to the objects are the user's.
    int addTo(domainBim::BimProject& project, const QString& user) const;

private:
    QString m_name;
    QDate m_startDay;
};
