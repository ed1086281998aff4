#pragma once

#include <QString>

namespace model {

// While a save writes the project under a project file that it was neither read from nor last
// saved to (a Save As, the first save of a new project), every file that stands in the target
// folder belongs to another project: to the original, when the copy goes beside it. The save
// driver holds a ProjectCopySave for such a save, and every chooser of a model file name asks
// isFreeModelFile, so that the copy's files take names of their own.
class ProjectCopySave
{
public:
    explicit ProjectCopySave(bool copying);
    ~ProjectCopySave();
    ProjectCopySave(const ProjectCopySave&) = delete;
    ProjectCopySave& operator=(const ProjectCopySave&) = delete;

private:
    bool m_previous;
};

// Whether a model whose stored file name is storedName may be saved to name in folder: nothing
// stands there (not even a link), or, outside a copying save, it is the model's own stored file.
bool isFreeModelFile(const QString& folder, const QString& name, const QString& storedName);

} // namespace model
