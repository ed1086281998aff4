#pragma once

#include <basic/progress.h>

namespace domainBim {

class BimProject;

// Runs the script of a clash run once for every clash result the run creates.
class PostProcessCD : public basic::IProgressDelegate
{
public:
    explicit PostProcessCD(BimProject* project);
    PostProcessCD(const PostProcessCD&) = delete;
    PostProcessCD& operator=(const PostProcessCD&) = delete;
    ~PostProcessCD() override;

    BimProject* getBimProject() const { return m_project; }

private:
    BimProject* m_project;
};

} // namespace domainBim
