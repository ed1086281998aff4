#pragma once

#include <domainBim/navigatorprojectinfo.h>
#include <domainBim/projectlifecycleinfo.h>

#include <QObject>

namespace domainBim {

// The global project that owns every domain of the open project. It holds the information
// record of the open project and replaces it only as a whole.
class BimProject : public QObject
{
    Q_OBJECT

public:
    explicit BimProject(QObject* parent = nullptr);
    ~BimProject() override;

    const NavigatorProjectInfo& getProjectInfo() const { return m_projectInfo; }
    // Replaces the record unless it equals the held one (the version number not compared),
    // and then announces the change once.
    void setProjectInfo(const NavigatorProjectInfo& info);

signals:
    void projectInfoChanged();
    void projectOpened(const domainBim::ProjectOpenedInfo& info);
    void projectCreated(const domainBim::ProjectOpenedInfo& info);
    void projectClosed(const domainBim::ProjectClosedInfo& info);
    void projectSaved(const domainBim::ProjectSavedInfo& info);

private:
    NavigatorProjectInfo m_projectInfo;
};

} // namespace domainBim
