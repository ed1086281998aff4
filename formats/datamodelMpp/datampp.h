#pragma once

#include <domainActivities/activityexchange.h>
#include <domainBim/factoryactivities.h>

#include <basic/progress.h>
#include <model/propertytype.h>
#include <model/relationlag.h>

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace basic {
class ErrorCode;
}

namespace domainActivities {
class AutomationObject;
class CalendarDay;
class Task;
} // namespace domainActivities

namespace model {
class IGlobalProject;
}

namespace datamodelMpp {

// The factory of an MS Project import: the task model of the file.
class Factory : public domainBim::FactoryActivities
{
public:
    using domainBim::FactoryActivities::FactoryActivities;

    // The root task of a new model on the first call; later calls a task "newTask" appended to
    // the root task.
    domainActivities::Task* createRootTask(const QString& text);
};

// The import of an MS Project file (".mpp") through MS Project's automation: the program opens
// the file, and the project's working time, calendar, tasks, dependencies and the configured
// task fields are read back object by object into one task model. The program is told to
// quit on every way out once it runs.
class DataMpp : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataMpp)

public:
    explicit DataMpp(model::IGlobalProject* globalProject);
    ~DataMpp() override;

    // 1 read; 0 no active project and the user gave up; -1 "File does not exist."; -2 "Could
    // not connect to MS Project. COM Object is null"; -3 "Could not open file"; -4 "Could not
    // get Task List.".
    void importFile(Factory* factory, const QString& path, basic::IProgress* progress,
        basic::ErrorCode* result);

    // The field configuration from "ConfigImport.mpp.xml": 1 read; -1 "Could not open file.";
    // -2 the XML error or "No valid config file." for another root element.
    void readConfiguration(const QString& path, basic::ErrorCode& result);
    // The built-in 142 fields.
    void setDefaultConfiguration();
    // The first of the project's configuration folder, the application folder and the user's
    // data folder that holds "ConfigImport.mpp.xml"; "/ConfigImport.mpp.xml" when none does.
    QString findConfigurationFile() const;

    // Builds the project calendar; nothing for a null object.
    void readCalendar(domainActivities::AutomationObject* calendar);
    void readTasks(domainActivities::AutomationObject* tasks, domainActivities::Task* root);
    void createLinks();

    Factory* factory = nullptr;
    // The project's working time in the program.
    domainActivities::ProgramWorkingTime workingTime;
    QList<model::PropertyType> fieldConfiguration;
    model::IGlobalProject* globalProject;

private:
    QString taskIdentifier(domainActivities::AutomationObject* task) const;
    void readShifts(domainActivities::AutomationObject* owner, domainActivities::CalendarDay& day);
    void readTaskFields(domainActivities::AutomationObject* msTask, const QString& id);
    void quitApplication();

    domainActivities::AutomationObject* m_application = nullptr;
    QString m_idPrefix;
    QHash<QPair<QString, QString>, model::LagInfo> m_links;
    QList<QPair<QString, QString>> m_linkOrder;
    QHash<QString, domainActivities::Task*> m_outline;
};

} // namespace datamodelMpp
