#pragma once

#include <domainBim/mappingapi.h>

#include <basic/progress.h>
#include <basic/tablemodel.h>

#include <memory>
#include <vector>

class QScriptEngine;

namespace model {
class IModel;
}

namespace domainBim {

class AutomationAPI;
class AutomationRun;
class BimProject;
class Console;

// The script side of the project's automation: the project its runs work on, the one engine
// in which every rule runs (with "console" writing to this object's progress), the script API
// and the mapping tables their scripts read.
class AutomationBase : public basic::IProgressDelegate
{
public:
    explicit AutomationBase(BimProject* project);
    AutomationBase(const AutomationBase&) = delete;
    AutomationBase& operator=(const AutomationBase&) = delete;
    ~AutomationBase() override;

    BimProject* getBimProject() const { return m_project; }
    MappingAPI* getMappingAPI() { return &m_mapping; }
    AutomationAPI* getAutomationAPI() const { return m_api.get(); }
    // Created on first use; globals set by one rule stay for the later ones.
    QScriptEngine* getScriptEngine();
    // Publishes the object under the name on the engine's global object, keeping the flags of
    // a property that exists already; a null object sets the script value null.
    void setGlobal(const QString& name, QObject* object);

private:
    BimProject* m_project;
    std::unique_ptr<AutomationAPI> m_api;
    MappingAPI m_mapping;
    std::unique_ptr<QScriptEngine> m_engine;
    std::unique_ptr<Console> m_console;
};

// The project's automation: the runs that execute scripts when something happens to the
// project, in the order they were added, and the table that lists them (active flag, name,
// rule count, triggers, target, description; only the active flag is editable). The project
// creates it empty; it owns its runs.
class AutomationProject : public basic::TableModel, public AutomationBase
{
    Q_OBJECT

public:
    enum Column {
        ColumnActive,
        ColumnRun,
        ColumnRules,
        ColumnTrigger,
        ColumnTarget,
        ColumnDescription
    };

    explicit AutomationProject(BimProject* project, QObject* parent = nullptr);
    ~AutomationProject() override;

    const QStringList& headerLabels() const override;
    void swapItems(int, int) override { }
    int itemCount() const override { return runCount(); }
    QString itemText(int) const override { return QString(); }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void addRun(std::unique_ptr<AutomationRun> run);
    // Null outside the list.
    AutomationRun* runAt(int row) const;
    int runCount() const { return int(m_runs.size()); }
    // The runs whose active flag is set, whatever their triggers.
    int countActive() const;
    void clear();

    // Runs every active run for the event (AutomationTrigger bit) with the change
    // notifications of all domain projects held until the pass ends; the lines go to this
    // object's progress. While the content gate is closed (a project read from a file that the
    // user has not unlocked) no rule runs: the events wait and run in order when the user
    // unlocks; a model removed meanwhile takes its waiting events along, and its removal runs
    // no rule, the model being gone by then. clear() forgets the waiting events.
    void runTriggered(int trigger, model::IModel* model);

public slots:
    void onModelAdded(model::IModel* model);
    void onModelRemoved(model::IModel* model);
    void onModelUpdated(model::IModel* model);
    void onProjectCreated();
    void onProjectOpened();
    void onUserRequested();

private slots:
    void runHeldEvents();

private:
    struct HeldEvent
    {
        int trigger;
        model::IModel* model;
    };

    void holdEvent(int trigger, model::IModel* model);

    std::vector<std::unique_ptr<AutomationRun>> m_runs;
    std::vector<HeldEvent> m_held;
};

} // namespace domainBim
