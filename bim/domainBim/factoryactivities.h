#pragma once

#include <domainBim/importoptions.h>

namespace domainActivities {
class ActivityProject;
class TaskModel;
} // namespace domainActivities

namespace model {
class IProperty;
struct zriPropertyData;
} // namespace model

namespace domainBim {

// The base of the schedule importers' factories: it holds the task model being built and turns
// the property records of the readers into values of that model. The importer takes the
// finished model out and adds it to the project; the factory never deletes it.
class FactoryActivities
{
public:
    explicit FactoryActivities(domainActivities::ActivityProject* project);
    FactoryActivities(const FactoryActivities&) = delete;
    FactoryActivities& operator=(const FactoryActivities&) = delete;
    virtual ~FactoryActivities();

    // A new task model, identified by the options' model identifier (a new one when empty) and
    // named by their model name when that is set. It is not added to the project.
    virtual domainActivities::TaskModel* createModel();
    // The record's value stored for its object in the model's repository, replacing a value of
    // the same type; null, creating nothing, while there is no model.
    virtual ::model::IProperty* createProperty(const ::model::zriPropertyData& record);

    // The schedule being built; not owned. Inside the class the namespace is written
    // "::model", as this field bears its name.
    domainActivities::TaskModel* model = nullptr;
    domainActivities::ActivityProject* project;
    ImportOptions options;
};

} // namespace domainBim
