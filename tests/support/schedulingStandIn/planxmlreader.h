#pragma once

#include "standinprogram.h"

#include <QXmlStreamReader>

namespace schedulingStandIn {

// Reads an MS Project XML file into the plan the stand-in serves, the way the scheduling
// program itself opens one: the rows in file order with their outline levels, the links with
// their lag in minutes and lag format, the project calendar with its week days and exceptions.
class PlanXmlReader
{
public:
    // False when the file does not open or is not well-formed MS Project XML.
    bool read(const QString& path, Plan& plan);

private:
    void readProject();
    void readCalendar();
    void readWeekDay(const QString& calendarUid);
    void readException(const QString& calendarUid);
    void readTask();
    QList<PlanShift> readWorkingTimes();
    // The text of every child element of the current one, by name; a child with children of
    // its own is handed to `nested` instead.
    template <typename Nested> QHash<QString, QString> readFields(Nested nested);

    QXmlStreamReader m_xml;
    Plan m_plan;
    QString m_projectCalendarUid;
    QString m_projectName;
    // Week days and exceptions by the UID of their calendar; the project's is kept.
    QHash<QString, QString> m_calendarNames;
    QHash<QString, QString> m_calendarGuids;
    QHash<QString, QList<PlanWeekDay>> m_weekDays;
    QHash<QString, QList<PlanException>> m_exceptions;
};

} // namespace schedulingStandIn
