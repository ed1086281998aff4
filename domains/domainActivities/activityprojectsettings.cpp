/*
 * Keeps a project's start and finish as two independent values and emits changed() for each one
 * that really differs, so resetToDefaults() can emit it twice, once or not at all.
 */
#include "activityprojectsettings.h"

namespace domainActivities {

namespace {

QDateTime todayAtEight()
{
    return QDateTime(QDate::currentDate(), QTime(8, 0, 0));
}

} // namespace

// The finish copies the start, which works because m_projectStart is declared first in the class.
ActivityProjectSettings::ActivityProjectSettings(QObject* parent)
    : QObject(parent)
    , m_projectStart(todayAtEight())
    , m_projectFinish(m_projectStart)
{
}

void ActivityProjectSettings::setProjectStart(const QDateTime& start)
{
    if (start == m_projectStart)
        return;
    m_projectStart = start;
    emit changed(this);
}

void ActivityProjectSettings::setProjectFinish(const QDateTime& finish)
{
    if (finish == m_projectFinish)
        return;
    m_projectFinish = finish;
    emit changed(this);
}

void ActivityProjectSettings::resetToDefaults()
{
    setProjectStart(todayAtEight());
    setProjectFinish(todayAtEight());
}

} // namespace domainActivities
