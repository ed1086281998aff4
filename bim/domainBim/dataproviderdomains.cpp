/*
 * Gives the ten script providers their names and their projects. Every getProject passes the
 * DomainBit of its own class to projectOfDomain in the base, so the constant in the header alone
 * decides whose objects a provider serves. Nothing is stored here: the project is looked up anew
 * on each call, and the result is null when the global project has none of that domain.
 */
#include "dataproviderdomains.h"

namespace domainBim {

QString DataProviderBuildingStructure::getProviderName() const
{
    return QStringLiteral("Building Structure (Scripts)");
}

model::IProject* DataProviderBuildingStructure::getProject() const
{
    // DomainBit is resolved in this class, so it is 8 here; the same statement in
    // DataProviderDocuments looks for 4.
    return projectOfDomain(DomainBit);
}

QString DataProviderDocuments::getProviderName() const
{
    return QStringLiteral("Documents (Scripts)");
}

model::IProject* DataProviderDocuments::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderResources::getProviderName() const
{
    return QStringLiteral("Resources (Scripts)");
}

model::IProject* DataProviderResources::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderClashDetection::getProviderName() const
{
    return QStringLiteral("Clash Detection (Scripts)");
}

model::IProject* DataProviderClashDetection::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderQA::getProviderName() const
{
    // The provider name is free text and need not follow the class name; no code here derives one
    // from the other.
    return QStringLiteral("Object Check (Scripts)");
}

model::IProject* DataProviderQA::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderProcessComponents::getProviderName() const
{
    return QStringLiteral("Process Components (Scripts)");
}

model::IProject* DataProviderProcessComponents::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderTypes::getProviderName() const
{
    return QStringLiteral("Types (Scripts)");
}

model::IProject* DataProviderTypes::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderBoq::getProviderName() const
{
    return QStringLiteral("Bill of Quantities (Scripts)");
}

model::IProject* DataProviderBoq::getProject() const
{
    return projectOfDomain(DomainBit);
}

QString DataProviderActivities::getProviderName() const
{
    return QStringLiteral("Activities (Scripts)");
}

model::IProject* DataProviderActivities::getProject() const
{
    // The bit is 2 here, the lowest of the bits in these classes.
    return projectOfDomain(DomainBit);
}

QString DataProviderQto::getProviderName() const
{
    return QStringLiteral("Quantity Take-Off (Scripts)");
}

model::IProject* DataProviderQto::getProject() const
{
    return projectOfDomain(DomainBit);
}

} // namespace domainBim
