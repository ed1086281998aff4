#pragma once

#include <QString>

namespace model {

// While a Save As writes the project under a project file other than the one it was read from
// or last saved to, every file that stands in the target folder belongs to another project: to
// the original, when the copy goes beside it. The save driver holds a ProjectCopySave for such
// a save, and every chooser of a model file name asks isFreeModelFile, so that the copy's files
// take names of their own, which its later saves keep.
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

// Whether a model may be saved to name in folder: outside a copying save always, in one when
// nothing stands there (not even a link).
bool isFreeModelFile(const QString& folder, const QString& name);

} // namespace model
