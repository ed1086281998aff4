#pragma once

#include <model/projectservices.h>

#include <QCoreApplication>

namespace model {
class IProject;
}

namespace domainBim {

class BimProject;

// The project's database as the generic object views see it: every request goes to the
// global project's active database of the moment, for the domain of one domain project.
// Neither project is owned.
class DbDelegateProject : public model::IDataBaseDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DbDelegateProject)

public:
    DbDelegateProject(BimProject* globalProject, model::IProject* domainProject);
    ~DbDelegateProject() override;

    bool isDatabaseOpen() const override;
    // Gives the type and an empty value to the selected objects of the delegate's domain (the
    // mask is not used); -1 without a database.
    void createPropertyTypeOnSelection(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable) override;
    // A refusal is shown in a warning box. Without a database the result stays as it was.
    void createPropertyType(basic::ErrorCode& result, const QString& name, int dataType,
        const QString& unit, int domainMask, bool inheritable) override;
    void handleText(const QString&) override { }
    // The database's types of the delegate's domain; the mask is not used.
    void getPropertyTypes(int domainMask, QSet<model::PropertyTypeKey>& types) override;
    int getDomain() const override;
    bool hasCheckInOutFeature() const override;

private:
    BimProject* m_globalProject;
    model::IProject* m_domainProject;
};

} // namespace domainBim
