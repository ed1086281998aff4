#pragma once

#include <domainBim/mappingapi.h>

#include <basic/progress.h>

#include <QObject>

#include <memory>
#include <vector>

namespace domainBim {

class AutomationRun;
class BimProject;

// The script side of the project's automation: the project its runs work on and the mapping
// tables their scripts read.
class AutomationBase : public basic::IProgressDelegate
{
public:
    explicit AutomationBase(BimProject* project);
    AutomationBase(const AutomationBase&) = delete;
    AutomationBase& operator=(const AutomationBase&) = delete;
    ~AutomationBase() override;

    BimProject* getBimProject() const { return m_project; }
    MappingAPI* getMappingAPI() { return &m_mapping; }

private:
    BimProject* m_project;
    MappingAPI m_mapping;
};

// The project's automation: the runs that execute scripts when something happens to the
// project, in the order they were added. The project creates it empty; it owns its runs.
class AutomationProject : public QObject, public AutomationBase
{
    Q_OBJECT

public:
    explicit AutomationProject(BimProject* project, QObject* parent = nullptr);
    ~AutomationProject() override;

    void addRun(std::unique_ptr<AutomationRun> run);
    // Null outside the list.
    AutomationRun* runAt(int row) const;
    int runCount() const { return int(m_runs.size()); }
    void clear();

private:
    std::vector<std::unique_ptr<AutomationRun>> m_runs;
};

} // namespace domainBim
