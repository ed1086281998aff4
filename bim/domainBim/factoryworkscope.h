#pragma once

#include <domainBim/importoptions.h>

#include <QHash>
#include <QString>

namespace model {
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainWorkScope {
class WorkScopeModel;
class WorkScopeProject;
} // namespace domainWorkScope

namespace domainBim {

// The factory through which the bill-of-quantities importers build one work-scope model. The
// model it creates is the importer's to take: deleting the factory never deletes it. Beside
// the model it keeps a copy of the import options and the quantity per object that the
// importer collects, which the caller turns into property values once the model is listed.
class FactoryWorkScope
{
public:
    // The work-scope project of the global project; not owned.
    explicit FactoryWorkScope(domainWorkScope::WorkScopeProject* project);
    FactoryWorkScope(const FactoryWorkScope&) = delete;
    FactoryWorkScope& operator=(const FactoryWorkScope&) = delete;
    virtual ~FactoryWorkScope();

    // A new model, kept as the factory's model. Without a model identifier in the options it
    // has the default root item; otherwise it bears that identifier and its root item is named
    // "BOQ" under a new identifier. The options' model name, when not empty, names it.
    virtual domainWorkScope::WorkScopeModel* createModel();
    // Deletes the model, if any, and forgets it.
    virtual void deleteModel();
    // The record's value, stored for its object in the model's repository in place of a value
    // of the same type; null without a model, an object or a name, or for a datatype that
    // holds no values. The type is registered for the bill-of-quantities domain: by the
    // record's datatype code, or (without one) by its datatype name, the value then being
    // read from its text.
    virtual model::IProperty* createProperty(const model::zriPropertyData& record);

    domainWorkScope::WorkScopeModel* getModel() const { return m_model; }
    domainWorkScope::WorkScopeProject* getProject() const { return m_project; }
    ImportOptions& getOptions() { return m_options; }
    const ImportOptions& getOptions() const { return m_options; }
    void setOptions(const ImportOptions& options) { m_options = options; }
    // The quantity per object identifier.
    QHash<QString, double>& getQuantities() { return m_quantities; }
    const QHash<QString, double>& getQuantities() const { return m_quantities; }

private:
    domainWorkScope::WorkScopeModel* m_model = nullptr;
    ImportOptions m_options;
    domainWorkScope::WorkScopeProject* m_project;
    QHash<QString, double> m_quantities;
};

} // namespace domainBim
