/*
 * Routes value changes through one compare-and-assign helper, so that changed() goes out only when
 * a stored value becomes different. Each setter announces its own field, while assignment first
 * takes over all six fields and then emits at most once. Construction, copying and clear() stay
 * silent. The two element pointers are compared by address and never deleted here.
 */
#include "calculationconfig.h"

namespace domainBim {

namespace {

// Assigns when the value differs and answers whether it did.
template <typename T> bool assignChanged(T& field, const T& value)
{
    // Equality is that of the type: a null and an empty QString count as equal, as do two
    // QDateTime values for the same instant.
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

CalculationConfig::CalculationConfig()
    : m_start(defaultStart())
{
}

// A QObject cannot be copied, so the base is built afresh and signal connections of the other
// object do not carry over.
CalculationConfig::CalculationConfig(const CalculationConfig& other)
    : QObject()
    , m_bsRoot(other.m_bsRoot)
    , m_pcRoot(other.m_pcRoot)
    , m_calID(other.m_calID)
    , m_pcRootElement(other.m_pcRootElement)
    , m_bsRootElement(other.m_bsRootElement)
    , m_start(other.m_start)
{
}

CalculationConfig& CalculationConfig::operator=(const CalculationConfig& other)
{
    if (this == &other)
        return *this;
    // The |= evaluates every call; a short-circuiting || would stop copying after the first field
    // that differs.
    bool differed = assignChanged(m_bsRoot, other.m_bsRoot);
    differed |= assignChanged(m_pcRoot, other.m_pcRoot);
    differed |= assignChanged(m_pcRootElement, other.m_pcRootElement);
    differed |= assignChanged(m_bsRootElement, other.m_bsRootElement);
    differed |= assignChanged(m_start, other.m_start);
    differed |= assignChanged(m_calID, other.m_calID);
    if (differed)
        emit changed(this);
    return *this;
}

CalculationConfig::~CalculationConfig() = default;

void CalculationConfig::clear()
{
    m_pcRootElement = nullptr;
    m_bsRootElement = nullptr;
    m_bsRoot.clear();
    m_pcRoot.clear();
    m_calID.clear();
    // Evaluated anew, so the date is that of the clearing, not of the construction.
    m_start = defaultStart();
}

void CalculationConfig::setBsRoot(const QString& id)
{
    if (assignChanged(m_bsRoot, id))
        emit changed(this);
}

void CalculationConfig::setPcRoot(const QString& id)
{
    if (assignChanged(m_pcRoot, id))
        emit changed(this);
}

void CalculationConfig::setPcRootElement(domainProcessComponents::ProcessComponent* element)
{
    if (assignChanged(m_pcRootElement, element))
        emit changed(this);
}

void CalculationConfig::setBsRootElement(domainBuildingStructure::BuildingStructureElement* element)
{
    if (assignChanged(m_bsRootElement, element))
        emit changed(this);
}

void CalculationConfig::setStart(const QDateTime& start)
{
    if (assignChanged(m_start, start))
        emit changed(this);
}

void CalculationConfig::setCalendarID(const QString& id)
{
    if (assignChanged(m_calID, id))
        emit changed(this);
}

QDateTime CalculationConfig::defaultStart()
{
    // May lie in the past: called at 15:00, it gives 08:00 of the same day.
    return QDateTime(QDate::currentDate(), QTime(8, 0), Qt::LocalTime);
}

} // namespace domainBim
