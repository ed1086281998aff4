#pragma once

#include <basic/progress.h>

#include <QObject>

namespace domainBim {

class BimProject;

// The script side of the project's automation: the project its runs work on.
class AutomationBase : public basic::IProgressDelegate
{
public:
    explicit AutomationBase(BimProject* project);
    AutomationBase(const AutomationBase&) = delete;
    AutomationBase& operator=(const AutomationBase&) = delete;
    ~AutomationBase() override;

    BimProject* getBimProject() const { return m_project; }

private:
    BimProject* m_project;
};

// The project's automation: the runs that execute scripts when something happens to the
// project. The project creates it empty.
class AutomationProject : public QObject, public AutomationBase
{
    Q_OBJECT

public:
    explicit AutomationProject(BimProject* project, QObject* parent = nullptr);
    ~AutomationProject() override;
};

} // namespace domainBim
