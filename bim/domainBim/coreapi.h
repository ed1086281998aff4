#pragma once

#include <basic/progress.h>

#include <QObject>

namespace domainBim {

class BimProject;

// The script object "velmarAPI" through which scripts read the project they run in. Every
// object works on the one project it was created with.
class CoreAPI : public QObject, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    explicit CoreAPI(BimProject* project, QObject* parent = nullptr);
    ~CoreAPI() override;

    BimProject* getBimProject() const { return m_project; }

private:
    BimProject* m_project;
};

} // namespace domainBim
