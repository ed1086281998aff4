#include "bimproject.h"

#include "domains.h"
#include "logline.h"
#include "propertylistoptions.h"

#include <domainDB/databasemodel.h>
#include <domainRdbms/datardbms.h>

#include <model/element.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertydatabase.h>

#include <basic/errorcode.h>
#include <basic/unitcatalog.h>

#include <QDate>
#include <QTextStream>

#include <memory>

namespace domainBim {

namespace {

// A type already registered keeps its inheritance; a new one is inheritable.
bool isInheritable(const QString& name, int dataType)
{
    const model::PropertyType* known = model::PropertyType::lookupByName(name, dataType);
    return known ? known->isInheritable() : true;
}

// Where the imported values of one element go: the element's existing value, the property
// type and the write.
class ImportStore
{
public:
    ImportStore(model::Element* element, int dataType, const QString& unit)
        : m_element(element)
        , m_dataType(dataType)
        , m_unit(unit)
    {
    }
    virtual ~ImportStore() = default;

    // The element's own value, inherited values left out; null when it has none.
    virtual model::IProperty* existingValue(const QString& name) = 0;
    // Whether the store knows the type now; a refusal leaves its reason in refusal().
    virtual bool ensureType(const QString& name) = 0;
    // Whether the store took the value.
    virtual bool write(const QString& name, const QVariant& value) = 0;
    const QString& refusal() const { return m_refusal; }

protected:
    model::Element* m_element;
    int m_dataType;
    QString m_unit;
    QString m_refusal;
};

// The domain project's own values: the type goes to the registry and the project's repository.
class ProjectStore : public ImportStore
{
public:
    ProjectStore(
        model::Element* element, int dataType, const QString& unit, model::IProject* project)
        : ImportStore(element, dataType, unit)
        , m_project(project)
    {
    }

    model::IProperty* existingValue(const QString& name) override
    {
        return m_project->getProperty(m_element, name, m_dataType, false, nullptr);
    }

    bool ensureType(const QString& name) override
    {
        basic::UnitCatalog::ensureUnit(m_unit);
        model::PropertyType::registerType(name, m_dataType, m_project->getType(), m_unit,
            isInheritable(name, m_dataType), QString());
        m_project->getRepository()->addPropertyType(model::PropertyTypeKey(name, m_dataType));
        return true;
    }

    bool write(const QString& name, const QVariant& value) override
    {
        return m_project->setObjectPropertyValue(m_element->getID(), name, m_dataType, value, true);
    }

protected:
    model::IProject* m_project;
};

// The same types, the values written through the project's provider face.
class ProjectProviderStore : public ProjectStore
{
public:
    using ProjectStore::ProjectStore;

    bool write(const QString& name, const QVariant& value) override
    {
        return m_project->setPropertyValue(m_element->getID(), name, m_dataType, value)
            == model::IPropertyProvider::ValueSet;
    }
};

// The project's active database: it creates the type for the project's domain and stores the
// values as a provider.
class DatabaseStore : public ImportStore
{
public:
    DatabaseStore(model::Element* element, int dataType, const QString& unit,
        model::IPropertyDatabase* database, int domain)
        : ImportStore(element, dataType, unit)
        , m_database(database)
        , m_provider(database->getPropertyProvider())
        , m_domain(domain)
    {
    }

    model::IProperty* existingValue(const QString& name) override
    {
        return m_provider->getProperty(m_element, name, m_dataType, false, nullptr);
    }

    bool ensureType(const QString& name) override
    {
        basic::ErrorCode result;
        m_database->createPropertyType(
            result, name, m_dataType, m_unit, m_domain, isInheritable(name, m_dataType));
        if (result.code >= 0)
            return true;
        m_refusal = result.text;
        return false;
    }

    bool write(const QString& name, const QVariant& value) override
    {
        const int answer
            = m_provider->setPropertyValue(m_element->getID(), name, m_dataType, value);
        // A database answers an empty value that removed the stored one as not set.
        return answer == model::IPropertyProvider::ValueSet
            || (answer == model::IPropertyProvider::ValueNotHandled && value.toString().isEmpty());
    }

private:
    model::IPropertyDatabase* m_database;
    model::IPropertyProvider* m_provider;
    int m_domain;
};

} // namespace

model::IPropertyDatabase* BimProject::getActiveDatabase() const
{
    if (m_dataBaseModel && m_dataBaseModel->isOpen())
        return m_dataBaseModel;
    domainRdbms::DataRDBMS* server = m_domainRdbms ? m_domainRdbms->getDataRDBMS() : nullptr;
    return server && server->isOpen() ? server : nullptr;
}

bool BimProject::setImportedPropertyValue(model::Element* element, const QString& name,
    int dataType, const QString& unit, model::IProject* project, const QVariant& value,
    const ImportOptionsProperties& options, QTextStream* log)
{
    if (options.handleExisting < ImportOptionsProperties::Override
        || options.handleExisting > ImportOptionsProperties::BackupExisting)
        return false;
    const QString& id = element->getID();
    const QString fullName = options.prefix + name + options.suffix;
    const auto refuse = [&](const QString& property, const QString& reason) {
        writeLogLine(log, tr("Not imported [%1] / %2: %3").arg(id, property, reason));
        return false;
    };
    std::unique_ptr<ImportStore> store;
    switch (options.target) {
    case ImportOptionsProperties::TargetDatabase: {
        model::IPropertyDatabase* database = getActiveDatabase();
        if (!database)
            return refuse(fullName, tr("No database is open."));
        store = std::make_unique<DatabaseStore>(
            element, dataType, unit, database, project->getType());
        break;
    }
    case ImportOptionsProperties::TargetProject:
        store = std::make_unique<ProjectStore>(element, dataType, unit, project);
        break;
    case ImportOptionsProperties::TargetProjectProvider:
        store = std::make_unique<ProjectProviderStore>(element, dataType, unit, project);
        break;
    default:
        return false;
    }

    if (!store->ensureType(fullName))
        return refuse(fullName, store->refusal());
    // The database takes new types whatever the policy, but values only when they override.
    if (options.target == ImportOptionsProperties::TargetDatabase
        && options.handleExisting != ImportOptionsProperties::Override)
        return true;
    // JSON writes NaN and infinity as null: the value is lost before it reaches here, and the
    // value the object has stays.
    if (!value.isValid()) {
        writeLogLine(log,
            tr("Not imported [%1] / %2: the value is null (NaN or infinity in JSON).")
                .arg(id, fullName));
        return true;
    }
    const model::IProperty* existing = store->existingValue(fullName);
    if (!existing)
        return value.toString().isEmpty() || store->write(fullName, value);

    // The write may replace the existing value object: its value is read first.
    const QString oldText = existing->toString();
    const QVariant oldValue = existing->getValue();
    const QString newText = value.toString();
    switch (options.handleExisting) {
    case ImportOptionsProperties::KeepExisting:
        writeLogLine(log, tr("Ignored [%1] / %2 / %3 -> %4").arg(id, fullName, oldText, newText));
        return true;
    case ImportOptionsProperties::BackupExisting: {
        const QString backupName = fullName + QLatin1Char('@')
            + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        writeLogLine(log,
            tr("Backup [%1/%5] / %2 / %3 -> %4").arg(id, fullName, oldText, newText, backupName));
        if (!store->ensureType(backupName))
            return refuse(backupName, store->refusal());
        return store->write(backupName, oldValue) && store->write(fullName, value);
    }
    default:
        writeLogLine(log, tr("Override [%1] / %2 / %3 -> %4").arg(id, fullName, oldText, newText));
        return store->write(fullName, value);
    }
}

} // namespace domainBim
