#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

namespace domainBuildingStructure {
class BuildingStructureElement;
}
namespace domainProcessComponents {
class ProcessComponent;
}

namespace domainBim {

// The settings of the 4D schedule calculation: the roots in the building structure and in the
// process components, the calendar and the start. Every change of a value is announced once
// by changed(), so that views can follow it.
class CalculationConfig : public QObject
{
    Q_OBJECT

public:
    CalculationConfig();
    // A copy without parent; announces nothing.
    CalculationConfig(const CalculationConfig& other);
    // Copies the fields that differ and then announces the change once, when any differed.
    CalculationConfig& operator=(const CalculationConfig& other);
    ~CalculationConfig() override;

    // Back to the defaults without announcing it.
    void clear();

    const QString& getBsRoot() const { return m_bsRoot; }
    const QString& getPcRoot() const { return m_pcRoot; }
    const QString& getCalendarID() const { return m_calID; }
    domainProcessComponents::ProcessComponent* getPcRootElement() const { return m_pcRootElement; }
    domainBuildingStructure::BuildingStructureElement* getBsRootElement() const
    {
        return m_bsRootElement;
    }
    const QDateTime& getStart() const { return m_start; }

    void setBsRoot(const QString& id);
    void setPcRoot(const QString& id);
    void setPcRootElement(domainProcessComponents::ProcessComponent* element);
    void setBsRootElement(domainBuildingStructure::BuildingStructureElement* element);
    void setStart(const QDateTime& start);
    void setCalendarID(const QString& id);

    // Today at 08:00 local time, the default start.
    static QDateTime defaultStart();

signals:
    void changed(domainBim::CalculationConfig* config);

private:
    QString m_bsRoot;
    QString m_pcRoot;
    QString m_calID;
    domainProcessComponents::ProcessComponent* m_pcRootElement = nullptr;
    domainBuildingStructure::BuildingStructureElement* m_bsRootElement = nullptr;
    QDateTime m_start;
};

} // namespace domainBim
