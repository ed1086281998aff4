#pragma once

#include <QDateTime>
#include <QObject>

namespace domainActivities {

// The schedule settings of an activities project: the project's start and finish. A new object
// has both at the current day, 08:00:00.
class ActivityProjectSettings : public QObject
{
    Q_OBJECT

public:
    explicit ActivityProjectSettings(QObject* parent = nullptr);

    QDateTime getProjectStart() const { return m_projectStart; }
    QDateTime getProjectFinish() const { return m_projectFinish; }
    // Each emits changed() when the value differs from the stored one, nothing otherwise.
    void setProjectStart(const QDateTime& start);
    void setProjectFinish(const QDateTime& finish);
    // Back to the current day, 08:00:00, for both.
    void resetToDefaults();

signals:
    void changed(domainActivities::ActivityProjectSettings* settings);

private:
    QDateTime m_projectStart;
    QDateTime m_projectFinish;
};

} // namespace domainActivities
