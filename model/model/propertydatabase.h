#pragma once

#include <model/propertytype.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace basic {
class ErrorCode;
}

namespace model {

class IPropertyProvider;

// What the project asks of its database, whichever one is open: the local property database or
// the server database. Callers look it up on every use, as databases open and close.
class IPropertyDatabase
{
public:
    virtual ~IPropertyDatabase();

    virtual bool isOpen() const = 0;
    // Creates the type for the domains of the mask, or finds it; a negative code refuses it.
    virtual void createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable)
        = 0;
    // Writes the value for the object identifiers in the domain, loaded objects or not; with
    // `create` the type and the missing value rows are made first. The result carries the code and the database's message.
    virtual void writePropertyValues(basic::ErrorCode& result, const QStringList& objectIds,
        const QString& name, int dataType, int domain, const QVariant& value, bool create,
        const QString& unit, bool inheritable)
        = 0;
    // Adds the database's property types of the domain.
    virtual void addPropertyTypesOfDomain(int domain, QSet<PropertyTypeKey>& types) = 0;
    virtual bool hasCheckInOutFeature() = 0;
    // The database as the provider of the values it stores.
    virtual IPropertyProvider* getPropertyProvider() = 0;
};

} // namespace model
